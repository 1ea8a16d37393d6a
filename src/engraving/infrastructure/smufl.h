#pragma once

#include <array>
#include <map>
#include <vector>

#include "global/io/path.h"
#include "global/types/string.h"

#include "engraving/types/symid.h"

namespace tes::engraving {
// The code points that SMuFL assigns to each symbol, read once at start-up from the
// standard's glyph-name list, and the symbols of each SMuFL range.
class Smufl
{
public:
    // 0 means none.
    struct Code {
        char32_t smuflCode = 0;
        char32_t alternateCode = 0;
    };

    using RangeMap = std::map<orva::String, SymIdList>;

    static constexpr const char* kGlyphNamesPath = ":/fonts/smufl/glyphnames.json";
    static constexpr const char* kRangesPath = ":/fonts/smufl/ranges.json";

    // An id outside the table is a programming error: a failed assertion is logged and
    // the zero code returned.
    static const Code& code(SymId id);
    static char32_t smuflCode(SymId id);

    // Fills the table from the glyph-name list; false when the file cannot be read or
    // holds nothing. Entries that cannot be read keep their earlier value.
    static bool loadGlyphNamesJson();
    static bool loadGlyphNamesJson(const orva::io::path_t& path);
    static bool init();

    // Range description to its symbols in file order, plus "All symbols"; built on the
    // first call (a failed read is not retried) and kept.
    static const RangeMap& smuflRanges();
    // Empty when the file cannot be read.
    static RangeMap readSmuflRangesJson();
    static RangeMap readSmuflRangesJson(const orva::io::path_t& path);

    // A SMuFL code point text: "U+" (any two characters) then hexadecimal digits.
    // 0 when the digits cannot be read or do not name a Unicode scalar value
    // (beyond U+10FFFF or a surrogate).
    static char32_t readCodepoint(const orva::String& text, bool* ok = nullptr);

private:
    static std::array<Code, kSymidCount> s_symIdCodes;
};
}
