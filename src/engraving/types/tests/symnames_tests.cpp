/*
 * Checks the symbol-name tables in SymNames: each SymId's integer value and glyph name with the
 * reverse lookup, exact name matching, the user names and which of them carry the "engraving/sym"
 * translation context, the map of older glyph names, and the empty results for ids outside the
 * table. User-name lookup is checked twice: once against the English names, and once while a
 * OneSymTranslation is installed, which shows that the lookup compares translated text. The
 * out-of-range test counts the log lines caught by a LoggerSandbox.
 */
#include <gtest/gtest.h>

#include <string>

#include <QCoreApplication>
#include <QTranslator>

#include "engraving/types/symnames.h"
#include "global/tests/log_testsupport.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Turns a view into std::string so EXPECT_EQ can compare it with a C string. A view whose ascii()
// pointer is null gives an empty string rather than being passed to the std::string constructor.
std::string nameStr(const AsciiStringView& v)
{
    return v.ascii() ? std::string(v.ascii(), v.size()) : std::string();
}
}

// Each case ties one id to its integer value and its glyph name, then reads the name back through
// symIdByName. The default is noteheadWhole, an id that no row expects, so a failed lookup cannot
// pass.
TEST(SymNamesTests, ids_follow_the_glyph_name_list)
{
    struct Case {
        SymId id;
        int value;
        const char* name;
    };
    // Glyph names that begin with a digit, such as 4stringTabClef, are spelled out in the
    // enumeration as fourStringTabClef, because a C++ identifier cannot start with a digit. The
    // symEnd row expects an empty name in both directions.
    const Case cases[] = {
        { SymId::noSym, 0, "noSym" },
        { SymId::fourStringTabClef, 1, "4stringTabClef" },
        { SymId::sixStringTabClef, 2, "6stringTabClef" },
        { SymId::accSagittal11LargeDiesisDown, 3, "accSagittal11LargeDiesisDown" },
        { SymId::accidentalFlat, 369, "accidentalFlat" },
        { SymId::csymAccidentalFlat, 810, "csymAccidentalFlat" },
        { SymId::noteheadBlack, 1881, "noteheadBlack" },
        { SymId::windWeakAirPressure, 2932, "windWeakAirPressure" },
        { SymId::noteheadDoubleWholeAlt, 2933, "noteheadDoubleWholeAlt" },
        { SymId::fourStringTabClefSerif, 2934, "4stringTabClefSerif" },
        { SymId::sixStringTabClefSerif, 2935, "6stringTabClefSerif" },
        { SymId::flag8thUpStraight, 2958, "flag8thUpStraight" },
        { SymId::timeSig0Large, 2959, "timeSig0Large" },
        { SymId::timeSig9Narrow, 2988, "timeSig9Narrow" },
        { SymId::timeSigMultiplyLarge, 3011, "timeSigMultiplyLarge" },
        { SymId::timeSigCut3Narrow, 3040, "timeSigCut3Narrow" },
        { SymId::ornamentPrallMordent, 3041, "ornamentPrallMordent" },
        { SymId::noteLongaSquareDown, 3056, "noteLongaSquareDown" },
        { SymId::space, 3057, "space" },
        { SymId::symEnd, 3058, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.id), c.value);
        EXPECT_EQ(nameStr(SymNames::nameForSymId(c.id)), c.name);
        EXPECT_EQ(SymNames::symIdByName(AsciiStringView(c.name), SymId::noteheadWhole), c.id);
    }
    // kSymidCount is one more than symEnd's value (3058 + 1), so the count includes the end
    // marker.
    EXPECT_EQ(kSymidCount, 3059);
}

// Lookup neither folds case nor trims. Lower-case, capitalised, trailing-space and
// spelled-out-digit forms all return the default restWhole, while "noSym" is a real entry and
// returns noSym itself.
TEST(SymNamesTests, name_lookup_is_exact)
{
    struct Case {
        const char* name;
        SymId expected;
    };
    const Case cases[] = {
        { "noteheadblack", SymId::restWhole },
        { "NoteheadBlack", SymId::restWhole },
        { "noteheadBlack ", SymId::restWhole },
        { "fourStringTabClef", SymId::restWhole },
        { "noSym", SymId::noSym },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SymNames::symIdByName(AsciiStringView(c.name), SymId::restWhole), c.expected);
    }
    EXPECT_EQ(SymNames::symIdByName(String(u"noteheadBlack")), SymId::noteheadBlack);
    // A character outside ASCII becomes '?' and never matches.
    EXPECT_EQ(SymNames::symIdByName(String(u"noteheadBl\u00e4ck"), SymId::space), SymId::space);
    // One hash entry per id, symEnd included, means no two ids share a glyph name; a duplicate
    // would collapse into one key and make the size smaller than kSymidCount.
    EXPECT_EQ(SymNames::s_nameToSymIdHash.size(), static_cast<size_t>(kSymidCount));
}

