#include <gtest/gtest.h>

#include <functional>

// An earlier test source of the same unity batch defines one-letter note macros.
#undef E
#undef Q

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vbox.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// One staff (or two linked staves) and four whole-note measures; actions run as closed macros.
class EditRemoveTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = makeTestScore(2);
        measures = appendTestMeasures(score.get(), 4);
        for (Measure* m : measures) {
            m->createStaves(1);
        }
    }

    void action(const std::function<void()>& f)
    {
        score->undoStack()->beginMacro();
        f();
        score->undoStack()->endMacro(false);
    }

    StaffText* addText(Segment* seg, track_idx_t track)
    {
        StaffText* t = Factory::createStaffText(seg);
        t->setParent(seg);
        t->setTrack(track);
        t->setXmlText(u"t");
        score->addElement(t);
        return t;
    }

    Chord* addChord(Measure* m, const Fraction& tick, track_idx_t track, const TDuration& d, int pitch = 60)
    {
        Chord* c = Factory::createChord(score->rootItem()->dummy()->segment());
        c->setTrack(track);
        c->setDurationType(d);
        c->setTicks(d.fraction());
        Note* n = Factory::createNote(c);
        n->setTrack(track);
        n->setPitch(pitch, 14, 14);
        c->add(n);
        Segment* seg = m->getSegment(SegmentType::ChordRest, tick);
        c->setParent(seg);
        score->addElement(c);
        return c;
    }

    //! The chord and rest lengths (in quarters, negative for rests) on the track of the measure.
    std::vector<int> content(const Measure* m, track_idx_t track) const
    {
        std::vector<int> out;
        for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (const EngravingItem* e = s->element(track)) {
                const ChordRest* cr = static_cast<const ChordRest*>(e);
                const int q = (cr->ticks() * 4).numerator() / (cr->ticks() * 4).denominator();
                out.push_back(cr->isRest() ? -q : q);
            }
        }
        return out;
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

