// Diagnostic overlays over a painted page (shapes, skylines, segment and system outlines, the
// element tree), each switched on by a debugging option of the configuration.

#include "debugpaint.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "global/log.h"

#include "draw/painter.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace debugpaint_detail {
// The outline of selected items in the diagnostics tools.
const Color kElementTreeSelectedColor(0xA4, 0x00, 0x00, 0xFF);

// Square caps and bevel joins. Callers that divide the width by zoomOf's factor get outlines that
// stay the same thickness on screen at any zoom; callers that pass a fixed width get lines that
// grow and shrink with the page.
Pen debugPen(const Color& c, double width, PenStyle style = PenStyle::SolidLine)
{
    return Pen(c, width, style, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin);
}

Brush emptyBrush()
{
    return Brush(Color::BLACK, BrushStyle::NoBrush);
}

// The winding fill rule makes overlapping rectangles of one shape fill as a single area. Under an
// even-odd rule, the places where they overlap would be left as holes.
PainterPath shapePath(const Shape& shape)
{
    PainterPath path;
    path.setFillRule(PainterPath::FillRule::WindingFill);
    for (const RectF& r : shape.toRects()) {
        path.addRect(r);
    }
    return path;
}

// The pen width of n device pixels at the painter's zoom.
double zoomOf(const Painter& painter, const IEngravingConfiguration* conf)
{
    // The factor is the transform's horizontal scale divided by the GUI scaling. For example, a
    // scale of 3 with a GUI scaling of 1.5 gives 2, so a pen of 3.0 / k is 1.5 page units wide. A
    // null configuration, a non-positive scaling and a non-finite or non-positive result all fall
    // back to 1, so dividing by the factor never blows up.
    const double gui = conf ? conf->guiScaling() : 1.0;
    const double k = painter.worldTransform().m11() / (gui > 0.0 ? gui : 1.0);
    return k > 0.0 && std::isfinite(k) ? k : 1.0;
}


// Only real measures reach f; frames and other measure bases are skipped. The system is passed
// along so callers can add its offset.
template<typename F>
void forEachMeasure(const Page* page, F f)
{
    for (const System* system : page->systems()) {
        for (const MeasureBase* mb : system->measures()) {
            if (mb->isMeasure()) {
                f(system, static_cast<const Measure*>(mb));
            }
        }
    }
}
}

Color tes::engraving::rendering::score::colorForPointer(const void* p)
{
    // The standard hash of a pointer may be the address itself, which gives neighbouring
    // items the same colour: mix it first (the finaliser of splitmix64).
    uint64_t x = static_cast<uint64_t>(std::hash<const void*> {}(p));
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    x ^= x >> 31;
    // Only the low 32 bits of the mixed value feed the colour.
    const uint32_t h = static_cast<uint32_t>(x);
    auto component = [](uint32_t v) {
        // Maps the low 16 bits onto 0..255 by truncation, then raises the result to at least 30.
        // For example, 32768 gives 127.5, which truncates to 127.
        const int c = static_cast<int>(std::trunc(static_cast<double>(v % 65536) / 65536.0 * 255.0));
        return std::max(30, std::min(255, c));
    };
    const int r = component(h);
    // Green is taken from the upper 16 bits, so it varies independently of red.
    const int g = component(h / 65536);
    // Red and green are each at most 255, so blue is at least 600 − 510 = 90. For example, r = 200
    // and g = 250 give b = 150. An alpha of 128 lets overlapping fills and the page show through.
    const int b = std::min(255, 600 - r - g);
    return Color(r, g, b, 128);
}

