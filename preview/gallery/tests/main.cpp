#include <gtest/gtest.h>

#include <cstdlib>

#include <QTemporaryDir>

#include "preview/engine/previewprovidercxx.h"

// The engine starts once, as a preview process starts it, before the first test. Settings and
// logs of that start-up stay in a folder of the tests' own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir userFolders;
    setenv("XDG_CONFIG_HOME", (userFolders.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (userFolders.path() + "/data").toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    tes::preview::PreviewProviderCxx::initIfNeeded();
    return RUN_ALL_TESTS();
}
