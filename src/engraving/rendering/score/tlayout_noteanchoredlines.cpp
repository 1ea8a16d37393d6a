// Layout of the lines from note to note (glissandos, note lines) and of hammer-ons and
// pull-offs: a line's segments across systems, its ends moved off the heads, dots and
// accidentals at them and raised towards its direction; the letters of a hammer-on or pull-off
// over or under its slur, clear of the staff's other marks. After it, each segment holds finite
// ends in system coordinates, and each hammer-on or pull-off its letters and its shape.

#include "tlayout.h"
#include "tlayout_lines.h"
#include "linegeometry.h"
#include "layoutcontext.h"

#include <cmath>

#include "global/log.h"

#include "engraving/rendering/layoutground.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"

#include "slurtielayout.h"
#include "chordlayout.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tlayout_noteanchoredlines_detail {
// Note-to-note line distances, in staff spaces unless said.
// A glissando's or note line's ends move this far up or down towards its direction: on
// tablature this share of a line distance, elsewhere only between notes on one staff line.
constexpr double kTabAnchoredLineRise = 0.4;
// A rise is a share of a spatium: with a spatium of 20, this one moves each end by 5.
constexpr double kSameLineAnchoredLineRise = 0.25;
// Such a line keeps this clear of the heads, dots and accidentals at its ends.
constexpr double kAnchoredLineHeadClearance = 0.25;
// How near beside a stem or a beam's end a hammer-on letter may stand before it clears them from
// above or below instead: side by side with no white between, a letter reads as touching them.
constexpr double kHopoTextSideClearance = 0.3;


// A note's tuning in cents; an untuned note with a microtonal accidental takes the accidental's.
double cents(const Note* n)
{
    const double t = n->tuning();
    if (rendering::isNearlyZero(t) && n->accidental() && int(n->accidental()->accidentalType()) > 7) {
        return Accidental::subtype2centOffset(n->accidental()->accidentalType());
    }
    return t;
}

// How far the staff lies lower in the second system than in the first.
double staffDifference(const System* s1, const System* s2, staff_idx_t staffIdx)
{
    // The same system, or a missing one, yields 0, so a line that stays in one system gets no
    // correction.
    if (!s1 || !s2 || s1 == s2) {
        return 0.0;
    }
    const SysStaff* a = s1->staff(staffIdx);
    const SysStaff* b = s2->staff(staffIdx);
    if (!a || !b) {
        return 0.0;
    }
    // Both sides are page heights: the system's y plus the staff's y within it. E.g. a system at
    // 100 with its staff at 20, then a system at 400 with its staff at 30, gives 310; a non-finite
    // result becomes 0.
    return rendering::finiteOrZero((s2->y() + b->y()) - (s1->y() + a->y()));
}

// The rise of a segment per unit of its run; a run within 1e-7 of none takes a slope of one.
double slope(const orva::PointF& p)
{
    return std::abs(p.x()) <= 1e-7 ? 1.0 : p.y() / p.x();
}
}

