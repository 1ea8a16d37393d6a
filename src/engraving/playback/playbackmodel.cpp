#include "playbackmodel.h"

#include <algorithm>
#include <unordered_set>

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/note.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/utils.h"
#include "engraving/editing/undo.h"

#include "itemcasts.h"
#include "renderingcontext.h"

using namespace orva;
using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// Instrument id that marks a part's chord-symbols track; chordSymbolsTrackId builds ids from it
// and isChordSymbolsTrack tests against it. The function-local static is built once, on first use.
const String& pmChordSymbolsInstrumentId()
{
    static const String s_id(u"chord_symbols");
    return s_id;
}

// Score ticks of a measure-repeat chain are followed at most this many links: a chain
// that loops back stops there.
constexpr int kPmMaxMeasureRepeatLinks = 10000;

// Any of these changed types makes hasToReloadScore true, which widens the update to every tick
// and every track of the score.
bool pmHasToReloadScoreType(ElementType type)
{
    switch (type) {
    case ElementType::SCORE:
    case ElementType::LAYOUT_BREAK:
    case ElementType::BREATH:
    case ElementType::FERMATA:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::TEMPO_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::INSTRUMENT_CHANGE:
    case ElementType::VOLTA:
    case ElementType::VOLTA_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
        return true;
    default:
        return false;
    }
}

// Changes to any repeat property widen the update to the whole score, just as the types above do.
bool pmHasToReloadScoreProperty(Pid pid)
{
    return pid == Pid::REPEAT_END || pid == Pid::REPEAT_START || pid == Pid::REPEAT_JUMP || pid == Pid::REPEAT_COUNT;
}

// These types widen the update to every tick, but trackBoundaries still keeps the changed staves'
// tracks, because it checks only hasToReloadScore.
bool pmHasToReloadTracksType(ElementType type)
{
    switch (type) {
    case ElementType::PART:
    case ElementType::BREATH:
    case ElementType::MEASURE_REPEAT:
    case ElementType::DYNAMIC:
    case ElementType::STAFF_TEXT:
    case ElementType::SOUND_FLAG:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::HARMONY:
    case ElementType::HAIRPIN:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::GUITAR_BEND:
    case ElementType::GUITAR_BEND_SEGMENT:
        return true;
    default:
        return false;
    }
}

// Items that no playback context reads (the contexts hold chords and rests per voice with
// their lyrics, marks, texts, hairpins and measure repeats), nor does an edit of them add or
// remove a chord or rest: a change of these alone leaves every context as it is.
bool pmLeavesContextsAlone(const ScoreChanges& changes)
{
    // With no type information, nothing proves the contexts unaffected, so they are rebuilt.
    if (changes.changedItemTypes.empty()) {
        return false;
    }
    // A single type outside the list is enough to rebuild the contexts for the whole change.
    for (const ElementType type : changes.changedItemTypes) {
        switch (type) {
        case ElementType::NOTE:
        case ElementType::ACCIDENTAL:
        case ElementType::NOTEDOT:
        case ElementType::STEM:
        case ElementType::HOOK:
        case ElementType::BEAM:
        case ElementType::TIE:
        case ElementType::TIE_SEGMENT:
        case ElementType::ARTICULATION:
        case ElementType::FINGERING:
            break;
        default:
            return false;
        }
    }
    return true;
}

// Used as the "whole score" end tick. It is 0 for a null score or a score without measures, and
// clearExpiredEvents compares against it to choose a full clear.
int pmScoreEndTick(const Score* score)
{
    const Measure* last = score ? score->lastMeasure() : nullptr;
    return last ? fractionToTicks(last->endTick()) : 0;
}

// Where a segment's time ends: its own length once a layout has measured it, else the
// next segment of a later tick or the measure's end.
int pmSegmentEndTick(const Segment* segment, const Measure* measure)
{
    // Example: a segment at tick 480 with no length, followed by another segment at 480 and one at
    // 960, ends at 960. Same-tick neighbours are skipped, and std::max keeps the result from
    // falling before the segment's start.
    const int start = fractionToTicks(segment->tick());
    const int length = fractionToTicks(segment->ticks());
    if (length > 0) {
        return start + length;
    }
    for (const Segment* next = segment->next(); next; next = next->next()) {
        const int tick = fractionToTicks(next->tick());
        if (tick > start) {
            return tick;
        }
    }
    return std::max(start, fractionToTicks(measure->endTick()));
}

// A single unset bound counts as "no range at all"; callers then fall back to the whole score.
bool pmRangeIsUnset(const ScoreChanges& c)
{
    return c.firstTick == -1 || c.lastTick == -1 || c.firstStaff == nidx || c.lastStaff == nidx;
}

// Appends the events of a context map at their timestamps, but only where no other events
// stand or where this same update has already put context events, so that updating an
// unchanged range again does not double them.
template<typename EventsByTimestamp>
void pmMergeContextEvents(const EventsByTimestamp& source, PlaybackEventsMap& target,
                          std::unordered_set<timestamp_t>& touched)
{
    // Example: the renderer already put a chord at timestamp 0 from an earlier update. A context
    // event for 0 is then skipped, because that list is non-empty and not in touched. operator[]
    // creates a missing list, so a timestamp that was empty receives the events and is marked as
    // touched.
    for (const auto& [timestamp, events] : source) {
        PlaybackEventList& list = target[timestamp];
        // Because touched is shared across the three merges of one updateContext call, presets,
        // text articulations and syllables can all land on the same timestamp within that call.
        if (!list.empty() && touched.count(timestamp) == 0) {
            continue;
        }
        list.insert(list.end(), events.begin(), events.end());
        touched.insert(timestamp);
    }
}

// Counts one build; changes that arrive meanwhile are queued and handled when the last
// build ends.
class PmBuildGuard
{
public:
    // Increments the referenced counter for the guard's scope and decrements it on destruction.
    // Copying is deleted so that one guard never decrements twice. onScoreChanges and
    // handleQueuedChanges read this depth.
    explicit PmBuildGuard(int& depth)
        : m_depth(depth) { ++m_depth; }
    ~PmBuildGuard() { --m_depth; }
    PmBuildGuard(const PmBuildGuard&) = delete;
    PmBuildGuard& operator=(const PmBuildGuard&) = delete;

private:
    int& m_depth;
};
}

// Fixed id of the metronome track. clearExpiredTracks never removes it, so it survives every
// reload.
const InstrumentTrackId PlaybackModel::METRONOME_TRACK_ID = { ID(999), String(u"metronome") };

