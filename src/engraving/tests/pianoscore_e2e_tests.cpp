// One small piano score carried through every stage the engine has: built in
// code, then looked up by tick, walked segment by segment and restructured by
// staff. Later stages (layout, painting, reading) extend this same score.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engraving/dom/text.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/beam.h"


#include "engraving/dom/barline.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
// Lines over the piano score
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempo.h"


#include "engraving/dom/tie.h"
// Slurs over the score
#include "engraving/dom/slur.h"


#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"


#include "engraving/dom/tempotext.h"
// Text items of the piano score: a tempo text, a rehearsal mark and a verse of lyrics
#include "engraving/dom/lyrics.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/editing/undo.h"
#include "engraving/dom/vbox.h"
#include "engraving/types/symid.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/engravingcompat.h"
// Layout of the piano score
#include "engraving/dom/page.h"
#include "engraving/dom/system.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/systemlayout.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
// Reading the piano score from a hand-written file
#include "engraving/dom/dynamic.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
// Four measures of four quarter beats; a tick in these tests is a measure number plus a beat in
// quarters.
constexpr int kMeasures = 4;
constexpr int kBeats = 4;

//! A title frame and four 4/4 measures for a piano (two staves), a rest on
//! every beat of both staves.
class PianoScoreTests : public ::testing::Test
{
protected:
    // Staff types are set up once for the whole suite, before any staff is initialised from the
    // template.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    void SetUp() override
    {
        // Each test gets a fresh score, so changes made by one test never reach another.
        score = std::make_unique<MasterScore>();
        Part* piano = new Part(score.get());
        score->appendPart(piano);
        // The piano of the instrument list: two staves joined by a brace, treble and bass.
        pianoTemplate.id = u"piano";
        pianoTemplate.staffCount = 2;
        pianoTemplate.bracket[0] = BracketType::BRACE;
        pianoTemplate.bracketSpan[0] = 2;
        pianoTemplate.barlineSpan[0] = true;
        pianoTemplate.clefTypes[1] = ClefTypeList(ClefType::F);
        for (int i = 0; i < 2; ++i) {
            Staff* staff = Factory::createStaff(piano);
            staff->setPart(piano);
            piano->appendStaff(staff);
            score->appendStaff(staff);
            // The staff index picks that staff's entries of the template, so only the first staff
            // gets the brace and the bar line span.
            staff->init(&pianoTemplate, nullptr, i);
        }

        // Frames and measures hang under the root item's dummy system until layout puts them into
        // real systems.
        System* dummySystem = score->rootItem()->dummy()->system();
        title = Factory::createTitleVBox(dummySystem);
        score->measures()->append(title);

        for (int m = 0; m < kMeasures; ++m) {
            Measure* measure = Factory::createMeasure(dummySystem);
            // Measure m starts at m whole notes, so measure 2 starts at tick 2/1 and ends at 3/1.
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(4, 4));
            measure->setTimesig(Fraction(4, 4));
            for (int beat = 0; beat < kBeats; ++beat) {
                // The segment's tick is given relative to its measure: beat 3 is 3/4 from the
                // measure start.
                Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                // Track 0 is the first voice of the upper staff and track 4 the first voice of the
                // lower staff.
                for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
                    Rest* rest = Factory::createRest(s);
                    rest->setTrack(track);
                    rest->setTicks(Fraction(1, 4));
                    s->add(rest);
                }
            }
            // Only the end bar line segment is created; it holds no bar line item yet.
            measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
            measures.push_back(measure);
            score->measures()->append(measure);
        }
    }

    std::vector<SegmentType> segmentTypes(const Measure* m) const
    {
        // The measure's segment list is walked front to back, giving the kinds in stored order.
        std::vector<SegmentType> types;
        for (const Segment* s = m->first(); s; s = s->next()) {
            types.push_back(s->segmentType());
        }
        return types;
    }

    //! Puts a chord of the pitches, as read from a file (any order), in place of the rest
    //! of that track; every note gets its spelling and line as after loading.
    Chord* replaceRestByChord(Segment* s, track_idx_t track, const std::vector<int>& pitches,
                              const Fraction& len = Fraction(1, 4))
    {
        // The segment must hold an item on that track; it is taken out of the segment before it is
        // deleted, so the segment keeps no pointer to it.
        EngravingItem* rest = s->element(track);
        s->remove(rest);
        delete rest;
        Chord* chord = Factory::createChord(s);
        chord->setTrack(track);
        chord->setTicks(len);
        // The duration type comes from the same length as the chord's ticks, so both agree.
        chord->setDurationType(TDuration(len));
        for (int pitch : pitches) {
            Note* n = Factory::createNote(chord);
            n->setPitch(pitch);
            chord->add(n);
            // Each note is set up at the segment's tick as a reader would, before its staff line
            // is updated.
            n->setupAfterRead(s->tick(), false);
            n->updateLine();
        }
        // The chord goes into the segment only after all its notes are in it.
        s->add(chord);
        return chord;
    }



    // The template must outlive the staves initialised from it, so it lives in the fixture.
    InstrumentTemplate pianoTemplate;
    std::unique_ptr<MasterScore> score;
    VBox* title = nullptr;
    std::vector<Measure*> measures;
};
}

TEST_F(PianoScoreTests, title_frame_and_first_measure_are_found_at_tick_zero_in_order)
{
    // Both items at tick 0 come back in score order: the frame first, then the first measure.
    const std::vector<MeasureBase*> atZero = score->measures()->measureBasesAtTick(0);
    ASSERT_EQ(atZero.size(), 2u);
    EXPECT_EQ(atZero[0], title);
    EXPECT_EQ(atZero[1], measures[0]);
    // The score's first item is the frame, but its first measure is still the first real measure.
    EXPECT_EQ(score->first(), title);
    EXPECT_EQ(score->firstMeasure(), measures[0]);
    EXPECT_EQ(score->tick2measure(Fraction(0, 1)), measures[0]);
    // A frame has no length, so only the measure covers tick 0.
    EXPECT_EQ(score->tick2measureBase(Fraction(0, 1)), measures[0]);
    EXPECT_TRUE(title->isBefore(measures[0]));
    EXPECT_FALSE(measures[0]->isBefore(title));
}

TEST_F(PianoScoreTests, every_tick_finds_its_measure_and_segment)
{
    for (int m = 0; m < kMeasures; ++m) {
        for (int beat = 0; beat < kBeats; ++beat) {
            // Example: measure 2, beat 3 gives tick 2/1 + 3/4 = 11/4.
            const Fraction tick = Fraction(m, 1) + Fraction(beat, 4);
            SCOPED_TRACE(tick.ticks());
            EXPECT_EQ(score->tick2measure(tick), measures[m]);
            // The chord-rest segment at the tick must hold a rest on both staves' first tracks.
            Segment* s = score->tick2segment(tick, true, SegmentType::ChordRest);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->tick(), tick);
            EXPECT_EQ(s->measure(), measures[m]);
            EXPECT_NE(s->element(0), nullptr);
            EXPECT_NE(s->element(4), nullptr);
        }
    }
    // The end of the score still finds the last measure and its end bar line.
    EXPECT_EQ(score->tick2measure(Fraction(kMeasures, 1)), measures.back());
    Segment* end = score->tick2segment(Fraction(kMeasures, 1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->segmentType(), SegmentType::EndBarLine);
    // One tick later (1/1920 of a whole) lies past every measure.
    EXPECT_EQ(score->tick2measure(Fraction(kMeasures, 1) + Fraction(1, 1920)), nullptr);
}

TEST_F(PianoScoreTests, segment_walk_crosses_measures_in_tick_order)
{
    Segment* s = measures[0]->first(SegmentType::ChordRest);
    int count = 0;
    Fraction last(-1, 1);
    // next1 continues into the following measure, so the walk covers all sixteen beats.
    for (; s; s = s->next1(SegmentType::ChordRest)) {
        // Ticks must strictly rise from segment to segment.
        EXPECT_TRUE(last < s->tick());
        last = s->tick();
        ++count;
    }
    EXPECT_EQ(count, kMeasures * kBeats);
    // Tick 3/8 lies between the beats at 1/4 and 2/4: the right lookup gives the later one, the
    // left lookup the earlier one.
    EXPECT_EQ(score->tick2rightSegment(Fraction(3, 8))->tick(), Fraction(2, 4));
    EXPECT_EQ(score->tick2leftSegment(Fraction(3, 8))->tick(), Fraction(1, 4));
}

TEST_F(PianoScoreTests, segments_keep_their_kinds_in_order_within_a_measure)
{
    Measure* m = measures[0];
    // Created in the order time signature, clef, key signature, but expected back as clef, key
    // signature, time signature: segments at one tick are kept sorted by kind.
    m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    m->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    m->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    const std::vector<SegmentType> types = segmentTypes(m);
    const std::vector<SegmentType> expected {
        SegmentType::HeaderClef, SegmentType::KeySig, SegmentType::TimeSig, SegmentType::ChordRest,
        SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::EndBarLine,
    };
    EXPECT_EQ(types, expected);
    // The segment list must pass its own consistency check after these insertions.
    EXPECT_TRUE(m->segments().check());
    // The first segment at tick 0 is the clef, the last is the chord-rest column.
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), true)->segmentType(), SegmentType::HeaderClef);
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), false)->segmentType(), SegmentType::ChordRest);
}

TEST_F(PianoScoreTests, staff_slots_follow_staff_insertion_removal_and_sorting)
{
    Segment* s = measures[1]->first(SegmentType::ChordRest);
    EngravingItem* upper = s->element(0);
    EngravingItem* lower = s->element(4);

    // A staff between the two: the lower staff's items move to track 8. The
    // score's own staff list grows with the score's staff operations; here it
    // only needs room for the third staff's tracks.
    Staff* extra = Factory::createStaff(score->parts().front());
    extra->setPart(score->parts().front());
    score->appendStaff(extra);
    for (Measure* m : measures) {
        // Each measure opens an empty staff slot at index 1, between the two piano staves.
        m->insertStaff(nullptr, 1);
    }
    // Three staves of four tracks give twelve slots in each segment.
    EXPECT_EQ(s->elist().size(), 12u);
    EXPECT_EQ(s->element(0), upper);
    // The lower staff's rest moved from track 4 to track 8 and knows its new track.
    EXPECT_EQ(s->element(8), lower);
    EXPECT_EQ(lower->track(), 8u);
    EXPECT_EQ(measures[1]->staffCount(), 3u);

    // Reversed order: the old staff 2 comes first.
    std::vector<staff_idx_t> order { 2, 1, 0 };
    for (Measure* m : measures) {
        m->sortStaves(order);
    }
    EXPECT_EQ(s->element(0), lower);
    EXPECT_EQ(s->element(8), upper);
    EXPECT_EQ(upper->track(), 8u);

    // Removing the middle staff closes the gap again.
    for (Measure* m : measures) {
        // The measure's staff data is taken before removal so the test can delete it itself.
        MStaff* ms = m->mstaff(1);
        // Items of staff 1 are removed from the segments first, then the measure's staff entry
        // itself.
        m->removeStaves(1, 2);
        m->removeMStaff(ms, 1);
        delete ms;
    }
    // Two staves again: eight slots per segment.
    EXPECT_EQ(s->elist().size(), 8u);
    EXPECT_EQ(s->element(0), lower);
    EXPECT_EQ(s->element(4), upper);
    EXPECT_EQ(upper->track(), 4u);
    // The tick index is untouched by staff changes.
    EXPECT_EQ(score->tick2measure(Fraction(5, 2)), measures[2]);
}

TEST_F(PianoScoreTests, tick_index_is_rebuilt_after_inserting_a_measure)
{
    // A measure put in front of the second one; ticks are reassigned, the index
    // rebuilt once.
    Measure* added = Factory::createMeasure(score->rootItem()->dummy()->system());
    // The new measure gets a length but no tick; ticks are assigned below.
    added->setTicks(Fraction(4, 4));
    // Linking it before the second measure decides where the measure list inserts it.
    added->setNext(measures[1]);
    score->measures()->add(added);
    Fraction tick(0, 1);
    // Ticks are reassigned by summing lengths from the start: frame 0 (no length), first measure
    // 0, new measure 1/1, old second measure 2/1.
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        mb->setTick(tick);
        tick += mb->ticks();
    }
    // The tick index is rebuilt once, after all ticks are set.
    score->measures()->updateTickIndex();
    // The frame and five measures make six items.
    EXPECT_EQ(score->measures()->size(), kMeasures + 2);
    EXPECT_EQ(score->tick2measure(Fraction(1, 1)), added);
    EXPECT_EQ(score->tick2measure(Fraction(2, 1)), measures[1]);
    // The frame and the first measure come before the new measure, so the test expects index 2.
    EXPECT_EQ(added->index(), 2);
    EXPECT_EQ(measures[1]->first(SegmentType::ChordRest)->tick(), Fraction(2, 1));
}

