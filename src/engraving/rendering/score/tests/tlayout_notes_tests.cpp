#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/note.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/accidental.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/rendering/score/arpeggiolayout.h"
#include "engraving/rendering/score/tlayout_chords.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/tabdurationsymbol.h"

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

// The duration symbol of a tablature staff over a fret mark stands on the staff type's duration
// line at the chord's size; over a rest it stands two spaces lower, at full size whatever the
// rest's own size.
TEST_F(TLayoutNotesTests, tablature_duration_symbol_stands_two_spaces_lower_over_a_rest)
{
    const StaffType* tab = StaffType::preset(StaffTypes::TAB_6FULL);
    ASSERT_TRUE(tab);
    Segment* s = measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Rest* rest = Factory::createRest(s);
    rest->setTrack(0);
    rest->setDurationType(DurationType::V_QUARTER);
    s->add(rest);

    struct Case {
        ChordRest* parent;
        double yShift;  // in spaces, from the duration line
    };
    const Case cases[] = { { chord, 0.0 }, { rest, 2.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent->typeName());
        // A small chord or rest: the chord's symbol follows it, the rest's does not.
        c.parent->setSmall(true);
        ASSERT_LT(c.parent->mag(), 1.0);
        auto* sym = new TabDurationSymbol(c.parent, tab, DurationType::V_QUARTER, 0);
        sym->setParent(c.parent);
        c.parent->setTabDur(sym);
        TLayout::layoutTabDurationSymbol(sym, sym->mutldata());
        const double mag = c.parent == chord ? chord->mag() : 1.0;
        EXPECT_DOUBLE_EQ(sym->ldata()->mag(), mag);
        const double magS = sym->magS();
        EXPECT_NEAR(sym->ldata()->pos().y(), (tab->durationFontYOffset() + c.yShift * sp()) * magS, 1e-9);
        EXPECT_NEAR(sym->ldata()->bbox().y(),
                    (tab->durationBoxY() - tab->durationFontYOffset() + c.yShift * sp()) * magS, 1e-9);
    }
}

// A chord bracket over a single note is stretched to two spaces; the stretch goes up and down
// evenly with the hook position automatic, all upwards with the hook down, all down with it up.
TEST_F(TLayoutNotesTests, chord_bracket_over_one_note_is_two_spaces_tall)
{
    auto* bracket = new ChordBracket(chord);
    bracket->setTrack(0);
    chord->add(bracket);
    struct Case {
        DirectionV hookPos;
        double upShare;  // of the stretch
    };
    const Case cases[] = { { DirectionV::AUTO, 0.5 }, { DirectionV::DOWN, 1.0 }, { DirectionV::UP, 0.0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.hookPos));
        bracket->setProperty(Pid::BRACKET_HOOK_POS, PropertyValue::fromValue(c.hookPos));
        TLayout::layoutChordBracket(bracket, bracket->mutldata(), ctx->conf());
        const auto* ld = bracket->ldata();
        const double top = rendering::score::ArpeggioLayout::calcTop(bracket, ctx->conf()) - sp() / 4.0;
        const double bottom = rendering::score::ArpeggioLayout::calcBottom(
            bracket, rendering::score::ArpeggioLayout::computeHeight(bracket), ctx->conf()) + sp() / 2.0;
        const double stretch = 2.0 * sp() - std::abs(bottom);
        ASSERT_GT(stretch, 0.0);
        EXPECT_NEAR(ld->bottom, 2.0 * sp(), 1e-9);
        EXPECT_NEAR(ld->top, top - c.upShare * stretch, 1e-9);
        EXPECT_NEAR(ld->bbox().height(), 2.0 * sp(), 1e-9);
    }
}

// An ambitus whose two flats would collide sets the lower one half a flat further left than the
// upper one; a sharp below moves by its whole width.
TEST_F(TLayoutNotesTests, ambitus_tucks_a_colliding_lower_accidental_beyond_the_upper_one)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::Ambitus, Fraction(0, 1));
    Ambitus* ambitus = Factory::createAmbitus(s);
    ambitus->setTrack(0);
    s->add(ambitus);
    struct Case {
        int bottomPitch;
        int bottomTpc;
        double widthShare;  // of the lower accidental's width beyond the upper one's place
    };
    const Case cases[] = { { 68, Tpc::TPC_A - 7, 0.5 }, { 68, Tpc::TPC_G + 7, 1.0 } };  // A flat, G sharp
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottomTpc);
        ambitus->setTopPitch(70, false);
        ambitus->setTopTpc(Tpc::TPC_B_B, false);
        ambitus->setBottomPitch(c.bottomPitch, false);
        ambitus->setBottomTpc(c.bottomTpc, false);
        ambitus->mutldata()->clearShape();
        TLayout::layoutAmbitus(ambitus, ambitus->mutldata(), *ctx);
        const Accidental* top = ambitus->topAccidental();
        const Accidental* bottom = ambitus->bottomAccidental();
        ASSERT_TRUE(top && bottom);
        const double a = score->style().value(Sid::accidentalNoteDistance).toReal() * sp();
        const double topOffset = a + top->ldata()->bbox().width();
        const double bw = bottom->ldata()->bbox().width();
        EXPECT_NEAR(top->ldata()->pos().x(), -topOffset, 1e-9);
        EXPECT_NEAR(bottom->ldata()->pos().x(), -(topOffset + c.widthShare * bw), 1e-9);
    }
}
