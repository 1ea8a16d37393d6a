// Parses, prints and parses again: what the parser accepts must print to text it
// accepts again; a failed parse leaves a document that still prints.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "global/serialization/json.h"

using namespace orva;

// Deep nesting needs long inputs: unless the command line sets -max_len, raise
// libFuzzer's default (4096 bytes) so that documents past the nesting limit are
// reachable.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 0; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) {
            return 0;
        }
    }
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=1000000";
    args.assign(*argv, *argv + *argc);
    args.push_back(maxLen);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(ByteArray(data, size), &err);
    const ByteArray printed = doc.toJson(JsonDocument::Format::Indented);
    doc.toJson(JsonDocument::Format::Compact);

    // Whatever parses prints to text that parses again.
    if (err.empty()) {
        std::string again;
        JsonDocument::fromJson(printed, &again);
        if (!again.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