TEST_F(PianoScoreTests, repeat_on_the_second_measure_unrolls_playback_and_converts_ticks_both_ways)
{
    constexpr int kBar = 1920;
    measures[1]->setRepeatEnd(true);
    measures[1]->setRepeatCount(2);
    // Two beats per second from tick 0; marking the playlist dirty makes the repeat list be
    // rebuilt on the next request.
    score->tempomap()->setTempo(0, 2.0);
    score->setPlaylistDirty();

    RepeatList* rl = score->repeatList();
    ASSERT_EQ(rl->size(), 2u);
    // Measures 1-2, then 1-4: six bars played.
    EXPECT_EQ(rl->ticks(), 6 * kBar);
    // Steps of a quarter, 480 ticks, over all six bars played.
    for (int utick = 0; utick < rl->ticks(); utick += kBar / 4) {
        SCOPED_TRACE(utick);
        const int tick = rl->utick2tick(utick);
        // The first two bars play unchanged; after them playback restarts at bar 1, so utick 5760
        // (three bars) maps back to tick 1920.
        const int expected = utick < 2 * kBar ? utick : utick - 2 * kBar;
        EXPECT_EQ(tick, expected);
        // The first occurrence of a tick is the one tick2utick answers: measures 1-2
        // on the first pass, 3-4 only on the second.
        EXPECT_EQ(rl->tick2utick(tick), tick < 2 * kBar ? tick : tick + 2 * kBar);
        // 480 ticks per quarter at two quarters per second is 960 ticks per second, so utick 1920
        // is 2.0 s.
        EXPECT_DOUBLE_EQ(score->utick2utime(utick), utick / 960.0);
        // Converting the time back must give the same utick.
        EXPECT_EQ(score->utime2utick(utick / 960.0), utick);
    }

    // Without expansion the written order plays once.
    score->setExpandRepeats(false);
    // Four bars of 1920 ticks, played once in one segment.
    EXPECT_EQ(score->repeatList()->ticks(), kMeasures * kBar);
    EXPECT_EQ(score->repeatList()->size(), 1u);
}

TEST_F(PianoScoreTests, layout_requests_land_in_the_command_state)
{
    CmdState& cs = score->cmdState();
    // Earlier requests are cleared so only the ones below are seen.
    cs.reset();
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    // A request at one tick on staff 1 gives start and end at that tick and starts at staff 1.
    score->setLayout(s->tick(), 1, s->element(4));
    EXPECT_EQ(cs.startTick(), Fraction(2, 1));
    EXPECT_EQ(cs.endTick(), Fraction(2, 1));
    EXPECT_EQ(cs.startStaff(), 1u);
    EXPECT_EQ(cs.updateMode(), UpdateMode::Layout);

    // An invalid tick records nothing; a whole-score request covers every staff.
    cs.reset();
    score->setLayout(Fraction(-1, 1), 0, nullptr);
    EXPECT_EQ(cs.updateMode(), UpdateMode::NoUpdate);
    // No staff index stands for every staff: the request runs from tick 0 to the largest tick over
    // staves 0 to 1.
    score->setLayoutAll(orva::nidx, measures[0]);
    EXPECT_EQ(cs.startTick(), Fraction(0, 1));
    EXPECT_EQ(cs.endTick(), Fraction(std::numeric_limits<int>::max(), 1));
    EXPECT_EQ(cs.startStaff(), 0u);
    EXPECT_EQ(cs.endStaff(), 1u);
}

TEST_F(PianoScoreTests, beat_types_follow_the_time_signature_map)
{
    // The time signature map gets 4/4 from tick 0, which the beat types are read from.
    score->sigmap()->add(0, Fraction(4, 4));
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1)), BeatType::Downbeat);
    // In 4/4 the third beat (1/1 + 2/4) is stressed, the second unstressed and an eighth off the
    // beat a subbeat.
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(2, 4)), BeatType::SimpleStressed);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(1, 4)), BeatType::SimpleUnstressed);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(1, 8)), BeatType::Subbeat);
    // Past the end of the score there is no beat.
    EXPECT_EQ(score->tick2beatType(Fraction(kMeasures + 1, 1)), BeatType::Subbeat);
}

TEST_F(PianoScoreTests, chords_read_in_any_order_keep_their_notes_sorted_and_tied_through_the_measure)
{
    Measure* m = measures[1];
    std::vector<Chord*> chords;
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        // The pitches come in unsorted; each chord must still order its notes from 60 up to 67.
        chords.push_back(replaceRestByChord(s, 0, { 67, 60, 64 }));
    }
    ASSERT_EQ(chords.size(), size_t(kBeats));
    for (Chord* c : chords) {
        ASSERT_EQ(c->notes().size(), 3u);
        EXPECT_EQ(c->downNote()->pitch(), 60);
        EXPECT_EQ(c->upNote()->pitch(), 67);
        EXPECT_EQ(c->downLine(), 10);   // middle C under the treble clef
        EXPECT_EQ(c->upLine(), 6);
        EXPECT_EQ(c->measure(), m);
        EXPECT_TRUE(c->shouldHaveStem());
        // A quarter-note chord is expected to have a stem and no hook.
        EXPECT_FALSE(c->shouldHaveHook());
    }
    // Every note tied to the same note of the next chord: one long triad.
    for (size_t i = 0; i + 1 < chords.size(); ++i) {
        for (size_t k = 0; k < 3; ++k) {
            Note* from = chords[i]->notes()[k];
            Tie* t = Factory::createTie(from);
            t->setEndNote(chords[i + 1]->notes()[k]);
            from->add(t);
        }
    }
    // Tied through all four beats, the first chord's tied length reaches the end of the measure.
    EXPECT_EQ(chords[0]->endTickIncludingTied(), m->endTick());
    // The middle note of the third chord is expected to report a play length of a whole note (1920
    // ticks): the length of the whole tied chain.
    EXPECT_EQ(chords[2]->notes()[1]->playTicks(), Fraction(1, 1).ticks());
    // The last note of the chain walks back to the note that starts it in the first chord.
    EXPECT_EQ(chords[3]->notes()[2]->firstTiedNote(), chords[0]->notes()[2]);

    // Painting collects each note of every chord once, the rests of the lower staff too.
    std::vector<EngravingItem*> painted;
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        // Each segment reports every item it paints, both staves included.
        s->scanElements([&painted](EngravingItem* e) { painted.push_back(e); });
    }
    size_t notes = 0;
    size_t rests = 0;
    for (const EngravingItem* e : painted) {
        notes += e->isNote();
        rests += e->isRest();
    }
    // Three notes on each of four chords, plus four rests of the lower staff.
    EXPECT_EQ(notes, size_t(3 * kBeats));
    EXPECT_EQ(rests, size_t(kBeats));
}

TEST_F(PianoScoreTests, grace_notes_come_before_their_chord_and_rests_pick_symbols_by_value)
{
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    // The main chord replaces the rest on the upper staff's first track at the start of the third
    // measure.
    Chord* main = replaceRestByChord(s, 0, { 72 });
    Chord* grace = Factory::createChord(s);
    grace->setNoteType(NoteType::ACCIACCATURA);
    grace->setDurationType(DurationType::V_EIGHTH);
    Note* gn = Factory::createNote(grace);
    gn->setPitch(74);
    grace->add(gn);
    // The grace chord is added to its main chord, not to the segment.
    main->add(grace);
    // Its segment and measure come from its main chord.
    EXPECT_EQ(grace->segment(), s);
    EXPECT_EQ(grace->measure(), measures[2]);
    EXPECT_TRUE(grace->isBefore(main));
    // An acciaccatura is expected to draw a slash through its stem.
    EXPECT_TRUE(grace->showStemSlash());

    Rest* lower = static_cast<Rest*>(s->element(4));
    ASSERT_TRUE(lower->isRest());
    // The grace chord also comes before the other staff's rest at the same tick, and not the other
    // way round.
    EXPECT_TRUE(grace->isBefore(lower));
    EXPECT_FALSE(lower->isBefore(grace));
    lower->setDurationType(DurationType::V_QUARTER);
    // A quarter rest picks the quarter-rest symbol.
    EXPECT_EQ(lower->getSymbol(lower->durationType().type(), 4, 5), SymId::restQuarter);
    // A quarter rest is expected to have no dot line (-1).
    EXPECT_EQ(Rest::getDotline(lower->durationType().type()), -1);
}

TEST_F(PianoScoreTests, the_segment_after_a_chord_rest_is_found_across_measures_and_ends_with_the_score)
{
    Rest* first = static_cast<Rest*>(measures[0]->first(SegmentType::ChordRest)->element(0));
    // From the first rest the next chord-rest segment is the one at beat 2, tick 1/4.
    Segment* after = first->nextSegmentAfterCR(SegmentType::ChordRest);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->tick(), Fraction(1, 4));

    Segment* lastSeg = measures.back()->last(SegmentType::ChordRest);
    Rest* last = static_cast<Rest*>(lastSeg->element(4));
    // After the score's last rest there is no chord-rest segment left, but the end bar line
    // segment at tick 4/1 is found.
    EXPECT_EQ(last->nextSegmentAfterCR(SegmentType::ChordRest), nullptr);
    Segment* bar = last->nextSegmentAfterCR(SegmentType::EndBarLine);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tick(), Fraction(kMeasures, 1));
}

TEST_F(PianoScoreTests, staves_answer_clef_key_and_time_signature_at_ticks)
{
    Staff* upper = score->staff(0);
    Staff* lower = score->staff(1);

    // A key change and a clef change in the third measure, a time signature in the first.
    KeySigEvent d;
    d.setConcertKey(Key::D);
    // Both staves change to D major at tick 2/1, the start of the third measure.
    upper->setKey(Fraction(2, 1), d);
    lower->setKey(Fraction(2, 1), d);
    Segment* clefSeg = measures[2]->getSegmentR(SegmentType::Clef, Fraction(0, 1));
    Clef* clef = Factory::createClef(clefSeg);
    // Track 4 puts the clef on the lower staff.
    clef->setTrack(4);
    clef->setClefType(ClefType::G);
    clefSeg->add(clef);
    // The clef is also entered in the staff's clef list, which the tick lookups below read.
    lower->setClef(clef);
    Segment* tsSeg = measures[0]->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(tsSeg);
    ts->setTrack(0);
    ts->setSig(Fraction(4, 4));
    tsSeg->add(ts);
    // Only the upper staff records the time signature, so the lower one finds none at any tick.
    upper->addTimeSig(ts);

    for (int m = 0; m < kMeasures; ++m) {
        SCOPED_TRACE(m);
        const Fraction tick(m, 1);
        EXPECT_EQ(upper->clef(tick), ClefType::G);
        // The lower staff keeps the template's F clef until tick 2/1, then reads G.
        EXPECT_EQ(lower->clef(tick), m < 2 ? ClefType::F : ClefType::G);
        EXPECT_EQ(upper->key(tick), m < 2 ? Key::C : Key::D);
        EXPECT_EQ(upper->timeSig(tick), ts);
        EXPECT_EQ(lower->timeSig(tick), nullptr);
        // With no time signature of its own, the lower staff groups notes as the 4/4 default.
        EXPECT_EQ(lower->group(tick), Groups::endings(Fraction(4, 4)));
    }
    // From tick 0 the next clef change on the lower staff is at tick 2/1.
    EXPECT_EQ(lower->nextClefTick(Fraction(0, 1)), Fraction(2, 1));

    // Two measures more in front: the key and clef changes follow.
    for (int i = 0; i < 2; ++i) {
        // Two measures are appended so the shifted changes still fall inside the score.
        Measure* more = Factory::createMeasure(score->rootItem()->dummy()->system());
        more->setTick(Fraction(kMeasures + i, 1));
        more->setTicks(Fraction(4, 4));
        score->measures()->append(more);
    }
    // Two bars inserted at tick 0 shift the lower staff's key and clef changes from tick 2/1 to
    // 4/1.
    lower->insertTime(Fraction(0, 1), Fraction(2, 1));
    EXPECT_EQ(lower->key(Fraction(3, 1)), Key::C);
    EXPECT_EQ(lower->key(Fraction(4, 1)), Key::D);
    EXPECT_EQ(lower->clef(Fraction(3, 1)), ClefType::F);
    EXPECT_EQ(lower->clef(Fraction(4, 1)), ClefType::G);
}

