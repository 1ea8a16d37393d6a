// Layout of guitar bends: a bend's segments across systems, the two-stroke bend and the slight
// bend on standard staves (their direction, ends clear of heads, stems and staff lines), the
// bend on tablature (a curve from the fret mark to an arrow with its label, the fret marks shown
// or hidden) and hold lines. After it, each bend segment holds its start and end in system
// coordinates, its vertex, arrow, label and bounding box, and the notes a bend hides are hidden.

#include "guitarbendlayout.h"
#include "bendgeometry.h"

#include <algorithm>
#include <cmath>

#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "chordlayout.h"
#include "guitardivelayout.h"
#include "textlayout.h"
#include "tlayout.h"
#include "tlayout_lines.h"
#include "tlayout_notes.h"
#include "layoutcontext.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace guitarbendlayout_detail {
// The distances of bends, in staff spaces.
// How far a slight bend's arrow runs, and the shortest arrow any bend on tablature draws.
constexpr double kSlightBendLength = 1.25;
// computeEndPos keeps every tablature arrow at least this long. For example, with a space of 1.5,
// the end x is never less than start x + 1.125.
constexpr double kTabBendMinLength = 0.75;
// The air between a tablature bend's arrow and the fret number it leaves.
constexpr double kTabBendFretGap = 0.25;
// How far a bend's label steps right, per unit of its width, when a bend below it on the same
// chord has another label.
constexpr double kBendLabelStepAside = 0.35;
// The air between a bend's label and its arrow's tip.
constexpr double kBendLabelGap = 0.2;
// The least air between a bend's end and a staff line, besides half the line's thickness.
constexpr double kBendStaffLineClearance = 0.15;
// The band around a bend's end checked for its chord's ink, and the air kept from it.
constexpr double kBendChordBand = 0.1;
// adjustX reads the chord's ink in a band of ±0.1 space around the end's y. It then keeps the end
// 0.2 space clear of that ink.
constexpr double kBendChordClearance = 0.2;
// How far a two-stroke bend's ends lie from the heads' corners (per unit of note size).
constexpr double kBendHeadGap = 0.2;
// The two-stroke bend's vertex stands off its chord by this much plus this share of the length
// past one space, and no more than kBendVertexMaxHeight.
constexpr double kBendVertexBaseHeight = 0.75;
constexpr double kBendVertexGrowth = 0.1;
// The growth term multiplies the bend's horizontal run in absolute units, not in spaces (worked
// through in layoutAngularBend).
constexpr double kBendVertexMaxHeight = 2.0;
// A hold line with no bend after it ends this far before the end of its end note's segment.
constexpr double kHoldLineEndInset = 1.5;
// A bend going on from the system before starts this far below the top line.
constexpr double kBendContinuationDrop = 0.5;
// A bend's end moves off a staff line only within the five lines, from the top line this far
// down.
constexpr double kBendStaffLinesDepth = 4.0;

PointF chordSystemPos(const Chord* c)
{
    // Chord, segment and measure offsets are summed so that a chord's shape can be compared with
    // bend ends expressed in system coordinates.
    PointF p = c->pos();
    if (const Segment* s = c->segment()) {
        p += s->pos();
        if (const Measure* m = s->measure()) {
            p += m->pos();
        }
    }
    return p;
}

bool stemUp(const Chord* c)
{
    // Reads the chord-rest layout flag. A missing chord or missing layout data counts as stem up.
    return c && c->ldata() ? static_cast<const ChordRest::LayoutData*>(c->ldata())->up : true;
}

System* systemOf(const EngravingItem* e)
{
    const Measure* m = e ? e->findMeasure() : nullptr;
    return m ? m->system() : nullptr;
}

// Whether a point stands at the origin, within 1e-7 in each coordinate: a chain's start left
// unset, or an arrow with no run (a looser test than a length's, as these points are sums).
bool isAtOrigin(const PointF& p)
{
    return std::abs(p.x()) <= 1e-7 && std::abs(p.y()) <= 1e-7;
}
}

PointF GuitarBendLayout::noteSystemPos(const Note* n)
{
    // This sums the same chain as chordSystemPos, with the note's own offset added. A note without
    // a chord returns only its own position.
    PointF p = n->pos();
    const Chord* c = n->chord();
    if (!c) {
        return p;
    }
    p += c->pos();
    if (const Segment* s = c->segment()) {
        p += s->pos();
        if (const Measure* m = s->measure()) {
            p += m->pos();
        }
    }
    return p;
}

