/*
 * Parses search-box text in a fixed order: measure or measure range, then page, and anything else
 * becomes a rehearsal mark. parse therefore returns Invalid only for empty text. Every number goes
 * through searchParseNumber, which takes only ASCII digits and refuses values above 32 bits.
 */
#include "searchcommandsparser.h"

#include <limits>
#include <optional>

#include <QChar>

#include "global/types/stringlist.h"

using namespace tes::notation;

namespace {
// A decimal number of ASCII digits that fits in 32 bits unsigned; anything else is none.
std::optional<uint32_t> searchParseNumber(const orva::String& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        // Checked after every digit, and the 64-bit accumulator cannot overflow first, since it
        // holds at most 4294967295 before a step.
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        if (value > std::numeric_limits<uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<uint32_t>(value);
}
}

SearchCommandsParser::SearchData SearchCommandsParser::parse(const orva::String& searchText)
{
    if (searchText.empty()) {
        return SearchData();
    }
    SearchData data = parseMeasureCommand(searchText);
    if (data.isValid()) {
        return data;
    }
    data = parsePageCommand(searchText);
    if (data.isValid()) {
        return data;
    }
    return parseRehearsalMarkCommand(searchText);
}

SearchCommandsParser::SearchData SearchCommandsParser::parseMeasureCommand(const orva::String& searchText)
{
    SearchData data;
    // Empty parts are skipped, so "3--7" still gives the two pieces "3" and "7" and the range 3 to
    // 7.
    const orva::StringList pieces = searchText.split(orva::Char(u'-'), orva::SplitBehavior::SkipEmptyParts);
    if (pieces.size() == 2) {
        const std::optional<uint32_t> first = searchParseNumber(pieces[0]);
        const std::optional<uint32_t> last = searchParseNumber(pieces[1]);
        // A reversed range such as "7-3" returns Invalid here without being tried as a single
        // number, and parse then falls through to the page and rehearsal-mark parsers.
        if (first && last && *first <= *last) {
            data.type = SearchType::MeasureRange;
            data.value = Range(*first, *last);
        }
        return data;
    }
    // Not a range: the whole text must be a number, so "-5", "5-" and "1-2-3" are not measures.
    if (const std::optional<uint32_t> n = searchParseNumber(searchText)) {
        data.type = SearchType::Measure;
        data.value = *n;
    }
    return data;
}

SearchCommandsParser::SearchData SearchCommandsParser::parsePageCommand(const orva::String& searchText)
{
    SearchData data;
    const orva::String text = searchText.toLower();
    if (text.size() < 2 || text.at(0).unicode() != u'p') {
        return data;
    }
    // Qt's Unicode number test only screens the second character; searchParseNumber still needs
    // ASCII digits. Example: "P12" is lowered to "p12" and gives page 12, while "p" alone fails
    // the length check.
    if (!QChar(text.at(1).unicode()).isNumber()) {
        return data;
    }
    if (const std::optional<uint32_t> n = searchParseNumber(text.mid(1))) {
        data.type = SearchType::Page;
        data.value = *n;
    }
    return data;
}

SearchCommandsParser::SearchData SearchCommandsParser::parseRehearsalMarkCommand(const orva::String& searchText)
{
    SearchData data;
    data.type = SearchType::RehearsalMark;
    const orva::String text = searchText.toLower();
    // The text is lowered first, so "rB" gives the mark "b". A single "r" is kept whole, and any
    // longer text starting with r loses it: "rest" gives "est".
    if (text.size() >= 2 && text.at(0).unicode() == u'r') {
        data.value = text.mid(1);
    } else {
        data.value = text;
    }
    return data;
}
