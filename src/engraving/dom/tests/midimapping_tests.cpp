/*
 * Checks how a score gives each instrument channel a MIDI port and channel. Tests build parts
 * through addPart, may store a slot per channel with addMidiMapping, then call rebuildMidiMapping
 * or checkMidiMapping and read the result back through mappedSlots as (port, channel) pairs in
 * channel order. Fresh channels fill each port's channels in order while drum parts take channel
 * 9, and stored slots are kept or completed; expectConsistent checks that each channel's index
 * names its own entry. Other tests cover the playback copy each entry holds and how it passes
 * setting changes back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"

using namespace tes::engraving;

namespace {
using MidiSlot = std::pair<int, int>; // port, MIDI channel

class MidiMappingTests : public ::testing::Test
{
protected:
    // Every test starts from a fresh empty score; the per-case loop further down replaces it for
    // each case.
    void SetUp() override { score = std::make_unique<MasterScore>(); }

    // A part whose instrument has the given number of channels.
    Part* addPart(int channels, bool drums = false)
    {
        Part* part = new Part(score.get());
        score->appendPart(part);
        Instrument* instr = new Instrument(u"test");
        // Emptied first so the instrument has exactly the requested number of channels.
        instr->clearChannels();
        for (int i = 0; i < channels; ++i) {
            instr->appendChannel(new InstrChannel());
        }
        if (drums) {
            instr->setUseDrumset(true);
        }
        part->setInstrument(instr);
        return part;
    }

    InstrChannel* channelOf(Part* part, int idx = 0) { return part->instrument()->channel(idx); }

    std::vector<MidiSlot> mappedSlots() const
    {
        std::vector<MidiSlot> out;
        for (const MidiMapping& m : score->midiMapping()) {
            out.emplace_back(m.port(), m.channel());
        }
        return out;
    }

    // Every channel's index names its own entry, whose playback copy carries the same index.
    void expectConsistent()
    {
        // i runs over all channels of all parts in part order; the last check makes sure the
        // mapping has no entries beyond them.
        int i = 0;
        for (Part* p : score->parts()) {
            for (InstrChannel* c : p->instrument()->channels()) {
                // ASSERT returns only from this helper, so a short mapping stops the walk before
                // it indexes past the end.
                ASSERT_LT(size_t(i), score->midiMapping().size());
                EXPECT_EQ(c->channel(), i);
                EXPECT_EQ(score->midiMapping()[size_t(i)].masterChannel(), c);
                EXPECT_EQ(score->midiMapping()[size_t(i)].playbackChannel()->channel(), i);
                ++i;
            }
        }
        EXPECT_EQ(size_t(i), score->midiMapping().size());
    }

    std::unique_ptr<MasterScore> score;
};
}

TEST_F(MidiMappingTests, fresh_channels_fill_slots_skipping_the_drum_channel)
{
    addPart(1);
    addPart(1, true);
    addPart(2);
    score->rebuildMidiMapping();
    // The drum part gets channel 9; the melodic channels after it skip 9 and go on at 1 and 2. The
    // master score is its own playback score.
    EXPECT_EQ(mappedSlots(), (std::vector<MidiSlot> { { 0, 0 }, { 0, 9 }, { 0, 1 }, { 0, 2 } }));
    expectConsistent();
    EXPECT_EQ(score->playbackScore(), score.get());
}

TEST_F(MidiMappingTests, sixteen_channels_go_on_to_the_next_port_and_the_mapping_is_simple)
{
    // Fifteen melodic channels (0–8 and 10–15) fill port 0, so the sixteenth opens port 1 at
    // channel 0. The two drum parts then take channel 9 of port 0 and of port 1.
    addPart(16);
    addPart(1, true);
    addPart(1, true);
    score->checkMidiMapping();
    const std::vector<MidiSlot> s = mappedSlots();
    ASSERT_EQ(s.size(), 18u);
    EXPECT_EQ(s[8], MidiSlot(0, 8));
    EXPECT_EQ(s[9], MidiSlot(0, 10));
    EXPECT_EQ(s[14], MidiSlot(0, 15));
    EXPECT_EQ(s[15], MidiSlot(1, 0));
    EXPECT_EQ(s[16], MidiSlot(0, 9));
    EXPECT_EQ(s[17], MidiSlot(1, 9));
    EXPECT_TRUE(score->isSimpleMidiMapping());
    expectConsistent();
}

TEST_F(MidiMappingTests, stored_half_settings_are_completed)
{
    struct Case {
        const char* name;
        int port;
        int channel;
        bool drums;
        MidiSlot expected;
    };
    // Port 0 already holds the blocker's slot (channel 5, or 9 for drums), so each incomplete
    // setting on the second part has to steer round it; in the drum case the stored port 2 is not
    // kept.
    const Case cases[] = {
        { "port missing: the lowest port with that channel free", -1, 5, false, { 1, 5 } },
        { "channel missing: first free channel of the port but 9", 2, -1, false, { 2, 0 } },
        { "drum channel missing: channel 9 of the lowest free port", 2, -1, true, { 1, 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh score per case, so the blocker and the tested part are always parts 0 and 1.
        score = std::make_unique<MasterScore>();
        Part* blocker = addPart(1, c.drums);
        Part* p = addPart(1, c.drums);
        score->addMidiMapping(channelOf(blocker), blocker, 0, c.drums ? 9 : 5);
        score->addMidiMapping(channelOf(p), p, c.port, c.channel);
        score->rebuildMidiMapping();
        EXPECT_EQ(mappedSlots()[1], c.expected);
        expectConsistent();
    }
}

TEST_F(MidiMappingTests, full_port_falls_back_to_the_shared_search)
{
    Part* full = addPart(15);
    for (int i = 0; i < 15; ++i) {
        // Channels 0–8 and 10–15 of port 2: all fifteen melodic channels, leaving only channel 9.
        score->addMidiMapping(channelOf(full, i), full, 2, i < 9 ? i : i + 1);
    }
    Part* p = addPart(1);
    // Port 2 with no channel: port 2 has no melodic channel left, so the search goes over all
    // ports and lands on port 0, channel 0.
    score->addMidiMapping(channelOf(p), p, 2, -1);
    score->rebuildMidiMapping();
    EXPECT_EQ(mappedSlots().back(), MidiSlot(0, 0));
}

TEST_F(MidiMappingTests, equal_stored_slots_are_both_kept)
{
    Part* a = addPart(1);
    Part* b = addPart(1);
    score->addMidiMapping(channelOf(a), a, 3, 4);
    // Both parts store (3, 4); the duplicate stays as stored, and the mapping is then not simple.
    score->addMidiMapping(channelOf(b), b, 3, 4);
    score->checkMidiMapping();
    EXPECT_EQ(mappedSlots(), (std::vector<MidiSlot> { { 3, 4 }, { 3, 4 } }));
    EXPECT_FALSE(score->isSimpleMidiMapping());
}

TEST_F(MidiMappingTests, unset_or_out_of_range_entry_is_replaced_and_moved_into_place)
{
    Part* a = addPart(1);
    Part* b = addPart(1);
    score->addMidiMapping(channelOf(a), a, -1, -1);
    // Out of range counts as unset.
    score->addMidiMapping(channelOf(b), b, 200, 16);
    // The out-of-range port is stored as -1.
    EXPECT_EQ(score->midiMapping()[1].port(), -1);
    score->rebuildMidiMapping();
    // Both unset entries get the first free melodic channels of port 0.
    EXPECT_EQ(mappedSlots(), (std::vector<MidiSlot> { { 0, 0 }, { 0, 1 } }));
    expectConsistent();
}

TEST_F(MidiMappingTests, entries_of_removed_channels_go_and_later_indices_drop)
{
    Part* a = addPart(2);
    Part* b = addPart(1);
    score->rebuildMidiMapping();
    ASSERT_EQ(channelOf(b)->channel(), 2);
    // b's slot from the fresh fill, (0, 2), taken before a loses a channel.
    const MidiSlot bSlot = mappedSlots()[2];

    // Dropping a's first channel removes its entry; b's index falls from 2 to 1 but its slot
    // stays.
    a->instrument()->removeChannel(channelOf(a, 0));
    score->rebuildMidiMapping();
    ASSERT_EQ(score->midiMapping().size(), 2u);
    EXPECT_EQ(channelOf(b)->channel(), 1);
    EXPECT_EQ(mappedSlots()[1], bSlot);
    expectConsistent();
}

TEST_F(MidiMappingTests, first_drum_channel_on_port_one_is_not_simple)
{
    Part* d = addPart(1, true);
    // In the sixteen-channel test the first drum part sat on port 0, channel 9 and the mapping was
    // simple; here it sits on port 1.
    score->addMidiMapping(channelOf(d), d, 1, 9);
    score->checkMidiMapping();
    EXPECT_FALSE(score->isSimpleMidiMapping());
}

TEST_F(MidiMappingTests, playback_copy_carries_setting_changes_to_the_master_channel)
{
    Part* p = addPart(1);
    score->rebuildMidiMapping();
    // The new volume reaches the part's own channel through the playback copy's link.
    score->midiMapping()[0].playbackChannel()->setVolume(42);
    EXPECT_EQ(channelOf(p)->volume(), 42);
}

TEST_F(MidiMappingTests, copied_channel_has_no_listeners_and_assignment_keeps_them)
{
    addPart(1);
    score->rebuildMidiMapping();
    InstrChannel* playback = score->midiMapping()[0].playbackChannel();
    // The entry's settings link and the playback link of the master score (its own
    // playback score) both listen.
    ASSERT_EQ(playback->notifier().listeners().size(), 2u);
    // Copy construction takes the settings but not the listeners; the assignment below changes the
    // settings while the two listeners on the playback channel stay.
    InstrChannel copy(*playback);
    EXPECT_TRUE(copy.notifier().listeners().empty());
    InstrChannel other;
    other.setVolume(11);
    *playback = other;
    EXPECT_EQ(playback->notifier().listeners().size(), 2u);
}
