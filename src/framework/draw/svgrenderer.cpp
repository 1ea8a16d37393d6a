#include "svgrenderer.h"

#include <QByteArray>
#include <QSvgRenderer>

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
    PagedPaintRecorder::recordQtPainting(provider, [svg = m_svg, target = rect.toQRectF()](QPainter* qp) {
        svg->render(qp, target);
    });
}