TEST_F(PianoScoreTests, both_staves_share_the_piano_brace)
{
    Staff* upper = score->staff(0);
    Staff* lower = score->staff(1);
    // The brace sits on the first staff and spans both staves.
    EXPECT_EQ(upper->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(upper->bracketSpan(0), 2u);
    EXPECT_TRUE(upper->barLineSpan());
    EXPECT_EQ(lower->bracketType(0), BracketType::NO_BRACKET);
    // The lower staff holds no bracket of its own but lies inside the brace.
    EXPECT_EQ(lower->innerBracket(), BracketType::BRACE);
    EXPECT_EQ(upper->innerBracket(), BracketType::NO_BRACKET);
    EXPECT_EQ(upper->idx(), 0u);
    EXPECT_EQ(lower->idx(), 1u);
}

TEST_F(PianoScoreTests, midi_mapping_gives_the_piano_its_channel)
{
    Part* piano = score->parts().front();
    // Builds the MIDI mapping from the parts' instrument channels.
    score->checkMidiMapping();
    // One mapping entry per channel of the piano, starting at port 0, channel 0.
    ASSERT_EQ(score->midiMapping().size(), piano->instrument()->channels().size());
    EXPECT_EQ(score->midiMapping()[0].port(), 0);
    EXPECT_EQ(score->midiMapping()[0].channel(), 0);
    EXPECT_EQ(piano->instrument()->channel(0)->channel(), 0);
    EXPECT_TRUE(score->isSimpleMidiMapping());

    // A drum kit added later takes the drum channel.
    Part* drums = new Part(score.get());
    score->appendPart(drums);
    Instrument* kit = new Instrument(u"drumset");
    // The instrument is marked as a drum kit before it is given to the new part.
    kit->setUseDrumset(true);
    drums->setInstrument(kit);
    // Rebuilt, the mapping's last entry belongs to the drum part.
    score->rebuildMidiMapping();
    EXPECT_EQ(score->midiMapping().back().channel(), 9);
}

TEST_F(PianoScoreTests, clef_at_the_end_of_a_measure_stays_when_time_is_inserted_after_it)
{
    Staff* lower = score->staff(1);
    // Puts a clef at a tick relative to the measure on the bass track and enters it in the lower
    // staff's clef list.
    auto clefAt = [&](Measure* m, const Fraction& rtick, ClefType type) {
        Segment* seg = m->getSegmentR(SegmentType::Clef, rtick);
        Clef* clef = Factory::createClef(seg);
        clef->setTrack(4);
        clef->setClefType(type);
        seg->add(clef);
        lower->setClef(clef);
    };
    // A treble clef closing the first measure, a tenor clef inside the third.
    clefAt(measures[0], Fraction(1, 1), ClefType::G);
    // Half a measure into the third measure: absolute tick 2/1 + 1/2 = 5/2.
    clefAt(measures[2], Fraction(1, 2), ClefType::C4);

    // One bar inserted at tick 1/1: the tenor clef moves from 5/2 to 7/2, while the treble clef at
    // exactly 1/1 stays, so 5/2 now reads treble.
    lower->insertTime(Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(lower->clef(Fraction(1, 1)), ClefType::G);
    EXPECT_EQ(lower->clef(Fraction(5, 2)), ClefType::G);
    EXPECT_EQ(lower->clef(Fraction(7, 2)), ClefType::C4);
    // The clef in force at tick 3/1 is still the one placed at tick 1/1.
    EXPECT_EQ(lower->currentClefTick(Fraction(3, 1)), Fraction(1, 1));
}

TEST_F(PianoScoreTests, tempo_map_build_ticks_the_measures_and_fills_both_maps)
{
    // As a reader leaves it: a measure inserted without ticks, a 3/4 bar at the end and a
    // tempo text on the third measure.
    Measure* added = Factory::createMeasure(score->rootItem()->dummy()->system());
    // The new measure gets a length and time signature but no tick, as a reader leaves it.
    added->setTicks(Fraction(4, 4));
    added->setTimesig(Fraction(4, 4));
    added->setNext(measures[1]);
    score->measures()->add(added);
    // The last measure is shortened to 3/4 with its time signature.
    measures.back()->setTicks(Fraction(3, 4));
    measures.back()->setTimesig(Fraction(3, 4));
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    TempoText* tempo = Factory::createTempoText(s);
    tempo->setParent(s);
    // 1.5 beats per second on the first beat of what becomes the fourth measure.
    tempo->setTempo(BeatsPerSecond(1.5));
    s->add(tempo);

    // Assigns ticks to all measures and rebuilds the tempo and time signature maps from them.
    score->setUpTempoMap();

    Fraction tick(0, 1);
    // Ticks run 0 (frame), 0, 1, 2, 3, 4; the last measure adds 3/4, so the score ends at 19/4.
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        EXPECT_EQ(mb->tick(), tick);
        tick += mb->ticks();
    }
    EXPECT_EQ(score->endTick(), Fraction(19, 4));
    EXPECT_EQ(score->tick2measure(Fraction(1, 1)), added);
    EXPECT_EQ(measures[1]->first(SegmentType::ChordRest)->tick(), Fraction(2, 1));
    // The default tempo at tick 0 and the tempo text's make two entries in the map.
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(0).val(), 2.0);
    // The tempo text's measure now starts at tick 3/1, 3 × 1920 = 5760.
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(3 * 1920).val(), 1.5);
    EXPECT_EQ(score->tempomap()->size(), 2u);
    // The 3/4 bar starts at tick 4/1, 4 × 1920 = 7680.
    EXPECT_EQ(score->sigmap()->timesig(4 * 1920).timesig(), Fraction(3, 4));
    EXPECT_EQ(score->sigmap()->timesig(0).timesig(), Fraction(4, 4));
}

TEST_F(PianoScoreTests, hairpin_and_volta_answer_their_ticks_ends_and_map_queries)
{
    constexpr int kBar = 1920;
    // The lines are built under the dummy segment; adding them to the score fixes their anchors.
    Segment* dummySeg = score->rootItem()->dummy()->segment();

    // A crescendo over the second half of measure 1 into measure 2, in the bass staff.
    auto* hairpin = new Hairpin(dummySeg);
    hairpin->setTrack(4);
    // Starts at 2/4 and lasts 3/4, so it ends at 5/4, a quarter into measure 2.
    hairpin->setTick(Fraction(2, 4));
    hairpin->setTicks(Fraction(3, 4));
    // Adding the hairpin to the score puts it in the spanner map and finds its start and end
    // items.
    score->addElement(hairpin);

    // Second ending over measure 4 after a repeat at the end of measure 3.
    measures[2]->setRepeatEnd(true);
    auto* volta = new Volta(dummySeg);
    volta->setTrack(0);
    volta->setTick(measures[3]->tick());
    volta->setTicks(measures[3]->ticks());
    // The endings are given unsorted and read back sorted as 1, 2.
    volta->setEndings({ 2, 1 });
    score->addElement(volta);

    EXPECT_EQ(hairpin->tick2(), Fraction(5, 4));
    EXPECT_EQ(hairpin->track2(), 4u);
    // Segment anchors: the rests under the two ends, on the hairpin's own track.
    ASSERT_NE(hairpin->startElement(), nullptr);
    EXPECT_EQ(hairpin->startElement()->tick(), Fraction(2, 4));
    EXPECT_EQ(hairpin->startElement()->track(), 4u);
    ASSERT_NE(hairpin->endElement(), nullptr);
    EXPECT_EQ(hairpin->endElement()->tick(), Fraction(5, 4));

    // Measure anchors: the volta covers exactly the last measure.
    EXPECT_EQ(volta->startElement(), measures[3]);
    EXPECT_EQ(volta->endElement(), measures[3]);
    EXPECT_EQ(volta->endings(), (std::vector<int> { 1, 2 }));

    // Queries by tick: one measure at a time.
    std::vector<Spanner*> found;
    // Bar b covers ticks b × 1920 to b × 1920 + 1919; the hairpin covers 960 to 2400, so bars 0
    // and 1 find it.
    auto query = [&](int bar) {
        found.clear();
        for (const auto& iv : score->spannerMap().findOverlapping(bar * kBar, bar * kBar + kBar - 1)) {
            found.push_back(iv.value);
        }
        return found;
    };
    EXPECT_EQ(query(0), (std::vector<Spanner*> { hairpin }));
    EXPECT_EQ(query(1), (std::vector<Spanner*> { hairpin }));
    // Measure 3 holds no line: the hairpin ended in measure 2 and the volta starts in measure 4.
    EXPECT_TRUE(query(2).empty());
    EXPECT_EQ(query(3), (std::vector<Spanner*> { volta }));

    // The volta's measures play only on the second pass.
    RepeatList* rl = score->repeatList();
    // Measures 1 to 3 play twice, then measure 4 once: seven bars.
    EXPECT_EQ(rl->ticks(), 7 * kBar);

    // Both lines leave the score before they are deleted, and the spanner map ends empty.
    score->removeElement(volta);
    score->removeElement(hairpin);
    EXPECT_TRUE(score->spannerMap().empty());
    delete volta;
    delete hairpin;
}

TEST_F(PianoScoreTests, each_line_kind_finds_its_end_items_and_shifts_with_inserted_time)
{
    Segment* dummySeg = score->rootItem()->dummy()->segment();
    struct Case {
        const char* name;
        Spanner* line;
        Fraction endItemTick; // the tick of the item the line ends at
    };
    // All on the bass staff from beat 2 of measure 1 to beat 2 of measure 2.
    const Case cases[] = {
        { "hairpin", new Hairpin(dummySeg), Fraction(5, 4) },
        { "pedal", new Pedal(dummySeg), Fraction(5, 4) },
        { "text line", new TextLine(dummySeg), Fraction(5, 4) },
        { "tempo change", new GradualTempoChange(dummySeg), Fraction(5, 4) },
        // An ottava ends at the last rest that ends by its end tick.
        { "ottava", new Ottava(dummySeg), Fraction(4, 4) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spanner* sp = c.line;
        sp->setTrack(4);
        // From tick 1/4 for 4/4, so each line ends at 5/4.
        sp->setTick(Fraction(1, 4));
        sp->setTicks(Fraction(4, 4));
        // Adding the line lets the score find its start and end items.
        score->addElement(sp);

        EXPECT_EQ(sp->tick2(), Fraction(5, 4));
        EXPECT_EQ(sp->track2(), 4u);
        ASSERT_NE(sp->startElement(), nullptr);
        EXPECT_EQ(sp->startElement()->tick(), Fraction(1, 4));
        ASSERT_NE(sp->endElement(), nullptr);
        EXPECT_EQ(sp->endElement()->tick(), c.endItemTick);

        // Time inserted before it moves it whole; inserted inside lengthens it; removing
        // the inserted time puts it back.
        sp->insertTimeUnmanaged(Fraction(0, 1), Fraction(1, 4));
        EXPECT_EQ(sp->tick(), Fraction(2, 4));
        EXPECT_EQ(sp->ticks(), Fraction(4, 4));
        sp->insertTimeUnmanaged(Fraction(3, 4), Fraction(1, 4));
        EXPECT_EQ(sp->ticks(), Fraction(5, 4));
        sp->insertTimeUnmanaged(Fraction(3, 4), Fraction(-1, 4));
        sp->insertTimeUnmanaged(Fraction(0, 1), Fraction(-1, 4));
        EXPECT_EQ(sp->tick(), Fraction(1, 4));
        EXPECT_EQ(sp->ticks(), Fraction(4, 4));

        // Each line is removed and deleted before the next case, so the spanner map ends empty.
        score->removeElement(sp);
        delete sp;
    }
    EXPECT_TRUE(score->spannerMap().empty());
}

TEST_F(PianoScoreTests, shift_arrows_move_a_note_line_end_to_neighbour_notes_but_never_backwards)
{
    // The segments of beats 1 to 3 of the first measure.
    Segment* beat1 = measures[0]->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* beat2 = measures[0]->findSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Segment* beat3 = measures[0]->findSegmentR(SegmentType::ChordRest, Fraction(2, 4));
    Chord* c1 = replaceRestByChord(beat1, 0, { 60 });
    Chord* c2 = replaceRestByChord(beat2, 0, { 64, 67 });
    // One chord of one note, one of two notes, and one more of one note, so moves between notes
    // can be tried.
    Chord* c3 = replaceRestByChord(beat3, 0, { 62 });

    auto* line = new NoteLine(c1->notes().front());
    line->setTrack(0);
    // The line runs from the first chord's note to the second chord's upper note.
    line->setNoteSpan(c1->notes().front(), c2->upNote());
    // One segment is made directly with the given factory, without a layout.
    line->fixupSegments(1, [line](System* sys) { return static_cast<SpannerSegment*>(line->createLineSegment(sys)); });
    // Edits go through this segment, which carries the grip being moved.
    LineSegment* seg = static_cast<LineSegment*>(line->frontSegment());

    EditData ed;
    ed.modifiers = 0x02000000; // Shift
    ed.curGrip = Grip::END;
    ed.key = 0x01000014; // Right
    // The end moves right to the next chord's upper note, that of the third chord.
    EXPECT_TRUE(seg->edit(ed));
    EXPECT_EQ(line->endElement(), c3->upNote());

    // Down on the start note finds nothing below in a one-note chord: refused.
    ed.curGrip = Grip::START;
    ed.key = 0x01000015;
    // The edit is taken but changes nothing, since the one-note chord has no note below.
    EXPECT_TRUE(seg->edit(ed));
    EXPECT_EQ(line->startElement(), c1->notes().front());

    // Moving the start to or past the end is refused.
    ed.key = 0x01000014;
    // The first move to the right puts the start on the second chord's upper note; the next one
    // would reach the end and is refused.
    seg->edit(ed);
    EXPECT_EQ(line->startElement(), c2->upNote());
    seg->edit(ed);
    EXPECT_EQ(line->startElement(), c2->upNote());

    // Without Shift the key is not taken.
    ed.modifiers = 0;
    // Without the modifier the segment does not handle the key.
    EXPECT_FALSE(seg->edit(ed));
    // Each note's forward and back spanner lists are cleared of the line before it is deleted, so
    // no note keeps a pointer to it.
    for (Chord* c : { c1, c2, c3 }) {
        for (Note* n : c->notes()) {
            std::erase(n->spannerFor(), line);
            std::erase(n->spannerBack(), line);
        }
    }
    delete line;
}

TEST_F(PianoScoreTests, first_measure_carries_signatures_that_agree_with_the_staves_and_the_last_ends_the_piece)
{
    // The items a reader puts at the start of the piece: clef, key and time signature on both staves.
    Measure* first = measures[0];
    Segment* clefSeg = first->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    Segment* keySeg = first->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    Segment* tsSeg = first->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    for (staff_idx_t i = 0; i < 2; ++i) {
        Staff* staff = score->staff(i);
        Clef* clef = Factory::createClef(clefSeg);
        // The first track of staff i is i × kVoices.
        clef->setTrack(i * kVoices);
        clef->setClefType(i == 0 ? ClefType::G : ClefType::F);
        clefSeg->add(clef);
        staff->setClef(clef);

        KeySig* ks = Factory::createKeySig(keySeg);
        ks->setTrack(i * kVoices);
        ks->setKey(Key::C);
        keySeg->add(ks);
        // The staff's key list gets the key at tick 0 from the signature's own event.
        staff->setKey(Fraction(0, 1), ks->keySigEvent());

        TimeSig* ts = Factory::createTimeSig(tsSeg);
        ts->setTrack(i * kVoices);
        ts->setSig(Fraction(4, 4), TimeSigType::FOUR_FOUR);
        tsSeg->add(ts);
        // The staff records the signature so tick lookups return this item.
        staff->addTimeSig(ts);
    }
    // The end bar line type is set on the first track of both staves.
    measures.back()->setEndBarLineType(BarLineType::END, 0);
    measures.back()->setEndBarLineType(BarLineType::END, kVoices);

    for (staff_idx_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Staff* staff = score->staff(i);
        const auto* clef = static_cast<const Clef*>(clefSeg->element(i * kVoices));
        ASSERT_NE(clef, nullptr);
        EXPECT_TRUE(clef->isHeader());
        // The clef item and the staff's clef list must agree at tick 0.
        EXPECT_EQ(clef->clefType(), staff->clef(Fraction(0, 1)));
        EXPECT_EQ(ClefInfo::symId(clef->clefType()), i == 0 ? SymId::gClef : SymId::fClef);

        const auto* ks = static_cast<const KeySig*>(keySeg->element(i * kVoices));
        ASSERT_NE(ks, nullptr);
        EXPECT_EQ(ks->key(), staff->key(Fraction(0, 1)));
        // The key signature at the start counts as a key change.
        EXPECT_TRUE(ks->isChange());

        const auto* ts = static_cast<const TimeSig*>(tsSeg->element(i * kVoices));
        ASSERT_NE(ts, nullptr);
        EXPECT_EQ(staff->timeSig(Fraction(0, 1)), ts);
        // The time signature item matches the measure's own time signature.
        EXPECT_EQ(ts->sig(), first->timesig());
        // A 4/4 signature of this type is named "Common time".
        EXPECT_EQ(ts->subtypeUserName().str, u"Common time");
    }

    const BarLine* last = measures.back()->endBarLine(0, false);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->barLineType(), BarLineType::END);
    // The final bar line's accessible text names it as such.
    EXPECT_TRUE(last->accessibleInfo().contains(orva::String(u"Final barline")));
    // The piano's bar line spans into the lower staff and starts the joined stroke.
    EXPECT_TRUE(last->spanStaff());
    EXPECT_TRUE(last->isTop());
    // The lower staff's end bar line is of the same type.
    const BarLine* lower = measures.back()->endBarLine(1, false);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->barLineType(), BarLineType::END);
}

