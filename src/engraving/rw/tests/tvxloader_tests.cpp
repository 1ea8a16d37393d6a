/*
 * Tests TvxLoader, which turns a version attribute into an integer and picks the reader generation
 * for that version. It also reads a score document rooted at tessiva, and loads scores from zipped
 * containers or by path. makeReader takes the integer from parseVersion, and tvxldKind tells the
 * returned reader class apart by dynamic casts. readMasterScore and loadTvxz store the parsed
 * version on the score, report failures as Err codes on the returned Ret, and are expected to
 * leave ScoreLoad::loading() false when they return.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "global/io/buffer.h"
#include "global/serialization/zipwriter.h"

#include "engraving/dom/masterscore.h"
#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rw/compat/scoreaccess.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read114/read114.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/read302/read302.h"
#include "engraving/rw/read400/read400.h"
#include "engraving/rw/read410/read410.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using orva::ByteArray;
using orva::String;

namespace {
// Copies the string's bytes, without a terminator, for XmlReader or the zip writer.
ByteArray tvxldBytes(const std::string& s)
{
    return ByteArray(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

enum class TvxldReader { R114, R206, R302, R400, R410, R460 };

// Tries the five older reader classes in turn; anything matching none of them counts as R460.
TvxldReader tvxldKind(const rw::IReaderPtr& r)
{
    if (dynamic_cast<read114::Read114*>(r.get())) {
        return TvxldReader::R114;
    }
    if (dynamic_cast<read206::Read206*>(r.get())) {
        return TvxldReader::R206;
    }
    if (dynamic_cast<read302::Read302*>(r.get())) {
        return TvxldReader::R302;
    }
    if (dynamic_cast<read400::Read400*>(r.get())) {
        return TvxldReader::R400;
    }
    if (dynamic_cast<read410::Read410*>(r.get())) {
        return TvxldReader::R410;
    }
    return TvxldReader::R460;
}

// Owns a score made through compat::ScoreAccess, freed when the test's scope ends.
struct TvxldScore {
    TvxldScore()
        : score(compat::ScoreAccess::createMasterScore(nullptr)) {}
    std::unique_ptr<MasterScore> score;
};
}

TEST(TvxLoaderTests, version_attributes_parse_to_major_times_hundred_plus_minor)
{
    struct Case {
        const char* text;
        int version;
    };
    // Major and minor are separate integers, so "4.7" is 407 rather than 470, and parts after the
    // second are ignored. Unparseable or negative text gives 0. The major part's share is capped,
    // so the huge case sums to 10000000 plus the minor 1 instead of wrapping.
    const Case cases[] = {
        { "4.70", 470 }, { "4.7", 407 }, { "3.02", 302 }, { "4", 400 }, { "", 0 }, { "x.y", 0 },
        { "-1.0", 0 },                                    // never a negative version: that would mean "current"
        { "99999999999999999999.1", 10000000 + 1 },       // huge parts stay huge, not negative
        { "1.14.2", 114 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TvxLoader::parseVersion(String::fromUtf8(c.text)), c.version) << c.text;
    }
}

TEST(TvxLoaderTests, every_version_gets_its_reader_or_the_gate_error)
{
    struct Case {
        int version;
        bool ignore;
        int code;
        TvxldReader reader;
    };
    // Ranges: 460 and up give R460, 410 to 459 R410, 400 to 409 R400, 208 to 399 R302, 115 to 207
    // R206, and 114 and below R114. Versions 471, 300 and 113 fail with a non-zero code and no
    // reader unless ignore is set, in which case they get their range's reader.
    const Case cases[] = {
        { 470, false, 0, TvxldReader::R460 },  { 471, false, 2007, TvxldReader::R460 },
        { 471, true, 0, TvxldReader::R460 },   { 460, false, 0, TvxldReader::R460 },
        { 459, false, 0, TvxldReader::R410 },  { 410, false, 0, TvxldReader::R410 },
        { 409, false, 0, TvxldReader::R400 },  { 407, false, 0, TvxldReader::R400 },
        { 400, false, 0, TvxldReader::R400 },  { 399, false, 0, TvxldReader::R302 },
        { 301, false, 0, TvxldReader::R302 },  { 300, false, 2008, TvxldReader::R302 },
        { 300, true, 0, TvxldReader::R302 },   { 208, false, 0, TvxldReader::R302 },
        { 207, false, 0, TvxldReader::R206 },  { 115, false, 0, TvxldReader::R206 },
        { 114, false, 0, TvxldReader::R114 },  { 113, false, 2006, TvxldReader::R114 },
        { 113, true, 0, TvxldReader::R114 },   { 0, true, 0, TvxldReader::R114 },
    };
    for (const Case& c : cases) {
        const orva::RetVal<rw::IReaderPtr> rv = TvxLoader::makeReader(c.version, c.ignore);
        EXPECT_EQ(rv.ret.code(), c.code) << c.version;
        if (c.code == 0) {
            ASSERT_TRUE(rv.val) << c.version;
            EXPECT_EQ(tvxldKind(rv.val), c.reader) << c.version;
        } else {
            EXPECT_FALSE(rv.val) << c.version;
        }
    }
    // Version -1 gives the newest reader, which is why parseVersion must never return a negative
    // number.
    EXPECT_EQ(tvxldKind(rw::RWRegister::reader(-1)), TvxldReader::R460);
}

TEST(TvxLoaderTests, every_generation_reads_a_root_with_an_empty_score_with_success)
{
    // Every generation has its reader now (4.7 is version 407).
    for (const char* version : { "4.7", "4.10", "3.02", "2.06", "1.14" }) {
        TvxldScore s;
        XmlReader xml(tvxldBytes(std::string("<tessiva version=\"") + version + "\"><Score/></tessiva>"));
        rw::ReadInOutData data;
        TvxLoader loader;
        const orva::Ret ret = loader.readMasterScore(s.score.get(), xml, false, &data);
        EXPECT_EQ(ret.code(), static_cast<int>(Err::NoError)) << version;
        // The stored version must equal parseVersion of the same attribute, so "4.10" is stored as
        // 410.
        EXPECT_EQ(s.score->mscVersion(), TvxLoader::parseVersion(String::fromUtf8(version))) << version;
    }
}

TEST(TvxLoaderTests, a_document_without_the_root_element_is_critically_corrupted)
{
    // A wrong root name, an empty document and an unterminated tag all give
    // ErrCriticallyCorrupted.
    for (const char* doc : { "<scorebook version=\"4.70\"/>", "", "<tessiva" }) {
        TvxldScore s;
        XmlReader xml(tvxldBytes(doc));
        TvxLoader loader;
        EXPECT_EQ(loader.readMasterScore(s.score.get(), xml, false, nullptr).code(),
                  static_cast<int>(Err::ErrCriticallyCorrupted)) << doc;
    }
}

TEST(TvxLoaderTests, a_reader_that_is_not_open_fails_before_touching_the_score)
{
    TvxldScore s;
    TvxReader::Params params;
    params.filePath = "x.tvxz";
    TvxReader reader(params);
    TvxLoader loader;
    // The reader was never opened, so loadTvxz fails with ErrOpenFailed, and the next check shows
    // the load flag is not left set.
    EXPECT_EQ(loader.loadTvxz(s.score.get(), reader).code(), static_cast<int>(Err::ErrOpenFailed));
    EXPECT_FALSE(ScoreLoad::loading());
}

TEST(TvxLoaderTests, a_too_new_container_keeps_its_style_and_reports_the_version)
{
    ByteArray bytes;
    {
        orva::io::Buffer buf(&bytes);
        buf.open(orva::io::IODevice::WriteOnly);
        orva::ZipWriter zip(&buf);
        zip.addFile("score_style.ksy",
                    tvxldBytes("<?xml version=\"1.0\"?><tessiva version=\"4.70\"><Style><spatium>2.5</spatium>"
                               "</Style></tessiva>"));
        zip.addFile("Song.tvxx", tvxldBytes("<tessiva version=\"9.01\"><Score/></tessiva>"));
        zip.close();
    }
    orva::io::Buffer rbuf(&bytes);
    TvxReader::Params params;
    params.device = &rbuf;
    params.filePath = "Song.tvxz";
    TvxReader reader(params);
    ASSERT_TRUE(reader.open().success());

    TvxldScore s;
    rw::ReadInOutData data;
    TvxLoader loader;
    // Even when refusing the 9.01 document, the load records 901 on the score and applies the
    // container's style, whose spatium also comes back through data.
    EXPECT_EQ(loader.loadTvxz(s.score.get(), reader, &data).code(), static_cast<int>(Err::ErrVersionTooNew));
    EXPECT_EQ(s.score->mscVersion(), 901);
    ASSERT_TRUE(data.styleSpatium.has_value());
    EXPECT_DOUBLE_EQ(*data.styleSpatium, s.score->style().value(Sid::spatium).value<double>());
    EXPECT_FALSE(ScoreLoad::loading());
}

TEST(TvxLoaderTests, load_by_path_refuses_an_unknown_suffix_and_reports_a_missing_file)
{
    TvxldScore s;
    // A .mid suffix is refused as an unknown type and a missing .tvxz as not found; neither gives
    // the score file info.
    const orva::Ret unknown = compat::loadTvxzOrTvxx(s.score.get(), "/tmp/a.mid");
    EXPECT_EQ(unknown.code(), static_cast<int>(Err::ErrUnknownType));
    EXPECT_FALSE(s.score->fileInfo());

    const orva::Ret missing = compat::loadTvxzOrTvxx(s.score.get(), "/tmp/no-such-dir-tvx/a.tvxz");
    EXPECT_EQ(missing.code(), static_cast<int>(Err::ErrNotFound));
    EXPECT_FALSE(s.score->fileInfo());
}