void GuitarBendLayout::updateSegmentsAndLayout(SLine* line, LayoutContext& ctx, System* system)
{
    EngravingItem* start = line->startElement();
    EngravingItem* end = line->endElement();
    if (!start || !end) {
        return;
    }
    // The system of an end item can be null. In that case the end segment gets no system and is
    // skipped in the loop below.
    System* startSystem = guitarbendlayout_detail::systemOf(start);
    System* endSystem = guitarbendlayout_detail::systemOf(end);
    if (!startSystem) {
        return;
    }
    line->setTick(start->tick());
    line->setTick2(end->tick());
    // A bend never gets more than two segments, even across several systems: the begin segment
    // sits on the start system and the end segment on the end system.
    const size_t count = startSystem == endSystem ? 1 : 2;
    if (line->spannerSegments().size() != count) {
        // Segments are rebuilt only when the count changes; new ones come from createLineSegment.
        line->fixupSegments(count, [line](System* parent) { return line->createLineSegment(parent); });
    }
    std::vector<SpannerSegment*>& segs = line->spannerSegments();
    if (segs.empty()) {
        return;
    }
    segs.front()->setSystem(startSystem);
    if (count == 1) {
        segs.front()->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    } else {
        segs.front()->setSpannerSegmentType(SpannerSegmentType::BEGIN);
        segs.back()->setSystem(endSystem);
        segs.back()->setSpannerSegmentType(SpannerSegmentType::END);
    }
    for (SpannerSegment* seg : segs) {
        // When a system is given, only the segments on it are laid out. A null system lays out
        // every segment that has one.
        if (!seg->system() || (system && seg->system() != system)) {
            continue;
        }
        seg->setTrack(line->track());
        if (seg->type() == ElementType::GUITAR_BEND_SEGMENT) {
            TLayout::layoutGuitarBendSegment(static_cast<GuitarBendSegment*>(seg), ctx);
        } else {
            TLayout::layoutItem(seg, ctx);
        }
    }
    if (start->isNote()) {
        Note* n = static_cast<Note*>(start);
        // The start note's shape is rebuilt after the segments' layout, because that layout may
        // have changed the note (its ghost flag, its line attach points).
        TLayout::fillNoteShape(n, n->mutldata());
    }
}

void GuitarBendLayout::layoutStandardStaff(GuitarBendSegment* item, LayoutContext& ctx)
{
    switch (item->guitarBend()->bendType()) {
    case GuitarBendType::SLIGHT_BEND:
        layoutSlightBend(item);
        break;
    case GuitarBendType::DIP:
        GuitarDiveLayout::layoutDip(item, ctx);
        break;
    case GuitarBendType::SCOOP:
        GuitarDiveLayout::layoutScoop(item);
        break;
    default:
        // Every type not named above takes the two-stroke layout.
        layoutAngularBend(item, ctx);
        break;
    }
}

// Where a tablature bend leaves its fret mark (system coordinates).
PointF GuitarBendLayout::computeStartPos(const GuitarBendSegment* item, const Note* note, double h, double q, double ah)
{
    const GuitarBend* bend = item->guitarBend();
    const double lw = item->lineWidth();
    const System* sys = item->system();
    // A grace-note bend, or a note below the top string of a multi-note chord, starts just right
    // of the head, near its middle height. Otherwise the bend starts q above the centre of the
    // head.
    if (GuitarBendLayout::startOnEndNote(bend)) {
        const Note* en = bend->endNote();
        const Chord* ec = en->chord();
        const RectF b = en->ldata()->bbox();
        const PointF base = noteSystemPos(en);
        if (bend->bendType() == GuitarBendType::GRACE_NOTE_BEND
            || (ec && ec->notes().size() > 1 && en->string() > ec->upString())) {
            return base + PointF(q + b.width(), 0.5 * lw - 0.5 * b.height());
        }
        return base + PointF(0.5 * b.width(), -q - 0.5 * b.height());
    }
    const RectF b = note->ldata()->bbox();
    if (bend->bendType() == GuitarBendType::PRE_BEND) {
        return noteSystemPos(note) + PointF(0.5 * b.width(), -q - 0.5 * b.height());
    }
    // Segments that continue from the previous system start at that system's first note or rest x.
    const double restartX = sys ? sys->firstNoteRestSegmentX(true) : 0.0;
    if (bend->isReleaseBend()) {
        // A release hangs from the height the bend reached: its first segment starts at the note's
        // x, an arrow height above -h. Its continuation starts at -h.
        if (item->isSingleBeginType()) {
            return PointF(noteSystemPos(note).x(), -h - ah + 0.5 * lw);
        }
        return PointF(restartX, -h);
    }
    if (item->isSingleBeginType()) {
        return noteSystemPos(note) + PointF(q + b.width(), 0.5 * lw - 0.5 * b.height());
    }
    return PointF(restartX, guitarbendlayout_detail::kBendContinuationDrop * item->spatium());
}

