// One small piano score carried through every stage the engine has: built in
// code, then looked up by tick, walked segment by segment and restructured by
// staff. Later stages (layout, painting, reading) extend this same score.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engraving/dom/chord.h"


#include "engraving/dom/bracketitem.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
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
#include "engraving/dom/vbox.h"
#include "engraving/types/symid.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int MEASURES = 4;
constexpr int BEATS = 4;

//! A title frame and four 4/4 measures for a piano (two staves), a rest on
//! every beat of both staves.
class PianoScore : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    void SetUp() override
    {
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
            staff->init(&pianoTemplate, nullptr, i);
        }

        System* dummySystem = score->rootItem()->dummy()->system();
        title = Factory::createTitleVBox(dummySystem);
        score->measures()->append(title);

        for (int m = 0; m < MEASURES; ++m) {
            Measure* measure = Factory::createMeasure(dummySystem);
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(4, 4));
            measure->setTimesig(Fraction(4, 4));
            for (int beat = 0; beat < BEATS; ++beat) {
                Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
                    Rest* rest = Factory::createRest(s);
                    rest->setTrack(track);
                    rest->setTicks(Fraction(1, 4));
                    s->add(rest);
                }
            }
            measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
            measures.push_back(measure);
            score->measures()->append(measure);
        }
    }

    std::vector<SegmentType> segmentTypes(const Measure* m) const
    {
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
        EngravingItem* rest = s->element(track);
        s->remove(rest);
        delete rest;
        Chord* chord = Factory::createChord(s);
        chord->setTrack(track);
        chord->setTicks(len);
        chord->setDurationType(TDuration(len));
        for (int pitch : pitches) {
            Note* n = Factory::createNote(chord);
            n->setPitch(pitch);
            chord->add(n);
            n->setupAfterRead(s->tick(), false);
            n->updateLine();
        }
        s->add(chord);
        return chord;
    }



    InstrumentTemplate pianoTemplate;
    std::unique_ptr<MasterScore> score;
    VBox* title = nullptr;
    std::vector<Measure*> measures;
};
}

TEST_F(PianoScore, title_frame_and_first_measure_are_found_at_tick_zero_in_order)
{
    const std::vector<MeasureBase*> atZero = score->measures()->measureBasesAtTick(0);
    ASSERT_EQ(atZero.size(), 2u);
    EXPECT_EQ(atZero[0], title);
    EXPECT_EQ(atZero[1], measures[0]);
    EXPECT_EQ(score->first(), title);
    EXPECT_EQ(score->firstMeasure(), measures[0]);
    EXPECT_EQ(score->tick2measure(Fraction(0, 1)), measures[0]);
    // A frame has no length, so only the measure covers tick 0.
    EXPECT_EQ(score->tick2measureBase(Fraction(0, 1)), measures[0]);
    EXPECT_TRUE(title->isBefore(measures[0]));
    EXPECT_FALSE(measures[0]->isBefore(title));
}

TEST_F(PianoScore, every_tick_finds_its_measure_and_segment)
{
    for (int m = 0; m < MEASURES; ++m) {
        for (int beat = 0; beat < BEATS; ++beat) {
            const Fraction tick = Fraction(m, 1) + Fraction(beat, 4);
            SCOPED_TRACE(tick.ticks());
            EXPECT_EQ(score->tick2measure(tick), measures[m]);
            Segment* s = score->tick2segment(tick, true, SegmentType::ChordRest);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->tick(), tick);
            EXPECT_EQ(s->measure(), measures[m]);
            EXPECT_NE(s->element(0), nullptr);
            EXPECT_NE(s->element(4), nullptr);
        }
    }
    // The end of the score still finds the last measure and its end bar line.
    EXPECT_EQ(score->tick2measure(Fraction(MEASURES, 1)), measures.back());
    Segment* end = score->tick2segment(Fraction(MEASURES, 1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->segmentType(), SegmentType::EndBarLine);
    EXPECT_EQ(score->tick2measure(Fraction(MEASURES, 1) + Fraction(1, 1920)), nullptr);
}

TEST_F(PianoScore, segment_walk_crosses_measures_in_tick_order)
{
    Segment* s = measures[0]->first(SegmentType::ChordRest);
    int count = 0;
    Fraction last(-1, 1);
    for (; s; s = s->next1(SegmentType::ChordRest)) {
        EXPECT_TRUE(last < s->tick());
        last = s->tick();
        ++count;
    }
    EXPECT_EQ(count, MEASURES * BEATS);
    EXPECT_EQ(score->tick2rightSegment(Fraction(3, 8))->tick(), Fraction(2, 4));
    EXPECT_EQ(score->tick2leftSegment(Fraction(3, 8))->tick(), Fraction(1, 4));
}

