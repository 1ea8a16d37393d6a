// GCC 12 reports false "maybe uninitialized" warnings from inside <regex> when it
// inlines the expression compiler; they are not about this file's code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "string.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <ostream>

#include <QString>

#include "global/log.h"
#include "global/types/stringlist.h"
#include "global/types/utfcodec.h"
#include "global/types/utfcodec_p.h"

namespace orva {
// ---------------------------------------------------------------------------------
// Number parsing in the "C" conventions, whatever the process locale, and without
// touching the process's locale settings.

namespace {
// One locale object for the "C" conventions, made on the first call and kept for the whole
// process. The parsers below pass it to the _l variants, so a decimal comma in the process locale
// does not change how "1.5" reads.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Reads a whole integer text (a sign, leading white space and the base prefixes that
// strtol accepts). False when the text is empty, has anything after the number, or
// does not fit in 64 bits.
bool parseInteger(const char* text, size_t len, int base, long long& value)
{
    // Empty text is refused here because strtoll_l would report 0 with no error, and end would
    // equal text + 0, so the check below would pass.
    if (!len) {
        return false;
    }
    char* end = const_cast<char*>(text); // left alone by strtoll for a bad base
    // errno is cleared because strtoll_l sets it only on failure; an ERANGE left over from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    const long long v = strtoll_l(text, &end, base, cLocale());
    // The whole text must be used up. With base 10, " 42" gives 42 because leading space is
    // skipped, but "42 " and "12abc" fail because end stops short. An embedded NUL also fails,
    // since parsing stops before text + len. Base 0 takes prefixes, so "0x1A" gives 26.
    if (end != text + len || errno == ERANGE || errno == EINVAL) {
        return false;
    }
    value = v;
    return true;
}

// Reads a real number from the start of the text; trailing text is allowed. False
// when nothing could be read.
bool parseReal(const char* text, double& value)
{
    // end starts at text so that reading nothing can be detected by comparing the two afterwards.
    char* end = const_cast<char*>(text);
    const double v = strtod_l(text, &end, cLocale());
    // Trailing text is accepted, so "3.5abc" gives 3.5. Both "abc" and "" leave end at text and
    // fail.
    if (end == text) {
        return false;
    }
    value = v;
    return true;
}

// Narrows the 64-bit result to T and reports failure with 0, both for unreadable text and for
// values outside T. For int, "3000000000" parses but is above INT_MAX; for unsigned int, "-1" is
// below 0; both give 0 with ok false.
template<typename T>
T rangedInteger(const char* text, size_t len, int base, bool* ok)
{
    long long v = 0;
    const bool parsed = parseInteger(text, len, base, v);
    const bool inRange = parsed && v >= static_cast<long long>(std::numeric_limits<T>::min())
                         && v <= static_cast<long long>(std::numeric_limits<T>::max());
    // ok is optional; a null pointer means the caller wants only the value.
    if (ok) {
        *ok = inRange;
    }
    return inRange ? static_cast<T>(v) : T(0);
}

// The bytes of a view up to its first NUL, NUL-terminated, so that the C parsers
// never read past the view.
class ViewText
{
public:
    // Views are not NUL-terminated, so their bytes are copied. A NUL inside the view ends the
    // copied text, so "12\0 34" reads as "12".
    explicit ViewText(const AsciiStringView& v)
    {
        const char* p = v.ascii();
        size_t n = 0;
        // A null view gives an empty text, which the parsers reject.
        if (p) {
            const void* nul = std::memchr(p, 0, v.size());
            n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : v.size();
        }
        // Texts under 64 bytes (63 characters plus the terminator) use the inline buffer, so a
        // short number needs no allocation; longer ones go to m_big.
        if (n < sizeof(m_small)) {
            if (n) {
                std::memcpy(m_small, p, n);
            }
            m_small[n] = 0;
            m_text = m_small;
        } else {
            m_big.assign(p, n);
            // m_text points into this object's own members, so the pointer is good only while this
            // ViewText lives.
            m_text = m_big.c_str();
        }
        m_len = n;
    }

