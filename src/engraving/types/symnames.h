#pragma once

#include <cstring>
#include <map>

#include "global/types/string.h"
#include "global/types/translatablestring.h"

#include "symid.h"

namespace tes::engraving {
// Orders glyph names as views order: the shorter first, equal lengths by their bytes.
struct AsciiStringViewLess {
    bool operator()(const orva::AsciiStringView& a, const orva::AsciiStringView& b) const
    {
        if (a.size() != b.size()) {
            return a.size() < b.size();
        }
        return a.size() != 0 && std::memcmp(a.ascii(), b.ascii(), a.size()) < 0;
    }
};

using SymNameMap = std::map<orva::AsciiStringView, SymId, AsciiStringViewLess>;

// The names of the music symbols: the glyph name of each SymId (its name in score
// files, symbol markup and font metadata) and its user name.
class SymNames
{
public:
    // An id beyond symEnd asserts and gives an empty name.
    static orva::AsciiStringView nameForSymId(SymId id);
    static const orva::TranslatableString& userNameForSymId(SymId id);
    static orva::String translatedUserNameForSymId(SymId id);

    // Exact, case-sensitive; the empty name is symEnd's. Fills the name map on first use.
    static SymId symIdByName(const orva::AsciiStringView& name, SymId def = SymId::noSym);
    // The text as ASCII (other characters never match).
    static SymId symIdByName(const orva::String& name, SymId def = SymId::noSym);
    // The first id whose user name, translated into the current language, equals the
    // text exactly; noSym when none does. Translates every entry anew on each call.
    static SymId symIdByUserName(const orva::String& userName);
    // The glyph names that files of format 1.14 and older wrote; noSym when unknown.
    static SymId symIdByOldName(const orva::AsciiStringView& oldName);

    // Fills s_nameToSymIdHash from s_symNames, once.
    static void loadNameToSymIdHash();

    static const orva::AsciiStringView s_symNames[kSymidCount];
    static const orva::TranslatableString s_symUserNames[kSymidCount];
    // Empty until the first name lookup, then every name with its id.
    static SymNameMap s_nameToSymIdHash;
    static const SymNameMap s_oldNameToSymIdHash;
};
}
