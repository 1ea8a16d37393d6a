// Ambitus, bagpipe embellishments, tablature duration symbols and editing aids.

#include "tdraw.h"
#include "sharedraw.h"

#include <cmath>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/lasso.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/timetickanchor.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Brush;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tdraw_ambitus_detail {
// An ambitus head counts as reaching a ledger line within this share of a line distance.
constexpr double kAmbitusLedgerTolerance = 0.1;
// An embellishment's three beam strokes stand 1/1.5 of a staff space apart.
constexpr double kBagpipeBeamStrokesPerSpace = 1.5;
// The stem and beam widths of a tablature beam grid (staff spaces) when its duration font is
// unknown: those of the default duration font.
constexpr double kTabGridDefaultStemWidth = 0.125;
// The stem and beam widths are multiplied by the staff space when a beam grid is drawn, so both
// are in staff spaces.
constexpr double kTabGridDefaultBeamWidth = 0.25;

// Every pen in the ambitus drawing uses flat caps, so a line stops exactly at its end points
// instead of running half a pen width past them, and ledger lines keep the exact length computed
// for them.
Pen flatPen(const orva::Color& color, double width)
{
    return Pen(color, width, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin);
}
}

// Drawn in a score, so the shared routine also draws ledger lines against the staff.
void TDraw::draw(const Ambitus* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawAmbitus(item, painter, opt, false);
}

// Both heads and the connecting line come straight from layout data. Ledger lines are then worked
// out at draw time from the staff at the segment's tick. Y grows downwards and the top staff line
// is at y = 0, so ledger lines above the staff are at negative y and ledger lines below start one
// step past the last line.
void sharedraw::drawAmbitus(const Ambitus* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_ambitus_detail;
    const Ambitus::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    const double sp = item->spatium();
    const orva::Color color = item->curColor(opt);
    // The line width is stored in staff spaces and is turned into score units here.
    painter->setPen(flatPen(color, item->lineWidth().val() * sp));
    item->drawSymbol(item->noteHead(), painter, ldata->topPos);
    item->drawSymbol(item->noteHead(), painter, ldata->bottomPos);
    if (item->hasLine()) {
        painter->drawLine(ldata->line);
    }
    // On its own there is no staff to draw ledger lines against.
    if (single) {
        return;
    }

    const EngravingItem* parent = item->parentItem();
    const Score* score = item->score();
    // Ledger lines need the segment's tick and the staff at that tick. Without a segment parent, a
    // score or a valid track, the heads and line stay drawn but no ledger lines are added.
    if (!parent || !parent->isSegment() || !score || item->track() == orva::nidx) {
        return;
    }
    const Fraction tick = static_cast<const Segment*>(parent)->tick();
    const Staff* staff = score->staff(item->staffIdx());
    if (!staff) {
        return;
    }
    const MStyle& style = item->style();
    // Example: sp = 5 and line distance 1 give step = 5 and a tolerance of 0.5. On a five-line
    // staff the lines are at 0, 5, 10, 15 and 20.
    const double step = sp * staff->lineDistance(tick);
    const int lines = staff->lines(tick);
    const double ext = sp * style.value(Sid::ledgerLineLength).toReal();
    const double tol = step * kAmbitusLedgerTolerance;
    const double headWidth = item->headWidth();
    painter->setPen(flatPen(color, sp * style.value(Sid::ledgerLineWidth).toReal()));

    const orva::PointF top = ldata->topPos;
    // Ledger lines above the staff are drawn from -step upwards until they pass the head. With
    // step 5, tol 0.5 and top.y = -10, the loop draws at -5 and -10 (-10 >= -10.5) and stops at
    // -15. With top.y = -4.6, the check -5.1 <= -5 still gives one line at -5, because the
    // tolerance lets a head slightly short of a line count as reaching it.
    if (top.y() - tol <= -step) {
        for (double y = -step; y >= top.y() - tol; y -= step) {
            // Each ledger line covers the head's width plus the style's ledger extension on both
            // sides.
            painter->drawLine(orva::LineF(top.x() - ext, y, top.x() + headWidth + ext, y));
        }
    }
    const orva::PointF bottom = ldata->bottomPos;
    // The first ledger line below the staff is at step * lines. With five lines and step 5 it is
    // at y = 25, and a bottom head at y = 30 gets lines at 25 and 30.
    double y = step * lines;
    if (bottom.y() + tol >= y) {
        for (; y <= bottom.y() + tol; y += step) {
            painter->drawLine(orva::LineF(bottom.x() - ext, y, bottom.x() + headWidth + ext, y));
        }
    }
}

