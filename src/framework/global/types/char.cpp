/*
 * Answers the Char tests and case mappings for single UTF-16 units. The ASCII range is handled
 * directly, and anything above it is widened to char32_t and passed to QChar's code-point
 * functions. The ASCII case helpers go through the C library.
 */
#include "char.h"

#include <cctype>

#include <QChar>

namespace orva {
char Char::toAscii(Char c, bool* ok)
{
    const bool ascii = isAscii(c);
    if (ok) {
        *ok = ascii;
    }
    // A unit of 0x80 or above turns into '?', so the caller can tell a real '?' from a substitute
    // only through ok.
    return ascii ? static_cast<char>(c.m_ch) : '?';
}

bool Char::isLetter(Char c)
{
    const char16_t u = c.m_ch;
    // Below 0x80 only the Latin letters count, so the answer never depends on QChar.
    if (u < 0x80) {
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    }
    return QChar::isLetter(static_cast<char32_t>(u));
}

bool Char::isSpace(Char c)
{
    const char16_t u = c.m_ch;
    if (u < 0x80) {
        // 0x09 to 0x0D are tab, line feed, vertical tab, form feed and carriage return.
        return u == u' ' || (u >= 0x09 && u <= 0x0D);
    }
    // These two units are accepted outright, before QChar is consulted.
    if (u == 0x85 || u == 0xA0) {
        return true;
    }
    return QChar::isSpace(static_cast<char32_t>(u));
}

bool Char::isPunct(Char c)
{
    return QChar::isPunct(static_cast<char32_t>(c.m_ch));
}

char16_t Char::toLower(Char c)
{
    // A lone surrogate is half of a code point and has no case mapping of its own, so it is
    // returned unchanged.
    if (QChar::isSurrogate(static_cast<char32_t>(c.m_ch))) {
        return c.m_ch;
    }
    return static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(c.m_ch)));
}

char16_t Char::toUpper(Char c)
{
    if (QChar::isSurrogate(static_cast<char32_t>(c.m_ch))) {
        return c.m_ch;
    }
    return static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(c.m_ch)));
}

// The byte goes in as unsigned: a negative char other than EOF is undefined for the
// C library's character functions.
char AsciiChar::toLower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char AsciiChar::toUpper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
}
