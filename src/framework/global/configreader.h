#pragma once

#include <map>
#include <string>

#include "global/io/path.h"
#include "global/types/val.h"

namespace orva {
// Reads a small JSON file into a flat map: each member of the root object becomes
// one value (numbers as doubles; nulls left out, also inside lists and maps).
class ConfigReader
{
public:
    using Config = std::map<std::string, Val>;

    //! An empty map, with an error logged, when the file cannot be read or parsed.
    static Config read(const io::path_t& path);
};
}
