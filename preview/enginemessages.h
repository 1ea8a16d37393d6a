#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tes::preview {
// What of the engine's warnings and errors is told on stderr. A hostile score can make the
// engine say the same thing for each of millions of items; the log file stops at its bound,
// and so does this: each kind of message (its text with the numbers left out) is told a
// bounded number of times, all of them within a bound of bytes, and the rest is counted and
// summed up at the end. Not thread-safe: the host calls it under its own lock.
class EngineMessageBound
{
public:
    static constexpr size_t kMaxPerKind = 20;
    static constexpr size_t kMaxKinds = 1000;
    static constexpr size_t kMaxBytes = 1024 * 1024;

    // Counts the message; true when it is to be told.
    bool admit(bool isError, std::string_view message);

    struct Untold {
        bool isError = false;
        std::string line;   // without the "Engine ..." prefix
    };
    // A line for each kind that was not told every time, then one for the messages of kinds
    // past kMaxKinds or past the bound of bytes; empty when everything was told.
    std::vector<Untold> untold() const;

    // The kind a message is counted under: its text with each run of digits made one '#'.
    static std::string kindOf(std::string_view message);

private:
    struct Kind {
        std::string example;
        uint64_t told = 0;
        uint64_t untold = 0;
        size_t order = 0;
    };
    std::unordered_map<std::string, Kind> m_kinds[2];
    size_t m_kindCount = 0;
    size_t m_bytes = 0;
    uint64_t m_untoldOther[2] = { 0, 0 };
};
}
