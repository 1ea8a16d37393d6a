#pragma once

#include <array>
#include <vector>

#include "global/types/string.h"

#include "engraving/types/symid.h"
#include "engraving/types/types.h"

namespace tes::engraving {
//! An alternative pitch of a drum, played when a note carries a given articulation or tremolo.
struct DrumInstrumentVariant {
    int pitch = -1;
    TremoloType tremolo = TremoloType::INVALID_TREMOLO;
    orva::String articulationName;

    bool operator==(const DrumInstrumentVariant&) const = default;
};

//! What one MIDI pitch means on a percussion staff: the drum's name, head, line, stem,
//! voice, shortcut and place in the percussion panel. An empty name means no drum.
struct DrumInstrument {
    orva::String name;
    NoteHeadGroup notehead = NoteHeadGroup(-1);
    std::array<SymId, 4> noteheads = { SymId::noteheadWhole, SymId::noteheadHalf, SymId::noteheadBlack,
                                       SymId::noteheadDoubleWhole };
    int line = 0;
    DirectionV stemDirection = DirectionV::AUTO;
    int panelRow = -1;
    int panelColumn = -1;
    int voice = 0;
    orva::String shortcut;
    std::vector<DrumInstrumentVariant> variants;

    // Instruments compare their drum sets entry by entry, panel place included.
    bool operator==(const DrumInstrument&) const = default;
};

//! The drums of an unpitched percussion instrument, one entry per MIDI pitch 0-127.
class Drumset
{
public:
    static constexpr int PITCHES = 128;

    //! True when pitch is 0-127 and a drum sits on it.
    bool isValid(int pitch) const { return pitch >= 0 && pitch < PITCHES && !m_drums[size_t(pitch)].name.empty(); }

    //! The entry of a pitch; pitches outside 0-127 answer an empty entry.
    const DrumInstrument& drum(int pitch) const;
    //! The entry of a pitch to change; null outside 0-127.
    DrumInstrument* drumForEdit(int pitch);

    orva::String name(int pitch) const { return drum(pitch).name; }
    NoteHeadGroup noteHead(int pitch) const { return drum(pitch).notehead; }
    int line(int pitch) const { return drum(pitch).line; }
    int voice(int pitch) const { return drum(pitch).voice; }
    DirectionV stemDirection(int pitch) const { return drum(pitch).stemDirection; }
    orva::String shortcut(int pitch) const { return drum(pitch).shortcut; }

    int percussionPanelColumns() const { return m_percussionPanelColumns; }
    void setPercussionPanelColumns(int c) { m_percussionPanelColumns = c; }

    bool operator==(const Drumset&) const = default;

private:
    std::array<DrumInstrument, PITCHES> m_drums;
    int m_percussionPanelColumns = 8;
};

//! The application's default drum set; null until the engraving module has built it.
extern Drumset* smDrumset;

//! The default drum set, or a set without drums while the module has not built one.
const Drumset& defaultDrumset();
}
