#pragma once

#include <memory>

#include "global/types/geometry.h"
#include "engraving/rendering/iscorerenderer.h"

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

    // The first page's size in inches (or the style's page size without pages; 0 x 0 without a score).
    virtual orva::SizeF pageSizeInch() const = 0;
    // The size of the page the options select, trimmed when they ask for it.
    virtual orva::SizeF pageSizeInch(const Options& opt) const = 0;

    // Both paint for output at the painter's own origin, page after page.
    virtual void paintPdf(orva::draw::Painter* painter, const Options& opt) = 0;
    virtual void paintPng(orva::draw::Painter* painter, const Options& opt) = 0;
};

using INotationPaintingPtr = std::shared_ptr<INotationPainting>;
}
