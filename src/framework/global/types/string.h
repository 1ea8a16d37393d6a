#pragma once

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "global/globaltypes.h"
#include "global/types/bytearray.h"
#include "global/types/char.h"

class QString;

namespace orva {
class StringList;

// A non-owning view of 8-bit text. Views of literals and of parsed XML text end in a
// NUL byte; the number conversions never read past the view's own bytes either way.
class AsciiStringView
{
public:
    constexpr AsciiStringView() = default;
    constexpr AsciiStringView(const char* str)
        : m_size(str ? std::char_traits<char>::length(str) : 0), m_data(str) {}
    constexpr AsciiStringView(const char* str, size_t size)
        : m_size(size), m_data(str) {}

    constexpr const char* ascii() const { return m_data; }
    constexpr size_t size() const { return m_size; }
    constexpr bool empty() const { return m_size == 0; }

    // Out of range: a failed assertion is logged and 0 returned.
    AsciiChar at(size_t i) const;
    bool contains(char c) const;
    // nidx when absent.
    size_t indexOf(char c) const;

    // A null pointer equals only an empty view.
    bool operator==(const char* str) const;

    // strtol in the "C" conventions over the bytes up to the first NUL (or the end of
    // the view); ok only when every one of them was used and the value fits in an int.
    // Otherwise 0. ok may be null.
    int toInt(bool* ok = nullptr, int base = 10) const;
    // strtod in the "C" conventions; trailing text is allowed ("1.5px" gives 1.5 and
    // ok true); ok false and 0 when nothing could be read.
    double toDouble(bool* ok = nullptr) const;

private:
    size_t m_size = 0;
    const char* m_data = nullptr;
};

// Writes the view's bytes.
std::ostream& operator<<(std::ostream& os, const AsciiStringView& v);

// UTF-16 text shared between copies until one of them changes (copy on write).
// Sizes, indexes and counts are in UTF-16 units. Conversion failures end the
// conversion at the bad input, keep what came before and log one error.
class String
{
public:
    // Writable access to the units together with the String that owns them.
    struct Mutator {
        std::u16string& s;
        String* owner = nullptr;

        operator std::u16string&() { return s; }
        std::u16string* operator->() { return &s; }
    };

    String();
    // A null pointer gives an empty String.
    String(const char16_t* str);
    String(const Char& ch);
    // size == nidx copies up to the first NUL unit; a null pointer gives "".
    String(const Char* str, size_t size = nidx);
    String(const QString& str);

    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    // str must not be null.
    String& operator=(const char16_t* str);

    // --- storage and access

    const std::u16string& constStr() const { return *m_data; }
    // Detaches when doDetach is set. The handle is valid until this String is next
    // copied, assigned or changed.
    Mutator mutStr(bool doDetach = true);
    void detach();

    size_t size() const { return m_data->size(); }
    bool empty() const { return m_data->empty(); }
    // Out of range: a failed assertion is logged and Char 0 returned.
    Char at(size_t i) const;
    // No bounds check.
    Char operator[](size_t i) const { return Char((*m_data)[i]); }
    // Detaches; no bounds check.
    char16_t& operator[](size_t i);
    void reserve(size_t n);
    void clear();

    // --- comparison

    bool operator==(const String& s) const { return m_data == s.m_data || *m_data == *s.m_data; }
    // str must not be null.
    bool operator==(const char16_t* str) const;
    // 8-bit ASCII text: a null pointer is never equal; a unit of 0x80 or more stands
    // for '?'; a byte of 0x80 or more fails an assertion and never matches.
    bool operator==(const char* str) const;
    bool operator==(const AsciiStringView& v) const;
    bool operator<(const String& s) const { return *m_data < *s.m_data; }

    // --- appending

    String& append(Char ch);
    String& append(const String& s);
    String& operator+=(const char16_t* str);
    String& operator+=(const String& s) { return append(s); }
    String& operator+=(Char ch) { return append(ch); }
    String& prepend(Char ch);
    String& prepend(const String& s);
    String operator+(const String& s) const;

    // --- conversions

    static String fromUtf8(const char* str);
    static String fromUtf8(std::string_view str);
    static String fromUtf8(const ByteArray& data);
    ByteArray toUtf8() const;

    static String fromStdString(const std::string& str);
    std::string toStdString() const;
    std::u16string toStdU16String() const { return *m_data; }

    // A leading byte-order mark of the same order is skipped; an odd last byte ignored.
    static String fromUtf16LE(const ByteArray& data);
    static String fromUtf16BE(const ByteArray& data);

    // size == nidx reads up to the first 0.
    static String fromUcs4(const char32_t* str, size_t size = nidx);
    static String fromUcs4(char32_t ch);
    std::u32string toStdU32String() const;

    // One unit per byte; size == nidx reads up to the first NUL.
    static String fromAscii(const char* str, size_t size = nidx);
    // One byte per unit, '?' for units above 127 (then ok is false). ok may be null.
    ByteArray toAscii(bool* ok = nullptr) const;

    // Wide characters above U+FFFF become surrogate pairs; above U+10FFFF, U+FFFD.
    static String fromStdWString(const std::wstring& str);
    // One wide character per unit; a surrogate pair stays two wide characters.
    std::wstring toStdWString() const;

