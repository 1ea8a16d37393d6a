// Fret diagrams and string tunings.

#include "tdraw.h"
#include "diagramgeometry.h"
#include "sharedraw.h"

#include "global/log.h"

#include "draw/painter.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tdraw_diagrams_detail {
// A diagram drawn on its own puts its fret number this share of the string distance from the
// grid, as the layout does.
constexpr double kSingleFretNumberGapShare = kFretNumberGapShare;
// Dots' outlines and crosses are drawn this many string line widths thick.
constexpr double kFretDotPenWidth = 1.2;
constexpr double kFretCrossPenWidth = 1.8;
// Open and muted string markers are drawn this many string line widths thick (a diagram drawn
// on its own a little bolder); a slur-style barre's outline this share of one.
constexpr double kFretMarkerPenWidth = 1.2;
constexpr double kLoneFretMarkerPenWidth = 1.44;
constexpr double kBarreSlurPenShare = 0.25;
// The string tunings mark: drawn this many staff spaces thick; its two corner arcs start at
// this share of its height and are this share of it across; its stem starts at this share.
constexpr double kStringTuningsPenWidth = 0.15;
constexpr double kStringTuningsArcTop = 0.46;
constexpr double kStringTuningsArcSize = 0.2;
constexpr double kStringTuningsStemTop = 0.66;

// The measures of a diagram's grid, in score units.
struct FretGrid {
    double stringLineWidth = 0.0;
    double nutLineWidth = 0.0;
    double nutY = 0.0;
    double stringDist = 0.0;
    double fretDist = 0.0;
    double markerSize = 0.0;
    double markerY = 0.0;
    double stringsTop = 0.0;
    double stringsExtension = 0.0;
    double dotDiameter = 0.0;
    double fretNumberOffset = 0.0;
};

// Every measure comes from layout; on its own (single) a diagram keeps its nut at the top
// line, its strings on the grid, and takes the style's dot size, unscaled.
FretGrid fretGrid(const FretDiagram* item, bool single)
{
    FretGrid g;
    const FretDiagram::LayoutData* ldata = item->ldata();
    g.stringLineWidth = ldata->stringLineWidth;
    g.nutLineWidth = ldata->nutLineWidth;
    g.stringDist = ldata->stringDist;
    g.fretDist = ldata->fretDist;
    g.markerSize = ldata->markerSize;
    if (!single) {
        g.nutY = ldata->nutY;
        g.markerY = ldata->markerY;
        g.stringsTop = ldata->fretExtendedOffset;
        g.stringsExtension = ldata->topOffset;
        g.dotDiameter = ldata->dotDiameter;
        g.fretNumberOffset = ldata->fretNumPadding;
        return g;
    }
    g.dotDiameter = item->style().valueMM(Sid::fretDotSpatiumSize);
    g.fretNumberOffset = kSingleFretNumberGapShare * g.stringDist;
    g.markerY = -g.fretDist - g.markerSize * 0.5;
    return g;
}

void drawThinLine(Painter* painter, double x1, double y1, double x2, double y2)
{
    painter->drawLine(LineF(x1, y1, x2, y2));
}
}

