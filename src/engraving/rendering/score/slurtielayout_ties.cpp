// Tie layout: ties, laissez vibrer and partial ties, laid out note by note rather than as
// spanners over systems (slurs are in slurtielayout.cpp, which also holds the curve code both use).
//
// A tie is laid out from its start note (layoutTieFor), and again on the next system when it
// crosses a system break (layoutTieBack):
//   calculateDirection / calculateIsInside   above or below, and between the heads of a chord
//                                            or outside them
//   computeDefaultStartOrEndPoint            the end points at the notes' optical centres,
//                                            moved for cross-staff chords
//   adjustX / adjustYforLedgerLines          the ends kept clear of heads, dots, stems, flags,
//                                            ledger lines and the chord's other ties
//   the curve                                the user's curve as left, or fitted to the staff
//                                            lines (adjustY); started after the dots it would
//                                            touch; kept clear of the other voices' heads
// Laissez vibrer and partial ties take the same stages from their one note. After this each
// segment holds its end points (grip positions in system coordinates), its curve and its shape;
// resolveVerticalTieCollisions, run by the system pass, then separates ties stacked on one chord.

#include "slurtielayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"

#include "chordlayout.h"
#include "slurtielayout_detail.h"
#include "tlayout_notes.h"
#include "layoutcontext.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace slurtielayout_detail {
// Grip values that select the tie's start or end in computeDefaultStartOrEndPoint, adjustX,
// adjustY and the tie layout functions below.
const Grip kStartGrip = Grip(SlurTieGrip::START);
const Grip kEndGrip = Grip(SlurTieGrip::END);

// The distances a tie keeps, in staff spaces.
// Air between a tie's end and its note head (or the dots it starts after): enough that the tie
// reads as leaving the note rather than touching it; also the lift of an outside tie's end off
// the head, and the inset of a slash head's tie from the slash's ends.
constexpr double kTieHeadGap = 0.2;
// The horizontal air of an outside tie at a plain head, kept short so the tie hugs the head.
constexpr double kTieOutsideHeadGap = 0.1;
// The same air when a straight stem or flag runs beside the head on the tie's side.
constexpr double kTieBesideStraightGap = 0.45;
// How much farther an outer tie starts (or ends) when the note's other tie on the same side
// meets it there: the two ends stagger instead of touching.
constexpr double kTieStaggerAtSharedNote = 0.1;
// The band around a tie's end checked for ink in its way: the long side lies towards the tie's
// curve, the short side towards the head.
constexpr double kTieEndBandCurveSide = 0.3;
// Worked example: for an up tie whose end sits at y = 2sp, the band checked for ink runs from
// 1.7sp to 2.15sp. A down tie mirrors it, from 1.85sp to 2.3sp.
constexpr double kTieEndBandHeadSide = 0.15;
// The least distance from a tie's end to a ledger line of its chord on the tie's side.
constexpr double kTieLedgerLineClearance = 0.4;
// The least air between a tie's end or curve and a staff line; shorter ties (below
// kTieShortLength) may come nearer.
constexpr double kTieStaffLineClearance = 0.15;
// Used in adjustY when the segment's bounding box is narrower than kTieShortLength;
// kTieStaffLineClearance applies otherwise.
constexpr double kTieShortStaffLineClearance = 0.1;
constexpr double kTieShortLength = 3.0;
// A tie this short and this flat is moved as a whole off a staff line instead of having its
// shoulders raised or lowered.
constexpr double kTieFlatMaxLength = 2.0;
// A tie counts as flat only when both hold: narrower than 2sp and lower than 0.7sp.
constexpr double kTieFlatMaxHeight = 0.7;
// The share of a tie's height its shoulders may move to clear a staff line.
constexpr double kTieShoulderMoveShare = 0.75;
// The least air between two ties stacked on one side of a chord, and the half of it each keeps
// from the line they meet at.
constexpr double kTieStackClearance = 0.15;
// Exactly half of kTieStackClearance, so the two halves kept on either side of the meeting line
// add up to the full stack clearance.
constexpr double kTieStackHalfGap = 0.075;
// The air between a laissez vibrer's end and the parenthesis in front of its note.
constexpr double kLaissezVibParenthesisClearance = 0.1;
// The air a tie keeps from the heads of the other voices on its staff (a unison partner beside
// its note, a voice that crosses it), and the farthest it moves away from its notes for that:
// beyond it the tie would no longer read as leaving its own notes.
constexpr double kTieOtherVoiceClearance = 0.1;
// otherVoicesClearance returns no move at all when the needed move is larger than this; the move
// is not capped at this value.
constexpr double kTieOtherVoiceMaxMove = 1.0;

// Adds the note's offset within its chord to the chord's position, giving the note in system
// coordinates measured from its staff's top line.
PointF noteSystemPos(const Note* note)
{
    return chordRestSystemPos(note->chord()) + note->pos();
}

// Yields null for a null chord, for a chord without a measure, or for a measure that is not in a
// system.
System* chordSystem(const Chord* c)
{
    const Measure* m = c ? c->measure() : nullptr;
    return m ? m->system() : nullptr;
}

// Sets the segment's x to 0 and its y to the staff offset, so the grip points in system
// coordinates are read against that origin when the curve is computed.
void resetPos(TieSegment* segment)
{
    segment->mutldata()->setPos(0.0, segment->staffOffset().y());
}

//! The segment's curve as the user left it, or fitted to the staff lines when autoplaced.
void finishCurve(TieSegment* segment)
{
    // A segment that is edited or not autoplaced keeps the user's grips: the curve is only rebuilt
    // from them, with no staff-line fitting.
    if (!segment->autoplace() || segment->isEdited()) {
        resetPos(segment);
        SlurTieLayout::computeBezier(segment);
    } else {
        SlurTieLayout::adjustY(segment);
    }
}

// Falls back to 5 lines when there is no item or no staff.
int staffLinesAt(const EngravingItem* item, const Fraction& tick)
{
    const Staff* staff = item ? item->staff() : nullptr;
    return staff ? staff->lines(tick) : 5;
}

// How near a tie's ink may come to a dot of its start chord, and the shortest tie that is still
// worth starting after the dots: a dot touched by the tie's tip reads as the tie's end.
constexpr double kTieDotReach = 0.2;
constexpr double kTieMinLengthAfterDots = 0.5;

//! The right edge of the start chord's drawn dots, in the segment's grip coordinates, when the
//! segment's ink comes within reach of one of them; none otherwise.
std::optional<double> dotsInReach(const TieSegment* segment, const Chord* chord)
{
    const double sp = segment->spatium();
    PointF origin = chordRestSystemPos(chord);
    if (chord->vStaffIdx() != segment->staffIdx()) {
        const System* sys = segment->system();
        origin.setY(origin.y() + (staffY(sys, chord->vStaffIdx()) - staffY(sys, segment->staffIdx())));
    }
    const Shape shape = segment->ldata()->shape();
    const std::vector<ShapeElement>& ink = shape.elements();
    // Starts at the lowest double so that the first visible dot always sets the edge.
    double right = std::numeric_limits<double>::lowest();
    bool meets = false;
    for (const Note* chordNote : chord->notes()) {
        for (const NoteDot* dot : chordNote->dots()) {
            if (!dot->visible() || !chordNote->visible() || (dot->ldata() && dot->ldata()->isSkipDraw())) {
                continue;
            }
            const RectF box = dot->ldata()->bbox().translated(origin + chordNote->pos() + dot->pos());
            right = std::max(right, box.right());
            meets = meets || std::any_of(ink.begin(), ink.end(), [&](const ShapeElement& inkBox) {
                const double dx = std::max({ 0.0, inkBox.left() - box.right(), box.left() - inkBox.right() });
                const double dy = std::max({ 0.0, inkBox.top() - box.bottom(), box.top() - inkBox.bottom() });
                return std::hypot(dx, dy) < kTieDotReach * sp;
            });
        }
    }
    return meets ? std::optional<double>(right) : std::nullopt;
}

// Snapshot of every grip's current adjustment offset, indexed by grip number, for refitCurve to
// return to.
std::array<PointF, kSlurTieGripCount> adjustmentOffsets(const TieSegment* segment)
{
    std::array<PointF, kSlurTieGripCount> offsets {};
    for (int grip = 0; grip < kSlurTieGripCount; ++grip) {
        offsets[size_t(grip)] = segment->adjustmentOffset(SlurTieGrip(grip));
    }
    return offsets;
}

//! What a refit starts from: the adjustment offsets before the first fit and how far the end
//! points have been moved since.
struct TieFit {
    // The offsets captured before finishCurve first fitted the curve.
    std::array<PointF, kSlurTieGripCount> before {};
    // The total movement given to the start point after that first fit, by starting after the dots
    // or by clearing other voices.
    PointF startMove;
    // The same total for the end point.
    PointF endMove;
};

