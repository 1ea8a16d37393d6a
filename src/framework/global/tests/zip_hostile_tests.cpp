// Archives made to mislead the reader: every one is built here, byte by byte, from
// records whose fields the test chooses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/serialization/internal/zipcontainer.h"
#include "global/serialization/zipreader.h"
#include "global/serialization/zipunpack.h"

#include "io_testhelpers.h"

using namespace orva;
using namespace orva::io;

namespace {
// Appends v in little-endian order, low byte first, as every ZIP field is stored; 0x0800 becomes
// the bytes 00 08.
void put16(std::string& b, uint16_t v)
{
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
}

// Appends a 32-bit field as two 16-bit halves, low half first, so the four bytes run from least to
// most significant.
void put32(std::string& b, uint32_t v)
{
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}

// Overwrites two bytes in place rather than appending, so the string does not grow and at + 1 must
// already lie inside b.
void set16(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Patches a 32-bit field of an archive that is already built; at + 3 must lie inside b.
void set32(std::string& b, size_t at, uint32_t v)
{
    set16(b, at, static_cast<uint16_t>(v));
    set16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// zlib's crc32 with a null buffer returns the starting value, so this is the plain CRC-32 of s
// that ZIP headers carry.
uint32_t crcOf(const std::string& s)
{
    return static_cast<uint32_t>(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(s.data()),
                                         static_cast<uInt>(s.size())));
}

// Copies every byte of s, zero bytes included, because the length comes from size() and not from a
// terminator.
ByteArray zipBytes(const std::string& s)
{
    return ByteArray(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::string zipText(const ByteArray& b)
{
    return std::string(reinterpret_cast<const char*>(b.constData()), b.size());
}

// One stored entry: what its central record says, and where its local record is.
struct Rec {
    std::string name;
    std::string data;
    uint16_t madeBy = 0x0300; // Unix
    // When the host is Unix, the high 16 bits of the external attributes hold a Unix mode; tests
    // swap in other modes to make links and folders.
    uint32_t attributes = 0x81E4u << 16; // a file
    // archive() and nestedArchive() overwrite this value. A Rec passed straight to centralRecord
    // therefore points at offset 0.
    uint32_t localOffset = 0;
};

// Builds a 30-byte local header for a stored entry, then appends the name and the data. Both sizes
// are data.size() and the extra field is empty, so the record is 30 + name + data bytes; "a" with
// "data" gives 35.
std::string localRecord(const std::string& name, const std::string& data)
{
    std::string b;
    put32(b, 0x04034b50);
    put16(b, 20);
    // The UTF-8 name flag; centralRecord writes the same flags, version, method, time and date, so
    // both records agree unless a test patches one.
    put16(b, 0x0800);
    put16(b, 0); // stored
    put16(b, 0);
    put16(b, 0x21);
    put32(b, crcOf(data));
    put32(b, static_cast<uint32_t>(data.size()));
    put32(b, static_cast<uint32_t>(data.size()));
    put16(b, static_cast<uint16_t>(name.size()));
    put16(b, 0);
    return b + name + data;
}

// Builds the 46-byte central header plus the name, with no extra field or comment; CRC-32 and
// sizes are recomputed from r.data, so they match the local record built from the same data.
std::string centralRecord(const Rec& r)
{
    std::string b;
    put32(b, 0x02014b50);
    put16(b, r.madeBy);
    put16(b, 20);
    put16(b, 0x0800);
    put16(b, 0);
    put16(b, 0);
    put16(b, 0x21);
    put32(b, crcOf(r.data));
    put32(b, static_cast<uint32_t>(r.data.size()));
    put32(b, static_cast<uint32_t>(r.data.size()));
    put16(b, static_cast<uint16_t>(r.name.size()));
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put32(b, r.attributes);
    put32(b, r.localOffset);
    return b + r.name;
}

// Builds the 22-byte end record plus an optional comment. Count and sizes are cast to their field
// widths, so a count of 65539 is written as 3.
std::string endRecord(size_t count, size_t dirSize, size_t dirOffset, const std::string& comment = std::string())
{
    std::string b;
    put32(b, 0x06054b50);
    put16(b, 0);
    put16(b, 0);
    put16(b, static_cast<uint16_t>(count));
    put16(b, static_cast<uint16_t>(count));
    put32(b, static_cast<uint32_t>(dirSize));
    put32(b, static_cast<uint32_t>(dirOffset));
    put16(b, static_cast<uint16_t>(comment.size()));
    return b + comment;
}

// A well-formed archive of stored entries, each with its own local record.
std::string archive(std::vector<Rec> recs)
{
    std::string out;
    // The first pass lays out the local records back to back and stores each one's start in its
    // Rec. recs is a by-value copy, so the caller's vector is not changed; {"a","data"} then
    // {"b","x"} gives offsets 0 and 35.
    for (Rec& r : recs) {
        r.localOffset = static_cast<uint32_t>(out.size());
        out += localRecord(r.name, r.data);
    }
    std::string dir;
    for (const Rec& r : recs) {
        dir += centralRecord(r);
    }
    // The directory starts where the last local record ends, so out.size() is its offset and the
    // end record follows with no gap.
    return out + dir + endRecord(recs.size(), dir.size(), out.size());
}

// Local records nested inside each other's data: entry i stores, as its data,
// the whole local record of entry i + 1. The archive stays small while the
// entries add up quadratically.
std::string nestedArchive(size_t count, const std::string& kernel)
{
    std::vector<Rec> recs(count);
    std::string inner = kernel;
    // Walks from the last entry back to the first, because each record can only be built once the
    // record it wraps exists; entry count - 1 holds the kernel itself.
    for (size_t i = count; i-- > 0;) {
        recs[i].name = "e" + std::to_string(i);
        recs[i].data = inner;
        inner = localRecord(recs[i].name, inner);
    }
    const std::string locals = inner; // the record of entry 0 holds them all
    size_t offset = 0;
    std::string dir;
    for (Rec& r : recs) {
        r.localOffset = static_cast<uint32_t>(offset);
        // Entry i + 1's record starts right after entry i's header, inside entry i's data, so
        // offsets advance by the header alone. With 20 entries, e0 is at 0 and e1 at 32; the whole
        // chain over a 1000-byte kernel is 1650 bytes, while e0's data alone is 1618.
        offset += 30 + r.name.size();
        dir += centralRecord(r);
    }
    return locals + dir + endRecord(recs.size(), dir.size(), locals.size());
}

class ZipFilesTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iotest::ensureFileSystem();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Writes content into the temporary folder and returns its path; a failed write is recorded
    // but does not stop the test.
    path_t file(const std::string& content, const char* name = "in.zip")
    {
        const path_t p(m_dir.filePath(name));
        EXPECT_TRUE(File::writeFile(p, zipBytes(content)).success());
        return p;
    }

    // Lists the names directly inside dir, hidden ones included and . and .. excluded, so any
    // leftover that unpack did not remove shows up in the comparison.
    QStringList contentOf(const QString& dir) const
    {
        QStringList found;
        QDir d(dir);
        for (const QString& e : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            found << e;
        }
        return found;
    }

    QTemporaryDir m_dir;
};
}

TEST(ZipReadingTests, entries_without_a_listed_name_never_answer_for_one)
{
    // An entry of an unknown host system is listed without a name; it must not
    // answer for a later entry that is listed under its cleaned name.
    Rec hidden { "doc.xml", "hidden content" };
    // Host 19 sits in the high byte of the made-by field. The entry is listed under an empty path,
    // while its local record still carries the name doc.xml.
    hidden.madeBy = 19 << 8;
    const std::string zip = archive({ hidden, { "doc.xml", "listed content" } });

    Buffer buf(zipBytes(zip).constData(), zip.size());
    ZipContainer reader(&buf);
    const auto list = reader.fileInfoList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].filePath, "");
    EXPECT_EQ(list[1].filePath, "doc.xml");
    // Lookup by name must return the second entry, whose central record names it, not the first,
    // whose local record uses the same name.
    EXPECT_EQ(zipText(reader.fileData("doc.xml")), "listed content");
    EXPECT_EQ(reader.status(), ZipContainer::NoError);
    // An empty name matches nothing, so the unnamed entry cannot be reached by name at all.
    EXPECT_FALSE(reader.fileExists(""));
    EXPECT_TRUE(reader.fileData("").empty());
}

