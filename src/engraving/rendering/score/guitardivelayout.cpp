#include "guitardivelayout.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"

#include "horizontalspacing.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// Whammy-bar dives, dips and scoops.

namespace {
PointF gdlNoteSystemPos(const Note* n)
{
    PointF p = n->pos();
    if (const Chord* c = n->chord()) {
        p += c->pos();
        if (const Segment* s = c->segment()) {
            p += s->pos();
            if (const Measure* m = s->measure()) {
                p += m->pos();
            }
        }
    }
    return p;
}
}

void GuitarDiveLayout::updateDiveSequences(const std::vector<GuitarBend*>&, LayoutContext&)
{
    // Dive sequences only place tablature dives, whose layout is not built yet.
}

void GuitarDiveLayout::layoutDip(GuitarBendSegment* item, LayoutContext&)
{
    const GuitarBend* bend = item->guitarBend();
    const Note* note = bend && bend->startElement() && bend->startElement()->isNote() ? static_cast<const Note*>(bend->startElement())
                       : nullptr;
    ON_ASSERT_FAILED(note) {
        return;
    }
    const double sp = item->spatium();
    const PointF p = gdlNoteSystemPos(note);
    const RectF box = note->ldata()->bbox();
    const double centre = p.x() + 0.5 * box.width();
    // One space above the note, and never lower than one space above the top line.
    const double y = std::min(p.y() - 0.5 * box.height() - sp, -sp);
    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    PointF middle;
    if (bend->bendAmountInQuarterTones() <= 0) {
        ldata->setPos(centre - sp, y - 2 * sp);
        middle = PointF(sp, 2 * sp);
    } else {
        ldata->setPos(centre - sp, y);
        middle = PointF(sp, -2 * sp);
    }
    item->setPos2(PointF(2 * sp, 0.0));
    ldata->vertexPoint = middle;
    const PointF end = item->pos2();
    draw::PainterPath path;
    path.moveTo(PointF());
    path.lineTo(middle);
    path.lineTo(end);
    ldata->path = path;
    ldata->setBbox(RectF(PointF(), middle).normalized().united(RectF(middle, end).normalized()));
}

void GuitarDiveLayout::layoutScoop(GuitarBendSegment* item)
{
    const GuitarBend* bend = item->guitarBend();
    const Note* note = bend && bend->startElement() && bend->startElement()->isNote() ? static_cast<const Note*>(bend->startElement())
                       : nullptr;
    ON_ASSERT_FAILED(note) {
        return;
    }
    const Chord* chord = note->chord();
    Segment* segment = chord ? chord->segment() : nullptr;
    if (!segment) {
        return;
    }
    const double sp = item->spatium();
    const RectF symBox = item->symBbox(SymId::guitarVibratoBarScoop);
    const double h = symBox.height();
    const Staff* staff = note->staff();
    const StaffType* st = staff ? staff->staffType(note->tick()) : nullptr;
    double d;
    if (st && st->isTabStaff()) {
        d = h - 0.5 * note->ldata()->bbox().height();
    } else {
        d = note->line() % 2 == 0 ? h + 0.35 * sp : h;
    }
    Shape chordShape = chord->ldata()->shape();
    chordShape.removeTypes({ ElementType::GUITAR_BEND, ElementType::GUITAR_BEND_SEGMENT, ElementType::BEAM });
    const Shape scoop(symBox.translated(PointF(0.0, note->pos().y())), item);
    const double x = -HorizontalSpacing::minHorizontalDistance(scoop, chordShape, sp, 1.0) - 0.25 * sp;
    // Spacing keeps room for the symbol before the chord.
    segment->staffShape(chord->vStaffIdx()).add(symBox.translated(PointF(x, d + note->pos().y())), item);

    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    ldata->setShape(Shape(symBox, item));
    ldata->setPos(gdlNoteSystemPos(note) + PointF(x, d));
    item->setPos2(PointF());
    ldata->path = draw::PainterPath();
}