//! Lays the curve out again from the end points in sPos, with the adjustment offsets of before
//! the first fit plus the moves made since.
void refitCurve(TieSegment* segment, const TieFit& fit, const SlurTiePos& sPos)
{
    // Each grip gets the difference between its snapshot and its current offset added, which
    // brings it back to its value before the first fit and drops what that fit added.
    for (int grip = 0; grip < kSlurTieGripCount; ++grip) {
        segment->addAdjustmentOffset(fit.before[size_t(grip)] - segment->adjustmentOffset(SlurTieGrip(grip)), SlurTieGrip(grip));
    }
    // The end moves made since then are applied again, so the offsets describe the new end points
    // before the curve is fitted anew.
    segment->addAdjustmentOffset(fit.startMove, SlurTieGrip::START);
    segment->addAdjustmentOffset(fit.endMove, SlurTieGrip::END);
    // The grips take the moved end points before finishCurve, because the curve is built from
    // them.
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    finishCurve(segment);
}

//! When the fitted curve's ink meets a head of another voice on its staff, moves the whole tie
//! away from its notes by as little as clears it and fits the curve again.
void clearOtherVoices(TieSegment* segment, SlurTiePos& sPos, TieFit& fit)
{
    // A result of 0 means either that no other voice's head is touched or that the needed move is
    // larger than kTieOtherVoiceMaxMove.
    const double move = SlurTieLayout::otherVoicesClearance(segment);
    if (move <= 0.0) {
        return;
    }
    // Up ties move to smaller y (up the page) and down ties to larger y, in both cases away from
    // their notes.
    const PointF dy(0.0, segment->tie()->up() ? -move : move);
    sPos.p1 += dy;
    sPos.p2 += dy;
    // Both ends get the same move, and it is recorded in fit so that the refit keeps it on top of
    // any earlier move.
    fit.startMove += dy;
    fit.endMove += dy;
    refitCurve(segment, fit, sPos);
}

//! Lays out the curve of a segment that closes a tie on a later system, clear of other voices.
void finishLastCurve(TieSegment* segment, SlurTiePos& sPos)
{
    // The snapshot is taken before finishCurve so that a refit can undo the staff-line fitting
    // before it applies the move.
    TieFit fit { adjustmentOffsets(segment), PointF(), PointF() };
    finishCurve(segment);
    // Edited or non-autoplaced segments are left where the user put them.
    if (segment->autoplace() && !segment->isEdited()) {
        clearOtherVoices(segment, sPos, fit);
    }
}

//! Lays out the curve of a tie's first segment; when its ink comes within reach of a dot of the
//! start chord, the tie starts after the dots instead (a flag can push a stem-side tie over the
//! dot column, and an outer tie runs through a dot that a neighbouring note pushed to its side),
//! as long as a tie of some length remains. Then it is kept clear of the other voices' heads.
void finishFirstCurve(TieSegment* segment, SlurTiePos& sPos)
{
    // Same snapshot-first order as finishLastCurve, for the same reason.
    TieFit fit { adjustmentOffsets(segment), PointF(), PointF() };
    finishCurve(segment);
    if (!segment->autoplace() || segment->isEdited()) {
        return;
    }
    const Note* note = segment->tie()->startNote();
    // Only the segment that starts at the start note (single or begin) has the start chord's dots
    // beside its start point.
    const std::optional<double> dotsRight = note && note->chord() && segment->isSingleBeginType()
                                            ? dotsInReach(segment, note->chord()) : std::nullopt;
    if (dotsRight) {
        const double sp = segment->spatium();
        const double afterDotsX = *dotsRight + kTieHeadGap * sp;
        // Both conditions must hold: the new start must lie right of the current one, and at least
        // 0.5sp of tie must remain. Example at sp = 1 with dots ending at x = 10: the new start is
        // 10.2. With p1.x = 9.8 and p2.x = 11 the remaining 0.8 is enough and the tie is refitted.
        // With p2.x = 10.6 only 0.4 would remain, so the tie is left as it is.
        if (afterDotsX > sPos.p1.x() && sPos.p2.x() - afterDotsX >= kTieMinLengthAfterDots * sp) {
            // Start again from the end points as they stood before the curve was fitted.
            fit.startMove += PointF(afterDotsX - sPos.p1.x(), 0.0);
            sPos.p1.setX(afterDotsX);
            refitCurve(segment, fit, sPos);
        }
    }
    // Runs after any dot shift, so fit already holds that startMove and the other-voice refit
    // keeps it.
    clearOtherVoices(segment, sPos, fit);
}
}

// ---------------------------------------------------------------------------------------------
// Direction, placement and end points
// ---------------------------------------------------------------------------------------------

bool SlurTieLayout::tieSegmentShouldBeSkipped(const Tie* item)
{
    // Without a start note the staff type is read at tick 0; only tablature staves can cause a
    // skip.
    const Note* start = item->startNote();
    const Fraction tick = start ? start->tick() : Fraction(0, 1);
    const Staff* staff = item->staff();
    const StaffType* st = staff ? staff->staffType(tick) : nullptr;
    if (!st || !st->isTabStaff()) {
        return false;
    }
    // A note that carries a bend on shows its fret through the bend, not a tie.
    if (start && start->isContinuationOfBend()) {
        return true;
    }
    // Tied notes shown by their fret numbers only.
    return item->style().value(Sid::tabShowTiedFret).toInt() == 2;
}

// The choice goes in this order. An explicit UP or DOWN on the tie wins. Next, if either chord
// shares its staff with other voices, the tie follows that chord: on a simple tablature staff even
// voices go up and odd voices down, elsewhere it follows the chord's stem. Next come single-note
// chords. Next, one pair of tied seconds. Last, it counts the other notes.
void SlurTieLayout::calculateDirection(Tie* item)
{
    using slurtielayout_detail::chordRestUp;
    Note* startNote = item->startNote();
    Note* endNote = item->endNote();
    if (!startNote && !endNote) {
        return;
    }
    const Note* note = startNote ? startNote : endNote;
    const Chord* c1 = note->chord();
    // c2 is set only when both notes exist; a tie with only an end note takes c1 from its end
    // chord.
    const Chord* c2 = startNote && endNote ? endNote->chord() : nullptr;
    if (!c1) {
        return;
    }
    if (item->slurDirection() == DirectionV::UP || item->slurDirection() == DirectionV::DOWN) {
        item->setUp(item->slurDirection() == DirectionV::UP);
        return;
    }
    const Staff* staff = c1->staff();
    const StaffType* st = staff ? staff->staffType(note->tick()) : nullptr;
    const bool simple = st && st->isSimpleTabStaff();
    auto hasVoices = [](const Chord* chord) {
        const Measure* measure = chord ? chord->measure() : nullptr;
        return measure && measure->hasVoices(chord->staffIdx(), chord->tick(), chord->actualTicks());
    };
    if (hasVoices(c1)) {
        // Example: on a simple tablature staff, voice 0 gives up and voice 1 gives down.
        item->setUp(simple ? (c1->voice() % 2 == 0) : chordRestUp(c1));
        return;
    }
    if (c2 && hasVoices(c2)) {
        item->setUp(simple ? (c2->voice() % 2 == 0) : chordRestUp(c2));
        return;
    }
    const std::vector<Note*>& notes = c1->notes();
    if (notes.size() == 1) {
        if (c2) {
            // When the two chords' stems differ the tie goes up; otherwise it goes against c1's
            // stem. Example: stem up at c1 and stem down at c2 gives up. Both stems up gives down.
            item->setUp(chordRestUp(c1) != chordRestUp(c2) ? true : !chordRestUp(c1));
        } else {
            item->setUp(!chordRestUp(c1));
        }
        return;
    }
    // Tied seconds: the lower one's tie goes down, everything above it up.
    const Note* pairLower = nullptr;
    int pairs = 0;
    // Counts adjacent notes in the chord's note list that both carry a tie and lie less than two
    // lines apart; pairLower is the one with the larger line number of the last such pair.
    for (size_t i = 1; i < notes.size(); ++i) {
        const Note* prevNote = notes[i - 1];
        const Note* nextNote = notes[i];
        if (prevNote->tieFor() && nextNote->tieFor() && std::abs(prevNote->line() - nextNote->line()) < 2) {
            ++pairs;
            pairLower = prevNote->line() > nextNote->line() ? prevNote : nextNote;
        }
    }
    // With exactly one pair, the lower note of the pair ties down. Any other note whose line
    // number is no larger than pairLower's, so at or above it, ties up, and notes below it tie
    // down.
    if (pairs == 1) {
        item->setUp(note == pairLower ? false : note->line() <= pairLower->line());
        return;
    }
    // Fallback: the tie goes towards the side with fewer notes. Smaller line numbers count as
    // above.
    int above = 0;
    int below = 0;
    int tiedAbove = 0;
    int tiedBelow = 0;
    int tiedSame = 0;
    for (const Note* other : notes) {
        if (other == note) {
            continue;
        }
        const bool tied = other->tieFor() != nullptr;
        if (other->line() < note->line()) {
            ++above;
            tiedAbove += tied;
        } else if (other->line() > note->line()) {
            ++below;
            tiedBelow += tied;
        } else {
            tiedSame += tied;
        }
    }
    // Counts of other tied notes take priority over counts of all notes. Example: the top note of
    // a three-note chord with all three tied has tiedAbove = 0 and tiedBelow = 2, so its tie goes
    // up. For the middle note, 1 against 1 is a tie and it goes against the stem.
    if (tiedAbove + tiedBelow + tiedSame > 0) {
        item->setUp(tiedAbove == tiedBelow ? !chordRestUp(c1) : tiedAbove < tiedBelow);
    } else {
        item->setUp(above == below ? !chordRestUp(c1) : above < below);
    }
}

