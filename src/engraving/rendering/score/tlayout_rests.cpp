// Layout of the chord-rest items that are not chords: multi-measure rests and measure
// repeats with their numbers and extender lines, and the note-input preview.

#include <algorithm>
#include <cmath>

#include "tlayout_marks.h"
#include "tlayout_rests.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/deadslapped.h"
#include "engraving/dom/image.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/shadownote.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/utils.h"
#include "engraving/style/style.h"

#include "chordlayout.h"
#include "measurelayout.h"
#include "restlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_rests_detail {
// A shadow note's stem is this long (staff spaces), whatever the note.
constexpr double kShadowNoteStemLength = 3.5;
// The extender lines of a multi-measure rest's H-bar stop this far from its symbol.
constexpr double kMMRestExtenderGap = 0.5;

// Lays out each child element of a rest-like item by its type. Only images, symbols and
// dead-slapped marks are expected; any other type reaches the UNREACHABLE branch and is skipped.
void layoutChildren(const ElementList& children, LayoutContext& ctx)
{
    for (EngravingItem* e : children) {
        switch (e->type()) {
        case ElementType::IMAGE: {
            Image* img = static_cast<Image*>(e);
            TLayout::layoutImage(img, img->mutldata());
            break;
        }
        case ElementType::SYMBOL: {
            Symbol* s = static_cast<Symbol*>(e);
            TLayout::layoutSymbol(s, s->mutldata(), ctx);
            break;
        }
        case ElementType::DEAD_SLAPPED: {
            DeadSlapped* d = static_cast<DeadSlapped*>(e);
            TLayout::layoutDeadSlapped(d, d->mutldata());
            break;
        }
        default:
            UNREACHABLE;
            break;
        }
    }
}

// Turns text into time-signature digit glyphs in NORMAL style, so measure counts and repeat
// numbers are drawn with the same digits as a time signature.
std::vector<SymId> numberSyms(const orva::String& text)
{
    return timeSigSymIdsFromString(text, TimeSigStyle::NORMAL);
}
}

void TLayout::layoutMMRest(const MMRest* item, MMRest::LayoutData* ldata, LayoutContext& ctx)
{
    // Children are laid out before the rest itself, so their layout data exists when the shape is
    // filled at the end.
    tlayout_rests_detail::layoutChildren(item->el(), ctx);
    const Measure* m = item->measure();
    // Without a measure the count is 0, so the number shown is "0" and the old-style loop adds no
    // symbols.
    ldata->measureCount = m ? m->mmRestCount() : 0;
    ldata->numberSym = tlayout_rests_detail::numberSyms(orva::String::number(ldata->measureCount));

    const double sp = item->spatium();
    const MStyle& style = item->style();
    double numberY = style.valueMM(Sid::mmRestNumberPos);
    const StaffType* st = item->staffType();
    // y grows downward, so taking the minimum with -sp keeps the number at least one space above a
    // one-line staff.
    if (st && st->lines() == 1) {
        numberY = std::min(numberY, -sp);
    }
    ldata->numberBaseY = numberY;

    // The symbol list and width are reset on every call, so a rest that is no longer old-style
    // keeps no stale symbols.
    ldata->restSyms.clear();
    ldata->symsWidth = 0.0;
    if (item->isOldStyle()) {
        const double spacing = style.valueMM(Sid::mmRestOldStyleSpacing);
        int n = ldata->measureCount;
        // Greedy split of the count into longa (4), double whole (2) and whole (1) rests. For
        // example, 7 gives longa, double whole and whole, with width equal to the three symbol
        // widths plus two spacings. The spacing is added only between symbols, never after the
        // last.
        while (n > 0) {
            SymId sym = SymId::restWhole;
            if (n >= 4) {
                sym = SymId::restLonga;
                n -= 4;
            } else if (n >= 2) {
                sym = SymId::restDoubleWhole;
                n -= 2;
            } else {
                n -= 1;
            }
            ldata->restSyms.push_back(sym);
            ldata->symsWidth += item->symBbox(sym).width();
            if (n > 0) {
                ldata->symsWidth += spacing;
            }
        }
    }

    // The rest is placed at middleLine/2 staff steps times the line distance. Without a staff
    // type, half is 2.0, so y = 2 sp. Old-style rests are never placed higher than one step.
    const double lineDist = st ? st->lineDistance().val() : 1.0;
    double half = st ? st->middleLine() / 2.0 : 2.0;
    if (item->isOldStyle()) {
        half = std::max(half, 1.0);
    }
    ldata->setPos(0.0, sp * lineDist * half);
    // The shape is filled last, after the position and symbols are final.
    ChordLayout::fillShape(item, ldata, ctx.conf());
}

