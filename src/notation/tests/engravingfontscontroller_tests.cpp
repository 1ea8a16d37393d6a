/*
 * Checks that the engraving fonts controller, when initialised, scans the user's music font
 * folder. Each usable music font goes to the engraving fonts provider, and each text companion
 * goes to the fonts database. Two stubs implement those interfaces. They record every external
 * font, text font file and substitution they receive, and they count clears and loads, so the test
 * can read back what the controller did. The stubs and a fresh notation configuration go into the
 * global IoC before the controller is created. The test then changes the configured folder to
 * check that a rescan starts from nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "global/modularity/ioc.h"
#include "draw/ifontsdatabase.h"

#include "engraving/iengravingfontsprovider.h"

#include "notation/internal/engravingfontscontroller.h"
#include "notation/internal/notationconfiguration.h"

#include "mocks/notationtestenv.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::notation;
using namespace tes::notation::testing;

namespace {
// Only the external-font calls and the clear and load counters matter here. Every query answers
// nullptr, false or an empty list, so the controller sees no fonts other than the ones it
// registers.
class FontsProviderStub : public IEngravingFontsProvider
{
public:
    // One recorded addExternalFont call: the music font's name, its chosen font file and its
    // metadata file.
    struct External {
        std::string name;
        io::path_t file;
        io::path_t metadata;
    };

    // Fonts shipped with the program are ignored; the test only checks what comes from the user
    // folder.
    void addInternalFont(const std::string&, const std::string&, const io::path_t&) override {}
    void addExternalFont(const std::string& name, const std::string& family, const io::path_t& filePath,
                         const io::path_t& metadataPath) override
    {
        // The controller is expected to pass the same string as name and family. A mismatch fails
        // the test from inside the stub.
        EXPECT_EQ(name, family);
        external.push_back({ name, filePath, metadataPath });
    }
    IEngravingFontPtr fontByName(const std::string&) const override { return nullptr; }
    std::vector<IEngravingFontPtr> fonts() const override { return {}; }
    void setFallbackFont(const std::string&) override {}
    IEngravingFontPtr fallbackFont() const override { return nullptr; }
    bool isFallbackFont(const IEngravingFont*) const override { return false; }
    // Emptying the list here means that, after a rescan, external holds only what the latest scan
    // registered.
    void clearExternalFonts() override
    {
        external.clear();
        ++clears;
    }
    // After init and one folder change the test expects 2, one load per scan.
    void loadAllFonts() override { ++loads; }

    std::vector<External> external;
    int clears = 0;
    int loads = 0;
};

// Records the text font files and family substitutions the controller hands to the font database;
// every other query answers a default.
class FontsDatabaseStub : public draw::IFontsDatabase
{
public:
    void setDefaultFont(draw::Font::Type, const draw::FontDataKey&) override {}
    void insertSubstitution(const String& familyName, const String& substituteName) override
    {
        // The test expects three pairs, one per registered music font, each naming "Corvel Text"
        // as the substitute.
        substitutions.emplace_back(familyName.toStdString(), substituteName.toStdString());
    }
    int addFont(const draw::FontDataKey& key, const io::path_t& path) override
    {
        files.emplace_back(key.family().toStdString(), path);
        // Returns the new list size (1 for the first file, 2 for the second, and so on), so each
        // call gets a distinct nonzero number.
        return int(files.size());
    }
    draw::FontDataKey actualFont(const draw::FontDataKey& key, draw::Font::Type) const override { return key; }
    std::vector<draw::FontDataKey> substitutionFonts(draw::Font::Type) const override { return {}; }
    draw::FontData fontData(const draw::FontDataKey&, draw::Font::Type) const override { return {}; }
    io::path_t fontPath(const draw::FontDataKey&, draw::Font::Type) const override { return {}; }
    void addAdditionalFonts(const io::path_t&) override {}

    // Pairs of family and file path. The test turns them into a std::map, where a repeated family
    // keeps its first path.
    std::vector<std::pair<std::string, io::path_t> > files;
    std::vector<std::pair<std::string, std::string> > substitutions;
};

// Creates an empty file and any missing parent folders. ASSERT_TRUE only returns from this helper
// on failure; the test itself carries on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
}

// A music font is a folder named after it with its metadata; in the user's folder the font
// files sit beside the metadata. Text companions go with their music font.
TEST(EngravingFontsControllerTests, private_folders_register_each_music_font_with_its_text_font)
{
    // The lambda gets a folder under which the whole font tree is built.
    runWithFreshSettings([](const QString& folder) {
        auto provider = std::make_shared<FontsProviderStub>();
        auto database = std::make_shared<FontsDatabaseStub>();
        // Both stubs are registered before the controller exists, so they are in place when its
        // init runs.
        ivra::modularity::globalIoc()->registerService("notation_tests", IEngravingFontsProvider::modularity_interfaceInfo(), provider);
        ivra::modularity::globalIoc()->registerService("notation_tests", draw::IFontsDatabase::modularity_interfaceInfo(), database);

        const QString fonts = folder + "/fonts";
        // Seven folders covering the cases: one plain font; a font with both .otf and .ttf plus a
        // text file; a folder name with a space; a folder named like a text font; no metadata; and
        // no font file.
        touch(fonts + "/Alpha/metadata.json");
        touch(fonts + "/Alpha/Alpha.otf");
        touch(fonts + "/Bravo/metadata.json");
        touch(fonts + "/Bravo/Bravo.otf");
        touch(fonts + "/Bravo/Bravo.ttf");
        touch(fonts + "/Bravo/Bravo Text.otf");
        touch(fonts + "/Char Lie/metadata.json");
        touch(fonts + "/Char Lie/CharLie.otf");
        touch(fonts + "/Char Lie/CharLieText.ttf");
        touch(fonts + "/Delta Text/metadata.json");
        touch(fonts + "/Delta Text/Delta Text.otf");
        touch(fonts + "/Echo/Echo.otf");                // no metadata
        touch(fonts + "/Foxtrot/metadata.json");        // no font file

        auto conf = std::make_shared<NotationConfiguration>();
        ivra::modularity::globalIoc()->registerService("notation_tests", INotationConfiguration::modularity_interfaceInfo(), conf);
        conf->init();
        // Set before the controller exists, so only the controller's own init scans this folder.
        conf->setUserMusicFontsPath(io::path_t(fonts));

        EngravingFontsController controller;
        controller.init();

        // Keyed by name, so the checks do not depend on the order of registration.
        std::map<std::string, FontsProviderStub::External> byName;
        for (const auto& e : provider->external) {
            byName[e.name] = e;
        }
        // Only Alpha, Bravo and Char Lie qualify; "Delta Text", Echo and Foxtrot are left out.
        ASSERT_EQ(byName.size(), 3u);
        EXPECT_EQ(byName["Alpha"].file, io::path_t(fonts + "/Alpha/Alpha.otf"));
        EXPECT_EQ(byName["Alpha"].metadata, io::path_t(fonts + "/Alpha/metadata.json"));
        // With both Bravo.otf and Bravo.ttf present, the .ttf file is expected.
        EXPECT_EQ(byName["Bravo"].file, io::path_t(fonts + "/Bravo/Bravo.ttf"));
        EXPECT_EQ(byName["Char Lie"].file, io::path_t(fonts + "/Char Lie/CharLie.otf"));

        std::map<std::string, io::path_t> files(database->files.begin(), database->files.end());
        // Alpha has no text file of its own, so its music font file is expected under the family
        // "Alpha Text".
        EXPECT_EQ(files["Alpha Text"], io::path_t(fonts + "/Alpha/Alpha.otf"));
        EXPECT_EQ(files["Bravo Text"], io::path_t(fonts + "/Bravo/Bravo Text.otf"));
        // The text file name need not match the folder name: "CharLieText.ttf" sits in "Char Lie".
        EXPECT_EQ(files["Char Lie Text"], io::path_t(fonts + "/Char Lie/CharLieText.ttf"));
        EXPECT_EQ(database->substitutions.size(), 3u);
        for (const auto& [family, substitute] : database->substitutions) {
            EXPECT_EQ(substitute, "Corvel Text");
        }

        // Changing the folder rescans from nothing: fonts whose folders are gone disappear.
        const QString moved = folder + "/moved";
        // Renaming makes the old path vanish, and deleting Alpha checks that a font gone from disk
        // is not carried over.
        ASSERT_TRUE(QDir().rename(fonts, moved));
        QDir(moved + "/Alpha").removeRecursively();
        conf->setUserMusicFontsPath(io::path_t(moved));
        // 2 = one scan from init plus one from the path change.
        EXPECT_EQ(provider->clears, 2);
        EXPECT_EQ(provider->loads, 2);
        // Only Bravo and Char Lie remain after the rescan.
        ASSERT_EQ(provider->external.size(), 2u);
        for (const auto& e : provider->external) {
            EXPECT_NE(e.name, "Alpha");
        }
    });
}
