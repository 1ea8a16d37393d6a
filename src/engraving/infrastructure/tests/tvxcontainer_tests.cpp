/*
 * Checks the score container formats end to end: the suffix and path rules that pick a form and a
 * main file name, the error messages built from error codes, and the reader and writer for the
 * ZIP, folder and single-file forms. Most tests write bytes through a TvxWriter or orva::ZipWriter
 * into an in-memory buffer or a scratch folder. They then open a TvxReader on the same bytes or
 * path and compare what comes back. The fixture gives each test its own empty temporary folder and
 * removes it afterwards. Reader limits, log lines captured by a LineRecorder, and file system
 * oddities such as links, pipes and deep nesting drive the edge-case tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"
#include "global/tests/log_testsupport.h"

#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxtypes.h"
#include "engraving/infrastructure/tvxwriter.h"

using namespace tes::engraving;
using orva::ByteArray;
using orva::String;
namespace tvxfs = std::filesystem;

namespace {
// Copies the string's bytes as they are, with no encoding step, so bytes that are not valid UTF-8
// reach the container unchanged.
ByteArray tvxBytes(const std::string& s)
{
    return ByteArray(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Inverse of tvxBytes. Passing the size keeps embedded zero bytes. An empty array gives an empty
// string, which the tests treat as "nothing was read".
std::string tvxString(const ByteArray& b)
{
    return std::string(b.constChar(), b.size());
}

class TvxContainerTests : public ::testing::Test
{
protected:
    // Each test gets a folder named after the test and the process id, so concurrent runs of the
    // binary never share files. Removing it first clears anything left by an earlier run that
    // ended with the same id.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = tvxfs::temp_directory_path() / (std::string("tvx_") + info->name() + "_" + std::to_string(::getpid()));
        tvxfs::remove_all(m_dir);
        tvxfs::create_directories(m_dir);
    }

    // Removes the whole scratch folder, including any links and pipes a test made; a link is
    // removed itself, not what it points to.
    void TearDown() override { tvxfs::remove_all(m_dir); }

    // Creates missing parent folders first, so a test can write "Song/Excerpts/P/P.tvxx" in one
    // call. Binary mode keeps the content byte for byte.
    static void writeFile(const tvxfs::path& p, const std::string& content)
    {
        tvxfs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    // Reads the whole file as bytes; a missing file yields an empty string rather than an error.
    static std::string readFile(const tvxfs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    tvxfs::path m_dir;
};

//! The entries every form can hold, with the texts that once broke the single-file form.
struct TvxEntry {
    const char* name;
    std::string data;
};

// Built once on first use. The second entry is the main score of a folder or file named "Song",
// which the round-trip test reads back through readScoreFile.
const std::vector<TvxEntry>& tvxTextEntries()
{
    static const std::vector<TvxEntry> entries = {
        { "score_style.ksy", "<museStyle>]]></museStyle>" },
        { "Song.tvxx", "<tessiva version=\"4.70\">a ]]> b & c <![CDATA[x]]></tessiva>" },
        { "Excerpts/A & B/A & B.tvxx", "<tessiva/>" },
        { "Excerpts/A & B/A & B.ksy", "]]>]]>" },
        { "audiosettings.json", "{\"a\": \"<&>\"}" },
    };
    return entries;
}
}

// Suffixes are matched without a leading dot and case sensitively: "TVXZ" is not recognised, while
// "tvxz~" still selects the ZIP form.
TEST(TvxTypesTests, suffixes_select_their_container_form)
{
    struct Case {
        const char* suffix;
        bool native;
        TvxIoMode mode;
    };
    const Case cases[] = {
        { "tvxz", true, TvxIoMode::Zip },    { "tvxz~", true, TvxIoMode::Zip },
        { "tvxx", true, TvxIoMode::Dir },    { "tvxs", true, TvxIoMode::XmlFile },
        { "TVXZ", false, TvxIoMode::Unknown }, { "", false, TvxIoMode::Unknown },
        { "mid", false, TvxIoMode::Unknown },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTessivaFile(c.suffix), c.native) << c.suffix;
        EXPECT_EQ(tvxIoModeBySuffix(c.suffix), c.mode) << c.suffix;
    }
}

// A path whose suffix is no known form is taken as a score folder, so its main file lies inside
// it: "a/song" and "a/song/" both give "a/song/song.tvxx", and "x/score.old" keeps ".old" as part
// of the name. For a single file the path stays as given and only the name gets the ".tvxx"
// suffix, even for "Y.TVXS".
TEST(TvxTypesTests, main_file_paths_and_names_come_from_the_path)
{
    struct Case {
        const char* path;
        const char* mainPath;
        const char* mainName;
    };
    const Case cases[] = {
        { "a/song.tvxz", "a/song.tvxz", "song.tvxx" },
        { "a/song", "a/song/song.tvxx", "song.tvxx" },
        { "a/song/", "a/song/song.tvxx", "song.tvxx" },
        { "x/y.tvxs", "x/y.tvxs", "y.tvxx" },
        { "x/Y.TVXS", "x/Y.TVXS", "Y.tvxx" },
        { "x/score.old", "x/score.old/score.old.tvxx", "score.old.tvxx" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mainFilePath(c.path).toStdString(), c.mainPath) << c.path;
        EXPECT_EQ(mainFileName(c.path), String::fromUtf8(c.mainName)) << c.path;
    }
}

// The not-found message embeds the given path, and the version-too-new text carries an HTML
// anchor. A code with no message of its own, such as 1999 here, keeps its code but gets empty
// text.
TEST(TvxTypesTests, make_ret_fills_messages_with_the_path)
{
    const orva::Ret notFound = make_ret(Err::ErrNotFound, orva::io::path_t("/a/b.tvxz"));
    EXPECT_EQ(notFound.code(), 2002);
    EXPECT_EQ(notFound.text(), "File \xE2\x80\x9C/a/b.tvxz\xE2\x80\x9D not found");

    EXPECT_EQ(make_ret(Err::ErrBadFormat).text(), "Bad format");
    EXPECT_NE(make_ret(Err::ErrVersionTooNew).text().find("<a href=\""), std::string::npos);
    EXPECT_TRUE(make_ret(Err::NoError).success());

    const orva::Ret unknown = make_ret(static_cast<Err>(1999));
    EXPECT_EQ(unknown.code(), 1999);
    EXPECT_TRUE(unknown.text().empty());
}

// Each form writes the entries it can hold and reads them back unchanged.
TEST_F(TvxContainerTests, containers_round_trip_their_entries_in_every_form)
{
    // The same entries go through all three forms. Zip and XmlFile write into the in-memory
    // buffer, while Dir writes files under filePath, which is why the device is null only for Dir.
    for (const TvxIoMode mode : { TvxIoMode::Zip, TvxIoMode::Dir, TvxIoMode::XmlFile }) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The mode is passed explicitly, so the ".tvx" suffix plays no part. The main file name
        // "Song.tvxx" still comes from the path and matches the second text entry.
        const tvxfs::path path = m_dir / (mode == TvxIoMode::Dir ? "Song" : "Song.tvx");
        ByteArray bytes;
        // The writer and the later reader wrap the same ByteArray, so what the writer leaves in it
        // is exactly what the reader parses.
        orva::io::Buffer buf(&bytes);
        {
            TvxWriter::Params wp;
            wp.mode = mode;
            wp.filePath = path.string();
            wp.device = mode == TvxIoMode::Dir ? nullptr : &buf;
            TvxWriter writer(wp);
            ASSERT_TRUE(writer.open().success());
            for (const TvxEntry& e : tvxTextEntries()) {
                ASSERT_TRUE(writer.addFileData(String::fromUtf8(e.name), tvxBytes(e.data)));
            }
            writer.writeChordListFile(tvxBytes("<chords/>"));
            writer.close();
            // A second close must be a no-op that raises no error.
            writer.close();
            EXPECT_FALSE(writer.hasError());
            // The manifest has no place in the single-file form; the chord list, which is text, has.
            EXPECT_EQ(writer.skippedFiles(), mode == TvxIoMode::XmlFile ? orva::StringList { String(u"META-INF/container.xml") }
                                                                        : orva::StringList());
        }

        // A fresh buffer over the written bytes, separate from the one the writer used.
        orva::io::Buffer rbuf(&bytes);
        TvxReader::Params rp;
        rp.mode = mode;
        rp.filePath = path.string();
        rp.device = mode == TvxIoMode::Dir ? nullptr : &rbuf;
        TvxReader reader(rp);
        ASSERT_TRUE(reader.open().success());
        // Every form reports itself as a container here; the folder does so because the writer put
        // a manifest into it.
        EXPECT_TRUE(reader.isContainer());
        for (const TvxEntry& e : tvxTextEntries()) {
            EXPECT_EQ(tvxString(reader.fileData(String::fromUtf8(e.name))), e.data) << e.name;
        }
        // readScoreFile finds the entry named after the path, "Song.tvxx", which is the second
        // text entry.
        EXPECT_EQ(tvxString(reader.readScoreFile()), tvxTextEntries()[1].data);
        // Excerpt names are the folder names under Excerpts/. Here there is one, "A & B", even
        // though its folder holds two files.
        EXPECT_EQ(reader.excerptFileNames(), std::vector<String> { String(u"A & B") });
        EXPECT_EQ(tvxString(reader.readChordListFile()), "<chords/>");

        // The manifest comes last and lists every entry once, itself not.
        const std::string manifest = tvxString(reader.fileData(String(u"META-INF/container.xml")));
        if (mode == TvxIoMode::XmlFile) {
            EXPECT_TRUE(manifest.empty());
        } else {
            // Names are XML-escaped in the manifest, so "&" appears as "&amp;".
            EXPECT_NE(manifest.find("full-path=\"Excerpts/A &amp; B/A &amp; B.tvxx\""), std::string::npos);
            EXPECT_EQ(manifest.find("container.xml"), std::string::npos);
        }
    }
}

// The single-file form holds text entries. It leaves out only what needs no keeping (the
// thumbnail, drawn anew from the score, and the manifest); a picture or the audio it cannot hold
// fails the write, with the entry's name in the reason, instead of being left out unsaid.
TEST_F(TvxContainerTests, the_single_file_form_refuses_what_it_cannot_hold)
{
    struct Case {
        const char* entry;
        bool refused;
    };
    // The first two are left out quietly: addFileData returns true and no error is set. The last
    // two make addFileData return false and set the writer's error.
    const Case cases[] = {
        { "Thumbnails/thumbnail.png", false },
        { "META-INF/container.xml", false },
        { "Pictures/0a1b.png", true },
        { "audio.ogg", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ByteArray bytes;
        orva::io::Buffer buf(&bytes);
        TvxWriter::Params wp;
        wp.mode = TvxIoMode::XmlFile;
        wp.device = &buf;
        TvxWriter writer(wp);
        ASSERT_TRUE(writer.open().success());
        writer.writeScoreFile(tvxBytes("<tessiva/>"));
        EXPECT_EQ(writer.addFileData(String::fromUtf8(c.entry), tvxBytes("\x89PNG")), !c.refused);
        writer.close();
        EXPECT_EQ(writer.hasError(), c.refused);
        // In all four cases the entry's name must be absent from the written bytes, so a refused
        // entry leaves no partial trace.
        EXPECT_EQ(tvxString(bytes).find(c.entry), std::string::npos);
        if (c.refused) {
            EXPECT_NE(writer.error().text().find(std::string("“") + c.entry + "” would be lost"), std::string::npos)
                << writer.error().text();
        }
    }
}

// A path is the system's bytes: a name in Latin-1 ("café" as 63 61 66 E9) is no UTF-8, and such a
// score was refused as "Invalid UTF-8". Every form opens it and finds its score entry.
TEST_F(TvxContainerTests, a_score_path_that_is_no_utf8_is_read_by_its_bytes_in_every_form)
{
    const std::string cafe = "caf\xe9";
    const std::string score = "<tessiva version=\"4.70\"/>";
    ByteArray zipped;
    {
        // The ZIP form names its score entry after the file, in the name's own bytes.
        orva::io::Buffer buf(&zipped);
        buf.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buf);
        zip.addFile(cafe + ".tvxx", tvxBytes(score));
        zip.close();
    }
    writeFile(m_dir / (cafe + ".tvxz"), tvxString(zipped));
    // The single-file form holds UTF-8 names only: its score is found as the root entry it holds.
    writeFile(m_dir / (cafe + ".tvxs"), "<files><file name=\"x.tvxx\"><![CDATA[" + score + "]]></file></files>");
    // The folder form holds a folder with the same name bytes, containing the score named after
    // it.
    writeFile(m_dir / cafe / (cafe + ".tvxx"), score);

    struct Case {
        TvxIoMode mode;
        tvxfs::path path;
    };
    // The folder form is opened both through its main file and through the folder itself.
    const Case cases[] = {
        { TvxIoMode::Zip, m_dir / (cafe + ".tvxz") },
        { TvxIoMode::XmlFile, m_dir / (cafe + ".tvxs") },
        { TvxIoMode::Dir, m_dir / cafe / (cafe + ".tvxx") },
        { TvxIoMode::Dir, m_dir / cafe },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The recorder catches log lines during open and read, so a name decoding error that is
        // logged but does not fail the read still fails the test.
        ivra::logger::testing::LineRecorder log;
        TvxReader::Params rp;
        rp.mode = c.mode;
        rp.filePath = c.path.string();
        TvxReader reader(rp);
        ASSERT_TRUE(reader.open().success());
        EXPECT_EQ(tvxString(reader.readScoreFile()), score);
        EXPECT_FALSE(log.contains("ERROR")) << log.lines.front();
    }
}

// Two writes of the style entry, and an explicit writeMeta before close, must still leave one
// manifest in which the style name appears once.
TEST_F(TvxContainerTests, the_manifest_is_written_once_and_lists_each_name_once)
{
    ByteArray bytes;
    orva::io::Buffer buf(&bytes);
    TvxWriter::Params wp;
    wp.device = &buf;
    TvxWriter writer(wp);
    ASSERT_TRUE(writer.open().success());
    writer.writeStyleFile(tvxBytes("a"));
    writer.writeStyleFile(tvxBytes("b"));
    writer.writeMeta();
    writer.close();

    orva::io::Buffer rbuf(&bytes);
    TvxReader::Params rp;
    rp.device = &rbuf;
    TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    const std::string manifest = tvxString(reader.fileData(String(u"META-INF/container.xml")));
    // rfind(..., 0) == 0 is a starts-with check: the manifest must begin with the XML declaration
    // and list score_style.ksy as its first rootfile.
    EXPECT_EQ(manifest.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container>\n  <rootfiles>\n"
                             "    <rootfile full-path=\"score_style.ksy\"/>\n", 0), 0u);
    // The first and last "rootfile " matches coincide only when there is exactly one, and the
    // prefix check above proves there is one.
    EXPECT_EQ(manifest.find("rootfile "), manifest.rfind("rootfile "));
}

TEST_F(TvxContainerTests, the_score_entry_falls_back_to_a_root_entry_in_any_case)
{
    ByteArray bytes;
    {
        orva::io::Buffer buf(&bytes);
        buf.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buf);
        zip.addFile("Excerpts/P/P.tvxx", tvxBytes("part"));
        zip.addFile("OTHER.TVXX", tvxBytes("score"));
        zip.addFile("pictures/a.png", tvxBytes("png"));
        zip.addFile("Pictures/b.png", tvxBytes("png"));
        zip.close();
    }
    orva::io::Buffer rbuf(&bytes);
    TvxReader::Params rp;
    rp.device = &rbuf;
    rp.filePath = "a/Song.tvxz";
    TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    EXPECT_EQ(reader.mainFileName(), String(u"Song.tvxx"));
    EXPECT_EQ(tvxString(reader.readScoreFile()), "score");
    // Pictures are listed only under the folder spelt "Pictures", so "pictures/a.png" is left out.
    EXPECT_EQ(reader.imageFileNames(), std::vector<String> { String(u"b.png") });
}

// The framework's ZIP reader refuses an ambiguous name rather than guess which entry is meant.
TEST_F(TvxContainerTests, of_two_same_named_zip_entries_neither_is_read)
{
    ByteArray bytes;
    {
        orva::io::Buffer buf(&bytes);
        buf.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buf);
        zip.addFile("score.tvxx", tvxBytes("first"));
        zip.addFile("score.tvxx", tvxBytes("second"));
        zip.close();
    }
    orva::io::Buffer rbuf(&bytes);
    TvxReader::Params rp;
    rp.device = &rbuf;
    TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    // open still succeeds; only the duplicated entry reads as empty.
    EXPECT_EQ(tvxString(reader.readScoreFile()), "");
}

TEST_F(TvxContainerTests, zip_and_folder_caps_refuse_oversized_entries_totals_and_entry_counts)
{
    // The sizes are chosen so each cap cuts a different entry. The 1000-byte entry alone exceeds
    // 800, and the running total 1000 + 600 + 500 = 2100 exceeds 1700 only at the third entry.
    const std::vector<std::pair<std::string, size_t> > files = { { "a.json", 1000 }, { "b.json", 600 }, { "c.json", 500 } };
    ByteArray bytes;
    {
        orva::io::Buffer buf(&bytes);
        buf.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buf);
        for (const auto& [name, size] : files) {
            zip.addFile(name, tvxBytes(std::string(size, name[0])));
        }
        zip.close();
    }
    for (const auto& [name, size] : files) {
        writeFile(m_dir / "Song" / name, std::string(size, name[0]));
    }

    for (const TvxIoMode mode : { TvxIoMode::Zip, TvxIoMode::Dir }) {
        SCOPED_TRACE(mode == TvxIoMode::Zip ? "ZIP container" : "folder");
        // Reads every file of the table in order and records its size. An entry refused by a cap
        // reads as zero bytes, while open still succeeds.
        auto readAll = [&](const TvxReader::Limits& limits, std::vector<size_t>& sizes) {
            orva::io::Buffer rbuf(&bytes);
            TvxReader::Params rp;
            rp.mode = mode;
            rp.device = mode == TvxIoMode::Zip ? &rbuf : nullptr;
            rp.filePath = (m_dir / "Song").string();
            TvxReader reader(rp);
            reader.setLimits(limits);
            const orva::Ret ret = reader.open();
            for (const auto& file : files) {
                sizes.push_back(reader.fileData(String::fromUtf8(file.first)).size());
            }
            return ret;
        };

        std::vector<size_t> sizes;
        TvxReader::Limits perEntry;
        perEntry.maxEntrySize = 800;
        // With maxEntrySize 800, a.json (1000 bytes) is refused, and b.json (600) and c.json (500)
        // read in full.
        EXPECT_TRUE(readAll(perEntry, sizes).success());
        EXPECT_EQ(sizes, (std::vector<size_t> { 0, 600, 500 }));

        sizes.clear();
        TvxReader::Limits total;
        total.maxTotalSize = 1700;
        // With maxTotalSize 1700, a.json and b.json add up to 1600 and fit. c.json would bring the
        // total to 2100, so it alone is refused. The order of reading therefore decides which
        // entry is cut.
        EXPECT_TRUE(readAll(total, sizes).success());
        EXPECT_EQ(sizes, (std::vector<size_t> { 1000, 600, 0 }));
    }

    // Too many entries: a ZIP container is refused; a folder lists no more than the cap.
    TvxReader::Limits count;
    // The ZIP holds three entries, more than two, so open fails with ErrCorrupted.
    count.maxEntries = 2;
    {
        orva::io::Buffer rbuf(&bytes);
        TvxReader::Params rp;
        rp.device = &rbuf;
        TvxReader reader(rp);
        reader.setLimits(count);
        EXPECT_EQ(reader.open().code(), static_cast<int>(Err::ErrCorrupted));
    }
    // The manifest makes the folder count as a container, and the three pictures give the listing
    // more than the cap to trim.
    writeFile(m_dir / "Song" / "META-INF" / "container.xml", "<container/>");
    for (const char* picture : { "1.png", "2.png", "3.png" }) {
        writeFile(m_dir / "Song" / "Pictures" / picture, "png");
    }
    TvxReader::Params rp;
    rp.mode = TvxIoMode::Dir;
    rp.filePath = (m_dir / "Song").string();
    TvxReader reader(rp);
    reader.setLimits(count);
    ASSERT_TRUE(reader.open().success());
    ASSERT_TRUE(reader.isContainer());
    EXPECT_LT(reader.imageFileNames().size(), 3u);
    // c.json is still read in full: in a folder the entry cap bounds what is listed, not what can
    // be read by name.
    EXPECT_EQ(reader.fileData(String(u"c.json")).size(), 500u);
}

// What a score folder holds besides regular files is not read: links to files or folders
// elsewhere, pipes, paths that climb out. The regular files are read as always.
TEST_F(TvxContainerTests, a_folder_reads_only_the_regular_files_inside_it)
{
    const tvxfs::path song = m_dir / "Song";
    const tvxfs::path outside = m_dir / "outside";
    writeFile(song / "Song.tvxx", "score");
    writeFile(song / "META-INF" / "container.xml", "<container/>");
    writeFile(song / "Pictures" / "a.png", "png");
    writeFile(song / ".hidden", "hidden");
    writeFile(outside / "style.ksy", "secret style");
    writeFile(outside / "P" / "P.tvxx", "secret part");
    writeFile(outside / "b.png", "secret picture");
    writeFile(m_dir / "beside.txt", "beside");
    // Each link takes the place of an entry the reader would otherwise read: a file link for the
    // style, a folder link for Excerpts, a link among the pictures, and a link to a file inside
    // the folder itself.
    tvxfs::create_symlink(outside / "style.ksy", song / "score_style.ksy");
    tvxfs::create_directory_symlink(outside, song / "Excerpts");
    tvxfs::create_symlink(outside / "b.png", song / "Pictures" / "b.png");
    tvxfs::create_symlink("Song.tvxx", song / "same.tvxx");   // even a link within the folder
    // A pipe named like the audio entry; reading it would block, so it must not be read.
    ASSERT_EQ(::mkfifo((song / "audio.ogg").c_str(), 0600), 0);

    TvxReader::Params rp;
    rp.mode = TvxIoMode::Dir;
    rp.filePath = (song / "Song.tvxx").string();
    TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    ASSERT_TRUE(reader.isContainer());

    struct Case {
        const char* entry;
        const char* data;
    };
    // Besides the links and the pipe, names that climb out with "..", absolute paths and an empty
    // path segment are all refused, and each reads as empty.
    const Case cases[] = {
        { "Song.tvxx", "score" },
        { "Pictures/a.png", "png" },
        { "score_style.ksy", "" },
        { "Excerpts/P/P.tvxx", "" },
        { "Pictures/b.png", "" },
        { "same.tvxx", "" },
        { "audio.ogg", "" },
        { "../beside.txt", "" },
        { "Pictures/../../beside.txt", "" },
        { "/etc/hostname", "" },
        { "Pictures//a.png", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(tvxString(reader.fileData(String::fromUtf8(c.entry))), c.data);
        // fileExists must agree with fileData: it is true only for the two entries that read back
        // data.
        EXPECT_EQ(reader.fileExists(String::fromUtf8(c.entry)), *c.data != '\0');
    }
    EXPECT_TRUE(reader.readStyleFile().empty());
    // Excerpts is a link to a folder, so no part is listed even though the target holds P/P.tvxx.
    EXPECT_TRUE(reader.excerptFileNames().empty());
    EXPECT_EQ(reader.imageFileNames(), (std::vector<String> { String(u"a.png") }));
}

// A folder score is listed by bounds like a container's entries: folders no deeper than the
// bound below it (every level is reached from the root, so 1000 nested folders took seconds)
// and no more folders than files may be.
TEST_F(TvxContainerTests, a_folder_is_listed_no_deeper_and_no_wider_than_its_bounds)
{
    const tvxfs::path song = m_dir / "Song";
    writeFile(song / "Song.tvxx", "score");
    writeFile(song / "META-INF" / "container.xml", "<container/>");
    // Pictures/ is the first level: the picture in the 16th level is listed, the one below is not.
    tvxfs::path level = song / "Pictures";
    // At step d the path is Pictures followed by d-1 "d" folders. deep.png therefore goes into the
    // 16th level and deeper.png into the 17th.
    for (int depth = 1; depth <= 100; ++depth) {
        if (depth == 16) {
            writeFile(level / "deep.png", "png");
        } else if (depth == 17) {
            writeFile(level / "deeper.png", "png");
        }
        level /= "d";
    }
    // Creates the remaining levels, so the tree is 101 folders deep counting Pictures.
    tvxfs::create_directories(level);
    // Thirty part folders give the width case more folders than a cap of 20 allows.
    for (int i = 0; i < 30; ++i) {
        const std::string name = "P" + std::to_string(i);
        writeFile(song / "Excerpts" / name / (name + ".tvxx"), "part");
    }

    struct Case {
        size_t maxEntries;
        std::vector<String> images;
        size_t excerpts;
        const char* logged;
    };
    // With a large cap only the depth bound applies, so deep.png and all 30 parts are listed. With
    // a cap of 20 the folder count is reached first.
    const Case cases[] = {
        { 10000, { String(u"deep.png") }, 30, "folders nested more than 16 deep in the score folder are not listed: " },
        { 20, {}, 0, "too many folders in the score folder, at most 20 listed: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxEntries);
        // A fresh recorder for each case, so the count below covers one reader only.
        ivra::logger::testing::LineRecorder log;
        TvxReader::Params rp;
        rp.mode = TvxIoMode::Dir;
        rp.filePath = (song / "Song.tvxx").string();
        TvxReader reader(rp);
        TvxReader::Limits limits;
        limits.maxEntries = c.maxEntries;
        reader.setLimits(limits);
        ASSERT_TRUE(reader.open().success());
        ASSERT_TRUE(reader.isContainer());
        EXPECT_EQ(tvxString(reader.readScoreFile()), "score");
        if (c.excerpts > 0) {
            EXPECT_EQ(reader.imageFileNames(), c.images);
            EXPECT_EQ(reader.excerptFileNames().size(), c.excerpts);
        } else {
            // Which folders come first is the file system's order: fewer than all are listed.
            EXPECT_LT(reader.imageFileNames().size() + reader.excerptFileNames().size(), 30u);
        }
        EXPECT_EQ(log.count(c.logged), 1u) << "said once, however often the folder is asked";
    }
}

// A pipe never answers and a device never ends: a score path that is neither a regular file nor
// (for the folder form) a folder is refused at once, in every form.
TEST_F(TvxContainerTests, a_score_path_that_is_no_regular_file_is_refused_without_waiting)
{
    // Each path is a pipe where the form expects something else: a ZIP file, a single file, a
    // folder's main file, and a folder itself. /dev/zero is a device.
    ASSERT_TRUE(tvxfs::create_directories(m_dir / "Song"));
    ASSERT_EQ(::mkfifo((m_dir / "pipe.tvxz").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((m_dir / "pipe.tvxs").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((m_dir / "Song" / "Song.tvxx").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((m_dir / "Pipe").c_str(), 0600), 0);
    struct Case {
        TvxIoMode mode;
        tvxfs::path path;
    };
    const Case cases[] = {
        { TvxIoMode::Zip, m_dir / "pipe.tvxz" },
        { TvxIoMode::XmlFile, m_dir / "pipe.tvxs" },
        { TvxIoMode::Dir, m_dir / "Song" / "Song.tvxx" },
        { TvxIoMode::Dir, m_dir / "Pipe" },
        { TvxIoMode::Zip, "/dev/zero" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        TvxReader::Params rp;
        rp.mode = c.mode;
        rp.filePath = c.path.string();
        TvxReader reader(rp);
        // The path exists, so the error is ErrOpenFailed and not ErrNotFound.
        EXPECT_EQ(reader.open().code(), static_cast<int>(Err::ErrOpenFailed));
        EXPECT_FALSE(reader.isOpened());
    }
}

TEST_F(TvxContainerTests, opening_a_missing_container_fails_with_not_found)
{
    // The ".tvxz" suffix does not matter: each mode reports ErrNotFound for a path that is absent.
    for (const TvxIoMode mode : { TvxIoMode::Zip, TvxIoMode::Dir, TvxIoMode::XmlFile }) {
        TvxReader::Params rp;
        rp.mode = mode;
        rp.filePath = (m_dir / "missing.tvxz").string();
        TvxReader reader(rp);
        EXPECT_EQ(reader.open().code(), static_cast<int>(Err::ErrNotFound)) << static_cast<int>(mode);
        EXPECT_FALSE(reader.isOpened());
    }
}

// Without META-INF/container.xml a folder is read only for its main file. The part under Excerpts/
// is not listed, and the audio settings read as empty.
TEST_F(TvxContainerTests, a_folder_without_manifest_is_read_but_is_no_container)
{
    writeFile(m_dir / "Song" / "Song.tvxx", "score");
    writeFile(m_dir / "Song" / "Excerpts" / "P" / "P.tvxx", "part");
    TvxReader::Params rp;
    rp.mode = TvxIoMode::Dir;
    rp.filePath = (m_dir / "Song" / "Song.tvxx").string();
    TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    EXPECT_FALSE(reader.isContainer());
    EXPECT_EQ(tvxString(reader.readScoreFile()), "score");
    EXPECT_TRUE(reader.excerptFileNames().empty());
    EXPECT_EQ(tvxString(reader.readAudioSettingsJsonFile("x")), "");
}

// A score file in a folder of other things has no settings files to miss; a container folder
// whose manifest names one has lost it.
TEST_F(TvxContainerTests, a_missing_settings_file_of_a_folder_is_reported_only_when_its_manifest_names_it)
{
    // The manifest names the view settings at the root and the audio settings of part P. Neither
    // file is written, so each case checks which missing file gets logged.
    const std::string manifest = "<container><rootfiles><rootfile full-path=\"Song.tvxx\"/>"
                                 "<rootfile full-path=\"viewsettings.json\"/>"
                                 "<rootfile full-path=\"Excerpts/P/audiosettings.json\"/></rootfiles></container>";
    struct Case {
        const char* what;
        const char* manifest;  // null: no manifest
        const char* prefix;
        bool viewReported;
        bool audioReported;
    };
    const Case cases[] = {
        { "a score file among other files", nullptr, "", false, false },
        { "a container that names the view settings", manifest.c_str(), "", true, false },
        { "a part of a container that names its audio settings", manifest.c_str(), "Excerpts/P/", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder named after its description, so the cases do not share
        // files.
        const tvxfs::path song = m_dir / c.what;
        writeFile(song / "Song.tvxx", "score");
        writeFile(song / "notes.txt", "not a score");
        if (c.manifest) {
            writeFile(song / "META-INF" / "container.xml", c.manifest);
        }
        TvxReader::Params rp;
        rp.mode = TvxIoMode::Dir;
        rp.filePath = (song / "Song.tvxx").string();
        TvxReader reader(rp);
        ASSERT_TRUE(reader.open().success());

        // Recording starts after open, so only lines from the two settings reads are counted.
        ivra::logger::testing::LineRecorder log;
        EXPECT_TRUE(reader.readViewSettingsJsonFile(c.prefix).empty());
        EXPECT_TRUE(reader.readAudioSettingsJsonFile(c.prefix).empty());
        // The expected log prefix for a file the manifest names but that is absent: the folder,
        // the part prefix, then the file name.
        const std::string missing = "failed open file: " + song.string() + "/" + c.prefix;
        EXPECT_EQ(log.contains(missing + "viewsettings.json"), c.viewReported);
        EXPECT_EQ(log.contains(missing + "audiosettings.json"), c.audioReported);
        // No other open failure may be logged, so a settings file the manifest does not name is
        // missed silently.
        EXPECT_EQ(log.count("failed open file"), size_t(c.viewReported) + size_t(c.audioReported));

        // What is there is read whether named or not.
        writeFile(song / c.prefix / "viewsettings.json", "{}");
        EXPECT_EQ(tvxString(reader.readViewSettingsJsonFile(c.prefix)), "{}");
    }
}

TEST_F(TvxContainerTests, the_folder_writer_clears_only_what_a_container_put_there)
{
    const tvxfs::path song = m_dir / "Song";
    const tvxfs::path outside = m_dir / "outside";
    writeFile(outside / "keep.txt", "keep");

    // Opens a folder writer at p and, if that succeeds, writes "new" as the score and closes. It
    // returns only the open result, since that is where the writer refuses a folder.
    auto openDir = [](const tvxfs::path& p) {
        TvxWriter::Params wp;
        wp.mode = TvxIoMode::Dir;
        wp.filePath = p.string();
        TvxWriter w(wp);
        const orva::Ret ret = w.open();
        if (ret.success()) {
            w.writeScoreFile(tvxBytes("new"));
            w.close();
        }
        return ret;
    };

    // A folder holding other things than a container is refused and left alone.
    writeFile(song / "notes.txt", "mine");
    EXPECT_FALSE(openDir(song / "Song.tvxx").success());
    EXPECT_TRUE(tvxfs::exists(song / "notes.txt"));
    tvxfs::remove(song / "notes.txt");

    // The mark of a folder save writing into it is all it may hold besides: it stays.
    writeFile(song / kTessivaDirSaveMark, "");
    ASSERT_TRUE(openDir(song / "Song.tvxx").success());
    EXPECT_TRUE(tvxfs::exists(song / kTessivaDirSaveMark));
    tvxfs::remove_all(song);

    // An empty folder and then the container written into it are cleared and rewritten.
    ASSERT_TRUE(openDir(song / "Song.tvxx").success());
    writeFile(song / "user.txt", "not listed");
    // A link in place of the Pictures folder must be removed as a link, without touching the
    // folder it points to.
    tvxfs::create_directory_symlink(outside, song / "Pictures");
    // Opened through the folder path rather than its main file. The earlier write left a manifest
    // there, so the folder is taken as a container.
    ASSERT_TRUE(openDir(song).success());
    EXPECT_EQ(readFile(song / "Song.tvxx"), "new");
    EXPECT_TRUE(tvxfs::exists(song / "user.txt"));          // not in the manifest
    EXPECT_FALSE(tvxfs::exists(song / "Pictures"));         // the link went
    EXPECT_TRUE(tvxfs::exists(outside / "keep.txt"));       // not what it pointed to
}

TEST_F(TvxContainerTests, a_manifest_cannot_make_the_folder_writer_remove_files_outside)
{
    const tvxfs::path song = m_dir / "Song";
    // A file beside the score folder, which a manifest entry reaches through "..".
    writeFile(m_dir / "victim.txt", "keep");
    writeFile(song / "META-INF" / "container.xml",
              "<container><rootfiles><rootfile full-path=\"../victim.txt\"/>"
              "<rootfile full-path=\"/etc/hostname-not-here\"/></rootfiles></container>");
    TvxWriter::Params wp;
    wp.mode = TvxIoMode::Dir;
    wp.filePath = song.string();
    TvxWriter w(wp);
    ASSERT_TRUE(w.open().success());
    // The check comes right after open, before any write. The absolute name points at a file that
    // does not exist.
    EXPECT_TRUE(tvxfs::exists(m_dir / "victim.txt"));
}

TEST_F(TvxContainerTests, a_writer_without_its_device_fails_to_open)
{
    // Zip and XmlFile need a device to write into. None is set, so open fails with InternalError.
    for (const TvxIoMode mode : { TvxIoMode::Zip, TvxIoMode::XmlFile }) {
        TvxWriter::Params wp;
        wp.mode = mode;
        TvxWriter w(wp);
        EXPECT_EQ(w.open().code(), static_cast<int>(orva::Ret::InternalError));
    }
    // The folder form writes to filePath and refuses a device, so setting one with Dir makes open
    // fail the same way.
    ByteArray bytes;
    orva::io::Buffer buf(&bytes);
    TvxWriter::Params wp;
    wp.mode = TvxIoMode::Dir;
    wp.device = &buf;
    wp.filePath = (m_dir / "x").string();
    TvxWriter w(wp);
    EXPECT_EQ(w.open().code(), static_cast<int>(orva::Ret::InternalError));
}

TEST_F(TvxContainerTests, params_do_not_change_while_open)
{
    // "<files/>" is a single-file document with no entries, which is enough for open to succeed.
    ByteArray bytes = tvxBytes("<files/>");
    orva::io::Buffer buf(&bytes);
    TvxReader::Params rp;
    rp.mode = TvxIoMode::XmlFile;
    rp.device = &buf;
    rp.filePath = "a.tvxs";
    TvxReader reader(rp);
    ASSERT_TRUE(reader.open().success());
    TvxReader::Params other = rp;
    other.filePath = "b.tvxs";
    // setParams on an open reader is ignored: params() still returns the file path it was opened
    // with.
    reader.setParams(other);
    EXPECT_EQ(reader.params().filePath.toStdString(), "a.tvxs");
}
