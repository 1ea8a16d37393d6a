/*
 * Renders a score into per-channel MIDI events for the compatibility path. renderScore runs the
 * steps in a fixed order: play events on every chord, per-track velocity maps from dynamics, chord
 * multipliers and hairpins, then each staff walked through the repeat list, then spanners, then
 * pitch-wheel curves merged in. For each measure played, chord notes and realized harmony are
 * collected first, and staff-text channel actions after them. ChannelLookup hands out extra output
 * channels when strings, effects or harmony each need their own channel. Both the velocity maps
 * and the lookup are kept in m_context and read while staves render, so the maps must be built
 * before any staff is rendered.
 */
#include "compatmidirenderinternal.h"

#include <algorithm>
#include <tuple>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftextbase.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/volta.h"

#include "compatmidirender.h"
#include "pitchwheelrenderer.h"

using namespace orva;

namespace tes::engraving {
// fillArticulationsInfo consults this table: each name here that an instrument does not define
// among its own articulations is recorded as built in for that instrument.
const std::unordered_map<String, CompatMidiRendererInternal::Context::BuiltInArticulation>
CompatMidiRendererInternal::Context::s_builtInArticulationsValues = {
    { String(u"staccatissimo"), { 1.0, 30 } },
    { String(u"staccato"), { 1.0, 50 } },
    { String(u"portato"), { 1.0, 67 } },
    { String(u"tenuto"), { 1.0, 100 } },
    { String(u"accent"), { 1.2, 100 } },
    { String(u"marcato"), { 1.44, 100 } },
    { String(u"sforzato"), { 1.69, 100 } },
};

namespace {
// Velocity maps hold integers, so chord multipliers are scaled by this unit. For example, 1.2 is
// stored as a dynamic of 120000 with a decreasing hairpin of 20000.
constexpr int kCmriMultiplierUnit = 100000;
// Stops per group of an organ-stop text.
constexpr int kCmriOrganStops[] = { 12, 13, 16, 16 };

// The tracks a dynamic or hairpin speaks for.
std::vector<size_t> cmriAssignedTracks(VoiceAssignment assignment, const EngravingItem* item)
{
    // An empty result means the item drives no track's velocity at all.
    std::vector<size_t> tracks;
    const Staff* staff = item->staff();
    // An item without a staff has no tracks to speak for.
    if (!staff) {
        return tracks;
    }
    switch (assignment) {
    case VoiceAssignment::ALL_VOICE_IN_INSTRUMENT:
        // Only primary staves of the part count. For each of them, staff index 2 yields tracks
        // 2*kVoices up to 2*kVoices+kVoices-1.
        for (const Staff* s : staff->part()->staves()) {
            if (!s->isPrimaryStaff()) {
                continue;
            }
            const size_t first = s->idx() * kVoices;
            for (size_t v = 0; v < kVoices; ++v) {
                tracks.push_back(first + v);
            }
        }
        break;
    case VoiceAssignment::ALL_VOICE_IN_STAFF:
        for (size_t v = 0; v < kVoices; ++v) {
            tracks.push_back(staff->idx() * kVoices + v);
        }
        break;
    case VoiceAssignment::CURRENT_VOICE_ONLY:
        tracks.push_back(item->track());
        break;
    }
    return tracks;
}
}

// ---------------------------------------------------------------------------------------------
// Channel lookup

bool CompatMidiRendererInternal::ChannelLookup::LookupData::operator<(const LookupData& other) const
{
    // Tuples compare field by field, and the negated flag makes harmony keys sort first. Keys are
    // equal only when the harmony flag, string, staff index and effect all match.
    return std::make_tuple(!isHarmony, string, staffIdx, static_cast<int32_t>(effect))
           < std::make_tuple(!other.isHarmony, other.string, other.staffIdx, static_cast<int32_t>(other.effect));
}

// instrumentChannel only selects which map is searched, and the channel returned comes from
// maxChannel. The same key under two instrument channels therefore gets two distinct output
// channels.
uint32_t CompatMidiRendererInternal::ChannelLookup::getChannel(uint32_t instrumentChannel, const LookupData& lookupData)
{
    std::map<LookupData, int32_t>& channels = channelsMap[static_cast<int32_t>(instrumentChannel)];
    auto it = channels.find(lookupData);
    if (it != channels.end()) {
        return static_cast<uint32_t>(it->second);
    }
    // A key seen for the first time takes the current maxChannel, and the counter then advances,
    // so no two keys share a new channel.
    const int32_t channel = static_cast<int32_t>(maxChannel++);
    channels.emplace(lookupData, channel);
    return static_cast<uint32_t>(channel);
}

// Picks the output channel for one note: the instrument channel's own number, or a channel from
// the lookup when strings or effects are split.
uint32_t getChannel(const Instrument* instr, const Note* note, MidiInstrumentEffect effect,
                    const CompatMidiRendererInternal::Context& context)
{
    const InstrChannel* instrChannel = instr->channel(note->subchannel());
    // A subchannel the instrument lacks falls back to channel 0. If channel 0 is missing too,
    // output channel 0 is used.
    ON_ASSERT_FAILED(instrChannel) {
        instrChannel = instr->channel(0);
        if (!instrChannel) {
            return 0;
        }
    }
    // A negative channel number is clamped to 0 before it is used as a base or as a lookup key.
    const uint32_t base = static_cast<uint32_t>(std::max(instrChannel->channel(), 0));
    // With neither option set, notes of one instrument channel share its channel, and the lookup
    // is skipped.
    if (!context.eachStringHasChannel && !context.instrumentsHaveEffects) {
        return base;
    }

    CompatMidiRendererInternal::ChannelLookup::LookupData lookupData;
    // The effect is dropped from the key unless effects are enabled, so notes that differ only by
    // effect share a channel.
    lookupData.effect = context.instrumentsHaveEffects ? effect : MidiInstrumentEffect::None;
    const StringData* strings = instr->stringData();
    if (context.eachStringHasChannel && strings && strings->strings() > 0) {
        int string = note->string();
        // A negative string means the note is not placed on a string, so the string is derived
        // from its pitch.
        if (string < 0) {
            int fret = -1;
            const bool placed = strings->convertPitch(note->pitch(), note->staff(), &string, &fret);
            ON_ASSERT_FAILED(placed) {
                LOGE() << "channel isn't calculated for instrument " << instr->nameAsPlainText();
                // If the pitch fits no string, the note stays on the base channel instead of
                // getting a per-string one.
                return base;
            }
        }
        lookupData.string = string;
        lookupData.staffIdx = note->staffIdx();
    }
    return context.channelLookup->getChannel(base, lookupData);
}

// ---------------------------------------------------------------------------------------------
// Score

CompatMidiRendererInternal::CompatMidiRendererInternal(Score* score)
    : m_score(score)
{
}

// The steps below run in order: velocity maps and play events must exist before the staves render,
// and pitch-wheel curves are only complete once the staves and spanners have been rendered.
void CompatMidiRendererInternal::renderScore(EventsHolder& events, const Context& context, bool)
{
    m_context = context;
    PitchWheelRenderer pitchWheelRender(PitchWheelSpecs { 12, 8192, 10 });

    m_score->updateSwing();
    m_score->updateCapo(false);
    // The per-instrument set of built-in articulation names is only filled when default
    // articulations are not in use.
    if (!m_context.useDefaultArticulations) {
        fillArticulationsInfo();
    }

    // Play events are written onto every chord of the whole score before any chord is turned into
    // MIDI.
    CompatMidiRender::createPlayEvents(m_score, nullptr, nullptr, m_context);
    m_score->updateChannel();

    // Must come before renderStaff: harmony rendering reads the velocity map of its track and
    // skips harmony whose track has none.
    buildVelocityMaps();

    for (const Staff* staff : m_score->staves()) {
        renderStaff(events, staff, pitchWheelRender);
    }

    events.fixupMIDI();
    renderSpanners(events, pitchWheelRender);

    // The curves are rendered into a separate holder per channel, after every staff and spanner
    // has added its functions, and then merged into the main events.
    EventsHolder pitchWheelEvents;
    for (const auto& [channel, functions] : pitchWheelRender.functionsByChannel()) {
        pitchWheelRender.renderChannelPitchWheel(pitchWheelEvents, functions, channel);
    }
    events.mergePitchWheelEvents(pitchWheelEvents);

    // The pause map is computed last, from the score as it stands after rendering.
    if (m_context.applyPauses) {
        m_context.pauseMap->calculate(m_score);
    }
}

// Walks every instrument of every part, including instruments that take over mid-score. Indexing
// the map creates an entry for each instrument id even when the resulting name set is empty.
void CompatMidiRendererInternal::fillArticulationsInfo()
{
    for (const Part* part : m_score->parts()) {
        for (const auto& [tick, instrument] : part->instruments()) {
            std::set<String>& names = m_context.builtInArticulationsByInstrument[instrument->id()];
            for (const auto& [name, value] : Context::s_builtInArticulationsValues) {
                const auto& own = instrument->articulations();
                const String& articulationName = name;
                const bool defined = std::any_of(own.begin(), own.end(), [&articulationName](const MidiArticulation& a) {
                    return a.name == articulationName;
                });
                if (!defined) {
                    names.insert(name);
                }
            }
        }
    }
}

// Builds two maps per track: velocities from dynamics and hairpins, and velocity multipliers from
// chord articulations.
void CompatMidiRendererInternal::buildVelocityMaps()
{
    MasterScore* master = m_score->masterScore();
    // A score with no measures leaves both maps empty.
    if (!master->firstMeasure()) {
        return;
    }

    // At 480 ticks per quarter note, 120 ticks is a sixteenth note. It bounds how long a chord's
    // multiplier lasts.
    const Fraction sixteenth = Fraction::fromTicks(120);
    for (Segment* seg = master->firstSegment(SegmentType::All); seg; seg = seg->next1()) {
        for (EngravingItem* a : seg->annotations()) {
            if (a->type() != ElementType::DYNAMIC || !a->staff() || !a->staff()->isPrimaryStaff()) {
                continue;
            }
            const Dynamic* dynamic = static_cast<const Dynamic*>(a);
            // Velocity is capped at 127, and dynamics with no positive velocity add nothing.
            const int velocity = std::min(dynamic->velocity(), 127);
            if (velocity <= 0) {
                continue;
            }
            const int change = dynamic->changeInVelocity();
            for (size_t track : cmriAssignedTracks(dynamic->voiceAssignment(), dynamic)) {
                VelocityMap& map = m_context.velocitiesByTrack[track];
                map.addDynamic(seg->tick(), velocity);
                // A dynamic that changes velocity also starts a hairpin lasting
                // velocityChangeLength. A negative change makes that hairpin decreasing.
                if (change != 0) {
                    map.addHairpin(seg->tick(), seg->tick() + dynamic->velocityChangeLength(), change, ChangeMethod::NORMAL,
                                   change < 0 ? ChangeDirection::DECREASING : ChangeDirection::INCREASING);
                }
            }
        }
        if (!seg->isChordRestType()) {
            continue;
        }
        for (size_t track = 0; track < master->ntracks(); ++track) {
            EngravingItem* item = seg->element(track);
            // Only chords on primary staves get multipliers, and a multiplier of exactly 1.0 adds
            // no entry.
            if (!item || item->type() != ElementType::CHORD || !item->staff()->isPrimaryStaff()) {
                continue;
            }
            const Chord* chord = static_cast<const Chord*>(item);
            const double multiplier = chordVelocityMultiplier(chord, m_context);
            if (RealIsEqual(multiplier, 1.0)) {
                continue;
            }
            VelocityMap& map = m_context.velocityMultipliersByTrack[track];
            const Fraction tick = chord->tick();
            // Example: multiplier 1.44 on a quarter-note chord gives a dynamic of 144000, followed
            // by a decreasing hairpin of 44000 over min(480, 120) = 120 ticks.
            map.addDynamic(tick, static_cast<int>(multiplier * kCmriMultiplierUnit));
            map.addHairpin(tick, tick + std::min(seg->ticks(), sixteenth),
                           static_cast<int>((multiplier - 1.0) * kCmriMultiplierUnit), ChangeMethod::NORMAL,
                           ChangeDirection::DECREASING);
        }
    }

    for (const auto& [tick, spanner] : master->spannerMap().map()) {
        if (spanner->type() != ElementType::HAIRPIN || !spanner->staff() || !spanner->staff()->isPrimaryStaff()) {
            continue;
        }
        const Hairpin* hairpin = static_cast<const Hairpin*>(spanner);
        const HairpinType type = hairpin->hairpinType();
        // Both diminuendo forms negate the change, so veloChange 20 becomes -20 with a decreasing
        // direction.
        const bool decreasing = type == HairpinType::DIM_HAIRPIN || type == HairpinType::DIM_LINE;
        const int change = decreasing ? -hairpin->veloChange() : hairpin->veloChange();
        for (size_t track : cmriAssignedTracks(hairpin->voiceAssignment(), hairpin)) {
            m_context.velocitiesByTrack[track].addHairpin(hairpin->tick(), hairpin->tick2(), change,
                                                          hairpin->veloChangeMethod(),
                                                          decreasing ? ChangeDirection::DECREASING : ChangeDirection::INCREASING);
        }
    }

    // Every track of a primary staff gets both maps, so later lookups find them.
    for (const Staff* staff : master->staves()) {
        if (!staff->isPrimaryStaff()) {
            continue;
        }
        for (size_t v = 0; v < kVoices; ++v) {
            const size_t track = staff->idx() * kVoices + v;
            // Indexing creates the map if it is missing. The steps run in this sequence so that
            // the cache is filled from hairpins that are already sorted and resolved.
            for (VelocityMap* map : { &m_context.velocitiesByTrack[track], &m_context.velocityMultipliersByTrack[track] }) {
                map->sortHairpins();
                map->resolveHairpinCollisions();
                map->resolveDynamicInsideHairpinCollisions();
                map->addMissingDynamicsAfterHairpins();
                map->fillHairpinsCache();
            }
        }
    }

    // A repeat ending in a volta starts again at the dynamic that preceded the first ending.
    for (const auto& [tick, spanner] : master->spannerMap().map()) {
        if (spanner->type() != ElementType::VOLTA || !spanner->staff() || !spanner->staff()->isPrimaryStaff()) {
            continue;
        }
        const Measure* start = spanner->startMeasure();
        const Measure* end = spanner->endMeasure();
        // Only a volta whose last measure ends a repeat needs its starting dynamic restored.
        if (!start || !end || !end->repeatEnd()) {
            continue;
        }
        for (size_t v = 0; v < kVoices; ++v) {
            auto it = m_context.velocitiesByTrack.find(spanner->staff()->idx() * kVoices + v);
            if (it == m_context.velocitiesByTrack.end()) {
                continue;
            }
            // Example: for a volta starting at tick 3840 whose end measure ends at tick 5760, the
            // velocity in effect at 3839 is added again as a dynamic at 5759.
            const int velocity = it->second.val(start->tick() - Fraction::fromTicks(1));
            it->second.addDynamic(end->endTick() - Fraction::fromTicks(1), velocity);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Staves and measures

void CompatMidiRendererInternal::renderStaff(EventsHolder& events, const Staff* staff, PitchWheelRenderer& pitchWheelRender)
{
    // One previous chord per voice. It is carried across measures and repeat segments, so the
    // first chord of a repeat sees the chord last rendered before it.
    std::array<Chord*, 4> prevChords {};
    const staff_idx_t staffIdx = staff->idx();
    const Measure* lastPlayed = nullptr;

    for (const RepeatSegment* rs : *m_score->repeatList()) {
        // Shifts score ticks to playback ticks. A measure at tick 1920 played at utick 5760 gets
        // an offset of 3840.
        const int tickOffset = rs->utick - rs->tick;
        const std::vector<const Measure*>& measures = rs->measureList();
        if (measures.empty()) {
            continue;
        }
        const Measure* last = measures.back();
        // Follows nextMeasure from the first measure of the segment up to and including its last.
        for (const Measure* m = measures.front(); m; m = m->nextMeasure()) {
            if (m->isMeasureRepeatGroup(staffIdx)) {
                const MeasureRepeat* repeat = m->measureRepeatElement(staffIdx);
                // A measure-repeat with nothing played before it on this staff produces no events.
                if (repeat && lastPlayed) {
                    const Measure* source = lastPlayed;
                    // Steps back from the last real measure. In a two-measure repeat, count 1
                    // steps back once and count 2 steps back not at all, so the group replays the
                    // two preceding measures in order. The walk stops early at the first measure
                    // of the score.
                    for (int position = m->measureRepeatCount(staffIdx); position < repeat->numMeasures(); ++position) {
                        if (!source->prevMeasure()) {
                            break;
                        }
                        source = source->prevMeasure();
                    }
                    // The offset moves the source's events to this measure's place: a source at
                    // tick 1920 replayed at tick 5760 gets an extra 3840.
                    const int offset = tickOffset + (m->tick() - source->tick()).ticks();
                    collectMeasureEvents(events, source, staff, offset, pitchWheelRender, prevChords);
                }
            } else {
                collectMeasureEvents(events, m, staff, tickOffset, pitchWheelRender, prevChords);
                // Only real measures update lastPlayed, so every measure of a repeat group counts
                // back from the same measure.
                lastPlayed = m;
            }
            if (m == last) {
                break;
            }
        }
    }
}

// Chord and harmony events come first. Channel actions and organ stops from staff text on this
// staff are added after them.
void CompatMidiRendererInternal::collectMeasureEvents(EventsHolder& events, const Measure* m, const Staff* staff,
                                                      int tickOffset, PitchWheelRenderer& pitchWheelRender,
                                                      std::array<Chord*, 4>& prevChords)
{
    doCollectMeasureEvents(events, m, staff, tickOffset, pitchWheelRender, prevChords);

    const staff_idx_t staffIdx = staff->idx();
    for (Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
        for (const EngravingItem* a : seg->annotations()) {
            if (!StaffTextBase::isStaffTextBaseType(a->type()) || a->staffIdx() != staffIdx) {
                continue;
            }
            const StaffTextBase* text = static_cast<const StaffTextBase*>(a);
            const int tick = seg->tick().ticks() + tickOffset;
            // The instrument in effect at the segment's tick, so staff text after an instrument
            // change uses the new instrument's channels and actions.
            const Instrument* instr = staff->part()->instrument(seg->tick());

            for (const ChannelActions& actions : text->channelActions()) {
                const InstrChannel* channel = instr->channel(actions.channel);
                // A file can name a channel the instrument does not have.
                if (!channel) {
                    LOGW() << "staff text at tick " << seg->tick().ticks() << " names channel " << actions.channel
                           << ", which the instrument does not have";
                    continue;
                }
                const uint8_t outChannel = static_cast<uint8_t>(channel->channel());
                for (const String& name : actions.midiActionNames) {
                    // An action name the instrument does not define for that channel is skipped
                    // silently.
                    const NamedEventList* action = instr->midiAction(name, actions.channel);
                    if (!action) {
                        continue;
                    }
                    for (const MidiCoreEvent& stored : action->events) {
                        NPlayEvent e(stored.type, outChannel, stored.dataA, stored.dataB);
                        e.originatingStaff = staffIdx;
                        // A program change goes just before whatever else happens at the tick.
                        const bool program = stored.type == kMeController && stored.dataA == kCtrlProgram;
                        // With the text at tick 960, a program change goes in at 959 and every
                        // other controller at 960.
                        events[outChannel].insert({ program ? tick - 1 : tick, e });
                    }
                }
            }

            // Each of the 57 stops gets two NRPN LSB controller events at the same tick: first
            // 96+group when the stop is on or 80+group when it is off, then the stop number.
            if (text->setAeolusStops()) {
                // The staff's channel at this tick, clamped to 0 when negative.
                const size_t outChannel = static_cast<size_t>(std::max(staff->channel(seg->tick(), 0), 0));
                for (int group = 0; group < 4; ++group) {
                    for (int stop = 0; stop < kCmriOrganStops[group]; ++stop) {
                        const uint8_t on = text->getAeolusStop(group, stop) ? 96 : 80;
                        events[outChannel].insert({ tick, NPlayEvent(kMeController, uint8_t(outChannel), kCtrlNrpnLsb,
                                                                     uint8_t(on + group)) });
                        events[outChannel].insert({ tick, NPlayEvent(kMeController, uint8_t(outChannel), kCtrlNrpnLsb,
                                                                     uint8_t(stop)) });
                    }
                }
            }
        }
    }
}

void CompatMidiRendererInternal::doCollectMeasureEvents(EventsHolder& events, const Measure* m, const Staff* staff,
                                                        int tickOffset, PitchWheelRenderer& pitchWheelRender,
                                                        std::array<Chord*, 4>& prevChords)
{
    // Tracks are counted on the master score's staff with the same id, and this staff's own index
    // is used when no such staff exists.
    const Staff* masterStaff = m_score->masterScore()->staffById(staff->id());
    const staff_idx_t staffIdx = masterStaff ? masterStaff->idx() : staff->idx();
    const size_t firstTrack = staffIdx * kVoices;
    const size_t lastTrack = firstTrack + kVoices;

    for (Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
        for (EngravingItem* a : seg->annotations()) {
            // Only annotations on this staff's tracks are played here.
            if (a->track() < firstTrack || a->track() >= lastTrack) {
                continue;
            }
            Harmony* harmony = nullptr;
            if (a->type() == ElementType::HARMONY) {
                harmony = static_cast<Harmony*>(a);
            } else if (a->type() == ElementType::FRET_DIAGRAM) {
                harmony = static_cast<FretDiagram*>(a)->harmony();
            }
            // A harmonyChannelSetting of -1 turns off all harmony playback. Harmony that is not
            // set to play, or cannot be realized, is skipped as well.
            if (!harmony || !harmony->play() || !harmony->isRealizable() || m_context.harmonyChannelSetting == -1) {
                continue;
            }
            const Part* part = harmony->part();
            // Parts are matched against the muted set by their id as a string.
            if (!part || m_context.partsWithMutedHarmony.count(part->id().toStdString())) {
                continue;
            }
            const InstrChannel* instrChannel = part->harmonyChannel();
            ON_ASSERT_FAILED(instrChannel) {
                LOGE() << "channel for harmony isn't found for part " << part->partName();
                continue;
            }
            if (!harmony->staff() || !harmony->staff()->isPrimaryStaff()) {
                continue;
            }
            uint32_t channel = static_cast<uint32_t>(std::max(instrChannel->channel(), 0));
            // Setting 1 gives harmony its own channel per instrument channel, keyed only by the
            // harmony flag.
            if (m_context.harmonyChannelSetting == 1) {
                ChannelLookup::LookupData lookupData;
                lookupData.isHarmony = true;
                channel = m_context.channelLookup->getChannel(channel, lookupData);
            }
            // Maps exist only for tracks of primary staves, and this check is the reason
            // buildVelocityMaps must run first.
            auto velocities = m_context.velocitiesByTrack.find(harmony->track());
            ON_ASSERT_FAILED(velocities != m_context.velocitiesByTrack.end()) {
                continue;
            }
            const int velocity = velocities->second.val(harmony->tick());
            const RealizedHarmony& realized = harmony->getRealizedHarmony();
            const int tick = harmony->tick().ticks() + tickOffset;
            // The length is asked for at the offset tick, so a repeated pass may get a different
            // duration.
            const int duration = realized.getActualDuration(tick).ticks();
            for (const auto& [pitch, tpc] : realized.notes()) {
                // Realized pitches outside the MIDI range 0 to 127 produce no note.
                if (pitch < 0 || pitch > 127) {
                    continue;
                }
                NPlayEvent on(kMeNoteon, uint8_t(channel), uint8_t(pitch), uint8_t(std::clamp(velocity, 0, 127)));
                on.harmony = harmony;
                on.originatingStaff = staff->idx();
                // The note-off is a copy of the note-on with velocity 0, placed one duration
                // later.
                NPlayEvent off = on;
                off.velocity = 0;
                events[channel].insert({ tick, on });
                events[channel].insert({ tick + duration, off });
            }
        }

        for (size_t track = firstTrack; track < lastTrack; ++track) {
            // Tracks on non-primary staves are skipped without touching the previous chord of that
            // voice.
            const Staff* trackStaff = m_score->staff(track / kVoices);
            if (!trackStaff || !trackStaff->isPrimaryStaff()) {
                continue;
            }
            EngravingItem* item = seg->element(track);
            // A rest or an empty track clears the previous chord, so the next chord in that voice
            // renders with no predecessor.
            Chord*& prev = prevChords[track % kVoices];
            if (!item || item->type() != ElementType::CHORD) {
                prev = nullptr;
                continue;
            }
            Chord* chord = static_cast<Chord*>(item);
            // The chord is rendered against the previous chord before prev is moved on to it.
            collectChord(events, chord, staff, tickOffset, pitchWheelRender, prev);
            prev = chord;
        }
    }
}
}
