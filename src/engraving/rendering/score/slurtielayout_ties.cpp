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
#include "tlayout_notes.h"
#include "layoutcontext.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// Ties, laissez vibrer and partial ties: laid out note by note, not as spanners over systems.

namespace {
const Grip STT_START = Grip(SlurTieGrip::START);
const Grip STT_END = Grip(SlurTieGrip::END);

bool sttChordUp(const Chord* c)
{
    return c && c->ldata() ? static_cast<const ChordRest::LayoutData*>(c->ldata())->up : true;
}

//! The chord's position in its system, relative to its own staff's top line.
PointF sttChordSystemPos(const Chord* c)
{
    PointF p = c->pos();
    if (c->isGrace() && c->explicitParent() && c->explicitParent()->isChord()) {
        p += static_cast<const Chord*>(c->explicitParent())->pos();
    }
    if (const Segment* s = c->segment()) {
        p += s->pos();
        if (const Measure* m = s->measure()) {
            p += m->pos();
        }
    }
    return p;
}

PointF sttNoteSystemPos(const Note* n)
{
    return sttChordSystemPos(n->chord()) + n->pos();
}

double sttStaffY(const System* s, staff_idx_t idx)
{
    const SysStaff* ss = s ? s->staff(idx) : nullptr;
    return ss ? ss->y() : 0.0;
}

System* sttChordSystem(const Chord* c)
{
    const Measure* m = c ? c->measure() : nullptr;
    return m ? m->system() : nullptr;
}

SlurTieSegment::LayoutData* sttLayoutData(SlurTieSegment* s)
{
    return static_cast<SlurTieSegment::LayoutData*>(s->mutldata());
}

void sttResetPos(TieSegment* s)
{
    s->mutldata()->setPos(0.0, s->staffOffset().y());
}

//! The segment's curve as the user left it, or fitted to the staff lines when autoplaced.
void sttFinishCurve(TieSegment* segment)
{
    if (!segment->autoplace() || segment->isEdited()) {
        sttResetPos(segment);
        SlurTieLayout::computeBezier(segment);
    } else {
        SlurTieLayout::adjustY(segment);
    }
}

int sttStaffLines(const EngravingItem* item, const Fraction& tick)
{
    const Staff* staff = item ? item->staff() : nullptr;
    return staff ? staff->lines(tick) : 5;
}

// How near a tie's ink may come to a dot of its start chord, and the shortest tie that is still
// worth starting after the dots: a dot touched by the tie's tip reads as the tie's end.
constexpr double STT_DOT_REACH = 0.2;
constexpr double STT_MIN_LENGTH_AFTER_DOTS = 0.5;

//! The right edge of the start chord's drawn dots, in the segment's grip coordinates, when the
//! segment's ink comes within reach of one of them; none otherwise.
std::optional<double> sttDotsInReach(const TieSegment* segment, const Chord* chord)
{
    const double sp = segment->spatium();
    PointF origin = sttChordSystemPos(chord);
    if (chord->vStaffIdx() != segment->staffIdx()) {
        const System* sys = segment->system();
        origin.setY(origin.y() + (sttStaffY(sys, chord->vStaffIdx()) - sttStaffY(sys, segment->staffIdx())));
    }
    const Shape shape = segment->ldata()->shape();
    const std::vector<ShapeElement>& ink = shape.elements();
    double right = std::numeric_limits<double>::lowest();
    bool meets = false;
    for (const Note* n : chord->notes()) {
        for (const NoteDot* d : n->dots()) {
            if (!d->visible() || !n->visible() || (d->ldata() && d->ldata()->isSkipDraw())) {
                continue;
            }
            const RectF box = d->ldata()->bbox().translated(origin + n->pos() + d->pos());
            right = std::max(right, box.right());
            meets = meets || std::any_of(ink.begin(), ink.end(), [&](const ShapeElement& e) {
                const double dx = std::max({ 0.0, e.left() - box.right(), box.left() - e.right() });
                const double dy = std::max({ 0.0, e.top() - box.bottom(), box.top() - e.bottom() });
                return std::hypot(dx, dy) < STT_DOT_REACH * sp;
            });
        }
    }
    return meets ? std::optional<double>(right) : std::nullopt;
}

//! Lays out the curve of a tie's first segment; when its ink comes within reach of a dot of the
//! start chord, the tie starts after the dots instead (a flag can push a stem-side tie over the
//! dot column, and an outer tie runs through a dot that a neighbouring note pushed to its side),
//! as long as a tie of some length remains.
void sttFinishFirstCurve(TieSegment* segment, SlurTiePos& sPos)
{
    const bool adjustable = segment->autoplace() && !segment->isEdited();
    std::array<PointF, SLUR_TIE_GRIP_COUNT> before {};
    for (int g = 0; adjustable && g < SLUR_TIE_GRIP_COUNT; ++g) {
        before[size_t(g)] = segment->adjustmentOffset(SlurTieGrip(g));
    }
    sttFinishCurve(segment);
    const Note* note = segment->tie()->startNote();
    if (!adjustable || !note || !note->chord() || !segment->isSingleBeginType()) {
        return;
    }
    const std::optional<double> dotsRight = sttDotsInReach(segment, note->chord());
    if (!dotsRight) {
        return;
    }
    const double sp = segment->spatium();
    const double x = *dotsRight + 0.2 * sp;
    if (x <= sPos.p1.x() || sPos.p2.x() - x < STT_MIN_LENGTH_AFTER_DOTS * sp) {
        return;
    }
    // Start again from the end points as they stood before the curve was fitted.
    for (int g = 0; g < SLUR_TIE_GRIP_COUNT; ++g) {
        segment->addAdjustmentOffset(before[size_t(g)] - segment->adjustmentOffset(SlurTieGrip(g)), SlurTieGrip(g));
    }
    segment->addAdjustmentOffset(PointF(x - sPos.p1.x(), 0.0), SlurTieGrip::START);
    sPos.p1.setX(x);
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    sttFinishCurve(segment);
}
}

