/*
 * Gathers, for one part, what playback needs beyond the notes: dynamic levels per track, the
 * playing technique per tick, and sound presets, text articulations and syllables per track, all
 * keyed by unrolled tick (score tick plus the repeat pass's offset). update walks every repeat
 * pass. For each pass it handles segments and their annotations first, then the hairpins
 * overlapping the pass, then copies measure-repeat sources. update adds to what is stored and does
 * not clear it first; clear resets everything. Queries return the last entry at or before a tick.
 * The exports turn ticks into timestamps and keep only tracks whose voice was used anywhere in the
 * part.
 */
#include "playbackcontext.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "global/log.h"

#include "engraving/dom/chordrest.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/part.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/types/typesconv.h"

#include "dynamiclevels.h"
#include "itemcasts.h"
#include "renderingcontext.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// Shared by sound flags and by updatePlayTechMap, which writes it back to end a flag's technique.
const orva::String kPcOrdinaryTechniqueCode(u"ordinary_technique");

template<typename Map>
typename Map::const_iterator pcLastAtOrBefore(const Map& map, int tick)
{
    // Finds the last key at or below tick. With keys {0, 480}, tick 479 gives 0, tick 480 gives
    // 480, and a map whose first key is above tick gives end().
    auto it = map.upper_bound(tick);
    if (it == map.begin()) {
        return map.end();
    }
    return std::prev(it);
}

// Copies the entries of [from, to) to the same place shifted, keeping what is already there.
template<typename Map>
void pcCopyRange(Map& map, int from, int to, int shift)
{
    // Entries are gathered first because inserting while walking could put copies inside [from,
    // to) when the shift is small, and the loop would then copy them again. emplace leaves an
    // existing key unchanged.
    std::vector<typename Map::value_type> copied;
    for (auto it = map.lower_bound(from); it != map.end() && it->first < to; ++it) {
        copied.push_back(*it);
    }
    for (const auto& entry : copied) {
        map.emplace(entry.first + shift, entry.second);
    }
}
}

// ---------------------------------------------------------------------------------------
// Dynamics

dynamic_level_t PlaybackContext::appliableDynamicLevel(track_t track, int tick) const
{
    const auto trackIt = m_dynamicsByTrack.find(track);
    if (trackIt == m_dynamicsByTrack.end()) {
        return kNaturalDynamicLevel;
    }
    // A track with no entries, or none at or before tick, plays at the natural level.
    const auto it = pcLastAtOrBefore(trackIt->second, tick);
    return it != trackIt->second.end() ? it->second.level : kNaturalDynamicLevel;
}

dynamic_level_t PlaybackContext::nominalDynamicLevel(track_t track, int tick) const
{
    const auto trackIt = m_dynamicsByTrack.find(track);
    if (trackIt == m_dynamicsByTrack.end()) {
        return kNaturalDynamicLevel;
    }
    // Counts only an entry exactly at tick, not one in force from earlier.
    const auto it = trackIt->second.find(tick);
    return it != trackIt->second.end() ? it->second.level : kNaturalDynamicLevel;
}

DynamicLevelLayers PlaybackContext::dynamicLevelLayers(const Score* score) const
{
    DynamicLevelLayers result;
    for (const auto& [track, dynamics] : m_dynamicsByTrack) {
        DynamicLevelMap levels;
        auto& data = levels.mutableData();
        for (const auto& [tick, info] : dynamics) {
            data.emplace(timestampFromUTick(score, tick), info.level);
        }
        // Each track becomes one layer, its ticks converted to timestamps.
        result.emplace(static_cast<layer_idx_t>(track), std::move(levels));
    }
    return result;
}

