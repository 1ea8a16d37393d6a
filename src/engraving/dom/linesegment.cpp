/*
 * Tessiva engraving library.
 */
#include "linesegment.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/rendering/iscorerenderer.h"

#include "anchors.h"
#include "chord.h"
#include "editdata.h"
#include "itemcast.h"
#include "measure.h"
#include "note.h"
#include "page.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "sline.h"
#include "staff.h"
#include "system.h"
#include "tessivaview.h"

using namespace tes::engraving;

namespace {
// Qt key codes and modifier bits the edit data carries.
constexpr int kLsKeyHome = 0x01000010;
constexpr int kLsKeyEnd = 0x01000011;
constexpr int kLsKeyLeft = 0x01000012;
constexpr int kLsKeyUp = 0x01000013;
constexpr int kLsKeyRight = 0x01000014;
constexpr int kLsKeyDown = 0x01000015;
// isEditAllowed tests this against ed.modifiers. edit and rebaseAnchors compare the key constants
// with ed.key.
constexpr int kLsShift = 0x02000000;

// Replaces NaN or infinity with 0, so no non-finite delta or ratio reaches an offset. For example,
// a spatium ratio whose old value is 0 becomes 0.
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
    // rebaseAnchors returns early for these keys, leaving arrow-key moves to edit().
    return key == kLsKeyLeft || key == kLsKeyRight || key == kLsKeyUp || key == kLsKeyDown;
}

// The line properties a segment hands to its line.
bool lsIsLineProperty(Pid id)
{
    // propertyDelegate sends these ids to the spanner, so setting the colour or width on one
    // segment changes the whole line.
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

// The top note of the previous (next) chord of the note's staff, its own voice first.
EngravingItem* lsNeighbourChordNote(EngravingItem* e, bool forward)
{
    // A non-note gives null, which edit() then treats as a move that is not taken.
    if (!e || !e->isNote()) {
        return nullptr;
    }
    Note* n = static_cast<Note*>(e);
    return forward ? nextChordNote(n) : prevChordNote(n);
}

void lsMakeOffsetUnstyled(LineSegment* s)
{
    // A dragged offset is flagged as unstyled, so the value is kept as the segment's own rather
    // than the style's.
    if (s->isStyled(Pid::OFFSET)) {
        s->setPropertyFlags(Pid::OFFSET, PropertyFlags::UNSTYLED);
    }
}

// Any segment of a straight line (not of a slur or tie arc).
bool lsIsLineSegment(EngravingItem* e)
{
    // undoMoveStartEndAndSnappedItems uses this to tell a snapped line from a snapped text.
    return item_cast<LineSegment*>(e, CastMode::MAYBE_BAD) != nullptr;
}

// Lays the line out at once, so that an edit can go on with its new segments.
void lsLayoutNow(SLine* l)
{
    const Score* s = l ? l->score() : nullptr;
    if (!s) {
        return;
    }
    // The renderer is looked up through the score's IoC context. If none is found, the line waits
    // for the next normal layout.
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(s->iocContext());
    if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
        r->doLayoutItem(l);
    }
}

