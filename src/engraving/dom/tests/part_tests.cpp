/*
 * Tests Part: which instrument, name, string data and harp pedal diagram is in force at a tick,
 * and how insertTime shifts or drops entries keyed by tick. It also covers staff and track
 * handling, properties, MIDI mapping, chord-symbol playback channels and lyric counts. The main
 * instrument sits under key -1, and a change takes effect from its own tick on. A separate group
 * checks that instruments set on a part, including one in a part score, end up in the master
 * score's instrument store and stay alive after being replaced or removed. AnchoredItems places
 * diagrams and tunings at a tick without building measures.
 */
#include <gtest/gtest.h>

#include <memory>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stringtunings.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using orva::String;
using LogRecorder = ivra::logger::testing::LineRecorder;

namespace {
// Shorthand that turns an int tick count into the Fraction that most Part queries take.
Fraction ticks(int t)
{
    return Fraction::fromTicks(t);
}

// Items anchored at a tick through a parentless segment of their own.
class AnchoredItems
{
public:
    // Each call makes a new ChordRest segment at the tick with no parent and creates the item on
    // it. Both stay alive until the holder goes, so the item's tick comes from its segment alone.
    template<typename T>
    T* at(int tick)
    {
        auto seg = std::make_unique<Segment>(nullptr, SegmentType::ChordRest, ticks(tick));
        T* item = new T(seg.get());
        item->setParent(seg.get());
        m_items.emplace_back(item);
        m_segments.push_back(std::move(seg));
        return item;
    }

private:
    // Items go before the segments they hang on.
    std::vector<std::unique_ptr<Segment> > m_segments;
    // Members are destroyed in reverse order of declaration, so declaring this vector last makes
    // every item go before its segment.
    std::vector<std::unique_ptr<EngravingItem> > m_items;
};
}

TEST(PartTests, new_part_has_one_main_instrument_with_one_normal_channel)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    ASSERT_EQ(part->instruments().size(), 1u);
    // The main instrument is stored under key -1, before any tick of the score.
    EXPECT_EQ(part->instruments().begin()->first, -1);
    const Instrument* main = part->instrument();
    EXPECT_EQ(main->id(), String());
    ASSERT_EQ(main->channels().size(), 1u);
    EXPECT_EQ(main->channel(0)->name(), u"normal");
    // With no changes the main instrument answers for every tick, from 0 to far past the end.
    EXPECT_EQ(part->instrument(ticks(0)), main);
    EXPECT_EQ(part->instrument(ticks(100000)), main);
    EXPECT_TRUE(part->show());
    EXPECT_EQ(part->color(), 0x3399FF);
    EXPECT_EQ(part->preferSharpFlat(), PreferSharpFlat::AUTO);
}

TEST(PartTests, instrument_changes_are_found_by_tick_with_the_main_instrument_before_them)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    Instrument* main = part->instrument();
    Instrument* change = new Instrument(u"oboe");
    part->setInstrument(change, ticks(1920));
    EXPECT_EQ(part->instrument(Part::MAIN_INSTRUMENT_TICK), main);
    // A change takes effect at its own tick: 1919 still gets the main instrument, and 1920 gets
    // the change.
    EXPECT_EQ(part->instrument(ticks(1919)), main);
    EXPECT_EQ(part->instrument(ticks(1920)), change);
    EXPECT_EQ(part->instrumentId(ticks(2000)), u"oboe");
    EXPECT_EQ(part->instrumentById(u"oboe"), change);
    // instrumentById gives null for an id that no instrument has.
    EXPECT_EQ(part->instrumentById(u"flute"), nullptr);
}

