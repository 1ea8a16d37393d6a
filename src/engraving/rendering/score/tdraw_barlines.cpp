// Bar lines: thin and thick lines, repeat dots, bracket tips and the on-screen mark of an
// irregular measure.

#include "tdraw.h"
#include "sharedraw.h"

#include "global/log.h"

#include "draw/painter.h"
#include "draw/types/fontmetrics.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftype.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tdraw_barlines_detail {
// Repeat dots, in staff spaces: on a five-line staff (and on their own) they stand this far
// below the top line, in the two middle spaces; on other staves this many line distances
// outside the middle line (or the two middle lines).
constexpr double kRepeatDotUpperY = 1.5;
// Lower dot of the default pair, one staff space below the upper one.
constexpr double kRepeatDotLowerY = 2.5;
constexpr double kRepeatDotMiddleOffset = 0.5;
// The mark of a measure longer or shorter than its time signature is this big (points at the
// default staff space).
constexpr double kIrregularMeasureMarkPointSize = 12.0;

// Draws one bar line from its layout data. Every line spans the same vertical range, ldata->y1 to
// ldata->y2. The switch in drawAll sets penStyle before the first line is drawn, so dashed and
// dotted types take effect.
struct BarLineDrawer {
    const BarLine* item;
    const BarLine::LayoutData* ldata;
    Painter* painter;
    orva::Color color;
    PenStyle penStyle = PenStyle::SolidLine;
    // Starts at -1 so the first line() call always installs a pen. After that the pen is rebuilt
    // only when the width changes.
    double lastWidth = -1.0;
    //! On its own the dots stand in the middle spaces of a five-line staff.
    bool single = false;

    // The x value is the centre of the line, so line(w / 2, w) puts the left edge of the line at x
    // = 0.
    void line(double x, double width)
    {
        if (width != lastWidth) {
            painter->setPen(Pen(color, width, penStyle, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin));
            lastWidth = width;
        }
        const orva::LineF l(x, ldata->y1, x, ldata->y2);
        painter->drawLines(&l, 1);
    }

    // In a score the dot heights come from the staff type's line count (integer division) and line
    // distance, shifted by the staff offset. Example: lines = 5, ld = 1 gives (2 - 0.5) = 1.5 and
    // (2 + 0.5) = 2.5, the same as the defaults. With lines = 1 they come out at -0.5 and 0.5
    // around the single line.
    void dots(double x)
    {
        const double sp = item->spatium();
        double ya = kRepeatDotUpperY * sp;
        double yb = kRepeatDotLowerY * sp;
        if (!single && item->explicitParent()) {
            const StaffType* st = item->staffType();
            if (st) {
                const int lines = st->lines();
                const double ld = st->lineDistance().val();
                const double off = item->staffOffset().y();
                ya = sp * ld * (((lines - 1) / 2) - kRepeatDotMiddleOffset) + off;
                yb = sp * ld * ((lines / 2) + kRepeatDotMiddleOffset) + off;
            }
        }
        item->drawSymbol(SymId::repeatDot, painter, orva::PointF(x, ya));
        item->drawSymbol(SymId::repeatDot, painter, orva::PointF(x, yb));
    }

    // Tips are drawn only on the top and bottom bar lines. Reversed tips are moved left by their
    // own width so that they end at x; normal tips start at x.
    void tips(bool reversed, double x)
    {
        const bool top = item->isTop();
        if (reversed) {
            if (top) {
                item->drawSymbol(SymId::reversedBracketTop, painter,
                                 orva::PointF(x - item->symWidth(SymId::reversedBracketTop), ldata->y1));
            }
            if (item->isBottom()) {
                item->drawSymbol(SymId::reversedBracketBottom, painter,
                                 orva::PointF(x - item->symWidth(SymId::reversedBracketBottom), ldata->y2));
            }
        } else {
            if (top) {
                item->drawSymbol(SymId::bracketTop, painter, orva::PointF(x, ldata->y1));
            }
            if (item->isBottom()) {
                item->drawSymbol(SymId::bracketBottom, painter, orva::PointF(x, ldata->y2));
            }
        }
    }