TEST_F(PianoScoreTests, a_tempo_text_a_rehearsal_mark_and_a_verse_of_lyrics_shape_the_score)
{
    // "Andante, quarter = 90" over the third measure, following its text (the note is the
    // music font's metronome quarter).
    Segment* s2 = measures[2]->first(SegmentType::ChordRest);
    TempoText* tempo = Factory::createTempoText(s2);
    tempo->setParent(s2);
    tempo->setTrack(0);
    tempo->setXmlText(u"Andante \uECA5 = 90");
    // The tempo text is added with its plain text only, before it is told to follow that text.
    s2->add(tempo);
    score->startCmd();
    // Set through the undo stack inside a command; the text's 90 quarters per minute become 90 /
    // 60 = 1.5 beats per second.
    tempo->undoChangeProperty(Pid::FOLLOW_TEXT, PropertyValue(true));
    score->endCmd();
    // The score's tempo map is rebuilt so lookups by tick see the new tempo.
    score->setUpTempoMap();
    EXPECT_DOUBLE_EQ(tempo->tempo().val(), 1.5);
    // The second measure keeps the default 2.0; the third measure takes 1.5.
    EXPECT_DOUBLE_EQ(score->tempo(measures[1]->tick()).val(), 2.0);
    EXPECT_DOUBLE_EQ(score->tempo(measures[2]->tick()).val(), 1.5);
    EXPECT_EQ(tempo->tempoInfo(), orva::String(u"Quarter note = 90"));

    // A rehearsal mark "A" on the second measure; the next one offered is "B".
    Segment* s1 = measures[1]->first(SegmentType::ChordRest);
    RehearsalMark* mark = Factory::createRehearsalMark(s1);
    mark->setParent(s1);
    mark->setTrack(0);
    mark->setXmlText(u"A");
    s1->add(mark);
    // The rehearsal mark is expected to be a system item with its own text style.
    EXPECT_TRUE(mark->systemFlag());
    EXPECT_EQ(mark->textStyleType(), TextStyleType::REHEARSAL_MARK);
    Segment* s3 = measures[3]->first(SegmentType::ChordRest);
    // A second mark, owned by the test and never added, only asks which text would come next.
    std::unique_ptr<RehearsalMark> fresh(Factory::createRehearsalMark(s3));
    fresh->setParent(s3);
    EXPECT_EQ(score->createRehearsalMarkText(fresh.get()), orva::String(u"B"));

    // "Twin-kle twin-kle" under the treble chords of the first measure.
    const char16_t* syllables[] = { u"Twin", u"kle", u"twin", u"kle" };
    const LyricsSyllabic syllabic[] = { LyricsSyllabic::BEGIN, LyricsSyllabic::END, LyricsSyllabic::BEGIN,
                                        LyricsSyllabic::END };
    std::vector<Lyrics*> verse;
    for (int beat = 0; beat < kBeats; ++beat) {
        Segment* s = measures[0]->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
        // Each beat first gets a chord of one note, to which its syllable is then attached.
        Chord* chord = replaceRestByChord(s, 0, { 72 });
        Lyrics* l = Factory::createLyrics(chord);
        l->setXmlText(orva::String(syllables[beat]));
        // BEGIN and END pairs make the two hyphenated words.
        l->setSyllabic(syllabic[beat]);
        chord->add(l);
        verse.push_back(l);
    }
    std::vector<Lyrics*> walked;
    // Walking all lyrics of the score gives the syllables in the order they were added.
    score->forAllLyrics([&walked](Lyrics* l) { walked.push_back(l); });
    EXPECT_EQ(walked, verse);
    // Neighbouring syllables of the verse link both ways; the first has none before it.
    EXPECT_EQ(nextLyrics(verse[0]), verse[1]);
    EXPECT_EQ(prevLyrics(verse[2]), verse[1]);
    EXPECT_EQ(prevLyrics(verse[0]), nullptr);
    EXPECT_FALSE(verse[0]->isMelisma());
    EXPECT_EQ(verse[3]->plainText(), orva::String(u"kle"));
    // The first verse uses the odd-verse lyrics style.
    EXPECT_EQ(verse[0]->textStyleType(), TextStyleType::LYRICS_ODD);
}

TEST_F(PianoScoreTests, a_tie_across_the_bar_line_connects_after_reading_and_a_slur_spans_the_phrase)
{
    // Last beat of measure 2 tied into the first beat of measure 3, as a file gives it: the tie
    // knows only its start note until the ties are connected.
    Segment* last = measures[1]->last(SegmentType::ChordRest);
    Segment* first = measures[2]->first(SegmentType::ChordRest);
    Chord* from = replaceRestByChord(last, 0, { 67 });
    Chord* to = replaceRestByChord(first, 0, { 67 });
    Tie* tie = Factory::createTie(from->notes()[0]);
    from->notes()[0]->add(tie);
    // Before the ties are connected, the tie has no end note.
    ASSERT_EQ(tie->endNote(), nullptr);

    // Connecting finds the next note of the same pitch on the track and joins both sides.
    score->connectTies();
    EXPECT_EQ(tie->endNote(), to->notes()[0]);
    // The end note now points back to the tie, and its chain starts at the note before the bar
    // line.
    EXPECT_EQ(to->notes()[0]->tieBack(), tie);
    EXPECT_EQ(to->notes()[0]->firstTiedNote(), from->notes()[0]);
    EXPECT_TRUE(tie->allJumpPointsInactive() == false);

    // A slur from the first beat of measure 2 to the tied note.
    Chord* start = replaceRestByChord(measures[1]->first(SegmentType::ChordRest), 0, { 64 });
    // Owned by the test through the pointer and never added to the score.
    auto slur = std::make_unique<Slur>(score->rootItem()->dummy());
    slur->setTrack(0);
    slur->setTick(start->tick());
    slur->setTick2(to->tick());
    slur->setStartElement(start);
    slur->setEndElement(to);
    // From tick 1/1, the start of measure 2, to tick 2/1, the start of measure 3: one whole.
    EXPECT_EQ(slur->ticks(), Fraction(1, 1));
    EXPECT_EQ(slur->anchor(), Spanner::Anchor::CHORD);
    EXPECT_FALSE(slur->isCrossStaff());
    EXPECT_DOUBLE_EQ(slur->scalingFactor(), 1.0);
    // Two segments are made directly, without a layout, each pointing back to the slur.
    slur->fixupSegments(2);
    ASSERT_EQ(slur->nsegments(), 2u);
    EXPECT_EQ(slur->frontSegment()->spanner(), slur.get());
}

// ---- Layout: the piano score through the score renderer into pages and systems ----

namespace {
class PianoScoreLayoutTests : public layouttests::LayoutTestScore
{
protected:
    // Tolerance for comparing layout coordinates.
    static constexpr double kEps = 1e-6;

    //! Every system lies inside its page's margins, every measure inside its system.
    static void expectInsideMargins(const Score* score)
    {
        for (const Page* page : score->pages()) {
            // The page's size comes from its laid-out box; both sides must be positive.
            const double pageWidth = page->ldata()->bbox().width();
            const double pageHeight = page->ldata()->bbox().height();
            ASSERT_GT(pageWidth, 0.0);
            ASSERT_GT(pageHeight, 0.0);
            for (const System* system : page->systems()) {
                const orva::PointF p = system->ldata()->pos();
                const orva::RectF& bb = system->ldata()->bbox();
                // A system's left edge is its position plus its box's left side, which must lie
                // inside the left margin.
                EXPECT_GE(p.x() + bb.left(), page->lm() - kEps);
                EXPECT_LE(p.x() + bb.right(), pageWidth - page->rm() + kEps);
                EXPECT_GE(p.y(), page->tm() - kEps);
                // The system's bottom must stay above the page's bottom margin.
                EXPECT_LE(p.y() + bb.height(), pageHeight - page->bm() + kEps);
            }
        }
    }
};
}

TEST_F(PianoScoreLayoutTests, lays_out_into_pages_and_systems_inside_the_margins)
{
    // Thirty-two measures give more than one system to check.
    auto score = makeScore({ .measures = 32 });
    layoutScore(score.get());

    ASSERT_FALSE(score->pages().empty());
    for (size_t i = 0; i < score->pages().size(); ++i) {
        // Pages are numbered from 0 in order.
        EXPECT_EQ(score->pages()[i]->no(), static_cast<int>(i));
    }
    expectInsideMargins(score.get());

    // Every measure-base sits in exactly one system of the score, in score order.
    std::vector<const MeasureBase*> inSystems;
    for (const System* system : score->systems()) {
        EXPECT_NE(system->page(), nullptr);
        for (const MeasureBase* mb : system->measures()) {
            EXPECT_EQ(mb->system(), system);
            inSystems.push_back(mb);
        }
    }
    // Only with systems laid out is the gathered list compared with the score's own list.
    if (!score->systems().empty()) {
        std::vector<const MeasureBase*> all;
        for (const MeasureBase* mb = score->first(); mb; mb = mb->next()) {
            all.push_back(mb);
        }
        EXPECT_EQ(inSystems, all);
    }
}

TEST_F(PianoScoreLayoutTests, a_second_layout_gives_identical_positions)
{
    auto score = makeScore({ .measures = 24 });
    layoutScore(score.get());
    // The layout is captured as a text dump so two runs can be compared as a whole.
    const std::string first = rendering::score::DumpLayoutData::dump(score.get());
    const size_t pages = score->pages().size();
    const size_t systems = score->systems().size();

    // A second full layout on the same score must change nothing in the dump.
    layoutScore(score.get());
    EXPECT_EQ(score->pages().size(), pages);
    EXPECT_EQ(score->systems().size(), systems);
    EXPECT_EQ(rendering::score::DumpLayoutData::dump(score.get()), first);
}

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/tremolosinglechord.h"

TEST_F(PianoScoreLayoutTests, chord_marks_get_finite_boxes_from_the_full_layout_and_keep_them_on_a_second_run)
{
    auto score = makeScore({ .measures = 4 });
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    // The first chord of the upper staff is replaced; its length is kept for the new chord.
    EngravingItem* old = seg->element(0);
    ASSERT_TRUE(old && old->isChord());
    const Fraction len = static_cast<ChordRest*>(old)->ticks();
    seg->remove(old);
    delete old;
    // A3 C4 E4 on the treble staff: two ledger lines below it.
    Chord* chord = layouttests::PianoScoreBuilder::addChord(seg, 0, { 57, 60, 64 }, len);
    Arpeggio* arpeggio = Factory::createArpeggio(chord);
    arpeggio->setTrack(chord->track());
    arpeggio->setArpeggioType(ArpeggioType::NORMAL);
    chord->add(arpeggio);
    TremoloSingleChord* tremolo = Factory::createTremoloSingleChord(chord);
    tremolo->setTrack(chord->track());
    tremolo->setTremoloType(TremoloType::R16);
    chord->add(tremolo);
    Note* ghost = chord->upNote();
    // Marking the top note as a ghost note makes it get parentheses.
    ghost->setGhost(true);

    layoutScore(score.get());
    // The dump from this first layout is compared with the second run below.
    const std::string first = rendering::score::DumpLayoutData::dump(score.get());

    auto expectFiniteBox = [](const EngravingItem* e, const char* what) {
        ASSERT_TRUE(e) << what;
        const orva::RectF b = e->ldata()->bbox();
        EXPECT_TRUE(std::isfinite(b.x()) && std::isfinite(b.y()) && std::isfinite(b.width())
                    && std::isfinite(b.height())) << what;
        // A box that is finite but empty also fails.
        EXPECT_FALSE(b.isNull()) << what;
    };
    expectFiniteBox(chord->stem(), "stem");
    expectFiniteBox(chord->arpeggio(), "arpeggio");
    expectFiniteBox(chord->tremoloSingleChord(), "tremolo");
    // The ghost note is bracketed by a generated pair.
    const NoteParenthesisInfo* parens = chord->findNoteParenthesisInfo(ghost);
    ASSERT_TRUE(parens);
    EXPECT_TRUE(parens->leftParen && parens->leftParen->generated());
    expectFiniteBox(parens->leftParen, "left parenthesis");
    expectFiniteBox(parens->rightParen, "right parenthesis");
    // The two lowest notes lie below the staff, giving two ledger lines.
    EXPECT_EQ(chord->ledgerLines().size(), 2u);
    for (const LedgerLine* l : chord->ledgerLines()) {
        expectFiniteBox(l, "ledger line");
    }
    // The arpeggio stands left of the heads.
    EXPECT_LT(arpeggio->ldata()->pos().x(), chord->downNote()->ldata()->pos().x());

    layoutScore(score.get());
    // The second layout must give the same dump as the first.
    EXPECT_EQ(rendering::score::DumpLayoutData::dump(score.get()), first);
}

