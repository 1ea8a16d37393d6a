/*
 * Tests the free path helpers, path_t, and FileInfo and Dir, mostly on text alone: how a name
 * splits into suffix, file name and base names, absoluteness, joining, the allowed-name and
 * escaping rules, path lists, and conversions between Qt, standard and wide strings. Most tests
 * are tables run under SCOPED_TRACE, so a failure names its case by label. Bytes that are not
 * UTF-8 are kept as bytes in path_t and shown as U+FFFD when turned into text. Only the last test
 * depends on the current directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QUrl>

#include "global/io/dir.h"
#include "global/io/fileinfo.h"
#include "global/io/path.h"
#include "global/tests/log_testsupport.h"

#include "io_testhelpers.h"

using namespace orva;
using namespace orva::io;

TEST(IoPathTests, name_parts_follow_the_last_slash_and_dot)
{
    struct Case {
        const char* path;
        const char* suffix;
        const char* fileName;
        const char* completeBase;
        const char* base;
        const char* dir;
        const char* label;
    };
    // suffix is lower-cased and taken after the last dot of the file name; basename stops at the
    // first dot and completeBasename at the last. dirpath gives "." with no slash and "" when the
    // only slash comes first. A bare ".hidden" keeps its whole name as base, while the same name
    // inside a folder gets empty base names.
    const Case cases[] = {
        { "dir/archive.tar.gz", "gz", "archive.tar.gz", "archive.tar", "archive", "dir", "two dots" },
        { "a.b/c", "", "c", "c", "c", "a.b", "dot only in the folder" },
        { "file.", "", "file.", "file", "file", ".", "trailing dot" },
        { "Score.TVXZ", "tvxz", "Score.TVXZ", "Score", "Score", ".", "suffix lower-cased" },
        { "/file", "", "file", "file", "file", "", "only slash first" },
        { "file", "", "file", "file", "file", ".", "no slash" },
        { ".hidden", "hidden", ".hidden", ".hidden", ".hidden", ".", "leading dot counts" },
        { "dir/.hidden", "hidden", ".hidden", "", "", "dir", "hidden name in a folder" },
        { "./score", "", "score", "score", "score", ".", "dot slash" },
        { ".a.b", "b", ".a.b", ".a", ".a.b", ".", "base name of leading-dot text is whole" },
        { "dir/x.tar.gz", "gz", "x.tar.gz", "x.tar", "x", "dir", "base name up to the first dot" },
        { "", "", "", "", "", ".", "empty" },
        { "Gr\xC3\xB6\xC3\x9F" "e/\xC3\x9C" "ber.MUSIK", "musik", "\xC3\x9C" "ber.MUSIK", "\xC3\x9C" "ber",
          "\xC3\x9C" "ber", "Gr\xC3\xB6\xC3\x9F" "e", "non-ASCII text" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const path_t p(c.path);
        EXPECT_EQ(suffix(p), c.suffix);
        EXPECT_EQ(filename(p).toStdString(), c.fileName);
        // filename with false drops the suffix, so it must equal completeBasename in every row.
        EXPECT_EQ(filename(p, false).toStdString(), c.completeBase);
        EXPECT_EQ(completeBasename(p).toStdString(), c.completeBase);
        EXPECT_EQ(basename(p).toStdString(), c.base);
        EXPECT_EQ(dirpath(p).toStdString(), c.dir);
    }
}

TEST(IoPathTests, absoluteness_and_suffix_test)
{
    // A ":/" prefix counts as absolute, as does a leading slash; "./x" and an empty path do not.
    EXPECT_TRUE(isAbsolute(":/data/x.xml"));
    EXPECT_TRUE(isAbsolute("/x"));
    EXPECT_FALSE(isAbsolute("x"));
    EXPECT_FALSE(isAbsolute("./x"));
    EXPECT_FALSE(isAbsolute(path_t()));

    EXPECT_TRUE(path_t("Score.TVXZ").hasSuffix("tvxz"));
    // hasSuffix compares against the lower-cased suffix, so an upper-case argument never matches;
    // the suffix comes only from the last component.
    EXPECT_FALSE(path_t("Score.TVXZ").hasSuffix("TVXZ"));
    EXPECT_FALSE(path_t("score.tvxz/x").hasSuffix("tvxz"));
}

TEST(IoPathTests, joining_never_collapses_slashes)
{
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
        const char* label;
    };
    // A slash is added only when neither side has one; two existing slashes are both kept, and an
    // empty left side still gets a leading slash.
    const Case components[] = {
        { "a/", "b", "a/b", "slash on the left" },
        { "a", "/b", "a/b", "slash on the right" },
        { "a/", "/b", "a//b", "both keep theirs" },
        { "a", "b", "a/b", "one is added" },
        { "", "b", "/b", "empty left" },
    };
    for (const Case& c : components) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(path_t(c.a).appendingComponent(c.b).toStdString(), c.expected);
    }

    // A leading dot in the argument is not doubled; an empty suffix leaves a bare trailing dot.
    EXPECT_EQ(path_t("a").appendingSuffix("txt").toStdString(), "a.txt");
    EXPECT_EQ(path_t("a").appendingSuffix(".txt").toStdString(), "a.txt");
    EXPECT_EQ(path_t("a").appendingSuffix("").toStdString(), "a.");
    // operator+ joins the text as it is, without adding or removing any slash.
    EXPECT_EQ((path_t("/data") + "/logs").toStdString(), "/data/logs");
}

TEST(IoPathTests, allowed_file_names)
{
    struct Case {
        std::string name;
        bool allowed;
        const char* label;
    };
    // Reserved device names are refused in any case and also before a dot, but not as a prefix of
    // a longer word; names are limited to 96 bytes, and an empty base name, a trailing space or a
    // trailing dot is refused.
    const Case cases[] = {
        { "con", false, "device name" },
        { "Con.txt", false, "device name before a dot" },
        { "lpt0", false, "LPT0 is reserved too" },
        { "COM9.x", false, "COM9" },
        { "console", true, "longer than a device name" },
        { "COM10", true, "two digits" },
        { "Concerto.txt", true, "device name as a prefix" },
        { "a:b", false, "colon" },
        { "a\tb", false, "tab" },
        { "a*b", false, "asterisk" },
        { "", false, "empty" },
        { "dir/.hidden", false, "empty base name" },
        { "score ", false, "trailing space" },
        { ".config.", false, "base name is the whole text and ends with a dot" },
        { std::string(96, 'a'), true, "96 bytes" },
        { std::string(97, 'a'), false, "97 bytes" },
        { "name\\", false, "trailing backslash" },
        { "Sonate f\xC3\xBCr Fl\xC3\xB6te", true, "non-ASCII letters pass" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(isAllowedFileName(path_t(c.name)), c.allowed);
    }
}

TEST(IoPathTests, escaped_file_names)
{
    struct Case {
        const char* in;
        const char* out;
        const char* label;
    };
    // Whitespace is trimmed and inner runs collapse to one underscore ("  Sonate  Nr. 1 " becomes
    // "Sonate_Nr._1"), while each forbidden character becomes its own underscore; the flat and
    // sharp signs become "b" and "#".
    const Case cases[] = {
        { "  Sonate  Nr. 1 ", "Sonate_Nr._1", "white space" },
        { "Gr\xC3\xB6\xC3\x9F" "e: A/B", "Groesse__A_B", "umlauts and separators" },
        { "B\xE2\x99\xAD major", "Bb_major", "flat sign" },
        { "F\xE2\x99\xAF minor", "F#_minor", "sharp sign" },
        { "a*b?", "a_b_", "wildcards" },
        { "x<y>|\"z\\", "x_y___z_", "the rest of the forbidden characters" },
        { "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "Caf\xC3\xA9_\xE6\x97\xA5\xE6\x9C\xAC", "other text passes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(escapeFileName(path_t(c.in)).toStdString(), c.out);
    }
}

TEST(IoPathTests, path_lists_and_construction)
{
    // An empty string gives no paths, but empty entries between separators are kept.
    EXPECT_TRUE(pathsFromString("").empty());
    EXPECT_EQ(pathsFromString("a;;b"), (paths_t { "a", "", "b" }));
    EXPECT_EQ(pathsToString({ "a", "b" }, ";"), "a;b");
    EXPECT_EQ(pathsToString({}), "");

    // A null character pointer makes an empty path instead of failing.
    const char* nullText = nullptr;
    EXPECT_TRUE(path_t(nullText).empty());
    EXPECT_EQ(path_t(QUrl::fromLocalFile("/tmp/x y.tvxz")).toStdString(), "/tmp/x y.tvxz");
    EXPECT_EQ(path_t(QString::fromUtf8("/n\xC3\xB6te")).toStdString(), "/n\xC3\xB6te");
    EXPECT_EQ(path_t("/n\xC3\xB6te").toStdWString(), L"/n\u00F6te");
    EXPECT_LT(path_t("a"), path_t("ab"));
    // "a" sorts before "ab" and before a two-byte UTF-8 name.
    EXPECT_LT(path_t("a"), path_t("\xC3\xA4"));

    // A name that is no UTF-8 keeps its bytes; as text it shows what cannot be decoded as U+FFFD,
    // without an error.
    ivra::logger::testing::LineRecorder log;
    const path_t latin1("/caf\xe9/x.tvxx");
    EXPECT_EQ(latin1.toStdString(), "/caf\xe9/x.tvxx");
    EXPECT_EQ(latin1.toString(), String(u"/caf\uFFFD/x.tvxx"));
    EXPECT_EQ(latin1.toQString(), QString::fromUtf16(u"/caf\uFFFD/x.tvxx"));
    EXPECT_TRUE(log.lines.empty());
}

TEST(IoFileInfoTests, text_parts_keep_case)
{
    struct Case {
        const char* path;
        const char* pathPart;
        const char* dirPath;
        const char* label;
    };
    // path() and dirPath() agree except for a file directly under root, where path() gives "/" and
    // dirPath() gives "".
    const Case cases[] = {
        { "/file", "/", "", "root file" },
        { "file", ".", ".", "no folder" },
        { "a/b/c.txt", "a/b", "a/b", "nested" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FileInfo fi(c.path);
        EXPECT_EQ(fi.path().toStdString(), c.pathPart);
        EXPECT_EQ(fi.dirPath().toStdString(), c.dirPath);
    }

    FileInfo score("Score.TVXZ");
    // FileInfo keeps the suffix's case, unlike the free suffix() helper, which lower-cases it.
    EXPECT_EQ(score.suffix().toStdString(), "TVXZ");
    EXPECT_EQ(score.completeBaseName().toStdString(), "Score");
    EXPECT_EQ(score.fileName().toStdString(), "Score.TVXZ");
    EXPECT_EQ(FileInfo::suffix("a.b/Score.TvXz").toStdString(), "TvXz");

    // An empty path is relative, while a ":/" path counts as absolute.
    EXPECT_TRUE(FileInfo(path_t()).isRelative());
    EXPECT_FALSE(FileInfo(path_t()).isAbsolute());
    EXPECT_TRUE(FileInfo(":/x").isAbsolute());
}

TEST(IoFileInfoTests, absolute_forms_ask_the_disk)
{
    iotest::ensureFileSystem();
    const std::string cwd = QDir::currentPath().toStdString();

    // Relative names resolve against the current directory; Dir gives the full path, while
    // FileInfo's absolutePath drops the last component.
    EXPECT_EQ(Dir("a/b").absolutePath().toStdString(), cwd + "/a/b");
    EXPECT_EQ(FileInfo("a/b").absolutePath().toStdString(), cwd + "/a");
    EXPECT_EQ(absoluteDirpath("notes.txt").toStdString(), cwd);
    EXPECT_EQ(absoluteFilePath("notes.txt").toStdString(), cwd + "/notes.txt");
    // Removing a folder that does not exist counts as success.
    EXPECT_TRUE(Dir("/definitely/missing/folder").removeRecursively().success());
}