void SlurTieLayout::calculateIsInside(Tie* item)
{
    // An explicit INSIDE or OUTSIDE placement wins over the style.
    if (item->tiePlacement() != TiePlacement::AUTO) {
        item->setIsInside(item->tiePlacement() == TiePlacement::INSIDE);
        return;
    }
    const Chord* c1 = item->startNote() ? item->startNote()->chord() : nullptr;
    const Chord* c2 = item->endNote() ? item->endNote()->chord() : nullptr;
    if (!c1 && !c2) {
        item->setIsInside(false);
        return;
    }
    // The single-note style applies only when every chord that exists has at most one note; a
    // missing chord does not count against it.
    const bool single = (!c1 || c1->notes().size() <= 1) && (!c2 || c2->notes().size() <= 1);
    const TiePlacement placement = item->style().value(single ? Sid::tiePlacementSingleNote : Sid::tiePlacementChord).value<TiePlacement>();
    item->setIsInside(placement == TiePlacement::INSIDE);
}

// Returns an x in the note head's own coordinates. For a slash head, the inset is half the width
// the head has beyond the horizontal-ends slash symbol plus 0.2sp. It is measured from the right
// edge for up ties and from the left edge for down ties. Other heads use the midpoint of the SMuFL
// cut-out anchors on the tie's side: NW and NE for up, SW and SE for down.
double SlurTieLayout::noteOpticalCenterForTie(const Note* note, bool up)
{
    using slurtielayout_detail::kTieHeadGap;
    const RectF bbox = note->ldata()->bbox();
    if (note->headGroup() == NoteHeadGroup::HEAD_SLASH) {
        const double inset = (note->headWidth() - note->symWidth(SymId::noteheadSlashHorizontalEnds)) / 2 + kTieHeadGap * note->spatium();
        return up ? bbox.right() - inset : bbox.left() + inset;
    }
    const SymId sym = note->noteHead();
    const PointF leftCutOut = note->symSmuflAnchor(sym, up ? SmuflAnchorId::cutOutNW : SmuflAnchorId::cutOutSW);
    const PointF rightCutOut = note->symSmuflAnchor(sym, up ? SmuflAnchorId::cutOutNE : SmuflAnchorId::cutOutSE);
    // An anchor within 1e-7 of the origin counts as absent; if either is absent the head's half
    // width is used. Example: cut-outs at x = 0.2 and 1.0 give 0.6.
    auto isNull = [](const PointF& anchor) { return std::abs(anchor.x()) <= 1e-7 && std::abs(anchor.y()) <= 1e-7; };
    if (isNull(leftCutOut) || isNull(rightCutOut)) {
        return bbox.width() / 2;
    }
    return (leftCutOut.x() + rightCutOut.x()) / 2;
}

// Returns an end point in system coordinates, or (0,0) for an unknown grip or a note without a
// chord.
PointF SlurTieLayout::computeDefaultStartOrEndPoint(const Tie* tie, Grip startOrEnd)
{
    using slurtielayout_detail::kEndGrip;
    using slurtielayout_detail::kStartGrip;
    using slurtielayout_detail::kTieBesideStraightGap;
    using slurtielayout_detail::kTieHeadGap;
    using slurtielayout_detail::kTieOutsideHeadGap;
    using slurtielayout_detail::noteSystemPos;
    if (startOrEnd != kStartGrip && startOrEnd != kEndGrip) {
        return PointF();
    }
    const bool start = startOrEnd == kStartGrip;
    const Note* note = start ? tie->startNote() : tie->endNote();
    if (!note || !note->chord()) {
        return PointF();
    }
    const double sp = tie->spatium();
    const bool up = tie->up();
    const bool inside = tie->isInside();
    const bool hiddenFret = note->shouldHideFret();
    PointF point = noteSystemPos(note);
    const double outward = up ? -1.0 : 1.0;
    const RectF bbox = note->ldata()->bbox();
    // Outside ties, and ties on a note whose fret is hidden, start over the head's optical centre.
    // An inside tie starts at the head's right edge and ends at its left edge.
    if (!inside || hiddenFret) {
        point.setX(point.x() + (noteOpticalCenterForTie(note, up)));
    } else {
        point.setX(point.x() + (start ? bbox.width() : 0.0));
    }
    // Only outside ties are lifted by half the head's height, to its top or bottom.
    if (!inside) {
        point.setY(point.y() + (outward * bbox.height() / 2));
    }
    // The horizontal air is chosen as follows. Inside ties, hidden frets and slash heads take
    // 0.2sp. Other outside ties take 0.45sp when a straight stem or flag runs beside the head on
    // the tie's side, and 0.1sp otherwise.
    double gap;
    if (inside || hiddenFret || note->headGroup() == NoteHeadGroup::HEAD_SLASH) {
        gap = kTieHeadGap * sp;
    } else {
        gap = note->hasAnotherStraightAboveOrBelow(up) ? kTieBesideStraightGap * sp : kTieOutsideHeadGap * sp;
    }
    // The start moves right and the end moves left. Every tie also moves 0.2sp outward. Example at
    // sp = 1: an outside up tie starting at a head at x = 10, 1sp high, with optical centre 0.6
    // and no stem beside it, gets x = 10.7 and y = note y − 0.5 − 0.2.
    point.setX(point.x() + (start ? gap : -gap));
    point.setY(point.y() + (outward * kTieHeadGap * sp));
    return point;
}

void SlurTieLayout::computeStartAndEndSystem(Tie* item, SlurTiePos& slurTiePos)
{
    const Note* start = item->startNote();
    const Note* end = item->endNote();
    slurTiePos.system1 = start ? slurtielayout_detail::chordSystem(start->chord()) : nullptr;
    // Without an end note (laissez vibrer, an outgoing partial tie) the end system is taken to be
    // the start system.
    slurTiePos.system2 = end ? slurtielayout_detail::chordSystem(end->chord()) : slurTiePos.system1;
    // Only logs; the tie keeps null systems and the callers go on.
    if (!slurTiePos.system1 && !slurTiePos.system2) {
        if (start && start->chord() && start->chord()->measure()) {
            const Measure* measure = start->chord()->measure();
            LOGD("No system: measure is %d has %d count %d", measure->no(), int(measure->system() != nullptr), measure->measureRepeatCount(0));
        } else {
            LOGD() << "No start or end system for tie at " << item->tick().numerator() << "/" << item->tick().denominator();
        }
    }
}

// The shift is how far the staff a chord is drawn on lies below the tie's own staff in that
// system. Example: a chord moved to a staff whose top line is 12sp lower shifts the point by
// +12sp.
void SlurTieLayout::correctForCrossStaff(Tie* tie, SlurTiePos& sPos, SpannerSegmentType type)
{
    const Chord* sc = tie->startNote() ? tie->startNote()->chord() : nullptr;
    if (!sc) {
        return;
    }
    const staff_idx_t tieStaff = tie->staffIdx();
    auto offset = [&](const Chord* chord, const System* system) {
        return slurtielayout_detail::staffY(system, chord->vStaffIdx()) - slurtielayout_detail::staffY(system, tieStaff);
    };
    // For a begin segment, p2 is the open end at p1's height, so both points follow the start
    // chord.
    if (type == SpannerSegmentType::BEGIN) {
        if (sc->vStaffIdx() != tieStaff && sPos.system1) {
            const double shift = offset(sc, sPos.system1);
            sPos.p1.setY(sPos.p1.y() + (shift));
            sPos.p2.setY(sPos.p2.y() + (shift));
        }
        return;
    }
    // End segments are left alone here.
    if (type != SpannerSegmentType::SINGLE) {
        return;
    }
    if (sc->vStaffIdx() != tieStaff) {
        const double shift = offset(sc, sPos.system1);
        sPos.p1.setY(sPos.p1.y() + (shift));
        // A laissez vibrer has no end chord, so its end follows the start chord's shift and the
        // end-chord check is skipped.
        if (tie->isLaissezVib()) {
            sPos.p2.setY(sPos.p2.y() + (shift));
            return;
        }
    }
    // The end chord is corrected on its own, so a tie between chords drawn on different staves can
    // slope.
    const Chord* ec = tie->endNote() ? tie->endNote()->chord() : nullptr;
    if (ec && ec->vStaffIdx() != tieStaff && sPos.system2) {
        sPos.p2.setY(sPos.p2.y() + (offset(ec, sPos.system2)));
    }
}

// Applies only to notes on the same line whose chords are drawn on the same staff. Both ends take
// the more outward of the two heights: the smaller y for up ties and the larger for down ties.
// Example: an up tie with ends at 3.0 and 3.2 gets both at 3.0.
void SlurTieLayout::forceHorizontal(Tie* tie, SlurTiePos& sPos)
{
    const Note* startNote = tie->startNote();
    const Note* endNote = tie->endNote();
    if (!startNote || !endNote || startNote->line() != endNote->line() || !startNote->chord() || !endNote->chord()
        || startNote->chord()->vStaffIdx() != endNote->chord()->vStaffIdx()) {
        return;
    }
    const double level = tie->up() ? std::min(sPos.p1.y(), sPos.p2.y()) : std::max(sPos.p1.y(), sPos.p2.y());
    sPos.p1.setY(level);
    sPos.p2.setY(level);
}

