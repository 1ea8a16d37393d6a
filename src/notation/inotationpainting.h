#pragma once

#include <memory>

#include "global/async/notification.h"
#include "global/types/geometry.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/types/types.h"

namespace orva::draw {
class Painter;
}

namespace tes::notation {
// The painting of one notation: page sizes and the pages painted for output.
class INotationPainting
{
public:
    using Options = engraving::rendering::IScoreRenderer::ScorePaintOptions;

    virtual ~INotationPainting() = default;

    // The view mode is the score's layout mode; without a score it is page view and
    // setting it does nothing.
    virtual void setViewMode(const engraving::LayoutMode& viewMode) { (void)viewMode; }
    virtual engraving::LayoutMode viewMode() const { return engraving::LayoutMode::PAGE; }
    virtual ivra::async::Notification viewModeChanged() const { return ivra::async::Notification(); }

    virtual int pageCount() const { return 0; }

    // The first page's size in inches (or the style's page size without pages; 0 x 0 without a score).
    virtual orva::SizeF pageSizeInch() const = 0;
    // The size of the page the options select, trimmed when they ask for it.
    virtual orva::SizeF pageSizeInch(const Options& opt) const = 0;

    // The pages as a view shows them: side by side on the canvas, with page sheets.
    virtual void paintView(orva::draw::Painter* painter, const orva::RectF& frameRect, bool isPrinting)
    {
        (void)painter;
        (void)frameRect;
        (void)isPrinting;
    }

    // All three paint for output at the painter's own origin, page after page.
    virtual void paintPdf(orva::draw::Painter* painter, const Options& opt) = 0;
    virtual void paintPrint(orva::draw::Painter* painter, const Options& opt) { paintPdf(painter, opt); }
    virtual void paintPng(orva::draw::Painter* painter, const Options& opt) = 0;
};

using INotationPaintingPtr = std::shared_ptr<INotationPainting>;
}
