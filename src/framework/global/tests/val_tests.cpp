/*
 * Tests the Val variant: its null default, its conversions to plain values, paths, lists, maps and
 * colours, and its equality and ordering. It also covers copy and move and conversion to and from
 * QVariant. A Val has a declared type, set with setType, and a value type for what it stores; the
 * two can differ. Equality and QVariant conversion follow the declared type. Unsupported QVariant
 * types give a null Val and a logged message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QColor>
#include <QStringList>
#include <QVariant>

#include "global/io/path.h"
#include "global/types/val.h"

#include "utils_logtext.h"

using namespace orva;

using orva::testutils::logText;

TEST(ValTests, default_value_is_null_and_converts_to_nothing)
{
    // A default Val is null, and every conversion gives zero, false or an empty value.
    const Val v;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.type(), Val::Type::Undefined);
    EXPECT_EQ(v.valueType(), Val::Type::Undefined);
    EXPECT_FALSE(v.toBool());
    EXPECT_EQ(v.toInt(), 0);
    EXPECT_EQ(v.toInt64(), 0);
    EXPECT_EQ(v.toDouble(), 0.0);
    EXPECT_EQ(v.toString(), "");
    EXPECT_FALSE(v.toQVariant().isValid());
    EXPECT_TRUE(v.toPath().empty());
    EXPECT_EQ(v, Val());
}

TEST(ValTests, conversions_by_stored_kind)
{
    struct Case {
        Val val;
        Val::Type type;
        bool b;
        int i;
        int64_t i64;
        double d;
        std::string s;
        const char* label;
    };
    // toBool is true only for positive numbers, the exact text true, and any list or map, empty
    // ones included. Doubles truncate toward zero and clamp at the target's limits, so 1e10 gives
    // the int maximum. An int64 passes its low 32 bits to toInt, so 2^32 + 1 gives 1. Text is read
    // from a leading number: "12abc" gives 12, and "1e300" gives 1 to toInt but clamps toInt64 to
    // its maximum.
    const Case cases[] = {
        { Val(true), Val::Type::Bool, true, 1, 1, 1.0, "true", "bool true" },
        { Val(false), Val::Type::Bool, false, 0, 0, 0.0, "false", "bool false" },
        { Val(-7), Val::Type::Int, false, -7, -7, -7.0, "-7", "negative int" },
        { Val(4294967297ll), Val::Type::Int64, true, 1, 4294967297ll, 4294967297.0, "4294967297",
          "int64 keeps its low 32 bits" },
        { Val(2.75), Val::Type::Double, true, 2, 2, 2.75, "2.75", "double" },
        { Val(-2.75), Val::Type::Double, false, -2, -2, -2.75, "-2.75", "negative double truncates toward zero" },
        { Val(1e10), Val::Type::Double, true, 2147483647, 10000000000ll, 1e10, "10000000000",
          "double beyond 32 bits" },
        { Val(-1e30), Val::Type::Double, false, std::numeric_limits<int>::min(), std::numeric_limits<int64_t>::min(),
          -1e30, "-1000000000000000019884624838656", "double beyond 64 bits clamps" },
        { Val(std::numeric_limits<double>::quiet_NaN()), Val::Type::Double, false, 0, 0,
          std::numeric_limits<double>::quiet_NaN(), "nan", "NaN" },
        { Val("12abc"), Val::Type::String, false, 12, 12, 12.0, "12abc", "leading number" },
        { Val(" 2.5"), Val::Type::String, false, 2, 2, 2.5, " 2.5", "leading blank and a fraction" },
        { Val("true"), Val::Type::String, true, 0, 0, 0.0, "true", "the exact text true" },
        { Val("True"), Val::Type::String, false, 0, 0, 0.0, "True", "case matters" },
        { Val("abc"), Val::Type::String, false, 0, 0, 0.0, "abc", "no number" },
        { Val("99999999999"), Val::Type::String, false, 0, 99999999999ll, 99999999999.0, "99999999999",
          "text beyond int gives 0 for int" },
        { Val("1e300"), Val::Type::String, false, 1, std::numeric_limits<int64_t>::max(), 1e300, "1e300",
          "exponent text" },
        { Val(ValList()), Val::Type::List, true, 0, 0, 0.0, "", "empty list is true" },
        { Val(ValMap()), Val::Type::Map, true, 0, 0, 0.0, "", "empty map is true" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.val.type(), c.type);
        EXPECT_EQ(c.val.valueType(), c.type);
        EXPECT_EQ(c.val.toBool(), c.b);
        EXPECT_EQ(c.val.toInt(), c.i);
        EXPECT_EQ(c.val.toInt64(), c.i64);
        // NaN never equals itself, so it is checked with std::isnan.
        if (std::isnan(c.d)) {
            EXPECT_TRUE(std::isnan(c.val.toDouble()));
        } else {
            EXPECT_DOUBLE_EQ(c.val.toDouble(), c.d);
        }
        EXPECT_EQ(c.val.toString(), c.s);
    }
}

TEST(ValTests, double_text_form)
{
    struct Case {
        double v;
        const char* text;
    };
    // Doubles print without trailing zeros and with limited decimals, so 1e-7 prints as 0.
    // Negative zero keeps its sign, and large values print in full rather than in exponent form.
    const Case cases[] = {
        { 3.0, "3" }, { 0.125, "0.125" }, { 1.5, "1.5" }, { 100.0, "100" }, { 0.1, "0.1" },
        { 1e-7, "0" }, { -0.0, "-0" }, { 1e20, "100000000000000000000" },
        { std::numeric_limits<double>::infinity(), "inf" }, { -std::numeric_limits<double>::infinity(), "-inf" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Val(c.v).toString(), c.text);
    }
}

TEST(ValTests, equality_and_ordering)
{
    Val color("#ff0000");
    color.setType(Val::Type::Color);
    // A Color declared on text differs from the plain text, though valueType shows both store a
    // string.
    EXPECT_NE(color, Val("#ff0000"));
    EXPECT_EQ(color.valueType(), Val::Type::String);

    EXPECT_FALSE(Val(1) < Val(2.0)); // different kinds are unordered
    EXPECT_FALSE(Val(2.0) < Val(1));
    EXPECT_TRUE(Val(1) < Val(2));
    EXPECT_TRUE(Val(false) < Val(true));
    EXPECT_FALSE(Val(true) < Val(true));
    EXPECT_TRUE(Val("ab") < Val("abc"));
    EXPECT_TRUE(Val("Z") < Val("a")); // byte-wise
    EXPECT_NE(Val(std::nan("")), Val(std::nan("")));

    const Val l1(ValList { Val(1), Val(2) });
    const Val l2(ValList { Val(1), Val(3) });
    const Val l3(ValList { Val(1) });
    // Lists compare element by element, and a list that is a prefix of another is less.
    EXPECT_TRUE(l1 < l2);
    EXPECT_TRUE(l3 < l1);
    EXPECT_FALSE(l1 < l1);

    const Val m1(ValMap { { "a", Val(1) } });
    const Val m2(ValMap { { "a", Val(2) } });
    const Val m3(ValMap { { "b", Val(0) } });
    const Val m4(ValMap { { "a", Val(1) }, { "b", Val(0) } });
    // Maps compare keys before values, so {a:2} is less than {b:0}. Insertion order does not
    // affect equality.
    EXPECT_TRUE(m1 < m2);
    EXPECT_TRUE(m2 < m3);
    EXPECT_TRUE(m1 < m4);
    EXPECT_FALSE(m4 < m1);
    EXPECT_EQ(m4, Val(ValMap { { "b", Val(0) }, { "a", Val(1) } }));
}

TEST(ValTests, copies_are_deep_and_moves_keep_the_declared_type)
{
    ValMap inner { { "x", Val(1) } };
    Val a(ValMap { { "inner", Val(inner) } });
    Val b = a;
    // Changing inner after it was copied into a does not reach b.
    inner["x"] = Val(2);
    EXPECT_EQ(b.toMap()["inner"].toMap()["x"].toInt(), 1);

    Val c("#00ff00");
    c.setType(Val::Type::Color);
    Val d;
    // Move assignment carries the declared Color type with the value.
    d = std::move(c);
    EXPECT_EQ(d.type(), Val::Type::Color);
    EXPECT_EQ(d.toString(), "#00ff00");
}

TEST(ValTests, paths_lists_and_maps)
{
    const Val p(io::path_t("/tmp/a b.txt"));
    // A path is stored as text and converts back to the same path.
    EXPECT_EQ(p.type(), Val::Type::String);
    EXPECT_EQ(p.toPath(), io::path_t("/tmp/a b.txt"));
    // An int gives empty results when read as a path, list or map.
    EXPECT_TRUE(Val(5).toPath().empty());
    EXPECT_TRUE(Val(5).toList().empty());
    EXPECT_TRUE(Val(5).toMap().empty());
    // QString conversion goes through UTF-8 in both directions.
    EXPECT_EQ(Val(QString("héllo")).toString(), "h\xC3\xA9llo");
    EXPECT_EQ(Val("h\xC3\xA9llo").toQString(), QString("héllo"));
    EXPECT_FLOAT_EQ(Val(0.25).toFloat(), 0.25f);
}

TEST(ValTests, colours_keep_their_alpha)
{
    const Val opaque(QColor(255, 0, 0));
    EXPECT_EQ(opaque.type(), Val::Type::Color);
    // Opaque colours print as #rrggbb, and translucent ones put the alpha first as #aarrggbb, so
    // alpha 128 adds 80 in front.
    EXPECT_EQ(opaque.toString(), "#ff0000");
    EXPECT_EQ(opaque.toQColor(), QColor(255, 0, 0));

    const Val translucent(QColor(255, 0, 0, 128));
    EXPECT_EQ(translucent.toString(), "#80ff0000");
    EXPECT_EQ(translucent.toQColor().alpha(), 128);
    EXPECT_EQ(translucent.toQVariant().value<QColor>(), QColor(255, 0, 0, 128));
    EXPECT_EQ(Val::fromQVariant(QVariant(QColor(1, 2, 3, 4))).toQColor(), QColor(1, 2, 3, 4));

    // Text that is not a colour gives an invalid QColor.
    EXPECT_FALSE(Val("no colour").toQColor().isValid());
}

TEST(ValTests, to_toolkit_variant_follows_the_declared_type)
{
    EXPECT_EQ(Val(true).toQVariant(), QVariant(true));
    EXPECT_EQ(Val(3).toQVariant(), QVariant(3));
    EXPECT_EQ(Val(5ll).toQVariant().metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(Val(2.5).toQVariant(), QVariant(2.5));
    EXPECT_EQ(Val("s").toQVariant(), QVariant(QString("s")));

    // toQVariant follows the declared type: text 12 declared Int becomes the integer 12, and an
    // int declared List becomes an empty list.
    Val forced("12");
    forced.setType(Val::Type::Int);
    EXPECT_EQ(forced.toQVariant(), QVariant(12));

    Val listLess(3);
    listLess.setType(Val::Type::List);
    EXPECT_EQ(listLess.toQVariant(), QVariant(QVariantList()));

    // Lists and maps convert recursively into QVariantList and QVariantMap.
    const Val nested(ValMap { { "a", Val(ValList { Val(1), Val("x") }) }, { "b", Val(false) } });
    const QVariantMap expected {
        { "a", QVariantList { QVariant(1), QVariant(QString("x")) } },
        { "b", QVariant(false) },
    };
    EXPECT_EQ(nested.toQVariant(), QVariant(expected));
}

TEST(ValTests, from_toolkit_variant)
{
    struct Case {
        QVariant var;
        Val expected;
        const char* label;
    };
    // unsigned int becomes Int and unsigned long long becomes Int64. A QStringList becomes a list
    // of texts, and an invalid QVariant a null Val.
    const Case cases[] = {
        { QVariant(true), Val(true), "bool" },
        { QVariant(42), Val(42), "int" },
        { QVariant(42u), Val(42), "unsigned int" },
        { QVariant(qlonglong(1) << 40), Val(1ll << 40), "long long" },
        { QVariant(qulonglong(7)), Val(7ll), "unsigned long long" },
        { QVariant(0.5), Val(0.5), "double" },
        { QVariant(QString("t")), Val("t"), "string" },
        { QVariant(QStringList { "a", "b" }), Val(ValList { Val("a"), Val("b") }), "string list" },
        { QVariant(), Val(), "invalid" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Val::fromQVariant(c.var), c.expected);
    }

    // Maps convert recursively, including the values nested inside them.
    const QVariantMap map { { "flag", true }, { "names", QStringList { "x", "y" } } };
    EXPECT_EQ(Val::fromQVariant(map),
              Val(ValMap { { "flag", Val(true) }, { "names", Val(ValList { Val("x"), Val("y") }) } }));
}

TEST(ValTests, unsupported_variant_type_gives_null_and_is_logged)
{
    {
        ivra::logger::testing::LoggerSandbox log;
        EXPECT_TRUE(Val::fromQVariant(QVariant(1.5f)).isNull());
        // An unsupported type such as float is logged with its type name.
        EXPECT_NE(logText(log).find("Not supported type: float"), std::string::npos) << logText(log);
    }
    {
        ivra::logger::testing::LoggerSandbox quiet;
        // An invalid QVariant gives null without logging anything.
        EXPECT_TRUE(Val::fromQVariant(QVariant()).isNull());
        EXPECT_EQ(logText(quiet), "");
    }
}
