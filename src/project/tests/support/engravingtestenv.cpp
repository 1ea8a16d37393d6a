/*
 * Helpers that prepare engraving and project services for the project tests. setUpEngravingOnce
 * does its work once per process through a static initialised from a lambda. It registers the
 * workflow globals, sets up the staff types in black, and registers a fonts context with Bravura
 * as fallback as the engraving fonts provider in the global container. registerProjectServices
 * first calls that, then registers a font provider, a score renderer and the readers and writers
 * registers in the given context. It returns the writers register, so the caller can add writers
 * to the same instance.
 */
#include "engravingtestenv.h"

#include "global/modularity/ioc.h"
#include "global/types/color.h"

#include "draw/internal/qfontprovider.h"
#include "engraving/dom/stafftype.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "project/internal/notationreadersregister.h"
#include "project/internal/notationwritersregister.h"

#include "workflowtestenv.h"

std::string tes::project::tests::testDataPath()
{
    // Appends a slash to the compile-time data path, so callers can append file names directly.
    return std::string(TES_PROJECT_TEST_DATA) + "/";
}

void tes::project::tests::setUpEngravingOnce()
{
    // A function-local static is initialised only once, even when several threads call this, so
    // repeated calls skip the setup.
    static const bool done = [] {
        registerWorkflowGlobals();
        tes::engraving::StaffType::initStaffTypes(orva::Color::BLACK);
        // Created with new and held in a static pointer that is never deleted, so the provider
        // registered below stays valid for the rest of the run.
        static auto* fonts = new tes::engraving::fonttests::FontsContext();
        fonts->addBravuraAsFallback();
        // The fonts provider goes into the global container, not into a test's own context.
        ivra::modularity::globalIoc()->registerService("project_tests",
                                                       tes::engraving::IEngravingFontsProvider::modularity_interfaceInfo(),
                                                       fonts->provider);
        return true;
    }();
    (void)done;
}

std::shared_ptr<tes::project::NotationWritersRegister> tes::project::tests::registerProjectServices(
    const ivra::modularity::ContextPtr& ctx)
{
    setUpEngravingOnce();
    auto* ioc = ivra::modularity::ioc(ctx);
    ioc->registerService("project_tests", orva::draw::IFontProvider::modularity_interfaceInfo(),
                         std::make_shared<orva::draw::QFontProvider>());
    ioc->registerExport<tes::engraving::rendering::IScoreRenderer>("project_tests",
                                                                    new tes::engraving::rendering::score::ScoreRenderer());
    ioc->registerService("project_tests", INotationReadersRegister::modularity_interfaceInfo(),
                         std::make_shared<NotationReadersRegister>());
    // Held in a shared pointer so that the same register is both registered in the container and
    // returned to the caller.
    auto writers = std::make_shared<NotationWritersRegister>();
    ioc->registerService("project_tests", INotationWritersRegister::modularity_interfaceInfo(), writers);
    return writers;
}
