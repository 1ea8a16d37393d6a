// Articulations that sit close to the note: the space they take on the head side of a chord.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/style/style.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/infrastructure/skyline.h"
#include "engraving/rendering/score/chordlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/pagelayout.h"
#include "engraving/rendering/score/slurtielayout.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
class ArticulationLayoutTests : public LayoutTestScore
{
protected:
    //! A one-measure piano score whose upper staff starts with a quarter chord of the pitch.
    Chord* oneChord(int pitch)
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.chords = false;
        score = makeScore(spec);
        Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
        if (EngravingItem* old = seg->element(0)) {
            seg->remove(old);
            delete old;
        }
        return PianoScoreBuilder::addChord(seg, 0, { pitch }, Fraction(1, 4));
    }

    static Articulation* addArticulation(Chord* chord, SymId sym, ArticulationAnchor anchor)
    {
        Articulation* a = new Articulation(chord);
        a->setSymId(sym);
        a->setTrack(chord->track());
        a->setAnchor(anchor);
        chord->add(a);
        return a;
    }

    std::unique_ptr<MasterScore> score;
};
}

TEST_F(ArticulationLayoutTests, staccato_takes_the_nearest_space_on_the_head_side)
{
    Chord* chord = oneChord(71);
    Articulation* staccato = addArticulation(chord, SymId::articStaccatoAbove, ArticulationAnchor::AUTO);
    const double n = score->style().spatium() / 2.0;

    struct Case {
        const char* label;
        bool stemUp;
        int line;
        bool above;
        //! Staff step of the space the dot is centred in, counted from the top line.
        int space;
    };
    const Case cases[] = {
        { "middle line, stem down: the top space", false, 4, true, 1 },
        { "third space, stem down: the second space", false, 5, true, 3 },
        { "middle line, stem up: the third space from the top", true, 4, false, 7 },
        { "top space, stem up: one space lower", true, 1, false, 3 },
    };
    LayoutContext ctx(score.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        chord->mutldata()->up = c.stemUp;
        chord->upNote()->setLine(c.line);
        ChordLayout::layoutArticulations(chord, ctx);
        EXPECT_EQ(staccato->up(), c.above);
        const double h = staccato->ldata()->bbox().height();
        // Centred in the space: half its height below (above) the space's upper (lower) line.
        const double expected = c.above ? c.space * n + h / 2.0 : c.space * n - h / 2.0;
        EXPECT_NEAR(staccato->ldata()->pos().y(), expected, 1e-9);
    }
}

TEST_F(ArticulationLayoutTests, staccato_space_follows_the_staff_size)
{
    // On a smaller or larger staff the dot still sits in the top space of that staff, not in a
    // space of some other size.
    Chord* chord = oneChord(71);
    Articulation* staccato = addArticulation(chord, SymId::articStaccatoAbove, ArticulationAnchor::AUTO);
    chord->mutldata()->up = false;
    chord->upNote()->setLine(4);

    struct Case {
        const char* label;
        bool small;
        double userMag;
    };
    const Case cases[] = {
        { "normal staff", false, 1.0 },
        { "small staff", true, 1.0 },
        { "staff scaled to 150 %", false, 1.5 },
    };
    StaffType* type = score->staff(0)->staffType(Fraction(0, 1));
    ASSERT_TRUE(type);
    const double smallMag = score->style().value(Sid::smallStaffMag).toReal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        type->setSmall(c.small);
        type->setUserMag(c.userMag);
        LayoutContext ctx(score.get());
        ChordLayout::layoutArticulations(chord, ctx);
        const double staffMag = (c.small ? smallMag : 1.0) * c.userMag;
        // One staff step of this staff: half its line distance.
        const double n = score->style().spatium() * staffMag / 2.0;
        const double h = staccato->ldata()->bbox().height();
        EXPECT_NEAR(staccato->ldata()->pos().y(), n + h / 2.0, 1e-9);
    }
}