// Where a tablature bend's arrow ends (system coordinates).
PointF GuitarBendLayout::computeEndPos(const GuitarBendSegment* item, const Note* note, double h, double q, double ah, double aw,
                                       const PointF& start, const PointF& inherited)
{
    const GuitarBend* bend = item->guitarBend();
    const GuitarBendType type = bend->bendType();
    const double sp = item->spatium();
    const System* sys = item->system();
    const bool openEnd = item->isBeginType() || item->isMiddleType();
    // An open end stops half an arrow width short of the system end, so the whole arrow fits.
    const double openX = (sys ? sys->endingXForOpenEndedLines() : start.x()) - 0.5 * aw;
    const double partial = item->style().valueMM(Sid::guitarBendPartialBendHeight);
    // A straight pre-bend rises vertically to -h.
    if (type == GuitarBendType::PRE_BEND && !bend->angledPreBend()) {
        return PointF(start.x(), -h);
    }
    const RectF b = note->ldata()->bbox();
    const PointF base = noteSystemPos(note);
    if (bend->isReleaseBend()) {
        if (openEnd) {
            return PointF(openX, -ah);
        }
        // A full release comes down to an arrow height plus q above the end note. A partial
        // release drops the partial height below its start.
        const double y = bend->isFullRelease() ? base.y() - 0.5 * b.height() - ah - q : start.y() + partial;
        return PointF(base.x() + 0.5 * b.width(), y);
    }
    double x = 0.0;
    if (type == GuitarBendType::SLIGHT_BEND) {
        x = start.x() + guitarbendlayout_detail::kSlightBendLength * sp;
    } else if (openEnd) {
        x = openX;
    } else {
        x = base.x() + 0.5 * b.width();
    }
    // With no preceding bend, the arrow rises to -h. A chained bend rises one partial height above
    // the point it inherits.
    const double y = guitarbendlayout_detail::isAtOrigin(inherited) ? -h : start.y() - partial;
    return PointF(std::max(x, start.x() + guitarbendlayout_detail::kTabBendMinLength * sp), y);
}

// Two bends from one chord with different labels: the lower one steps aside.
void GuitarBendLayout::checkConflictWithOtherBends(GuitarBendSegment* item)
{
    const GuitarBend* bend = item->guitarBend();
    const Note* sn = bend->startNote();
    const Chord* sc = sn ? sn->chord() : nullptr;
    if (!sc) {
        return;
    }
    const GuitarBend* other = nullptr;
    for (const Note* n : sc->notes()) {
        // The first note of the chord on a lower-numbered string that has a bend of its own is the
        // one compared with.
        if (n->string() < sn->string() && n->bendFor()) {
            other = n->bendFor();
            break;
        }
    }
    if (!other || other->ldata()->bendText == bend->ldata()->bendText || bend->bendType() == GuitarBendType::PRE_BEND) {
        return;
    }
    const double sp = item->spatium();
    if (!std::isfinite(sp) || sp <= 1e-7) {
        return;
    }
    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    // The end, the arrow and the vertex's x move one space right, and the end and arrow also move
    // one space down, while the start stays put. The label moves right by a further 0.35 of its
    // width; for example, with a space of 1.5 and a label width of 4, it moves 2.9 right and 1.5
    // down.
    item->setPos2(item->pos2() + PointF(sp, sp));
    for (PointF& p : ldata->arrow) {
        p += PointF(sp, sp);
    }
    ldata->vertexPoint.setX(ldata->vertexPoint.x() + sp);
    if (GuitarBendText* t = item->text()) {
        const double w = t->ldata()->bbox().width();
        t->mutldata()->move(PointF(sp + guitarbendlayout_detail::kBendLabelStepAside * w, sp));
    }
}

