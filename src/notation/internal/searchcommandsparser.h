#pragma once

#include <cstdint>
#include <utility>
#include <variant>

#include "global/types/string.h"

namespace tes::notation {
// Turns the text of the score's search box into a command: a measure ("12"), a measure
// range ("3-7"), a page ("p3") or a rehearsal mark ("rB" or any other text).
class SearchCommandsParser
{
public:
    enum class SearchType : uint8_t {
        Invalid = 0,
        RehearsalMark = 1,
        Measure = 2,
        MeasureRange = 3,
        Page = 4,
    };

    using Range = std::pair<uint32_t, uint32_t>;

    struct SearchData {
        SearchType type = SearchType::Invalid;
        std::variant<std::monostate, orva::String, uint32_t, Range> value;

        bool isValid() const { return type != SearchType::Invalid; }
        uint32_t number() const { return std::holds_alternative<uint32_t>(value) ? std::get<uint32_t>(value) : 0; }
        Range range() const { return std::holds_alternative<Range>(value) ? std::get<Range>(value) : Range(); }
        orva::String text() const { return std::holds_alternative<orva::String>(value) ? std::get<orva::String>(value) : orva::String(); }
    };

    static SearchData parse(const orva::String& searchText);
    static SearchData parseMeasureCommand(const orva::String& searchText);
    static SearchData parsePageCommand(const orva::String& searchText);
    static SearchData parseRehearsalMarkCommand(const orva::String& searchText);
};
}