TEST_F(ArticulationLayoutTests, accent_comes_nearer_to_a_staccato_that_stands_outside_the_staff)
{
    // A staccato next to the head with an accent beyond it: when the staccato stands outside the
    // staff (here moved there by the user), the accent closes up by a fifth of a space; inside
    // the staff the accent keeps the full distance.
    Chord* chord = oneChord(71);
    chord->mutldata()->up = false;
    chord->upNote()->setLine(4);
    Articulation* staccato = addArticulation(chord, SymId::articStaccatoAbove, ArticulationAnchor::AUTO);
    Articulation* accent = addArticulation(chord, SymId::articAccentAbove, ArticulationAnchor::AUTO);
    const double sp = chord->spatium();
    const double minDistance = score->style().valueMM(Sid::articulationMinDistance);

    struct Case {
        const char* label;
        double staccatoOffset;
        double gap;
    };
    const Case cases[] = {
        { "staccato in the top space", 0.0, 0.0 },
        { "staccato moved above the staff", -3.0 * sp, 0.2 * sp },
    };
    LayoutContext ctx(score.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        staccato->setOffset(orva::PointF(0.0, c.staccatoOffset));
        ChordLayout::layoutArticulations(chord, ctx);
        ChordLayout::layoutArticulations2(chord, ctx, false);
        ASSERT_TRUE(staccato->layoutCloseToNote());
        ASSERT_TRUE(accent->up());
        const double staccatoTop = staccato->ldata()->pos().y() + c.staccatoOffset - staccato->ldata()->bbox().height();
        const double limit = std::min(staccatoTop - minDistance, -score->style().valueMM(Sid::propertyDistance));
        EXPECT_NEAR(accent->ldata()->pos().y(), limit + c.gap, 1e-9);
    }
}