void GuitarBendLayout::layoutBendTabStaff(GuitarBendSegment* item, LayoutContext& ctx)
{
    GuitarBend* bend = item->guitarBend();
    Note* sn = bend->startNote();
    Note* en = bend->endNote();
    if (!sn || !en || !sn->chord() || !en->chord()) {
        return;
    }
    const MStyle& style = item->style();
    const double sp = item->spatium();
    const Staff* staff = item->staff();
    const double lineDist = staff ? staff->lineDistance(item->tick()) : 1.0;
    // The height is measured in staff spaces scaled by the staff's line distance. For example, a
    // space of 1.5, a style value of 1.5 and a line distance of 1.5 give 3.375.
    const double h = sp * style.value(Sid::guitarBendHeightAboveTABStaff).toReal() * lineDist;
    const double q = guitarbendlayout_detail::kTabBendFretGap * sp;
    const double ah = style.valueMM(Sid::guitarBendArrowHeight);
    const double aw = style.valueMM(Sid::guitarBendArrowWidth);
    const double lw = item->lineWidth();
    const GuitarBendType type = bend->bendType();
    const bool release = bend->isReleaseBend();

    // Where the previous bend of a chain ended.
    PointF inherited;
    if (const GuitarBend* prev = bend->findPrecedingBend()) {
        const GuitarBendHold* prevHold = prev->holdLine();
        // A previous bend with a hold line that does not end on this start note passes on the hold
        // line's end. Otherwise, its arrow tip is passed on, shifted half a line width toward the
        // line. A full release passes nothing, so the bend restarts.
        if (prevHold && !prevHold->spannerSegments().empty() && prev->endNote() != sn) {
            const SpannerSegment* last = prevHold->spannerSegments().back();
            inherited = last->pos() + last->pos2();
        } else if (!prev->spannerSegments().empty() && !prev->isFullRelease()) {
            const auto* last = static_cast<const GuitarBendSegment*>(prev->spannerSegments().back());
            if (!last->ldata()->arrow.empty()) {
                inherited = last->pos() + last->ldata()->arrow.front()
                            + PointF(0.0, prev->isReleaseBend() ? -0.5 * lw : 0.5 * lw);
            }
        }
    }

    const bool restart = item->isMiddleType() || item->isEndType() || type == GuitarBendType::PRE_BEND
                         || guitarbendlayout_detail::isAtOrigin(inherited);
    const PointF start = restart ? computeStartPos(item, sn, h, q, ah) : inherited;
    PointF end = computeEndPos(item, en, h, q, ah, aw, start, inherited);
    // The end is never left of the start, even after clamping.
    end.setX(std::max(end.x(), start.x()));
    const bool angled = bend->angledPreBend();
    // A straight pre-bend's vertex is the midpoint of the line. For other bends, the corner below
    // the arrow tip at the start's height makes the curve leave level.
    const PointF vertex = (type == GuitarBendType::PRE_BEND && !angled) ? (start + end) / 2 : PointF(end.x(), start.y());
    // The arrow is given relative to its tip. It points up for bends (-ah) and down for releases,
    // with a base aw wide.
    std::vector<PointF> arrow = { PointF(0.0, release ? ah : -ah), PointF(aw / 2, 0.0), PointF(-aw / 2, 0.0) };

    if (release && !en->ghost()) {
        // The target of a release shows in parentheses: a change of the score that stays.
        en->undoChangeProperty(Pid::GHOST, true);
        en->mutldata()->reset();
        ChordLayout::layout(en->chord(), ctx);
    }
    // A note the user set apart keeps its visibility.
    auto setFretVisible = [](Note* n, bool visible) {
        if (!n->overrideBendVisibilityRules()) {
            n->undoChangeProperty(Pid::VISIBLE, visible);
        }
    };
    // With the start on the end note, the start fret is hidden and the end fret shown. A slight
    // bend, or a full release while the style shows its fret, leaves both alone. Otherwise the end
    // fret is hidden, and a pre-bend or grace-note bend shows its start fret.
    if (GuitarBendLayout::startOnEndNote(bend)) {
        setFretVisible(sn, false);
        setFretVisible(en, true);
    } else if (!(type == GuitarBendType::SLIGHT_BEND
                 || (style.value(Sid::showFretOnFullBendRelease).value<bool>() && bend->isFullRelease()))) {
        if (type == GuitarBendType::PRE_BEND || type == GuitarBendType::GRACE_NOTE_BEND) {
            setFretVisible(sn, true);
        }
        setFretVisible(en, false);
    }

    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    ldata->setPos(start);
    item->setPos2(end - start);
    ldata->vertexPoint = vertex - start;
    const PointF pos2 = item->pos2();
    if (!guitarbendlayout_detail::isAtOrigin(pos2)) {
        for (PointF& p : arrow) {
            p += pos2;
        }
    }
    ldata->arrow = arrow;

    // The label is centred on the arrow tip. It sits above the tip for bends and below it for
    // releases.
    if (GuitarBendText* label = item->text()) {
        label->setParent(item);
        label->setXmlText(bend->ldata()->bendText);
        TextLayout::layoutBaseTextBase(label, label->mutldata());
        const RectF lb = label->ldata()->bbox();
        const double gap = guitarbendlayout_detail::kBendLabelGap * sp;
        const double dy = release ? gap : -(gap + lb.height());
        label->mutldata()->setPos(ldata->arrow.front() + PointF(-0.5 * lb.width(), dy));
    }
    // This runs after the label is placed, so that the label moves along with the arrow.
    checkConflictWithOtherBends(item);

    const PointF v = ldata->vertexPoint + item->vertexPointOff();
    const PointF tip = item->pos2();
    draw::PainterPath path;
    path.moveTo(PointF());
    if (angled) {
        path.lineTo(v);
        path.lineTo(tip);
    } else {
        // The first control point sits on the start, so the curve leaves level toward the vertex
        // and arrives vertically at the tip.
        path.cubicTo(PointF(), v, tip);
    }
    ldata->path = path;
    // A vertical arrow's box is one line width wide. Otherwise the box reaches the arrow's right
    // base corner and the tip's y.
    if (isNearlyZero(tip.x())) {
        ldata->setBbox(RectF(PointF(-lw / 2, 0.0), PointF(lw / 2, ldata->arrow.front().y())).normalized());
    } else {
        ldata->setBbox(RectF(PointF(), PointF(ldata->arrow[1].x(), ldata->arrow.front().y())).normalized());
    }
}

