// Edits on a laid-out score: what layout made (line segments, the key signature a system starts
// with) meets the edit, and undo must leave the document as it was.

#include <gtest/gtest.h>

#include <string>

#include "global/io/buffer.h"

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
    Measure* first = score->firstMeasure();
    if (Segment* keys = first->findSegmentR(SegmentType::KeySig, Fraction(0, 1))) {
        for (track_idx_t track = 0; track < score->ntracks(); ++track) {
            if (EngravingItem* ks = keys->element(track)) {
                score->removeElement(ks);
                delete ks;
            }
        }
    }
    for (Staff* st : score->staves()) {
        st->removeKey(Fraction(0, 1));
    }
    layoutScore(score.get());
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

// Transposing from the start and undoing leaves the document as it was.
TEST_F(LaidOutEditsTests, undoing_a_transposition_from_the_start_restores_the_document)
{
    const std::string before = document();
    for (bool all : { false, true }) {
        SCOPED_TRACE(all ? "everything selected" : "range from the first chord");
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
