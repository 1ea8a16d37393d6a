#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tes::engraving {
//! The identifier of a score object that survives saving and loading. It is not
//! stored in the object: the master score's register maps ids and objects.
class EID
{
public:
    static constexpr size_t MAX_UINT64_BASE64_SIZE = 11;
    static constexpr size_t MAX_STR_SIZE = 2 * MAX_UINT64_BASE64_SIZE + 1;

    constexpr EID() = default;
    constexpr EID(uint64_t first, uint64_t second)
        : m_first(first), m_second(second) {}

    static constexpr EID invalid() { return EID(); }

    bool isValid() const { return !(m_first == kInvalidHalf && m_second == kInvalidHalf); }

    uint64_t first() const { return m_first; }
    uint64_t second() const { return m_second; }

    bool operator==(const EID& o) const { return m_first == o.m_first && m_second == o.m_second; }
    bool operator!=(const EID& o) const { return !operator==(o); }

    //! Writes "<first>_<second>" in base64 digits, least significant first; no
    //! terminating zero. Returns the end of what was written (first when the
    //! range is too short).
    char* toChars(char* first, char* last) const;
    std::string toStdString() const;

    static EID fromStdString(const std::string& s);
    static EID fromStdString(std::string_view s);

    static EID newUnique();
    static EID newUniqueTestMode(uint64_t& maxVal);
    static void updateMaxValTestMode(const EID& id, uint64_t& maxVal);

private:
    static constexpr uint64_t kInvalidHalf = ~uint64_t(0);

    uint64_t m_first = kInvalidHalf;
    uint64_t m_second = kInvalidHalf;
};
}

template<>
struct std::hash<tes::engraving::EID> {
    size_t operator()(const tes::engraving::EID& id) const noexcept
    {
        return static_cast<size_t>(id.first() ^ (id.second() << 1));
    }
};
