#pragma once

// The pitches a chord symbol plays: a bass note and a voicing of the chord tones.

#include <cstddef>
#include <cstdint>
#include <map>

#include "engraving/types/fraction.h"

namespace tes::engraving {
class Harmony;

enum class Voicing : int8_t {
    INVALID = -1,
    AUTO = 0,
    ROOT_ONLY,
    CLOSE,
    DROP_2,
    SIX_NOTE,
    FOUR_NOTE,
    THREE_NOTE,
};

enum class HDuration : int8_t {
    INVALID = -1,
    UNTIL_NEXT_CHORD_SYMBOL = 0,
    STOP_AT_MEASURE_END,
    SEGMENT_DURATION,
};

class RealizedHarmony
{
public:
    //! MIDI pitch to tonal pitch class; equal pitches may repeat.
    using PitchMap = std::multimap<int, int>;

    RealizedHarmony() = default;
    explicit RealizedHarmony(Harmony* h)
        : m_harmony(h) {}

    void setVoicing(Voicing v);
    void setDuration(HDuration d);
    void setLiteral(bool b);
    Voicing voicing() const { return m_voicing; }
    HDuration duration() const { return m_duration; }
    bool literal() const { return m_literal; }
    bool dirty() const { return m_dirty; }
    void setDirty(bool d) { cascadeDirty(d); }
    //! Marking dirty marks the earlier chord symbols of the track too, back to one already dirty.
    void cascadeDirty(bool dirty);
    Harmony* harmony() const { return m_harmony; }
    void setHarmony(Harmony* h) { m_harmony = h; }

    const PitchMap& notes() const { return m_notes; }
    void update(int rootTpc, int bassTpc, int transposeOffset = 0);
    PitchMap generateNotes(int rootTpc, int bassTpc, bool literal, Voicing voicing, int transposeOffset) const;
    std::multimap<int, int> getIntervals(int rootTpc, bool literal = true) const;
    std::multimap<int, int> normalizeNoteMap(const std::multimap<int, int>& intervals, int rootTpc, int rootPitch,
                                             size_t max = 128, bool enforceMaxAsGoal = false) const;
    Fraction getActualDuration(int utick, HDuration durationType = HDuration::INVALID) const;

private:
    Harmony* m_harmony = nullptr;
    PitchMap m_notes;
    Voicing m_voicing = Voicing::AUTO;
    HDuration m_duration = HDuration::INVALID;
    bool m_dirty = true;
    bool m_literal = false;
};
}
