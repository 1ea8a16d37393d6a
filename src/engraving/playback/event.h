#pragma once

// MIDI events as the score model keeps them: the four-byte core of an event.

#include <cstdint>

namespace tes::engraving {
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

inline constexpr uint8_t ME_CONTROLLER = 0xB0;
inline constexpr uint8_t CTRL_HBANK = 0x00;
inline constexpr uint8_t CTRL_LBANK = 0x20;
inline constexpr uint8_t CTRL_PROGRAM = 0x81;
inline constexpr uint8_t CTRL_VOLUME = 0x07;
inline constexpr uint8_t CTRL_PANPOT = 0x0A;
inline constexpr uint8_t CTRL_CHORUS_SEND = 0x5D;
inline constexpr uint8_t CTRL_REVERB_SEND = 0x5B;

//! A MIDI event of a type, its channel and data cleared. The score model keeps only the
//! four-byte core part.
class Event : public MidiCoreEvent
{
public:
    Event() = default;
    explicit Event(int t)
        : MidiCoreEvent(uint8_t(t), 0, 0, 0) {}
};

static_assert(sizeof(MidiCoreEvent) == 4, "a MIDI core event is four bytes");
}
