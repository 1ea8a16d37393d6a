#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/range.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/volta.h"
#include "engraving/types/symid.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

namespace {
//! What a voice holds, in a form two scores can be compared by.
struct CrInfo {
    int tick;
    int ticks;
    ElementType type;
    std::vector<int> pitches;
    std::vector<bool> tiedForward;
    bool inTuplet;
    bool operator==(const CrInfo&) const = default;
};

std::vector<CrInfo> voiceContent(Score* score, track_idx_t track)
{
    std::vector<CrInfo> out;
    for (Segment* s = score->firstMeasure()->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        ChordRest* cr = s->cr(track);
        if (!cr) {
            continue;
        }
        CrInfo info { s->tick().ticks(), cr->ticks().ticks(), cr->type(), {}, {}, cr->tuplet() != nullptr };
        if (cr->isChord()) {
            for (Note* n : static_cast<Chord*>(cr)->notes()) {
                info.pitches.push_back(n->pitch());
                info.tiedForward.push_back(n->tieFor() && n->tieFor()->endNote());
            }
        }
        out.push_back(info);
    }
    return out;
}
}

class ScoreRangeTests : public scoreopstest::ScoreOpsFixture
{
protected:
    //! An empty target of the same shape as the source: one staff, count empty 4/4 measures.
    std::unique_ptr<MasterScore> emptyTarget(int count)
    {
        std::unique_ptr<MasterScore> source = std::move(score);
        build({ 1 }, 0);
        for (int i = 0; i < count; ++i) {
            appendMeasure(false);
        }
        std::unique_ptr<MasterScore> target = std::move(score);
        score = std::move(source);
        return target;
    }

    void setPitch(Chord* c, int pitch)
    {
        c->notes().front()->setPitch(pitch);
    }

    void tie(Note* a, Note* b)
    {
        Tie* t = Factory::createTie(a);
        t->setEndNote(b);
        a->add(t);
        b->setTieBack(t);
    }

    //! Replaces the quarters of the measure from the beat on by a triplet of quarters.
    Tuplet* tripletOfQuarters(int measureIdx, int beat)
    {
        Measure* m = measure(measureIdx);
        for (int b = beat; b < beat + 2; ++b) {
            Segment* s = crSegment(measureIdx, b);
            ChordRest* old = s->cr(0);
            s->remove(old);
            delete old;
        }
        Tuplet* t = new Tuplet(m);
        t->setTrack(0);
        t->setRatio(Fraction(3, 2));
        t->setBaseLen(TDuration(DurationType::V_QUARTER));
        t->setTicks(Fraction(2, 4));
        t->setTick(m->tick() + Fraction(beat, 4));
        for (int i = 0; i < 3; ++i) {
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4) + Fraction(i, 6));
            Chord* c = addChord(s, 0, Fraction(1, 4), 1);
            c->setDurationType(TDuration(DurationType::V_QUARTER));
            setPitch(c, 70 + i);
            t->add(c);
            c->setTuplet(t);
        }
        return t;
    }
};

TEST_F(ScoreRangeTests, two_measures_lifted_out_and_poured_back_are_the_same_music)
{
    build({ 1 }, 2);
    // A tie across the bar line and a triplet in the second measure.
    setPitch(static_cast<Chord*>(cr(0, 3, 0)), 63);
    setPitch(static_cast<Chord*>(cr(1, 0, 0)), 63);
    tie(note(0, 3, 0), note(1, 0, 0));
    tripletOfQuarters(1, 2);

    ScoreRange range;
    range.read(crSegment(0, 0), measure(1)->last(), true);
    EXPECT_EQ(range.ticks(), Fraction(2, 1));
    ASSERT_EQ(range.tracks().size(), 4u);

    std::unique_ptr<MasterScore> target = emptyTarget(2);
    ASSERT_TRUE(range.write(target.get(), Fraction(0, 1)));

    EXPECT_EQ(voiceContent(target.get(), 0), voiceContent(score.get(), 0));
    Note* tiedEnd = static_cast<Chord*>(target->firstMeasure()->nextMeasure()->first(SegmentType::ChordRest)->cr(0))->notes()[0];
    ASSERT_TRUE(tiedEnd->tieBack());
    EXPECT_EQ(tiedEnd->tieBack()->startNote()->chord()->tick(), Fraction(3, 4));
    // Voices 2 to 4 held a single rest each and write nothing.
    for (track_idx_t t = 1; t < 4; ++t) {
        EXPECT_TRUE(voiceContent(target.get(), t).empty()) << t;
    }
}