// ---------------------------------------------------------------------------------------------
// Horizontal and vertical corrections
// ---------------------------------------------------------------------------------------------

void SlurTieLayout::adjustX(TieSegment* tieSegment, SlurTiePos& sPos, Grip startOrEnd)
{
    using slurtielayout_detail::chordRestSystemPos;
    using slurtielayout_detail::chordRestUp;
    using slurtielayout_detail::kStartGrip;
    using slurtielayout_detail::kTieEndBandCurveSide;
    using slurtielayout_detail::kTieEndBandHeadSide;
    using slurtielayout_detail::kTieHeadGap;
    using slurtielayout_detail::kTieStaggerAtSharedNote;
    using slurtielayout_detail::staffY;
    Tie* tie = tieSegment->tie();
    const bool start = startOrEnd == kStartGrip;
    const Note* note = start ? tie->startNote() : tie->endNote();
    const Note* other = start ? tie->endNote() : tie->startNote();
    if (!note || note->shouldHideFret() || !note->chord()) {
        return;
    }
    const Chord* chord = note->chord();
    const Segment* seg = chord->segment();
    const Measure* measure = chord->measure();
    if (!seg || !measure) {
        return;
    }
    const double sp = tieSegment->spatium();
    const bool up = tie->up();
    const Chord* otherChord = other ? other->chord() : nullptr;
    // Grace chords, and ends whose other chord is a grace chord in the same segment, are measured
    // against the chord's own shape at its own position. Other chords use the segment's shape for
    // the staff, placed at the segment's position in the system.
    const bool grace = chord->isGrace() || (otherChord && otherChord->isGrace() && otherChord->segment() == seg);
    PointF origin = grace ? chordRestSystemPos(chord) : seg->pos() + measure->pos();
    // A cross-staff chord's ink is moved into the segment's staff coordinates, as in dotsInReach.
    if (chord->vStaffIdx() != tieSegment->staffIdx()) {
        const System* sys = tieSegment->system();
        origin.setY(origin.y() + (staffY(sys, chord->vStaffIdx()) - staffY(sys, tieSegment->staffIdx())));
    }
    const bool outer = tie->isOuterTieOfChord(startOrEnd);
    // The gap is signed: positive at the start, so the tie goes right of the ink; negative at the
    // end, so it goes left.
    const double gap = start ? kTieHeadGap * sp : -kTieHeadGap * sp;
    PointF& point = start ? sPos.p1 : sPos.p2;
    const double originalX = point.x();
    double endX = originalX;
    const auto store = [&]() {
        tieSegment->addAdjustmentOffset(PointF(endX - originalX, 0.0), start ? SlurTieGrip::START : SlurTieGrip::END);
        point.setX(endX);
    };
    const TieDotsPlacement dotsPlacement = tie->style().value(Sid::tieDotsPlacement).value<TieDotsPlacement>();
    // With ties placed after the dots, an inner tie's start goes straight to 0.2sp past the
    // rightmost dot and skips every other check below. The second chord of a cross-measure pair is
    // not treated this way. The first chord of the pair counts the dots of its cross-measure
    // duration.
    if (start && dotsPlacement == TieDotsPlacement::AFTER_DOTS && !outer) {
        const bool secondOfPair = chord->crossMeasure() == CrossMeasure::SECOND;
        const int dots = chord->crossMeasure() == CrossMeasure::FIRST ? chord->crossMeasureDurationType().dots() : chord->dots();
        if (!secondOfPair && dots > 0 && !ChordLayout::chordHasDotsAllInvisible(chord)) {
            double right = -std::numeric_limits<double>::max();
            for (const Note* chordNote : chord->notes()) {
                for (const NoteDot* dot : chordNote->dots()) {
                    right = std::max(right, dot->pos().x() + dot->ldata()->bbox().width() + chordNote->pos().x());
                }
            }
            // When no note carries a dot object the edge stays at its sentinel value and the
            // general checks below run instead.
            if (right > -std::numeric_limits<double>::max()) {
                endX = right + origin.x() + gap;
                store();
                return;
            }
        }
    }
    // At a note tied on both sides, an outer tie moves 0.1sp farther from the note when the note's
    // other tie is on the same side and outside as well, so the two ends do not touch. Example at
    // sp = 1: a start at x = 10.7 becomes 10.8.
    if (outer) {
        const Tie* otherTie = start ? note->tieBack() : note->tieFor();
        if (otherTie && otherTie->up() == up && !otherTie->isInside()) {
            endX += start ? kTieStaggerAtSharedNote * sp : -kTieStaggerAtSharedNote * sp;
        }
    }
    const Stem* stem = chord->stem();
    // The stem is on the tie's side when the stem direction matches the tie's. An outer tie
    // without such a stem keeps its default x plus any stagger; the shape test below runs only for
    // inner ties or when a visible stem is on the tie's side.
    const bool stemOnSide = stem && stem->visible() && chordRestUp(chord) == up;
    if (!stemOnSide && outer) {
        store();
        return;
    }
    Shape shape = grace ? chord->ldata()->shape() : seg->staffShape(chord->vStaffIdx());
    shape.translate(origin);
    const bool isLv = tieSegment->type() == ElementType::LAISSEZ_VIB_SEGMENT;
    // Dots are left out of the start's ink when ties go before the dots, or when the tie is outer.
    // At the end the dots stay in.
    const bool removeDots = start && (dotsPlacement == TieDotsPlacement::BEFORE_DOTS || outer);
    std::vector<ShapeElement>& els = shape.elements();
    els.erase(std::remove_if(els.begin(), els.end(), [&](const ShapeElement& el) {
        const EngravingItem* item = el.item();
        // Elements without an item are dropped, and so is the tie's own note, since the default
        // point already places the end against it.
        if (!item || item == note) {
            return true;
        }
        switch (item->type()) {
        case ElementType::HOOK:
            // On the stem side the flag hangs down beside the head: a tie started at the stem
            // would run through its tail.
            if (!stemOnSide) {
                return true;
            }
            break;
        case ElementType::STEM_SLASH:
        // Ledger lines are left to adjustXforLedgerLines, and the text items and diagrams listed
        // here never push a tie's end.
        case ElementType::LEDGER_LINE:
        case ElementType::LYRICS:
        case ElementType::HARMONY:
        case ElementType::FRET_DIAGRAM:
            return true;
        case ElementType::ACCIDENTAL:
            // At an outer tie's end, accidentals of notes level with the tie's note or on the side
            // away from the curve are ignored. For an up tie these are lines at or below the note;
            // for a down tie, lines at or above it. Only accidentals on the curve's side push the
            // end. An accidental whose parent is not a note is judged by the tie's own note and is
            // dropped.
            if (!start && outer) {
                const EngravingObject* parent = item->explicitParent();
                const int line = parent && parent->isNote() ? static_cast<const Note*>(parent)->line() : note->line();
                if (up ? line >= note->line() : line <= note->line()) {
                    return true;
                }
            }
            break;
        case ElementType::NOTEDOT:
            if (removeDots) {
                return true;
            }
            break;
        case ElementType::ARPEGGIO:
        case ElementType::CHORD_BRACKET:
            // An arpeggio or chord bracket is ignored only for a down tie from the chord's bottom
            // note.
            if (note == chord->downNote() && !up) {
                return true;
            }
            break;
        case ElementType::PARENTHESIS:
            // A laissez vibrer's start ignores parentheses here; calculateLaissezVibY moves it
            // vertically clear of a left parenthesis instead.
            if (start && isLv) {
                return true;
            }
            break;
        case ElementType::LAISSEZ_VIB_SEGMENT:
            if (isLv) {
                return true;
            }
            break;
        default:
            break;
        }
        return !item->visible() || !item->autoplace() || (item->ldata() && item->ldata()->isSkipDraw());
    }), els.end());
    shape.invalidateBBox();
    const double endY = point.y();
    // The band reaches 0.3sp towards the curve and 0.15sp towards the head. Example at sp = 1: an
    // up tie ending at y = 2 is checked from 1.7 to 2.15.
    const double top = up ? endY - kTieEndBandCurveSide * sp : endY - kTieEndBandHeadSide * sp;
    const double bottom = up ? endY + kTieEndBandHeadSide * sp : endY + kTieEndBandCurveSide * sp;
    // The start can only move right and the end only move left. Example at sp = 1: a start at 10.3
    // with ink in the band reaching 10.5 moves to 10.7.
    if (start) {
        endX = std::max(endX, shape.rightMostEdgeAtHeight(top, bottom) + gap);
    } else {
        endX = std::min(endX, shape.leftMostEdgeAtHeight(top, bottom) + gap);
    }
    adjustXforLedgerLines(tieSegment, start, chord, note, origin, gap, endX);
    store();
}