PlaybackModel::PlaybackModel(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
    // A load factor of 1.0 makes each hash map rehash as soon as it holds more elements than it
    // has buckets.
    m_playbackCtxMap.max_load_factor(1.0f);
    m_playbackDataMap.max_load_factor(1.0f);
    m_sendOnScoreChangeMap.max_load_factor(1.0f);
    m_tracksWithPendingChanges.max_load_factor(1.0f);
}

// The score may already be gone (a notation releases its score before its playback): the
// receiver's own teardown cuts whatever link to the changes channel is left.
PlaybackModel::~PlaybackModel() = default;

// ---------------------------------------------------------------------------------------
// Building

void PlaybackModel::load(Score* score)
{
    PROFILE_FUNCTION();

    // On this early return the previous score, if any, stays connected and its data stays as it
    // is.
    if (!score || !score->first() || !score->lastMeasure()) {
        return;
    }

    // A second load starts from empty tracks, so nothing is rendered twice.
    const bool reloading = !m_playbackDataMap.empty() || !m_playbackCtxMap.empty();
    // Cutting the old score's channel first keeps its changes from reaching onScoreChanges after
    // the switch.
    if (m_score) {
        m_score->changesChannel().disconnect(this);
    }
    m_score = score;
    m_saidWithoutProfile.clear();
    m_score->changesChannel().onReceive(this, [this](const ScoreChanges& changes) {
        onScoreChanges(changes);
    });

    {
        PmBuildGuard guard(m_buildDepth);
        if (reloading) {
            // Setup data is kept. updateSetupData skips instrument tracks already in the map, so
            // their old setup data carries over.
            for (auto& entry : m_playbackDataMap) {
                entry.second.originEvents.clear();
            }
            for (auto& entry : m_playbackCtxMap) {
                entry.second->clear();
            }
        }

        const int endTick = pmScoreEndTick(m_score);
        const track_idx_t trackCount = m_score->nstaves() * kVoices;
        // Setup data must come first, because walkProfile derives profiles from the setup data
        // category. Contexts must come before events, because context events merge only into
        // timestamps that are still empty.
        updateSetupData();
        updateContext(0, trackCount);
        updateEvents(0, endTick, 0, trackCount);
    }

    // Notifications are sent after the guard has closed: trackAdded for each track (the metronome
    // included), then one tracksDataChanged with the whole set. Main streams are not sent here.
    InstrumentTrackIdSet trackIds;
    trackIds.reserve(m_playbackDataMap.size());
    for (const auto& entry : m_playbackDataMap) {
        m_trackAdded.send(entry.first);
        trackIds.insert(entry.first);
    }
    m_tracksDataChanged.send(trackIds);
    // The pending set is cleared because this notification covers every track.
    m_tracksWithPendingChanges.clear();

    // A change sent while the build ran is handled now.
    handleQueuedChanges();
}

void PlaybackModel::reload()
{
    // Unlike load, the channel link is kept. The steps below drop removed instruments, clear every
    // part's contexts and all origin events, and rebuild everything.
    if (!m_score) {
        return;
    }
    PROFILE_FUNCTION();

    {
        PmBuildGuard guard(m_buildDepth);
        const int endTick = pmScoreEndTick(m_score);
        const track_idx_t trackCount = m_score->nstaves() * kVoices;

        clearExpiredTracks();
        clearExpiredContexts(0, trackCount);
        for (auto& entry : m_playbackDataMap) {
            entry.second.originEvents.clear();
        }

        updateSetupData();
        updateContext(0, trackCount);
        updateEvents(0, endTick, 0, trackCount);
    }

    InstrumentTrackIdSet trackIds;
    trackIds.reserve(m_playbackDataMap.size());
    for (auto& entry : m_playbackDataMap) {
        // Every track's main stream is resent, whatever m_sendOnScoreChangeMap says, unlike
        // notifyAboutChanges.
        entry.second.mainStream.send(entry.second.originEvents, entry.second.dynamics);
        trackIds.insert(entry.first);
    }
    m_tracksDataChanged.send(trackIds);
    m_tracksWithPendingChanges.clear();

    handleQueuedChanges();
}

// The same three steps as in load, limited to a tick and track range. trackChanges collects the
// tracks that received events.
void PlaybackModel::update(int tickFrom, int tickTo, track_idx_t trackFrom, track_idx_t trackTo,
                           ChangedTrackIdSet* trackChanges)
{
    updateSetupData();
    updateContext(trackFrom, trackTo);
    updateEvents(tickFrom, tickTo, trackFrom, trackTo, trackChanges);
}

void PlaybackModel::updateSetupData()
{
    if (!m_score) {
        return;
    }
    // An EID is assigned when missing, so every setup data carries the same score id string.
    if (!m_score->eid().isValid()) {
        m_score->assignNewEID();
    }
    const std::string scoreId = m_score->eid().toStdString();

    for (const Part* part : m_score->parts()) {
        for (const auto& [tick, instrument] : part->instruments()) {
            if (!instrument) {
                continue;
            }
            const InstrumentTrackId trackId { part->id(), instrument->id() };
            // Invalid ids are skipped, and an instrument track already present keeps its setup
            // data. Chord-symbols and metronome setup data, by contrast, are resolved again on
            // every call.
            if (!trackId.isValid() || m_playbackDataMap.count(trackId) > 0) {
                continue;
            }
            PlaybackSetupData& setupData = m_playbackDataMap[trackId].setupData;
            m_setupResolver.resolveSetupData(instrument, setupData);
            setupData.scoreId = scoreId;
        }

        if (part->hasChordSymbol()) {
            PlaybackSetupData& setupData = m_playbackDataMap[chordSymbolsTrackId(part->id())].setupData;
            // The chord-symbols track resolves its setup from the part's instrument(), not from
            // each instrument of the part.
            m_setupResolver.resolveChordSymbolsSetupData(part->instrument(), setupData);
            setupData.scoreId = scoreId;
        }
    }

    // operator[] creates the metronome track whenever a score is set, so it exists after any
    // build.
    PlaybackSetupData& metronome = m_playbackDataMap[METRONOME_TRACK_ID].setupData;
    m_setupResolver.resolveMetronomeSetupData(metronome);
    metronome.scoreId = scoreId;
}

void PlaybackModel::updateContext(track_idx_t trackFrom, track_idx_t trackTo)
{
    for (const Part* part : m_score->parts()) {
        // A part is visited unless it has no staves or lies outside the range: it ends at or
        // before trackFrom, or starts after trackTo.
        if (part->nstaves() == 0 || trackTo < part->startTrack() || trackFrom >= part->endTrack()) {
            continue;
        }
        for (const InstrumentTrackId& trackId : part->instrumentTrackIdSet()) {
            updateContext(trackId);
        }
        if (part->hasChordSymbol()) {
            updateContext(chordSymbolsTrackId(part->id()));
        }
    }
}