void PlaybackContext::applyDynamic(const EngravingItem* item, dynamic_level_t level, int tick)
{
    const VoiceAssignment assignment = item->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>();
    // The assignment's enum value is the priority. At one tick on one track, a lower priority
    // cannot replace a higher one, and an equal one overwrites, so the later mark wins.
    const int priority = static_cast<int>(assignment);
    const track_idx_t itemTrack = item->track();
    const staff_idx_t itemStaff = item->staffIdx();

    for (track_t track = m_partStartTrack; track < m_partEndTrack; ++track) {
        bool applies = false;
        switch (assignment) {
        case VoiceAssignment::ALL_VOICE_IN_INSTRUMENT:
            applies = true;
            break;
        case VoiceAssignment::ALL_VOICE_IN_STAFF:
            // Dividing the track by kVoices gives its staff index.
            applies = track / kVoices == itemStaff;
            break;
        case VoiceAssignment::CURRENT_VOICE_ONLY:
            applies = track == itemTrack;
            break;
        }
        if (!applies) {
            continue;
        }
        DynamicMap& map = m_dynamicsByTrack[track];
        // operator[] creates the entry on first use at this tick.
        DynamicLevelInfo& info = map[tick];
        if (info.priority > priority) {
            continue;
        }
        info.level = level;
        info.priority = priority;
    }
}

void PlaybackContext::updateDynamicMap(const Dynamic* dynamic, const Segment* segment, int tick)
{
    if (!dynamic->playDynamic()) {
        return;
    }
    const DynamicType type = dynamic->dynamicType();

    // Tables are tried in turn: ordinary levels, then single-note marks, then compound marks. A
    // type in none of them adds nothing.
    const DynamicLevelTable& ordinary = ordinaryDynamicLevels();
    if (const auto it = ordinary.find(type); it != ordinary.end()) {
        applyDynamic(dynamic, it->second, tick);
        return;
    }

    const DynamicLevelTable& single = singleNoteDynamicLevels();
    if (const auto it = single.find(type); it != single.end()) {
        // The earlier level is read before writing and only from the mark's own track, then
        // restored on every track the assignment covers.
        const dynamic_level_t previous = appliableDynamicLevel(dynamic->track(), tick);
        applyDynamic(dynamic, it->second, tick);
        if (const Segment* next = segment->next()) {
            // The restore comes at the next segment, whatever its type. If the segment is at 960,
            // the next is at 1200 and the unrolled tick is 5760, the earlier level returns at
            // 6000. With no next segment, the single-note level stays.
            applyDynamic(dynamic, previous, tick + (fractionToTicks(next->tick()) - fractionToTicks(segment->tick())));
        }
        return;
    }

    const CompoundDynamicTable& compound = compoundDynamics();
    if (const auto it = compound.find(type); it != compound.end()) {
        const int changeTicks = fractionToTicks(dynamic->velocityChangeLength());
        const dynamic_level_t from = ordinaryDynamicLevel(it->second.firstType);
        const dynamic_level_t to = ordinaryDynamicLevel(it->second.secondType);
        // A curve of six steps across the mark's change length, from the first part's level to the
        // second's.
        const std::map<int, int> curve = TConv::easingValueCurve(changeTicks, 6, to - from, ChangeMethod::NORMAL);
        for (const auto& [position, delta] : curve) {
            applyDynamic(dynamic, static_cast<dynamic_level_t>(from + delta), tick + position);
        }
    }
}

