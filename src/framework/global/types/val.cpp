/*
 * Val stores its value in a std::variant whose alternatives (nothing, bool, int, int64_t, double,
 * text, list, map) valueType maps back to a Type by position, while m_type holds the declared type
 * set by the constructors and setType. The conversions switch on the stored kind and use the local
 * helpers: numberStart with from_chars for parsing that ignores the process locale, clampedTrunc
 * for doubles outside an integer range, and doubleToString for trimmed fixed notation. The
 * QVariant bridge switches on the declared type going out and on the variant's type coming in,
 * recursing through lists and maps.
 */
#include "val.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "global/io/path.h"
#include "global/log.h"

using namespace orva;

namespace {
// Booleans as text, both ways.
const std::string kTrueText = "true";
const std::string kFalseText = "false";

// The alpha travels only when the colour is translucent, so opaque colours keep the
// familiar six-digit name.
std::string colorName(const QColor& color)
{
    // Example: opaque red gives "#ff0000" and a half-transparent red gives "#80ff0000", with the
    // alpha first; toQColor reads either form back.
    const QColor::NameFormat f = color.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb;
    return color.name(f).toStdString();
}

// The start of the number in the text: leading white space skipped, and a '+' that
// from_chars does not take.
const char* numberStart(const std::string& s, const char*& end)
{
    const char* p = s.data();
    end = p + s.size();
    // Skips the bytes that isspace accepts in the "C" locale: space, and tab through carriage
    // return.
    while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
        ++p;
    }
    // A '+' is dropped only when something other than '-' follows it, so "+5" parses as 5 while
    // "+-5" and a lone "+" still fail in from_chars.
    if (p != end && *p == '+' && p + 1 != end && *(p + 1) != '-') {
        ++p;
    }
    return p;
}

// The leading number of the text in the "C" conventions, whatever the process
// locale; false when there is none or it is beyond a double's range.
bool leadingDouble(const std::string& s, double& out)
{
    const char* end = nullptr;
    const char* p = numberStart(s, end);
    // from_chars reads as far as it can and ignores the rest, so "2.5kg" gives 2.5 and "1e3" gives
    // 1000; a number beyond a double's range reports result_out_of_range and the function returns
    // false.
    const auto res = std::from_chars(p, end, out, std::chars_format::general);
    return res.ec == std::errc();
}

bool leadingInt64(const std::string& s, int64_t& out)
{
    const char* end = nullptr;
    const char* p = numberStart(s, end);
    // Base 10 with no point or exponent: "42abc" gives 42, "3.9" gives 3, and a value outside
    // int64_t fails.
    const auto res = std::from_chars(p, end, out, 10);
    return res.ec == std::errc();
}

template<typename I>
I clampedTrunc(double v)
{
    // NaN would make both comparisons below false, so it is caught first.
    if (std::isnan(v)) {
        return 0;
    }
    // The limits as doubles: max() + 1 is a power of two and exact, min() is exact.
    constexpr double upper = -static_cast<double>(std::numeric_limits<I>::min());
    constexpr double lower = static_cast<double>(std::numeric_limits<I>::min());
    // For int, upper is 2^31: 3e9 and +infinity give INT_MAX, and -infinity takes the lower
    // branch.
    if (v >= upper) {
        return std::numeric_limits<I>::max();
    }
    if (v <= lower) {
        return std::numeric_limits<I>::min();
    }
    // Inside the range trunc rounds toward zero: -2.7 gives -2 and 2.7 gives 2.
    return static_cast<I>(std::trunc(v));
}