void PlaybackModel::updateContext(const InstrumentTrackId& trackId)
{
    // Checked before playbackCtx(), because that call creates a missing context. A new context is
    // always filled, while an existing one is refilled unless m_keepBuiltContexts is set.
    const bool built = m_playbackCtxMap.count(trackId) > 0;
    const PlaybackContextPtr ctx = playbackCtx(trackId);
    if (!built || !m_keepBuiltContexts) {
        ctx->update(trackId.partId, m_score, m_playRepeats);
    }

    PlaybackData& data = m_playbackDataMap[trackId];
    // Dynamics are replaced on every call, even when the context itself was kept.
    data.dynamics = ctx->dynamicLevelLayers(m_score);

    std::unordered_set<timestamp_t> touched;
    pmMergeContextEvents(ctx->soundPresets(m_score), data.originEvents, touched);
    pmMergeContextEvents(ctx->textArticulations(m_score), data.originEvents, touched);
    pmMergeContextEvents(ctx->syllables(m_score), data.originEvents, touched);
}

void PlaybackModel::updateEvents(int tickFrom, int tickTo, track_idx_t trackFrom, track_idx_t trackTo,
                                 ChangedTrackIdSet* trackChanges)
{
    PROFILE_FUNCTION();

    // Only primary staves are walked; events of other staves in the range are not rendered here.
    const std::set<staff_idx_t> staves = m_score->staffIdxSetFromRange(trackFrom, trackTo, [](const Staff& staff) {
        return staff.isPrimaryStaff();
    });

    // The profile cache lives for a single walk, cleared at its start and end, so each walk looks
    // profiles up afresh.
    m_walkProfiles.clear();
    // The existence check comes first, so a missing metronome track is not looked up and cached as
    // a null profile.
    const ArticulationsProfilePtr metronomeProfile = m_playbackDataMap.count(METRONOME_TRACK_ID) > 0
                                                     ? walkProfile(METRONOME_TRACK_ID) : nullptr;
    PlaybackData& metronome = m_playbackDataMap[METRONOME_TRACK_ID];

    for (const RepeatSegment* repeatSegment : repeatList()) {
        // A repeat segment is skipped when it starts after tickTo or ends at or before tickFrom.
        // Measures inside are then tested the same way.
        if (repeatSegment->tick > tickTo || repeatSegment->endTick() <= tickFrom) {
            continue;
        }
        // Converts a score tick into an unrolled tick. Example: measures starting at tick 0 that
        // play a second time at utick 7680 get an offset of 7680.
        const int offset = repeatSegment->utick - repeatSegment->tick;
        for (const Measure* measure : repeatSegment->measureList()) {
            const int measureStart = fractionToTicks(measure->tick());
            const int measureEnd = fractionToTicks(measure->endTick());
            if (measureStart > tickTo || measureEnd <= tickFrom) {
                continue;
            }
            processMeasureSegments(offset, measure, staves, tickFrom, tickTo, true, trackChanges);

            if (m_metronomeEnabled) {
                // One measure's clicks are rendered per visited measure, and the metronome track
                // is marked as changed whether or not any click was added.
                m_renderer.renderMetronome(m_score, measure, offset, metronomeProfile, metronome.originEvents);
                collectChangesTracks(METRONOME_TRACK_ID, trackChanges);
            }
        }
    }
    m_walkProfiles.clear();
}

void PlaybackModel::processMeasureSegments(int tickPositionOffset, const Measure* measure,
                                           const std::set<staff_idx_t>& staffIdxSet, int tickFrom, int tickTo,
                                           bool rangeTest, ChangedTrackIdSet* trackChanges)
{
    // Counts only chord-rest segments that pass the range test. If the range cuts off the
    // measure's first chord-rest segment, the first one inside the range is the one flagged.
    int chordRestIndex = -1;
    for (const Segment* segment = measure->first(); segment; segment = segment->next()) {
        // Time-tick segments are walked only for their annotations (chord symbols); chord-rest
        // segments also supply chords.
        if (!segment->isChordRestType() && !segment->isTimeTickType()) {
            continue;
        }
        // With rangeTest false (measure-repeat replays), tickFrom and tickTo are ignored and the
        // whole measure is walked.
        if (rangeTest) {
            const int start = fractionToTicks(segment->tick());
            if (start > tickTo || pmSegmentEndTick(segment, measure) <= tickFrom) {
                continue;
            }
        }
        if (segment->isChordRestType()) {
            ++chordRestIndex;
        }
        processSegment(tickPositionOffset, segment, staffIdxSet, chordRestIndex == 0, trackChanges);
    }
}