// ---------------------------------------------------------------------------------------------
// Direction, placement and end points
// ---------------------------------------------------------------------------------------------

bool SlurTieLayout::tieSegmentShouldBeSkipped(const Tie* item)
{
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

void SlurTieLayout::calculateDirection(Tie* item)
{
    Note* startNote = item->startNote();
    Note* endNote = item->endNote();
    if (!startNote && !endNote) {
        return;
    }
    const Note* n = startNote ? startNote : endNote;
    const Chord* c1 = n->chord();
    const Chord* c2 = startNote && endNote ? endNote->chord() : nullptr;
    if (!c1) {
        return;
    }
    if (item->slurDirection() == DirectionV::UP || item->slurDirection() == DirectionV::DOWN) {
        item->setUp(item->slurDirection() == DirectionV::UP);
        return;
    }
    const Staff* staff = c1->staff();
    const StaffType* st = staff ? staff->staffType(n->tick()) : nullptr;
    const bool simple = st && st->isSimpleTabStaff();
    auto hasVoices = [](const Chord* c) {
        const Measure* m = c ? c->measure() : nullptr;
        return m && m->hasVoices(c->staffIdx(), c->tick(), c->actualTicks());
    };
    if (hasVoices(c1)) {
        item->setUp(simple ? (c1->voice() % 2 == 0) : sttChordUp(c1));
        return;
    }
    if (c2 && hasVoices(c2)) {
        item->setUp(simple ? (c2->voice() % 2 == 0) : sttChordUp(c2));
        return;
    }
    const std::vector<Note*>& notes = c1->notes();
    if (notes.size() == 1) {
        if (c2) {
            item->setUp(sttChordUp(c1) != sttChordUp(c2) ? true : !sttChordUp(c1));
        } else {
            item->setUp(!sttChordUp(c1));
        }
        return;
    }
    // Tied seconds: the lower one's tie goes down, everything above it up.
    const Note* pairLower = nullptr;
    int pairs = 0;
    for (size_t i = 1; i < notes.size(); ++i) {
        const Note* a = notes[i - 1];
        const Note* b = notes[i];
        if (a->tieFor() && b->tieFor() && std::abs(a->line() - b->line()) < 2) {
            ++pairs;
            pairLower = a->line() > b->line() ? a : b;
        }
    }
    if (pairs == 1) {
        item->setUp(n == pairLower ? false : n->line() <= pairLower->line());
        return;
    }
    int above = 0;
    int below = 0;
    int tiedAbove = 0;
    int tiedBelow = 0;
    int tiedSame = 0;
    for (const Note* other : notes) {
        if (other == n) {
            continue;
        }
        const bool tied = other->tieFor() != nullptr;
        if (other->line() < n->line()) {
            ++above;
            tiedAbove += tied;
        } else if (other->line() > n->line()) {
            ++below;
            tiedBelow += tied;
        } else {
            tiedSame += tied;
        }
    }
    if (tiedAbove + tiedBelow + tiedSame > 0) {
        item->setUp(tiedAbove == tiedBelow ? !sttChordUp(c1) : tiedAbove < tiedBelow);
    } else {
        item->setUp(above == below ? !sttChordUp(c1) : above < below);
    }
}

void SlurTieLayout::calculateIsInside(Tie* item)
{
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
    const bool single = (!c1 || c1->notes().size() <= 1) && (!c2 || c2->notes().size() <= 1);
    const TiePlacement p = item->style().value(single ? Sid::tiePlacementSingleNote : Sid::tiePlacementChord).value<TiePlacement>();
    item->setIsInside(p == TiePlacement::INSIDE);
}

double SlurTieLayout::noteOpticalCenterForTie(const Note* note, bool up)
{
    const RectF bbox = note->ldata()->bbox();
    if (note->headGroup() == NoteHeadGroup::HEAD_SLASH) {
        const double e = (note->headWidth() - note->symWidth(SymId::noteheadSlashHorizontalEnds)) / 2 + 0.2 * note->spatium();
        return up ? bbox.right() - e : bbox.left() + e;
    }
    const SymId sym = note->noteHead();
    const PointF a = note->symSmuflAnchor(sym, up ? SmuflAnchorId::cutOutNW : SmuflAnchorId::cutOutSW);
    const PointF b = note->symSmuflAnchor(sym, up ? SmuflAnchorId::cutOutNE : SmuflAnchorId::cutOutSE);
    auto isNull = [](const PointF& p) { return std::abs(p.x()) <= 1e-7 && std::abs(p.y()) <= 1e-7; };
    if (isNull(a) || isNull(b)) {
        return bbox.width() / 2;
    }
    return (a.x() + b.x()) / 2;
}

PointF SlurTieLayout::computeDefaultStartOrEndPoint(const Tie* tie, Grip startOrEnd)
{
    if (startOrEnd != STT_START && startOrEnd != STT_END) {
        return PointF();
    }
    const bool start = startOrEnd == STT_START;
    const Note* note = start ? tie->startNote() : tie->endNote();
    if (!note || !note->chord()) {
        return PointF();
    }
    const double sp = tie->spatium();
    const bool up = tie->up();
    const bool inside = tie->isInside();
    const bool hiddenFret = note->shouldHideFret();
    PointF p = sttNoteSystemPos(note);
    const double u = up ? -1.0 : 1.0;
    const RectF bbox = note->ldata()->bbox();
    if (!inside || hiddenFret) {
        p.setX(p.x() + (noteOpticalCenterForTie(note, up)));
    } else {
        p.setX(p.x() + (start ? bbox.width() : 0.0));
    }
    if (!inside) {
        p.setY(p.y() + (u * bbox.height() / 2));
    }
    double gap;
    if (inside || hiddenFret || note->headGroup() == NoteHeadGroup::HEAD_SLASH) {
        gap = 0.2 * sp;
    } else {
        gap = note->hasAnotherStraightAboveOrBelow(up) ? 0.45 * sp : 0.1 * sp;
    }
    p.setX(p.x() + (start ? gap : -gap));
    p.setY(p.y() + (u * 0.2 * sp));
    return p;
}

void SlurTieLayout::computeStartAndEndSystem(Tie* item, SlurTiePos& slurTiePos)
{
    const Note* start = item->startNote();
    const Note* end = item->endNote();
    slurTiePos.system1 = start ? sttChordSystem(start->chord()) : nullptr;
    slurTiePos.system2 = end ? sttChordSystem(end->chord()) : slurTiePos.system1;
    if (!slurTiePos.system1 && !slurTiePos.system2) {
        if (start && start->chord() && start->chord()->measure()) {
            const Measure* m = start->chord()->measure();
            LOGD("No system: measure is %d has %d count %d", m->no(), int(m->system() != nullptr), m->measureRepeatCount(0));
        } else {
            LOGD() << "No start or end system for tie at " << item->tick().numerator() << "/" << item->tick().denominator();
        }
    }
}

void SlurTieLayout::correctForCrossStaff(Tie* tie, SlurTiePos& sPos, SpannerSegmentType type)
{
    const Chord* sc = tie->startNote() ? tie->startNote()->chord() : nullptr;
    if (!sc) {
        return;
    }
    const staff_idx_t tieStaff = tie->staffIdx();
    auto offset = [&](const Chord* c, const System* s) {
        return sttStaffY(s, c->vStaffIdx()) - sttStaffY(s, tieStaff);
    };
    if (type == SpannerSegmentType::BEGIN) {
        if (sc->vStaffIdx() != tieStaff && sPos.system1) {
            const double d = offset(sc, sPos.system1);
            sPos.p1.setY(sPos.p1.y() + (d));
            sPos.p2.setY(sPos.p2.y() + (d));
        }
        return;
    }
    if (type != SpannerSegmentType::SINGLE) {
        return;
    }
    if (sc->vStaffIdx() != tieStaff) {
        const double d = offset(sc, sPos.system1);
        sPos.p1.setY(sPos.p1.y() + (d));
        if (tie->isLaissezVib()) {
            sPos.p2.setY(sPos.p2.y() + (d));
            return;
        }
    }
    const Chord* ec = tie->endNote() ? tie->endNote()->chord() : nullptr;
    if (ec && ec->vStaffIdx() != tieStaff && sPos.system2) {
        sPos.p2.setY(sPos.p2.y() + (offset(ec, sPos.system2)));
    }
}

void SlurTieLayout::forceHorizontal(Tie* tie, SlurTiePos& sPos)
{
    const Note* s = tie->startNote();
    const Note* e = tie->endNote();
    if (!s || !e || s->line() != e->line() || !s->chord() || !e->chord() || s->chord()->vStaffIdx() != e->chord()->vStaffIdx()) {
        return;
    }
    const double y = tie->up() ? std::min(sPos.p1.y(), sPos.p2.y()) : std::max(sPos.p1.y(), sPos.p2.y());
    sPos.p1.setY(y);
    sPos.p2.setY(y);
}

// ---------------------------------------------------------------------------------------------
// Horizontal and vertical corrections
// ---------------------------------------------------------------------------------------------

void SlurTieLayout::adjustX(TieSegment* tieSegment, SlurTiePos& sPos, Grip startOrEnd)
{
    Tie* tie = tieSegment->tie();
    const bool start = startOrEnd == STT_START;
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
    const bool grace = chord->isGrace() || (otherChord && otherChord->isGrace() && otherChord->segment() == seg);
    PointF origin = grace ? sttChordSystemPos(chord) : seg->pos() + measure->pos();
    if (chord->vStaffIdx() != tieSegment->staffIdx()) {
        const System* sys = tieSegment->system();
        origin.setY(origin.y() + (sttStaffY(sys, chord->vStaffIdx()) - sttStaffY(sys, tieSegment->staffIdx())));
    }
    const bool outer = tie->isOuterTieOfChord(startOrEnd);
    const double gap = start ? 0.2 * sp : -0.2 * sp;
    PointF& point = start ? sPos.p1 : sPos.p2;
    const double x0 = point.x();
    double x = x0;
    const auto store = [&]() {
        tieSegment->addAdjustmentOffset(PointF(x - x0, 0.0), start ? SlurTieGrip::START : SlurTieGrip::END);
        point.setX(x);
    };
    const TieDotsPlacement dotsPlacement = tie->style().value(Sid::tieDotsPlacement).value<TieDotsPlacement>();
    if (start && dotsPlacement == TieDotsPlacement::AFTER_DOTS && !outer) {
        const bool secondOfPair = chord->crossMeasure() == CrossMeasure::SECOND;
        const int dots = chord->crossMeasure() == CrossMeasure::FIRST ? chord->crossMeasureDurationType().dots() : chord->dots();
        if (!secondOfPair && dots > 0 && !ChordLayout::chordHasDotsAllInvisible(chord)) {
            double right = -std::numeric_limits<double>::max();
            for (const Note* n : chord->notes()) {
                for (const NoteDot* d : n->dots()) {
                    right = std::max(right, d->pos().x() + d->ldata()->bbox().width() + n->pos().x());
                }
            }
            if (right > -std::numeric_limits<double>::max()) {
                x = right + origin.x() + gap;
                store();
                return;
            }
        }
    }
    if (outer) {
        const Tie* otherTie = start ? note->tieBack() : note->tieFor();
        if (otherTie && otherTie->up() == up && !otherTie->isInside()) {
            x += start ? 0.1 * sp : -0.1 * sp;
        }
    }
    const Stem* stem = chord->stem();
    const bool stemOnSide = stem && stem->visible() && sttChordUp(chord) == up;
    if (!stemOnSide && outer) {
        store();
        return;
    }
    Shape shape = grace ? chord->ldata()->shape() : seg->staffShape(chord->vStaffIdx());
    shape.translate(origin);
    const bool isLv = tieSegment->type() == ElementType::LAISSEZ_VIB_SEGMENT;
    const bool removeDots = start && (dotsPlacement == TieDotsPlacement::BEFORE_DOTS || outer);
    std::vector<ShapeElement>& els = shape.elements();
    els.erase(std::remove_if(els.begin(), els.end(), [&](const ShapeElement& el) {
        const EngravingItem* item = el.item();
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
        case ElementType::LEDGER_LINE:
        case ElementType::LYRICS:
        case ElementType::HARMONY:
        case ElementType::FRET_DIAGRAM:
            return true;
        case ElementType::ACCIDENTAL:
            if (!start && outer) {
                const EngravingObject* p = item->explicitParent();
                const int line = p && p->isNote() ? static_cast<const Note*>(p)->line() : note->line();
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
            if (note == chord->downNote() && !up) {
                return true;
            }
            break;
        case ElementType::PARENTHESIS:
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
    const double y = point.y();
    const double top = up ? y - 0.3 * sp : y - 0.15 * sp;
    const double bottom = up ? y + 0.15 * sp : y + 0.3 * sp;
    if (start) {
        x = std::max(x, shape.rightMostEdgeAtHeight(top, bottom) + gap);
    } else {
        x = std::min(x, shape.leftMostEdgeAtHeight(top, bottom) + gap);
    }
    adjustXforLedgerLines(tieSegment, start, chord, note, origin, gap, x);
    store();
}

void SlurTieLayout::adjustXforLedgerLines(TieSegment* tieSegment, bool start, const Chord* chord, const Note* note,
                                          const PointF& chordSystemPos, double padding, double& resultingX)
{
    const Tie* tie = tieSegment->tie();
    if (tie->isInside() || chord->ledgerLines().empty() || note == chord->upNote() || note == chord->downNote()) {
        return;
    }
    bool above = false;
    bool below = false;
    for (const LedgerLine* l : chord->ledgerLines()) {
        (l->pos().y() < 0 ? above : below) = true;
    }
    const int line = note->line();
    if (line % 2 != 0) {
        return;
    }
    const int lines = sttStaffLines(note, note->tick());
    if (!((line <= 0 && above) || (line >= 2 * lines - 2 && below))) {
        return;
    }
    const bool isLv = tieSegment->type() == ElementType::LAISSEZ_VIB_SEGMENT;
    Shape shape = note->ldata()->shape();
    std::vector<ShapeElement>& els = shape.elements();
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
    if (start) {
        resultingX = std::max(resultingX, shape.right() + padding);
    } else {
        resultingX = std::min(resultingX, shape.left() + padding);
    }
}

void SlurTieLayout::adjustYforLedgerLines(TieSegment* tieSegment, SlurTiePos& sPos)
{
    const Tie* tie = tieSegment->tie();
    const bool atStart = tieSegment->isSingleBeginType();
    const Note* note = atStart ? tie->startNote() : tie->endNote();
    const Chord* chord = note ? note->chord() : nullptr;
    if (!chord || chord->ledgerLines().empty()) {
        return;
    }
    const double sp = tieSegment->spatium();
    const double py = atStart ? sPos.p1.y() : sPos.p2.y();
    const double chordY = sttChordSystemPos(chord).y();
    const bool up = tie->up();
    for (const LedgerLine* l : chord->ledgerLines()) {
        const double y = chordY + l->pos().y();
        const double dist = up ? py - y : y - py;
        if (dist >= 0.0 && dist < 0.4 * sp) {
            const double move = up ? 0.4 * sp - dist : -(0.4 * sp - dist);
            sPos.p1.setY(sPos.p1.y() + (move));
            sPos.p2.setY(sPos.p2.y() + (move));
            return;
        }
    }
}

bool SlurTieLayout::hasEndPointAboveNote(const TieSegment* tieSegment)
{
    const Tie* tie = tieSegment->tie();
    const Note* s = tie->startNote();
    const Note* e = tie->endNote();
    if (!s || !e || !s->chord() || !e->chord()) {
        return false;
    }
    const double startX = tieSegment->ups(SlurTieGrip::START).p.x();
    const double endX = tieSegment->ups(SlurTieGrip::END).p.x();
    if (startX < sttNoteSystemPos(s).x() + s->ldata()->bbox().width() && !s->shouldHideFret()) {
        return true;
    }
    return endX > sttNoteSystemPos(e).x() && !e->shouldHideFret();
}

void SlurTieLayout::adjustY(TieSegment* tieSegment)
{
    Tie* tie = tieSegment->tie();
    const Score* score = tieSegment->score();
    const Staff* staff = score ? score->staff(tieSegment->vStaffIdx()) : nullptr;
    if (!staff || !tie) {
        return;
    }
    sttResetPos(tieSegment);
    computeBezier(tieSegment);

    const double sp = tieSegment->spatium();
    const Fraction tick = tie->tick();
    const double ld = sp * staff->lineDistance(tick);
    if (ld <= 0.0) {
        return;
    }
    const bool up = tie->up();
    const int lines = staff->lines(tick);
    const double c = (up ? -1.0 : 1.0) * tieSegment->styleP(Sid::staffLineWidth) * staff->staffMag(tick) / 2;
    const double k = up ? 1.0 : -1.0;
    const double s = -k;
    SlurTieEditPoint& startUp = tieSegment->ups(SlurTieGrip::START);
    SlurTieEditPoint& endUp = tieSegment->ups(SlurTieGrip::END);
    const double y = startUp.p.y();
    const int n = static_cast<int>(up ? std::floor(y / ld) : std::ceil(y / ld));
    const bool outsideStaff = n < 0 || n >= lines;
    auto moveEnds = [&](double newY) {
        const PointF dStart(0.0, newY - startUp.p.y());
        const PointF dEnd(0.0, newY - endUp.p.y());
        startUp.p.setY(newY);
        endUp.p.setY(newY);
        tieSegment->addAdjustmentOffset(dStart, SlurTieGrip::START);
        tieSegment->addAdjustmentOffset(dEnd, SlurTieGrip::END);
    };
    if (!(outsideStaff && tie->isOuterTieOfChord(STT_START))) {
        if (std::abs(y - (n * ld - c)) < 0.15 * sp) {
            moveEnds(n * ld + c + 0.15 * sp * s);
            computeBezier(tieSegment);
        }
    }

    const RectF bbox = tieSegment->ldata()->bbox();
    const double m = sttLayoutData(tieSegment)->midThickness;
    const double edge = up ? bbox.top() : bbox.bottom();
    const double inner = up ? edge + 2 * m : edge - 2 * m;
    const double w = bbox.width();
    const double hb = bbox.height();
    const int line = static_cast<int>(std::lround((edge + inner) / 2 / ld));
    if (line < 0 || line >= lines) {
        return;
    }
    const double d = w < 3 * sp ? 0.1 * sp : 0.15 * sp;
    const double ldist = k * (edge - (line * ld - c));
    const double gdist = s * (inner - (line * ld + c));
    const bool o = (ldist - d / 2 < gdist) && (gdist < d);
    if (!o && (ldist >= d || ldist - d / 2 < gdist)) {
        return;
    }
    if (w < 2 * sp && hb < 0.7 * sp) {
        if (!tie->isOuterTieOfChord(STT_START) && !tie->isInside() && !tie->isOuterTieOfChord(STT_END)
            && !tie->hasTiedSecondInside() && !hasEndPointAboveNote(tieSegment)) {
            moveEnds(startUp.p.y() + k * (d - ldist));
            computeBezier(tieSegment);
            return;
        }
    } else if (!o) {
        computeBezier(tieSegment, PointF(0.0, std::min(d - ldist, 0.75 * hb)));
        return;
    }
    const double d2 = d - gdist;
    if (d2 > 0.75 * hb) {
        moveEnds(startUp.p.y() + s * (d2 - 0.75 * hb));
    }
    computeBezier(tieSegment, PointF(0.0, -std::min(d2, 0.75 * hb)));
}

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

void SlurTieLayout::resolveVerticalTieCollisions(const std::vector<TieSegment*>& segments)
{
    if (segments.size() <= 1) {
        return;
    }
    // Pairs run outwards from the notes: bottom-up for up ties, top-down for down ties (the
    // list is in note order, lowest first).
    const size_t count = segments.size();
    for (const bool up : { true, false }) {
        TieSegment* prev = nullptr;
        for (size_t i = 0; i < count; ++i) {
            TieSegment* b = segments[up ? i : count - 1 - i];
            if (!b->tie() || b->tie()->up() != up) {
                continue;
            }
            TieSegment* a = prev;
            prev = b;
            if (!a) {
                continue;
            }
            const double sp = a->spatium();
            const double s = up ? -1.0 : 1.0;
            const RectF ab = a->ldata()->bbox();
            const RectF bb = b->ldata()->bbox();
            const double bm = sttLayoutData(b)->midThickness;
            const double c = up ? ab.top() : ab.bottom();
            const double l = up ? bb.top() + 2 * bm : bb.bottom() - 2 * bm;
            if ((l - c) * s >= 0.15 * sp) {
                continue;
            }
            const Score* score = a->score();
            const Staff* staff = score ? score->staff(a->vStaffIdx()) : nullptr;
            if (!staff) {
                continue;
            }
            const Fraction tick = a->tie()->tick();
            double u = (c + l) / 2;
            const double q = sp * staff->lineDistance(tick) / 2;
            if (q > 0.0) {
                const double v = std::round(u / q);
                if (v >= -1 && v <= 2 * staff->lines(tick) - 1) {
                    u = v * q;
                }
            }
            const double a0 = a->adjustmentOffset(SlurTieGrip::BEZIER1).y();
            const double b0 = b->adjustmentOffset(SlurTieGrip::BEZIER1).y();
            a->addAdjustmentOffset(PointF(0.0, -a0), SlurTieGrip::BEZIER1);
            a->addAdjustmentOffset(PointF(0.0, -a0), SlurTieGrip::BEZIER2);
            b->addAdjustmentOffset(PointF(0.0, -b0), SlurTieGrip::BEZIER1);
            b->addAdjustmentOffset(PointF(0.0, -b0), SlurTieGrip::BEZIER2);
            const double s2 = up ? 1.0 : -1.0;
            computeBezier(a, PointF(0.0, s2 * (a0 + u - s * 0.075 * sp - c)));
            computeBezier(b, PointF(0.0, s2 * (u + s * 0.075 * sp - l + b0)));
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
    sPos.p1 = computeDefaultStartOrEndPoint(item, STT_START);
    computeStartAndEndSystem(item, sPos);
    const bool sameSystem = sPos.system1 == sPos.system2;
    if (sameSystem) {
        sPos.p2 = computeDefaultStartOrEndPoint(item, STT_END);
    } else {
        sPos.p2 = PointF(system ? system->endingXForOpenEndedLines() : sPos.p1.x(), sPos.p1.y());
    }
    correctForCrossStaff(item, sPos, sameSystem ? SpannerSegmentType::SINGLE : SpannerSegmentType::BEGIN);
    forceHorizontal(item, sPos);

    item->fixupSegments(sameSystem ? 1 : 2);
    if (item->spannerSegments().empty()) {
        return nullptr;
    }
    TieSegment* segment = static_cast<TieSegment*>(item->spannerSegments().front());
    segment->setTrack(item->track());
    segment->setSpannerSegmentType(sameSystem ? SpannerSegmentType::SINGLE : SpannerSegmentType::BEGIN);
    segment->setSystem(system);
    segment->resetAdjustmentOffsets();
    static_cast<TieSegment::LayoutData*>(segment->mutldata())->allJumpPointsInactive = item->allJumpPointsInactive();
    item->setTick(startNote->chord()->tick());

    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, STT_START);
        if (segment->isSingleType()) {
            adjustX(segment, sPos, STT_END);
        }
    }
    adjustYforLedgerLines(segment, sPos);
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    sttFinishFirstCurve(segment, sPos);
    addLineAttachPoints(segment);
    return segment;
}

TieSegment* SlurTieLayout::layoutTieBack(Tie* item, System* system, LayoutContext& ctx)
{
    Note* endNote = item->endNote();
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
    sPos.p2 = computeDefaultStartOrEndPoint(item, STT_END);
    sPos.p1 = PointF(system ? system->firstNoteRestSegmentX(true) : 0.0, sPos.p2.y());

    item->fixupSegments(2);
    if (item->spannerSegments().size() < 2) {
        return nullptr;
    }
    TieSegment* segment = static_cast<TieSegment*>(item->spannerSegments()[1]);
    segment->setTrack(item->track());
    segment->setSystem(system);
    segment->resetAdjustmentOffsets();
    if (const Chord* ec = endNote ? endNote->chord() : nullptr) {
        segment->setStaffMove(static_cast<int>(ec->vStaffIdx()) - static_cast<int>(segment->staffIdx()));
    }
    segment->setSpannerSegmentType(SpannerSegmentType::END);
    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, STT_END);
    }
    adjustYforLedgerLines(segment, sPos);
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    sttFinishCurve(segment);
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
    segment->setSystem(sttChordSystem(chord));
    segment->resetAdjustmentOffsets();
    return segment;
}

void SlurTieLayout::calculateLaissezVibX(LaissezVibSegment* segment, SlurTiePos& sPos, bool smuflLayout)
{
    LaissezVib* lv = static_cast<LaissezVib*>(segment->tie());
    computeStartAndEndSystem(lv, sPos);
    sPos.p1 = computeDefaultStartOrEndPoint(lv, STT_START);
    correctForCrossStaff(lv, sPos, SpannerSegmentType::SINGLE);
    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, STT_START);
    }
    double w;
    if (smuflLayout) {
        LaissezVibSegment::LayoutData* ldata = static_cast<LaissezVibSegment::LayoutData*>(segment->mutldata());
        ldata->symbol = lv->symId();
        const Note* note = lv->startNote();
        ldata->setMag(note ? note->mag() : 1.0);
        const RectF box = segment->symBbox(ldata->symbol);
        ldata->setShape(Shape(box, segment));
        w = box.width();
    } else {
        w = lv->absoluteFromSpatium(lv->minLength());
    }
    sPos.p2 = PointF(sPos.p1.x() + w, sPos.p1.y());
}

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
        const bool stemOnSide = stem && stem->visible() && sttChordUp(chord) == up;
        if (stemOnSide || !lv->isOuterTieOfChord(STT_START)) {
            const Parenthesis* paren = info->leftParen;
            const RectF box = paren->ldata()->bbox().translated(sttChordSystemPos(chord) + paren->pos());
            const double y0 = up ? box.top() : box.bottom();
            const double target = up ? y0 - 0.1 * segment->spatium() : y0 + 0.1 * segment->spatium();
            const double d = target - sPos.p1.y();
            sPos.p1.setY(sPos.p1.y() + (d));
            sPos.p2.setY(sPos.p2.y() + (d));
        }
    }
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    sttFinishCurve(segment);
}