void PlaybackContext::handleHairpin(const Hairpin* hairpin, int tickOffset)
{
    const Score* score = hairpin->score();
    const track_idx_t track = hairpin->track();
    const int start = fractionToTicks(hairpin->tick());
    // A stored length can be anything: the ramp ends with the score at the latest.
    const int scoreEnd = score ? fractionToTicks(score->endTick()) : start;
    const int64_t length = std::abs(static_cast<int64_t>(fractionToTicks(hairpin->ticks())));
    // Computed in 64 bits so start plus a huge length cannot overflow, then clamped between start
    // and the score's end. With start 1920 and stored ticks -480, end is 2400.
    const int end = static_cast<int>(std::max<int64_t>(start, std::min<int64_t>(start + length, scoreEnd)));

    // A compound mark at the start finishes its own change before the hairpin begins.
    int rampStart = start;
    if (const Segment* startSegment = hairpin->startSegment()) {
        const EngravingItem* item = startSegment->findAnnotation(ElementType::DYNAMIC, track, track);
        const Dynamic* dynamic = playbackcast::as<Dynamic>(item, ElementType::DYNAMIC);
        if (dynamic && dynamic->playDynamic() && dynamic->dynamicType() != DynamicType::OTHER
            && !hasPlainDynamicLevel(dynamic->dynamicType())) {
            // The hairpin's ramp starts only after the compound mark's own change.
            rampStart = start + fractionToTicks(dynamic->velocityChangeLength());
        }
    }

    dynamic_level_t from = hairpinStartLevel(hairpin->dynamicTypeFrom());
    if (from == kNaturalDynamicLevel) {
        // A hairpin without its own start level starts from the level in force. Hairpins are
        // handled in start order, so this can read an earlier hairpin's ramp.
        from = appliableDynamicLevel(track, rampStart + tickOffset);
    }

    DynamicType endType = hairpin->dynamicTypeTo();
    if (endType == DynamicType::OTHER) {
        const Dynamic* endDynamic = nullptr;
        // A hairpin with no laid-out segments looks for a played dynamic among its end segment's
        // annotations. Otherwise its last segment's snapped-after item is tried, then a fresh
        // search.
        if (hairpin->spannerSegments().empty()) {
            if (const Segment* endSegment = hairpin->endSegment()) {
                for (const EngravingItem* item : endSegment->findAnnotations(ElementType::DYNAMIC, track, track)) {
                    const Dynamic* dynamic = playbackcast::as<Dynamic>(item, ElementType::DYNAMIC);
                    if (dynamic && dynamic->playDynamic()) {
                        endDynamic = dynamic;
                        break;
                    }
                }
            }
        } else {
            const HairpinSegment* last = static_cast<const HairpinSegment*>(hairpin->backSegment());
            const Dynamic* snapped = playbackcast::as<Dynamic>(last->ldata()->itemSnappedAfter(), ElementType::DYNAMIC);
            if (snapped && snapped->playDynamic()) {
                endDynamic = snapped;
            } else {
                const Dynamic* found = playbackcast::as<Dynamic>(last->findElementToSnapAfter(false, true),
                                                                 ElementType::DYNAMIC);
                if (found && found->playDynamic()) {
                    endDynamic = found;
                }
            }
        }
        if (endDynamic) {
            endType = endDynamic->dynamicType();
        }
    }

    const bool crescendo = hairpin->isCrescendo();
    // Without a usable end level, the ramp moves 500 from its start: from plus 500 for a
    // crescendo.
    const dynamic_level_t step = crescendo ? 500 : -500;
    const dynamic_level_t endLevel = hairpinEndLevel(endType);
    dynamic_level_t target = static_cast<dynamic_level_t>(from + step);
    bool hasContraryEnd = false;
    if (endLevel != kNaturalDynamicLevel) {
        // An end mark in the hairpin's direction becomes the target. A contrary one, such as a
        // crescendo ending on a lower mark, keeps the default step and is written after the ramp.
        if ((crescendo && endLevel > from) || (!crescendo && endLevel < from)) {
            target = endLevel;
        } else {
            hasContraryEnd = true;
        }
    }

    int rampEnd = end;
    bool endOccupied = false;
    if (const auto trackIt = m_dynamicsByTrack.find(track); trackIt != m_dynamicsByTrack.end()) {
        const auto it = trackIt->second.find(end + tickOffset);
        // The natural-level entry that update places at tick 0 does not count as a mark here.
        if (it != trackIt->second.end() && it->second.level != kNaturalDynamicLevel) {
            endOccupied = true;
            if (it->second.level != target) {
                // A differing mark already sits at the end, so the ramp ends a tick earlier.
                rampEnd = end - 1;
            }
        }
    }

    const int rampTicks = rampEnd - rampStart;
    if (rampTicks <= 0) {
        return;
    }

    // At least 24 steps, otherwise one per 120 ticks. 7680 ramp ticks give 64 steps, and 1920 give
    // 24.
    const int steps = std::max(24, rampTicks / 120);
    const std::map<int, int> curve = TConv::easingValueCurve(rampTicks, steps, target - from,
                                                             hairpin->veloChangeMethod());
    for (const auto& [position, delta] : curve) {
        applyDynamic(hairpin, static_cast<dynamic_level_t>(from + delta), rampStart + tickOffset + position);
    }

    if (hasContraryEnd && !endOccupied) {
        // Skipped when a mark already sits at the end, so that mark keeps its level.
        applyDynamic(hairpin, endLevel, rampEnd + tickOffset);
    }
}

// ---------------------------------------------------------------------------------------
// Techniques, presets and syllables