// Each row checks the English user name, whether it has a translation context, and that
// translatedUserNameForSymId returns the same text while no translator is installed.
TEST(SymNamesTests, user_names_and_their_translation_context)
{
    struct Case {
        SymId id;
        const char* userName;
        bool translated;
    };
    // accidentalFlat and csymAccidentalFlat share the name "Flat", but only the first is
    // translated; the user-name lookup tests at the end rely on this pair.
    const Case cases[] = {
        { SymId::noSym, "No symbol", true },
        { SymId::fourStringTabClef, "4-string tab clef", false },
        { SymId::accidentalFlat, "Flat", true },
        { SymId::csymAccidentalFlat, "Flat", false },
        { SymId::accidentalWyschnegradsky10TwelfthsFlat, "5/6 tone flat (Wyschnegradsky)", true },
        { SymId::noteheadDoubleWholeAlt, "Double whole note (breve), single vertical strokes", false },
        { SymId::flag8thUpStraight, "Combining flag 1 (8th) above straight", true },
        { SymId::timeSig3Small, "Time signature 3 (small staff)", false },
        { SymId::timeSigBracketLeftNarrow, "Left bracket for whole time signature (narrow, large)", false },
        { SymId::timeSigMultiplyLarge, "Time signature multipy (outside staff)", false },
        { SymId::timeSigFractionHalfNarrow, "Time signature fraction \u00bd (large, narrow)", false },
        { SymId::ornamentLinePrall, "Line prall", true },
        { SymId::noteLongaUp, "noteLongaUp", false },
        { SymId::space, "Space", true },
        { SymId::symEnd, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userName);
        const TranslatableString& name = SymNames::userNameForSymId(c.id);
        EXPECT_EQ(name.str.toStdString(), c.userName);
        EXPECT_EQ(name.context != nullptr, c.translated);
        if (c.translated) {
            EXPECT_STREQ(name.context, "engraving/sym");
        }
        EXPECT_EQ(SymNames::translatedUserNameForSymId(c.id).toStdString(), c.userName);
    }

    // Counts every entry in s_symUserNames that has a context, so adding or removing a
    // translatable name changes the expected 436.
    int translated = 0;
    for (const TranslatableString& name : SymNames::s_symUserNames) {
        translated += name.context ? 1 : 0;
    }
    EXPECT_EQ(translated, 436);
}

// Older names map to current ids through their own table of 219 entries. Lookup is case-sensitive
// ("Brevis head" misses), two older names can share one id, and a current glyph name such as
// noteheadBlack is not in this table and gives noSym.
TEST(SymNamesTests, old_glyph_names)
{
    EXPECT_EQ(SymNames::s_oldNameToSymIdHash.size(), 219u);
    struct Case {
        const char* oldName;
        SymId expected;
    };
    const Case cases[] = {
        { "clef eight", SymId::clef8 },
        { "brevis head", SymId::noteheadDoubleWhole },
        { "Brevis head", SymId::noSym },
        { "brevis double head", SymId::noSym },
        { "trillelement", SymId::wiggleTrill },
        { "trill element", SymId::wiggleTrillFastest },
        { "percussion clef", SymId::unpitchedPercussionClef1 },
        { "cpercussion clef", SymId::unpitchedPercussionClef1 },
        { "tab clef", SymId::sixStringTabClef },
        { "clefs.tab2", SymId::sixStringTabClefSerif },
        { "f", SymId::dynamicForte },
        { "z", SymId::dynamicZ },
        { "zero", SymId::timeSig0 },
        { "nine", SymId::timeSig9 },
        { "eight flag", SymId::flag8thUp },
        { "deight flag", SymId::flag8thDown },
        { "d128flag", SymId::flag128thDown },
        { "dmarcato", SymId::articMarcatoBelow },
        { "arrowheads.close.1M1", SymId::arrowheadBlackDown },
        { "noteheadBlack", SymId::noSym },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldName);
        EXPECT_EQ(SymNames::symIdByOldName(AsciiStringView(c.oldName)), c.expected);
    }
}

