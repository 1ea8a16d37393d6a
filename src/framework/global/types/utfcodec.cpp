#include "utfcodec.h"

#include <algorithm>
#include <iterator>

#include <utf8.h>

#include "global/log.h"
#include "global/types/bytearray.h"
#include "global/types/utfcodec_p.h"

namespace orva {
namespace {
// The exact sizes of well-formed input, computed in a quick pass so that the target
// grows once: a growing target would copy and fault in its pages again and again,
// which costs more than the conversion itself on large texts. For malformed input
// they are only an estimate.
//
// Summed in blocks with 32-bit counts, which the compiler turns into vector code.
template<typename Unit, typename Weight>
size_t sumOfWeights(const Unit* p, size_t size, Weight weight)
{
    constexpr size_t kBlock = 1 << 16;
    size_t total = 0;
    while (size) {
        const size_t n = std::min(size, kBlock);
        uint32_t count = 0;
        for (size_t i = 0; i < n; ++i) {
            count += weight(p[i]);
        }
        total += count;
        p += n;
        size -= n;
    }
    return total;
}

size_t utf16Length(std::string_view utf8)
{
    return sumOfWeights(utf8.data(), utf8.size(), [](char c) {
        const auto b = static_cast<uint8_t>(c);
        // One unit per lead byte, and a second one for a surrogate pair.
        return static_cast<uint32_t>((b & 0xC0) != 0x80) + static_cast<uint32_t>(b >= 0xF0);
    });
}

size_t utf8Length(std::u16string_view utf16)
{
    return sumOfWeights(utf16.data(), utf16.size(), [](char16_t u) {
        // 1, 2 or 3 bytes by value; a surrogate counts 2, so a pair makes 4.
        return 1u + static_cast<uint32_t>(u >= 0x80) + static_cast<uint32_t>(u >= 0x800)
               - static_cast<uint32_t>((u & 0xF800) == 0xD800);
    });
}
}

void utfinternal::utf16to8(std::u16string_view src, std::vector<uint8_t>& dst)
{
    // One more for the zero that a ByteArray puts after its bytes.
    dst.reserve(dst.size() + utf8Length(src) + 1);
    try {
        utf8::utf16to8(src.begin(), src.end(), std::back_inserter(dst));
    } catch (const std::exception& e) {
        LOG_ERROR() << e.what();
    }
}

void UtfCodec::utf8to16(std::string_view src, std::u16string& dst)
{
    dst.reserve(dst.size() + utf16Length(src));
    try {
        utf8::utf8to16(src.begin(), src.end(), std::back_inserter(dst));
    } catch (const std::exception& e) {
        LOG_ERROR() << e.what();
    }
}

void UtfCodec::utf16to8(std::u16string_view src, std::string& dst)
{
    dst.reserve(dst.size() + utf8Length(src));
    try {
        utf8::utf16to8(src.begin(), src.end(), std::back_inserter(dst));
    } catch (const std::exception& e) {
        LOG_ERROR() << e.what();
    }
}

void UtfCodec::utf8to32(std::string_view src, std::u32string& dst)
{
    try {
        utf8::utf8to32(src.begin(), src.end(), std::back_inserter(dst));
    } catch (const std::exception& e) {
        LOG_ERROR() << e.what();
    }
}

void UtfCodec::utf32to8(std::u32string_view src, std::string& dst)
{
    try {
        utf8::utf32to8(src.begin(), src.end(), std::back_inserter(dst));
    } catch (const std::exception& e) {
        LOG_ERROR() << e.what();
    }
}

bool UtfCodec::isValidUtf8(const std::string_view& src)
{
    return utf8::is_valid(src.begin(), src.end());
}

void UtfCodec::replaceInvalid(std::string_view src, std::string& dst)
{
    try {
        utf8::replace_invalid(src.begin(), src.end(), std::back_inserter(dst));
    } catch (const std::exception& e) {
        LOG_ERROR() << e.what();
    }
}

UtfCodec::Encoding UtfCodec::xmlEncoding(const ByteArray& data)
{
    if (data.size() < 3) {
        return Encoding::Unknown;
    }

    const uint8_t b0 = data.at(0);
    const uint8_t b1 = data.at(1);
    const uint8_t b2 = data.at(2);

    if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
        return Encoding::Utf8;
    }
    if (b0 == 0xFF && b1 == 0xFE) {
        return Encoding::Utf16LE;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        return Encoding::Utf16BE;
    }

    if (b0 && b1) {
        return Encoding::Utf8;
    }
    if (b0) {
        return Encoding::Utf16LE;
    }
    if (b1) {
        return Encoding::Utf16BE;
    }
    return Encoding::Unknown;
}
}