// Every coordinate comes from the layout data. One pen serves the stems and ledger lines; heads
// and flags are drawn as symbols at their stored points.
void TDraw::draw(const BagpipeEmbellishment* item, Painter* painter, const PaintOptions& opt)
{
    const BagpipeEmbellishment::LayoutData* data = item->ldata();
    ON_ASSERT_FAILED(data) {
        return;
    }
    const orva::Color color = item->curColor(opt);
    painter->setPen(Pen(color, data->stemLineW, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin));
    for (const BagpipeEmbellishment::BagpipeNoteData& nd : data->notesData) {
        item->drawSymbol(data->headsym, painter, nd.headXY);
        painter->drawLine(nd.stemLine);
        if (data->isDrawFlag) {
            item->drawSymbol(data->flagsym, painter, nd.flagXY);
        }
        const orva::LineF& l = nd.ledgerLine;
        // A ledger line whose four coordinates all lie within 1e-7 of zero marks a note with no
        // ledger line, so it is skipped rather than drawn as a dot at the origin.
        const bool noLedger = std::abs(l.x1()) <= 1e-7 && std::abs(l.y1()) <= 1e-7 && std::abs(l.x2()) <= 1e-7
                              && std::abs(l.y2()) <= 1e-7;
        if (!noLedger) {
            painter->drawLine(l);
        }
    }
    if (data->isDrawBeam) {
        painter->setPen(Pen(color, data->beamLineW, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin));
        // Example: spatium 6 gives d = 4, so the three beam strokes are at beamY, beamY + 4 and
        // beamY + 8, all from beamX1 to beamX2.
        const double d = data->spatium / tdraw_ambitus_detail::kBagpipeBeamStrokesPerSpace;
        const double y = data->beamY;
        for (int i = 0; i < 3; ++i) {
            painter->drawLine(orva::LineF(data->beamX1, y + i * d, data->beamX2, y + i * d));
        }
    }
}

