/*
 * Runs Process against a shell script, written into a temporary folder, that appends each argument
 * it gets to out.txt and exits with a chosen code. The tests then read that file back to see
 * exactly which arguments arrived.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "global/internal/process.h"

using namespace orva;

namespace {
// A script that writes each argument on a line of its own and exits with the code given.
QString argsScript(const QTemporaryDir& dir, int exitCode)
{
    const QString path = dir.filePath(QStringLiteral("args.sh"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // printf writes each argument verbatim on its own line, and >> appends, so repeated runs add
    // to one file. QString::arg fills %1 with the output path and %2 with the exit code.
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit %2\n")
            .arg(dir.filePath(QStringLiteral("out.txt"))).arg(exitCode).toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QStringList readArgs(const QTemporaryDir& dir)
{
    QFile f(dir.filePath(QStringLiteral("out.txt")));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
}

TEST(ProcessTests, execute_passes_arguments_literally_and_returns_the_exit_code)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Process p;

    const std::string program = argsScript(dir, 7).toStdString();
    // Spaces, $HOME, a semicolon and quotes all arrive unchanged, which shows that no shell
    // reinterprets the arguments.
    EXPECT_EQ(p.execute(program, { "two words", "$HOME", "a;b", "'q'" }), 7);
    EXPECT_EQ(readArgs(dir), (QStringList { "two words", "$HOME", "a;b", "'q'" }));

    // The script appends, so the file is removed first. With no arguments the loop never runs and
    // no file is created.
    QFile::remove(dir.filePath(QStringLiteral("out.txt")));
    EXPECT_EQ(p.execute(program, {}), 7);
    EXPECT_TRUE(readArgs(dir).isEmpty());
}

TEST(ProcessTests, missing_program)
{
    Process p;
    EXPECT_EQ(p.execute("/nonexistent/tessiva-no-such-program", {}), -2);
    EXPECT_FALSE(p.startDetached("/nonexistent/tessiva-no-such-program", { "x" }));
}

TEST(ProcessTests, start_detached_does_not_wait)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Process p;
    EXPECT_TRUE(p.startDetached(argsScript(dir, 0).toStdString(), { "x y" }));
    // startDetached returns before the script has run, so the output is polled for up to 200 × 10
    // ms = 2 s.
    for (int i = 0; i < 200 && readArgs(dir).isEmpty(); ++i) {
        QThread::msleep(10);
    }
    EXPECT_EQ(readArgs(dir), QStringList { "x y" });
}
