/*
 * Paints one notation's score for the screen and for PDF, print and PNG output by handing options
 * to the injected score renderer. Each public paint entry fills in an Options value and passes it
 * to doPaint. doPaint installs paintPageSheet as the page-sheet hook, so the renderer calls back
 * for the sheet under every page. For non-print output it then lets the notation's interaction
 * paint on top. While the score is printing the sheet gets at most a white fill; on screen it gets
 * the configured background, a border and, when enabled, margin lines. Configuration lookups fall
 * back to fixed defaults when a service is not registered.
 */
#include "notationpainting.h"

#include "global/log.h"
#include "global/profiler/profiler.h"

#include <QPixmap>

#include "draw/painter.h"
#include "draw/types/brush.h"
#include "draw/types/pen.h"

#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/iengravingconfiguration.h"

#include "notation/inotationconfiguration.h"
#include "ui/iuiconfiguration.h"

#include "notation.h"
#include "notationinteraction.h"

using namespace tes::notation;
using namespace tes::engraving;
using namespace orva::draw;

namespace {
// 0.07 mm at 1200 units per inch.
constexpr double kPageSheetBorderWidth = 3.3070866141732287;
}

// The notation is kept as a raw pointer and never deleted here; if it is null, score() yields null
// and every method returns early or answers its default.
NotationPainting::NotationPainting(Notation* notation, const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx), m_notation(notation)
{
}

Score* NotationPainting::score() const
{
    return m_notation ? m_notation->score() : nullptr;
}

void NotationPainting::setViewMode(const LayoutMode& viewMode)
{
    Score* s = score();
    // Returning early when the mode is unchanged avoids a full relayout and a change notification
    // that would report nothing new.
    if (!s || s->layoutMode() == viewMode) {
        return;
    }
    // The mode is set and the score laid out again before either notification, so listeners
    // already see the score in the new mode.
    s->setLayoutMode(viewMode);
    s->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    m_viewModeChanged.notify();
    m_notation->notifyAboutNotationChanged();
}

LayoutMode NotationPainting::viewMode() const
{
    const Score* s = score();
    // With no score the view reports PAGE as the mode.
    return s ? s->layoutMode() : LayoutMode::PAGE;
}

ivra::async::Notification NotationPainting::viewModeChanged() const
{
    return m_viewModeChanged;
}

int NotationPainting::pageCount() const
{
    const Score* s = score();
    return s ? static_cast<int>(s->npages()) : 0;
}

orva::SizeF NotationPainting::pageSizeInch() const
{
    // The renderer is looked up at each call; if none is registered an empty size comes back.
    const std::shared_ptr<rendering::IScoreRenderer>& renderer = scoreRenderer.get();
    return renderer ? renderer->pageSizeInch(score()) : orva::SizeF();
}

orva::SizeF NotationPainting::pageSizeInch(const Options& opt) const
{
    const std::shared_ptr<rendering::IScoreRenderer>& renderer = scoreRenderer.get();
    return renderer ? renderer->pageSizeInch(score(), opt) : orva::SizeF();
}

bool NotationPainting::isPaintPageBorder() const
{
    const Score* s = score();
    if (!s) {
        return false;
    }
    const LayoutMode mode = s->layoutMode();
    // A border is painted only in PAGE and FLOAT modes and never while the score is printing; any
    // other layout mode gets none.
    return (mode == LayoutMode::PAGE || mode == LayoutMode::FLOAT) && !s->printing();
}