TEST(ZipReadingTests, a_name_listed_twice_reads_as_nothing)
{
    // A symbolic link and a file under one name: which one the caller means cannot
    // be told, so neither is handed out.
    Rec link { "score.xml", "/etc/passwd" };
    // A link mode in the high half of the attributes; "./score.xml" below cleans to the same name,
    // so two entries answer to score.xml.
    link.attributes = 0xA1FFu << 16;
    const std::string zip = archive({ link, { "./score.xml", "<score/>" } });

    Buffer buf(zipBytes(zip).constData(), zip.size());
    ZipContainer reader(&buf);
    const auto list = reader.fileInfoList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].isSymLink);
    EXPECT_EQ(list[1].filePath, "score.xml");
    EXPECT_TRUE(reader.fileExists("score.xml"));
    // fileExists still answers true, but fileData returns nothing and sets DataError instead of
    // picking one of the two.
    EXPECT_TRUE(reader.fileData("score.xml").empty());
    EXPECT_EQ(reader.status(), ZipContainer::DataError);

    // By place, each entry is what its line of the listing says.
    EXPECT_EQ(zipText(reader.entryData(1)), "<score/>");
    // A successful read sets the status back to NoError, so the status only describes the last
    // call.
    EXPECT_EQ(reader.status(), ZipContainer::NoError);
    EXPECT_EQ(zipText(reader.entryData(0)), "/etc/passwd");
    EXPECT_TRUE(reader.entryData(2).empty());
}

