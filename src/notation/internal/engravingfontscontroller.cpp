/*
 * Discovers SMuFL music fonts installed outside the program and registers them with the engraving
 * fonts provider, the fonts database and the UI configuration. init scans once and scans again
 * whenever the user's music-fonts path changes. Each scan clears the external fonts, walks the
 * shared data folders and then the user's folder, loads all fonts, and passes every font's name
 * and its " Text" name to the UI as non-text fonts. Inside a scanned folder, each subfolder
 * holding a .json file is one font, and its files are looked up locally or among installed fonts.
 */
#include "engravingfontscontroller.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include "global/log.h"

using namespace orva;
using namespace tes::notation;

namespace {
// Text companions of a music font carry this in their names; they are registered with
// their music font and never on their own.
const QString kEfcTextMark = QStringLiteral("Text");
// The built-in music text font, which stands in for text glyphs a music font lacks.
const String kEfcFallbackTextFont(u"Corvel Text");

// Used as a second guess for file names: "Foo Bar" becomes "FooBar".
QString efcWithoutSpaces(const QString& s)
{
    QString r = s;
    r.remove(QLatin1Char(' '));
    return r;
}
}

void EngravingFontsController::init()
{
    // The subscription is made only when the configuration exists; the first scan runs either way.
    if (configuration.get()) {
        configuration.get()->userMusicFontsPathChanged().onReceive(this, [this](const io::path_t&) {
            scanAllDirectories();
        });
    }

    scanAllDirectories();
}

void EngravingFontsController::scanAllDirectories() const
{
    // Without the fonts provider there is nothing to register into, so the scan stops before
    // anything is cleared.
    ON_ASSERT_FAILED(engravingFonts.get()) {
        return;
    }

    // Clearing first makes a rescan replace the fonts found earlier rather than add to them, so a
    // font removed from the user's folder is gone after the path changes.
    engravingFonts.get()->clearExternalFonts();

    // The most local folder comes first in the list; scanning from the last lets it win.
    const QStringList dataLocations = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (auto it = dataLocations.crbegin(); it != dataLocations.crend(); ++it) {
        // Shared locations are searched in their SMuFL/Fonts subfolder as non-private, so font
        // files come from the installed system fonts.
        scanDirectory(io::path_t(*it + QStringLiteral("/SMuFL/Fonts")), false);
    }

    if (configuration.get()) {
        const io::path_t userPath = configuration.get()->userMusicFontsPath();
        // An empty user path is skipped; the user folder is scanned last and as private, so its
        // files are looked up inside each font's own subfolder.
        if (!userPath.empty()) {
            scanDirectory(userPath, true);
        }
    }

    engravingFonts.get()->loadAllFonts();

    if (uiConfiguration.get()) {
        std::vector<std::string> fontNames;
        // Each font contributes two names, e.g. "Foo" and "Foo Text", the second matching the text
        // family that scanDirectory registers.
        for (const engraving::IEngravingFontPtr& font : engravingFonts.get()->fonts()) {
            fontNames.push_back(font->name());
            fontNames.push_back(font->name() + " Text");
        }
        uiConfiguration.get()->setNonTextFonts(fontNames);
    }
}

void EngravingFontsController::scanDirectory(const io::path_t& path, bool isPrivateDirectory) const
{
    // Only immediate subfolders are visited, since no recursive flag is given; each one is a
    // candidate font.
    QDirIterator dirIt(path.toQString(), QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot, QDirIterator::NoIteratorFlags);
    while (dirIt.hasNext()) {
        const QString fontDir = dirIt.next();

        QString metadataPath;
        QDirIterator jsonIt(fontDir, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::NoIteratorFlags);
        // When a folder holds several .json files, the last one the iterator yields is kept.
        while (jsonIt.hasNext()) {
            metadataPath = jsonIt.next();
        }
        if (metadataPath.isEmpty()) {
            continue;
        }

        const QString fontName = QFileInfo(fontDir).fileName();
        // A case-sensitive substring match anywhere in the folder name.
        if (fontName.contains(kEfcTextMark)) {
            LOGI() << "Skipping text music font: " << fontName.toStdString();
            continue;
        }

        // Picks the lookup once per folder: inside the font folder for private directories, among
        // the installed fonts otherwise.
        auto findFont = [this, isPrivateDirectory, &fontDir](const QString& name) {
            return isPrivateDirectory ? findFontPathPrivate(fontDir, name) : findFontPathGlobal(name);
        };

        // The symbol file is tried under the folder name, then with the spaces removed: "Foo Bar",
        // then "FooBar".
        io::path_t symbolFontPath = findFont(fontName);
        if (symbolFontPath.empty()) {
            symbolFontPath = findFont(efcWithoutSpaces(fontName));
        }
        if (symbolFontPath.empty()) {
            LOGE() << "Music font \"" << fontName.toStdString() << "\" for " << metadataPath.toStdString() << " not found";
            continue;
        }

        // The text file is tried as "Foo Bar Text", then "FooBarText"; if both fail, the symbol
        // file also serves as the text font.
        io::path_t textFontPath = findFont(fontName + QStringLiteral(" Text"));
        if (textFontPath.empty()) {
            textFontPath = findFont(efcWithoutSpaces(fontName) + kEfcTextMark);
        }
        if (textFontPath.empty()) {
            textFontPath = symbolFontPath;
        }

        LOGI() << "Adding custom SMuFL font: " << fontName.toStdString()
               << "\n    symbol font path: " << symbolFontPath
               << "\n    text font path: " << textFontPath
               << "\n    metadata path: " << metadataPath.toStdString();

        const std::string name = fontName.toStdString();
        const String family = String::fromQString(fontName);
        const String textFamily = family + String(u" Text");

        // Name and id are both the folder name; the metadata is the last .json found.
        engravingFonts.get()->addExternalFont(name, name, symbolFontPath, io::path_t(metadataPath));
        if (fontsDatabase.get()) {
            // Both the family and its " Text" family are mapped to their files, and the text
            // family gets a substitution to the built-in text font.
            fontsDatabase.get()->addFont(draw::FontDataKey(family, false, false), symbolFontPath);
            fontsDatabase.get()->addFont(draw::FontDataKey(textFamily, false, false), textFontPath);
            fontsDatabase.get()->insertSubstitution(textFamily, kEfcFallbackTextFont);
        }
    }
}

io::path_t EngravingFontsController::findFontPathPrivate(const QString& dirPath, const QString& fontName) const
{
    // ".ttf" is checked before ".otf", so when both exist the .ttf path is returned.
    for (const char* suffix : { ".ttf", ".otf" }) {
        const QString fontPath = dirPath + QLatin1Char('/') + fontName + QLatin1String(suffix);
        if (QFileInfo::exists(fontPath)) {
            return io::path_t(fontPath);
        }
    }
    return io::path_t();
}

io::path_t EngravingFontsController::findFontPathGlobal(const QString& fontName) const
{
    const QString ttf = fontName + QStringLiteral(".ttf");
    const QString otf = fontName + QStringLiteral(".otf");

    // Only the top level of each system fonts folder is listed, and the first exact,
    // case-sensitive file-name match in folder order is returned.
    for (const QString& fontsDir : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        QDirIterator it(fontsDir, { QStringLiteral("*.ttf"), QStringLiteral("*.otf") }, QDir::Files,
                        QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            it.next();
            const QString fileName = it.fileName();
            if (fileName == ttf || fileName == otf) {
                return io::path_t(it.filePath());
            }
        }
    }
    return io::path_t();
}
