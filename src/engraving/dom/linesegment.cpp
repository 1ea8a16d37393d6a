/*
 * Tessiva engraving library.
 */
#include "linesegment.h"

#include <cmath>

#include "global/log.h"

#include "editdata.h"
#include "measure.h"
#include "page.h"
#include "score.h"
#include "segment.h"
#include "sline.h"
#include "staff.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// Qt key codes and modifier bits the edit data carries.
constexpr int LS_KEY_HOME = 0x01000010;
constexpr int LS_KEY_END = 0x01000011;
constexpr int LS_KEY_LEFT = 0x01000012;
constexpr int LS_KEY_UP = 0x01000013;
constexpr int LS_KEY_RIGHT = 0x01000014;
constexpr int LS_KEY_DOWN = 0x01000015;
constexpr int LS_SHIFT = 0x02000000;

double lsFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

orva::PointF lsFinite(const orva::PointF& p)
{
    return orva::PointF(lsFinite(p.x()), lsFinite(p.y()));
}

bool lsIsArrowKey(int key)
{
    return key == LS_KEY_LEFT || key == LS_KEY_RIGHT || key == LS_KEY_UP || key == LS_KEY_DOWN;
}

// The line properties a segment hands to its line.
bool lsIsLineProperty(Pid id)
{
    switch (id) {
    case Pid::COLOR:
    case Pid::DIAGONAL:
    case Pid::LINE_STYLE:
    case Pid::LINE_WIDTH:
    case Pid::DASH_LINE_LENGTH:
    case Pid::DASH_GAP_LENGTH:
        return true;
    default:
        return false;
    }
}

void lsMakeOffsetUnstyled(LineSegment* s)
{
    if (s->isStyled(Pid::OFFSET)) {
        s->setPropertyFlags(Pid::OFFSET, PropertyFlags::UNSTYLED);
    }
}
}

LineSegment::LineSegment(const ElementType& type, Spanner* sp, System* parent, ElementFlags f)
    : SpannerSegment(type, sp, parent, f)
{
}

LineSegment::LineSegment(const ElementType& type, System* parent, ElementFlags f)
    : SpannerSegment(type, parent, f)
{
}

LineSegment::LineSegment(const LineSegment& other)
    : SpannerSegment(other)
{
}

SLine* LineSegment::line() const
{
    return static_cast<SLine*>(spanner());
}

double LineSegment::lineWidth() const
{
    return line() ? line()->absoluteLineWidth() : 0.0;
}

double LineSegment::absoluteFromSpatium(const Spatium& sp) const
{
    return line() ? line()->absoluteFromSpatium(sp) : sp.val() * spatium();
}

EngravingObject* LineSegment::propertyDelegate(Pid id)
{
    if (lsIsLineProperty(id)) {
        return spanner();
    }
    return SpannerSegment::propertyDelegate(id);
}

// ---------------------------------------------------------------------------------------------
// Grips
// ---------------------------------------------------------------------------------------------

std::vector<orva::PointF> LineSegment::gripsPositions(const EditData&) const
{
    const orva::PointF pp = pagePos();
    const orva::PointF p2 = pos2();
    return { pp, pp + p2, pp + p2 * 0.5 };
}

