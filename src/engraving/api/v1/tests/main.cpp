#include <gtest/gtest.h>

#include <QGuiApplication>

#include "global/internal/globalconfiguration.h"
#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "engraving/api/v1/qmlpluginapi.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/internal/engravingelementsprovider.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Plugin root objects are Qt Quick items: a GUI application, headless.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    auto* ioc = ivra::modularity::globalIoc();
    // Fonts and scores are read through the file-system service; plugin writes are checked
    // against the global configuration's directories.
    ioc->registerExport<orva::io::IFileSystem>("engraving_api_tests", new orva::io::FileSystem());
    ioc->registerExport<orva::IGlobalConfiguration>("engraving_api_tests", new orva::GlobalConfiguration(nullptr));

    // The register of live score objects, as the engraving module publishes it: wrappers ask
    // it whether the score has deleted their object.
    ioc->registerExport<tes::engraving::IEngravingElementsProvider>("engraving_api_tests",
                                                                   new tes::engraving::EngravingElementsProvider());

    tes::engraving::apiv1::PluginAPI::registerQmlTypes();

    return RUN_ALL_TESTS();
}
