// Devices and files that report more than they should be trusted with.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/io/ifilesystem.h"
#include "global/io/ioretcodes.h"

#include "io_testhelpers.h"

using namespace orva;
using namespace orva::io;

// A read-only buffer may seek to its end but not past it; a huge offset is refused as well, and
// neither the size nor the position changes.
TEST(IoLimitsTests, seek_past_the_end_of_a_read_only_device_fails)
{
    Buffer buf(10);
    ASSERT_TRUE(buf.open(IODevice::ReadOnly));
    EXPECT_TRUE(buf.seek(10)) << "the end itself";
    EXPECT_FALSE(buf.seek(11));
    EXPECT_FALSE(buf.seek(size_t(1) << 40));
    EXPECT_EQ(buf.size(), 10u);
    EXPECT_EQ(buf.pos(), 10u) << "a failed seek leaves the position";

    // Writable modes grow the buffer on a seek past the end: seek(20) on a 10-byte buffer gives
    // size 20.
    for (IODevice::OpenMode mode : { IODevice::WriteOnly, IODevice::ReadWrite, IODevice::Append }) {
        SCOPED_TRACE(static_cast<int>(mode));
        Buffer grows(10);
        ASSERT_TRUE(grows.open(mode));
        EXPECT_TRUE(grows.seek(20));
        EXPECT_EQ(grows.size(), 20u);
    }
}

TEST(IoLimitsTests, file_larger_than_the_read_limit_is_refused)
{
    iotest::ensureFileSystem();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A sparse file: it reports its size without taking the disk space.
    const QString path = dir.filePath("huge.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over kMaxReadFileSize, the smallest size that must be refused.
        ASSERT_TRUE(f.resize(static_cast<qint64>(IFileSystem::kMaxReadFileSize) + 1));
    }

    // The file system is resolved from the global IoC, so the registered implementation is the one
    // tested, not a direct instance.
    auto fs = ivra::modularity::globalIoc()->resolve<IFileSystem>("tests", "");
    ASSERT_TRUE(fs);
    const RetVal<ByteArray> whole = fs->readFile(path_t(path));
    EXPECT_FALSE(whole.ret.success());
    EXPECT_EQ(whole.ret.code(), static_cast<int>(Err::FileReadError));
    // On refusal the RetVal carries an empty value, not a partial read.
    EXPECT_TRUE(whole.val.empty());

    ByteArray into("old");
    EXPECT_FALSE(fs->readFile(path_t(path), into).success());
    // The out-parameter form clears the buffer it was given ("old") rather than leaving stale
    // bytes.
    EXPECT_TRUE(into.empty());

    File file { path_t(path) };
    // File enforces the same limit at open and in its static readFile.
    EXPECT_FALSE(file.open(IODevice::ReadOnly));
    EXPECT_FALSE(File::readFile(path_t(path), into).success());

    // At the limit a file still reads; a small one stands for it here.
    ASSERT_TRUE(iotest::writeRaw(dir.filePath("small.bin"), "small"));
    // A file under the limit reads normally with the same calls.
    EXPECT_EQ(fs->readFile(path_t(dir.filePath("small.bin"))).val, ByteArray("small"));
}
