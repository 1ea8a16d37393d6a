/*
 * Sets up the draw module's services in the IoC container: an image provider, a Qt font provider,
 * a fonts engine and a fonts database. registerExports creates the fonts engine and keeps a shared
 * reference. onInit calls its init, so it must run after registerExports. The destructor drops
 * only the module's reference; the container still holds its own.
 */
#include "drawmodule.h"

#include "global/modularity/modulesioc.h"

#include "internal/fontsdatabase.h"
#include "internal/fontsengine.h"
#include "internal/qfontprovider.h"
#include "internal/qimageprovider.h"

using namespace orva;
using namespace orva::draw;

static const std::string kModuleName = "draw";

DrawModule::~DrawModule()
{
    m_fontsEngine.reset();
}

std::string DrawModule::moduleName() const
{
    return kModuleName;
}

void DrawModule::registerExports()
{
    ivra::modularity::ModulesIoC* container = ioc();

    container->registerExport<IImageProvider>(kModuleName, new QImageProvider());

    auto fontProvider = std::make_shared<QFontProvider>();
    m_fontsEngine = std::make_shared<FontsEngine>(iocContext());

    container->registerService(kModuleName, IFontProvider::modularity_interfaceInfo(), fontProvider);
    container->registerService(kModuleName, IFontsEngine::modularity_interfaceInfo(), m_fontsEngine);
    container->registerExport<IFontsDatabase>(kModuleName, new FontsDatabase());
}

void DrawModule::onInit(const IApplication::RunMode&)
{
    m_fontsEngine->init();
}

std::shared_ptr<FontsEngine> DrawModule::fontsEngine() const
{
    return m_fontsEngine;
}
