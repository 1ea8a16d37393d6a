/*
 * Implements the event types: printing and raw-byte storage for a general event, tick-ordered
 * insertion into an event list, metronome clicks, and the per-channel holder of a compatibility
 * MIDI rendering. The holder grows its channel vector on non-const access. mergePitchWheelEvents
 * adds pitch-wheel centring before notes that follow a bend, and copies the bends into the holder.
 * fixupMIDI counts sounding note-ons per channel byte and pitch to mark repeated strikes and
 * unmatched releases. toMilliseconds converts ticks at a tempo, with clamping.
 */
#include "event.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "global/log.h"

#include "engraving/dom/sig.h"

namespace tes::engraving {
void Event::dump() const
{
    std::printf("event ");
    switch (type) {
    case kMeNoteon:
        std::printf("noteon    ");
        break;
    case kMeController:
        std::printf("controller");
        break;
    case kMeProgram:
        std::printf("program   ");
        break;
    default:
        std::printf("0x%02x    ", type);
        break;
    }
    std::printf(" 0x%02x 0x%02x\n", dataA, dataB);
}

void Event::setRawData(const uint8_t* data, int32_t length)
{
    // Clearing first means a null or negative-length call leaves the event with no raw data
    // instead of the previous bytes.
    m_rawData.clear();
    m_rawDataLength = 0;
    if (!data || length < 0) {
        return;
    }
    m_rawData.assign(data, data + length);
    // The terminator is stored but not counted. Three bytes store four and report a length of 3. A
    // length of 0 with non-null data stores only the terminator, so rawData is non-null while the
    // length is 0.
    m_rawData.push_back(0);
    m_rawDataLength = length;
}

void EventList::insert(const Event& e)
{
    // An event whose tick is equal to or later than the last one is simply appended. Equal ticks
    // therefore land after the events already there.
    if (empty() || e.onTick >= back().onTick) {
        push_back(e);
        return;
    }
    // Here e.onTick is below back().onTick, so the loop always finds a later event and inserts
    // before it, after every event of the same tick.
    for (auto it = begin(); it != end(); ++it) {
        if (it->onTick > e.onTick) {
            std::vector<Event>::insert(it, e);
            return;
        }
    }
}

NPlayEvent::NPlayEvent(BeatType beatType)
    : type(kMeTick2), velocity(127)
{
    // The beat type is read as a plain number. Beat type 0 makes a kMeTick1 click at velocity 127.
    // Types 3 and 4 give velocity 80, type 5 gives 25 and type 6 gives 15. Every other type keeps
    // kMeTick2 at 127.
    switch (static_cast<int>(beatType)) {
    case 0:
        type = kMeTick1;
        break;
    case 3:
    case 4:
        velocity = 80;
        break;
    case 5:
        velocity = 25;
        break;
    case 6:
        velocity = 15;
        break;
    default:
        break;
    }
}

EventMap& EventsHolder::operator[](size_t channel)
{
    if (channel >= m_channels.size()) {
        // Asking for channel 5 of a holder with 2 maps adds empty maps 2 to 5.
        m_channels.resize(channel + 1);
    }
    return m_channels[channel];
}

const EventMap& EventsHolder::operator[](size_t channel) const
{
    // The static empty map lets const reads of a missing channel return a reference without
    // growing the holder.
    static const EventMap kEmptyEventMap;
    return channel < m_channels.size() ? m_channels[channel] : kEmptyEventMap;
}

void EventsHolder::mergePitchWheelEvents(EventsHolder& pitchWheelEvents)
{
    for (size_t channel = 0; channel < m_channels.size(); ++channel) {
        EventMap& events = m_channels[channel];
        // This is the other holder's non-const operator[], so it grows the other holder up to this
        // holder's channel count.
        EventMap& bends = pitchWheelEvents[channel];
        for (auto it = events.begin(); it != events.end(); ++it) {
            const NPlayEvent& e = it->second;
            if (e.type != kMeNoteon || e.velocity == 0) {
                continue;
            }
            const int noteTick = it->first;
            // lower_bound finds the first bend at or after the note's tick, so stepping back one
            // gives the latest bend strictly before the note.
            auto previous = bends.lower_bound(noteTick);
            if (previous == bends.begin()) {
                continue;
            }
            --previous;
            if (previous->second.type != kMePitchbend) {
                continue;
            }
            // The centring goes before the note, after the bend: ten ticks early, or halfway
            // when the bend is closer than that. It lands before the current position, so the
            // walk never meets it.
            const int bendTick = previous->first;
            // Worked values: with the note at 100 and the bend at 50, the reset lands at 90. With
            // the bend at 95, 90 is not after 95, so the reset lands at (95+100)/2 = 97. The bytes
            // 0x00 and 0x40 form the MIDI pitch-bend centre value, 8192.
            const int resetTick = noteTick - 10 > bendTick ? noteTick - 10 : (bendTick + noteTick) / 2;
            NPlayEvent reset(kMePitchbend, uint8_t(channel), 0x00, 0x40);
            reset.originatingStaff = previous->second.originatingStaff;
            // Inserting into a std::multimap does not invalidate the iterator of the walk, and an
            // equal key is placed after the existing events of that tick.
            events.insert({ resetTick, reset });
        }
        for (const auto& [tick, e] : bends) {
            events.insert({ tick, e });
        }
        bends.clear();
    }
}

void EventsHolder::fixupMIDI()
{
    struct Slot {
        int sounding = 0;
        NPlayEvent* lastNoteOn = nullptr;
    };
    // One row per channel map and a spare one, as a channel byte may name the next channel.
    std::vector<std::array<Slot, 128> > table(m_channels.size() + 1);
    size_t skipped = 0;

    for (EventMap& events : m_channels) {
        for (auto& [tick, e] : events) {
            if (e.type != kMeNoteon) {
                continue;
            }
            // Stored MIDI actions can carry any bytes: such an event has no slot.
            if (e.pitch > 127 || e.channel >= table.size()) {
                ++skipped;
                continue;
            }
            // Rows are indexed by the event's channel byte, not by the map it sits in, so note-ons
            // from different maps that share a channel byte and pitch share a slot.
            Slot& slot = table[e.channel][e.pitch];
            if (e.velocity > 0) {
                ++slot.sounding;
                // Discard holds the earlier strike's staff plus one, so staff 0 still gives a
                // non-zero mark. For example, two note-ons followed by two releases mark the
                // second note-on and the first release, and the last release takes the staff of
                // the last note-on.
                if (slot.sounding >= 2 && slot.lastNoteOn) {
                    e.discard = static_cast<int64_t>(slot.lastNoteOn->originatingStaff) + 1;
                }
                slot.lastNoteOn = &e;
            } else if (slot.sounding == 0) {
                e.discard = 1;
            } else if (--slot.sounding > 0) {
                e.discard = 1;
            } else if (slot.lastNoteOn) {
                e.originatingStaff = slot.lastNoteOn->originatingStaff;
            }
        }
    }

    if (skipped > 0) {
        LOGE() << "skipped " << skipped << " note events with a pitch above 127 or a channel outside the rendering";
    }
}

int toMilliseconds(float tempo, float ticks)
{
    // Written as !(tempo > 0) so that a NaN tempo is rejected too.
    if (!(tempo > 0.0f) || !std::isfinite(tempo) || !std::isfinite(ticks)) {
        LOGW() << "no duration for " << ticks << " ticks at tempo " << tempo;
        return 0;
    }
    // The formula assumes 480 ticks per quarter note. At tempo 2, 960 ticks give 960 / 960 * 1000
    // = 1000 ms.
    const float ms = ticks / (tempo * 480.0f) * 1000.0f;
    // The negated test also catches an infinite result, for example from a very small tempo.
    if (!(ms < 32767.0f)) {
        return 32767;
    }
    if (ms <= static_cast<float>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    // The cast truncates toward zero, so 999.9 ms becomes 999.
    return static_cast<int>(ms);
}
}