void PlaybackModel::processSegment(int tickPositionOffset, const Segment* segment,
                                   const std::set<staff_idx_t>& staffIdxSet, bool isFirstChordRestSegmentOfMeasure,
                                   ChangedTrackIdSet* trackChanges)
{
    for (const EngravingItem* annotation : segment->annotations()) {
        // A fret diagram stands in for its harmony, so chord symbols attached through diagrams
        // also sound.
        const Harmony* chordSymbol = playbackcast::as<Harmony>(annotation, ElementType::HARMONY);
        if (!chordSymbol) {
            if (const FretDiagram* diagram = playbackcast::as<FretDiagram>(annotation, ElementType::FRET_DIAGRAM)) {
                chordSymbol = diagram->harmony();
            }
        }
        if (!chordSymbol || !chordSymbol->part() || staffIdxSet.count(chordSymbol->staffIdx()) == 0) {
            continue;
        }
        const Part* part = chordSymbol->part();
        const InstrumentTrackId trackId = chordSymbolsTrackId(part->id());
        const auto dataIt = m_playbackDataMap.find(trackId);
        const ArticulationsProfilePtr& profile = dataIt != m_playbackDataMap.end() ? walkProfile(trackId) : nullptr;
        // A track without a profile is skipped, and its error is logged only once per track since
        // the last load.
        if (!profile) {
            if (isFirstMissingProfile(trackId)) {
                LOGE() << "unsupported instrument family: " << part->id().toUint64();
            }
            continue;
        }
        // A muted chord symbol renders nothing, yet its track is still marked as changed below.
        if (chordSymbol->play()) {
            m_renderer.renderChordSymbol(chordSymbol, tickPositionOffset, profile, playbackCtx(trackId),
                                         dataIt->second.originEvents);
        }
        collectChangesTracks(trackId, trackChanges);
    }

    // Time-tick segments carry no chords or rests, so they stop after their annotations.
    if (segment->isTimeTickType()) {
        return;
    }

    const track_idx_t trackCount = m_score->nstaves() * kVoices;
    for (track_idx_t track = 0; track < trackCount; ++track) {
        const EngravingItem* item = segment->element(track);
        if (!item) {
            continue;
        }
        const ElementType type = item->type();
        // Only chords, rests, multimeasure rests and measure repeats pass this filter.
        if (type != ElementType::CHORD && type != ElementType::REST && type != ElementType::MMREST
            && type != ElementType::MEASURE_REPEAT) {
            continue;
        }
        const staff_idx_t staffIdx = item->staffIdx();
        if (!item->part() || staffIdxSet.count(staffIdx) == 0) {
            continue;
        }
        const InstrumentTrackId trackId = idKey(item);
        if (!trackId.isValid()) {
            continue;
        }

        // The replay happens once per measure, at its first chord-rest segment. A measure-repeat
        // element, or voice 0 of a staff whose measure counts repeats, is replaced by the replayed
        // source measure, and the item itself is not rendered.
        if (isFirstChordRestSegmentOfMeasure) {
            const Measure* measure = segment->measure();
            if (type == ElementType::MEASURE_REPEAT) {
                processMeasureRepeat(tickPositionOffset, static_cast<const MeasureRepeat*>(item), measure, staffIdx,
                                     trackChanges);
                continue;
            }
            if (item->voice() == 0 && measure && measure->measureRepeatCount(staffIdx) > 0) {
                processMeasureRepeat(tickPositionOffset, measure->measureRepeatElement(staffIdx), measure, staffIdx,
                                     trackChanges);
                continue;
            }
        }

        // Plain rests produce no events. Multimeasure rests reach the profile lookup and mark
        // their track as changed, but only chords are rendered.
        if (type == ElementType::REST) {
            continue;
        }

        const auto dataIt = m_playbackDataMap.find(trackId);
        const ArticulationsProfilePtr& profile = dataIt != m_playbackDataMap.end() ? walkProfile(trackId) : nullptr;
        if (!profile) {
            if (isFirstMissingProfile(trackId)) {
                LOGE() << "unsupported instrument family: " << trackId.partId.toUint64();
            }
            continue;
        }
        if (type == ElementType::CHORD) {
            m_renderer.render(item, tickPositionOffset, profile, playbackCtx(trackId), dataIt->second.originEvents);
        }
        collectChangesTracks(trackId, trackChanges);
    }
}

void PlaybackModel::processMeasureRepeat(int tickPositionOffset, const MeasureRepeat* measureRepeat,
                                         const Measure* currentMeasure, staff_idx_t staffIdx,
                                         ChangedTrackIdSet* trackChanges)
{
    if (!measureRepeat || !currentMeasure) {
        return;
    }

    // A repeat of a repeat replays what the last link of the chain replays: the chain is
    // followed link by link here, not one call deep per link.
    const Measure* source = measureRepeat->referringMeasure(currentMeasure);
    // Without a source there is nothing to replay. A measure that names itself as its source would
    // loop, so the assertion stops it.
    if (!source) {
        return;
    }
    ON_ASSERT_FAILED(source != currentMeasure) {
        return;
    }
    // visited and kPmMaxMeasureRepeatLinks both stop a loop of repeats. Example: measure 5 repeats
    // 4, which repeats 3, which holds real music, so the chain ends at 3.
    std::unordered_set<const Measure*> visited { currentMeasure };
    for (int link = 0; link < kPmMaxMeasureRepeatLinks && source->measureRepeatCount(staffIdx) > 0; ++link) {
        if (!visited.insert(source).second) {
            return;
        }
        const MeasureRepeat* next = source->measureRepeatElement(staffIdx);
        const Measure* nextSource = next ? next->referringMeasure(source) : nullptr;
        // A missing or self-referring link leaves source as a measure that still repeats, and the
        // check below then renders nothing.
        if (!nextSource || nextSource == source) {
            break;
        }
        source = nextSource;
    }
    if (source->measureRepeatCount(staffIdx) > 0) {
        return;
    }

    // Example: the source measure at tick 3840 and the current measure at 7680 give 3840, so the
    // source's events land where the current measure plays.
    const int repeatOffset = fractionToTicks(currentMeasure->tick()) - fractionToTicks(source->tick());
    const std::set<staff_idx_t> staffOnly { staffIdx };
    // Only this staff is walked, with no range test, since the whole source measure stands for the
    // current one.
    processMeasureSegments(tickPositionOffset + repeatOffset, source, staffOnly, 0, 0, false, trackChanges);
}

// ---------------------------------------------------------------------------------------
// Expiry

void PlaybackModel::clearExpiredTracks()
{
    for (auto it = m_playbackDataMap.begin(); it != m_playbackDataMap.end();) {
        const InstrumentTrackId& trackId = it->first;
        // The metronome track is kept whatever the parts contain.
        if (trackId == METRONOME_TRACK_ID) {
            ++it;
            continue;
        }
        const Part* part = m_score->partById(trackId.partId);
        bool keep = false;
        if (part) {
            // A chord-symbols track lives as long as its part has chord symbols; an instrument
            // track lives as long as its part still holds that instrument id.
            keep = isChordSymbolsTrack(trackId) ? part->hasChordSymbol() : part->instruments().contains(
                trackId.instrumentId);
        }
        if (keep) {
            ++it;
            continue;
        }
        // Listeners hear trackRemoved before the entry is erased. erase returns the next iterator,
        // so the loop goes on from there.
        m_trackRemoved.send(trackId);
        it = m_playbackDataMap.erase(it);
    }
}

void PlaybackModel::clearExpiredContexts(track_idx_t trackFrom, track_idx_t trackTo)
{
    for (const Part* part : m_score->parts()) {
        if (part->nstaves() == 0 || trackTo < part->startTrack() || trackFrom >= part->endTrack()) {
            continue;
        }
        for (const InstrumentTrackId& trackId : part->instrumentTrackIdSet()) {
            // playbackCtx creates any missing context, so after this each track of an overlapping
            // part has an empty context.
            playbackCtx(trackId)->clear();
        }
        if (part->hasChordSymbol()) {
            playbackCtx(chordSymbolsTrackId(part->id()))->clear();
        }
    }
}

