// Masks: the parts of bar lines behind crossing text and of tablature string lines behind fret
// marks that painting leaves out. Made once per page, once its systems have their final
// positions; after it, each bar line and string line holds the mask it is painted with.

#include "masklayout.h"

#include <algorithm>
#include <cmath>

#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/style/style.h"

#include "layoutcontext.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace masklayout_detail {
// The white a bar line leaves around a system text, in staff spaces at this font size in points
// (larger text, wider margin).
constexpr double kTextMaskMargin = 0.2;
constexpr double kMaskReferenceFontSize = 10.0;
// Around unframed text the gap in the bar line reaches this much past the glyphs (grown with the
// font size as the margin is), never less than the least pad and never more than a space.
constexpr double kTextMaskPad = 0.5;
constexpr double kTextMaskLeastPad = 0.1;
// A piece of bar line left between two gaps that is shorter than this is not worth drawing.
constexpr double kMaskShortestBarFragment = 0.5;

// An item whose staff has no SysStaff in this system counts as hidden.
bool shownInSystem(const System* system, const EngravingItem* item)
{
    const staff_idx_t idx = item->staffIdx();
    const SysStaff* ss = system->staff(idx);
    return ss && ss->show();
}

// Walks backward from the measure's last segment; returns null when no segment is enabled.
const Segment* lastEnabledSegment(const Measure* m)
{
    for (const Segment* s = m->last(); s; s = s->prev()) {
        if (s->enabled()) {
            return s;
        }
    }
    return nullptr;
}

// The item's box at its page position, grown by pad, in the coordinates of origin.
void addBox(Shape& mask, const EngravingItem* item, double pad, const PointF& origin)
{
    // MAYBE_NOTINITED lets a box that was not laid out yet still be read.
    RectF r = item->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(item->pagePos());
    r.adjust(-pad, -pad, pad, pad);
    mask.add(r.translated(-origin));
}

// With lines through the frets, only visible notes marked with a fret conflict are masked, and
// parentheses never are. Otherwise every visible note whose fret shows is masked, plus visible
// parentheses unless every note they enclose hides its fret.
void maskChord(const Chord* chord, bool linesThrough, double pad, const PointF& origin, Shape& mask)
{
    for (const Note* note : chord->notes()) {
        if (!note->visible() || note->shouldHideFret()) {
            continue;
        }
        if (linesThrough && !note->fretConflict()) {
            continue;
        }
        addBox(mask, note, pad, origin);
    }
    if (linesThrough) {
        return;
    }
    for (const NoteParenthesisInfo* info : chord->noteParenthesisInfos()) {
        if (!info) {
            continue;
        }
        // An empty note list counts as not all hidden, so its parentheses are still masked.
        const bool allHidden = !info->notes.empty()
                               && std::all_of(info->notes.begin(), info->notes.end(),
                                              [](const Note* n) { return n->shouldHideFret(); });
        if (allHidden) {
            continue;
        }
        for (const Parenthesis* p : { info->leftParen, info->rightParen }) {
            if (p && p->visible()) {
                addBox(mask, p, pad, origin);
            }
        }
    }
}
}

// Texts are gathered once per system and reused for every bar-line segment of its measures.
// Bar-line masks depend on the maskBarlinesForText style, while tablature string masks are made
// whatever that style is.
void MaskLayout::computeMasks(LayoutContext& ctx, Page* page)
{
    if (!page) {
        return;
    }
    const bool maskBarlines = ctx.conf().style().value(Sid::maskBarlinesForText).value<bool>();
    const size_t nstaves = ctx.dom().nstaves();
    const SegmentType barTypes = SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine | SegmentType::BarLine
                                 | SegmentType::EndBarLine;
    for (const System* system : page->systems()) {
        const std::vector<TextBase*> texts = collectAllSystemText(system);
        for (MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            Measure* m = static_cast<Measure*>(mb);
            if (maskBarlines) {
                for (const Segment* s = m->first(); s; s = s->next()) {
                    if (s->isType(barTypes)) {
                        computeBarlineMasks(s, system, texts, ctx);
                    }
                }
            }
            for (size_t i = 0; i < nstaves; ++i) {
                const SysStaff* ss = system->staff(i);
                const Staff* staff = ctx.dom().staff(i);
                if (!ss || !ss->show() || !staff) {
                    continue;
                }
                // The staff type is taken at each measure's tick, so a staff that changes type is
                // masked only in its tablature measures.
                const StaffType* st = staff->staffType(m->tick());
                if (st && st->group() == StaffGroup::TAB) {
                    if (StaffLines* lines = m->staffLines(i)) {
                        maskTABStringLinesForFrets(lines, ctx);
                    }
                }
            }
        }
    }
}

