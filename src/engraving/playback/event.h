#pragma once

// MIDI events: the four-byte core the score model keeps for instrument channels, the general
// event with its ordered list, and the events of a compatibility MIDI rendering filed by
// output channel.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace tes::engraving {
class Harmony;
class Note;
enum class BeatType : uint8_t;

//! A MIDI event of four bytes. A controller event (type 0xB0) with controller number 129,
//! outside the MIDI range, stands for a program change to dataB.
struct MidiCoreEvent {
    uint8_t type = 0;
    uint8_t channel = 0;
    uint8_t dataA = 0;
    uint8_t dataB = 0;

    MidiCoreEvent() = default;
    MidiCoreEvent(uint8_t t, uint8_t c, uint8_t a, uint8_t b)
        : type(t), channel(c), dataA(a), dataB(b) {}

    bool operator==(const MidiCoreEvent&) const = default;
};

static_assert(sizeof(MidiCoreEvent) == 4, "a MIDI core event is four bytes");

// Event types.
inline constexpr uint8_t kMeNoteon = 0x90;
inline constexpr uint8_t kMeController = 0xB0;
inline constexpr uint8_t kMeProgram = 0xC0;
inline constexpr uint8_t kMePitchbend = 0xE0;
inline constexpr uint8_t kMeTick1 = 0x03;  // metronome click on a downbeat
inline constexpr uint8_t kMeTick2 = 0x04;  // metronome click on any other beat

// Controller numbers.
inline constexpr uint8_t kCtrlHbank = 0x00;
inline constexpr uint8_t kCtrlLbank = 0x20;
inline constexpr uint8_t kCtrlProgram = 0x81;
inline constexpr uint8_t kCtrlVolume = 0x07;
inline constexpr uint8_t kCtrlPanpot = 0x0A;
inline constexpr uint8_t kCtrlSustain = 0x40;
inline constexpr uint8_t kCtrlChorusSend = 0x5D;
inline constexpr uint8_t kCtrlReverbSend = 0x5B;
inline constexpr uint8_t kCtrlNrpnLsb = 0x62;
inline constexpr uint8_t kCtrlAllNotesOff = 0x7B;

//! A general MIDI event as instrument readers store controller settings; the score model keeps
//! only the four-byte core part of it. Copies are deep.
class Event : public MidiCoreEvent
{
public:
    Event() = default;
    explicit Event(int t)
        : MidiCoreEvent(uint8_t(t), 0, 0, 0) {}

    //! Two events never compare equal, whatever their fields.
    bool operator==(const Event&) const { return false; }

    //! Prints the event's type and data bytes as one line on standard output.
    void dump() const;

    //! Keeps a copy of the bytes, followed by a zero terminator.
    void setRawData(const uint8_t* data, int32_t length);
    const uint8_t* rawData() const { return m_rawData.empty() ? nullptr : m_rawData.data(); }
    int32_t rawDataLength() const { return m_rawDataLength; }

    float tuning = 0.0f;
    int32_t onTick = -1;
    // Carried with the event for the formats that have them; nothing here reads them.
    int32_t offTick = 0;
    int32_t note = 0;
    int32_t velocityOff = 0;
    int32_t voice = 0;
    int32_t port = 0;
    std::vector<Event> subEvents;
    int32_t metaType = 0;
    intptr_t userData = 0;

private:
    std::vector<uint8_t> m_rawData;
    int32_t m_rawDataLength = 0;
};

//! Events kept in non-decreasing onTick order.
class EventList : public std::vector<Event>
{
public:
    //! After every event of the same tick.
    void insert(const Event& e);
};

//! Which alternative output channel of an instrument channel a note plays on.
enum class MidiInstrumentEffect : int32_t {
    None = 0,
    PalmMute = 1,
    Slide = 2,
    HammerOnPullOff = 3,
};

//! One event of a compatibility MIDI rendering. For controllers pitch is the controller number
//! and velocity the value; for pitch bends the low and high seven bits.
struct NPlayEvent {
    uint8_t type = 0;
    uint8_t channel = 0;
    uint8_t pitch = 0;
    uint8_t velocity = 0;
    float tuning = 0.0f;                    // cents, for notes
    const Note* note = nullptr;             // the note that caused the event
    const Harmony* harmony = nullptr;       // the chord symbol that caused the event
    size_t originatingStaff = size_t(-1);   // the staff rendered from; all bits set for none
    int64_t discard = 0;                    // set by EventsHolder::fixupMIDI
    bool auxFlag = false;
    MidiInstrumentEffect effect = MidiInstrumentEffect::None;

    NPlayEvent() = default;
    NPlayEvent(uint8_t t, uint8_t ch, uint8_t a, uint8_t b)
        : type(t), channel(ch), pitch(a), velocity(b) {}
    //! A metronome click whose velocity follows the beat's weight.
    explicit NPlayEvent(BeatType beatType);

    bool isMuted() const { return false; }
};

//! The events of one output channel by unrolled tick; events of one tick keep their order.
using EventMap = std::multimap<int, NPlayEvent>;

//! The output of a compatibility MIDI rendering: map i holds the events of output channel i.
class EventsHolder
{
public:
    //! The channel's map, adding empty maps up to it.
    EventMap& operator[](size_t channel);
    //! The channel's map; an empty map for a channel the holder does not have.
    const EventMap& operator[](size_t channel) const;

    size_t size() const { return m_channels.size(); }
    bool empty() const { return m_channels.empty(); }

    //! Centres the pitch wheel before each note-on that follows a bend on its channel, then
    //! moves the other holder's events into this one (the other holder is left empty).
    void mergePitchWheelEvents(EventsHolder& pitchWheelEvents);
    //! Marks overlapping strikes of one pitch and releases with nothing to release in discard.
    void fixupMIDI();

private:
    std::vector<EventMap> m_channels;
};

//! The milliseconds that ticks last at a tempo (quarter notes per second), at most 32767;
//! 0 for a tempo that is not positive or not finite.
int toMilliseconds(float tempo, float ticks);
}