void lsHandEditTo(const EditData& ed, LineSegment* from, LineSegment* to)
{
    // The view changes only when a different target exists and there is a view. A null target
    // keeps editing on the current segment.
    if (to && to != from && ed.view) {
        ed.view->changeEditElement(to);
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
    // Without a line the width is 0. absoluteFromSpatium instead falls back to this segment's own
    // spatium.
    return line() ? line()->absoluteLineWidth() : 0.0;
}

double LineSegment::absoluteFromSpatium(const Spatium& sp) const
{
    return line() ? line()->absoluteFromSpatium(sp) : sp.val() * spatium();
}

EngravingObject* LineSegment::propertyDelegate(Pid id)
{
    // The line answers and stores the line-wide properties. Every other property goes to the
    // segment's base.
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
    // Grips come in the order START, END, MIDDLE: the page position, that plus pos2, and the
    // midpoint. For example, pagePos (10,20) and pos2 (40,0) give (10,20), (50,20) and (30,20).
    const orva::PointF pp = pagePos();
    const orva::PointF p2 = pos2();
    return { pp, pp + p2, pp + p2 * 0.5 };
}

std::vector<orva::LineF> LineSegment::gripAnchorLines(Grip grip) const
{
    System* sys = system();
    const SLine* l = line();
    // Only the three line grips have anchor lines. Without a system or a line there are none.
    if (!sys || !l || (grip != Grip::START && grip != Grip::END && grip != Grip::MIDDLE)) {
        return {};
    }
    const staff_idx_t stIdx = staffIdx();
    // y starts at the staff's top on the page. It moves to the staff's bottom for a line placed
    // below, then by the staff offset.
    double y = sys->staffYpage(stIdx);
    if (l->placement() == PlacementV::BELOW && stIdx < sys->staves().size()) {
        y += sys->staff(stIdx)->bbox().height();
    }
    y += staffOffset().y();
    const orva::PointF pageOffset = sys->page() ? sys->page()->pos() : orva::PointF();

    // Gives an anchor segment's position by summing the segment, measure and system positions,
    // with y set to this staff's line height. A segment not laid out in a system gives the origin.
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
    // A segment that continues from an earlier system starts at the left of its system's first
    // measure, not at the start segment.
    if (isMiddleType() || isEndType()) {
        const Measure* fm = sys->firstMeasure();
        left = orva::PointF(fm ? fm->pagePos().x() + fm->ldata()->bbox().left() : 0.0, y);
    } else {
        left = anchorOf(l->startSegment());
    }
    orva::PointF right;
    // A segment that runs on past this system, or a line that ends at the system's end tick, ends
    // at the x the system gives for open-ended lines.
    if (isBeginType() || isMiddleType() || l->tick2() == sys->endTick()) {
        right = orva::PointF(sys->pos().x() + sys->endingXForOpenEndedLines(), y);
    } else {
        right = anchorOf(l->endSegment());
    }
    left += pageOffset;
    right += pageOffset;

    // The anchor lines run from each anchor to its grip. MIDDLE gets both lines.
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
    // USER_OFF2 is saved as well, so undo restores the end offset along with what the base saved.
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::USER_OFF2);
    }
}

orva::RectF LineSegment::drag(EditData& ed)
{
    // Only the start offset moves. The end is drawn relative to it through offset2, so the whole
    // segment shifts.
    setOffset(offset() + lsFinite(ed.delta));
    setOffsetChanged(true);
    lsMakeOffsetUnstyled(this);
    // A segment-anchored line may then take new anchor segments under the pointer.
    rebaseAnchors(ed, Grip::MIDDLE);
    return canvasBoundingRect();
}

void LineSegment::startDragGrip(EditData& ed)
{
    // Creates the edit data if startDrag did not, so the three properties below can be restored on
    // undo.
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    if (!eed) {
        eed = std::make_shared<ElementEditData>();
        eed->e = this;
        ed.addData(eed);
    }
    eed->pushProperty(Pid::OFFSET);
    eed->pushProperty(Pid::USER_OFF2);
    eed->pushProperty(Pid::AUTOPLACE);
    // With Alt held, the segment stops autoplacing.
    if (ed.modifiers & EditData::AltModifier) {
        setAutoplace(false);
    }
    EditTimeTickAnchors::updateAnchors(this);
}

