// Clipboard contents through the MIME data adapter: formats and bytes by UTF-8 names,
// and pasted pictures as PNG pixmaps.

#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <QPixmap>

#include "engraving/internal/qmimedataadapter.h"

using namespace tes::engraving;
using orva::draw::Pixmap;

// Formats must come back as UTF-8 strings in the order they were set, and a non-ASCII name taken
// from that list must still be found by hasFormat and data. An absent format gives false and empty
// bytes.
TEST(QMimeDataAdapterTests, formats_keep_their_order_and_non_ascii_names_are_found_again)
{
    QMimeData mime;
    mime.setData(QStringLiteral("application/tessiva-symbol"), QByteArray("sym"));
    // The two é characters make this name non-ASCII, so it only matches again if it is converted
    // as UTF-8 in both directions.
    mime.setData(QString::fromUtf8("application/x-\u00e9l\u00e9ment"), QByteArray("abc"));
    QMimeDataAdapter adapter(&mime);

    const std::vector<std::string> formats = adapter.formats();
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0], "application/tessiva-symbol");
    EXPECT_EQ(formats[1], "application/x-\u00e9l\u00e9ment");
    EXPECT_TRUE(adapter.hasFormat(formats[1]));
    EXPECT_EQ(adapter.data(formats[1]), orva::ByteArray("abc"));
    EXPECT_FALSE(adapter.hasFormat("text/plain"));
    EXPECT_TRUE(adapter.data("text/plain").empty());
}

TEST(QMimeDataAdapterTests, a_pasted_image_becomes_a_png_pixmap_and_a_pixmap_stays_as_it_is)
{
    QMimeData withImage;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    withImage.setImageData(image);
    QMimeDataAdapter adapter(&withImage);
    ASSERT_TRUE(adapter.hasImage());
    const std::shared_ptr<Pixmap> px = adapter.imageData();
    ASSERT_TRUE(px);
    EXPECT_EQ(px->width(), 40);
    EXPECT_EQ(px->height(), 30);
    ASSERT_GE(px->data().size(), 8u);
    // The first eight bytes must be the standard PNG signature, which shows that the QImage was
    // encoded as PNG rather than stored as raw pixels.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(px->data().constData()), 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // The key must equal the content key of the encoded bytes.
    EXPECT_EQ(px->key(), Pixmap::contentKey(px->data()));

    // A pixmap placed in the MIME data must come back equal to the one stored, not re-encoded.
    const Pixmap stored(3, 2, orva::ByteArray("abc"));
    QMimeData withPixmap;
    withPixmap.setImageData(QVariant::fromValue(stored));
    const std::shared_ptr<Pixmap> same = QMimeDataAdapter(&withPixmap).imageData();
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, stored);
    EXPECT_EQ(same->key(), 96354);

    // With no image data at all, hasImage is false and imageData gives null rather than an empty
    // pixmap.
    QMimeData none;
    QMimeDataAdapter empty(&none);
    EXPECT_FALSE(empty.hasImage());
    EXPECT_EQ(empty.imageData(), nullptr);
}

// Converting the same QPixmap twice must give identical bytes and keys. A null QPixmap gives no
// bytes, key 0 and width 0.
TEST(QMimeDataAdapterTests, converting_a_qt_pixmap_is_stable_and_a_null_one_gives_no_bytes)
{
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    const QPixmap qpx = QPixmap::fromImage(image);
    const Pixmap a = Pixmap::fromQPixmap(qpx);
    const Pixmap b = Pixmap::fromQPixmap(qpx);
    EXPECT_EQ(a.data(), b.data());
    EXPECT_EQ(a.key(), b.key());

    const Pixmap null = Pixmap::fromQPixmap(QPixmap());
    EXPECT_TRUE(null.data().empty());
    EXPECT_EQ(null.key(), 0);
    EXPECT_EQ(null.width(), 0);
}