std::vector<orva::LineF> LineSegment::gripAnchorLines(Grip grip) const
{
    System* sys = system();
    const SLine* l = line();
    if (!sys || !l || (grip != Grip::START && grip != Grip::END && grip != Grip::MIDDLE)) {
        return {};
    }
    const staff_idx_t stIdx = staffIdx();
    double y = sys->staffYpage(stIdx);
    if (l->placement() == PlacementV::BELOW && stIdx < sys->staves().size()) {
        y += sys->staff(stIdx)->bbox().height();
    }
    y += staffOffset().y();
    const orva::PointF pageOffset = sys->page() ? sys->page()->pos() : orva::PointF();

    auto anchorOf = [&](Segment* seg) {
        if (!seg || !seg->measure() || !seg->measure()->system()) {
            return orva::PointF();
        }
        const Measure* m = seg->measure();
        const System* s = m->system();
        const double x = seg->pos().x() + m->pos().x() + s->pos().x();
        const double ay = seg->pos().y() + m->pos().y() + (y - sys->pos().y()) + s->pos().y();
        return orva::PointF(x, ay);
    };

    orva::PointF left;
    if (isMiddleType() || isEndType()) {
        const Measure* fm = sys->firstMeasure();
        left = orva::PointF(fm ? fm->pagePos().x() + fm->ldata()->bbox().left() : 0.0, y);
    } else {
        left = anchorOf(l->startSegment());
    }
    orva::PointF right;
    if (isBeginType() || isMiddleType() || l->tick2() == sys->endTick()) {
        right = orva::PointF(sys->pos().x() + sys->endingXForOpenEndedLines(), y);
    } else {
        right = anchorOf(l->endSegment());
    }
    left += pageOffset;
    right += pageOffset;

    const std::vector<orva::PointF> grips = gripsPositions(EditData());
    std::vector<orva::LineF> result;
    if (grip == Grip::START || grip == Grip::MIDDLE) {
        result.emplace_back(left, grips[0] + pageOffset);
    }
    if (grip == Grip::END || grip == Grip::MIDDLE) {
        result.emplace_back(right, grips[1] + pageOffset);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Dragging
// ---------------------------------------------------------------------------------------------

void LineSegment::startDrag(EditData& ed)
{
    SpannerSegment::startDrag(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::USER_OFF2);
    }
}

orva::RectF LineSegment::drag(EditData& ed)
{
    setOffset(offset() + lsFinite(ed.delta));
    setOffsetChanged(true);
    lsMakeOffsetUnstyled(this);
    rebaseAnchors(ed, Grip::MIDDLE);
    return canvasBoundingRect();
}

void LineSegment::startDragGrip(EditData& ed)
{
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    if (!eed) {
        eed = std::make_shared<ElementEditData>();
        eed->e = this;
        ed.addData(eed);
    }
    eed->pushProperty(Pid::OFFSET);
    eed->pushProperty(Pid::USER_OFF2);
    eed->pushProperty(Pid::AUTOPLACE);
    if (ed.modifiers & EditData::AltModifier) {
        setAutoplace(false);
    }
}

void LineSegment::dragGrip(EditData& ed)
{
    const SLine* l = line();
    const double dx = lsFinite(ed.delta.x());
    const double dy = (l && l->diagonal()) ? lsFinite(ed.delta.y()) : 0.0;
    const orva::PointF d(dx, dy);

    switch (ed.curGrip) {
    case Grip::MIDDLE:
        setOffset(offset() + lsFinite(ed.delta));
        setOffsetChanged(true);
        lsMakeOffsetUnstyled(this);
        break;
    case Grip::START:
        // The drawn end stays where it is.
        setOffset(offset() + d);
        setOffset2(offset2() - d);
        lsMakeOffsetUnstyled(this);
        break;
    case Grip::END:
        setOffset2(offset2() + d);
        break;
    default:
        UNREACHABLE;
        return;
    }
    rebaseAnchors(ed, ed.curGrip);
    triggerLayout();
}

bool LineSegment::isEditAllowed(EditData& ed) const
{
    return ed.modifiers & LS_SHIFT;
}

// ---------------------------------------------------------------------------------------------
// Re-anchoring
// ---------------------------------------------------------------------------------------------

void LineSegment::rebaseOffsetsOnAnchorChanged(Grip grip, const orva::PointF& oldPos, System* sys)
{
    SLine* l = line();
    if (!l) {
        return;
    }
    System* s = sys;
    const orva::PointF newPos = l->linePos(grip, &s);
    const orva::PointF d = lsFinite(oldPos - newPos);
    if (grip == Grip::END) {
        setOffset2(offset2() + d);
    } else if (grip == Grip::START) {
        setOffset(offset() + d);
        setOffset2(offset2() - d);
        setOffsetChanged(true);
    }
}

void LineSegment::rebaseAnchors(EditData& ed, Grip grip)
{
    SLine* l = line();
    if (!l || l->anchor() != Spanner::Anchor::SEGMENT || lsIsArrowKey(ed.key)
        || (ed.modifiers & EditData::ControlModifier)) {
        return;
    }
    if ((grip == Grip::START && isSingleBeginType()) || (grip == Grip::END && isSingleEndType())) {
        Segment* target = findSegmentForGrip(grip, ed.pos);
        LineSegment* next = rebaseAnchor(grip, target);
        if (!next) {
            return;
        }
        if (next != this) {
            if (grip == Grip::START) {
                setUserXoffset2(offset2().x() - offset().x());
                setOffset(orva::PointF());
            } else {
                setOffset2(orva::PointF());
            }
        }
        System* sys = next->system();
        const double x = l->linePos(grip, &sys).x();
        const double d = sys ? lsFinite(ed.pos.x() - sys->canvasPos().x() - x) : 0.0;
        if (grip == Grip::START) {
            next->setOffset(orva::PointF(d, next->offset().y()));
            next->setOffset2(orva::PointF(-d, 0.0));
        } else {
            next->setUserXoffset2(d);
        }
    }
}

LineSegment* LineSegment::rebaseAnchor(Grip grip, Segment* newSeg)
{
    SLine* l = line();
    if (!l || !newSeg) {
        return nullptr;
    }
    const bool isStart = grip == Grip::START;
    if ((isStart && !isSingleBeginType()) || (grip == Grip::END && !isSingleEndType()) || (!isStart && grip != Grip::END)) {
        return nullptr;
    }
    Segment* oldAnchor = isStart ? l->startSegment() : l->endSegment();
    if (oldAnchor == newSeg) {
        return nullptr;
    }
    const Fraction t = newSeg->tick();
    Fraction newStart = l->tick();
    Fraction newEnd = l->tick2();
    if (isStart) {
        if (t >= newEnd) {
            newEnd = lastSegmentEndTick(newSeg, l);
        }
        newStart = t;
    } else {
        const Fraction s = l->tick();
        if (t == s) {
            newEnd = t + newSeg->ticks();
            if (newEnd <= s) {
                newStart = t;
            }
        } else if (t > s) {
            newEnd = t;
        } else {
            newEnd = t;
            newStart = t;
        }
    }
    System* sys = system();
    const orva::PointF oldPos = l->linePos(grip, &sys);
    bool changed = false;
    if (newStart != l->tick()) {
        l->undoChangeProperty(Pid::TICK, newStart);
        changed = true;
    }
    if (newEnd - newStart != l->ticks()) {
        l->undoChangeProperty(Pid::TICKS, newEnd - newStart);
        changed = true;
    }
    if (changed) {
        rebaseOffsetsOnAnchorChanged(grip, oldPos, system());
    }
    return nullptr;
}

Segment* LineSegment::findSegmentForGrip(Grip grip, const orva::PointF&) const
{
    // Needs the score's drag lookup, which is not available here yet: no re-anchoring target.
    (void)grip;
    return nullptr;
}

void LineSegment::undoMoveStartEndAndSnappedItems(bool moveStart, bool moveEnd, Segment* s1, Segment* s2, bool)
{
    SLine* l = line();
    if (!l) {
        return;
    }
    if (moveStart && s1) {
        l->undoMoveStart(s1->tick() - l->tick());
    }
    if (moveEnd && s2) {
        l->undoMoveEnd(s2->tick() - l->tick2());
    }
}

Fraction LineSegment::lastSegmentEndTick(const Segment* lastSeg, const Spanner* s)
{
    return lastSeg->tick() + lastSeg->ticksInStaff(s->effectiveTrack2() / VOICES);
}

orva::PointF LineSegment::deltaRebaseLeft(const Segment* oldSeg, const Segment* newSeg)
{
    if (oldSeg == newSeg || !oldSeg || !newSeg) {
        return orva::PointF();
    }
    return oldSeg->canvasPos() - newSeg->canvasPos();
}

orva::PointF LineSegment::deltaRebaseRight(const Segment* oldSeg, const Segment* newSeg)
{
    return deltaRebaseLeft(oldSeg, newSeg);
}

// ---------------------------------------------------------------------------------------------
// Keyboard editing
// ---------------------------------------------------------------------------------------------

bool LineSegment::edit(EditData& ed)
{
    if (!isEditAllowed(ed)) {
        return false;
    }
    SLine* l = line();
    if (!l) {
        return false;
    }
    const bool moveStart = ed.curGrip == Grip::START;
    const bool moveEnd = ed.curGrip == Grip::END || ed.curGrip == Grip::MIDDLE;

    switch (l->anchor()) {
    case Spanner::Anchor::MEASURE: {
        Measure* m1 = l->startMeasure();
        Measure* m2 = l->endMeasure();
        if (!m1 || !m2) {
            return true;
        }
        Measure*& moving = moveStart ? m1 : m2;
        if (moveStart || moveEnd) {
            System* sys = moving->system();
            switch (ed.key) {
            case LS_KEY_HOME:
                if (sys && sys->firstMeasure()) {
                    moving = sys->firstMeasure();
                }
                break;
            case LS_KEY_END:
                if (sys && sys->lastMeasure()) {
                    moving = sys->lastMeasure();
                }
                break;
            case LS_KEY_LEFT:
                if (Measure* p = moving->prevMeasure()) {
                    moving = p;
                }
                break;
            case LS_KEY_RIGHT:
                if (Measure* n = moving->nextMeasure()) {
                    moving = n;
                }
                break;
            default:
                break;
            }
        }
        if (m2->tick() < m1->tick()) {
            return true;
        }
        if (m1 != l->startElement() || m2 != l->endElement()) {
            if (m1 != l->startElement()) {
                l->undoChangeProperty(Pid::TICK, m1->tick());
            }
            l->undoChangeProperty(Pid::TICKS, m2->endTick() - m1->tick());
        }
        break;
    }
    default:
        // Note and segment anchors move through the score's anchor search, which lands later.
        return true;
    }
    triggerLayout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Spatium changes
// ---------------------------------------------------------------------------------------------

void LineSegment::spatiumChanged(double oldValue, double newValue)
{
    EngravingItem::spatiumChanged(oldValue, newValue);
    setOffset2(offset2() * lsFinite(newValue / oldValue));
}

void LineSegment::localSpatiumChanged(double oldValue, double newValue)
{
    EngravingItem::localSpatiumChanged(oldValue, newValue);
    setOffset2(offset2() * lsFinite(newValue / oldValue));
}