// Moves an outside tie's end clear of its note's own ink where ledger lines extend beside it. This
// applies only to inner notes of the chord (not its top or bottom note) that stand on an even line
// at or beyond the staff's edge lines. A ledger line of the chord must also lie on that same side.
void SlurTieLayout::adjustXforLedgerLines(TieSegment* tieSegment, bool start, const Chord* chord, const Note* note,
                                          const PointF& chordSystemPos, double padding, double& resultingX)
{
    const Tie* tie = tieSegment->tie();
    if (tie->isInside() || chord->ledgerLines().empty() || note == chord->upNote() || note == chord->downNote()) {
        return;
    }
    bool above = false;
    bool below = false;
    for (const LedgerLine* ledger : chord->ledgerLines()) {
        (ledger->pos().y() < 0 ? above : below) = true;
    }
    const int line = note->line();
    if (line % 2 != 0) {
        return;
    }
    const int lines = slurtielayout_detail::staffLinesAt(note, note->tick());
    if (!((line <= 0 && above) || (line >= 2 * lines - 2 && below))) {
        return;
    }
    const bool isLv = tieSegment->type() == ElementType::LAISSEZ_VIB_SEGMENT;
    Shape shape = note->ldata()->shape();
    std::vector<ShapeElement>& els = shape.elements();
    // Unlike adjustX, elements without an item are kept here. Dots, hidden or non-autoplaced
    // items, and for a laissez vibrer its own segments are dropped.
    els.erase(std::remove_if(els.begin(), els.end(), [&](const ShapeElement& el) {
        const EngravingItem* item = el.item();
        if (!item) {
            return false;
        }
        return !item->visible() || !item->autoplace() || (item->ldata() && item->ldata()->isSkipDraw())
               || item->type() == ElementType::NOTEDOT || (isLv && item->type() == ElementType::LAISSEZ_VIB_SEGMENT);
    }), els.end());
    shape.invalidateBBox();
    if (shape.empty()) {
        return;
    }
    shape.translate(chordSystemPos + note->pos());
    // The padding is signed as in adjustX, so the start lands right of the note's ink and the end
    // left of it.
    if (start) {
        resultingX = std::max(resultingX, shape.right() + padding);
    } else {
        resultingX = std::min(resultingX, shape.left() + padding);
    }
}

// Checks only the end at this segment's note: the start note for a single or begin segment, the
// end note otherwise. dist is how far that end lies from a ledger line on the tie's side. When it
// is under 0.4sp, both ends move together until that distance is exactly 0.4sp. Example at sp = 1:
// dist 0.1 gives a move of 0.3. Only the first ledger line in the chord's list that is too near is
// handled.
void SlurTieLayout::adjustYforLedgerLines(TieSegment* tieSegment, SlurTiePos& sPos)
{
    using slurtielayout_detail::chordRestSystemPos;
    using slurtielayout_detail::kTieLedgerLineClearance;
    const Tie* tie = tieSegment->tie();
    const bool atStart = tieSegment->isSingleBeginType();
    const Note* note = atStart ? tie->startNote() : tie->endNote();
    const Chord* chord = note ? note->chord() : nullptr;
    if (!chord || chord->ledgerLines().empty()) {
        return;
    }
    const double sp = tieSegment->spatium();
    const double py = atStart ? sPos.p1.y() : sPos.p2.y();
    const double chordY = chordRestSystemPos(chord).y();
    const bool up = tie->up();
    for (const LedgerLine* ledger : chord->ledgerLines()) {
        const double ledgerY = chordY + ledger->pos().y();
        const double dist = up ? py - ledgerY : ledgerY - py;
        if (dist >= 0.0 && dist < kTieLedgerLineClearance * sp) {
            const double move = up ? kTieLedgerLineClearance * sp - dist : -(kTieLedgerLineClearance * sp - dist);
            sPos.p1.setY(sPos.p1.y() + (move));
            sPos.p2.setY(sPos.p2.y() + (move));
            return;
        }
    }
}

// Tells adjustY whether an end sits over its head rather than beside it. That is the case when the
// start lies left of the start head's right edge, or the end lies right of the end head's left
// edge. Ends at hidden frets do not count.
bool SlurTieLayout::hasEndPointAboveNote(const TieSegment* tieSegment)
{
    const Tie* tie = tieSegment->tie();
    const Note* startNote = tie->startNote();
    const Note* endNote = tie->endNote();
    if (!startNote || !endNote || !startNote->chord() || !endNote->chord()) {
        return false;
    }
    const double startX = tieSegment->ups(SlurTieGrip::START).p.x();
    const double endX = tieSegment->ups(SlurTieGrip::END).p.x();
    if (startX < slurtielayout_detail::noteSystemPos(startNote).x() + startNote->ldata()->bbox().width() && !startNote->shouldHideFret()) {
        return true;
    }
    return endX > slurtielayout_detail::noteSystemPos(endNote).x() && !endNote->shouldHideFret();
}

// Returns how far the whole segment must move away from its notes so that its ink clears the heads
// of other voices on its staff by 0.1sp. It returns 0 when nothing is touched, when the move would
// exceed 1sp, or when the own chord is drawn on another staff.
double SlurTieLayout::otherVoicesClearance(const TieSegment* tieSegment)
{
    using slurtielayout_detail::kTieOtherVoiceClearance;
    using slurtielayout_detail::kTieOtherVoiceMaxMove;
    using slurtielayout_detail::noteSystemPos;
    const Tie* tie = tieSegment->tie();
    const System* system = tieSegment->system();
    const Note* own = !tie ? nullptr : (tieSegment->isSingleBeginType() ? tie->startNote() : tie->endNote());
    const Chord* ownChord = own ? own->chord() : nullptr;
    const staff_idx_t staffIdx = tieSegment->vStaffIdx();
    const Measure* first = system ? system->firstMeasure() : nullptr;
    if (!ownChord || !ownChord->segment() || !first || ownChord->vStaffIdx() != staffIdx) {
        return 0.0;
    }
    const Shape& ink = tieSegment->ldata()->shape();
    if (ink.empty()) {
        return 0.0;
    }
    const RectF reach = ink.bbox();
    const double sp = tieSegment->spatium();
    const double clear = kTieOtherVoiceClearance * sp;
    const bool up = tie->up();
    double move = 0.0;
    // The segments the tie passes, from its start (or the system's first) to beyond its end.
    const Segment* s = tieSegment->isSingleBeginType() ? ownChord->segment() : first->first(SegmentType::ChordRest);
    for (; s; s = s->next1(SegmentType::ChordRest)) {
        const Measure* m = s->measure();
        if (!m || m->system() != system || s->pos().x() + m->pos().x() > reach.right()) {
            break;
        }
        for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            // Only visible chords in other voices of this staff are checked, and only when they
            // are drawn on it.
            if (!e || !e->isChord() || t == tie->track() || !e->visible()) {
                continue;
            }
            const Chord* c = static_cast<const Chord*>(e);
            if (c->vStaffIdx() != staffIdx) {
                continue;
            }
            for (const Note* n : c->notes()) {
                if (!n->visible()) {
                    continue;
                }
                // Each head is grown by the clearance on every side; its box is then tested
                // against the ink's overall box before the separate ink pieces are tested.
                const RectF head = n->ldata()->bbox().translated(noteSystemPos(n)).adjusted(-clear, -clear, clear, clear);
                if (!head.intersects(reach)) {
                    continue;
                }
                for (const ShapeElement& el : ink.elements()) {
                    if (el.intersects(head)) {
                        // For an up tie the move is how far an ink piece reaches below the grown
                        // head's top; for a down tie, how far it reaches above its bottom.
                        // Example: ink bottom at 5.3 and grown head top at 5.0 give 0.3. The
                        // largest over all heads wins.
                        move = std::max(move, up ? el.bottom() - head.top() : head.bottom() - el.top());
                    }
                }
            }
        }
    }
    return move <= kTieOtherVoiceMaxMove * sp ? move : 0.0;
}