TEST_F(ScoreRangeTests, a_note_crossing_a_bar_line_is_split_into_tied_pieces_and_read_back_whole)
{
    build({ 1 }, 1);
    // One whole-note chord.
    for (int b = 1; b < 4; ++b) {
        Segment* s = crSegment(0, b);
        ChordRest* old = s->cr(0);
        s->remove(old);
        delete old;
    }
    cr(0, 0, 0)->setTicks(Fraction(1, 1));
    cr(0, 0, 0)->setDurationType(Fraction(1, 1));

    ScoreRange range;
    range.read(crSegment(0, 0), measure(0)->last(), false);
    std::unique_ptr<MasterScore> target = emptyTarget(3);
    // Written from the half: a half note here, tied to a half in the next measure.
    ASSERT_TRUE(range.write(target.get(), Fraction(2, 4)));
    const std::vector<CrInfo> written = voiceContent(target.get(), 0);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].tick, 960);
    EXPECT_EQ(written[0].ticks, 960);
    EXPECT_EQ(written[1].tick, 1920);
    EXPECT_EQ(written[1].ticks, 960);
    EXPECT_TRUE(written[0].tiedForward.at(0));

    // Reading the split pieces back gives one chord of the summed length.
    Measure* m0 = target->firstMeasure();
    TrackList list(nullptr, 0);
    list.read(m0->findSegmentR(SegmentType::ChordRest, Fraction(2, 4)), m0->nextMeasure()->findSegmentR(SegmentType::ChordRest,
                                                                                                        Fraction(0, 1))->next());
    ASSERT_FALSE(list.items().empty());
    ASSERT_TRUE(list.items().front()->isChord());
    EXPECT_EQ(static_cast<Chord*>(list.items().front())->ticks(), Fraction(1, 1));
}

TEST_F(ScoreRangeTests, a_tuplet_splits_in_halves_at_a_bar_line_or_fails_when_it_cannot)
{
    struct Case {
        int writeAtEighths;
        bool written;
    };
    // The triplet of quarters is half a whole note long: with a quarter of room it splits in two.
    const Case cases[] = { { 6, true }, { 7, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writeAtEighths);
        build({ 1 }, 1);
        tripletOfQuarters(0, 0);
        ScoreRange range;
        range.read(crSegment(0, 0), crSegment(0, 2), false);
        std::unique_ptr<MasterScore> target = emptyTarget(3);
        Quenor::_error = TsError::TS_NO_ERROR;
        EXPECT_EQ(range.write(target.get(), Fraction(c.writeAtEighths, 8)), c.written);
        if (!c.written) {
            EXPECT_EQ(Quenor::_error, TsError::CANNOT_SPLIT_TUPLET);
        } else {
            // The middle note is cut at the bar line into two tied eighths, one in each half.
            const std::vector<CrInfo> v = voiceContent(target.get(), 0);
            ASSERT_EQ(v.size(), 4u);
            for (const CrInfo& i : v) {
                EXPECT_TRUE(i.inTuplet);
            }
            EXPECT_EQ(v[1].ticks, 240);
            EXPECT_TRUE(v[1].tiedForward.at(0));
            ChordRest* second = target->firstMeasure()->nextMeasure()->first(SegmentType::ChordRest)->cr(0);
            ASSERT_TRUE(second->tuplet());
            EXPECT_TRUE(second->tuplet()->generated());
            EXPECT_EQ(second->tuplet()->ticks(), Fraction(1, 4));
        }
        Quenor::_error = TsError::TS_NO_ERROR;
    }
}