void PlaybackModel::clearExpiredEvents(int tickFrom, int tickTo, track_idx_t trackFrom, track_idx_t trackTo,
                                       ChangedTrackIdSet* trackChanges)
{
    PROFILE_FUNCTION();

    if (!m_score || !m_score->lastMeasure()) {
        return;
    }

    // The whole score clears all events of the range's tracks and the metronome track, whether or
    // not the metronome is enabled.
    if (tickFrom == 0 && tickTo == pmScoreEndTick(m_score)) {
        removeEventsFromRange(trackFrom, trackTo, -1, -1, trackChanges);
        removeTrackEvents(METRONOME_TRACK_ID, -1, -1, trackChanges);
        return;
    }

    for (const RepeatSegment* repeatSegment : repeatList()) {
        if (repeatSegment->tick > tickTo || repeatSegment->endTick() <= tickFrom) {
            continue;
        }
        const int offset = repeatSegment->utick - repeatSegment->tick;
        // Example: tickFrom 1000 and tickTo 3000 in a repeat segment spanning ticks 0 to 3840 at
        // utick 7680 remove timestamps from utick 8680 to 10680. The end is endTick - 1 because
        // removeTrackEvents treats it as inclusive.
        const timestamp_t from = timestampFromUTick(m_score, offset + std::max(tickFrom, repeatSegment->tick));
        const timestamp_t to = timestampFromUTick(m_score, offset + std::min(repeatSegment->endTick() - 1, tickTo));
        removeEventsFromRange(trackFrom, trackTo, from, to, trackChanges);

        if (!m_metronomeEnabled) {
            continue;
        }
        for (const Measure* measure : repeatSegment->measureList()) {
            const int start = fractionToTicks(measure->tick());
            const int end = fractionToTicks(measure->endTick());
            if (start > tickTo || end <= tickFrom) {
                continue;
            }
            // Clicks are removed per overlapping measure, from its start to its last tick, so
            // clicks of whole measures go even when the range covers only part of one.
            removeTrackEvents(METRONOME_TRACK_ID, timestampFromUTick(m_score, offset + start),
                              timestampFromUTick(m_score, offset + end - 1), trackChanges);
        }
    }
}

void PlaybackModel::removeEventsFromRange(track_idx_t trackFrom, track_idx_t trackTo, timestamp_t timestampFrom,
                                          timestamp_t timestampTo, ChangedTrackIdSet* trackChanges)
{
    for (const Part* part : m_score->parts()) {
        if (part->nstaves() == 0 || trackTo < part->startTrack() || trackFrom >= part->endTrack()) {
            continue;
        }
        for (const InstrumentTrackId& trackId : part->instrumentTrackIdSet()) {
            removeTrackEvents(trackId, timestampFrom, timestampTo, trackChanges);
        }
        // Each part's chord-symbols id is always tried; removeTrackEvents ignores tracks that do
        // not exist.
        removeTrackEvents(chordSymbolsTrackId(part->id()), timestampFrom, timestampTo, trackChanges);
    }
}

void PlaybackModel::removeTrackEvents(const InstrumentTrackId& trackId, timestamp_t timestampFrom,
                                      timestamp_t timestampTo, ChangedTrackIdSet* trackChanges)
{
    ON_ASSERT_FAILED(timestampFrom <= timestampTo) {
        return;
    }
    const auto it = m_playbackDataMap.find(trackId);
    if (it == m_playbackDataMap.end()) {
        return;
    }
    PlaybackEventsMap& events = it->second.originEvents;
    const size_t sizeBefore = events.size();

    // (-1, -1) means every event of the track.
    if (timestampFrom == -1 && timestampTo == -1) {
        events.clear();
    } else if (timestampTo < std::numeric_limits<timestamp_t>::max()) {
        events.eraseRange(timestampFrom, timestampTo + 1);
    } else {
        events.eraseRange(timestampFrom, timestampTo);
        events.erase(timestampTo);
    }

    // The track is reported only when events were actually removed.
    if (events.size() != sizeBefore) {
        collectChangesTracks(trackId, trackChanges);
    }
}

void PlaybackModel::clearPartData(const ID& partId)
{
    const Part* part = m_score ? m_score->partById(partId) : nullptr;
    if (!part || part->nstaves() == 0) {
        return;
    }
    // Passing nullptr means these removals are not collected as changes. The caller rebuilds the
    // part right after.
    removeEventsFromRange(part->startTrack(), part->endTrack(), -1, -1, nullptr);
    clearExpiredContexts(part->startTrack(), part->endTrack());
}

void PlaybackModel::reloadMetronomeEvents()
{
    PROFILE_FUNCTION();

    // The track's events are always cleared, even when no score is set.
    PlaybackData& metronome = m_playbackDataMap[METRONOME_TRACK_ID];
    metronome.originEvents.clear();

    if (m_metronomeEnabled && m_score) {
        // Clearing the cache on both sides keeps this lookup from using or leaving a profile
        // cached from another walk.
        m_walkProfiles.clear();
        const ArticulationsProfilePtr profile = walkProfile(METRONOME_TRACK_ID);
        m_walkProfiles.clear();
        for (const RepeatSegment* repeatSegment : repeatList()) {
            const int offset = repeatSegment->utick - repeatSegment->tick;
            for (const Measure* measure : repeatSegment->measureList()) {
                m_renderer.renderMetronome(m_score, measure, offset, profile, metronome.originEvents);
            }
        }
        // The rebuilt clicks are sent at once, so the metronome no longer waits among the pending
        // tracks.
        metronome.mainStream.send(metronome.originEvents, metronome.dynamics);
        m_tracksWithPendingChanges.erase(METRONOME_TRACK_ID);
        return;
    }

    // Disabling sends the now empty event map, which silences the clicks. Enabled without a score,
    // nothing is sent.
    if (!m_metronomeEnabled) {
        metronome.mainStream.send(metronome.originEvents, metronome.dynamics);
    }
}

// ---------------------------------------------------------------------------------------
// Options and queries

void PlaybackModel::setIsMetronomeEnabled(bool isEnabled)
{
    // Setting the same value again does nothing, so clicks are not rebuilt.
    if (m_metronomeEnabled == isEnabled) {
        return;
    }
    m_metronomeEnabled = isEnabled;
    reloadMetronomeEvents();
}

InstrumentTrackId PlaybackModel::chordSymbolsTrackId(const ID& partId) const
{
    return { partId, pmChordSymbolsInstrumentId() };
}

bool PlaybackModel::isChordSymbolsTrack(const InstrumentTrackId& trackId) const
{
    // Only the instrument id is compared, so this matches the chord-symbols track of any part.
    return trackId.instrumentId == pmChordSymbolsInstrumentId();
}

const PlaybackData& PlaybackModel::resolveTrackPlaybackData(const InstrumentTrackId& trackId)
{
    // Unknown tracks are built on demand when their part exists and has staves; otherwise a shared
    // empty data object is returned.
    const auto it = m_playbackDataMap.find(trackId);
    if (it != m_playbackDataMap.end()) {
        return it->second;
    }

    const Part* part = m_score ? m_score->partById(trackId.partId) : nullptr;
    if (part && part->nstaves() > 0) {
        {
            PmBuildGuard guard(m_buildDepth);
            // The part is built afresh: what it holds already would otherwise come twice.
            clearPartData(trackId.partId);
            updateSetupData();
            updateContext(part->startTrack(), part->endTrack());
            updateEvents(0, pmScoreEndTick(m_score), part->startTrack(), part->endTrack());
        }
        // operator[] creates the entry even if the build produced none for this id. The reference
        // is taken before queued changes run.
        PlaybackData& data = m_playbackDataMap[trackId];
        handleQueuedChanges();
        return data;
    }

    static const PlaybackData s_empty;
    return s_empty;
}

