/*
 * Wraps an image as encoded bytes plus its size and a hash. Qt images are saved as PNG into a
 * memory buffer, and converting back decodes the stored bytes into a Qt image of the stored size.
 */
#include "pixmap.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

using namespace orva;
using namespace orva::draw;

int32_t Pixmap::contentKey(const ByteArray& data)
{
    // h = h * 31 + b in wrapping 32-bit arithmetic.
    uint32_t h = 0;
    const uint8_t* p = data.constData();
    for (size_t i = 0, n = data.size(); i < n; ++i) {
        // Example: bytes {1, 2} give 1, then 1 * 31 + 2 = 33. Empty data gives 0.
        h = h * 31u + p[i];
    }
    return static_cast<int32_t>(h);
}

template<typename Image>
static Pixmap encodeAsPng(const Image& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If saving fails the bytes stay empty, so the result isNull() and has key 0.
    image.save(&buffer, "PNG", -1);
    buffer.close();
    return Pixmap(image.width(), image.height(),
                  ByteArray(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
}

Pixmap Pixmap::fromQPixmap(const QPixmap& qtPixmap)
{
    return encodeAsPng(qtPixmap);
}

Pixmap Pixmap::fromQImage(const QImage& qtImage)
{
    return encodeAsPng(qtImage);
}

QPixmap Pixmap::toQPixmap(const Pixmap& pixmap)
{
    QPixmap qtPixmap(pixmap.width(), pixmap.height());
    // Without bytes, only the size is set and no pixels are loaded.
    if (!pixmap.m_data.empty()) {
        qtPixmap.loadFromData(pixmap.m_data.constData(), static_cast<uint>(pixmap.m_data.size()));
    }
    return qtPixmap;
}

QImage Pixmap::toQImage(const Pixmap& pixmap)
{
    QImage image(pixmap.width(), pixmap.height(), QImage::Format_ARGB32_Premultiplied);
    if (!pixmap.m_data.empty()) {
        image.loadFromData(pixmap.m_data.constData(), static_cast<int>(pixmap.m_data.size()));
    }
    return image;
}
