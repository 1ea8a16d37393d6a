#include <gtest/gtest.h>

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Music fonts are registered with and measured by Qt's font machinery, which needs a
    // GUI application; the tests run headless.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Font metadata, style files and score files are read through the file-system service.
    ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("notation_tests", new orva::io::FileSystem());

    return RUN_ALL_TESTS();
}