void GuitarBendLayout::layoutTabStaff(GuitarBendSegment* item, LayoutContext& ctx)
{
    const GuitarBend* bend = item->guitarBend();
    if (!bend) {
        return;
    }
    if (bend->isDive()) {
        GuitarDiveLayout::layoutDiveTabStaff(item, ctx);
        return;
    }
    layoutBendTabStaff(item, ctx);
}

void GuitarBendLayout::computeUp(GuitarBend* item)
{
    GuitarBend::LayoutData* ldata = item->mutldata();
    if (item->direction() != DirectionV::AUTO) {
        ldata->up = item->direction() == DirectionV::UP;
        return;
    }
    const Score* score = item->score();
    const Measure* measure = score ? score->tick2measure(item->tick()) : nullptr;
    if (!measure) {
        // Without a measure, the previous value of up is kept.
        return;
    }
    if (measure->hasVoices(item->staffIdx())) {
        // With voices on the staff, odd tracks go up.
        ldata->up = item->track() % 2 != 0;
        return;
    }
    const Note* sn = item->startNote();
    const Note* en = item->endNote();
    const Chord* sc = sn ? sn->chord() : nullptr;
    const Chord* ec = en ? en->chord() : nullptr;
    if (!sc || !ec) {
        return;
    }
    if (guitarbendlayout_detail::stemUp(sc) != guitarbendlayout_detail::stemUp(ec)) {
        // When the stems of the start and end chords point opposite ways, the bend goes up.
        ldata->up = true;
        return;
    }
    if (sc->notes().size() == 1 && sc->stem()) {
        // A single-note chord with a stem bends away from its stem.
        ldata->up = !guitarbendlayout_detail::stemUp(sc);
        return;
    }
    if (ec->notes().size() == 1 && ec->stem()) {
        ldata->up = !guitarbendlayout_detail::stemUp(ec);
        return;
    }
    // The bends of one chord are split: the lower half below, the upper half above.
    const Chord* chord = sc->notes().size() > 1 ? sc : ec;
    int n = 0;
    int index = 0;
    for (const Note* note : chord->notes()) {
        for (const Spanner* sp : note->spannerFor()) {
            if (sp->type() != ElementType::GUITAR_BEND) {
                continue;
            }
            if (sp == item) {
                index = n;
            }
            ++n;
        }
    }
    // For example, with three bends, n / 2 is 1: index 0 goes below, and indices 1 and 2 go above.
    ldata->up = index >= n / 2;
}

void GuitarBendLayout::computeIsInside(GuitarBend* item)
{
    const Note* sn = item->startNote();
    const Note* en = item->endNote();
    const Chord* sc = sn ? sn->chord() : nullptr;
    const Chord* ec = en ? en->chord() : nullptr;
    // Both chords need more than two notes, and neither end may be its chord's top or bottom note.
    item->mutldata()->inside = sc && ec && sc->notes().size() > 2 && ec->notes().size() > 2 && sn != sc->upNote()
                               && sn != sc->downNote() && en != ec->upNote() && en != ec->downNote();
}

void GuitarBendLayout::avoidBadStaffLineIntersection(const GuitarBendSegment* item, PointF& point)
{
    const double sp = item->spatium();
    const Staff* staff = item->staff();
    const GuitarBend* bend = item->guitarBend();
    if (!staff || !bend) {
        return;
    }
    const double lineDist = staff->lineDistance(item->tick()) * sp;
    if (lineDist <= 0.0) {
        return;
    }
    // The y of 0 is taken as the top line. Only ends near one of the five lines, and only
    // autoplaced ones, are moved.
    const double nearest = lineDist * std::round(point.y() / lineDist);
    if (nearest < 0.0 || nearest > guitarbendlayout_detail::kBendStaffLinesDepth * sp || !item->autoplace()) {
        return;
    }
    // For example, with a space of 1 and a line width of 0.1, t is 0.05 + 0.15 = 0.2. A y of 1.1
    // lies 0.1 from the line at 1, so it moves to 0.8 for an up bend or 1.2 for a down bend.
    const double t = 0.5 * item->styleP(Sid::staffLineWidth) + guitarbendlayout_detail::kBendStaffLineClearance * sp;
    if (std::abs(point.y() - nearest) < t) {
        point.setY(bend->ldata()->up ? nearest - t : nearest + t);
    }
}