    const char* text() const { return m_text; }
    size_t size() const { return m_len; }

private:
    char m_small[64];
    std::string m_big;
    const char* m_text = nullptr;
    size_t m_len = 0;
};

inline char16_t lower(char16_t c)
{
    return Char::toLower(c);
}

// Compares single UTF-16 units. Equal units always match; under CaseInsensitive the lowered forms
// of the two units are compared.
bool unitsEqual(char16_t a, char16_t b, CaseSensitivity cs)
{
    return a == b || (cs == CaseSensitivity::CaseInsensitive && lower(a) == lower(b));
}

// Lowers a copy unit by unit, so the result keeps the length of s and the input is left unchanged.
std::u16string lowered(const std::u16string& s)
{
    std::u16string r(s);
    for (char16_t& c : r) {
        c = lower(c);
    }
    return r;
}

// Space and the controls 0x09 to 0x0D (tab, line feed, vertical tab, form feed, carriage return)
// count without asking the C library; iswspace adds whatever else the current C locale treats as
// space.
bool isTrimSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || std::iswspace(static_cast<wint_t>(c));
}

// Every split and search applies SkipEmptyParts here, so they all drop empty pieces the same way.
// With KeepEmptyParts, "a,,b" split on ',' gives "a", "", "b".
void addPiece(StringList& list, String&& piece, SplitBehavior behavior)
{
    if (behavior == SplitBehavior::SkipEmptyParts && piece.empty()) {
        return;
    }
    list.push_back(std::move(piece));
}

// With submatch -1 the iterator yields the text between matches, which is a split. With 0 or
// higher it yields the whole match or a group, one piece per index per match. fromStd turns each
// std piece back into a String.
template<typename Str, typename Re, typename FromStd>
StringList regexTokens(const Str& text, const Re& re, const std::vector<int>& matches, SplitBehavior behavior,
                       FromStd fromStd)
{
    StringList result;
    using It = std::regex_token_iterator<typename Str::const_iterator>;
    for (It it(text.begin(), text.end(), re, matches), end; it != end; ++it) {
        addPiece(result, fromStd(it->str()), behavior);
    }
    return result;
}

// Splits a code point above U+FFFF into a surrogate pair; adding 0xD7C0 folds the subtraction of
// 0x10000 into the high-surrogate offset. For U+1F600, 0x1F600 >> 10 is 0x7D, plus 0xD7C0 gives
// 0xD83D; 0x1F600 & 0x3FF is 0x200, or 0xDC00 gives 0xDE00.
void appendSurrogates(std::u16string& out, char32_t cp)
{
    out.push_back(static_cast<char16_t>((cp >> 10) + 0xD7C0));
    out.push_back(static_cast<char16_t>((cp & 0x3FF) | 0xDC00));
}
}

// ---------------------------------------------------------------------------------
// AsciiStringView

AsciiChar AsciiStringView::at(size_t i) const
{
    // When the index check fails, a default AsciiChar is returned instead of reading past the
    // view.
    ON_ASSERT_FAILED(i < size()) {
        return AsciiChar();
    }
    return AsciiChar(m_data[i]);
}

bool AsciiStringView::contains(char c) const
{
    return indexOf(c) != nidx;
}

size_t AsciiStringView::indexOf(char c) const
{
    // A null view has no bytes to scan, so memchr is never given a null pointer.
    if (!m_data) {
        return nidx;
    }
    const void* p = std::memchr(m_data, c, m_size);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - m_data) : nidx;
}

bool AsciiStringView::operator==(const char* str) const
{
    // A null C string equals only an empty view.
    if (!str) {
        return m_size == 0;
    }
    const size_t len = std::strlen(str);
    if (len != m_size) {
        return false;
    }
    // Lengths are compared first, and an empty text skips memcmp, so a null view pointer never
    // reaches it.
    return len == 0 || std::memcmp(m_data, str, len) == 0;
}

int AsciiStringView::toInt(bool* ok, int base) const
{
    // ViewText makes a terminated copy that lives until this call returns.
    const ViewText t(*this);
    return rangedInteger<int>(t.text(), t.size(), base, ok);
}

double AsciiStringView::toDouble(bool* ok) const
{
    double v = 0.0;
    // The ViewText temporary lives to the end of this full expression, so the pointer handed to
    // parseReal stays valid. A null view is refused before any copy is made.
    const bool read = m_data && parseReal(ViewText(*this).text(), v);
    if (ok) {
        *ok = read;
    }
    return read ? v : 0.0;
}

std::ostream& operator<<(std::ostream& os, const AsciiStringView& v)
{
    // Nothing is written for an empty view, so a null pointer never reaches write.
    if (v.size()) {
        os.write(v.ascii(), static_cast<std::streamsize>(v.size()));
    }
    return os;
}

// ---------------------------------------------------------------------------------
// String: storage

String::String()
    : m_data(std::make_shared<std::u16string>())
{
}

// A null pointer gives an empty String instead of a read through null.
String::String(const char16_t* str)
    : m_data(str ? std::make_shared<std::u16string>(str) : std::make_shared<std::u16string>())
{
}

String::String(const Char& ch)
    : m_data(std::make_shared<std::u16string>(1, ch.unicode()))
{
}

// A size of nidx means the array is NUL-terminated and its length is counted here; an explicit
// size copies exactly that many units, NULs included.
String::String(const Char* str, size_t size)
    : m_data(std::make_shared<std::u16string>())
{
    if (!str) {
        return;
    }
    if (size == nidx) {
        size = 0;
        while (str[size].unicode() != 0) {
            ++size;
        }
    }
    m_data->resize(size);
    for (size_t i = 0; i < size; ++i) {
        (*m_data)[i] = str[i].unicode();
    }
}

// Delegates to fromQString, which copies the QString's UTF-16 units.
String::String(const QString& str)
    : String(fromQString(str))
{
}

String& String::operator=(const char16_t* str)
{
    // A sole owner overwrites its buffer in place and keeps the capacity; a shared buffer is left
    // to its other holders.
    if (m_data && m_data.use_count() == 1) {
        *m_data = str;
    } else {
        // Replacing the whole text: a fresh buffer instead of a copy to overwrite.
        m_data = std::make_shared<std::u16string>(str);
    }
    return *this;
}

