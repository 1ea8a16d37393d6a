/*
 * Tests FileSystem against real entries made in a temporary folder that each test gets fresh:
 * removing and clearing trees, copying and moving, whole-file reads and writes, scanning, numbered
 * streams, permissions, and paths whose bytes are not UTF-8. Each test builds its layout with the
 * fixture helpers and calls FileSystem. It then checks both the returned code and what is left on
 * disk, through Qt or raw reads, so a right code with stray or missing entries still fails. Codes
 * are compared as plain numbers, which the first test ties to the Err values and their texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "global/io/dir.h"
#include "global/io/internal/filesystem.h"
#include "global/io/ioretcodes.h"

#include "filesizelimit_testsupport.h"
#include "io_testhelpers.h"

using namespace orva;
using namespace orva::io;

// Each test gets its own FileSystem and its own QTemporaryDir, so entries made by one test never
// meet another.
class IoFileSystemTests : public ::testing::Test
{
protected:
    // Without a valid temporary folder every path below would point nowhere, and later failures
    // would say nothing useful.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // path gives a name under the temporary folder as path_t for FileSystem calls; qpath gives the
    // same path as QString for the Qt-side checks.
    path_t path(const QString& name) const { return path_t(m_dir.filePath(name)); }
    QString qpath(const QString& name) const { return m_dir.filePath(name); }

    // Missing parent folders are made first, so a nested name such as "tree/a/b.txt" needs one
    // call; the default content makes a non-empty file.
    void makeFile(const QString& name, const QByteArray& data = "x")
    {
        QDir(m_dir.path()).mkpath(QFileInfo(qpath(name)).path());
        ASSERT_TRUE(iotest::writeRaw(qpath(name), data));
    }

    // QFileInfo::exists follows links, so a broken link would look absent; checking isSymLink as
    // well lets the tests see a link that was left behind.
    bool has(const QString& name) const
    {
        QFileInfo fi(qpath(name));
        return fi.exists() || fi.isSymLink();
    }

    // A Unix socket: a directory entry that even root cannot copy.
    void makeSocket(const QString& name)
    {
        // Binding a Unix socket to a path creates that entry on disk; closing the descriptor
        // afterwards leaves the entry in place.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        QByteArray p = qpath(name).toUtf8();
        // sun_path has a fixed size and addr was zero-filled, so a path strictly shorter than the
        // buffer keeps its terminating zero byte.
        ASSERT_LT(static_cast<size_t>(p.size()), sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, p.constData(), p.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(fd);
    }

    FileSystem m_fs;
    QTemporaryDir m_dir;
};

// Pins each Err value to the number and text that the tests below compare against.
TEST_F(IoFileSystemTests, result_codes_carry_their_texts)
{
    struct Case {
        Err err;
        int code;
        const char* text;
    };
    // Only codes from 401 upward carry a text; Undefined, NoError and GenericError have an empty
    // one.
    const Case cases[] = {
        { Err::Undefined, -1, "" },
        { Err::NoError, 0, "" },
        { Err::GenericError, 400, "" },
        { Err::FileNotExist, 401, "The file does not exist" },
        { Err::FileAlreadyExists, 402, "The file already exists" },
        { Err::FileRemoveError, 403, "The file could not be removed" },
        { Err::DirNotEmpty, 404, "The directory is not empty" },
        { Err::DirClearError, 405, "The directory could not be cleared" },
        { Err::FileReadError, 406, "An error occurred when reading from the file" },
        { Err::FileWriteError, 407, "An error occurred when writing to the file" },
        { Err::MakingPathError, 408, "An error occurred when making a path" },
        { Err::FileCopyError, 409, "An error occurred when copying the file" },
        { Err::FileMoveError, 410, "An error occurred when moving the file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Ret ret = make_ret(c.err);
        EXPECT_EQ(ret.code(), c.code);
        EXPECT_EQ(ret.text(), c.text);
    }
    // A value outside the listed ones keeps its number, so make_ret does not map unknown values to
    // a generic code.
    EXPECT_EQ(make_ret(static_cast<Err>(999)).code(), 999);
}

TEST_F(IoFileSystemTests, remove_honours_the_only_if_empty_flag)
{
    // Removing a path that does not exist counts as success.
    EXPECT_EQ(m_fs.remove(path("missing")).code(), 0);

    makeFile("tree/a/b.txt");
    // With only-if-empty set, a tree holding a file is refused with 404 (DirNotEmpty) and nothing
    // in it is touched.
    EXPECT_EQ(m_fs.remove(path("tree"), true).code(), 404);
    EXPECT_TRUE(has("tree/a/b.txt"));
    EXPECT_EQ(m_fs.remove(path("tree"), false).code(), 0);
    EXPECT_FALSE(has("tree"));

    makeFile("hidden/.secret");
    EXPECT_EQ(m_fs.remove(path("hidden"), true).code(), 403) << "hidden entries pass the emptiness test but stay";
    EXPECT_TRUE(has("hidden/.secret"));
    // Without the flag, the hidden file goes along with its folder.
    EXPECT_EQ(m_fs.remove(path("hidden"), false).code(), 0);
    EXPECT_FALSE(has("hidden"));
}

TEST_F(IoFileSystemTests, removing_link_to_directory_keeps_the_directory_content)
{
    makeFile("target/keep.txt");
    ASSERT_TRUE(QFile::link(qpath("target"), qpath("link")));

    // Removing a link to a folder removes only the link; the folder it points to and its content
    // stay.
    EXPECT_EQ(m_fs.remove(path("link"), false).code(), 0);
    EXPECT_FALSE(has("link"));
    EXPECT_TRUE(has("target/keep.txt"));

    // The link target was never created, so this link is broken; it is still removed with the
    // default flag.
    ASSERT_TRUE(QFile::link(qpath("nowhere"), qpath("broken")));
    EXPECT_EQ(m_fs.remove(path("broken")).code(), 0);
    EXPECT_FALSE(has("broken"));
}

TEST_F(IoFileSystemTests, clear_removes_links_not_what_they_point_to)
{
    // Clearing a folder that does not exist counts as success, as removing does.
    EXPECT_EQ(m_fs.clear(path("missing")).code(), 0);

    makeFile("other/keep.txt");
    makeFile("box/.hidden");
    makeFile("box/sub/x.txt");
    // The link inside box points to other, whose content must survive the clear.
    ASSERT_TRUE(QFile::link(qpath("other"), qpath("box/link")));

    EXPECT_EQ(m_fs.clear(path("box")).code(), 0);
    EXPECT_TRUE(has("box"));
    // box itself stays, and the filter includes hidden and system entries, so the hidden file and
    // the link must both be gone.
    EXPECT_TRUE(QDir(qpath("box")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(has("other/keep.txt"));
}

TEST_F(IoFileSystemTests, copy_and_move_respect_an_existing_target)
{
    makeFile("src.txt", "new");
    makeFile("dst.txt", "old");

    // A missing source gives 401 (FileNotExist) before the target is looked at.
    EXPECT_EQ(m_fs.copy(path("missing"), path("x")).code(), 401);
    // With replace off, an existing target gives 402 and keeps its old content.
    EXPECT_EQ(m_fs.copy(path("src.txt"), path("dst.txt"), false).code(), 402);
    EXPECT_EQ(iotest::readRaw(qpath("dst.txt")), QByteArray("old"));
    EXPECT_EQ(m_fs.copy(path("src.txt"), path("dst.txt"), true).code(), 0);
    EXPECT_EQ(iotest::readRaw(qpath("dst.txt")), QByteArray("new"));

    makeFile("dir/a/b.txt", "b");
    EXPECT_EQ(m_fs.copy(path("dir"), path("copied")).code(), 0);
    EXPECT_EQ(iotest::readRaw(qpath("copied/a/b.txt")), QByteArray("b"));
    // Copy does not create missing parents of the target: the folder copy fails with 408
    // (MakingPathError).
    EXPECT_EQ(m_fs.copy(path("dir"), path("no/parent/copy")).code(), 408);

    EXPECT_EQ(m_fs.move(path("missing"), path("x")).code(), 401);
    makeFile("other.txt", "other");
    // Move follows the same rule as copy: refused without replace, and with replace the target
    // gets the source content and the source is gone.
    EXPECT_EQ(m_fs.move(path("src.txt"), path("other.txt"), false).code(), 402);
    EXPECT_EQ(m_fs.move(path("src.txt"), path("other.txt"), true).code(), 0);
    EXPECT_EQ(iotest::readRaw(qpath("other.txt")), QByteArray("new"));
    EXPECT_FALSE(has("src.txt"));

    // A whole folder moves with its nested content.
    EXPECT_EQ(m_fs.move(path("copied"), path("moved")).code(), 0);
    EXPECT_EQ(iotest::readRaw(qpath("moved/a/b.txt")), QByteArray("b"));
}

TEST_F(IoFileSystemTests, failed_copy_with_replace_keeps_the_old_target)
{
    makeFile("target/precious.txt", "precious");
    makeFile("source/fine.txt", "fine");
    // The socket cannot be copied, so the folder copy fails partway through after fine.txt may
    // already have been handled.
    makeSocket("source/sock");

    Ret ret = m_fs.copy(path("source"), path("target"), true);
    EXPECT_EQ(ret.code(), 409);
    EXPECT_EQ(iotest::readRaw(qpath("target/precious.txt")), QByteArray("precious"));
    EXPECT_FALSE(has("target/fine.txt"));
    // Only "source" and "target" may remain in the temporary folder, so the failed copy neither
    // left a partial copy nor a set-aside old target.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2) << "nothing left aside";
}

TEST_F(IoFileSystemTests, failed_move_with_replace_keeps_the_old_target)
{
    makeFile("a/b/keep.txt", "keep");
    // A folder cannot be moved into itself.
    Ret ret = m_fs.move(path("a"), path("a/b"), true);
    EXPECT_EQ(ret.code(), 410);
    EXPECT_EQ(iotest::readRaw(qpath("a/b/keep.txt")), QByteArray("keep"));
    // After the failed move, a still holds only b, with its file intact.
    EXPECT_EQ(QDir(qpath("a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(IoFileSystemTests, copied_trees_keep_links_as_links)
{
    makeFile("tree/file.txt");
    // The link points at the folder that holds it; a copy that followed links would descend into
    // it without end.
    ASSERT_TRUE(QFile::link(qpath("tree"), qpath("tree/loop")));
    EXPECT_EQ(m_fs.copy(path("tree"), path("copy")).code(), 0);
    EXPECT_TRUE(QFileInfo(qpath("copy/loop")).isSymLink());
    EXPECT_TRUE(has("copy/file.txt"));
}

TEST_F(IoFileSystemTests, read_and_write_whole_files)
{
    // The RetVal form reports a missing file as 401, while the out-parameter form below reports
    // 406 (FileReadError) with the system's text.
    RetVal<ByteArray> missing = m_fs.readFile(path("missing"));
    EXPECT_EQ(missing.ret.code(), 401);
    ByteArray data;
    Ret ret = m_fs.readFile(path("missing"), data);
    EXPECT_EQ(ret.code(), 406);
    EXPECT_FALSE(ret.text().empty());

    // writeFile does not create parent folders; it fails with 407 and, as the next checks show,
    // leaves no folder behind.
    ret = m_fs.writeFile(path("no/dir/x.txt"), ByteArray("x"));
    EXPECT_EQ(ret.code(), 407);
    EXPECT_FALSE(ret.text().empty());
    EXPECT_FALSE(has("no"));

    ASSERT_TRUE(m_fs.writeFile(path("f.bin"), ByteArray("content")).success());
    RetVal<ByteArray> read = m_fs.readFile(path("f.bin"));
    EXPECT_TRUE(read.ret.success());
    EXPECT_EQ(read.val, ByteArray("content"));
    ASSERT_TRUE(m_fs.readFile(path("f.bin"), data).success());
    EXPECT_EQ(data, ByteArray("content"));

    // Owner read and write only, so the check after the replace can tell kept permissions from the
    // defaults of a new file.
    ASSERT_TRUE(QFile::setPermissions(qpath("f.bin"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(m_fs.writeFile(path("f.bin"), ByteArray("replaced")).success());
    EXPECT_EQ(iotest::readRaw(qpath("f.bin")), QByteArray("replaced"));
    EXPECT_EQ(QFile::permissions(qpath("f.bin")) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        << "permissions of the replaced file are kept";
    // Only f.bin may remain, so the temporary file used for the replace was renamed or removed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

// A write the system refuses (a full disk) fails with the system's reason and leaves the old file:
// it was "Unknown error" when the write came out short, and success with an empty file when the
// bytes waited in a buffer for the commit.
TEST_F(IoFileSystemTests, a_refused_write_says_the_systems_reason_and_keeps_the_old_file)
{
    struct Case {
        int size;
        const char* label;
    };
    // Both sizes exceed the 1000-byte limit below; one fits in the write buffer and one does not,
    // covering both ways a failure can surface.
    const Case cases[] = {
        { 2000, "within the write buffer" },
        { 100000, "larger than the write buffer" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the same three-byte file, so the check that "old" survives means
        // the same thing in both rounds.
        ASSERT_TRUE(iotest::writeRaw(qpath("f.txt"), "old"));
        Ret ret;
        {
            // The limit lives only inside this block, so the reads that check the result are not
            // subject to it.
            const orva::testing::FileSizeLimit limit(1000);
            ret = m_fs.writeFile(path("f.txt"), ByteArray(QByteArray(c.size, 'x').constData(), size_t(c.size)));
        }
        EXPECT_EQ(ret.code(), 407);
        // The text must be the system's message for EFBIG, not a generic one.
        EXPECT_EQ(ret.text(), std::strerror(EFBIG));
        EXPECT_EQ(iotest::readRaw(qpath("f.txt")), QByteArray("old"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
    }
}

// The file is replaced through a temporary one: a score reached through a link must
// still be written where the link points, and the link must stay a link.
TEST_F(IoFileSystemTests, writing_through_a_link_writes_the_linked_file)
{
    makeFile("real/score.tvxz", "old");
    ASSERT_TRUE(QFile::link(qpath("real/score.tvxz"), qpath("link.tvxz")));

    ASSERT_TRUE(m_fs.writeFile(path("link.tvxz"), ByteArray("new")).success());
    // The link must still be a link after the write, and the new bytes must be in the file it
    // points to.
    EXPECT_TRUE(QFileInfo(qpath("link.tvxz")).isSymLink());
    EXPECT_EQ(iotest::readRaw(qpath("real/score.tvxz")), QByteArray("new"));
}

TEST_F(IoFileSystemTests, scan_files_by_mode)
{
    makeFile("root/a.xml");
    makeFile("root/b.txt");
    makeFile("root/.hidden.xml");
    makeFile("root/sub/c.XML");
    makeFile("root/sub/deeper/d.xml");
    // A folder whose name matches "*.xml" tests that the file-only modes skip folders even when
    // the filter matches.
    QDir(m_dir.path()).mkpath("root/dir.xml");

    // Strips the root prefix and sorts, so the checks do not depend on the order scanFiles returns
    // entries.
    auto names = [this](const RetVal<paths_t>& rv) {
        std::vector<std::string> out;
        const std::string prefix = qpath("root/").toStdString();
        for (const path_t& p : rv.val) {
            out.push_back(p.toStdString().substr(prefix.size()));
        }
        std::sort(out.begin(), out.end());
        return out;
    };

    RetVal<paths_t> deep = m_fs.scanFiles(path("root"), { "*.xml" }, ScanMode::FilesInCurrentDirAndSubdirs);
    EXPECT_TRUE(deep.ret.success());
    // The deep scan matches the suffix regardless of case (c.XML), goes two levels down, and skips
    // the hidden file and the folder named dir.xml.
    EXPECT_EQ(names(deep), (std::vector<std::string> { "a.xml", "sub/c.XML", "sub/deeper/d.xml" }));

    // An empty filter list matches every file, but only in root itself.
    EXPECT_EQ(names(m_fs.scanFiles(path("root"), {}, ScanMode::FilesInCurrentDir)),
              (std::vector<std::string> { "a.xml", "b.txt" }));
    EXPECT_EQ(names(m_fs.scanFiles(path("root"), {}, ScanMode::DirsInCurrentDir)),
              (std::vector<std::string> { "dir.xml", "sub" }));
    // In the mixed mode the filter applies to folders too, so dir.xml is listed and sub is not.
    EXPECT_EQ(names(m_fs.scanFiles(path("root"), { "*.xml" }, ScanMode::FilesAndDirsInCurrentDir)),
              (std::vector<std::string> { "a.xml", "dir.xml" }));
    EXPECT_EQ(m_fs.scanFiles(path("missing"), {}, ScanMode::FilesInCurrentDir).ret.code(), 401);
}

TEST_F(IoFileSystemTests, streams_are_numbered_and_checked_by_number)
{
    RetVal<StreamId> first = m_fs.openStream(path("s1"), OpenMode::WriteOnly);
    RetVal<StreamId> second = m_fs.openStream(path("s2"), OpenMode::WriteOnly);
    // Ids start at 0 for a fresh FileSystem and go up by one per open.
    EXPECT_EQ(first.val, 0);
    EXPECT_EQ(second.val, 1);

    EXPECT_TRUE(m_fs.writeToStream(first.val, ByteArray("abcdef")).success());
    // An offset of 2 writes over the third byte in place: "abcdef" becomes "abXdef".
    EXPECT_TRUE(m_fs.writeToStream(first.val, ByteArray("X"), 2).success());
    EXPECT_TRUE(m_fs.closeStream(first.val).success());
    EXPECT_EQ(iotest::readRaw(qpath("s1")), QByteArray("abXdef"));

    // A closed id is no longer valid; write and close on it, and on an id never issued, all give
    // 407.
    EXPECT_EQ(m_fs.writeToStream(first.val, ByteArray("x")).code(), 407);
    EXPECT_EQ(m_fs.closeStream(first.val).code(), 407);
    EXPECT_EQ(m_fs.closeStream(42).code(), 407);
    EXPECT_EQ(m_fs.openStream(path("no/dir/s"), OpenMode::Append).ret.code(), 407);

    // Append mode adds to the existing content, and the new stream gets the next id even though
    // earlier ids were closed.
    RetVal<StreamId> third = m_fs.openStream(path("s1"), OpenMode::Append);
    EXPECT_EQ(third.val, 2) << "numbers are never reused";
    m_fs.writeToStream(third.val, ByteArray("!"));
    m_fs.closeStream(third.val);
    EXPECT_EQ(iotest::readRaw(qpath("s1")), QByteArray("abXdef!"));
}

TEST_F(IoFileSystemTests, writability_probes_without_leaving_files)
{
    // The probe must report success for a name that does not exist yet without leaving that file
    // behind.
    EXPECT_EQ(m_fs.isWritable(path("probe.txt")).code(), 0);
    EXPECT_FALSE(has("probe.txt"));
    // A missing parent folder makes the probe fail with 407.
    EXPECT_EQ(m_fs.isWritable(path("missing/probe.txt")).code(), 407);
    makeFile("exists.txt");
    EXPECT_EQ(m_fs.isWritable(path("exists.txt")).code(), 0);
}

TEST_F(IoFileSystemTests, allowed_for_all_is_never_world_writable)
{
    makeFile("f.txt");
    QDir(m_dir.path()).mkpath("d");
    // Expected afterwards: files get owner read and write with read for group and others; folders
    // get owner read, write and execute with read and execute for group and others.
    ASSERT_TRUE(m_fs.setPermissionsAllowedForAll(path("f.txt")));
    ASSERT_TRUE(m_fs.setPermissionsAllowedForAll(path("d")));

    const auto mask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(qpath("f.txt")) & mask,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(QFile::permissions(qpath("d")) & mask,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
              | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

// A path is the system's bytes: a name in Latin-1 has no QString that leads back to it, and was
// found nowhere. It is reached by its bytes.
TEST_F(IoFileSystemTests, a_path_that_is_no_utf8_is_reached_by_its_bytes)
{
    const std::string dir = m_dir.path().toStdString();
    // The paths are built as raw bytes in std::string, so no QString conversion takes place before
    // FileSystem sees them.
    const std::string file = dir + "/caf\xe9.txt";
    const std::string folder = dir + "/d\xe9";
    {
        std::ofstream out(file, std::ios::binary);
        out << "12345";
    }
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);

    // exists, entryType and fileSize all take the byte path directly and find the entry.
    EXPECT_EQ(m_fs.exists(file).code(), 0);
    EXPECT_EQ(m_fs.exists(dir + "/caf\xe9-missing.txt").code(), 401);
    EXPECT_EQ(m_fs.entryType(file), EntryType::FileEntry);
    EXPECT_EQ(m_fs.entryType(folder), EntryType::DirEntry);
    EXPECT_EQ(m_fs.entryType(folder + "/missing"), EntryType::None);
    EXPECT_EQ(m_fs.fileSize(file).val, 5u);

    const RetVal<ByteArray> read = m_fs.readFile(file);
    EXPECT_EQ(read.ret.code(), 0);
    EXPECT_EQ(std::string(read.val.constChar(), read.val.size()), "12345");
    ByteArray into;
    EXPECT_EQ(m_fs.readFile(file, into).code(), 0);
    EXPECT_EQ(std::string(into.constChar(), into.size()), "12345");
    // Reading a missing entry into a buffer gives 406 with the system's ENOENT message as text.
    const Ret missing = m_fs.readFile(path_t(folder + "/missing"), into);
    EXPECT_EQ(missing.code(), 406);
    EXPECT_EQ(missing.text(), std::strerror(ENOENT));

    // The "x" folder does not exist, so "." and "x/.." are removed by text alone, and the
    // non-UTF-8 bytes come back unchanged.
    EXPECT_EQ(m_fs.absoluteFilePath(folder + "/./x/../caf\xe9.txt").toStdString(), folder + "/caf\xe9.txt");
    EXPECT_EQ(m_fs.absolutePath(folder + "/caf\xe9.txt").toStdString(), folder);
    // A non-UTF-8 component is dropped along with its "..", double slashes collapse, and the
    // trailing slash is kept.
    EXPECT_EQ(m_fs.absoluteFilePath(path_t("/a/\xe9/..//b/")).toStdString(), "/a/b/");
}

TEST_F(IoFileSystemTests, entry_types_sizes_and_paths)
{
    makeFile("f.txt", "12345");
    EXPECT_EQ(m_fs.entryType(path("f.txt")), EntryType::FileEntry);
    // The temporary folder itself reports as a folder.
    EXPECT_EQ(m_fs.entryType(path_t(m_dir.path())), EntryType::DirEntry);
    EXPECT_EQ(m_fs.entryType(path("missing")), EntryType::None);

    RetVal<uint64_t> size = m_fs.fileSize(path("f.txt"));
    EXPECT_TRUE(size.ret.success());
    EXPECT_EQ(size.val, 5u);
    EXPECT_EQ(m_fs.fileSize(path("missing")).ret.code(), 401);

    EXPECT_EQ(m_fs.makePath(path("x/y/z")).code(), 0);
    EXPECT_EQ(m_fs.makePath(path("x/y/z")).code(), 0) << "an existing folder is success";
    // The link target contains "./"; canonicalFilePath must still resolve through the link to the
    // same path Qt computes for the real folder.
    EXPECT_EQ(m_fs.makeLink(path("x/./y"), path("lnk")).code(), 0);
    EXPECT_EQ(m_fs.canonicalFilePath(path("lnk/z")).toStdString(),
              QFileInfo(qpath("x/y/z")).canonicalFilePath().toStdString());
    // A path that does not exist has no canonical form and gives an empty path.
    EXPECT_TRUE(m_fs.canonicalFilePath(path("missing")).empty());
}
