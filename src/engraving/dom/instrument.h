#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "global/allocator.h"
#include "global/types/string.h"

#include "engraving/playback/event.h"
#include "engraving/types/types.h"

#include "clef.h"
#include "interval.h"
#include "notifier.h"
#include "stringdata.h"

namespace tes::engraving {
class Drumset;
class InstrumentTemplate;
class MasterScore;
class Synthesizer;

//! One name of an instrument as shown at the start of a staff: rich-text markup and the
//! position at which it applies.
class StaffName
{
public:
    StaffName() = default;
    //! The markup is made safe (stray "&" and "<" escaped) before it is kept.
    StaffName(const orva::String& xmlText, int pos = 0);

    const orva::String& name() const { return m_name; }
    void setName(const orva::String& n) { m_name = n; }
    int pos() const { return m_pos; }
    void setPos(int p) { m_pos = p; }

    orva::String toString() const { return m_name; }
    //! The markup with its entities turned back into characters.
    orva::String toPlainText() const;

    bool operator==(const StaffName& o) const { return m_pos == o.m_pos && m_name == o.m_name; }

private:
    orva::String m_name;
    int m_pos = 0;
};

using StaffNameList = std::vector<StaffName>;

// MidiCoreEvent and the controller numbers live with the playback events.

//! A named list of MIDI events of an instrument or channel, such as a key switch.
struct NamedEventList {
    orva::String name;
    orva::String descr;
    std::vector<MidiCoreEvent> events;

    //! The description is not compared.
    bool operator==(const NamedEventList& o) const { return name == o.name && events == o.events; }
};

//! How an articulation changes playback: a velocity factor in percent and a gate time.
struct MidiArticulation {
    orva::String name;
    orva::String descr;
    int velocity = 100;
    int gateTime = 100;

    MidiArticulation() = default;
    MidiArticulation(const orva::String& n, const orva::String& d, int v, int g)
        : name(n), descr(d), velocity(v), gateTime(g) {}

    //! The description is not compared.
    bool operator==(const MidiArticulation& o) const
    {
        return name == o.name && velocity == o.velocity && gateTime == o.gateTime;
    }
};

//! What kind of variant of its instrument a template is.
enum class TraitType : uint8_t {
    Unknown = 0,
    Tuning = 1,
    Transposition = 2,
    Course = 3,
};

//! The variant of an instrument: a tuning, a transposition or a course.
struct Trait {
    orva::String name;
    TraitType type = TraitType::Unknown;
    bool isDefault = false;
    bool isHiddenOnScore = false;

    bool operator==(const Trait&) const = default;
};

class InstrChannel;

//! Something told which property of a channel changed.
class ChannelListener : public Listener<uint8_t>
{
    OBJECT_ALLOCATOR(engraving, ChannelListener)

public:
    ChannelListener() = default;
    ~ChannelListener() override = default;

    void receive(uint8_t prop) override { propertyChanged(prop); }
    virtual void propertyChanged(uint8_t prop) = 0;
};

//! A sound of a synthesizer as a channel selects it.
struct MidiPatch {
    bool drum = false;
    orva::String synti;
    int bank = 0;
    int prog = 0;
    int sfid = -1;
    orva::String name;
};

//! One playback channel of an instrument: MIDI program, bank, controller levels and a
//! colour, watched by listeners that are told which property changed.
class InstrChannel
{
public:
    //! The properties a channel tells its listeners about; the numbers are stable.
    enum class Prop : uint8_t {
        Volume = 0,
        Pan = 1,
        Chorus = 2,
        Reverb = 3,
        Name = 4,
        Program = 5,
        Bank = 6,
        Color = 7,
        Synti = 8,
        MidiChannel = 9,
        UserBankController = 10,
    };

    static constexpr const char* DEFAULT_NAME = "normal";
    static constexpr const char* HARMONY_NAME = "harmony";
    static constexpr const char* PALM_MUTE_NAME = "palmmute";
    static constexpr int kDefaultColor = 0x3399FF;
    static constexpr size_t kInitListSize = 7;

    InstrChannel();
    //! Copies every setting; the listeners stay with the original.
    InstrChannel(const InstrChannel& other);
    //! Copies every setting; the target keeps its own listeners.
    InstrChannel& operator=(const InstrChannel& other);
    //! Detaches the listeners still registered; they stay alive.
    ~InstrChannel();

