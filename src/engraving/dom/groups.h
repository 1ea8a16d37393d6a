#pragma once

// The beaming rules of a time signature: at which positions of a measure beams of
// eighths, sixteenths and shorter values are broken.

#include <cstddef>
#include <vector>

#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

#include "durationtype.h"

namespace tes::engraving {
class ChordRest;

//! Nodes ascending by position (in units of 60 ticks), one node per position. An
//! action holds three 4-bit fields (eighths, sixteenths, thirty-seconds and shorter):
//! 0 auto, 1 begin a beam, 2 begin a secondary beam, 3 begin a third-level beam.
class Groups
{
public:
    Groups() = default;
    Groups(const std::vector<GroupNode>& nodes)
        : m_nodes(nodes) {}

    const std::vector<GroupNode>& nodes() const { return m_nodes; }
    bool empty() const { return m_nodes.empty(); }
    size_t size() const { return m_nodes.size(); }
    std::vector<GroupNode>::const_iterator begin() const { return m_nodes.cbegin(); }
    std::vector<GroupNode>::const_iterator end() const { return m_nodes.cend(); }
    const GroupNode& operator[](size_t i) const { return m_nodes[i]; }

    friend bool operator==(const Groups&, const Groups&) = default;

    //! The beam mode at a measure-relative tick for a duration type; auto where no rule is.
    BeamMode beamMode(int tick, DurationType type) const;
    //! Records a beam start for an eighth, sixteenth or thirty-second at a tick.
    void addStop(int tick, DurationType type, BeamMode mode);

    //! The default rules of a time signature: a new beam at every unit. Cached for the
    //! process; safe to call from several threads.
    static const Groups& endings(const Fraction& timeSig);

    void dump(const char* text) const;

    // Beam modes of one chord-rest, as beam creation asks them
    //! Shortest duration starting in each beat (index: beat number), invalid where none does.
    using BeatDurations = std::vector<TDuration>;
    //! The chord-rest's own mode for a grace chord or a mode set by hand; else what the time
    //! signature's groups give for its position and duration.
    static BeamMode baseBeamMode(const ChordRest* cr, const ChordRest* prev);
    //! The mode in force: "no" for an auto rest, a chord without hooks or the second part of a
    //! crossing value; "begin" at the measure start; "mid" off the groups' rules.
    static BeamMode actualBeamMode(const ChordRest* cr, const ChordRest* prev, const BeatDurations& beats);
    static BeamMode actualBeamMode(const ChordRest* cr, const ChordRest* prev);

private:
    std::vector<GroupNode> m_nodes;
};
}