// Removal through undo: the item and, when asked, its linked copies go; a segment left empty
// goes with them (a header segment is only disabled); one undo brings everything back.
TEST_F(EditRemoveTests, removal_takes_linked_copies_and_emptied_segments_and_undo_restores_them)
{
    struct Case {
        const char* name;
        bool removeLinked;
        bool header;
        bool copyGone;
        bool segmentGone;
        bool segmentDisabled;
    };
    const std::vector<Case> cases {
        { "with copies, plain segment", true, false, true, true, false },
        { "alone, copy stays", false, false, false, false, false },
        { "with copies, header segment", true, true, true, false, true },
    };
    for (const Case& c : cases) {
        SetUp();
        Measure* m = measures[1];
        Segment* seg = m->getSegment(SegmentType::ChordRest, m->tick());
        seg->setHeader(c.header);
        StaffText* t = addText(seg, 0);
        StaffText* copy = addText(seg, kVoices);
        copy->linkTo(t);

        action([&] { score->undoRemoveElement(t, c.removeLinked); });
        auto has = [&](EngravingItem* e) {
            return std::find(seg->annotations().begin(), seg->annotations().end(), e) != seg->annotations().end();
        };
        auto segInMeasure = [&] {
            for (Segment* s = m->first(); s; s = s->next()) {
                if (s == seg) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_FALSE(has(t)) << c.name;
        EXPECT_EQ(has(copy), !c.copyGone) << c.name;
        EXPECT_EQ(segInMeasure(), !c.segmentGone) << c.name;
        EXPECT_EQ(!seg->enabled(), c.segmentDisabled) << c.name;

        score->undoStack()->undo(nullptr);
        EXPECT_TRUE(has(t)) << c.name;
        EXPECT_TRUE(has(copy)) << c.name;
        EXPECT_TRUE(segInMeasure()) << c.name;
        // Redone and dropped with the score: the history owns the removed items (the sanitizer
        // reports a double free or a leak otherwise).
        score->undoStack()->redo(nullptr);
        seg->setEnabled(true);
    }
}

TEST_F(EditRemoveTests, removal_outside_an_action_is_made_at_once_and_frees_the_item)
{
    Segment* seg = measures[0]->getSegment(SegmentType::ChordRest, measures[0]->tick());
    addText(seg, 0);
    StaffText* t = addText(seg, 0);
    score->undoRemoveElement(t);
    EXPECT_EQ(seg->annotations().size(), 1u);
    score->undoRemoveElement(nullptr);
}

// Removing a run of measures: the run leaves the measure list, a tie coming into it loses its end
// note when asked or goes, and undo restores both.
TEST_F(EditRemoveTests, removing_measures_cuts_incoming_ties_and_undo_restores_them)
{
    for (bool preserveTies : { false, true }) {
        SetUp();
        Chord* c1 = addChord(measures[0], measures[0]->tick(), 0, TDuration(DurationType::V_WHOLE));
        Chord* c2 = addChord(measures[1], measures[1]->tick(), 0, TDuration(DurationType::V_WHOLE));
        Tie* tie = Factory::createTie(c1->notes().front());
        tie->setStartNote(c1->notes().front());
        tie->setEndNote(c2->notes().front());
        tie->setTrack(0);
        c1->notes().front()->setTieFor(tie);
        c2->notes().front()->setTieBack(tie);

        action([&] { score->undoRemoveMeasures(measures[1], measures[2], preserveTies, true); });
        EXPECT_EQ(score->nmeasures(), 2) << preserveTies;
        EXPECT_EQ(score->firstMeasure()->nextMeasure(), measures[3]) << preserveTies;
        if (preserveTies) {
            EXPECT_EQ(c1->notes().front()->tieFor(), tie);
            EXPECT_EQ(tie->endNote(), nullptr);
        } else {
            EXPECT_EQ(c1->notes().front()->tieFor(), nullptr);
        }

        score->undoStack()->undo(nullptr);
        EXPECT_EQ(score->nmeasures(), 4) << preserveTies;
        EXPECT_EQ(c1->notes().front()->tieFor(), tie) << preserveTies;
        // A kept tie gets its end note back too: it does not dangle after undo.
        EXPECT_EQ(tie->endNote(), c2->notes().front()) << preserveTies;
        EXPECT_EQ(c2->notes().front()->tieBack(), tie) << preserveTies;
        tie->setEndNote(c2->notes().front());
    }
}

// A line that reaches past the score's new end after measures went is cut back to the end by
// the spanner check, as part of the edit: undo gives it its length back.
TEST_F(EditRemoveTests, a_line_past_the_end_is_shortened_undoably_by_the_spanner_check)
{
    Chord* c = addChord(measures[1], measures[1]->tick(), 0, TDuration(DurationType::V_WHOLE));
    TextLine* line = Factory::createTextLine(score->rootItem()->dummy());
    line->setTrack(0);
    line->setTrack2(0);
    line->setTick(c->tick());
    line->setTick2(measures[3]->endTick());
    score->addElement(line);
    const Fraction ticks = line->ticks();

    action([&] {
        score->undoRemoveMeasures(measures[3], measures[3], false, true);
        score->checkSpanner(Fraction(0, 1), measures[2]->endTick(), true);
    });
    EXPECT_EQ(line->tick2(), measures[2]->endTick());
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(score->nmeasures(), 4);
    EXPECT_EQ(line->ticks(), ticks);
}

// Rests for a gap: a whole regular measure becomes one measure rest; a part of a measure follows
// the beats (no dotted half from beat 2 of 4/4); a gap over several measures is split at the bar
// lines.
TEST_F(EditRemoveTests, set_rests_fills_the_gap_measure_by_measure)
{
    struct Case {
        const char* name;
        Fraction tick, len;
        bool fullMeasureRest;
        std::vector<std::vector<int> > expected;   // per measure, quarters, negative for rests
    };
    const std::vector<Case> cases {
        { "whole measure", Fraction(0, 1), Fraction(1, 1), true, { { -4 }, {} } },
        { "three quarters after a quarter", Fraction(1, 4), Fraction(3, 4), true, { { -1, -2 }, {} } },
        { "across a bar line", Fraction(1, 2), Fraction(1, 1), true, { { -2 }, { -2 } } },
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<Rest*> rests;
        action([&] { rests = score->setRests(c.tick, 0, c.len, true, nullptr, c.fullMeasureRest); });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(content(measures[i], 0), c.expected[i]) << c.name << " measure " << i;
        }
        size_t total = 0;
        for (const auto& m : c.expected) {
            total += m.size();
        }
        EXPECT_EQ(rests.size(), total) << c.name;
        score->undoStack()->undo(nullptr);
        EXPECT_TRUE(content(measures[0], 0).empty()) << c.name;
    }
}

// Deleting a track range: deleted chords leave one run of rests; a rest that is not selected
// stays and splits the runs.
TEST_F(EditRemoveTests, deleting_a_track_range_writes_rests_for_the_deleted_time)
{
    Measure* m = measures[0];
    addChord(m, m->tick(), 0, TDuration(DurationType::V_QUARTER));
    addChord(m, m->tick() + Fraction(1, 4), 0, TDuration(DurationType::V_QUARTER));
    Rest* kept = Factory::createRest(m->getSegment(SegmentType::ChordRest, m->tick() + Fraction(1, 2)));
    kept->setTrack(0);
    kept->setDurationType(DurationType::V_QUARTER);
    kept->setTicks(Fraction(1, 4));
    kept->setParent(m->getSegment(SegmentType::ChordRest, m->tick() + Fraction(1, 2)));
    score->addElement(kept);
    addChord(m, m->tick() + Fraction(3, 4), 0, TDuration(DurationType::V_QUARTER));

    std::vector<ChordRest*> toSelect;
    SelectionFilter filter;
    action([&] {
        score->deleteRangeAtTrack(toSelect, 0, m->first(SegmentType::ChordRest), m->endTick(), nullptr, filter, false);
    });
    EXPECT_EQ(content(m, 0), (std::vector<int> { -2, -1, -1 }));
    EXPECT_EQ(toSelect.size(), 2u);

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(content(m, 0), (std::vector<int> { 1, 1, -1, 1 }));
}

// A removed time signature takes its segment with it; the measures it governed fall back to
// the signature before (4/4 at the start); undo restores both.
TEST_F(EditRemoveTests, removing_a_time_signature_restores_the_previous_signature)
{
    Measure* m = measures[1];
    Segment* seg = m->getSegment(SegmentType::TimeSig, m->tick());
    TimeSig* ts = Factory::createTimeSig(seg);
    ts->setSig(Fraction(3, 4));
    ts->setTrack(0);
    ts->setParent(seg);
    score->addElement(ts);
    for (size_t i = 1; i < measures.size(); ++i) {
        measures[i]->setTimesig(Fraction(3, 4));
    }

    action([&] { score->cmdRemoveTimeSig(ts); });
    // The governed measures are rewritten: new measures in the signature before.
    const Measure* second = score->firstMeasure()->nextMeasure();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->findSegment(SegmentType::TimeSig, second->tick()), nullptr);
    for (const Measure* cm = second; cm; cm = cm->nextMeasure()) {
        EXPECT_EQ(cm->timesig(), Fraction(4, 4)) << cm->tick().ticks();
    }
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(score->firstMeasure()->nextMeasure(), m);
    EXPECT_EQ(m->findSegment(SegmentType::TimeSig, m->tick()), seg);
    EXPECT_EQ(measures[3]->timesig(), Fraction(3, 4));
}

