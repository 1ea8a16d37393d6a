// Per-staff playback maps rebuilt from the texts of the score: swing, capo and the MIDI
// channel of each voice.

#include <vector>

#include "global/log.h"

#include "capo.h"
#include "chord.h"
#include "fretdiagram.h"
#include "harmony.h"
#include "instrument.h"
#include "measure.h"
#include "note.h"
#include "palmmute.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stafftextbase.h"
#include "volta.h"

using namespace tes::engraving;

namespace {

Segment* playbackFirstCrSegment(const Score* score)
{
    const Measure* m = score->firstMeasure();
    return m ? m->first(SegmentType::ChordRest) : nullptr;
}

// Marks a staff with nothing written yet, so the first text at any non-negative tick is accepted.
constexpr int kPlaybackNoTick = -2;
}

// Each staff's swing list is cleared and rebuilt from staff texts that have swing set and
// non-empty text. A text with the system flag applies to every staff.
void Score::updateSwing()
{
    for (Staff* s : m_staves) {
        s->clearSwingList();
    }
    // Segments come in tick order and the maps start empty: an entry at a tick exists
    // exactly when the last tick written to that staff is this one, and the first text wins.
    std::vector<int> lastTick(m_staves.size(), kPlaybackNoTick);
    auto insert = [&](staff_idx_t idx, int tick, const SwingParameters& sp) {
        // An index past the staff list is ignored. A second swing text for the same staff and tick
        // is dropped, so with two texts at tick 480 on staff 0 the first in annotation order
        // holds.
        if (idx >= m_staves.size() || lastTick[idx] == tick) {
            return;
        }
        lastTick[idx] = tick;
        m_staves[idx]->insertIntoSwingList(Fraction::fromTicks(tick), sp);
    };

    for (Segment* s = playbackFirstCrSegment(this); s; s = s->next1(SegmentType::ChordRest)) {
        const int tick = s->tick().ticks();
        for (EngravingItem* e : s->annotations()) {
            if (!StaffTextBase::isStaffTextBaseType(e->type())) {
                continue;
            }
            const StaffTextBase* st = static_cast<const StaffTextBase*>(e);
            if (st->xmlText().empty() || !st->swing()) {
                continue;
            }
            if (st->systemFlag()) {
                for (staff_idx_t i = 0; i < m_staves.size(); ++i) {
                    insert(i, tick, st->swingParameters());
                }
            } else {
                insert(st->staffIdx(), tick, st->swingParameters());
            }
        }
    }
}

// Capo parameters are written into every staff linked to the capo's staff, at the segment's tick.
// The capo lists are not cleared here first.
void Score::updateCapo(bool onlyStoreParams)
{
    for (Segment* s = playbackFirstCrSegment(this); s; s = s->next1(SegmentType::ChordRest)) {
        for (EngravingItem* e : s->annotations()) {
            // A capo change alters what chord symbols sound: their realisations are built anew.
            if (e->type() == ElementType::HARMONY) {
                static_cast<Harmony*>(e)->realizedHarmony().cascadeDirty(true);
                continue;
            }
            if (e->type() == ElementType::FRET_DIAGRAM) {
                if (Harmony* h = static_cast<FretDiagram*>(e)->harmony()) {
                    h->realizedHarmony().cascadeDirty(true);
                }
                continue;
            }
            if (e->type() != ElementType::CAPO) {
                continue;
            }
            const Capo* capo = static_cast<const Capo*>(e);
            Staff* staff = capo->staff();
            if (!staff) {
                continue;
            }
            for (Staff* linked : staff->staffList()) {
                linked->insertCapoParams(s->tick(), capo->params(), onlyStoreParams);
            }
        }
    }
}

