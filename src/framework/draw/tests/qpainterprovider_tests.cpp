/*
 * Checks the QPainter-backed paint provider by reading back the QPainter's state, the pixels it
 * drew, or the PDF bytes it wrote. Most tests wrap a QPainter the test owns; one lets the provider
 * make its own. Image tests draw on a canvas that whiteImage fills with white, so any non-white
 * pixel is provider output. PDF tests render into an in-memory buffer, and byte-for-byte
 * comparisons first strip the creation date. The pixmap cache is tested both directly and through
 * drawPixmap, including from several threads at once.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <thread>

#include "draw/internal/pixmapcache.h"
#include "draw/internal/qpainterprovider.h"
#include "draw/painter.h"

#include "testdrawing.h"

using namespace orva;
using namespace orva::draw;

namespace {
// Premultiplied ARGB filled with white, so pixel checks can compare against exact Qt::white and Qt
// colours.
QImage whiteImage(int w = 40, int h = 40)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

}

TEST(QPainterProviderTests, end_target_ends_the_painter_only_when_drawing_is_done)
{
    QImage image = whiteImage();
    auto provider = QPainterProvider::make(&image);
    EXPECT_TRUE(provider->isActive());
    // Passing false ends the target but leaves the painter active; only a call with true ends the
    // painter.
    EXPECT_TRUE(provider->endTarget(false));
    EXPECT_TRUE(provider->isActive());
    EXPECT_TRUE(provider->endTarget(true));
    EXPECT_FALSE(provider->isActive());
}

TEST(QPainterProviderTests, state_is_read_from_an_active_painter)
{
    QImage image = whiteImage();
    QPainter qp(&image);
    qp.setPen(QPen(Qt::red, 3));
    qp.setBrush(QBrush(Qt::blue, Qt::Dense3Pattern));
    qp.translate(5, 6);

    // The painter already carries a pen, brush and translation, and the provider's getters must
    // report those values rather than defaults.
    QPainterProvider provider(&qp, false);
    EXPECT_EQ(provider.pen().color(), Color::RED);
    EXPECT_EQ(provider.pen().width(), 3.0);
    EXPECT_EQ(provider.brush().style(), BrushStyle::Dense3Pattern);
    EXPECT_EQ(provider.transform().dx(), 5.0);
}

TEST(QPainterProviderTests, equal_font_is_not_set_again_unless_the_pixel_size_differs)
{
    QImage image = whiteImage();
    QPainter qp(&image);
    QPainterProvider provider(&qp, false);

    Font f(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    f.setPointSizeF(10);
    provider.setFont(f);

    // Change Qt's font behind the provider's back, then set an equal font.
    qp.setFont(QFont("Sentinel"));
    Font sameButType = f;
    sameButType.setFamily(Font::FontFamily(u"freeserif"), Font::Type::MusicSymbol);
    // sameButType differs from f only in the case of its family and in its type. The painter still
    // shows Sentinel afterwards, which shows the provider compared against the font it last set,
    // judged them equal and made no Qt call.
    provider.setFont(sameButType);
    EXPECT_EQ(qp.font().family(), QString("Sentinel"));

    // Equal by font equality, but sized in pixels: it must reach Qt.
    Font byPixels(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    byPixels.setPixelSize(20);
    Font otherPixels = byPixels;
    otherPixels.setPixelSize(30);
    provider.setFont(byPixels);
    // The sizes are 20 and then 30 pixels. The second call must reach Qt even though the fonts
    // compare equal, so the painter ends at 30.
    provider.setFont(otherPixels);
    EXPECT_EQ(qp.font().pixelSize(), 30);
}

TEST(QPainterProviderTests, composition_modes)
{
    QImage image = whiteImage();
    QPainter qp(&image);
    QPainterProvider provider(&qp, false);

    provider.setCompositionMode(CompositionMode::HardLight);
    EXPECT_EQ(qp.compositionMode(), QPainter::CompositionMode_HardLight);
    // A mode given as a raw integer rather than a named value must still leave a valid Qt mode,
    // here SourceOver.
    provider.setCompositionMode(static_cast<CompositionMode>(2));
    EXPECT_EQ(qp.compositionMode(), QPainter::CompositionMode_SourceOver);
}

TEST(QPainterProviderTests, polygon_modes)
{
    // A square from 5 to 35 on both axes: (20,20) lies inside it and (20,5) lies on its top edge.
    const PointF pts[] = { PointF(5, 5), PointF(35, 5), PointF(35, 35), PointF(5, 35) };

    struct Case {
        int mode;
        bool centreFilled;
        bool edgeDrawn;
        const char* label;
    };
    // Modes are integers cast to PolygonMode. Each row says whether the inside gets the red brush
    // and whether the black one-pixel outline appears.
    const Case cases[] = {
        { 0, true, true, "odd-even" },
        { 2, true, true, "convex" },
        { 3, false, true, "polyline: never filled" },
        { 4, false, false, "unknown mode draws nothing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QImage image = whiteImage();
        {
            // The inner scope destroys the painter before the pixels are read, so all drawing on
            // the image is finished.
            QPainter qp(&image);
            QPainterProvider provider(&qp, false);
            provider.setPen(Pen(Color::BLACK, 1));
            provider.setBrush(Brush(Color::RED));
            provider.drawPolygon(pts, 4, static_cast<PolygonMode>(c.mode));
        }
        // Exact red at the centre means the brush filled. Any non-white pixel on the top edge
        // means the pen drew the outline.
        EXPECT_EQ(image.pixelColor(20, 20) == QColor(Qt::red), c.centreFilled);
        EXPECT_EQ(image.pixelColor(20, 5) != QColor(Qt::white), c.edgeDrawn);
    }
}

TEST(QPainterProviderTests, mask_clips_the_cut_outs)
{
    QImage image = whiteImage();
    {
        QPainter qp(&image);
        QPainterProvider provider(&qp, false);
        // The outer rectangle covers the whole image and has one cut-out from 10 to 20, so later
        // painting reaches only the area outside the cut-out.
        provider.setMask(RectF(0, 0, 40, 40), { RectF(10, 10, 10, 10) });
        EXPECT_TRUE(provider.hasClipping());
        // This fill goes straight through QPainter, so the clip left by setMask alone decides
        // which pixels change.
        qp.fillRect(QRect(0, 0, 40, 40), Qt::black);

        // An empty cut-out list turns clipping off.
        provider.setMask(RectF(0, 0, 40, 40), {});
        EXPECT_FALSE(provider.hasClipping());
    }
    // (15,15) is inside the cut-out and stays white; (30,30) is outside it and turns black.
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::black));
}

TEST(QPainterProviderTests, dash_pattern_reaches_qt)
{
    QImage image = whiteImage();
    QPainter qp(&image);
    QPainterProvider provider(&qp, false);

    provider.setPen(Pen(Color::BLACK, 1, PenStyle::DashLine));
    EXPECT_EQ(qp.pen().style(), Qt::DashLine);

    // A default pen given a dash pattern must become Qt's custom dash style, with the values
    // passed on unchanged.
    Pen custom;
    custom.setDashPattern({ 2, 3 });
    provider.setPen(custom);
    EXPECT_EQ(qp.pen().style(), Qt::CustomDashLine);
    EXPECT_EQ(qp.pen().dashPattern(), (QList<qreal> { 2, 3 }));
}

TEST(QPainterProviderTests, restore_reads_the_saved_state_back)
{
    QImage image = whiteImage();
    QPainter qp(&image);
    QPainterProvider provider(&qp, false);

    provider.setPen(Pen(Color::RED, 2));
    // save captures the red pen of width 2 and the identity transform. The pen and transform set
    // afterwards must be undone by restore, and the getters must report the restored values, not
    // the last ones set.
    provider.save();
    provider.setPen(Pen(Color::WHITE, 5));
    provider.setTransform(Transform(2, 0, 0, 2, 0, 0));
    provider.restore();
    EXPECT_EQ(provider.pen().color(), Color::RED);
    EXPECT_EQ(provider.pen().width(), 2.0);
    EXPECT_EQ(provider.transform(), Transform());
}

// Text drawn glyph run by glyph run at device scale lands where the plainly drawn text
// lands: the same baseline, left edge and extent, for point and pixel sizes alike.
TEST(QPainterProviderTests, glyph_run_text_stands_where_plain_text_stands)
{
    tests::registerTestFonts();

    // Finds the bounding box of all pixels darker than mid-grey. Starting from an empty QRect, the
    // first union yields that one-pixel rect and later unions grow it.
    auto inkBox = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    };

    struct Case {
        double scale;
        double pointSize; // 0: sized in pixels
        int pixelSize;
        const char16_t* text;
        const char* label;
    };
    const Case cases[] = {
        { 1.0, 12, 0, u"HxH", "unscaled" },
        { 3.0, 12, 0, u"HxH", "enlarged: positions and glyphs grow together" },
        { 0.5, 24, 0, u"HxH", "reduced" },
        { 3.0, 0, 16, u"HxH", "a font sized in pixels grows too" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Font font(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
        if (c.pointSize > 0) {
            font.setPointSizeF(c.pointSize);
        } else {
            font.setPixelSize(c.pixelSize);
        }

        // Draws the case's text once, through either drawTextWorkaround or plain drawText, under
        // the same scale and the offset (5,3), and returns where the ink landed.
        auto draw = [&](bool glyphRuns) {
            QImage image = whiteImage(600, 200);
            {
                QPainter qp(&image);
                QPainterProvider provider(&qp, false);
                provider.setTransform(Transform(c.scale, 0, 0, c.scale, 5, 3));
                provider.setFont(font);
                provider.setPen(Pen(Color::BLACK));
                if (glyphRuns) {
                    provider.drawTextWorkaround(font, PointF(10, 40), c.text);
                } else {
                    provider.drawText(PointF(10, 40), c.text);
                }
                // The transform in force before is in force after.
                EXPECT_EQ(Transform::fromQTransform(qp.worldTransform()), Transform(c.scale, 0, 0, c.scale, 5, 3));
            }
            return inkBox(image);
        };

        // The plain drawText result is the reference that the glyph-run result must match.
        const QRect plain = draw(false);
        const QRect runs = draw(true);
        ASSERT_FALSE(plain.isEmpty());
        ASSERT_FALSE(runs.isEmpty());
        // The tolerance grows with glyph height: a box 40 pixels high allows 2 + 2 = 4 pixels.
        // Width, which spans all three characters, gets twice that.
        const int tolerance = 2 + static_cast<int>(plain.height() * 0.05);
        EXPECT_NEAR(runs.left(), plain.left(), tolerance);
        EXPECT_NEAR(runs.bottom(), plain.bottom(), tolerance);
        EXPECT_NEAR(runs.height(), plain.height(), tolerance);
        EXPECT_NEAR(runs.width(), plain.width(), 2 * tolerance);
    }
}

TEST(QPainterProviderTests, pixmaps_with_colliding_keys_draw_their_own_images)
{
    // Two different byte strings with the same 31-multiplier key: "Aa" and "BB".
    const ByteArray a("Aa");
    const ByteArray b("BB");
    // This is the premise of the test: 65·31 + 97 = 2112 for "Aa" and 66·31 + 66 = 2112 for "BB".
    ASSERT_EQ(Pixmap::contentKey(a), Pixmap::contentKey(b));

    QImage red(4, 4, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    QImage blue(4, 4, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    const Pixmap redPm = Pixmap::fromQImage(red);
    const Pixmap bluePm = Pixmap::fromQImage(blue);

    // Same size and the same key, but other bytes: a cache must not mix them up.
    Pixmap forgedBlue(bluePm.width(), bluePm.height(), bluePm.data());
    // Red is looked up a second time after forgedBlue and must still give red. A count of two
    // shows that the repeat reused red's entry and that the colliding pixmap got its own.
    PixmapCache cache;
    EXPECT_EQ(cache.image(redPm).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cache.image(forgedBlue).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(cache.image(redPm).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cache.count(), 2u);

    QImage image = whiteImage();
    {
        QPainter qp(&image);
        QPainterProvider provider(&qp, false);
        provider.drawPixmap(PointF(0, 0), redPm);
        // The blue tiles cover 10 to 30 on both axes. (1,1) falls in the 4×4 red at the origin,
        // (20,20) falls in the tiles, and (35,35) is outside both.
        provider.drawTiledPixmap(RectF(10, 10, 20, 20), bluePm, PointF(1, 1));
    }
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::white));
}

TEST(QPainterProviderTests, pixmap_cache_works_off_the_main_thread)
{
    QImage green(3, 3, QImage::Format_ARGB32_Premultiplied);
    green.fill(Qt::green);
    const Pixmap pm = Pixmap::fromQImage(green);

    std::vector<std::thread> threads;
    std::atomic<int> ok { 0 };
    // Each of the four threads owns its target, painter and provider, and all of them share only
    // the pixmap pm. Twenty draws per thread make their lookups overlap.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
            target.fill(Qt::white);
            {
                QPainter qp(&target);
                QPainterProvider provider(&qp, false);
                for (int i = 0; i < 20; ++i) {
                    provider.drawPixmap(PointF(0, 0), pm);
                }
            }
            // A thread counts as a success only if its target shows the green at (1,1). The atomic
            // counter lets the threads increment it without a lock.
            if (target.pixelColor(1, 1) == QColor(Qt::green)) {
                ++ok;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(ok.load(), 4);
}

// What a correct page shows: one page; Bravura embedded for the clef and the note head;
// FreeSerif embedded for the texts.
TEST(QPainterProviderTests, pdf_with_paths_text_and_symbols_embeds_bravura)
{
    QByteArray pdfBytes;
    {
        // The scope ends the painter and destroys the writer before pdfBytes is inspected, so the
        // document is complete.
        QBuffer buffer(&pdfBytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        tests::setUpTestPdf(writer);

        Painter painter(&writer, "pdf");
        tests::drawTestPage(painter);
        EXPECT_TRUE(painter.endDraw());
    }
    // A plausible PDF has the header and more than a kilobyte. The detailed checks below need the
    // external pdfinfo and pdffonts tools and are skipped without them.
    ASSERT_GT(pdfBytes.size(), 1000);
    EXPECT_TRUE(pdfBytes.startsWith("%PDF"));

    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdffonts = QStandardPaths::findExecutable("pdffonts");
    if (pdfinfo.isEmpty() || pdffonts.isEmpty()) {
        GTEST_SKIP() << "pdfinfo or pdffonts not installed";
    }

    // Both tools take a file path, so the bytes are written into a temporary directory that is
    // removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfBytes);
    }

    // Runs a tool on a file and returns its standard output. It waits at most 30 seconds and then
    // returns whatever output is there.
    auto run = [](const QString& exe, const QString& file) {
        QProcess p;
        p.start(exe, { file });
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };

    const QString info = run(pdfinfo, path);
    // The pattern needs the count 1 followed directly by a newline, so 10 or 12 pages would not
    // match.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();

    const QString fonts = run(pdffonts, path);
    bool bravuraEmbedded = false;
    bool serifEmbedded = false;
    // Rows with fewer than five columns are skipped. A font counts as embedded when any of its
    // columns reads yes.
    for (const QString& line : fonts.split('\n')) {
        // name type encoding emb sub uni object ID
        const QStringList cols = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        if (cols.size() < 5) {
            continue;
        }
        const bool embedded = cols.contains("yes");
        if (line.contains("Bravura") && embedded) {
            bravuraEmbedded = true;
        }
        if (line.contains("FreeSerif") && embedded) {
            serifEmbedded = true;
        }
    }
    EXPECT_TRUE(bravuraEmbedded) << fonts.toStdString();
    EXPECT_TRUE(serifEmbedded) << fonts.toStdString();
}

namespace {
// A one-page PDF drawn by the given function, without its creation date.
QByteArray pdfWithoutDate(const std::function<void(QPainter&, IPaintProvider&)>& draw)
{
    // The painter is ended inside the scope, before the writer and buffer are destroyed, so bytes
    // holds the finished document. Removing the creation date lets two documents be compared byte
    // for byte.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        tests::setUpTestPdf(writer);
        QPainter qp(&writer);
        QPainterProvider provider(&qp);
        draw(qp, provider);
        qp.end();
    }
    return tests::withoutCreationDate(bytes);
}
}

// Symbols reach the PDF by glyph index, without shaping: the document must be the one the
// shaped text makes, for glyphs the music font has and for one it lacks (font fallback).
TEST(QPainterProviderTests, symbols_on_a_pdf_write_what_the_shaped_text_writes)
{
    // Registers Bravura and FreeSerif with Qt before Bravura is asked for by its family name.
    tests::registerTestFonts();
    struct Case {
        const char* name;
        double pointSize;
        std::vector<char32_t> codes;
    };
    const Case cases[] = {
        { "clef, note heads and a repeat", 20.0, { 0xE050, 0xE0A4, 0xE0A3, 0xE0A4, 0xE040 } },
        { "small accidentals", 7.5, { 0xE260, 0xE261, 0xE262 } },
        { "a letter the music font lacks", 20.0, { 0xE050, U'ж', 0xE0A4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font(String(u"Bravura"), Font::Type::MusicSymbol);
        font.setPointSizeF(c.pointSize);
        // Symbols sit 300 units apart on one baseline: index 0 at x 500, index 2 at x 1100, all at
        // y 1000.
        auto place = [](size_t i) { return PointF(500.0 + 300.0 * double(i), 1000.0); };

        // Draws through the provider's drawSymbol, with the font set on the provider.
        const QByteArray bySymbols = pdfWithoutDate([&](QPainter&, IPaintProvider& provider) {
            provider.setFont(font);
            for (size_t i = 0; i < c.codes.size(); ++i) {
                provider.drawSymbol(place(i), c.codes[i]);
            }
        });
        // The reference draws the same code points with QPainter::drawText, one code point per
        // call (fromUcs4 with length 1), in the QFont built from the same Font.
        const QByteArray byText = pdfWithoutDate([&](QPainter& qp, IPaintProvider&) {
            qp.setFont(font.toQFont());
            for (size_t i = 0; i < c.codes.size(); ++i) {
                qp.drawText(place(i).toQPointF(), QString::fromUcs4(&c.codes[i], 1));
            }
        });
        EXPECT_GT(bySymbols.size(), 1000);
        // Byte equality requires the same glyphs, fonts, embedding and positions in both
        // documents. The size check first rules out two equally empty files.
        EXPECT_EQ(bySymbols, byText);
    }
}
