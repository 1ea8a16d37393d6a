/*
 * Tests for DefaultStyle. The fixture writes small style documents into a temporary directory.
 * init is given a default style path, a part style path and a page size; from these it builds the
 * shared default style and, when a part file loads, a part style. resolveStyleDefaults maps a
 * defaults version either to the base style or to a legacy style that is loaded once and then
 * kept. DefaultStyle is one instance shared by the whole process, so every test that calls init
 * ends by calling it again with no files and A4, which leaves the state that later tests expect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "global/io/path.h"

#include "engraving/style/defaultstyle.h"
#include "styledef_testlog.h"

using namespace tes::engraving;
using namespace orva;
using tes::engraving::tests::StyleLogRecorder;

namespace {
// Each test gets its own temporary directory, and QTemporaryDir removes it with its files when the
// fixture is destroyed.
class DefaultStyleTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT stops the test here, because without a directory writeFile would return paths
        // that do not exist.
        ASSERT_TRUE(m_dir.isValid());
    }

    // Writes text to a file in the temporary directory and returns its path. The QFile is closed
    // when it goes out of scope, so the contents are on disk before init reads them. A failed open
    // only fails the expectation, and the path is still returned.
    io::path_t writeFile(const char* name, const std::string& text)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        return io::path_t(path);
    }

    // Wraps settings lines in a Style element under a tessiva root with version 4.70, the same
    // outline that MStyle::write produces. Each setting line is expected to bring its own indent
    // and newline.
    static std::string styleDocument(const std::string& settings)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\">\n  <Style>\n" + settings
               + "  </Style>\n</tessiva>\n";
    }

    QTemporaryDir m_dir;
};

// The A4 page in inches: 210 mm / 25.4 ≈ 8.2677 wide and 297 / 25.4 ≈ 11.693 high. kLetter is
// already in inches.
const SizeF kA4(210.0 / 25.4, 297.0 / 25.4);
const SizeF kLetter(8.5, 11.0);
}

TEST_F(DefaultStyleTests, without_files_the_default_style_is_the_built_in_one_with_the_page_size)
{
    // Empty paths mean no file is read, so only the built-in values and the Letter page size shape
    // the default style.
    DefaultStyle::instance()->init(io::path_t(), io::path_t(), kLetter);
    const MStyle& def = DefaultStyle::defaultStyle();
    // No part file was given, so there is no part style at all rather than a copy of the default.
    EXPECT_EQ(DefaultStyle::defaultStyleForParts(), nullptr);

    EXPECT_EQ(def.value(Sid::pageWidth), PropertyValue(8.5));
    EXPECT_EQ(def.value(Sid::pageHeight), PropertyValue(11.0));
    // The printable width follows the page width. The built-in 7.0866 belongs to an A4 width of
    // 8.2677, and Letter adds the 0.2323 difference, giving about 7.3189.
    EXPECT_DOUBLE_EQ(def.value(Sid::pagePrintableWidth).toReal(), 7.086614173228347 + (8.5 - 8.267716535433072));

    // A default-constructed MStyle holds the table defaults, so every setting except the three
    // page ones must equal it.
    const MStyle builtIn;
    for (size_t i = 0; i < kStyleCount; ++i) {
        const Sid sid = static_cast<Sid>(i);
        if (sid == Sid::pageWidth || sid == Sid::pageHeight || sid == Sid::pagePrintableWidth) {
            continue;
        }
        ASSERT_EQ(def.value(sid), builtIn.value(sid)) << MStyle::valueName(sid);
    }
    // Absolute lengths are ready for layout.
    EXPECT_DOUBLE_EQ(def.valueMM(Sid::staffDistance), 6.5 * MStyle::defaultSpatium());
    EXPECT_DOUBLE_EQ(DefaultStyle::baseStyle().valueMM(Sid::staffDistance), 6.5 * MStyle::defaultSpatium());
    // The base style keeps the A4 width even after init was given Letter, so the page size passed
    // to init changes only the default style.
    EXPECT_EQ(DefaultStyle::baseStyle().value(Sid::pageWidth).toReal(), 8.267716535433072);

    // Restores the shared state for the tests that follow.
    DefaultStyle::instance()->init(io::path_t(), io::path_t(), kA4);
}

TEST_F(DefaultStyleTests, style_file_is_read_after_the_page_size)
{
    // The file sets pageWidth but not pageHeight. This shows that the file is applied over the
    // Letter size and not the other way round.
    const io::path_t file = writeFile("default.ksy", styleDocument("    <pageWidth>9</pageWidth>\n"
                                                                   "    <staffDistance>7.5</staffDistance>\n"));
    DefaultStyle::instance()->init(file, io::path_t(), kLetter);
    const MStyle& def = DefaultStyle::defaultStyle();
    // 9 comes from the file and wins over Letter's 8.5, while the height stays at Letter's 11.
    EXPECT_EQ(def.value(Sid::pageWidth).toReal(), 9.0);
    EXPECT_EQ(def.value(Sid::pageHeight).toReal(), 11.0);
    // The file's spatium value reaches the precomputed mm cache: 7.5 × the default spatium.
    EXPECT_DOUBLE_EQ(def.valueMM(Sid::staffDistance), 7.5 * MStyle::defaultSpatium());

    DefaultStyle::instance()->init(io::path_t(), io::path_t(), kA4);
}

TEST_F(DefaultStyleTests, part_style)
{
    // Only a part file is given, with a staffDistance that differs from the table's 6.5.
    const io::path_t file = writeFile("part.ksy", styleDocument("    <staffDistance>8</staffDistance>\n"));
    DefaultStyle::instance()->init(io::path_t(), file, kLetter);
    const MStyle* part = DefaultStyle::defaultStyleForParts();
    ASSERT_NE(part, nullptr);
    // The part style is also built on the Letter page.
    EXPECT_EQ(part->value(Sid::pageWidth).toReal(), 8.5);
    EXPECT_DOUBLE_EQ(part->valueMM(Sid::staffDistance), 8.0 * MStyle::defaultSpatium());
    // The part file leaves the default style at the table value.
    EXPECT_EQ(DefaultStyle::defaultStyle().value(Sid::staffDistance), PropertyValue(Spatium(6.5)));

    DefaultStyle::instance()->init(io::path_t(), io::path_t(), kA4);
    // A later init without a part path drops the part style again.
    EXPECT_EQ(DefaultStyle::defaultStyleForParts(), nullptr);
}

TEST_F(DefaultStyleTests, unreadable_files_are_reported_and_leave_the_built_in_values)
{
    // One path that names no file, and one file holding a truncated document.
    const io::path_t missing(m_dir.filePath("missing.ksy"));
    const io::path_t broken = writeFile("broken.ksy", "<tessiva version=\"4.70\"><Style><staffDistance>9</staff");
    {
        StyleLogRecorder log;
        // The missing path is given for both the default file and the part file.
        DefaultStyle::instance()->init(missing, missing, kA4);
        // For each file: first the open error, then the warning.
        const std::string openError = "ERROR|failed load style: " + missing.toStdString();
        std::vector<std::string> expected = {
            openError, "WARN|Failed to load default style file from " + missing.toStdString(),
            openError, "WARN|Failed to load default part style file from " + missing.toStdString(),
        };
        // Checks that the expected lines appear in this order as a subsequence. Other log lines
        // may come in between, and next ends equal to the list size only if all four matched in
        // turn.
        size_t next = 0;
        for (const std::string& line : log.lines) {
            if (next < expected.size() && line.find(expected[next]) != std::string::npos) {
                ++next;
            }
        }
        EXPECT_EQ(next, expected.size());
    }
    // A failed part file leaves no part style.
    EXPECT_EQ(DefaultStyle::defaultStyleForParts(), nullptr);
    // A failed default file leaves the page width set by the page size argument.
    EXPECT_EQ(DefaultStyle::defaultStyle().value(Sid::pageWidth).toReal(), kA4.width());

    {
        StyleLogRecorder log;
        DefaultStyle::instance()->init(io::path_t(), broken, kA4);
        // The broken XML part file is reported exactly once.
        EXPECT_EQ(log.count("Failed to load default part style file from " + broken.toStdString()), 1u);
    }
    EXPECT_EQ(DefaultStyle::defaultStyleForParts(), nullptr);
    DefaultStyle::instance()->init(io::path_t(), io::path_t(), kA4);
}

TEST_F(DefaultStyleTests, versions_without_legacy_defaults_resolve_to_the_base_style)
{
    // For these versions the address itself must be the base style's, so no copy is made for them.
    for (int version : { 0, 113, 300, 303, 460, 470, 471 }) {
        EXPECT_EQ(&DefaultStyle::resolveStyleDefaults(version), &DefaultStyle::baseStyle()) << version;
    }
}

TEST_F(DefaultStyleTests, legacy_defaults)
{
    // Each case names a version, a setting, the value its legacy defaults give, and a label for
    // failures.
    struct Case {
        int version;
        Sid sid;
        PropertyValue expected;
        const char* label;
    };
    const Case cases[] = {
        { 114, Sid::pageWidth, 8.27, "1.14 page width" },
        { 114, Sid::pageHeight, 11.69, "1.14 page height" },
        { 114, Sid::minNoteDistance, Spatium(0.4), "1.14 note distance" },
        { 114, Sid::barNoteDistance, Spatium(1.2), "1.14 bar-note distance" },
        { 114, Sid::musicalSymbolFont, String(u"Dadadezavo"), "1.14 music font" },
        { 114, Sid::chordDescriptionFile, String(u"stdchords.xml"), "1.14 chords" },
        { 206, Sid::minNoteDistance, Spatium(0.25), "2.06 note distance" },
        { 206, Sid::chordDescriptionFile, String(u"chords_legacy.xml"), "2.06 chords" },
        { 301, Sid::minNoteDistance, Spatium(0.25), "3.01 note distance" },
        { 301, Sid::barNoteDistance, Spatium(1.0), "3.01 bar-note distance" },
        { 302, Sid::pageWidth, 8.26772, "3.02 page width" },
        { 302, Sid::pageHeight, 11.6929, "3.02 page height" },
        { 302, Sid::minNoteDistance, Spatium(0.2), "3.02 note distance" },
        { 302, Sid::barNoteDistance, Spatium(1.3), "3.02 bar-note distance" },
        { 302, Sid::musicalSymbolFont, String(u"Corvel"), "3.02 music font" },
        { 302, Sid::defaultsVersion, 302, "3.02 defaults version" },
        { 302, Sid::staffDistance, Spatium(6.5), "3.02 unlisted setting keeps its default" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MStyle& legacy = DefaultStyle::resolveStyleDefaults(c.version);
        // Every version in the table resolves to a separate legacy style, never to the base style.
        EXPECT_NE(&legacy, &DefaultStyle::baseStyle());
        EXPECT_EQ(legacy.value(c.sid), c.expected);
    }
    // Loaded once: the same style on every request.
    EXPECT_EQ(&DefaultStyle::resolveStyleDefaults(206), &DefaultStyle::resolveStyleDefaults(206));
}

// A score that starts from a legacy default style takes its spatium-scaled values with it: they
// are there whether or not the resource gave a spatium, and for 4.50, which has no resource.
TEST_F(DefaultStyleTests, every_legacy_default_style_is_ready_for_layout)
{
    // 450 is included: it has no resource, yet its style must still carry precomputed lengths.
    for (int version : { 114, 206, 301, 302, 450 }) {
        SCOPED_TRACE(version);
        const MStyle& legacy = DefaultStyle::resolveStyleDefaults(version);
        for (Sid sid : { Sid::staffDistance, Sid::minSystemDistance, Sid::instrumentNameOffset, Sid::minNoteDistance }) {
            // The cached mm value must equal the setting's spatium count times that style's own
            // spatium.
            EXPECT_DOUBLE_EQ(legacy.valueMM(sid), legacy.value(sid).value<Spatium>().val() * legacy.spatium())
                << MStyle::valueName(sid);
        }
    }
}

// The 4.50 defaults have no resource. Every request used to try the load again and
// log the failure again; now it is tried and reported once.
TEST_F(DefaultStyleTests, legacy_style_without_resource_is_tried_and_reported_once)
{
    // Kept outside the first log scope so the second request can compare addresses with it.
    const MStyle* first = nullptr;
    {
        StyleLogRecorder log;
        first = &DefaultStyle::resolveStyleDefaults(450);
        // Earlier requests in this process may already have made the one attempt.
        EXPECT_LE(log.count("failed load style: :/engraving/styles/legacy-style-defaults-v450.ksy"), 1u);
    }
    {
        StyleLogRecorder log;
        // The second request returns the same object and writes nothing to the log, so the failed
        // load is not tried again.
        EXPECT_EQ(&DefaultStyle::resolveStyleDefaults(450), first);
        EXPECT_EQ(log.lines.size(), 0u);
    }
    // Even without a resource, the 4.50 style has values: spacingDensity matches a fresh MStyle,
    // and minNoteDistance is 0.35 spatium.
    EXPECT_EQ(first->value(Sid::spacingDensity), MStyle().value(Sid::spacingDensity));
    EXPECT_EQ(first->value(Sid::minNoteDistance), PropertyValue(Spatium(0.35)));
}

// The legacy resources hold the settings of their time: so many elements, so many
// of them current keys, the rest older names that the reader knows.
TEST_F(DefaultStyleTests, legacy_resources_match_their_outline)
{
    // Expected outline of one resource: its path, the version string on its root, the count of
    // indented setting lines, and how many of them MStyle::styleIdx recognises.
    struct Case {
        const char* resource;
        const char* version;
        int elements;
        int currentKeys;
    };
    const Case cases[] = {
        { ":/engraving/styles/legacy-style-defaults-v1.ksy", "1.14", 1129, 1074 },
        { ":/engraving/styles/legacy-style-defaults-v2.ksy", "2.06", 1129, 1074 },
        { ":/engraving/styles/legacy-style-defaults-v3.ksy", "3.01", 1129, 1074 },
        { ":/engraving/styles/legacy-style-defaults-v302.ksy", "3.02", 1293, 1233 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        QFile f(c.resource);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string text = f.readAll().toStdString();
        // The root element must carry the version that the case names.
        EXPECT_NE(text.find(std::string("<tessiva version=\"") + c.version + "\">"), std::string::npos);
        int elements = 0;
        int current = 0;
        int userKeys = 0;
        size_t pos = 0;
        // Scans the text line by line. end is npos on a last line without a newline, and then the
        // whole remainder is taken.
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            // One setting per line, indented under Style.
            if (line.rfind("    <", 0) == 0) {
                ++elements;
                // The name starts at column 5, after four spaces and '<', and ends at the first
                // space, '/' or '>'. For example, "    <pageWidth>9</pageWidth>" gives
                // "pageWidth". Names of elements with attributes or self-closing elements are
                // found the same way.
                const size_t nameEnd = line.find_first_of(" />", 5);
                const std::string name = line.substr(5, nameEnd - 5);
                // A name counts as current only when MStyle::styleIdx maps it to a Sid other than
                // NOSTYLE.
                if (MStyle::styleIdx(String::fromUtf8(name.c_str())) != Sid::NOSTYLE) {
                    ++current;
                    // Among the current keys, those whose names begin with "user" are counted as
                    // well.
                    userKeys += name.rfind("user", 0) == 0 ? 1 : 0;
                }
            }
            // Jumps past the newline, or ends the loop on the last line.
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        EXPECT_EQ(elements, c.elements);
        EXPECT_EQ(current, c.currentKeys);
        // The 3.02 resource (1293 elements) is expected to hold 192 user keys, and the three older
        // ones 168 each.
        EXPECT_EQ(userKeys, c.elements == 1293 ? 192 : 168);
    }
    // No resource exists for 4.50, which is why resolving that version has nothing to load.
    EXPECT_FALSE(QFile::exists(":/engraving/styles/legacy-style-defaults-v450.ksy"));
}
