#pragma once

#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "global/types/id.h"
#include "global/types/string.h"

#include "engravingobject.h"
#include "instrument.h"

namespace tes::engraving {
class HarpPedalDiagram;
class InstrumentTemplate;
class Staff;
class StringData;
class StringTunings;

//! The accidentals a part's key signatures prefer.
enum class PreferSharpFlat : uint8_t {
    NONE = 0,
    SHARPS = 1,
    FLATS = 2,
    AUTO = 3,
};

//! One instrument of one part, as playback names it.
struct InstrumentTrackId {
    orva::ID partId;
    orva::String instrumentId;

    bool isValid() const { return partId.isValid() && !instrumentId.empty(); }
    bool operator==(const InstrumentTrackId& o) const { return partId == o.partId && instrumentId == o.instrumentId; }
    bool operator<(const InstrumentTrackId& o) const
    {
        return partId.toUint64() < o.partId.toUint64()
               || (partId == o.partId && instrumentId < o.instrumentId);
    }
};

struct InstrumentTrackIdHash {
    size_t operator()(const InstrumentTrackId& t) const noexcept
    {
        return std::hash<uint64_t>()(t.partId.toUint64()) ^ (std::hash<orva::String>()(t.instrumentId) << 1);
    }
};

using InstrumentTrackIdList = std::vector<InstrumentTrackId>;
using InstrumentTrackIdSet = std::unordered_set<InstrumentTrackId, InstrumentTrackIdHash>;

//! One player's share of a score: a run of consecutive staves, the instruments that sound
//! on them over time, the part's name and display options, its capo, and the harp pedal
//! diagrams and string tunings placed in its staves.
class Part : public EngravingObject
{
    OBJECT_ALLOCATOR(engraving, Part)

public:
    static const Fraction MAIN_INSTRUMENT_TICK;

    explicit Part(Score* score = nullptr);
    //! Shares the instruments, staves, diagrams and tunings of the other part.
    Part(const Part& other);
    Part& operator=(const Part&) = delete;
    ~Part() override;

    Part* clone() const;
    // Joining a master score hands the instruments the part held alone to that score.
    void setScore(Score* s) override;
    void setParentInternal(EngravingObject* p) override;

    void initFromInstrTemplate(const InstrumentTemplate* t);

    const orva::ID& id() const { return m_id; }
    void setId(const orva::ID& id) { m_id = id; }
    const orva::String& partName() const { return m_partName; }
    void setPartName(const orva::String& s) { m_partName = s; }
    orva::String familyId() const;
    //! The master score's part that this part is linked with; the part itself when none.
    Part* masterPart();
    const Part* masterPart() const;

    // Staves
    const std::vector<Staff*>& staves() const { return m_staves; }
    size_t nstaves() const { return m_staves.size(); }
    //! The staff at the index; null when out of range.
    Staff* staff(size_t idx) const;
    std::set<staff_idx_t> staveIdxList() const;
    //! Appends the staff; its part pointer is left as it is.
    void appendStaff(Staff* s) { m_staves.push_back(s); }
    //! Inserts at the index (at the end past it) and makes this part the staff's part.
    void insertStaff(Staff* s, staff_idx_t idx);
    void removeStaff(Staff* s);
    void clearStaves() { m_staves.clear(); }
    //! Adds staves up to n, into the score and every measure; fewer than now changes nothing.
    void setStaves(int n);
    //! The chord symbols on the part's tracks, those of fret diagrams included.
    int harmonyCount() const;
    //! The lyrics of the chords and rests on the part's tracks.
    int lyricCount() const;
    //! Adds the chord-symbol channel when the part has chord symbols, or drops it when they are gone.
    void updateHarmonyChannels(bool refresh, bool checkRemoval = false);
    //! The first track of the part; the invalid track (after a logged check) without staves.
    track_idx_t startTrack() const;
    //! One past the last track of the part; the invalid track (after a logged check) without staves.
    track_idx_t endTrack() const;
    bool hasPitchedStaff() const;
    bool hasTabStaff() const;
    bool hasDrumStaff() const;

    // Instruments
    //! The instrument in force at the tick (the main one for -1); never null.
    Instrument* instrument(const Fraction& tick = MAIN_INSTRUMENT_TICK);
    const Instrument* instrument(const Fraction& tick = MAIN_INSTRUMENT_TICK) const;
    const InstrumentList& instruments() const { return m_instruments; }
    //! Stores the instrument at the tick; the master score's store takes it over.
    void setInstrument(Instrument* i, const Fraction& tick = MAIN_INSTRUMENT_TICK);
    void setInstrument(Instrument* i, int tick);
    //! Stores a new copy of the instrument at the tick.
    void setInstrument(const Instrument& i, const Fraction& tick = MAIN_INSTRUMENT_TICK);
    void setInstruments(const InstrumentList& instruments);
    void removeInstrument(const Fraction& tick);
    void removeNonPrimaryInstruments();
    Instrument* instrumentById(const orva::String& id);
    const Instrument* instrumentById(const orva::String& id) const;
    orva::String instrumentId(const Fraction& tick = MAIN_INSTRUMENT_TICK) const;
    InstrumentTrackIdList instrumentTrackIdList() const;
    InstrumentTrackIdSet instrumentTrackIdSet() const;

