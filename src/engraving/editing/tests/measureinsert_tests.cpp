// Measure insertion in a master score with a part score, measure length changes and the
// copy with repeats written out, each with undo where the change is recorded.

#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/key.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/style/style.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class MeasureInsertTests : public ScoreOpsFixture
{
protected:
    //! The fixture's score with its measures indexed by tick, as a read score has them.
    void buildScore(const std::vector<int>& stavesPerPart, int measureCount)
    {
        build(stavesPerPart, measureCount);
        score->setUpTempoMap();
    }

    //! A part score of one part of the master, made as the part dialog makes it.
    Score* addPartScore(size_t partIdx)
    {
        std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ score->parts()[partIdx] }, score.get());
        Excerpt* ex = exs.front();
        score->startCmd();
        score->initAndAddExcerpt(ex, false);
        score->endCmd();
        return ex->excerptScore();
    }

    static std::vector<Fraction> measureTicks(const Score* s)
    {
        std::vector<Fraction> ticks;
        for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
            ticks.push_back(m->tick());
        }
        return ticks;
    }

    static std::vector<Fraction> wholes(int n)
    {
        std::vector<Fraction> ticks;
        for (int i = 0; i < n; ++i) {
            ticks.push_back(Fraction(i, 1));
        }
        return ticks;
    }

    //! The chord-rests of the track in the measure as (measure-relative tick, length).
    static std::vector<std::pair<Fraction, Fraction>> contents(const Measure* m, track_idx_t track)
    {
        std::vector<std::pair<Fraction, Fraction>> out;
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (ChordRest* cr = s->cr(track)) {
                out.emplace_back(s->rtick(), cr->actualTicks());
            }
        }
        return out;
    }

    MeasureBase* insert(MeasureBase* before, const Score::InsertMeasureOptions& opt = Score::InsertMeasureOptions())
    {
        score->startCmd();
        MeasureBase* mb = score->insertMeasure(before, opt);
        score->endCmd();
        return mb;
    }
};
}

// The new measure goes in front of the given one (or at the end) in the master and in the part
// score, everything after it moves by one bar, every staff gets a full-measure rest, the part's
// rest is a linked copy of the master's; undo takes it all out again and redo puts it back.
TEST_F(MeasureInsertTests, insertion_at_start_middle_and_end_reaches_the_part_and_undoes)
{
    struct Case {
        const char* name;
        int before; // index of the measure inserted before; -1 appends
        int newIndex;
    };
    const Case cases[] = { { "start", 0, 0 }, { "middle", 1, 1 }, { "end", -1, 3 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildScore({ 1, 1 }, 3);
        Score* part = addPartScore(1);
        ASSERT_NE(part, nullptr);
        // Three measures behind the part's own title frame.
        ASSERT_EQ(part->measures()->size(), 4);
        Measure* oldFirst = score->firstMeasure();

        MeasureBase* mb = insert(c.before < 0 ? nullptr : measure(c.before));
        ASSERT_NE(mb, nullptr);
        ASSERT_TRUE(mb->isMeasure());
        Measure* nm = static_cast<Measure*>(mb);
        EXPECT_EQ(measure(c.newIndex), nm);
        EXPECT_EQ(nm->tick(), Fraction(c.newIndex, 1));
        EXPECT_EQ(nm->ticks(), Fraction(4, 4));
        EXPECT_EQ(measureTicks(score.get()), wholes(4));
        EXPECT_EQ(measureTicks(part), wholes(4));

        Segment* s = nm->first(SegmentType::ChordRest);
        ASSERT_NE(s, nullptr);
        for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
            ChordRest* cr = s->cr(track);
            ASSERT_NE(cr, nullptr);
            EXPECT_TRUE(cr->isRest());
            EXPECT_TRUE(cr->durationType().isMeasure());
        }
        Measure* pm = part->tick2measure(nm->tick());
        ASSERT_NE(pm, nullptr);
        EXPECT_TRUE(pm->isLinked(nm));
        Segment* ps = pm->first(SegmentType::ChordRest);
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(ps->cr(0), nullptr);
        EXPECT_TRUE(ps->cr(0)->isLinked(s->cr(4)));

        score->undoStack()->undo(nullptr);
        EXPECT_EQ(score->measures()->size(), 3);
        EXPECT_EQ(part->measures()->size(), 4);
        EXPECT_EQ(score->firstMeasure(), oldFirst);
        EXPECT_EQ(measureTicks(score.get()), wholes(3));
        EXPECT_EQ(measureTicks(part), wholes(3));

        score->undoStack()->redo(nullptr);
        EXPECT_EQ(measure(c.newIndex), nm);
        EXPECT_EQ(measureTicks(score.get()), wholes(4));
        EXPECT_EQ(measureTicks(part), wholes(4));
    }
}