void TLayout::layoutMeasureRepeat(const MeasureRepeat* item, MeasureRepeat::LayoutData* ldata, LayoutContext& ctx)
{
    tlayout_rests_detail::layoutChildren(item->el(), ctx);
    const MStyle& style = item->style();
    // The number is cleared first, so every branch that sets none leaves the repeat unnumbered.
    ldata->numberSym.clear();
    switch (item->numMeasures()) {
    case 1: {
        ldata->symId = SymId::repeat1Bar;
        if (style.value(Sid::mrNumberSeries).value<bool>() && item->hasStaff()) {
            const staff_idx_t staffIdx = item->staffIdx();
            // The count starts at 2 and, walking back from this measure, rises by one for each
            // measure where both isOneMeasureRepeat and prevIsOneMeasureRepeat hold. If they hold
            // for this measure and its predecessor but not the one before, count is 4.
            int count = 2;
            const Measure* m = item->measure();
            while (m && m->isOneMeasureRepeat(staffIdx) && m->prevIsOneMeasureRepeat(staffIdx)) {
                ++count;
                m = m->prevMeasure();
            }
            const int every = style.value(Sid::mrNumberEveryXMeasures).toInt();
            // A non-positive interval numbers every repeat. Otherwise only multiples are shown:
            // with every = 2, counts 2 and 4 are numbered and 3 is not.
            if (every <= 0 || count % every == 0) {
                orva::String text = orva::String::number(count);
                if (style.value(Sid::mrNumberSeriesWithParentheses).value<bool>()) {
                    // With parentheses the text becomes, for example, "(4)" before conversion to
                    // digit glyphs.
                    text = orva::String(u"(") + text + u")";
                }
                ldata->numberSym = tlayout_rests_detail::numberSyms(text);
            }
        } else if (style.value(Sid::oneMeasureRepeatShow1).value<bool>()) {
            ldata->numberSym = tlayout_rests_detail::numberSyms(u"1");
        }
        break;
    }
    case 2:
        ldata->symId = SymId::repeat2Bars;
        ldata->numberSym = tlayout_rests_detail::numberSyms(u"2");
        break;
    case 4:
        ldata->symId = SymId::repeat4Bars;
        ldata->numberSym = tlayout_rests_detail::numberSyms(u"4");
        break;
    // Any other length, such as 3 measures, gets no symbol and no number.
    default:
        ldata->symId = SymId::noSym;
        break;
    }

    if (item->hasStaff()) {
        const StaffType* st = item->staffType();
        const double lineDist = st ? st->lineDistance().val() : 1.0;
        const int middle = st ? st->middleLine() : 4;
        const RectF box = item->symBbox(ldata->symId);
        // Centres the symbol's bounding box vertically on floor(middle/2) steps. A middle of 4
        // (the default without a staff type) gives 2, and 3 gives 1. The position is only set when
        // the item has a staff.
        ldata->setPos(0.0, lineDist * std::floor(middle / 2.0) * item->spatium() - (box.top() + box.bottom()) / 2.0);
    }
    ChordLayout::fillShape(item, ldata, ctx.conf());
}