// Draws the nut, strings, frets, dots, open and muted markers, barres, fret number and, in a
// score, fingering, in that order. A horizontal diagram is drawn as a vertical one inside a
// painter rotated by -90 degrees. Its fret number and fingering rotate back to stay upright. The
// save made for the rotation is restored at the very end.
void sharedraw::drawFretDiagram(const FretDiagram* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_diagrams_detail;
    ON_ASSERT_FAILED(item->ldata()) {
        return;
    }
    const FretDiagram::LayoutData* ldata = item->ldata();
    const FretGrid g = fretGrid(item, single);
    const int strings = item->strings();
    const int frets = item->frets();
    // Example: 6 strings at stringDist 5 give gw = 25. A single string gives 0.
    const double gw = g.stringDist * (strings - 1);
    const bool horizontal = item->orientation() == Orientation::HORIZONTAL;

    if (horizontal) {
        painter->save();
        painter->rotate(-90.0);
        painter->translate(-gw, 0.0);
    }
    Pen pen(item->curColor(opt), g.nutLineWidth, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin);
    painter->setPen(pen);
    // The nut reaches half a string width past each outer string, so it covers their edges.
    drawThinLine(painter, -g.stringLineWidth * 0.5, g.nutY, gw + g.stringLineWidth * 0.5, g.nutY);

    pen.setWidthF(g.stringLineWidth);
    painter->setPen(pen);
    // In a score the strings run half a line width plus the layout's extension past the last fret.
    const double stringsBottom = single ? frets * g.fretDist
                                 : frets * g.fretDist + g.stringLineWidth * 0.5 + g.stringsExtension;
    for (int i = 0; i < strings; ++i) {
        const double x = i * g.stringDist;
        drawThinLine(painter, x, single ? 0.0 : g.stringsTop, x, stringsBottom);
    }
    // Fret lines start at 1 because fret 0 is the nut.
    for (int j = 1; j <= frets; ++j) {
        drawThinLine(painter, 0.0, j * g.fretDist, gw, j * g.fretDist);
    }

    // Dots
    Pen dotPen = pen;
    dotPen.setWidthF(kFretDotPenWidth * g.stringLineWidth);
    if (single) {
        dotPen.setCapStyle(PenCapStyle::RoundCap);
    }
    const double d = g.dotDiameter;
    for (const auto& [string, dots] : item->dots()) {
        for (const FretItem::Dot& dot : dots) {
            // Dots on fret 0 or below are skipped.
            if (dot.fret <= 0) {
                continue;
            }
            // The pen is set again for every dot because the filled-circle case clears it with
            // setNoPen.
            painter->setPen(dotPen);
            const double x = string * g.stringDist - d * 0.5;
            // The dot box is centred on the string and in the middle of its fret cell. Example:
            // fret 2, fretDist 10 and d = 4 give y = 10 + 5 - 2 = 13, so the box spans 13 to 17
            // around 15.
            const double y = (dot.fret - 1) * g.fretDist + g.fretDist * 0.5 - d * 0.5;
            switch (dot.dtype) {
            case FretDotType::CROSS: {
                Pen crossPen = dotPen;
                crossPen.setWidthF(kFretCrossPenWidth * g.stringLineWidth);
                painter->setPen(crossPen);
                drawThinLine(painter, x, y, x + d, y + d);
                drawThinLine(painter, x + d, y, x, y + d);
                break;
            }
            case FretDotType::SQUARE:
                painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
                painter->drawRect(RectF(x, y, d, d));
                break;
            case FretDotType::TRIANGLE:
                drawThinLine(painter, x, y + d, x + d * 0.5, y);
                drawThinLine(painter, x + d * 0.5, y, x + d, y + d);
                drawThinLine(painter, x + d, y + d, x, y + d);
                break;
            // Any dot type not handled above, the plain dot included, is a filled circle in the
            // pen colour.
            default:
                painter->setBrush(Brush(dotPen.color()));
                painter->setNoPen();
                painter->drawEllipse(RectF(x, y, d, d));
                break;
            }
        }
    }

    // Open and muted string markers
    Pen markerPen = dotPen;
    markerPen.setWidthF((single ? kLoneFretMarkerPenWidth : kFretMarkerPenWidth) * g.stringLineWidth);
    // The brush is cleared so circle markers are outlined. Marker types other than circle and
    // cross draw nothing.
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    painter->setPen(markerPen);
    const double m = g.markerSize;
    for (const auto& [string, marker] : item->markers()) {
        const double x = string * g.stringDist - m * 0.5;
        const double y = g.markerY;
        if (marker.mtype == FretMarkerType::CIRCLE) {
            painter->drawEllipse(RectF(x, y, m, m));
        } else if (marker.mtype == FretMarkerType::CROSS) {
            drawThinLine(painter, x, y, x + m, y + m);
            drawThinLine(painter, x, y + m, x + m, y);
        }
    }

    // Barres: slur paths from layout, or straight lines (always straight on their own)
    if (!item->barres().empty()) {
        // The slur-style barre strokes and fills the paths computed by layout, with a pen a
        // quarter of a string width thick.
        if (!single && item->style().value(Sid::barreAppearanceSlur).value<bool>()) {
            Pen slurPen = pen;
            slurPen.setWidthF(g.stringLineWidth * kBarreSlurPenShare);
            slurPen.setCapStyle(PenCapStyle::RoundCap);
            slurPen.setJoinStyle(PenJoinStyle::RoundJoin);
            painter->setPen(slurPen);
            painter->setBrush(Brush(slurPen.color()));
            for (const PainterPath& path : ldata->slurPaths) {
                painter->drawPath(path);
            }
        } else {
            Pen barrePen = pen;
            barrePen.setWidthF(d * item->style().value(Sid::barreLineWidth).toReal());
            barrePen.setCapStyle(PenCapStyle::RoundCap);
            painter->setPen(barrePen);
            for (const auto& [fret, barre] : item->barres()) {
                const double y = (fret - 1) * g.fretDist + g.fretDist * 0.5;
                // An end string of -1 carries the barre to the last string. The line lies in the
                // middle of its fret.
                const double x2 = barre.endString == -1 ? gw : barre.endString * g.stringDist;
                drawThinLine(painter, barre.startString * g.stringDist, y, x2, y);
            }
        }
    }

    // Fret number
    if (item->fretOffset() > 0) {
        Font f = item->fretNumFont();
        f.setPointSizeF(f.pointSizeF() * item->spatium() / item->defaultSpatium());
        painter->setFont(f);
        const String text = single ? String::number(item->fretOffset() + 1) : ldata->fretText;
        const bool right = item->numPos() != 0;
        // In a vertical diagram the number is centred on the first fret's height, starting just
        // right of the grid or ending just left of it.
        if (!horizontal) {
            const double gap = single ? kSingleFretNumberGapShare * g.stringDist : g.fretNumberOffset;
            if (right) {
                painter->drawText(RectF(gw + gap, 0.0, 0.0, g.fretDist), AlignLeft | AlignVCenter | TextDontClip, text);
            } else {
                painter->drawText(RectF(-gap, 0.0, 0.0, g.fretDist), AlignRight | AlignVCenter | TextDontClip, text);
            }
        } else {
            // Undoes the outer -90 degree rotation, so the number reads upright beside the
            // horizontal grid.
            painter->save();
            painter->translate(gw, 0.0);
            painter->rotate(90.0);
            if (right) {
                painter->drawText(RectF(0.0, 0.0, 0.0, 0.0), AlignLeft | AlignBottom | TextDontClip, text);
            } else {
                painter->drawText(RectF(0.0, gw, 0.0, 0.0), AlignLeft | TextDontClip, text);
            }
            painter->restore();
        }
    }
    // Fingering (score pages only)
    if (!single && !ldata->fingeringItems.empty()) {
        Font f = item->fingeringFont();
        f.setPointSizeF(f.pointSizeF() * item->spatium() / item->defaultSpatium());
        for (const FretDiagram::LayoutData::FingeringItem& fi : ldata->fingeringItems) {
            painter->save();
            painter->setFont(f);
            if (horizontal) {
                painter->translate(gw, 0.0);
                painter->rotate(90.0);
            }
            painter->drawText(fi.pos, fi.text);
            painter->restore();
        }
    }
    if (horizontal) {
        painter->restore();
    }
}

