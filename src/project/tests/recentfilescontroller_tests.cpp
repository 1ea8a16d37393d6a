// The list of recent files: its stored form, what a read keeps, the changes that save
// it, the other instances' changes, and the thumbnails.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include "global/async/asyncable.h"
#include "global/serialization/json.h"
#include "global/settings.h"
#include "global/tests/log_testsupport.h"

#include "project/internal/recentfilescontroller.h"

#include "support/projecttestenv.h"
#include "support/workflowtestenv.h"

using namespace tes::project;
using namespace tes::project::tests;
using orva::io::path_t;

namespace {
// The old settings key that a read falls back to when no recent files JSON is stored. SetUp resets
// it before the controller is made.
const orva::Settings::Key kRftCompatKey("project", "project/recentList");

// Copies size() bytes into a QByteArray, so expected JSON can be compared with the stored file's
// contents.
QByteArray rftBytes(const orva::ByteArray& bytes)
{
    return QByteArray(bytes.constChar(), static_cast<qsizetype>(bytes.size()));
}

// Encodes a red image of the given width and height 10 as PNG. The thumbnail test tells which
// picture was read by its width.
QByteArray rftPng(int width)
{
    QImage image(width, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class RecentFilesControllerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Points the folders at the temporary directory, which keeps the JSON file and the test
        // files out of any real location.
        pointFoldersAt(m_dir);
        // m_windows records lock, announce and unlock events, which lets tests check the order of
        // shared operations.
        m_windows = &registerWorkflowGlobals();
        orva::Settings::instance()->setSharedValue(kRftCompatKey, orva::Val(std::string()));
        m_controller = std::make_unique<RecentFilesController>();
        m_controller->init();
        // Counts every change notification delivered to m_receiver, whether it comes from the
        // controller itself or from another instance.
        m_controller->recentFilesListChanged().onNotify(&m_receiver, [this]() { ++m_changes; });
        // Clears whatever setup recorded, so tests see only the events their own calls cause.
        m_windows->events.clear();
    }

    void TearDown() override
    {
        // The controller goes first. Then every task in the global thread pool is awaited and the
        // queues are processed, so pending thumbnail callbacks finish before the fixture members
        // are destroyed.
        m_controller.reset();
        QThreadPool::globalInstance()->waitForDone();
        processQueues();
    }

    // Writes a one-byte file if none exists and returns its path. The controller drops entries
    // whose files are missing, so list tests need real files.
    path_t file(const char* name) const
    {
        const path_t p(m_dir.filePath(name));
        QFile f(p.toQString());
        if (!f.exists()) {
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        return p;
    }

    // Returns an empty array when the JSON file cannot be opened, so "nothing saved yet" reads as
    // empty.
    QByteArray stored() const
    {
        QFile f(workflowConfiguration().recentFilesJsonPath().toQString());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void store(const QByteArray& json) const
    {
        QFile f(workflowConfiguration().recentFilesJsonPath().toQString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

    // Renders each entry as its file name, with "|" and the display name added when there is one.
    // For example, "moved.tvxz|Moved".
    std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (const RecentFile& f : m_controller->recentFilesList()) {
            result.push_back(orva::io::filename(f.path, true).toStdString() + (f.displayName.isEmpty() ? "" : "|" + f.displayName.toStdString()));
        }
        return result;
    }

    QTemporaryDir m_dir;
    TestMultiWindowsProvider* m_windows = nullptr;
    std::unique_ptr<RecentFilesController> m_controller;
    ivra::async::Asyncable m_receiver;
    int m_changes = 0;
};
}

TEST_F(RecentFilesControllerTests, entries_are_stored_as_paths_or_objects_with_a_display_name)
{
    // An entry with an empty display name is expected as a bare path string. One with a name is
    // expected as an object with path and displayName.
    const RecentFilesList list { { "/t/a.tvxz", "" }, { "/t/b.tvxz", "Cloud B" } };
    const orva::JsonDocument expected = orva::JsonDocument::fromJson(
        orva::ByteArray(R"(["/t/a.tvxz", {"path": "/t/b.tvxz", "displayName": "Cloud B"}])"));
    // The expected text comes from reparsing the literal and printing it indented, so only the
    // structure has to match, not the literal's spacing.
    EXPECT_EQ(RecentFilesController::toJson(list), expected.toJson(orva::JsonDocument::Format::Indented));
    // A round trip through toJson and fromJson is expected to give back the same list.
    EXPECT_EQ(RecentFilesController::fromJson(RecentFilesController::toJson(list)), list);

    // Through the controller, under the shared lock, announced before it is released.
    const path_t a = file("a.tvxz");
    m_controller->prependRecentFile({ a, "" });
    EXPECT_EQ(stored(), rftBytes(RecentFilesController::toJson({ { a, "" } })));
    // The file is written between lock and unlock, and the announcement comes before the unlock.
    EXPECT_EQ(m_windows->events, std::vector<std::string>({ "lock RECENT_FILES", "announce RECENT_FILES", "unlock RECENT_FILES" }));
    EXPECT_EQ(m_changes, 1);   // the own announcement is not taken for another instance's
}

TEST_F(RecentFilesControllerTests, stored_documents_and_what_loads_from_them)
{
    struct Case {
        const char* json;
        std::vector<RecentFile> expected;
        bool errorLogged;
        const char* label;
    };
    // Numbers and nulls are skipped, while objects with a missing key give an empty path or
    // display name. A root that is not a list gives an empty list with no log line; broken JSON
    // gives an empty list plus the logged error.
    const Case cases[] = {
        { R"(["/x/a.tvxz", {"path": "/x/b.tvxz", "displayName": "B"}, 3, null, {"displayName": "no path"}, {"path": "/x/c.tvxz"}])",
          { { "/x/a.tvxz", "" }, { "/x/b.tvxz", "B" }, { "", "no path" }, { "/x/c.tvxz", "" } }, false,
          "strings and objects; other kinds skipped; missing keys empty" },
        { R"({"x": 1})", {}, false, "a root that is no list loads nothing, quietly" },
        { R"(["/x/a.tvxz",)", {}, true, "a broken document loads nothing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Captures the log lines written while this case is parsed.
        ivra::logger::testing::LineRecorder log;
        EXPECT_EQ(RecentFilesController::fromJson(orva::ByteArray(c.json)), c.expected);
        EXPECT_EQ(log.contains("Loading JSON failed: "), c.errorLogged);
    }
}

TEST_F(RecentFilesControllerTests, a_read_falls_back_to_the_old_setting_and_drops_missing_files)
{
    const path_t a = file("a.tvxz");
    const path_t b = file("b.tvxz");
    // The old setting lists three paths. The middle one, gone.tvxz, is never created on disk.
    const std::string compat = "[\"" + a.toStdString() + "\", \"" + m_dir.filePath("gone.tvxz").toStdString() + "\", \""
                               + b.toStdString() + "\"]";
    orva::Settings::instance()->setSharedValue(kRftCompatKey, orva::Val(compat));

    // The missing file is left out of the list that is read.
    EXPECT_EQ(paths(), std::vector<std::string>({ "a.tvxz", "b.tvxz" }));
    EXPECT_TRUE(stored().isEmpty());   // the pruned list is saved after the read returned
    processQueues();
    // After the queues run, the pruned two-entry list is stored as JSON, and one change
    // notification has been counted.
    EXPECT_EQ(stored(), rftBytes(RecentFilesController::toJson({ { a, "" }, { b, "" } })));
    EXPECT_EQ(m_changes, 1);

    // The stored file wins over the old setting, and every read follows it.
    store(rftBytes(RecentFilesController::toJson({ { b, "B" } })));
    EXPECT_EQ(paths(), std::vector<std::string>({ "b.tvxz|B" }));
}

TEST_F(RecentFilesControllerTests, prepending_moving_and_clearing)
{
    const path_t a = file("a.tvxz");
    const path_t b = file("b.tvxz");
    const path_t c = file("c.tvxz");
    const path_t d = file("d.tvxz");
    // Each prepend puts its file first, so prepending d, c, b and a in that order leaves a at the
    // front.
    for (const path_t& p : { d, c, b, a }) {
        m_controller->prependRecentFile({ p, "" });
    }
    EXPECT_EQ(paths(), std::vector<std::string>({ "a.tvxz", "b.tvxz", "c.tvxz", "d.tvxz" }));

    // The third moves to the front; a file gone from disk goes, even far down.
    QFile::remove(d.toQString());
    m_controller->prependRecentFile({ c, "" });
    EXPECT_EQ(paths(), std::vector<std::string>({ "c.tvxz", "a.tvxz", "b.tvxz" }));

    // The first again, unchanged: nothing saved, nothing sent.
    m_changes = 0;
    m_windows->events.clear();
    m_controller->prependRecentFile({ c, "" });
    // Re-prepending the entry already at the front, and prepending an entry with an empty path,
    // are both expected to change nothing.
    m_controller->prependRecentFile({ path_t(), "empty" });
    EXPECT_EQ(m_changes, 0);
    EXPECT_TRUE(m_windows->events.empty());

    const path_t moved = file("moved.tvxz");
    // The moved entry takes the old one's place, second in the list, with the new path and display
    // name.
    m_controller->moveRecentFile(a, { moved, "Moved" });
    m_controller->moveRecentFile(m_dir.filePath("unknown.tvxz"), { b, "" });   // not listed: nothing
    EXPECT_EQ(paths(), std::vector<std::string>({ "c.tvxz", "moved.tvxz|Moved", "b.tvxz" }));

    // Clearing stores the JSON of an empty list.
    m_controller->clearRecentFiles();
    EXPECT_TRUE(paths().empty());
    EXPECT_EQ(stored(), rftBytes(RecentFilesController::toJson({})));
}

TEST_F(RecentFilesControllerTests, another_instances_change_is_passed_on)
{
    m_windows->changedElsewhere("RECENT_FILES");
    // Only a RECENT_FILES change from elsewhere reaches the listeners. The SETTINGS change does
    // not, so the count is 1.
    m_windows->changedElsewhere("SETTINGS");
    EXPECT_EQ(m_changes, 1);
}

TEST_F(RecentFilesControllerTests, thumbnails_are_read_again_only_when_the_file_changed)
{
    const path_t score(m_dir.filePath("score.tvxz"));
    // A minimal score document with a workTitle tag, stored in the container together with a
    // 20-pixel-wide PNG.
    const QByteArray xml = "<tessiva version=\"4.70\"><Score><metaTag name=\"workTitle\">T</metaTag></Score></tessiva>";
    ASSERT_TRUE(writeTestContainer(score, xml, rftPng(20)));
    // The stamp is 100 seconds in the past, so moving it 5 seconds later still gives a time that
    // differs but is not in the future.
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-100);
    // Sets the file's modification time. The thumbnail cache is checked against this time, not the
    // file's contents.
    auto setStamp = [&score](const QDateTime& t) {
        QFile f(score.toQString());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    setStamp(stamp);

    // Asks for a thumbnail and processes events until it resolves or rejects. Returns the pixmap
    // width, or -1 on rejection, in which case the reject code and text are stored instead.
    auto widthOf = [this](const path_t& p, int* code, std::string* text) {
        int width = -1;
        bool done = false;
        m_controller->thumbnail(p)
        .onResolve(&m_receiver, [&](const QPixmap& pixmap) { width = pixmap.width(); done = true; })
        .onReject(&m_receiver, [&](int c, const std::string& t) { *code = c; *text = t; done = true; });
        EXPECT_TRUE(processUntil([&done]() { return done; }));
        return width;
    };

    int code = 0;
    std::string text;
    EXPECT_EQ(widthOf(score, &code, &text), 20);

    // Rewritten with the same time stamp: still the cached one.
    ASSERT_TRUE(writeTestContainer(score, xml, rftPng(30)));
    setStamp(stamp);
    EXPECT_EQ(widthOf(score, &code, &text), 20);

    // Only a changed time stamp makes the 30-pixel picture be read.
    setStamp(stamp.addSecs(5));
    EXPECT_EQ(widthOf(score, &code, &text), 30);

    // An empty path rejects with code 1 and the text "Invalid file specified".
    EXPECT_EQ(widthOf(path_t(), &code, &text), -1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text, "Invalid file specified");

    code = 0;
    // A path to a file that does not exist rejects with some non-zero code.
    EXPECT_EQ(widthOf(path_t(m_dir.filePath("missing.tvxz")), &code, &text), -1);
    EXPECT_NE(code, 0);

    // A task still running when the controller goes does not touch it.
    m_controller->thumbnail(score);
    // The controller is destroyed while the task is pending. Waiting for the pool and processing
    // the queues then lets the task finish without a controller; there is no assertion, so the
    // test relies on the run completing.
    m_controller.reset();
    QThreadPool::globalInstance()->waitForDone();
    processQueues();
}
