// Edits on a laid-out score: what layout made (line segments, the key signature a system starts
// with) meets the edit, and undo must leave the document as it was.

#include <gtest/gtest.h>

#include <string>

#include "global/io/buffer.h"

#include "engraving/dom/clef.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/rw/write/writer.h"

#include "engraving/rendering/score/tests/layout_testscore.h"

using namespace tes::engraving;

namespace {
class LaidOutEditsTests : public layouttests::LayoutTestScore
{
protected:
    void SetUp() override
    {
        m_testMode = Quenor::testMode;
        Quenor::testMode = true;
        score = makeScore({ .measures = 4 });
        layoutScore(score.get());
    }

    void TearDown() override { Quenor::testMode = m_testMode; }

    std::string document() const
    {
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        EXPECT_TRUE(write::Writer(nullptr).writeScore(score.get(), &buf, nullptr));
        return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
    }

    // Takes the user's items of the first measure's segment of this kind out (for key
    // signatures also the key map entries), then lays out: the staves start with what layout
    // makes there.
    void removeStartItems(SegmentType type)
    {
        if (Segment* seg = score->firstMeasure()->findSegmentR(type, Fraction(0, 1))) {
            for (track_idx_t track = 0; track < score->ntracks(); ++track) {
                if (EngravingItem* e = seg->element(track)) {
                    score->removeElement(e);
                    delete e;
                }
            }
        }
        if (type == SegmentType::KeySig) {
            for (Staff* st : score->staves()) {
                st->removeKey(Fraction(0, 1));
            }
        }
        layoutScore(score.get());
    }

    template<typename F>
    void run(F&& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }

    std::unique_ptr<MasterScore> score;

private:
    bool m_testMode = false;
};
}

// A dragged hairpin end is a position like any other: resetting all positions brings it back.
TEST_F(LaidOutEditsTests, resetting_all_positions_resets_dragged_line_ends)
{
    Hairpin* hairpin = nullptr;
    ChordRest* from = score->firstMeasure()->first(SegmentType::ChordRest)->cr(0);
    ChordRest* to = score->firstMeasure()->nextMeasure()->first(SegmentType::ChordRest)->cr(0);
    run([&] { hairpin = score->addHairpin(HairpinType::CRESC_HAIRPIN, from, to); });
    ASSERT_TRUE(hairpin && hairpin->frontSegment());
    HairpinSegment* seg = static_cast<HairpinSegment*>(hairpin->frontSegment());
    run([&] { seg->undoChangeProperty(Pid::USER_OFF2, PropertyValue::fromValue(orva::PointF(6.0, 0.0))); });
    ASSERT_EQ(seg->offset2(), orva::PointF(6.0, 0.0));

    score->cmdResetAllPositions();
    seg = static_cast<HairpinSegment*>(hairpin->frontSegment());
    EXPECT_EQ(seg->offset2(), orva::PointF());
    score->undoRedo(true, nullptr);
    EXPECT_EQ(static_cast<HairpinSegment*>(hairpin->frontSegment())->offset2(), orva::PointF(6.0, 0.0));
}

// A key change on the key signature that layout made for a staff without a key map entry adds
// the entry; undo takes it out again instead of leaving an explicit key behind.
TEST_F(LaidOutEditsTests, undoing_a_key_change_on_a_generated_key_signature_clears_the_key_map)
{
    removeStartItems(SegmentType::KeySig);
    Measure* first = score->firstMeasure();
    Segment* keys = first->findSegmentR(SegmentType::KeySig, Fraction(0, 1));
    ASSERT_TRUE(keys && keys->element(0) && keys->element(0)->generated());
    KeySig* ks = static_cast<KeySig*>(keys->element(0));
    Staff* staff = score->staff(0);
    ASSERT_TRUE(staff->keyList()->empty());

    KeySigEvent flat;
    flat.setConcertKey(Key::D_B);
    run([&] { score->undo(new ChangeKeySig(ks, flat, ks->showCourtesy(), true)); });
    EXPECT_EQ(staff->keyList()->size(), 1u);
    score->undoRedo(true, nullptr);
    EXPECT_TRUE(staff->keyList()->empty());
}

