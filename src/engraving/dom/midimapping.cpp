#include "midimapping.h"

using namespace tes::engraving;

MidiMapping::MidiMapping(Part* part, std::unique_ptr<InstrChannel> playback, int port, int channel, InstrChannel* master)
    : m_part(part), m_playbackChannel(std::move(playback)), m_port(static_cast<signed char>(port)),
    m_channel(static_cast<signed char>(channel)), m_masterChannel(master),
    m_link(m_playbackChannel.get(), master, false)
{
}
