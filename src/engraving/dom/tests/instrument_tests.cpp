/*
 * Unit tests that pin down the behaviour of instruments, their MIDI channels, the links that copy
 * one channel's settings to another, and the lookups that match an instrument against the global
 * template catalogue. Channel tests attach recording listeners and check which change codes arrive
 * and when the cached init event list goes dirty. Instrument tests cover copying, equality, names,
 * clefs, drum sets and articulations. Identification tests fill the global catalogue through a
 * scope object, so each test starts and ends with an emptied catalogue and sees only the templates
 * it added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/drumset.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"

using namespace tes::engraving;
using orva::String;
using LogRecorder = ivra::logger::testing::LineRecorder;

namespace {
// Records the property codes a channel reports.
class RecordingListener : public ChannelListener
{
public:
    // Appends every code in arrival order, duplicates included, so a test can check both the count
    // and the sequence of notifications.
    void propertyChanged(uint8_t prop) override { codes.push_back(prop); }
    std::vector<uint8_t> codes;
};

// Fills the instrument catalogue for one test and empties it afterwards.
class CatalogueScope
{
public:
    // Emptying on construction as well as destruction means a second scope created inside a test
    // discards whatever the first one added; the latest scope alone decides what the catalogue
    // holds.
    CatalogueScope() { clearInstrumentTemplates(); }
    ~CatalogueScope() { clearInstrumentTemplates(); }

    // Adds a template with the given id and sound id to the global group list and returns it, so
    // the caller can set pitch ranges, channels or families before the lookup under test runs.
    InstrumentTemplate* add(const String& id, const String& xmlId, size_t group = 0)
    {
        // Grows the global group list until the requested index exists; asking for group 1 on an
        // empty list pushes two groups, leaving group 0 empty.
        while (instrumentGroups.size() <= group) {
            instrumentGroups.push_back(new InstrumentGroup());
        }
        auto* t = new InstrumentTemplate();
        t->id = id;
        t->musicXmlId = xmlId;
        instrumentGroups[group]->instrumentTemplates.push_back(t);
        return t;
    }
};
}

TEST(InstrumentTests, new_instrument_has_one_normal_channel_with_default_settings)
{
    Instrument instr(u"flute");
    ASSERT_EQ(instr.channels().size(), 1u);
    // A fresh instrument's single channel carries no program (-1) and no assigned MIDI channel
    // (-1), which later tests rely on as the "unchanged" values.
    const InstrChannel* c = instr.channel(0);
    EXPECT_EQ(c->name(), u"normal");
    EXPECT_EQ(c->program(), -1);
    EXPECT_EQ(c->bank(), 0);
    EXPECT_EQ(c->volume(), 100);
    EXPECT_EQ(c->pan(), 64);
    EXPECT_EQ(c->color(), 0x3399FF);
    EXPECT_EQ(c->synti(), u"Fluid");
    EXPECT_EQ(c->channel(), -1);
    EXPECT_EQ(instr.id(), u"flute");
    EXPECT_FALSE(instr.isPrimary());
    EXPECT_TRUE(instr.singleNoteDynamics());
}

TEST(InstrumentTests, channel_index_of_normal_finds_an_unnamed_channel)
{
    Instrument instr;
    InstrChannel* extra = new InstrChannel();
    extra->setName(u"arco");
    instr.appendChannel(extra);
    // Clearing the name shows that an unnamed channel is still found under the "normal" lookup,
    // while a name absent from every channel yields -1.
    instr.channel(0)->setName(String());
    EXPECT_EQ(instr.channelIdx(u"normal"), 0);
    EXPECT_EQ(instr.channelIdx(u"arco"), 1);
    EXPECT_EQ(instr.channelIdx(u"pizzicato"), -1);
}

TEST(InstrChannelTests, setters_notify_their_code_only_on_change_and_mark_the_init_list_as_stated)
{
    struct Case {
        const char* label;
        std::function<void(InstrChannel&)> sameValue;
        std::function<void(InstrChannel&)> newValue;
        InstrChannel::Prop code;
        // True where the setter also marks the cached init list for rebuilding; name, colour,
        // synth, MIDI channel and bank-controller changes do not touch it.
        bool marksInitList;
    };
    const Case cases[] = {
        { "volume", [](InstrChannel& c) { c.setVolume(100); }, [](InstrChannel& c) { c.setVolume(90); },
          InstrChannel::Prop::Volume, true },
        { "pan", [](InstrChannel& c) { c.setPan(64); }, [](InstrChannel& c) { c.setPan(0); }, InstrChannel::Prop::Pan, true },
        { "chorus", [](InstrChannel& c) { c.setChorus(0); }, [](InstrChannel& c) { c.setChorus(5); },
          InstrChannel::Prop::Chorus, true },
        { "reverb", [](InstrChannel& c) { c.setReverb(0); }, [](InstrChannel& c) { c.setReverb(5); },
          InstrChannel::Prop::Reverb, true },
        { "name", [](InstrChannel& c) { c.setName(String()); }, [](InstrChannel& c) { c.setName(u"arco"); },
          InstrChannel::Prop::Name, false },
        { "program", [](InstrChannel& c) { c.setProgram(-1); }, [](InstrChannel& c) { c.setProgram(40); },
          InstrChannel::Prop::Program, true },
        { "bank", [](InstrChannel& c) { c.setBank(0); }, [](InstrChannel& c) { c.setBank(3); },
          InstrChannel::Prop::Bank, true },
        { "color", [](InstrChannel& c) { c.setColor(0x3399FF); }, [](InstrChannel& c) { c.setColor(0xFF0000); },
          InstrChannel::Prop::Color, false },
        { "synti", [](InstrChannel& c) { c.setSynti(u"Fluid"); }, [](InstrChannel& c) { c.setSynti(u"Zerberus"); },
          InstrChannel::Prop::Synti, false },
        { "channel", [](InstrChannel& c) { c.setChannel(-1); }, [](InstrChannel& c) { c.setChannel(3); },
          InstrChannel::Prop::MidiChannel, false },
        { "user bank controller", [](InstrChannel& c) { c.setUserBankController(false); },
          [](InstrChannel& c) { c.setUserBankController(true); }, InstrChannel::Prop::UserBankController, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        InstrChannel c;
        RecordingListener l;
        c.addListener(&l);
        // Building the list once clears the dirty flag, so any later dirt can only come from the
        // setter under test.
        c.initList();
        ASSERT_FALSE(c.initListDirty());

        k.sameValue(c);
        EXPECT_TRUE(l.codes.empty()) << "an unchanged value is not reported";
        // The dirty flag is compared even for an unchanged value: the setters that feed the init
        // list mark it dirty whether or not the value differs, while the notification is skipped.
        EXPECT_EQ(c.initListDirty(), k.marksInitList);

        // Rebuild again so the second check sees only the effect of the changing setter.
        c.initList();
        k.newValue(c);
        ASSERT_EQ(l.codes.size(), 1u);
        EXPECT_EQ(l.codes[0], static_cast<uint8_t>(k.code));
        EXPECT_EQ(c.initListDirty(), k.marksInitList);
    }
}

TEST(InstrChannelTests, with_notification_off_setters_store_silently)
{
    InstrChannel c;
    RecordingListener l;
    c.addListener(&l);
    // With notification off the values are still stored, as the getters show, but the listener
    // receives nothing.
    c.setNotifyChanges(false);
    c.setProgram(12);
    c.setColor(1);
    EXPECT_EQ(c.program(), 12);
    EXPECT_EQ(c.color(), 1);
    EXPECT_TRUE(l.codes.empty());
}

TEST(InstrChannelTests, listeners_are_told_in_registration_order_and_once_each)
{
    InstrChannel c;
    std::vector<int> order;
    struct Tagged : ChannelListener {
        Tagged(std::vector<int>* o, int t)
            : out(o), tag(t) {}
        void propertyChanged(uint8_t) override { out->push_back(tag); }
        std::vector<int>* out;
        int tag;
    };
    Tagged a(&order, 1);
    Tagged b(&order, 2);
    c.addListener(&a);
    c.addListener(&b);
    // Registering a listener that is already present adds nothing, so the first change reaches
    // each listener exactly once, in the order they were first added.
    c.addListener(&a);
    c.setPan(10);
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
    // After removal only the remaining listener sees the next change, giving the sequence 1, 2, 2.
    c.removeListener(&a);
    c.setPan(11);
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 2 }));
}

TEST(InstrChannelTests, a_listener_outlives_its_channel_and_one_going_first_unregisters)
{
    auto l = std::make_unique<RecordingListener>();
    {
        InstrChannel c;
        c.addListener(l.get());
        // While registered, the listener points back at the channel's notifier; this back-pointer
        // is what the channel clears when it is destroyed.
        EXPECT_EQ(l->notifier(), &c.notifier());
    }
    EXPECT_EQ(l->notifier(), nullptr) << "a destroyed channel leaves its listeners unregistered";

    InstrChannel c;
    {
        RecordingListener shortLived;
        // The listener leaves scope before the channel; its destruction must take it off the
        // channel's list, which the next check confirms.
        c.addListener(&shortLived);
    }
    EXPECT_TRUE(c.notifier().listeners().empty());
    c.setVolume(3); // must not reach the destroyed listener
}

TEST(InstrChannelTests, init_list_is_rebuilt_in_place_only_when_dirty)
{
    InstrChannel c;
    // The mask keeps 0x1234 unchanged because it fits in 14 bits; the list then splits it into a
    // high part (0x1234 >> 7) & 0x7f = 36 and a low part 0x1234 & 0x7f = 52.
    c.setBank(0x1234 & 0x3fff);
    c.setProgram(41);
    c.setVolume(90);
    c.setPan(10);
    c.setChorus(20);
    c.setReverb(30);
    const std::vector<MidiCoreEvent>& list = c.initList();
    const MidiCoreEvent* data = list.data();
    ASSERT_EQ(list.size(), 7u);
    // Expected order is bank high, bank low, program, volume, pan, chorus, reverb, each a
    // controller event on channel 0 with its value in the last field.
    const MidiCoreEvent expected[] = {
        { 0xB0, 0, 0x00, uint8_t((0x1234 >> 7) & 0x7f) }, { 0xB0, 0, 0x20, uint8_t(0x1234 & 0x7f) }, { 0xB0, 0, 0x81, 41 },
        { 0xB0, 0, 7, 90 }, { 0xB0, 0, 10, 10 }, { 0xB0, 0, 0x5D, 20 }, { 0xB0, 0, 0x5B, 30 },
    };
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i], expected[i]) << "entry " << i;
    }
    EXPECT_FALSE(c.initListDirty());

    c.setVolume(50);
    // Only the volume changed, yet the list is rebuilt into the same buffer, so a pointer taken
    // earlier stays valid and sees the new value.
    EXPECT_EQ(c.initList().data(), data) << "rebuilt over the same storage";
    EXPECT_EQ(c.initList()[3].dataB, 50);

    c.setProgram(-1);
    // Setting no program (-1) leaves the slot holding 41 from the previous build rather than
    // clearing it.
    EXPECT_EQ(c.initList()[2].dataB, 41) << "no program keeps the entry it held";
    InstrChannel fresh;
    // A channel whose program was never set fills that slot with a default-constructed event
    // instead.
    EXPECT_EQ(fresh.initList()[2], MidiCoreEvent()) << "a new channel's program entry is a zero event";
}

TEST(InstrChannelTests, copies_and_assignments_leave_listeners_with_their_channel)
{
    InstrChannel a;
    RecordingListener la;
    a.addListener(&la);
    a.setProgram(5);
    InstrChannel copy(a);
    EXPECT_EQ(copy.program(), 5);
    // Copy construction copies the settings but not the listener registrations.
    EXPECT_TRUE(copy.notifier().listeners().empty());

    InstrChannel b;
    RecordingListener lb;
    b.addListener(&lb);
    // Assignment copies a's settings into b while b keeps its own listener; a's listener is not
    // added to b.
    b = a;
    EXPECT_EQ(b.program(), 5);
    ASSERT_EQ(b.notifier().listeners().size(), 1u);
    EXPECT_EQ(b.notifier().listeners()[0], &lb);
    // Self-assignment must leave the settings intact.
    b = b;
    EXPECT_EQ(b.program(), 5);
}

TEST(InstrumentTests, copy_is_never_primary_while_assignment_keeps_the_target_flag)
{
    Instrument src(u"violin");
    src.setIsPrimary(true);
    src.setDrumset(&defaultDrumset());
    src.channel(0)->setProgram(40);

    Instrument copy(src);
    // A copy always starts non-primary, even from a primary source, while channel settings are
    // duplicated into new channel objects.
    EXPECT_FALSE(copy.isPrimary());
    EXPECT_EQ(copy.channel(0)->program(), 40);
    EXPECT_NE(copy.channel(0), src.channel(0)) << "channels are copied anew";
    ASSERT_NE(copy.drumset(), nullptr);
    // The drum set is copied too, so the copy holds its own set, not a pointer shared with the
    // source.
    EXPECT_NE(copy.drumset(), src.drumset());

    Instrument target(u"viola");
    target.setIsPrimary(false);
    // Assignment takes the source's id and settings but keeps the target's own primary flag; here
    // false stays false, and below true stays true.
    target = src;
    EXPECT_FALSE(target.isPrimary());
    EXPECT_EQ(target.id(), u"violin");

    Instrument primaryTarget(u"cello");
    primaryTarget.setIsPrimary(true);
    Instrument plain(u"bass");
    primaryTarget = plain;
    EXPECT_TRUE(primaryTarget.isPrimary());
}

TEST(InstrumentTests, self_assignment_keeps_channels_and_drum_set)
{
    Instrument instr(u"drumset");
    instr.setDrumset(&defaultDrumset());
    instr.channel(0)->setProgram(7);
    Instrument& alias = instr;
    // Assigning through a reference to itself must not free the channels or drum set before
    // copying them.
    instr = alias;
    ASSERT_EQ(instr.channels().size(), 1u);
    EXPECT_EQ(instr.channel(0)->program(), 7);
    EXPECT_NE(instr.drumset(), nullptr);
    EXPECT_TRUE(instr.useDrumset());
}

TEST(InstrumentTests, clef_types_fall_back_to_the_first_staff_then_to_treble)
{
    Instrument instr;
    // With no clefs stored, treble in both slots is reported.
    EXPECT_EQ(instr.clefType(0), ClefTypeList(ClefType::G, ClefType::G));
    // Setting staff 1 grows the list to two entries, filling staff 0 with treble clefs.
    instr.setClefType(1, ClefTypeList(ClefType::F, ClefType::F));
    ASSERT_EQ(instr.cleffTypeCount(), 2u);
    EXPECT_EQ(instr.clefType(0), ClefTypeList(ClefType::G, ClefType::G)) << "grown with treble clefs";
    instr.setClefType(0, ClefTypeList(ClefType::C3, ClefType::G));
    // Any staff past the end takes the first staff's clefs, so staff 5 of two reports C3 and G.
    EXPECT_EQ(instr.clefType(5), ClefTypeList(ClefType::C3, ClefType::G)) << "staff 5 of two takes the first's";
}

TEST(InstrumentTests, drum_set_use_follows_the_drum_set)
{
    Instrument instr;
    // Turning drum-set use on with no set supplies a copy of the default set.
    instr.setUseDrumset(true);
    EXPECT_NE(instr.drumset(), nullptr) << "switching use on gives a copy of the default set";
    // A null set switches use off, and a non-null one switches it back on.
    instr.setDrumset(nullptr);
    EXPECT_FALSE(instr.useDrumset());
    EXPECT_EQ(instr.drumset(), nullptr);
    Drumset own;
    own.setPercussionPanelColumns(5);
    instr.setDrumset(&own);
    EXPECT_TRUE(instr.useDrumset());
    EXPECT_EQ(instr.drumset()->percussionPanelColumns(), 5);
    // Handing the instrument its own current set must not destroy it before the copy, so the
    // column count survives.
    instr.setDrumset(instr.drumset());
    EXPECT_EQ(instr.drumset()->percussionPanelColumns(), 5) << "its own set given back stays intact";
}

TEST(InstrumentTests, articulation_lookups_answer_neutral_values_for_unknown_names)
{
    Instrument instr;
    instr.addMidiArticulation(MidiArticulation(u"staccato", u"", 80, 50));
    // A velocity of 80 gives a multiplier of 0.8; a name with no articulation gives 1.0.
    EXPECT_DOUBLE_EQ(instr.getVelocityMultiplier(u"staccato"), 0.8);
    EXPECT_DOUBLE_EQ(instr.getVelocityMultiplier(u"tenuto"), 1.0);
    int gate = 100;
    instr.updateGateTime(&gate, u"staccato");
    // The gate value 50 lowers 100 to 50, but leaves 30 alone because the gate is only ever
    // lowered; an unknown name leaves it unchanged.
    EXPECT_EQ(gate, 50);
    gate = 30;
    instr.updateGateTime(&gate, u"staccato");
    EXPECT_EQ(gate, 30) << "only lowered";
    instr.updateGateTime(&gate, u"tenuto");
    EXPECT_EQ(gate, 30);
}

TEST(InstrumentTests, midi_action_prefers_the_channel_and_refuses_a_channel_that_does_not_exist)
{
    Instrument instr;
    NamedEventList own { u"mute", u"instrument", { MidiCoreEvent(0xB0, 0, 1, 1) } };
    NamedEventList onChannel { u"mute", u"channel", { MidiCoreEvent(0xB0, 0, 2, 2) } };
    instr.addMidiAction(own);
    // The same action name exists on the instrument and on channel 0; the channel's entry is
    // returned while it exists, the instrument's once it is gone.
    instr.channel(0)->midiActions().push_back(onChannel);
    ASSERT_NE(instr.midiAction(u"mute", 0), nullptr);
    EXPECT_EQ(instr.midiAction(u"mute", 0)->descr, u"channel");
    instr.channel(0)->midiActions().clear();
    EXPECT_EQ(instr.midiAction(u"mute", 0)->descr, u"instrument");
    EXPECT_EQ(instr.midiAction(u"open", 0), nullptr);

    LogRecorder log;
    EXPECT_EQ(instr.midiAction(u"mute", 3), nullptr);
    EXPECT_EQ(instr.midiAction(u"mute", -1), nullptr);
    // Index 3 is past the single channel and -1 is negative; both give null and each logs an
    // assertion failure, which the recorder counts.
    EXPECT_EQ(log.count("ASSERT FAILED:"), 2u);
}

TEST(InstrumentTests, playback_channel_is_the_mapping_copy_and_none_for_a_bad_index)
{
    MasterScore score;
    Instrument instr;
    LogRecorder log;
    EXPECT_EQ(instr.playbackChannel(0, &score), nullptr) << "channel not mapped";
    EXPECT_EQ(instr.playbackChannel(4, &score), nullptr) << "no such channel";
    EXPECT_EQ(instr.playbackChannel(0, nullptr), nullptr);
    // The three calls all return null and log three assertion failures between them: an unmapped
    // channel, a channel index past the end, and a null score.
    EXPECT_EQ(log.count("ASSERT FAILED:"), 3u);
}

TEST(InstrumentListTests, lookup_takes_the_greatest_tick_not_above_and_the_default_below_all)
{
    Instrument main;
    Instrument change;
    InstrumentList list;
    // An empty list answers every tick with the shared default instrument.
    EXPECT_EQ(list.instrument(0), InstrumentList::defaultInstrument());
    list.setInstrument(&change, 1920);
    // With only a change at tick 1920, every earlier tick still falls below all keys and gets the
    // default.
    EXPECT_EQ(list.instrument(0), InstrumentList::defaultInstrument());
    EXPECT_EQ(list.instrument(-1), InstrumentList::defaultInstrument());
    // A key of -1 covers every lookup from -1 upward; a lookup takes the instrument at the
    // greatest key not above the tick, so 1919 gives main and 1920 onward gives the change.
    list.setInstrument(&main, -1);
    EXPECT_EQ(list.instrument(-1), &main);
    EXPECT_EQ(list.instrument(1919), &main);
    EXPECT_EQ(list.instrument(1920), &change);
    EXPECT_EQ(list.instrument(100000), &change);
    Instrument other(u"oboe");
    // Setting at an existing tick replaces its instrument, so the size stays 2.
    list.setInstrument(&other, 1920);
    EXPECT_EQ(list.instrument(1920), &other) << "replaced, not added";
    EXPECT_EQ(list.size(), 2u);
    // The contains check matches by instrument id.
    EXPECT_TRUE(list.contains(u"oboe"));
    EXPECT_FALSE(list.contains(u"flute"));
}

TEST(StaffNameTests, markup_is_made_safe_and_plain_text_unescapes_it)
{
    StaffName n(u"Horn in F & <b>solo</b> a<b");
    // The ampersand and the stray "<" are escaped to entities while the well-formed bold tags are
    // kept as markup.
    EXPECT_EQ(n.name(), u"Horn in F &amp; <b>solo</b> a&lt;b");
    // Plain text turns the entities back into characters but leaves the tags in place.
    EXPECT_EQ(n.toPlainText(), u"Horn in F & <b>solo</b> a<b");
    EXPECT_EQ(n.pos(), 0);
    // Equality compares both the text and the position, so a different position makes two names
    // unequal.
    EXPECT_EQ(StaffName(u"x", 1), StaffName(u"x", 1));
    EXPECT_FALSE(StaffName(u"x", 1) == StaffName(u"x", 2));
}

TEST(InstrumentTests, names_set_from_text_replace_the_list)
{
    Instrument instr;
    instr.setLongName(u"Flute");
    instr.addLongName(StaffName(u"Flute 2", 2));
    // Setting a long name from text replaces the whole list, dropping the earlier entry added at
    // position 2.
    instr.setLongName(u"Piccolo");
    ASSERT_EQ(instr.longNames().size(), 1u);
    EXPECT_EQ(instr.nameAsXmlText(), u"Piccolo");
    // An empty short name leaves the short-name list empty rather than holding one empty entry.
    instr.setShortName(String());
    EXPECT_TRUE(instr.shortNames().empty());
    EXPECT_EQ(instr.abbreviatureAsPlainText(), String());
    // The text is taken as markup, so its entity appears as a plain ampersand in the plain-text
    // form.
    instr.setShortName(u"Fl. &amp; Picc.");
    EXPECT_EQ(instr.abbreviatureAsPlainText(), u"Fl. & Picc.");
    // Passing the instrument its own list back must keep the names.
    instr.setLongNames(instr.longNames());
    EXPECT_EQ(instr.nameAsPlainText(), u"Piccolo");
}

// Links between channels

TEST(ChannelLinkTests, main_channel_changes_reach_the_bound_channel_through_its_setters)
{
    InstrChannel main;
    InstrChannel bound;
    RecordingListener boundListener;
    bound.addListener(&boundListener);
    // Changes on main are copied onto bound; the test checks that the copy goes through bound's
    // setters.
    PartChannelSettingsLink link(&main, &bound, true);

    bound.initList();
    // main already has no program, so no change is reported and nothing is copied.
    main.setProgram(-1);
    EXPECT_TRUE(boundListener.codes.empty()) << "an unchanged program copies nothing";
    main.setProgram(33);
    EXPECT_EQ(bound.program(), 33);
    EXPECT_TRUE(bound.initListDirty());
    // Because the copy uses bound's setter, bound marks its init list dirty and notifies its own
    // listener with a single code.
    EXPECT_EQ(boundListener.codes, (std::vector<uint8_t> { 5 })) << "the bound channel reports it in turn";

    main.setName(u"arco");
    main.setSynti(u"Zerberus");
    main.setUserBankController(true);
    EXPECT_EQ(bound.name(), u"arco");
    EXPECT_EQ(bound.synti(), u"Zerberus");
    EXPECT_TRUE(bound.userBankController());

    // A change on bound is not sent back to main, which keeps its default volume of 100.
    bound.setVolume(10);
    EXPECT_EQ(main.volume(), 100) << "the link runs one way";

    main.setNotifyChanges(false);
    // With main's notification off the link hears nothing, so bound keeps its default pan of 64.
    main.setPan(1);
    EXPECT_EQ(bound.pan(), 64) << "silent changes are not copied";
}

TEST(ChannelLinkTests, unknown_property_codes_are_ignored)
{
    InstrChannel from;
    InstrChannel to;
    from.setVolume(1);
    // Codes 11 and 255 change nothing, while code 0 copies the volume from one channel to the
    // other.
    PartChannelSettingsLink::applyProperty(11, &from, &to);
    PartChannelSettingsLink::applyProperty(255, &from, &to);
    EXPECT_EQ(to.volume(), 100);
    PartChannelSettingsLink::applyProperty(0, &from, &to);
    EXPECT_EQ(to.volume(), 1);
}

TEST(ChannelLinkTests, a_moved_link_takes_the_registration_with_it)
{
    InstrChannel main;
    InstrChannel bound;
    PartChannelSettingsLink first(&main, &bound, false);
    // Moving the link empties the source, clearing its main channel and notifier, and hands its
    // place in main's listener list to the new link.
    PartChannelSettingsLink second(std::move(first));
    EXPECT_EQ(first.mainChannel(), nullptr);
    EXPECT_EQ(first.notifier(), nullptr);
    ASSERT_EQ(main.notifier().listeners().size(), 1u);
    EXPECT_EQ(main.notifier().listeners()[0], &second);
    main.setVolume(12);
    EXPECT_EQ(bound.volume(), 12);

    InstrChannel main2;
    InstrChannel bound2;
    PartChannelSettingsLink third(&main2, &bound2, true);
    // Move assignment swaps the two links: third now follows main and feeds bound, while second
    // follows main2 and still feeds bound2.
    third = std::move(second);
    main.setVolume(13);
    main2.setVolume(14);
    EXPECT_EQ(bound.volume(), 13);
    EXPECT_EQ(bound2.volume(), 14) << "the swapped-out link still follows its own main channel";
    EXPECT_EQ(third.mainChannel(), &main);
    EXPECT_EQ(second.mainChannel(), &main2);
}

TEST(ChannelLinkTests, a_link_outlives_its_main_channel)
{
    InstrChannel bound;
    auto main = std::make_unique<InstrChannel>();
    PartChannelSettingsLink link(main.get(), &bound, false);
    // Destroying the main channel clears the link's notifier, so the link is not left pointing at
    // a freed channel.
    main.reset();
    EXPECT_EQ(link.notifier(), nullptr);
}

// Identification

TEST(InstrumentIdentificationTests, fixed_sound_ids_are_recognised_without_the_catalogue)
{
    CatalogueScope catalogue;
    // Only the upper-case sound id is in the catalogue; the lower-case fixed ids resolve without
    // any template, and the upper-case one resolves through this entry.
    catalogue.add(u"snare-from-catalogue", u"MDL.drum.snare-drum");
    struct Case {
        const char16_t* xmlId;
        const char16_t* id;
    };
    const Case cases[] = {
        { u"drum.group", u"percussion-synthesizer" },
        { u"drum.group.set", u"drumset" },
        { u"mdl.drum.snare-drum", u"marching-snare" },
        { u"mdl.drum.tenor-drum", u"marching-tenor-drums" },
        { u"mdl.drum.bass-drum", u"marching-bass-drums" },
        { u"mdl.metal.cymbal.crash", u"marching-cymbals" },
        { u"mdl.drum.group.set", u"drumset" },
        { u"MDL.drum.snare-drum", u"snare-from-catalogue" },
    };
    for (const Case& k : cases) {
        Instrument instr;
        instr.setMusicXmlId(k.xmlId);
        EXPECT_EQ(instr.recognizeId(), String(k.id)) << String(k.xmlId).toStdString();
    }
}

TEST(InstrumentIdentificationTests, without_a_catalogue_entry_the_fallbacks_apply)
{
    CatalogueScope catalogue;
    // With an empty catalogue an unknown pitched instrument falls back to the piano id and sound
    // id.
    Instrument pitched;
    pitched.setMusicXmlId(u"wind.flutes.flute");
    EXPECT_EQ(pitched.recognizeId(), u"piano");
    EXPECT_EQ(pitched.recognizeMusicXmlId(), u"keyboard.piano");

    Instrument drums;
    // A drum-set instrument that still has a channel falls back to the percussion synthesizer;
    // with every channel cleared it gets the piano fallback despite the drum set.
    drums.setUseDrumset(true);
    drums.setMusicXmlId(u"unknown");
    EXPECT_EQ(drums.recognizeId(), u"percussion-synthesizer");
    EXPECT_EQ(drums.recognizeMusicXmlId(), u"drum.group") << "a first channel and no matching program";

    Instrument noChannels;
    noChannels.setUseDrumset(true);
    noChannels.clearChannels();
    EXPECT_EQ(noChannels.recognizeMusicXmlId(), u"keyboard.piano") << "no channel at all";

    Instrument empty;
    // Updating the ids of an instrument with nothing set stores the piano fallback in both its
    // sound id and its id.
    empty.updateInstrumentId();
    EXPECT_EQ(empty.musicXmlId(), u"keyboard.piano");
    EXPECT_EQ(empty.id(), u"piano");
}

TEST(InstrumentIdentificationTests, catalogue_walk_prefers_more_matching_bounds_then_shorter_ids)
{
    CatalogueScope catalogue;
    InstrumentTemplate* two = catalogue.add(u"a", u"wind.flutes.flute");
    // This template matches the instrument on two pitch bounds; the next one matches on three, so
    // the next one wins despite its longer id.
    two->minPitchA = 60;
    two->maxPitchA = 96;
    InstrumentTemplate* three = catalogue.add(u"flute-three", u"wind.flutes.flute");
    three->minPitchA = 60;
    three->maxPitchA = 96;
    three->minPitchP = 59;
    catalogue.add(u"other", u"wind.reed.oboe");

    Instrument instr;
    instr.setMusicXmlId(u"wind.flutes.flute");
    instr.setMinPitchA(60);
    instr.setMaxPitchA(96);
    instr.setMinPitchP(59);
    instr.setMaxPitchP(100);
    EXPECT_EQ(instr.recognizeId(), u"flute-three");

    // This scope empties the catalogue again, so only the two templates below are searched; they
    // match on the same number of bounds and the shorter id is chosen.
    CatalogueScope ties;
    ties.add(u"long-flute-id", u"wind.flutes.flute");
    ties.add(u"fl", u"wind.flutes.flute");
    Instrument tie;
    tie.setMusicXmlId(u"wind.flutes.flute");
    tie.setMinPitchA(1);
    tie.setMaxPitchA(1);
    EXPECT_EQ(tie.recognizeId(), u"fl") << "equal counts: the shorter id wins";

    CatalogueScope full;
    // The expected result "g" shows that a full match in group 0 ends the walk through that group,
    // so "f" is not considered, while group 1 is still searched and its match is the one returned.
    full.add(u"first-full-match", u"wind.flutes.flute", 0);
    full.add(u"f", u"wind.flutes.flute", 0);
    full.add(u"g", u"wind.flutes.flute", 1);
    Instrument plain;
    plain.setMusicXmlId(u"wind.flutes.flute");
    EXPECT_EQ(plain.recognizeId(), u"g") << "a full match skips the rest of its group only";
}

TEST(InstrumentIdentificationTests, sound_id_comes_from_names_then_from_the_program)
{
    CatalogueScope catalogue;
    InstrumentTemplate* violin = catalogue.add(u"violin", u"strings.violin");
    violin->trackName = u"Violin";
    InstrumentTemplate* organ = catalogue.add(u"organ", u"keyboard.organ");
    InstrChannel c;
    c.setProgram(19);
    // The template's channel vector stores its own channel, which carries program 19 for the
    // program lookup below.
    organ->channel.push_back(c);

    Instrument named;
    // The long name matches the template's track name even though the instrument's track name
    // differs.
    named.setLongName(u"Violin");
    named.setTrackName(u"Solo");
    EXPECT_EQ(named.recognizeMusicXmlId(), u"strings.violin");

    Instrument byProgram;
    byProgram.channel(0)->setProgram(19);
    EXPECT_EQ(byProgram.recognizeMusicXmlId(), u"keyboard.organ");
    // The program lookup goes by the instrument's id, which is empty here, so no template matches
    // and the result is 0.
    EXPECT_EQ(byProgram.recognizeMidiProgram(), 0) << "no template with its empty id";
    byProgram.setId(u"organ");
    EXPECT_EQ(byProgram.recognizeMidiProgram(), 19);
}

TEST(InstrumentIdentificationTests, template_without_channels_gives_one_normal_channel_with_its_program)
{
    CatalogueScope catalogue;
    InstrumentTemplate* withProgram = catalogue.add(u"harp", u"pluck.harp");
    InstrChannel c;
    c.setProgram(46);
    withProgram->channel.push_back(c);
    // This template is not in the catalogue and has no channels; the instrument built from it gets
    // one "normal" channel whose program comes from the catalogue template sharing its id.
    InstrumentTemplate t;
    t.id = u"harp";
    t.trackName = u"Harp";
    t.longNames.push_back(StaffName(u"Harp"));
    t.staffCount = 2;
    t.clefTypes[1] = ClefTypeList(ClefType::F, ClefType::F);
    t.useDrumset = false;

    Instrument instr = Instrument::fromTemplate(&t);
    ASSERT_EQ(instr.channels().size(), 1u);
    EXPECT_EQ(instr.channel(0)->name(), u"normal");
    EXPECT_EQ(instr.channel(0)->program(), 46);
    EXPECT_EQ(instr.clefType(1), ClefTypeList(ClefType::F, ClefType::F));
    EXPECT_EQ(instr.nameAsXmlText(), u"Harp");
    EXPECT_FALSE(instr.isPrimary());

    t.id = u"unknown";
    // When no catalogue template has the id, the program is 0.
    EXPECT_EQ(Instrument::fromTemplate(&t).channel(0)->program(), 0) << "no template program";
}

TEST(InstrumentIdentificationTests, equality_ignores_channel_settings_but_not_channel_names)
{
    Instrument a(u"violin");
    Instrument b(a);
    // Volume is not compared, so the instruments stay equal and are not seen as different, while a
    // channel name change makes them unequal.
    b.channel(0)->setVolume(20);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.isDifferentInstrument(b));
    b.channel(0)->setName(u"arco");
    EXPECT_TRUE(a != b);

    Instrument c(a);
    c.setDrumset(&defaultDrumset());
    // Having a drum set against having none makes them unequal; two equal sets compare equal until
    // one drum's panel column changes.
    EXPECT_TRUE(a != c) << "one with a drum set, one without";
    Instrument d(c);
    EXPECT_TRUE(c == d);
    d.drumset()->drumForEdit(38)->panelColumn = 6;
    EXPECT_TRUE(c != d);

    Instrument e(a);
    // Changing the trait and the glissando style still leaves the instruments equal.
    e.setTrait(Trait { u"B♭", TraitType::Transposition, false, false });
    e.setGlissandoStyle(GlissandoStyle::PORTAMENTO);
    EXPECT_TRUE(a == e) << "trait and glissando style are not compared";

    // Strings are compared by pitch and open flag only.
    struct StringCase {
        const char* name;
        instrString other;
        bool equal;
    };
    // Each case changes one field of the second string; only a changed pitch or open flag breaks
    // equality.
    const instrString base { 43, false, 0, false };
    const StringCase strings[] = {
        { "spelled with flats", { 43, false, 0, true }, true },
        { "a short string's start", { 43, false, 5, false }, true },
        { "another pitch", { 45, false, 0, false }, false },
        { "open", { 43, true, 0, false }, false },
    };
    for (const StringCase& c : strings) {
        Instrument x(a);
        Instrument y(a);
        x.setStringData(StringData(19, { base, base }));
        y.setStringData(StringData(19, { base, c.other }));
        EXPECT_EQ(x == y, c.equal) << c.name;
    }
    Instrument fewerFrets(a);
    Instrument moreFrets(a);
    fewerFrets.setStringData(StringData(19, { base }));
    moreFrets.setStringData(StringData(24, { base }));
    // The fret count is compared too, so 19 frets against 24 makes them unequal.
    EXPECT_TRUE(fewerFrets != moreFrets);
}

TEST(InstrumentIdentificationTests, single_note_dynamics_look_up_the_template_from_the_track_name)
{
    CatalogueScope catalogue;
    catalogue.add(u"clarinet-in-bb", u"wind.reed.clarinet")->singleNoteDynamics = false;
    Instrument instr;
    // The track name leads to the clarinet template, whose false setting is reported and then
    // stored; a name matching no template gives true.
    instr.setTrackName(u"Clarinet in B\u266d");
    EXPECT_FALSE(instr.getSingleNoteDynamicsFromTemplate());
    instr.setSingleNoteDynamicsFromTemplate();
    EXPECT_FALSE(instr.singleNoteDynamics());
    instr.setTrackName(u"Bassoon");
    EXPECT_TRUE(instr.getSingleNoteDynamicsFromTemplate());
}

TEST(InstrumentIdentificationTests, families_answer_vocal_and_multi_staff_questions)
{
    CatalogueScope catalogue;
    InstrumentFamily voices { u"voices", u"Voices" };
    InstrumentFamily keyboards { u"keyboards", u"Keyboards" };
    catalogue.add(u"soprano", u"voice.soprano")->family = &voices;
    catalogue.add(u"piano", u"keyboard.piano")->family = &keyboards;
    Instrument soprano(u"soprano");
    Instrument piano(u"piano");
    Instrument unknown(u"theremin");
    EXPECT_TRUE(soprano.isVocalInstrument());
    EXPECT_FALSE(soprano.isNormallyMultiStaveInstrument());
    EXPECT_TRUE(piano.isNormallyMultiStaveInstrument());
    // An id with no template has an empty family and is not vocal.
    EXPECT_EQ(unknown.family(), String());
    EXPECT_FALSE(unknown.isVocalInstrument());
}

TEST(InstrumentIdentificationTests, name_search_falls_back_to_drum_percussion_and_piano_keywords)
{
    CatalogueScope catalogue;
    catalogue.add(u"drumset", u"drum.group.set");
    catalogue.add(u"percussion-synthesizer", u"drum.group");
    catalogue.add(u"piano", u"keyboard.piano");
    InstrumentTemplate* violin = catalogue.add(u"violin", u"strings.violin");
    violin->trackName = u"Violin";
    struct Case {
        const char16_t* name;
        // The flag passed as the last argument decides case handling: with false, lower-case
        // "violin" finds the template whose track name is "Violin", and with true it finds
        // nothing.
        const char16_t* id; // empty: nothing found
    };
    const Case cases[] = {
        { u"Drum Kit", u"drumset" },
        { u"my drumset", u"drumset" },
        { u"Drums", u"percussion-synthesizer" },
        { u"Percussion", u"percussion-synthesizer" },
        { u"Grand Piano", u"piano" },
        { u"", u"" },
        { u"Kazoo", u"" },
    };
    for (const Case& k : cases) {
        const InstrumentTemplate* t = searchTemplateForInstrNameList({ String(k.name) }, false, true);
        // Names matching no template fall back on keywords: drum-kit words give the drum set,
        // "Drums" or "Percussion" the percussion synthesizer, "Piano" the piano; an empty name or
        // "Kazoo" gives null.
        EXPECT_EQ(t ? t->id : String(), String(k.id)) << String(k.name).toStdString();
    }
    EXPECT_EQ(searchTemplateForInstrNameList({ u"violin" }, false, false), violin) << "case ignored on request";
    EXPECT_EQ(searchTemplateForInstrNameList({ u"violin" }, false, true), nullptr);
}