TEST(ZipReadingTests, overlapping_local_records_are_a_format_error)
{
    // Every record after e0 lies inside its predecessor's data, while the directory is well
    // formed. All twenty entries are listed, yet the status is FormatError and no entry can be
    // read.
    const std::string zip = nestedArchive(20, std::string(1000, 'z'));
    Buffer buf(zipBytes(zip).constData(), zip.size());
    ZipContainer reader(&buf);
    EXPECT_EQ(reader.fileInfoList().size(), 20u);
    EXPECT_EQ(reader.status(), ZipContainer::FormatError);
    EXPECT_TRUE(reader.fileData("e0").empty());
    EXPECT_TRUE(reader.fileData("e19").empty());

    // Two central records sharing one local record overlap as well.
    std::string shared = archive({ { "a", "data" } });
    // With one entry "a" the archive is 35 bytes of local record, 47 of central record and 22 of
    // end record, so dirStart is 104 - 22 - 47 = 35.
    const size_t dirStart = shared.size() - 22 - (46 + 1);
    Rec twin { "a", "data" };
    // The twin's localOffset stays 0, so both central records point at the single local record at
    // the start.
    const std::string dir = shared.substr(dirStart, 46 + 1) + centralRecord(twin);
    shared = shared.substr(0, dirStart) + dir + endRecord(2, dir.size(), dirStart);
    Buffer buf2(zipBytes(shared).constData(), shared.size());
    ZipContainer twins(&buf2);
    EXPECT_EQ(twins.fileInfoList().size(), 2u);
    EXPECT_EQ(twins.status(), ZipContainer::FormatError);
}

TEST(ZipReadingTests, end_record_must_describe_the_directory_exactly)
{
    std::vector<Rec> recs;
    for (int i = 0; i < 5; ++i) {
        recs.push_back({ "f" + std::to_string(i), std::string(10 + i, 'x') });
    }
    const std::string good = archive(recs);
    const size_t eod = good.size() - 22;
    // Five two-character names give central records of 48 bytes each, 240 in all. The local
    // records take 42 + 43 + 44 + 45 + 46 = 220 bytes, so dirOffset is 220 and eod is 460.
    const size_t dirSize = 5 * (46 + 2);
    const size_t dirOffset = eod - dirSize;

    struct Case {
        std::string bytes;
        const char* label;
    };
    std::string fewer = good;
    // The entry counts sit at offsets 8 and 10. Both are lowered so they agree with each other but
    // not with the five records present.
    set16(fewer, eod + 8, 4);
    set16(fewer, eod + 10, 4);
    std::string smaller = good;
    // Size and offset move together, so offset + size still lands on eod, but five records no
    // longer fit in the 192 bytes declared.
    set32(smaller, eod + 12, static_cast<uint32_t>(dirSize - 48));
    set32(smaller, eod + 16, static_cast<uint32_t>(dirOffset + 48));
    std::string offset = good;
    set32(offset, eod + 16, static_cast<uint32_t>(dirOffset - 1));
    // The four inserted bytes leave every stored offset unchanged but put the end record four
    // bytes past the directory's end.
    std::string gap = good.substr(0, eod) + "JUNK" + good.substr(eod);
    std::string comment = good;
    set16(comment, eod + 20, 3);
    // Four bytes follow the end record, but the length field claims 7.
    std::string shortComment = good + "tail";
    set16(shortComment, eod + 20, 7);

    const Case cases[] = {
        { fewer, "count one short (as when 65540 entries wrap to 4)" },
        { smaller, "directory size and offset skip the first record" },
        { offset, "offset one byte early" },
        { gap, "bytes between the directory and the end record" },
        { comment, "comment length beyond the end" },
        { shortComment, "comment length longer than the bytes that follow" },
    };

    {
        Buffer buf(zipBytes(good).constData(), good.size());
        ZipContainer reader(&buf);
        ASSERT_EQ(reader.fileInfoList().size(), 5u);
        ASSERT_EQ(reader.status(), ZipContainer::NoError);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Buffer buf(zipBytes(c.bytes).constData(), c.bytes.size());
        ZipContainer reader(&buf);
        reader.fileInfoList();
        EXPECT_EQ(reader.status(), ZipContainer::FormatError);
    }
}