    const orva::String& name() const { return m_name; }
    void setName(const orva::String& value);
    bool isHarmonyChannel() const { return m_name == HARMONY_NAME; }
    int color() const { return m_color; }
    void setColor(int value);
    const orva::String& synti() const { return m_synti; }
    void setSynti(const orva::String& value);
    char volume() const { return m_volume; }
    void setVolume(char value);
    char pan() const { return m_pan; }
    void setPan(char value);
    char chorus() const { return m_chorus; }
    void setChorus(char value);
    char reverb() const { return m_reverb; }
    void setReverb(char value);
    int program() const { return m_program; }
    void setProgram(int value);
    int bank() const { return m_bank; }
    void setBank(int value);
    //! The index of the channel's entry in the master score's MIDI mapping; -1 before it has one.
    int channel() const { return m_channel; }
    void setChannel(int value);
    bool userBankController() const { return m_userBankController; }
    void setUserBankController(bool value);

    //! While false, setters store values without telling listeners (file readers fill
    //! a channel this way).
    bool notifyChanges() const { return m_notifyChanges; }
    void setNotifyChanges(bool v) { m_notifyChanges = v; }

    const std::vector<NamedEventList>& midiActions() const { return m_midiActions; }
    std::vector<NamedEventList>& midiActions() { return m_midiActions; }
    const std::vector<MidiArticulation>& articulations() const { return m_articulations; }
    std::vector<MidiArticulation>& articulations() { return m_articulations; }

    void addListener(ChannelListener* l) { m_notifier.addListener(l); }
    void removeListener(ChannelListener* l) { m_notifier.removeListener(l); }
    const Notifier<uint8_t>& notifier() const { return m_notifier; }

    //! The seven controller events that set the channel up, rebuilt first when a setting changed.
    const std::vector<MidiCoreEvent>& initList() const;
    bool initListDirty() const { return m_mustUpdateInit; }
    //! Rebuilds the seven events now, dirty or not; the dirty flag is left as it is.
    void updateInitList() const;

    void switchExpressive(Synthesizer* synth, bool expressive, bool force);

private:
    void firePropertyChanged(Prop prop);

    std::vector<NamedEventList> m_midiActions;
    std::vector<MidiArticulation> m_articulations;
    Notifier<uint8_t> m_notifier;
    bool m_notifyChanges = true;
    orva::String m_name;
    int m_color = kDefaultColor;
    orva::String m_synti = u"Fluid";
    char m_volume = 100;
    char m_pan = 64;
    char m_chorus = 0;
    char m_reverb = 0;
    int m_program = -1;
    int m_bank = 0;
    int m_channel = -1;
    bool m_userBankController = false;
    mutable std::vector<MidiCoreEvent> m_initList;
    mutable bool m_mustUpdateInit = true;
};

//! Keeps one channel (the bound one) in step with another (the main one): every property
//! change of the main channel is set on the bound channel through its own setter.
class PartChannelSettingsLink : public ChannelListener
{
public:
    PartChannelSettingsLink() = default;
    PartChannelSettingsLink(InstrChannel* main, InstrChannel* bound, bool excerpt);
    PartChannelSettingsLink(PartChannelSettingsLink&& other) noexcept;
    PartChannelSettingsLink& operator=(PartChannelSettingsLink&& other) noexcept;
    ~PartChannelSettingsLink() override = default;

    friend void swap(PartChannelSettingsLink& a, PartChannelSettingsLink& b) noexcept;

    InstrChannel* mainChannel() const { return m_main; }
    InstrChannel* boundChannel() const { return m_bound; }
    bool isExcerpt() const { return m_excerpt; }

    //! Sets the property named by its code on the target to the source's value; other codes do nothing.
    static void applyProperty(uint8_t prop, const InstrChannel* from, InstrChannel* to);

    void propertyChanged(uint8_t prop) override;

private:
    InstrChannel* m_main = nullptr;
    InstrChannel* m_bound = nullptr;
    bool m_excerpt = false;
};

//! Exchanges the registrations and the channels of two links.
void swap(PartChannelSettingsLink& a, PartChannelSettingsLink& b) noexcept;

//! What plays on the staves of a part from a given tick on: names, sounding range,
//! transposition, clefs per staff, drum set or string tuning, and playback channels.
class Instrument
{
public:
    explicit Instrument(const orva::String& id = orva::String());
    //! Copies every field; channels and drum set are copied anew, and the copy is not primary.
    Instrument(const Instrument& other);
    //! Copies every field but the primary flag, which the target keeps.
    Instrument& operator=(const Instrument& other);
    ~Instrument();

