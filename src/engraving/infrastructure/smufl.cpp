/*
 * Keeps a process-wide table from each symbol id to its SMuFL code point and alternate code point,
 * filled from the glyph-name JSON. It also builds a map from range description to symbol ids from
 * the ranges JSON. Both readers go through readJsonObject, which separates a file that cannot be
 * opened from one that cannot be parsed, so each caller logs its own message. The table holds
 * zeros until init or loadGlyphNamesJson runs. smuflRanges parses its file on the first call and
 * keeps that result.
 */
#include "smufl.h"

#include "global/io/file.h"
#include "global/log.h"
#include "global/serialization/json.h"

#include "engraving/internal/fontsresources.h"
#include "engraving/types/symnames.h"
#include "engraving/dom/quenor.h"

using namespace orva;

namespace tes::engraving {
// Zero-initialised, so every entry reads as no code until a load succeeds; a later load overwrites
// only the entries it can read.
std::array<Smufl::Code, kSymidCount> Smufl::s_symIdCodes {};

namespace {
bool isValidId(SymId id)
{
    // Casting to a signed integer lets a negative id fail the lower bound instead of wrapping to a
    // large index.
    const int32_t i = static_cast<int32_t>(id);
    return i >= 0 && i < kSymidCount;
}

bool readJsonObject(const io::path_t& path, JsonObject& root, std::string& err, bool& opened)
{
    ByteArray data;
    // opened is set before parsing, so the caller can tell an unopenable file from a broken one.
    opened = io::File::readFile(FontsResources::resolve(path), data).success();
    if (!opened) {
        return false;
    }
    const JsonDocument doc = JsonDocument::fromJson(data, &err);
    // A non-empty parser message means the text did not parse; root is then left as it was.
    if (!err.empty()) {
        return false;
    }
    root = doc.rootObject();
    return true;
}
}

const Smufl::Code& Smufl::code(SymId id)
{
    ON_ASSERT_FAILED(isValidId(id)) {
        // A static fallback keeps the returned reference valid after a failed assertion.
        static const Code s_none;
        return s_none;
    }
    return s_symIdCodes[static_cast<size_t>(id)];
}

char32_t Smufl::smuflCode(SymId id)
{
    return code(id).smuflCode;
}

char32_t Smufl::readCodepoint(const String& text, bool* ok)
{
    bool read = false;
    // The first two characters are dropped whatever they are, then the rest is read as
    // hexadecimal: "U+1D158" gives 0x1D158.
    const unsigned int value = text.mid(2).toUInt(&read, 16);
    // A value that parses but lies above U+10FFFF or in the surrogate block D800 to DFFF is
    // refused, so "U+D800" gives 0 with ok false.
    const bool scalar = read && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (ok) {
        *ok = scalar;
    }
    return scalar ? static_cast<char32_t>(value) : 0;
}

bool Smufl::loadGlyphNamesJson()
{
    return loadGlyphNamesJson(io::path_t(kGlyphNamesPath));
}

bool Smufl::loadGlyphNamesJson(const io::path_t& path)
{
    JsonObject glyphNamesJson;
    std::string err;
    bool opened = false;
    if (!readJsonObject(path, glyphNamesJson, err, opened)) {
        if (!opened) {
            LOGE() << "could not open glyph names JSON file.";
        } else {
            LOGE() << "JSON parse error in glyph names file: " << err;
        }
        return false;
    }

    // A file that parses to an empty object fails too, leaving the table untouched.
    ON_ASSERT_FAILED(!glyphNamesJson.empty()) {
        LOGE() << "Could not read glyph names JSON";
        return false;
    }

    // noSym and symEnd have no glyph; they always stay zero.
    for (int32_t i = 1; i < kSymidCount - 1; ++i) {
        const AsciiStringView name = SymNames::nameForSymId(static_cast<SymId>(i));
        const JsonValue value = glyphNamesJson.value(std::string(name.ascii(), name.size()));
        if (!value.isObject()) {
            continue;
        }
        const JsonObject glyph = value.toObject();
        Code& entry = s_symIdCodes[static_cast<size_t>(i)];

        // A code that cannot be read keeps the entry's earlier value. Most glyphs
        // have no alternate code point, so the misses are told only in debug mode.
        bool ok = false;
        const char32_t code = readCodepoint(glyph.value("codepoint").toString(), &ok);
        if (ok) {
            entry.smuflCode = code;
        } else if (Quenor::debugMode) {
            LOGD() << "could not read codepoint for glyph " << name.ascii();
        }
        const char32_t alternate = readCodepoint(glyph.value("alternateCodepoint").toString(), &ok);
        if (ok) {
            entry.alternateCode = alternate;
        } else if (Quenor::debugMode) {
            LOGD() << "could not read alternate codepoint for glyph " << name.ascii();
        }
    }

    // True means only that the file was read; it is returned even if no name in it matched a
    // symbol.
    return true;
}

bool Smufl::init()
{
    return loadGlyphNamesJson();
}

const Smufl::RangeMap& Smufl::smuflRanges()
{
    // Built once by a function-local static; a failed read leaves an empty map that later calls
    // keep returning.
    static const RangeMap s_ranges = readSmuflRangesJson();
    return s_ranges;
}

Smufl::RangeMap Smufl::readSmuflRangesJson()
{
    return readSmuflRangesJson(io::path_t(kRangesPath));
}

Smufl::RangeMap Smufl::readSmuflRangesJson(const io::path_t& path)
{
    RangeMap ranges;
    JsonObject root;
    std::string err;
    bool opened = false;
    if (!readJsonObject(path, root, err, opened)) {
        if (!opened) {
            LOGE() << "failed open: " << path;
        } else {
            LOGE() << "failed parse, err: " << err << ", file: " << path;
        }
        return ranges;
    }

    SymIdList all;
    for (const std::string& key : root.keys()) {
        const JsonObject range = root.value(key).toObject();
        const String description = range.value("description").toString();
        const JsonArray glyphs = range.value("glyphs").toArray();
        // A range with no glyphs is skipped, so its description never appears in the map.
        if (glyphs.empty()) {
            continue;
        }

        SymIdList ids;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // Names that match no symbol come back as noSym and are dropped from both lists.
            const SymId id = SymNames::symIdByName(glyphs.at(i).toString());
            if (id == SymId::noSym) {
                continue;
            }
            ids.push_back(id);
            all.push_back(id);
        }
        // emplace keeps the first list when a description repeats, but the later range's ids have
        // already gone into all.
        ranges.emplace(description, std::move(ids));
    }
    // Added after the file's ranges, so a range already described as "All symbols" would keep its
    // own list.
    ranges.emplace(String(u"All symbols"), std::move(all));

    return ranges;
}
}
