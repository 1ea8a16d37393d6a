/*
 * Tests the in-memory Buffer, the on-disk File, AllZerosFileCorruptor and FileStream through their
 * shared open, read, write and seek calls. The text helper builds a std::string from the array's
 * size, so zero bytes inside the data survive comparison. The Buffer tests cover read limits,
 * growth on seek, where each open mode writes, what misuse returns and logs, and writing into a
 * lent ByteArray. The File tests run in a temporary folder checked in SetUp, and after each write
 * they compare the disk contents read by iotest::readRaw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "global/io/allzerosfilecorruptor.h"
#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/io/filestream.h"
#include "global/logger/logger.h"
#include "global/logger/loglayout.h"
#include "global/logger/memlogdest.h"

#include "io_testhelpers.h"

using namespace orva;
using namespace orva::io;

namespace {
ByteArray bytes(const char* s)
{
    return ByteArray(s);
}

std::string text(const ByteArray& ba)
{
    return std::string(reinterpret_cast<const char*>(ba.constData()), ba.size());
}
}

TEST(IoBufferTests, reading_stops_at_the_end_and_zeroes_the_rest)
{
    Buffer buf(reinterpret_cast<const uint8_t*>("abcd"), 4);
    ASSERT_TRUE(buf.open(IODevice::ReadOnly));

    uint8_t dst[10];
    std::memset(dst, 0xAA, sizeof(dst));
    // The read asks for 10 bytes but returns only the 4 available, and the position stops at the
    // end.
    EXPECT_EQ(buf.read(dst, 10), 4u);
    EXPECT_EQ(std::memcmp(dst, "abcd", 4), 0);
    EXPECT_EQ(buf.pos(), 4u);
    EXPECT_FALSE(buf.isReadable());

    std::memset(dst, 0xAA, sizeof(dst));
    // At the end a read returns 0 yet zeroes all 8 requested destination bytes, replacing the 0xAA
    // fill.
    EXPECT_EQ(buf.read(dst, 8), 0u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(dst[i], 0) << i;
    }
    EXPECT_TRUE(buf.read(4).empty());
}

// Seeking needs an open device. Seeking past the end grows the data to that offset with zero bytes
// (10 to 100 here), and seeking back leaves the size unchanged.
TEST(IoBufferTests, seek_grows_but_never_shrinks)
{
    Buffer buf(10);
    EXPECT_FALSE(buf.seek(5)) << "closed device";
    ASSERT_TRUE(buf.open(IODevice::ReadWrite));
    EXPECT_TRUE(buf.seek(100));
    EXPECT_EQ(buf.size(), 100u);
    for (size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(buf.data().at(i), 0);
    }
    EXPECT_TRUE(buf.seek(3));
    EXPECT_EQ(buf.size(), 100u);
}

// WriteOnly and ReadWrite both start at 0 and overwrite only as many bytes as written, so "XY"
// turns "abcdef" into "XYcdef"; Append writes after the existing bytes.
TEST(IoBufferTests, open_modes_decide_where_writes_go)
{
    struct Case {
        IODevice::OpenMode mode;
        const char* expected;
        const char* label;
    };
    const Case cases[] = {
        { IODevice::WriteOnly, "XYcdef", "write over from the start, keep the rest" },
        { IODevice::ReadWrite, "XYcdef", "read-write starts at 0 too" },
        { IODevice::Append, "abcdefXY", "append after the bytes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Buffer buf(bytes("abcdef"));
        ASSERT_TRUE(buf.open(c.mode));
        EXPECT_EQ(buf.write(bytes("XY")), 2u);
        EXPECT_EQ(text(buf.data()), c.expected);
    }
}

TEST(IoBufferTests, misuse_answers_nothing_and_open_is_idempotent)
{
    Buffer buf(bytes("abc"));
    // A closed buffer reports size 0 and no data pointer, even though it holds "abc".
    EXPECT_EQ(buf.size(), 0u) << "closed";
    EXPECT_EQ(buf.readData(), nullptr);

    ASSERT_TRUE(buf.open(IODevice::ReadOnly));
    EXPECT_EQ(buf.write(bytes("x")), 0u) << "read-only";
    EXPECT_EQ(text(buf.data()), "abc");
    buf.read(1);
    // A second open on an open buffer reports true but keeps the first mode, position 1 and no
    // error.
    EXPECT_TRUE(buf.open(IODevice::WriteOnly));
    EXPECT_EQ(buf.openMode(), IODevice::ReadOnly);
    EXPECT_EQ(buf.pos(), 1u);
    EXPECT_FALSE(buf.hasError());

    buf.close();
    ASSERT_TRUE(buf.open(IODevice::WriteOnly));
    uint8_t dst[2];
    // Reading a write-only buffer returns 0; meta of an unset key is an empty string.
    EXPECT_EQ(buf.read(dst, 2), 0u) << "write-only";
    EXPECT_EQ(buf.meta("file_path"), "");
    buf.setMeta("file_path", "/x");
    EXPECT_EQ(buf.meta("file_path"), "/x");
}

// Each misuse logs "ASSERT FAILED:" followed by the failed condition. The level is raised to
// Normal so these lines are recorded, and it is restored afterwards.
TEST(IoBufferTests, misuse_is_reported_with_the_failed_condition)
{
    struct Case {
        std::function<void()> misuse;
        const char* condition;
        const char* label;
    };
    const Case cases[] = {
        { [] { Buffer b; b.size(); }, "isOpen()", "size of a closed device" },
        { [] { Buffer b; b.seek(1); }, "isOpen()", "seek on a closed device" },
        { [] { Buffer b; b.readData(); }, "isOpen()", "data of a closed device" },
        { [] { Buffer b; uint8_t d; b.read(&d, 1); }, "isOpenModeReadable()", "read a closed device" },
        { [] { Buffer b; b.open(IODevice::ReadOnly); b.write(bytes("x")); }, "isOpenModeWriteable()", "write read-only" },
    };

    auto* logger = ivra::logger::Logger::instance();
    const auto oldLevel = logger->level();
    logger->setLevel(ivra::logger::Level::Normal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The ${message} layout keeps only the message text, so the search is not disturbed by
        // time or thread fields.
        auto* mem = new ivra::logger::MemLogDest(ivra::logger::LogLayout("${message}"));
        logger->addDest(mem);
        c.misuse();
        // The destination is removed from the logger before it is read and deleted, so the logger
        // never keeps a deleted pointer.
        logger->removeDest(mem);
        const std::string logged = mem->content();
        delete mem;
        EXPECT_NE(logged.find(std::string("ASSERT FAILED:    ") + c.condition + "    "), std::string::npos) << logged;
    }
    logger->setLevel(oldLevel);
}

TEST(IoBufferTests, lent_array_shows_writes_and_its_copies_keep_their_bytes)
{
    ByteArray lent = bytes("hello");
    ByteArray copy = lent;
    {
        // The buffer writes into lent itself; leaving the block destroys the buffer before the
        // bytes are checked.
        Buffer buf(&lent);
        ASSERT_TRUE(buf.open(IODevice::WriteOnly));
        buf.write(bytes("J"));
    }
    EXPECT_EQ(text(lent), "Jello");
    // The copy taken before the write keeps its own bytes.
    EXPECT_EQ(text(copy), "hello");
}

class IoFileTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iotest::ensureFileSystem();
        ASSERT_TRUE(m_dir.isValid());
    }

    path_t path(const char* name) const { return path_t(m_dir.filePath(name)); }

    QTemporaryDir m_dir;
};

TEST_F(IoFileTests, read_only_of_a_missing_file_fails_but_append_creates_it)
{
    File missing(path("missing.txt"));
    EXPECT_FALSE(missing.open(IODevice::ReadOnly));
    // A missing file opened read-only fails with 406 and this exact message.
    EXPECT_EQ(missing.error(), 406);
    EXPECT_EQ(missing.errorString(), "Opening non-existent file called on a read-only mode");

    File appended(path("new.txt"));
    ASSERT_TRUE(appended.open(IODevice::Append));
    EXPECT_EQ(appended.size(), 0u);
    // Append opens without creating the file; it appears on disk only at the first write.
    EXPECT_FALSE(File::exists(path("new.txt")));
    EXPECT_EQ(appended.write(bytes("abc")), 3u);
    EXPECT_EQ(iotest::readRaw(path("new.txt").toQString()), QByteArray("abc"));
}

TEST_F(IoFileTests, after_every_write_the_file_holds_exactly_the_data)
{
    ASSERT_TRUE(iotest::writeRaw(path("f.bin").toQString(), QByteArray(100, 'z')));

    File f(path("f.bin"));
    ASSERT_TRUE(f.open(IODevice::WriteOnly));
    // Opening WriteOnly does not truncate; the old 100 bytes stay until the first write, after
    // which the file holds exactly the written data.
    EXPECT_EQ(iotest::readRaw(path("f.bin").toQString()).size(), 100) << "untouched until the first write";
    f.write(bytes("abc"));
    f.write(bytes("def"));
    EXPECT_EQ(iotest::readRaw(path("f.bin").toQString()), QByteArray("abcdef"));

    // Going back and writing over, then past the end, then appending again.
    ASSERT_TRUE(f.seek(1));
    f.write(bytes("XY"));
    EXPECT_EQ(iotest::readRaw(path("f.bin").toQString()), QByteArray("aXYdef"));
    // Position 8 lies past the 6-byte end, so bytes 6 and 7 become zero and "!" lands at 8; the
    // next write continues at 9.
    ASSERT_TRUE(f.seek(8));
    f.write(bytes("!"));
    EXPECT_EQ(iotest::readRaw(path("f.bin").toQString()), QByteArray("aXYdef\0\0!", 9));
    f.write(bytes("?"));
    EXPECT_EQ(iotest::readRaw(path("f.bin").toQString()), QByteArray("aXYdef\0\0!?", 10));
}

TEST_F(IoFileTests, many_small_writes_build_the_whole_file)
{
    File f(path("pieces.txt"));
    ASSERT_TRUE(f.open(IODevice::WriteOnly));
    QByteArray expected;
    // 2000 writes, each returning its own length, must add up to exactly the concatenated text.
    for (int i = 0; i < 2000; ++i) {
        std::string piece = std::to_string(i) + ",";
        expected.append(piece.c_str());
        ASSERT_EQ(f.write(reinterpret_cast<const uint8_t*>(piece.data()), piece.size()), piece.size());
    }
    EXPECT_EQ(iotest::readRaw(path("pieces.txt").toQString()), expected);
}

TEST_F(IoFileTests, read_write_loads_and_static_helpers_wrap_the_service)
{
    ASSERT_TRUE(File::writeFile(path("a.txt"), bytes("hello")).success());
    File f(path("a.txt"));
    ASSERT_TRUE(f.open(IODevice::ReadWrite));
    EXPECT_EQ(text(f.readAll()), "hello");
    f.write(bytes("!"));
    // After readAll the position is at the end, so the write in ReadWrite mode appends.
    EXPECT_EQ(iotest::readRaw(path("a.txt").toQString()), QByteArray("hello!"));

    ByteArray data;
    Ret ret = File::readFile(path("missing"), data);
    EXPECT_EQ(ret.code(), 406) << "the service's own 401 is replaced";
    EXPECT_EQ(ret.text(), "An error occurred when reading from the file");

    // Copying onto an existing file fails. Removing a file that does not exist counts as success.
    EXPECT_TRUE(File::copy(path("a.txt"), path("b.txt")));
    EXPECT_FALSE(File::copy(path("a.txt"), path("b.txt")));
    EXPECT_TRUE(File::remove(path("b.txt")));
    EXPECT_FALSE(File::exists(path("b.txt")));
    EXPECT_TRUE(File::remove(path("b.txt"))) << "nothing to remove is success";

    // A File may name a folder: exists sees it, and remove deletes it together with its subfolder.
    File dir(path("sub"));
    QDir(m_dir.path()).mkpath("sub/deeper");
    EXPECT_TRUE(dir.exists());
    EXPECT_TRUE(dir.remove());
    EXPECT_FALSE(dir.exists());
}

TEST_F(IoFileTests, write_only_into_a_missing_folder_fails_to_open)
{
    File f(path("no/such/folder/x.txt"));
    EXPECT_FALSE(f.open(IODevice::WriteOnly));
    // The folder path does not exist, so opening for writing fails with 407.
    EXPECT_EQ(f.error(), 407);
}

TEST_F(IoFileTests, all_zeros_corruptor_keeps_the_size)
{
    AllZerosFileCorruptor f(path("zeros.tvxz"));
    ASSERT_TRUE(f.open(IODevice::WriteOnly));
    // The 14 input bytes are reported as written, but 14 zero bytes reach the disk, so the size is
    // kept while the content is not.
    EXPECT_EQ(f.write(bytes("PK\x03\x04 some data")), 14u);
    EXPECT_EQ(iotest::readRaw(path("zeros.tvxz").toQString()), QByteArray(14, '\0'));
}

TEST_F(IoFileTests, file_stream_writes_only_and_appends)
{
    ASSERT_TRUE(iotest::writeRaw(path("s.txt").toQString(), QByteArray(50, 'a')));

    // FileStream refuses any mode that reads, with 407 and this message.
    for (IODevice::OpenMode m : { IODevice::ReadOnly, IODevice::ReadWrite }) {
        FileStream s(path("s.txt"));
        EXPECT_FALSE(s.open(m));
        EXPECT_EQ(s.error(), 407);
        EXPECT_EQ(s.errorString(), "FileStream supports only WriteOnly and Append modes");
    }

    {
        FileStream s(path("s.txt"));
        ASSERT_TRUE(s.open(IODevice::Append));
        // Append starts at the current size, 50 here, and the stream has no readable data.
        EXPECT_EQ(s.pos(), 50u);
        EXPECT_EQ(s.write(bytes("XYZ")), 3u);
        EXPECT_EQ(s.readData(), nullptr);
    }
    EXPECT_EQ(iotest::readRaw(path("s.txt").toQString()), QByteArray(50, 'a') + "XYZ");

    {
        FileStream s(path("s.txt"));
        // WriteOnly truncates the old 53 bytes. Seeking back overwrites in place, seek(size())
        // continues at the end, and a write after close returns 0, giving "hEllo!".
        ASSERT_TRUE(s.open(IODevice::WriteOnly));
        s.write(bytes("hello"));
        ASSERT_TRUE(s.seek(1));
        s.write(bytes("E"));
        ASSERT_TRUE(s.seek(s.size()));
        s.write(bytes("!"));
        s.close();
        EXPECT_EQ(s.write(bytes("late")), 0u);
    }
    EXPECT_EQ(iotest::readRaw(path("s.txt").toQString()), QByteArray("hEllo!"));
}