void TDraw::draw(const FretDiagram* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawFretDiagram(item, painter, opt, false);
}

// With any string visible the tunings are drawn as ordinary text. Otherwise a small outlined tray
// with a stem is drawn inside the layout bbox.
void TDraw::draw(const StringTunings* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_diagrams_detail;
    if (!item->noStringVisible()) {
        drawTextBase(item, painter, opt);
        return;
    }
    // No string shown: a small tray with a stem stands for the tunings.
    const RectF b = item->ldata()->bbox();
    const double x = b.x();
    const double y = b.y();
    const double w = b.width();
    const double h = b.height();
    painter->setPen(Pen(item->curColor(opt), kStringTuningsPenWidth * item->spatium(), PenStyle::SolidLine, PenCapStyle::RoundCap,
                        PenJoinStyle::RoundJoin));
    PainterPath path;
    path.moveTo(x, y);
    // The outline goes from the top-left corner down into a left corner arc, across to a right
    // corner arc and back up to the top-right. Example: h = 10 places both arcs from y + 4.6, each
    // 2 units across.
    path.arcTo(RectF(x, y + kStringTuningsArcTop * h, kStringTuningsArcSize * h, kStringTuningsArcSize * h), 180.0, 90.0);
    path.arcTo(RectF(x + w - kStringTuningsArcSize * h, y + kStringTuningsArcTop * h, kStringTuningsArcSize * h,
                     kStringTuningsArcSize * h), 270.0, 90.0);
    path.lineTo(x + w, y);
    // The stem is a separate subpath, from 0.66 of the height down to the bottom, at the
    // horizontal centre.
    path.moveTo(x + w * 0.5, y + kStringTuningsStemTop * h);
    path.lineTo(x + w * 0.5, y + h);
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    painter->drawPath(path);
}
