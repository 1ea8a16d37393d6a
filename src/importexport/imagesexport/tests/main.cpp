#include <gtest/gtest.h>

#include <cstdlib>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Export settings are stored: keep them in a folder of the tests' own.
    QTemporaryDir userFolders;
    setenv("XDG_CONFIG_HOME", (userFolders.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (userFolders.path() + "/data").toUtf8().constData(), 1);
    QCoreApplication::setOrganizationName("TessivaTests");
    QCoreApplication::setApplicationName("tes_imagesexport_tests");

    // PDF and image output and the music fonts need a GUI application; the tests run headless.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("imagesexport_tests", new orva::io::FileSystem());

    return RUN_ALL_TESTS();
}
