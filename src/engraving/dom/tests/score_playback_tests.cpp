// Swing, capo and channel maps rebuilt from the texts of a score.

#include <gtest/gtest.h>

#include "engraving/dom/capo.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/systemtext.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
// Fixture for the playback-map tests. It adds helpers that attach texts to chord-rest segments and
// give a part extra channels, on top of the score-building helpers of ScoreOpsFixture.
class ScorePlaybackTests : public ScoreOpsFixture
{
protected:
    // Puts the text on the first track of the staff (staffIdx * kVoices), gives it non-empty
    // content and the given swing settings, and adds it to the chord-rest segment at that measure
    // and beat. The non-empty content matters because the swing test shows that an empty text does
    // not count. The text is returned so the caller can change it further, for example to set
    // channel names.
    template<typename T>
    T* addText(T* text, int measureIdx, int beat, staff_idx_t staffIdx, bool swing = false,
               const SwingParameters& sp = {})
    {
        text->setTrack(staffIdx * kVoices);
        text->setXmlText(u"text");
        text->setSwing(swing);
        text->setSwingParameters(sp);
        crSegment(measureIdx, beat)->add(text);
        return text;
    }

    StaffText* staffText(int m, int beat, staff_idx_t st, bool swing = false, const SwingParameters& sp = {})
    {
        // The new staff text's parent is the same segment it is then added to.
        return addText(Factory::createStaffText(crSegment(m, beat)), m, beat, st, swing, sp);
    }

    //! Gives the part's main instrument channels after its default one, in order.
    void setChannels(Part* part, std::initializer_list<const char16_t*> names)
    {
        Instrument* instr = part->instrument();
        // Guards the numbering: with only the default channel at index 0, the names get indexes 1,
        // 2, … in the order given. For example, { "mute", "pizz" } gives mute = 1 and pizz = 2. A
        // failed ASSERT returns from this void helper before any channel is appended.
        ASSERT_EQ(instr->channels().size(), 1u);
        for (const char16_t* n : names) {
            InstrChannel* c = new InstrChannel();
            c->setName(orva::String(n));
            instr->appendChannel(c);
        }
    }
};

// Staff 1 gets a swing staff text and staff 0 gets a swing system text at the same tick (measure
// 0, beat 2). The staff text is added first, so it wins on its own staff, while the system text
// fills the other staves. The later non-swing and empty texts leave staff 0's swing unchanged at
// 6/4.
TEST_F(ScorePlaybackTests, first_swing_text_at_a_tick_wins_and_a_system_text_reaches_every_staff)
{
    build({ 1, 1, 1 }, 2);
    const SwingParameters staffSwing { 120, 66 };
    const SwingParameters systemSwing { 240, 75 };
    staffText(0, 2, 1, true, staffSwing);
    addText(Factory::createSystemText(crSegment(0, 2)), 0, 2, 0, true, systemSwing);
    // Not swing: neither the flag unset nor an empty text counts.
    staffText(1, 0, 0, false, { 120, 90 });
    StaffText* empty = staffText(1, 1, 0, true, { 120, 90 });
    empty->setXmlText(u"");

    score->updateSwing();

    // Measure 0, beat 2 with quarter-note beats.
    const Fraction at = Fraction(2, 4);
    EXPECT_EQ(score->staff(0)->swing(at), systemSwing);
    EXPECT_EQ(score->staff(1)->swing(at), staffSwing);
    EXPECT_EQ(score->staff(2)->swing(at), systemSwing);
    EXPECT_EQ(score->staff(0)->swing(Fraction(6, 4)), systemSwing);

    // A rebuild starts from empty maps.
    for (EngravingItem* e : std::vector<EngravingItem*>(crSegment(0, 2)->annotations())) {
        static_cast<StaffTextBase*>(e)->setSwing(false);
    }
    score->updateSwing();
    EXPECT_NE(score->staff(1)->swing(at), staffSwing);
}

// The channels are default = 0, mute = 1 and pizz = 2. The text at beat 1 switches voice 0 to pizz
// and names a channel that does not exist for voice 1. The text at beat 2 switches only voice 1 to
// mute. The instrument change at measure 1, beat 1 on track 0 resets voice 0.
TEST_F(ScorePlaybackTests, channel_texts_and_instrument_changes_set_the_subchannel_of_notes)
{
    build({ 1 }, 2);
    Part* part = score->parts().front();
    setChannels(part, { u"mute", u"pizz" });

    StaffText* t = staffText(0, 1, 0);
    t->setChannelName(0, u"pizz");
    t->setChannelName(1, u"unknown");
    StaffText* v1 = staffText(0, 2, 0);
    v1->setChannelName(1, u"mute");
    // A quarter-note chord in voice 1 (track 1) at beat 3. It comes after the beat-2 text, so it
    // is expected on mute (1).
    Chord* voice1 = addChord(crSegment(0, 3), 1, Fraction(1, 4));

    // The hidden note is given an odd subchannel so the test can tell whether updateChannel
    // touched it.
    note(0, 3, 0)->setHidden(true);
    note(0, 3, 0)->setSubchannel(7);

    InstrumentChange* ic = Factory::createInstrumentChange(crSegment(1, 1));
    ic->setTrack(0);
    crSegment(1, 1)->add(ic);

    score->updateChannel();

    struct Case { int measure; int beat; int channel; };
    const Case cases[] = {
        { 0, 0, 0 },   // before any switch
        { 0, 1, 2 },   // "pizz" from beat 1 on
        { 0, 2, 2 },   // a switch for voice 1 leaves voice 0 alone
        { 1, 0, 2 },
        { 1, 1, 0 },   // the instrument change resets to the first channel
        { 1, 3, 0 },
    };
    // Each case looks up the voice-0 note at measure:beat. The streamed position names the failing
    // case.
    for (const Case& c : cases) {
        EXPECT_EQ(note(c.measure, c.beat, 0)->subchannel(), c.channel) << c.measure << ":" << c.beat;
    }
    EXPECT_EQ(voice1->notes().front()->subchannel(), 1);
    EXPECT_EQ(note(0, 3, 0)->subchannel(), 7) << "hidden notes keep their subchannel";
}