TEST_F(ScoreRangeTests, gaps_rests_and_truncation_keep_the_length)
{
    build({ 1 }, 1);
    // Beats 2 and 3 are rests: the list joins them into one.
    for (int b = 2; b < 4; ++b) {
        Segment* s = crSegment(0, b);
        ChordRest* old = s->cr(0);
        s->remove(old);
        delete old;
        addRest(s, 0, Fraction(1, 4));
    }
    TrackList list(nullptr, 0);
    list.read(crSegment(0, 0), measure(0)->last());
    ASSERT_EQ(list.items().size(), 3u);
    EXPECT_EQ(list.ticks(), Fraction(1, 1));
    EXPECT_EQ(static_cast<Rest*>(list.items().back())->ticks(), Fraction(2, 4));

    EXPECT_FALSE(list.truncate(Fraction(3, 4)));
    EXPECT_EQ(list.ticks(), Fraction(1, 1));
    EXPECT_TRUE(list.truncate(Fraction(1, 4)));
    EXPECT_EQ(list.ticks(), Fraction(3, 4));
    EXPECT_TRUE(list.truncate(Fraction(1, 4)));
    EXPECT_EQ(list.items().size(), 2u);
    // A chord at the end cannot be cut.
    EXPECT_FALSE(list.truncate(Fraction(1, 4)));

    list.appendGap(Fraction(1, 8), score.get());
    EXPECT_EQ(list.ticks(), Fraction(5, 8));
    EXPECT_TRUE(list.items().back()->isRest());
}

