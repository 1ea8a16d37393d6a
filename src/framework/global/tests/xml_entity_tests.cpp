// DOCTYPE entities as a hostile document declares them.
#include <gtest/gtest.h>

#include <string>

#include "global/serialization/xmlstreamreader.h"

using namespace orva;

namespace {
using R = XmlStreamReader;

// The copy uses s.size(), so every byte is kept, including zero bytes.
ByteArray xmlBytes(const std::string& s)
{
    return ByteArray(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The text of the root element of a document with this internal subset.
std::string rootText(R& reader)
{
    // readNextStartElement skips the declaration and DOCTYPE and stops on <r>; readText then gives
    // its text with entities expanded.
    if (!reader.readNextStartElement()) {
        return "(no root)";
    }
    return reader.readText().toStdString();
}

std::string document(const std::string& subset, const std::string& body)
{
    // Places the declarations in an internal subset and the body inside a root element r.
    return "<?xml version=\"1.0\"?><!DOCTYPE r [" + subset + "]><r>" + body + "</r>";
}
}

TEST(XmlEntitiesTests, declarations_beyond_the_cap_raise_an_error)
{
    // 1024 declarations are read; the next one raises an error and is ignored.
    constexpr size_t kCap = 1024;
    std::string subset;
    // The loop uses <=, so it writes kCap + 1 = 1025 declarations, e0 through e1024.
    for (size_t i = 0; i <= kCap; ++i) {
        subset += "<!ENTITY e" + std::to_string(i) + " \"v" + std::to_string(i) + "\">";
    }
    R reader(xmlBytes(document(subset, "&e0; &e1023; &e1024;")));
    // e1024 is the declaration past the cap, so its reference stays as written while e0 and e1023
    // expand.
    EXPECT_EQ(rootText(reader), "v0 v1023 &e1024;");
    EXPECT_TRUE(reader.isError());
    EXPECT_EQ(reader.errorString().toStdString(), "too many entity declarations");

    // Exactly kCap declarations are accepted without any error.
    std::string atCap;
    for (size_t i = 0; i < kCap; ++i) {
        atCap += "<!ENTITY e" + std::to_string(i) + " \"v\">";
    }
    R fine(xmlBytes(document(atCap, "&e5;")));
    EXPECT_EQ(rootText(fine), "v");
    EXPECT_FALSE(fine.isError());
}

TEST(XmlEntitiesTests, one_pass_keeps_the_order_of_reference_forms)
{
    struct Case {
        std::string subset;
        std::string body;
        std::string expected;
        const char* label;
    };
    // The keys behave as full "&name;" forms applied once each in ascending order. In the second
    // row "&a;" is replaced before "&b;", and the "&a;" that b brings in is never revisited. In
    // the fifth row "&a1;" sorts first because '1' comes before ';'. In the fourth row the
    // predefined &amp; is already decoded before declared entities apply, so "&amp;a;" ends as
    // "x", as the expected text shows.
    const Case cases[] = {
        { "<!ENTITY a \"&b;\"><!ENTITY b \"B\">", "&a;", "B", "a later reference form is expanded inside" },
        { "<!ENTITY b \"&a;\"><!ENTITY a \"A\">", "&b;|&a;", "&a;|A", "an earlier one is not" },
        { "<!ENTITY a \"&a;&a;\">", "&a;", "&a;&a;", "an entity never expands itself" },
        { "<!ENTITY a \"x\">", "&amp;a; &&a; &a &unknown; &a;;", "x &x &a &unknown; x;",
          "ampersands without a reference around real ones" },
        { "<!ENTITY a1 \"one\"><!ENTITY a \"&a1;\">", "&a;", "&a1;", "&a1; sorts before &a;" },
        { "<!ENTITY f\xC3\xBC \"\xC3\xBC\">", "[&f\xC3\xBC;]", "[\xC3\xBC]", "names and texts beyond ASCII" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        R reader(xmlBytes(document(c.subset, c.body)));
        EXPECT_EQ(rootText(reader), c.expected);
        EXPECT_FALSE(reader.isError());
    }
}

TEST(XmlEntitiesTests, many_references_in_a_large_text_expand_in_one_pass)
{
    std::string subset;
    // Declares 1000 entities, n0 to n999, each expanding to its index modulo 10.
    for (int i = 0; i < 1000; ++i) {
        subset += "<!ENTITY n" + std::to_string(i) + " \"" + std::to_string(i % 10) + "\">";
    }
    std::string body;
    std::string expected;
    // Each reference's index is the body length so far, modulo 1000. The first is "&n0; " (5
    // characters), so the next is "&n5;", giving "0 5 ...". The body grows past 512 KiB of
    // references.
    while (body.size() < 512 * 1024) {
        const int i = static_cast<int>(body.size() % 1000);
        body += "&n" + std::to_string(i) + "; ";
        expected += std::to_string(i % 10) + " ";
    }
    R reader(xmlBytes(document(subset, body)));
    EXPECT_EQ(rootText(reader), expected);
    EXPECT_FALSE(reader.isError());
}

TEST(XmlEntitiesTests, broken_declarations_are_skipped_in_one_scan)
{
    // Keywords without a name or without a closing quote: each is passed over
    // without searching the rest of the DOCTYPE again, and reported once.
    std::string subset = "<!ENTITY ok \"fine\">";
    // Each " ENTITY " keyword lacks a name.
    for (int i = 0; i < 40000; ++i) {
        subset += " ENTITY ";
    }
    for (int i = 0; i < 20000; ++i) {
        // Each of these keywords is followed by an empty quoted value and no name.
        subset += "ENTITY\"\"";
    }
    // This single quote is closed only by the quote written just before "]>", so the following
    // 20000 keywords lie inside one quoted span.
    subset += "'";
    for (int i = 0; i < 20000; ++i) {
        subset += "ENTITY x ";
    }
    R reader(xmlBytes("<?xml version=\"1.0\"?><!DOCTYPE r [" + subset + "' ]><r>&ok;</r>"));
    EXPECT_EQ(rootText(reader), "fine");
    // The one valid declaration still expands, and the reader ends without an error set.
    EXPECT_FALSE(reader.isError());
}