// Measure 0 plays the first instrument, where "mute" is channel 1. From tick 1/1 the part switches
// to an instrument with only channel 0, so the same text's index 1 no longer fits and the note at
// measure 1 falls back to 0.
TEST_F(ScorePlaybackTests, channel_beyond_the_instrument_at_the_chord_falls_back_to_zero)
{
    build({ 1 }, 2);
    Part* part = score->parts().front();
    setChannels(part, { u"mute" });
    // From measure 2 on the part plays an instrument with a single channel.
    Instrument* second = new Instrument(u"second");
    part->setInstrument(second, Fraction(1, 1));

    staffText(0, 0, 0)->setChannelName(0, u"mute");
    score->updateChannel();

    EXPECT_EQ(note(0, 3, 0)->subchannel(), 1);
    EXPECT_EQ(note(1, 0, 0)->subchannel(), 0);
}

// One part with two staves. The capo sits on track 0 at 1/4 and must not be copied to staff 1,
// which is not linked to staff 0. The calls on an empty MasterScore check only that the three
// rebuilds run without measures.
TEST_F(ScorePlaybackTests, capo_settings_reach_every_linked_staff_and_maps_survive_a_score_without_measures)
{
    build({ 2 }, 1);
    Capo* capo = Factory::createCapo(crSegment(0, 1));
    CapoParams params;
    params.active = true;
    params.fretPosition = 3;
    capo->setParams(params);
    capo->setTrack(0);
    crSegment(0, 1)->add(capo);

    score->updateCapo(true);
    EXPECT_EQ(score->staff(0)->capo(Fraction(1, 4)), params);
    EXPECT_NE(score->staff(1)->capo(Fraction(1, 4)), params);

    MasterScore empty;
    empty.updateSwing();
    empty.updateChannel();
    empty.updateCapo(false);
}

// The palm mute runs from the chord at beat 1 to the chord at beat 2. The cases show that both of
// those notes switch to the palmmute channel (1), while the notes at beats 0 and 3 stay on 0. The
// line sits only in the spanner map, so the test takes it out of the map before deleting it.
TEST_F(ScorePlaybackTests, a_palm_mute_line_switches_the_notes_under_it_to_its_channel)
{
    build({ 1 }, 1);
    setChannels(score->parts().front(), { u"palmmute" });
    PalmMute* pm = Factory::createPalmMute(score->rootItem()->dummy());
    pm->setTrack(0);
    pm->setTick(Fraction(1, 4));
    pm->setTicks(Fraction(1, 4));
    pm->setStartElement(cr(0, 1, 0));
    pm->setEndElement(cr(0, 2, 0));
    score->spannerMap().addSpanner(pm);

    score->updateChannel();

    struct Case { int beat; int channel; };
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 0 } };
    for (const Case& c : cases) {
        EXPECT_EQ(note(0, c.beat, 0)->subchannel(), c.channel) << c.beat;
    }
    score->spannerMap().removeSpanner(pm);
    delete pm;
}

// One chord symbol is attached to a segment and one to a fret diagram. Both realizations are
// cleaned first, so the dirty flags seen afterwards can only come from updateCapo, even though the
// score has no capo.
TEST_F(ScorePlaybackTests, a_capo_pass_marks_chord_symbol_realisations_stale_even_without_a_capo)
{
    build({ 1 }, 1);
    Harmony* h = Factory::createHarmony(crSegment(0, 0));
    h->setTrack(0);
    crSegment(0, 0)->add(h);
    FretDiagram* fd = Factory::createFretDiagram(crSegment(0, 2));
    fd->setTrack(0);
    crSegment(0, 2)->add(fd);
    Harmony* onDiagram = Factory::createHarmony(fd);
    fd->add(onDiagram);
    ASSERT_EQ(fd->harmony(), onDiagram);
    h->realizedHarmony().cascadeDirty(false);
    onDiagram->realizedHarmony().cascadeDirty(false);

    score->updateCapo(false);

    EXPECT_TRUE(h->realizedHarmony().dirty());
    EXPECT_TRUE(onDiagram->realizedHarmony().dirty());
}
}