TEST(PartTests, insert_time_moves_instrument_changes_and_keeps_the_main_instrument)
{
    struct Case {
        const char* label;
        int tick;
        int len;
        std::vector<int> before;
        std::vector<int> after;
    };
    // In row two, removing 960 ticks at 1920 takes out [1920, 2880), so the change at 2400 goes
    // and the one at 3840 moves back to 2880. Row three shows the range is half open: 1920 is
    // dropped, while 2880 survives and moves to 1920.
    const Case cases[] = {
        { "insertion moves a change at the tick", 1920, 960, { 1920 }, { -1, 2880 } },
        { "removal drops changes in the range and moves later ones", 1920, -960, { 2400, 3840 }, { -1, 2880 } },
        { "removal range is half open", 1920, -960, { 1920, 2880 }, { -1, 1920 } },
        { "zero length changes nothing", 1920, 0, { 1920 }, { -1, 1920 } },
        { "insertion at zero keeps the main instrument", 0, 480, { 0, 960 }, { -1, 480, 1440 } },
    };
    // Each row starts from a fresh score and adds one change per listed tick, named after its
    // tick.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        auto score = makeTestScore(1);
        Part* part = score->parts().front();
        for (int t : k.before) {
            part->setInstrument(new Instrument(String::number(t)), t);
        }
        // A negative length removes time and a positive one inserts it.
        part->insertTime(ticks(k.tick), ticks(k.len));
        std::vector<int> keys;
        for (const auto& [t, i] : part->instruments()) {
            keys.push_back(t);
        }
        // Keys come out in map order, and the -1 of the main instrument is expected unchanged in
        // every row, even after an insertion at 0.
        EXPECT_EQ(keys, k.after);
    }

    // A whole note removed is -1/1: a length, not the tick -1.
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    part->setInstrument(new Instrument(u"a"), 2400);
    part->setInstrument(new Instrument(u"b"), 3840);
    // A whole note is 1920 ticks here, so [1920, 3840) is removed: "a" at 2400 goes, and "b" at
    // 3840 lands on 1920.
    part->insertTime(ticks(1920), Fraction(-1, 1));
    std::vector<int> keys;
    for (const auto& [t, i] : part->instruments()) {
        keys.push_back(t);
    }
    EXPECT_EQ(keys, (std::vector<int> { -1, 1920 }));
}

TEST(PartTests, insert_time_moves_harp_diagrams_alike)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    AnchoredItems items;
    HarpPedalDiagram* a = items.at<HarpPedalDiagram>(2400);
    HarpPedalDiagram* b = items.at<HarpPedalDiagram>(3840);
    part->addHarpDiagram(a);
    part->addHarpDiagram(b);
    // Same trace as for instruments: [1920, 2880) is removed, so a at 2400 is dropped and b moves
    // from 3840 to 2880.
    part->insertTime(ticks(1920), ticks(-960));
    ASSERT_EQ(part->harpDiagrams().size(), 1u);
    EXPECT_EQ(part->harpDiagrams().begin()->first, 2880);
    EXPECT_EQ(part->harpDiagrams().begin()->second, b);
}

TEST(PartTests, removing_an_absent_instrument_or_staff_changes_nothing)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    // No change stands at 960, so the main entry is still the only one.
    part->removeInstrument(ticks(960));
    EXPECT_EQ(part->instruments().size(), 1u);
    Staff other(part);
    // A staff that was never added to the part leaves the count at one.
    part->removeStaff(&other);
    EXPECT_EQ(part->nstaves(), 1u);
    part->setStaves(0);
    EXPECT_EQ(part->nstaves(), 1u) << "fewer staves are refused";
}

TEST(PartTests, remove_non_primary_instruments_keeps_only_the_main_one)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    Instrument* main = part->instrument();
    part->setInstrument(new Instrument(u"a"), 960);
    part->setInstrument(new Instrument(u"b"), 1920);
    part->removeNonPrimaryInstruments();
    ASSERT_EQ(part->instruments().size(), 1u);
    EXPECT_EQ(part->instrument(ticks(5000)), main);
}

TEST(PartTests, insert_staff_past_the_end_appends_and_claims_the_staff)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    Part other(score.get());
    Staff* s = new Staff(&other);
    // An index past the end appends the staff, and the staff's part is switched from other to this
    // part.
    part->insertStaff(s, 10);
    ASSERT_EQ(part->nstaves(), 2u);
    EXPECT_EQ(part->staff(1), s);
    EXPECT_EQ(s->part(), part);
    // An out-of-range index gives null.
    EXPECT_EQ(part->staff(7), nullptr);
    // The test takes the staff out again and deletes it itself.
    part->removeStaff(s);
    delete s;
}

