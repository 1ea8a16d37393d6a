#pragma once

#include <string>
#include <string_view>

namespace orva {
class ByteArray;

// Conversions between UTF-8, UTF-16 and UTF-32. Output is appended to dst (never
// cleared). A malformed sequence ends the conversion there: dst keeps what was
// appended before it and one error is logged ("Invalid UTF-8", "Not enough space",
// "Invalid code point" or "Invalid UTF-16"). Nothing is thrown.
class UtfCodec
{
public:
    enum class Encoding {
        Unknown = 0,
        Utf8 = 1,
        Utf16LE = 2,
        Utf16BE = 3,
    };

    static void utf8to16(std::string_view src, std::u16string& dst);
    static void utf16to8(std::u16string_view src, std::string& dst);
    static void utf8to32(std::string_view src, std::u32string& dst);
    static void utf32to8(std::u32string_view src, std::string& dst);

    // True when every sequence is well-formed UTF-8 of a valid code point; "" is valid.
    static bool isValidUtf8(const std::string_view& src);
    // Appends src with each invalid sequence replaced by U+FFFD.
    static void replaceInvalid(std::string_view src, std::string& dst);

    // Guess from the first bytes: a byte-order mark, else the zero pattern of the
    // first two bytes. Fewer than 3 bytes give Unknown.
    static Encoding xmlEncoding(const ByteArray& data);
};
}