// Transposing from the start and undoing leaves the document as it was, byte for byte, also when
// the score has no key signature of its own (layout's key signature at the start must not become
// the user's).
TEST_F(LaidOutEditsTests, undoing_a_transposition_from_the_start_restores_the_document)
{
    for (bool keyless : { false, true }) {
        if (keyless) {
            removeStartItems(SegmentType::KeySig);
        }
        const std::string before = document();
        ASSERT_EQ(before.find("<KeySig") == std::string::npos, keyless);
        for (bool all : { false, true }) {
            SCOPED_TRACE(std::string(keyless ? "no key signature, " : "key of D, ")
                         + (all ? "everything selected" : "range from the first chord"));
            run([&] {
                if (all) {
                    score->cmdSelectAll();
                } else {
                    score->selection().setRange(score->firstMeasure()->first(SegmentType::ChordRest), nullptr, 0,
                                                score->nstaves());
                }
                Transpose::transposeSemitone(score.get(), 1);
            });
            EXPECT_NE(document(), before);
            score->undoRedo(true, nullptr);
            layoutScore(score.get());
            EXPECT_EQ(document(), before);
            Segment* keys = score->firstMeasure()->findSegmentR(SegmentType::KeySig, Fraction(0, 1));
            if (keyless && keys && keys->element(0)) {
                EXPECT_TRUE(keys->element(0)->generated());
                EXPECT_TRUE(score->staff(0)->keyList()->empty());
            }
        }
    }
}

// A clef change on the clef that layout made at the start, undone, leaves the document as it
// was: that clef goes back to layout.
TEST_F(LaidOutEditsTests, undoing_a_clef_change_on_a_generated_clef_restores_the_document)
{
    removeStartItems(SegmentType::HeaderClef);
    Segment* clefs = score->firstMeasure()->findSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    ASSERT_TRUE(clefs && clefs->element(0) && clefs->element(0)->generated());
    const std::string before = document();
    run([&] { score->undoChangeClef(score->staff(0), score->firstMeasure(), ClefType::F, false, nullptr); });
    EXPECT_NE(document(), before);
    score->undoRedo(true, nullptr);
    layoutScore(score.get());
    EXPECT_EQ(document(), before);
}

// Deleting the first measure of a score without a key signature hands the key on to the key
// signature that layout made at the next system's start; undo gives that one back to layout.
TEST_F(LaidOutEditsTests, undoing_the_deletion_of_the_first_measure_restores_the_document)
{
    score->firstMeasure()->undoSetLineBreak(true);
    removeStartItems(SegmentType::KeySig);
    Measure* second = score->firstMeasure()->nextMeasure();
    Segment* keys = second->findSegmentR(SegmentType::KeySig, Fraction(0, 1));
    ASSERT_TRUE(keys && keys->element(0) && keys->element(0)->generated());
    const std::string before = document();
    run([&] { score->deleteMeasures(score->firstMeasure(), score->firstMeasure(), false); });
    EXPECT_EQ(score->firstMeasure(), second);
    score->undoRedo(true, nullptr);
    layoutScore(score.get());
    EXPECT_EQ(document(), before);
    EXPECT_TRUE(score->staff(0)->keyList()->empty());
}

// Measures deleted and given back by undo keep their beams, and the measure before them its
// own: the saved document is the same byte for byte, item ids included, also after a redo and
// a second undo.
TEST_F(LaidOutEditsTests, undoing_a_measure_deletion_keeps_the_beams_and_their_ids)
{
    struct Case {
        const char* name;
        int first;   // index of the first measure deleted
        int last;
    };
    const Case cases[] = {
        { "first measure", 0, 0 },
        { "middle measures", 1, 2 },
        { "last measure", 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score = makeScore({ .measures = 4 });
        layoutScore(score.get());
        const std::string before = document();
        ASSERT_NE(before.find("<Beam"), std::string::npos);
        auto measureAt = [this](int idx) {
            Measure* m = score->firstMeasure();
            for (int i = 0; i < idx; ++i) {
                m = m->nextMeasure();
            }
            return m;
        };
        Measure* first = measureAt(c.first);
        Measure* last = measureAt(c.last);
        run([&] { score->deleteMeasures(first, last, false); });
        layoutScore(score.get());
        EXPECT_NE(document(), before);
        score->undoRedo(true, nullptr);
        layoutScore(score.get());
        EXPECT_EQ(document(), before);

        score->undoRedo(false, nullptr);
        layoutScore(score.get());
        score->undoRedo(true, nullptr);
        layoutScore(score.get());
        EXPECT_EQ(document(), before) << "after redo and undo";
    }
}

// A line added between two segments ends at the end segment's tick, laid out as well.
TEST_F(LaidOutEditsTests, a_line_between_two_segments_keeps_its_end_through_layout)
{
    Measure* second = score->firstMeasure()->nextMeasure();
    Segment* start = score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Segment* end = second->findSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    ASSERT_TRUE(start && end);
    TextLine* line = Factory::createTextLine(score->rootItem()->dummy());
    run([&] { score->cmdAddSpanner(line, 0, start, end); });
    EXPECT_EQ(line->tick(), Fraction(1, 4));
    EXPECT_EQ(line->tick2(), Fraction(5, 4));
    layoutScore(score.get());
    EXPECT_EQ(line->tick2(), Fraction(5, 4));
}