TEST(PartTests, tracks_of_a_part_without_staves_are_invalid)
{
    auto score = makeTestScore(2);
    Part* part = score->parts().front();
    EXPECT_EQ(part->startTrack(), 0u);
    // With two staves the tracks run from 0 up to 8, which is four per staff.
    EXPECT_EQ(part->endTrack(), 8u);
    Part empty(score.get());
    // Records log lines so the test can count the two assertion failures that the part without
    // staves raises.
    LogRecorder log;
    EXPECT_EQ(empty.startTrack(), orva::nidx);
    EXPECT_EQ(empty.endTrack(), orva::nidx);
    EXPECT_EQ(log.count("ASSERT FAILED:"), 2u);
}

TEST(PartTests, string_data_follows_tunings_only_under_the_same_instrument)
{
    struct Case {
        const char* label;
        int instrumentChangeTick;
        bool expectTunings;
    };
    // The tuning sits at 1920 and is looked up at 2400. With the instrument change at 960, before
    // the tuning, the tuning applies. With the change at 2000, between the tuning and the query,
    // the new instrument's own string data applies.
    const Case cases[] = {
        { "change before the tuning", 960, true },
        { "change after the tuning", 2000, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        auto score = makeTestScore(1);
        Part* part = score->parts().front();
        part->setInstrument(new Instrument(u"guitar"), k.instrumentChangeTick);
        AnchoredItems items;
        StringTunings* tunings = items.at<StringTunings>(1920);
        tunings->setStringData(StringData(19, { instrString(40), instrString(45) }));
        part->addStringTunings(tunings);
        const StringData* d = part->stringData(ticks(2400));
        ASSERT_NE(d, nullptr);
        // Compared by pointer, so the result must be the tunings' own StringData object.
        EXPECT_EQ(d == tunings->stringData(), k.expectTunings);
        // At tick 100 no tuning is in force yet, so the instrument's own data is returned.
        EXPECT_EQ(part->stringData(ticks(100)), part->instrument(ticks(100))->stringData()) << "before any tuning";
        part->removeStringTunings(tunings);
        EXPECT_TRUE(part->stringTunings().empty());
    }
    Part loose;
    // A part built with no score gives null.
    EXPECT_EQ(loose.stringData(ticks(0)), nullptr) << "no score, no answer";
}

TEST(PartTests, harp_diagram_lookups_find_current_next_and_previous)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    AnchoredItems items;
    HarpPedalDiagram* first = items.at<HarpPedalDiagram>(1920);
    HarpPedalDiagram* second = items.at<HarpPedalDiagram>(3840);
    part->addHarpDiagram(first);
    part->addHarpDiagram(second);
    // No diagram is in force before the first one, at 1920.
    EXPECT_EQ(part->currentHarpDiagram(ticks(0)), nullptr);
    EXPECT_EQ(part->currentHarpDiagram(ticks(1920)), first);
    EXPECT_EQ(part->currentHarpDiagram(ticks(5000)), second);
    // next looks strictly after the tick and prev strictly before it. So at 1920 next is second
    // and prev is null, while current counts a diagram at the tick itself.
    EXPECT_EQ(part->nextHarpDiagram(ticks(1920)), second);
    EXPECT_EQ(part->nextHarpDiagram(ticks(3840)), nullptr);
    EXPECT_EQ(part->prevHarpDiagram(ticks(1920)), nullptr);
    EXPECT_EQ(part->prevHarpDiagram(ticks(3840)), first);
    // With no diagram in force, the tick query gives zero.
    EXPECT_EQ(part->currentHarpDiagramTick(ticks(0)), Fraction(0, 1));
    EXPECT_EQ(part->currentHarpDiagramTick(ticks(2000)), ticks(1920));

    HarpPedalDiagram* stranger = items.at<HarpPedalDiagram>(1920);
    // Removal matches the pointer as well as the tick: stranger shares first's tick, and first
    // stays.
    part->removeHarpDiagram(stranger);
    EXPECT_EQ(part->harpDiagrams().size(), 2u) << "only the diagram stored there is removed";
    part->removeHarpDiagram(first);
    EXPECT_EQ(part->harpDiagrams().size(), 1u);
}