void PlaybackContext::updatePlayTechMap(const PlayTechAnnotation* annotation, int tick)
{
    const PlayingTechniqueType type = annotation->techniqueType();
    if (!annotation->play() || type == PlayingTechniqueType::Undefined) {
        return;
    }
    // One technique map serves the whole part, not each track.
    m_playTechniquesByTick[tick] = type;

    // A return to natural playing also ends a technique that a sound flag asked for.
    if ((type == PlayingTechniqueType::Natural || type == PlayingTechniqueType::Open)
        && !m_textArticulationsByTrack.empty()) {
        for (track_t track = m_partStartTrack; track < m_partEndTrack; ++track) {
            m_textArticulationsByTrack[track][tick] = TextArticulationEvent { kPcOrdinaryTechniqueCode, track, 0 };
        }
    }
}

void PlaybackContext::updateSoundPresetAndTextArticulationMap(
    const std::unordered_map<size_t, const SoundFlag*>& flagsByStaff, int tick)
{
    for (const auto& [staff, flag] : flagsByStaff) {
        const staff_idx_t flagStaff = flag->staffIdx();
        for (track_t track = m_partStartTrack; track < m_partEndTrack; ++track) {
            const size_t trackStaff = track / kVoices;
            if (trackStaff != flagStaff) {
                // A staff with its own flag in this segment keeps it.
                if (!flag->applyToAllStaves() || flagsByStaff.count(trackStaff) > 0) {
                    continue;
                }
            }
            for (const orva::String& code : flag->soundPresets()) {
                if (code.empty()) {
                    continue;
                }
                // Presets at one tick accumulate, while the technique below overwrites.
                m_soundPresetsByTrack[track][tick].push_back(SoundPresetChangeEvent { code, track });
            }
            if (!flag->playingTechnique().empty()) {
                m_textArticulationsByTrack[track][tick] = TextArticulationEvent { flag->playingTechnique(), track, 0 };
            }
        }
        if (flag->playingTechnique() == kPcOrdinaryTechniqueCode) {
            // Also makes parsePlayingTechnique read Natural from this tick.
            m_playTechniquesByTick[tick] = PlayingTechniqueType::Natural;
        }
    }
}

void PlaybackContext::updateSyllableMap(const TextBase* text, int tick)
{
    ON_ASSERT_FAILED(playbackcast::is(text, ElementType::LYRICS) || playbackcast::is(text, ElementType::STICKING)) {
        return;
    }
    // Text with no markup adds no syllable.
    if (text->xmlText().empty()) {
        return;
    }

    SyllableEvent event;
    event.text = text->plainText();
    if (const Lyrics* lyrics = playbackcast::as<Lyrics>(text, ElementType::LYRICS)) {
        const LyricsSyllabic syllabic = lyrics->syllabic();
        if (syllabic == LyricsSyllabic::BEGIN || syllabic == LyricsSyllabic::MIDDLE) {
            event.flags = SyllableEvent::HyphenedToNext;
        }
    }

    const track_idx_t firstTrack = text->staffIdx() * kVoices;
    for (track_idx_t voice = 0; voice < kVoices; ++voice) {
        event.layerIndex = firstTrack + voice;
        // The syllable is written for every voice of the text's staff, each event carrying its own
        // track as layer; a later one at the same tick replaces it.
        m_syllablesByTrack[firstTrack + voice][tick] = event;
    }
}

std::pair<timestamp_t, PlayingTechniqueType> PlaybackContext::playingTechnique(const Score* score, int tick) const
{
    const auto it = pcLastAtOrBefore(m_playTechniquesByTick, tick);
    if (it == m_playTechniquesByTick.end()) {
        // Before any recorded technique, Natural is in force from timestamp 0.
        return { 0, PlayingTechniqueType::Natural };
    }
    return { timestampFromUTick(score, it->first), it->second };
}

timestamp_t PlaybackContext::findPlayingTechniqueTimestamp(const Score* score, PlayingTechniqueType type, int tick) const
{
    // Searches strictly after tick and returns -1 when the type never comes.
    for (auto it = m_playTechniquesByTick.upper_bound(tick); it != m_playTechniquesByTick.end(); ++it) {
        if (it->second == type) {
            return timestampFromUTick(score, it->first);
        }
    }
    return -1;
}

