/*
 * Tests the JSON value types. It covers how numbers and strings print, what each conversion gives
 * for other kinds, and that objects and arrays share data until one copy changes. It also covers
 * the indented and compact layouts, parsing and its error messages, parsing only chosen root
 * members, and an indented document printing back unchanged. Values are built through JsonObject
 * and JsonArray and turned into text through JsonDocument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "global/serialization/json.h"

using namespace orva;

namespace {
std::string str(const ByteArray& b)
{
    return std::string(reinterpret_cast<const char*>(b.constData()), b.size());
}

// The value is wrapped in a one-element array, printed, and the outer brackets are stripped: 3
// prints as [3] and is returned as 3.
std::string compact(const JsonValue& v)
{
    JsonArray arr;
    arr.append(v);
    const std::string s = str(JsonDocument(arr).toJson(JsonDocument::Format::Compact));
    return s.substr(1, s.size() - 2);
}
}

TEST(JsonTests, numbers_print_by_the_systems_rule)
{
    struct Case {
        JsonValue value;
        const char* expected;
        const char* label;
    };
    // The cases show fixed notation rounded to six decimals with trailing zeros dropped.
    // 1.23456789 becomes 1.234568, 1e-7 rounds to 0 and keeps its sign as -0, and 1e20 is written
    // out in full.
    const Case cases[] = {
        { JsonValue(3), "3", "int" },
        { JsonValue(3.0), "3", "whole double" },
        { JsonValue(2.5), "2.5", "half" },
        { JsonValue(0.1), "0.1", "tenth" },
        { JsonValue(1.23456789), "1.234568", "six decimals" },
        { JsonValue(1e-7), "0", "tiny" },
        { JsonValue(-1e-7), "-0", "tiny negative" },
        { JsonValue(1e20), "100000000000000000000", "beyond 2^53 in fixed notation" },
        { JsonValue(3000000000.0), "3000000000", "beyond int" },
        { JsonValue(-3000000000.0), "-3000000000", "beyond int, negative" },
        { JsonValue(9007199254740991.0), "9007199254740991", "largest integer form" },
        { JsonValue(std::numeric_limits<double>::quiet_NaN()), "null", "NaN stored, printed as null" },
        { JsonValue(std::numeric_limits<double>::infinity()), "null", "infinity" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(compact(c.value), c.expected);
    }
}

TEST(JsonTests, conversions_of_each_kind)
{
    // toInt rounds halves away from zero and clamps values past the int range. A string gives 0
    // even when it holds digits.
    EXPECT_EQ(JsonValue(2.5).toInt(), 3);
    EXPECT_EQ(JsonValue(-2.5).toInt(), -3);
    EXPECT_EQ(JsonValue(1e12).toInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(JsonValue("7").toInt(), 0);

    struct BoolCase {
        JsonValue value;
        bool expected;
        const char* label;
    };
    // Truth depends on kind: a string is true unless empty, so "0" is true, while a number is true
    // unless zero.
    const BoolCase bools[] = {
        { JsonValue(), false, "null" },
        { JsonValue(""), false, "empty string" },
        { JsonValue("0"), true, "string 0" },
        { JsonValue(0), false, "number 0" },
        { JsonValue(-0.5), true, "fraction" },
    };
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.toBool(), c.expected);
    }
    JsonValue emptyArray;
    emptyArray = JsonArray();
    // Containers count as true whatever their size.
    EXPECT_TRUE(emptyArray.toBool()) << "an empty array is true";

    JsonValue s(String(u"N\u00F6te"));
    EXPECT_TRUE(s.isString());
    EXPECT_EQ(s.toStdString(), "N\xC3\xB6te");
    // Asking a value for a kind it is not gives that kind's empty value: a number has no string,
    // and true has no number.
    EXPECT_EQ(JsonValue(1).toStdString(), "");
    EXPECT_TRUE(JsonValue(1).toString().empty());
    EXPECT_EQ(JsonValue(true).toDouble(), 0.0);
}

TEST(JsonTests, handles_share_until_one_changes)
{
    JsonObject a;
    a.set("x", 1);
    // Copying a JsonObject shares its data; changing b detaches it, so a keeps its one member.
    JsonObject b = a;
    b.set("y", 2);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 2u);

    JsonDocument doc(a);
    JsonObject root = doc.rootObject();
    root.set("z", true);
    EXPECT_FALSE(a.contains("z")) << "the document's record is detached from";
    EXPECT_TRUE(root.contains("z"));

    // value returns a copy, so assigning to member leaves a's x at 1.
    JsonValue member = a.value("x", JsonValue());
    member = 5;
    EXPECT_EQ(a.value("x").toInt(), 1) << "values are copies";

    JsonArray arr;
    arr.append(1).append("two").append(JsonObject());
    arr[1] = 2.5;
    // Index 9 lies past the three elements: assigning through it is ignored, and reading it gives
    // null.
    arr[9] = 3;
    EXPECT_EQ(arr.size(), 3u) << "an index out of range is ignored";
    EXPECT_DOUBLE_EQ(arr.at(1).toDouble(), 2.5);
    EXPECT_TRUE(arr.at(9).isNull());
    // resize pads with nulls when growing and drops the tail when shrinking.
    arr.resize(5);
    EXPECT_TRUE(arr.at(4).isNull());
    arr.resize(1);
    EXPECT_EQ(arr.size(), 1u);

    JsonObject obj;
    obj["k"] = "v";
    // The const operator[] only reads, so a missing key gives null.
    EXPECT_EQ(std::as_const(obj)["k"].toStdString(), "v");
    EXPECT_TRUE(std::as_const(obj)["missing"].isNull());
}

TEST(JsonTests, other_kinds_act_as_empty_containers)
{
    JsonValue number(4);
    // Asking a number for an array or object gives an empty, invalid container that answers every
    // query as empty.
    JsonArray asArray = number.toArray();
    EXPECT_EQ(asArray.size(), 0u);
    EXPECT_TRUE(asArray.at(0).isNull());
    JsonObject asObject = number.toObject();
    EXPECT_FALSE(asObject.isValid());
    EXPECT_TRUE(asObject.keys().empty());
    EXPECT_FALSE(asObject.contains("a"));
    EXPECT_TRUE(asObject.empty());

    // Appending to that container turns it into a real array and leaves number as it was.
    asArray.append(1);
    EXPECT_EQ(asArray.size(), 1u) << "changing makes it an array";
    EXPECT_TRUE(number.isNumber()) << "and leaves the source alone";
}

TEST(JsonTests, printing_layout)
{
    JsonObject obj;
    obj.set("b", 1);
    JsonArray arr;
    arr.append(true);
    arr.append(JsonValue());
    obj.set("a", arr);

    // Keys print sorted, a before b, whatever order they were set in. Indented output uses two
    // spaces per level and ends with a newline; compact output has neither.
    EXPECT_EQ(str(JsonDocument(obj).toJson(JsonDocument::Format::Indented)),
              "{\n"
              "  \"a\": [\n"
              "    true,\n"
              "    null\n"
              "  ],\n"
              "  \"b\": 1\n"
              "}\n");
    EXPECT_EQ(str(JsonDocument(obj).toJson(JsonDocument::Format::Compact)), "{\"a\":[true,null],\"b\":1}");

    // Empty containers print as a single pair of brackets, even when indented.
    EXPECT_EQ(str(JsonDocument(JsonObject()).toJson(JsonDocument::Format::Indented)), "{}\n");
    EXPECT_EQ(str(JsonDocument(JsonObject()).toJson(JsonDocument::Format::Compact)), "{}");
    EXPECT_EQ(str(JsonDocument(JsonArray()).toJson(JsonDocument::Format::Indented)), "[]\n");

    JsonObject nested;
    nested.set("o", JsonObject());
    EXPECT_EQ(str(JsonDocument(nested).toJson()), "{\n  \"o\": {}\n}\n");

    EXPECT_EQ(compact(JsonValue(std::string("a\nb/c\x01\x7F\"\\\t\b\f\r\xC3\xA4"))),
              "\"a\\nb\\/c\\u0001\\u007f\\\"\\\\\\t\\b\\f\\r\xC3\xA4\"");
}

TEST(JsonTests, parsing)
{
    std::string err;
    JsonDocument doc = JsonDocument::fromJson(ByteArray("  {\"b\": [1, 2.5, \"x\"], \"a\": {\"n\": null}} \n"), &err);
    EXPECT_TRUE(err.empty());
    ASSERT_TRUE(doc.isObject());
    const JsonObject root = doc.rootObject();
    // Parsed keys also come back sorted, so a comes before b though the text lists b first.
    EXPECT_EQ(root.keys(), (std::vector<std::string> { "a", "b" }));
    EXPECT_DOUBLE_EQ(root.value("b").toArray().at(1).toDouble(), 2.5);
    EXPECT_TRUE(root.value("a").toObject().value("n").isNull());

    struct Case {
        std::string text;
        const char* error;
        const char* label;
    };
    // Each error names the line where parsing stopped. Only the prefix is compared, since the text
    // after near: is checked only in the cut case below.
    const Case failures[] = {
        { "[1, 2", "syntax error at line 1 near: ", "ends inside an array" },
        { "{\n\"a\": tru\n}", "syntax error at line 2 near: ", "stops on the second line" },
        { "[1e999]", "syntax error: number out of range", "number beyond double" },
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.label);
        std::string e;
        JsonDocument::fromJson(ByteArray(c.text.c_str()), &e);
        EXPECT_EQ(e.substr(0, std::strlen(c.error)), c.error);
    }

    std::string cut;
    JsonDocument::fromJson(ByteArray("[1, 2"), &cut);
    // When the text ends early, nothing follows near:.
    EXPECT_EQ(cut, "syntax error at line 1 near: ") << "nothing follows at the end of the text";

    // A successful parse leaves the error string as it was, so a caller reusing one string must
    // clear it before each parse.
    std::string kept = "unchanged";
    JsonDocument::fromJson(ByteArray("[]"), &kept);
    EXPECT_EQ(kept, "unchanged");
}

TEST(JsonTests, parsing_selected_root_members)
{
    // Only root members named here are kept. The order of wanted does not matter; the result's
    // keys still come out sorted.
    const std::vector<std::string> wanted = { "keep", "also" };
    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(
        ByteArray("{\"skip\": {\"deep\": [1, \"s\\u00e9\", {\"x\": null}]}, \"keep\": {\"skip\": 2}, \"also\": [true]}"),
        wanted, &err);
    EXPECT_TRUE(err.empty()) << err;
    ASSERT_TRUE(doc.isObject());
    const JsonObject root = doc.rootObject();
    EXPECT_EQ(root.keys(), (std::vector<std::string> { "also", "keep" }));
    // Only the root's members are chosen: what a kept member holds is kept whole.
    EXPECT_EQ(root.value("keep").toObject().value("skip").toInt(), 2);
    EXPECT_TRUE(root.value("also").toArray().at(0).toBool());

    // A document that is not an object is read whole.
    EXPECT_EQ(JsonDocument::fromJson(ByteArray("[1, 2]"), wanted).rootArray().size(), 2u);

    // Members that are dropped are checked all the same.
    struct Case {
        std::string text;
        const char* error;
        const char* label;
    };
    // The depth case puts kMaxDepth arrays inside the root object, one level past the limit, so a
    // dropped member is held to the limit too. The other cases check syntax, number range and
    // escapes by error prefix.
    const Case failures[] = {
        { "{\"keep\": 1, \"skip\": [1, 2}", "syntax error at line 1 near: ", "broken dropped member" },
        { "{\"skip\": [1e999], \"keep\": 1}", "syntax error: number out of range", "number beyond double" },
        { "{\"skip\": \"\\q\"}", "syntax error at line 1 near: ", "bad escape in a dropped string" },
        { "{\"skip\": " + std::string(JsonDocument::kMaxDepth, '[') + std::string(JsonDocument::kMaxDepth, ']') + "}",
          "syntax error at line 1: nested deeper than", "too deep" },
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.label);
        std::string e;
        JsonDocument::fromJson(ByteArray(c.text.c_str()), wanted, &e);
        EXPECT_EQ(e.substr(0, std::strlen(c.error)), c.error);
    }
}

TEST(JsonTests, round_trip_keeps_documents)
{
    // The text is exactly what the indented printer writes, down to -2.25 and the final newline,
    // so it must come back byte for byte.
    const char* text = "{\n  \"list\": [\n    1,\n    -2.25,\n    \"s\"\n  ],\n  \"t\": true\n}\n";
    std::string err;
    JsonDocument doc = JsonDocument::fromJson(ByteArray(text), &err);
    ASSERT_TRUE(err.empty());
    EXPECT_EQ(str(doc.toJson()), text);
}