const PlaybackData& PlaybackModel::resolveTrackPlaybackData(const ID& partId, const String& instrumentId)
{
    return resolveTrackPlaybackData(idKey(partId, instrumentId));
}

InstrumentTrackIdSet PlaybackModel::existingTrackIdSet() const
{
    InstrumentTrackIdSet result;
    result.reserve(m_playbackDataMap.size());
    for (const auto& entry : m_playbackDataMap) {
        result.insert(entry.first);
    }
    return result;
}

bool PlaybackModel::hasSoundFlags(const InstrumentTrackId& trackId) const
{
    const auto it = m_playbackCtxMap.find(trackId);
    return it != m_playbackCtxMap.end() && it->second->hasSoundFlags();
}

const RepeatList& PlaybackModel::repeatList() const
{
    // Sets the master score's repeat expansion from m_playRepeats before every read, so the list
    // is always unrolled or not as this model wants.
    m_score->masterScore()->setExpandRepeats(m_playRepeats);
    return *m_score->repeatList();
}

PlaybackContextPtr PlaybackModel::playbackCtx(const InstrumentTrackId& trackId)
{
    // Contexts are created on demand and shared with the renderer through the pointer.
    PlaybackContextPtr& ctx = m_playbackCtxMap[trackId];
    if (!ctx) {
        ctx = std::make_shared<PlaybackContext>();
    }
    return ctx;
}

ArticulationsProfilePtr PlaybackModel::defaultActiculationProfile(const InstrumentTrackId& trackId) const
{
    const auto it = m_playbackDataMap.find(trackId);
    if (it == m_playbackDataMap.end()) {
        return nullptr;
    }
    const std::shared_ptr<IArticulationProfilesRepository>& repository = articulationProfilesRepository.get();
    // The profile comes from the repository by the track's setup data category. It is null when
    // the track or the repository is missing.
    return repository ? repository->profileForCategory(it->second.setupData.category) : nullptr;
}

const ArticulationsProfilePtr& PlaybackModel::walkProfile(const InstrumentTrackId& trackId)
{
    // Null results are cached too, so a track without a profile is looked up only once per walk.
    // The returned reference stays valid until m_walkProfiles is cleared.
    const auto it = m_walkProfiles.find(trackId);
    if (it != m_walkProfiles.end()) {
        return it->second;
    }
    return m_walkProfiles.emplace(trackId, defaultActiculationProfile(trackId)).first->second;
}

InstrumentTrackId PlaybackModel::idKey(const EngravingItem* item) const
{
    // A chord symbol belongs to its part's chord-symbols track; without a part it gets an invalid
    // id.
    if (item->type() == ElementType::HARMONY) {
        const Part* part = item->part();
        return part ? chordSymbolsTrackId(part->id()) : InstrumentTrackId();
    }
    return makeInstrumentTrackId(item);
}

InstrumentTrackId PlaybackModel::idKey(const ID& partId, const String& instrumentId) const
{
    return { partId, instrumentId };
}

void PlaybackModel::collectChangesTracks(const InstrumentTrackId& trackId, ChangedTrackIdSet* result) const
{
    // A null set means the caller is not collecting changes.
    if (result) {
        result->insert(trackId);
    }
}

bool PlaybackModel::isFirstMissingProfile(const InstrumentTrackId& trackId)
{
    // True only the first time a track is seen since the last load, which clears this set.
    return m_saidWithoutProfile.insert(trackId).second;
}

// ---------------------------------------------------------------------------------------
// Changes

void PlaybackModel::onScoreChanges(const ScoreChanges& changes)
{
    // During a build, changes are stored and applied later by handleQueuedChanges.
    if (m_buildDepth > 0) {
        m_queuedChanges.push_back(changes);
        return;
    }
    handleScoreChanges(changes);
    handleQueuedChanges();
}

void PlaybackModel::handleQueuedChanges()
{
    // Swapping out the queue lets changes that arrive while these are handled go into a fresh
    // vector, which the loop then drains. The loop stops as soon as another build is running.
    while (!m_queuedChanges.empty() && m_buildDepth == 0) {
        std::vector<ScoreChanges> queued;
        queued.swap(m_queuedChanges);
        for (const ScoreChanges& changes : queued) {
            handleScoreChanges(changes);
        }
    }
}

void PlaybackModel::handleScoreChanges(const ScoreChanges& changes)
{
    if (!m_score || shouldSkipChanges(changes)) {
        return;
    }

    ChangedTrackIdSet changed;
    InstrumentTrackIdSet before;
    {
        PmBuildGuard guard(m_buildDepth);
        // Both ranges are taken from the change before anything is cleared.
        const TickBoundaries ticks = tickBoundaries(changes);
        const auto [trackFrom, trackTo] = trackBoundaries(changes);

        // When only note-level items changed, existing contexts are neither cleared nor refilled;
        // the flag holds only for the update call below.
        const bool keepContexts = pmLeavesContextsAlone(changes);

        clearExpiredTracks();
        if (!keepContexts) {
            clearExpiredContexts(trackFrom, trackTo);
        }
        clearExpiredEvents(ticks.tickFrom, ticks.tickTo, trackFrom, trackTo, &changed);

        // This snapshot is taken after expired tracks are removed, so notifyAboutChanges announces
        // exactly the tracks this update creates.
        before = existingTrackIdSet();
        m_keepBuiltContexts = keepContexts;
        update(ticks.tickFrom, ticks.tickTo, trackFrom, trackTo, &changed);
        m_keepBuiltContexts = false;
    }
    notifyAboutChanges(before, changed);
}

