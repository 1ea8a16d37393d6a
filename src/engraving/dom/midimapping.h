#pragma once

#include <memory>

#include "instrument.h"

namespace tes::engraving {
class Part;

//! One entry of the master score's MIDI mapping: the output port and MIDI channel of one
//! instrument channel, with the playback copy of that channel whose changes reach it.
class MidiMapping
{
public:
    MidiMapping() = default;
    MidiMapping(Part* part, std::unique_ptr<InstrChannel> playback, int port, int channel, InstrChannel* master);
    MidiMapping(const MidiMapping&) = delete;
    MidiMapping& operator=(const MidiMapping&) = delete;
    MidiMapping(MidiMapping&&) noexcept = default;
    MidiMapping& operator=(MidiMapping&&) noexcept = default;

    Part* part() const { return m_part; }
    void setPart(Part* p) { m_part = p; }
    InstrChannel* playbackChannel() const { return m_playbackChannel.get(); }
    signed char port() const { return m_port; }
    void setPort(signed char p) { m_port = p; }
    signed char channel() const { return m_channel; }
    void setChannel(signed char c) { m_channel = c; }
    InstrChannel* masterChannel() const { return m_masterChannel; }
    const PartChannelSettingsLink& link() const { return m_link; }

private:
    Part* m_part = nullptr;
    std::unique_ptr<InstrChannel> m_playbackChannel;
    signed char m_port = -1;
    signed char m_channel = -1;
    InstrChannel* m_masterChannel = nullptr;
    // Declared last: it is unregistered before the playback channel it listens to goes.
    PartChannelSettingsLink m_link;
};
}
