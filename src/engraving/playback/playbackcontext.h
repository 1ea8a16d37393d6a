#pragma once

// What the note renderers of one part need besides the notes: the dynamic level in force
// per track and tick, the playing techniques, the sound presets and techniques that sound
// flags ask for, and the sung syllables. Ticks are playback ticks: a score tick plus the
// offset of the repeat pass it is played in.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "global/mpe/events.h"
#include "global/types/id.h"

#include "engraving/types/types.h"

namespace tes::engraving {
class ChordRest;
class Dynamic;
class Hairpin;
class MeasureRepeat;
class Part;
class PlayTechAnnotation;
class RepeatList;
class RepeatSegment;
class Score;
class Segment;
class SoundFlag;
class TextBase;
class EngravingItem;

class PlaybackContext
{
public:
    using track_t = size_t;

    //! A level and the voice assignment of the item that wrote it; a mark that applies to
    //! fewer voices wins over one that applies to more on the same tick.
    struct DynamicLevelInfo {
        orva::mpe::dynamic_level_t level = 0;
        int32_t priority = -1;
    };

    using DynamicMap = std::map<int, DynamicLevelInfo>;
    using SoundPresetsMap = std::map<int, std::vector<orva::mpe::SoundPresetChangeEvent> >;
    using TextArticulationsMap = std::map<int, orva::mpe::TextArticulationEvent>;
    using SyllablesMap = std::map<int, orva::mpe::SyllableEvent>;
    using SoundPresetsByTimestamp = std::map<orva::mpe::timestamp_t, std::vector<orva::mpe::SoundPresetChangeEvent> >;
    using TextArticulationsByTimestamp = std::map<orva::mpe::timestamp_t, std::vector<orva::mpe::TextArticulationEvent> >;
    using SyllablesByTimestamp = std::map<orva::mpe::timestamp_t, std::vector<orva::mpe::SyllableEvent> >;

    // Dynamics.
    orva::mpe::dynamic_level_t appliableDynamicLevel(track_t track, int tick) const;
    orva::mpe::dynamic_level_t nominalDynamicLevel(track_t track, int tick) const;
    orva::mpe::DynamicLevelLayers dynamicLevelLayers(const Score* score) const;

    // Techniques, presets and syllables.
    std::pair<orva::mpe::timestamp_t, PlayingTechniqueType> playingTechnique(const Score* score, int tick) const;
    orva::mpe::timestamp_t findPlayingTechniqueTimestamp(const Score* score, PlayingTechniqueType type, int tick) const;
    SoundPresetsByTimestamp soundPresets(const Score* score) const;
    TextArticulationsByTimestamp textArticulations(const Score* score) const;
    SyllablesByTimestamp syllables(const Score* score) const;
    std::vector<orva::mpe::SoundPresetChangeEvent> soundPresets(track_t track, int tick) const;
    orva::mpe::TextArticulationEvent textArticulation(track_t track, int tick) const;
    orva::mpe::SyllableEvent syllable(track_t track, int tick) const;
    bool hasSoundFlags() const;
    bool shouldSkipTrack(track_t track) const;

    //! Rebuilds from the score over its repeat list; adds to the maps without emptying them.
    void update(const orva::ID& partId, const Score* score, bool expandRepeats);
    void clear();

    // Recording, used by the walk of update.
    void updateDynamicMap(const Dynamic* dynamic, const Segment* segment, int tick);
    void handleHairpin(const Hairpin* hairpin, int tickOffset);
    void applyDynamic(const EngravingItem* item, orva::mpe::dynamic_level_t level, int tick);
    void updatePlayTechMap(const PlayTechAnnotation* annotation, int tick);
    void updateSoundPresetAndTextArticulationMap(const std::unordered_map<size_t, const SoundFlag*>& flagsByStaff,
                                                 int tick);
    void updateSyllableMap(const TextBase* text, int tick);

    track_t partStartTrack() const { return m_partStartTrack; }
    track_t partEndTrack() const { return m_partEndTrack; }

private:
    void handleSegmentElements(const RepeatSegment* repeatSegment, const Segment* segment, int tickOffset,
                               std::vector<const MeasureRepeat*>& measureRepeats, uint32_t& voicesInUse);
    //! What of the score's annotations and lines a part plays: its dynamics, staff texts,
    //! playing technique marks and stickings by segment, and its playing hairpins.
    struct PartItems;
    static PartItems partItems(const Part* part, const Score* score, const RepeatList& repeatList);

    void handleSegmentAnnotations(const Segment* segment, const std::vector<const EngravingItem*>& annotations, int tick);
    void handleSpanners(const PartItems& items, int fromTick, int toTick, int tickOffset);
    void handleMeasureRepeats(const std::vector<const MeasureRepeat*>& measureRepeats, int tickOffset);
    bool hasOnlyOneLyricsVerse(const RepeatSegment* repeatSegment, track_t track) const;

    track_t m_partStartTrack = 0;
    track_t m_partEndTrack = 0;
    std::set<size_t> m_voicesInUse;
    std::map<track_t, DynamicMap> m_dynamicsByTrack;
    std::map<track_t, SoundPresetsMap> m_soundPresetsByTrack;
    std::map<track_t, TextArticulationsMap> m_textArticulationsByTrack;
    std::map<track_t, SyllablesMap> m_syllablesByTrack;
    std::map<int, PlayingTechniqueType> m_playTechniquesByTick;
    std::unordered_map<const ChordRest*, int> m_lyricsPassCounter;
    std::unordered_map<track_t, std::set<int> > m_multiVerseTicksByTrack;
};

using PlaybackContextPtr = std::shared_ptr<PlaybackContext>;
}
