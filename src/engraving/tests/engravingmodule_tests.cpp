/*
 * Checks that the engraving module, driven phase by phase next to the draw module, starts without
 * a GUI and fills its own service container. The fixture gives both modules one application whose
 * context no other test shares. SetUp binds both modules to that application. TearDown empties the
 * process-wide instrument template lists and drops the container, so each test starts clean. The
 * first test drives every start-up phase and then checks the services, the symbol tables, the
 * fonts and the palette score. The second checks that a repeated export keeps the services
 * registered first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "global/internal/baseapplication.h"
#include "global/modularity/ioc.h"

#include "draw/drawmodule.h"
#include "draw/ifontsdatabase.h"

#include "engraving/devtools/drawdata/idiagnosticdrawprovider.h"
#include "engraving/accessibility/accessibleitem.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/engravingmodule.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/engravingconfiguration.h"
#include "engraving/rendering/ieditmoderenderer.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/isinglerenderer.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
// An application with a context of its own, as the preview has: the modules register into a
// container no other test uses.
class EmTestApplication : public orva::BaseApplication
{
public:
    // The context is built here and handed to the base class, so all registrations of this test
    // land in that one container.
    EmTestApplication()
        : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 33103 })) {}

    void setup() override {}
    // No extra contexts are made or reported; the modules only ever see the one given to the
    // constructor.
    ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
    size_t contextCount() const override { return 0; }
    std::vector<ivra::modularity::ContextPtr> contexts() const override { return {}; }
};

class EngravingModuleTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_shared<EmTestApplication>();
        // Both modules get the same application, so the draw module's font database and the
        // engraving services meet in one container.
        draw.setApplication(app);
        module.setApplication(app);
    }

    // Runs after every test, including one that stopped at a failed assertion.
    void TearDown() override
    {
        // Start-up loads the instrument templates into process-wide lists
        clearInstrumentTemplates();
        // Dropping the container last releases every service the modules registered into it.
        ivra::modularity::removeIoC(app->iocContext());
    }

    template<class I>
    std::shared_ptr<I> resolve() { return module.ioc()->resolve<I>("engraving_tests", ""); }

    std::shared_ptr<EmTestApplication> app;
    orva::draw::DrawModule draw;
    EngravingModule module;
};
}

TEST_F(EngravingModuleTests, starts_headless_in_the_application_phase_order)
{
    const orva::IApplication::RunMode mode = orva::IApplication::RunMode::NoGui;
    // Each phase over all modules before the next, as the application drives them
    draw.registerResources();
    module.registerResources();
    draw.registerExports();
    module.registerExports();

    // The registered configuration must be the very object the module hands out, not a second
    // instance.
    EXPECT_EQ(resolve<IEngravingConfiguration>(), module.configuration());
    EXPECT_TRUE(resolve<IEngravingFontsProvider>());
    EXPECT_TRUE(resolve<rendering::IScoreRenderer>());
    EXPECT_TRUE(resolve<rendering::ISingleRenderer>());
    EXPECT_TRUE(resolve<rendering::IEditModeRenderer>());
    EXPECT_TRUE(resolve<IEngravingElementsProvider>());
    EXPECT_TRUE(resolve<rendering::IDiagnosticDrawProvider>());

    draw.resolveImports();
    module.resolveImports(); // no interactive URI register: nothing to register, no failure
    draw.onPreInit(mode);
    module.onPreInit(mode);
    draw.onInit(mode);
    module.onInit(mode);
    draw.onAllInited(mode);
    module.onAllInited(mode);

    // The SMuFL table is filled and the fonts know their symbols
    EXPECT_EQ(Smufl::smuflCode(SymId::noteheadBlack), 0xE0A4u);
    const auto fonts = resolve<IEngravingFontsProvider>();
    // The fallback font must exist before its name and symbol width are read.
    ASSERT_TRUE(fonts->fallbackFont());
    EXPECT_EQ(fonts->fallbackFont()->name(), "Bravura");
    EXPECT_GT(fonts->fallbackFont()->width(SymId::noteheadBlack, 1.0), 0.0);
    // Each music font name maps to the family it reports, which may differ from its name.
    for (const auto& [name, family] : { std::pair { "Dadadezavo", "Quenor" }, std::pair { "Gonville", "Gootville" },
                                        std::pair { "Corvel", "Corvel" }, std::pair { "Finale Broadway", "Finale Broadway" } }) {
        SCOPED_TRACE(name);
        const IEngravingFontPtr f = fonts->fontByName(name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->family(), family);
    }
    const auto fdb = resolve<orva::draw::IFontsDatabase>();
    ASSERT_TRUE(fdb);
    // A family the database does not know falls back to the named music font.
    EXPECT_EQ(fdb->actualFont(orva::draw::FontDataKey(u"No such family"), orva::draw::Font::Type::MusicSymbol).family(),
              u"Bravura");

    // The palette score is built last, in the base style set in Corvel, and is not listed
    // among the live objects
    ASSERT_TRUE(gpaletteScore);
    EXPECT_EQ(gpaletteScore->style().value(Sid::musicalTextFont).value<orva::String>(), u"Corvel Text");
    ASSERT_TRUE(gpaletteScore->engravingFont());
    EXPECT_EQ(gpaletteScore->engravingFont()->name(), "Corvel");
    EXPECT_GT(gpaletteScore->noteHeadWidth(), 0.0);
    ASSERT_TRUE(gpaletteScore->rootItem());
    if (const auto acc = gpaletteScore->rootItem()->accessible()) {
        EXPECT_FALSE(acc->registered());
    }
    EXPECT_TRUE(AccessibleItem::enabled);
    ASSERT_TRUE(gpaletteScore->fileInfo());
    EXPECT_TRUE(gpaletteScore->fileInfo()->path().empty());
    const auto elements = resolve<IEngravingElementsProvider>();
    EXPECT_EQ(gpaletteScore->elementsProvider(), elements.get());
    EXPECT_FALSE(elements->elements().count(gpaletteScore));

    draw.onDeinit();
    // The draw module is deinitialised before the engraving module, the reverse of how they were
    // initialised.
    module.onDeinit();
    module.onDestroy();
    EXPECT_EQ(gpaletteScore, nullptr);
    // A second destroy must leave the palette score cleared and must not fail on what the first
    // call already freed.
    module.onDestroy();
    EXPECT_EQ(gpaletteScore, nullptr);
    draw.onDestroy();
}

TEST_F(EngravingModuleTests, a_second_export_is_refused_and_the_first_services_stay)
{
    // Only the export phase runs here; the services it registers are kept for comparison.
    module.registerExports();
    const auto renderer = resolve<rendering::IScoreRenderer>();
    const auto configuration = resolve<IEngravingConfiguration>();
    module.registerExports();
    // After the second export the container must still hand out the same objects as after the
    // first.
    EXPECT_EQ(resolve<rendering::IScoreRenderer>(), renderer);
    EXPECT_EQ(resolve<IEngravingConfiguration>(), configuration);
}