// Rewriting 4/4 as 2/4: what hangs on measures finds the measure that now holds its place. An
// end repeat stays on the bar line at its tick (with the repeat flag), a spacer goes to the
// measure holding the old middle, "fine" closes the measure ending at its tick and a segno opens
// the measure starting there.
TEST_F(ScoreRangeTests, bar_lines_spacers_and_markers_find_their_measures_after_a_rewrite)
{
    build({ 1 }, 2);
    Segment* endSeg = measure(0)->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    BarLine* bl = Factory::createBarLine(endSeg);
    bl->setTrack(0);
    bl->setGenerated(false);
    bl->setBarLineType(BarLineType::END_REPEAT);
    endSeg->add(bl);
    Spacer* sp = Factory::createSpacer(measure(0));
    sp->setSpacerType(SpacerType::UP);
    sp->setGap(Spatium(3.0));
    sp->setTrack(0);
    measure(0)->add(sp);
    Marker* fine = Factory::createMarker(measure(0));
    fine->setMarkerType(MarkerType::FINE);
    fine->setTrack(0);
    measure(0)->add(fine);
    Marker* segno = Factory::createMarker(measure(1));
    segno->setMarkerType(MarkerType::SEGNO);
    segno->setTrack(0);
    measure(1)->add(segno);

    ScoreRange range;
    range.read(crSegment(0, 0), measure(1)->last(), true);
    ASSERT_EQ(range.barLines().size(), 1u);
    ASSERT_EQ(range.spacers().size(), 1u);
    ASSERT_EQ(range.jumpsAndMarkers().size(), 2u);

    // Four empty 2/4 measures.
    std::unique_ptr<MasterScore> source = std::move(score);
    build({ 1 }, 0);
    for (int i = 0; i < 4; ++i) {
        Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
        m->setTick(Fraction(i, 2));
        m->setTicks(Fraction(2, 4));
        m->setTimesig(Fraction(2, 4));
        m->createStaves(0);
        score->measures()->append(m);
    }
    ASSERT_TRUE(range.write(score.get(), Fraction(0, 1)));

    auto markerIn = [](const Measure* m, MarkerType t) {
        for (const EngravingItem* e : m->el()) {
            if (e->type() == ElementType::MARKER && static_cast<const Marker*>(e)->markerType() == t) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(measure(1)->repeatEnd());
    const Segment* end1 = measure(1)->findSegmentR(SegmentType::EndBarLine, Fraction(2, 4));
    ASSERT_TRUE(end1);
    const EngravingItem* restored = end1->element(0);
    ASSERT_TRUE(restored && restored->type() == ElementType::BAR_LINE);
    EXPECT_EQ(static_cast<const BarLine*>(restored)->barLineType(), BarLineType::END_REPEAT);
    EXPECT_FALSE(measure(0)->repeatEnd());
    ASSERT_TRUE(measure(0)->vspacerUp(0));
    EXPECT_EQ(measure(0)->vspacerUp(0)->gap(), Spatium(3.0));
    EXPECT_TRUE(markerIn(measure(1), MarkerType::FINE));
    EXPECT_TRUE(markerIn(measure(2), MarkerType::SEGNO));
    EXPECT_FALSE(markerIn(measure(0), MarkerType::FINE));
    score = std::move(source);
}

// The pieces one measure takes of a chord all keep its marks; only the pieces past a bar line
// are written without them.
TEST_F(ScoreRangeTests, a_chord_keeps_its_marks_on_every_piece_before_the_bar_line_and_loses_them_after)
{
    build({ 1 }, 1);
    for (int b = 0; b < 4; ++b) {
        Segment* s = crSegment(0, b);
        ChordRest* old = s->cr(0);
        s->remove(old);
        delete old;
    }
    // A chord of seven eighths with an accent.
    Chord* c = addChord(crSegment(0, 0), 0, Fraction(7, 8));
    c->setDurationType(TDuration(Fraction(7, 8)));
    Articulation* a = Factory::createArticulation(c);
    a->setSymId(SymId::articAccentAbove);
    a->setTrack(0);
    c->add(a);

    ScoreRange range;
    range.read(crSegment(0, 0), measure(0)->last(), false);
    std::unique_ptr<MasterScore> target = emptyTarget(3);
    // From the fourth eighth: five eighths in two pieces here, a quarter in the next measure.
    ASSERT_TRUE(range.write(target.get(), Fraction(3, 8)));
    Fraction before;
    Fraction after;
    int piecesBefore = 0;
    for (Segment* s = target->firstMeasure()->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        ChordRest* written = s->cr(0);
        if (!written || !written->isChord()) {
            continue;
        }
        const size_t marks = static_cast<Chord*>(written)->articulations().size();
        if (s->tick() < Fraction(1, 1)) {
            before += written->ticks();
            ++piecesBefore;
            EXPECT_EQ(marks, 1u) << s->tick().toString();
        } else {
            after += written->ticks();
            EXPECT_EQ(marks, 0u) << s->tick().toString();
        }
    }
    EXPECT_EQ(piecesBefore, 2);
    EXPECT_EQ(before, Fraction(5, 8));
    EXPECT_EQ(after, Fraction(1, 4));
}

// A volta poured back into whole-note measures: an open one is made a whole number of measures
// long, rounded past the next measure even when it already was one (two measures become
// three); a closed one survives only when its end still falls on a bar line.
TEST_F(ScoreRangeTests, voltas_are_fitted_to_the_measures_they_are_poured_back_into)
{
    struct Case {
        bool open;
        Fraction length;
        bool kept;
        Fraction written;
    };
    const Case cases[] = {
        { true, Fraction(1, 1), true, Fraction(1, 1) },
        { true, Fraction(1, 2), true, Fraction(1, 1) },
        { true, Fraction(3, 2), true, Fraction(2, 1) },
        { true, Fraction(2, 1), true, Fraction(3, 1) },
        { false, Fraction(2, 1), true, Fraction(2, 1) },
        { false, Fraction(3, 2), false, Fraction(0, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + " " + c.length.toString().toStdString());
        // Four empty measures: the rewrite takes the volta out and the range puts it back.
        build({ 1 }, 0);
        for (int i = 0; i < 4; ++i) {
            appendMeasure(false);
        }
        Volta* v = Factory::createVolta(score->rootItem()->dummy());
        v->setVoltaType(c.open ? Volta::Type::OPEN : Volta::Type::CLOSED);
        v->setTrack(0);
        v->setTick(Fraction(0, 1));
        v->setTicks(c.length);
        score->addSpanner(v);

        ScoreRange range;
        range.read(measure(0)->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)),
                   measure(3)->getSegmentR(SegmentType::EndBarLine, Fraction(1, 1)), true);
        ASSERT_EQ(range.spanners().size(), 1u);
        score->removeSpanner(v);
        delete v;
        ASSERT_TRUE(range.write(score.get(), Fraction(0, 1)));
        std::vector<const Spanner*> voltas;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            if (sp->type() == ElementType::VOLTA) {
                voltas.push_back(sp);
            }
        }
        ASSERT_EQ(voltas.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(voltas.front()->tick(), Fraction(0, 1));
            EXPECT_EQ(voltas.front()->ticks(), c.written);
        }
    }
}
