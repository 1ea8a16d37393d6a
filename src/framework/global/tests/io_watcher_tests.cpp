/*
 * Checks that FileSystemWatcher reports one change to a watched file exactly once on its
 * fileChanged channel, and that watching a missing path does not disturb this. It also expects
 * stopping with an empty path to end all watching. Notices arrive through the Qt event loop, so
 * the test pumps events under a deadline instead of sleeping.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include "global/async/asyncable.h"
#include "global/io/internal/filesystemwatcher.h"

using namespace orva;
using namespace orva::io;

namespace {
// Records every path reported on either channel; onReceive takes it as the subscriber.
struct WatchReceiver : public ivra::async::Asyncable {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
};

// Notices need an event loop on this thread.
std::unique_ptr<QCoreApplication> ensureApplication()
{
    // When an application already exists the caller gets null and the existing one stays in
    // charge. The statics keep argc and argv alive as long as a created application.
    if (QCoreApplication::instance()) {
        return nullptr;
    }
    static int argc = 1;
    static char name[] = "tes_global_tests";
    static char* argv[] = { name, nullptr };
    return std::make_unique<QCoreApplication>(argc, argv);
}

bool append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size();
}
}

TEST(FileSystemWatcherTests, watched_file_change_is_told_once)
{
    auto app = ensureApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath("watched.txt");
    ASSERT_TRUE(append(file, "a"));

    FileSystemWatcher watcher;
    WatchReceiver r;
    watcher.fileChanged().onReceive(&r, [&r](const std::string& p) { r.files.push_back(p); });
    watcher.directoryChanged().onReceive(&r, [&r](const std::string& p) { r.dirs.push_back(p); });

    watcher.startWatching(dir.filePath("missing.txt").toStdString());
    watcher.startWatching(file.toStdString());
    ASSERT_TRUE(append(file, "b"));

    // Waits up to 5 seconds for the first notice, then pumps 200 ms more so that a second,
    // duplicate notice would still be caught.
    QDeadlineTimer deadline(5000);
    while (r.files.empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);

    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0], file.toStdString());
    EXPECT_TRUE(r.dirs.empty());

    watcher.startWatching(dir.path().toStdString());
    // The test expects an empty path to stop every watch, including the directory just added, and
    // a repeated call to be harmless.
    watcher.stopWatching("");
    watcher.stopWatching("");
    ASSERT_TRUE(append(file, "c"));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(r.files.size(), 1u) << "nothing is watched any more";
}
