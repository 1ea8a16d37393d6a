/*
 * Stores beaming rules as an ascending list of nodes, one per 60-tick position. Each node holds
 * 4-bit beam-start codes for eighths, sixteenths, and thirty-seconds and shorter. beamMode and
 * addStop find a node by binary search, and endings builds one default rule set per time signature
 * and caches it. baseBeamMode looks up the staff's groups at a chord-rest's stretched position.
 * actualBeamMode wraps it with the cases that never beam, the measure start, and a second
 * beat-by-beat look for cut-triple time signatures.
 */
#include "groups.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>

#include "global/log.h"

#include "chordrest.h"
#include "measure.h"
#include "segment.h"
#include "staff.h"
#include "timesig.h"

namespace tes::engraving {
namespace {
// Node positions are ticks divided by this; beamMode gives no rule for a tick that is not a
// multiple of it.
constexpr int kTicksPerPos = 60;
// Largest numerator for which endings builds nodes; 1 << 16 is 65536.
constexpr int64_t kMaxNumerator = 1 << 16;

// The 4-bit field of an action for a duration type; -1 for a type that is never beamed.
int fieldShift(DurationType type)
{
    // Thirty-seconds and every shorter value share the third field, so a 128th reads the same rule
    // as a 32nd. Quarters and longer get -1, for which beamMode answers AUTO.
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
    // Comparator for std::lower_bound; it finds the first node at or after a position only because
    // m_nodes is kept ascending.
    return n.pos < pos;
}

// The default rules by time signature (2/4 and 4/8 are different entries). Entries are
// never removed or changed, so a reference handed out stays valid without the lock.
struct NoteGroup {
    // Matched with Fraction::identical rather than ==, which is what keeps 2/4 and 4/8 apart.
    Fraction timeSig;
    Groups endings;
};
}

BeamMode Groups::beamMode(int tick, DurationType type) const
{
    const int shift = fieldShift(type);
    // A negative tick, such as the -1 that baseBeamMode passes for an unknown position, has a
    // remainder of -1 in C++ and also ends here as AUTO.
    if (shift < 0 || m_nodes.empty() || tick % kTicksPerPos != 0) {
        return BeamMode::AUTO;
    }
    const int pos = tick / kTicksPerPos;
    // Example: tick 480 and a sixteenth give pos 8 and shift 4. A node at 8 with action 0x111
    // yields (0x111 >> 4) & 0xf = 1, which is BEGIN.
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

// Only eighths, sixteenths and thirty-seconds are recorded; shorter values are ignored here,
// though beamMode reads them from the thirty-second field.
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
    // AUTO and the other modes leave the nodes unchanged, so this method cannot clear a stop.
    if (mode != BeamMode::BEGIN && mode != BeamMode::BEGIN16 && mode != BeamMode::BEGIN32) {
        return;
    }
    // The stored field is the mode's enum value minus one; beamMode reads 1, 2 and 3 back as
    // BEGIN, BEGIN16 and BEGIN32.
    const int value = static_cast<int>(mode) - 1;
    // Truncating division: tick 500 lands on position 8, whereas beamMode only answers for exact
    // multiples of 60.
    const int pos = tick / kTicksPerPos;
    auto it = std::lower_bound(m_nodes.begin(), m_nodes.end(), pos, posLess);
    if (it == m_nodes.end() || it->pos != pos) {
        // Inserting at the lower_bound spot keeps the nodes ascending with one node per position.
        it = m_nodes.insert(it, GroupNode { pos, 0 });
    }
    // Only this duration's 4 bits are replaced; the node's other two fields keep their values.
    it->action = (it->action & ~(0xf << shift)) | (value << shift);
}

const Groups& Groups::endings(const Fraction& timeSig)
{
    // Function-local statics are built once per process and shared by every caller; the mutex
    // covers both the lookup and the insertion.
    static std::mutex mutex;
    // A deque keeps references to existing elements valid across push_back, which lets a returned
    // reference outlive the lock.
    static std::deque<NoteGroup> cache;

    std::lock_guard<std::mutex> lock(mutex);
    for (const NoteGroup& g : cache) {
        if (g.timeSig.identical(timeSig)) {
            return g.endings;
        }
    }
    // The exact fraction is stored so the identical() lookup finds this entry on later calls.
    NoteGroup g;
    g.timeSig = timeSig;
    const int64_t n = timeSig.numerator();
    int unit = 0;
    // unit is the beat length in 60-tick positions: denominator 4 gives 8 positions, that is 480
    // ticks per beat. Any denominator not listed leaves it 0.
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
    if (n > kMaxNumerator) {
        LOGW("no default beam groups for %lld beats", static_cast<long long>(n));
    } else if (n > 1 && unit > 0) {
        // For 3/4, n = 3 and unit = 8 give nodes at positions 8 and 16 (ticks 480 and 960). Each
        // has action 0x111, a field value of 1 (BEGIN) at all three levels. A numerator of 1 gives
        // no nodes, so the whole measure is one group.
        g.endings.m_nodes.reserve(static_cast<size_t>(n - 1));
        for (int64_t i = 1; i < n; ++i) {
            g.endings.m_nodes.push_back(GroupNode { static_cast<int>(i * unit), 0x111 });
        }
    }
    // The entry is cached even with no nodes, so a signature that got no rules is not worked out
    // again on the next call.
    cache.push_back(std::move(g));
    return cache.back().endings;
}

void Groups::dump(const char* text) const
{
    LOGD("%s", text);
    for (const GroupNode& g : m_nodes) {
        // Positions are printed back as ticks.
        LOGD("  group tick %d action 0x%02x", g.pos * kTicksPerPos, g.action);
    }
}
// Beam modes of one chord-rest, as beam creation asks them
namespace {
const TimeSig* groupsTimeSigAt(const ChordRest* cr)
{
    // Null when the chord-rest has no staff or no measure.
    const Staff* st = cr->staff();
    const Measure* m = cr->measure();
    return (st && m) ? st->timeSig(m->tick()) : nullptr;
}

int groupsStretchedRtick(const ChordRest* cr, const Fraction& stretch)
{
    const Fraction rt = cr->rtick();
    // Returns -1 for a negative measure-relative tick; otherwise it returns that tick scaled by
    // the time signature's stretch.
    if (rt.ticks() < 0) {
        return -1;
    }
    return (rt * stretch).ticks();
}
}

BeamMode Groups::baseBeamMode(const ChordRest* cr, const ChordRest* prev)
{
    if (!cr) {
        return BeamMode::AUTO;
    }
    // A grace chord keeps its own mode even when that is AUTO, and any non-AUTO mode set on the
    // chord-rest wins over the groups.
    if (cr->isGrace() || cr->beamMode() != BeamMode::AUTO) {
        return cr->beamMode();
    }
    const Staff* st = cr->staff();
    if (!st) {
        return BeamMode::AUTO;
    }
    // The first part of a value split across a barline is looked up with the duration it has
    // across both measures.
    const TDuration ownType = cr->crossMeasure() == CrossMeasure::FIRST ? cr->crossMeasureDurationType() : cr->durationType();

    // The coarsest subdivision that fits the longer value and divides the position.
    const Fraction rtick = cr->rtick();
    const Fraction longest = prev ? std::max(cr->ticks(), prev->ticks()) : cr->ticks();
    TDuration sub = ownType;
    static constexpr DurationType subs[] = { DurationType::V_EIGHTH, DurationType::V_16TH, DurationType::V_32ND };
    for (DurationType t : subs) {
        const Fraction len = TDuration(t).fraction();
        // Sizes are tried coarsest first, so an eighth wins over a sixteenth when both fit; if
        // none fits, sub stays the own type. Example: at rtick 1/8, with cr a sixteenth and prev
        // an eighth, longest is 1/8 and the eighth divides 1/8, so sub is an eighth.
        if (len <= longest && rtick.ticks() >= 0 && len.ticks() > 0 && rtick.ticks() % len.ticks() == 0) {
            sub = TDuration(t);
            break;
        }
    }

    // p stays -1 for a negative rtick, and beamMode answers AUTO for it.
    int p = -1;
    if (rtick.ticks() >= 0) {
        const Measure* m = cr->measure();
        // Scaled by the staff's time stretch and shifted by the measure's anacrusis offset, so the
        // groups are asked at the position the full time signature would give.
        Fraction pos = rtick * st->timeStretch(cr->tick());
        if (m) {
            pos += m->anacrusisOffset();
        }
        p = pos.ticks();
    }
    const Groups& g = st->group(cr->tick());
    // The own type is asked first; the subdivision only counts when the own type has no rule
    // there.
    BeamMode m = g.beamMode(p, ownType.type());
    if (m == BeamMode::AUTO) {
        m = g.beamMode(p, sub.type());
    }
    if (m != BeamMode::AUTO) {
        return m;
    }
    // With no previous chord-rest, or at position 0, nothing further decides and the mode stays
    // AUTO.
    if (!prev || p == 0) {
        return BeamMode::AUTO;
    }
    m = BeamMode::AUTO;
    // Where neighbours of equal duration lie in different tuplets (or only one lies in a tuplet),
    // the rule one level finer is asked. At most one hook uses the sixteenth field, two hooks the
    // thirty-second field, and more hooks the field shared by 64ths and shorter.
    if (cr->tuplet() != prev->tuplet() && cr->durationType() == prev->durationType()) {
        const int hooks = cr->durationType().hooks();
        const DurationType probe = hooks <= 1 ? DurationType::V_16TH : (hooks == 2 ? DurationType::V_32ND : DurationType::V_64TH);
        m = g.beamMode(p, probe);
    }
    // In any voice but the first of its staff, a gap after a prev that is not in a tuplet starts a
    // new beam, overriding the tuplet probe.
    if (cr->track() % kVoices != 0 && !prev->tuplet() && prev->tick() + prev->actualTicks() < cr->tick()) {
        return BeamMode::BEGIN;
    }
    return m;
}

BeamMode Groups::actualBeamMode(const ChordRest* cr, const ChordRest* prev, const BeatDurations& beats)
{
    if (!cr) {
        return BeamMode::AUTO;
    }
    // These three cases never beam and skip the groups altogether; the third is the second part of
    // a value split across a barline.
    if (cr->isRest() && cr->beamMode() == BeamMode::AUTO) {
        return BeamMode::NONE;
    }
    if (cr->isChord() && cr->durationType().hooks() <= 0) {
        return BeamMode::NONE;
    }
    if (cr->crossMeasure() == CrossMeasure::SECOND && cr->durationType().hooks() > 0) {
        return BeamMode::NONE;
    }
    const BeamMode m = baseBeamMode(cr, prev);
    if (m != BeamMode::AUTO) {
        return m;
    }
    // With no rule, the first chord-rest of a measure begins a beam and later ones continue it.
    if (cr->rtick().ticks() == 0) {
        return BeamMode::BEGIN;
    }
    const TimeSig* ts = groupsTimeSigAt(cr);
    // Only cut-triple time signatures get the second, beat-based look.
    if (!ts || ts->timeSigType() != TimeSigType::CUT_TRIPLE) {
        return BeamMode::MID;
    }
    const int t = groupsStretchedRtick(cr, ts->stretch());
    // Only stretched positions on a 480-tick boundary count as beat starts; everything else
    // continues the beam.
    if (t < 0 || t % 480 != 0) {
        return BeamMode::MID;
    }
    // Example: t = 960 gives b = 2, so d1 is the shortest value starting in beat 2 and d2 that of
    // beat 1. An index past the end of beats gives an invalid TDuration.
    const size_t b = size_t(t / 480);
    const TDuration d1 = b < beats.size() ? beats[b] : TDuration();
    const TDuration d2 = (b >= 1 && b - 1 < beats.size()) ? beats[b - 1] : TDuration();
    const TDuration shorter = d2 < d1 ? d2 : d1;
    if (!shorter.isValid()) {
        return BeamMode::MID;
    }
    // Asked with the beat's shortest value for a moment; the chord-rest itself is left as it is.
    ChordRest* mcr = const_cast<ChordRest*>(cr);
    const TDuration saved = mcr->durationType();
    mcr->setDurationType(shorter);
    const BeamMode r = baseBeamMode(mcr, prev);
    mcr->setDurationType(saved);
    // AUTO from the second look still means the beam continues.
    return r != BeamMode::AUTO ? r : BeamMode::MID;
}

BeamMode Groups::actualBeamMode(const ChordRest* cr, const ChordRest* prev)
{
    // beats is filled only for a cut-triple measure with t above 0 on a beat boundary; otherwise
    // it stays empty, and the three-argument overload then ends at MID.
    BeatDurations beats;
    const TimeSig* ts = cr ? groupsTimeSigAt(cr) : nullptr;
    if (ts && ts->timeSigType() == TimeSigType::CUT_TRIPLE) {
        const int t = groupsStretchedRtick(cr, ts->stretch());
        const Measure* m = cr->measure();
        if (m && t > 0 && t % 480 == 0) {
            // Walks every chord-rest segment of the measure on this track, keeping for each
            // 480-tick beat index the shortest duration type that starts there. Beats added by
            // resize with no start stay invalid.
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                const ChordRest* e = s->cr(cr->track());
                if (!e) {
                    continue;
                }
                const int et = groupsStretchedRtick(e, ts->stretch());
                if (et < 0) {
                    continue;
                }
                const size_t beat = size_t(et / 480);
                if (beats.size() <= beat) {
                    beats.resize(beat + 1);
                }
                if (!beats[beat].isValid() || e->durationType() < beats[beat]) {
                    beats[beat] = e->durationType();
                }
            }
        }
    }
    return actualBeamMode(cr, prev, beats);
}
}
