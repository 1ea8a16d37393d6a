/*
 * Tests the SMuFL table against the glyph-name list read with Qt's JSON reader, and how damaged,
 * missing, broken and empty files are handled. It also checks debug-only logging of unreadable
 * codes, the zero code for ids outside the table, code point text parsing, and the ranges map from
 * the resource and from small test files.
 */
#include <gtest/gtest.h>

#include <string>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/quenor.h"
#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/types/symnames.h"
#include "testing/testpaths.h"

using namespace tes::engraving;
using namespace orva;

namespace {
const std::string kDataDir = std::string(testpaths::sourceDir()) + "/src/engraving/infrastructure/tests/data/smufl/";

// The glyph-name list read with Qt's own JSON reader, independently of the one under test.
QJsonObject glyphNamesReference()
{
    QFile f(QString::fromStdString(fonttests::kFontsDir + "/smufl/glyphnames.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // A file that fails to open is reported by the EXPECT and yields an empty object.
    return QJsonDocument::fromJson(f.readAll()).object();
}

char32_t referenceCode(const QJsonObject& glyph, const char* key)
{
    const QString text = glyph.value(key).toString();
    // Skips two characters as readCodepoint does, but treats only an empty text as no code.
    return text.isEmpty() ? 0 : text.mid(2).toUInt(nullptr, 16);
}

std::string nameOf(SymId id)
{
    const AsciiStringView v = SymNames::nameForSymId(id);
    // A null name pointer becomes an empty string rather than building a std::string from null.
    return std::string(v.ascii() ? v.ascii() : "", v.size());
}

class SmuflTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { fonttests::ensureFontsEnvironment(); }

    // Tests that load other files put the real table back.
    void TearDown() override { ASSERT_TRUE(Smufl::loadGlyphNamesJson()); }
};
}

TEST_F(SmuflTests, every_symbol_has_the_code_points_of_the_glyph_name_list)
{
    const QJsonObject reference = glyphNamesReference();
    // Guards the counts below, which hold only for this list.
    ASSERT_EQ(reference.size(), 2932);

    int withCode = 0;
    int withAlternate = 0;
    for (int32_t i = 0; i < kSymidCount; ++i) {
        const SymId id = static_cast<SymId>(i);
        const std::string name = nameOf(id);
        SCOPED_TRACE(name);
        const QJsonObject glyph = reference.value(QString::fromStdString(name)).toObject();
        // noSym and symEnd are never looked up; the own symbols are not in the list.
        const bool listed = i > 0 && i < kSymidCount - 1 && !glyph.isEmpty();
        const char32_t code = listed ? referenceCode(glyph, "codepoint") : 0;
        const char32_t alternate = listed ? referenceCode(glyph, "alternateCodepoint") : 0;
        ASSERT_EQ(Smufl::code(id).smuflCode, code);
        ASSERT_EQ(Smufl::code(id).alternateCode, alternate);
        ASSERT_EQ(Smufl::smuflCode(id), code);
        withCode += code ? 1 : 0;
        withAlternate += alternate ? 1 : 0;
    }
    // Every listed glyph has a code, and 222 also have an alternate.
    EXPECT_EQ(withCode, 2932);
    EXPECT_EQ(withAlternate, 222);

    EXPECT_EQ(Smufl::code(SymId::fourStringTabClef).smuflCode, U'\uE06E');
    EXPECT_EQ(Smufl::code(SymId::fourStringTabClef).alternateCode, 0u);
    EXPECT_EQ(Smufl::smuflCode(SymId::noteheadDoubleWholeAlt), 0u);
}

TEST_F(SmuflTests, unreadable_entries_keep_their_earlier_codes)
{
    ivra::logger::testing::LoggerSandbox log;
    ASSERT_TRUE(Smufl::loadGlyphNamesJson(kDataDir + "glyphnames_damaged.json"));

    struct Case {
        SymId id;
        char32_t code;
        char32_t alternate;
        const char* label;
    };
    // Loaded over the real table: a readable code replaces the entry's value, and an unreadable or
    // missing one leaves the real value in place.
    const Case cases[] = {
        { SymId::noteheadBlack, 0xE0A4, 0x1D158, "code not hexadecimal, alternate missing" },
        { SymId::noteheadHalf, 0xE0A4, 0x1D15F, "readable entries replace the earlier ones" },
        { SymId::noteheadWhole, 0xE0A2, 0, "surrogate and beyond Unicode refused" },
        { SymId::gClef, 0xE050, 0x1D11E, "value not an object" },
        { SymId::noSym, 0, 0, "noSym is never read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Smufl::code(c.id).smuflCode, c.code);
        EXPECT_EQ(Smufl::code(c.id).alternateCode, c.alternate);
    }
    // Unreadable codes are logged only at debug level in debug mode, so nothing is written here.
    EXPECT_TRUE(log.recorder.lines.empty());
}

TEST_F(SmuflTests, unreadable_codes_are_told_only_in_debug_mode)
{
    ivra::logger::testing::LoggerSandbox log;
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Debug);
    // Debug mode is switched off before the ASSERT, so a failed load cannot leave it on for later
    // tests.
    Quenor::debugMode = true;
    const bool loaded = Smufl::loadGlyphNamesJson(kDataDir + "glyphnames_damaged.json");
    Quenor::debugMode = false;
    ASSERT_TRUE(loaded);

    auto logged = [&](const std::string& text) {
        for (const std::string& line : log.recorder.lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(logged("could not read codepoint for glyph noteheadBlack"));
    EXPECT_TRUE(logged("could not read alternate codepoint for glyph noteheadBlack"));
    EXPECT_TRUE(logged("could not read alternate codepoint for glyph noteheadWhole"));
    // noteheadHalf's codes all read, so it is never named.
    EXPECT_FALSE(logged("glyph noteheadHalf"));
}

TEST_F(SmuflTests, glyph_names_that_cannot_be_read_leave_the_table_alone)
{
    struct Case {
        std::string file;
        std::string message;
        const char* label;
    };
    const Case cases[] = {
        { kDataDir + "missing.json", "could not open glyph names JSON file.", "missing file" },
        { kDataDir + "glyphnames_truncated.json", "JSON parse error in glyph names file: ", "broken JSON" },
        { kDataDir + "glyphnames_empty.json", "Could not read glyph names JSON", "empty object" },
    };
    // A fresh sandbox per case, so the last line is this case's message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ivra::logger::testing::LoggerSandbox log;
        EXPECT_FALSE(Smufl::loadGlyphNamesJson(c.file));
        ASSERT_FALSE(log.recorder.lines.empty());
        EXPECT_NE(log.recorder.lines.back().find(c.message), std::string::npos) << log.recorder.lines.back();
        // The real table survives every failed load.
        EXPECT_EQ(Smufl::smuflCode(SymId::noteheadBlack), 0xE0A4u);
    }
}

TEST_F(SmuflTests, ids_outside_the_table_give_the_zero_code)
{
    ivra::logger::testing::LoggerSandbox log;
    EXPECT_EQ(Smufl::smuflCode(static_cast<SymId>(kSymidCount)), 0u);
    EXPECT_EQ(Smufl::code(static_cast<SymId>(-1)).alternateCode, 0u);
    // One failed assertion is logged per call.
    EXPECT_EQ(log.recorder.lines.size(), 2u);
}

TEST_F(SmuflTests, code_point_texts)
{
    struct Case {
        const char16_t* text;
        char32_t code;
        bool ok;
    };
    // The text after the first two characters is read as hexadecimal: "E050" loses "E0" and gives
    // 0x50. Surrogates, values past 0x10FFFF and "U+100000000" are all refused.
    const Case cases[] = {
        { u"U+E050", 0xE050, true },
        { u"U+1D158", 0x1D158, true },
        { u"U+e0a4", 0xE0A4, true },
        { u"E050", 0x50, true }, // the first two characters go whatever they are
        { u"U+", 0, false },
        { u"", 0, false },
        { u"U+E05G", 0, false },
        { u"U+D800", 0, false },
        { u"U+DFFF", 0, false },
        { u"U+10FFFF", 0x10FFFF, true },
        { u"U+110000", 0, false },
        { u"U+100000000", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        // ok starts opposite to the expected value, so a call that left it untouched would fail.
        bool ok = !c.ok;
        EXPECT_EQ(Smufl::readCodepoint(String(c.text), &ok), c.code);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST_F(SmuflTests, ranges_of_the_resource_files)
{
    const Smufl::RangeMap& ranges = Smufl::smuflRanges();
    // The same object comes back on each call, built once.
    EXPECT_EQ(&ranges, &Smufl::smuflRanges());
    EXPECT_EQ(ranges.size(), 132u);

    const auto all = ranges.find(String(u"All symbols"));
    ASSERT_NE(all, ranges.end());
    EXPECT_EQ(all->second.size(), 2932u);

    const auto clefs = ranges.find(String(u"Clefs"));
    ASSERT_NE(clefs, ranges.end());
    ASSERT_FALSE(clefs->second.empty());
    EXPECT_EQ(clefs->second.front(), SymId::gClef);
}

TEST_F(SmuflTests, ranges_keep_the_first_list_of_a_description_and_skip_empty_ones)
{
    const Smufl::RangeMap ranges = Smufl::readSmuflRangesJson(kDataDir + "ranges_small.json");
    // Only Beta and All symbols remain: Alpha has no glyphs and is skipped, and a repeated Beta
    // keeps its first list while its cClef still joins All symbols.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges.count(String(u"Alpha")), 0u);
    EXPECT_EQ(ranges.at(String(u"Beta")), (SymIdList { SymId::gClef, SymId::fClef }));
    EXPECT_EQ(ranges.at(String(u"All symbols")), (SymIdList { SymId::gClef, SymId::fClef, SymId::cClef }));
}

TEST_F(SmuflTests, ranges_file_that_cannot_be_read_gives_an_empty_map)
{
    struct Case {
        std::string file;
        std::string message;
    };
    // The truncated glyph-name file serves as broken JSON here too.
    const Case cases[] = {
        { kDataDir + "missing.json", "failed open: " },
        { kDataDir + "glyphnames_truncated.json", "failed parse, err: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ivra::logger::testing::LoggerSandbox log;
        EXPECT_TRUE(Smufl::readSmuflRangesJson(c.file).empty());
        ASSERT_EQ(log.recorder.lines.size(), 1u);
        // Both the message and the file's name must appear in the one line logged.
        EXPECT_NE(log.recorder.lines[0].find(c.message + ""), std::string::npos);
        EXPECT_NE(log.recorder.lines[0].find(c.file.substr(c.file.rfind('/') + 1)), std::string::npos);
    }
}