PlaybackContext::SoundPresetsByTimestamp PlaybackContext::soundPresets(const Score* score) const
{
    SoundPresetsByTimestamp result;
    if (m_voicesInUse.empty()) {
        return result;
    }
    for (const auto& [track, byTick] : m_soundPresetsByTrack) {
        // Voices are filtered across the whole part, so a voice used on any staff keeps every
        // staff's track for it.
        if (m_voicesInUse.count(track % kVoices) == 0) {
            continue;
        }
        for (const auto& [tick, events] : byTick) {
            // Events of different tracks at one timestamp are joined in map order.
            auto& list = result[timestampFromUTick(score, tick)];
            list.insert(list.end(), events.begin(), events.end());
        }
    }
    return result;
}

PlaybackContext::TextArticulationsByTimestamp PlaybackContext::textArticulations(const Score* score) const
{
    TextArticulationsByTimestamp result;
    if (m_voicesInUse.empty()) {
        return result;
    }
    for (const auto& [track, byTick] : m_textArticulationsByTrack) {
        if (m_voicesInUse.count(track % kVoices) == 0) {
            continue;
        }
        for (const auto& [tick, event] : byTick) {
            result[timestampFromUTick(score, tick)].push_back(event);
        }
    }
    return result;
}

PlaybackContext::SyllablesByTimestamp PlaybackContext::syllables(const Score* score) const
{
    SyllablesByTimestamp result;
    if (m_voicesInUse.empty()) {
        return result;
    }
    for (const auto& [track, byTick] : m_syllablesByTrack) {
        if (m_voicesInUse.count(track % kVoices) == 0) {
            continue;
        }
        for (const auto& [tick, event] : byTick) {
            result[timestampFromUTick(score, tick)].push_back(event);
        }
    }
    return result;
}

std::vector<SoundPresetChangeEvent> PlaybackContext::soundPresets(track_t track, int tick) const
{
    const auto trackIt = m_soundPresetsByTrack.find(track);
    if (trackIt == m_soundPresetsByTrack.end()) {
        return {};
    }
    const auto it = pcLastAtOrBefore(trackIt->second, tick);
    return it != trackIt->second.end() ? it->second : std::vector<SoundPresetChangeEvent>();
}

TextArticulationEvent PlaybackContext::textArticulation(track_t track, int tick) const
{
    const auto trackIt = m_textArticulationsByTrack.find(track);
    if (trackIt == m_textArticulationsByTrack.end()) {
        return {};
    }
    const auto it = pcLastAtOrBefore(trackIt->second, tick);
    if (it == trackIt->second.end()) {
        return {};
    }
    TextArticulationEvent event = it->second;
    // Bit 1 is set only when the entry starts exactly at tick, and cleared when it was inherited
    // from earlier.
    event.flags = it->first == tick ? (event.flags | 1u) : (event.flags & ~1u);
    return event;
}

SyllableEvent PlaybackContext::syllable(track_t track, int tick) const
{
    const auto trackIt = m_syllablesByTrack.find(track);
    if (trackIt == m_syllablesByTrack.end()) {
        return {};
    }
    const auto it = pcLastAtOrBefore(trackIt->second, tick);
    if (it == trackIt->second.end()) {
        return {};
    }
    SyllableEvent event = it->second;
    // Same rule as textArticulation, using the named flag.
    event.flags = it->first == tick ? (event.flags | SyllableEvent::StartsAtQueriedTick)
                  : (event.flags & ~uint32_t(SyllableEvent::StartsAtQueriedTick));
    return event;
}

bool PlaybackContext::hasSoundFlags() const
{
    return !m_soundPresetsByTrack.empty() || !m_textArticulationsByTrack.empty();
}

bool PlaybackContext::shouldSkipTrack(track_t track) const
{
    if (track == orva::nidx) {
        return true;
    }
    // Skips tracks whose voice holds no chord or rest anywhere in the part.
    return m_voicesInUse.count(track % kVoices) == 0;
}

// ---------------------------------------------------------------------------------------
// The walk over the score

