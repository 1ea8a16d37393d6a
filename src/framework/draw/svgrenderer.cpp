/*
 * Draws an SVG through a Painter and measures SVG data before it is parsed. render paints straight
 * onto the QPainter when the painter's provider is a QPainterProvider, and otherwise hands
 * PagedPaintRecorder a closure that renders later. documentSize inflates gzip data with zlib in
 * fixed chunks and stops counting once the total passes the limit.
 */
#include "svgrenderer.h"

#include <algorithm>
#include <cstdint>

#include <QByteArray>
#include <QSvgRenderer>

#include <zlib.h>

#include "pagedpaintrecorder.h"
#include "painter.h"
#include "internal/qpainterprovider.h"

using namespace orva;
using namespace orva::draw;

SvgRenderer::SvgRenderer(const ByteArray& data)
    : m_svg(std::make_shared<QSvgRenderer>(
                QByteArray(reinterpret_cast<const char*>(data.constData()), static_cast<qsizetype>(data.size()))))
{
}

SvgRenderer::~SvgRenderer() = default;

SizeF SvgRenderer::defaultSize() const
{
    const QSize s = m_svg->defaultSize();
    return SizeF(s.width(), s.height());
}

void SvgRenderer::render(Painter* painter, const RectF& rect)
{
    if (!painter) {
        return;
    }
    IPaintProvider* provider = painter->provider().get();
    if (const QPainterProvider* qtProvider = dynamic_cast<const QPainterProvider*>(provider)) {
        m_svg->render(qtProvider->qpainter(), rect.toQRectF());
        return;
    }
    // The closure holds its own copy of the shared pointer, so the renderer outlives this object
    // for as long as a recorded page needs it.
    PagedPaintRecorder::recordQtPainting(provider, [svg = m_svg, target = rect.toQRectF()](QPainter* qp) {
        svg->render(qp, target);
    });
}

uint64_t SvgRenderer::documentSize(const ByteArray& data, uint64_t limit)
{
    const uint8_t* bytes = data.constData();
    // Data that does not begin with the two gzip header bytes, including anything shorter than two
    // bytes, is counted as it stands.
    if (data.size() < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b) {
        return data.size();
    }
    z_stream zs {};
    // 16 + the window: the gzip wrapper, as an svgz file has it.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
        return 0;
    }
    zs.next_in = const_cast<Bytef*>(bytes);
    // avail_in is a 32-bit count, so larger input is cut to what fits.
    zs.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), UINT32_MAX));
    uint8_t chunk[64 * 1024];
    uint64_t total = 0;
    int ret = Z_OK;
    // Ends on stream end, on an error, or once the count exceeds limit. With limit 100000 it stops
    // after two 64 KiB chunks (131072 bytes), and the return below gives 100001.
    while (ret == Z_OK && total <= limit) {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        ret = inflate(&zs, Z_NO_FLUSH);
        total += sizeof(chunk) - zs.avail_out;
    }
    inflateEnd(&zs);
    return std::min<uint64_t>(total, limit + 1);
}