// Staff operations refuse what has no meaning: voices are shown or hidden only in a part score,
// and removing staves takes each through undo.
TEST_F(EditRemoveTests, staff_operations_refuse_the_master_score_and_remove_through_undo)
{
    EXPECT_FALSE(EditStaff::setVoiceVisible(score.get(), score->staff(0), 1, false));
    EXPECT_FALSE(EditStaff::setVoiceVisible(nullptr, score->staff(0), 1, false));
    EXPECT_EQ(EditStaff::appendLinkedStaff(score.get(), nullptr, score->staff(0)->part()), nullptr);

    Staff* second = score->staff(1);
    action([&] { EditStaff::removeStaves(score.get(), { second }); });
    EXPECT_EQ(score->nstaves(), 1u);
    EXPECT_EQ(measures[0]->staffCount(), 1u);
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(score->nstaves(), 2u);
    EXPECT_EQ(score->staff(1), second);
    EXPECT_EQ(measures[0]->staffCount(), 2u);
}

// Removing a staff takes its items with its slots, leaves the other staff's items, and undo
// brings every one of them back to its place.
TEST_F(EditRemoveTests, removing_a_staff_takes_its_items_and_undo_brings_them_back)
{
    Chord* kept = addChord(measures[0], measures[0]->tick(), 0, TDuration(DurationType::V_WHOLE));
    Chord* gone = addChord(measures[1], measures[1]->tick(), 4, TDuration(DurationType::V_WHOLE));
    Segment* seg = gone->segment();
    StaffText* text = addText(seg, 4);

    action([&] { score->cmdRemoveStaff(1); });
    EXPECT_EQ(score->nstaves(), 1u);
    EXPECT_EQ(kept->segment()->element(0), kept);
    EXPECT_EQ(gone->parent(), seg) << "the history keeps the removed chord";
    EXPECT_TRUE(seg->annotations().empty());
    for (const Measure* m : measures) {
        EXPECT_EQ(m->staffCount(), 1u);
    }

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(score->nstaves(), 2u);
    EXPECT_EQ(seg->element(4), gone);
    ASSERT_EQ(seg->annotations().size(), 1u);
    EXPECT_EQ(seg->annotations().front(), text);
    score->undoStack()->redo(nullptr);
    EXPECT_EQ(seg->element(4), nullptr);
}