void DebugPaint::paintPageDebug(Painter& painter, const Page* page, const std::vector<const EngravingItem*>& items)
{
    using namespace debugpaint_detail;
    // The debugging options come from the first item's configuration, so with no items there is
    // nothing to read them from.
    if (items.empty()) {
        return;
    }
    const IEngravingConfiguration* conf = items.front()->configuration();
    if (!conf) {
        return;
    }
    const IEngravingConfiguration::DebuggingOptions options = conf->debuggingOptions();
    if (!options.anyEnabled()) {
        return;
    }
    ON_ASSERT_FAILED(page) {
        return;
    }
    const Score* score = page->score();
    ON_ASSERT_FAILED(score) {
        return;
    }

    const double k = zoomOf(painter, conf);
    // The save and restore bracket all pen and brush changes. Each translation below is undone
    // right after its drawing, so every overlay starts from the page origin.
    painter.save();

    for (const EngravingItem* item : items) {
        // Item overlays are painted first, so the page-wide overlays lie on top of them.
        paintElementDebug(painter, item);
    }

    if (options.showSystemBoundingRects) {
        painter.setBrush(emptyBrush());
        painter.setPen(debugPen(Color::BLACK, 3.0 / k));
        for (const System* system : page->systems()) {
            const PointF pos = system->pos();
            painter.translate(pos);
            const RectF b = system->ldata()->bbox();
            // The outline starts minTop above the system and reaches minBottom below its bounding
            // box.
            painter.drawRect(RectF(0.0, -system->minTop(), b.width(), b.height() + system->minBottom() + system->minTop()));
            painter.translate(-pos);
        }
    }

    if (options.showSkylines) {
        for (const System* system : page->systems()) {
            for (const SysStaff* ss : system->staves()) {
                // Hidden staves draw no skyline. Each visible one is painted at its own offset
                // inside the system.
                if (!ss->show()) {
                    continue;
                }
                const PointF pos(system->x(), system->y() + ss->y());
                painter.translate(pos);
                ss->skyline().paint(painter, 3.0);
                painter.translate(-pos);
            }
        }
    }

    const size_t nstaves = score->nstaves();
    if (options.colorSegmentShapes) {
        // A NoPen pen draws only the fill, with no outline.
        Pen pen = debugPen(Color::BLACK, 1.0, PenStyle::NoPen);
        painter.setPen(pen);
        forEachMeasure(page, [&](const System* system, const Measure* m) {
            for (const Segment* s = m->first(); s; s = s->next()) {
                if (!s->enabled()) {
                    continue;
                }
                // Each enabled segment gets its own colour. Its staff shapes are placed at the
                // segment's x within its measure and system, and at each staff's page y.
                painter.setBrush(Brush(colorForPointer(s)));
                for (size_t i = 0; i < nstaves; ++i) {
                    const PointF pos(s->pos().x() + m->pos().x() + system->pos().x(), system->staffYpage(i));
                    painter.translate(pos);
                    painter.drawPath(shapePath(s->staffShape(i)));
                    painter.translate(-pos);
                }
            }
        });
    }

    if (options.showSegmentShapes) {
        painter.setBrush(emptyBrush());
        const Color c(0xEE, 0xEE, 0x90, 0xFF);
        forEachMeasure(page, [&](const System* system, const Measure* m) {
            for (const Segment* s = m->first(); s; s = s->next()) {
                // Disabled segments are outlined with dots instead of being skipped.
                painter.setPen(debugPen(c, 2.0 / k, s->enabled() ? PenStyle::SolidLine : PenStyle::DotLine));
                for (size_t i = 0; i < nstaves; ++i) {
                    const PointF pos(s->pos().x() + m->pos().x() + system->pos().x(), system->staffYpage(i));
                    painter.translate(pos);
                    s->staffShape(i).paint(painter);
                    painter.translate(-pos);
                }
            }
        });
    }

    if (options.showHideStaffIfEmpty) {
        const PropertyValue spv = score->style().value(Sid::spatium);
        // When the spatium style value is invalid, S is 0 and the rectangle is exactly the staff.
        // Otherwise the rectangle reaches one spatium above and one below. Red marks ON, blue
        // marks OFF, and AUTO draws nothing.
        const double S = spv.isValid() ? spv.toReal() : 0.0;
        painter.setPen(debugPen(Color::BLACK, 1.0, PenStyle::NoPen));
        forEachMeasure(page, [&](const System*, const Measure* m) {
            for (size_t i = 0; i < nstaves; ++i) {
                const AutoOnOff v = m->hideStaffIfEmpty(i);
                if (v == AutoOnOff::AUTO) {
                    continue;
                }
                painter.setBrush(Brush(v == AutoOnOff::ON ? Color(0xFF, 0x00, 0x00, 0x80) : Color(0x00, 0x00, 0xFF, 0x80)));
                const RectF r = m->staffPageBoundingRect(i);
                painter.drawRect(RectF(r.x(), r.y() - S, r.width(), r.height() + 2.0 * S));
            }
        });
    }

    // Measures are marked only after the corruption check has run. The fixed width of 4 scales
    // with the zoom.
    if (options.markCorruptedMeasures && score->corruptionChecked()) {
        painter.setPen(debugPen(Color::RED, 4.0));
        painter.setBrush(emptyBrush());
        const double S = score->style().spatium();
        forEachMeasure(page, [&](const System*, const Measure* m) {
            for (size_t i = 0; i < nstaves; ++i) {
                if (!m->corrupted(i)) {
                    continue;
                }
                const RectF r = m->staffPageBoundingRect(i);
                painter.drawRect(RectF(r.x(), r.y() - S, r.width(), r.height() + 2.0 * S));
            }
        });
    }

    painter.restore();
}