void SlurTieLayout::layoutLaissezVibChord(Chord* chord, LayoutContext& ctx)
{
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
            e.pos.p1.setX(e.pos.p1.x() + (endX - e.pos.p2.x()));
        }
        e.pos.p2.setX(endX);
        calculateLaissezVibY(e.segment, e.pos);
        if (sym) {
            LaissezVibSegment::LayoutData* ldata = static_cast<LaissezVibSegment::LayoutData*>(e.segment->mutldata());
            ldata->setShape(Shape(e.segment->symBbox(ldata->symbol), e.segment));
            ldata->setPos(e.pos.p1);
        }
        // The start point seen from the note (on the staff the chord moved to), for the note's outline.
        const System* system = sttChordSystem(chord);
        const double moved = system ? sttStaffY(system, chord->vStaffIdx()) - sttStaffY(system, chord->staffIdx()) : 0.0;
        static_cast<LaissezVibSegment::LayoutData*>(e.segment->mutldata())->posRelativeToNote
            = e.pos.p1 - (sttChordSystemPos(chord) + PointF(0.0, moved) + e.note->pos());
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
    segment->setSystem(sttChordSystem(chord));
    segment->setTrack(item->track());
    segment->resetAdjustmentOffsets();
    static_cast<TieSegment::LayoutData*>(segment->mutldata())->allJumpPointsInactive = item->allJumpPointsInactive();
    return segment;
}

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
    for (Segment* s = outgoing ? seg->next1() : seg->prev1(); s; s = outgoing ? s->next1() : s->prev1()) {
        if (s->isTimeTickType() || s->segmentType() == SegmentType::Breath || s->hasTimeSigAboveStaves() || !s->enabled()
            || !s->visible() || s->allElementsInvisible() || !s->hasElements(staffIdx)) {
            continue;
        }
        found = s;
        break;
    }
    if (!found) {
        if (outgoing) {
            sPos.p2 = sPos.p1;
        } else {
            sPos.p1 = sPos.p2;
        }
        return;
    }
    const EngravingItem* e = found->element(staffIdx * VOICES);
    double left = found->xPosInSystemCoords();
    double right = left;
    if (e) {
        const RectF box = e->ldata()->shape().bbox();
        left += e->pos().x() + box.left();
        right = left + box.width();
    }
    if (outgoing) {
        sPos.p2 = PointF(left - item->styleP(Sid::lineEndToBarlineDistance), sPos.p1.y());
    } else {
        const bool afterBarLine = e && e->isBarLine() && static_cast<const BarLine*>(e)->barLineType() != BarLineType::START_REPEAT;
        const double g = afterBarLine ? item->styleP(Sid::barlineToLineStartDistance) : item->styleP(Sid::lineEndToBarlineDistance);
        sPos.p1 = PointF(right + g, sPos.p2.y());
    }
}

TieSegment* SlurTieLayout::layoutPartialTie(PartialTie* item)
{
    const bool outgoing = item->isOutgoing();
    TieSegment* segment = createPartialTieSegment(item);
    if (!segment) {
        return nullptr;
    }
    SlurTiePos sPos;
    computeStartAndEndSystem(item, sPos);
    const Grip grip = outgoing ? STT_START : STT_END;
    (outgoing ? sPos.p1 : sPos.p2) = computeDefaultStartOrEndPoint(item, grip);
    if (segment->autoplace() && !segment->isEdited()) {
        adjustX(segment, sPos, grip);
    }
    setPartialTieEndPos(item, sPos);
    correctForCrossStaff(item, sPos, SpannerSegmentType::SINGLE);
    adjustYforLedgerLines(segment, sPos);
    segment->ups(SlurTieGrip::START).p = sPos.p1;
    segment->ups(SlurTieGrip::END).p = sPos.p2;
    sttFinishCurve(segment);
    addLineAttachPoints(segment);
    return segment;
}