TEST_F(PianoScore, segments_keep_their_kinds_in_order_within_a_measure)
{
    Measure* m = measures[0];
    m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    m->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    m->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    const std::vector<SegmentType> types = segmentTypes(m);
    const std::vector<SegmentType> expected {
        SegmentType::HeaderClef, SegmentType::KeySig, SegmentType::TimeSig, SegmentType::ChordRest,
        SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::EndBarLine,
    };
    EXPECT_EQ(types, expected);
    EXPECT_TRUE(m->segments().check());
    // The first segment at tick 0 is the clef, the last is the chord-rest column.
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), true)->segmentType(), SegmentType::HeaderClef);
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), false)->segmentType(), SegmentType::ChordRest);
}

TEST_F(PianoScore, staff_slots_follow_staff_insertion_removal_and_sorting)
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
        m->insertStaff(nullptr, 1);
    }
    EXPECT_EQ(s->elist().size(), 12u);
    EXPECT_EQ(s->element(0), upper);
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
        MStaff* ms = m->mstaff(1);
        m->removeStaves(1, 2);
        m->removeMStaff(ms, 1);
        delete ms;
    }
    EXPECT_EQ(s->elist().size(), 8u);
    EXPECT_EQ(s->element(0), lower);
    EXPECT_EQ(s->element(4), upper);
    EXPECT_EQ(upper->track(), 4u);
    // The tick index is untouched by staff changes.
    EXPECT_EQ(score->tick2measure(Fraction(5, 2)), measures[2]);
}

TEST_F(PianoScore, tick_index_is_rebuilt_after_inserting_a_measure)
{
    // A measure put in front of the second one; ticks are reassigned, the index
    // rebuilt once.
    Measure* added = Factory::createMeasure(score->rootItem()->dummy()->system());
    added->setTicks(Fraction(4, 4));
    added->setNext(measures[1]);
    score->measures()->add(added);
    Fraction tick(0, 1);
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        mb->setTick(tick);
        tick += mb->ticks();
    }
    score->measures()->updateTickIndex();
    EXPECT_EQ(score->measures()->size(), MEASURES + 2);
    EXPECT_EQ(score->tick2measure(Fraction(1, 1)), added);
    EXPECT_EQ(score->tick2measure(Fraction(2, 1)), measures[1]);
    EXPECT_EQ(added->index(), 2);
    EXPECT_EQ(measures[1]->first(SegmentType::ChordRest)->tick(), Fraction(2, 1));
}

TEST_F(PianoScore, repeat_on_the_second_measure_unrolls_playback_and_converts_ticks_both_ways)
{
    constexpr int BAR = 1920;
    measures[1]->setRepeatEnd(true);
    measures[1]->setRepeatCount(2);
    score->tempomap()->setTempo(0, 2.0);
    score->setPlaylistDirty();

    RepeatList* rl = score->repeatList();
    ASSERT_EQ(rl->size(), 2u);
    // Measures 1-2, then 1-4: six bars played.
    EXPECT_EQ(rl->ticks(), 6 * BAR);
    for (int utick = 0; utick < rl->ticks(); utick += BAR / 4) {
        SCOPED_TRACE(utick);
        const int tick = rl->utick2tick(utick);
        const int expected = utick < 2 * BAR ? utick : utick - 2 * BAR;
        EXPECT_EQ(tick, expected);
        // The first occurrence of a tick is the one tick2utick answers: measures 1-2
        // on the first pass, 3-4 only on the second.
        EXPECT_EQ(rl->tick2utick(tick), tick < 2 * BAR ? tick : tick + 2 * BAR);
        EXPECT_DOUBLE_EQ(score->utick2utime(utick), utick / 960.0);
        EXPECT_EQ(score->utime2utick(utick / 960.0), utick);
    }

    // Without expansion the written order plays once.
    score->setExpandRepeats(false);
    EXPECT_EQ(score->repeatList()->ticks(), MEASURES * BAR);
    EXPECT_EQ(score->repeatList()->size(), 1u);
}