TEST_F(MeasureInsertTests, a_measure_inside_a_measure_repeat_group_takes_no_measure_before_it)
{
    buildScore({ 1 }, 3);
    measure(1)->setMeasureRepeatCount(2, 0);
    Quenor::_error = TsError::TS_NO_ERROR;
    EXPECT_EQ(insert(measure(1)), nullptr);
    EXPECT_EQ(Quenor::_error, TsError::CANNOT_SPLIT_MEASURE_REPEAT);
    EXPECT_FALSE(Quenor::_errorIsWarning);
    EXPECT_EQ(score->measures()->size(), 3);
    Quenor::_error = TsError::TS_NO_ERROR;
}

// A signature change at the insertion point normally stays with the measure it starts; moving
// the header items takes it into the new measure.
TEST_F(MeasureInsertTests, the_new_measure_continues_the_signature_in_front_unless_header_items_move)
{
    for (const bool moveHeader : { false, true }) {
        SCOPED_TRACE(moveHeader);
        buildScore({ 1 }, 3);
        measure(2)->setTimesig(Fraction(2, 4));
        measure(2)->setTicks(Fraction(2, 4));
        score->setUpTempoMap();
        Score::InsertMeasureOptions opt;
        opt.moveHeaderItems = moveHeader;
        Measure* nm = static_cast<Measure*>(insert(measure(2), opt));
        ASSERT_NE(nm, nullptr);
        EXPECT_EQ(nm->timesig(), moveHeader ? Fraction(2, 4) : Fraction(4, 4));
        EXPECT_EQ(nm->ticks(), nm->timesig());
        EXPECT_EQ(measure(3)->tick(), Fraction(2, 1) + nm->ticks());
    }
}

TEST_F(MeasureInsertTests, an_end_repeat_before_the_insertion_point_moves_to_the_new_measure)
{
    buildScore({ 1 }, 2);
    measure(0)->setRepeatEnd(true);
    Measure* nm = static_cast<Measure*>(insert(measure(1)));
    ASSERT_NE(nm, nullptr);
    EXPECT_TRUE(nm->repeatEnd());
    EXPECT_FALSE(measure(0)->repeatEnd());

    Score::InsertMeasureOptions keep;
    keep.keepPreviousEnd = true;
    measure(2)->setRepeatEnd(true);
    Measure* kept = static_cast<Measure*>(insert(nullptr, keep));
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->repeatEnd());
    EXPECT_TRUE(measure(2)->repeatEnd());
}

// In front of the first measure the new measure takes over the score's header (clef, key and
// time signatures, marked as header) and the start repeat.
TEST_F(MeasureInsertTests, a_measure_put_first_takes_the_header_and_the_start_repeat)
{
    buildScore({ 1 }, 2);
    Measure* oldFirst = measure(0);
    Segment* hc = oldFirst->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    hc->setHeader(true);
    Clef* clef = Factory::createClef(hc);
    clef->setTrack(0);
    clef->setClefType(ClefType::F);
    hc->add(clef);
    Segment* ks = oldFirst->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    ks->setHeader(true);
    KeySig* key = Factory::createKeySig(ks);
    key->setTrack(0);
    KeySigEvent ev;
    ev.setConcertKey(Key::D);
    key->setKeySigEvent(ev);
    ks->add(key);
    Segment* tss = oldFirst->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(tss);
    ts->setTrack(0);
    ts->setSig(Fraction(4, 4));
    tss->add(ts);
    oldFirst->setRepeatStart(true);

    Measure* nm = static_cast<Measure*>(insert(oldFirst));
    ASSERT_NE(nm, nullptr);
    ASSERT_EQ(score->firstMeasure(), nm);

    const Segment* nhc = nm->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    ASSERT_NE(nhc, nullptr);
    EXPECT_TRUE(nhc->header());
    ASSERT_NE(nhc->element(0), nullptr);
    EXPECT_EQ(static_cast<Clef*>(nhc->element(0))->clefType(), ClefType::F);
    const Segment* nks = nm->findSegmentR(SegmentType::KeySig, Fraction(0, 1));
    ASSERT_NE(nks, nullptr);
    EXPECT_TRUE(nks->header());
    ASSERT_NE(nks->element(0), nullptr);
    EXPECT_EQ(static_cast<KeySig*>(nks->element(0))->concertKey(), Key::D);
    const Segment* nts = nm->findSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    ASSERT_NE(nts, nullptr);
    EXPECT_NE(nts->element(0), nullptr);
    EXPECT_TRUE(nm->repeatStart());

    EXPECT_EQ(hc->element(0), nullptr);
    EXPECT_EQ(ks->element(0), nullptr);
    EXPECT_EQ(oldFirst->findSegmentR(SegmentType::TimeSig, Fraction(0, 1)), nullptr);
    EXPECT_FALSE(oldFirst->repeatStart());
}