    // Line widths are read in millimetres and multiplied by the magnification, while the distances
    // between lines are kept unscaled until advance applies m. Example with m = 1, w1 = 1, w2 = 3
    // and endDist = 2 for END: the thin line is centred at 0.5, and the thick line is centred at
    // 0.5 + (0.5 + 1.5 + 2) = 4.5, covering 3 to 6.
    void drawAll()
    {
        const MStyle& style = item->style();
        const double m = item->mag();
        const double w1 = style.valueMM(Sid::barWidth) * m;
        const double w2 = style.valueMM(Sid::endBarWidth) * m;
        const double wd = style.valueMM(Sid::doubleBarWidth) * m;
        const double doubleDist = style.valueMM(Sid::doubleBarDistance);
        const double endDist = style.valueMM(Sid::endBarDistance);
        const double dotSep = style.valueMM(Sid::repeatBarlineDotSeparation);
        const bool tipsOn = style.value(Sid::repeatBarTips).value<bool>();
        // End repeats start with their dots at x = 0, so the first line must clear the dot's width
        // plus the separation.
        const double dw = item->symBbox(SymId::repeatDot).width();
        // The advance adds the drawn widths and then scales the whole sum by the magnification.
        auto advance = [m](double x, double wa, double wb, double d) { return x + (wa / 2 + wb / 2 + d) * m; };

        // A type not listed here draws nothing.
        switch (item->barLineType()) {
        case BarLineType::NORMAL:
            line(w1 / 2, w1);
            break;
        case BarLineType::DASHED:
            penStyle = PenStyle::DashLine;
            line(w1 / 2, w1);
            break;
        case BarLineType::DOTTED:
            penStyle = PenStyle::DotLine;
            line(w1 / 2, w1);
            break;
        case BarLineType::DOUBLE: {
            const double x1 = wd / 2;
            line(x1, wd);
            line(advance(x1, wd, wd, doubleDist), wd);
            break;
        }
        case BarLineType::START_REPEAT: {
            const double x1 = w2 / 2;
            line(x1, w2);
            const double x2 = advance(x1, w2, w1, endDist);
            line(x2, w1);
            dots(x2 + (w1 / 2 + dotSep) * m);
            if (tipsOn) {
                tips(false, 0.0);
            }
            break;
        }
        // Dots come first, then the thin line and the thick line. Reversed tips hang from the
        // right edge of the thick line.
        case BarLineType::END_REPEAT: {
            dots(0.0);
            const double x1 = dw + (w1 / 2 + dotSep) * m;
            line(x1, w1);
            const double x2 = advance(x1, w1, w2, endDist);
            line(x2, w2);
            if (tipsOn) {
                tips(true, x2 + w2 / 2);
            }
            break;
        }
        // This is the end-repeat drawing followed by a mirrored start-repeat drawing, sharing one
        // thick line in the middle.
        case BarLineType::END_START_REPEAT: {
            dots(0.0);
            const double x1 = dw + (w1 / 2 + dotSep) * m;
            line(x1, w1);
            const double x2 = advance(x1, w1, w2, endDist);
            line(x2, w2);
            if (tipsOn) {
                tips(true, x2 + w2 / 2);
            }
            const double x3 = advance(x2, w2, w1, endDist);
            line(x3, w1);
            dots(x3 + (w1 / 2 + dotSep) * m);
            if (tipsOn) {
                tips(false, 0.0);
            }
            break;
        }
        case BarLineType::END: {
            const double x1 = w1 / 2;
            line(x1, w1);
            line(advance(x1, w1, w2, endDist), w2);
            break;
        }
        case BarLineType::REVERSE_END: {
            const double x1 = w2 / 2;
            line(x1, w2);
            line(advance(x1, w2, w1, endDist), w1);
            break;
        }
        case BarLineType::HEAVY:
            line(w2 / 2, w2);
            break;
        case BarLineType::DOUBLE_HEAVY: {
            const double x1 = w2 / 2;
            line(x1, w2);
            line(advance(x1, w2, w2, endDist), w2);
            break;
        }
        }
    }
};

