#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orva::utfinternal {
// UtfCodec::utf16to8 into a byte vector, for String::toUtf8 to fill a ByteArray's own
// buffer without an intermediate string. Same failure rule: stops at the bad unit,
// keeps what came before and logs "Invalid UTF-16".
void utf16to8(std::u16string_view src, std::vector<uint8_t>& dst);
}