// Deleting whole measures closes the gap, and a time signature the deleted run set up goes on
// at the next measure; undo gives the run back without the carried signature.
TEST_F(EditRemoveTests, deleting_measures_keeps_the_signature_they_set_up)
{
    // 4/4 from the start, 3/4 from the second measure.
    for (auto [idx, sig] : { std::pair<size_t, Fraction> { 0, Fraction(4, 4) }, { 1, Fraction(3, 4) } }) {
        Measure* m = measures[idx];
        Segment* seg = m->getSegment(SegmentType::TimeSig, m->tick());
        TimeSig* ts = Factory::createTimeSig(seg);
        ts->setSig(sig);
        ts->setTrack(0);
        ts->setParent(seg);
        score->addElement(ts);
    }
    score->setUpTempoMap();

    action([&] { score->deleteMeasures(measures[1], measures[1], false); });
    EXPECT_EQ(score->nmeasures(), 3);
    EXPECT_EQ(measures[2]->tick(), Fraction(1, 1));
    Segment* carried = measures[2]->findSegment(SegmentType::TimeSig, measures[2]->tick());
    ASSERT_TRUE(carried);
    ASSERT_TRUE(carried->element(0) && carried->element(0)->isTimeSig());
    EXPECT_EQ(static_cast<TimeSig*>(carried->element(0))->sig(), Fraction(3, 4));

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(score->nmeasures(), 4);
    EXPECT_EQ(measures[2]->tick(), Fraction(2, 1));
    EXPECT_EQ(measures[2]->findSegment(SegmentType::TimeSig, measures[2]->tick()), nullptr);
}

