/*
 * Assigns each instrument channel of the master score an output port and MIDI channel, stored in
 * m_midiMapping at the index held in that channel's channel() value. Slots are numbered port * 16
 * + channel, which gives 0..2047 over ports 0..127, and channel 9 is kept for drum sets.
 * rebuildMidiMapping runs the passes in a fixed order. It drops and compacts stale entries, fills
 * unset ports and channels or adds entries, sorts the entries into score order, and then copies
 * the final indices to excerpt instruments. checkMidiMapping records whether the result is the
 * plain sequential layout.
 */
#include "midimapping.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "global/log.h"

#include "excerpt.h"
#include "masterscore.h"
#include "part.h"

using namespace tes::engraving;

namespace {
constexpr int kMidiChannels = 16;
constexpr int kDrumChannel = 9;
// Ports are stored in 8 signed bits: 128 ports of 16 channels.
constexpr int kMidiLastSlot = 128 * kMidiChannels - 1;

bool midiPortSet(int port)
{
    return port >= 0 && port < 128;
}

bool midiChannelSet(int channel)
{
    return channel >= 0 && channel < kMidiChannels;
}

// Walks every channel of the score's parts, their instruments in tick order, in order.
template<typename F>
void forEachMidiChannel(const Score* score, F&& f)
{
    for (Part* part : score->parts()) {
        for (const auto& [tick, instr] : part->instruments()) {
            (void)tick;
            for (InstrChannel* c : instr->channels()) {
                f(part, instr, c);
            }
        }
    }
}
}

MidiMapping::MidiMapping(Part* part, std::unique_ptr<InstrChannel> playback, int port, int channel, InstrChannel* master)
    : m_part(part), m_playbackChannel(std::move(playback)),
    m_port(static_cast<signed char>(midiPortSet(port) ? port : -1)),
    m_channel(static_cast<signed char>(midiChannelSet(channel) ? channel : -1)), m_masterChannel(master),
    m_link(m_playbackChannel.get(), master, false)
{
}

// Returns a slot, and marks it in occupied when it had to search for one. A port and channel that
// are both given are returned unmarked. A channel alone tries ports upward, and a port alone tries
// its non-drum channels. With neither, or with a full port, the search falls to the scan from
// searchFrom. Example: channel 3 with slots 3 and 19 taken yields slot 35, which is port 2.
int MasterScore::getNextFreeMidiMapping(std::set<int>& occupied, unsigned int& searchFrom, int port, int channel)
{
    const bool hasPort = midiPortSet(port);
    const bool hasChannel = midiChannelSet(channel);
    if (hasPort && hasChannel) {
        return port * kMidiChannels + channel;
    }
    if (hasChannel) {
        for (int p = 0; p < 128; ++p) {
            const int slot = p * kMidiChannels + channel;
            if (!occupied.count(slot)) {
                occupied.insert(slot);
                return slot;
            }
        }
        LOGE() << "no free port for MIDI channel " << channel;
        return kMidiLastSlot;
    }
    if (hasPort) {
        for (int ch = 0; ch < kMidiChannels; ++ch) {
            if (ch == kDrumChannel) {
                continue;
            }
            const int slot = port * kMidiChannels + ch;
            if (!occupied.count(slot)) {
                occupied.insert(slot);
                return slot;
            }
        }
    }
    // searchFrom carries across calls within one pass, so each scan resumes where the last one
    // stopped, skipping drum slots and occupied ones. Example: with occupied {0, 1, 9} and
    // searchFrom 0 the scan gives 2; the next call finds 2 occupied and gives 3.
    while (int(searchFrom) < kMidiLastSlot
           && (searchFrom % kMidiChannels == unsigned(kDrumChannel) || occupied.count(int(searchFrom)))) {
        ++searchFrom;
    }
    if (int(searchFrom) >= kMidiLastSlot) {
        // Every slot of the 128 ports is taken: the rest share the last one.
        LOGE() << "no free MIDI slot left; channels share slot " << kMidiLastSlot;
        searchFrom = unsigned(kMidiLastSlot);
        return kMidiLastSlot;
    }
    occupied.insert(int(searchFrom));
    return int(searchFrom);
}

int MasterScore::getNextFreeDrumMidiMapping(std::set<int>& occupied)
{
    for (int slot = kDrumChannel; slot <= kMidiLastSlot; slot += kMidiChannels) {
        if (!occupied.count(slot)) {
            occupied.insert(slot);
            return slot;
        }
    }
    LOGE() << "no free drum channel left";
    // Once all 128 drum slots are taken, further drum sets share port 127, channel 9: 2047 - (16 -
    // 1 - 9) = 2041.
    return kMidiLastSlot - (kMidiChannels - 1 - kDrumChannel);
}

