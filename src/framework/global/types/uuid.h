#pragma once

#include <string>

namespace orva {
// Random identifier texts in the 8-4-4-4-12 form of lower-case hexadecimal digits.
class Uuid
{
public:
    // A new text with 32 random digits (no version or variant digit is fixed). Safe
    // to call from several threads at once.
    static std::string gen();
};
}
