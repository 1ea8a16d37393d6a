// Parses, prints and parses again: what the parser accepts must print to text it
// accepts again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "global/serialization/json.h"

using namespace orva;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(ByteArray(data, size), &err);
    const ByteArray printed = doc.toJson(JsonDocument::Format::Indented);
    doc.toJson(JsonDocument::Format::Compact);

    if (err.empty() && (doc.isObject() || doc.isArray())) {
        std::string again;
        JsonDocument::fromJson(printed, &again);
        if (!again.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
