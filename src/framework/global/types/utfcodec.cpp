#include "utfcodec.h"

#include <iterator>

#include <utf8.h>

#include "global/log.h"
#include "global/types/bytearray.h"

namespace orva {
void UtfCodec::utf8to16(std::string_view src, std::u16string& dst)
{
    // A code unit never takes more than one byte of UTF-8, so this is an upper bound.
    dst.reserve(dst.size() + src.size());
    try {
        utf8::utf8to16(src.begin(), src.end(), std::back_inserter(dst));
    } catch (const std::exception& e) {
        LOG_ERROR() << e.what();
    }
}

void UtfCodec::utf16to8(std::u16string_view src, std::string& dst)
{
    dst.reserve(dst.size() + src.size());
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