// The channel's channel() value is its expected index into m_midiMapping. An entry found there
// only has its unset port or channel filled. A channel without an entry gets a new one, placed on
// a free drum slot when the instrument uses a drum set.
void MasterScore::doUpdateMidiMapping(std::set<int>& occupied, unsigned int& searchFrom, Part* part,
                                      InstrChannel* channel, bool useDrumKit)
{
    const int i = channel->channel();
    // Entry i normally is the channel's own: look there before scanning the list.
    const bool hasEntry = !m_midiMapping.empty() && i >= 0 && size_t(i) < m_midiMapping.size()
                          && (m_midiMapping[size_t(i)].masterChannel() == channel
                              || std::any_of(m_midiMapping.begin(), m_midiMapping.end(),
                                             [channel](const MidiMapping& m) { return m.masterChannel() == channel; }));
    if (hasEntry) {
        MidiMapping& m = m_midiMapping[size_t(i)];
        if (!midiPortSet(m.port())) {
            const int slot = getNextFreeMidiMapping(occupied, searchFrom, -1, m.channel());
            m.setPort(static_cast<signed char>(slot / kMidiChannels));
        } else if (!midiChannelSet(m.channel()) && useDrumKit) {
            const int slot = getNextFreeDrumMidiMapping(occupied);
            m.setPort(static_cast<signed char>(slot / kMidiChannels));
            m.setChannel(static_cast<signed char>(kDrumChannel));
        } else if (!midiChannelSet(m.channel())) {
            // Example: a scan that returns slot 37 sets port 2 and channel 5. The port is written
            // back too, because the search can leave the stored port when that port is full.
            const int slot = getNextFreeMidiMapping(occupied, searchFrom, m.port(), -1);
            m.setPort(static_cast<signed char>(slot / kMidiChannels));
            m.setChannel(static_cast<signed char>(slot % kMidiChannels));
        }
        return;
    }
    if (useDrumKit) {
        const int slot = getNextFreeDrumMidiMapping(occupied);
        addMidiMapping(channel, part, slot / kMidiChannels, kDrumChannel);
    } else {
        const int slot = getNextFreeMidiMapping(occupied, searchFrom, -1, -1);
        addMidiMapping(channel, part, slot / kMidiChannels, slot % kMidiChannels);
    }
}

// Every fully assigned entry is seeded into occupied first, so new assignments stay off those
// slots whatever order the channels are visited in.
void MasterScore::updateMidiMapping()
{
    std::set<int> occupied;
    unsigned int searchFrom = 0;
    for (const MidiMapping& m : m_midiMapping) {
        if (midiPortSet(m.port()) && midiChannelSet(m.channel())) {
            occupied.insert(m.port() * kMidiChannels + m.channel());
        }
    }
    forEachMidiChannel(this, [&](Part* part, Instrument* instr, InstrChannel* c) {
        doUpdateMidiMapping(occupied, searchFrom, part, c, instr->useDrumset());
    });
}

void MasterScore::removeDeletedMidiMapping()
{
    size_t removeOffset = 0;
    const size_t n = m_midiMapping.size();
    const std::unordered_set<const Part*> liveParts(parts().begin(), parts().end());
    // removeOffset counts the entries dropped so far, and each kept entry moves down by that many.
    // Example: with entries 0..3 and entry 1 dropped, entry 2 moves to 1 and entry 3 to 2, and
    // their playback channel indices are lowered to match.
    for (size_t index = 0; index < n; ++index) {
        MidiMapping& m = m_midiMapping[index];
        Part* p = m.part();
        const bool partKept = liveParts.count(p) > 0;
        bool channelFound = false;
        if (partKept) {
            for (const auto& [tick, instr] : p->instruments()) {
                (void)tick;
                const auto& chs = instr->channels();
                if (m.playbackChannel()->channel() != -1
                    && std::find(chs.begin(), chs.end(), m.masterChannel()) != chs.end()
                    && (midiPortSet(m.port()) || midiChannelSet(m.channel()))) {
                    channelFound = true;
                    break;
                }
            }
        }
        if (!partKept || !channelFound) {
            ++removeOffset;
            continue;
        }
        if (removeOffset != 0) {
            const int oldIndex = m.playbackChannel()->channel();
            m_midiMapping[index - removeOffset] = std::move(m);
            // Through the settings link the master channel follows.
            m_midiMapping[index - removeOffset].playbackChannel()->setChannel(oldIndex - int(removeOffset));
        }
    }
    m_midiMapping.resize(n - removeOffset);
}

