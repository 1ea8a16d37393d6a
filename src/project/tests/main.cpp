#include <gtest/gtest.h>

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Thumbnails are pixmaps and scores measure their fonts through Qt: a GUI application
    // is needed, headless.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Score files are read through the file-system service.
    ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("project_tests", new orva::io::FileSystem());

    return RUN_ALL_TESTS();
}
