/*
 * Tests of FontsDatabase covering the ids that addFont hands out, how actualFont, fontPath and
 * fontData resolve a key against registered files and per-type defaults, and the loading of
 * additional font lists. Lookups that fail are checked through the log lines they write, captured
 * with LogCapture. Each test builds its own database, but the ids come from one counter shared by
 * all of them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include "global/io/dir.h"

#include "draw/internal/fontsdatabase.h"

#include "logcapture.h"
#include "testing/testpaths.h"

using namespace orva;
using namespace orva::draw;

namespace {
// Folder of bundled fonts that the tests register as real files.
const io::path_t kDbFontsDir = testpaths::fontsDir();
// Holds the fontslist and fontslist_broken lists read by addAdditionalFonts.
const io::path_t kDataDir = io::path_t(testpaths::sourceDir()) + "/src/framework/draw/tests/data";

// Builds a key with both style flags off unless given.
FontDataKey key(const char16_t* family, bool bold = false, bool italic = false)
{
    return FontDataKey(String(family), bold, italic);
}
}

TEST(FontsDatabaseTests, ids_count_up_over_the_process)
{
    FontsDatabase a;
    FontsDatabase b;
    // Earlier additions in the run move the counter, so only the lower bound 1 is fixed; the next
    // two calls prove the count continues across both databases.
    const int first = a.addFont(key(u"Serif"), kDbFontsDir + "/FreeSerif.ttf");
    EXPECT_GE(first, 1);
    EXPECT_EQ(b.addFont(key(u"Serif"), kDbFontsDir + "/FreeSerif.ttf"), first + 1);
    EXPECT_EQ(a.addFont(key(u"Sans"), kDbFontsDir + "/FreeSans.ttf"), first + 2);
}

TEST(FontsDatabaseTests, actual_font_falls_back_to_the_default)
{
    FontsDatabase db;
    db.addFont(key(u"Serif", true), kDbFontsDir + "/FreeSerifBold.ttf");
    db.addFont(key(u"Serif"), kDbFontsDir + "/FreeSerif.ttf");
    // Types with no default of their own fall back to this Unspecified one, as the ChordSymbol
    // lookup below shows.
    db.setDefaultFont(Font::Type::Unspecified, key(u"FallbackText"));
    db.setDefaultFont(Font::Type::MusicSymbol, key(u"Bravura"));

    // Family lookups ignore case; style flags must match.
    EXPECT_EQ(db.actualFont(key(u"serif"), Font::Type::Text), key(u"serif"));
    EXPECT_EQ(db.actualFont(key(u"Serif", true), Font::Type::Text), key(u"Serif", true));

    tests::LogCapture log;
    // No italic Serif was added, so the MusicSymbol default is returned, and the fallback is
    // logged exactly once.
    EXPECT_EQ(db.actualFont(key(u"Serif", false, true), Font::Type::MusicSymbol), key(u"Bravura"));
    EXPECT_EQ(log.countContaining("not found required font: Serif, will be using default: Bravura"), 1u);

    // A type without a default takes type 1's.
    EXPECT_EQ(db.actualFont(key(u"Nothing"), Font::Type::ChordSymbol), key(u"FallbackText"));

    // The case-insensitive match also holds for the path, which is the regular file and not the
    // bold one.
    EXPECT_EQ(db.fontPath(key(u"SERIF"), Font::Type::Text), kDbFontsDir + "/FreeSerif.ttf");
    const FontData data = db.fontData(key(u"Serif"), Font::Type::Text);
    EXPECT_EQ(data.key, key(u"Serif"));
    // More than 10000 bytes shows the file's contents were read, not just its path stored.
    EXPECT_GT(data.data.size(), 10000u);
}

TEST(FontsDatabaseTests, no_default_at_all)
{
    FontsDatabase db;
    tests::LogCapture log;
    // With no default for any type, the result is an empty key and one failed assertion is logged.
    EXPECT_EQ(db.actualFont(key(u"Nothing"), Font::Type::Text), FontDataKey());
    EXPECT_EQ(log.countContaining("ASSERT FAILED"), 1u);
    EXPECT_TRUE(db.fontPath(key(u"Nothing"), Font::Type::Text).empty());
    EXPECT_TRUE(db.fontData(key(u"Nothing"), Font::Type::Text).data.empty());
}

TEST(FontsDatabaseTests, deleted_file_gives_an_empty_path)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("Serif.ttf");
    // A copy in a temporary folder lets the test delete the file after it is registered.
    ASSERT_TRUE(QFile::copy(QString::fromStdString((kDbFontsDir + "/FreeSerif.ttf").toStdString()), copy));

    FontsDatabase db;
    db.addFont(key(u"Gone"), copy);
    db.setDefaultFont(Font::Type::Unspecified, key(u"Gone"));
    // The database still holds the path, but the file behind it is gone.
    ASSERT_TRUE(QFile::remove(copy));

    tests::LogCapture log;
    EXPECT_TRUE(db.fontPath(key(u"Gone"), Font::Type::Text).empty());
    EXPECT_EQ(log.countContaining("not exists font: " + copy.toStdString()), 1u);
}

TEST(FontsDatabaseTests, additional_fonts)
{
    FontsDatabase db;
    // The alias reaches Qt's QFont substitution table, but not the database's own substitution
    // list.
    db.insertSubstitution(u"AliasFamily", u"FreeSerif");
    EXPECT_TRUE(db.substitutionFonts(Font::Type::Text).empty());
    EXPECT_EQ(QFont::substitute("AliasFamily").compare("FreeSerif", Qt::CaseInsensitive), 0);

    // The list yields two Text substitutions in file order, the second bold and italic, and none
    // for MusicSymbol.
    db.addAdditionalFonts(kDataDir + "/fontslist");
    const std::vector<FontDataKey> subs = db.substitutionFonts(Font::Type::Text);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0], key(u"X"));
    EXPECT_EQ(subs[1], key(u"Y", true, true));
    EXPECT_TRUE(db.substitutionFonts(Font::Type::MusicSymbol).empty());

    // The listed file does not exist, so the default stands in.
    db.setDefaultFont(Font::Type::Text, key(u"Default"));
    EXPECT_EQ(db.actualFont(key(u"X"), Font::Type::Text), key(u"Default"));

    tests::LogCapture log;
    FontsDatabase broken;
    // An unparsable list and a missing folder each log one failure and add no substitutions.
    broken.addAdditionalFonts(kDataDir + "/fontslist_broken");
    broken.addAdditionalFonts(kDataDir + "/no_such_folder");
    EXPECT_TRUE(broken.substitutionFonts(Font::Type::Text).empty());
    EXPECT_EQ(log.countContaining("failed parse: "), 1u);
    EXPECT_EQ(log.countContaining("failed open file: "), 1u);
}
