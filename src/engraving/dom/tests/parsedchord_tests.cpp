/*
 * Tests ParsedChord, which turns chord-symbol text into a quality, a handle string, MusicXML kind,
 * text and degrees, and a bitmask of pitch classes, using a default ChordList for its word lists.
 * Table-driven cases feed parse and check each derived field. Other tests look at the tokens, the
 * implied-minor and syntax-only flags, parsing without a list, and fromXml, which goes from
 * MusicXML fields back to text. Small helpers turn masks and string lists into values gtest can
 * compare.
 */
#include <gtest/gtest.h>

#include "engraving/dom/chordlist.h"
#include "engraving/dom/parsedchord.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Builds the mask that keys() is compared with by setting bit pc for each pitch class, so {0, 4,
// 7} gives 1 + 16 + 128 = 145. A repeated class just sets the same bit again.
int bits(std::initializer_list<int> pcs)
{
    int k = 0;
    for (int pc : pcs) {
        k |= 1 << pc;
    }
    return k;
}

// Takes the first name of each token in order, so a test can check how the text was split. Each
// token is expected to carry at least one name.
std::vector<std::u16string> tokenNames(const ParsedChord& pc)
{
    std::vector<std::u16string> r;
    for (const ChordToken& t : pc.tokenList()) {
        r.push_back(t.names.front().toStdU16String());
    }
    return r;
}

// Copies a StringList into std::u16string values, so EXPECT_EQ can compare it with a vector
// literal and print both on failure.
std::vector<std::u16string> list(const StringList& l)
{
    std::vector<std::u16string> r;
    for (const String& s : l) {
        r.push_back(s.toStdU16String());
    }
    return r;
}

class ParsedChordTests : public ::testing::Test
{
protected:
    // A default-built list whose words every parse below is checked against; each test gets its
    // own.
    ChordList cl;
};
}

TEST_F(ParsedChordTests, texts_give_quality_handle_kind_and_pitch_classes)
{
    // One row per text: the expected quality, handle, MusicXML kind and text, degree strings, and
    // pitch classes above the root. A null xmlText skips that one check.
    struct Case {
        const char16_t* text;
        const char16_t* quality;
        const char16_t* handle;
        const char16_t* xmlKind;
        const char16_t* xmlText;
        std::vector<std::u16string> degrees;
        std::initializer_list<int> pcs;
    };
    // Some rows show derived parts. "sus" and "sus4" share a handle but keep different xmlText.
    // "7alt" expands to four degrees, giving classes 0, 1, 3, 4, 6, 8 and 10. The unknown "xyz"
    // stays a modifier with kind "other", and a bare trailing "add" leaves no modifier.
    const Case cases[] = {
        { u"maj7", u"major", u"<major><7>", u"major-seventh", u"maj7", {}, { 0, 4, 7, 11 } },
        { u"m7b5", u"minor", u"<minor><7><b5>", u"half-diminished", u"m7b5", {}, { 0, 3, 6, 10 } },
        { u"madd9", u"minor", u"<minor><><add9>", u"minor", u"m", { u"add9" }, { 0, 2, 3, 7 } },
        { u"7", u"dominant", u"<dominant><7>", u"dominant", u"7", {}, { 0, 4, 7, 10 } },
        { u"", u"major", u"<major><>", u"major", u"", {}, { 0, 4, 7 } },
        { u"sus4", u"major", u"<major><><sus4>", u"suspended-fourth", u"4", {}, { 0, 5, 7 } },
        { u"sus", u"major", u"<major><><sus4>", u"suspended-fourth", u"sus", {}, { 0, 5, 7 } },
        { u"7alt", u"dominant", u"<dominant><7><alt>", u"dominant", u"7", { u"altb5", u"add#5", u"addb9", u"add#9" },
          { 0, 1, 3, 4, 6, 8, 10 } },
        { u"6/9", u"major", u"<major><69>", u"major-sixth", nullptr, { u"add9" }, { 0, 2, 4, 7, 9 } },
        { u"7(#11)", u"dominant", u"<dominant><7><#11>", u"dominant", u"7", { u"add#11" }, { 0, 4, 6, 7, 10 } },
        { u"9sus", u"dominant", u"<dominant><9><sus4>", u"suspended-fourth", u"9sus", { u"add7", u"add9" },
          { 0, 2, 5, 7, 10 } },
        { u"xyz", u"major", u"<major><><xyz>", u"other", u"xyz", {}, { 0, 4, 7 } },
        { u"add", u"major", u"<major><>", u"major", u"", {}, { 0, 4, 7 } },
        // An alteration of a degree the chord does not hold adds it; one the kind already
        // holds alters it.
        { u"7b9", u"dominant", u"<dominant><7><b9>", u"dominant", u"7", { u"addb9" }, { 0, 1, 4, 7, 10 } },
        { u"13#11", u"dominant", u"<dominant><13><#11>", u"dominant-13th", nullptr, { u"alt#11" },
          { 0, 2, 4, 6, 7, 9, 10 } },
        // A major seventh on a minor chord, and an augmented dominant seventh.
        { u"m(maj7)", u"minor", u"<minor><><major7>", u"major-minor", nullptr, {}, { 0, 3, 7, 11 } },
        { u"7+", u"augmented", u"<augmented><7>", u"augmented-seventh", u"7+", {}, { 0, 4, 8, 10 } },
    };
    // Each text gets a fresh ParsedChord, and the text is streamed into every failure message to
    // name the row that failed.
    for (const Case& c : cases) {
        ParsedChord pc;
        EXPECT_TRUE(pc.parse(String(c.text), &cl));
        EXPECT_EQ(pc.quality(), c.quality) << String(c.text);
        EXPECT_EQ(pc.handle(), c.handle) << String(c.text);
        EXPECT_EQ(pc.xmlKind(), c.xmlKind) << String(c.text);
        if (c.xmlText) {
            EXPECT_EQ(pc.xmlText(), c.xmlText) << String(c.text);
        }
        EXPECT_EQ(list(pc.xmlDegrees()), c.degrees) << String(c.text);
        // For "maj7" the row expects bits 0, 4, 7 and 11 to be set, which gives 1 + 16 + 128 +
        // 2048 = 2193.
        EXPECT_EQ(pc.keys(), bits(c.pcs)) << String(c.text);
    }
}