TEST_F(PianoScore, layout_requests_land_in_the_command_state)
{
    CmdState& cs = score->cmdState();
    cs.reset();
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    score->setLayout(s->tick(), 1, s->element(4));
    EXPECT_EQ(cs.startTick(), Fraction(2, 1));
    EXPECT_EQ(cs.endTick(), Fraction(2, 1));
    EXPECT_EQ(cs.startStaff(), 1u);
    EXPECT_EQ(cs.updateMode(), UpdateMode::Layout);

    // An invalid tick records nothing; a whole-score request covers every staff.
    cs.reset();
    score->setLayout(Fraction(-1, 1), 0, nullptr);
    EXPECT_EQ(cs.updateMode(), UpdateMode::NoUpdate);
    score->setLayoutAll(orva::nidx, measures[0]);
    EXPECT_EQ(cs.startTick(), Fraction(0, 1));
    EXPECT_EQ(cs.endTick(), Fraction(std::numeric_limits<int>::max(), 1));
    EXPECT_EQ(cs.startStaff(), 0u);
    EXPECT_EQ(cs.endStaff(), 1u);
}

TEST_F(PianoScore, beat_types_follow_the_time_signature_map)
{
    score->sigmap()->add(0, Fraction(4, 4));
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1)), BeatType::Downbeat);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(2, 4)), BeatType::SimpleStressed);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(1, 4)), BeatType::SimpleUnstressed);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(1, 8)), BeatType::Subbeat);
    // Past the end of the score there is no beat.
    EXPECT_EQ(score->tick2beatType(Fraction(MEASURES + 1, 1)), BeatType::Subbeat);
}

TEST_F(PianoScore, chords_read_in_any_order_keep_their_notes_sorted_and_tied_through_the_measure)
{
    Measure* m = measures[1];
    std::vector<Chord*> chords;
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        chords.push_back(replaceRestByChord(s, 0, { 67, 60, 64 }));
    }
    ASSERT_EQ(chords.size(), size_t(BEATS));
    for (Chord* c : chords) {
        ASSERT_EQ(c->notes().size(), 3u);
        EXPECT_EQ(c->downNote()->pitch(), 60);
        EXPECT_EQ(c->upNote()->pitch(), 67);
        EXPECT_EQ(c->downLine(), 10);   // middle C under the treble clef
        EXPECT_EQ(c->upLine(), 6);
        EXPECT_EQ(c->measure(), m);
        EXPECT_TRUE(c->shouldHaveStem());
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
    EXPECT_EQ(chords[0]->endTickIncludingTied(), m->endTick());
    EXPECT_EQ(chords[2]->notes()[1]->playTicks(), Fraction(1, 1).ticks());
    EXPECT_EQ(chords[3]->notes()[2]->firstTiedNote(), chords[0]->notes()[2]);

    // Painting collects each note of every chord once, the rests of the lower staff too.
    std::vector<EngravingItem*> painted;
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        s->scanElements([&painted](EngravingItem* e) { painted.push_back(e); });
    }
    size_t notes = 0;
    size_t rests = 0;
    for (const EngravingItem* e : painted) {
        notes += e->isNote();
        rests += e->isRest();
    }
    EXPECT_EQ(notes, size_t(3 * BEATS));
    EXPECT_EQ(rests, size_t(BEATS));
}

TEST_F(PianoScore, grace_notes_come_before_their_chord_and_rests_pick_symbols_by_value)
{
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    Chord* main = replaceRestByChord(s, 0, { 72 });
    Chord* grace = Factory::createChord(s);
    grace->setNoteType(NoteType::ACCIACCATURA);
    grace->setDurationType(DurationType::V_EIGHTH);
    Note* gn = Factory::createNote(grace);
    gn->setPitch(74);
    grace->add(gn);
    main->add(grace);
    EXPECT_EQ(grace->segment(), s);
    EXPECT_EQ(grace->measure(), measures[2]);
    EXPECT_TRUE(grace->isBefore(main));
    EXPECT_TRUE(grace->showStemSlash());

    Rest* lower = static_cast<Rest*>(s->element(4));
    ASSERT_TRUE(lower->isRest());
    EXPECT_TRUE(grace->isBefore(lower));
    EXPECT_FALSE(lower->isBefore(grace));
    lower->setDurationType(DurationType::V_QUARTER);
    EXPECT_EQ(lower->getSymbol(lower->durationType().type(), 4, 5), SymId::restQuarter);
    EXPECT_EQ(Rest::getDotline(lower->durationType().type()), -1);
}