// mutStr(false) skips the detach. Every call in this file that passes false is on a String it has
// just created, whose buffer no other String holds.
String::Mutator String::mutStr(bool doDetach)
{
    if (doDetach) {
        detach();
    }
    return Mutator { *m_data, this };
}

// Copies of a String share one buffer, and the first change through any of them copies it, so the
// others keep their text. A null buffer or a sole owner has nothing to copy.
void String::detach()
{
    if (!m_data || m_data.use_count() == 1) {
        return;
    }
    m_data = std::make_shared<std::u16string>(*m_data);
}

// When the index check fails, a default Char is returned.
Char String::at(size_t i) const
{
    ON_ASSERT_FAILED(i < size()) {
        return Char();
    }
    return Char((*m_data)[i]);
}

// Detaches even when the caller only reads, because the returned reference may be written through;
// the index is not checked.
char16_t& String::operator[](size_t i)
{
    detach();
    return (*m_data)[i];
}

// Detaches first so that the reserved capacity belongs to this String's own buffer.
void String::reserve(size_t n)
{
    detach();
    m_data->reserve(n);
}

void String::clear()
{
    // A sole owner clears in place and keeps the capacity; otherwise a new empty buffer is taken
    // so the other holders keep their text.
    if (m_data.use_count() == 1) {
        m_data->clear();
    } else {
        m_data = std::make_shared<std::u16string>();
    }
}

// ---------------------------------------------------------------------------------
// String: comparison

bool String::operator==(const char16_t* str) const
{
    return *m_data == str;
}

// A null C string never compares equal, not even to an empty String, unlike the AsciiStringView
// comparison where null equals empty.
bool String::operator==(const char* str) const
{
    if (!str) {
        return false;
    }
    // Units are compared one for one with bytes, so any difference in length means no match.
    const AsciiStringView v(str);
    if (v.size() != size()) {
        return false;
    }
    const std::u16string& s = *m_data;
    for (size_t i = 0; i < v.size(); ++i) {
        // Non-ASCII bytes in str fail the assertion and compare unequal.
        ON_ASSERT_FAILED(Char::isAscii(v.at(i))) {
            return false;
        }
        // Units at or above 0x80 in this String are compared as '?'.
        const char16_t u = s[i] < 0x80 ? s[i] : u'?';
        if (u != static_cast<unsigned char>(v.ascii()[i])) {
            return false;
        }
    }
    return true;
}