void TLayout::layoutMeasureRepeatExtender(const MeasureRepeat* item, MeasureRepeat::LayoutData* ldata, LayoutContext& ctx)
{
    // Both lines are reset first, so every early return leaves no extender.
    ldata->extenderLine1 = orva::LineF();
    ldata->extenderLine2 = orva::LineF();
    const EngravingObject* p = item->explicitParent();
    const Segment* seg = (p && p->isSegment()) ? static_cast<const Segment*>(p) : nullptr;
    const Measure* m2 = seg ? seg->measure() : nullptr;
    const Measure* m1 = m2 ? m2->prevMeasure() : nullptr;
    const Measure* m3 = m2 ? m2->nextMeasure() : nullptr;
    const Measure* m4 = m3 ? m3->nextMeasure() : nullptr;
    // An extender needs a previous measure and two following ones. The first and the last of them
    // must share this measure's system; the one right after this measure is only checked for
    // existence.
    if (!m1 || !m4 || m1->system() != m2->system() || m4->system() != m2->system()) {
        return;
    }
    const staff_idx_t staffIdx = item->staffIdx();
    const double sp = item->spatium();
    const double margin = item->style().valueMM(Sid::multiMeasureRestMargin);
    // r is the item's x in the coordinates of its measure's parent, so subtracting it makes the
    // line ends relative to the item.
    const double r = item->x() + seg->x() + m2->x();
    // s is the start of the first measure's chord-rest area, taking its header into account. e is
    // the end of the last measure's chord-rest area.
    const double s = MeasureLayout::getMeasureStartEndPos(m1, m1->first(SegmentType::ChordRest), staffIdx, m1->header(), true,
                                                          ctx).first;
    const double e = MeasureLayout::getMeasureStartEndPos(m4, m4->first(SegmentType::ChordRest), staffIdx, false, true,
                                                          ctx).second;
    // The left line runs from the first measure's start plus the margin to half a space before the
    // symbol. The right line runs from half a space after the symbol to the last measure's end
    // minus the margin.
    ldata->extenderLine1 = orva::LineF(s + margin + m1->x() - r, 0.0, -tlayout_rests_detail::kMMRestExtenderGap * sp, 0.0);
    ldata->extenderLine2
        = orva::LineF(item->symWidth(ldata->symId) + tlayout_rests_detail::kMMRestExtenderGap * sp, 0.0, e - margin + m4->x() - r, 0.0);
}