// Fits an autoplaced segment's curve to the staff lines. First the end points are moved off a line
// they sit on. Then the arc's middle is checked against the nearest line, and either the whole tie
// or its shoulders are moved until the arc has clearance.
void SlurTieLayout::adjustY(TieSegment* tieSegment)
{
    using slurtielayout_detail::kEndGrip;
    using slurtielayout_detail::kStartGrip;
    using slurtielayout_detail::kTieFlatMaxHeight;
    using slurtielayout_detail::kTieFlatMaxLength;
    using slurtielayout_detail::kTieShortLength;
    using slurtielayout_detail::kTieShortStaffLineClearance;
    using slurtielayout_detail::kTieShoulderMoveShare;
    using slurtielayout_detail::kTieStaffLineClearance;
    using slurtielayout_detail::layoutData;
    using slurtielayout_detail::resetPos;
    Tie* tie = tieSegment->tie();
    const Score* score = tieSegment->score();
    const Staff* staff = score ? score->staff(tieSegment->vStaffIdx()) : nullptr;
    if (!staff || !tie) {
        return;
    }
    resetPos(tieSegment);
    computeBezier(tieSegment);

    const double sp = tieSegment->spatium();
    const Fraction tick = tie->tick();
    // A staff with no distance between lines gets only the plain curve.
    const double lineDist = sp * staff->lineDistance(tick);
    if (lineDist <= 0.0) {
        return;
    }
    const bool up = tie->up();
    const int lines = staff->lines(tick);
    // Half a staff line's thickness, towards the tie's outside.
    const double lineHalfWidth = (up ? -1.0 : 1.0) * tieSegment->styleP(Sid::staffLineWidth) * staff->staffMag(tick) / 2;
    // Signs that turn a difference into a distance: from the line to the tie's outer edge, and
    // from the line to its inner edge.
    const double outerSign = up ? 1.0 : -1.0;
    const double innerSign = -outerSign;
    SlurTieEditPoint& startUp = tieSegment->ups(SlurTieGrip::START);
    SlurTieEditPoint& endUp = tieSegment->ups(SlurTieGrip::END);
    const double startY = startUp.p.y();
    const int endLine = static_cast<int>(up ? std::floor(startY / lineDist) : std::ceil(startY / lineDist));
    const bool outsideStaff = endLine < 0 || endLine >= lines;
    auto moveEnds = [&](double newY) {
        const PointF dStart(0.0, newY - startUp.p.y());
        const PointF dEnd(0.0, newY - endUp.p.y());
        startUp.p.setY(newY);
        endUp.p.setY(newY);
        tieSegment->addAdjustmentOffset(dStart, SlurTieGrip::START);
        tieSegment->addAdjustmentOffset(dEnd, SlurTieGrip::END);
    };
    if (!(outsideStaff && tie->isOuterTieOfChord(kStartGrip))) {
        if (std::abs(startY - (endLine * lineDist - lineHalfWidth)) < kTieStaffLineClearance * sp) {
            moveEnds(endLine * lineDist + lineHalfWidth + kTieStaffLineClearance * sp * innerSign);
            computeBezier(tieSegment);
        }
    }

    const RectF bbox = tieSegment->ldata()->bbox();
    // edge is the arc's outer side and inner lies two mid-thicknesses inside it; the line checked
    // is the one nearest the middle of that band.
    const double midThickness = layoutData(tieSegment)->midThickness;
    const double edge = up ? bbox.top() : bbox.bottom();
    const double inner = up ? edge + 2 * midThickness : edge - 2 * midThickness;
    const double width = bbox.width();
    const double height = bbox.height();
    const int line = static_cast<int>(std::lround((edge + inner) / 2 / lineDist));
    if (line < 0 || line >= lines) {
        return;
    }
    const double clearance = width < kTieShortLength * sp ? kTieShortStaffLineClearance * sp : kTieStaffLineClearance * sp;
    // Both distances are positive when the line is clear of the arc: edgeToLine measures the gap
    // beyond the outer edge, innerToLine the gap inside the inner edge.
    const double edgeToLine = outerSign * (edge - (line * lineDist - lineHalfWidth));
    const double innerToLine = innerSign * (inner - (line * lineDist + lineHalfWidth));
    // The line runs through the arc's thickness rather than past one of its edges.
    const bool lineThroughArc = (edgeToLine - clearance / 2 < innerToLine) && (innerToLine < clearance);
    // Once the through-arc test fails, this returns in two cases. One is when the line clears the
    // outer edge by at least the clearance. The other is when the line lies nearer the inside (the
    // first part of the test holds), which leaves innerToLine at least the clearance.
    if (!lineThroughArc && (edgeToLine >= clearance || edgeToLine - clearance / 2 < innerToLine)) {
        return;
    }
    // A short, flat tie is shifted as a whole so that the line lies exactly the clearance beyond
    // its outer edge. Example: clearance 0.1 and edgeToLine 0.04 give a move of 0.06. This is
    // refused next to chords with outer ties, inside ties, tied seconds or ends over a head. Those
    // ties then fall to the inner correction below.
    if (width < kTieFlatMaxLength * sp && height < kTieFlatMaxHeight * sp) {
        if (!tie->isOuterTieOfChord(kStartGrip) && !tie->isInside() && !tie->isOuterTieOfChord(kEndGrip)
            && !tie->hasTiedSecondInside() && !hasEndPointAboveNote(tieSegment)) {
            moveEnds(startUp.p.y() + outerSign * (clearance - edgeToLine));
            computeBezier(tieSegment);
            return;
        }
    } else if (!lineThroughArc) {
        // Longer ties have their shoulders moved by the shortfall, capped at 0.75 of the tie's
        // height. Example: height 0.8 and shortfall 0.1 give 0.1; the cap would be 0.6.
        computeBezier(tieSegment, PointF(0.0, std::min(clearance - edgeToLine, kTieShoulderMoveShare * height)));
        return;
    }
    // When the line runs through the arc, the shoulders take up to 0.75 of the height and the ends
    // take any remainder. Example: height 0.6 (cap 0.45) and shortfall 0.5 move the ends by 0.05.
    const double innerShortfall = clearance - innerToLine;
    if (innerShortfall > kTieShoulderMoveShare * height) {
        moveEnds(startUp.p.y() + innerSign * (innerShortfall - kTieShoulderMoveShare * height));
    }
    computeBezier(tieSegment, PointF(0.0, -std::min(innerShortfall, kTieShoulderMoveShare * height)));
}

// Gives the notes the points where the tie meets them: the segment's position plus the grip. The
// start note gets one only from a single or begin segment, and the end note only from a single or
// end segment. Partial ties go to the overload.
void SlurTieLayout::addLineAttachPoints(TieSegment* segment)
{
    Tie* tie = segment->tie();
    if (!tie) {
        return;
    }
    if (segment->type() == ElementType::PARTIAL_TIE_SEGMENT) {
        addLineAttachPoints(static_cast<PartialTieSegment*>(segment));
        return;
    }
    const PointF origin = segment->ldata()->pos();
    if (segment->isSingleBeginType()) {
        if (Note* start = tie->startNote()) {
            start->addLineAttachPoint(origin + segment->ups(SlurTieGrip::START).p, tie, true);
        }
    }
    if (segment->isSingleEndType()) {
        if (Note* end = tie->endNote()) {
            end->addLineAttachPoint(origin + segment->ups(SlurTieGrip::END).p, tie, false);
        }
    }
}

// A partial tie attaches only at the note it has: the start point for an outgoing tie, the end
// point for an incoming one.
void SlurTieLayout::addLineAttachPoints(PartialTieSegment* segment)
{
    Tie* base = segment->tie();
    if (!base || base->type() != ElementType::PARTIAL_TIE) {
        return;
    }
    PartialTie* tie = static_cast<PartialTie*>(base);
    const PointF origin = segment->ldata()->pos();
    if (tie->isOutgoing()) {
        if (Note* note = tie->startNote()) {
            note->addLineAttachPoint(origin + segment->ups(SlurTieGrip::START).p, tie, true);
        }
    } else if (Note* note = tie->endNote()) {
        note->addLineAttachPoint(origin + segment->ups(SlurTieGrip::END).p, tie, false);
    }
}

