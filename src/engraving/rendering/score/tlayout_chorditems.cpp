// Layout of the ambitus: the range of a staff shown as two heads with their accidentals,
// joined by a line.

#include "tlayout_notes.h"
#include "chordmarkgeometry.h"
#include "layoutcontext.h"

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/key.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/staff.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

// Places the ambitus heads, their accidentals and the joining line, and sets the box around all of
// them.
void TLayout::layoutAmbitus(const Ambitus* item, Ambitus::LayoutData* ldata, LayoutContext& ctx)
{
    (void)ctx;
    // A layout that is still valid is kept, so the rest runs only after invalidation.
    if (ldata->isValid()) {
        return;
    }
    ldata->setPos(PointF());
    const double sp = item->spatium();
    const Staff* staff = item->staff();
    const Fraction tick = item->tick();
    // Without a staff it falls back to treble clef, C key, line distance 1 and five lines.
    const ClefType clef = staff ? staff->clef(tick) : ClefType::G;
    const Key key = staff ? staff->keySigEvent(tick).key() : Key::C;
    const double lineDist = staff ? staff->lineDistance(tick) : 1.0;
    const int lines = staff ? staff->lines(tick) : 5;
    const double d = sp * lineDist;

    Accidental* topAcc = item->topAccidental();
    Accidental* bottomAcc = item->bottomAccidental();
    auto layoutAcc = [&](Accidental* acc, int tpc, double y) {
        if (!acc) {
            return;
        }
        acc->setAccidentalType(Ambitus::accidentalType(tpc, key));
        acc->mutldata()->clearShape();
        layoutAccidental(acc, acc->mutldata(), ctx.conf());
        acc->mutldata()->setPosY(y);
    };
    double topY = 0.0;
    // A top pitch outside 0..127 or with an invalid tpc leaves the head on the top line (y 0) and
    // does not lay out its accidental. The bottom likewise falls back to the last line, (lines -
    // 1) * d.
    if (item->topPitch() >= 0 && item->topPitch() <= 127 && tpcIsValid(item->topTpc())) {
        // staffLine counts half spaces, hence the division by 2.
        topY = d * Ambitus::staffLine(item->topTpc(), item->topPitch(), clef) / 2.0;
        layoutAcc(topAcc, item->topTpc(), topY);
    }
    double bottomY = d * (lines - 1);
    if (item->bottomPitch() >= 0 && item->bottomPitch() < 128 && tpcIsValid(item->bottomTpc())) {
        bottomY = d * Ambitus::staffLine(item->bottomTpc(), item->bottomPitch(), clef) / 2.0;
        layoutAcc(bottomAcc, item->bottomTpc(), bottomY);
    }

    const double a = item->style().value(Sid::accidentalNoteDistance).toReal() * sp;
    const double topW = topAcc ? topAcc->ldata()->bbox().width() : 0.0;
    const double bottomW = bottomAcc ? bottomAcc->ldata()->bbox().width() : 0.0;
    const double topOffset = a + topW;
    const double plainBottomOffset = a + bottomW;
    double bottomOffset = plainBottomOffset;
    bool overlap = false;
    if (topAcc && bottomAcc) {
        const RectF tb = topAcc->ldata()->bbox();
        const RectF bb = bottomAcc->ldata()->bbox();
        // The accidentals overlap when the top accidental's lower edge reaches below the bottom
        // accidental's upper edge.
        overlap = topY + tb.top() + tb.height() > bottomY + bb.top();
    }
    if (item->direction() != DirectionH::RIGHT && overlap) {
        const AccidentalType bt = bottomAcc->accidentalType();
        const bool narrow = bt == AccidentalType::FLAT || bt == AccidentalType::NATURAL || bt == AccidentalType::FLAT2;
        // Overlapping accidentals are staggered: the bottom one moves left past the top one by its
        // full width, or by half for flat, natural and double flat. With a 0.25, topW 1 and a
        // natural 0.8 wide, the offsets are 1.25 and 1.65.
        bottomOffset = topOffset + (narrow ? bottomW / 2.0 : bottomW);
    }
    const double headW = item->headWidth();
    double topX = 0.0;
    double bottomX = 0.0;
    double topAccX = -topOffset;
    double bottomAccX = -bottomOffset;
    // RIGHT moves the top head right by one head width and LEFT moves the bottom head. Without
    // overlap in the LEFT case, the bottom accidental follows its head.
    switch (item->direction()) {
    case DirectionH::RIGHT:
        topX = headW;
        topAccX = headW - topOffset;
        bottomAccX = -plainBottomOffset;
        break;
    case DirectionH::LEFT:
        bottomX = headW;
        bottomAccX = overlap ? -bottomOffset : headW - bottomOffset;
        break;
    default:
        break;
    }
    if (topAcc) {
        topAcc->mutldata()->setPosX(topAccX);
    }
    if (bottomAcc) {
        bottomAcc->mutldata()->setPosX(bottomAccX);
    }
    ldata->topPos = PointF(topX, topY);
    ldata->bottomPos = PointF(bottomX, bottomY);

    PointF p1(topX + headW / 2.0, topY);
    PointF p2(bottomX + headW / 2.0, bottomY);
    if (!orva::RealIsEqual(topY, bottomY)) {
        // Shortens the line at each end so that its vertical part loses kAmbitusHeadLineGap
        // spaces. Equal y values skip this step, which also avoids dividing by zero.
        const double k = kAmbitusHeadLineGap * sp / (bottomY - topY);
        const PointF delta = (p2 - p1) * k;
        p1 += delta;
        p2 -= delta;
    }
    ldata->line = orva::LineF(p1, p2);

    // Each head counts as one space high, centred on its y, and the accidentals' boxes are added
    // at their positions.
    RectF box = RectF(topX, topY - sp / 2.0, headW, sp);
    box |= RectF(bottomX, bottomY - sp / 2.0, headW, sp);
    for (const Accidental* acc : { topAcc, bottomAcc }) {
        if (acc) {
            box |= acc->ldata()->bbox().translated(acc->pos());
        }
    }
    ldata->setBbox(box);
}
