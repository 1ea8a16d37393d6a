#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/note.h"
#include "engraving/dom/stem.h"

#include "tlayout_testsupport.h"

#include "engraving/rendering/score/tlayout_notes.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
namespace TLayout = tes::engraving::rendering::score::TLayout;
using orva::PointF;

class TLayoutNotesTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        chord = Factory::createChord(s);
        chord->setTrack(0);
        chord->setDurationType(DurationType::V_EIGHTH);
        s->add(chord);
        note = Factory::createNote(chord);
        chord->add(note);
        stem = Factory::createStem(chord);
        stem->setBaseLength(Spatium(3.5));
        chord->add(stem);
        TLayout::layoutNote(note, note->mutldata());
    }

    Chord* chord = nullptr;
    Note* note = nullptr;
    Stem* stem = nullptr;
};

TEST_F(TLayoutNotesTests, stem_starts_at_the_head_anchor_and_ends_at_its_length)
{
    struct Case {
        bool up;
        bool mirror;
        SmuflAnchorId anchor;
    };
    const Case cases[] = {
        { true, false, SmuflAnchorId::stemUpSE },
        { false, false, SmuflAnchorId::stemDownNW },
        // A mirrored head carries an up stem on its other side.
        { true, true, SmuflAnchorId::stemDownNW },
    };
    for (const Case& c : cases) {
        chord->mutldata()->up = c.up;
        note->mutldata()->mirror = c.mirror;
        TLayout::layoutStem(stem, stem->mutldata(), ctx->conf());
        const orva::LineF line = stem->ldata()->line;
        EXPECT_NEAR(line.y1(), note->symSmuflAnchor(note->noteHead(), c.anchor).y(), 1e-9);
        EXPECT_NEAR(line.y2(), (c.up ? -3.5 : 3.5) * sp(), 1e-9);
        EXPECT_TRUE(stem->ldata()->bbox().isValid());
    }
}

TEST_F(TLayoutNotesTests, flagged_stem_reaches_the_flag_anchor)
{
    chord->mutldata()->up = true;
    Hook* hook = new Hook(chord);
    hook->setHookType(1);
    chord->add(hook);
    TLayout::layoutStem(stem, stem->mutldata(), ctx->conf());
    EXPECT_NEAR(stem->ldata()->line.y2(), -3.5 * sp() + hook->smuflAnchor().y(), 1e-9);
}

TEST_F(TLayoutNotesTests, note_shape_leaves_out_hidden_parts)
{
    const orva::RectF head = note->ldata()->bbox();
    EXPECT_EQ(note->ldata()->shape().size(), 1u);
    EXPECT_EQ(note->ldata()->cachedNoteheadSym, note->noteHead());
    EXPECT_EQ(head, note->symBbox(note->noteHead()));
}