TEST_F(ParsedChordTests, quality_words_match_case_by_the_word_lists)
{
    // Words are matched by case: "M7" is major and "m7" is minor, "MIN7" and "Maj7" also resolve,
    // and a leading digit zero gives half-diminished.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"M7", u"major" }, { u"m7", u"minor" }, { u"mi7", u"minor" }, { u"MIN7", u"minor" }, { u"Maj7", u"major" },
        { u"o7", u"diminished" }, { u"+", u"augmented" }, { u"07", u"half-diminished" },
    };
    for (const auto& [text, quality] : cases) {
        ParsedChord pc;
        pc.parse(String(text), &cl);
        EXPECT_EQ(pc.quality(), quality) << String(text);
    }
}

TEST_F(ParsedChordTests, tokens_carry_their_classes)
{
    ParsedChord maj7;
    maj7.parse(String(u"maj7"), &cl);
    // "maj7" splits into one quality token followed by one extension token.
    ASSERT_EQ(maj7.tokenList().size(), 2u);
    EXPECT_EQ(maj7.tokenList()[0].tokenClass, ChordTokenClass::QUALITY);
    EXPECT_EQ(maj7.tokenList()[1].tokenClass, ChordTokenClass::EXTENSION);

    ParsedChord madd9;
    madd9.parse(String(u"madd9"), &cl);
    EXPECT_EQ(tokenNames(madd9), (std::vector<std::u16string> { u"m", u"add", u"9" }));

    ParsedChord paren;
    paren.parse(String(u"7(#11)"), &cl);
    // Parentheses become tokens of their own. xmlParens reports "yes", and the modifier string
    // holds only what was inside them.
    EXPECT_EQ(tokenNames(paren), (std::vector<std::u16string> { u"7", u"(", u"#", u"11", u")" }));
    EXPECT_EQ(paren.xmlParens(), u"yes");
    EXPECT_EQ(paren.modifiers(), u"<#11>");

    ParsedChord roman;
    roman.parse(String(u"IV"), &cl);
    // A roman numeral splits letter by letter, and the first letter is classed as TYPE.
    EXPECT_EQ(tokenNames(roman), (std::vector<std::u16string> { u"I", u"V" }));
    EXPECT_EQ(roman.tokenList()[0].tokenClass, ChordTokenClass::TYPE);

    ParsedChord type;
    type.parse(String(u"type3"), &cl);
    EXPECT_EQ(tokenNames(type), (std::vector<std::u16string> { u"type", u"3" }));
    EXPECT_EQ(type.tokenList()[1].tokenClass, ChordTokenClass::TYPE);

    ParsedChord trailingAdd;
    trailingAdd.parse(String(u"add"), &cl);
    EXPECT_EQ(tokenNames(trailingAdd), (std::vector<std::u16string> { u"add" }));
    // An "add" with no degree after it stays a token but yields no modifier.
    EXPECT_TRUE(trailingAdd.modifierList().empty());
}

