/*
 * Checks the ZIP reader, writer and unpacker on archives the writer produces, on fixture archives
 * made by other tools, and against an external unzip program. Most tests write an archive into a
 * byte buffer with writeArchive and find its central headers with centralHeaders. They patch
 * single little-endian fields with put16 and put32, then read the archive back through
 * ZipContainer or ZipReader. Each read sets status() or hasError() again, so tests check them
 * right after the call they describe. The ZipUnpackTests fixture writes archives into a temporary
 * folder and checks what unpack leaves on disk.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/serialization/internal/zipcontainer.h"
#include "global/serialization/zipreader.h"
#include "global/serialization/zipunpack.h"
#include "global/serialization/zipwriter.h"

#include "io_testhelpers.h"

using namespace orva;
using namespace orva::io;

namespace {
// Reads a little-endian 16-bit field; at + 1 must lie inside b.
uint16_t u16(const ByteArray& b, size_t at)
{
    return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

uint32_t u32(const ByteArray& b, size_t at)
{
    // Combines two 16-bit reads, low half first, into one 32-bit value.
    return static_cast<uint32_t>(u16(b, at)) | (static_cast<uint32_t>(u16(b, at + 2)) << 16);
}

// Patches a field in place; the buffer does not grow, so at + 1 must already exist.
void put16(ByteArray& b, size_t at, uint16_t v)
{
    b.data()[at] = static_cast<uint8_t>(v);
    b.data()[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(ByteArray& b, size_t at, uint32_t v)
{
    put16(b, at, static_cast<uint16_t>(v));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// Fills n bytes from a linear congruential generator started at seed, so equal arguments give
// equal data in every run.
ByteArray makeData(size_t n, uint8_t seed = 7)
{
    ByteArray b(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        // Text-like: compressible but not trivially so.
        b.data()[i] = static_cast<uint8_t>('a' + ((x >> 16) % 6));
    }
    return b;
}

uint32_t crcOf(const ByteArray& b)
{
    return static_cast<uint32_t>(::crc32(::crc32(0, nullptr, 0), b.constData(), static_cast<uInt>(b.size())));
}

struct Entry {
    std::string name;
    ByteArray data;
};

// Adds the entries in order under the given policy. close() writes the central directory and end
// record that every reader below needs.
ByteArray writeArchive(const std::vector<Entry>& entries,
                       ZipContainer::CompressionPolicy policy = ZipContainer::AlwaysCompress)
{
    ByteArray out;
    Buffer buf(&out);
    buf.open(IODevice::WriteOnly);
    ZipContainer zip(&buf);
    zip.setCompressionPolicy(policy);
    for (const Entry& e : entries) {
        zip.addFile(e.name, e.data);
    }
    zip.close();
    return out;
}

// Offsets of the central headers, in order.
std::vector<size_t> centralHeaders(const ByteArray& zip)
{
    // Takes the end record as the last 22 bytes, so this works only on archives without a comment.
    // It reads the total count at offset 10 and the directory offset at 16.
    const size_t eod = zip.size() - 22;
    std::vector<size_t> result;
    size_t at = u32(zip, eod + 16);
    for (size_t i = 0; i < u16(zip, eod + 10); ++i) {
        result.push_back(at);
        // Each central header is 46 bytes plus the name, extra field and comment lengths stored at
        // 28, 30 and 32.
        at += 46 + u16(zip, at + 28) + u16(zip, at + 30) + u16(zip, at + 32);
    }
    return result;
}

// The ASCII text the Python and Info-ZIP fixtures were made from.
ByteArray fixtureScore()
{
    std::string s;
    for (int i = 0; i < 2000; ++i) {
        // 2000 lines whose pitch cycles through 0 to 87.
        s += "<note pitch=\"" + std::to_string(i % 88) + "\"/>\n";
    }
    return ByteArray(s.c_str(), s.size());
}

std::string str(const ByteArray& b)
{
    return std::string(reinterpret_cast<const char*>(b.constData()), b.size());
}
}

TEST(ZipContainerTests, round_trip_by_policy)
{
    struct Case {
        ZipContainer::CompressionPolicy policy;
        size_t size;
        uint16_t method;
        const char* label;
    };
    // Under AutoCompress, 63 bytes are stored and 64 deflated. A policy value outside the enum
    // falls back to storing.
    const Case cases[] = {
        { ZipContainer::NeverCompress, 5000, 0, "never compress stores" },
        { ZipContainer::AutoCompress, 63, 0, "auto stores below 64 bytes" },
        { ZipContainer::AutoCompress, 64, 8, "auto deflates from 64 bytes" },
        { ZipContainer::AlwaysCompress, 1, 8, "always deflates" },
        { ZipContainer::AlwaysCompress, 300000, 8, "larger than one inflate chunk" },
        { static_cast<ZipContainer::CompressionPolicy>(9), 100, 0, "unknown policy stores" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ByteArray data = makeData(c.size);
        // The second entry is three bytes whatever the case, so only the first entry's method
        // depends on the case's size and policy.
        const ByteArray zip = writeArchive({ { "dir/entry.bin", data }, { "second", ByteArray("2nd") } }, c.policy);

        const std::vector<size_t> headers = centralHeaders(zip);
        ASSERT_EQ(headers.size(), 2u);
        // Offset 10 of a central header is the method: 0 stores and 8 deflates.
        EXPECT_EQ(u16(zip, headers[0] + 10), c.method);

        Buffer buf(zip.constData(), zip.size());
        ZipReader reader(&buf);
        const auto list = reader.fileInfoList();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].filePath.toStdString(), "dir/entry.bin");
        EXPECT_TRUE(list[0].isFile);
        EXPECT_EQ(list[0].size, c.size);
        EXPECT_EQ(reader.fileData("dir/entry.bin"), data);
        EXPECT_EQ(reader.fileData("second"), ByteArray("2nd"));
        EXPECT_TRUE(reader.fileData("missing").empty());
        EXPECT_TRUE(reader.fileExists("second"));
        // "dir" appears only inside a path and has no entry of its own, so it does not exist.
        EXPECT_FALSE(reader.fileExists("dir"));
        EXPECT_FALSE(reader.hasError());
    }
}

TEST(ZipContainerTests, written_headers_have_the_classic_layout)
{
    const ByteArray data("hello hello hello hello");
    const ByteArray zip = writeArchive({ { "a.txt", data } });

    // Local header.
    EXPECT_EQ(u32(zip, 0), 0x04034b50u);
    EXPECT_EQ(u16(zip, 4), 20);
    EXPECT_EQ(u16(zip, 6), 0x0800);
    EXPECT_EQ(u16(zip, 8), 8);
    EXPECT_EQ(u32(zip, 14), crcOf(data));
    // The compressed size depends on the deflate output, so it is read, not checked, and used
    // below to find the central header.
    const uint32_t csize = u32(zip, 18);
    EXPECT_EQ(u32(zip, 22), data.size());
    // "a.txt" is 5 bytes long, and offset 28 holds the extra length, which is zero.
    EXPECT_EQ(u16(zip, 26), 5);
    EXPECT_EQ(u16(zip, 28), 0);
    EXPECT_EQ(std::memcmp(zip.constData() + 30, "a.txt", 5), 0);

    // Central header: the same fields, and the ones the local header lacks.
    const size_t c = 30 + 5 + csize;
    EXPECT_EQ(u32(zip, c), 0x02014b50u);
    EXPECT_EQ(u16(zip, c + 4), 0x0300);
    // The 26 bytes from version needed through extra length in the local header reappear unchanged
    // from offset 6 of the central header.
    EXPECT_EQ(std::memcmp(zip.constData() + c + 6, zip.constData() + 4, 26), 0);
    EXPECT_EQ(u16(zip, c + 32), 0);
    EXPECT_EQ(u16(zip, c + 34), 0);
    EXPECT_EQ(u16(zip, c + 36), 0);
    EXPECT_EQ(u32(zip, c + 38), 0x81E4u << 16);
    // The only entry's local header is at offset 0.
    EXPECT_EQ(u32(zip, c + 42), 0u);

    // End record.
    const size_t e = c + 46 + 5;
    ASSERT_EQ(zip.size(), e + 22);
    EXPECT_EQ(u32(zip, e), 0x06054b50u);
    EXPECT_EQ(u16(zip, e + 4), 0);
    EXPECT_EQ(u16(zip, e + 6), 0);
    EXPECT_EQ(u16(zip, e + 8), 1);
    EXPECT_EQ(u16(zip, e + 10), 1);
    // The directory is one 46-byte header plus the five-byte name: 51 bytes.
    EXPECT_EQ(u32(zip, e + 12), 51u);
    EXPECT_EQ(u32(zip, e + 16), c);
    EXPECT_EQ(u16(zip, e + 20), 0);
}

TEST(ZipContainerTests, directories_and_cleaned_names)
{
    ByteArray out;
    Buffer buf(&out);
    buf.open(IODevice::WriteOnly);
    {
        ZipContainer zip(&buf);
        zip.addDirectory("dir");
        // The leading slash, the . and .. segments and the doubled and trailing slashes are
        // dropped, giving "a/b".
        zip.addFile("/./../a/b//", ByteArray("ab"));
        zip.addFile("./.hidden", ByteArray("h"));
        zip.addFile("a/./b", ByteArray("dot"));
        // Eight bytes with a zero after "nul"; the listing below shows "nul", so nothing after the
        // zero byte reaches the name.
        zip.addFile(std::string("nul\0tail", 8), ByteArray("n"));
    }

    // No close() was called; the container was destroyed at the end of its scope, and the
    // directory read here must exist by then.
    const std::vector<size_t> headers = centralHeaders(out);
    ASSERT_EQ(headers.size(), 5u);
    // "dir" was written as "dir/", four bytes, with a folder mode in the high half of the
    // attributes.
    EXPECT_EQ(u16(out, headers[0] + 28), 4) << "dir/";
    EXPECT_EQ(u32(out, headers[0] + 38) >> 16, 0x41E4u);
    EXPECT_EQ(u16(out, headers[0] + 10), 8) << "even an empty entry is deflated by default";
    EXPECT_EQ(u32(out, headers[0] + 20), 2u) << "the two-byte stream of empty input";
    EXPECT_EQ(u32(out, headers[0] + 24), 0u);

    Buffer in(out.constData(), out.size());
    ZipContainer zip(&in);
    const auto list = zip.fileInfoList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].filePath, "dir");
    EXPECT_TRUE(list[0].isDir);
    EXPECT_EQ(list[1].filePath, "a/b");
    EXPECT_EQ(list[2].filePath, ".hidden");
    EXPECT_EQ(list[3].filePath, "a/./b");
    EXPECT_EQ(list[4].filePath, "nul");
    EXPECT_EQ(zip.fileData("a/b"), ByteArray("ab"));
    EXPECT_EQ(zip.fileData(".hidden"), ByteArray("h"));
    EXPECT_EQ(zip.count(), 5);
}

TEST(ZipContainerTests, comments_at_the_end_are_found)
{
    ByteArray zip = writeArchive({ { "x", ByteArray("x") } });
    const size_t eod = zip.size() - 22;
    // Claims a 100-byte comment and appends exactly those 100 bytes, so the comment still ends
    // exactly at the end of the file.
    put16(zip, eod + 20, 100);
    zip.push_back(reinterpret_cast<const uint8_t*>(std::string(100, 'c').c_str()), 100);
    {
        Buffer buf(zip.constData(), zip.size());
        ZipReader reader(&buf);
        ASSERT_EQ(reader.fileInfoList().size(), 1u);
        EXPECT_FALSE(reader.hasError());
    }

    // The same 100 bytes follow, but the length now says 7, so the stated comment would end 93
    // bytes before the file does.
    put16(zip, eod + 20, 7);
    Buffer buf(zip.constData(), zip.size());
    ZipReader reader(&buf);
    EXPECT_TRUE(reader.fileInfoList().empty()) << "a comment length that disagrees is a format error";
    EXPECT_TRUE(reader.hasError());
}

TEST(ZipContainerTests, host_system_decides_the_entry_kind)
{
    // All five entries are written as Unix files; the patches below change the host or the
    // attributes of four of them.
    ByteArray zip = writeArchive({ { "f", ByteArray("1") }, { "l", ByteArray("2") }, { "m", ByteArray("3") },
                                   { "dosdir/", ByteArray() }, { "dosfile", ByteArray("5") } });
    const std::vector<size_t> h = centralHeaders(zip);
    put32(zip, h[1] + 38, 0xA1FFu << 16);
    // Host 19 for "m": listed without a name, a kind or a size.
    put16(zip, h[2] + 4, 19 << 8);
    // With host 0, attribute 0x10 makes dosdir/ a folder; below, host 11 with 0x20 makes dosfile a
    // file, as the checks expect.
    put16(zip, h[3] + 4, 0);
    put32(zip, h[3] + 38, 0x10);
    put16(zip, h[4] + 4, 11 << 8);
    put32(zip, h[4] + 38, 0x20);

    Buffer buf(zip.constData(), zip.size());
    ZipContainer reader(&buf);
    const auto list = reader.fileInfoList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[0].isFile);
    EXPECT_TRUE(list[1].isSymLink);
    EXPECT_FALSE(list[1].isFile);
    EXPECT_EQ(list[2].filePath, "") << "host 19 is not supported";
    EXPECT_FALSE(list[2].isFile || list[2].isDir || list[2].isSymLink);
    EXPECT_EQ(list[2].size, 0u);
    EXPECT_TRUE(list[3].isDir);
    EXPECT_TRUE(list[4].isFile);
    EXPECT_EQ(list[0].crc, crcOf(ByteArray("1")));
    // tm_year counts from 1900, so 80 or more means the date is not before 1980.
    EXPECT_GE(list[0].lastModified.tm_year, 80);
}

TEST(ZipContainerTests, long_names_are_chopped_and_writer_closes_once)
{
    // 70000 bytes exceed the 65535 that a 16-bit name length can hold.
    const std::string longName(70000, 'n');
    ByteArray out;
    Buffer buf(&out);
    {
        ZipWriter writer(&buf);
        writer.addFile(longName, ByteArray("x"));
        writer.close();
        // A second close() must not add another end record; the scan below counts end signatures
        // over the whole output.
        writer.close();
        EXPECT_FALSE(writer.hasError());
    }
    ASSERT_GE(out.size(), 22u);
    EXPECT_EQ(u16(out, out.size() - 22 + 10), 1);

    size_t endRecords = 0;
    for (size_t i = 0; i + 4 <= out.size(); ++i) {
        endRecords += u32(out, i) == 0x06054b50u;
    }
    EXPECT_EQ(endRecords, 1u);

    Buffer in(out.constData(), out.size());
    ZipReader reader(&in);
    ASSERT_EQ(reader.fileInfoList().size(), 1u);
    // The name was cut to 65535 bytes, the largest value its length field holds.
    EXPECT_EQ(reader.fileInfoList()[0].filePath.size(), 65535u);
}

TEST(ZipContainerTests, reads_archives_of_other_tools)
{
    iotest::ensureFileSystem();
    const ByteArray score = fixtureScore();
    const ByteArray umlaut("Gr\xC3\xB6\xC3\x9F" "e \xE2\x99\xAD\n");

    struct Expected {
        const char* name;
        bool isDir;
        ByteArray data;
    };
    struct Case {
        const char* file;
        std::vector<Expected> entries;
        const char* label;
    };
    const Case cases[] = {
        { "python.zip", {
              { "Excerpts", true, ByteArray() },
              { "score.tvxx", false, score },
              { "Excerpts/Fl\xC3\xB6te/Fl\xC3\xB6te.tvxx", false, ByteArray("Fl\xC3\xB6te \xE2\x99\xAF") },
              { "empty.txt", false, ByteArray() },
          }, "Python: stored, deflated, folder without mode bits, UTF-8 names, comment" },
        { "python_stream.zip", {
              { "stream/score.xml", false, score },
              { "stream/\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.txt", false,
                ByteArray("\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88") },
          }, "Python: data descriptors" },
        { "infozip.zip", {
              { "empty", true, ByteArray() },
              { "sub", true, ByteArray() },
              { "sub/score.xml", false, score },
              { "sub/Gr\xC3\xB6\xC3\x9F" "e \xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.txt", false, umlaut },
              { "a.txt", false, ByteArray("hello world\n") },
          }, "Info-ZIP: folders, stored and deflated, comment" },
        { "infozip_stream.zip", { { "-", false, score } }, "Info-ZIP: standard input streamed" },
        { "infozip_stream2.zip", {
              { "a.txt", false, ByteArray("hello world\n") },
              { "sub", true, ByteArray() },
              { "sub/score.xml", false, score },
              { "sub/Gr\xC3\xB6\xC3\x9F" "e \xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.txt", false, umlaut },
          }, "Info-ZIP: streamed with data descriptors" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each fixture is opened by path from the test data folder. Folders are checked only for
        // their name and kind.
        ZipReader reader(iotest::dataPath(c.file));
        const auto list = reader.fileInfoList();
        ASSERT_EQ(list.size(), c.entries.size());
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(c.entries[i].name);
            EXPECT_EQ(list[i].filePath.toStdString(), c.entries[i].name);
            EXPECT_EQ(list[i].isDir, c.entries[i].isDir);
            if (!c.entries[i].isDir) {
                EXPECT_EQ(str(reader.fileData(c.entries[i].name)), str(c.entries[i].data));
                EXPECT_FALSE(reader.hasError());
            }
        }
    }
}

TEST(ZipContainerTests, written_archives_pass_unzip)
{
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty()) {
        // unzip is optional; without it the test is skipped rather than failed.
        GTEST_SKIP() << "unzip is not installed";
    }
    iotest::ensureFileSystem();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const path_t zipPath(dir.filePath("out.zip"));
    const ByteArray big = makeData(200000);
    {
        ZipWriter writer(zipPath);
        writer.addFile("score.tvxx", big);
        writer.addFile("META-INF/container.xml", ByteArray("<container/>"));
        writer.addFile("Fl\xC3\xB6te \xE2\x99\xAF.txt", ByteArray());
        writer.close();
        ASSERT_FALSE(writer.hasError());
    }

    QProcess test;
    // unzip -t tests every entry and exits with 0 only if no errors are found; its output is
    // printed when it does not.
    test.start(unzip, { "-t", zipPath.toQString() });
    // Waits at most 30 seconds, so a hung process fails the test instead of blocking it.
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();

    QProcess extract;
    extract.start(unzip, { "-q", zipPath.toQString(), "-d", dir.filePath("x") });
    ASSERT_TRUE(extract.waitForFinished(30000));
    EXPECT_EQ(extract.exitCode(), 0);
    EXPECT_EQ(iotest::readRaw(dir.filePath("x/score.tvxx")), QByteArray(reinterpret_cast<const char*>(big.constData()),
                                                                         static_cast<int>(big.size())));
    EXPECT_EQ(iotest::readRaw(dir.filePath("x/META-INF/container.xml")), QByteArray("<container/>"));
    // The empty entry with a UTF-8 name must be extracted under exactly that name.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromUtf8("x/Fl\xC3\xB6te \xE2\x99\xAF.txt"))));
}

TEST(ZipContainerTests, damaged_entries_are_errors_not_data)
{
    const ByteArray good = makeData(5000);
    const ByteArray zip = writeArchive({ { "a", good }, { "b", ByteArray("second entry") } });
    const std::vector<size_t> h = centralHeaders(zip);
    // Entry a's data starts after its 30-byte local header and one-byte name.
    const size_t dataA = 30 + 1;

    struct Case {
        std::function<void(ByteArray&)> damage;
        const char* label;
    };
    // Each case damages only entry a. Central fields are patched at 16 (CRC-32), 20 (compressed
    // size), 24 (size), 42 (local offset), 8 (flags, bit 0 marks encryption) and 6 (version
    // needed); the last case changes the method in a's local header.
    const Case cases[] = {
        { [&](ByteArray& z) { put32(z, h[0] + 16, crcOf(good) ^ 1); }, "wrong CRC-32" },
        { [&](ByteArray& z) { z.data()[dataA + 40] ^= 0x55; }, "flipped bits in the deflate stream" },
        { [&](ByteArray& z) { put32(z, h[0] + 24, 4999); }, "declared size too small: inflate stops at it" },
        { [&](ByteArray& z) { put32(z, h[0] + 24, 0xFFFFFFF0u); }, "bogus huge declared size" },
        { [&](ByteArray& z) { put32(z, h[0] + 24, 5001); }, "declared size too large" },
        { [&](ByteArray& z) { put32(z, h[0] + 20, u32(z, h[0] + 20) / 2); }, "compressed size cut: stream ends early" },
        { [&](ByteArray& z) { put32(z, h[0] + 20, 0x7FFFFFFF); }, "compressed size past the end of the archive" },
        { [&](ByteArray& z) { put32(z, h[0] + 42, 3); }, "local header offset wrong" },
        { [&](ByteArray& z) { put16(z, h[0] + 8, 0x0801); }, "encrypted" },
        { [&](ByteArray& z) { put16(z, h[0] + 6, 45); }, "needs a newer version" },
        { [&](ByteArray& z) { put16(z, 8, 12); }, "unknown method" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ByteArray damaged = zip;
        c.damage(damaged);
        Buffer buf(damaged.constData(), damaged.size());
        ZipReader reader(&buf);
        // The directory itself stays intact in every case, so both entries are still listed.
        ASSERT_EQ(reader.fileInfoList().size(), 2u);
        EXPECT_TRUE(reader.fileData("a").empty());
        EXPECT_TRUE(reader.hasError());
        // One bad entry does not spoil the next read.
        EXPECT_EQ(reader.fileData("b"), ByteArray("second entry"));
        // The good read clears the error left by the bad one.
        EXPECT_FALSE(reader.hasError());
    }
}

TEST(ZipContainerTests, stored_entry_with_bad_size_or_crc_is_an_error)
{
    const ByteArray zip = writeArchive({ { "s", ByteArray("stored data") } }, ZipContainer::NeverCompress);
    const size_t c = centralHeaders(zip)[0];
    // Offset 16 is the CRC-32 and 24 the size in the central header; each is raised by one in
    // turn.
    for (int field : { 16, 24 }) {
        SCOPED_TRACE(field);
        ByteArray damaged = zip;
        put32(damaged, c + field, u32(damaged, c + field) + 1);
        Buffer buf(damaged.constData(), damaged.size());
        ZipContainer reader(&buf);
        EXPECT_TRUE(reader.fileData("s").empty());
        EXPECT_EQ(reader.status(), ZipContainer::DataError);
    }
}

TEST(ZipContainerTests, unreadable_archives_are_failures)
{
    const ByteArray zip = writeArchive({ { "a", ByteArray("aaaa") }, { "b", ByteArray("bb") }, { "c", ByteArray("c") } });
    const std::vector<size_t> h = centralHeaders(zip);

    struct Case {
        ByteArray bytes;
        size_t entries;
        ZipContainer::Status status;
        const char* label;
    };
    ByteArray cutIndex = zip;
    // Breaks the third central header's signature, so the reader gets through two records and then
    // stops.
    put32(cutIndex, h[2], 0x12345678);
    // Keeps the first 10 bytes of the first central header and drops everything after it, end
    // record included.
    ByteArray noEnd = zip.left(h[0] + 10);
    ByteArray shortIndex = zip;
    // Only the total count at 10 becomes 9; the count at 8 still says 3, and three entries are
    // listed before the error.
    put16(shortIndex, zip.size() - 22 + 10, 9);

    const Case cases[] = {
        { ByteArray("this is not an archive at all"), 0, ZipContainer::FormatError, "not a ZIP" },
        { noEnd, 0, ZipContainer::FormatError, "end record missing" },
        { cutIndex, 2, ZipContainer::FormatError, "third central header damaged" },
        { shortIndex, 3, ZipContainer::FormatError, "more entries announced than present" },
        { ByteArray(), 0, ZipContainer::FormatError, "empty device" },
        { writeArchive({}), 0, ZipContainer::NoError, "an archive without entries is fine" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Buffer buf(c.bytes.constData(), c.bytes.size());
        ZipContainer reader(&buf);
        EXPECT_EQ(reader.fileInfoList().size(), c.entries);
        EXPECT_EQ(reader.status(), c.status);
    }

    iotest::ensureFileSystem();
    // The path does not exist: the reader reports an error and lists nothing.
    ZipReader missing(path_t("/no/such/archive.zip"));
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(missing.fileInfoList().empty());
    EXPECT_TRUE(missing.hasError());
}

TEST(ZipContainerTests, zip_bomb_is_capped_at_the_declared_size)
{
    // 64 MiB of zeros deflate to about 64 KiB; the header claims 1 KiB.
    const ByteArray zeros(64u << 20);
    ByteArray zip = writeArchive({ { "bomb", zeros } });
    const size_t c = centralHeaders(zip)[0];
    // Offset 24 now claims 1024 bytes while inflating would give 64 MiB. The read must stop at the
    // claim and return nothing.
    put32(zip, c + 24, 1024);

    Buffer buf(zip.constData(), zip.size());
    ZipContainer reader(&buf);
    EXPECT_TRUE(reader.fileData("bomb").empty());
    EXPECT_EQ(reader.status(), ZipContainer::DataError);
}

TEST(ZipContainerTests, writer_refuses_what_the_format_cannot_hold)
{
    ByteArray out;
    Buffer buf(&out);
    buf.open(IODevice::WriteOnly);
    ZipContainer zip(&buf);
    zip.setCompressionPolicy(ZipContainer::NeverCompress);
    // Fills the container to kMaxEntries empty stored entries; the checks below show that this
    // limit is 65535.
    for (size_t i = 0; i < ZipContainer::kMaxEntries; ++i) {
        zip.addFile(std::to_string(i), ByteArray());
    }
    EXPECT_EQ(zip.status(), ZipContainer::NoError);
    // One entry past the limit sets LimitError and is not written.
    zip.addFile("one too many", ByteArray("x"));
    EXPECT_EQ(zip.status(), ZipContainer::LimitError);
    zip.close();

    // The end record's count field holds the full 65535 entries.
    EXPECT_EQ(u16(out, out.size() - 22 + 10), 65535);
    Buffer in(out.constData(), out.size());
    ZipContainer reader(&in);
    EXPECT_EQ(reader.count(), 65535);
    EXPECT_FALSE(reader.fileExists("one too many"));
}

TEST(ZipContainerTests, writer_reports_a_device_it_cannot_open)
{
    iotest::ensureFileSystem();
    // The folder does not exist, so the file cannot be opened; the error is reported by the time
    // addFile returns.
    ZipWriter writer(path_t("/no/such/folder/out.zip"));
    writer.addFile("a", ByteArray("a"));
    EXPECT_TRUE(writer.hasError());
}

class ZipUnpackTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iotest::ensureFileSystem();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Writes the archive with the default AlwaysCompress policy into the temporary folder and
    // returns its path.
    path_t archive(const std::vector<Entry>& entries, const char* name = "in.zip")
    {
        const path_t p(m_dir.filePath(name));
        const ByteArray bytes = writeArchive(entries);
        EXPECT_TRUE(File::writeFile(p, bytes).success());
        return p;
    }

    QTemporaryDir m_dir;
};

TEST_F(ZipUnpackTests, extracts_folders_and_files)
{
    const path_t in = archive({ { "a.txt", ByteArray("a") }, { "sub/deeper/b.txt", ByteArray("b") }, { "empty/", ByteArray() } });
    // Neither out nor out/nested exists yet; unpack must create the whole chain.
    const path_t out(m_dir.filePath("out/nested"));
    Ret ret = ZipUnpack::unpack(in, out);
    ASSERT_TRUE(ret.success()) << ret.toString();
    EXPECT_EQ(iotest::readRaw(m_dir.filePath("out/nested/a.txt")), QByteArray("a"));
    EXPECT_EQ(iotest::readRaw(m_dir.filePath("out/nested/sub/deeper/b.txt")), QByteArray("b"));
    // The entry "empty/" becomes an empty folder.
    EXPECT_TRUE(QFileInfo(m_dir.filePath("out/nested/empty")).isDir());
}

TEST_F(ZipUnpackTests, unsafe_entry_names_are_refused)
{
    struct Case {
        std::string name;
        const char* label;
    };
    // Each name either climbs out of the output folder, is absolute or names a drive on some
    // system, or hides a climbing path behind a zero byte.
    const Case cases[] = {
        { "../escaped.txt", "parent folder" },
        { "ok/../../escaped.txt", "parent folder inside" },
        { "/tmp/escaped.txt", "absolute" },
        { "C:/escaped.txt", "drive letter" },
        { "c:escaped.txt", "drive-relative" },
        { "..\\escaped.txt", "backslash" },
        { std::string("safe\0/../../escaped.txt", 24), "zero byte" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A harmless entry comes before each bad one, so the refusal must hold even after writing
        // has begun.
        const path_t in = archive({ { "first.txt", ByteArray("1") }, { c.name, ByteArray("evil") } });
        QTemporaryDir target;
        // The output sits two levels down, so escaped.txt one or two levels up would show that
        // ".." was followed.
        const path_t out(target.filePath("deep/out"));
        Ret ret = ZipUnpack::unpack(in, out);
        EXPECT_FALSE(ret.success());
        EXPECT_FALSE(QFileInfo::exists(target.filePath("escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(target.filePath("deep/escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists("/tmp/escaped.txt"));
    }
}

TEST_F(ZipUnpackTests, symbolic_link_in_the_destination_is_not_followed)
{
    QDir(m_dir.path()).mkpath("outside");
    QDir(m_dir.path()).mkpath("out");
    // out/link points at the folder outside, and out/file.txt at a file in outside that does not
    // exist yet.
    ASSERT_TRUE(QFile::link(m_dir.filePath("outside"), m_dir.filePath("out/link")));
    ASSERT_TRUE(QFile::link(m_dir.filePath("outside/target.txt"), m_dir.filePath("out/file.txt")));

    // Writing through either link would put a file into outside, so each case must fail and leave
    // outside empty.
    for (const char* name : { "link/evil.txt", "link/sub/evil.txt", "file.txt" }) {
        SCOPED_TRACE(name);
        const path_t in = archive({ { name, ByteArray("evil") } });
        EXPECT_FALSE(ZipUnpack::unpack(in, path_t(m_dir.filePath("out"))).success());
        EXPECT_TRUE(QDir(m_dir.filePath("outside")).isEmpty());
    }
}

TEST_F(ZipUnpackTests, unreadable_archive_is_a_failure)
{
    const path_t bad(m_dir.filePath("bad.zip"));
    ASSERT_TRUE(File::writeFile(bad, ByteArray("garbage, not a zip")).success());
    EXPECT_FALSE(ZipUnpack::unpack(bad, path_t(m_dir.filePath("out"))).success());
    // A missing archive fails just as a garbage one does.
    EXPECT_FALSE(ZipUnpack::unpack(path_t(m_dir.filePath("missing.zip")), path_t(m_dir.filePath("out2"))).success());

    ByteArray zip = writeArchive({ { "a.txt", makeData(1000) } });
    // A zero CRC-32 in the central header makes the entry fail only when it is read, and no a.txt
    // may be left behind.
    put32(zip, centralHeaders(zip)[0] + 16, 0);
    const path_t corrupt(m_dir.filePath("corrupt.zip"));
    ASSERT_TRUE(File::writeFile(corrupt, zip).success());
    EXPECT_FALSE(ZipUnpack::unpack(corrupt, path_t(m_dir.filePath("out3"))).success());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out3/a.txt")));
}

TEST(ZipContainerTests, names_that_clean_alike_read_as_nothing)
{
    // Found by fuzzing: "sub/" and "sub\0..." both clean to "sub".
    ByteArray out;
    Buffer buf(&out);
    buf.open(IODevice::WriteOnly);
    {
        ZipContainer zip(&buf);
        // addDirectory writes "sub/", and the second name is "sub", a zero byte and "tail"; both
        // are listed as "sub".
        zip.addDirectory("sub");
        zip.addFile(std::string("sub\0tail", 8), makeData(100));
    }

    Buffer in(out.constData(), out.size());
    ZipContainer zip(&in);
    const auto list = zip.fileInfoList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].filePath, list[1].filePath);
    EXPECT_TRUE(zip.fileData("sub").empty());
    EXPECT_EQ(zip.status(), ZipContainer::DataError) << "which of the two is meant cannot be told";
}
