// Pictures and symbols on the page: a picture from its cached buffer or, printed, from its own
// pixels, the placeholder where there is nothing to show, and a symbol in its own font.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "draw/iimageprovider.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/image.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/symbol.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/single/singledraw.h"

#include "drawrecord_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using namespace tes::engraving::drawtests;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;
using tes::engraving::rendering::single::SingleDraw;

namespace {
// Decodes any bytes to a 4 x 2 picture and scales it on request, or refuses to when told.
class CountingImageProvider : public orva::draw::IImageProvider
{
public:
    std::shared_ptr<orva::draw::Pixmap> createPixmap(const orva::ByteArray& data) const override
    {
        return std::make_shared<orva::draw::Pixmap>(4, 2, data);
    }

    std::shared_ptr<orva::draw::Pixmap> createPixmap(int w, int h, int, const orva::Color&) const override
    {
        return std::make_shared<orva::draw::Pixmap>(w, h);
    }

    orva::draw::Pixmap scaled(const orva::draw::Pixmap& origin, const orva::SizeX<int>& s) const override
    {
        ++scalings;
        return refuse ? orva::draw::Pixmap() : orva::draw::Pixmap(s.width(), s.height(), origin.data());
    }

    orva::draw::IPaintProviderPtr painterForImage(std::shared_ptr<orva::draw::Pixmap>) override { return nullptr; }
    void saveAsPng(std::shared_ptr<orva::draw::Pixmap>, orva::io::IODevice*) override {}

    mutable int scalings = 0;
    bool refuse = false;
};

class TDrawImagesTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        provider = std::make_shared<CountingImageProvider>();
        // A context of its own for each test, so that each test finds its own provider.
        static int s_nextId = 27500;
        ioc = std::make_shared<ivra::modularity::Context>();
        ioc->id = s_nextId++;
        ivra::modularity::ioc(ioc)->registerService("tdraw_images_tests",
                                                    orva::draw::IImageProvider::modularity_interfaceInfo(), provider);
        score->setIocContext(ioc);
    }

    void TearDown() override
    {
        ivra::modularity::removeIoC(ioc);
        ItemLayoutTestBase::TearDown();
    }

    std::unique_ptr<Image> picture(bool withData = true)
    {
        std::unique_ptr<Image> image(Factory::createImage(score->rootItem()));
        if (withData) {
            EXPECT_TRUE(image->loadFromData(orva::String(u"picture.png"), orva::ByteArray("\x89PNG-bytes", 9)));
        } else {
            image->setImageType(ImageType::RASTER);
        }
        image->init();
        image->setSizeIsSpatium(false);
        image->setSize(orva::SizeF(10.0, 5.0));
        image->mutldata()->setBbox(orva::RectF(0.0, 0.0, 10.0, 5.0));
        return image;
    }

    static std::vector<DrawRecord> drawn(const EngravingItem* item, const PaintOptions& opt = PaintOptions())
    {
        DrawRecorder rec;
        TDraw::drawItem(item, rec.painter(), opt);
        return rec.records();
    }

    std::shared_ptr<CountingImageProvider> provider;
    ivra::modularity::ContextPtr ioc;
};
}

// On screen the picture is scaled once into a buffer at its device size and drawn from it; the
// buffer is made again only when that size changes or the picture is marked dirty. Printed,
// the picture's own pixels are drawn, scaled by the painter.
TEST_F(TDrawImagesTests, a_picture_is_drawn_from_its_buffer_on_screen_and_from_its_pixels_in_print)
{
    std::unique_ptr<Image> image = picture();
    std::vector<DrawRecord> recs = drawn(image.get());
    EXPECT_EQ(provider->scalings, 1);
    ASSERT_EQ(DrawRecorder::count(recs, DrawRecord::Pixmap), 1u);
    const int w = recs.back().pixmapWidth;
    EXPECT_EQ(w, int(std::trunc(10.0 * 1200.0 / 25.4)));

    drawn(image.get());
    EXPECT_EQ(provider->scalings, 1) << "the buffer is kept";
    image->setDirty(true);
    drawn(image.get());
    EXPECT_EQ(provider->scalings, 2) << "a dirty picture is scaled again";
    image->setSize(orva::SizeF(20.0, 10.0));
    drawn(image.get());
    EXPECT_EQ(provider->scalings, 3) << "a new size is scaled again";

    PaintOptions print;
    print.forPrint = true;
    recs = drawn(image.get(), print);
    EXPECT_EQ(provider->scalings, 3);
    ASSERT_EQ(DrawRecorder::count(recs, DrawRecord::Pixmap), 1u);
    EXPECT_EQ(recs.back().pixmapWidth, 4);
    EXPECT_NEAR(recs.back().transform.m11(), 20.0 * 1200.0 / 25.4 / 4.0, 1e-6);
}

// Where there is no picture to show (no pixels, or a buffer that cannot be made), a crossed
// rectangle over the picture's box stands in its place.
TEST_F(TDrawImagesTests, a_picture_that_cannot_be_shown_is_a_crossed_box)
{
    struct Case {
        const char* name;
        bool data;
        bool refuse;
    };
    for (const Case& c : { Case { "no pixels", false, false }, Case { "no buffer", true, true } }) {
        SCOPED_TRACE(c.name);
        provider->refuse = c.refuse;
        std::unique_ptr<Image> image = picture(c.data);
        const std::vector<DrawRecord> recs = drawn(image.get());
        EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Pixmap), 0u);
        // The box and its two diagonals.
        size_t diagonals = 0;
        for (const DrawRecord& r : recs) {
            const orva::RectF b = r.kind == DrawRecord::Polygon && r.points.size() >= 2
                                  ? orva::RectF(r.points.front(), r.points.back()).normalized() : r.path.boundingRect();
            diagonals += std::abs(b.width() - 10.0) < 1e-6 && std::abs(b.height() - 5.0) < 1e-6 ? 1 : 0;
        }
        EXPECT_GE(diagonals, 3u);
    }
}

// A symbol in a font of its own is drawn at its size factor and turned by its angle on the
// page; drawn on its own (a palette cell) at its plain size, unturned.
TEST_F(TDrawImagesTests, a_symbol_in_its_own_font_takes_its_size_and_angle_on_the_page_only)
{
    std::unique_ptr<Symbol> symbol(Factory::createSymbol(score->rootItem()));
    symbol->setSym(SymId::gClef);
    symbol->setScoreFont(s_fonts->provider->fontByName("Bravura"));
    symbol->setSymbolsSize(2.0);
    symbol->setSymAngle(45.0);

    const std::vector<DrawRecord> page = drawn(symbol.get());
    DrawRecorder single;
    SingleDraw::drawItem(symbol.get(), single.painter(), PaintOptions());
    const std::vector<DrawRecord> alone = single.records();
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(alone.empty());
    const orva::draw::Transform& p = page.back().transform;
    const orva::draw::Transform& a = alone.back().transform;
    // Scale and turn of the page drawing against the plain one.
    const double pageScale = std::hypot(p.m11(), p.m12()) * page.back().font.pointSizeF();
    const double aloneScale = std::hypot(a.m11(), a.m12()) * alone.back().font.pointSizeF();
    EXPECT_NEAR(pageScale / aloneScale, 2.0, 1e-6);
    EXPECT_NEAR(std::atan2(p.m12(), p.m11()) * 180.0 / M_PI, 45.0, 1e-6);
    EXPECT_NEAR(std::atan2(a.m12(), a.m11()), 0.0, 1e-9);
}
