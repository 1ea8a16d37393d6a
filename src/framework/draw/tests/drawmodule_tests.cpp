/*
 * Checks three pieces of the draw module. The first test builds the module on an application with
 * a private context, runs registerExports and onInit in that order, then resolves each font and
 * image service from the module's container and checks the interface ids they are registered
 * under. The second renders a small SVG into a raster image, into a recording provider and from
 * malformed data. The third drives the object logger through nested begin and end calls and reads
 * the captured log.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "global/internal/baseapplication.h"
#include "global/modularity/modulesioc.h"

#include "draw/drawmodule.h"
#include "draw/bufferedpaintprovider.h"
#include "draw/iimageprovider.h"
#include "draw/internal/fontsengine.h"
#include "draw/internal/qfontprovider.h"
#include "draw/painter.h"
#include "draw/svgrenderer.h"
#include "draw/utils/drawobjectslogger.h"

#include "logcapture.h"

using namespace orva;
using namespace orva::draw;

namespace {
// An application with a context of its own, so that the module registers into a
// container no other test uses.
class ContextApplication : public BaseApplication
{
public:
    // Each instance builds a new context, so every test that makes one gets a container of its
    // own.
    ContextApplication()
        : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 4124 })) {}

    // The remaining overrides return empty answers; only the context handed to the base class is
    // used here.
    void setup() override {}
    ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
    size_t contextCount() const override { return 0; }
    std::vector<ivra::modularity::ContextPtr> contexts() const override { return {}; }
};
}

TEST(DrawModuleTests, registers_the_services)
{
    DrawModule module;
    // The application is attached first, and registerExports and onInit then run on it before
    // anything is resolved.
    module.setApplication(std::make_shared<ContextApplication>());
    EXPECT_EQ(module.moduleName(), "draw");
    module.registerExports();
    module.onInit(IApplication::RunMode::Gui);

    ivra::modularity::ModulesIoC* ioc = module.ioc();
    const auto fontProvider = ioc->resolve<IFontProvider>("draw_tests", "");
    EXPECT_TRUE(std::dynamic_pointer_cast<QFontProvider>(fontProvider));
    // The registered engine must be the very instance the module exposes, not a second one.
    EXPECT_EQ(ioc->resolve<IFontsEngine>("draw_tests", ""), module.fontsEngine());
    EXPECT_TRUE(ioc->resolve<IFontsDatabase>("draw_tests", ""));
    EXPECT_TRUE(ioc->resolve<IImageProvider>("draw_tests", ""));

    // Registration names: the image provider bare, the font services qualified.
    EXPECT_EQ(IImageProvider::modularity_interfaceInfo().id, "IImageProvider");
    EXPECT_EQ(IFontProvider::modularity_interfaceInfo().id, "orva::draw::IFontProvider");
    EXPECT_EQ(IFontsEngine::modularity_interfaceInfo().id, "orva::draw::IFontsEngine");
    EXPECT_EQ(IFontsDatabase::modularity_interfaceInfo().id, "orva::draw::IFontsDatabase");
    EXPECT_EQ(IFontProvider::modularity_interfaceInfo().module, "draw");
}

TEST(SvgRendererTests, size_and_rendering)
{
    const ByteArray svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">)"
                        R"(<rect x="0" y="0" width="100" height="50" fill="#ff0000"/></svg>)");
    SvgRenderer renderer(svg);
    EXPECT_EQ(renderer.defaultSize(), SizeF(100.0, 50.0));

    // The 100 by 50 drawing is scaled into the whole 20 by 10 target, so the centre pixel (10, 5)
    // falls inside the red rectangle.
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        Painter painter(&image, "svg");
        renderer.render(&painter, RectF(0, 0, 20, 10));
        painter.endDraw();
    }
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::red));

    // A recording provider gets nothing.
    auto recorder = std::make_shared<BufferedPaintProvider>();
    {
        Painter painter(recorder, "svg");
        renderer.render(&painter, RectF(0, 0, 20, 10));
    }
    EXPECT_TRUE(recorder->drawData()->item.datas.empty());

    // Malformed data draws nothing and reports nothing.
    SvgRenderer broken(ByteArray("<not svg"));
    QImage blank(20, 10, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    {
        Painter painter(&blank, "svg");
        broken.render(&painter, RectF(0, 0, 20, 10));
    }
    EXPECT_EQ(blank.pixelColor(10, 5), QColor(Qt::white));
}

TEST(DrawObjectsLoggerTests, writes_the_nesting)
{
    tests::LogCapture log;
    DrawObjectsLogger logger;
    // Each depth adds one space before the name. Begin: plus two spaces puts page at column 8 and
    // note at column 9, and End: is padded with four and five spaces to line up with them.
    logger.beginObject("page");
    logger.beginObject("note");
    logger.endObject();
    logger.endObject();
    // The unmatched third call logs an assertion line carrying the failed condition, which makes
    // the fifth captured line.
    logger.endObject(); // nothing open

    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0].message, "Begin:  page");
    EXPECT_EQ(log.lines[1].message, "Begin:   note");
    EXPECT_EQ(log.lines[2].message, "End:     note");
    EXPECT_EQ(log.lines[3].message, "End:    page");
    EXPECT_EQ(log.lines[0].tag, "DRAW_OBJ");
    EXPECT_EQ(log.lines[0].type, "DEBUG");
    EXPECT_NE(log.lines[4].message.find("ASSERT FAILED:"), std::string::npos);
    EXPECT_NE(log.lines[4].message.find("!m_objects.empty()"), std::string::npos);
}