struct PlaybackContext::PartItems {
    // Holds only segments that carry this part's playback marks.
    std::unordered_map<const Segment*, std::vector<const EngravingItem*> > annotations;
    //! Searched for each pass: a walk over all of them made each pass cost every hairpin of
    //! the part.
    interval_tree::IntervalTree hairpins;
    //! Each hairpin's place in the order of their start, in which they are played: a hairpin
    //! that starts from the level in force reads what the one before it wrote.
    std::unordered_map<const Spanner*, size_t> hairpinOrder;
};

void PlaybackContext::update(const orva::ID& partId, const Score* score, bool expandRepeats)
{
    const Part* part = score ? score->partById(partId) : nullptr;
    ON_ASSERT_FAILED(part) {
        return;
    }

    m_partStartTrack = part->startTrack();
    m_partEndTrack = part->endTrack();
    ON_ASSERT_FAILED(m_partStartTrack <= m_partEndTrack) {
        return;
    }

    // Without a repeat list nothing is walked, and only the tick-0 levels below are added.
    const RepeatList* repeatList = score->repeatList(expandRepeats, true);
    if (repeatList) {
        // What of the score's annotations and lines this part plays, gathered once: each pass
        // of a repeat walks these, not every annotation and line of every part again (a score
        // of many parts and texts repeated thousands of times took minutes).
        const PartItems items = partItems(part, score, *repeatList);
        std::vector<const MeasureRepeat*> measureRepeats;
        uint32_t voicesInUse = 0;
        for (const RepeatSegment* repeatSegment : *repeatList) {
            measureRepeats.clear();
            // For a pass replaying score ticks 1920 to 3840 at unrolled tick 5760, the offset is
            // 3840.
            const int tickOffset = repeatSegment->utick - repeatSegment->tick;
            for (const Measure* measure : repeatSegment->measureList()) {
                // Only chord-rest segments hold chords and rests; a segment's tick is worked
                // out only where something is recorded at it.
                for (const Segment* segment = measure->first(); segment; segment = segment->next()) {
                    if (segment->isChordRestType()) {
                        handleSegmentElements(repeatSegment, segment, tickOffset, measureRepeats, voicesInUse);
                    }
                    if (!segment->annotations().empty()) {
                        const auto it = items.annotations.find(segment);
                        if (it != items.annotations.end()) {
                            handleSegmentAnnotations(segment, it->second, fractionToTicks(segment->tick()) + tickOffset);
                        }
                    }
                }
            }
            // Hairpins run after the whole pass's annotations, so their start and end levels see
            // that pass's dynamics. Measure repeats run last, so their copies include the ramps.
            handleSpanners(items, repeatSegment->tick, repeatSegment->endTick(), tickOffset);
            handleMeasureRepeats(measureRepeats, tickOffset);
        }
        for (size_t voice = 0; voice < kVoices; ++voice) {
            if (voicesInUse & (1u << voice)) {
                m_voicesInUse.insert(voice);
            }
        }
    }

    for (track_t track = m_partStartTrack; track < m_partEndTrack; ++track) {
        DynamicMap& map = m_dynamicsByTrack[track];
        // Gives every track of the part a starting level and therefore a layer in
        // dynamicLevelLayers, without replacing a mark already at tick 0.
        if (map.find(0) == map.end()) {
            map.emplace(0, DynamicLevelInfo { kNaturalDynamicLevel, 0 });
        }
    }
}