TEST_F(MeasureInsertTests, a_measure_left_empty_gets_no_rests)
{
    buildScore({ 1 }, 1);
    Score::InsertMeasureOptions opt;
    opt.leaveEmpty = true;
    Measure* nm = static_cast<Measure*>(insert(nullptr, opt));
    ASSERT_NE(nm, nullptr);
    EXPECT_TRUE(contents(nm, 0).empty());
}

// A staff holding one full-measure rest is refilled with rests of the new length; the time after
// the measure moves, the end bar line moves to the new end, and undo puts everything back.
TEST_F(MeasureInsertTests, lengthening_a_measure_rest_refills_it_and_undo_restores_the_end)
{
    build({ 1 }, 0);
    appendMeasure(false);
    appendMeasure(true);
    Rest* full = addRest(measure(0)->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, Fraction(4, 4));
    full->setDurationType(TDuration(DurationType::V_MEASURE));
    score->setUpTempoMap();

    score->startCmd();
    measure(0)->adjustToLen(Fraction(5, 4), true);
    score->endCmd();

    EXPECT_EQ(measure(0)->ticks(), Fraction(5, 4));
    EXPECT_EQ(measure(1)->tick(), Fraction(5, 4));
    Fraction filled(0, 1);
    for (const auto& [rtick, len] : contents(measure(0), 0)) {
        EXPECT_EQ(rtick, filled);
        filled += len;
    }
    EXPECT_EQ(filled, Fraction(5, 4));
    ASSERT_NE(measure(0)->last(SegmentType::EndBarLine), nullptr);
    EXPECT_EQ(measure(0)->last(SegmentType::EndBarLine)->rtick(), Fraction(5, 4));

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(measure(0)->ticks(), Fraction(4, 4));
    EXPECT_EQ(measure(1)->tick(), Fraction(4, 4));
    ASSERT_NE(measure(0)->last(SegmentType::EndBarLine), nullptr);
    EXPECT_EQ(measure(0)->last(SegmentType::EndBarLine)->rtick(), Fraction(4, 4));
    const std::vector<std::pair<Fraction, Fraction>> restored { { Fraction(0, 1), Fraction(4, 4) } };
    EXPECT_EQ(contents(measure(0), 0), restored);
}