TEST_F(PianoScore, the_segment_after_a_chord_rest_is_found_across_measures_and_ends_with_the_score)
{
    Rest* first = static_cast<Rest*>(measures[0]->first(SegmentType::ChordRest)->element(0));
    Segment* after = first->nextSegmentAfterCR(SegmentType::ChordRest);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->tick(), Fraction(1, 4));

    Segment* lastSeg = measures.back()->last(SegmentType::ChordRest);
    Rest* last = static_cast<Rest*>(lastSeg->element(4));
    EXPECT_EQ(last->nextSegmentAfterCR(SegmentType::ChordRest), nullptr);
    Segment* bar = last->nextSegmentAfterCR(SegmentType::EndBarLine);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tick(), Fraction(MEASURES, 1));
}

TEST_F(PianoScore, staves_answer_clef_key_and_time_signature_at_ticks)
{
    Staff* upper = score->staff(0);
    Staff* lower = score->staff(1);

    // A key change and a clef change in the third measure, a time signature in the first.
    KeySigEvent d;
    d.setConcertKey(Key::D);
    upper->setKey(Fraction(2, 1), d);
    lower->setKey(Fraction(2, 1), d);
    Segment* clefSeg = measures[2]->getSegmentR(SegmentType::Clef, Fraction(0, 1));
    Clef* clef = Factory::createClef(clefSeg);
    clef->setTrack(4);
    clef->setClefType(ClefType::G);
    clefSeg->add(clef);
    lower->setClef(clef);
    Segment* tsSeg = measures[0]->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(tsSeg);
    ts->setTrack(0);
    ts->setSig(Fraction(4, 4));
    tsSeg->add(ts);
    upper->addTimeSig(ts);

    for (int m = 0; m < MEASURES; ++m) {
        SCOPED_TRACE(m);
        const Fraction tick(m, 1);
        EXPECT_EQ(upper->clef(tick), ClefType::G);
        EXPECT_EQ(lower->clef(tick), m < 2 ? ClefType::F : ClefType::G);
        EXPECT_EQ(upper->key(tick), m < 2 ? Key::C : Key::D);
        EXPECT_EQ(upper->timeSig(tick), ts);
        EXPECT_EQ(lower->timeSig(tick), nullptr);
        EXPECT_EQ(lower->group(tick), Groups::endings(Fraction(4, 4)));
    }
    EXPECT_EQ(lower->nextClefTick(Fraction(0, 1)), Fraction(2, 1));

    // Two measures more in front: the key and clef changes follow.
    for (int i = 0; i < 2; ++i) {
        Measure* more = Factory::createMeasure(score->rootItem()->dummy()->system());
        more->setTick(Fraction(MEASURES + i, 1));
        more->setTicks(Fraction(4, 4));
        score->measures()->append(more);
    }
    lower->insertTime(Fraction(0, 1), Fraction(2, 1));
    EXPECT_EQ(lower->key(Fraction(3, 1)), Key::C);
    EXPECT_EQ(lower->key(Fraction(4, 1)), Key::D);
    EXPECT_EQ(lower->clef(Fraction(3, 1)), ClefType::F);
    EXPECT_EQ(lower->clef(Fraction(4, 1)), ClefType::G);
}