TEST(ZipReadingTests, a_count_that_wrapped_at_65536_is_a_format_error)
{
    // endRecord casts the count of 65539 to 16 bits, so the end record claims 3 while the
    // directory holds 65539 records.
    std::vector<Rec> recs(65536 + 3);
    for (size_t i = 0; i < recs.size(); ++i) {
        recs[i].name = std::to_string(i);
    }
    const std::string zip = archive(recs);
    Buffer buf(zipBytes(zip).constData(), zip.size());
    ZipContainer reader(&buf);
    reader.fileInfoList();
    EXPECT_EQ(reader.status(), ZipContainer::FormatError);
}

TEST(ZipReadingTests, every_entry_of_a_large_archive_is_found_by_its_name)
{
    // Each name is distinct and each entry's data is i * 7 as text, so a lookup that returned a
    // neighbouring entry would not match.
    std::vector<Rec> recs(34000);
    for (size_t i = 0; i < recs.size(); ++i) {
        recs[i].name = "dir/entry" + std::to_string(i) + ".xml";
        recs[i].data = std::to_string(i * 7);
    }
    const std::string zip = archive(recs);
    Buffer buf(zipBytes(zip).constData(), zip.size());
    ZipReader reader(&buf);
    size_t matching = 0;
    for (size_t i = 0; i < recs.size(); ++i) {
        // Matches are counted rather than asserted one by one, so a failure reports one number
        // instead of thousands of lines.
        matching += zipText(reader.fileData(recs[i].name)) == recs[i].data ? 1 : 0;
    }
    EXPECT_EQ(matching, recs.size());
    EXPECT_FALSE(reader.hasError());
}

