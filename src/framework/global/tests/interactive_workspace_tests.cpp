/*
 * Tests the Linux desktop helper and Interactive's reveal in the file browser against small shell
 * scripts instead of real desktop tools. FakeDesktop points PATH and XDG_DATA_HOME at a temporary
 * folder for one test, and each script records its arguments for later checks. Outcome records how
 * a Promise<Ret> ends, and its wait pumps both the async queue and Qt events, because openApp
 * reports only later. FakeDesktop must stay alive across the calls being checked, since its
 * destructor restores the environment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "global/async/internal/queuepool.h"
#include "global/internal/interactive.h"
#include "global/internal/platform/linuxinteractivehelper.h"

using namespace orva;
using namespace ivra::async;

namespace {
// Puts fake desktop helper programs first on PATH (and the XDG data folder into a
// temporary one) for the time of a test; the helpers write their arguments, one per
// line, to "<name>.args" and exit with the code given.
class FakeDesktop
{
public:
    // Saves the old values before changing them so the destructor can restore them. The fake bin
    // goes first, and /bin:/usr/bin follow so the scripts still find sh.
    FakeDesktop()
        : m_oldPath(qgetenv("PATH")), m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QDir(m_dir.path()).mkpath(QStringLiteral("data/applications"));
        qputenv("PATH", (m_dir.filePath(QStringLiteral("bin")) + QStringLiteral(":/bin:/usr/bin")).toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    }

    ~FakeDesktop()
    {
        qputenv("PATH", m_oldPath);
        // qgetenv gives a null array for an unset variable, so it is removed again rather than
        // left set to an empty value.
        if (m_oldData.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", m_oldData);
        }
    }

    // Only the fake helpers and nothing else: no desktop at all.
    void isolate() { qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toUtf8()); }

    // The script appends each argument, one per line, to the .args file, prints output through
    // printf, and exits with exitCode. Because output becomes a printf format,
    // "browser.desktop\\n" ends in a real newline. Replacing a tool rewrites the script but not
    // its .args file, so arguments from earlier calls accumulate.
    void addTool(const QString& name, int exitCode, const QString& output = QString())
    {
        const QString path = m_dir.filePath(QStringLiteral("bin/") + name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nprintf '%2'\nexit %3\n")
                .arg(argsFile(name), output).arg(exitCode).toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Writes a minimal application entry under data/applications in the temporary XDG data folder,
    // where isAppExists finds it.
    void addApplication(const QString& desktopId)
    {
        QFile f(m_dir.filePath(QStringLiteral("data/applications/") + desktopId));
        f.open(QIODevice::WriteOnly);
        f.write("[Desktop Entry]\nType=Application\nName=Fake\nExec=true\n");
    }

    // A tool that was never run has no .args file and yields an empty list; empty lines are
    // skipped.
    QStringList args(const QString& name) const
    {
        QFile f(argsFile(name));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString argsFile(const QString& name) const { return m_dir.filePath(name + QStringLiteral(".args")); }

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QByteArray m_oldData;
};

struct Outcome {
    std::vector<std::string> trace;

    // Every resolve and every reject becomes one trace line, so a test can check both the order
    // and the count of outcomes.
    void watch(Promise<Ret> p, const Asyncable* receiver)
    {
        p.onResolve(receiver, [this](const Ret& r) { trace.push_back("resolve " + std::to_string(r.code())); })
        .onReject(receiver, [this](int code, const std::string& text) {
            trace.push_back("reject " + std::to_string(code) + " " + text);
        });
    }

    // Runs the thread's messages and Qt events until something arrived (or 5 s passed).
    bool wait()
    {
        // Pumps both queues until the first outcome arrives, or at most 5 seconds, then returns
        // whether anything was recorded.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (trace.empty() && std::chrono::steady_clock::now() < end) {
            QueuePool::instance()->processMessages();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !trace.empty();
    }
};

UriQuery query(const std::string& text)
{
    return UriQuery(text);
}
}

// Invalid addresses fail the same way in canOpenApp, at once, and in openApp, as a queued
// rejection carrying the same code 21 and message.
TEST(InteractiveWorkspaceTests, addresses_that_are_no_urls)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        { "orva://bad path", "Invalid URI" },
        { "no-scheme", "Invalid URI" },
        { "-x", "Invalid URI" },
        { "https://example.org/\xff\xfe", "Invalid UTF-8 string passed as URI" },
    };
    Asyncable receiver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Ret can = LinuxInteractiveHelper::canOpenApp(query(c.text));
        EXPECT_EQ(can.code(), 21);
        EXPECT_EQ(can.text(), c.error);

        Outcome out;
        out.watch(LinuxInteractiveHelper::openApp(query(c.text)), &receiver);
        EXPECT_TRUE(out.trace.empty()) << "the work waits for the next drain";
        ASSERT_TRUE(out.wait());
        EXPECT_EQ(out.trace, (std::vector<std::string> { std::string("reject 21 ") + c.error }));
    }
}

TEST(InteractiveWorkspaceTests, open_app_starts_the_handler_with_the_address_as_one_argument)
{
    // The handler's end is reported through the event loop, as on the main thread.
    int argc = 1;
    char name[] = "interactive_workspace_tests";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    FakeDesktop desktop;
    Asyncable receiver;
    desktop.addTool(QStringLiteral("xdg-open"), 0);

    Outcome ok;
    // The shell characters reach the handler as one argument, exactly as written, so they are
    // never split or expanded by a shell.
    ok.watch(LinuxInteractiveHelper::openApp(query("https://example.org/a;touch$(x)&y")), &receiver);
    ASSERT_TRUE(ok.wait());
    EXPECT_EQ(ok.trace, (std::vector<std::string> { "resolve 0" }));
    const QStringList args = desktop.args(QStringLiteral("xdg-open"));
    ASSERT_EQ(args.size(), 1);
    EXPECT_EQ(args[0], QStringLiteral("https://example.org/a;touch$(x)&y"));

    // A handler that exits non-zero makes openApp reject with 21; only that prefix of the message
    // is checked.
    desktop.addTool(QStringLiteral("xdg-open"), 3);
    Outcome failed;
    failed.watch(LinuxInteractiveHelper::openApp(query("https://example.org/")), &receiver);
    ASSERT_TRUE(failed.wait());
    ASSERT_EQ(failed.trace.size(), 1u);
    EXPECT_EQ(failed.trace[0].rfind("reject 21 ", 0), 0u) << failed.trace[0];

    // After isolate PATH is only the fake bin folder, so removing xdg-open from it leaves no
    // handler at all.
    desktop.isolate();
    QFile::remove(QDir(qgetenv("PATH")).filePath(QStringLiteral("xdg-open")));
    Outcome none;
    none.watch(LinuxInteractiveHelper::openApp(query("https://example.org/")), &receiver);
    ASSERT_TRUE(none.wait());
    EXPECT_EQ(none.trace, (std::vector<std::string> {
        "reject 21 No program to open addresses with (xdg-open or gio) was found" }));
}

// canOpenApp asks xdg-mime for the default handler of the scheme: printed output means success,
// while empty output or no xdg-mime at all gives code 1.
TEST(InteractiveWorkspaceTests, handler_and_application_look_up)
{
    FakeDesktop desktop;
    desktop.addTool(QStringLiteral("xdg-mime"), 0, QStringLiteral("browser.desktop\\n"));
    EXPECT_TRUE(LinuxInteractiveHelper::canOpenApp(query("https://example.org/")).success());
    EXPECT_EQ(desktop.args(QStringLiteral("xdg-mime")),
              (QStringList { "query", "default", "x-scheme-handler/https" }));

    desktop.addTool(QStringLiteral("xdg-mime"), 0, QString());
    EXPECT_EQ(LinuxInteractiveHelper::canOpenApp(query("tessiva-none://x")).code(), 1);
    desktop.isolate();
    QFile::remove(QDir(qgetenv("PATH")).filePath(QStringLiteral("xdg-mime")));
    EXPECT_EQ(LinuxInteractiveHelper::canOpenApp(query("https://example.org/")).code(), 1);

    // isAppExists accepts an id with or without the .desktop suffix. A missing or empty id, a
    // relative or absolute path, or a name starting with a dot gives code 1.
    desktop.addApplication(QStringLiteral("org.example.Fake.desktop"));
    EXPECT_TRUE(LinuxInteractiveHelper::isAppExists("org.example.Fake").success());
    EXPECT_TRUE(LinuxInteractiveHelper::isAppExists("org.example.Fake.desktop").success());
    for (const char* id : { "org.example.Missing", "", "../applications/org.example.Fake", "/etc/passwd", ".hidden" }) {
        EXPECT_EQ(LinuxInteractiveHelper::isAppExists(id).code(), 1) << id;
    }
}

TEST(InteractiveWorkspaceTests, reveal_falls_back_to_opening_the_folder)
{
    FakeDesktop desktop;
    // No context is passed, so reveal cannot depend on any registered service.
    Interactive interactive(nullptr);

    desktop.addTool(QStringLiteral("dbus-send"), 0);
    // A successful dbus-send means success. The file is sent as a percent-encoded file URL, so the
    // space becomes %20, and the last argument is an empty string value.
    EXPECT_TRUE(interactive.revealInFileBrowser("/music/my score.tvxz").success());
    const QStringList args = desktop.args(QStringLiteral("dbus-send"));
    ASSERT_FALSE(args.isEmpty());
    EXPECT_EQ(args.last(), QStringLiteral("string:"));
    EXPECT_TRUE(args.contains(QStringLiteral("array:string:file:///music/my%20score.tvxz")));

    // No file manager answers: the folder is opened instead, which needs a GUI here.
    desktop.addTool(QStringLiteral("dbus-send"), 1);
    // The folder cannot be opened without a GUI here, so the fallback ends with code 1.
    EXPECT_EQ(interactive.revealInFileBrowser("/music/my score.tvxz").code(), 1);
}