// Walks the channels in score order. At each walk position it swaps the entry there with the one
// at the channel's stored index, and renumbers both swapped playback channels and the visited
// channel, so the entry order follows the walk.
void MasterScore::reorderMidiMapping()
{
    size_t sequenceNumber = 0;
    forEachMidiChannel(this, [&](Part* part, Instrument*, InstrChannel* channel) {
        if (sequenceNumber >= m_midiMapping.size()) {
            return;
        }
        MidiMapping& cur = m_midiMapping[sequenceNumber];
        if (cur.part() != part || cur.masterChannel() != channel) {
            const int k = channel->channel();
            if (k >= 0 && size_t(k) < m_midiMapping.size() && size_t(k) != sequenceNumber) {
                std::swap(m_midiMapping[sequenceNumber], m_midiMapping[size_t(k)]);
                m_midiMapping[sequenceNumber].playbackChannel()->setChannel(int(sequenceNumber));
                channel->setChannel(int(sequenceNumber));
                m_midiMapping[size_t(k)].playbackChannel()->setChannel(k);
            }
        }
        ++sequenceNumber;
    });
}

void MasterScore::rebuildExcerptsMidiMapping()
{
    for (Excerpt* ex : excerpts()) {
        Score* es = ex ? ex->excerptScore() : nullptr;
        if (!es) {
            continue;
        }
        for (Part* p : es->parts()) {
            const Part* mp = p->masterPart();
            if (!mp || mp->score() != this) {
                LOGW() << "rebuildExcerptsMidiMapping: no part in master score is linked with " << p->partName();
                continue;
            }
            for (const auto& [tick, minstr] : mp->instruments()) {
                Instrument* iexcerpt = p->instrument(Fraction::fromTicks(tick));
                if (!iexcerpt || iexcerpt == minstr) {
                    continue;
                }
                if (iexcerpt->channels().size() != minstr->channels().size()) {
                    *iexcerpt = *minstr;
                    continue;
                }
                for (size_t c = 0; c < iexcerpt->channels().size(); ++c) {
                    iexcerpt->channels()[c]->setChannel(minstr->channels()[c]->channel());
                }
            }
        }
    }
}

// The order of the passes matters. Compaction must settle the indices before updateMidiMapping
// seeds occupied and adds entries, reordering needs those entries to exist, and excerpts copy the
// indices only once they are final. The playback score is cleared during the passes and restored
// afterwards; it becomes this score when none was set before.
void MasterScore::rebuildMidiMapping()
{
    Score* playback = m_playbackScore ? m_playbackScore : this;
    setPlaybackScore(nullptr);
    removeDeletedMidiMapping();
    updateMidiMapping();
    reorderMidiMapping();
    rebuildExcerptsMidiMapping();
    setPlaybackScore(playback);
}

// After a rebuild, sets m_isSimpleMidiMapping when drum-set channels, taken in score order, sit on
// ports 0, 1, 2, ... and the other channels fill consecutive slots from 0 with channel 9 left out.
// The first mismatch clears the flag and stops the check. drum[i] pairs with m_midiMapping[i]
// through the order that reorderMidiMapping set.
void MasterScore::checkMidiMapping()
{
    m_isSimpleMidiMapping = true;
    rebuildMidiMapping();

    std::vector<bool> drum;
    forEachMidiChannel(this, [&](Part*, Instrument* instr, InstrChannel*) {
        drum.push_back(instr->useDrumset());
    });
    int lastChannel = -1;
    int lastDrumPort = -1;
    const size_t n = std::min(drum.size(), m_midiMapping.size());
    for (size_t i = 0; i < n; ++i) {
        const MidiMapping& m = m_midiMapping[i];
        if (drum[i]) {
            ++lastDrumPort;
            if (m.port() != lastDrumPort) {
                m_isSimpleMidiMapping = false;
                return;
            }
        } else {
            ++lastChannel;
            // Example: the ninth melodic channel expects port 0, channel 8; the tenth skips to
            // channel 10; and the sixteenth expects port 1, channel 0.
            if (lastChannel % kMidiChannels == kDrumChannel) {
                ++lastChannel;
            }
            if (m.port() != lastChannel / kMidiChannels || m.channel() != lastChannel % kMidiChannels) {
                m_isSimpleMidiMapping = false;
                return;
            }
        }
    }
}