std::string doubleToString(double v)
{
    std::ostringstream ss;
    // The classic locale keeps the decimal separator a '.' whatever the process locale is.
    ss.imbue(std::locale::classic());
    ss.setf(std::ios::fixed, std::ios::floatfield);
    ss.precision(6);
    ss << v;
    std::string s = ss.str();
    // Fixed output of a finite value always carries six decimals, so 2.0 becomes "2.000000", then
    // "2." and finally "2"; 0.125 becomes "0.125" and 1e-7 collapses to "0". A text such as "inf"
    // does not end in '0' and is left alone.
    if (!s.empty() && s.back() == '0') {
        while (!s.empty() && s.back() == '0') {
            s.pop_back();
        }
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
    }
    return s;
}
}

Val::Val(bool val)
    : m_data(std::in_place_type<bool>, val), m_type(Type::Bool) {}

Val::Val(int val)
    : m_data(std::in_place_type<int>, val), m_type(Type::Int) {}

// Both long and long long go to the int64_t alternative, so the declared type is Int64 even where
// long is 32 bits.
Val::Val(long val)
    : m_data(std::in_place_type<int64_t>, static_cast<int64_t>(val)), m_type(Type::Int64) {}

Val::Val(long long val)
    : m_data(std::in_place_type<int64_t>, static_cast<int64_t>(val)), m_type(Type::Int64) {}

Val::Val(double val)
    : m_data(std::in_place_type<double>, val), m_type(Type::Double) {}

Val::Val(const std::string& str)
    : m_data(std::in_place_type<std::string>, str), m_type(Type::String) {}

Val::Val(std::string&& str)
    : m_data(std::in_place_type<std::string>, std::move(str)), m_type(Type::String) {}

// A null pointer gives an empty text instead of being passed to std::string.
Val::Val(const char* str)
    : m_data(std::in_place_type<std::string>, str ? str : ""), m_type(Type::String) {}

Val::Val(const QString& str)
    : m_data(std::in_place_type<std::string>, str.toStdString()), m_type(Type::String) {}

Val::Val(const io::path_t& path)
    : m_data(std::in_place_type<std::string>, path.toStdString()), m_type(Type::String) {}

Val::Val(const ValList& list)
    : m_data(std::in_place_type<ValList>, list), m_type(Type::List) {}

Val::Val(const ValMap& map)
    : m_data(std::in_place_type<ValMap>, map), m_type(Type::Map) {}

Val::Val(const QColor& color)
    : m_data(std::in_place_type<std::string>, colorName(color)), m_type(Type::Color) {}

Val::Type Val::valueType() const
{
    // The case numbers are the alternatives' positions in Storage, so reordering Storage means
    // changing this switch. Color never comes out, because a colour is stored as text.
    switch (m_data.index()) {
    case 1: return Type::Bool;
    case 2: return Type::Int;
    case 3: return Type::Int64;
    case 4: return Type::Double;
    case 5: return Type::String;
    case 6: return Type::List;
    case 7: return Type::Map;
    default: return Type::Undefined;
    }
}

bool Val::toBool() const
{
    switch (valueType()) {
    case Type::Bool: return std::get<bool>(m_data);
    // Only positive numbers are true: 0 and -1 are false, and so is a double NaN.
    case Type::Int: return std::get<int>(m_data) > 0;
    case Type::Int64: return std::get<int64_t>(m_data) > 0;
    case Type::Double: return std::get<double>(m_data) > 0.0;
    // The comparison is case-sensitive, so "True", "1" and "yes" all give false, as does a
    // colour's text.
    case Type::String: return std::get<std::string>(m_data) == kTrueText;
    case Type::List:
    case Type::Map: return true;
    default: return false;
    }
}

int Val::toInt() const
{
    switch (valueType()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1 : 0;
    case Type::Int: return std::get<int>(m_data);
    // Only the low 32 bits survive: 4294967297 (2^32 + 1) gives 1, and 2^31 gives INT_MIN.
    case Type::Int64: return static_cast<int>(static_cast<uint32_t>(std::get<int64_t>(m_data)));
    case Type::Double: return clampedTrunc<int>(std::get<double>(m_data));
    case Type::String: {
        int64_t v = 0;
        // The text is parsed as a 64-bit integer first, so that a number past the int range can be
        // detected and answered with 0 instead of being clamped: "3000000000" gives 0.
        if (!leadingInt64(std::get<std::string>(m_data), v)
            || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return 0;
        }
        return static_cast<int>(v);
    }
    default: return 0;
    }
}