void DebugPaint::paintElementDebug(Painter& painter, const EngravingItem* item)
{
    using namespace debugpaint_detail;
    if (!item) {
        return;
    }
    // With no configuration, the default options apply, so only the selection outline can still
    // appear.
    const IEngravingConfiguration* conf = item->configuration();
    const IEngravingConfiguration::DebuggingOptions options = conf ? conf->debuggingOptions()
                                                              : IEngravingConfiguration::DebuggingOptions();
    bool sel = false;
    const Score* score = item->score();
    if (score && score->elementsProvider()) {
        sel = score->elementsProvider()->isSelected(item);
    }

    const PointF pos = item->pagePos();
    // Every return after this point must undo the translation first, because the painter is shared
    // with the rest of the page.
    painter.translate(pos);

    RectF b = item->ldata()->bbox();
    // A segment with a zero-height box is given a height of 10 so that its outline can still be
    // seen.
    if (item->isSegment() && std::abs(b.height()) < kLayoutTolerance) {
        b.setHeight(10.0);
        LOGD() << "Segment bbox height is null";
    }
    if (b.width() <= 0.0 || b.height() <= 0.0) {
        painter.translate(-pos);
        return;
    }

    const ElementType t = item->type();
    // Frames, pages, systems and staff lines cover large areas, so filling them would hide the
    // page beneath.
    const bool frameOrPage = t == ElementType::STAFF_LINES || t == ElementType::PAGE || t == ElementType::SYSTEM
                             || t == ElementType::HBOX || t == ElementType::VBOX || t == ElementType::TBOX
                             || t == ElementType::FBOX;
    if (options.colorElementShapes && !frameOrPage) {
        painter.setPen(debugPen(Color::BLACK, 1.0, PenStyle::NoPen));
        painter.setBrush(Brush(colorForPointer(item)));
        painter.drawPath(shapePath(item->ldata()->shape()));
    }

    if (options.showElementMasks) {
        painter.setPen(debugPen(Color::BLACK, 1.0));
        painter.setBrush(Brush(Color::BLACK, BrushStyle::BDiagPattern));
        painter.drawPath(shapePath(item->ldata()->mask()));
    }

    if (options.showLineAttachPoints && t == ElementType::NOTE) {
        painter.setPen(debugPen(Color::RED, 1.0));
        painter.setBrush(Brush(Color::RED));
        // Dots with a radius of a tenth of a space are drawn at each attach point, in the note's
        // own coordinates.
        const double r = 0.1 * item->spatium();
        for (const Note::LineAttachPoint& p : static_cast<const Note*>(item)->lineAttachPoints()) {
            painter.drawEllipse(RectF(p.pos.x() - r, p.pos.y() - r, 2.0 * r, 2.0 * r));
        }
    }

    if (sel || options.showElementBoundingRects) {
        const double k = zoomOf(painter, conf);
        // Selected items are outlined twice as thick, in widths kept constant on screen.
        painter.setPen(debugPen(kElementTreeSelectedColor, (item->selected() ? 2.0 : 1.0) / k));
        painter.setBrush(emptyBrush());
        painter.drawRect(b);
    }

    painter.translate(-pos);
}
