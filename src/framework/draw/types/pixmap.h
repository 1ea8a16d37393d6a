#pragma once

#include <cstdint>

#include <QMetaType>

#include "global/types/bytearray.h"
#include "global/types/geometry.h"

class QImage;
class QPixmap;

namespace orva::draw {
// A raster image: its size, its encoded bytes (PNG, or the JPEG or PNG bytes a picture was
// read from) and a 32-bit content key computed from the bytes.
class Pixmap
{
public:
    Pixmap() = default;
    Pixmap(int width, int height)
        : m_width(width), m_height(height) {}
    Pixmap(int width, int height, const ByteArray& data)
        : m_width(width), m_height(height), m_data(data), m_key(contentKey(data)) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    SizeF size() const { return SizeF(m_width, m_height); }
    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }

    const ByteArray& data() const { return m_data; }
    void setData(const ByteArray& data)
    {
        m_data = data;
        m_key = contentKey(data);
    }

    // The 31-multiplier hash of the bytes; two different images may share it.
    int32_t key() const { return m_key; }

    bool isNull() const { return m_data.empty(); }

    bool operator==(const Pixmap& o) const
    {
        return m_width == o.m_width && m_height == o.m_height && m_key == o.m_key && m_data == o.m_data;
    }
    bool operator!=(const Pixmap& o) const { return !operator==(o); }

    static int32_t contentKey(const ByteArray& data);

    static Pixmap fromQPixmap(const QPixmap& qtPixmap);
    static Pixmap fromQImage(const QImage& qtImage);
    static QPixmap toQPixmap(const Pixmap& pixmap);
    static QImage toQImage(const Pixmap& pixmap);

private:
    int m_width = 0;
    int m_height = 0;
    ByteArray m_data;
    int32_t m_key = 0;
};
}

Q_DECLARE_METATYPE(orva::draw::Pixmap)