bool PlaybackModel::shouldSkipChanges(const ScoreChanges& changes) const
{
    // Changes made while text is edited are ignored.
    if (changes.textEditing) {
        return true;
    }
    // A change without any range or item types is ignored.
    if (pmRangeIsUnset(changes) && changes.changedItemTypes.empty()) {
        return true;
    }
    if (changes.changedObjects.size() != 1) {
        return false;
    }
    const auto& [object, kinds] = *changes.changedObjects.begin();
    // Only a change of exactly one empty text item can be skipped past this point.
    if (!object || !object->isTextBase() || !static_cast<const TextBase*>(object)->xmlText().empty()) {
        return false;
    }

    // An empty chord symbol of a part that has no chord-symbols track yet creates it.
    if (object->type() == ElementType::HARMONY && m_playChordSymbols) {
        const Part* part = static_cast<const EngravingItem*>(object)->part();
        if (part && m_playbackDataMap.count(chordSymbolsTrackId(part->id())) == 0) {
            return false;
        }
    }
    // An empty text item is skipped unless the change removes it. Example: adding a blank staff
    // text does nothing, but deleting one rebuilds its range.
    return kinds.count(CommandType::RemoveElement) == 0;
}

bool PlaybackModel::hasToReloadScore(const ScoreChanges& changes) const
{
    for (const ElementType type : changes.changedItemTypes) {
        if (pmHasToReloadScoreType(type)) {
            return true;
        }
    }
    for (const Pid pid : changes.changedPropertyIds) {
        if (pmHasToReloadScoreProperty(pid)) {
            return true;
        }
    }
    return false;
}

bool PlaybackModel::hasToReloadTracks(const ScoreChanges& changes) const
{
    for (const ElementType type : changes.changedItemTypes) {
        if (pmHasToReloadTracksType(type)) {
            return true;
        }
    }
    if (pmRangeIsUnset(changes)) {
        return false;
    }

    // A change just before a measure repeat reaches what the repeat replays.
    const Measure* measure = m_score->tick2measure(Fraction::fromTicks(changes.lastTick));
    // The measure at the change's last tick and up to four following measures are checked for
    // measure repeats in the changed staves.
    for (int i = 0; measure && i < 5; ++i) {
        if (measure->containsMeasureRepeat(changes.firstStaff, changes.lastStaff)) {
            return true;
        }
        measure = measure->nextMeasure();
    }
    return false;
}

PlaybackModel::TickBoundaries PlaybackModel::tickBoundaries(const ScoreChanges& changes) const
{
    // Any reload trigger or an unset range makes the range the whole score.
    if (hasToReloadTracks(changes) || hasToReloadScore(changes) || pmRangeIsUnset(changes)) {
        return { 0, pmScoreEndTick(m_score) };
    }

    TickBoundaries result { changes.firstTick, changes.lastTick };
    for (const auto& [object, kinds] : changes.changedObjects) {
        if (!object || !object->isEngravingItem()) {
            continue;
        }
        const EngravingItem* item = static_cast<const EngravingItem*>(object);
        switch (item->type()) {
        case ElementType::TIE:
        case ElementType::LAISSEZ_VIB:
        case ElementType::PARTIAL_TIE:
            applyTieTickBoundaries(static_cast<const Tie*>(item), result);
            break;
        case ElementType::NOTE: {
            const Note* note = static_cast<const Note*>(item);
            const Chord* chord = note->chord();
            // A note in a two-chord tremolo widens the range from the first chord's tick to the
            // second's, so both tremolo chords are re-rendered.
            if (const TremoloTwoChord* tremolo = chord ? chord->tremoloTwoChord() : nullptr) {
                const Chord* startChord = tremolo->chord1();
                const Chord* endChord = tremolo->chord2();
                ON_ASSERT_FAILED(startChord && endChord) {
                    // This skips the parent step below for this object as well.
                    continue;
                }
                result.tickFrom = std::min(result.tickFrom, fractionToTicks(startChord->tick()));
                result.tickTo = std::max(result.tickTo, fractionToTicks(endChord->tick()));
            }
            applyTiedNotesTickBoundaries(note, result);
            break;
        }
        default:
            break;
        }

        // Edits to items hanging from a note or chord also widen the range by that note's or
        // chord's ties.
        const EngravingItem* parent = item->parentItem(true);
        if (!parent) {
            continue;
        }
        if (parent->type() == ElementType::NOTE) {
            applyTiedNotesTickBoundaries(static_cast<const Note*>(parent), result);
        } else if (parent->type() == ElementType::CHORD) {
            Chord* chord = const_cast<Chord*>(static_cast<const Chord*>(parent));
            for (const Note* note : chord->notes()) {
                applyTiedNotesTickBoundaries(note, result);
            }
            for (const Spanner* spanner : chord->startingSpanners()) {
                // A trill starting on the parent chord extends the range to the trill's end tick.
                if (playbackcast::is(spanner, ElementType::TRILL)) {
                    result.tickTo = std::max(result.tickTo, fractionToTicks(spanner->tick2()));
                }
            }
        }
    }
    return result;
}

void PlaybackModel::applyTieTickBoundaries(const Tie* tie, TickBoundaries& boundaries) const
{
    const Note* start = tie->startNote();
    const Note* end = tie->endNote();
    // A tie missing either end leaves the range unchanged.
    if (!start || !end) {
        return;
    }
    const Note* first = start->firstTiedNote(true);
    const Note* last = end->lastTiedNote(true);
    ON_ASSERT_FAILED(first && last) {
        return;
    }
    // Example: notes tied at 960, 1440 and 1920, with the middle tie edited, widen the range to
    // 960 through 1920.
    boundaries.tickFrom = std::min(boundaries.tickFrom, fractionToTicks(first->tick()));
    boundaries.tickTo = std::max(boundaries.tickTo, fractionToTicks(last->tick()));
}

void PlaybackModel::applyTiedNotesTickBoundaries(const Note* note, TickBoundaries& boundaries) const
{
    // One tie is enough, because applyTieTickBoundaries follows the tie chain from either end.
    // tieBack is used only when the note has no forward tie.
    if (const Tie* tie = note->tieFor()) {
        applyTieTickBoundaries(tie, boundaries);
    } else if (const Tie* back = note->tieBack()) {
        applyTieTickBoundaries(back, boundaries);
    }
}

std::pair<track_idx_t, track_idx_t> PlaybackModel::trackBoundaries(const ScoreChanges& changes) const
{
    if (hasToReloadScore(changes) || pmRangeIsUnset(changes)) {
        return { 0, m_score->nstaves() * kVoices };
    }
    // The end is exclusive: staves 1 to 2 give tracks from 1 * kVoices up to 3 * kVoices.
    return { changes.firstStaff * kVoices, changes.lastStaff * kVoices + kVoices };
}