void LineSegment::dragGrip(EditData& ed)
{
    SLine* l = line();
    const double dx = lsFinite(ed.delta.x());
    // The ends of a non-diagonal line move only sideways, so the y delta is dropped. MIDDLE still
    // uses the full delta.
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
        // offset2 gives back what offset took. For example, dx 3 adds 3 to one and takes 3 from
        // the other, so the end's sum is unchanged.
        setOffset2(offset2() - d);
        lsMakeOffsetUnstyled(this);
        break;
    case Grip::END:
        // END moves only offset2, so the start offset keeps its styled state.
        setOffset2(offset2() + d);
        break;
    default:
        UNREACHABLE;
        return;
    }
    rebaseAnchors(ed, ed.curGrip);

    // A note-anchored line follows its end onto the note under the pointer.
    if (l && l->anchor() == Spanner::Anchor::NOTE && (ed.curGrip == Grip::START || ed.curGrip == Grip::END) && ed.view) {
        EngravingItem* e = ed.view->elementNear(ed.pos);
        if (e && e->isNote()) {
            Note* target = static_cast<Note*>(e);
            // A start dragged onto another note is only logged, and the start anchor stays.
            if (ed.curGrip == Grip::START && target != l->startElement()) {
                LOGD() << "LineSegment: move start anchor (not impl.)";
            } else if (ed.curGrip == Grip::END && target != l->endElement()) {
                LOGD() << "LineSegment: move end anchor";
                EngravingItem* se = l->startElement();
                EngravingItem* ee = l->endElement();
                const Note* startNote = se && se->isNote() ? static_cast<const Note*>(se) : nullptr;
                // The end goes to the note only when the note's chord comes after the start note's
                // chord. Otherwise only the visual drag applies.
                if (startNote && startNote->chord() && target->chord() && score()
                    && startNote->chord()->tick() < target->chord()->tick()) {
                    const orva::PointF oldEnd = ee ? ee->canvasPos() : orva::PointF();
                    score()->undoChangeSpannerElements(l, se, target);
                    // Adds the old end's position minus the note's position to offset2, so the
                    // drawn end stays where it was rather than jumping to the note.
                    setOffset2(offset2() + lsFinite(oldEnd - target->canvasPos()));
                }
            }
        }
    }
    EditTimeTickAnchors::updateAnchors(this);
    triggerLayout();
}

bool LineSegment::isEditAllowed(EditData& ed) const
{
    // Keyboard edits need Shift. Without it, edit() returns false.
    return ed.modifiers & kLsShift;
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
    // linePos may set s to the system the grip now lies on.
    const orva::PointF newPos = l->linePos(grip, &s);
    // The offsets take up the jump from the old to the new anchor. For example, old x 100 and new
    // x 80 give d 20, so the drawn end stays put.
    const orva::PointF d = lsFinite(oldPos - newPos);
    if (grip == Grip::END) {
        setOffset2(offset2() + d);
    } else if (grip == Grip::START) {
        // A start change moves offset by d and offset2 back by d, which keeps the end where it
        // was.
        setOffset(offset() + d);
        setOffset2(offset2() - d);
        setOffsetChanged(true);
    }
}

