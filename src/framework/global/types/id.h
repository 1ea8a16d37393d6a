#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QString;
class QVariant;

namespace orva {
// A 64-bit identifier with value semantics (parts, staves, playback tracks); 0 is
// the invalid, unset identifier.
class ID
{
public:
    constexpr ID() = default;
    constexpr ID(uint64_t v)
        : m_id(v) {}

    // The text read as an unsigned decimal number (leading white space skipped, the
    // longest digit prefix read). Empty text, text that does not begin with a digit
    // and numbers beyond 64 bits give 0.
    explicit ID(const std::string& s);
    explicit ID(const char* s)
        : ID(std::string(s ? s : "")) {}
    // The text's unsigned decimal value, 0 when it is not a number.
    explicit ID(const QString& s);
    // The variant's unsigned 64-bit conversion, 0 when it has none.
    explicit ID(const QVariant& v);

    constexpr bool isValid() const { return m_id != 0; }
    constexpr uint64_t toUint64() const { return m_id; }

    std::string toStdString() const;
    QString toQString() const;

    // Arithmetic wraps modulo 2^64; xor combines identifiers into keys.
    constexpr ID operator+(const ID& o) const { return ID(m_id + o.m_id); }
    constexpr ID& operator+=(const ID& o) { m_id += o.m_id; return *this; }
    constexpr ID operator^(const ID& o) const { return ID(m_id ^ o.m_id); }

    constexpr bool operator==(const ID& o) const { return m_id == o.m_id; }
    constexpr bool operator!=(const ID& o) const { return m_id != o.m_id; }
    constexpr bool operator==(uint64_t v) const { return m_id == v; }
    constexpr bool operator!=(uint64_t v) const { return m_id != v; }
    constexpr bool operator<(const ID& o) const { return m_id < o.m_id; }
    constexpr bool operator>(const ID& o) const { return m_id > o.m_id; }

private:
    uint64_t m_id = 0;
};
}

template<>
struct std::hash<orva::ID> {
    size_t operator()(const orva::ID& id) const noexcept { return std::hash<uint64_t>()(id.toUint64()); }
};