// Same rule as the C string comparison, but without the assertion on non-ASCII bytes in the view.
bool String::operator==(const AsciiStringView& v) const
{
    if (v.size() != size()) {
        return false;
    }
    const std::u16string& s = *m_data;
    for (size_t i = 0; i < v.size(); ++i) {
        const char16_t u = s[i] < 0x80 ? s[i] : u'?';
        if (u != static_cast<unsigned char>(v.ascii()[i])) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------
// String: appending

String& String::append(Char ch)
{
    // Every edit detaches first, so copies sharing the buffer are not affected.
    detach();
    m_data->push_back(ch.unicode());
    return *this;
}

String& String::append(const String& s)
{
    // Appending a String to itself works, since std::u16string::append copes with its own
    // contents.
    detach();
    m_data->append(*s.m_data);
    return *this;
}

String& String::operator+=(const char16_t* str)
{
    detach();
    m_data->append(str);
    return *this;
}

String& String::prepend(Char ch)
{
    detach();
    m_data->insert(m_data->begin(), ch.unicode());
    return *this;
}

String& String::prepend(const String& s)
{
    // Inserts at position 0, shifting the existing units right.
    detach();
    m_data->insert(0, *s.m_data);
    return *this;
}

String String::operator+(const String& s) const
{
    // Builds a fresh String with the total capacity reserved, so neither operand is changed or
    // detached.
    String r;
    r.m_data->reserve(size() + s.size());
    r.m_data->append(*m_data);
    r.m_data->append(*s.m_data);
    return r;
}

// ---------------------------------------------------------------------------------
// String: conversions

String String::fromUtf8(const char* str)
{
    // A null pointer gives an empty String.
    if (!str) {
        return String();
    }
    return fromUtf8(std::string_view(str));
}

String String::fromUtf8(std::string_view str)
{
    // The new String owns its buffer, so the decoder writes into it without a detach.
    String s;
    UtfCodec::utf8to16(str, *s.m_data);
    return s;
}

String String::fromUtf8(const ByteArray& data)
{
    if (data.empty()) {
        return String();
    }
    return fromUtf8(std::string_view(data.constChar(), data.size()));
}

ByteArray String::toUtf8() const
{
    // Encoded straight into the array's own buffer, then the trailing zero put back.
    ByteArray ba;
    std::vector<uint8_t>& v = ba.vdata();
    v.clear();
    utfinternal::utf16to8(*m_data, v);
    v.push_back(0);
    return ba;
}

// The bytes of the std::string are taken as UTF-8.
String String::fromStdString(const std::string& str)
{
    return fromUtf8(std::string_view(str));
}

std::string String::toStdString() const
{
    std::string s;
    UtfCodec::utf16to8(*m_data, s);
    return s;
}

static String fromUtf16Bytes(const ByteArray& data, bool littleEndian)
{
    // Fewer than two bytes hold no complete unit, so the result is empty.
    const size_t n = data.size();
    if (n < 2) {
        return String();
    }

    const uint8_t* b = data.constData();
    String s;
    std::u16string& out = s.mutStr(false);
    out.reserve(n / 2);

    size_t i = 0;
    // Only a byte order mark in the requested order is skipped. One in the other order is decoded
    // as a character: FE FF read as little-endian gives U+FFFE.
    const bool bom = littleEndian ? (b[0] == 0xFF && b[1] == 0xFE) : (b[0] == 0xFE && b[1] == 0xFF);
    if (bom) {
        i = 2;
    }
    // The loop stops while a full pair remains, so an odd final byte is dropped. Bytes 41 00 42
    // read as little-endian give "A".
    for (; i + 1 < n; i += 2) {
        const char16_t lo = littleEndian ? b[i] : b[i + 1];
        const char16_t hi = littleEndian ? b[i + 1] : b[i];
        out.push_back(static_cast<char16_t>((hi << 8) | lo));
    }
    return s;
}

String String::fromUtf16LE(const ByteArray& data)
{
    return fromUtf16Bytes(data, true);
}

String String::fromUtf16BE(const ByteArray& data)
{
    return fromUtf16Bytes(data, false);
}

// Goes through UTF-8: the code points become UTF-8 and then UTF-16, so UtfCodec decides how
// unpaired or out-of-range values come out. A size of nidx means the array ends at a zero.
String String::fromUcs4(const char32_t* str, size_t size)
{
    if (!str) {
        return String();
    }
    if (size == nidx) {
        size = std::char_traits<char32_t>::length(str);
    }
    std::string u8;
    UtfCodec::utf32to8(std::u32string_view(str, size), u8);
    return fromUtf8(std::string_view(u8));
}

// A single code point such as U+1F600 becomes a two-unit String.
String String::fromUcs4(char32_t ch)
{
    return fromUcs4(&ch, 1);
}

// Also goes through UTF-8, which turns surrogate pairs back into single code points.
std::u32string String::toStdU32String() const
{
    std::string u8;
    UtfCodec::utf16to8(*m_data, u8);
    std::u32string u32;
    UtfCodec::utf8to32(u8, u32);
    return u32;
}

// Each byte is widened as unsigned, so byte 0xE9 becomes U+00E9; no UTF-8 decoding takes place.
String String::fromAscii(const char* str, size_t size)
{
    if (!str) {
        return String();
    }
    if (size == nidx) {
        size = std::strlen(str);
    }
    String s;
    std::u16string& out = s.mutStr(false);
    out.resize(size);
    for (size_t i = 0; i < size; ++i) {
        out[i] = static_cast<unsigned char>(str[i]);
    }
    return s;
}

ByteArray String::toAscii(bool* ok) const
{
    // ok starts true and turns false at the first unit Char::toAscii rejects; the remaining units
    // are still converted.
    if (ok) {
        *ok = true;
    }
    const size_t n = size();
    ByteArray ba(n);
    uint8_t* out = ba.data();
    const std::u16string& s = *m_data;
    for (size_t i = 0; i < n; ++i) {
        bool unitOk = true;
        out[i] = static_cast<uint8_t>(Char::toAscii(s[i], &unitOk));
        if (!unitOk && ok) {
            *ok = false;
        }
    }
    return ba;
}

String String::fromStdWString(const std::wstring& str)
{
    String s;
    std::u16string& out = s.mutStr(false);
    out.reserve(str.size());
    for (wchar_t wc : str) {
        const auto cp = static_cast<std::make_unsigned_t<wchar_t> >(wc);
        // With a 16-bit wchar_t every value takes this branch, so surrogate units pass through
        // unchanged and stay paired.
        if (cp <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(cp));
        } else if (cp <= 0x10FFFF) {
            // A wide character beyond the 16-bit plane is a code point of its own.
            appendSurrogates(out, static_cast<char32_t>(cp));
        } else {
            // Values past U+10FFFF have no UTF-16 form and become U+FFFD.
            out.push_back(u'\xFFFD');
        }
    }
    return s;
}

// Each UTF-16 unit becomes one wchar_t, so a character outside the 16-bit plane appears as its two
// surrogate units even where wchar_t is 32 bits wide.
std::wstring String::toStdWString() const
{
    const std::u16string& s = *m_data;
    std::wstring w;
    w.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        w[i] = static_cast<wchar_t>(s[i]);
    }
    return w;
}

// QChar and char16_t are both 16-bit units, so the QString's data is copied unit for unit without
// conversion.
String String::fromQString(const QString& str)
{
    String s;
    s.m_data->assign(reinterpret_cast<const char16_t*>(str.constData()), static_cast<size_t>(str.size()));
    return s;
}