TEST(PartTests, properties_read_and_write_their_fields)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    ASSERT_EQ(part->instrument()->drumset(), nullptr);
    // Turning on USE_DRUMSET gives the instrument a drum set where it had none.
    EXPECT_TRUE(part->setProperty(Pid::USE_DRUMSET, PropertyValue(true)));
    EXPECT_NE(part->instrument()->drumset(), nullptr) << "a copy of the default drum set";
    EXPECT_EQ(part->getProperty(Pid::USE_DRUMSET), PropertyValue(true));

    part->setProperty(Pid::VISIBLE, PropertyValue(false));
    EXPECT_FALSE(part->show());
    part->setProperty(Pid::HIDE_WHEN_EMPTY, PropertyValue(AutoOnOff::ON));
    EXPECT_EQ(part->hideWhenEmpty(), AutoOnOff::ON);
    part->setProperty(Pid::PREFER_SHARP_FLAT, PropertyValue(int(PreferSharpFlat::FLATS)));
    EXPECT_EQ(part->getProperty(Pid::PREFER_SHARP_FLAT), PropertyValue(int(PreferSharpFlat::FLATS)));
    part->setProperty(Pid::HIDE_STAVES_WHEN_INDIVIDUALLY_EMPTY, PropertyValue(true));
    EXPECT_TRUE(part->hideStavesWhenIndividuallyEmpty());
    // Each of these setters leaves a full relayout requested.
    EXPECT_TRUE(score->layoutAllRequested());
}

TEST(PartTests, unknown_property_is_ignored_yet_reported_as_set)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    // Kept as callers expect it: the answer is true even though nothing is stored.
    EXPECT_TRUE(part->setProperty(Pid::COLOR, PropertyValue(3)));
    // Reading the same id back gives an invalid value.
    EXPECT_FALSE(part->getProperty(Pid::COLOR).isValid());
    EXPECT_TRUE(score->layoutAllRequested());
}

TEST(PartTests, names_come_from_the_instrument_in_force)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    part->setPlainLongName(u"Violin & Viola");
    part->setShortName(u"Vl.");
    // The plain name is stored with XML escaping, so "&" reads back as "&amp;".
    EXPECT_EQ(part->longName(), u"Violin &amp; Viola");
    EXPECT_EQ(part->shortName(), u"Vl.");
    Instrument* change = new Instrument(u"viola");
    change->setTrackName(u"Viola");
    part->setInstrument(change, 1920);
    // The change at 1920 brings its own empty long name, and instrumentName is taken from its
    // track name.
    EXPECT_EQ(part->longName(ticks(1920)), String());
    EXPECT_EQ(part->instrumentName(ticks(1920)), u"Viola");
    // setLongNameAll writes the name into every instrument, so the main one and the change both
    // report it.
    part->setLongNameAll(u"Strings");
    EXPECT_EQ(part->longName(ticks(1920)), u"Strings");
    EXPECT_EQ(part->longName(), u"Strings");
}

TEST(PartTests, instrument_track_ids_list_each_instrument_id_once)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    part->setId(orva::ID(7));
    part->instrument()->setId(u"violin");
    part->setInstrument(new Instrument(u"viola"), 960);
    part->setInstrument(new Instrument(u"violin"), 1920);
    // Entries follow the order in which ids first appear: violin from the main instrument, then
    // viola. The later violin at 1920 is skipped as a duplicate.
    const InstrumentTrackIdList list = part->instrumentTrackIdList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].instrumentId, u"violin");
    EXPECT_EQ(list[1].instrumentId, u"viola");
    // Each entry carries the part's id.
    EXPECT_EQ(list[0].partId, orva::ID(7));
    EXPECT_EQ(part->instrumentTrackIdSet().size(), 2u);
}

TEST(PartTests, midi_queries_without_a_mapping_entry_answer_minus_one)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    LogRecorder log;
    // The score has no MIDI mapping entry for the part yet, so each query gives -1 and logs an
    // assertion failure.
    EXPECT_EQ(part->midiChannel(), -1);
    EXPECT_EQ(part->midiPort(), -1);
    EXPECT_EQ(part->midiProgram(), -1);
    // Checked as a lower bound: three or more logged failures pass.
    EXPECT_GE(log.count("ASSERT FAILED:"), 3u);

    part->instrument()->clearChannels();
    // With no channel there is nothing to set the program on, and no channel is created for it.
    part->setMidiProgram(5, 0);
    EXPECT_TRUE(part->instrument()->channels().empty()) << "no channel, nothing set";
}