// The skylines are built after the beams take their final, justified positions: a skyline
// built earlier, or beams laid out before the system's width is known, would keep a beam
// where it no longer is and let texts collide with it.
TEST_F(PianoScoreLayoutTests, staff_skylines_hold_every_beam_where_it_is_finally_drawn)
{
    // Twenty-four measures give systems full of beamed chords.
    auto score = makeScore({ .measures = 24 });
    layoutScore(score.get());

    // Only what sticks out of the staff enters a skyline, so a beam may be there in part or
    // not at all; what is there must lie within the beam as drawn.
    size_t beamsInSkylines = 0;
    for (const System* system : score->systems()) {
        for (const MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            for (const Segment* s = static_cast<const Measure*>(mb)->first(SegmentType::ChordRest); s;
                 s = s->next(SegmentType::ChordRest)) {
                for (const EngravingItem* e : s->elist()) {
                    if (!e || !e->isChordRest()) {
                        continue;
                    }
                    const Beam* beam = static_cast<const ChordRest*>(e)->beam();
                    // Cross-staff beams, beams without segments and beams met at a chord other
                    // than their first are skipped, so each beam is checked once.
                    if (!beam || beam->cross() || beam->elements().front() != e || beam->beamSegments().empty()) {
                        continue;
                    }
                    // The drawn place of the beam is its first segment's box.
                    const orva::RectF drawn = beam->beamSegments().front()->shape().bbox();
                    const Skyline& sk = system->staff(e->vStaffIdx())->skyline();
                    SCOPED_TRACE("beam at tick " + std::to_string(e->tick().ticks()));
                    bool found = false;
                    // The beam may be in the skyline above the staff or in the one below.
                    for (const SkylineLine* line : { &sk.north(), &sk.south() }) {
                        for (const ShapeElement& el : line->elements()) {
                            if (el.item() != beam) {
                                continue;
                            }
                            found = true;
                            // Each skyline piece of the beam must lie inside the drawn box, within
                            // tolerance.
                            EXPECT_GE(el.left(), drawn.left() - kEps);
                            EXPECT_LE(el.right(), drawn.right() + kEps);
                        }
                    }
                    beamsInSkylines += found ? 1 : 0;
                }
            }
        }
    }
    // At least one beam must appear in a skyline, or nothing was checked.
    EXPECT_GT(beamsInSkylines, 0u);
}

// A spanner that ends exactly where a system begins draws nothing there, except a slur
// (its end segment) and a pedal whose 45-degree hook joins the next pedal.
TEST_F(PianoScoreLayoutTests, only_slurs_ending_where_a_system_begins_are_laid_out_in_it)
{
    auto score = makeScore({ .measures = 24 });
    layoutScore(score.get());
    // The second system is where the spanners end.
    ASSERT_GE(score->systems().size(), 2u);
    System* system = score->systems()[1];
    ASSERT_NE(system->firstMeasure(), nullptr);
    // The first tick of the second system is where each spanner but one ends.
    const Fraction start = system->firstMeasure()->tick();
    MeasureBase* root = score->firstMeasure();

    Slur* slur = Factory::createSlur(root);
    Hairpin* hairpin = Factory::createHairpin(root);
    Pedal* pedal = Factory::createPedal(root);
    Hairpin* running = Factory::createHairpin(root); // goes on into the system
    struct Case {
        Spanner* spanner;
        Fraction end;
    };
    // Three spanners end exactly at the system's start; the fourth ends a quarter later.
    const Case cases[] = { { slur, start }, { hairpin, start }, { pedal, start },
                           { running, start + Fraction(1, 4) } };
    for (const Case& c : cases) {
        c.spanner->setTrack(0);
        c.spanner->setTrack2(0);
        // Each starts a quarter before the system begins, on the first staff.
        c.spanner->setTick(start - Fraction(1, 4));
        c.spanner->setTick2(c.end);
        score->addSpanner(c.spanner, false);
    }

    using rendering::score::SystemLayout;
    SystemLayout::ElementsToLayout elements(system);
    rendering::score::LayoutContext ctx(score.get());
    // Only the collection step for one system runs, without a full layout.
    SystemLayout::collectSpannersToLayout(elements, ctx);
    auto has = [](const std::vector<Spanner*>& list, const Spanner* sp) {
        return std::find(list.begin(), list.end(), sp) != list.end();
    };
    // The slur ending at the system's start is taken; the hairpin and pedal ending there are not;
    // the running hairpin is.
    EXPECT_TRUE(has(elements.slurs, slur));
    EXPECT_FALSE(has(elements.hairpins, hairpin));
    EXPECT_FALSE(has(elements.pedals, pedal));
    EXPECT_TRUE(has(elements.hairpins, running));

    for (const Case& c : cases) {
        // Each spanner is removed from the score before it is deleted.
        score->removeSpanner(c.spanner);
        delete c.spanner;
    }
}

TEST_F(PianoScoreLayoutTests, a_score_without_measures_lays_out_as_one_empty_page)
{
    // Neither measures nor a title frame.
    auto score = makeScore({ .measures = 0, .titleFrame = false });
    layoutScore(score.get());
    // One page with no systems on it.
    EXPECT_EQ(score->pages().size(), 1u);
    EXPECT_TRUE(score->systems().empty());
}

TEST_F(PianoScoreLayoutTests, an_edit_on_the_first_page_stops_relayout_where_a_page_ends_as_before)
{
    // A hundred and twenty measures give at least three pages.
    auto score = makeScore({ .measures = 120 });
    layoutScore(score.get());
    ASSERT_GE(score->pages().size(), 3u);
    const size_t pages = score->pages().size();
    const std::vector<System*> lastPageSystems = score->pages().back()->systems();
    ASSERT_FALSE(lastPageSystems.empty());
    // A mark that any layout of the last page would overwrite.
    MeasureBase* onLastPage = lastPageSystems.front()->measures().front();
    // A position no layout would give; if the last page were laid out again it would be
    // overwritten.
    onLastPage->mutldata()->setPosY(12345.0);

    // The edited range is the first measure of the first page's last system.
    const MeasureBase* edited = score->pages().front()->systems().back()->measures().front();
    // Only the edited tick range is laid out again.
    layoutScore(score.get(), edited->tick(), edited->endTick());
    EXPECT_EQ(score->pages().size(), pages);
    // The last page keeps its systems and the sentinel position.
    EXPECT_EQ(score->pages().back()->systems(), lastPageSystems);
    EXPECT_DOUBLE_EQ(onLastPage->ldata()->pos().y(), 12345.0);
}

// Load corrections around the first layout
TEST_F(PianoScoreLayoutTests, compatibility_passes_around_the_first_layout_leave_a_current_score_alone)
{
    auto score = makeScore({ .measures = 8 });
    // A score built in code carries the current format number.
    ASSERT_EQ(score->mscVersion(), 470);
    Rest* rest = static_cast<Rest*>(score->firstMeasure()->first(SegmentType::ChordRest)->element(4));
    // A small offset on the lower staff's first rest.
    rest->setOffset(orva::PointF(0.0, -1.0));
    score->firstMeasure()->setHasVoices(1, true);

    compat::EngravingCompat::doPreLayoutCompatIfNeeded(score.get());
    layoutScore(score.get());
    compat::EngravingCompat::doPostLayoutCompatIfNeeded(score.get());
    // At the current format both passes leave the offset as it was.
    EXPECT_EQ(rest->offset(), orva::PointF(0.0, -1.0));
    EXPECT_FALSE(score->pages().empty());

    // The same score read from a 4.50 file gets its rest corrected and still lays out.
    score->setMscVersion(450);
    compat::EngravingCompat::doPreLayoutCompatIfNeeded(score.get());
    layoutScore(score.get());
    compat::EngravingCompat::doPostLayoutCompatIfNeeded(score.get());
    EXPECT_EQ(rest->offset(), orva::PointF());
    EXPECT_FALSE(score->pages().empty());
}

TEST_F(PianoScoreLayoutTests, a_hairpin_and_a_pedal_over_a_system_break_are_drawn_on_both_systems)
{
    auto score = makeScore({ .measures = 24 });
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        // Each measure's ticks are recomputed before the first layout.
        m->computeTicks();
    }
    layoutScore(score.get());
    ASSERT_GE(score->systems().size(), 3u);
    const Measure* secondStart = nullptr;
    for (const System* s : score->systems()) {
        // The first system that is not a frame and does not start with the score's first measure.
        if (!s->vbox() && s->firstMeasure() && s->firstMeasure() != score->firstMeasure()) {
            secondStart = s->firstMeasure();
            break;
        }
    }
    ASSERT_NE(secondStart, nullptr);
    // One bar before that system starts.
    const Fraction from = secondStart->tick() - Fraction(1, 1);

    MeasureBase* root = score->firstMeasure();
    Hairpin* hairpin = Factory::createHairpin(root);
    Pedal* pedal = Factory::createPedal(root);
    struct Line {
        Spanner* line;
        track_idx_t track;
    };
    // The hairpin on the upper staff, the pedal on the lower one.
    const Line lines[] = { { hairpin, 0 }, { pedal, 4 } };
    for (const Line& l : lines) {
        l.line->setTrack(l.track);
        l.line->setTrack2(l.track);
        l.line->setTick(from);
        // Two bars, so each line runs one bar on each side of the system break.
        l.line->setTicks(Fraction(2, 1));
        score->addSpanner(l.line);
    }
    layoutScore(score.get());

    for (const Line& l : lines) {
        SCOPED_TRACE(l.line->typeName());
        // One begin segment and one end segment, on different systems.
        ASSERT_EQ(l.line->nsegments(), 2u);
        const SpannerSegment* begin = l.line->frontSegment();
        const SpannerSegment* end = l.line->backSegment();
        EXPECT_EQ(begin->spannerSegmentType(), SpannerSegmentType::BEGIN);
        EXPECT_EQ(end->spannerSegmentType(), SpannerSegmentType::END);
        EXPECT_EQ(end->system(), secondStart->system());
        EXPECT_NE(begin->system(), end->system());
        for (const SpannerSegment* seg : { begin, end }) {
            const orva::RectF box = seg->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
            EXPECT_GT(box.width(), 0.0);
            // Each segment must have a positive width and a positive end offset.
            EXPECT_GT(seg->pos2().x(), 0.0);
            // Below its staff: the hairpin under the treble staff, the pedal under the bass.
            EXPECT_GT(seg->ldata()->pos().y(), score->staff(l.track / 4)->staffHeight() - kEps);
        }
    }

    for (const Line& l : lines) {
        // The segment list is copied before the loop, and each segment is unhooked from its system
        // before the line is removed and deleted.
        for (SpannerSegment* seg : std::vector<SpannerSegment*>(l.line->spannerSegments())) {
            seg->setSystem(nullptr);
        }
        score->removeSpanner(l.line);
        delete l.line;
    }
}

// Slurs and ties over the piano score
#include "engraving/rendering/score/slurtielayout.h"

TEST_F(PianoScoreLayoutTests, ties_and_slurs_are_laid_out_with_finite_boxes_also_across_a_system_break)
{
    // Twenty-four measures to have at least two systems of music.
    auto score = makeScore({ .measures = 24, .eighths = false });
    layoutScore(score.get());
    std::vector<System*> systems;
    for (System* s : score->systems()) {
        if (!s->vbox()) {
            systems.push_back(s);
        }
    }
    ASSERT_GE(systems.size(), 2u);
    // The last chord of the first system tied to the first chord of the second one.
    auto chordAt = [](Measure* m, int beat) {
        // The item on the first track at the given beat, taken to be a chord.
        return static_cast<Chord*>(m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4))->element(0));
    };
    Chord* a = chordAt(systems[0]->lastMeasure(), 3);
    Chord* b = chordAt(systems[1]->firstMeasure(), 0);
    for (Note* n : b->notes()) {
        // The later chord's first note takes the earlier chord's first pitch and its other notes
        // the second pitch, so the tied notes share a pitch.
        n->setPitch(a->notes()[n == b->notes().front() ? 0 : 1]->pitch());
    }
    // The tie is joined at both ends by hand, the start note knowing it forward and the end note
    // backward.
    Tie* tie = Factory::createTie(a->notes().front());
    tie->setTrack(0);
    tie->setStartNote(a->notes().front());
    tie->setEndNote(b->notes().front());
    a->notes().front()->setTieFor(tie);
    b->notes().front()->setTieBack(tie);

    Measure* m = systems[0]->firstMeasure();
    // The slur runs over beats 1 to 4 of the first system's first measure.
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setTrack(0);
    slur->setTrack2(0);
    slur->setStartElement(chordAt(m, 0));
    slur->setEndElement(chordAt(m, 3));
    slur->setTick(chordAt(m, 0)->tick());
    slur->setTick2(chordAt(m, 3)->tick());
    score->addSpanner(slur, false);

    layoutScore(score.get());
    // The tie across the break gets one segment in each system.
    ASSERT_EQ(tie->spannerSegments().size(), 2u);
    EXPECT_EQ(tie->spannerSegments()[0]->system(), a->measure()->system());
    EXPECT_EQ(tie->spannerSegments()[1]->system(), b->measure()->system());

    rendering::score::LayoutContext ctx(score.get());
    // The slur is laid out for its system on its own and that system's segment is returned.
    SlurSegment* seg = rendering::score::SlurTieLayout::layoutSystem(slur, m->system(), ctx);
    ASSERT_TRUE(seg);
    std::vector<const SpannerSegment*> all { tie->spannerSegments()[0], tie->spannerSegments()[1], seg };
    for (const SpannerSegment* s : all) {
        const orva::RectF bb = s->ldata()->bbox();
        // Both tie segments and the slur segment must have valid, finite boxes.
        EXPECT_TRUE(bb.isValid());
        EXPECT_TRUE(std::isfinite(bb.x()) && std::isfinite(bb.y()) && std::isfinite(bb.width()) && std::isfinite(bb.height()));
    }
    score->removeSpanner(slur);
    delete slur;
}