// Reached through the page-sheet hook that doPaint installs, so the renderer calls it for each
// page it paints; page may be null, which skips only the margin lines.
void NotationPainting::paintPageSheet(Painter* painter, const Page* page, const orva::RectF& pageRect,
                                      bool printPageBackground) const
{
    PROFILE_FUNCTION();

    const Score* s = score();
    if (!s || !painter) {
        return;
    }

    // While printing, the screen background, border and margins are all skipped; the sheet is
    // filled white only when the caller asked for a white page sheet, and is otherwise left
    // unpainted.
    if (s->printing()) {
        if (printPageBackground) {
            painter->fillRect(pageRect, Brush(orva::Color::WHITE));
        }
        return;
    }

    // On screen the configured background always goes down first, even in modes that get no
    // border.
    paintScreenBackground(painter, pageRect);

    if (!isPaintPageBorder()) {
        return;
    }

    // NoBrush keeps drawRects from filling over the background just painted, so only the outline
    // is stroked.
    painter->setBrush(Brush(orva::Color::BLACK, BrushStyle::NoBrush));
    painter->setPen(Pen(screenBorderColor(), kPageSheetBorderWidth, PenStyle::SolidLine, PenCapStyle::SquareCap,
                        PenJoinStyle::BevelJoin));
    painter->drawRects(&pageRect, 1);

    // Margin lines need both the score's page-borders setting and a page to read margins from.
    if (!s->showPageborders() || !page) {
        return;
    }

    const orva::RectF box = page->ldata()->bbox();
    // The margin rect is the page bounding box shrunk by the four margins; e.g. a box at (0,0) of
    // 1000x1400 with lm 50, rm 60, tm 70 and bm 80 gives a rect at (50,70) of 890x1250.
    const orva::RectF margins(box.x() + page->lm(), box.y() + page->tm(),
                              box.width() - page->lm() - page->rm(), box.height() - page->tm() - page->bm());

    // The engraving configuration the score was given; margin lines stay grey without one.
    const IEngravingConfiguration* engraving = s->configuration();
    const orva::Color grey = engraving ? engraving->scoreGreyColor() : orva::Color("#A0A0A4");
    painter->setBrush(Brush(orva::Color::BLACK, BrushStyle::NoBrush));
    painter->setPen(Pen(grey, kPageSheetBorderWidth, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    painter->drawRect(margins);

    // The extra vertical line at the right margin's x is drawn only on pages whose isOdd() is
    // false.
    if (!page->isOdd()) {
        // The line starts at the top of the page, not of the margins: kept as users know it.
        painter->drawLine(margins.right(), 0.0, margins.right(), margins.bottom());
    }
}

void NotationPainting::doPaint(Painter* painter, const Options& opt)
{
    PROFILE_FUNCTION();

    Score* s = score();
    if (!s) {
        return;
    }

    // Works on a copy because the caller's options are const and the hook has to be replaced.
    Options options = opt;
    // The white-sheet flag is read once and captured by value; the hook also captures this, so it
    // is valid only while this object lives.
    const bool printPageBackground = options.whitePageSheet;
    // Every page sheet of every output goes through our own drawing; a caller's hook is dropped.
    options.pageSheetHook = [this, printPageBackground](Painter* p, const Page* page, const orva::RectF& pageRect) {
        paintPageSheet(p, page, pageRect, printPageBackground);
    };

    const std::shared_ptr<rendering::IScoreRenderer>& renderer = scoreRenderer.get();
    // Without a renderer the call returns before anything is painted, the interaction's painting
    // included.
    ON_ASSERT_FAILED(renderer) {
        return;
    }
    renderer->paintScore(painter, s, options);

    // The interaction paints only for non-print output, after the score so its drawing lands on
    // top; it gets forPrint false and the same colour inversion as the score.
    if (!options.forPrint) {
        rendering::PaintOptions overlayOptions;
        overlayOptions.forPrint = false;
        overlayOptions.colorsInverted = options.colorsInverted;
        if (INotationInteractionPtr interaction = m_notation->interaction()) {
            interaction->paint(painter, overlayOptions);
        }
    }
}

// isPrinting only sets forPrint, which suppresses the interaction's painting in doPaint; whether
// the sheet takes its printing branch follows the score's own printing() state instead.
void NotationPainting::paintView(Painter* painter, const orva::RectF& frameRect, bool isPrinting)
{
    Options opt;
    opt.forPrint = isPrinting;
    opt.colorsInverted = shouldInvertScore();
    opt.setsViewport = false;
    opt.atCanvasPosition = true;
    // whitePageSheet matters only when the score is printing; otherwise paintPageSheet paints the
    // configured screen background.
    opt.whitePageSheet = true;
    opt.viewRect = frameRect;
    opt.pageFrom = -1;
    opt.pageTo = -1;
    opt.copies = 1;
    opt.trimMargin = -1;
    // The DPI is truncated to an int, e.g. 109.6 becomes 109.
    opt.targetDpi = static_cast<int>(screenDpi());
    doPaint(painter, opt);
}

namespace {
// Shared by the PDF, print and PNG entries: it forces print mode (no interaction painting), lets
// the renderer set the viewport and turns off canvas positioning, keeping every other caller
// option such as the page range and whitePageSheet.
NotationPainting::Options notationOutputOptions(const NotationPainting::Options& opt)
{
    NotationPainting::Options options = opt;
    options.forPrint = true;
    options.setsViewport = true;
    options.atCanvasPosition = false;
    return options;
}
}

// paintPdf, paintPrint and paintPng run the same path, so any per-format difference has to come
// from the painter or the options the caller passes.
void NotationPainting::paintPdf(Painter* painter, const Options& opt)
{
    doPaint(painter, notationOutputOptions(opt));
}

void NotationPainting::paintPrint(Painter* painter, const Options& opt)
{
    doPaint(painter, notationOutputOptions(opt));
}

void NotationPainting::paintPng(Painter* painter, const Options& opt)
{
    doPaint(painter, notationOutputOptions(opt));
}

// ---------------------------------------------------------------------------------------------
// What the configurations say about screen painting; each answers a plain default when the
// service is not registered (a preview registers no user-interface services).
// ---------------------------------------------------------------------------------------------

void NotationPainting::paintScreenBackground(Painter* painter, const orva::RectF& pageRect) const
{
    // Priority: a solid colour when the configuration says to use one, else a non-null wallpaper,
    // else white.
    const std::shared_ptr<INotationConfiguration>& config = configuration.get();
    if (config && config->foregroundUseColor()) {
        painter->fillRect(pageRect, Brush(orva::Color::fromQColor(config->foregroundColor())));
        return;
    }
    if (config) {
        const QPixmap& wallpaper = config->foregroundWallpaper();
        if (!wallpaper.isNull()) {
            // Tiling repeats the pixmap across pageRect, so an image of any size covers the whole
            // sheet.
            painter->drawTiledPixmap(pageRect, wallpaper);
            return;
        }
    }
    // No picture (or no configuration): a white sheet.
    painter->fillRect(pageRect, Brush(orva::Color::WHITE));
}

orva::Color NotationPainting::screenBorderColor() const
{
    const std::shared_ptr<INotationConfiguration>& config = configuration.get();
    // Without a notation configuration a fixed colour is used for the border.
    return config ? orva::Color::fromQColor(config->borderColor()) : orva::Color(0, 0, 0, 102);
}

bool NotationPainting::shouldInvertScore() const
{
    const std::shared_ptr<INotationConfiguration>& config = configuration.get();
    // No configuration means no inversion.
    return config ? config->shouldInvertScore() : false;
}

double NotationPainting::screenDpi() const
{
    // The display resolution of the user interface; a view needs one, output never asks.
    // Without a user interface (a preview) a common screen resolution stands in.
    const std::shared_ptr<orva::ui::IUiConfiguration>& ui = uiConfiguration.get();
    return ui ? ui->physicalDpi() : 96.0;
}