// QString copies the units it is given, so the result does not share this String's buffer.
QString String::toQString() const
{
    return QString(reinterpret_cast<const QChar*>(m_data->data()), static_cast<qsizetype>(m_data->size()));
}

std::ostream& operator<<(std::ostream& os, const String& s)
{
    // Up to the first NUL, as C text would end.
    os << s.toStdString().c_str();
    return os;
}

// ---------------------------------------------------------------------------------
// String: searching

bool String::contains(const Char& ch) const
{
    return m_data->find(ch.unicode()) != std::u16string::npos;
}

bool String::contains(const String& str, CaseSensitivity cs) const
{
    // An empty needle is contained in every String, the empty one included.
    if (str.empty()) {
        return true;
    }
    if (cs == CaseSensitivity::CaseSensitive) {
        return m_data->find(*str.m_data) != std::u16string::npos;
    }
    // Case-insensitive search lowers copies of both texts, which allocates two strings on each
    // call.
    return lowered(*m_data).find(lowered(*str.m_data)) != std::u16string::npos;
}

bool String::contains(const std::wregex& re) const
{
    // The text is converted to std::wstring first; regex_search matches anywhere in it, not only
    // across the whole text.
    return std::regex_search(toStdWString(), re);
}

size_t String::count(const Char& ch) const
{
    return static_cast<size_t>(std::count(m_data->begin(), m_data->end(), ch.unicode()));
}

size_t String::count(const String& str) const
{
    // An empty needle counts as 0, not as one match per position.
    if (str.empty()) {
        return 0;
    }
    size_t n = 0;
    size_t pos = m_data->find(*str.m_data);
    while (pos != std::u16string::npos) {
        ++n;
        // The search resumes past each match, so matches do not overlap: "aaaa" holds "aa" twice,
        // not three times.
        pos = m_data->find(*str.m_data, pos + str.size());
    }
    return n;
}

size_t String::indexOf(const Char& ch, size_t from) const
{
    return m_data->find(ch.unicode(), from);
}

size_t String::indexOf(const String& str, size_t from) const
{
    return m_data->find(*str.m_data, from);
}

size_t String::indexOf(const char16_t* str, size_t from) const
{
    return m_data->find(str, from);
}

size_t String::lastIndexOf(const Char& ch, size_t from) const
{
    // An empty string is answered here because size() - 1 would wrap to the largest size_t.
    if (m_data->empty()) {
        return nidx;
    }
    // from is clamped to the last index, so any from at or past the end searches the whole string
    // backwards.
    return m_data->rfind(ch.unicode(), std::min(from, m_data->size() - 1));
}

bool String::startsWith(const String& str, CaseSensitivity cs) const
{
    // An empty prefix always matches; a prefix longer than the string never does.
    const size_t n = str.size();
    if (n > size()) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!unitsEqual((*m_data)[i], (*str.m_data)[i], cs)) {
            return false;
        }
    }
    return true;
}

bool String::startsWith(char16_t ch, CaseSensitivity cs) const
{
    // An empty string starts with no character.
    return !empty() && unitsEqual(m_data->front(), ch, cs);
}

bool String::endsWith(const String& str, CaseSensitivity cs) const
{
    const size_t n = str.size();
    if (n > size()) {
        return false;
    }
    // offset is where the suffix would begin: for "abcde" and "de" the comparison starts at index
    // 3.
    const size_t offset = size() - n;
    for (size_t i = 0; i < n; ++i) {
        if (!unitsEqual((*m_data)[offset + i], (*str.m_data)[i], cs)) {
            return false;
        }
    }
    return true;
}

bool String::endsWith(char16_t ch, CaseSensitivity cs) const
{
    return !empty() && unitsEqual(m_data->back(), ch, cs);
}

