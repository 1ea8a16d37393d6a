#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

class QColor;
class QString;
class QVariant;

namespace orva::io {
class path_t;
}

namespace orva {
class Val;
using ValList = std::vector<Val>;
using ValMap = std::map<std::string, Val>;

// The framework's dynamically typed value: settings and their defaults, values read
// from JSON configuration files, URI query parameters and values exchanged with the
// user interface. It stores one value of a small closed set of kinds and carries a
// declared type beside it, normally the stored kind; a colour is stored as its text
// under the declared type Color, and setType can set the two apart. Conversions work
// on the stored kind and never fail: what does not apply gives an empty or zero
// value. Copying copies the whole tree.
class Val
{
public:
    enum class Type {
        Undefined = 0,
        Bool,
        Int,
        Int64,
        Double,
        String,
        List,
        Map,
        Color,
    };

    Val() = default;
    Val(bool val);
    Val(int val);
    Val(long val);
    Val(long long val);
    Val(double val);
    Val(const std::string& str);
    Val(std::string&& str);
    Val(const char* str);
    Val(const QString& str);
    Val(const io::path_t& path);
    Val(const ValList& list);
    Val(const ValMap& map);
    // The colour's hexadecimal name, "#rrggbb", or "#aarrggbb" for a translucent
    // colour so that the alpha survives; declared type Color.
    Val(const QColor& color);

    Val(const Val&) = default;
    Val(Val&&) noexcept = default;
    Val& operator=(const Val&) = default;
    Val& operator=(Val&&) noexcept = default;

    Type type() const { return m_type; }
    // Replaces the declared type only; the stored value is untouched.
    void setType(Type t) { m_type = t; }
    // The stored kind; Undefined when nothing is stored.
    Type valueType() const;
    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }

    // Text is true only for the exact text "true"; lists and maps are true, also empty.
    bool toBool() const;
    // A 64-bit value keeps its low 32 bits; a double is truncated and clamped to the
    // 32-bit range (NaN gives 0); text gives its leading decimal integer, or 0 when it
    // does not begin with one or it does not fit.
    int toInt() const;
    // A double is truncated and clamped to the 64-bit range (NaN gives 0); text gives
    // its leading number truncated and clamped likewise, or 0 when it has none.
    int64_t toInt64() const;
    // Text gives its leading number ("C" conventions), or 0 when it has none or the
    // number is beyond the range of a double.
    double toDouble() const;
    float toFloat() const;
    // Doubles in fixed notation with six decimals, then trailing zeros and a trailing
    // point dropped ("2", "0.125"); lists and maps give an empty text.
    std::string toString() const;
    QString toQString() const;
    io::path_t toPath() const;
    ValList toList() const;
    ValMap toMap() const;
    // Parsed from toString by the toolkit's colour-name rules; an invalid colour when
    // the text does not parse.
    QColor toQColor() const;

    // Chosen by the declared type.
    QVariant toQVariant() const;
    // Chosen by the variant's type; an unsupported type gives an empty Val and logs
    // "Not supported type: " with its name.
    static Val fromQVariant(const QVariant& var);

    // Equal declared types and equal stored values (NaN is never equal).
    bool operator==(const Val& v) const;
    bool operator!=(const Val& v) const { return !operator==(v); }
    // Values of different stored kinds are unordered (neither is less).
    bool operator<(const Val& v) const;

private:
    using Storage = std::variant<std::monostate, bool, int, int64_t, double, std::string, ValList, ValMap>;

    Storage m_data;
    Type m_type = Type::Undefined;
};
}