    static Instrument fromTemplate(const InstrumentTemplate* templ);

    // Names
    const StaffNameList& longNames() const { return m_longNames; }
    const StaffNameList& shortNames() const { return m_shortNames; }
    StaffNameList& longNames() { return m_longNames; }
    StaffNameList& shortNames() { return m_shortNames; }
    void setLongNames(const StaffNameList& l);
    void setShortNames(const StaffNameList& l);
    //! Clears the list; a non-empty text becomes its one name at position 0.
    void setLongName(const orva::String& f);
    void setShortName(const orva::String& f);
    void addLongName(const StaffName& n) { m_longNames.push_back(n); }
    void appendLongName(const StaffName& n) { m_longNames.push_back(n); }
    void addShortName(const StaffName& n) { m_shortNames.push_back(n); }
    void appendShortName(const StaffName& n) { m_shortNames.push_back(n); }
    //! The first long (short) name's markup; empty when there is none.
    orva::String nameAsXmlText() const;
    orva::String nameAsPlainText() const;
    orva::String abbreviatureAsXmlText() const;
    orva::String abbreviatureAsPlainText() const;
    const orva::String& trackName() const { return m_trackName; }
    void setTrackName(const orva::String& s) { m_trackName = s; }

    const orva::String& id() const { return m_id; }
    void setId(const orva::String& id) { m_id = id; }
    const orva::String& soundId() const { return m_soundId; }
    void setSoundId(const orva::String& id) { m_soundId = id; }
    const orva::String& musicXmlId() const { return m_musicXmlId; }
    void setMusicXmlId(const orva::String& id) { m_musicXmlId = id; }

    // Ranges, transposition and clefs
    int minPitchA() const { return m_minPitchA; }
    int maxPitchA() const { return m_maxPitchA; }
    int minPitchP() const { return m_minPitchP; }
    int maxPitchP() const { return m_maxPitchP; }
    void setMinPitchA(int v) { m_minPitchA = v; }
    void setMaxPitchA(int v) { m_maxPitchA = v; }
    void setMinPitchP(int v) { m_minPitchP = v; }
    void setMaxPitchP(int v) { m_maxPitchP = v; }
    const Interval& transpose() const { return m_transpose; }
    void setTranspose(const Interval& v) { m_transpose = v; }

    size_t cleffTypeCount() const { return m_clefTypes.size(); }
    //! The clefs of a staff; the first staff's for an index out of range, treble clefs for none.
    ClefTypeList clefType(size_t staffIdx) const;
    //! Grows the list with treble clefs up to the index, then stores the clefs there.
    void setClefType(size_t staffIdx, const ClefTypeList& c);

    // Drum set and strings
    bool useDrumset() const { return m_useDrumset; }
    //! Switching it on gives an instrument without a drum set a copy of the default one.
    void setUseDrumset(bool val);
    const Drumset* drumset() const { return m_drumset.get(); }
    Drumset* drumset() { return m_drumset.get(); }
    //! Keeps a copy of the given drum set and switches its use on; none switches it off.
    void setDrumset(const Drumset* ds);
    const StringData* stringData() const { return &m_stringData; }
    void setStringData(const StringData& d) { m_stringData.set(d); }

    // Channels and playback
    const std::vector<InstrChannel*>& channels() const { return m_channel; }
    //! The channel at the index; null when there is none.
    InstrChannel* channel(int idx) const;
    //! Takes the channel over.
    void appendChannel(InstrChannel* c) { m_channel.push_back(c); }
    //! Removes the channel from the list and destroys it.
    void removeChannel(InstrChannel* c);
    void clearChannels();
    //! The first channel with that name (an unnamed channel counts as "normal"); -1 when none.
    int channelIdx(const orva::String& s) const;
    //! The playback copy of a channel kept by the master score's MIDI mapping; null (after the
    //! failed check is logged) when the channel or its mapping entry does not exist.
    InstrChannel* playbackChannel(int idx, MasterScore* score);
    const InstrChannel* playbackChannel(int idx, const MasterScore* score) const;

