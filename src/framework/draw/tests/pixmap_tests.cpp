/*
 * Checks Pixmap's content key, its Qt conversions and the QImageProvider that creates, scales,
 * paints into and saves pixmaps. A pixmap's key is derived from its stored bytes, so it changes
 * exactly when those bytes do. Bytes that are not PNG or JPEG are decoded and stored again as PNG,
 * whereas PNG and JPEG bytes are kept as given. Painting into a pixmap goes through a provider
 * from painterForImage, and the pixmap's bytes and key change only when the target is ended.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QVariant>

#include "global/io/buffer.h"

#include "draw/internal/qimageprovider.h"
#include "draw/painter.h"

using namespace orva;
using namespace orva::draw;

TEST(PixmapTests, content_key)
{
    struct Case {
        ByteArray data;
        int32_t key;
        const char* label;
    };
    // An empty array gives 0, and a single 0xff byte gives 255 rather than a negative value, so
    // bytes are read as unsigned.
    const Case cases[] = {
        { ByteArray(), 0, "empty" },
        { ByteArray("abc"), 96354, "abc" },
        { ByteArray("\xff"), 255, "bytes are unsigned" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Pixmap::contentKey(c.data), c.key);
    }

    // Wraps in 32 bits instead of overflowing.
    ByteArray longData(1000);
    // The bytes cycle through multiples of 7 truncated to 8 bits, so the data is long and varied.
    for (size_t i = 0; i < longData.size(); ++i) {
        longData.data()[i] = static_cast<uint8_t>(i * 7);
    }
    (void)Pixmap::contentKey(longData);
}

TEST(PixmapTests, qt_conversions)
{
    const Pixmap empty;
    const QPixmap q = Pixmap::toQPixmap(empty);
    EXPECT_TRUE(q.isNull());

    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const Pixmap pm = Pixmap::fromQImage(image);
    EXPECT_EQ(pm.width(), 3);
    EXPECT_EQ(pm.height(), 2);
    // The key is the content key of the stored bytes, not of the source image.
    EXPECT_EQ(pm.key(), Pixmap::contentKey(pm.data()));
    EXPECT_EQ(Pixmap::toQImage(pm).pixelColor(2, 1), QColor(Qt::red));

    // Storing a Pixmap in a QVariant requires it to be declared as a Qt metatype.
    const QVariant v = QVariant::fromValue(pm);
    EXPECT_EQ(v.value<Pixmap>(), pm);
}

TEST(PixmapTests, create_from_bytes_reencodes_as_png)
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    const ByteArray input(reinterpret_cast<const uint8_t*>(bmp.constData()), static_cast<size_t>(bmp.size()));

    QImageProvider provider;
    const std::shared_ptr<Pixmap> pm = provider.createPixmap(input);
    EXPECT_EQ(pm->width(), 5);
    EXPECT_EQ(pm->height(), 4);
    // The stored bytes start with the PNG signature, so the BMP input was encoded again.
    EXPECT_EQ(std::memcmp(pm->data().constData(), "\x89PNG", 4), 0);
    EXPECT_EQ(pm->key(), Pixmap::contentKey(pm->data()));
    // Because the stored bytes differ from the input, so does the key.
    EXPECT_NE(pm->key(), Pixmap::contentKey(input));

    // Undecodable bytes still return a pixmap, but one of size 0 x 0, which the checks below
    // dereference.
    const std::shared_ptr<Pixmap> broken = provider.createPixmap(ByteArray("not an image"));
    EXPECT_EQ(broken->width(), 0);
    EXPECT_EQ(broken->height(), 0);
}

// PNG and JPEG pictures keep their bytes: decoding a large one and encoding it again took seconds.
// The picture is grey: decoded and encoded again it comes back as a colour PNG. A colour PNG from
// this encoder comes back byte for byte, so it cannot tell kept bytes from encoded-again ones.
TEST(PixmapTests, create_from_png_or_jpeg_bytes_keeps_them)
{
    QImage image(7, 3, QImage::Format_Grayscale8);
    image.fill(QColor(90, 90, 90));
    for (const char* format : { "PNG", "JPEG" }) {
        SCOPED_TRACE(format);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, format));
        const ByteArray input(reinterpret_cast<const uint8_t*>(encoded.constData()), static_cast<size_t>(encoded.size()));

        const std::shared_ptr<Pixmap> pm = QImageProvider().createPixmap(input);
        EXPECT_EQ(pm->width(), 7);
        EXPECT_EQ(pm->height(), 3);
        // The kept bytes must equal the input exactly, and the key is computed from them.
        EXPECT_EQ(pm->data(), input);
        EXPECT_EQ(pm->key(), Pixmap::contentKey(input));
        EXPECT_EQ(Pixmap::toQImage(*pm).size(), QSize(7, 3));
    }
}

TEST(PixmapTests, create_filled_and_scale)
{
    QImageProvider provider;
    const std::shared_ptr<Pixmap> red = provider.createPixmap(2, 3, 3780, Color::RED);
    EXPECT_EQ(red->width(), 2);
    EXPECT_EQ(red->height(), 3);
    const QImage image = Pixmap::toQImage(*red);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::red));
        }
    }

    // Scaling a 10 x 10 pixmap to 20 x 5 gives exactly that size, without keeping the aspect
    // ratio.
    const Pixmap scaled = provider.scaled(*provider.createPixmap(10, 10, 3780, Color::RED), SizeX<int>(20, 5));
    EXPECT_EQ(scaled.width(), 20);
    EXPECT_EQ(scaled.height(), 5);
}

TEST(PixmapTests, painting_into_a_pixmap_writes_back_at_the_end)
{
    QImageProvider provider;
    std::shared_ptr<Pixmap> px = provider.createPixmap(10, 10, 3780, Color::WHITE);
    const int32_t whiteKey = px->key();

    IPaintProviderPtr pp = provider.painterForImage(px);
    {
        Painter painter(pp, "image");
        // Only the top-left 5 x 5 square is filled, so (1, 1) should read red and (8, 8) white
        // afterwards.
        painter.fillRect(RectF(0, 0, 5, 5), Brush(Color::RED));
        // Nothing changes before the end.
        EXPECT_EQ(px->key(), whiteKey);
        EXPECT_TRUE(painter.endDraw());
    }
    EXPECT_NE(px->key(), whiteKey);
    EXPECT_EQ(Pixmap::toQImage(*px).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(Pixmap::toQImage(*px).pixelColor(8, 8), QColor(Qt::white));

    // Ending again without drawing stores the same image.
    const int32_t paintedKey = px->key();
    // The target is ended a second time directly on the provider; storing an unchanged image gives
    // the same bytes and so the same key.
    EXPECT_TRUE(pp->endTarget(true));
    EXPECT_EQ(px->key(), paintedKey);
}

TEST(PixmapTests, save_as_png)
{
    QImageProvider provider;
    std::shared_ptr<Pixmap> px = provider.createPixmap(4, 4, 3780, Color::RED);
    io::Buffer buffer;
    buffer.open(io::IODevice::WriteOnly);
    provider.saveAsPng(px, &buffer);
    const ByteArray bytes = buffer.data();
    // More than the 8 bytes of a PNG signature must be written for the data to hold an image.
    ASSERT_GT(bytes.size(), 8u);
    QImage back;
    // Decoding the written bytes with Qt confirms that the output is a readable 4 x 4 image.
    ASSERT_TRUE(back.loadFromData(bytes.constData(), static_cast<int>(bytes.size())));
    EXPECT_EQ(back.size(), QSize(4, 4));
}
