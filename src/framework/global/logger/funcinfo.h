#pragma once

#include <string_view>

namespace ivra::funcinfo {
// The tag of a function from its full signature: "Class::function" for a member,
// "ns::function" for a free function in a namespace, the bare name otherwise.
// The result views the signature; nothing is copied.
constexpr std::string_view classFuncBySig(std::string_view sig)
{
    constexpr auto npos = std::string_view::npos;

    const size_t p = sig.find('(');
    if (p == npos) {
        return sig;
    }

    const size_t c = sig.rfind(':', p);
    if (c == npos) {
        const size_t b = sig.rfind(' ', p);
        return b == npos ? sig.substr(0, p) : sig.substr(b + 1, p - b - 1);
    }

    // Name before the "::" pair: it ends at the last ':' or blank in front of it.
    size_t a = npos;
    size_t b = npos;
    if (c >= 2) {
        a = sig.rfind(':', c - 2);
        b = sig.rfind(' ', c - 2);
    }
    if (a == npos && b == npos) {
        return sig.substr(0, p);
    }

    size_t s = a;
    if (s == npos || (b != npos && b > s)) {
        s = b;
    }
    return sig.substr(s + 1, p - s - 1);
}
}
