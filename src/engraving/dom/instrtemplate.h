#pragma once

#include <array>
#include <memory>
#include <vector>

#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "instrument.h"

namespace tes::engraving {
class Drumset;

//! A family of instruments in the catalogue, such as "keyboards" or "voices".
struct InstrumentFamily {
    orva::String id;
    orva::String name;
};

//! A catalogue entry that instruments are made from: names, ranges, transposition, clefs,
//! drum set or strings, and playback channels.
class InstrumentTemplate
{
public:
    static constexpr size_t MAX_STAVES = 4;

    InstrumentTemplate();
    InstrumentTemplate(const InstrumentTemplate& other);
    InstrumentTemplate& operator=(const InstrumentTemplate& other);
    ~InstrumentTemplate();

    bool isValid() const { return !id.empty(); }
    //! The family's id; empty without a family.
    orva::String familyId() const { return family ? family->id : orva::String(); }
    //! The clefs of a staff; those of the first staff for an index past the staff count.
    ClefTypeList clefType(size_t staffIdx) const;

    orva::String id;
    orva::String soundId;
    orva::String trackName;
    StaffNameList longNames;
    StaffNameList shortNames;
    orva::String musicXmlId;
    size_t staffCount = 1;
    Trait trait;
    int minPitchA = 0;
    int maxPitchA = 127;
    int minPitchP = 0;
    int maxPitchP = 127;
    Interval transpose;
    bool useDrumset = false;
    std::unique_ptr<Drumset> drumset;
    StringData stringData;
    std::vector<NamedEventList> midiActions;
    std::vector<MidiArticulation> articulation;
    std::vector<InstrChannel> channel;
    const InstrumentFamily* family = nullptr;
    std::array<ClefTypeList, MAX_STAVES> clefTypes;
    bool singleNoteDynamics = true;
    GlissandoStyle glissandoStyle = GlissandoStyle::CHROMATIC;

private:
    void init(const InstrumentTemplate& other);
};

//! An ordered group of templates in the catalogue.
struct InstrumentGroup {
    orva::String id;
    orva::String name;
    bool extended = false;
    std::vector<InstrumentTemplate*> instrumentTemplates;

    InstrumentGroup() = default;
    InstrumentGroup(const InstrumentGroup&) = delete;
    InstrumentGroup& operator=(const InstrumentGroup&) = delete;
    ~InstrumentGroup() { clear(); }
    void clear();
};

//! Where a template stands in the catalogue: its group, its place counted over all groups,
//! and the total number of templates. A group index of -1 and no template: not found.
struct InstrumentIndex {
    int groupIndex = -1;
    int instrTemplateIndex = -1;
    size_t totalInstrTemplates = 0;
    InstrumentTemplate* instrTemplate = nullptr;

    InstrumentIndex(int g, int t, InstrumentTemplate* it);
};

//! The catalogue: groups in order, each with its templates in order. It owns them.
extern std::vector<InstrumentGroup*> instrumentGroups;
//! The catalogue's families; templates point at them.
extern std::vector<InstrumentFamily*> instrumentFamilies;

//! Empties the catalogue.
void clearInstrumentTemplates();
//! The first template with that id; null when none.
InstrumentTemplate* searchTemplate(const orva::String& name);
InstrumentIndex searchTemplateIndexForId(const orva::String& id);
//! The first template with the drum-set flag that has a channel with that bank and program.
InstrumentTemplate* searchTemplateForMidiProgram(int bank, int program, bool useDrumset);
//! The template that best matches one of the names (track name 4, long name 2, short name 1),
//! else one found by a drum-kit, percussion or piano keyword; null when none.
InstrumentTemplate* searchTemplateForInstrNameList(const std::vector<orva::String>& nameList, bool useDrumset,
                                                   bool caseSensitive);
}
