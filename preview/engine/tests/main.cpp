#include <gtest/gtest.h>

#include <cstdlib>

#include <QTemporaryDir>

// No Qt application here: the engine makes its own. Settings and logs of the engine's
// start-up stay in a folder of the tests' own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir userFolders;
    setenv("XDG_CONFIG_HOME", (userFolders.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (userFolders.path() + "/data").toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return RUN_ALL_TESTS();
}