// Three ids outside 0..kSymidCount-1 are tried: one just past the end, one negative and one far
// above. Each gives an empty result and writes one log line, which is why the sandbox holds
// exactly three.
TEST(SymNamesTests, ids_beyond_the_table_give_empty_results)
{
    ivra::logger::testing::LoggerSandbox log;
    EXPECT_TRUE(SymNames::nameForSymId(static_cast<SymId>(kSymidCount)).empty());
    EXPECT_TRUE(SymNames::userNameForSymId(static_cast<SymId>(-5)).str.empty());
    EXPECT_TRUE(SymNames::translatedUserNameForSymId(static_cast<SymId>(100000)).empty());
    EXPECT_EQ(log.recorder.lines.size(), 3u);
}

namespace {
// Puts one translation of the "engraving/sym" context in place while it lives.
class OneSymTranslation : public QTranslator
{
public:
    // Only the two pointers are kept, so both strings must outlive the object. Installing in the
    // constructor makes the translation active for exactly the object's lifetime.
    OneSymTranslation(const char* source, const char* translation)
        : m_source(source), m_translation(translation)
    {
        QCoreApplication::installTranslator(this);
    }

    // Removing on destruction keeps the translation from reaching later tests.
    ~OneSymTranslation() override { QCoreApplication::removeTranslator(this); }

    // A QTranslator that has loaded no file reports itself empty; this one holds its single
    // translation in memory, so it reports non-empty.
    bool isEmpty() const override { return false; }

    // Returns the translation only for the exact context and source text. Any other pair gives a
    // null QString, which Qt treats as no translation, so the source text is used.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QLatin1String(context) == QLatin1String("engraving/sym") && QLatin1String(sourceText) == QLatin1String(m_source)) {
            return QString::fromUtf8(m_translation);
        }
        return QString();
    }

private:
    const char* m_source;
    const char* m_translation;
};
}

// When several ids share a shown name, the lowest id wins: "Flat" belongs to accidentalFlat (369)
// and csymAccidentalFlat (810), and the lookup returns 369. Matching is case-sensitive and needs
// the whole name, including any suffix in parentheses.
TEST(SymNamesTests, user_name_lookup_gives_the_first_id_with_that_shown_name)
{
    struct Case {
        const char16_t* userName;
        SymId expected;
        const char* label;
    };
    const Case cases[] = {
        { u"No symbol", SymId::noSym, "translated entry" },
        { u"Time signature multipy (outside staff)", SymId::timeSigMultiplyLarge, "own symbol" },
        { u"Flat", SymId::accidentalFlat, "the lowest of several ids" },
        { u"flat", SymId::noSym, "case counts" },
        { u"5/6 tone flat", SymId::noSym, "Wyschnegradsky names carry their suffix" },
        { u"5/6 tone flat (Wyschnegradsky)", SymId::accidentalWyschnegradsky10TwelfthsFlat, "with the suffix" },
        { u"", SymId::symEnd, "only the end marker has an empty user name" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SymNames::symIdByUserName(String(c.userName)), c.expected);
    }
}

TEST(SymNamesTests, user_name_lookup_compares_the_translated_names)
{
    ASSERT_TRUE(QCoreApplication::instance());
    // While flat lives, "Flat" in the engraving/sym context translates to "Bémol".
    const OneSymTranslation flat("Flat", "B\u00e9mol");
    EXPECT_EQ(SymNames::translatedUserNameForSymId(SymId::accidentalFlat).toStdString(), "B\u00e9mol");
    // The lookup compares against translated names, so the translated text finds accidentalFlat.
    EXPECT_EQ(SymNames::symIdByUserName(String(u"B\u00e9mol")), SymId::accidentalFlat);
    // Entries without context are never translated, so the English name now finds the
    // chord-symbol flat.
    EXPECT_EQ(SymNames::symIdByUserName(String(u"Flat")), SymId::csymAccidentalFlat);
}