int64_t Val::toInt64() const
{
    switch (valueType()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1 : 0;
    case Type::Int: return std::get<int>(m_data);
    case Type::Int64: return std::get<int64_t>(m_data);
    case Type::Double: return clampedTrunc<int64_t>(std::get<double>(m_data));
    case Type::String: {
        double v = 0.0;
        // Unlike toInt, the text is read as a double, so exponents and fractions count: "2.9e3"
        // gives 2900 and "-1.5" gives -1. Above about 9.22e18 the clamp gives INT64_MAX.
        return leadingDouble(std::get<std::string>(m_data), v) ? clampedTrunc<int64_t>(v) : 0;
    }
    default: return 0;
    }
}

double Val::toDouble() const
{
    switch (valueType()) {
    case Type::Bool: return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::Int: return std::get<int>(m_data);
    case Type::Int64: return static_cast<double>(std::get<int64_t>(m_data));
    case Type::Double: return std::get<double>(m_data);
    case Type::String: {
        double v = 0.0;
        // Only '.' marks the fraction, so " 1,5" gives 1.
        return leadingDouble(std::get<std::string>(m_data), v) ? v : 0.0;
    }
    default: return 0.0;
    }
}

float Val::toFloat() const
{
    return static_cast<float>(toDouble());
}

std::string Val::toString() const
{
    switch (valueType()) {
    case Type::Bool: return std::get<bool>(m_data) ? kTrueText : kFalseText;
    case Type::Int: return std::to_string(std::get<int>(m_data));
    case Type::Int64: return std::to_string(std::get<int64_t>(m_data));
    case Type::Double: return doubleToString(std::get<double>(m_data));
    case Type::String: return std::get<std::string>(m_data);
    default: return std::string();
    }
}

QString Val::toQString() const
{
    return QString::fromStdString(toString());
}

io::path_t Val::toPath() const
{
    // A Color value also passes this check, because its stored kind is text.
    if (valueType() == Type::String) {
        return io::path_t(std::get<std::string>(m_data));
    }
    return io::path_t();
}

ValList Val::toList() const
{
    if (const ValList* l = std::get_if<ValList>(&m_data)) {
        return *l;
    }
    return ValList();
}

ValMap Val::toMap() const
{
    if (const ValMap* m = std::get_if<ValMap>(&m_data)) {
        return *m;
    }
    return ValMap();
}

QColor Val::toQColor() const
{
    // This goes through toString, so a stored text such as "red" or "#80ff0000" parses, and a
    // number parses from its digits; a list, a map or an empty Val gives empty text and therefore
    // an invalid colour.
    return QColor::fromString(toQString());
}

QVariant Val::toQVariant() const
{
    // The declared type picks the branch and the to* conversions do the rest, so a Val whose type
    // was changed with setType converts its stored value: the text "12" declared Int gives
    // QVariant(12).
    switch (m_type) {
    case Type::Undefined: return QVariant();
    case Type::Bool: return QVariant(toBool());
    case Type::Int: return QVariant(toInt());
    case Type::Int64: return QVariant(static_cast<qlonglong>(toInt64()));
    case Type::Double: return QVariant(toDouble());
    case Type::String: return QVariant(toQString());
    case Type::List: {
        QVariantList list;
        if (const ValList* l = std::get_if<ValList>(&m_data)) {
            list.reserve(qsizetype(l->size()));
            for (const Val& v : *l) {
                list.append(v.toQVariant());
            }
        }
        return list;
    }
    case Type::Map: {
        QVariantMap map;
        if (const ValMap* m = std::get_if<ValMap>(&m_data)) {
            for (const auto& [key, v] : *m) {
                map.insert(QString::fromStdString(key), v.toQVariant());
            }
        }
        return map;
    }
    // Every enumerator has a case, so the return after the switch is reached only by a value
    // outside the enumeration.
    case Type::Color: return QVariant::fromValue(toQColor());
    }
    return QVariant();
}