// The note-input preview's box covers everything its drawing paints: head, dots, stem and flag,
// ledger lines, accidental and the chosen articulations.
void TLayout::layoutShadowNote(ShadowNote* item, LayoutContext& ctx)
{
    (void)ctx;
    EngravingItem::LayoutData* ldata = item->mutldata();
    // An invalid preview gets an empty box and nothing else is computed.
    if (!item->isValid()) {
        ldata->setBbox(RectF());
        return;
    }
    const MStyle& style = item->style();
    const double sp = item->spatium();
    const double mag = item->mag();
    const SymId head = item->noteheadSymbol();
    const RectF headBox = item->symBbox(head);
    const double w = headBox.width();
    const bool up = item->computeUp();
    const bool flag = item->hasFlag();
    const RectF flagBox = flag ? item->symBbox(item->flagSym()) : RectF();

    // Room for dots starts at head width plus the dot distance. With an up stem and a flag, it
    // reaches at least the flag's right edge. The loop then adds step × (0 + 1 + … + dots−1); for
    // 3 dots, that is 3 steps.
    double dotsRoom = 0.0;
    const int dots = item->duration().dots();
    if (dots > 0) {
        dotsRoom = w + mag * style.valueMM(Sid::dotNoteDistance);
        if (up && flag) {
            dotsRoom = std::max(dotsRoom, w + flagBox.x() + flagBox.width());
        }
        const double step = mag * style.valueMM(Sid::dotDotDistance);
        for (int i = 0; i < dots; ++i) {
            dotsRoom += step * i;
        }
    }
    // The box starts as the head's box, widened by head width plus the dot room.
    RectF box(headBox.x(), headBox.y(), w + dotsRoom, headBox.height());

    if (item->hasStem()) {
        // The stem starts at the head's SMuFL stem anchor and ends at a fixed ±3.5 spaces. It is
        // normalized because an up stem gives a negative height.
        const PointF anchor = item->symSmuflAnchor(head, up ? SmuflAnchorId::stemUpSE : SmuflAnchorId::stemDownNW);
        const double stemWidth = mag * style.valueMM(Sid::stemWidth);
        const double end = (up ? -tlayout_rests_detail::kShadowNoteStemLength : tlayout_rests_detail::kShadowNoteStemLength) * sp;
        // An up stem sits at the head's right edge minus its width; a down stem sits at the head's
        // left edge.
        const double stemX = up ? headBox.x() + w - stemWidth : headBox.x();
        box |= RectF(stemX, anchor.y(), stemWidth, end - anchor.y()).normalized();
        if (flag) {
            // The flag box is placed relative to the stem end, offset by the anchor and the flag's
            // own y.
            box |= RectF(stemX, end + anchor.y() + flagBox.y(), flagBox.width(), flagBox.height());
        }
    }

    if (item->ledgerLinesVisible()) {
        const StaffType* st = item->staffType();
        // step is half a line distance in pixels. The step > 0 check guards the division that
        // converts the staff offset into steps.
        const double step = sp * (st ? st->lineDistance().val() : 1.0) / 2;
        const int lines = st ? st->lines() : 5;
        const double ext = mag * style.valueMM(Sid::ledgerLineLength);
        const double lw = style.valueMM(Sid::ledgerLineWidth);
        const int line = item->lineIndex();
        if (step > 0.0) {
            const double t = item->staffOffset().y() / step;
            auto ledger = [&](int l) {
                // Each ledger is centred on the head, widened by the ledger extension on both
                // sides, at y = step × (l − line) relative to the head.
                box |= RectF(headBox.x() - ext, step * (l - line) - lw / 2, w + 2 * ext, lw);
            };
            for (int l = static_cast<int>(t - 2); l >= line; l -= 2) {
                ledger(l);
            }
            for (int l = static_cast<int>(t + 2 * lines); l <= line; l += 2) {
                ledger(l);
            }
        }
    }

    const SymId accSym = Accidental::subtype2symbol(item->accidentalType());
    if (accSym != SymId::noSym) {
        const RectF acc = item->symBbox(accSym);
        // The accidental's right edge ends the accidental distance left of the head. Subtracting
        // acc.x() aligns its glyph origin, and its vertical position is unchanged.
        const double x = -(acc.width() + mag * style.valueMM(Sid::accidentalNoteDistance));
        box |= acc.translated(x - acc.x(), 0.0);
    }

    if (!item->articulationIds().empty()) {
        // The articulation area starts between the box's left and right, from the segment skyline
        // top (shifted by half a space per line index) down to the box bottom.
        const double top = item->segmentSkylineTopY() - sp / 2 * item->lineIndex();
        RectF art(PointF(box.left(), top), PointF(box.right(), box.bottom()));
        for (SymId id : item->articulationIds()) {
            const double h = item->symHeight(id);
            // With an up stem, non-marcato marks extend the area downward by the mark height plus
            // a space. Otherwise the top rises to at most 0, minus the mark height and a space.
            if (up && !Articulation::symId2ArticulationName(id).contains(u"marcato")) {
                art.setHeight(art.height() + sp + h);
            } else {
                art.setTop(std::min(art.top(), 0.0) - h - sp);
            }
            if (id == SymId::articLaissezVibrerAbove || id == SymId::articLaissezVibrerBelow) {
                // Laissez-vibrer marks widen the area by their width minus half the head width.
                art.setWidth(art.width() + item->symWidth(id) - item->symWidth(head) / 2);
            }
        }
        box |= art.normalized();
    }
    // The union of head, dots, stem, flag, ledgers, accidental and articulations becomes the
    // preview's bounding box.
    ldata->setBbox(box);
}
