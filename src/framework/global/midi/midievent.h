#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orva::midi {
// One Universal MIDI Packet: up to four 32-bit words, word 0 first, unused words 0.
// Word 0 holds the message type (bits 31-28), group (27-24), opcode (23-20) and
// channel (19-16); the rest depends on the message type and opcode. The system
// works with MIDI 1.0 channel-voice messages; MIDI 2.0 ones are converted first.
class Event
{
public:
    enum class MessageType : uint8_t {
        Utility = 0,
        SystemRealTime = 1,
        ChannelVoice10 = 2,
        SystemExclusiveData = 3,
        ChannelVoice20 = 4,
        Data = 5,
    };

    enum class Opcode : uint8_t {
        RegisteredPerNoteController = 0,
        AssignablePerNoteController = 1,
        RegisteredController = 2,
        AssignableController = 3,
        RelativeRegisteredController = 4,
        RelativeAssignableController = 5,
        PerNotePitchBend = 6,
        NoteOff = 8,
        NoteOn = 9,
        PolyPressure = 10,
        ControlChange = 11,
        ProgramChange = 12,
        ChannelPressure = 13,
        PitchBend = 14,
        PerNoteManagement = 15,
    };

    Event() = default;
    Event(Opcode opcode, MessageType type);
    explicit Event(const std::array<uint32_t, 4>& words)
        : m_data(words) {}

    const std::array<uint32_t, 4>& words() const { return m_data; }

    MessageType messageType() const;
    void setMessageType(MessageType type);
    uint8_t group() const;
    void setGroup(uint8_t group);
    Opcode opcode() const;
    void setOpcode(Opcode code);
    uint8_t channel() const;
    void setChannel(uint8_t channel);

    // The note number (bits 14-8 of word 0) of notes and per-note messages.
    uint8_t note() const;
    void setNote(uint8_t note);
    // MIDI 1.0: the 7-bit velocity; MIDI 2.0: the 16-bit velocity of word 1.
    uint16_t velocity() const;
    void setVelocity(uint16_t velocity);

    // Control change: the controller number; opcodes 0 to 5: the index byte; else 0.
    uint8_t index() const;
    void setIndex(uint8_t index);

    // Program change: the 14-bit bank of word 1; every other opcode: bits 14-8.
    uint16_t bank() const;
    // Program change: the program, bits 30-24 of word 1 (MIDI 2.0) or 14-8 (MIDI 1.0).
    uint8_t program() const;

    // The value of controllers, pressures and pitch bends: word 1 of a MIDI 2.0
    // message; the 7-bit data byte (14 bits for a pitch bend) of a MIDI 1.0 message.
    uint32_t data() const;
    void setData(uint32_t data);

    // The equivalent MIDI 1.0 messages of a MIDI 2.0 channel-voice message; a MIDI 1.0
    // message gives itself; anything else, and MIDI 2.0 messages without a MIDI 1.0
    // form (per-note and relative controllers), give nothing.
    std::vector<Event> toMIDI10() const;

    bool operator==(const Event& other) const { return m_data == other.m_data; }
    bool operator!=(const Event& other) const { return m_data != other.m_data; }

private:
    uint32_t field(int shift, uint32_t mask) const { return (m_data[0] >> shift) & mask; }
    void setField(int shift, uint32_t mask, uint32_t value);
    Event midi10(Opcode opcode) const;

    std::array<uint32_t, 4> m_data {};
};
}
