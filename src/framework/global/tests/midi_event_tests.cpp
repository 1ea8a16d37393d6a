/*
 * Checks midi::Event on four-word universal packets. toMIDI10 turns a MIDI 2.0 channel-voice
 * message (type 4) into zero or more MIDI 1.0 messages (type 2). The bank, index and data
 * accessors and setters pick their fields by opcode. Expected words are built with w0 and midi1,
 * so each case reads as fields rather than hex.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "global/midi/midievent.h"

using namespace orva::midi;

namespace {
using Words = std::array<uint32_t, 4>;

// Word 0 of a channel-voice message: type, group, opcode, channel and the low 16 bits.
constexpr uint32_t w0(uint32_t type, uint32_t group, uint32_t opcode, uint32_t channel, uint32_t low16)
{
    // Type goes in bits 28-31, group in 24-27, opcode in 20-23 and channel in 16-19. For example,
    // w0(2, 0, 9, 0, (60 << 8) | 100) is 0x20903C64.
    return (type << 28) | (group << 24) | (opcode << 20) | (channel << 16) | low16;
}

constexpr uint32_t midi1(uint32_t group, uint32_t opcode, uint32_t channel, uint32_t data1, uint32_t data2)
{
    return w0(2, group, opcode, channel, (data1 << 8) | data2);
}
}

TEST(MidiEventTests, converts_midi20_channel_voice_to_midi10)
{
    struct Case {
        Words in;
        std::vector<uint32_t> out; // word 0 of each produced event
        const char* label;
    };
    // Seven-bit values are the top bits of word 1: velocity 0xFFFF >> 9 = 127 and 512 >> 9 = 1,
    // while 511 >> 9 = 0 is raised to 1 for note on only. Pitch bend and controller data keep the
    // top 14 bits, so 0x80000000 gives 8192, that is MSB 64 and LSB 0. A program change with the
    // bank bit set is preceded by controllers 0 and 32, and registered and assignable controllers
    // each become four controller messages.
    const Case cases[] = {
        { { w0(4, 3, 9, 5, 60 << 8), 0xFFFF0000u, 0, 0 }, { midi1(3, 9, 5, 60, 127) }, "note on, loudest" },
        { { w0(4, 0, 9, 0, 60 << 8), 511u << 16, 0, 0 }, { midi1(0, 9, 0, 60, 1) },
          "note on below 2^9 keeps sounding with velocity 1" },
        { { w0(4, 0, 9, 0, 60 << 8), 0, 0, 0 }, { midi1(0, 9, 0, 60, 1) }, "note on of velocity 0 is no note off" },
        { { w0(4, 0, 9, 0, 60 << 8), 512u << 16, 0, 0 }, { midi1(0, 9, 0, 60, 1) }, "note on at 2^9 is 1 already" },
        { { w0(4, 0, 8, 2, 61 << 8), 0, 0, 0 }, { midi1(0, 8, 2, 61, 0) }, "note off of velocity 0 stays 0" },
        { { w0(4, 0, 10, 0, 62 << 8), 0x80000000u, 0, 0 }, { midi1(0, 10, 0, 62, 64) }, "poly pressure" },
        { { w0(4, 1, 11, 9, 7 << 8), 0xFE000000u, 0, 0 }, { midi1(1, 11, 9, 7, 127) }, "control change" },
        { { w0(4, 0, 13, 0, 0), 0x40000000u, 0, 0 }, { midi1(0, 13, 0, 32, 0) }, "channel pressure in the first byte" },
        { { w0(4, 0, 14, 0, 0), 0x80000000u, 0, 0 }, { midi1(0, 14, 0, 0, 64) }, "pitch bend centre: LSB 0, MSB 64" },
        { { w0(4, 0, 14, 0, 0), 0xFFFFFFFFu, 0, 0 }, { midi1(0, 14, 0, 127, 127) }, "pitch bend top" },
        { { w0(4, 0, 12, 4, 0), 5u << 24, 0, 0 }, { midi1(0, 12, 4, 5, 0) }, "program change without bank" },
        { { w0(4, 0, 12, 4, 1), (5u << 24) | (1u << 8) | 2u, 0, 0 },
          { midi1(0, 11, 4, 0, 1), midi1(0, 11, 4, 32, 2), midi1(0, 12, 4, 5, 0) }, "program change with bank" },
        { { w0(4, 0, 2, 1, (3 << 8) | 4), 0x80000000u | (5u << 18), 0, 0 },
          { midi1(0, 11, 1, 101, 3), midi1(0, 11, 1, 100, 4), midi1(0, 11, 1, 6, 64), midi1(0, 11, 1, 38, 5) },
          "registered controller: bank, index, data MSB, data LSB" },
        { { w0(4, 0, 3, 1, (3 << 8) | 4), 0, 0, 0 },
          { midi1(0, 11, 1, 99, 3), midi1(0, 11, 1, 98, 4), midi1(0, 11, 1, 6, 0), midi1(0, 11, 1, 38, 0) },
          "assignable controller" },
        { { w0(4, 0, 6, 0, 60 << 8), 0x80000000u, 0, 0 }, {}, "per-note pitch bend has no MIDI 1.0 form" },
        { { w0(4, 0, 0, 0, 0), 0, 0, 0 }, {}, "registered per-note controller" },
        { { w0(4, 0, 4, 0, 0), 0, 0, 0 }, {}, "relative registered controller" },
        { { w0(4, 0, 15, 0, 0), 0, 0, 0 }, {}, "per-note management" },
        { { midi1(2, 9, 3, 60, 100), 0, 0, 0 }, { midi1(2, 9, 3, 60, 100) }, "MIDI 1.0 comes back unchanged" },
        { { 0x10000000u, 0, 0, 0 }, {}, "system message" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<Event> events = Event(c.in).toMIDI10();
        // A failed ASSERT here ends the whole test, so later cases go unchecked.
        ASSERT_EQ(events.size(), c.out.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].words()[0], c.out[i]) << "event " << i << std::hex << " got 0x" << events[i].words()[0];
            // MIDI 1.0 events use only word 0.
            EXPECT_EQ(events[i].words()[1], 0u);
        }
    }
}

TEST(MidiEventTests, bank_index_and_data_follow_the_opcode)
{
    Event program(Words { w0(4, 0, 12, 0, 0), (1u << 8) | 2u, 0, 0 });
    // For a program change the bank is word 1's two low bytes as a 14-bit number: 1 * 128 + 2 =
    // 130.
    EXPECT_EQ(program.bank(), 130);

    Event rpn(Words { w0(4, 0, 2, 0, (3 << 8) | 4), 0, 0, 0 });
    EXPECT_EQ(rpn.bank(), 3);
    EXPECT_EQ(rpn.index(), 4);
    // Only the low byte of word 0 changes; the bank byte 3 stays.
    rpn.setIndex(9);
    EXPECT_EQ(rpn.words()[0], w0(4, 0, 2, 0, (3 << 8) | 9));

    Event cc(Event::Opcode::ControlChange, Event::MessageType::ChannelVoice10);
    cc.setIndex(74);
    EXPECT_EQ(cc.index(), 74);
    // Data is kept to seven bits, so 200 & 127 = 72 lands in the second data byte.
    cc.setData(200); // 7 bits
    EXPECT_EQ(cc.words()[0], midi1(0, 11, 0, 74, 200 & 127));

    Event noteOn(Event::Opcode::NoteOn, Event::MessageType::ChannelVoice10);
    noteOn.setIndex(5); // no index for notes
    noteOn.setData(5);  // nor data
    EXPECT_EQ(noteOn.words()[0], midi1(0, 9, 0, 0, 0));
    EXPECT_EQ(noteOn.index(), 0);

    Event bend(Event::Opcode::PitchBend, Event::MessageType::ChannelVoice10);
    // 8195 = 64 * 128 + 3 splits into LSB 3 in the first data byte and MSB 64 in the second, and
    // data() puts them back together.
    bend.setData(8192 + 3);
    EXPECT_EQ(bend.words()[0], midi1(0, 14, 0, 3, 64));
    EXPECT_EQ(bend.data(), 8192u + 3);

    Event pressure(Event::Opcode::ChannelPressure, Event::MessageType::ChannelVoice10);
    // Channel pressure keeps seven bits, 0x85 & 127 = 5, in the first data byte.
    pressure.setData(0x85);
    EXPECT_EQ(pressure.words()[0], midi1(0, 13, 0, 5, 0));

    Event bend20(Event::Opcode::PitchBend, Event::MessageType::ChannelVoice20);
    // In MIDI 2.0 the pitch bend data is all of word 1, while a note on takes no data.
    bend20.setData(0x12345678);
    EXPECT_EQ(bend20.words()[1], 0x12345678u);
    Event note20(Event::Opcode::NoteOn, Event::MessageType::ChannelVoice20);
    note20.setData(0x12345678);
    EXPECT_EQ(note20.words()[1], 0u);
}
