#include "groups.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>

#include "global/log.h"

namespace tes::engraving {
namespace {
constexpr int TICKS_PER_POS = 60;
constexpr int64_t MAX_NUMERATOR = 1 << 16;

// The 4-bit field of an action for a duration type; -1 for a type that is never beamed.
int fieldShift(DurationType type)
{
    switch (type) {
    case DurationType::V_EIGHTH:
        return 0;
    case DurationType::V_16TH:
        return 4;
    case DurationType::V_32ND:
    case DurationType::V_64TH:
    case DurationType::V_128TH:
    case DurationType::V_256TH:
    case DurationType::V_512TH:
    case DurationType::V_1024TH:
        return 8;
    default:
        return -1;
    }
}

bool posLess(const GroupNode& n, int pos)
{
    return n.pos < pos;
}

// The default rules by time signature (2/4 and 4/8 are different entries). Entries are
// never removed or changed, so a reference handed out stays valid without the lock.
struct NoteGroup {
    Fraction timeSig;
    Groups endings;
};
}

BeamMode Groups::beamMode(int tick, DurationType type) const
{
    const int shift = fieldShift(type);
    if (shift < 0 || m_nodes.empty() || tick % TICKS_PER_POS != 0) {
        return BeamMode::AUTO;
    }
    const int pos = tick / TICKS_PER_POS;
    auto it = std::lower_bound(m_nodes.begin(), m_nodes.end(), pos, posLess);
    if (it == m_nodes.end() || it->pos != pos) {
        return BeamMode::AUTO;
    }
    const int action = (it->action >> shift) & 0xf;
    switch (action) {
    case 0:
        return BeamMode::AUTO;
    case 1:
        return BeamMode::BEGIN;
    case 2:
        return BeamMode::BEGIN16;
    case 3:
        return BeamMode::BEGIN32;
    default:
        LOGD("   Groups::beamMode: bad action %d", action);
        return BeamMode::AUTO;
    }
}

void Groups::addStop(int tick, DurationType type, BeamMode mode)
{
    int shift = -1;
    switch (type) {
    case DurationType::V_EIGHTH:
        shift = 0;
        break;
    case DurationType::V_16TH:
        shift = 4;
        break;
    case DurationType::V_32ND:
        shift = 8;
        break;
    default:
        return;
    }
    if (mode != BeamMode::BEGIN && mode != BeamMode::BEGIN16 && mode != BeamMode::BEGIN32) {
        return;
    }
    const int value = static_cast<int>(mode) - 1;
    const int pos = tick / TICKS_PER_POS;
    auto it = std::lower_bound(m_nodes.begin(), m_nodes.end(), pos, posLess);
    if (it == m_nodes.end() || it->pos != pos) {
        it = m_nodes.insert(it, GroupNode { pos, 0 });
    }
    it->action = (it->action & ~(0xf << shift)) | (value << shift);
}

const Groups& Groups::endings(const Fraction& timeSig)
{
    static std::mutex mutex;
    static std::deque<NoteGroup> cache;

    std::lock_guard<std::mutex> lock(mutex);
    for (const NoteGroup& g : cache) {
        if (g.timeSig.identical(timeSig)) {
            return g.endings;
        }
    }
    NoteGroup g;
    g.timeSig = timeSig;
    const int64_t n = timeSig.numerator();
    int unit = 0;
    switch (timeSig.denominator()) {
    case 2: unit = 16;
        break;
    case 4: unit = 8;
        break;
    case 8: unit = 4;
        break;
    case 16: unit = 2;
        break;
    case 32: unit = 1;
        break;
    default: break;
    }
    // Without a unit every node would fall on position 0: no rules then. A numerator
    // read from a file that no measure could hold gets none either, rather than
    // billions of nodes.
    if (n > MAX_NUMERATOR) {
        LOGW("no default beam groups for %lld beats", static_cast<long long>(n));
    } else if (n > 1 && unit > 0) {
        g.endings.m_nodes.reserve(static_cast<size_t>(n - 1));
        for (int64_t i = 1; i < n; ++i) {
            g.endings.m_nodes.push_back(GroupNode { static_cast<int>(i * unit), 0x111 });
        }
    }
    cache.push_back(std::move(g));
    return cache.back().endings;
}

void Groups::dump(const char* text) const
{
    LOGD("%s", text);
    for (const GroupNode& g : m_nodes) {
        LOGD("  group tick %d action 0x%02x", g.pos * TICKS_PER_POS, g.action);
    }
}
}
