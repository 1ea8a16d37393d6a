#include "drawmodule.h"

#include "global/modularity/modulesioc.h"

#include "internal/fontsdatabase.h"
#include "internal/fontsengine.h"
#include "internal/qfontprovider.h"
#include "internal/qimageprovider.h"

using namespace orva;
using namespace orva::draw;

static const std::string MODULE_NAME = "draw";

DrawModule::~DrawModule()
{
    m_fontsEngine.reset();
}

std::string DrawModule::moduleName() const
{
    return MODULE_NAME;
}

void DrawModule::registerExports()
{
    ivra::modularity::ModulesIoC* container = ioc();

    container->registerExport<IImageProvider>(MODULE_NAME, new QImageProvider());

    auto fontProvider = std::make_shared<QFontProvider>();
    m_fontsEngine = std::make_shared<FontsEngine>(iocContext());

    container->registerService(MODULE_NAME, IFontProvider::modularity_interfaceInfo(), fontProvider);
    container->registerService(MODULE_NAME, IFontsEngine::modularity_interfaceInfo(), m_fontsEngine);
    container->registerExport<IFontsDatabase>(MODULE_NAME, new FontsDatabase());
}

void DrawModule::onInit(const IApplication::RunMode&)
{
    m_fontsEngine->init();
}

std::shared_ptr<FontsEngine> DrawModule::fontsEngine() const
{
    return m_fontsEngine;
}
