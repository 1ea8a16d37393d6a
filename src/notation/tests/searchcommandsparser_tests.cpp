// The search box's grammar: measures, measure ranges, pages and rehearsal marks.

#include <gtest/gtest.h>

#include "notation/internal/searchcommandsparser.h"

using namespace tes::notation;
using Type = SearchCommandsParser::SearchType;

// Each row gives a search text, the type the parser must report and the payload for that type;
// only the payload matching the expected type is compared, so other fields in a row are
// placeholders.
TEST(SearchCommandsParserTests, search_texts_parse_into_their_commands)
{
    // first is the measure or page number, or a range's start, and last is only a range's end; the
    // rows show mark lowercased with one leading r or R dropped, as "Rit" gives "it" and "rB"
    // gives "b", while a lone "r" stays "r".
    struct Case {
        const char16_t* text;
        Type type;
        uint32_t first;
        uint32_t last;
        const char16_t* mark;
    };
    // Ranges accept doubled hyphens ("3--7" gives 3 to 7) and equal ends ("2-2"), while anything
    // that is not a measure, range or page, even text that fails as a number, ends up as a
    // rehearsal mark with the text kept.
    const Case cases[] = {
        { u"", Type::Invalid, 0, 0, u"" },
        { u"12", Type::Measure, 12, 0, u"" },
        { u"0", Type::Measure, 0, 0, u"" },
        { u"3-7", Type::MeasureRange, 3, 7, u"" },
        { u"3--7", Type::MeasureRange, 3, 7, u"" },
        { u"2-2", Type::MeasureRange, 2, 2, u"" },
        // Not measures: a reversed range, stray hyphens and three numbers fall to rehearsal marks.
        { u"7-3", Type::RehearsalMark, 0, 0, u"7-3" },
        { u"-5", Type::RehearsalMark, 0, 0, u"-5" },
        { u"5-", Type::RehearsalMark, 0, 0, u"5-" },
        { u"1-2-3", Type::RehearsalMark, 0, 0, u"1-2-3" },
        { u"p3", Type::Page, 3, 0, u"" },
        { u"P3", Type::Page, 3, 0, u"" },
        { u"p0", Type::Page, 0, 0, u"" },
        { u"p", Type::RehearsalMark, 0, 0, u"p" },
        { u"pa", Type::RehearsalMark, 0, 0, u"pa" },
        { u"p1x", Type::RehearsalMark, 0, 0, u"p1x" },
        { u"rB", Type::RehearsalMark, 0, 0, u"b" },
        { u"B", Type::RehearsalMark, 0, 0, u"b" },
        { u"r", Type::RehearsalMark, 0, 0, u"r" },
        { u"Rit", Type::RehearsalMark, 0, 0, u"it" },
        // 32-bit limits: the largest number is a measure, one more is not a number at all.
        { u"4294967295", Type::Measure, 4294967295u, 0, u"" },
        { u"4294967296", Type::RehearsalMark, 0, 0, u"4294967296" },
        { u"1-4294967296", Type::RehearsalMark, 0, 0, u"1-4294967296" },
        { u"p4294967296", Type::RehearsalMark, 0, 0, u"p4294967296" },
    };
    for (const Case& c : cases) {
        const orva::String text(c.text);
        // All rows run inside one test, so the trace names the text of the row that failed.
        SCOPED_TRACE(text.toStdString());
        const SearchCommandsParser::SearchData data = SearchCommandsParser::parse(text);
        EXPECT_EQ(data.type, c.type);
        switch (c.type) {
        case Type::Measure:
        case Type::Page:
            EXPECT_EQ(data.number(), c.first);
            break;
        case Type::MeasureRange:
            EXPECT_EQ(data.range(), SearchCommandsParser::Range(c.first, c.last));
            break;
        case Type::RehearsalMark:
            EXPECT_EQ(data.text(), orva::String(c.mark));
            break;
        // An invalid result carries no payload, so the empty text only has its type checked.
        case Type::Invalid:
            break;
        }
    }
}