// Notes are cut from the end and the surplus refilled by a rest; a longer measure gets one
// filling rest in voice 0 only.
TEST_F(MeasureInsertTests, changing_the_length_of_a_measure_with_notes_cuts_or_pads_voice_zero)
{
    struct Case {
        Fraction len;
        std::vector<std::pair<Fraction, Fraction>> expected;
    };
    const Fraction q(1, 4);
    const Case cases[] = {
        { Fraction(7, 8), { { Fraction(0, 1), q }, { q, q }, { Fraction(2, 4), q }, { Fraction(3, 4), Fraction(1, 8) } } },
        { Fraction(5, 4), { { Fraction(0, 1), q }, { q, q }, { Fraction(2, 4), q }, { Fraction(3, 4), q }, { Fraction(4, 4), q } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.len.ticks());
        buildScore({ 1 }, 2);
        score->startCmd();
        measure(0)->adjustToLen(c.len, true);
        score->endCmd();
        EXPECT_EQ(measure(0)->ticks(), c.len);
        EXPECT_EQ(measure(1)->tick(), c.len);
        EXPECT_EQ(contents(measure(0), 0), c.expected);
        EXPECT_TRUE(contents(measure(0), 1).empty());
    }
}

TEST_F(MeasureInsertTests, full_measure_rest_query_reads_the_first_chord_rest_segment)
{
    build({ 1 }, 0);
    std::unique_ptr<Measure> bare(Factory::createMeasure(score->rootItem()->dummy()->system()));
    EXPECT_FALSE(bare->isFullMeasureRest()); // no chord-rest segment to read
    appendMeasure(false);
    Rest* r = addRest(measure(0)->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, Fraction(4, 4));
    r->setDurationType(TDuration(DurationType::V_MEASURE));
    EXPECT_TRUE(measure(0)->isFullMeasureRest());
    appendMeasure(true);
    EXPECT_FALSE(measure(1)->isFullMeasureRest());
}

// Three measures with an end repeat on the second, played twice: five measures written out,
// without repeat marks, closed by a final bar line.
TEST_F(MeasureInsertTests, unrolling_writes_the_repeated_measures_out)
{
    buildScore({ 1 }, 3);
    measure(1)->setRepeatEnd(true);
    measure(1)->setRepeatCount(2);
    score->setUpTempoMap();
    score->setPlaylistDirty();

    std::unique_ptr<MasterScore> unrolled(score->unrollRepeats());
    ASSERT_NE(unrolled, nullptr);
    EXPECT_EQ(unrolled->measures()->size(), 5);
    EXPECT_EQ(measureTicks(unrolled.get()), wholes(5));
    for (const Measure* m = unrolled->firstMeasure(); m; m = m->nextMeasure()) {
        EXPECT_FALSE(m->repeatEnd());
        EXPECT_FALSE(m->repeatStart());
    }
    EXPECT_EQ(unrolled->lastMeasure()->endBarLineType(), BarLineType::END);
    EXPECT_EQ(score->measures()->size(), 3);

    // A score without repeats comes back as a plain copy.
    buildScore({ 1 }, 2);
    std::unique_ptr<MasterScore> plain(score->unrollRepeats());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->measures()->size(), 2);
}


// A spanner inside a repeated pass is written out with every pass, shifted to where the pass
// stands; one after the repeat appears once, behind the written-out measures.
TEST_F(MeasureInsertTests, unrolling_copies_the_spanners_of_each_pass)
{
    buildScore({ 1 }, 3);
    measure(1)->setRepeatEnd(true);
    measure(1)->setRepeatCount(2);
    auto addHairpin = [this](int fromMeasure, const Fraction& to) {
        Segment* start = crSegment(fromMeasure, 0);
        Hairpin* hp = Factory::createHairpin(start);
        hp->setParent(start);
        hp->setTrack(0);
        hp->setTrack2(0);
        hp->setTick(start->tick());
        hp->setTick2(to);
        score->addElement(hp);
    };
    addHairpin(0, Fraction(2, 1));
    addHairpin(2, Fraction(3, 1));
    score->setUpTempoMap();
    score->setPlaylistDirty();

    std::unique_ptr<MasterScore> unrolled(score->unrollRepeats());
    ASSERT_NE(unrolled, nullptr);
    ASSERT_EQ(unrolled->measures()->size(), 5);
    // The copies are the unrolled score's own: they outlive the score they were copied from.
    score.reset();
    std::vector<std::pair<Fraction, Fraction> > spans;
    for (const auto& entry : unrolled->spannerMap().map()) {
        if (entry.second->type() == ElementType::HAIRPIN) {
            spans.emplace_back(entry.second->tick(), entry.second->tick2());
        }
    }
    const std::vector<std::pair<Fraction, Fraction> > expected = {
        { Fraction(0, 1), Fraction(2, 1) }, { Fraction(2, 1), Fraction(4, 1) }, { Fraction(4, 1), Fraction(5, 1) } };
    EXPECT_EQ(spans, expected);
}