// Single items: the score's header signs laid out and drawn on their own, as a drag image
#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "engraving/rendering/single/singlerenderer.h"

TEST_F(PianoScoreLayoutTests, header_signs_of_the_laid_out_score_draw_on_their_own_with_their_score_boxes)
{
    auto score = makeScore({ .measures = 2 });
    layoutScore(score.get());
    rendering::single::SingleRenderer single;
    // The clef, key signature and time signature at the start of the first measure, taken from the
    // first track.
    for (SegmentType st : { SegmentType::HeaderClef, SegmentType::KeySig, SegmentType::TimeSig }) {
        EngravingItem* item = score->firstMeasure()->findSegmentR(st, Fraction(0, 1))->element(0);
        ASSERT_TRUE(item);
        // The item's box from the score layout, kept for comparison.
        const orva::RectF inScore = item->ldata()->bbox();
        // Laid out again on its own, the item must keep the width and height it had in the score.
        single.layoutItem(item);
        EXPECT_NEAR(item->ldata()->bbox().width(), inScore.width(), 1e-6);
        EXPECT_NEAR(item->ldata()->bbox().height(), inScore.height(), 1e-6);

        // Drawing into a buffer records the draw data instead of painting anything.
        auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
        {
            orva::draw::Painter painter(provider, "drag");
            single.drawItem(item, &painter, rendering::PaintOptions());
            painter.endDraw();
        }
        bool inked = false;
        for (const orva::draw::DrawData::Data& d : provider->drawData()->item.datas) {
            // The item counts as drawn if any recorded data is not empty.
            inked = inked || !d.empty();
        }
        EXPECT_TRUE(inked) << int(st);
    }
}

// Painting of the piano score
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include "engraving/dom/quenor.h"
#include "engraving/rendering/score/paint.h"

TEST_F(PianoScoreLayoutTests, laid_out_score_paints_one_pdf_page_per_score_page)
{
    auto score = makeScore({ .measures = 120 });
    layoutScore(score.get());
    // At least two pages, so the new-page hook is used.
    ASSERT_GE(score->pages().size(), 2u);

    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QPdfWriter writer(&buffer);
    // The PDF page takes the score's page size in inches, with no margins added.
    const orva::SizeF inches = rendering::score::Paint::pageSizeInch(score.get());
    writer.setPageSize(QPageSize(QSizeF(inches.width(), inches.height()), QPageSize::Inch));
    writer.setPageMargins(QMarginsF());
    {
        orva::draw::Painter painter(&writer, "pdf");
        rendering::IScoreRenderer::ScorePaintOptions opt;
        opt.forPrint = true;
        opt.targetDpi = writer.logicalDpiX();
        // The painter calls this hook between score pages, so the PDF gets one page per score
        // page.
        opt.newPageHook = [&writer]() { writer.newPage(); };
        rendering::score::Paint::paintScore(&painter, score.get(), opt);
        painter.endDraw();
    }
    buffer.close();

    const QByteArray pdf = buffer.data();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // Page objects, not the page tree ("/Type /Pages").
    const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?!s)"));
    size_t pages = 0;
    // Each match is one page object.
    for (auto it = pageObject.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) {
        ++pages;
    }
    EXPECT_EQ(pages, score->pages().size());
    // After painting the score is no longer in printing mode.
    EXPECT_FALSE(score->printing());
    // The process-wide flag is cleared so later tests start with it off.
    Quenor::pdfPrinting = false;
}

#include "engraving/dom/layoutbreak.h"
#include "engraving/rendering/score/tests/drawrecord_testsupport.h"

namespace {
bool inksBlack(const orva::Color& c)
{
    // Only red, green and blue are compared; alpha does not count.
    return c.red() == 0 && c.green() == 0 && c.blue() == 0;
}
}

// Print inks only the music: the screen's aids (hidden items, frame outlines, break marks,
// page debugging) stay out and items without a colour of their own are black.
TEST_F(PianoScoreLayoutTests, printing_leaves_out_screen_aids_and_inks_the_music_black)
{
    auto score = makeScore({ .measures = 8 });
    Measure* second = score->firstMeasure()->nextMeasure();
    ASSERT_TRUE(second);
    // A line break after the second measure gives a break mark for the screen to show.
    LayoutBreak* lb = Factory::createLayoutBreak(second);
    lb->setLayoutBreakType(LayoutBreakType::LINE);
    second->add(lb);
    EngravingItem* first = score->firstMeasure()->first(SegmentType::ChordRest)->element(0);
    ASSERT_TRUE(first && first->isChord());
    Note* hidden = static_cast<Chord*>(first)->upNote();
    // A hidden note that the screen draws but print must leave out.
    hidden->setVisible(false);
    layoutScore(score.get());
    // The screen is set to show invisible items, frames and unprintable marks.
    score->setShowInvisible(true);
    score->setShowFrames(true);
    score->setShowUnprintable(true);

    // Paints the whole score into a recorder and returns every draw call it made.
    auto paint = [&score](bool forPrint) {
        drawtests::DrawRecorder rec;
        rendering::IScoreRenderer::ScorePaintOptions opt;
        opt.forPrint = forPrint;
        // No white page sheet, so the page background does not add draw calls.
        opt.whitePageSheet = false;
        rendering::score::Paint::paintScore(rec.painter(), score.get(), opt);
        return rec.records();
    };
    const std::vector<drawtests::DrawRecord> screen = paint(false);
    const std::vector<drawtests::DrawRecord> print = paint(true);
    Quenor::pdfPrinting = false;

    ASSERT_FALSE(print.empty());
    // Print leaves out the screen aids, so it makes fewer draw calls.
    EXPECT_LT(print.size(), screen.size());
    size_t colouredOnScreen = 0;
    for (const drawtests::DrawRecord& r : screen) {
        // A visible pen that is not black counts as coloured.
        colouredOnScreen += r.pen.style() != orva::draw::PenStyle::NoPen && !inksBlack(r.pen.color()) ? 1 : 0;
    }
    // The hidden note, the frame and the break mark are drawn in their screen colours.
    EXPECT_GT(colouredOnScreen, 0u);
    for (const drawtests::DrawRecord& r : print) {
        // Only pens and brushes that actually draw are checked.
        if (r.pen.style() != orva::draw::PenStyle::NoPen) {
            EXPECT_TRUE(inksBlack(r.pen.color())) << int(r.kind) << " " << r.text.toStdString();
        }
        if (r.brush.style() != orva::draw::BrushStyle::NoBrush) {
            EXPECT_TRUE(inksBlack(r.brush.color())) << int(r.kind) << " " << r.text.toStdString();
        }
    }
    // Painting for print leaves the score out of printing mode afterwards.
    EXPECT_FALSE(score->printing());
}

// ---------------------------------------------------------------------------------------------
// Reading: the piano score written by hand as a file of the current format, read by the
// current-format reader and laid out.

#include <fstream>
#include <sstream>


namespace {
TEST_F(PianoScoreLayoutTests, the_hand_written_piano_file_reads_and_lays_out_into_pages_and_systems)
{
    // The same hand-written piano file the other reading tests use.
    std::ifstream in(std::string(TES_READ460_TEST_DATA) + "/pianoscore.tvx", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string data = text.str();

    auto score = std::make_unique<MasterScore>();
    // The score is prepared before reading.
    prepare(score.get());
    XmlReader xml(orva::ByteArray(data.data(), data.size()));
    // Read with the current-format reader, without a container.
    const orva::Ret ret = read460::Read460().readScoreFile(score.get(), xml, nullptr);
    ASSERT_TRUE(ret.success()) << ret.text();

    ASSERT_EQ(score->parts().size(), 1u);
    ASSERT_EQ(score->nstaves(), 2u);
    EXPECT_EQ(score->nmeasures(), kMeasures);
    EXPECT_EQ(score->metaTag(u"workTitle"), u"Small Piano Piece");
    // Four measures of 4/4 end at tick 4/1.
    EXPECT_EQ(score->lastMeasure()->endTick(), Fraction(kMeasures, 1));

    layoutScore(score.get());
    ASSERT_FALSE(score->pages().empty());
    ASSERT_FALSE(score->systems().empty());
    size_t measuresInSystems = 0;
    for (const System* system : score->systems()) {
        for (const MeasureBase* mb : system->measures()) {
            measuresInSystems += mb->isMeasure() ? 1 : 0;
        }
    }
    // Frames are skipped, so only the file's four measures are counted.
    EXPECT_EQ(measuresInSystems, size_t(kMeasures));
}
}

// ---- Reading: the piano score written by hand in the current format, read item by item ----

namespace {
// Two measures on two staves: G major, a slur over the first measure into the second, a tie
// across the bar line and a dynamic; the lower staff rests.
const char kPianoScore470[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.70">
<Score><Division>480</Division>
<Part id="1"><Staff id="1"/><Staff id="2"><defaultClef>F</defaultClef></Staff><trackName>Piano</trackName>
<Instrument id="piano"><longName>Piano</longName><clef staff="2">F</clef></Instrument></Part>
<Staff id="1">
<Measure><voice>
<KeySig><concertKey>1</concertKey><actualKey>1</actualKey></KeySig>
<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>
<Dynamic><subtype>mf</subtype></Dynamic>
<Chord><durationType>half</durationType>
<Spanner type="Slur"><Slur/><next><location><measures>1</measures></location></next></Spanner>
<Note><pitch>67</pitch><tpc>15</tpc></Note><Note><pitch>71</pitch><tpc>19</tpc></Note></Chord>
<Chord><durationType>half</durationType><Note>
<Spanner type="Tie"><Tie/><next><location><measures>1</measures><fractions>-1/2</fractions></location></next></Spanner>
<pitch>74</pitch><tpc>16</tpc></Note></Chord>
</voice></Measure>
<Measure><voice>
<Chord><durationType>whole</durationType>
<Spanner type="Slur"><prev><location><measures>-1</measures></location></prev></Spanner>
<Note><Spanner type="Tie"><prev><location><measures>-1</measures><fractions>1/2</fractions></location></prev></Spanner>
<pitch>74</pitch><tpc>16</tpc></Note></Chord>
</voice></Measure>
</Staff>
<Staff id="2">
<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>
<Measure><voice><Rest><durationType>measure</durationType><duration>4/4</duration></Rest></voice></Measure>
</Staff>
</Score>
</tessiva>
)";
}

TEST_F(PianoScoreLayoutTests, a_hand_written_piano_score_reads_its_items_pairs_tie_and_slur_and_lays_out)
{
    auto score = std::make_unique<MasterScore>();
    // The size without the string's closing zero byte.
    XmlReader e(orva::ByteArray(kPianoScore470, sizeof(kPianoScore470) - 1));
    read460::Read460 reader;
    ASSERT_TRUE(reader.readScoreFile(score.get(), e, nullptr).success());
    ASSERT_EQ(score->nstaves(), 2u);
    Measure* m1 = score->firstMeasure();
    ASSERT_NE(m1, nullptr);
    Measure* m2 = m1->nextMeasure();
    ASSERT_NE(m2, nullptr);

    // The key signature's concert key in the file is expected to read back as G major.
    const KeySig* ks = static_cast<const KeySig*>(m1->first(SegmentType::KeySig)->element(0));
    ASSERT_NE(ks, nullptr);
    EXPECT_EQ(ks->key(), Key::G);

    const Chord* first = static_cast<const Chord*>(m1->first(SegmentType::ChordRest)->element(0));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->notes().size(), 2u);
    // The first chord is a half note.
    EXPECT_EQ(first->ticks(), Fraction(1, 2));
    const Chord* second = static_cast<const Chord*>(m1->last(SegmentType::ChordRest)->element(0));
    const Chord* tiedTo = static_cast<const Chord*>(m2->first(SegmentType::ChordRest)->element(0));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(tiedTo, nullptr);
    // The tie starts at the second chord's first note and must end at the first note of measure 2.
    const Tie* tie = second->notes().front()->tieFor();
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->endNote(), tiedTo->notes().front());

    const Slur* slur = nullptr;
    // The spanner map is searched for the slur; if there were more, the last one found would be
    // kept.
    for (const auto& entry : score->spannerMap().map()) {
        if (entry.second->type() == ElementType::SLUR) {
            slur = static_cast<const Slur*>(entry.second);
        }
    }
    ASSERT_NE(slur, nullptr);
    // The slur runs from the first chord of measure 1 to the chord of measure 2.
    EXPECT_EQ(slur->startElement(), first);
    EXPECT_EQ(slur->endElement(), tiedTo);

    // The dynamic is looked up on tracks 0 to 3, the upper staff's voices.
    const std::vector<EngravingItem*> dyn = m1->first(SegmentType::ChordRest)->findAnnotations(ElementType::DYNAMIC, 0, 3);
    ASSERT_EQ(dyn.size(), 1u);

    // Here the score is prepared only after reading, then laid out.
    prepare(score.get());
    layoutScore(score.get());
    // Two measures fit on one page.
    EXPECT_EQ(score->pages().size(), 1u);
}

