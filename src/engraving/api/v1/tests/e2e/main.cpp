#include <gtest/gtest.h>

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "engraving/api/v1/qmlpluginapi.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/internal/engravingelementsprovider.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Plugin root objects are Qt Quick items and scores measure their fonts through Qt: a
    // GUI application, headless.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    auto* ioc = ivra::modularity::globalIoc();
    ioc->registerExport<orva::io::IFileSystem>("engraving_api_e2e_tests", new orva::io::FileSystem());
    ioc->registerExport<tes::engraving::IEngravingElementsProvider>("engraving_api_e2e_tests",
                                                                   new tes::engraving::EngravingElementsProvider());

    tes::engraving::apiv1::PluginAPI::registerQmlTypes();

    return RUN_ALL_TESTS();
}