// Separates ties stacked on one side of a chord whose facing sides are less than 0.15sp apart. Up
// ties and down ties are handled in separate passes. Each pass works outward from the notes, so a
// tie placed as the outer of one pair becomes the inner of the next.
void SlurTieLayout::resolveVerticalTieCollisions(const std::vector<TieSegment*>& segments)
{
    using slurtielayout_detail::kTieStackClearance;
    using slurtielayout_detail::kTieStackHalfGap;
    using slurtielayout_detail::layoutData;
    if (segments.size() <= 1) {
        return;
    }
    // Pairs run outwards from the notes: bottom-up for up ties, top-down for down ties (the
    // list is in note order, lowest first).
    const size_t count = segments.size();
    for (const bool up : { true, false }) {
        TieSegment* prev = nullptr;
        for (size_t i = 0; i < count; ++i) {
            // The pair: the tie nearer the notes (inner) and the one stacked outside it (outer).
            TieSegment* outer = segments[up ? i : count - 1 - i];
            if (!outer->tie() || outer->tie()->up() != up) {
                continue;
            }
            TieSegment* inner = prev;
            prev = outer;
            if (!inner) {
                continue;
            }
            const double sp = inner->spatium();
            const double outward = up ? -1.0 : 1.0;
            const RectF innerBox = inner->ldata()->bbox();
            const RectF outerBox = outer->ldata()->bbox();
            const double outerMid = layoutData(outer)->midThickness;
            const double innerCrest = up ? innerBox.top() : innerBox.bottom();
            const double outerUnderside = up ? outerBox.top() + 2 * outerMid : outerBox.bottom() - 2 * outerMid;
            // The gap is the distance between the inner tie's crest and the outer tie's underside,
            // signed so that it is positive when they are apart.
            if ((outerUnderside - innerCrest) * outward >= kTieStackClearance * sp) {
                continue;
            }
            const Score* score = inner->score();
            const Staff* staff = score ? score->staff(inner->vStaffIdx()) : nullptr;
            if (!staff) {
                continue;
            }
            const Fraction tick = inner->tie()->tick();
            // Where the two meet, snapped to the nearest staff line or space inside the staff.
            double meetY = (innerCrest + outerUnderside) / 2;
            const double halfLineDist = sp * staff->lineDistance(tick) / 2;
            if (halfLineDist > 0.0) {
                const double step = std::round(meetY / halfLineDist);
                if (step >= -1 && step <= 2 * staff->lines(tick) - 1) {
                    meetY = step * halfLineDist;
                }
            }
            // The shoulder offsets already given are read from BEZIER1, removed from both shoulder
            // grips and added back into the new amount.
            const double innerShoulder = inner->adjustmentOffset(SlurTieGrip::BEZIER1).y();
            const double outerShoulder = outer->adjustmentOffset(SlurTieGrip::BEZIER1).y();
            inner->addAdjustmentOffset(PointF(0.0, -innerShoulder), SlurTieGrip::BEZIER1);
            inner->addAdjustmentOffset(PointF(0.0, -innerShoulder), SlurTieGrip::BEZIER2);
            outer->addAdjustmentOffset(PointF(0.0, -outerShoulder), SlurTieGrip::BEZIER1);
            outer->addAdjustmentOffset(PointF(0.0, -outerShoulder), SlurTieGrip::BEZIER2);
            const double shoulderSign = up ? 1.0 : -1.0;
            // The inner tie's crest goes half the stack gap inside the meeting line and the outer
            // tie's underside half the gap outside it, which leaves 0.15sp between them.
            computeBezier(inner, PointF(0.0, shoulderSign * (innerShoulder + meetY - outward * kTieStackHalfGap * sp - innerCrest)));
            computeBezier(outer, PointF(0.0, shoulderSign * (meetY + outward * kTieStackHalfGap * sp - outerUnderside + outerShoulder)));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Ties
// ---------------------------------------------------------------------------------------------

TieSegment* SlurTieLayout::layoutTieFor(Tie* item, System* system)
{
    item->mutldata()->setPos(PointF());
    Note* startNote = item->startNote();
    if (!startNote || !startNote->chord()) {
        LOGD("no start note");
        return nullptr;
    }
    // A skipped tie loses any segments it had, so nothing is drawn for it.
    if (tieSegmentShouldBeSkipped(item)) {
        if (!item->spannerSegments().empty()) {
            item->eraseSpannerSegments();
        }
        return nullptr;
    }
    if (item->type() == ElementType::PARTIAL_TIE) {
        return layoutPartialTie(static_cast<PartialTie*>(item));
    }
    calculateDirection(item);
    calculateIsInside(item);

    SlurTiePos sPos;
    sPos.p1 = computeDefaultStartOrEndPoint(item, slurtielayout_detail::kStartGrip);
    computeStartAndEndSystem(item, sPos);
    const bool sameSystem = sPos.system1 == sPos.system2;
    if (sameSystem) {
        sPos.p2 = computeDefaultStartOrEndPoint(item, slurtielayout_detail::kEndGrip);
    } else {
        // On another system the end lies at the system's end for open lines, at the start's
        // height.
        sPos.p2 = PointF(system ? system->endingXForOpenEndedLines() : sPos.p1.x(), sPos.p1.y());
    }
    correctForCrossStaff(item, sPos, sameSystem ? SpannerSegmentType::SINGLE : SpannerSegmentType::BEGIN);
    forceHorizontal(item, sPos);

    // A tie within one system has a single segment; one that crosses a break has two, and the
    // second is laid out by layoutTieBack.
    item->fixupSegments(sameSystem ? 1 : 2);
    if (item->spannerSegments().empty()) {
        return nullptr;
    }
    TieSegment* segment = static_cast<TieSegment*>(item->spannerSegments().front());
    segment->setTrack(item->track());
    segment->setSpannerSegmentType(sameSystem ? SpannerSegmentType::SINGLE : SpannerSegmentType::BEGIN);
    segment->setSystem(system);
    // Offsets are cleared before adjustX adds the moves of this layout.
    segment->resetAdjustmentOffsets();
    static_cast<TieSegment::LayoutData*>(segment->mutldata())->allJumpPointsInactive = item->allJumpPointsInactive();
    item->setTick(startNote->chord()->tick());

    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, slurtielayout_detail::kStartGrip);
        // Only a single segment has its end at a note; a begin segment's end is the open end.
        if (segment->isSingleType()) {
            adjustX(segment, sPos, slurtielayout_detail::kEndGrip);
        }
    }
    adjustYforLedgerLines(segment, sPos);
    // The grips must hold the corrected points before finishFirstCurve, which builds the curve
    // from them.
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    slurtielayout_detail::finishFirstCurve(segment, sPos);
    addLineAttachPoints(segment);
    return segment;
}

// Lays out the second segment of a tie crossing a system break, from the system's first note or
// rest to the end note. Direction and placement are not recomputed here; the values last set on
// the tie are read.
TieSegment* SlurTieLayout::layoutTieBack(Tie* item, System* system, LayoutContext& ctx)
{
    Note* endNote = item->endNote();
    // On a tablature staff the end chord is laid out again before anything is read from it.
    if (endNote && endNote->chord() && item->staff() && item->staff()->isTabStaff(endNote->tick())) {
        ChordLayout::layout(endNote->chord(), ctx);
    }
    if (tieSegmentShouldBeSkipped(item)) {
        if (!item->spannerSegments().empty()) {
            item->eraseSpannerSegments();
        }
        return nullptr;
    }
    if (item->type() == ElementType::PARTIAL_TIE) {
        return layoutPartialTie(static_cast<PartialTie*>(item));
    }
    SlurTiePos sPos;
    computeStartAndEndSystem(item, sPos);
    sPos.p2 = computeDefaultStartOrEndPoint(item, slurtielayout_detail::kEndGrip);
    sPos.p1 = PointF(system ? system->firstNoteRestSegmentX(true) : 0.0, sPos.p2.y());

    item->fixupSegments(2);
    // With fewer than two segments there is nothing to lay out on this system.
    if (item->spannerSegments().size() < 2) {
        return nullptr;
    }
    TieSegment* segment = static_cast<TieSegment*>(item->spannerSegments()[1]);
    segment->setTrack(item->track());
    segment->setSystem(system);
    segment->resetAdjustmentOffsets();
    if (const Chord* ec = endNote ? endNote->chord() : nullptr) {
        // The staff move records how far the end chord's drawn staff lies from the segment's
        // staff.
        segment->setStaffMove(static_cast<int>(ec->vStaffIdx()) - static_cast<int>(segment->staffIdx()));
    }
    segment->setSpannerSegmentType(SpannerSegmentType::END);
    // Only the end is corrected; the start is the system's open start.
    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, slurtielayout_detail::kEndGrip);
    }
    adjustYforLedgerLines(segment, sPos);
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    slurtielayout_detail::finishLastCurve(segment, sPos);
    addLineAttachPoints(segment);
    return segment;
}

// ---------------------------------------------------------------------------------------------
// Laissez vibrer
// ---------------------------------------------------------------------------------------------

LaissezVibSegment* SlurTieLayout::createLaissezVibSegment(LaissezVib* item)
{
    Note* note = item->startNote();
    Chord* chord = note ? note->chord() : nullptr;
    if (!chord) {
        return nullptr;
    }
    item->setTick(chord->tick());
    calculateDirection(item);
    calculateIsInside(item);
    item->fixupSegments(1);
    if (item->spannerSegments().empty()) {
        return nullptr;
    }
    LaissezVibSegment* segment = static_cast<LaissezVibSegment*>(item->spannerSegments().front());
    segment->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    segment->setTrack(item->track());
    segment->setSystem(slurtielayout_detail::chordSystem(chord));
    segment->resetAdjustmentOffsets();
    return segment;
}

// The start is placed like a tie's start. The end lies on the same height, at a fixed length from
// it: the SMuFL symbol's width when the symbol is used, otherwise the minimum length converted
// from spatium units.
void SlurTieLayout::calculateLaissezVibX(LaissezVibSegment* segment, SlurTiePos& sPos, bool smuflLayout)
{
    LaissezVib* lv = static_cast<LaissezVib*>(segment->tie());
    computeStartAndEndSystem(lv, sPos);
    sPos.p1 = computeDefaultStartOrEndPoint(lv, slurtielayout_detail::kStartGrip);
    correctForCrossStaff(lv, sPos, SpannerSegmentType::SINGLE);
    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, slurtielayout_detail::kStartGrip);
    }
    double length;
    if (smuflLayout) {
        LaissezVibSegment::LayoutData* ldata = static_cast<LaissezVibSegment::LayoutData*>(segment->mutldata());
        ldata->symbol = lv->symId();
        const Note* note = lv->startNote();
        // The symbol is scaled with its note; without a note it stays at scale 1.
        ldata->setMag(note ? note->mag() : 1.0);
        const RectF box = segment->symBbox(ldata->symbol);
        ldata->setShape(Shape(box, segment));
        length = box.width();
    } else {
        length = lv->absoluteFromSpatium(lv->minLength());
    }
    sPos.p2 = PointF(sPos.p1.x() + length, sPos.p1.y());
}