void GuitarBendLayout::adjustX(const GuitarBendSegment* item, PointF& startPos, PointF& endPos, const Note* startNote,
                               const Note* endNote)
{
    const GuitarBend* bend = item->guitarBend();
    const bool up = bend->ldata()->up;
    const Chord* sc = startNote->chord();
    const Chord* ec = endNote->chord();
    if (!sc || !ec) {
        return;
    }
    const double sp = item->spatium();
    bool clearStart = false;
    if (item->isSingleBeginType()) {
        // The start needs clearing when the stem is up on an up bend, or when the start note is
        // not the outermost note on the bend's side. The end needs clearing in the mirrored case.
        clearStart = (sc->stem() && guitarbendlayout_detail::stemUp(sc) && up) || startNote != (up ? sc->upNote() : sc->downNote());
    }
    bool clearEnd = false;
    if (item->isSingleEndType()) {
        clearEnd = (ec->stem() && !guitarbendlayout_detail::stemUp(ec) && !up) || endNote != (up ? ec->upNote() : ec->downNote());
    }
    // An inside bend is always pushed clear of both chords.
    if (!clearStart && !clearEnd && !bend->ldata()->inside) {
        return;
    }
    if (item->isSingleBeginType()) {
        const Shape shape = sc->ldata()->shape().translated(guitarbendlayout_detail::chordSystemPos(sc));
        const double band = guitarbendlayout_detail::kBendChordBand * sp;
        const double edge = shape.rightMostEdgeAtHeight(startPos.y() - band, startPos.y() + band);
        startPos.setX(std::max(startPos.x(), edge + guitarbendlayout_detail::kBendChordClearance * sp));
    }
    if (item->isSingleEndType()) {
        const Shape shape = ec->ldata()->shape().translated(guitarbendlayout_detail::chordSystemPos(ec));
        const double band = guitarbendlayout_detail::kBendChordBand * sp;
        const double edge = shape.leftMostEdgeAtHeight(endPos.y() - band, endPos.y() + band);
        endPos.setX(std::min(endPos.x(), edge - guitarbendlayout_detail::kBendChordClearance * sp));
    }
}

void GuitarBendLayout::layoutAngularBend(GuitarBendSegment* item, LayoutContext& ctx)
{
    GuitarBend* bend = item->guitarBend();
    // Direction and insideness are computed first, because every position below uses them.
    computeUp(bend);
    computeIsInside(bend);
    Note* startNote = bend->startNote();
    Note* endNote = bend->endNote();
    if (!startNote || !endNote || !startNote->chord() || !endNote->chord()) {
        return;
    }
    Chord* startChord = startNote->chord();
    const GuitarBendType type = bend->bendType();
    if ((type == GuitarBendType::PRE_BEND || type == GuitarBendType::PRE_DIVE) && !startNote->ghost()
        && !startChord->findNoteParenthesisInfo(startNote)) {
        // The grace note of a pre-bend shows in parentheses: a change of the score layout keeps.
        startNote->undoChangeProperty(Pid::GHOST, true);
        startNote->mutldata()->reset();
        ChordLayout::layout(startChord, ctx);
    }
    const Segment* chordSeg = startChord->segment();
    if (!chordSeg || !chordSeg->measure() || !chordSeg->measure()->system()) {
        return;
    }
    const System* system = item->system();
    const double sp = item->spatium();
    const bool up = bend->ldata()->up;
    const bool inside = bend->ldata()->inside;
    const double s = up ? -1.0 : 1.0;
    const double a = guitarbendlayout_detail::kBendHeadGap * sp;
    // The distance e lets continuation segments meet halfway between the two notes.
    const double e = endNote->pos().y() - startNote->pos().y();
    const RectF sb = startNote->ldata()->bbox();
    const RectF eb = endNote->ldata()->bbox();

    PointF p1;
    if (item->isSingleBeginType()) {
        const double m = startNote->mag();
        const double x = inside ? 1.0 : 0.5;
        // An outside bend leaves from the middle of the head, half a head height toward the bend's
        // side. An inside bend leaves from the head's right edge. Both add a gap scaled by the
        // note's size.
        p1 = noteSystemPos(startNote) + PointF(x * sb.width() + a * m, s * a * m + (inside ? 0.0 : s * 0.5 * sb.height()));
    } else {
        // The continuation starts at the midpoint height of the two notes, shifted half a head
        // height toward the bend's side. The begin segment's open end below uses the same height,
        // so the two halves line up.
        p1 = PointF(system ? system->firstNoteRestSegmentX(true) : 0.0, endNote->pos().y() + s * 0.5 * eb.height() - 0.5 * e);
    }
    PointF p2;
    if (item->isSingleEndType()) {
        const double m = endNote->mag();
        const double w = inside ? 0.0 : 0.5;
        p2 = noteSystemPos(endNote) + PointF(w * eb.width() - a * m, s * a * m + (inside ? 0.0 : s * 0.5 * eb.height()));
    } else {
        p2 = PointF(system ? system->endingXForOpenEndedLines() : p1.x(), startNote->pos().y() + s * 0.5 * sb.height() + 0.5 * e);
    }
    // Staff lines are avoided before the x adjustment, because adjustX reads the chord's ink at
    // these y values.
    avoidBadStaffLineIntersection(item, p1);
    avoidBadStaffLineIntersection(item, p2);
    adjustX(item, p1, p2, startNote, endNote);
    if (bend->isDive() && bend->overlappingBendOrDive()) {
        // A dive that overlaps another bend or dive is moved one space farther out.
        p1.setY(p1.y() + s * sp);
        p2.setY(p2.y() + s * sp);
    }
    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    ldata->setPos(p1);
    const PointF d = p2 - p1;
    item->setPos2(d);

    // A vertical run gives an angle of 0.
    const double angle = d.x() != 0.0 ? std::atan(d.y() / d.x()) : 0.0;
    // For example, with a space of 1, a run of 6 gives 0.75 + 0.5 = 1.25. A run of 20 gives 2.65,
    // which is capped at 2.
    const double k = s * std::min(guitarbendlayout_detail::kBendVertexMaxHeight * sp,
                                  guitarbendlayout_detail::kBendVertexBaseHeight * sp
                                  + guitarbendlayout_detail::kBendVertexGrowth * (d.x() - sp));
    // The vertex stands off the midpoint perpendicular to the line. For a level up bend with k =
    // -1.25, it sits 1.25 above the midpoint.
    PointF vertex = p1 + d / 2 + PointF(-std::sin(angle) * k, std::cos(angle) * k);
    avoidBadStaffLineIntersection(item, vertex);
    ldata->vertexPoint = vertex - p1;

    // Spacing keeps the notes far enough apart for the bend.
    if (item->isSingleBeginType()) {
        // The attach points are given in system coordinates.
        startNote->addLineAttachPoint(item->pos(), bend, true);
    }
    if (item->isSingleEndType()) {
        endNote->addLineAttachPoint(item->pos() + item->pos2(), bend, false);
    }

    const PointF v = ldata->vertexPoint + item->vertexPointOff();
    const PointF end = item->pos2();
    draw::PainterPath path;
    path.moveTo(PointF());
    path.lineTo(v);
    path.lineTo(end);
    ldata->path = path;
    // The box is the union of the boxes of the two legs.
    RectF box = RectF(PointF(), v).normalized();
    box = box.united(RectF(v, end).normalized());
    ldata->setBbox(box);
}