// The ticks follow the start and end elements and are set before layoutLine runs. The harp state
// and style are settled only once segments exist. Then layoutNoteAnchoredLine places the ends, and
// the attach points are handed to ChordLayout.
void TLayout::layoutGlissando(Glissando* item, LayoutContext& ctx)
{
    if (item->startElement()) {
        item->setTick(item->startElement()->tick());
    }
    if (item->endElement()) {
        item->setTick2(item->endElement()->tick());
    }
    layoutLine(item, ctx);
    if (item->spannerSegments().empty()) {
        LOGD() << "no segments";
        return;
    }
    // The line's own position is zeroed; the placement below is carried by its segments.
    item->mutldata()->setPos(orva::PointF());

    // A glissando that becomes (or stops being) a harp glissando takes the style that suits it.
    const Part* part = item->part();
    const Instrument* instr = part ? part->instrument(item->tick()) : nullptr;
    const bool harp = instr && instr->id() == u"harp";
    // On the first layout the harp state is only recorded. The style changes only when a later
    // layout finds the instrument switched to or from a harp.
    if (!item->isHarpGliss().has_value()) {
        item->setIsHarpGliss(harp);
    } else if (item->isHarpGliss().value() != harp) {
        // Whether the style still follows the score style is read before the flag changes; only
        // then is the property reset to its style value.
        const bool styled = item->isStyled(Pid::GLISSANDO_STYLE);
        item->setIsHarpGliss(harp);
        if (styled) {
            item->resetProperty(Pid::GLISSANDO_STYLE);
        }
        // A harp glissando may stay chromatic or diatonic; any other style becomes diatonic.
        if (harp && item->glissandoStyle() != GlissandoStyle::CHROMATIC
            && item->glissandoStyle() != GlissandoStyle::DIATONIC) {
            item->setGlissandoStyle(GlissandoStyle::DIATONIC);
        }
    }
    layoutNoteAnchoredLine(item, item->mutldata(), ctx);
    ChordLayout::addLineAttachPoints(item);
}

// The box spans the segment from its origin to pos2, widened by half the line width on every side.
// E.g. pos2 (30, -6) with a half width of 1 gives the rect from (-1, -7) to (31, 1). A run of zero
// or less leaves an empty box and the magnification untouched.
void TLayout::layoutGlissandoSegment(GlissandoSegment* item, LayoutContext&)
{
    EngravingItem::LayoutData* ld = item->mutldata();
    const orva::PointF p = item->pos2();
    if (p.x() <= 0.0) {
        ld->setBbox(orva::RectF());
        return;
    }
    if (const Staff* st = item->staff()) {
        ld->setMag(st->staffMag(item->tick()));
    }
    const double lw2 = item->absoluteFromSpatium(Spatium(item->lineWidth())) / 2.0;
    orva::RectF r = orva::RectF(orva::PointF(), p).normalized();
    r.adjust(-lw2, -lw2, lw2, lw2);
    ld->setBbox(r);
}

void TLayout::layoutNoteLine(NoteLine* item, LayoutContext& ctx)
{
    if (item->startElement()) {
        item->setTick(item->startElement()->tick());
    }
    if (item->endElement()) {
        item->setTick2(item->endElement()->tick());
    }
    layoutLine(item, ctx);
    // Only with OFFSET_ENDS are the ends pulled off the heads and attach points added; other
    // placements keep the ends layoutLine gave.
    if (item->lineEndPlacement() == NoteLineEndPlacement::OFFSET_ENDS) {
        layoutNoteAnchoredLine(item, item->mutldata(), ctx);
        ChordLayout::addLineAttachPoints(item);
    }
}

void TLayout::layoutNoteLineSegment(NoteLineSegment* item, LayoutContext& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    if (const Staff* st = item->staff()) {
        item->mutldata()->setMag(st->staffMag(item->tick()));
    }
}