// Gathers, per measure, measure numbers on the staves that show them, visible markers and jumps,
// visible text annotations of enabled time-tick and chord-rest segments, and visible lyrics. The
// begin and end texts of visible text-line segments are added last; every gathered item lies on a
// shown staff.
std::vector<TextBase*> MaskLayout::collectAllSystemText(const System* system)
{
    std::vector<TextBase*> texts;
    if (!system) {
        return texts;
    }
    for (const MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        const Measure* m = static_cast<const Measure*>(mb);
        const size_t nstaves = system->staves().size();
        for (size_t i = 0; i < nstaves; ++i) {
            if (!m->showMeasureNumberOnStaff(i)) {
                continue;
            }
            if (MeasureNumber* mn = m->noText(i)) {
                texts.push_back(mn);
            }
        }
        for (EngravingItem* e : m->el()) {
            if ((e->type() == ElementType::MARKER || e->type() == ElementType::JUMP) && e->visible()
                && masklayout_detail::shownInSystem(system, e)) {
                texts.push_back(static_cast<TextBase*>(e));
            }
        }
        for (const Segment* s = m->first(); s; s = s->next()) {
            if (!s->enabled() || !s->isType(SegmentType::TimeTick | SegmentType::ChordRest)) {
                continue;
            }
            for (EngravingItem* a : s->annotations()) {
                if (a && a->isTextBase() && a->visible() && masklayout_detail::shownInSystem(system, a)) {
                    texts.push_back(static_cast<TextBase*>(a));
                }
            }
            if (!s->isType(SegmentType::ChordRest)) {
                continue;
            }
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChordRest() || !masklayout_detail::shownInSystem(system, e)) {
                    continue;
                }
                for (Lyrics* l : static_cast<ChordRest*>(e)->lyrics()) {
                    if (l && l->visible()) {
                        texts.push_back(l);
                    }
                }
            }
        }
    }
    for (SpannerSegment* ss : system->spannerSegments()) {
        if (!ss || !isLineSegmentWithText(ss) || !masklayout_detail::shownInSystem(system, ss)
            || !ss->getProperty(Pid::VISIBLE).value<bool>()) {
            continue;
        }
        const TextLineBaseSegment* tls = static_cast<const TextLineBaseSegment*>(ss);
        for (Text* t : { tls->text(), tls->endText() }) {
            // Empty begin or end texts are left out, so they never cut a bar line.
            if (t && !t->xmlText().empty()) {
                texts.push_back(t);
            }
        }
    }
    return texts;
}

void MaskLayout::computeBarlineMasks(const Segment* barlineSegment, const System* system,
                                     const std::vector<TextBase*>& allSystemText, LayoutContext& ctx)
{
    if (!barlineSegment || !system) {
        return;
    }
    const Measure* m = barlineSegment->measure();
    // The system's final bar line is the last enabled segment of its last measure.
    if (m && m == system->lastMeasure() && masklayout_detail::lastEnabledSegment(m) == barlineSegment) {
        // The bar line that ends a system crosses no text between staves.
        return;
    }
    const size_t nstaves = ctx.dom().nstaves();
    for (size_t i = 0; i < nstaves; ++i) {
        const SysStaff* ss = system->staff(i);
        if (!ss || !ss->show()) {
            continue;
        }
        // The bar line of staff i is looked up on track i * 4, the first of that staff's four
        // tracks.
        EngravingItem* e = barlineSegment->element(i * 4);
        if (!e || !e->isBarLine()) {
            continue;
        }
        BarLine* bl = static_cast<BarLine*>(e);
        // Only a bar line that spans to the next staff runs through the space where text between
        // staves sits.
        if (bl->spanStaff()) {
            maskBarlineForText(bl, allSystemText);
        }
    }
}

// The mask is kept relative to the bar line's page position. A text counts only when its
// margin-grown box meets the bar's shape; the pieces of its shape that meet the bar are joined
// into one box and padded. An empty result is stored explicitly, replacing any mask from an
// earlier pass.
void MaskLayout::maskBarlineForText(BarLine* barline, const std::vector<TextBase*>& allSystemText)
{
    if (!barline) {
        return;
    }
    const double sp = barline->spatium();
    const PointF barPos = barline->pagePos();
    const Shape barShape = barline->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(barPos);
    Shape mask;
    for (const TextBase* t : allSystemText) {
        if (!t) {
            continue;
        }
        const double s = t->size() / masklayout_detail::kMaskReferenceFontSize;
        const double margin = masklayout_detail::kTextMaskMargin * sp * s;
        const PointF tPos = t->pagePos();
        RectF box = t->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(tPos);
        box.adjust(-margin, -margin, margin, margin);
        if (!barShape.intersects(box)) {
            continue;
        }
        const bool framed = t->frameType() != 0;
        // Unframed pad example with a spatium of 1.75: 10 pt text gives 0.875, which lies within
        // the 0.175 floor and the 1.75 cap; 40 pt text would give 3.5 and is capped at 1.75.
        const double pad = framed ? 0.0 : std::min(std::max(masklayout_detail::kTextMaskPad * sp * s, masklayout_detail::kTextMaskLeastPad * sp), sp);
        // Framed text and dynamics use their plain shape, which covers the frame. Other text uses
        // the high-resolution shape, so the gap follows the glyphs closely.
        const Shape candidate = (framed || t->type() == ElementType::DYNAMIC)
                                ? t->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(tPos)
                                : t->ldata()->highResShape.translated(tPos);
        RectF kept;
        bool any = false;
        for (const ShapeElement& el : candidate.elements()) {
            const RectF grown = el.rect().adjusted(-margin, -margin, margin, margin);
            if (barShape.intersects(grown)) {
                // Only the ungrown rectangles are joined, so the margin decides what counts as
                // touching but not the size of the gap.
                kept = any ? kept.united(el.rect()) : el.rect();
                any = true;
            }
        }
        if (any) {
            kept.adjust(-pad, -pad, pad, pad);
            mask.add(kept.translated(-barPos));
        }
    }
    if (mask.empty()) {
        barline->mutldata()->setMask(Shape());
        return;
    }
    // The unshifted bar shape matches the mask, which was moved back by barPos into the bar line's
    // own coordinates.
    cleanupMask(barline->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED), mask, masklayout_detail::kMaskShortestBarFragment * sp);
    barline->mutldata()->setMask(mask);
}