bool String::isEqualIgnoreCase(const String& other) const
{
    // Different lengths fail at once; otherwise the units are compared pairwise under the same
    // per-unit rule as unitsEqual.
    if (size() != other.size()) {
        return false;
    }
    for (size_t i = 0; i < size(); ++i) {
        if (!unitsEqual((*m_data)[i], (*other.m_data)[i], CaseSensitivity::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------
// String: substrings

String String::mid(size_t pos, size_t count) const
{
    String s;
    // A pos at or past the end gives an empty String; otherwise assign clips count to the units
    // left, so a count running past the end takes the rest.
    if (pos < size()) {
        s.m_data->assign(*m_data, pos, count);
    }
    return s;
}

String String::left(size_t n) const
{
    // With n past the size, left(n) returns the whole string, since mid clips the count.
    return mid(0, n);
}

String String::right(size_t n) const
{
    // Unsigned on purpose: n beyond the size wraps to a position past the end.
    return mid(size() - n);
}

// ---------------------------------------------------------------------------------
// String: splitting

StringList String::split(const Char& ch, SplitBehavior behavior) const
{
    StringList result;
    size_t current = 0;
    size_t i = m_data->find(ch.unicode());
    while (i != std::u16string::npos) {
        // Each piece runs up to the separator, and current moves one past it, so the separator is
        // not included in any piece.
        addPiece(result, mid(current, i - current), behavior);
        current = i + 1;
        i = m_data->find(ch.unicode(), current);
    }
    // The text after the last separator is always a piece: "a," gives "a" and "", and an empty
    // String gives one empty piece unless empty parts are skipped.
    addPiece(result, mid(current), behavior);
    return result;
}

StringList String::split(const String& str, SplitBehavior behavior) const
{
    StringList result;
    if (str.empty()) {
        // An empty separator occurs everywhere and would never let the scan move on.
        addPiece(result, String(*this), behavior);
        return result;
    }
    size_t current = 0;
    size_t i = m_data->find(*str.m_data);
    while (i != std::u16string::npos) {
        addPiece(result, mid(current, i - current), behavior);
        // Advances by the separator's full length, so "a--b" split on "--" gives "a" and "b".
        current = i + str.size();
        i = m_data->find(*str.m_data, current);
    }
    addPiece(result, mid(current), behavior);
    return result;
}

StringList String::split(const std::regex& re, SplitBehavior behavior) const
{
    // The regex runs on the UTF-8 form, so a pattern such as "." matches single bytes, not
    // characters.
    return regexTokens(toStdString(), re, { -1 }, behavior,
                       [](const std::string& s) { return String::fromStdString(s); });
}

StringList String::search(const std::regex& re, std::initializer_list<int> matches, SplitBehavior behavior) const
{
    // Each index in matches picks a submatch: {1} gives group 1 of every match, and {0, 1} gives
    // the whole match and then group 1.
    return regexTokens(toStdString(), re, std::vector<int>(matches), behavior,
                       [](const std::string& s) { return String::fromStdString(s); });
}

StringList String::search(const std::wregex& re, std::initializer_list<int> matches, SplitBehavior behavior) const
{
    // The wide version works on wchar_t, so its pattern sees whole units instead of UTF-8 bytes.
    return regexTokens(toStdWString(), re, std::vector<int>(matches), behavior,
                       [](const std::wstring& s) { return String::fromStdWString(s); });
}

// ---------------------------------------------------------------------------------
// String: editing

String& String::insert(size_t pos, const String& str)
{
    // A position past the end leaves the String unchanged; pos equal to size appends.
    ON_ASSERT_FAILED(pos <= size()) {
        return *this;
    }
    detach();
    m_data->insert(pos, *str.m_data);
    return *this;
}

String& String::remove(const Char& ch)
{
    return remove(ch.unicode());
}

String& String::remove(char16_t ch)
{
    // Only the first occurrence is removed. When there is none, the buffer is not detached.
    const size_t i = m_data->find(ch);
    if (i == std::u16string::npos) {
        return *this;
    }
    detach();
    m_data->erase(i, 1);
    return *this;
}

String& String::remove(size_t pos, size_t count)
{
    // A count running past the end is clipped by erase: "abcdef".remove(4, 10) leaves "abcd".
    ON_ASSERT_FAILED(pos <= size()) {
        return *this;
    }
    detach();
    m_data->erase(pos, count);
    return *this;
}

String& String::chop(size_t n)
{
    detach();
    // Removing n or more units empties the string: "abc".chop(1) gives "ab" and chop(5) gives "".
    m_data->resize(n >= size() ? 0 : size() - n);
    return *this;
}

String& String::truncate(size_t n)
{
    detach();
    // An n above the size pads with NUL units: "ab".truncate(4) gives "ab" followed by two NULs.
    m_data->resize(n, u'\0');
    return *this;
}

String& String::replace(const String& before, const String& after)
{
    // An empty before would match at every position and never advance. Equal texts leave the
    // string as it is, without a detach.
    if (before == after || before.empty()) {
        return *this;
    }
    // Copies: either may share this String's buffer, or be this String itself.
    const std::u16string b = *before.m_data;
    const std::u16string a = *after.m_data;

    detach();
    std::u16string& s = *m_data;
    size_t pos = s.find(b);
    while (pos != std::u16string::npos) {
        s.replace(pos, b.size(), a);
        // The search resumes after the inserted text, so an after that contains before is not
        // replaced again: replacing "a" with "aa" in "ab" gives "aab" and stops.
        pos = s.find(b, pos + a.size());
    }
    return *this;
}

String& String::replace(char16_t before, char16_t after)
{
    // When there is nothing to change, no detach happens, so shared copies stay shared.
    if (before == after || m_data->find(before) == std::u16string::npos) {
        return *this;
    }
    detach();
    std::replace(m_data->begin(), m_data->end(), before, after);
    return *this;
}

// Goes through UTF-8. after is a regex_replace format string, so "$1" in it stands for group 1 and
// "$$" for a dollar sign.
String& String::replace(const std::regex& re, const String& after)
{
    *this = fromStdString(std::regex_replace(toStdString(), re, after.toStdString()));
    return *this;
}

// The same in wide characters, with the pattern seeing whole units.
String& String::replace(const std::wregex& re, const String& after)
{
    *this = fromStdWString(std::regex_replace(toStdWString(), re, after.toStdWString()));
    return *this;
}

// ---------------------------------------------------------------------------------
// String: case and white space

String String::toLower() const
{
    // Case mapping is left to QString, so it follows Qt's tables rather than the per-unit
    // Char::toLower used for case-insensitive comparison.
    return fromQString(toQString().toLower());
}

String String::toUpper() const
{
    return fromQString(toQString().toUpper());
}

String String::trimmed() const
{
    const std::u16string& s = *m_data;
    size_t b = 0;
    size_t e = s.size();
    // "  a b \n" trims to "a b"; inner spaces stay, and a String of only spaces gives an empty
    // one.
    while (b < e && isTrimSpace(s[b])) {
        ++b;
    }
    while (e > b && isTrimSpace(s[e - 1])) {
        --e;
    }
    return mid(b, e - b);
}

String String::simplified() const
{
    const std::u16string& s = *m_data;
    String r;
    std::u16string& out = r.mutStr(false);
    out.reserve(s.size());
    bool pendingSpace = false;
    // Each run of space becomes one ' '. pendingSpace is set only after some output, so leading
    // space is dropped, and a trailing run is never written out: "  a \t b  " gives "a b".
    for (char16_t c : s) {
        if (Char::isSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out.push_back(u' ');
            pendingSpace = false;
        }
        out.push_back(c);
    }
    return r;
}

// ---------------------------------------------------------------------------------
// String: formatting

void String::doArgs(std::u16string& out, const std::vector<std::u16string_view>& args) const
{
    // Replaces %1 to %9 with the matching argument. Only one digit is read, so "%10" is argument 1
    // followed by '0'.
    const std::u16string& t = *m_data;
    const size_t len = t.size();
    const size_t k = args.size();

    size_t partStart = 0;
    size_t i = t.find(u'%');
    while (i != std::u16string::npos) {
        if (i + 1 < len && t[i + 1] >= u'1' && t[i + 1] <= u'9') {
            out.append(t, partStart, i - partStart);
            const size_t n = static_cast<size_t>(t[i + 1] - u'0');
            // Example: "%1 of %2" with the single argument "a" gives "a of %1", which a later
            // arg() call can fill.
            if (n <= k) {
                out.append(args[n - 1]);
            } else {
                // Renumbered so that the next arg() call fills it.
                out.push_back(u'%');
                out.push_back(static_cast<char16_t>(u'0' + (n - k)));
            }
            // Skips the '%' and its digit. A '%' not followed by 1 to 9 stays in the text and is
            // copied with the next part.
            partStart = i + 2;
        }
        // Resuming right after the '%' is what makes "%%1" a '%' and argument 1.
        i = t.find(u'%', i + 1);
    }
    // Copies the text after the last placeholder.
    out.append(t, partStart, std::u16string::npos);
}

static String argsOf(const String& templ, std::initializer_list<std::u16string_view> args)
{
    String r;
    // r is new, so doArgs writes into it without a detach. The views in args point into the
    // caller's Strings, which outlive the call.
    templ.doArgs(r.mutStr(false), std::vector<std::u16string_view>(args));
    return r;
}

String String::arg(const String& val) const
{
    return argsOf(*this, { val.constStr() });
}

String String::arg(const String& val1, const String& val2) const
{
    return argsOf(*this, { val1.constStr(), val2.constStr() });
}

String String::arg(const String& val1, const String& val2, const String& val3) const
{
    return argsOf(*this, { val1.constStr(), val2.constStr(), val3.constStr() });
}

String String::arg(const String& val1, const String& val2, const String& val3, const String& val4) const
{
    return argsOf(*this, { val1.constStr(), val2.constStr(), val3.constStr(), val4.constStr() });
}

String String::arg(const String& val1, const String& val2, const String& val3, const String& val4,
                   const String& val5) const
{
    return argsOf(*this, { val1.constStr(), val2.constStr(), val3.constStr(), val4.constStr(), val5.constStr() });
}

String String::arg(int val) const
{
    // Integers are formatted in decimal by number.
    return arg(number(val));
}

String String::arg(int val1, int val2) const
{
    return arg(number(val1), number(val2));
}

String String::arg(int val1, int val2, int val3) const
{
    return arg(number(val1), number(val2), number(val3));
}

String String::arg(long long val1, long long val2) const
{
    return arg(number(val1), number(val2));
}

String String::arg(double val) const
{
    // Formatted with six decimals, then trailing zeros are dropped: 2.5 gives "2.5" and 1.0 gives
    // "1".
    return arg(number(val, 6));
}

String String::arg(double val1, double val2) const
{
    return arg(number(val1, 6), number(val2, 6));
}

String String::number(int n, int base)
{
    char buf[16];
    std::to_chars_result r;
    // Base 16 formats the bits as unsigned, so -1 gives "ffffffff" in lower case; any other base
    // gives decimal. The 16 bytes hold the 11 characters of INT_MIN.
    if (base == 16) {
        r = std::to_chars(buf, buf + sizeof(buf), static_cast<uint32_t>(n), 16);
    } else {
        r = std::to_chars(buf, buf + sizeof(buf), n);
    }
    return fromAscii(buf, static_cast<size_t>(r.ptr - buf));
}

String String::number(long long n)
{
    // The 24 bytes hold the 20 characters of LLONG_MIN.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof(buf), n);
    return fromAscii(buf, static_cast<size_t>(r.ptr - buf));
}

String String::number(size_t n)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof(buf), n);
    return fromAscii(buf, static_cast<size_t>(r.ptr - buf));
}

String String::number(double n, int prec)
{
    if (prec < 0) {
        prec = 6; // what the streams do with a negative precision
    }
    // Fixed notation: at most 309 integer digits, a sign, a point and the decimals.
    std::string buf(static_cast<size_t>(prec) + 320, '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n, std::chars_format::fixed, prec);
    buf.resize(static_cast<size_t>(r.ptr - buf.data()));

    // Trailing zeros are removed only after a decimal point, so "100" keeps its zeros. At
    // precision 2, 1.50 prints "1.50" and becomes "1.5"; 2.00 becomes "2." and then "2".
    if (buf.find('.') != std::string::npos) {
        while (!buf.empty() && buf.back() == '0') {
            buf.pop_back();
        }
        if (!buf.empty() && buf.back() == '.') {
            buf.pop_back();
        }
    }
    // A negative value that rounds to zero, such as -0.001 at precision 2, prints "-0.00", is cut
    // to "-0", and is shown as "0".
    if (buf == "-0") {
        buf = "0";
    }
    return fromAscii(buf.c_str(), buf.size());
}

int String::toInt(bool* ok, int base) const
{
    // The full UTF-8 text is passed with its length, so an embedded NUL or any trailing character
    // makes the parse fail.
    const std::string s = toStdString();
    return rangedInteger<int>(s.c_str(), s.size(), base, ok);
}

unsigned int String::toUInt(bool* ok, int base) const
{
    // "-1" parses but is below 0, so it gives 0 with ok false.
    const std::string s = toStdString();
    return rangedInteger<unsigned int>(s.c_str(), s.size(), base, ok);
}

double String::toDouble(bool* ok) const
{
    const std::string s = toStdString();
    double v = 0.0;
    // Unlike the integer readers, trailing text is accepted: "2.5 cm" gives 2.5 with ok true.
    const bool read = parseReal(s.c_str(), v);
    if (ok) {
        *ok = read;
    }
    return read ? v : 0.0;
}

float String::toFloat(bool* ok) const
{
    // ok is the result of the double parse.
    return static_cast<float>(toDouble(ok));
}

// ---------------------------------------------------------------------------------
// String: XML

static void appendXmlEscaped(std::u16string& out, char16_t c)
{
    switch (c) {
    case u'"': out.append(u"&quot;");
        break;
    case u'&': out.append(u"&amp;");
        break;
    case u'<': out.append(u"&lt;");
        break;
    case u'>': out.append(u"&gt;");
        break;
    // Tab, line feed and carriage return are the controls XML 1.0 text allows, so they pass
    // unchanged.
    case 0x09:
    case 0x0A:
    case 0x0D:
        out.push_back(c);
        break;
    default:
        // Other control characters cannot appear in XML 1.0 text: they are dropped.
        if (c > 31) {
            out.push_back(c);
        }
        break;
    }
}

String String::toXmlEscaped(char16_t c)
{
    String s;
    // One unit may become up to six: '"' becomes "&quot;".
    appendXmlEscaped(s.mutStr(false), c);
    return s;
}

String String::toXmlEscaped(const String& s)
{
    String r;
    std::u16string& out = r.mutStr(false);
    // Reserves the input size; escapes grow the buffer further as needed.
    out.reserve(s.size());
    for (char16_t c : s.constStr()) {
        appendXmlEscaped(out, c);
    }
    return r;
}

String String::toXmlEscaped() const
{
    return toXmlEscaped(*this);
}

String String::decodeXmlEntities(const String& s)
{
    // Only decimal references match; hexadecimal ones such as "&#x41;" stay as they are. The regex
    // is built once, on the first call.
    static const std::regex reference("&#([0-9]+);");

    String result = s;
    const std::string text = s.toStdString();
    // Matches are found in an unchanging UTF-8 copy while result is edited. Each replace changes
    // every occurrence of that reference, so a repeated reference is handled at its first match
    // and later matches find nothing left to replace.
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
        const std::string digits = (*it)[1].str();
        // Beyond seven digits the number is past every code point; such references
        // are left as they are, as are the ones past U+10FFFF.
        if (digits.size() > 7) {
            continue;
        }
        // Seven digits give at most 9999999, which strtoul holds without overflow. Leading zeros
        // are allowed: "&#0000065;" becomes "A".
        const unsigned long cp = std::strtoul(digits.c_str(), nullptr, 10);
        if (cp > 0x10FFFF) {
            continue;
        }
        String ch;
        std::u16string& out = ch.mutStr(false);
        // "&#65;" gives 'A', while "&#128512;" (U+1F600) becomes a surrogate pair.
        if (cp <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            appendSurrogates(out, static_cast<char32_t>(cp));
        }
        result.replace(fromStdString(it->str()), ch);
    }
    return result;
}
}