void LineSegment::rebaseAnchors(EditData& ed, Grip grip)
{
    SLine* l = line();
    // Only segment-anchored lines snap to segments here. Arrow-key moves and Control drags keep
    // the anchors.
    if (!l || l->anchor() != Spanner::Anchor::SEGMENT || lsIsArrowKey(ed.key)
        || (ed.modifiers & EditData::ControlModifier)) {
        return;
    }
    // The gaps between the anchor segments and the laid-out ends, so that the pointer finds
    // the segment the end is drawn at.
    const Segment* startSeg = l->startSegment();
    const Segment* endSeg = l->endSegment();
    double dxStart = 0.0;
    double dxEnd = 0.0;
    if (startSeg && startSeg->measure() && startSeg->measure()->system() == system()) {
        // The gap from the anchor to the drawn end is added to the pointer x before searching. It
        // is 0 when the anchor lies on another system.
        dxStart = lsFinite(startSeg->x() + startSeg->measure()->x() - ldata()->pos().x());
    }
    if (endSeg && endSeg->measure() && endSeg->measure()->system() == system()) {
        dxEnd = lsFinite(endSeg->x() + endSeg->measure()->x() - (ldata()->pos().x() + ipos2().x()));
    }

    // An end grip re-anchors only on the segment where that end is drawn.
    if ((grip == Grip::START && isSingleBeginType()) || (grip == Grip::END && isSingleEndType())) {
        const double dx = grip == Grip::START ? dxStart : dxEnd;
        Segment* target = findSegmentForGrip(grip, ed.pos + orva::PointF(dx, 0.0));
        LineSegment* next = rebaseAnchor(grip, target);
        if (!next) {
            return;
        }
        // The end now lies on another segment. This one drops its offsets for that end, and edit
        // mode moves to the segment now holding it.
        if (next != this) {
            if (grip == Grip::START) {
                setUserXoffset2(offset2().x() - offset().x());
                setOffset(orva::PointF());
            } else {
                setOffset2(orva::PointF());
            }
            lsHandEditTo(ed, this, next);
        }
        System* nsys = next->system();
        // d is the pointer's x minus the new anchor's x within its system. For the start, offset x
        // is d and offset2 is -d, so the start sits under the pointer. For the end, offset2's x is
        // d.
        const double x = l->linePos(grip, &nsys).x();
        const double d = nsys ? lsFinite(ed.pos.x() - nsys->canvasPos().x() - x) : 0.0;
        if (grip == Grip::START) {
            next->setOffset(orva::PointF(d, next->offset().y()));
            next->setOffset2(orva::PointF(-d, 0.0));
        } else {
            next->setUserXoffset2(d);
        }
        return;
    }

    // The whole single segment dragged: both ends follow the pointer within the system.
    if (grip == Grip::MIDDLE && isSingleType() && system()) {
        // Both ends are searched at the line's staff height, shifted by the anchor gaps. The move
        // is dropped unless both land in this system.
        const orva::PointF p(canvasPos().x(), system()->staffCanvasYpage(l->staffIdx()));
        Segment* s1 = findSegmentForGrip(Grip::START, p + orva::PointF(dxStart, 0.0));
        Segment* s2 = findSegmentForGrip(Grip::END, p + pos2() + orva::PointF(dxEnd, 0.0));
        if (!s1 || !s2 || !s1->measure() || !s2->measure() || s1->measure()->system() != s2->measure()->system()
            || s1->measure()->system() != system()) {
            return;
        }
        System* sys1 = system();
        System* sys2 = system();
        // Old positions are read before the ticks change, so the rebase below keeps both drawn
        // ends in place.
        const orva::PointF oldStart = l->linePos(Grip::START, &sys1);
        const orva::PointF oldEnd = l->linePos(Grip::END, &sys2);
        undoMoveStartEndAndSnappedItems(true, true, s1, s2, ed.modifiers & EditData::AltModifier);
        rebaseOffsetsOnAnchorChanged(Grip::START, oldStart, sys1);
        rebaseOffsetsOnAnchorChanged(Grip::END, oldEnd, sys2);
    }
}

LineSegment* LineSegment::rebaseAnchor(Grip grip, Segment* newSeg)
{
    SLine* l = line();
    if (!l || !newSeg) {
        return nullptr;
    }
    const bool isStart = grip == Grip::START;
    // Only START or END can be re-anchored, and only on a segment where that end lies.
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
        // If the new start reaches or passes the end, the end goes to the end of the new segment's
        // duration on the line's end staff.
        if (t >= newEnd) {
            newEnd = lastSegmentEndTick(newSeg, l);
        }
        newStart = t;
    } else {
        const Fraction s = l->tick();
        // An end placed on the start tick takes the segment's own duration. An end before the
        // start sets both to t, which gives a zero-length line.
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
    // Only changed values are written, each through undo. TICKS is written as the new length.
    if (newStart != l->tick()) {
        l->undoChangeProperty(Pid::TICK, newStart);
        changed = true;
    }
    if (newEnd - newStart != l->ticks()) {
        l->undoChangeProperty(Pid::TICKS, newEnd - newStart);
        changed = true;
    }
    Segment* anchorAfter = isStart ? l->startSegment() : l->endSegment();
    const System* targetSystem = newSeg->measure() ? newSeg->measure()->system() : nullptr;
    const System* oldAnchorSystem = oldAnchor && oldAnchor->measure() ? oldAnchor->measure()->system() : nullptr;
    const System* newAnchorSystem = anchorAfter && anchorAfter->measure() ? anchorAfter->measure()->system() : nullptr;
    // If the end went to another system, or the anchor moved between systems, the segments are
    // rebuilt at once. The front or back segment is returned, or null when none is left.
    if ((system() && targetSystem != system()) || oldAnchorSystem != newAnchorSystem) {
        // The end moved to another system: the segments are made anew, edit goes on with the one
        // that now carries the end.
        lsLayoutNow(l);
        if (l->spannerSegments().empty()) {
            return nullptr;
        }
        return static_cast<LineSegment*>(isStart ? l->frontSegment() : l->backSegment());
    }
    // In the same system the offsets take up the anchor's move. Returning null tells the caller to
    // stay on this segment.
    if (changed) {
        rebaseOffsetsOnAnchorChanged(grip, oldPos, system());
    }
    return nullptr;
}