TEST_F(ArticulationLayoutTests, stem_side_mark_aligns_over_the_stem_the_head_or_halfway)
{
    // A staccato on the stem side of an up-stem chord: the style puts it over the stem (0), over
    // the head's centre (1) or halfway between (2). Up-stem heads are measured from their right
    // edge, where the stem stands.
    Chord* chord = oneChord(71);
    chord->mutldata()->up = true;
    Stem* stem = Factory::createStem(chord);
    stem->setParent(chord);
    chord->add(stem);
    LayoutContext ctx(score.get());
    ChordLayout::layoutStem(chord, ctx);
    ASSERT_GT(stem->ldata()->bbox().width(), 0.0);
    Articulation* staccato = addArticulation(chord, SymId::articStaccatoAbove, ArticulationAnchor::TOP);
    const Note* head = chord->downNote();
    const double rightEdge = head->x() + head->bboxRightPos();
    const double stemCentre = rightEdge - chord->stem()->ldata()->bbox().width() / 2.0;
    const double headCentre = rightEdge - head->noteheadCenterX();

    struct Case {
        int align;
        double centre;
        const char* label;
    };
    const Case cases[] = {
        { 0, stemCentre, "over the stem" },
        { 1, headCentre, "over the head" },
        { 2, (stemCentre + headCentre) / 2.0, "halfway" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        score->style().set(Sid::articulationStemHAlign, c.align);
        LayoutContext run(score.get());
        ChordLayout::layoutArticulations(chord, run);
        ASSERT_TRUE(staccato->up());
        EXPECT_NEAR(staccato->ldata()->pos().x() + staccato->opticalCenter(), c.centre, 1e-9);
    }
}

TEST_F(ArticulationLayoutTests, full_layout_keeps_neighbours_from_kerning_into_a_marked_side)
{
    Chord* marked = oneChord(71);
    marked->setStemDirection(DirectionV::DOWN);
    Articulation* accent = addArticulation(marked, SymId::articAccentAbove, ArticulationAnchor::TOP);
    Segment* next = score->firstMeasure()->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Chord* plain = PianoScoreBuilder::addChord(next, 0, { 71 }, Fraction(1, 4));
    // Stale flags from a previous run must not survive the next layout.
    plain->setAllowKerningAbove(false);
    plain->setAllowKerningBelow(false);

    layoutScore(score.get());

    ASSERT_TRUE(accent->up());
    EXPECT_FALSE(marked->allowKerningAbove());
    EXPECT_TRUE(marked->allowKerningBelow());
    EXPECT_TRUE(plain->allowKerningAbove());
    EXPECT_TRUE(plain->allowKerningBelow());
}

TEST_F(ArticulationLayoutTests, accent_outside_the_staff_keeps_clear_of_what_the_system_placed_before)
{
    // An accent above a stem-down chord stands above the staff; something already in the
    // staff's skyline right there (a tie, a beam, another voice) pushes it further up.
    Chord* chord = oneChord(71);
    Articulation* accent = addArticulation(chord, SymId::articAccentAbove, ArticulationAnchor::TOP);
    layoutScore(score.get());
    System* system = score->firstMeasure()->system();
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(accent->up());
    ASSERT_FALSE(accent->layoutCloseToNote());

    LayoutContext ctx(score.get());
    ChordLayout::layoutArticulations(chord, ctx);
    ChordLayout::layoutArticulations2(chord, ctx, false);
    const double free = accent->ldata()->pos().y();

    // An obstacle where the accent would go, from one space above its top to its bottom.
    const double sp = accent->spatium();
    const orva::RectF box = accent->ldata()->bbox().translated(accent->systemPos() + chord->staffOffset());
    SkylineLine& north = system->staff(0)->skyline().north();
    north.clear();
    north.add(ShapeElement(orva::RectF(box.left() - sp, box.top() - sp, box.width() + 2.0 * sp, box.height() + sp), nullptr));
    ChordLayout::layoutArticulations(chord, ctx);
    ChordLayout::layoutArticulations2(chord, ctx, false);
    // It now stands above the obstacle, at least its minimum distance away.
    EXPECT_LT(accent->ldata()->pos().y(), free - sp);
}

TEST_F(ArticulationLayoutTests, articulation_of_a_cross_staff_chord_is_placed_again_once_the_staves_stand)
{
    // Only chords across the staves have their marks redone after the page's staff distances.
    for (bool cross : { true, false }) {
        SCOPED_TRACE(cross);
        Chord* chord = oneChord(60);
        if (cross) {
            chord->setStaffMove(1);
        }
        Articulation* staccato = addArticulation(chord, SymId::articStaccatoAbove, ArticulationAnchor::AUTO);
        layoutScore(score.get());
        System* system = score->firstMeasure()->system();
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(chord->staffMove(), cross ? 1 : 0);
        const orva::PointF placed = staccato->ldata()->pos();

        const orva::PointF stale(placed.x(), placed.y() + 100.0);
        staccato->mutldata()->setPos(stale);
        LayoutContext ctx(score.get());
        PageLayout::layoutArticAndFingeringOnCrossStaffBeams(ctx, system);
        EXPECT_NEAR(staccato->ldata()->pos().y(), cross ? placed.y() : stale.y(), 1e-6);
    }
}

// A laissez-vibrer mark leaves its note head where a tie from that head would: from the point
// the ties take on that side of the head (a slash head's near its end), a little to the right.
TEST_F(ArticulationLayoutTests, laissez_vibrer_mark_leaves_the_head_where_a_tie_would)
{
    struct Case {
        NoteHeadGroup head;
        ArticulationAnchor anchor;
        double shift;   // spaces right of the tie's point
        const char* label;
    };
    const Case cases[] = {
        { NoteHeadGroup::HEAD_NORMAL, ArticulationAnchor::BOTTOM, 0.1, "normal head, below" },
        { NoteHeadGroup::HEAD_SLASH, ArticulationAnchor::BOTTOM, 0.2, "slash head, below" },
        { NoteHeadGroup::HEAD_SLASH, ArticulationAnchor::TOP, 0.2, "slash head, above" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Chord* chord = oneChord(71);
        Note* note = chord->upNote();
        note->setHeadGroup(c.head);
        Articulation* lv = addArticulation(chord, SymId::articLaissezVibrerBelow, c.anchor);
        ASSERT_TRUE(lv->hasCategory(ArticulationCategory::LAISSEZ_VIBRER));
        layoutScore(score.get());
        const bool up = c.anchor == ArticulationAnchor::TOP;
        ASSERT_EQ(lv->ldata()->up, up);
        const double sp = lv->spatium();
        const double expected = note->x() + chord->x() + SlurTieLayout::noteOpticalCenterForTie(note, up) + c.shift * sp;
        EXPECT_NEAR(lv->x() + lv->ldata()->bbox().x(), expected, 1e-6);
    }
}