TEST(PartTests, set_midi_channel_adds_then_updates_the_mapping_entry)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    part->setMidiProgram(40, 0);
    // The first call adds one mapping entry, with MIDI channel 3 on port 1. The instrument
    // channel's own channel() stays 0.
    part->setMidiChannel(3, 1);
    ASSERT_EQ(score->midiMapping().size(), 1u);
    EXPECT_EQ(part->instrument()->channel(0)->channel(), 0);
    EXPECT_EQ(part->midiChannel(), 3);
    EXPECT_EQ(part->midiPort(), 1);
    EXPECT_EQ(part->midiProgram(), 40);

    // A second call updates that same entry, and its port of -1 leaves the port as it was.
    part->setMidiChannel(5, -1);
    EXPECT_EQ(score->midiMapping().size(), 1u);
    EXPECT_EQ(part->midiChannel(), 5);
    EXPECT_EQ(part->midiPort(), 1) << "a port of -1 leaves the port";

    // Settings made on the playback copy reach the part's channel.
    score->midiMapping()[0].playbackChannel()->setVolume(33);
    // The playback copy lives in the mapping entry, and setting its volume shows up on the part's
    // channel.
    EXPECT_EQ(part->instrument()->channel(0)->volume(), 33);
}

TEST(PartTests, part_score_channels_follow_the_master_settings)
{
    auto score = makeTestScore(1);
    Part* masterPart = score->parts().front();
    Score* partScore = score->createPartScore();
    Part* excerptPart = new Part(partScore);
    partScore->appendPart(excerptPart);
    excerptPart->setInstrument(Instrument(*masterPart->instrument()));
    InstrChannel* masterChannel = masterPart->instrument()->channel(0);
    InstrChannel* excerptChannel = excerptPart->instrument()->channel(0);
    PartChannelSettingsLink link(masterChannel, excerptChannel, true);

    // Program and pan set on the master channel show up on the excerpt's channel, which is also
    // flagged with a dirty init list.
    masterChannel->setProgram(71);
    masterChannel->setPan(20);
    EXPECT_EQ(excerptChannel->program(), 71);
    EXPECT_EQ(excerptChannel->pan(), 20);
    EXPECT_TRUE(excerptChannel->initListDirty());
}

TEST(PartTests, master_part_of_a_linked_part_score_part_is_the_master_scores_part)
{
    auto score = makeTestScore(1);
    Part* masterPart = score->parts().front();
    Score* partScore = score->createPartScore();
    Part* excerptPart = new Part(partScore);
    partScore->appendPart(excerptPart);
    Staff* st = new Staff(excerptPart);
    st->setPart(excerptPart);
    excerptPart->appendStaff(st);
    partScore->appendStaff(st);
    // Before its staff is linked, the excerpt part is its own master part.
    EXPECT_EQ(excerptPart->masterPart(), excerptPart) << "not linked yet";
    // Linking the excerpt staff to the master score's staff 0 makes the master score's part the
    // answer, and that part answers itself.
    st->linkTo(score->staff(0));
    EXPECT_EQ(excerptPart->masterPart(), masterPart);
    EXPECT_EQ(masterPart->masterPart(), masterPart);
}

// Ownership of instruments

TEST(PartInstrumentOwnershipTests, replaced_and_removed_instruments_stay_valid_until_the_master_goes)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    Instrument* first = part->instrument();
    part->setInstrument(new Instrument(u"second"));
    // Replacing the main instrument leaves the old one in the score's instrument store with its
    // channels intact.
    EXPECT_TRUE(score->instrumentStore().contains(first)) << "replaced, still kept";
    EXPECT_EQ(first->channel(0)->name(), u"normal");

    Instrument* change = new Instrument(u"change");
    part->setInstrument(change, 960);
    // Removing a change takes it out of the part but not out of the store.
    part->removeInstrument(ticks(960));
    EXPECT_TRUE(score->instrumentStore().contains(change));
    EXPECT_EQ(change->id(), u"change");
    // The sanitizer build reports any instrument that the master score fails to delete.
}

