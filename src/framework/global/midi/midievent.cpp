/*
 * Reads and writes the bit fields of a Universal MIDI Packet held as four words, and converts MIDI
 * 2.0 channel-voice messages into MIDI 1.0 ones. Most accessors go through field() and setField(),
 * which read or replace a masked range of word 0. Values whose place depends on the message type
 * come from word 1 for MIDI 2.0. Conversion builds new MIDI 1.0 events that keep the group and
 * channel and cut 32-bit values down to their top bits.
 */
#include "midievent.h"

using namespace orva::midi;

namespace {
// The top 7 bits of a 32-bit MIDI 2.0 value, and the 7 below them: the MSB and
// LSB of its MIDI 1.0 form.
uint32_t top7(uint32_t x)
{
    return x >> 25;
}

uint32_t next7(uint32_t x)
{
    return (x >> 18) & 0x7F;
}

bool isController(Event::Opcode code)
{
    // Opcodes 0 to 5 are the per-note, registered, assignable and relative controllers; opcode 6
    // and above are not.
    return static_cast<uint8_t>(code) <= static_cast<uint8_t>(Event::Opcode::RelativeAssignableController);
}
}

Event::Event(Opcode opcode, MessageType type)
{
    setMessageType(type);
    setOpcode(opcode);
}

void Event::setField(int shift, uint32_t mask, uint32_t value)
{
    // Clears the field, then ORs in the value with any bits beyond the mask dropped: setField(16,
    // 0xF, 0x12) stores channel 2.
    m_data[0] = (m_data[0] & ~(mask << shift)) | ((value & mask) << shift);
}

Event::MessageType Event::messageType() const
{
    return static_cast<MessageType>(field(28, 0xF));
}

void Event::setMessageType(MessageType type)
{
    setField(28, 0xF, static_cast<uint32_t>(type));
}

uint8_t Event::group() const
{
    return static_cast<uint8_t>(field(24, 0xF));
}

void Event::setGroup(uint8_t group)
{
    setField(24, 0xF, group);
}

Event::Opcode Event::opcode() const
{
    return static_cast<Opcode>(field(20, 0xF));
}

void Event::setOpcode(Opcode code)
{
    setField(20, 0xF, static_cast<uint32_t>(code));
}

uint8_t Event::channel() const
{
    return static_cast<uint8_t>(field(16, 0xF));
}

void Event::setChannel(uint8_t channel)
{
    setField(16, 0xF, channel);
}

uint8_t Event::note() const
{
    return static_cast<uint8_t>(field(8, 0x7F));
}

void Event::setNote(uint8_t note)
{
    setField(8, 0x7F, note);
}

uint16_t Event::velocity() const
{
    if (messageType() == MessageType::ChannelVoice20) {
        // The MIDI 2.0 velocity is the top 16 bits of word 1; setVelocity keeps the low 16 bits as
        // they are.
        return static_cast<uint16_t>(m_data[1] >> 16);
    }
    return static_cast<uint16_t>(field(0, 0x7F));
}

void Event::setVelocity(uint16_t velocity)
{
    if (messageType() == MessageType::ChannelVoice20) {
        m_data[1] = (m_data[1] & 0xFFFF) | (static_cast<uint32_t>(velocity) << 16);
        return;
    }
    setField(0, 0x7F, velocity);
}

uint8_t Event::index() const
{
    const Opcode code = opcode();
    if (code == Opcode::ControlChange) {
        return static_cast<uint8_t>(field(8, 0x7F));
    }
    if (isController(code)) {
        return static_cast<uint8_t>(field(0, 0xFF));
    }
    return 0;
}

void Event::setIndex(uint8_t index)
{
    const Opcode code = opcode();
    if (code == Opcode::ControlChange) {
        setField(8, 0xFF, index);
    } else if (isController(code)) {
        setField(0, 0xFF, index);
    }
}

uint16_t Event::bank() const
{
    if (opcode() == Opcode::ProgramChange) {
        // The bank MSB sits in bits 14-8 and the LSB in bits 6-0 of word 1, combined as MSB * 128
        // + LSB, so MSB 1 and LSB 5 give 133.
        return static_cast<uint16_t>(((m_data[1] >> 8) & 0x7F) * 128 + (m_data[1] & 0x7F));
    }
    return static_cast<uint16_t>(field(8, 0x7F));
}

uint8_t Event::program() const
{
    if (messageType() == MessageType::ChannelVoice20) {
        return static_cast<uint8_t>((m_data[1] >> 24) & 0x7F);
    }
    return static_cast<uint8_t>(field(8, 0x7F));
}

