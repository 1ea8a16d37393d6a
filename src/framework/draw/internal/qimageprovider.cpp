/*
 * Creates, scales, paints and saves pixmaps with Qt's image classes. Painting goes through a
 * QImagePainterProvider that writes its result back into the pixmap.
 */
#include "qimageprovider.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "global/io/iodevice.h"

#include "qimagepainterprovider.h"

using namespace orva;
using namespace orva::draw;

std::shared_ptr<Pixmap> QImageProvider::createPixmap(const ByteArray& data) const
{
    // PNG and JPEG bytes are kept as they are, their size read from their header: decoding a
    // large picture and encoding it again took seconds each, and every painter reads both.
    // Other formats are decoded and encoded as PNG.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.constData()),
                                                     static_cast<qsizetype>(data.size()));
    // QByteArray::fromRawData does not copy, so the buffer reads data in place; data outlives
    // every use in this function.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader takes the format and the size from the header without decoding the pixels.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    // A header that gives no size, or an empty one, falls through to full decoding.
    if ((format == "png" || format == "jpeg") && size.isValid() && !size.isEmpty()) {
        return std::make_shared<Pixmap>(size.width(), size.height(), data);
    }
    QImage image;
    image.loadFromData(data.constData(), static_cast<int>(data.size()));
    return std::make_shared<Pixmap>(Pixmap::fromQPixmap(QPixmap::fromImage(image)));
}

std::shared_ptr<Pixmap> QImageProvider::createPixmap(int w, int h, int dpm, const Color& color) const
{
    // dpm is dots per metre, so 300 dpi is about 11811.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(color.toQColor());
    return std::make_shared<Pixmap>(Pixmap::fromQPixmap(QPixmap::fromImage(image)));
}

Pixmap QImageProvider::scaled(const Pixmap& origin, const SizeX<int>& s) const
{
    const QPixmap qtPixmap = Pixmap::toQPixmap(origin);
    // The aspect ratio is not kept and no smoothing is applied.
    return Pixmap::fromQPixmap(qtPixmap.scaled(s.width(), s.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

IPaintProviderPtr QImageProvider::painterForImage(std::shared_ptr<Pixmap> pixmap)
{
    return QImagePainterProvider::make(std::move(pixmap));
}

void QImageProvider::saveAsPng(std::shared_ptr<Pixmap> px, io::IODevice* device)
{
    // Nothing is written when either pointer is null.
    if (!px || !device) {
        return;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A quality of -1 uses Qt's default PNG compression.
    Pixmap::toQPixmap(*px).save(&buffer, "PNG", -1);
    device->write(bytes);
}