// The first measure of a score that had none starts with a key for each staff's instrument
// (transposed when not in concert pitch, custom and mode-less for drums) and a 4/4 signature.
TEST_F(MeasureInsertTests, the_first_measure_gets_the_initial_key_and_time_signatures)
{
    struct Case {
        bool concert;
        Key expTransposing;
    };
    for (const Case& c : { Case { false, Key::D }, Case { true, Key::C } }) {
        SCOPED_TRACE(c.concert);
        buildScore({ 1, 1, 1 }, 0);
        score->style().set(Sid::concertPitch, c.concert);
        score->parts()[1]->instrument()->setTranspose(Interval(-1, -2));
        score->parts()[2]->instrument()->setUseDrumset(true);
        score->startCmd();
        Measure* m = appendMeasure(false);
        m->setTimesig(Fraction(3, 4));
        m->setTicks(Fraction(3, 4));
        score->restoreInitialKeySigAndTimeSig();
        score->endCmd();

        EXPECT_EQ(m->timesig(), Fraction(4, 4));
        EXPECT_EQ(m->ticks(), Fraction(4, 4));
        const KeySigEvent plain = score->staff(0)->keySigEvent(Fraction(0, 1));
        const KeySigEvent transposing = score->staff(1)->keySigEvent(Fraction(0, 1));
        const KeySigEvent drums = score->staff(2)->keySigEvent(Fraction(0, 1));
        EXPECT_EQ(plain.key(), Key::C);
        EXPECT_EQ(transposing.concertKey(), Key::C);
        EXPECT_EQ(transposing.key(), c.expTransposing);
        EXPECT_TRUE(drums.custom());
        EXPECT_EQ(drums.mode(), KeyMode::NONE);
        const Segment* ts = m->findSegment(SegmentType::TimeSig, Fraction(0, 1));
        ASSERT_NE(ts, nullptr);
        for (staff_idx_t s = 0; s < 3; ++s) {
            EXPECT_NE(ts->element(s * kVoices), nullptr) << s;
        }
    }
}