TEST_F(ParsedChordTests, implied_minor_marks_the_name_and_makes_the_chord_minor)
{
    ParsedChord seven;
    // The fourth argument turns on implied minor: the quality becomes minor, and the stored name
    // gets a leading "=" to mark it.
    seven.parse(String(u"7"), &cl, false, true);
    EXPECT_EQ(seven.quality(), u"minor");
    EXPECT_EQ(seven.xmlKind(), u"minor-seventh");
    EXPECT_EQ(seven.name(), u"=7");

    ParsedChord empty;
    empty.parse(String(), &cl, false, true);
    EXPECT_EQ(empty.handle(), u"<minor><>");
    EXPECT_EQ(empty.name(), u"=");

    ParsedChord hidden;
    // When parsed back without the flag, the "=" still makes the chord minor but leaves no token
    // of its own.
    hidden.parse(String(u"=7"), &cl);
    EXPECT_EQ(hidden.quality(), u"minor");
    EXPECT_EQ(tokenNames(hidden), (std::vector<std::u16string> { u"7" }));

    ParsedChord sus;
    sus.parse(String(u"sus4"), &cl, false, true);
    EXPECT_EQ(sus.handle(), u"<minor><><sus4>");
    // With sus4 the name takes no "=", and the expected keys {0, 4, 5, 7} still hold class 4 next
    // to 5.
    EXPECT_EQ(sus.name(), u"sus4");
    EXPECT_EQ(sus.keys(), bits({ 0, 4, 5, 7 }));
}

TEST_F(ParsedChordTests, syntax_only_keeps_musicxml_and_pitches_empty)
{
    ParsedChord pc;
    // The third argument asks for syntax only. The extension and handle keep the raw "6/9", but no
    // MusicXML kind or pitch classes are computed, and the text still counts as understandable.
    pc.parse(String(u"6/9(b5)"), &cl, true);
    EXPECT_EQ(pc.extension(), u"6/9");
    EXPECT_EQ(pc.handle(), u"<major><6/9><b5>");
    EXPECT_TRUE(pc.xmlKind().empty());
    EXPECT_EQ(pc.xmlParens(), u"yes");
    EXPECT_EQ(pc.keys(), 0);
    EXPECT_TRUE(pc.understandable());
}

TEST_F(ParsedChordTests, without_a_chord_list_only_single_letters_give_a_quality)
{
    ParsedChord pc;
    // With no chord list the test expects "maj7" to come out minor and not understandable, since
    // by its name only single letters give a quality.
    pc.parse(String(u"maj7"), nullptr);
    EXPECT_EQ(pc.quality(), u"minor");
    EXPECT_FALSE(pc.understandable());
}

TEST_F(ParsedChordTests, from_xml_builds_and_parses_a_chord_text)
{
    struct Case {
        const char16_t* kind;
        const char16_t* symbols;
        std::vector<HDegree> degrees;
        const char16_t* text;
        const char16_t* xmlKind;
    };
    // HDegree takes a degree, an alteration and a type. A flat fifth on minor-seventh folds into
    // "m7b5" and half-diminished. Subtracting the third and adding the fourth on major gives
    // "sus4", and symbols "yes" turns major-seventh into "^7".
    const Case cases[] = {
        { u"dominant", u"no", {}, u"7", u"dominant" },
        { u"major-seventh", u"yes", {}, u"^7", u"major-seventh" },
        { u"minor-seventh", u"no", { HDegree(5, -1, HDegreeType::ALTER) }, u"m7b5", u"half-diminished" },
        { u"major-sixth", u"no", { HDegree(9, 0, HDegreeType::ADD) }, u"69", u"major-sixth" },
        { u"major", u"no", { HDegree(5, 1, HDegreeType::ALTER) }, u"(#5)", u"major" },
        { u"major", u"no", { HDegree(3, 0, HDegreeType::SUBTRACT), HDegree(4, 0, HDegreeType::ADD) }, u"sus4", u"major" },
    };
    for (const Case& c : cases) {
        ParsedChord pc;
        // The returned text is compared first; the kind is then read from the chord that fromXml
        // left behind.
        EXPECT_EQ(pc.fromXml(String(c.kind), String(), String(c.symbols), String(u"no"), c.degrees, &cl), c.text);
        EXPECT_EQ(pc.xmlKind(), c.xmlKind) << String(c.kind);
    }
    ParsedChord hd;
    hd.fromXml(String(u"minor-seventh"), String(), String(u"no"), String(u"no"), { HDegree(5, -1, HDegreeType::ALTER) }, &cl);
    // Once the flat fifth is folded into the half-diminished kind, no degree is left over to list.
    EXPECT_TRUE(hd.xmlDegrees().empty());
    ParsedChord six;
    six.fromXml(String(u"major-sixth"), String(), String(u"no"), String(u"no"), { HDegree(9, 0, HDegreeType::ADD) }, &cl);
    // The added ninth on a major sixth joins the extension as "69" instead of staying a separate
    // degree.
    EXPECT_EQ(six.extension(), u"69");
}