TEST_F(PianoScore, both_staves_share_the_piano_brace)
{
    Staff* upper = score->staff(0);
    Staff* lower = score->staff(1);
    EXPECT_EQ(upper->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(upper->bracketSpan(0), 2u);
    EXPECT_TRUE(upper->barLineSpan());
    EXPECT_EQ(lower->bracketType(0), BracketType::NO_BRACKET);
    EXPECT_EQ(lower->innerBracket(), BracketType::BRACE);
    EXPECT_EQ(upper->innerBracket(), BracketType::NO_BRACKET);
    EXPECT_EQ(upper->idx(), 0u);
    EXPECT_EQ(lower->idx(), 1u);
}

TEST_F(PianoScore, midi_mapping_gives_the_piano_its_channel)
{
    Part* piano = score->parts().front();
    score->checkMidiMapping();
    ASSERT_EQ(score->midiMapping().size(), piano->instrument()->channels().size());
    EXPECT_EQ(score->midiMapping()[0].port(), 0);
    EXPECT_EQ(score->midiMapping()[0].channel(), 0);
    EXPECT_EQ(piano->instrument()->channel(0)->channel(), 0);
    EXPECT_TRUE(score->isSimpleMidiMapping());

    // A drum kit added later takes the drum channel.
    Part* drums = new Part(score.get());
    score->appendPart(drums);
    Instrument* kit = new Instrument(u"drumset");
    kit->setUseDrumset(true);
    drums->setInstrument(kit);
    score->rebuildMidiMapping();
    EXPECT_EQ(score->midiMapping().back().channel(), 9);
}

TEST_F(PianoScore, clef_at_the_end_of_a_measure_stays_when_time_is_inserted_after_it)
{
    Staff* lower = score->staff(1);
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
    clefAt(measures[2], Fraction(1, 2), ClefType::C4);

    lower->insertTime(Fraction(1, 1), Fraction(1, 1));
    EXPECT_EQ(lower->clef(Fraction(1, 1)), ClefType::G);
    EXPECT_EQ(lower->clef(Fraction(5, 2)), ClefType::G);
    EXPECT_EQ(lower->clef(Fraction(7, 2)), ClefType::C4);
    EXPECT_EQ(lower->currentClefTick(Fraction(3, 1)), Fraction(1, 1));
}

TEST_F(PianoScore, tempo_map_build_ticks_the_measures_and_fills_both_maps)
{
    // As a reader leaves it: a measure inserted without ticks, a 3/4 bar at the end and a
    // tempo text on the third measure.
    Measure* added = Factory::createMeasure(score->rootItem()->dummy()->system());
    added->setTicks(Fraction(4, 4));
    added->setTimesig(Fraction(4, 4));
    added->setNext(measures[1]);
    score->measures()->add(added);
    measures.back()->setTicks(Fraction(3, 4));
    measures.back()->setTimesig(Fraction(3, 4));
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    TempoText* tempo = Factory::createTempoText(s);
    tempo->setParent(s);
    tempo->setTempo(BeatsPerSecond(1.5));
    s->add(tempo);

    score->setUpTempoMap();

    Fraction tick(0, 1);
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        EXPECT_EQ(mb->tick(), tick);
        tick += mb->ticks();
    }
    EXPECT_EQ(score->endTick(), Fraction(19, 4));
    EXPECT_EQ(score->tick2measure(Fraction(1, 1)), added);
    EXPECT_EQ(measures[1]->first(SegmentType::ChordRest)->tick(), Fraction(2, 1));
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(0).val(), 2.0);
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(3 * 1920).val(), 1.5);
    EXPECT_EQ(score->tempomap()->size(), 2u);
    EXPECT_EQ(score->sigmap()->timesig(4 * 1920).timesig(), Fraction(3, 4));
    EXPECT_EQ(score->sigmap()->timesig(0).timesig(), Fraction(4, 4));
}

TEST_F(PianoScore, a_tie_across_the_bar_line_connects_after_reading_and_a_slur_spans_the_phrase)
{
    // Last beat of measure 2 tied into the first beat of measure 3, as a file gives it: the tie
    // knows only its start note until the ties are connected.
    Segment* last = measures[1]->last(SegmentType::ChordRest);
    Segment* first = measures[2]->first(SegmentType::ChordRest);
    Chord* from = replaceRestByChord(last, 0, { 67 });
    Chord* to = replaceRestByChord(first, 0, { 67 });
    Tie* tie = Factory::createTie(from->notes()[0]);
    from->notes()[0]->add(tie);
    ASSERT_EQ(tie->endNote(), nullptr);

    score->connectTies();
    EXPECT_EQ(tie->endNote(), to->notes()[0]);
    EXPECT_EQ(to->notes()[0]->tieBack(), tie);
    EXPECT_EQ(to->notes()[0]->firstTiedNote(), from->notes()[0]);
    EXPECT_TRUE(tie->allJumpPointsInactive() == false);

    // A slur from the first beat of measure 2 to the tied note.
    Chord* start = replaceRestByChord(measures[1]->first(SegmentType::ChordRest), 0, { 64 });
    auto slur = std::make_unique<Slur>(score->rootItem()->dummy());
    slur->setTrack(0);
    slur->setTick(start->tick());
    slur->setTick2(to->tick());
    slur->setStartElement(start);
    slur->setEndElement(to);
    EXPECT_EQ(slur->ticks(), Fraction(1, 1));
    EXPECT_EQ(slur->anchor(), Spanner::Anchor::CHORD);
    EXPECT_FALSE(slur->isCrossStaff());
    EXPECT_DOUBLE_EQ(slur->scalingFactor(), 1.0);
    slur->fixupSegments(2);
    ASSERT_EQ(slur->nsegments(), 2u);
    EXPECT_EQ(slur->frontSegment()->spanner(), slur.get());
}
