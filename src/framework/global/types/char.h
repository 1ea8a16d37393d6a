#pragma once

#include <compare>
#include <cstdint>

namespace orva {
// One 8-bit character with ASCII case mapping. Made implicitly from a char; read
// back with ascii().
class AsciiChar
{
public:
    constexpr AsciiChar() = default;
    constexpr AsciiChar(char c)
        : m_ch(c) {}

    constexpr char ascii() const { return m_ch; }
    constexpr char16_t unicode() const { return static_cast<unsigned char>(m_ch); }

    friend constexpr bool operator==(const AsciiChar&, const AsciiChar&) = default;

    // 'A'-'Z' and 'a'-'z' map to each other; every other byte maps to itself.
    static char toLower(char c);
    static char toUpper(char c);

private:
    char m_ch = 0;
};

// One UTF-16 code unit. Made implicitly from a char16_t; read back with unicode().
class Char
{
public:
    constexpr Char() = default;
    constexpr Char(char16_t c)
        : m_ch(c) {}
    // A byte of 0x80 or more becomes the unit of the same value.
    constexpr Char(AsciiChar c)
        : m_ch(c.unicode()) {}

    constexpr char16_t unicode() const { return m_ch; }

    friend constexpr bool operator==(const Char&, const Char&) = default;
    friend constexpr auto operator<=>(const Char&, const Char&) = default;

    // True below 0x80.
    static constexpr bool isAscii(Char c) { return c.m_ch < 0x80; }
    // Below 128: the same byte and ok true; otherwise '?' and ok false. ok may be null.
    static char toAscii(Char c, bool* ok = nullptr);

    // ASCII letters are letters; other ASCII is not; above, the Unicode letter test.
    static bool isLetter(Char c);
    // 0x09-0x0D and 0x20 in ASCII; 0x85 and 0xA0; above, the Unicode white-space test.
    static bool isSpace(Char c);
    // Only '0'-'9'.
    static constexpr bool isDigit(Char c) { return c.m_ch >= u'0' && c.m_ch <= u'9'; }
    // Unicode punctuation.
    static bool isPunct(Char c);
    // Simple Unicode case mapping, cut to 16 bits; a surrogate maps to itself.
    static char16_t toLower(Char c);
    static char16_t toUpper(Char c);

    // 0 to 9 for '0'-'9', else -1.
    constexpr int digitValue() const { return isDigit(*this) ? m_ch - u'0' : -1; }

private:
    char16_t m_ch = 0;
};
}
