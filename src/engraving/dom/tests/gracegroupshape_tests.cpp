// The shape a group of grace notes gives the segment it is attached to: each grace chord's laid-out
// shape at its position, on its own staff and on the staff it is moved to.

#include <gtest/gtest.h>

#include "engraving/dom/note.h"
#include "engraving/infrastructure/shape.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
// Each test gets a fresh score from SetUp; the table-driven test rebuilds it for every case.
class GraceGroupShapeTests : public ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2 }, 1); }

    //! A one-note grace chord before the main chord, laid out as a 1 x 2 box at x.
    Chord* addGrace(Chord* main, double x)
    {
        // The chord is created on the root item's dummy segment, then given the main chord as
        // parent, so it never sits in a real segment.
        Chord* g = Factory::createChord(score->rootItem()->dummy()->segment());
        g->setTrack(main->track());
        g->setParent(main);
        Note* n = Factory::createNote(g);
        n->setTrack(main->track());
        g->add(n);
        g->setNoteType(NoteType::APPOGGIATURA);
        // The grace index is the count of grace notes already present, so each new grace chord
        // comes after the existing ones.
        g->setGraceIndex(main->graceNotes().size());
        main->add(g);
        // The shape and position are set by hand rather than laid out: a 1 x 2 box at the origin
        // that lands at (x, 0, 1, 2) once offset by pos.
        g->mutldata()->setShape(Shape(orva::RectF(0.0, 0.0, 1.0, 2.0), g));
        g->mutldata()->setPos(x, 0.0);
        return g;
    }

    // An empty shape yields an empty rect instead of asking bbox() of a shape with no elements.
    static orva::RectF bboxOf(const Shape& s) { return s.elements().empty() ? orva::RectF() : s.bbox(); }
};
}

TEST_F(GraceGroupShapeTests, a_group_not_yet_attached_adds_nothing)
{
    Chord* main = static_cast<Chord*>(cr(0, 1, 0));
    addGrace(main, -3.0);
    Segment* seg = main->segment();
    // One empty shape per staff, so any shape the group adds shows up as elements on a staff.
    seg->shapes().assign(score->nstaves(), Shape());
    GraceNotesGroup& group = main->graceNotesBefore();
    ASSERT_EQ(group.size(), 1u);
    ASSERT_EQ(group.appendedSegment(), nullptr);
    // With no appended segment the group has nowhere to add, so every staff shape stays empty.
    group.addToShape();
    for (const Shape& s : seg->shapes()) {
        EXPECT_TRUE(s.elements().empty());
    }
}

TEST_F(GraceGroupShapeTests, each_grace_chord_lands_at_its_position_on_its_staff_and_the_staff_it_is_moved_to)
{
    struct Case {
        const char* name;
        int staffMove;
        bool onStaff0;
        bool onStaff1;
    };
    const Case cases[] = {
        { "on its own staff", 0, true, false },
        { "moved down a staff", 1, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding per case keeps grace chords from an earlier case out of the group.
        build({ 2 }, 1);
        Chord* main = static_cast<Chord*>(cr(0, 1, 0));
        Chord* g = addGrace(main, -3.0);
        g->setStaffMove(c.staffMove);
        Segment* seg = main->segment();
        seg->shapes().assign(score->nstaves(), Shape());
        GraceNotesGroup& group = main->graceNotesBefore();
        group.setAppendedSegment(seg);
        group.addToShape();

        // The 1 x 2 box moved to x = -3; with staff move 1 the same box is expected on both staff
        // 0 and staff 1.
        const orva::RectF expected(-3.0, 0.0, 1.0, 2.0);
        EXPECT_EQ(!seg->staffShape(0).elements().empty(), c.onStaff0);
        EXPECT_EQ(!seg->staffShape(1).elements().empty(), c.onStaff1);
        if (c.onStaff0) {
            EXPECT_EQ(bboxOf(seg->staffShape(0)), expected);
        }
        if (c.onStaff1) {
            EXPECT_EQ(bboxOf(seg->staffShape(1)), expected);
        }
    }
}

TEST_F(GraceGroupShapeTests, a_move_off_the_last_staff_adds_only_to_the_own_staff)
{
    Chord* main = static_cast<Chord*>(cr(0, 2, 4));
    Chord* g = addGrace(main, -2.0);
    g->setStaffMove(1);
    Segment* seg = main->segment();
    seg->shapes().assign(score->nstaves(), Shape());
    GraceNotesGroup& group = main->graceNotesBefore();
    group.setAppendedSegment(seg);
    // The test expects the box only on staff 1 and nothing on staff 0.
    group.addToShape();
    EXPECT_TRUE(seg->staffShape(0).elements().empty());
    EXPECT_EQ(bboxOf(seg->staffShape(1)), orva::RectF(-2.0, 0.0, 1.0, 2.0));
}