// Precondition: both ends are notes in chords and the line has a segment; otherwise nothing
// changes. The first segment's start and the last segment's end are shifted in stages. First they
// move half a head off the notes and are raised by the rise. A split line is then given one slope.
// Next the ends are moved clear of the chords' shapes. Finally each segment is laid out and ldata
// gets a box around the last segment.
void TLayout::layoutNoteAnchoredLine(SLine* line, EngravingItem::LayoutData* ldata, LayoutContext& ctx)
{
    EngravingItem* se = line->startElement();
    EngravingItem* ee = line->endElement();
    if (!se || !ee || !se->isNote() || !ee->isNote() || line->spannerSegments().empty()) {
        return;
    }
    const Note* sn = static_cast<const Note*>(se);
    const Note* en = static_cast<const Note*>(ee);
    const Chord* cs = sn->chord();
    const Chord* ce = en->chord();
    if (!cs || !ce) {
        return;
    }
    const double sp = line->spatium();
    std::vector<SpannerSegment*>& segs = line->spannerSegments();
    SpannerSegment* first = segs.front();
    SpannerSegment* last = segs.back();

    const Staff* sst = cs->staff();
    const bool tab = sst && sst->isTabStaff(cs->tick());
    // On tablature the start leaves from the fret text's right edge, elsewhere from the middle of
    // the head; the end always aims at the middle of the end head.
    const double x0 = tab ? sn->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).right() : sn->headWidth() / 2.0;
    const double x1 = en->headWidth() / 2.0;

    int d = 0;
    // d is +1 when the end sounds higher and -1 when lower. Equal pitches fall back to cents, so a
    // note to its quarter-tone-sharp twin still rises. Equal cents give 0 and no rise.
    if (en->ppitch() != sn->ppitch()) {
        d = en->ppitch() > sn->ppitch() ? 1 : -1;
    } else {
        const double diff = tlayout_noteanchoredlines_detail::cents(en) - tlayout_noteanchoredlines_detail::cents(sn);
        d = diff > 0.0 ? 1 : (diff < 0.0 ? -1 : 0);
    }
    double t = 0.0;
    if (tab) {
        t = tlayout_noteanchoredlines_detail::kTabAnchoredLineRise * sst->lineDistance(cs->tick());
    } else if (sn->line() == en->line()) {
        t = tlayout_noteanchoredlines_detail::kSameLineAnchoredLineRise;
    }
    const double c = sp * t * d;

    // The start moves right by x0 and down by c, while pos2 takes the opposite shift so the first
    // segment's end stays; the end moves up by c. E.g. with a spatium of 20, notes on one line and
    // a rising pitch, c is 5: the start sits 5 lower and the end 5 higher.
    first->mutldata()->move(orva::PointF(x0, c));
    first->movePos2(orva::PointF(-x0, -c));
    last->movePos2(orva::PointF(x1, -c));

    // One straight slope over all segments of a split line.
    if (segs.size() >= 2) {
        double sx = 0.0;
        for (const SpannerSegment* s : segs) {
            sx += s->ipos2().x();
        }
        // The track divided by kVoices gives the staff of the line's end.
        const staff_idx_t staffIdx = line->effectiveTrack2() / kVoices;
        const double fy = first->ldata()->pos().y();
        const double k = std::abs(sx) <= 1e-7 ? 1.0
                         : (last->ldata()->pos().y() + last->ipos2().y() - fy
                            - tlayout_noteanchoredlines_detail::staffDifference(first->system(), last->system(), staffIdx)) / sx;
        double tx = 0.0;
        for (size_t i = 0; i + 1 < segs.size(); ++i) {
            SpannerSegment* s = segs[i];
            SpannerSegment* next = segs[i + 1];
            tx += s->ipos2().x();
            const double y = k * tx + fy;
            s->setPos2(orva::PointF(s->ipos2().x(), y - s->ldata()->pos().y()));
            const double y2 = y + tlayout_noteanchoredlines_detail::staffDifference(s->system(), next->system(), staffIdx);
            const double oldY = next->ldata()->pos().y();
            next->setPos2(orva::PointF(next->ipos2().x(), next->ipos2().y() + (oldY - y2)));
            next->mutldata()->setPosY(finiteOrZero(y2));
        }
    }

    // Gap after the start note: clear of whatever stands right of it in its chord.
    Shape startShape = cs->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
    auto& els = startShape.elements();
    els.erase(std::remove_if(els.begin(), els.end(), [](const ShapeElement& e) {
        return !e.item() || e.item()->type() == ElementType::LYRICS;
    }), els.end());
    startShape.invalidateBBox();
    const orva::RectF sb = sn->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    const double sTop = sn->y() + sb.top();
    const double g1 = startShape.rightMostEdgeAtHeight(sTop, sTop + sb.height()) - sn->x();

    double g2 = 0.0;
    // On tablature g2 stays 0, so there the end keeps only the clearance q.
    if (!tab) {
        const orva::RectF eb = en->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
        double top = en->y() + eb.top();
        double bottom = top + eb.height();
        const double mid = (top + bottom) / 2.0;
        // Only the half of the end note that the line approaches is searched, widened by the
        // ledger line width truncated. Rising lines test from x above the middle down to the
        // bottom; falling ones from the top to x below the middle. E.g. a spatium of 25 and a
        // width of 0.16 give 4.
        const double x = std::trunc(sp * ctx.conf().styleD(Sid::ledgerLineWidth));
        if (d == 1) {
            top = mid - x;
        } else if (d == -1) {
            bottom = mid + x;
        }
        g2 = en->x() - ce->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).leftMostEdgeAtHeight(top, bottom);
    }

    const double q = tlayout_noteanchoredlines_detail::kAnchoredLineHeadClearance * sp;
    // Net of the earlier x0, the start ends g1 + q right of where layoutLine put it, moved along
    // the segment's slope so it stays on the line; pos2 takes the opposite move so the end stays.
    // E.g. g1 12, x0 6, q 5 and slope -0.2 give a move of (11, -2.2).
    const double m1 = finiteOrZero(g1 - x0 + q);
    const orva::PointF startMove(m1, m1 * tlayout_noteanchoredlines_detail::slope(first->ipos2()));
    first->mutldata()->move(startMove);
    first->movePos2(-startMove);
    // Net of the earlier x1, the end ends g2 + q left of layoutLine's end, again along the last
    // segment's slope.
    const double n1 = finiteOrZero(-x1 - g2 - q);
    const double endSlope = tlayout_noteanchoredlines_detail::slope(last->ipos2());
    last->movePos2(orva::PointF(n1, n1 * endSlope));

    // Segments are laid out only after their ends are final.
    for (SpannerSegment* s : segs) {
        layoutItem(s, ctx);
    }

    // The box has one corner at the end note, taken relative to the last segment, and the other a
    // pos2 back from it, padded by half the line width. Without the end chord's system, the last
    // segment's page position is used.
    const Segment* ceSeg = ce->segment();
    const System* ceSystem = ceSeg && ceSeg->measure() ? ceSeg->measure()->system() : nullptr;
    orva::PointF sysPos = last->pagePos();
    ON_ASSERT_FAILED(ceSystem) {
    }
    if (ceSystem) {
        sysPos = ceSystem->pagePos();
    }
    const orva::PointF q0 = en->pagePos() - sysPos - last->pos();
    const double lw2 = line->absoluteLineWidth() / 2.0;
    orva::RectF box = orva::RectF(q0, q0 - last->pos2()).normalized();
    box.adjust(-lw2, -lw2, lw2, lw2);
    ldata->setBbox(box);
}