uint32_t Event::data() const
{
    switch (messageType()) {
    case MessageType::ChannelVoice20:
        return m_data[1];
    case MessageType::ChannelVoice10:
        switch (opcode()) {
        case Opcode::PolyPressure:
        case Opcode::ControlChange:
            return field(0, 0x7F);
        case Opcode::ChannelPressure:
            return field(8, 0x7F);
        case Opcode::PitchBend:
            // The MIDI 1.0 pitch bend keeps its LSB in bits 14-8 and its MSB in bits 6-0, so the
            // value 8192 is stored as 0 and 64.
            return (field(0, 0x7F) << 7) | field(8, 0x7F);
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

void Event::setData(uint32_t data)
{
    switch (messageType()) {
    // A MIDI 2.0 value replaces word 1 whole; notes and program changes are left untouched.
    case MessageType::ChannelVoice20:
        switch (opcode()) {
        case Opcode::RegisteredPerNoteController:
        case Opcode::AssignablePerNoteController:
        case Opcode::RegisteredController:
        case Opcode::AssignableController:
        case Opcode::RelativeRegisteredController:
        case Opcode::RelativeAssignableController:
        case Opcode::PerNotePitchBend:
        case Opcode::PolyPressure:
        case Opcode::ControlChange:
        case Opcode::ChannelPressure:
        case Opcode::PitchBend:
            m_data[1] = data;
            break;
        default:
            break;
        }
        break;
    case MessageType::ChannelVoice10:
        switch (opcode()) {
        case Opcode::PolyPressure:
        case Opcode::ControlChange:
            setField(0, 0xFF, data & 0x7F);
            break;
        case Opcode::ChannelPressure:
            setField(8, 0xFF, data & 0x7F);
            break;
        case Opcode::PitchBend:
            setField(8, 0xFF, data & 0x7F);
            setField(0, 0xFF, (data / 128) & 0x7F);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// A new MIDI 1.0 event of the given opcode that keeps this event's group and channel; every other
// field starts at 0.
Event Event::midi10(Opcode opcode) const
{
    Event e(opcode, MessageType::ChannelVoice10);
    e.setGroup(group());
    e.setChannel(channel());
    return e;
}

std::vector<Event> Event::toMIDI10() const
{
    switch (messageType()) {
    case MessageType::ChannelVoice10:
        return { *this };
    case MessageType::ChannelVoice20:
        break;
    default:
        return {};
    }

    // For notes, word 1 holds the velocity in its top 16 bits; for controllers and pressures, it
    // holds the full 32-bit value.
    const uint32_t value = m_data[1];
    auto controlChange = [this](uint32_t controller, uint32_t v) {
        Event e = midi10(Opcode::ControlChange);
        e.setField(8, 0x7F, controller);
        e.setField(0, 0x7F, v);
        return e;
    };

    std::vector<Event> events;
    switch (opcode()) {
    case Opcode::NoteOff:
    case Opcode::NoteOn:
    case Opcode::PolyPressure:
    case Opcode::ControlChange: {
        Event e = midi10(opcode());
        e.setField(8, 0x7F, field(8, 0x7F));
        // Only the top 7 bits survive: a velocity of 0xFFFF gives 127, while 0x0100 gives 0 and so
        // becomes 1 for a note on.
        uint32_t v = top7(value);
        // A note on of velocity 0 means note off in MIDI 1.0.
        if (opcode() == Opcode::NoteOn && v == 0) {
            v = 1;
        }
        e.setField(0, 0x7F, v);
        events.push_back(e);
        break;
    }
    case Opcode::ChannelPressure: {
        Event e = midi10(Opcode::ChannelPressure);
        e.setField(8, 0x7F, top7(value));
        events.push_back(e);
        break;
    }
    case Opcode::PitchBend: {
        Event e = midi10(Opcode::PitchBend);
        // Pitch bend needs 14 bits, with top7 giving the MSB and next7 the LSB, so 0x80000000
        // becomes 64 and 0, the centre value 8192.
        e.setField(8, 0x7F, next7(value));
        e.setField(0, 0x7F, top7(value));
        events.push_back(e);
        break;
    }
    case Opcode::ProgramChange: {
        // Bit 0 of word 0 marks the bank as valid, and only then are bank select MSB (controller
        // 0) and LSB (controller 32) sent ahead of the program change.
        if (field(0, 0x1)) {
            events.push_back(controlChange(0, (value >> 8) & 0x7F));
            events.push_back(controlChange(32, value & 0x7F));
        }
        Event e = midi10(Opcode::ProgramChange);
        e.setField(8, 0x7F, (value >> 24) & 0x7F);
        events.push_back(e);
        break;
    }
    case Opcode::RegisteredController:
    case Opcode::AssignableController: {
        const bool registered = opcode() == Opcode::RegisteredController;
        // Becomes the four-message RPN (101, 100) or NRPN (99, 98) sequence: the bank and index
        // select the parameter, then data entry MSB (6) and LSB (38) carry the top 14 bits of the
        // value.
        events.push_back(controlChange(registered ? 101 : 99, field(8, 0x7F)));
        events.push_back(controlChange(registered ? 100 : 98, field(0, 0x7F)));
        events.push_back(controlChange(6, top7(value)));
        events.push_back(controlChange(38, next7(value)));
        break;
    }
    default:
        // Per-note and relative controllers, per-note pitch bend and per-note management produce
        // no events.
        break;
    }
    return events;
}