// The measure whose irregular length this bar line marks, or null.
const Measure* barLineIrregularMeasure(const BarLine* item)
{
    const Segment* seg = item->segment();
    if (!seg) {
        return nullptr;
    }
    const Measure* measure = seg->measure();
    if (!measure) {
        return nullptr;
    }
    if (seg->segmentType() == SegmentType::EndBarLine) {
        return measure;
    }
    if (seg->segmentType() != SegmentType::StartRepeatBarLine) {
        return nullptr;
    }
    const Measure* prev = measure->prevMeasure();
    if (!prev) {
        return nullptr;
    }
    // The previous measure's own end bar line carries the mark.
    const BarLine* prevEnd = prev->endBarLine(item->staffIdx(), false);
    if (prevEnd) {
        const Segment* prevSeg = prevEnd->segment();
        if (prevSeg && prevSeg->enabled()) {
            return nullptr;
        }
    }
    return prev;
}

void drawIrregularMeasureMark(const BarLine* item, Painter* painter)
{
    // Measure lengths are compared by cross-multiplying in 64 bits. Example: actual 5/4 against
    // 4/4 gives 20 against 16, so a "+" is drawn; 3/4 against 4/4 gives 12 against 16 and a "-".
    const Measure* measure = barLineIrregularMeasure(item);
    if (!measure) {
        return;
    }
    const Fraction actual = measure->ticks();
    const Fraction nominal = measure->timesig();
    const int64_t lhs = actual.numerator() * nominal.denominator();
    const int64_t rhs = nominal.numerator() * actual.denominator();
    // Multi-measure rests get no mark.
    if (lhs == rhs || measure->mmRestCount() > 0) {
        return;
    }

    const IEngravingConfiguration* conf = item->configuration();
    // Without a configuration the mark is drawn in a fixed grey.
    painter->setPen(conf ? conf->invisibleColor() : orva::Color(0x80, 0x80, 0x80));

    const double sp = item->spatium();
    orva::draw::Font f(orva::String(u"Brisca"), orva::draw::Font::Type::Text);
    // The point size follows the staff's spatium, so the mark grows and shrinks with the staff.
    f.setPointSizeF(sp * kIrregularMeasureMarkPointSize / item->defaultSpatium());
    f.setBold(true);
    painter->setFont(f);

    const orva::String text = lhs > rhs ? orva::String(u"+") : orva::String(u"-");
    const double tw = orva::draw::FontMetrics::boundingRect(f, text).width();
    // The text is shifted left by its own width so that it ends at the bar line, one staff space
    // above its origin.
    painter->drawText(orva::PointF(-tw, -sp), text);
}
}

void TDraw::draw(const BarLine* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawBarLine(item, painter, opt, false);
}

// On its own the bar line is drawn straight, without save/restore. In a score the painter's state
// is saved, so the mask set by TDraw::setMask and any font or pen changes made for the
// irregular-measure mark do not leak past restore.
void sharedraw::drawBarLine(const BarLine* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const BarLine::LayoutData* data = item->ldata();
    ON_ASSERT_FAILED(data) {
        return;
    }
    // On its own: no mask, no mark of an irregular measure.
    if (single) {
        tdraw_barlines_detail::BarLineDrawer drawer { item, data, painter, item->curColor(opt) };
        drawer.single = true;
        drawer.drawAll();
        return;
    }

    painter->save();
    TDraw::setMask(item, painter);

    tdraw_barlines_detail::BarLineDrawer drawer { item, data, painter, item->curColor(opt) };
    drawer.drawAll();

    // The irregular-measure mark appears only on screen, and only when the score asks for it.
    if (!opt.forPrint && item->score() && item->score()->markIrregularMeasures()) {
        tdraw_barlines_detail::drawIrregularMeasureMark(item, painter);
    }

    painter->restore();
}