    // Names
    orva::String longName(const Fraction& tick = MAIN_INSTRUMENT_TICK) const;
    orva::String shortName(const Fraction& tick = MAIN_INSTRUMENT_TICK) const;
    orva::String instrumentName(const Fraction& tick = MAIN_INSTRUMENT_TICK) const;
    void setLongName(const orva::String& s);
    void setShortName(const orva::String& s);
    void setLongNameAll(const orva::String& s);
    void setShortNameAll(const orva::String& s);
    void setPlainLongName(const orva::String& s);
    void setPlainShortName(const orva::String& s);
    void setPlainLongNameAll(const orva::String& s);
    void setPlainShortNameAll(const orva::String& s);
    void setLongNames(const StaffNameList& s, const Fraction& tick = MAIN_INSTRUMENT_TICK);
    void setShortNames(const StaffNameList& s, const Fraction& tick = MAIN_INSTRUMENT_TICK);

    // MIDI and capo
    //! Program and bank of the main instrument's first channel; nothing (after a logged check)
    //! when it has no channel.
    void setMidiProgram(int program, int bank = 0);
    //! The program of the main instrument's playback channel 0; -1 when it has none.
    int midiProgram() const;
    //! The MIDI channel of the main instrument's first channel; -1 when it has no mapping entry.
    int midiChannel() const;
    //! The output port of the main instrument's first channel; -1 when it has no mapping entry.
    int midiPort() const;
    void setMidiChannel(int ch, int port = -1, const Fraction& tick = MAIN_INSTRUMENT_TICK);
    int capoFret() const { return m_capoFret; }
    void setCapoFret(int capoFret) { m_capoFret = capoFret; }

    // String tunings and harp pedal diagrams
    void addStringTunings(StringTunings* stringTunings);
    void removeStringTunings(StringTunings* stringTunings);
    const std::map<int, StringTunings*>& stringTunings() const { return m_stringTunings; }
    //! The tuning in force at the tick for the staff (the invalid index for none); none without a score.
    const StringData* stringData(const Fraction& tick, staff_idx_t staffIdx = orva::nidx) const;
    void addHarpDiagram(HarpPedalDiagram* harpDiagram);
    void removeHarpDiagram(HarpPedalDiagram* harpDiagram);
    void clearHarpDiagrams() { m_harpDiagrams.clear(); }
    const std::map<int, HarpPedalDiagram*>& harpDiagrams() const { return m_harpDiagrams; }
    HarpPedalDiagram* currentHarpDiagram(const Fraction& tick) const;
    HarpPedalDiagram* nextHarpDiagram(const Fraction& tick) const;
    HarpPedalDiagram* prevHarpDiagram(const Fraction& tick) const;
    Fraction currentHarpDiagramTick(const Fraction& tick) const;

    // Display options
    bool show() const { return m_show; }
    void setShow(bool val) { m_show = val; }
    bool isVisible() const { return m_show; }
    bool soloist() const { return m_soloist; }
    void setSoloist(bool val) { m_soloist = val; }
    int color() const { return m_color; }
    void setColor(int value) { m_color = value; }
    AutoOnOff hideWhenEmpty() const { return m_hideWhenEmpty; }
    void setHideWhenEmpty(AutoOnOff v) { m_hideWhenEmpty = v; }
    bool hideStavesWhenIndividuallyEmpty() const { return m_hideStavesWhenIndividuallyEmpty; }
    void setHideStavesWhenIndividuallyEmpty(bool v) { m_hideStavesWhenIndividuallyEmpty = v; }
    PreferSharpFlat preferSharpFlat() const { return m_preferSharpFlat; }
    void setPreferSharpFlat(PreferSharpFlat v) { m_preferSharpFlat = v; }

    // Properties
    PropertyValue getProperty(Pid id) const override;
    //! Unknown ids are only logged; the answer is true in every case and the score is laid out again.
    bool setProperty(Pid id, const PropertyValue& property) override;

    // Chord symbols
    //! The main instrument's "harmony" channel; null when it has none.
    const InstrChannel* harmonyChannel() const;
    bool hasChordSymbol() const { return harmonyChannel() != nullptr; }

    //! Moves instrument changes and harp diagrams at or after the tick by the length; a negative
    //! length first drops those in the removed range.
    void insertTime(const Fraction& tick, const Fraction& len);

private:
    //! Hands the instrument to its owner: the master score's store, or the part's own while it
    //! belongs to no master score.
    void keepInstrument(Instrument* instr);
    void moveOwnInstrumentsToMaster();

    std::map<int, HarpPedalDiagram*> m_harpDiagrams;
    orva::String m_partName;
    InstrumentList m_instruments;
    std::vector<Staff*> m_staves;
    orva::ID m_id;
    bool m_show = true;
    bool m_soloist = false;
    int m_capoFret = 0;
    int m_color = InstrChannel::kDefaultColor;
    AutoOnOff m_hideWhenEmpty = AutoOnOff::AUTO;
    bool m_hideStavesWhenIndividuallyEmpty = false;
    PreferSharpFlat m_preferSharpFlat = PreferSharpFlat::AUTO;
    std::map<int, StringTunings*> m_stringTunings;
    // Instruments held while the part belongs to no master score; shared with clones.
    std::shared_ptr<InstrumentStore> m_ownInstruments;
};
}