PlaybackContext::PartItems PlaybackContext::partItems(const Part* part, const Score* score, const RepeatList& repeatList)
{
    PartItems items;
    // The measures the passes play, each once.
    std::unordered_set<const Measure*> measures;
    for (const RepeatSegment* repeatSegment : repeatList) {
        for (const Measure* measure : repeatSegment->measureList()) {
            // A measure played by several passes is gathered once.
            if (!measures.insert(measure).second) {
                continue;
            }
            for (const Segment* segment = measure->first(); segment; segment = segment->next()) {
                std::vector<const EngravingItem*> own;
                for (const EngravingItem* annotation : segment->annotations()) {
                    if (RepeatList::isPlaybackMark(annotation) && annotation->part() == part) {
                        own.push_back(annotation);
                    }
                }
                if (!own.empty()) {
                    items.annotations.emplace(segment, std::move(own));
                }
            }
        }
    }
    // A line read with its end before its start spans both ways, from the earlier end.
    std::vector<interval_tree::Interval> hairpins;
    for (const auto& entry : const_cast<Score*>(score)->spannerMap().map()) {
        Spanner* spanner = entry.second;
        if (!playbackcast::is(spanner, ElementType::HAIRPIN) || !spanner->playSpanner() || spanner->part() != part) {
            continue;
        }
        const Staff* staff = spanner->staff();
        // Hairpins on non-primary staves are left out; those with no staff are kept.
        if (staff && !staff->isPrimaryStaff()) {
            continue;
        }
        const int a = spanner->tick().ticks();
        const int b = spanner->tick2().ticks();
        // Only playable hairpins of this part are kept.
        hairpins.push_back(interval_tree::Interval { std::min(a, b), std::max(a, b), spanner });
    }
    // In the map's order where they start together, as the score's own search gives them.
    std::stable_sort(hairpins.begin(), hairpins.end(), [](const interval_tree::Interval& a, const interval_tree::Interval& b) {
        // stable_sort keeps the spanner map's order among hairpins that start on the same tick.
        return a.start < b.start;
    });
    items.hairpinOrder.reserve(hairpins.size());
    for (size_t i = 0; i < hairpins.size(); ++i) {
        items.hairpinOrder.emplace(hairpins[i].value, i);
    }
    items.hairpins = interval_tree::IntervalTree(std::move(hairpins));
    return items;
}

void PlaybackContext::clear()
{
    m_partStartTrack = 0;
    m_partEndTrack = 0;
    m_voicesInUse.clear();
    m_dynamicsByTrack.clear();
    m_soundPresetsByTrack.clear();
    m_textArticulationsByTrack.clear();
    m_syllablesByTrack.clear();
    m_playTechniquesByTick.clear();
    m_lyricsPassCounter.clear();
    m_multiVerseTicksByTrack.clear();
}

void PlaybackContext::handleSegmentElements(const RepeatSegment* repeatSegment, const Segment* segment, int tickOffset,
                                            std::vector<const MeasureRepeat*>& measureRepeats, uint32_t& voicesInUse)
{
    for (track_t track = m_partStartTrack; track < m_partEndTrack; ++track) {
        const EngravingItem* item = segment->element(track);
        if (!item) {
            continue;
        }
        if (item->isChord() || item->isRest() || item->isMMRest()) {
            const ChordRest* chordRest = static_cast<const ChordRest*>(item);
            // Chords, rests and measure rests mark their voice as in use; other elements do not.
            voicesInUse |= 1u << chordRest->voice();
            if (chordRest->lyrics().empty()) {
                continue;
            }
            const Lyrics* lyric = nullptr;
            const auto counter = m_lyricsPassCounter.find(chordRest);
            if (counter != m_lyricsPassCounter.end()) {
                int verse = 0;
                // On a revisit, the next verse is used only if this pass holds a chord-rest with
                // several verses on this track. Otherwise verse 0 is used and the counter stays.
                if (!hasOnlyOneLyricsVerse(repeatSegment, track)) {
                    verse = ++counter->second;
                }
                lyric = chordRest->lyrics(verse);
            } else {
                m_lyricsPassCounter.emplace(chordRest, 0);
                lyric = chordRest->lyrics(0);
                if (chordRest->lyrics().size() > 1) {
                    // Multi-verse chord-rests are recorded by score tick on their first visit.
                    m_multiVerseTicksByTrack[track].insert(fractionToTicks(chordRest->tick()));
                }
            }
            // A verse number past the chord-rest's verses adds no syllable when lyrics gives none.
            if (lyric) {
                updateSyllableMap(lyric, fractionToTicks(segment->tick()) + tickOffset);
            }
        } else if (item->isMeasureRepeat()) {
            // The same measure repeat can be collected from several tracks. Later copies then find
            // their keys taken and add nothing.
            measureRepeats.push_back(static_cast<const MeasureRepeat*>(item));
        }
    }
}

bool PlaybackContext::hasOnlyOneLyricsVerse(const RepeatSegment* repeatSegment, track_t track) const
{
    const auto it = m_multiVerseTicksByTrack.find(track);
    if (it == m_multiVerseTicksByTrack.end()) {
        return true;
    }
    const auto first = it->second.lower_bound(repeatSegment->tick);
    // The range is [pass tick, pass end). With multi-verse ticks {1920} and a pass [0, 1920), the
    // first tick found is 1920, which is not below the end, so the pass counts as single-verse.
    return first == it->second.end() || *first >= repeatSegment->endTick();
}

