/*
 * Tests how Uri splits text into scheme and path and how it turns local paths into percent-encoded
 * file addresses and back. It also tests how UriQuery parses, edits, prints and compares query
 * parameters. Malformed query pieces must be dropped with a logged message, read through
 * LoggerSandbox and logText.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "global/io/path.h"
#include "global/types/string.h"
#include "global/types/uri.h"

#include "io_testhelpers.h"
#include "utils_logtext.h"

using namespace orva;

using orva::testutils::logText;

TEST(UriTests, scheme_and_path)
{
    struct Case {
        const char* text;
        const char* scheme;
        const char* path;
        bool valid;
        const char* label;
    };
    // The scheme is the text before the colon, question mark included, as in "a?b:c"; with no
    // colon the whole text is the path. Only the two cases with a path after "://" are valid, and
    // the query never becomes part of the path.
    const Case cases[] = {
        { "orva://interactive/progress", "orva", "interactive/progress", true, "dialog address" },
        { "orva://interactive/standard?title='A b'", "orva", "interactive/standard", true, "with a query" },
        { "interactive/standard", "", "interactive/standard", false, "no scheme" },
        { "a?b:c", "a?b", "", false, "question mark before the path start" },
        { "a:b", "a", "", false, "colon too close to the end" },
        { "mailto:", "mailto", "", false, "nothing after the colon" },
        { "", "", "", false, "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Uri uri { std::string(c.text) };
        EXPECT_EQ(uri.scheme(), c.scheme);
        EXPECT_EQ(uri.path(), c.path);
        EXPECT_EQ(uri.isValid(), c.valid);
    }

    EXPECT_EQ(Uri(std::string("orva://interactive/progress")).toString(), "orva://interactive/progress");
    EXPECT_EQ(Uri(String(u"tessiva://project/export")).path(), "project/export");
    // With a separate scheme given, the second argument is reduced to its path, dropping its own
    // scheme and query.
    EXPECT_EQ(Uri("x", "orva://a/b?c=d").toString(), "x://a/b");
    EXPECT_EQ(Uri("x", "plain/path").path(), "plain/path");
    EXPECT_EQ(Uri().toString(), "://");
}

TEST(UriTests, local_files_round_trip)
{
    io::iotest::ensureFileSystem();
    // Blanks, # and ? in the file name are percent-encoded, and toLocalFile decodes them back to
    // the same path.
    const Uri uri = Uri::fromLocalFile(io::path_t("/home/a/My Score #1?.tvxz"));
    EXPECT_EQ(uri.scheme(), "file");
    EXPECT_EQ(uri.toString(), "file:///home/a/My%20Score%20%231%3F.tvxz");
    EXPECT_EQ(uri.toLocalFile(), io::path_t("/home/a/My Score #1?.tvxz"));

    // Non-ASCII bytes and the colon are encoded too, one %XX per byte.
    const Uri utf8 = Uri::fromLocalFile(io::path_t("/t/\xC3\xA9:x"));
    EXPECT_EQ(utf8.path(), "/t/%C3%A9%3Ax");
    EXPECT_EQ(utf8.toLocalFile(), io::path_t("/t/\xC3\xA9:x"));

    // A relative path is resolved against the current directory.
    const Uri relative = Uri::fromLocalFile(io::path_t("some/file.txt"));
    EXPECT_EQ(relative.toLocalFile().toQString(), QDir::current().absoluteFilePath("some/file.txt"));
}

TEST(UriTests, decoding_escapes)
{
    struct Case {
        const char* path;
        const char* decoded;
        const char* label;
    };
    // An escape is decoded when the character after % is a hexadecimal digit: "%4g" decodes the 4
    // alone to byte 4. Cut-off or non-hex escapes stay as written, and %00 stays encoded, so no
    // NUL enters the path.
    const Case cases[] = {
        { "/a%20b", "/a b", "blank" },
        { "/a%2", "/a%2", "escape cut short" },
        { "/a%", "/a%", "lone percent" },
        { "/a%4g", "/a\x04", "only the first digit is hexadecimal" },
        { "/a%zz", "/a%zz", "no hexadecimal digit" },
        { "/safe%00.txt", "/safe%00.txt", "NUL stays encoded" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Uri("file", c.path).toLocalFile().toStdString(), c.decoded);
    }
}

TEST(UriTests, query_parameters)
{
    // Quotes around a value let it hold = and &, and they are removed from the stored value.
    const UriQuery q(std::string("s://a?x=1&flag=true&name='a=b&c'"));
    EXPECT_EQ(q.uri().scheme(), "s");
    EXPECT_EQ(q.uri().path(), "a");
    EXPECT_EQ(q.param("x"), Val("1"));
    EXPECT_EQ(q.param("flag"), Val(true));
    EXPECT_EQ(q.param("name"), Val("a=b&c"));
    // Printing sorts parameters by key and writes values without their quotes.
    EXPECT_EQ(q.toString(), "s://a?flag=true&name=a=b&c&x=1");

    struct Case {
        const char* text;
        const char* key;
        Val expected;
        const char* label;
    };
    // Only the exact texts true and false become booleans, and numbers stay text. Key and value
    // are trimmed before quotes are checked. A value is unquoted only when paired quotes enclose
    // at least one character, and a repeated key keeps its last value.
    const Case cases[] = {
        { "s://a?x=", "x", Val(""), "empty value" },
        { "s://a?x=''", "x", Val("''"), "two quotes only stay" },
        { "s://a?x='", "x", Val("'"), "one quote stays" },
        { "s://a?x= &y=1", "x", Val(""), "blank value trims to empty" },
        { "s://a?x= true", "x", Val("true"), "blank before true makes a text" },
        { "s://a?x=false", "x", Val(false), "false" },
        { "s://a? x =5 ", "x", Val("5"), "key and value trimmed, numbers stay text" },
        { "s://a?x=1&x=2", "x", Val("2"), "later value wins" },
        { "s://a?x='a&y=b", "y", Val("b"), "unpaired quote is an ordinary character" },
        { "s://a?x='a&y=b", "x", Val("'a"), "unpaired quote kept in its value" },
        { "s://a?x= 'a&b'", "x", Val("a&b"), "quoted value after a blank" },
        { "s://a?p='one'&q='two'", "q", Val("two"), "second quoted value" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(UriQuery(std::string(c.text)).param(c.key), c.expected);
    }
}

TEST(UriTests, regression_value_that_reads_like_a_placeholder_is_kept)
{
    // Values containing text such as s0 or s1, quoted or plain, come back exactly as written.
    const UriQuery q(std::string("s://a?quoted='q'&plain=s0&other='x s1 y'"));
    EXPECT_EQ(q.param("plain"), Val("s0"));
    EXPECT_EQ(q.param("quoted"), Val("q"));
    EXPECT_EQ(q.param("other"), Val("x s1 y"));
}

TEST(UriTests, invalid_pieces_are_skipped_and_logged)
{
    struct Case {
        const char* text;
        const char* piece;
        size_t params;
    };
    // A piece without = or with two of them is dropped, as are empty pieces from && or a trailing
    // &. Each is logged with the piece and the whole address, and the other pieces are still kept.
    const Case cases[] = {
        { "s://a?x", "x", 0 },
        { "s://a?x=1=2&y=3", "x=1=2", 1 },
        { "s://a?x=1&&y=2", "", 2 },
        { "s://a?x=1&", "", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ivra::logger::testing::LoggerSandbox log;
        const UriQuery q { std::string(c.text) };
        EXPECT_EQ(q.params().size(), c.params);
        const std::string expected = std::string("Invalid param: ") + c.piece + ", in uri: " + c.text;
        EXPECT_NE(logText(log).find(expected), std::string::npos) << logText(log);
    }
}

TEST(UriTests, query_editing_and_equality)
{
    UriQuery q(Uri(std::string("orva://interactive/standard")));
    EXPECT_TRUE(q.params().empty());
    EXPECT_TRUE(q.isValid());
    EXPECT_EQ(q.param("missing", Val(7)), Val(7));
    EXPECT_FALSE(q.contains("missing"));

    // addingParam returns a changed copy and leaves q alone; addParam and set change q itself, and
    // set with a Params map replaces every parameter.
    const UriQuery added = q.addingParam("title", Val("T"));
    EXPECT_FALSE(q.contains("title"));
    EXPECT_TRUE(added.contains("title"));

    q.addParam("n", Val(1));
    q.set("n", Val(2));
    EXPECT_EQ(q.param("n"), Val(2));
    q.set(UriQuery::Params { { "k", Val("v") } });
    EXPECT_EQ(q.params().size(), 1u);
    q.setScheme("x");
    EXPECT_EQ(q.toString(), "x://interactive/standard?k=v");

    UriQuery a(std::string("s://p?c=#ff0000"));
    UriQuery b(std::string("s://p"));
    Val color("#ff0000");
    color.setType(Val::Type::Color);
    b.addParam("c", color);
    // Equality also compares each value's declared type, so the Color value differs from the
    // parsed plain text until it is replaced by one.
    EXPECT_NE(a, b); // same text, different declared type
    b.set("c", Val("#ff0000"));
    EXPECT_EQ(a, b);
}