Segment* LineSegment::findSegmentForGrip(Grip grip, const orva::PointF& pos) const
{
    const SLine* l = line();
    Score* sc = score();
    if (!l || !sc || (grip != Grip::START && grip != Grip::END)) {
        return nullptr;
    }
    const bool left = grip == Grip::START;
    // The end grip searches on the staff of the line's end track.
    const staff_idx_t oldStaffIdx = left ? staffIdx() : l->effectiveTrack2() / kVoices;

    // This segment's own system is kept if the pointer is near it. Otherwise the first system
    // found that has measures is used.
    const std::vector<System*> found = sc->searchSystem(pos, nullptr, 0.5, 1.0);
    System* sys = system();
    if (std::find(found.begin(), found.end(), sys) == found.end()) {
        if (!found.empty() && !found.front()->measures().empty()) {
            sys = found.front();
        }
    }
    if (!sys) {
        return nullptr;
    }

    // Matched at the height of the line's own staff, whatever the pointer's height.
    const orva::PointF p(pos.x(), sys->staffCanvasYpage(oldStaffIdx));
    staff_idx_t staffIdx = oldStaffIdx;
    Segment* seg = nullptr;
    const bool timeAnchors = l->allowTimeAnchor();
    // dragPosition fills seg with the segment found at p and may change staffIdx.
    sc->dragPosition(p, &staffIdx, &seg, 0.5, timeAnchors);

    if (!left && !timeAnchors && seg) {
        // Past the last note the end may go to the end of the score.
        Segment* last = sc->lastSegment();
        // For example, with the pointer at x 500, the found segment at 470 and the last segment at
        // 510, 10 is less than 30, so the last segment wins.
        if (last && std::abs(last->canvasPos().x() - p.x()) < std::abs(seg->canvasPos().x() - p.x())) {
            seg = last;
        }
    }
    return seg;
}

void LineSegment::undoMoveStartEndAndSnappedItems(bool moveStart, bool moveEnd, Segment* s1, Segment* s2, bool altHeld)
{
    SLine* l = line();
    if (!l) {
        return;
    }
    // Items snapped to the line's ends move with them unless Alt detaches the line: a text is
    // re-anchored (and takes this end along), a line snapped to this end moves its own end too.
    auto move = [l, altHeld](bool start, Segment* target, EngravingItem* snapped) {
        // diff is the tick distance from the line's current start, or end, to the target.
        const Fraction diff = target->tick() - (start ? l->tick() : l->tick2());
        auto moveOwn = [&]() { start ? l->undoMoveStart(diff) : l->undoMoveEnd(diff); };
        if (altHeld || !snapped) {
            moveOwn();
        } else if (snapped->isTextBase()) {
            MoveElementAnchors::moveSegment(snapped, target, diff);
        } else if (lsIsLineSegment(snapped)) {
            if (SLine* other = static_cast<LineSegment*>(snapped)->line()) {
                start ? other->undoMoveEnd(diff) : other->undoMoveStart(diff);
            }
            moveOwn();
        }
    };
    if (moveStart && s1) {
        // The start's snapped item comes from this segment. The end's comes from the line's last
        // segment, where the end is drawn.
        move(true, s1, ldata()->itemSnappedBefore());
    }
    if (moveEnd && s2) {
        const SpannerSegment* last = l->backSegment();
        move(false, s2, last ? last->ldata()->itemSnappedAfter() : nullptr);
    }
}