Val Val::fromQVariant(const QVariant& var)
{
    const int typeId = var.metaType().id();
    switch (typeId) {
    case QMetaType::UnknownType:
        return Val();
    case QMetaType::Bool:
        return Val(var.toBool());
    case QMetaType::Int:
    // Unsigned 32-bit values end up in the signed int alternative.
    case QMetaType::UInt:
        return Val(var.toInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Both 64-bit kinds become Int64 through the long long constructor.
        return Val(static_cast<long long>(var.toLongLong()));
    case QMetaType::Double:
        return Val(var.toDouble());
    case QMetaType::QString:
        return Val(var.toString());
    case QMetaType::QVariantMap: {
        ValMap map;
        const QVariantMap vm = var.toMap();
        for (auto it = vm.cbegin(); it != vm.cend(); ++it) {
            map[it.key().toStdString()] = fromQVariant(it.value());
        }
        return Val(map);
    }
    case QMetaType::QVariantList:
    // A string list arrives through var.toList as a list of text variants, so each item becomes a
    // String Val.
    case QMetaType::QStringList: {
        ValList list;
        const QVariantList vl = var.toList();
        list.reserve(size_t(vl.size()));
        for (const QVariant& v : vl) {
            list.push_back(fromQVariant(v));
        }
        return Val(list);
    }
    case QMetaType::QColor:
        return Val(var.value<QColor>());
    default:
        break;
    }

    LOGE() << "Not supported type: " << var.metaType().name();
    return Val();
}

bool Val::operator==(const Val& v) const
{
    // std::variant equality compares the matching alternatives with their own ==, recursing into
    // lists and maps; a double NaN is therefore unequal to itself, and so is any list that holds
    // one.
    return m_type == v.m_type && m_data == v.m_data;
}

bool Val::operator<(const Val& v) const
{
    // Different stored kinds give false in both directions, so Int 1 and Int64 2 are unordered.
    if (m_data.index() != v.m_data.index()) {
        return false;
    }

    switch (valueType()) {
    // false sorts before true.
    case Type::Bool: return !std::get<bool>(m_data) && std::get<bool>(v.m_data);
    case Type::Int: return std::get<int>(m_data) < std::get<int>(v.m_data);
    case Type::Int64: return std::get<int64_t>(m_data) < std::get<int64_t>(v.m_data);
    case Type::Double: return std::get<double>(m_data) < std::get<double>(v.m_data);
    case Type::String: return std::get<std::string>(m_data) < std::get<std::string>(v.m_data);
    case Type::List: {
        const ValList& a = std::get<ValList>(m_data);
        const ValList& b = std::get<ValList>(v.m_data);
        // Compares element by element with Val::operator<, and a list that is a prefix of another
        // comes first: [1] < [1, 2].
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
    }
    case Type::Map: {
        const ValMap& a = std::get<ValMap>(m_data);
        const ValMap& b = std::get<ValMap>(v.m_data);
        // Both maps are walked in key order. At the first differing key the smaller key decides;
        // at equal keys the values decide.
        auto ia = a.begin();
        auto ib = b.begin();
        for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
            if (ia->first < ib->first) {
                return true;
            }
            if (ib->first < ia->first) {
                return false;
            }
            if (ia->second < ib->second) {
                return true;
            }
            if (ib->second < ia->second) {
                return false;
            }
        }
        // When one map is a prefix of the other, the shorter one is less: {a:1} < {a:1, b:2}.
        // Equal maps give false.
        return ia == a.end() && ib != b.end();
    }
    default: return false;
    }
}