void GuitarBendLayout::layoutSlightBend(GuitarBendSegment* item)
{
    const GuitarBend* bend = item->guitarBend();
    const Note* startNote = bend ? bend->startNote() : nullptr;
    if (!startNote || !startNote->chord()) {
        return;
    }
    const double sp = item->spatium();
    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    // The bend starts right of the head and above it by the slight-bend offset.
    ldata->setPos(noteSystemPos(startNote) + PointF(startNote->ldata()->bbox().width() + kSlightBendOffset * sp, -kSlightBendOffset * sp));
    // The bend rises one space over 1.25 spaces. With the vertex below the end, the curve leaves
    // level and arrives vertically.
    item->setPos2(PointF(guitarbendlayout_detail::kSlightBendLength * sp, -sp));
    ldata->vertexPoint = PointF(guitarbendlayout_detail::kSlightBendLength * sp, 0.0);
    const PointF end = item->pos2();
    ldata->setBbox(RectF(PointF(), end).normalized());
    draw::PainterPath path;
    path.moveTo(PointF());
    path.cubicTo(PointF(), ldata->vertexPoint + item->vertexPointOff(), end);
    ldata->path = path;
}

bool GuitarBendLayout::startOnEndNote(const GuitarBend* item)
{
    const GuitarBendType type = item->bendType();
    if (type != GuitarBendType::PRE_BEND && type != GuitarBendType::GRACE_NOTE_BEND && type != GuitarBendType::PRE_DIVE) {
        return false;
    }
    // Without the style option, pre-bends and pre-dives always start on the end note. With it, a
    // pre-dive never does.
    if (type != GuitarBendType::GRACE_NOTE_BEND && !item->style().value(Sid::alignPreBendAndPreDiveToGraceNote).value<bool>()) {
        return true;
    }
    if (type == GuitarBendType::PRE_DIVE) {
        return false;
    }
    const Note* sn = item->startNote();
    const Note* en = item->endNote();
    const Chord* sc = sn ? sn->chord() : nullptr;
    const Chord* ec = en ? en->chord() : nullptr;
    if (!sc || !ec) {
        return false;
    }
    size_t bending = 0;
    for (const Note* n : sc->notes()) {
        if (n->bendFor()) {
            ++bending;
        }
    }
    // For example, if two notes of the start chord bend and the end chord has three notes, 2 < 3,
    // so the bend starts on the end note.
    return bending < ec->notes().size();
}

