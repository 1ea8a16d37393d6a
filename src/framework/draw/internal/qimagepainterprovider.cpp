/*
 * Paints on a decoded copy of a shared pixmap and stores the image back into that pixmap when the
 * target ends.
 */
#include "qimagepainterprovider.h"

#include <QPainter>
#include <QPixmap>

using namespace orva;
using namespace orva::draw;

QImagePainterProvider::QImagePainterProvider(std::shared_ptr<Pixmap> px)
    : QPainterProvider(new QPainter(), false), m_pixmap(std::move(px))
{
    m_image = Pixmap::toQPixmap(*m_pixmap).toImage();
    qpainter()->begin(&m_image);
}

QImagePainterProvider::~QImagePainterProvider()
{
    // Ends painting on the image when it is still active.
    delete qpainter();
}

IPaintProviderPtr QImagePainterProvider::make(std::shared_ptr<Pixmap> px)
{
    return std::make_shared<QImagePainterProvider>(std::move(px));
}

bool QImagePainterProvider::endTarget(bool)
{
    *m_pixmap = Pixmap::fromQPixmap(QPixmap::fromImage(m_image));
    return true;
}