Fraction LineSegment::lastSegmentEndTick(const Segment* lastSeg, const Spanner* s)
{
    // For example, a segment at tick 4/4 that lasts 1/4 on the end staff gives 5/4.
    return lastSeg->tick() + lastSeg->ticksInStaff(s->effectiveTrack2() / kVoices);
}

orva::PointF LineSegment::deltaRebaseLeft(const Segment* oldSeg, const Segment* newSeg)
{
    // Equal or absent segments give no shift. Otherwise the shift is the old minus the new canvas
    // position, for example 120 - 90 = 30 in x. deltaRebaseRight gives the same difference.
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
    // Refused without Shift. Every later exit returns true, even when the key changed nothing.
    if (!isEditAllowed(ed)) {
        return false;
    }
    SLine* l = line();
    if (!l) {
        return false;
    }
    const bool moveStart = ed.curGrip == Grip::START;
    // MIDDLE moves the end, the same as END.
    const bool moveEnd = ed.curGrip == Grip::END || ed.curGrip == Grip::MIDDLE;

    switch (l->anchor()) {
    case Spanner::Anchor::MEASURE: {
        Measure* m1 = l->startMeasure();
        Measure* m2 = l->endMeasure();
        if (!m1 || !m2) {
            return true;
        }
        // moving is a reference, so each key moves m1 or m2 itself.
        Measure*& moving = moveStart ? m1 : m2;
        if (moveStart || moveEnd) {
            System* sys = moving->system();
            switch (ed.key) {
            case kLsKeyHome:
                if (sys && sys->firstMeasure()) {
                    moving = sys->firstMeasure();
                }
                break;
            case kLsKeyEnd:
                if (sys && sys->lastMeasure()) {
                    moving = sys->lastMeasure();
                }
                break;
            case kLsKeyLeft:
                if (Measure* p = moving->prevMeasure()) {
                    moving = p;
                }
                break;
            case kLsKeyRight:
                if (Measure* n = moving->nextMeasure()) {
                    moving = n;
                }
                break;
            default:
                break;
            }
        }
        // A move that would put the end measure before the start measure is dropped.
        if (m2->tick() < m1->tick()) {
            return true;
        }
        if (m1 != l->startElement() || m2 != l->endElement()) {
            if (m1 != l->startElement()) {
                l->undoChangeProperty(Pid::TICK, m1->tick());
            }
            // TICKS runs from the start measure's tick to the end measure's end tick. For example,
            // start 0 and an end measure from 8/4 to 12/4 give 12/4.
            l->undoChangeProperty(Pid::TICKS, m2->endTick() - m1->tick());
        }
        break;
    }
    case Spanner::Anchor::NOTE: {
        EngravingItem* se = l->startElement();
        EngravingItem* ee = l->endElement();
        if (!se || !ee) {
            LOGD() << "LineSegment::edit: no start/end note";
            return true;
        }
        EngravingItem*& moving = moveStart ? se : ee;
        if (!moveStart && !moveEnd) {
            return true;
        }
        switch (ed.key) {
        case kLsKeyLeft:
            moving = lsNeighbourChordNote(moving, false);
            break;
        case kLsKeyRight:
            moving = lsNeighbourChordNote(moving, true);
            break;
        case kLsKeyUp:
            // Up and down pick another note through the score. A null result stops the edit below.
            moving = score() ? score()->upAlt(moving) : nullptr;
            break;
        case kLsKeyDown:
            moving = score() ? score()->downAlt(moving) : nullptr;
            break;
        default:
            return true;
        }
        if (!se || !ee || !se->isNote() || !ee->isNote()) {
            return true;
        }
        const Note* n1 = static_cast<const Note*>(se);
        const Note* n2 = static_cast<const Note*>(ee);
        // The start chord must come strictly before the end chord.
        if (!n1->chord() || !n2->chord() || !(n1->chord()->tick() < n2->chord()->tick())) {
            return true;
        }
        const Part* p1 = n1->part();
        const Part* p2 = n2->part();
        // Both notes must belong to the same instrument at their ticks.
        if (!p1 || !p2 || p1->instrument(n1->tick()) != p2->instrument(n2->tick())) {
            return true;
        }
        if ((se != l->startElement() || ee != l->endElement()) && score()) {
            score()->undoChangeSpannerElements(l, se, ee);
        }
        break;
    }
    case Spanner::Anchor::SEGMENT: {
        Segment* s1 = l->startSegment();
        Segment* s2 = l->endSegment();
        Score* sc = score();
        // A line running to the score's end ends at the score's last segment.
        if (sc && sc->lastSegment() && l->tick2() >= sc->lastSegment()->tick()) {
            s2 = sc->lastSegment();
        }
        if (!s1 && !s2) {
            LOGD() << "LineSegment::edit: no start/end segment";
            return true;
        }
        if (!s1 || !s2) {
            return true;
        }
        if (!moveStart && !moveEnd) {
            return true;
        }
        // The shared helper finds the new anchor from the key. Null means no move.
        Segment* moved = MoveElementAnchors::findNewAnchorSegmentForLine(this, ed, moveStart ? s1 : s2);
        if (!moved) {
            return true;
        }
        if (moveStart) {
            s1 = moved;
        } else {
            s2 = moved;
        }
        // A start at or after the end is refused.
        if (!(s1->tick() < s2->tick())) {
            return true;
        }
        undoMoveStartEndAndSnappedItems(moveStart, moveEnd, s1, s2, ed.modifiers & EditData::AltModifier);
        EditTimeTickAnchors::updateAnchors(this);
        break;
    }
    default:
        return true;
    }
    triggerLayout();
    // The line is laid out at once so that edit mode can go on with its new segments.
    const SpannerSegmentType ownType = spannerSegmentType();
    lsLayoutNow(l);
    LineSegment* carrier = nullptr;
    // Edit goes on with the segment that now holds the moved end: the back one for END, the front
    // one for BEGIN, and by grip for SINGLE. MIDDLE gets none.
    switch (ownType) {
    case SpannerSegmentType::END:
        carrier = static_cast<LineSegment*>(l->backSegment());
        break;
    case SpannerSegmentType::BEGIN:
        carrier = static_cast<LineSegment*>(l->frontSegment());
        break;
    case SpannerSegmentType::SINGLE:
        if (ed.curGrip == Grip::START) {
            carrier = static_cast<LineSegment*>(l->frontSegment());
        } else if (ed.curGrip == Grip::END || ed.curGrip == Grip::MIDDLE) {
            carrier = static_cast<LineSegment*>(l->backSegment());
        }
        break;
    case SpannerSegmentType::MIDDLE:
        LOGD() << "spannerSegmentType " << static_cast<int>(ownType);
        break;
    }
    lsHandEditTo(ed, this, carrier);
    triggerLayout();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Spatium changes
// ---------------------------------------------------------------------------------------------

void LineSegment::spatiumChanged(double oldValue, double newValue)
{
    EngravingItem::spatiumChanged(oldValue, newValue);
    // offset2 is scaled by the ratio, so 10 at old 5 and new 10 becomes 20. An old value of 0
    // gives a non-finite ratio, which lsFinite turns into 0.
    setOffset2(offset2() * lsFinite(newValue / oldValue));
}

void LineSegment::localSpatiumChanged(double oldValue, double newValue)
{
    EngravingItem::localSpatiumChanged(oldValue, newValue);
    setOffset2(offset2() * lsFinite(newValue / oldValue));
}
