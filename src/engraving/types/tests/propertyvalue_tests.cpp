/*
 * Tests PropertyValue, a value tagged with a P_TYPE that holds one property of many possible
 * kinds. It covers which tag each constructor sets, the fixed tag numbers, how value<T>(), toInt
 * and toReal read a value as another type, the defaults of an undefined value, equality, and
 * conversion to and from QVariant. Equality is tested at two levels: PropertyValue's operator==
 * and the equal() of the raw IArg payloads built by make_data. The two differ, for example for
 * fractions. LogRecorder captures the warnings and assertions that some conversions are expected
 * to write.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QColor>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QPointF>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>

#include "engraving/types/propertyvalue.h"
#include "engraving/types/symid.h"
#include "propertyvalue_testlog.h"

using namespace tes::engraving;
using namespace orva;

namespace {
using IArgPtr = std::shared_ptr<PropertyValue::IArg>;

// Builds a bare payload through make_data on a temporary. The shared_ptr keeps the payload alive
// after the temporary is gone.
template<typename T>
IArgPtr arg(const T& v)
{
    return PropertyValue().make_data(v);
}

// An open three-point path. x shifts one corner so paths can differ by tiny or visible amounts,
// and the fill rule can be set to show that equality ignores it.
draw::PainterPath triangle(double x, draw::PainterPath::FillRule rule = draw::PainterPath::FillRule::OddEvenFill)
{
    draw::PainterPath p;
    p.moveTo(0, 0);
    p.lineTo(x, 0);
    p.lineTo(x, 1);
    p.setFillRule(rule);
    return p;
}

// Lets rows write a vector of PitchValue as a brace list, which the PropertyValue constructor
// could not take directly.
PropertyValue pitchValues(std::vector<PitchValue> v)
{
    return PropertyValue(v);
}

// An enumeration with no P_TYPE of its own. B is 3, not 0, so a round trip cannot pass by falling
// back to a default.
enum class UntaggedEnum : int8_t {
    A = 0,
    B = 3,
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
}

// Each constructor sets the tag of its argument's type, and isValid() is false only for UNDEFINED.
// float widens to REAL. UTF-8 text, String and QString all become STRING.
TEST(PropertyValueTests, constructors_set_the_tag_of_their_type)
{
    struct Case {
        PropertyValue value;
        P_TYPE type;
        const char* label;
    };
    const Case cases[] = {
        { PropertyValue(), P_TYPE::UNDEFINED, "default" },
        { PropertyValue(true), P_TYPE::BOOL, "bool" },
        { PropertyValue(7), P_TYPE::INT, "int" },
        { PropertyValue(std::vector<int> { 1, 2 }), P_TYPE::INT_VECTOR, "int list" },
        { PropertyValue(size_t(5)), P_TYPE::SIZE_T, "size" },
        { PropertyValue(1.5), P_TYPE::REAL, "double" },
        { PropertyValue(1.5f), P_TYPE::REAL, "float widens to double" },
        { PropertyValue(String(u"x")), P_TYPE::STRING, "String" },
        { PropertyValue("x"), P_TYPE::STRING, "UTF-8 text" },
        { PropertyValue(QString("x")), P_TYPE::STRING, "QString" },
        { PropertyValue(PointF(1, 2)), P_TYPE::POINT, "point" },
        { PropertyValue(SizeF(1, 2)), P_TYPE::SIZE, "size" },
        { PropertyValue(triangle(1)), P_TYPE::PAINTER_PATH, "painter path" },
        { PropertyValue(ScaleF(1, 2)), P_TYPE::SCALE, "scale" },
        { PropertyValue(Spatium(1)), P_TYPE::SPATIUM, "spatium" },
        { PropertyValue(Millimetre(1)), P_TYPE::MILLIMETRE, "millimetre" },
        { PropertyValue(std::pair<double, double>(1, 2)), P_TYPE::PAIR_REAL, "pair" },
        { PropertyValue(SymId::noSym), P_TYPE::SYM_ID, "symbol" },
        { PropertyValue(Color::BLACK), P_TYPE::COLOR, "colour" },
        { PropertyValue(OrnamentInterval()), P_TYPE::ORNAMENT_INTERVAL, "ornament interval" },
        { PropertyValue(Align()), P_TYPE::ALIGN, "align" },
        { PropertyValue(AlignH::RIGHT), P_TYPE::ALIGN_H, "horizontal align" },
        { PropertyValue(ClefType::G), P_TYPE::CLEF_TYPE, "clef type" },
        { PropertyValue(Fraction(1, 4)), P_TYPE::FRACTION, "fraction" },
        { PropertyValue(DurationTypeWithDots()), P_TYPE::DURATION_TYPE_WITH_DOTS, "duration" },
        { pitchValues({ { 0, 100 } }), P_TYPE::PITCH_VALUES, "pitch values" },
        { PropertyValue(BeatsPerSecond(2.0)), P_TYPE::BEATS_PER_SECOND, "tempo" },
        { PropertyValue(BarLineType::DOUBLE), P_TYPE::BAR_LINE_TYPE, "32-bit enumeration" },
        { PropertyValue(CapoParams::TransposeMode::TAB), P_TYPE::CAPO_TRANSPOSE_MODE, "nested enumeration" },
        { PropertyValue(std::vector<GroupNode> { { 8, 1 } }), P_TYPE::GROUP_NODES, "group nodes" },
        { PropertyValue::fromValue(Align()), P_TYPE::ALIGN, "fromValue of a record" },
        { PropertyValue::fromValue(UntaggedEnum::B), P_TYPE::INT, "untagged enumeration is an int" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.type(), c.type);
        EXPECT_EQ(c.value.isValid(), c.type != P_TYPE::UNDEFINED);
    }
    // fromValue stores the untagged enumeration as int 3, and value<UntaggedEnum>() casts it back.
    EXPECT_EQ(PropertyValue::fromValue(UntaggedEnum::B).value<UntaggedEnum>(), UntaggedEnum::B);
}

TEST(PropertyValueTests, tag_numbers_are_fixed)
{
    // Property and style tables store these numbers.
    EXPECT_EQ(int(P_TYPE::INT_VECTOR), 3);
    // Checks tags from across the table, so inserting or reordering an entry anywhere before them
    // changes one of these numbers.
    EXPECT_EQ(int(P_TYPE::PAINTER_PATH), 9);
    EXPECT_EQ(int(P_TYPE::SYM_ID), 14);
    EXPECT_EQ(int(P_TYPE::REPEAT_PLAY_COUNT_PRESET), 39);
    EXPECT_EQ(int(P_TYPE::FRACTION), 40);
    EXPECT_EQ(int(P_TYPE::PITCH_VALUES), 43);
    EXPECT_EQ(int(P_TYPE::BAR_LINE_TYPE), 47);
    EXPECT_EQ(int(P_TYPE::CAPO_TRANSPOSE_MODE), 73);
    EXPECT_EQ(int(P_TYPE::GROUP_NODES), 74);
    EXPECT_EQ(P_TYPE::TDURATION, P_TYPE::DURATION_TYPE_WITH_DOTS);
    EXPECT_EQ(P_TYPE::TEMPO, P_TYPE::BEATS_PER_SECOND);
    // The tag must fit in one byte.
    EXPECT_EQ(sizeof(P_TYPE), 1u);
}

// A null char pointer gives an empty STRING rather than an undefined value, and it equals a value
// built from "".
TEST(PropertyValueTests, string_from_null_text_is_empty_string)
{
    const PropertyValue fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.type(), P_TYPE::STRING);
    EXPECT_TRUE(fromNull.value<String>().empty());
    EXPECT_TRUE(fromNull == PropertyValue(""));
    EXPECT_EQ(PropertyValue("Bravura Text").value<String>(), String(u"Bravura Text"));
    // UTF-8 input is decoded, so a two-byte sequence becomes one character.
    EXPECT_EQ(PropertyValue("\xc3\xa9").value<String>(), String(u"\u00e9"));
}

// enumToInt widens by the enumeration's storage type. A signed byte is sign-extended (-2 stays
// -2), an unsigned byte is zero-extended (200 stays 200), and 32-bit values are kept. Payloads
// that are not enumerations report isEnum false and -1.
TEST(PropertyValueTests, enumeration_payloads_widen_by_their_storage)
{
    struct Case {
        IArgPtr payload;
        bool isEnum;
        int value;
        const char* label;
    };
    const Case cases[] = {
        { arg(ClefType::INVALID), true, -1, "signed byte -1" },
        { arg(static_cast<ClefType>(-2)), true, -2, "signed byte -2 is sign-extended" },
        { arg(static_cast<DynamicType>(200)), true, 200, "unsigned byte 200 is zero-extended" },
        { arg(static_cast<BarLineType>(70000)), true, 70000, "32-bit" },
        { arg(static_cast<SymId>(3000)), true, 3000, "symbol id" },
        { arg(CapoParams::TransposeMode::TAB), true, 2, "nested 32-bit" },
        { arg(ScaleF(1, 1)), false, -1, "scale" },
        { arg(5), false, -1, "int" },
        { arg(Fraction(1, 2)), false, -1, "fraction" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.payload->isEnum(), c.isEnum);
        EXPECT_EQ(c.payload->enumToInt(), c.value);
    }
}

// Reads convert only between related kinds. A real does not read as an int (2.7 gives 0), and text
// does not parse ("12" gives 0). int, size_t, bool and enumerations convert among themselves.
TEST(PropertyValueTests, reading_as_another_type_converts)
{
    // int
    EXPECT_EQ(PropertyValue(size_t(5)).value<int>(), 5);
    EXPECT_EQ(PropertyValue(true).value<int>(), 1);
    EXPECT_EQ(PropertyValue(KeyMode::UNKNOWN).value<int>(), -1);
    EXPECT_EQ(PropertyValue(static_cast<DynamicType>(200)).toInt(), 200);
    EXPECT_EQ(PropertyValue(2.7).value<int>(), 0);
    EXPECT_EQ(PropertyValue("12").value<int>(), 0);
    EXPECT_EQ(PropertyValue().value<int>(), 0);

    // bool
    EXPECT_TRUE(PropertyValue(2).value<bool>());
    EXPECT_FALSE(PropertyValue(0).value<bool>());
    EXPECT_TRUE(PropertyValue(PlacementV::BELOW).value<bool>());
    EXPECT_FALSE(PropertyValue(PlacementV::ABOVE).value<bool>());
    EXPECT_TRUE(PropertyValue(size_t(1)).value<bool>());
    // A real is not read as bool, so even 1.0 gives false.
    EXPECT_FALSE(PropertyValue(1.0).value<bool>());

    // reals and lengths
    EXPECT_EQ(PropertyValue(Spatium(1.5)).toReal(), 1.5);
    EXPECT_EQ(PropertyValue(Millimetre(2.5)).value<double>(), 2.5);
    // toReal reads REAL, SPATIUM and MILLIMETRE. An int or a tempo gives 0.0.
    EXPECT_EQ(PropertyValue(3).toReal(), 0.0);
    EXPECT_EQ(PropertyValue(BeatsPerSecond(2.0)).toReal(), 0.0);
    EXPECT_EQ(PropertyValue(1.25).value<Spatium>().val(), 1.25);
    EXPECT_EQ(PropertyValue(1.25).value<Millimetre>().val(), 1.25);
    // A real reads as either length, but one length does not read as the other.
    EXPECT_EQ(PropertyValue(Millimetre(1.25)).value<Spatium>().val(), 0.0);

    // enumerations take only ints, cut to their width
    EXPECT_EQ(PropertyValue(258).value<OrnamentStyle>(), OrnamentStyle(2));
    EXPECT_EQ(PropertyValue(255).value<ClefType>(), ClefType::INVALID);
    EXPECT_EQ(PropertyValue(70000).value<BarLineType>(), static_cast<BarLineType>(70000));
    EXPECT_EQ(PropertyValue(1.0).value<SymId>(), SymId::noSym);
    EXPECT_EQ(PropertyValue(DirectionV::UP).value<PlacementV>(), PlacementV::ABOVE);

    // text
    EXPECT_EQ(PropertyValue(Fraction(3, 8)).value<String>(), String(u"3/8"));
    EXPECT_EQ(PropertyValue(Fraction(3, 8)).value<QString>(), QString("3/8"));
    EXPECT_EQ(PropertyValue("abc").value<QString>(), QString("abc"));
    // Only text and fractions read as a String. An int gives an empty string.
    EXPECT_TRUE(PropertyValue(3).value<String>().empty());

    // records never convert
    EXPECT_EQ(PropertyValue(1).value<PointF>(), PointF());
    // Records never convert: an int gives a default PointF, and the text "1/2" is not parsed, so
    // the read gives 0/1.
    EXPECT_TRUE(PropertyValue("1/2").value<Fraction>().identical(Fraction(0, 1)));
}

// Reading a type from an undefined value gives that type's default. Fraction gives 0/1, never 0/0.
TEST(PropertyValueTests, defaults_of_an_undefined_value)
{
    const PropertyValue u;
    EXPECT_TRUE(u.value<Fraction>().identical(Fraction(0, 1)));
    EXPECT_EQ(u.value<OrnamentInterval>().step, IntervalStep::SECOND);
    EXPECT_EQ(u.value<OrnamentInterval>().type, IntervalType::AUTO);
    EXPECT_EQ(int(u.value<DurationTypeWithDots>().type), 15);
    EXPECT_EQ(u.value<DurationTypeWithDots>().dots, 0);
    EXPECT_EQ(int(u.value<Align>().horizontal), 0);
    EXPECT_EQ(int(u.value<Align>().vertical), 0);
    EXPECT_EQ(u.value<Color>(), Color());
    EXPECT_TRUE(u.value<std::vector<int> >().empty());
    EXPECT_EQ(u.value<BeatsPerSecond>().val(), 0.0);
    EXPECT_FALSE(u.value<bool>());
}

// Undefined equals only undefined. int, size_t, bool and enumerations compare as numbers, with
// bool by truth, so true equals 5. Reals use a relative tolerance, so 0 equals only 0. The left
// operand's tag picks the comparison: a millimetre on the left equals a real of the same number,
// but a real on the left never equals a millimetre. Fraction values compare parts as written, so
// 1/2 differs from 2/4.
TEST(PropertyValueTests, equality)
{
    struct Case {
        PropertyValue a, b;
        bool equal;
        const char* label;
    };
    const Case cases[] = {
        { PropertyValue(), PropertyValue(), true, "two undefined" },
        { PropertyValue(), PropertyValue(0), false, "undefined is not int 0" },
        { PropertyValue(0), PropertyValue(), false, "int 0 is not undefined" },
        { PropertyValue(1), PropertyValue(true), true, "int 1 and true" },
        { PropertyValue(0), PropertyValue(false), true, "int 0 and false" },
        { PropertyValue(true), PropertyValue(5), true, "true and int 5" },
        { PropertyValue(true), PropertyValue(PlacementV::BELOW), true, "true and a non-zero enumeration" },
        { PropertyValue(2), PropertyValue(DirectionV::DOWN), true, "int and enumeration" },
        { PropertyValue(DirectionV::DOWN), PropertyValue(2), true, "enumeration and int" },
        { PropertyValue(-1), PropertyValue(ClefType::INVALID), true, "signed enumeration" },
        { PropertyValue(5), PropertyValue(size_t(5)), true, "int and size" },
        { PropertyValue(DirectionV::UP), PropertyValue(PlacementV::BELOW), false, "enumerations of two types" },
        { PropertyValue(DirectionV::UP), PropertyValue(DirectionV::UP), true, "same enumerator" },
        { PropertyValue(Spatium(1.5)), PropertyValue(1.5), true, "spatium and real" },
        { PropertyValue(1.5), PropertyValue(Spatium(1.5)), true, "real and spatium" },
        { PropertyValue(Spatium(1.0)), PropertyValue(Millimetre(1.0)), true, "spatium and millimetre by number" },
        { PropertyValue(0.0), PropertyValue(0.0), true, "real zeros" },
        { PropertyValue(0.0), PropertyValue(1e-12), false, "real zero equals only zero" },
        { PropertyValue(1.0), PropertyValue(1.0 + 5e-10), true, "reals within the relative tolerance" },
        { PropertyValue(Millimetre(2.0)), PropertyValue(2.0), true, "millimetre on the left equals a real" },
        { PropertyValue(2.0), PropertyValue(Millimetre(2.0)), false, "real on the left never equals a millimetre" },
        { PropertyValue(Fraction(1, 2)), PropertyValue(Fraction(1, 2)), true, "same fraction" },
        { PropertyValue(Fraction(1, 2)), PropertyValue(Fraction(2, 4)), false, "fractions compare as written" },
        { PropertyValue(PointF(1, 0)), PropertyValue(PointF(1.00000001, 0)), true, "points within tolerance" },
        { PropertyValue(PointF(0, 0)), PropertyValue(PointF(1e-300, 0)), false, "point zero equals only zero" },
        { PropertyValue("a"), PropertyValue("a"), true, "strings" },
        { PropertyValue("a"), PropertyValue("A"), false, "strings are case-sensitive" },
        { PropertyValue(SizeF(1, 2)), PropertyValue(PointF(1, 2)), false, "different record tags" },
        { PropertyValue(Color::BLACK), PropertyValue(Color::BLACK), true, "colours" },
        { PropertyValue(Color::BLACK), PropertyValue(Color()), false, "valid and invalid colour" },
        { pitchValues({ { 0, 0, false } }), pitchValues({ { 0, 0, true } }), false, "pitch values differ in vibrato" },
        { PropertyValue(OrnamentInterval()), PropertyValue(OrnamentInterval()), true, "ornament intervals" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Every row also checks that != is the exact negation of ==.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(PropertyValueTests, numbers_do_not_equal_unrelated_kinds)
{
    // Read as numbers, a string, a point or a fraction would be 0, which made them
    // equal to int 0, false, any real or spatium 0: a changed property could then
    // count as unchanged and be left out of the file.
    struct Case {
        PropertyValue a, b;
        const char* label;
    };
    const Case cases[] = {
        { PropertyValue(0), PropertyValue("text"), "int 0 and a string" },
        { PropertyValue(false), PropertyValue(PointF(3, 4)), "false and a point" },
        { PropertyValue(0), PropertyValue(5.0), "int 0 and a real" },
        { PropertyValue(0), PropertyValue(Fraction(0, 1)), "int 0 and a zero fraction" },
        { PropertyValue(Spatium(0)), PropertyValue(Color()), "spatium 0 and a colour" },
        { PropertyValue(PointF(3, 4)), PropertyValue(0.0), "point and real 0" },
        { PropertyValue(BeatsPerSecond(2.0)), PropertyValue(0.0), "tempo and real 0" },
        { PropertyValue("0/1"), PropertyValue(Fraction(0, 1)), "string and fraction" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both orders are checked, because the left operand's tag picks the comparison.
        EXPECT_FALSE(c.a == c.b);
        EXPECT_FALSE(c.b == c.a);
    }
}

// Payloads of different types are never equal. SizeF, ScaleF, millimetres and tempi use
// tolerances, under which zero equals only zero, while plain doubles and pairs compare exactly, so
// 0.1 + 0.2 differs from 0.3. Lists compare element by element, and fraction payloads compare by
// value. Paths compare point by point within a fuzzy tolerance and ignore the fill rule.
TEST(PropertyValueTests, payload_equality)
{
    using FillRule = draw::PainterPath::FillRule;
    struct Case {
        IArgPtr a, b;
        bool equal;
        const char* label;
    };
    const Case cases[] = {
        { arg(SizeF(1.0, 2.0)), arg(SizeF(1.0 + 5e-8, 2.0)), true, "sizes within 1e-7" },
        { arg(SizeF(1.0, 2.0)), arg(SizeF(1.0 + 2e-7, 2.0)), false, "sizes beyond 1e-7" },
        { arg(SizeF(0, 0)), arg(SizeF(0, 0)), true, "zero sizes" },
        { arg(SizeF(0, 0)), arg(SizeF(1e-300, 0)), false, "zero size equals only zero" },
        { arg(ScaleF(1.0, 2.0)), arg(ScaleF(1.0, 2.0 + 5e-8)), true, "scales within 1e-7" },
        { arg(Millimetre(1.0)), arg(Millimetre(1.0 + 5e-10)), true, "millimetres within 1e-9" },
        { arg(Millimetre(1.0)), arg(Millimetre(1.0 + 2e-9)), false, "millimetres beyond 1e-9" },
        { arg(Millimetre(0.0)), arg(Millimetre(0.0)), true, "zero millimetres" },
        { arg(Millimetre(0.0)), arg(Millimetre(1e-12)), false, "zero millimetre equals only zero" },
        { arg(BeatsPerSecond(2.0)), arg(BeatsPerSecond(2.0 + 1e-10)), true, "tempi within 1e-9" },
        { arg(Millimetre(1.0)), arg(1.0), false, "millimetre and double payloads" },
        { arg(Millimetre(1.0)), arg(BeatsPerSecond(1.0)), false, "millimetre and tempo payloads" },
        { arg(1.0), arg(1.0 + 1e-15), false, "double payloads compare exactly" },
        { arg(std::pair<double, double>(0.1 + 0.2, 1.0)), arg(std::pair<double, double>(0.3, 1.0)), false, "pairs compare exactly" },
        { arg(std::vector<int> { 1, 2, 3 }), arg(std::vector<int> { 1, 2 }), false, "int lists of two lengths" },
        { arg(std::vector<int> {}), arg(std::vector<int> {}), true, "empty int lists" },
        { arg(std::vector<PitchValue> { { 0, 0 }, { 60, 100 } }), arg(std::vector<PitchValue> { { 0, 0 }, { 60, 100 } }), true, "pitch lists" },
        { arg(std::vector<GroupNode> { { 8, 1 } }), arg(std::vector<GroupNode> { { 8, 2 } }), false, "group nodes differ in action" },
        { arg(std::vector<GroupNode> { { 8, 1 } }), arg(std::vector<GroupNode> { { 8, 1 } }), true, "group nodes" },
        { arg(Fraction(1, 2)), arg(Fraction(2, 4)), true, "fraction payloads compare by value" },
        { arg(triangle(1)), arg(triangle(1 + 1e-12)), true, "paths within the fuzzy tolerance" },
        { arg(triangle(1)), arg(triangle(1.001)), false, "paths with another point" },
        { arg(triangle(1, FillRule::OddEvenFill)), arg(triangle(1, FillRule::WindingFill)), true, "fill rule ignored" },
        { arg(triangle(1)), arg(draw::PainterPath()), false, "paths of two lengths" },
        { arg(DurationTypeWithDots { DurationType::V_QUARTER, 1 }), arg(DurationTypeWithDots { DurationType::V_QUARTER, 2 }), false, "dots" },
        { arg(Align { AlignH::LEFT, AlignV::TOP }), arg(Align { AlignH::LEFT, AlignV::BASELINE }), false, "align second byte" },
        { arg(ClefType::G), arg(ClefType::G), true, "enumerators" },
        { arg(ClefType::G), arg(0), false, "enumeration and int payloads" },
        { arg(String(u"a")), arg(String(u"a")), true, "strings" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a->equal(c.b.get()), c.equal);
        // Each row is also checked in reverse, so equal() must be symmetric for each kind.
        EXPECT_EQ(c.b->equal(c.a.get()), c.equal);
    }
    // A null payload is never equal.
    EXPECT_FALSE(arg(5)->equal(nullptr));

    // NaN never equals anything, not even a copy of itself.
    const IArgPtr nanPayloads[] = {
        arg(std::pair<double, double>(NaN, 1.0)), arg(Millimetre(NaN)), arg(BeatsPerSecond(NaN)), arg(NaN),
    };
    for (const IArgPtr& p : nanPayloads) {
        // The same pointer on both sides, so this checks that the NaN is compared as a number and
        // not by identity.
        EXPECT_FALSE(p->equal(p.get()));
    }
}

// toQVariant uses plain Qt types. size_t becomes int. Spatium, millimetre and tempo become double.
// A scale becomes QSizeF. An interval or align becomes a two-item list. A fraction becomes its
// unreduced text. A duration becomes a map of type and dots, and pitch values become a list of
// maps. Enumerations become ints widened by their storage.
TEST(PropertyValueTests, to_qvariant)
{
    struct Case {
        PropertyValue value;
        QVariant expected;
        const char* label;
    };
    // The expected map for a quarter with one dot, as the duration row below builds it.
    QVariantMap duration;
    duration.insert("type", 4);
    duration.insert("dots", 1);
    QVariantMap point;
    point.insert("time", 60);
    point.insert("pitch", 100);
    point.insert("vibrato", true);

    const Case cases[] = {
        { PropertyValue(), QVariant(), "undefined" },
        { PropertyValue(true), QVariant(true), "bool" },
        { PropertyValue(-3), QVariant(-3), "int" },
        { PropertyValue(size_t(7)), QVariant(7), "size as int" },
        { PropertyValue(std::vector<int> { 1, 2 }), QVariant::fromValue(QList<int> { 1, 2 }), "int list" },
        { PropertyValue(2.5), QVariant(2.5), "real" },
        { PropertyValue(Spatium(1.5)), QVariant(1.5), "spatium" },
        { PropertyValue(Millimetre(3.5)), QVariant(3.5), "millimetre" },
        { PropertyValue(BeatsPerSecond(2.0)), QVariant(2.0), "tempo" },
        { PropertyValue("abc"), QVariant(QString("abc")), "string" },
        { PropertyValue(PointF(1, 2)), QVariant(QPointF(1, 2)), "point" },
        { PropertyValue(SizeF(3, 4)), QVariant(QSizeF(3, 4)), "size" },
        { PropertyValue(ScaleF(0.5, 2)), QVariant(QSizeF(0.5, 2)), "scale as size" },
        { PropertyValue(Color(255, 0, 0)), QVariant(QColor(255, 0, 0)), "colour" },
        { PropertyValue(OrnamentInterval { IntervalStep::THIRD, IntervalType::MINOR }), QVariant(QVariantList { 2, 4 }), "interval" },
        { PropertyValue(Align { AlignH::HCENTER, AlignV::BASELINE }), QVariant(QVariantList { 2, 3 }), "align" },
        { PropertyValue(Fraction(3, 8)), QVariant(QString("3/8")), "fraction" },
        { PropertyValue(Fraction(2, 4)), QVariant(QString("2/4")), "fraction not reduced" },
        { PropertyValue(DurationTypeWithDots { DurationType::V_QUARTER, 1 }), QVariant(duration), "duration" },
        { pitchValues({ { 60, 100, true } }), QVariant(QVariantList { point }), "pitch values" },
        { PropertyValue(ClefType::INVALID), QVariant(-1), "signed enumeration" },
        { PropertyValue(static_cast<DynamicType>(200)), QVariant(200), "unsigned enumeration" },
        { PropertyValue(BarLineType::END_REPEAT), QVariant(8), "32-bit enumeration" },
        { PropertyValue(static_cast<SymId>(42)), QVariant(42), "symbol" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.toQVariant(), c.expected);
    }

    // The pair has no Qt type of its own, so it is read back with value<pair> instead of being
    // compared as a table row.
    const QVariant pair = PropertyValue(std::pair<double, double>(1.5, 2.5)).toQVariant();
    EXPECT_EQ((pair.value<std::pair<double, double> >()), (std::pair<double, double>(1.5, 2.5)));
}

// Painter paths and group nodes have no variant form. Each gives an invalid QVariant and one
// warning. A string given with the duration tag also warns, and it still builds a value from the
// variant's own type.
TEST(PropertyValueTests, kinds_without_variant_form_are_reported)
{
    tes::engraving::testing::LogRecorder log;
    EXPECT_FALSE(PropertyValue(triangle(1)).toQVariant().isValid());
    EXPECT_FALSE(PropertyValue(std::vector<GroupNode> { { 8, 1 } }).toQVariant().isValid());
    // ASSERT stops the test before the contains check if the warning count is wrong.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.contains("WARN|PropertyValue::toQVariant|Not supported!!"));

    // Clears the log so the next check sees only lines written by fromQVariant.
    log.lines.clear();
    const PropertyValue fromString = PropertyValue::fromQVariant(QVariant(QString("x")), P_TYPE::DURATION_TYPE_WITH_DOTS);
    EXPECT_TRUE(log.contains("WARN|PropertyValue::fromQVariant|Not supported!!"));
    EXPECT_EQ(fromString.type(), P_TYPE::STRING) << "built from the variant's own type";
}

TEST(PropertyValueTests, from_qvariant)
{
    struct Case {
        QVariant variant;
        P_TYPE type;
        PropertyValue expected;
        const char* label;
    };
    QVariantMap point;
    point.insert("time", 60);
    point.insert("pitch", 100);

    // The tag decides the target kind. A real rounds to the nearest int (2.6 gives 3). SIZE_T
    // arrives as an INT value. Enumerations and align keep the low byte of an int, so 258 gives 2.
    // With an UNDEFINED tag, or a tag past the table such as 200, the variant's own type decides.
    // Qt types the code does not handle give an undefined value.
    const Case cases[] = {
        { QVariant(1), P_TYPE::BOOL, PropertyValue(true), "bool" },
        { QVariant(7), P_TYPE::INT, PropertyValue(7), "int" },
        { QVariant(7), P_TYPE::SIZE_T, PropertyValue(7), "size arrives as int" },
        { QVariant(2.6), P_TYPE::INT, PropertyValue(3), "real to int rounds" },
        { QVariant::fromValue(QList<int> { 1, 2 }), P_TYPE::INT_VECTOR, PropertyValue(std::vector<int> { 1, 2 }), "int list" },
        { QVariant(QVariantList { 3, 4 }), P_TYPE::INT_VECTOR, PropertyValue(std::vector<int> { 3, 4 }), "list of variants" },
        { QVariant(2.5), P_TYPE::REAL, PropertyValue(2.5), "real" },
        { QVariant(1.5), P_TYPE::SPATIUM, PropertyValue(Spatium(1.5)), "spatium" },
        { QVariant(QString("x")), P_TYPE::STRING, PropertyValue("x"), "string" },
        { QVariant(QPointF(1, 2)), P_TYPE::POINT, PropertyValue(PointF(1, 2)), "point" },
        { QVariant(QSizeF(0.5, 2)), P_TYPE::SCALE, PropertyValue(ScaleF(0.5, 2)), "scale from size" },
        { QVariant(QColor(0, 0, 255)), P_TYPE::COLOR, PropertyValue(Color(0, 0, 255)), "colour" },
        { QVariant(QVariantList { 2, 4 }), P_TYPE::ORNAMENT_INTERVAL,
          PropertyValue(OrnamentInterval { IntervalStep::THIRD, IntervalType::MINOR }), "interval" },
        { QVariant(QVariantList { 258, 3 }), P_TYPE::ALIGN, PropertyValue(Align { AlignH::HCENTER, AlignV::BASELINE }),
          "align keeps the low byte" },
        { QVariant(QString("3/4")), P_TYPE::FRACTION, PropertyValue(Fraction(3, 4)), "fraction" },
        { QVariant(QString("3/x")), P_TYPE::FRACTION, PropertyValue(Fraction(0, 1)), "malformed fraction" },
        { QVariant(258), P_TYPE::ORNAMENT_STYLE, PropertyValue(OrnamentStyle(2)), "byte enumeration keeps the low byte" },
        { QVariant(-2), P_TYPE::CLEF_TYPE, PropertyValue(static_cast<ClefType>(-2)), "signed enumeration" },
        { QVariant(70000), P_TYPE::BAR_LINE_TYPE, PropertyValue(static_cast<BarLineType>(70000)), "32-bit enumeration" },
        { QVariant(QVariantList { point }), P_TYPE::PITCH_VALUES, pitchValues({ { 60, 100, false } }), "pitch values" },
        // Undefined tag: the variant's own type decides.
        { QVariant(true), P_TYPE::UNDEFINED, PropertyValue(true), "own type bool" },
        { QVariant(qulonglong(9)), P_TYPE::UNDEFINED, PropertyValue(9), "own type 64-bit" },
        { QVariant(1.5), P_TYPE::UNDEFINED, PropertyValue(1.5), "own type double" },
        { QVariant(QString("s")), P_TYPE::UNDEFINED, PropertyValue("s"), "own type string" },
        { QVariant(QSize(2, 3)), P_TYPE::UNDEFINED, PropertyValue(SizeF(2, 3)), "own type size" },
        { QVariant(QPoint(2, 3)), P_TYPE::UNDEFINED, PropertyValue(PointF(2, 3)), "own type point" },
        { QVariant(QColor(1, 2, 3)), P_TYPE::UNDEFINED, PropertyValue(Color(1, 2, 3)), "own type colour" },
        { QVariant(), P_TYPE::UNDEFINED, PropertyValue(), "invalid variant" },
        { QVariant(QVariantList { 1 }), P_TYPE::UNDEFINED, PropertyValue(), "other Qt type" },
        { QVariant(5), static_cast<P_TYPE>(200), PropertyValue(5), "tag beyond the table" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PropertyValue v = PropertyValue::fromQVariant(c.variant, c.type);
        // The tag is checked first, because == alone matches across kinds, for example int against
        // bool.
        EXPECT_EQ(v.type(), c.expected.type());
        EXPECT_TRUE(v == c.expected);
    }
}

TEST(PropertyValueTests, non_finite_reals_convert_to_defined_ints)
{
    // Qt turns a real variant into an int by a cast that is undefined for NaN,
    // infinities and out-of-range values; each must give a fixed int instead.
    QVariantMap nanPoint;
    nanPoint.insert("time", NaN);
    nanPoint.insert("pitch", Inf);
    struct Case {
        QVariant variant;
        P_TYPE type;
        PropertyValue expected;
        const char* label;
    };
    // NaN gives 0, and infinities give INT_MAX or INT_MIN. Byte kinds then take the low byte, so
    // 1e300 clamps to INT_MAX, whose low byte 0xFF is -1 as a signed byte, and the align row's Inf
    // gives 255 the same way. NaN read as bool is true.
    const Case cases[] = {
        { QVariant(NaN), P_TYPE::INT, PropertyValue(0), "NaN to int" },
        { QVariant(Inf), P_TYPE::INT, PropertyValue(std::numeric_limits<int>::max()), "infinity to int" },
        { QVariant(-Inf), P_TYPE::SIZE_T, PropertyValue(std::numeric_limits<int>::min()), "minus infinity to size" },
        { QVariant(1e300), P_TYPE::CLEF_TYPE, PropertyValue(static_cast<ClefType>(-1)), "huge real to byte enumeration" },
        { QVariant(float(NaN)), P_TYPE::SYM_ID, PropertyValue(SymId::noSym), "float NaN to symbol" },
        { QVariant(NaN), P_TYPE::BOOL, PropertyValue(true), "NaN to bool" },
        { QVariant(NaN), P_TYPE::REAL, PropertyValue(NaN), "NaN stays a real" },
        { QVariant(QVariantList { NaN, Inf }), P_TYPE::ALIGN, PropertyValue(Align { AlignH::LEFT, AlignV(255) }), "align" },
        { QVariant(QVariantList { nanPoint }), P_TYPE::PITCH_VALUES,
          pitchValues({ { 0, std::numeric_limits<int>::max(), false } }), "pitch point" },
        { QVariant(QVariantList { NaN }), P_TYPE::INT_VECTOR, PropertyValue(std::vector<int> { 0 }), "int list" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PropertyValue v = PropertyValue::fromQVariant(c.variant, c.type);
        EXPECT_EQ(v.type(), c.expected.type());
        // NaN never equals itself, so the REAL row checks isnan instead of ==.
        if (c.type != P_TYPE::REAL) {
            EXPECT_TRUE(v == c.expected);
        } else {
            EXPECT_TRUE(std::isnan(v.toReal()));
        }
    }
    // A NaN real still gives a valid QVariant.
    EXPECT_TRUE(PropertyValue(NaN).toQVariant().isValid());
}

// Align and interval need a list of exactly two items. Three items trip an assertion that is
// logged, and a plain int gives an undefined value.
TEST(PropertyValueTests, two_element_list_of_wrong_size_is_rejected)
{
    tes::engraving::testing::LogRecorder log;
    const PropertyValue v = PropertyValue::fromQVariant(QVariant(QVariantList { 1, 2, 3 }), P_TYPE::ALIGN);
    EXPECT_FALSE(v.isValid());
    EXPECT_TRUE(log.contains("ASSERT FAILED:    l.size() == 2"));
    EXPECT_FALSE(PropertyValue::fromQVariant(QVariant(5), P_TYPE::ORNAMENT_INTERVAL).isValid());
}

// Each value goes through toQVariant and fromQVariant with its own tag and must come back with the
// same tag and an equal value. Fraction 6/8 must stay 6/8: the text keeps it unreduced, and ==
// compares parts as written.
TEST(PropertyValueTests, variant_round_trip_keeps_the_value)
{
    const PropertyValue values[] = {
        PropertyValue(true), PropertyValue(-4), PropertyValue(std::vector<int> { 5, 6 }), PropertyValue(0.125),
        PropertyValue("t\u00e9xt"), PropertyValue(PointF(1, -2)), PropertyValue(SizeF(3, 4)), PropertyValue(ScaleF(2, 2)),
        PropertyValue(Spatium(0.5)), PropertyValue(Millimetre(7)), PropertyValue(std::pair<double, double>(1, 2)),
        PropertyValue(static_cast<SymId>(100)), PropertyValue(Color(10, 20, 30, 40)),
        PropertyValue(OrnamentInterval { IntervalStep::FIFTH, IntervalType::PERFECT }),
        PropertyValue(Align { AlignH::RIGHT, AlignV::BOTTOM }), PropertyValue(Fraction(6, 8)),
        pitchValues({ { 0, 0, false }, { 60, 100, true } }), PropertyValue(BeatsPerSecond(2.5)),
        PropertyValue(ClefType::INVALID), PropertyValue(KeyMode::MINOR), PropertyValue(MeasureNumberPlacement::ON_ALL_STAVES),
        PropertyValue(CapoParams::TransposeMode::STANDARD), PropertyValue(TextStyleType::TITLE),
    };
    for (const PropertyValue& v : values) {
        // The rows have no labels, so the tag number names a failing row.
        SCOPED_TRACE(int(v.type()));
        const PropertyValue back = PropertyValue::fromQVariant(v.toQVariant(), v.type());
        EXPECT_EQ(back.type(), v.type());
        EXPECT_TRUE(back == v);
    }
}

// A pitch map without "vibrato" gives false, and a value that is not a map gives 0, 0, false.
// toQVariant writes exactly the three keys. The list helpers give an empty list for an empty or
// non-list variant and round-trip a curve unchanged.
TEST(PropertyValueTests, pitch_value_variants)
{
    QVariantMap noVibrato;
    noVibrato.insert("time", 60);
    noVibrato.insert("pitch", 100);
    EXPECT_EQ(PitchValue::fromQVariant(noVibrato), PitchValue(60, 100, false));
    EXPECT_EQ(PitchValue::fromQVariant(QVariant(QString("60"))), PitchValue(0, 0, false));

    const QVariantMap m = PitchValue(1, 2, true).toQVariant().toMap();
    EXPECT_EQ(m.size(), 3);
    EXPECT_EQ(m.value("time"), QVariant(1));
    EXPECT_EQ(m.value("pitch"), QVariant(2));
    EXPECT_EQ(m.value("vibrato"), QVariant(true));

    EXPECT_TRUE(pitchValuesFromQVariant(QVariant(QVariantList {})).empty());
    EXPECT_TRUE(pitchValuesFromQVariant(QVariant(7)).empty());
    const PitchValues curve { { 0, 0, false }, { 30, 50, true }, { 60, 100, false } };
    EXPECT_EQ(pitchValuesFromQVariant(pitchValuesToQVariant(curve)), curve);
}