// The first measure of a score with part scores: each part's measure is a linked copy of the
// master's, each score gets its own signatures, and each part's key and time signatures are
// linked copies of the master's, so that a later change to one (a key change, the signature's
// look) reaches the others.
TEST_F(MeasureInsertTests, the_first_measure_of_a_score_with_parts_links_their_signatures)
{
    buildScore({ 1, 1 }, 0);
    score->parts()[1]->instrument()->setUseDrumset(true);
    Score* pitched = addPartScore(0);
    Score* drums = addPartScore(1);
    ASSERT_NE(pitched, nullptr);
    ASSERT_NE(drums, nullptr);
    ASSERT_NE(insert(nullptr), nullptr);
    // The measure itself: one list of linked copies, the master's and each part's.
    EXPECT_EQ(score->firstMeasure()->linkList().size(), 3);
    for (Score* part : { pitched, drums }) {
        EXPECT_TRUE(part->firstMeasure()->isLinked(score->firstMeasure()));
    }

    struct Case {
        const char* name;
        SegmentType type;
        ElementType element;
        Score* part;
        staff_idx_t masterStaff;
    };
    const Case cases[] = {
        { "key", SegmentType::KeySig, ElementType::KEYSIG, pitched, 0 },
        { "drum key", SegmentType::KeySig, ElementType::KEYSIG, drums, 1 },
        { "time", SegmentType::TimeSig, ElementType::TIMESIG, pitched, 0 },
        { "drum time", SegmentType::TimeSig, ElementType::TIMESIG, drums, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Segment* ms = score->firstMeasure()->findSegment(c.type, Fraction(0, 1));
        const Segment* ps = c.part->firstMeasure()->findSegment(c.type, Fraction(0, 1));
        ASSERT_NE(ms, nullptr);
        ASSERT_NE(ps, nullptr);
        EngravingItem* master = ms->element(c.masterStaff * kVoices);
        EngravingItem* copy = ps->element(0);
        ASSERT_NE(master, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(master->type(), c.element);
        EXPECT_EQ(copy->type(), c.element);
        EXPECT_TRUE(copy->isLinked(master));
        EXPECT_EQ(master->linkList().size(), 2);
    }

    // A change of the master's signature reaches the part's copy.
    EngravingItem* mts = score->firstMeasure()->findSegment(SegmentType::TimeSig, Fraction(0, 1))->element(0);
    EngravingItem* pts = pitched->firstMeasure()->findSegment(SegmentType::TimeSig, Fraction(0, 1))->element(0);
    score->startCmd();
    mts->undoChangeProperty(Pid::TIMESIG_TYPE, int(TimeSigType::FOUR_FOUR));
    score->endCmd();
    EXPECT_EQ(static_cast<TimeSig*>(pts)->timeSigType(), TimeSigType::FOUR_FOUR);
}

// The fretboard-diagram frame is the first one of the score; a score without one ignores the
// rebuild request.
TEST_F(MeasureInsertTests, the_fret_box_is_found_and_marked_for_rebuilding)
{
    buildScore({ 1 }, 2);
    EXPECT_EQ(score->findFretBox(), nullptr);
    score->rebuildFretBox();

    score->startCmd();
    MeasureBase* first = score->insertBox(ElementType::FBOX, measure(1), Score::InsertMeasureOptions());
    MeasureBase* second = score->insertBox(ElementType::FBOX, nullptr, Score::InsertMeasureOptions());
    score->endCmd();
    ASSERT_TRUE(first && first->isFBox());
    ASSERT_TRUE(second && second->isFBox());
    EXPECT_EQ(score->findFretBox(), first);
    static_cast<FBox*>(first)->setNeedsRebuild(false);
    static_cast<FBox*>(second)->setNeedsRebuild(false);
    score->rebuildFretBox();
    EXPECT_TRUE(static_cast<FBox*>(first)->needsRebuild());
    EXPECT_FALSE(static_cast<FBox*>(second)->needsRebuild());
}

// A gap that runs past the last measure appends measures with a full-measure rest on every staff,
// in the part score too, continuing the last measure's signature, and clears the selection; the
// gap's own track keeps rests only after the cleared time (a second voice gets its rests first).
// Undo takes the appended measures out.
TEST_F(MeasureInsertTests, a_gap_past_the_last_measure_appends_measures_and_undo_removes_them)
{
    using Content = std::vector<std::pair<Fraction, Fraction>>;
    struct Case {
        const char* name;
        track_idx_t track;
        Fraction len;      // from beat 3 of the last of two measures
        int measures;      // in the score afterwards
        Content before;    // the old last measure's track afterwards
        Content last;      // the new last measure's track afterwards
    };
    const Content firstHalf = { { Fraction(0, 1), Fraction(1, 4) }, { Fraction(1, 4), Fraction(1, 4) } };
    const Content restAfterBeat1 = { { Fraction(1, 4), Fraction(1, 4) }, { Fraction(2, 4), Fraction(2, 4) } };
    const Case cases[] = {
        { "into the new measure", 0, Fraction(3, 4), 3, firstHalf, restAfterBeat1 },
        { "the whole new measure", 0, Fraction(6, 4), 3, firstHalf, {} },
        { "over two new measures", 0, Fraction(8, 4), 4, firstHalf, { { Fraction(2, 4), Fraction(2, 4) } } },
        { "a second voice", 1, Fraction(3, 4), 3, { { Fraction(0, 1), Fraction(2, 4) } }, restAfterBeat1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildScore({ 1, 1 }, 2);
        Score* part = addPartScore(1);
        ASSERT_NE(part, nullptr);
        const Content oldLast = contents(measure(1), c.track);
        score->select(cr(0, 0, 0), SelectType::SINGLE, 0);

        bool ok = false;
        score->startCmd();
        ok = score->makeGapVoice(crSegment(1, 2), c.track, c.len, Fraction(6, 4));
        score->endCmd();
        EXPECT_TRUE(ok);
        ASSERT_EQ(score->measures()->size(), c.measures);
        EXPECT_EQ(measureTicks(score.get()), wholes(c.measures));
        EXPECT_EQ(measureTicks(part), wholes(c.measures));
        EXPECT_TRUE(score->selection().isNone());
        EXPECT_EQ(contents(measure(1), c.track), c.before);
        for (int i = 2; i < c.measures; ++i) {
            Measure* nm = measure(i);
            EXPECT_EQ(nm->timesig(), Fraction(4, 4));
            EXPECT_EQ(nm->ticks(), Fraction(4, 4));
            ChordRest* other = nm->first(SegmentType::ChordRest)->cr(4);
            ASSERT_TRUE(other && other->isRest());
            EXPECT_TRUE(other->durationType().isMeasure());
            Measure* pm = part->tick2measure(nm->tick());
            ASSERT_TRUE(pm && pm->isLinked(nm));
            ASSERT_NE(pm->first(SegmentType::ChordRest)->cr(0), nullptr);
            EXPECT_TRUE(pm->first(SegmentType::ChordRest)->cr(0)->isLinked(other));
        }
        EXPECT_EQ(contents(measure(c.measures - 1), c.track), c.last);

        score->undoRedo(true, nullptr);
        EXPECT_EQ(score->measures()->size(), 2);
        EXPECT_EQ(measureTicks(part), wholes(2));
        EXPECT_EQ(contents(measure(1), c.track), oldLast);
    }
}
