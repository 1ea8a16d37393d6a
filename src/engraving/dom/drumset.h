#pragma once

#include <array>
#include <vector>

#include "global/types/string.h"

#include "engraving/types/symid.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class XmlReader;
class XmlWriter;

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

    //! The panel position is where the drum is shown, not what it is: it is not compared.
    bool operator==(const DrumInstrument& o) const
    {
        return name == o.name && notehead == o.notehead && noteheads == o.noteheads && line == o.line
               && stemDirection == o.stemDirection && voice == o.voice && shortcut == o.shortcut
               && variants == o.variants;
    }
};

//! The drums of an unpitched percussion instrument, one entry per MIDI pitch 0-127.
class Drumset
{
public:
    static constexpr int kPitches = 128;

    //! True when pitch is 0-127 and a drum sits on it.
    bool isValid(int pitch) const { return pitch >= 0 && pitch < kPitches && !m_drums[size_t(pitch)].name.empty(); }

    //! The entry of a pitch; pitches outside 0-127 answer an empty entry.
    const DrumInstrument& drum(int pitch) const;
    //! The entry of a pitch to change; null outside 0-127.
    DrumInstrument* drumForEdit(int pitch);

    orva::String name(int pitch) const { return drum(pitch).name; }
    orva::String translatedName(int pitch) const;
    NoteHeadGroup noteHead(int pitch) const { return drum(pitch).notehead; }
    SymId noteHeads(int pitch, NoteHeadType t) const;
    int line(int pitch) const { return drum(pitch).line; }
    int voice(int pitch) const { return drum(pitch).voice; }
    DirectionV stemDirection(int pitch) const { return drum(pitch).stemDirection; }
    orva::String shortcut(int pitch) const { return drum(pitch).shortcut; }
    int panelRow(int pitch) const { return drum(pitch).panelRow; }
    int panelColumn(int pitch) const { return drum(pitch).panelColumn; }
    const std::vector<DrumInstrumentVariant>& variants(int pitch) const { return drum(pitch).variants; }

    int percussionPanelColumns() const { return m_percussionPanelColumns; }
    void setPercussionPanelColumns(int c) { m_percussionPanelColumns = c; }

    //! -1 for an empty shortcut; else the lowest named pitch with exactly that shortcut, or -1.
    int pitchForShortcut(const orva::String& shortcut) const;
    //! The first named pitch on the line with a normal head, else the first named one; -1 when none.
    int defaultPitchForLine(int line) const;
    //! The neighbouring named pitch, cycling round; 0 when the set has no drum.
    int nextPitch(int pitch) const;
    int prevPitch(int pitch) const;
    //! The first variant of the pitch whose tremolo equals the given one and whose articulation
    //! name is that of every given articulation (empty when none is given); an empty variant
    //! when none matches.
    DrumInstrumentVariant findVariant(int pitch, const std::vector<orva::String>& articulationNames,
                                      TremoloType tremolo) const;

    //! Removes every drum: names, shortcuts, heads, variants and panel places; lines, stems,
    //! voices and custom heads are kept.
    void clear();
    void save(XmlWriter& xml) const;
    //! Reads one "Drum" element; an element with a pitch outside 0-127 is skipped whole.
    void loadDrum(XmlReader& e);
    //! Reads one child element of a "Drum"; false for a tag it does not know (the caller skips it).
    bool readDrumProperties(XmlReader& e, int pitch);

    //! Builds the General MIDI percussion map into smDrumset, once per process.
    static void initDrumset();

    //! Sets compare entry by entry, the panel place included (an instrument whose panel was
    //! rearranged is a changed instrument).
    bool operator==(const Drumset& o) const;

private:
    std::array<DrumInstrument, kPitches> m_drums;
    int m_percussionPanelColumns = 8;
};

//! The application's default drum set; null until it is built.
extern Drumset* smDrumset;

//! The default drum set, built on first use.
const Drumset& defaultDrumset();
}