// Slurs laid out by the system pass of a full layout
TEST_F(PianoScoreLayoutTests, slur_over_a_system_break_gets_one_segment_per_system_from_the_full_layout_alone)
{
    auto score = makeScore({ .measures = 24, .eighths = false });
    layoutScore(score.get());
    std::vector<System*> systems;
    for (System* s : score->systems()) {
        if (!s->vbox()) {
            systems.push_back(s);
        }
    }
    ASSERT_GE(systems.size(), 2u);
    // The item on the first track at the given beat, taken to be a chord.
    auto chordAt = [](Measure* m, int beat) {
        return static_cast<Chord*>(m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4))->element(0));
    };
    // From the third beat of the first system's last measure to the second beat of the next system.
    Chord* from = chordAt(systems[0]->lastMeasure(), 2);
    Chord* to = chordAt(systems[1]->firstMeasure(), 1);
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setTrack(0);
    slur->setTrack2(0);
    slur->setStartElement(from);
    slur->setEndElement(to);
    slur->setTick(from->tick());
    slur->setTick2(to->tick());
    score->addSpanner(slur, false);

    struct Placed {
        const System* system;
        SpannerSegmentType type;
        orva::PointF pos;
        orva::PointF start;
        orva::PointF end;
        orva::RectF bbox;
    };
    // Records, for each slur segment, its system, kind, position, end grips and box.
    auto placed = [&] {
        std::vector<Placed> out;
        for (const SpannerSegment* seg : slur->spannerSegments()) {
            const SlurSegment* ss = static_cast<const SlurSegment*>(seg);
            out.push_back({ ss->system(), ss->spannerSegmentType(), ss->ldata()->pos(),
                            ss->ups(SlurTieGrip::START).p, ss->ups(SlurTieGrip::END).p, ss->ldata()->bbox() });
        }
        return out;
    };

    // One full layout alone must make both segments.
    layoutScore(score.get());
    const std::vector<Placed> first = placed();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].system, from->measure()->system());
    EXPECT_EQ(first[1].system, to->measure()->system());
    EXPECT_NE(first[0].system, first[1].system);
    EXPECT_EQ(first[0].type, SpannerSegmentType::BEGIN);
    EXPECT_EQ(first[1].type, SpannerSegmentType::END);
    // Every segment must have a valid box and finite coordinates.
    for (const Placed& p : first) {
        EXPECT_TRUE(p.bbox.isValid());
        EXPECT_TRUE(std::isfinite(p.pos.x()) && std::isfinite(p.pos.y()));
        EXPECT_TRUE(std::isfinite(p.bbox.width()) && std::isfinite(p.bbox.height()));
        // Each piece runs left to right on its own system.
        EXPECT_LT(p.start.x(), p.end.x());
    }

    // A second layout reuses the segments and puts them in the same places.
    layoutScore(score.get());
    const std::vector<Placed> second = placed();
    ASSERT_EQ(second.size(), first.size());
    // Each field must match the first layout exactly, not only within a tolerance.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].type, first[i].type);
        EXPECT_EQ(second[i].pos, first[i].pos);
        EXPECT_EQ(second[i].start, first[i].start);
        EXPECT_EQ(second[i].end, first[i].end);
        EXPECT_EQ(second[i].bbox, first[i].bbox);
    }
    EXPECT_EQ(second[0].system, from->measure()->system());
    EXPECT_EQ(second[1].system, to->measure()->system());

    // The segment list is copied before the loop; each segment is unhooked from its system before
    // the slur is removed and deleted.
    for (SpannerSegment* seg : std::vector<SpannerSegment*>(slur->spannerSegments())) {
        seg->setSystem(nullptr);
    }
    score->removeSpanner(slur);
    delete slur;
}

// Tuplets laid out by the system pass of a full layout
#include "engraving/dom/tuplet.h"

TEST_F(PianoScoreLayoutTests, tuplet_gets_its_number_from_the_full_layout_alone)
{
    auto score = makeScore({ .measures = 2, .eighths = false });
    Measure* m = score->firstMeasure();
    // The tuplet is owned by the test through the pointer.
    std::unique_ptr<Tuplet> tuplet(Factory::createTuplet(m, false));
    tuplet->setTrack(0);
    tuplet->setTick(m->tick());
    // Three quarters in the time of two: the tuplet lasts 2/4.
    tuplet->setRatio(Fraction(3, 2));
    tuplet->setBaseLen(TDuration(DurationType::V_QUARTER));
    tuplet->setTicks(Fraction(2, 4));
    for (int beat = 0; beat < 3; ++beat) {
        auto* cr = static_cast<ChordRest*>(m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4))->element(0));
        // The chords at beats 1 to 3 join the tuplet as a reader would join them.
        cr->readAddTuplet(tuplet.get());
    }
    // No number exists before layout.
    ASSERT_FALSE(tuplet->number());

    layoutScore(score.get());
    // Full layout creates the number and gives it the text "3".
    ASSERT_TRUE(tuplet->number());
    EXPECT_EQ(tuplet->number()->xmlText(), orva::String(u"3"));
    // The box may be read even if not yet set; it must be valid.
    const orva::RectF box = tuplet->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    EXPECT_TRUE(box.isValid());
}

// ---- The load road: the hand-written piano file inside a ZIP container, loaded and laid out ----
#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/tvxloader.h"

TEST_F(PianoScoreLayoutTests, the_piano_file_in_a_zip_container_loads_through_the_loader_and_lays_out)
{
    std::ifstream in(std::string(TES_READ460_TEST_DATA) + "/pianoscore.tvx", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();

    orva::ByteArray bytes;
    {
        orva::io::Buffer buf(&bytes);
        buf.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buf);
        // The entry inside the archive carries the score's name; the container's path is given to
        // the reader.
        zip.addFile("Piano.tvxx", orva::ByteArray(file.data(), file.size()));
        zip.close();
    }
    orva::io::Buffer rbuf(&bytes);
    TvxReader::Params params;
    params.device = &rbuf;
    params.filePath = "Piano.tvxz";
    TvxReader reader(params);
    // The reader must open the in-memory archive before the loader is called.
    ASSERT_TRUE(reader.open().success());

    auto score = std::make_unique<MasterScore>();
    prepare(score.get());
    rw::ReadInOutData data;
    TvxLoader loader;
    // The loader reads the score entry out of the opened container.
    const orva::Ret ret = loader.loadTvxz(score.get(), reader, &data);
    ASSERT_TRUE(ret.success()) << ret.text();
    // The file's format number is kept on the score.
    EXPECT_EQ(score->mscVersion(), 470);
    ASSERT_EQ(score->nstaves(), 2u);
    EXPECT_EQ(score->nmeasures(), kMeasures);

    layoutScore(score.get());
    EXPECT_FALSE(score->pages().empty());
    EXPECT_FALSE(score->systems().empty());
}

// ---- Writing: the laid-out piano score saved in the current format and read back ----
#include "engraving/rw/write/writer.h"

TEST_F(PianoScoreLayoutTests, the_laid_out_piano_score_writes_reads_back_and_writes_the_same_document)
{
    // The previous value is saved so it can be restored at the end.
    const bool testMode = Quenor::testMode;
    Quenor::testMode = true;
    auto score = makeScore({ .measures = 8 });
    layoutScore(score.get());

    // Writes the score into an in-memory buffer and returns the document as text.
    auto writeDoc = [](Score* s) {
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        EXPECT_TRUE(write::Writer(nullptr).writeScore(s, &buf, nullptr));
        return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
    };
    // Prepares a new score and reads a document into it with the current-format reader.
    auto readDoc = [](const std::string& doc) {
        auto s = std::make_unique<MasterScore>();
        prepare(s.get());
        XmlReader xml(orva::ByteArray(doc.data(), doc.size()));
        const orva::Ret ret = read460::Read460().readScoreFile(s.get(), xml, nullptr);
        EXPECT_TRUE(ret.success()) << ret.text();
        return s;
    };
    // Counts chords on the first track over the whole score, following segments across measures.
    auto chordCount = [](const Score* s) {
        size_t n = 0;
        for (const Segment* seg = s->firstMeasure()->first(SegmentType::ChordRest); seg;
             seg = seg->next1(SegmentType::ChordRest)) {
            n += seg->element(0) && seg->element(0)->type() == ElementType::CHORD ? 1 : 0;
        }
        return n;
    };

    // The score built in code, laid out, then saved and read back.
    auto reread = readDoc(writeDoc(score.get()));
    EXPECT_EQ(reread->nstaves(), score->nstaves());
    EXPECT_EQ(reread->nmeasures(), score->nmeasures());
    EXPECT_EQ(reread->lastMeasure()->endTick(), score->lastMeasure()->endTick());
    EXPECT_EQ(chordCount(reread.get()), chordCount(score.get()));

    // What was read back and laid out saves to a document that reads back to itself.
    layoutScore(reread.get());
    // What was read and laid out is written as the reference document.
    const std::string written = writeDoc(reread.get());
    auto again = readDoc(written);
    layoutScore(again.get());
    // Reading, laying out and writing again must give the same document byte for byte.
    EXPECT_EQ(writeDoc(again.get()), written);
    // The setting is restored for later tests.
    Quenor::testMode = testMode;
}

// Layout turns a user's bar line at a repeat end into a generated end-repeat; the repeat
// itself must still reach the file and come back.
TEST_F(PianoScoreLayoutTests, a_repeat_end_over_a_user_bar_line_survives_writing_and_reading)
{
    const bool testMode = Quenor::testMode;
    // Changed for this test; restored at its end.
    Quenor::testMode = true;
    auto score = makeScore({ .measures = 4 });
    Measure* second = score->firstMeasure()->nextMeasure();
    ASSERT_TRUE(second);
    // The end bar line segment of the second measure.
    Segment* s = second->getSegmentR(SegmentType::EndBarLine, second->ticks());
    // Any bar line already there is removed and deleted first.
    if (EngravingItem* old = s->element(0)) {
        s->remove(old);
        delete old;
    }
    BarLine* user = Factory::createBarLine(s);
    user->setTrack(0);
    // The user's bar line is a double bar line.
    user->setBarLineType(BarLineType::DOUBLE);
    s->add(user);
    second->setRepeatEnd(true);
    layoutScore(score.get());
    // After layout the user's bar line has become an end repeat.
    ASSERT_EQ(user->barLineType(), BarLineType::END_REPEAT);

    orva::ByteArray data;
    orva::io::Buffer buf(&data);
    buf.open(orva::io::IODevice::WriteOnly);
    ASSERT_TRUE(write::Writer(nullptr).writeScore(score.get(), &buf, nullptr));
    auto reread = std::make_unique<MasterScore>();
    prepare(reread.get());
    XmlReader xml(data);
    // The written document is read into a new score and laid out.
    ASSERT_TRUE(read460::Read460().readScoreFile(reread.get(), xml, nullptr).success());
    layoutScore(reread.get());

    const Measure* again = reread->firstMeasure()->nextMeasure();
    ASSERT_TRUE(again);
    // The repeat mark and the end-repeat bar line both come back from the file.
    EXPECT_TRUE(again->repeatEnd());
    const Segment* es = again->findSegmentR(SegmentType::EndBarLine, again->ticks());
    ASSERT_TRUE(es && es->element(0));
    EXPECT_EQ(static_cast<const BarLine*>(es->element(0))->barLineType(), BarLineType::END_REPEAT);
    Quenor::testMode = testMode;
}

// ---- Start-up and the engraving project: the piano file loaded and set up by a started engraving module ----
#include "global/internal/baseapplication.h"
#include "global/modularity/ioc.h"
#include "draw/drawmodule.h"
#include "engraving/engravingmodule.h"
#include "engraving/engravingproject.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/internal/engravingconfiguration.h"

namespace {
class PianoE2EApplication : public orva::BaseApplication
{
public:
    PianoE2EApplication()
        : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 33104 })) {}

    void setup() override {}
    ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
    size_t contextCount() const override { return 0; }
    std::vector<ivra::modularity::ContextPtr> contexts() const override { return {}; }
};
}