void PlaybackContext::handleSegmentAnnotations(const Segment* segment, const std::vector<const EngravingItem*>& annotations,
                                               int tick)
{
    std::unordered_map<size_t, const SoundFlag*> flagsByStaff;
    for (const EngravingItem* annotation : annotations) {
        switch (annotation->type()) {
        case ElementType::DYNAMIC:
            updateDynamicMap(static_cast<const Dynamic*>(annotation), segment, tick);
            break;
        case ElementType::STAFF_TEXT: {
            const SoundFlag* flag = static_cast<const StaffText*>(annotation)->soundFlag();
            if (flag && flag->play() && (!flag->soundPresets().empty() || !flag->playingTechnique().empty())) {
                // emplace keeps the first flag per staff in this segment.
                flagsByStaff.emplace(flag->staffIdx(), flag);
            }
            break;
        }
        case ElementType::PLAYTECH_ANNOTATION:
            updatePlayTechMap(static_cast<const PlayTechAnnotation*>(annotation), tick);
            break;
        case ElementType::STICKING:
            updateSyllableMap(static_cast<const TextBase*>(annotation), tick);
            break;
        default:
            break;
        }
    }
    if (!flagsByStaff.empty()) {
        // Flags are applied after all annotations, so the check for a staff's own flag sees the
        // whole segment.
        updateSoundPresetAndTextArticulationMap(flagsByStaff, tick);
    }
}

void PlaybackContext::handleSpanners(const PartItems& items, int fromTick, int toTick, int tickOffset)
{
    if (items.hairpinOrder.empty()) {
        return;
    }
    // The hairpins that overlap the pass from one tick after its start to one tick before its
    // end, in the order of their start.
    std::vector<interval_tree::Interval> found;
    // The query is narrowed by one tick at each end of the pass.
    items.hairpins.findOverlapping(fromTick + 1, toTick - 1, found);
    std::sort(found.begin(), found.end(), [&items](const interval_tree::Interval& a, const interval_tree::Interval& b) {
        // Re-sorted into global start order, so a hairpin starting from the level in force reads
        // its predecessor's ramp.
        return items.hairpinOrder.at(a.value) < items.hairpinOrder.at(b.value);
    });
    for (const interval_tree::Interval& interval : found) {
        handleHairpin(static_cast<const Hairpin*>(interval.value), tickOffset);
    }
}

void PlaybackContext::handleMeasureRepeats(const std::vector<const MeasureRepeat*>& measureRepeats, int tickOffset)
{
    for (const MeasureRepeat* repeat : measureRepeats) {
        const Measure* measure = repeat->firstMeasureOfGroup();
        const Measure* source = measure ? repeat->referringMeasure(measure) : nullptr;
        if (!measure || !source || repeat->numMeasures() < 1) {
            continue;
        }
        // Computed once from the first pair and reused, as the referred measures are consecutive.
        // A repeat at 3840 referring to 1920 gives a shift of 1920.
        const int shift = fractionToTicks(measure->tick()) - fractionToTicks(source->tick());

        for (int i = 0; i < repeat->numMeasures(); ++i) {
            // The source range uses this pass's offset. Existing entries in the target measure are
            // kept.
            const int from = fractionToTicks(source->tick()) + tickOffset;
            const int to = fractionToTicks(source->endTick()) + tickOffset;

            for (auto& entry : m_dynamicsByTrack) {
                pcCopyRange(entry.second, from, to, shift);
            }
            for (auto& entry : m_soundPresetsByTrack) {
                pcCopyRange(entry.second, from, to, shift);
            }
            for (auto& entry : m_textArticulationsByTrack) {
                pcCopyRange(entry.second, from, to, shift);
            }
            for (auto& entry : m_syllablesByTrack) {
                pcCopyRange(entry.second, from, to, shift);
            }
            pcCopyRange(m_playTechniquesByTick, from, to, shift);

            measure = measure->nextMeasure();
            const Measure* next = measure ? repeat->referringMeasure(measure) : nullptr;
            // Stops when the next measure has no referred measure.
            if (!next) {
                break;
            }
            source = next;
        }
    }
}
