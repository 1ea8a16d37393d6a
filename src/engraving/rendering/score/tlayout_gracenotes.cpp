// Layout of a group of grace chords: side by side by their outlines, then as one block
// left of (or right of) the content of the segment.

#include <algorithm>

#include "tlayout_chords.h"
#include "tlayout_notes.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "chordlayout.h"
#include "horizontalspacing.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;

namespace tlayout_gracenotes_detail {

// Copies the shape element by element, dropping only stems drawn on a visual staff other than
// staffIdx. Elements without an item are kept. A grace chord is therefore spaced against its
// neighbours' heads and other items but not against stems on another staff.
Shape withoutStemsOfOtherStaves(const Shape& shape, staff_idx_t staffIdx)
{
    Shape out;
    for (const ShapeElement& e : shape.elements()) {
        const EngravingItem* item = e.item();
        if (item && item->type() == ElementType::STEM && item->vStaffIdx() != staffIdx) {
            continue;
        }
        out.add(e);
    }
    return out;
}
}

// Each grace chord with a linked copy in the given staff takes that copy's layout position, with
// non-finite coordinates turned into 0. Chords without a link keep whatever position they had.
void TLayout::alignTabGraceNotesToMainStave(GraceNotesGroup* item, const Staff* staff)
{
    for (Chord* grace : *item) {
        const EngravingItem* linked = grace->findLinkedInStaff(staff);
        if (linked) {
            const PointF p = linked->ldata()->pos();
            grace->mutldata()->setPos(rendering::finiteOrZero(p.x()), rendering::finiteOrZero(p.y()));
        }
    }
}

void TLayout::layoutGraceNotesGroup(GraceNotesGroup* item, LayoutContext& ctx)
{
    Chord* main = item->parentChord();
    if (!main || item->empty()) {
        return;
    }
    const Staff* staff = main->staff();
    const StaffType* st = staff ? staff->staffTypeForElement(main) : nullptr;
    const bool tab = st && st->isTabStaff();
    // On a tablature staff, the first entry of staffList() that belongs to the same score, is not
    // tablature at the main chord's tick and has a lower index supplies the positions. When one is
    // found, all the spacing below is skipped.
    if (tab && staff) {
        for (const Staff* linked : staff->staffList()) {
            if (linked->score() == staff->score() && !linked->isTabStaff(main->tick()) && linked->idx() < staff->idx()) {
                alignTabGraceNotesToMainStave(item, linked);
                return;
            }
        }
    }

    Shape groupShape;
    // Walks from the last grace chord, the one nearest the main chord, to the first. Each chord is
    // pushed left of the union of the chords already placed.
    for (int i = static_cast<int>(item->size()) - 1; i >= 0; --i) {
        Chord* grace = item->at(static_cast<size_t>(i));
        const staff_idx_t vstaff = grace->staffIdx() + grace->staffMove();
        const Shape others = tlayout_gracenotes_detail::withoutStemsOfOtherStaves(groupShape, vstaff);
        const Shape graceShape = grace->ldata()->shape();
        // The distance needed to clear the placed chords is clamped at 0 and negated, so a chord
        // only ever moves left. The first chord handled is measured against an empty groupShape.
        double offset = -std::max(0.0, HorizontalSpacing::minHorizontalDistance(graceShape, others, grace->spatium(), 1.0));
        // Applies only when this chord has a stem and a right neighbour whose stem direction
        // differs. k is head width minus stem width, e.g. 1.2 − 0.1 = 1.1. If the neighbour is up
        // and this chord down, the offset grows by 1.1; otherwise it shrinks by 1.1.
        if (grace->stem() && i < static_cast<int>(item->size()) - 1) {
            const Chord* right = item->at(static_cast<size_t>(i + 1));
            if (right->ldata()->up != grace->ldata()->up && !grace->notes().empty()) {
                const double k = grace->notes().front()->headWidth() - grace->stem()->ldata()->bbox().width();
                offset += (right->ldata()->up && !grace->ldata()->up) ? k : -k;
            }
        }
        // The translated shape joins groupShape so the next chord to the left is spaced against
        // it.
        groupShape.add(graceShape.translated(PointF(offset, 0.0)));
        // The stored x removes the main chord's layout x and user x offset. Example: offset −3,
        // main pos x 10, main offset 0 gives −13.
        grace->mutldata()->setPos(offset - main->offset().x() - main->ldata()->pos().x(), 0.0);
    }

    const Segment* seg = main->segment();
    if (!seg) {
        return;
    }
    Shape segShape = seg->staffShape(main->staffIdx());
    // On tablature, stems are removed from the segment's shape before spacing.
    if (tab) {
        segShape.removeTypes({ ElementType::STEM });
    }
    const double sp = HorizontalSpacing::shapeSpatium(groupShape);
    // x starts as the negated distance that keeps the whole group clear of the segment's content
    // on the main chord's staff.
    double x = -HorizontalSpacing::minHorizontalDistance(groupShape, segShape, sp, 1.0);
    const size_t nstaves = item->score() ? item->score()->nstaves() : 0;
    // For a cross-staff main chord, the staff it moves to is checked too, and the smaller (further
    // left) x wins. Moved indices at or beyond the staff count are skipped.
    if (main->staffMove() != 0) {
        const staff_idx_t moved = main->staffIdx() + main->staffMove();
        if (moved < nstaves) {
            x = std::min(x, -HorizontalSpacing::minHorizontalDistance(groupShape, seg->staffShape(moved), sp, 1.0));
        }
    }
    const Chord* nearest = item->back();
    if (nearest->staffMove() != 0) {
        const staff_idx_t moved = nearest->staffIdx() + nearest->staffMove();
        if (moved < nstaves) {
            x = std::min(x, -HorizontalSpacing::minHorizontalDistance(groupShape, seg->staffShape(moved), sp, 1.0));
        }
    }
    // Sets a minimum gap: the style distance plus half the nearest grace head. Example: 0.5 + 1.2
    // / 2 = 1.1, so an x of −0.8 becomes −1.1.
    const double headHalf = nearest->notes().empty() ? 0.0 : nearest->notes().front()->headWidth() / 2.0;
    x = std::min(x, -(item->style().valueMM(Sid::graceToMainNoteDist) + headHalf));
    item->setPos(rendering::finiteOrZero(x), 0.0);
    // This is reached on tablature only when no linked non-tab staff with a lower index was found
    // above.
    if (tab) {
        ChordLayout::layoutStem(main, ctx);
    }
}

void TLayout::layoutGraceNotesGroup2(const GraceNotesGroup* item, GraceNotesGroup::LayoutData* ldata)
{
    Shape shape;
    // Each chord's shape is moved by its position plus offset minus the group's own position plus
    // offset. This puts the combined shape in the group's frame.
    const PointF groupPos = item->ldata()->pos() + item->offset();
    for (const Chord* grace : *item) {
        const PointF p = grace->ldata()->pos() + grace->offset();
        shape.add(grace->ldata()->shape().translated(p - groupPos));
    }
    ldata->setShape(shape);
}