// ---------------------------------------------------------------------------
// Hammer-on and pull-off
// ---------------------------------------------------------------------------

void TLayout::layoutHammerOnPullOff(HammerOnPullOff* item, LayoutContext& ctx)
{
    SlurTieLayout::createSlurSegments(item, ctx);
}

void TLayout::layoutHammerOnPullOffText(HammerOnPullOffText* item, LayoutContext& ctx)
{
    TextLayout::layoutBaseTextBase(item, ctx);
}

// Each letter is centred between its two chords and set above or below at the larger of two
// distances. One keeps it clear of the skyline's marks and of the staff; the other puts it twice
// the clearance past the outer head. The placed letter is added to the staff's skyline, so later
// letters on this staff clear it, and to the segment's shape, which is stored at the end. Without
// a system nothing is laid out.
void TLayout::layoutHammerOnPullOffSegment(HammerOnPullOffSegment* item, LayoutContext& ctx)
{
    System* system = item->system();
    if (!system) {
        return;
    }
    const double sp = item->spatium();
    const double d = kHopoTextClearance * sp;
    const double side = tlayout_noteanchoredlines_detail::kHopoTextSideClearance * sp;
    item->updateHopoText();
    const Fraction sysEnd = system->endTick();
    SysStaff* ss = system->staff(item->staffIdx());
    const Staff* staff = item->staff();

    Shape shape = item->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
    for (HammerOnPullOffText* text : item->hopoText()) {
        const bool above = text->placeAbove();
        text->setPosition(AlignH::HCENTER);
        text->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
        layoutItem(text, ctx);

        const Chord* sc = text->startChord();
        const Chord* ec = text->endChord();
        if (!sc || !ec || !sc->upNote() || !ec->upNote()) {
            continue;
        }
        // x1 is the right edge of the start head in system coordinates. x2 is the end chord's x;
        // for an end past this system it is the last barline-type segment of the system's last
        // measure, or x1 if there is none.
        const double x1 = sc->pageX() - system->pageX() + sc->upNote()->headWidth();
        double x2 = x1;
        if (ec->tick() < sysEnd) {
            x2 = ec->pageX() - system->pageX();
        } else if (const Measure* lm = system->lastMeasure()) {
            const Segment* bl = nullptr;
            // The loop keeps the last matching segment in the measure.
            for (const Segment* s = lm->first(); s; s = s->next()) {
                if (s->isType(SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine | SegmentType::BarLine
                              | SegmentType::EndBarLine)) {
                    bl = s;
                }
            }
            if (bl) {
                x2 = bl->pageX() - system->pageX();
            }
        }
        // With both stems up and the letter above, x2 moves half the end head right; with both
        // down and the letter below, half left; mixed stems leave it. E.g. x1 100, x2 140, half 6:
        // up-up above gives x = 123.
        if (sc->stem() && ec->stem()) {
            const bool upUp = sc->ldata()->up && ec->ldata()->up;
            const bool downDown = !sc->ldata()->up && !ec->ldata()->up;
            const double half = ec->upNote()->headWidth() / 2.0;
            if (upUp && above) {
                x2 += half;
            } else if (downDown && !above) {
                x2 -= half;
            }
        }
        const double x = finiteOrZero((x1 + x2) / 2.0);
        Shape textShape = text->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(orva::PointF(x, 0.0));

        double y = 0.0;
        // Without a SysStaff the letter stays at y 0 and no skyline changes.
        if (ss) {
            SkylineLine& real = above ? ss->skyline().north() : ss->skyline().south();
            // Distances are measured against a copy of the skyline filtered on articulation,
            // ornament and tapping elements, while the placed letter goes into the real skyline.
            const SkylineLine filtered = real.getFilteredCopy([](const ShapeElement& e) {
                const EngravingItem* it = e.item();
                return it && (it->type() == ElementType::ARTICULATION || it->type() == ElementType::ORNAMENT
                              || it->type() == ElementType::TAPPING);
            });
            if (above) {
                // Above, y is the higher of two values: d over the staff top or over the filtered
                // skyline, and 2d over the higher head. E.g. d 5, skyline distance 3, heads at 10
                // and 20: k is -8, n is 0, and y is -8.
                const double k = std::min(-d, -d - filtered.minDistanceToShapeAbove(textShape, side));
                const double n = std::min(sc->upNote()->y(), ec->upNote()->y()) - 2.0 * d;
                y = std::min(n, k);
            } else {
                // Below mirrors this with the staff height and the lower heads; a missing staff
                // counts as height 0.
                const double staffH = staff ? staff->staffHeight(item->tick()) : 0.0;
                const double k = std::max(d + filtered.minDistanceToShapeBelow(textShape, side), d + staffH);
                const double n = std::max(sc->downNote()->y(), ec->downNote()->y()) + 2.0 * d;
                y = std::max(n, k);
            }
            y = finiteOrZero(y);
            real.add(textShape.translated(orva::PointF(0.0, y)));
        }
        text->mutldata()->setPos(orva::PointF(x, y));
        // The segment's shape gains each letter's shape at its final position.
        shape.add(text->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(text->pos()));
    }
    item->mutldata()->setShape(shape);
}