TEST(ZipReadingTests, local_header_that_disagrees_with_its_central_record_is_refused)
{
    // The first local record starts at 0, so the cases patch its header: 30 is the name's first
    // byte, 26 the name length, 8 the method, 6 the flags, 14 the CRC-32, 18 the compressed size
    // and 22 the size.
    const std::string good = archive({ { "a.txt", "first entry" }, { "b.txt", "second" } });
    struct Case {
        size_t at;
        int width;
        uint32_t value;
        const char* label;
    };
    const Case cases[] = {
        { 30, 1, 'x', "another name" },
        { 26, 2, 4, "a shorter name length" },
        { 8, 2, 8, "another method" },
        { 6, 2, 0x0801, "encrypted locally" },
        { 14, 4, 0x12345678, "another CRC-32" },
        { 18, 4, 5, "another compressed size" },
        { 22, 4, 5, "another size" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bad = good;
        if (c.width == 1) {
            bad[c.at] = static_cast<char>(c.value);
        } else if (c.width == 2) {
            set16(bad, c.at, static_cast<uint16_t>(c.value));
        } else {
            set32(bad, c.at, c.value);
        }
        Buffer buf(zipBytes(bad).constData(), bad.size());
        ZipContainer reader(&buf);
        ASSERT_EQ(reader.fileInfoList().size(), 2u);
        EXPECT_TRUE(reader.fileData("a.txt").empty());
        EXPECT_EQ(reader.status(), ZipContainer::DataError);
        // Only the first entry's local header was changed, so the second entry still reads, and
        // that read clears the error.
        EXPECT_EQ(zipText(reader.fileData("b.txt")), "second");
        EXPECT_EQ(reader.status(), ZipContainer::NoError);
    }

    // Zero sizes and CRC-32 in the local header are fine when a data descriptor follows.
    std::string deferred = good;
    // 0x0808 adds flag bit 3, under which a local header may hold zero for CRC-32 and sizes; the
    // central record here still carries the real values.
    set16(deferred, 6, 0x0808);
    set32(deferred, 14, 0);
    set32(deferred, 18, 0);
    set32(deferred, 22, 0);
    Buffer buf(zipBytes(deferred).constData(), deferred.size());
    ZipContainer reader(&buf);
    EXPECT_EQ(zipText(reader.fileData("a.txt")), "first entry");
    EXPECT_EQ(reader.status(), ZipContainer::NoError);
}

TEST(ZipReadingTests, archive_is_read_from_its_start_wherever_the_device_stands)
{
    const std::string zip = archive({ { "a", "alpha" }, { "b", "beta" } });
    // 4 and 17 fall inside the first local record and zip.size() is the very end, so the reader
    // must go back to the start itself.
    for (size_t at : { size_t(4), size_t(17), zip.size() }) {
        SCOPED_TRACE(at);
        Buffer buf(zipBytes(zip).constData(), zip.size());
        ASSERT_TRUE(buf.open(IODevice::ReadOnly));
        ASSERT_TRUE(buf.seek(at));
        ZipReader reader(&buf);
        ASSERT_EQ(reader.fileInfoList().size(), 2u);
        EXPECT_EQ(zipText(reader.fileData("b")), "beta");
        EXPECT_FALSE(reader.hasError());
    }
}

TEST_F(ZipFilesTests, unpack_refuses_overlapping_entries_and_writes_nothing)
{
    // The refusal must come before anything is written, since not even the output folder may exist
    // afterwards.
    const path_t in = file(nestedArchive(30, std::string(2000, 'z')));
    const QString out = m_dir.filePath("out");
    EXPECT_FALSE(ZipUnpack::unpack(in, path_t(out)).success());
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(ZipFilesTests, unpack_refuses_two_entries_of_one_name)
{
    struct Case {
        std::vector<Rec> recs;
        const char* label;
    };
    // 0x41E4 in the high half is a folder mode; "sub/" and the file "sub" name one path.
    Rec dir { "sub/", "" };
    dir.attributes = 0x41E4u << 16;
    Rec link { "sub", "/tmp" };
    link.attributes = 0xA1FFu << 16;
    const Case cases[] = {
        { { { "a.txt", "one" }, { "./a.txt", "two" } }, "names that clean alike" },
        { { dir, { "sub", "file" } }, "a folder and a file" },
        { { link, { "sub/", "" } }, "a link and a folder" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const path_t in = file(archive(c.recs));
        // Each case gets its own output folder, so a folder left by one case cannot decide the
        // outcome of the next.
        const QString out = m_dir.filePath("out" + QString::number(n++));
        EXPECT_FALSE(ZipUnpack::unpack(in, path_t(out)).success());
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(ZipFilesTests, unpack_stops_at_its_output_budget_and_removes_what_it_wrote)
{
    const std::string zip = archive({ { "a.txt", std::string(1000, 'a') }, { "sub/b.txt", std::string(1000, 'b') },
                                      { "sub/deep/c.txt", std::string(1000, 'c') } });
    const path_t in = file(zip);

    const QString out = m_dir.filePath("out");
    // At 2999 the third 1000-byte file does not fit, and the call must leave no out folder behind.
    EXPECT_FALSE(ZipUnpack::unpack(in, path_t(out), 2999).success());
    EXPECT_FALSE(QFileInfo::exists(out));

    // 3000 equals the total of the three files and succeeds, so output equal to the budget is
    // allowed.
    EXPECT_TRUE(ZipUnpack::unpack(in, path_t(out), 3000).success());
    EXPECT_EQ(iotest::readRaw(out + "/sub/deep/c.txt").size(), 1000);
}

TEST_F(ZipFilesTests, unpack_that_fails_midway_removes_only_what_it_created)
{
    // The third entry is damaged: found only when it is read.
    std::string zip = archive({ { "new.txt", "n" }, { "keep/old.txt", "replaced" }, { "sub/bad.txt", "damaged" } });
    // Local records come before the directory, so the first "damaged" found is the third entry's
    // stored data. Changing one letter leaves every header intact, so the CRC-32 check fails only
    // when that entry is read.
    zip[zip.find("damaged")] = 'D';

    const QString out = m_dir.filePath("out");
    // keep, old.txt and mine.txt exist before unpacking, so they do not count as created by it.
    ASSERT_TRUE(QDir().mkpath(out + "/keep"));
    ASSERT_TRUE(iotest::writeRaw(out + "/keep/old.txt", "old"));
    ASSERT_TRUE(iotest::writeRaw(out + "/mine.txt", "mine"));

    EXPECT_FALSE(ZipUnpack::unpack(file(zip), path_t(out)).success());
    // new.txt and sub were created by unpack and are removed; keep and mine.txt were there before
    // and remain.
    EXPECT_EQ(contentOf(out), (QStringList { "keep", "mine.txt" }));
    EXPECT_EQ(contentOf(out + "/keep"), QStringList { "old.txt" });
    // old.txt was there before, so it is not removed, but its earlier content is not brought back
    // either.
    EXPECT_EQ(iotest::readRaw(out + "/keep/old.txt"), QByteArray("replaced"));
}
