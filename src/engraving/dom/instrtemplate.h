#pragma once

#include <array>
#include <memory>
#include <vector>

#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "instrument.h"
#include "scoreorder.h"
#include "stafftype.h"

namespace tes::engraving {
class Drumset;
class XmlReader;
class XmlWriter;

//! A family of instruments in the catalogue, such as "keyboards" or "voices".
struct InstrumentFamily {
    orva::String id;
    orva::String name;

    void read(XmlReader& e);
    void write(XmlWriter& xml) const;
};

//! A genre of the catalogue, such as "jazz"; templates link to genres.
struct InstrumentGenre {
    orva::String id;
    orva::String name;

    void read(XmlReader& e);
    void write(XmlWriter& xml) const;
};

//! A catalogue entry that instruments are made from: names, ranges, transposition, clefs,
//! drum set or strings, and playback channels.
class InstrumentTemplate
{
public:
    static constexpr size_t kMaxStaves = 4;

    InstrumentTemplate();
    InstrumentTemplate(const InstrumentTemplate& other);
    InstrumentTemplate& operator=(const InstrumentTemplate& other);
    ~InstrumentTemplate();

    bool isValid() const { return !id.empty(); }
    //! The family's id; empty without a family.
    orva::String familyId() const { return family ? family->id : orva::String(); }
    //! The clefs of a staff; those of the first staff for an index past the staff count.
    ClefTypeList clefType(size_t staffIdx) const;

    // Instrument files
    void read(XmlReader& e);
    void write(XmlWriter& xml) const;
    //! "lowest-highest"; anything else gives 0 to 127.
    static void setPitchRange(const orva::String& s, int* a, int* b);
    void linkGenre(const orva::String& genreId);
    bool containsGenre(const orva::String& genreId) const;
    //! Copies every field but the articulations.
    void init(const InstrumentTemplate& other);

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
    std::array<ClefTypeList, kMaxStaves> clefTypes;
    bool singleNoteDynamics = true;
    GlissandoStyle glissandoStyle = GlissandoStyle::CHROMATIC;

    // Catalogue data read from instrument files
    orva::String description;
    int sequenceOrder = 0;
    StaffGroup staffGroup = StaffGroup::STANDARD;
    const StaffType* staffTypePreset = nullptr;
    std::vector<InstrumentGenre*> genres;
    std::array<int, kMaxStaves> staffLines = { 5, 5, 5, 5 };
    std::array<BracketType, kMaxStaves> bracket = { BracketType::NO_BRACKET, BracketType::NO_BRACKET,
                                                    BracketType::NO_BRACKET, BracketType::NO_BRACKET };
    std::array<int, kMaxStaves> bracketSpan = { 0, 0, 0, 0 };
    std::array<bool, kMaxStaves> barlineSpan = { false, false, false, false };
    std::array<bool, kMaxStaves> smallStaff = { false, false, false, false };
    bool extended = false;
    orva::String groupId;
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
    void read(XmlReader& e);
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

//! The catalogue's genres.
extern std::vector<InstrumentGenre*> instrumentGenres;
//! The default MIDI articulations; new templates start with a copy.
extern std::vector<MidiArticulation> articulation;
//! The score orders read from the orders file.
extern std::vector<ScoreOrder> instrumentOrders;

//! Reads one instrument file into the catalogue; false when it cannot be opened.
bool loadInstrumentTemplates(const orva::String& instrTemplates);
//! Empties the catalogue.
void clearInstrumentTemplates();
InstrumentTemplate* searchTemplateForMusicXmlId(const orva::String& mxmlId);
//! The template that best matches the instrument's names, MusicXML id, sound and
//! transposition; null when none scores 8 or more.
InstrumentTemplate* combinedTemplateSearch(const Instrument& instrument);
InstrumentIndex searchTemplateIndexForTrackName(const orva::String& trackName);
void addTemplateToGroup(InstrumentTemplate* templ, const orva::String& groupId);
InstrumentGenre* searchInstrumentGenre(const orva::String& genre);
InstrumentFamily* searchInstrumentFamily(const orva::String& name);
//! The treble clef an instrument of that MIDI program starts with, by the catalogue.
ClefType defaultClef(int program);
//! The text itself: templates keep their names as written in the files.
orva::String translateInstrumentName(const orva::String& instrumentId, const orva::String& nameType,
                                     const orva::String& text);
TraitType traitTypeFromString(const orva::String& str);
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
