#pragma once

#include <cstdint>
#include <memory>

#include "global/types/bytearray.h"
#include "global/types/geometry.h"

class QSvgRenderer;

namespace orva::draw {
class Painter;

// Draws an SVG image through a painter on a Qt provider, also when the painting is recorded
// for a Qt target page by page; other providers get nothing.
class SvgRenderer
{
public:
    // Malformed data gives a renderer that draws nothing.
    explicit SvgRenderer(const ByteArray& data);
    ~SvgRenderer();

    SizeF defaultSize() const;
    void render(Painter* painter, const RectF& rect);

    //! The bytes of the SVG text the data holds, inflated when it is compressed (svgz), counted
    //! no further than one past `limit`: a few kilobytes of svgz can hold gigabytes of text.
    static uint64_t documentSize(const ByteArray& data, uint64_t limit);

private:
    // Shared with recorded pages, which draw it after the painting call has returned.
    std::shared_ptr<QSvgRenderer> m_svg;
};
}