TEST(PartInstrumentOwnershipTests, part_score_instruments_belong_to_the_master_score)
{
    auto score = makeTestScore(1);
    Score* partScore = score->createPartScore();
    Part* excerptPart = new Part(partScore);
    partScore->appendPart(excerptPart);
    // A copy set on a part-score part is stored in the master score's store.
    Instrument* copy = new Instrument(*score->parts().front()->instrument());
    excerptPart->setInstrument(copy);
    EXPECT_TRUE(score->instrumentStore().contains(copy));
    EXPECT_TRUE(score->instrumentStore().contains(excerptPart->instrument()));
}

TEST(PartInstrumentOwnershipTests, a_part_without_a_score_owns_its_instruments_until_it_joins_one)
{
    {
        Part loose;
        // A part with no score deletes its own instruments when it goes.
        loose.setInstrument(new Instrument(u"flute"), 960);
        EXPECT_EQ(loose.instrument(ticks(960))->id(), u"flute");
    } // deleted with the part

    auto score = makeTestScore(0);
    auto* joining = new Part();
    Instrument* change = new Instrument(u"oboe");
    joining->setInstrument(change, 960);
    // The clone holds the same change pointer, taken before the part joins a score.
    std::unique_ptr<Part> clone(joining->clone());
    EXPECT_EQ(clone->instrument(ticks(960)), change) << "a clone shares its instruments";
    joining->setParent(score.get());
    // Appending the part hands its instruments to the master's store, so destroying the clone
    // afterwards leaves change alive.
    score->appendPart(joining);
    EXPECT_TRUE(score->instrumentStore().contains(change));
    EXPECT_TRUE(score->instrumentStore().contains(joining->instrument()));
    clone.reset();
    EXPECT_EQ(change->id(), u"oboe") << "still alive in the master's store";
}

TEST(PartInstrumentOwnershipTests, the_same_instrument_set_twice_is_kept_once)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    Instrument* instr = new Instrument(u"x");
    // The size is taken before the same pointer is set at two ticks.
    const size_t before = score->instrumentStore().size();
    part->setInstrument(instr, 0);
    part->setInstrument(instr, 1920);
    // Passing the part its own map back keeps all three entries: -1, 0 and 1920.
    part->setInstruments(part->instruments());
    EXPECT_EQ(score->instrumentStore().size(), before + 1);
    EXPECT_EQ(part->instruments().size(), 3u) << "setting a part's own list keeps it";
    EXPECT_EQ(part->instrument(ticks(1920)), instr);

    LogRecorder log;
    // A null instrument is refused with an assertion, and no entry is made at 960.
    part->setInstrument(static_cast<Instrument*>(nullptr), 960);
    EXPECT_TRUE(log.contains("ASSERT FAILED:"));
    EXPECT_EQ(part->instruments().count(960), 0u);
}

TEST(PartTests, set_staves_adds_staves_to_the_score_and_every_measure)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    System* sys = score->rootItem()->dummy()->system();
    Measure* m = Factory::createMeasure(sys);
    // One measure is appended so the new staves must reach it too.
    score->measures()->append(m);
    ASSERT_EQ(m->staffCount(), 1u);

    // Growing to three adds staves to the part, the score and each measure, and the new staves
    // belong to the part.
    part->setStaves(3);
    EXPECT_EQ(part->nstaves(), 3u);
    EXPECT_EQ(score->nstaves(), 3u);
    EXPECT_EQ(m->staffCount(), 3u);
    EXPECT_EQ(score->staff(2)->part(), part);

    // Shrinking is refused, so three staves stay.
    part->setStaves(1);
    EXPECT_EQ(part->nstaves(), 3u);
    EXPECT_EQ(score->nstaves(), 3u);
}