    const std::vector<NamedEventList>& midiActions() const { return m_midiActions; }
    void setMidiActions(const std::vector<NamedEventList>& l) { m_midiActions = l; }
    const std::vector<MidiArticulation>& articulations() const { return m_articulation; }
    void setArticulations(const std::vector<MidiArticulation>& l) { m_articulation = l; }
    void addMidiAction(const NamedEventList& a) { m_midiActions.push_back(a); }
    void addMidiArticulation(const MidiArticulation& a) { m_articulation.push_back(a); }
    //! The event list of that name of the channel, else of the instrument; null when none
    //! or (with the failed check logged) when the channel does not exist.
    const NamedEventList* midiAction(const orva::String& s, int channel) const;
    double getVelocityMultiplier(const orva::String& name) const;
    //! Lowers the caller's gate time to the articulation's when that is smaller.
    void updateGateTime(int* gateTime, const orva::String& name) const;
    void switchExpressive(MasterScore* score, Synthesizer* synth, bool expressive, bool force = false);

    bool singleNoteDynamics() const { return m_singleNoteDynamics; }
    void setSingleNoteDynamics(bool val) { m_singleNoteDynamics = val; }
    void setSingleNoteDynamicsFromTemplate();
    bool getSingleNoteDynamicsFromTemplate() const;

    GlissandoStyle glissandoStyle() const { return m_glissandoStyle; }
    void setGlissandoStyle(GlissandoStyle s) { m_glissandoStyle = s; }
    Trait trait() const { return m_trait; }
    void setTrait(const Trait& t) { m_trait = t; }
    bool isPrimary() const { return m_isPrimary; }
    void setIsPrimary(bool isPrimary) { m_isPrimary = isPrimary; }

    // Identification
    orva::String recognizeMusicXmlId() const;
    orva::String recognizeId() const;
    int recognizeMidiProgram() const;
    //! Fills the MusicXML id and then the catalogue id where they are empty.
    void updateInstrumentId();
    //! What reading an instrument completes: the ids recognised from the names, and a first
    //! channel with a program (the template's when the file gave none).
    void completeAfterRead();
    orva::String family() const;
    bool isVocalInstrument() const;
    bool isNormallyMultiStaveInstrument() const;

    bool operator==(const Instrument& i) const;
    bool operator!=(const Instrument& i) const { return !(*this == i); }
    bool isDifferentInstrument(const Instrument& i) const { return *this != i; }

private:
    void copyFrom(const Instrument& other);

    StaffNameList m_longNames;
    StaffNameList m_shortNames;
    orva::String m_trackName;
    orva::String m_id;
    orva::String m_soundId;
    int m_minPitchA = 0;
    int m_maxPitchA = 127;
    int m_minPitchP = 0;
    int m_maxPitchP = 127;
    Interval m_transpose;
    orva::String m_musicXmlId;
    bool m_useDrumset = false;
    std::unique_ptr<Drumset> m_drumset;
    StringData m_stringData;
    std::vector<NamedEventList> m_midiActions;
    std::vector<MidiArticulation> m_articulation;
    std::vector<InstrChannel*> m_channel;
    std::vector<ClefTypeList> m_clefTypes;
    bool m_singleNoteDynamics = true;
    Trait m_trait;
    bool m_isPrimary = false;
    GlissandoStyle m_glissandoStyle = GlissandoStyle::CHROMATIC;
};

//! The instruments of a part by tick; tick -1 holds the main instrument. It does not own them.
class InstrumentList : public std::map<int, Instrument*>
{
public:
    static constexpr int MAIN_INSTRUMENT_TICK = -1;

    //! The instrument in force at the tick; defaultInstrument() when none is.
    const Instrument* instrument(int tick) const;
    Instrument* instrument(int tick);
    //! Stores the pointer at the tick; an instrument already there is replaced, not destroyed.
    void setInstrument(Instrument* instr, int tick);
    bool contains(const orva::String& instrumentId) const;

    //! The instrument answered where a list has none for a tick.
    static Instrument* defaultInstrument();
};

//! Owns every instrument that the parts of one master score and its part scores have held;
//! parts and instrument lists keep plain pointers, so a replaced or removed instrument stays
//! valid for undo until the store goes.
class InstrumentStore
{
public:
    InstrumentStore() = default;
    InstrumentStore(const InstrumentStore&) = delete;
    InstrumentStore& operator=(const InstrumentStore&) = delete;

    //! Takes the instrument over; an instrument already kept, or none, changes nothing.
    void adopt(Instrument* instr);
    //! Takes over everything the other store keeps.
    void takeAll(InstrumentStore& other);
    bool contains(const Instrument* instr) const;
    size_t size() const { return m_instruments.size(); }

private:
    std::vector<std::unique_ptr<Instrument> > m_instruments;
    std::unordered_set<const Instrument*> m_kept;
};
}