// When the bar left beside a gap would be shorter than g, that gap is stretched by g so no sliver
// is drawn. For example, with g = 0.5 * 1.75 = 0.875, a gap starting 0.5 below the bar top has its
// top raised by 0.875, taking in the piece above.
void MaskLayout::cleanupMask(const Shape& barlineShape, Shape& mask, double minFragmentLength)
{
    const double g = minFragmentLength;
    const double barTop = barlineShape.top();
    const double barBottom = barlineShape.bottom();
    const double barLeft = -barlineShape.left();
    const double barRight = barlineShape.right();
    std::vector<ShapeElement>& rects = mask.elements();
    for (size_t i = 0; i < rects.size(); ++i) {
        ShapeElement& r = rects[i];
        if (r.top() - barTop < g) {
            r.setTop(r.top() - g);
        }
        if (barBottom - r.bottom() < g) {
            r.setHeight(r.height() + g);
        }
        if (r.left() - barLeft < g) {
            r.setLeft(r.left() - g);
        }
        if (barRight - r.right() < g) {
            r.setWidth(r.width() + g);
        }
        // Each later rectangle is compared with this one. Gaps overlapping in x that sit closer
        // than g vertically have the upper one lengthened downward; gaps overlapping in y and
        // closer than g horizontally have the left one widened. Rectangles of zero width or height
        // take no part.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            ShapeElement& p = rects[j];
            const bool hOverlap = r.width() != 0.0 && p.width() != 0.0 && r.right() > p.left() && p.right() > r.left();
            if (hOverlap) {
                ShapeElement& upper = r.top() <= p.top() ? r : p;
                ShapeElement& lower = r.top() <= p.top() ? p : r;
                if (lower.top() - upper.bottom() < g) {
                    upper.setHeight(upper.height() + g);
                }
            }
            const bool vOverlap = r.height() != 0.0 && p.height() != 0.0 && r.bottom() > p.top() && p.bottom() > r.top();
            if (vOverlap) {
                ShapeElement& leftOne = r.left() <= p.left() ? r : p;
                ShapeElement& rightOne = r.left() <= p.left() ? p : r;
                if (rightOne.left() - leftOne.right() < g) {
                    leftOne.setWidth(leftOne.width() + g);
                }
            }
        }
    }
    // The rectangles were changed in place through the reference, so the cached bounding box is
    // refreshed.
    mask.invalidateBBox();
}

// Masks are made relative to the staff lines' page position. They cover the chords, and their
// grace notes, found in the chord-rest segments on the staff's four tracks; rests add nothing. The
// stored mask is replaced on every call, even with an empty shape.
void MaskLayout::maskTABStringLinesForFrets(StaffLines* staffLines, const LayoutContext& ctx)
{
    if (!staffLines) {
        return;
    }
    const Staff* staff = staffLines->staff();
    const Measure* m = staffLines->measure();
    if (!staff || !m) {
        return;
    }
    const StaffType* st = staff->staffType(Fraction(0, 1));
    const bool linesThrough = st && st->linesThrough();
    // The style's fret padding grows each masked box on all four sides.
    const double pad = ctx.conf().style().valueMM(Sid::tabFretPadding);
    const PointF origin = staffLines->pagePos();
    const track_idx_t startTrack = staff->idx() * 4;
    Shape mask;
    for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t track = startTrack; track < startTrack + 4; ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChord()) {
                continue;
            }
            const Chord* chord = static_cast<const Chord*>(e);
            masklayout_detail::maskChord(chord, linesThrough, pad, origin, mask);
            for (const Chord* grace : chord->graceNotes()) {
                masklayout_detail::maskChord(grace, linesThrough, pad, origin, mask);
            }
        }
    }
    staffLines->mutldata()->setMask(mask);
}