TEST(PartTests, the_chord_symbol_channel_follows_the_chord_symbols)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    System* sys = score->rootItem()->dummy()->system();
    Measure* m = Factory::createMeasure(sys);
    score->measures()->append(m);
    Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    const size_t channels = part->instrument()->channels().size();

    Harmony* h = Factory::createHarmony(s);
    h->setParent(s);
    h->setTrack(0);
    // Adding a chord symbol on track 0 counts it and appends a chord-symbol channel to the part's
    // instrument.
    score->addElement(h);
    EXPECT_EQ(part->harmonyCount(), 1);
    ASSERT_NE(part->harmonyChannel(), nullptr);
    EXPECT_EQ(part->instrument()->channels().size(), channels + 1);
    // Playback is told: the new channel is mapped and the instruments count as changed.
    EXPECT_NE(part->harmonyChannel()->channel(), -1);
    EXPECT_TRUE(score->cmdState().instrumentsChanged);
    // A second update adds no second channel.
    part->updateHarmonyChannels(false, false);
    EXPECT_EQ(part->instrument()->channels().size(), channels + 1);

    // Removing the last chord symbol drops the count to zero and clears the part's harmony channel
    // pointer. The test deletes h itself.
    score->removeElement(h);
    EXPECT_EQ(part->harmonyCount(), 0);
    EXPECT_EQ(part->harmonyChannel(), nullptr);
    delete h;
}

TEST(PartTests, a_fret_diagram_with_a_chord_symbol_counts_and_keeps_the_chord_symbol_channel)
{
    auto score = makeTestScore(1);
    Part* part = score->parts().front();
    Measure* m = appendTestMeasures(score.get(), 1).front();
    Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));

    // A fret diagram on its own is not counted and gets no channel.
    FretDiagram* bare = Factory::createFretDiagram(s);
    bare->setParent(s);
    bare->setTrack(0);
    score->addElement(bare);
    EXPECT_EQ(part->harmonyCount(), 0) << "a diagram without a chord symbol plays nothing";
    EXPECT_EQ(part->harmonyChannel(), nullptr);
    score->removeElement(bare);
    delete bare;

    FretDiagram* fd = Factory::createFretDiagram(s);
    fd->setParent(s);
    fd->setTrack(0);
    // Giving the diagram chord text makes it hold a Harmony, and the diagram then counts as one.
    fd->setHarmony(u"C7");
    ASSERT_NE(fd->harmony(), nullptr);
    score->addElement(fd);
    EXPECT_EQ(part->harmonyCount(), 1);
    EXPECT_NE(part->harmonyChannel(), nullptr);

    score->removeElement(fd);
    EXPECT_EQ(part->harmonyCount(), 0);
    EXPECT_EQ(part->harmonyChannel(), nullptr);
    delete fd;
}

TEST(PartTests, lyric_count_sums_the_lyrics_on_the_parts_tracks_only)
{
    auto score = makeTestScore(1);
    // A second part with its own staff, so lyrics on its tracks can be shown not to reach the
    // first part.
    Part* other = new Part(score.get());
    score->appendPart(other);
    Staff* otherStaff = new Staff(other);
    otherStaff->setPart(other);
    other->appendStaff(otherStaff);
    score->appendStaff(otherStaff);
    Part* part = score->parts().front();
    EXPECT_EQ(part->lyricCount(), 0) << "no measure";

    // The first measure holds only its bar line: the count goes on past it.
    const std::vector<Measure*> ms = appendTestMeasures(score.get(), 3, Fraction(1, 4));
    for (Measure* m : ms) {
        m->createStaves(1);
    }
    ms[0]->getSegmentR(SegmentType::EndBarLine, Fraction(1, 4));
    // Puts a quarter rest at the start of the measure on the given track and hangs that many
    // verses of lyrics on it.
    auto restWithLyrics = [](Measure* m, track_idx_t track, int verses) {
        Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        Rest* r = Factory::createRest(s);
        r->setTrack(track);
        r->setTicks(Fraction(1, 4));
        s->add(r);
        for (int v = 0; v < verses; ++v) {
            Lyrics* l = Factory::createLyrics(r);
            l->setTrack(track);
            l->setVerse(v);
            r->add(l);
        }
    };
    restWithLyrics(ms[1], 0, 2);
    restWithLyrics(ms[2], 1, 1);
    restWithLyrics(ms[2], 4, 3); // the other part's staff
    // The first part gets 2 + 1 from tracks 0 and 1 on its staff. The three verses on track 4
    // count only for the other part.
    EXPECT_EQ(part->lyricCount(), 3);
    EXPECT_EQ(other->lyricCount(), 3);
}