void GuitarBendLayout::layoutHoldLine(GuitarBendHoldSegment* item, LayoutContext&)
{
    GuitarBendHold* hold = item->guitarBendHold();
    EngravingObject* parent = hold ? hold->parent() : nullptr;
    GuitarBend* bend = (parent && parent->type() == ElementType::GUITAR_BEND) ? static_cast<GuitarBend*>(parent) : nullptr;
    if (!bend || bend->spannerSegments().empty() || bend->isFullRelease()) {
        return;
    }
    GuitarBendHoldSegment::LayoutData* ldata = item->mutldata();
    // The symbols are cleared on every layout, so a line that turns straight keeps no strokes.
    ldata->symbols.clear();
    GuitarBendSegment* prev = static_cast<GuitarBendSegment*>(bend->spannerSegments().back());
    item->setBendSegment(prev);
    Note* endNote = hold->endNote();
    GuitarBendSegment* next = nullptr;
    // A following bend is looked for only on a segment that ends the line.
    if (item->isSingleEndType() && endNote) {
        GuitarBend* following = endNote->bendFor();
        if (following && following != bend && !following->spannerSegments().empty()) {
            next = static_cast<GuitarBendSegment*>(following->spannerSegments().front());
        }
    }
    item->setNextBendSegment(next);

    const double sp = item->spatium();
    const double lw = hold->lineWidth();
    const System* system = item->system();

    PointF p;
    if (item->isMiddleType() || item->isEndType()) {
        const SpannerSegment* first = hold->spannerSegments().front();
        // A continuation starts at the system's first note or rest x, at the height of the first
        // segment.
        p = PointF(system ? system->firstNoteRestSegmentX(true) : 0.0, first->pos().y());
    } else {
        const std::vector<PointF>& arrow = prev->ldata()->arrow;
        // A bend without an arrow head (standard staff) ends at its end point.
        const PointF tip = (bend->isDive() || arrow.empty()) ? prev->pos2() : arrow.front();
        p = prev->pos() + tip;
        if (!bend->isDive()) {
            // The start is shifted along by startOffset line widths, and half a line width toward
            // the line's inside.
            p += PointF(lw * item->startOffset(), bend->isReleaseBend() ? -0.5 * lw : 0.5 * lw);
        }
    }

    double x = 0.0;
    if (item->isBeginType() || item->isMiddleType()) {
        // An open end reaches the system end.
        x = system ? system->endingXForOpenEndedLines() : p.x();
    } else if (next) {
        const GuitarBend* nb = next->guitarBend();
        const GuitarBendType nt = nb->bendType();
        if (nt == GuitarBendType::PRE_BEND || nt == GuitarBendType::PRE_DIVE) {
            const Note* n = startOnEndNote(nb) ? nb->endNote() : nb->startNote();
            // Before a pre-bend or pre-dive, the line stops at the middle of the note the next
            // bend starts from.
            x = n ? noteSystemPos(n).x() + 0.5 * n->ldata()->bbox().width() : p.x();
        } else {
            x = endNote ? noteSystemPos(endNote).x() : p.x();
        }
    } else if (endNote) {
        const Chord* c = endNote->chord();
        const Segment* seg = c ? c->segment() : nullptr;
        // With no bend after it, the line stops 1.5 spaces before the end of the end note's
        // segment.
        x = noteSystemPos(endNote).x() + (seg ? seg->width() : 0.0) - guitarbendlayout_detail::kHoldLineEndInset * sp;
    }
    // The line is always at least one space long.
    x = std::max(x, p.x() + sp);

    ldata->setPos(p);
    item->setPos2(PointF(x - p.x(), 0.0));
    const double len = item->pos2().x();

    const VibratoType look = bend->dipVibratoType();
    const SymId stroke = look == VibratoType::GUITAR_VIBRATO ? SymId::guitarVibratoStroke
                         : (look == VibratoType::GUITAR_VIBRATO_WIDE ? SymId::guitarWideVibratoStroke : SymId::noSym);
    const double advance = stroke != SymId::noSym ? item->symAdvance(stroke) : 0.0;
    // A stroke without advance could not fill the line: the line stays straight.
    if (stroke == SymId::noSym || !(advance > 0.0)) {
        ldata->setBbox(RectF(0.0, -lw / 2, len, lw));
        return;
    }
    // For example, a length of 10 with an advance of 1.6 gives 6 strokes. The count is at least 1
    // and at most 10000.
    const int n = std::max(1, static_cast<int>(std::floor(std::min(len / advance, 10000.0))));
    ldata->symbols.assign(static_cast<size_t>(n), stroke);
    // The stroke's baseline drops by half the symbol's height.
    ldata->setPosY(ldata->pos().y() + item->symHeight(stroke) / 2);
    RectF box = item->symBbox(stroke);
    // The box of one stroke is widened by the advances of the other n − 1 strokes.
    box.setWidth(box.width() + (n - 1) * advance);
    ldata->setBbox(box);
}