TEST(PianoScoreProjectTests, the_piano_file_loads_into_an_engraving_project_of_a_started_module_and_is_laid_out)
{
    auto app = std::make_shared<PianoE2EApplication>();
    orva::draw::DrawModule draw;
    EngravingModule module;
    draw.setApplication(app);
    module.setApplication(app);
    // Only exports, imports and init run here, enough for a project to find its services.
    draw.registerExports();
    module.registerExports();
    module.resolveImports();
    draw.onInit(orva::IApplication::RunMode::NoGui);
    module.onInit(orva::IApplication::RunMode::NoGui);
    const auto provider = module.ioc()->resolve<IEngravingElementsProvider>("e2e", "");
    ASSERT_TRUE(provider);
    // The number of live items before loading, used to check that they are all released later.
    const size_t liveBefore = provider->elements().size();

    std::ifstream in(std::string(TES_READ460_TEST_DATA) + "/pianoscore.tvx", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    orva::ByteArray bytes;
    {
        orva::io::Buffer buf(&bytes);
        buf.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buf);
        zip.addFile("Piano.tvxx", orva::ByteArray(file.data(), file.size()));
        zip.close();
    }
    orva::io::Buffer rbuf(&bytes);
    TvxReader::Params params;
    params.device = &rbuf;
    params.filePath = "Piano.tvxz";
    TvxReader reader(params);
    ASSERT_TRUE(reader.open().success());

    {
        // As the preview does: forced load and set-up
        EngravingProjectPtr project = EngravingProject::create(app->iocContext());
        // Loaded with forcing on, as is the set-up below.
        ASSERT_TRUE(project->loadTvxz(reader, nullptr, true).success());
        const orva::Ret ret = project->setupMasterScore(true);
        EXPECT_TRUE(ret.success()) << ret.text();
        // The forced load still finds nothing corrupted in this file.
        EXPECT_FALSE(project->isCorruptedUponLoading());

        MasterScore* score = project->masterScore();
        EXPECT_EQ(score->nmeasures(), kMeasures);
        EXPECT_FALSE(score->pages().empty());
        // The score's configuration is the module's own.
        EXPECT_EQ(score->configuration(), static_cast<const IEngravingConfiguration*>(module.configuration().get()));
        // Every item of the score went through the live-object register
        EXPECT_TRUE(provider->elements().count(score));
        // The piano score adds more than a hundred live items.
        EXPECT_GT(provider->elements().size(), liveBefore + 100);
    }
    // The project was destroyed at the end of the block, and every item it had registered is gone.
    EXPECT_EQ(provider->elements().size(), liveBefore);

    // The same clean-up as the fixture's teardown: module, instrument templates, container.
    module.onDestroy();
    clearInstrumentTemplates();
    ivra::modularity::removeIoC(app->iocContext());
}

// ---- Reading older files: the piano score written by hand as format 4.00 and 4.10 ----
#include "engraving/dom/excerpt.h"

namespace {
TEST_F(PianoScoreLayoutTests, the_piano_files_of_formats_400_and_410_load_lay_out_and_paint_with_their_part_score)
{
    for (const char* file : { "piano400.tvx", "piano410.tvx" }) {
        SCOPED_TRACE(file);
        // Each older file is read from the general reading test data folder.
        std::ifstream in(std::string(TES_RW_TEST_DATA) + "/" + file, std::ios::binary);
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        const std::string data = text.str();

        auto score = std::make_unique<MasterScore>();
        prepare(score.get());
        XmlReader xml(orva::ByteArray(data.data(), data.size()));
        rw::ReadInOutData inout;
        // The loader picks the reader from the file's own format.
        const orva::Ret ret = TvxLoader().readMasterScore(score.get(), xml, false, &inout, nullptr);
        ASSERT_TRUE(ret.success()) << ret.text();
        ASSERT_EQ(score->nstaves(), 2u);
        EXPECT_EQ(score->nmeasures(), 2);
        // Each file brings one part score, which is checked next to the full score.
        ASSERT_EQ(score->excerpts().size(), 1u);
        Score* part = score->excerpts().front()->excerptScore();
        ASSERT_NE(part, nullptr);

        layoutScore(score.get());
        ASSERT_FALSE(score->pages().empty());
        expectInsideMargins(score.get());
        // The part score is laid out on its own.
        layoutScore(part);
        EXPECT_FALSE(part->pages().empty());

        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QPdfWriter writer(&buffer);
        {
            orva::draw::Painter painter(&writer, "pdf");
            rendering::IScoreRenderer::ScorePaintOptions opt;
            opt.forPrint = true;
            opt.targetDpi = writer.logicalDpiX();
            // The painter calls this hook between pages to start a new PDF page.
            opt.newPageHook = [&writer]() { writer.newPage(); };
            rendering::score::Paint::paintScore(&painter, score.get(), opt);
            painter.endDraw();
        }
        buffer.close();
        EXPECT_TRUE(buffer.data().startsWith("%PDF"));
        // The process-wide flag is cleared after each file.
        Quenor::pdfPrinting = false;
    }
}
}

// ---------------------------------------------------------------------------------------------
// Lyrics and the brace: a hyphenated word and a melisma on the upper staff, laid out by the
// full layout and painted; the brace glyph fills the box layout gave it.

#include "engraving/dom/bracket.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/rendering/score/tdraw.h"

TEST_F(PianoScoreLayoutTests, lyrics_get_rows_under_the_staff_dashes_and_an_extender_and_the_brace_fills_its_box)
{
    auto score = makeScore({ .measures = 4 });
    std::vector<Chord*> chords;
    // The first four chords of the first track, collected across measures.
    for (Segment* s = score->firstMeasure()->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        if (s->element(0) && s->element(0)->isChord() && chords.size() < 4) {
            chords.push_back(static_cast<Chord*>(s->element(0)));
        }
    }
    ASSERT_EQ(chords.size(), 4u);
    // Puts a syllable on a chord; a non-zero length makes it a melisma.
    auto lyric = [](Chord* c, const char16_t* text, LyricsSyllabic syl, const Fraction& melisma) {
        Lyrics* l = Factory::createLyrics(c);
        l->setTrack(c->track());
        l->setSyllabic(syl);
        l->setTicks(melisma);
        l->setXmlText(text);
        c->add(l);
        return l;
    };
    // "Hap" and "py" are one word across the second chord, so a dash joins them; "ah" holds for a
    // quarter more, so it gets an extender.
    Lyrics* hap = lyric(chords[0], u"Hap", LyricsSyllabic::BEGIN, Fraction(0, 1));
    Lyrics* py = lyric(chords[2], u"py", LyricsSyllabic::END, Fraction(0, 1));
    Lyrics* ah = lyric(chords[3], u"ah", LyricsSyllabic::SINGLE, Fraction(1, 4));
    layoutScore(score.get());

    // The staff's height is where its bottom line is.
    const double staffBottom = score->staff(0)->staffHeight();
    for (const Lyrics* l : { hap, py, ah }) {
        EXPECT_GT(l->yRelativeToStaff(), staffBottom);
        // All three syllables sit below the staff on the same row as the first.
        EXPECT_NEAR(l->pagePos().y(), hap->pagePos().y(), kEps);
    }
    ASSERT_TRUE(hap->separator());
    ASSERT_TRUE(ah->separator());
    // The last syllable of a word has no separator.
    EXPECT_FALSE(py->separator());
    const auto* dash = static_cast<const LyricsLineSegment*>(hap->separator()->frontSegment());
    const auto* extender = static_cast<const LyricsLineSegment*>(ah->separator()->frontSegment());
    ASSERT_TRUE(dash && extender);
    EXPECT_FALSE(dash->ldata()->lines.empty());
    // The extender is one line and reaches to the right.
    EXPECT_EQ(extender->ldata()->lines.size(), 1u);
    EXPECT_GT(extender->pos2().x(), 0.0);

    // A second layout gives the same rows.
    const double y = hap->pagePos().y();
    layoutScore(score.get());
    EXPECT_NEAR(hap->pagePos().y(), y, kEps);

    const System* system = score->firstMeasure()->system();
    ASSERT_FALSE(system->brackets().empty());
    const Bracket* brace = system->brackets().front();
    drawtests::DrawRecorder rec;
    // The first bracket of the first system, the piano's brace, is drawn on its own.
    rendering::score::TDraw::drawItem(brace, rec.painter(), rendering::PaintOptions());
    const std::vector<drawtests::DrawRecord> recs = rec.records();
    // A single draw call for the brace glyph.
    ASSERT_EQ(recs.size(), 1u);
    const SymId sym = brace->ldata()->braceSymbol;
    // The horizontal scale times the glyph's width must equal the box width from layout.
    EXPECT_NEAR(recs.front().transform.m11() * brace->symWidth(sym), brace->ldata()->bbox().width(), kEps);
}

// ---- Measure insertion: a new measure in the piano score, laid out ----
namespace {
size_t e2eItemsOfSegment(const Measure* m, SegmentType type)
{
    // Looks at the measure's segment of the given kind at its start.
    const Segment* s = m->findSegmentR(type, Fraction(0, 1));
    if (!s) {
        return 0;
    }
    // Counts the slots holding an item: one per staff that has one.
    return std::count_if(s->elist().begin(), s->elist().end(), [](const EngravingItem* e) { return e != nullptr; });
}
}

// Before the first measure the signatures and clefs move into the new measure; in the middle
// they stay. Either way the new measure is laid out with a full-measure rest on both staves.
TEST_F(PianoScoreLayoutTests, an_inserted_measure_takes_the_header_at_the_start_and_is_laid_out_with_rests)
{
    // Before 0 inserts in front of the first measure, before 2 in front of the third.
    for (const int before : { 0, 2 }) {
        SCOPED_TRACE(before);
        auto score = makeScore({ .measures = 4 });
        // Ticks and maps are set up before the first layout.
        score->setUpTempoMap();
        layoutScore(score.get());
        Measure* ref = score->firstMeasure();
        for (int i = 0; i < before; ++i) {
            ref = ref->nextMeasure();
        }
        // Signature counts are taken before the insert.
        const size_t timeSigs = e2eItemsOfSegment(ref, SegmentType::TimeSig);
        const size_t keySigs = e2eItemsOfSegment(ref, SegmentType::KeySig);

        score->startCmd();
        // The insert runs inside a command, so it is done as an edit.
        Measure* nm = static_cast<Measure*>(score->insertMeasure(ref));
        score->endCmd();
        ASSERT_NE(nm, nullptr);
        EXPECT_EQ(nm->nextMeasure(), ref);
        EXPECT_EQ(score->nmeasures(), 5);

        if (before == 0) {
            // At the start, the new measure takes the time and key signatures and the old first
            // measure keeps no time signature.
            EXPECT_EQ(e2eItemsOfSegment(nm, SegmentType::TimeSig), timeSigs);
            EXPECT_EQ(e2eItemsOfSegment(nm, SegmentType::KeySig), keySigs);
            EXPECT_EQ(e2eItemsOfSegment(ref, SegmentType::TimeSig), 0u);
        } else {
            // In the middle, the new measure gets no time signature.
            EXPECT_EQ(e2eItemsOfSegment(nm, SegmentType::TimeSig), 0u);
        }

        layoutScore(score.get());
        EXPECT_NE(nm->system(), nullptr);
        Segment* s = nm->first(SegmentType::ChordRest);
        ASSERT_NE(s, nullptr);
        for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
            // Each staff of the new measure gets a rest that was given a valid box by layout.
            ChordRest* cr = s->cr(track);
            ASSERT_NE(cr, nullptr);
            EXPECT_TRUE(cr->isRest());
            EXPECT_TRUE(cr->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).isValid());
        }
    }
}

// A volta over the last measure of a system ends half a line width before the right edge of
// what that measure's closing segment holds on the volta's staff (not the segment's whole box).
TEST_F(PianoScoreLayoutTests, a_volta_closing_a_system_ends_at_its_staffs_items_in_the_last_segment)
{
    auto score = makeScore({ .measures = 24 });
    // Each measure's ticks are recomputed before layout.
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        m->computeTicks();
    }
    layoutScore(score.get());
    const Measure* last = nullptr;
    for (const System* s : score->systems()) {
        // The last measure of the first system that is not a frame.
        if (!s->vbox() && s->lastMeasure()) {
            last = s->lastMeasure();
            break;
        }
    }
    ASSERT_NE(last, nullptr);
    auto* volta = new Volta(score->rootItem()->dummy()->segment());
    volta->setTrack(0);
    volta->setTick(last->tick());
    volta->setTicks(last->ticks());
    volta->setEndings({ 1 });
    // Added to the score, the volta gets its measure anchors.
    score->addElement(volta);
    layoutScore(score.get());

    System* sys = nullptr;
    // The end point of the volta's line and the system it lies on.
    const orva::PointF end = volta->linePos(Grip::END, &sys);
    EXPECT_EQ(sys, last->system());
    ASSERT_NE(volta->backSegment(), nullptr);
    // The staff the volta's last segment is drawn on.
    const staff_idx_t staffIdx = volta->backSegment()->effectiveStaffIdx();
    ASSERT_NE(staffIdx, orva::nidx);
    // The segment at or before the volta's end tick of one of these kinds.
    Segment* seg = score->tick2leftSegment(volta->tick2(), false,
                                           SegmentType::EndBarLine | SegmentType::ChordRest | SegmentType::StartRepeatBarLine);
    ASSERT_NE(seg, nullptr);
    // Several segments can share that tick; the walk goes back over them to take the end bar line
    // if there is one.
    for (Segment* s = seg; s && s->tick() == seg->tick(); s = s->prev1MMenabled()) {
        if (s->segmentType() == SegmentType::EndBarLine) {
            seg = s;
            break;
        }
    }
    // Half the volta's line width, converted from spatium units.
    const double halfLine = 0.5 * volta->lineWidth().val() * volta->spatium();
    // The expected end: segment x plus measure x plus the right edge of what that segment holds on
    // the volta's staff, less half the line width.
    EXPECT_NEAR(end.x(), seg->x() + seg->measure()->x() + seg->staffShape(staffIdx).right() - halfLine, kEps);

    // The segment list is copied before the loop; each segment is unhooked from its system before
    // the volta is removed and deleted.
    for (SpannerSegment* s : std::vector<SpannerSegment*>(volta->spannerSegments())) {
        s->setSystem(nullptr);
    }
    score->removeElement(volta);
    delete volta;
}