// A deletion range may begin or end with frames: the frames go with the measures (or alone,
// taking no time), and undo puts every one back in its place.
TEST_F(EditRemoveTests, deleting_a_range_with_frames_removes_the_frames_too)
{
    struct Case {
        const char* name;
        int first;   // index into the chain below
        int last;
        const char* after;
    };
    // The chain: F0 M0 M1 F1 M2 M3 F2 (measures of one whole note each)
    const Case cases[] = {
        { "a frame alone", 3, 3, "F M0 M1920 M3840 M5760 F" },
        { "frame to measure", 0, 1, "M0 F M1920 M3840 F" },
        { "measure to frame", 5, 6, "F M0 M1920 F M3840" },
        { "frame to frame", 3, 6, "F M0 M1920" },
        { "frames inside", 2, 4, "F M0 M1920 F" },
    };
    auto chain = [this] {
        std::string out;
        for (MeasureBase* mb = score->measures()->first(); mb; mb = mb->next()) {
            out += (out.empty() ? "" : " ") + (mb->isMeasure() ? "M" + std::to_string(mb->tick().ticks()) : std::string("F"));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<MeasureBase*> bases;
        auto frameBefore = [this](MeasureBase* next) {
            VBox* f = Factory::createVBox(score->rootItem()->dummy()->system());
            f->setNext(next);
            f->setTick(next ? next->tick() : score->lastMeasure()->endTick());
            if (next) {
                score->measures()->add(f);
            } else {
                score->measures()->append(f);
            }
            return f;
        };
        bases.push_back(frameBefore(measures[0]));
        bases.push_back(measures[0]);
        bases.push_back(measures[1]);
        bases.push_back(frameBefore(measures[2]));
        bases.push_back(measures[2]);
        bases.push_back(measures[3]);
        bases.push_back(frameBefore(nullptr));
        const std::string before = chain();
        ASSERT_EQ(before, "F M0 M1920 F M3840 M5760 F");

        action([&] { score->deleteMeasures(bases[c.first], bases[c.last], false); });
        EXPECT_EQ(chain(), c.after);
        score->undoStack()->undo(nullptr);
        EXPECT_EQ(chain(), before);
        score->undoStack()->redo(nullptr);
        EXPECT_EQ(chain(), c.after);
    }
}

namespace {
// One staff: a 4/4 measure, then three 3/4 measures under their own signature, each beat a
// quarter chord (pitches 60, 61, ... in order).
struct TimeSigScore {
    std::unique_ptr<MasterScore> score = makeTestScore(1);
    TimeSig* threeFour = nullptr;

    TimeSigScore()
    {
        std::vector<Measure*> ms = appendTestMeasures(score.get(), 1);
        for (Measure* m : appendTestMeasures(score.get(), 3, Fraction(3, 4))) {
            ms.push_back(m);
        }
        int pitch = 60;
        for (size_t i = 0; i < ms.size(); ++i) {
            Measure* m = ms[i];
            m->setTimesig(i == 0 ? Fraction(4, 4) : Fraction(3, 4));
            m->createStaves(0);
            if (i < 2) {
                Segment* seg = m->getSegment(SegmentType::TimeSig, m->tick());
                TimeSig* ts = Factory::createTimeSig(seg);
                ts->setSig(m->timesig());
                ts->setTrack(0);
                ts->setParent(seg);
                score->addElement(ts);
                if (i == 1) {
                    threeFour = ts;
                }
            }
            if (i == 0) {
                Segment* seg = m->getSegment(SegmentType::ChordRest, m->tick());
                Rest* r = Factory::createRest(seg);
                r->setDurationType(DurationType::V_MEASURE);
                r->setTicks(m->ticks());
                r->setTrack(0);
                r->setParent(seg);
                score->addElement(r);
                continue;
            }
            for (int beat = 0; beat < 3; ++beat) {
                const Fraction tick = m->tick() + Fraction(beat, 4);
                Segment* seg = m->getSegment(SegmentType::ChordRest, tick);
                Chord* c = Factory::createChord(seg);
                c->setTrack(0);
                c->setDurationType(DurationType::V_QUARTER);
                c->setTicks(Fraction(1, 4));
                Note* n = Factory::createNote(c);
                n->setTrack(0);
                n->setPitch(pitch++, 14, 14);
                c->add(n);
                c->setParent(seg);
                score->addElement(c);
            }
        }
        score->setUpTempoMap();
    }

    //! Measure lengths in quarters.
    std::vector<int> lengths() const
    {
        std::vector<int> out;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            out.push_back((m->ticks() * 4).numerator() / (m->ticks() * 4).denominator());
        }
        return out;
    }

    //! Every chord as "pitch@quarter" and every rest as "r<quarters>@quarter", in score order.
    std::string music() const
    {
        std::string out;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                const EngravingItem* e = s->element(0);
                if (!e) {
                    continue;
                }
                const ChordRest* cr = static_cast<const ChordRest*>(e);
                const Fraction q = cr->tick() * 4;
                const std::string at = "@" + std::to_string(q.numerator() / q.denominator());
                if (cr->isChord()) {
                    out += std::to_string(static_cast<const Chord*>(cr)->notes().front()->pitch()) + at + " ";
                } else {
                    const Fraction l = cr->ticks() * 4;
                    out += "r" + std::to_string(l.numerator() / l.denominator()) + at + " ";
                }
            }
        }
        return out;
    }
};
}