// Voice channels are rebuilt in four steps: the lists are cleared, entries come from staff-text
// channel names and instrument changes, palm mutes and voltas run their setChannel, then each
// chord's visible notes take the channel found.
void Score::updateChannel()
{
    for (Staff* s : m_staves) {
        for (voice_idx_t v = 0; v < kVoices; ++v) {
            s->clearChannelList(v);
        }
    }
    Segment* first = playbackFirstCrSegment(this);
    if (!first) {
        return;
    }

    // As for swing: the first entry met at a tick is kept.
    std::vector<int> lastTick(m_staves.size() * kVoices, kPlaybackNoTick);
    auto insert = [&](Staff* staff, voice_idx_t v, const Fraction& tick, int channel) {
        const staff_idx_t idx = staff->idx();
        // A staff is skipped unless it is the one held at its index in this score's own list.
        if (idx >= m_staves.size() || m_staves[idx] != staff) {
            return;
        }
        int& last = lastTick[idx * kVoices + v];
        if (last == tick.ticks()) {
            return;
        }
        last = tick.ticks();
        staff->insertIntoChannelList(v, tick, channel);
    };

    for (Segment* s = first; s; s = s->next1(SegmentType::ChordRest)) {
        for (EngravingItem* e : s->annotations()) {
            if (StaffTextBase::isStaffTextBaseType(e->type())) {
                const StaffTextBase* st = static_cast<const StaffTextBase*>(e);
                Staff* staff = st->staff();
                Part* part = staff ? staff->part() : nullptr;
                const Instrument* instr = part ? part->instrument(s->tick()) : nullptr;
                if (!instr) {
                    continue;
                }
                for (voice_idx_t v = 0; v < kVoices; ++v) {
                    const orva::String& name = st->channelName(v);
                    if (name.empty()) {
                        continue;
                    }
                    // A channel name the instrument at that tick does not have gives -1 and adds
                    // no entry.
                    const int idx = instr->channelIdx(name);
                    if (idx != -1) {
                        insert(staff, v, s->tick(), idx);
                    }
                }
            } else if (e->type() == ElementType::INSTRUMENT_CHANGE) {
                Part* part = e->part();
                if (!part) {
                    continue;
                }
                for (Staff* staff : part->staves()) {
                    for (voice_idx_t v = 0; v < kVoices; ++v) {
                        // An instrument change sets every voice of every staff of its part back to
                        // channel 0 at that tick.
                        insert(staff, v, s->tick(), 0);
                    }
                }
            }
        }
    }

    // Palm mutes and voltas closing a repeat add their own switch points.
    for (const auto& [tick, sp] : m_spanner.map()) {
        if (sp->type() == ElementType::PALM_MUTE) {
            static_cast<const PalmMute*>(sp)->setChannel();
        } else if (sp->type() == ElementType::VOLTA) {
            static_cast<const Volta*>(sp)->setChannel();
        }
    }

    for (Segment* s = first; s; s = s->next1(SegmentType::ChordRest)) {
        for (staff_idx_t staffIdx = 0; staffIdx < m_staves.size(); ++staffIdx) {
            Staff* staff = m_staves[staffIdx];
            const track_idx_t strack = staffIdx * kVoices;
            for (track_idx_t track = strack; track < strack + kVoices; ++track) {
                EngravingItem* e = s->element(track);
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* chord = static_cast<Chord*>(e);
                // The channel comes from the staff's list for this voice at the chord's tick.
                int channel = staff->channel(chord->tick(), chord->voice());
                const Part* part = chord->part();
                const Instrument* instr = part ? part->instrument(chord->tick()) : nullptr;
                if (!instr) {
                    continue;
                }
                const size_t count = instr->channels().size();
                // The unsigned cast makes a negative channel count as too high as well. For
                // example, channel 3 on an instrument with 2 channels becomes 0.
                if (static_cast<unsigned>(channel) >= count) {
                    LOGD() << "Channel " << channel << " too high. Max " << count;
                    channel = 0;
                }
                for (Note* note : chord->notes()) {
                    // Hidden notes keep the subchannel they already had.
                    if (!note->hidden()) {
                        note->setSubchannel(channel);
                    }
                }
            }
        }
    }
}
