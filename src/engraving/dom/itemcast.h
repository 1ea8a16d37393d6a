#pragma once

#include <typeinfo>

#include "global/log.h"

namespace tes::engraving {
enum class CastMode : int {
    CHECK = 0,
    MAYBE_BAD = 1,
};

//! A downcast between item classes that reports a mismatch in the log.
template<typename To, typename From>
inline To item_cast(From* el, CastMode mode = CastMode::CHECK)
{
    if (!el) {
        return nullptr;
    }
    To result = dynamic_cast<To>(el);
    if (!result && mode == CastMode::CHECK) {
        LOGE() << "[BAD CAST] from: " << typeid(From*).name() << ", to: " << typeid(To).name();
    }
    return result;
}
}
