#include <gtest/gtest.h>

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Fonts, images and PDF output need a GUI application; the tests run headless.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Font files and draw-data files are read through the file-system service.
    ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("draw_tests", new orva::io::FileSystem());

    return RUN_ALL_TESTS();
}