// Ledger lines are cleared first. Then, when the note has a left parenthesis, both ends move so
// the start lies 0.1sp outside its top (up) or bottom (down). This happens only if a visible stem
// is on the tie's side or the tie is not the chord's outer one. Example at sp = 1: an up laissez
// vibrer with the parenthesis top at 3.0 gets its start at 2.9. The curve then gets no other-voice
// clearance.
void SlurTieLayout::calculateLaissezVibY(LaissezVibSegment* segment, SlurTiePos& sPos)
{
    adjustYforLedgerLines(segment, sPos);
    const Tie* lv = segment->tie();
    const Note* note = lv->startNote();
    const Chord* chord = note ? note->chord() : nullptr;
    const NoteParenthesisInfo* info = chord ? chord->findNoteParenthesisInfo(note) : nullptr;
    if (info && info->leftParen) {
        const bool up = lv->up();
        const Stem* stem = chord->stem();
        const bool stemOnSide = stem && stem->visible() && slurtielayout_detail::chordRestUp(chord) == up;
        if (stemOnSide || !lv->isOuterTieOfChord(slurtielayout_detail::kStartGrip)) {
            const Parenthesis* paren = info->leftParen;
            const RectF box = paren->ldata()->bbox().translated(slurtielayout_detail::chordRestSystemPos(chord) + paren->pos());
            const double parenEdge = up ? box.top() : box.bottom();
            const double target = up ? parenEdge - slurtielayout_detail::kLaissezVibParenthesisClearance * segment->spatium()
                                     : parenEdge + slurtielayout_detail::kLaissezVibParenthesisClearance * segment->spatium();
            const double shift = target - sPos.p1.y();
            sPos.p1.setY(sPos.p1.y() + (shift));
            sPos.p2.setY(sPos.p2.y() + (shift));
        }
    }
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    slurtielayout_detail::finishCurve(segment);
}

// Lays out every laissez vibrer of a chord so they all end at the same x.
void SlurTieLayout::layoutLaissezVibChord(Chord* chord, LayoutContext& ctx)
{
    using slurtielayout_detail::chordRestSystemPos;
    using slurtielayout_detail::chordSystem;
    using slurtielayout_detail::staffY;
    if (!chord) {
        return;
    }
    const bool sym = ctx.conf().styleB(Sid::laissezVibUseSmuflSym);
    struct Entry {
        Note* note;
        LaissezVibSegment* segment;
        SlurTiePos pos;
    };
    std::vector<Entry> entries;
    // The rightmost end over all the chord's laissez vibrer, found in the first loop before any of
    // them is placed.
    double endX = -std::numeric_limits<double>::max();
    for (Note* note : chord->notes()) {
        Tie* t = note->tieFor();
        if (!t || !t->isLaissezVib()) {
            continue;
        }
        if (entries.empty()) {
            entries.reserve(chord->notes().size());
        }
        LaissezVibSegment* segment = createLaissezVibSegment(static_cast<LaissezVib*>(t));
        if (!segment) {
            continue;
        }
        Entry e { note, segment, SlurTiePos() };
        calculateLaissezVibX(segment, e.pos, sym);
        endX = std::max(endX, e.pos.p2.x());
        entries.push_back(e);
    }
    for (Entry& e : entries) {
        if (sym) {
            // With the symbol, each one is shifted whole to the common end and keeps its width.
            // Example: ends at 12.0 and 12.4 shift the first by 0.4. Without the symbol only the
            // end is extended, so the lengths differ.
            e.pos.p1.setX(e.pos.p1.x() + (endX - e.pos.p2.x()));
        }
        e.pos.p2.setX(endX);
        calculateLaissezVibY(e.segment, e.pos);
        if (sym) {
            LaissezVibSegment::LayoutData* ldata = static_cast<LaissezVibSegment::LayoutData*>(e.segment->mutldata());
            // The symbol's shape is set again and the segment is placed at the final start point.
            ldata->setShape(Shape(e.segment->symBbox(ldata->symbol), e.segment));
            ldata->setPos(e.pos.p1);
        }
        // The start point seen from the note (on the staff the chord moved to), for the note's outline.
        const System* system = chordSystem(chord);
        // moved is how far the chord's drawn staff lies below its own staff; subtracting it gives
        // the start relative to the note as drawn.
        const double moved = system ? staffY(system, chord->vStaffIdx()) - staffY(system, chord->staffIdx()) : 0.0;
        static_cast<LaissezVibSegment::LayoutData*>(e.segment->mutldata())->posRelativeToNote
            = e.pos.p1 - (chordRestSystemPos(chord) + PointF(0.0, moved) + e.note->pos());
        // The note's shape is refilled after posRelativeToNote is set.
        TLayout::fillNoteShape(e.note, e.note->mutldata());
    }
}

// ---------------------------------------------------------------------------------------------
// Partial ties
// ---------------------------------------------------------------------------------------------

TieSegment* SlurTieLayout::createPartialTieSegment(PartialTie* item)
{
    const bool outgoing = item->isOutgoing();
    Note* note = outgoing ? item->startNote() : item->endNote();
    Chord* chord = note ? note->chord() : nullptr;
    if (!chord) {
        return nullptr;
    }
    item->setTick(chord->tick());
    calculateDirection(item);
    calculateIsInside(item);
    item->fixupSegments(1);
    if (item->spannerSegments().empty()) {
        return nullptr;
    }
    TieSegment* segment = static_cast<TieSegment*>(item->spannerSegments().front());
    segment->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    segment->setSystem(slurtielayout_detail::chordSystem(chord));
    segment->setTrack(item->track());
    segment->resetAdjustmentOffsets();
    static_cast<TieSegment::LayoutData*>(segment->mutldata())->allJumpPointsInactive = item->allJumpPointsInactive();
    return segment;
}

// Places a partial tie's open end. An incoming tie in a system's first measure starts at the
// system's first note or rest. Otherwise the nearest neighbouring segment is used, the next one
// for outgoing ties and the previous one for incoming ones. Segments that show nothing on this
// staff are skipped.
void SlurTieLayout::setPartialTieEndPos(PartialTie* item, SlurTiePos& sPos)
{
    const bool outgoing = item->isOutgoing();
    const Note* note = outgoing ? item->startNote() : item->endNote();
    const Chord* chord = note ? note->chord() : nullptr;
    Segment* seg = chord ? chord->segment() : nullptr;
    if (!seg) {
        return;
    }
    const Measure* measure = chord->measure();
    if (!outgoing && measure && measure->isFirstInSystem()) {
        const System* sys = measure->system();
        sPos.p1 = PointF(sys ? sys->firstNoteRestSegmentX(true) : 0.0, sPos.p2.y());
        return;
    }
    const staff_idx_t staffIdx = item->vStaffIdx();
    Segment* found = nullptr;
    for (Segment* next = outgoing ? seg->next1() : seg->prev1(); next; next = outgoing ? next->next1() : next->prev1()) {
        if (next->isTimeTickType() || next->segmentType() == SegmentType::Breath || next->hasTimeSigAboveStaves() || !next->enabled()
            || !next->visible() || next->allElementsInvisible() || !next->hasElements(staffIdx)) {
            continue;
        }
        found = next;
        break;
    }
    // With no neighbour the open end collapses onto the note's end, giving a zero-length tie.
    if (!found) {
        if (outgoing) {
            sPos.p2 = sPos.p1;
        } else {
            sPos.p1 = sPos.p2;
        }
        return;
    }
    // The neighbour's extent is read from the staff's first track; without an element there both
    // edges are the segment's x.
    const EngravingItem* neighbour = found->element(staffIdx * kVoices);
    double left = found->xPosInSystemCoords();
    double right = left;
    if (neighbour) {
        const RectF box = neighbour->ldata()->shape().bbox();
        left += neighbour->pos().x() + box.left();
        right = left + box.width();
    }
    // An outgoing tie stops the line-end distance short of the neighbour's left edge. An incoming
    // tie starts that far past its right edge, or the barline-to-line-start distance past a
    // barline that is not a start repeat.
    if (outgoing) {
        sPos.p2 = PointF(left - item->styleP(Sid::lineEndToBarlineDistance), sPos.p1.y());
    } else {
        const bool afterBarLine = neighbour && neighbour->isBarLine()
                                  && static_cast<const BarLine*>(neighbour)->barLineType() != BarLineType::START_REPEAT;
        const double gap = afterBarLine ? item->styleP(Sid::barlineToLineStartDistance) : item->styleP(Sid::lineEndToBarlineDistance);
        sPos.p1 = PointF(right + gap, sPos.p2.y());
    }
}

// The note's end is placed and corrected first, because the open end takes its height from it.
// Cross-staff and ledger-line corrections come after both ends are set, then the curve and the
// attach point.
TieSegment* SlurTieLayout::layoutPartialTie(PartialTie* item)
{
    const bool outgoing = item->isOutgoing();
    TieSegment* segment = createPartialTieSegment(item);
    if (!segment) {
        return nullptr;
    }
    SlurTiePos sPos;
    computeStartAndEndSystem(item, sPos);
    const Grip grip = outgoing ? slurtielayout_detail::kStartGrip : slurtielayout_detail::kEndGrip;
    (outgoing ? sPos.p1 : sPos.p2) = computeDefaultStartOrEndPoint(item, grip);
    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, grip);
    }
    setPartialTieEndPos(item, sPos);
    correctForCrossStaff(item, sPos, SpannerSegmentType::SINGLE);
    adjustYforLedgerLines(segment, sPos);
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    slurtielayout_detail::finishCurve(segment);
    addLineAttachPoints(segment);
    return segment;
}
