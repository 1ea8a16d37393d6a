/*
 * Bounds what of the engine's warnings and errors gets told: admit is called once per message and
 * decides, and untold is called at the end for the summary lines. Both share the per-kind counts,
 * a byte total and a count of messages of kinds never stored.
 */
#include "enginemessages.h"

#include <algorithm>

using namespace tes::preview;

// Each run of digits becomes one '#', so "bar 12 of 340" and "bar 7 of 9" are both counted as "bar
// # of #".
std::string EngineMessageBound::kindOf(std::string_view message)
{
    std::string kind;
    kind.reserve(message.size());
    bool inDigits = false;
    for (const char c : message) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit) {
            kind += c;
        } else if (!inDigits) {
            kind += '#';
        }
        inDigits = digit;
    }
    return kind;
}

bool EngineMessageBound::admit(bool isError, std::string_view message)
{
    // Warnings and errors keep separate maps, but one kind count bounds both together.
    auto& kinds = m_kinds[isError ? 1 : 0];
    std::string key = kindOf(message);
    auto it = kinds.find(key);
    if (it == kinds.end()) {
        // A new kind past the bound is not stored; only its number is kept.
        if (m_kindCount >= kMaxKinds) {
            ++m_untoldOther[isError ? 1 : 0];
            return false;
        }
        Kind kind;
        kind.example = std::string(message);
        kind.order = m_kindCount++;
        it = kinds.emplace(std::move(key), std::move(kind)).first;
    }
    Kind& kind = it->second;
    // A message that would pass the byte bound is held back, but a shorter one of a kind below its
    // own bound may still be told later.
    if (kind.told >= kMaxPerKind || m_bytes + message.size() > kMaxBytes) {
        ++kind.untold;
        return false;
    }
    ++kind.told;
    m_bytes += message.size();
    return true;
}

std::vector<EngineMessageBound::Untold> EngineMessageBound::untold() const
{
    std::vector<std::pair<size_t, Untold> > lines;
    uint64_t other[2] = { m_untoldOther[0], m_untoldOther[1] };
    for (size_t e = 0; e < 2; ++e) {
        for (const auto& entry : m_kinds[e]) {
            const Kind& kind = entry.second;
            if (kind.untold == 0) {
                continue;
            }
            if (kind.told == 0) {
                // Met only after the bound of bytes: counted with the other kinds.
                other[e] += kind.untold;
                continue;
            }
            lines.push_back({ kind.order, Untold { e == 1, std::to_string(kind.untold) + " more like this not shown: "
                                                   + kind.example } });
        }
    }
    // The map keeps no order, so lines are sorted by when each kind was first met.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Untold> out;
    out.reserve(lines.size() + 2);
    for (auto& l : lines) {
        out.push_back(std::move(l.second));
    }
    for (size_t e = 0; e < 2; ++e) {
        if (other[e] > 0) {
            out.push_back({ e == 1, std::to_string(other[e]) + " more messages not shown: the engine said more than is told" });
        }
    }
    return out;
}