// Removing the 3/4 signature rewrites the measures it governed in the 4/4 before it: the nine
// quarters keep their ticks in three 4/4 measures, the surplus is filled with rests, and undo
// and redo give the two states back.
TEST_F(EditRemoveTests, removing_a_time_signature_rewrites_the_measures_it_governed)
{
    TimeSigScore f;
    const std::vector<int> oldLengths = f.lengths();
    const std::string oldMusic = f.music();
    ASSERT_EQ(oldLengths, (std::vector<int> { 4, 3, 3, 3 }));

    f.score->undoStack()->beginMacro();
    f.score->cmdRemoveTimeSig(f.threeFour);
    f.score->undoStack()->endMacro(false);

    EXPECT_EQ(f.lengths(), (std::vector<int> { 4, 4, 4, 4 }));
    const std::string newMusic = f.music();
    EXPECT_EQ(newMusic.substr(0, oldMusic.size()), oldMusic) << newMusic;
    EXPECT_NE(newMusic.find("r"), newMusic.rfind("r")) << "the surplus of the last measure is rests: " << newMusic;
    const Measure* second = f.score->firstMeasure()->nextMeasure();
    EXPECT_EQ(second->findSegment(SegmentType::TimeSig, second->tick()), nullptr);
    EXPECT_EQ(second->timesig(), Fraction(4, 4));

    f.score->undoStack()->undo(nullptr);
    EXPECT_EQ(f.lengths(), oldLengths);
    EXPECT_EQ(f.music(), oldMusic);
    f.score->undoStack()->redo(nullptr);
    EXPECT_EQ(f.lengths(), (std::vector<int> { 4, 4, 4, 4 }));
    EXPECT_EQ(f.music(), newMusic);
}

namespace {
//! The measure chain as "M<quarters>" per measure (its length) and "F" per frame.
std::string measureChain(const Score* score)
{
    std::string out;
    for (const MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        out += out.empty() ? "" : " ";
        if (mb->isMeasure()) {
            const Fraction q = mb->ticks() * 4;
            out += "M" + std::to_string(q.numerator() / q.denominator());
        } else {
            out += "F";
        }
    }
    return out;
}

//! A frame put into the chain before the given measure.
VBox* insertFrameBefore(Score* score, Measure* next)
{
    VBox* f = Factory::createVBox(score->rootItem()->dummy()->system());
    f->setNext(next);
    f->setTick(next->tick());
    score->measures()->add(f);
    return f;
}

//! A measure rest on the first track of each staff of every measure.
void fillMeasureRests(Score* score)
{
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        Segment* seg = m->getSegment(SegmentType::ChordRest, m->tick());
        for (staff_idx_t i = 0; i < score->nstaves(); ++i) {
            Rest* r = Factory::createRest(seg);
            r->setDurationType(DurationType::V_MEASURE);
            r->setTicks(m->ticks());
            r->setTrack(i * kVoices);
            r->setParent(seg);
            score->addElement(r);
        }
    }
}
}

// A new signature goes on behind a frame: the measures after it are rewritten too, and the
// frame keeps its place.
TEST_F(EditRemoveTests, a_time_signature_rewrite_continues_across_a_frame)
{
    fillMeasureRests(score.get());
    insertFrameBefore(score.get(), measures[2]);
    score->setUpTempoMap();
    const std::string before = measureChain(score.get());
    ASSERT_EQ(before, "M4 M4 F M4 M4");

    bool ok = false;
    action([&] { ok = score->rewriteMeasures(measures[0], Fraction(2, 4), orva::nidx); });
    EXPECT_TRUE(ok);
    const std::string after = measureChain(score.get());
    EXPECT_EQ(after.find("M4"), std::string::npos) << after;
    const size_t frame = after.find('F');
    ASSERT_NE(frame, std::string::npos) << after;
    EXPECT_NE(after.find("M2", frame), std::string::npos) << "measures after the frame: " << after;
    EXPECT_EQ(after.rfind('F'), frame) << "one frame: " << after;

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(measureChain(score.get()), before);
    score->undoStack()->redo(nullptr);
    EXPECT_EQ(measureChain(score.get()), after);
}