void PlaybackModel::notifyAboutChanges(const InstrumentTrackIdSet& oldTracks, const ChangedTrackIdSet& changedTracks)
{
    for (const InstrumentTrackId& trackId : changedTracks) {
        const auto send = m_sendOnScoreChangeMap.find(trackId);
        // Tracks that opted in are resent now; all others wait in the pending set.
        if (send != m_sendOnScoreChangeMap.end() && send->second) {
            const auto it = m_playbackDataMap.find(trackId);
            if (it != m_playbackDataMap.end()) {
                it->second.mainStream.send(it->second.originEvents, it->second.dynamics);
            }
        } else {
            m_tracksWithPendingChanges.insert(trackId);
        }
    }

    // Tracks missing from the snapshot taken before the update are announced as added.
    for (const auto& entry : m_playbackDataMap) {
        if (oldTracks.count(entry.first) == 0) {
            m_trackAdded.send(entry.first);
        }
    }

    if (!changedTracks.empty()) {
        m_tracksDataChanged.send(changedTracks);
    }
}

// Opting in flushes any changes this track had pending.
void PlaybackModel::setSendEventsOnScoreChange(const InstrumentTrackId& trackId, bool send)
{
    m_sendOnScoreChangeMap[trackId] = send;
    if (send && m_tracksWithPendingChanges.count(trackId) > 0) {
        sendEvents(trackId);
        m_tracksWithPendingChanges.erase(trackId);
    }
}

void PlaybackModel::sendEvents(const InstrumentTrackId& trackId)
{
    const auto it = m_playbackDataMap.find(trackId);
    if (it != m_playbackDataMap.end()) {
        it->second.mainStream.send(it->second.originEvents, it->second.dynamics);
    }
}

void PlaybackModel::sendEventsForChangedTracks()
{
    if (m_tracksWithPendingChanges.empty()) {
        return;
    }
    PROFILE_FUNCTION();
    // Every pending track is sent once, and then the set is cleared.
    for (const InstrumentTrackId& trackId : m_tracksWithPendingChanges) {
        sendEvents(trackId);
    }
    m_tracksWithPendingChanges.clear();
}

// ---------------------------------------------------------------------------------------
// Triggering

InstrumentTrackId PlaybackModel::idKey(const std::vector<const EngravingItem*>& items) const
{
    // All items must map to one track. An empty list, or a first item without a track, yields an
    // invalid id, and a mismatch is logged and returns an invalid id.
    InstrumentTrackId result;
    for (const EngravingItem* item : items) {
        const InstrumentTrackId trackId = idKey(item);
        if (result.isValid() && trackId != result) {
            LOGE() << "Triggering events for elements with different tracks";
            return InstrumentTrackId();
        }
        result = trackId;
    }
    return result;
}

void PlaybackModel::triggerEventsForItems(const std::vector<const EngravingItem*>& items, duration_t duration,
                                          bool flushSound)
{
    if (items.empty() || !m_score) {
        return;
    }
    const InstrumentTrackId trackId = idKey(items);
    if (!trackId.isValid()) {
        return;
    }
    // Items of a track that was never built trigger nothing here; resolveTrackPlaybackData is what
    // builds tracks.
    const auto dataIt = m_playbackDataMap.find(trackId);
    if (dataIt == m_playbackDataMap.end()) {
        return;
    }

    // The repository is asked directly instead of the walk cache, which is empty outside a walk.
    const ArticulationsProfilePtr profile = defaultActiculationProfile(trackId);
    if (!profile) {
        LOGE() << "unsupported instrument family: " << trackId.partId.toUint64();
        return;
    }

    const RepeatList& repeats = repeatList();
    const EngravingItem* first = items.front();
    const int tick = fractionToTicks(first->tick());
    // The context is read at the first item's unrolled position, and its events are placed at
    // timestamp 0 before the items' own events.
    const int utick = repeats.tick2utick(tick);
    const track_idx_t track = first->track();

    const PlaybackContextPtr ctx = playbackCtx(trackId);
    PlaybackEventsMap events;
    DynamicLevelLayers dynamics;
    PlaybackEventList& atZero = events[0];

    for (const SoundPresetChangeEvent& preset : ctx->soundPresets(track, utick)) {
        atZero.emplace_back(preset);
    }
    const TextArticulationEvent articulation = ctx->textArticulation(track, utick);
    if (!articulation.text.empty()) {
        atZero.emplace_back(articulation);
    }
    const SyllableEvent syllable = ctx->syllable(track, utick);
    if (!syllable.text.empty()) {
        atZero.emplace_back(syllable);
    }

    dynamic_level_t level = kNaturalDynamicLevel;
    for (const EngravingItem* item : items) {
        // With score dynamics off stream, each item takes the context's dynamic at its position. A
        // note with its own velocity keeps the level of the previous item, or the natural level
        // for the first item. Without it, no layers are sent and the level stays natural.
        if (m_scoreDynamicsOffstream) {
            const bool ownVelocity = item->type() == ElementType::NOTE
                                     && static_cast<const Note*>(item)->userVelocity() != 0;
            if (!ownVelocity) {
                level = ctx->appliableDynamicLevel(item->track(), repeats.tick2utick(fractionToTicks(item->tick())));
            }
            dynamics[static_cast<layer_idx_t>(item->track())][0] = level;
        }
        if (item->type() == ElementType::HARMONY) {
            // Every item is rendered at timestamp 0 with the given duration, so the items sound
            // together.
            m_renderer.renderChordSymbol(static_cast<const Harmony*>(item), 0, duration, level, profile, events);
        } else {
            m_renderer.render(item, 0, duration, level, ctx, profile, events);
        }
    }

    // flushSound is passed through to the off stream's receiver.
    dataIt->second.offStream.send(events, dynamics, flushSound);
}

void PlaybackModel::triggerMetronome(int tick)
{
    // Nothing is played before a build has created the metronome track or while no score is set.
    const auto it = m_playbackDataMap.find(METRONOME_TRACK_ID);
    if (it == m_playbackDataMap.end() || !m_score) {
        return;
    }
    const ArticulationsProfilePtr profile = defaultActiculationProfile(METRONOME_TRACK_ID);
    PlaybackEventsMap events;
    // One click for the beat at tick, placed at timestamp 0 with no dynamic layers. A null profile
    // is passed on as it is.
    m_renderer.renderMetronome(m_score, tick, 0, profile, events);
    it->second.offStream.send(events, DynamicLevelLayers(), true);
}

void PlaybackModel::triggerCountIn(int tick, duration_t& totalCountInDuration)
{
    const auto it = m_playbackDataMap.find(METRONOME_TRACK_ID);
    if (it == m_playbackDataMap.end() || !m_score) {
        return;
    }
    const ArticulationsProfilePtr profile = defaultActiculationProfile(METRONOME_TRACK_ID);
    PlaybackEventsMap events;
    // The renderer writes the count-in's length into totalCountInDuration; on the early return
    // above it is left untouched.
    m_renderer.renderCountIn(m_score, tick, 0, profile, events, totalCountInDuration);
    it->second.offStream.send(events, DynamicLevelLayers(), true);
}