    static String fromQString(const QString& str);
    QString toQString() const;

    // --- searching

    bool contains(const Char& ch) const;
    bool contains(const String& str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool contains(const std::wregex& re) const;
    size_t count(const Char& ch) const;
    // Non-overlapping occurrences; an empty needle counts 0.
    size_t count(const String& str) const;
    size_t indexOf(const Char& ch, size_t from = 0) const;
    size_t indexOf(const String& str, size_t from = 0) const;
    size_t indexOf(const char16_t* str, size_t from = 0) const;
    size_t lastIndexOf(const Char& ch, size_t from = nidx) const;
    bool startsWith(const String& str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool startsWith(char16_t ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool endsWith(const String& str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool endsWith(char16_t ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool isEqualIgnoreCase(const String& other) const;

    // --- substrings

    // Empty when pos is beyond the size; count == nidx: to the end.
    String mid(size_t pos, size_t count = nidx) const;
    // The whole String when n is the size or more.
    String left(size_t n) const;
    // Empty (not the whole String) when n is larger than the size.
    String right(size_t n) const;

    // --- splitting

    StringList split(const Char& ch, SplitBehavior behavior = SplitBehavior::KeepEmptyParts) const;
    // An empty separator gives the whole String as the one piece.
    StringList split(const String& str, SplitBehavior behavior = SplitBehavior::KeepEmptyParts) const;
    StringList split(const std::regex& re, SplitBehavior behavior = SplitBehavior::KeepEmptyParts) const;
    StringList search(const std::regex& re, std::initializer_list<int> matches,
                      SplitBehavior behavior = SplitBehavior::KeepEmptyParts) const;
    StringList search(const std::wregex& re, std::initializer_list<int> matches,
                      SplitBehavior behavior = SplitBehavior::KeepEmptyParts) const;

    // --- editing (in place; each detaches before its first change)

    // pos must not exceed the size.
    String& insert(size_t pos, const String& str);
    // The first occurrence only.
    String& remove(const Char& ch);
    String& remove(char16_t ch);
    // count == nidx removes everything from pos; pos must not exceed the size.
    String& remove(size_t pos, size_t count);
    String& chop(size_t n);
    // Cuts a longer String; pads a shorter one with zero units.
    String& truncate(size_t n);
    // Every occurrence, left to right, never searching the inserted text again. Equal
    // texts or an empty before change nothing.
    String& replace(const String& before, const String& after);
    String& replace(char16_t before, char16_t after);
    String& replace(const std::regex& re, const String& after);
    String& replace(const std::wregex& re, const String& after);

    // --- case and white space

    String toLower() const;
    String toUpper() const;
    String trimmed() const;
    String simplified() const;

    // --- formatting: %1 to %9 filled in order; placeholders beyond the arguments are
    // renumbered down so that a following arg() call fills them.

    String arg(const String& val) const;
    String arg(const String& val1, const String& val2) const;
    String arg(const String& val1, const String& val2, const String& val3) const;
    String arg(const String& val1, const String& val2, const String& val3, const String& val4) const;
    String arg(const String& val1, const String& val2, const String& val3, const String& val4,
               const String& val5) const;
    String arg(int val) const;
    String arg(int val1, int val2) const;
    String arg(int val1, int val2, int val3) const;
    String arg(long long val1, long long val2) const;
    String arg(double val) const;
    String arg(double val1, double val2) const;
    void doArgs(std::u16string& out, const std::vector<std::u16string_view>& args) const;

    // Base 16: lower-case digits, negatives as their 32-bit two's complement; any
    // other base: decimal.
    static String number(int n, int base = 10);
    static String number(long long n);
    static String number(size_t n);
    // Fixed-point with prec decimals, trailing zeros and a trailing '.' dropped, "-0"
    // written as "0".
    static String number(double n, int prec = 6);

    // The whole text in the "C" conventions (leading white space, a sign and, in base
    // 16, a 0x prefix allowed; nothing after the number). A text that is not such a
    // number, or whose value is outside the target type, gives 0 and ok false.
    int toInt(bool* ok = nullptr, int base = 10) const;
    unsigned int toUInt(bool* ok = nullptr, int base = 10) const;
    // Trailing text is allowed ("2.5cm" gives 2.5); ok false and 0 when nothing reads.
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;

    // --- XML

    // '"', '&', '<', '>' as entities; tab, line feed, carriage return and units above
    // 31 as they are; other control units dropped.
    static String toXmlEscaped(char16_t c);
    static String toXmlEscaped(const String& s);
    String toXmlEscaped() const;
    // Decimal character references ("&#66;") decoded; other entities, hexadecimal
    // references and numbers beyond U+10FFFF left as they are.
    static String decodeXmlEntities(const String& s);

private:
    std::shared_ptr<std::u16string> m_data;
};

// Writes the UTF-8 form up to its first NUL byte.
std::ostream& operator<<(std::ostream& os, const String& s);
}

template<>
struct std::hash<orva::String> {
    size_t operator()(const orva::String& s) const noexcept
    {
        return std::hash<std::u16string>()(s.constStr());
    }
};

#include "global/types/stringlist.h"
