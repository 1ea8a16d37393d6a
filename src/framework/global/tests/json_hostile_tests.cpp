// Documents made to break the JSON reader, its printer and the configuration reader.
#include <gtest/gtest.h>

#include <string>

#include <QTemporaryDir>

#include "global/configreader.h"
#include "global/io/file.h"
#include "global/serialization/json.h"

#include "io_testhelpers.h"

using namespace orva;

namespace {
// The nesting limit chosen for documents: objects and arrays both count.
constexpr size_t kLimit = 100;

// Depth d gives d opening and d closing brackets, so nestedArrays(3) is [[[]]], exactly 3 levels.
std::string nestedArrays(size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// Each level is an object holding key k, and the innermost holds the number 1: nestedObjects(2) is
// {"k":{"k":1}}.
std::string nestedObjects(size_t depth)
{
    std::string s;
    for (size_t i = 0; i < depth; ++i) {
        s += "{\"k\":";
    }
    s += "1";
    s += std::string(depth, '}');
    return s;
}

// Returns only the error text. An empty result means the parse succeeded, and the cases rely on
// that.
std::string parseError(const std::string& text)
{
    std::string err;
    JsonDocument::fromJson(ByteArray(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &err);
    return err;
}

std::string jsonText(const ByteArray& b)
{
    return std::string(reinterpret_cast<const char*>(b.constData()), b.size());
}
}

TEST(JsonLimitsTests, nesting_beyond_the_limit_is_a_parse_error)
{
    std::string mixed;
    // Each round adds one array and one object, so kLimit / 2 = 50 rounds make 100 levels, exactly
    // the limit.
    for (size_t i = 0; i < kLimit / 2; ++i) {
        mixed += "[{\"a\":";
    }
    mixed += "0";
    for (size_t i = 0; i < kLimit / 2; ++i) {
        mixed += "}]";
    }

    struct Case {
        std::string text;
        bool ok;
        const char* label;
    };
    const Case cases[] = {
        { nestedArrays(kLimit), true, "arrays at the limit" },
        { nestedArrays(kLimit + 1), false, "arrays one deeper" },
        { nestedObjects(kLimit), true, "objects at the limit" },
        { nestedObjects(kLimit + 1), false, "objects one deeper" },
        { mixed, true, "objects and arrays alternating, at the limit" },
        { "[" + mixed + "]", false, "objects and arrays alternating, one deeper" },
        { nestedObjects(200000), false, "objects 200000 deep" },
        { std::string(200000, '['), false, "arrays 200000 deep, never closed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string err = parseError(c.text);
        EXPECT_EQ(err.empty(), c.ok) << err;
        // Every refused case must report depth and not another syntax error, even the 200000-deep
        // text that is never closed.
        if (!c.ok) {
            EXPECT_NE(err.find("nested deeper than 100 levels"), std::string::npos) << err;
        }
    }

    // Siblings do not add up: only nesting counts.
    std::string wide = "[";
    // 2000 siblings, each 99 deep inside one array, reach 100 levels, not 2000 × 99.
    for (int i = 0; i < 2000; ++i) {
        wide += (i ? "," : "") + nestedArrays(kLimit - 1);
    }
    wide += "]";
    EXPECT_EQ(parseError(wide), "");
}

TEST(JsonLimitsTests, only_whitespace_may_follow_the_document)
{
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        { "{\"a\":1} trailing", false },
        { "[1] [2]", false },
        { "{}}", false },
        { "1 2", false },
        { "true false", false },
        { "[1]\n\n  x", false },
        { "[1] \t\r\n", true },
        { "  \"s\"  ", true },
        { "3", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseError(c.text).empty(), c.ok);
    }
    EXPECT_EQ(parseError("[1]\n\n  x"), "syntax error at line 3 near: x (text after the document)");
}

TEST(JsonLimitsTests, invalid_utf8_is_refused_with_the_place_named)
{
    struct Case {
        std::string text;
        const char* error;
        const char* label;
    };
    // The byte number counts from 0 over the whole text, not the line, and points at the first
    // byte of the bad sequence. In the overlong case that byte follows {, a newline and "k": ", so
    // it is at offset 8 while the line is 2.
    const Case cases[] = {
        { "[\"a\x80\"]", "invalid UTF-8 at line 1, byte 3", "a lone continuation byte" },
        { "{\n\"k\": \"\xC0\xAF\"}", "invalid UTF-8 at line 2, byte 8", "an overlong slash" },
        { "[\"\xED\xA0\x80\"]", "invalid UTF-8 at line 1, byte 2", "an encoded surrogate" },
        { "[\"\xF4\x90\x80\x80\"]", "invalid UTF-8 at line 1, byte 2", "beyond U+10FFFF" },
        { "[\"\xE2\x99\"]", "invalid UTF-8 at line 1, byte 2", "a sequence cut short" },
        { "{\"\xFF\": 1}", "invalid UTF-8 at line 1, byte 2", "in a key" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(parseError(c.text), c.error);
    }

    std::string err;
    // Two-, three- and four-byte sequences are accepted and read back unchanged.
    const JsonDocument doc = JsonDocument::fromJson(ByteArray("[\"Fl\xC3\xB6te \xE2\x99\xAD \xF0\x9D\x84\x9E\"]"), &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(doc.rootArray().at(0).toStdString(), "Fl\xC3\xB6te \xE2\x99\xAD \xF0\x9D\x84\x9E");
}

TEST(JsonLimitsTests, printing_keeps_to_what_parsing_accepts)
{
    // Text set through the API may be invalid UTF-8: printed with U+FFFD in its place.
    JsonObject obj;
    // Each bad byte gets its own replacement: \xC3 is cut short by z, and \x80 stands alone, so
    // the value prints with two replacements around z.
    obj.set("bad\xFF", std::string("a\xC3z\x80"));
    const ByteArray printed = JsonDocument(obj).toJson(JsonDocument::Format::Compact);
    EXPECT_EQ(jsonText(printed), "{\"bad\xEF\xBF\xBD\":\"a\xEF\xBF\xBDz\xEF\xBF\xBD\"}");
    EXPECT_EQ(parseError(jsonText(printed)), "");

    // Nesting built deeper than a parse accepts is cut at the limit, printed as null.
    JsonArray deep;
    // The loop wraps the empty start array 110 times, giving 111 levels. Printing keeps 100 of
    // them and writes null where level 101 would begin.
    for (size_t i = 0; i < kLimit + 10; ++i) {
        JsonArray outer;
        outer.append(deep);
        deep = outer;
    }
    const std::string text = jsonText(JsonDocument(deep).toJson(JsonDocument::Format::Compact));
    EXPECT_EQ(text, std::string(kLimit, '[') + "null" + std::string(kLimit, ']'));
    EXPECT_EQ(parseError(text), "");
}

TEST(JsonLimitsTests, configuration_reader_refuses_a_document_nested_too_deep)
{
    // The file written below goes through the registered file system, so one must be in place
    // first.
    io::iotest::ensureFileSystem();
    QTemporaryDir dir;
    const io::path_t deep(dir.filePath("deep.json"));
    ASSERT_TRUE(io::File::writeFile(deep, ByteArray(nestedObjects(200000).c_str())).success());
    // A document nested too deep gives an empty configuration, not a partial one.
    EXPECT_TRUE(ConfigReader::read(deep).empty());

    const io::path_t limit(dir.filePath("limit.json"));
    ASSERT_TRUE(io::File::writeFile(limit, ByteArray(nestedObjects(kLimit).c_str())).success());
    const ConfigReader::Config config = ConfigReader::read(limit);
    ASSERT_EQ(config.size(), 1u);
    Val v = config.at("k");
    // Depth starts at 1 for the root object the reader turns into config, and each inner map adds
    // one. Reaching the number 1 at depth 100 shows that every level was kept.
    size_t depth = 1;
    while (v.type() == Val::Type::Map) {
        const Val inner = v.toMap().at("k");
        v = inner;
        ++depth;
    }
    EXPECT_EQ(depth, kLimit);
    EXPECT_DOUBLE_EQ(v.toDouble(), 1.0);
}