// Draws either the duration text in the tablature's duration font or a stem-and-beam grid. All
// drawing happens in a painter scaled by the symbol's magnification, which is undone by the
// inverse scale at the end rather than by save/restore.
void TDraw::draw(const TabDurationSymbol* item, Painter* painter, const PaintOptions& opt)
{
    const StaffType* tab = item->tab();
    if (!tab) {
        return;
    }
    // When there is no previous chord rest, or no measure on either side, the symbol is drawn, so
    // the first duration of a piece always shows.
    if (item->isRepeat() && tab->symRepeat() == TablatureSymbolRepeat::SYSTEM) {
        // A duration repeated within a system is shown only at the start of a system.
        const EngravingItem* parent = item->parentItem();
        const ChordRest* cr = parent && parent->isChordRest() ? static_cast<const ChordRest*>(parent) : nullptr;
        const ChordRest* prev = cr ? prevChordRest(cr) : nullptr;
        const Measure* pm = prev ? prev->measure() : nullptr;
        const Measure* m = cr ? cr->measure() : nullptr;
        if (pm && m && pm->system() == m->system()) {
            return;
        }
    }
    const TabDurationSymbol::LayoutData* ldata = item->ldata();
    const double mag = item->magS();
    painter->setPen(Pen(item->curColor(opt), 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    // The closing scale divides by mag, so a zero magnification returns before any scaling. The
    // pen set just above stays on the painter.
    if (mag == 0.0) {
        return;
    }
    painter->scale(mag, mag);
    if (ldata->beamGrid == TabBeamGrid::NONE) {
        painter->setFont(tab->durationFont());
        painter->drawText(orva::PointF(), item->text());
    } else {
        // A font index past the end of the duration-font table falls back to the default widths.
        const std::vector<TablatureDurationFont>& fonts = StaffType::durationFonts();
        const size_t idx = tab->durationFontIdx();
        const double sp = item->spatium();
        const double stemWidth = idx < fonts.size() ? fonts[idx].gridStemWidth : tdraw_ambitus_detail::kTabGridDefaultStemWidth;
        const double beamWidth = idx < fonts.size() ? fonts[idx].gridBeamWidth : tdraw_ambitus_detail::kTabGridDefaultBeamWidth;
        Pen pen = painter->pen();
        pen.setCapStyle(PenCapStyle::FlatCap);
        pen.setWidthF(sp * stemWidth);
        painter->setPen(pen);
        // The layout bbox is in scaled units, so its top is divided by mag to match the scaled
        // painter. The stem runs from that y to the baseline at y = 0.
        const double b = ldata->bbox().y() / mag;
        painter->drawLine(orva::LineF(0.0, b, 0.0, 0.0));
        if (ldata->beamGrid == TabBeamGrid::MEDIALFINAL) {
            pen.setWidthF(sp * beamWidth);
            painter->setPen(pen);
            const int n = ldata->beamLevel();
            if (n >= 1) {
                // The first beam is centred half a beam width inside b, so its outer edge lines up
                // with the stem end. The remaining beams step towards y = 0. Example: b = -10 and
                // sp * beamWidth = 2 give y = -9. With n = 3, stepY = -3, so beams are drawn at
                // -9, -6 and -3, each from beamLength back to the stem.
                double y = b + 0.5 * sp * beamWidth;
                const double stepY = y / n;
                for (int i = 0; i < n; ++i) {
                    painter->drawLine(orva::LineF(ldata->beamLength, y, 0.0, y));
                    y -= stepY;
                }
            }
        }
    }
    painter->scale(1.0 / mag, 1.0 / mag);
}

// Drawn in a score, so the icon is placed in its layout box instead of at the origin.
void TDraw::draw(const ActionIcon* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawActionIcon(item, painter, opt, false);
}

void sharedraw::drawActionIcon(const ActionIcon* item, Painter* painter, const PaintOptions&, bool single)
{
    painter->setFont(item->iconFont());
    // The icon code becomes a one-character string in the icon font.
    const orva::String icon(orva::Char(item->icon()));
    if (single) {
        painter->drawText(orva::PointF(), icon);
        return;
    }
    // Centred horizontally and vertically in the box.
    painter->drawText(item->ldata()->bbox(), 0x84, icon);
}

// Fills the lasso rectangle and outlines it with a border whose width is divided by the world
// transform's horizontal scale. The border therefore keeps a constant device width at any zoom.
// Example: m11 = 4 and GUI scaling 1 give 0.5 score units, which is 2 device units.
void TDraw::draw(const Lasso* item, Painter* painter, const PaintOptions&)
{
    const IEngravingConfiguration* conf = item->configuration();
    painter->setBrush(Brush(conf ? conf->lassoColor() : orva::Color::fromString("#00323200")));
    const double m11 = painter->worldTransform().m11();
    const double scaling = conf ? conf->guiScaling() : 1.0;
    // A zero scale would divide by zero, so it gives a zero-width pen instead.
    const double width = m11 != 0.0 ? 2.0 / m11 * scaling : 0.0;
    painter->setPen(Pen(conf ? conf->selectionColor(0, true, false) : orva::Color(0x00, 0x65, 0xBF), width));
    const orva::RectF r = item->ldata()->bbox();
    painter->drawRects(&r, 1);
}

// Draws only on screen: a filled rectangle without outline in the voice's colour. The tint is
// chosen by whether the anchor lies in the main region and by the layout's darker flag.
void TDraw::draw(const TimeTickAnchor* item, Painter* painter, const PaintOptions& opt)
{
    if (opt.forPrint) {
        return;
    }
    const TimeTickAnchor::DrawRegion region = item->drawRegion();
    if (region == TimeTickAnchor::DrawRegion::OUT_OF_RANGE) {
        return;
    }
    const bool darker = static_cast<const TimeTickAnchor::LayoutData*>(item->ldata())->darker;
    const IEngravingConfiguration* conf = item->configuration();
    orva::Color color = conf ? conf->voiceColor(item->voiceIdx()) : orva::Color::BLACK;
    if (region == TimeTickAnchor::DrawRegion::MAIN_REGION) {
        // Each region has its own pair of tint factors, and the darker flag picks the smaller
        // factor of the pair.
        color.applyTint(darker ? 0.45 : 0.55);
    } else {
        color.applyTint(darker ? 0.75 : 0.85);
    }
    painter->setBrush(Brush(color));
    painter->setNoPen();
    const orva::RectF r = item->ldata()->bbox();
    painter->drawRects(&r, 1);
}
