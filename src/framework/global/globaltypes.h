#pragma once

#include <cstddef>
#include <limits>

namespace orva {
// No index: "not found", or "up to the end" where a length is expected.
inline constexpr size_t nidx = std::numeric_limits<size_t>::max();

enum class CaseSensitivity {
    CaseInsensitive = 0,
    CaseSensitive = 1,
};

enum class SplitBehavior {
    KeepEmptyParts = 0,
    SkipEmptyParts = 1,
};
}