// A local signature on one staff runs over the stretches a frame and another staff's own
// signature split the score into: every measure rest of that staff takes the local length,
// the other staff and the measures keep theirs.
TEST_F(EditRemoveTests, a_local_time_signature_spans_several_stretches)
{
    fillMeasureRests(score.get());
    // A signature on the second staff only at the third measure, and a frame before the last.
    Segment* seg = measures[2]->getSegment(SegmentType::TimeSig, measures[2]->tick());
    TimeSig* other = Factory::createTimeSig(seg);
    other->setSig(Fraction(4, 4));
    other->setTrack(kVoices);
    other->setParent(seg);
    score->addElement(other);
    insertFrameBefore(score.get(), measures[3]);
    score->setUpTempoMap();

    auto restLengths = [this](staff_idx_t staff) {
        std::vector<int> out;
        for (const Measure* m : measures) {
            const ChordRest* cr = m->findChordRest(m->tick(), staff * kVoices);
            const Fraction q = cr ? cr->ticks() * 4 : Fraction(0, 1);
            out.push_back(q.numerator() / q.denominator());
        }
        return out;
    };
    const std::string chain = measureChain(score.get());
    ASSERT_EQ(chain, "M4 M4 M4 F M4");

    bool ok = false;
    action([&] { ok = score->rewriteMeasures(measures[0], Fraction(2, 4), 0); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(restLengths(0), (std::vector<int> { 2, 2, 2, 2 }));
    EXPECT_EQ(restLengths(1), (std::vector<int> { 4, 4, 4, 4 }));
    EXPECT_EQ(measureChain(score.get()), chain);

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(restLengths(0), (std::vector<int> { 4, 4, 4, 4 }));
    score->undoStack()->redo(nullptr);
    EXPECT_EQ(restLengths(0), (std::vector<int> { 2, 2, 2, 2 }));
}

// The range rewrite: the measures needed for the music at the new length (rounded up), the
// surplus inserted behind the old range.
TEST_F(EditRemoveTests, rewriting_a_range_makes_as_many_measures_as_its_music_needs)
{
    struct Case {
        const char* name;
        Fraction ns;
        std::vector<int> lengths;
    };
    const std::vector<Case> cases {
        { "3/4 into 2/4", Fraction(2, 4), { 4, 2, 2, 2, 2, 2 } },
        { "3/4 into 4/4", Fraction(4, 4), { 4, 4, 4, 4 } },
        { "3/4 into 5/4", Fraction(5, 4), { 4, 5, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeSigScore f;
        const std::string oldMusic = f.music();
        Measure* fm = f.score->firstMeasure()->nextMeasure();
        f.score->undoStack()->beginMacro();
        EXPECT_TRUE(f.score->rewriteMeasures(fm, f.score->lastMeasure(), c.ns, orva::nidx));
        f.score->undoStack()->endMacro(false);
        EXPECT_EQ(f.lengths(), c.lengths);
        EXPECT_EQ(f.music().substr(0, oldMusic.size()), oldMusic);
        f.score->undoStack()->undo(nullptr);
        EXPECT_EQ(f.lengths(), (std::vector<int> { 4, 3, 3, 3 }));
        EXPECT_EQ(f.music(), oldMusic);
    }
}

// A local signature only changes measure rests: over notes it is refused with the error the
// user sees; over measure rests the rests take the local length.
TEST_F(EditRemoveTests, a_local_rewrite_changes_measure_rests_only)
{
    TimeSigScore f;
    Measure* first = f.score->firstMeasure();
    Quenor::_error = TsError::TS_NO_ERROR;
    f.score->undoStack()->beginMacro();
    EXPECT_FALSE(f.score->rewriteMeasures(first->nextMeasure(), Fraction(2, 4), 0));
    EXPECT_EQ(Quenor::_error, TsError::CANNOT_CHANGE_LOCAL_TIMESIG_MEASURE_NOT_EMPTY);
    f.score->undoStack()->activeMacro()->unwind();
    f.score->undoStack()->endMacro(true);
    Quenor::_error = TsError::TS_NO_ERROR;

    // The first measure's stretch ends at the signature of the second.
    const ChordRest* rest = first->findChordRest(Fraction(0, 1), 0);
    ASSERT_TRUE(rest && rest->isRest());
    f.score->undoStack()->beginMacro();
    EXPECT_TRUE(f.score->rewriteMeasures(first, Fraction(2, 4), 0));
    f.score->undoStack()->endMacro(false);
    EXPECT_EQ(rest->ticks(), Fraction(2, 4));
    EXPECT_EQ(f.lengths(), (std::vector<int> { 4, 3, 3, 3 }));
    f.score->undoStack()->undo(nullptr);
    EXPECT_EQ(rest->ticks(), Fraction(4, 4));
}

// A section break at the end of the rewritten measures goes on the new last measure, and the
// rewrite of the measures before a time signature of their own stops there and gives the
// measure after the old signature back.
TEST_F(EditRemoveTests, a_rewrite_keeps_the_section_break_and_stops_at_the_next_signature)
{
    {
        TimeSigScore f;
        Measure* last = f.score->lastMeasure();
        LayoutBreak* lb = Factory::createLayoutBreak(last);
        lb->setLayoutBreakType(LayoutBreakType::SECTION);
        lb->setParent(last);
        f.score->addElement(lb);
        ASSERT_TRUE(last->sectionBreak());

        f.score->undoStack()->beginMacro();
        f.score->cmdRemoveTimeSig(f.threeFour);
        f.score->undoStack()->endMacro(false);
        EXPECT_EQ(f.lengths(), (std::vector<int> { 4, 4, 4, 4 }));
        EXPECT_TRUE(f.score->lastMeasure()->sectionBreak());
        EXPECT_FALSE(f.score->firstMeasure()->nextMeasure()->sectionBreak());
        f.score->undoStack()->undo(nullptr);
        EXPECT_EQ(f.score->lastMeasure(), last);
        EXPECT_TRUE(last->sectionBreak());
    }
    {
        // The first measure rewritten in 2/4: the 3/4 of the second measure stays.
        TimeSigScore f;
        f.score->undoStack()->beginMacro();
        EXPECT_TRUE(f.score->rewriteMeasures(f.score->firstMeasure(), Fraction(2, 4), orva::nidx));
        f.score->undoStack()->endMacro(false);
        EXPECT_EQ(f.lengths(), (std::vector<int> { 2, 2, 3, 3, 3 }));
    }
}

// Deleting a measure takes a slur that lies inside it; a slur that comes in from before or goes
// out to after moves that end to the chord next to the gap, or goes when no chord is left between
// its ends; undo gives every slur back its ends.
TEST_F(EditRemoveTests, deleting_a_measure_moves_or_removes_the_slurs_that_reach_into_it)
{
    struct Place {
        int measure;
        int beat;
    };
    struct Case {
        const char* name;
        Place from;
        Place to;
        bool kept;
        Place newFrom;
        Place newTo;
    };
    const Case cases[] = {
        { "inside the measure", { 1, 0 }, { 1, 2 }, false, {}, {} },
        { "before the measure", { 0, 0 }, { 0, 2 }, true, { 0, 0 }, { 0, 2 } },
        { "coming in", { 0, 1 }, { 1, 1 }, true, { 0, 1 }, { 0, 3 } },
        { "going out", { 1, 2 }, { 2, 2 }, true, { 2, 0 }, { 2, 2 } },
        { "coming in from the last chord before", { 0, 3 }, { 1, 1 }, false, {}, {} },
        { "going out to the first chord after", { 1, 2 }, { 2, 0 }, false, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<std::vector<Chord*> > chords(measures.size());
        for (size_t m = 0; m < measures.size(); ++m) {
            for (int b = 0; b < 4; ++b) {
                chords[m].push_back(addChord(measures[m], measures[m]->tick() + Fraction(b, 4), 0,
                                             TDuration(DurationType::V_QUARTER)));
            }
        }
        auto at = [&chords](Place p) { return chords[size_t(p.measure)][size_t(p.beat)]; };
        Slur* slur = Factory::createSlur(score->rootItem()->dummy());
        slur->setTrack(0);
        slur->setTrack2(0);
        slur->setTick(at(c.from)->tick());
        slur->setTick2(at(c.to)->tick());
        slur->setStartElement(at(c.from));
        slur->setEndElement(at(c.to));
        score->addElement(slur);
        auto slurs = [this]() {
            std::vector<Spanner*> out;
            for (const auto& [tick, sp] : score->spannerMap().map()) {
                if (sp->type() == ElementType::SLUR) {
                    out.push_back(sp);
                }
            }
            return out;
        };

        action([&] { score->deleteMeasures(measures[1], measures[1], false); });
        const std::vector<Spanner*> left = slurs();
        ASSERT_EQ(left.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ(left.front()->startElement(), at(c.newFrom));
            EXPECT_EQ(left.front()->endElement(), at(c.newTo));
            EXPECT_EQ(left.front()->tick(), at(c.newFrom)->tick());
            EXPECT_EQ(left.front()->tick2(), at(c.newTo)->tick());
        }

        score->undoStack()->undo(nullptr);
        ASSERT_EQ(slurs(), std::vector<Spanner*> { slur });
        EXPECT_EQ(slur->startElement(), at(c.from));
        EXPECT_EQ(slur->endElement(), at(c.to));
    }
}
