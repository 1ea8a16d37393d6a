#pragma once

#include <cstdint>
#include <type_traits>

namespace orva {
// A set of bits named by the enumerators of E. The storage is 32 bits wide, or 64
// when E's underlying type needs more.
template<typename E>
class Flags
{
    static_assert(std::is_enum_v<E>, "Flags needs an enumeration");

public:
    using enum_type = E;
    using int_type = std::conditional_t<(sizeof(E) > sizeof(uint32_t)), uint64_t, uint32_t>;

    constexpr Flags() = default;
    constexpr Flags(E e)
        : m_value(static_cast<int_type>(e)) {}

    static constexpr Flags fromInt(int_type v)
    {
        Flags f;
        f.m_value = v;
        return f;
    }

    constexpr int_type toInt() const { return m_value; }

    // True when every bit of the flag is set; a flag of value 0 is set only in an
    // empty set.
    constexpr bool testFlag(E e) const
    {
        const int_type v = static_cast<int_type>(e);
        return v == 0 ? m_value == 0 : (m_value & v) == v;
    }

    constexpr bool testAnyFlag(Flags f) const { return (m_value & f.m_value) != 0; }

    constexpr Flags& setFlag(E e, bool on = true)
    {
        const int_type v = static_cast<int_type>(e);
        m_value = on ? (m_value | v) : (m_value & ~v);
        return *this;
    }

    constexpr bool empty() const { return m_value == 0; }
    constexpr explicit operator bool() const { return m_value != 0; }
    constexpr bool operator!() const { return m_value == 0; }

    constexpr Flags operator|(Flags o) const { return fromInt(m_value | o.m_value); }
    constexpr Flags operator&(Flags o) const { return fromInt(m_value & o.m_value); }
    constexpr Flags operator^(Flags o) const { return fromInt(m_value ^ o.m_value); }
    constexpr Flags operator~() const { return fromInt(~m_value); }
    constexpr Flags& operator|=(Flags o) { m_value |= o.m_value; return *this; }
    constexpr Flags& operator&=(Flags o) { m_value &= o.m_value; return *this; }
    constexpr Flags& operator^=(Flags o) { m_value ^= o.m_value; return *this; }

    constexpr bool operator==(Flags o) const { return m_value == o.m_value; }
    constexpr bool operator!=(Flags o) const { return m_value != o.m_value; }

private:
    int_type m_value = 0;
};
}

// Lets two enumerators of E combine into a Flags<E> (E::A | E::B); use it next to
// the enumeration, in its namespace.
#define DECLARE_OPERATORS_FOR_FLAGS(E) \
    constexpr inline orva::Flags<E> operator|(E a, E b) { return orva::Flags<E>(a) | orva::Flags<E>(b); } \
    constexpr inline orva::Flags<E> operator|(E a, orva::Flags<E> b) { return orva::Flags<E>(a) | b; }
