/*
 * Connects one score to a playback model. It configures and loads the model, passes track, event
 * and sound-flag queries on to it, and converts between raw ticks, played ticks (counted along the
 * repeats the score's repeat list unrolls) and seconds. It also keeps a cached copy of the master
 * score's loop-in and loop-out ticks, refreshed on each notation change and loop-boundary change,
 * and a total play time, refreshed on each change of the model's track data. The constructor only
 * listens for notation changes; loading the model and the configuration and loop subscriptions
 * happen in init, which must be called afterwards.
 */
#include "notationplayback.h"

#include <cmath>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/realfn.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/utils.h"

#include "../igetscore.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::engraving;

namespace {
// The silence after the last note, so that a player does not stop on its release.
constexpr double kNpPlaybackTailSecs = 3.0;
// Ticks in a whole note as npFractionToTick counts them, so a quarter (1/4) comes out as 480
// ticks.
constexpr int kNpTicksPerWhole = 1920;

// A raw tick as a Fraction; -1 is the no-tick fraction.
Fraction npTickToFraction(tick_t tick)
{
    return tick == -1 ? Fraction(-1, 1) : Fraction::fromTicks(tick);
}

// A Fraction in ticks, rounded half away from zero; the no-tick fraction gives -1.
tick_t npFractionToTick(const Fraction& f)
{
    // Checked first so that the marker maps back to exactly -1, mirroring npTickToFraction.
    if (f == Fraction(-1, 1)) {
        return -1;
    }
    // Computed in double, so numerator × 1920 cannot overflow an integer. For example, 3/8 gives 3
    // × 1920 / 8 = 720, and 1/7 gives 274.28…, which rounds to 274.
    return static_cast<tick_t>(std::llround(static_cast<double>(f.numerator()) * kNpTicksPerWhole
                                            / static_cast<double>(f.denominator())));
}

// multipliedTempo returns this by reference when there is no score, so it has to outlive every
// call; a namespace-scope constant does.
const Tempo kNpEmptyTempo;
}

NotationPlayback::NotationPlayback(IGetScore* getScore, ivra::async::Notification notationChanged,
                                   const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx), m_getScore(getScore), m_notationChanged(notationChanged),
    m_playbackModel(iocCtx)
{
    // Set up in the constructor, so the loop-boundary cache follows notation changes even before
    // init runs.
    m_notationChanged.onNotify(this, [this]() {
        updateLoopBoundaries();
    });
}

Score* NotationPlayback::score() const
{
    // Null when no getter was given or the getter has no score; most methods below then fall back
    // to a neutral value.
    return m_getScore ? m_getScore->score() : nullptr;
}

void NotationPlayback::init()
{
    Score* s = score();
    // Without a score nothing is configured, loaded or subscribed, and the total play time keeps
    // its initial value.
    ON_ASSERT_FAILED(s) {
        return;
    }

    // The settings are applied before load, so the first load already reflects them.
    if (configuration.get()) {
        m_playbackModel.setPlayRepeats(configuration.get()->isPlayRepeatsEnabled());
        m_playbackModel.setPlayChordSymbols(configuration.get()->isPlayChordSymbolsEnabled());
        m_playbackModel.setUseScoreDynamicsForOffstreamPlayback(configuration.get()->playPreviewNotesWithScoreDynamics());
        m_playbackModel.setIsMetronomeEnabled(configuration.get()->isMetronomeEnabled());
    }

    m_playbackModel.load(s);
    // Computed once here, because the tracksDataChanged subscription only starts below.
    updateTotalPlayTime();

    m_playbackModel.tracksDataChanged().onReceive(this, [this](const InstrumentTrackIdSet&) {
        updateTotalPlayTime();
    });

    if (configuration.get()) {
        INotationConfiguration* conf = configuration.get().get();
        // A change to repeats or chord symbols reloads the model after the setter, while preview
        // dynamics and the metronome below are only set. Each handler does nothing when the model
        // already holds the value, which avoids a needless reload.
        conf->isPlayRepeatsChanged().onNotify(this, [this, conf]() {
            const bool value = conf->isPlayRepeatsEnabled();
            if (m_playbackModel.isPlayRepeatsEnabled() != value) {
                m_playbackModel.setPlayRepeats(value);
                m_playbackModel.reload();
            }
        });
        conf->isPlayChordSymbolsChanged().onNotify(this, [this, conf]() {
            const bool value = conf->isPlayChordSymbolsEnabled();
            if (m_playbackModel.isPlayChordSymbolsEnabled() != value) {
                m_playbackModel.setPlayChordSymbols(value);
                m_playbackModel.reload();
            }
        });
        conf->playPreviewNotesWithScoreDynamicsChanged().onNotify(this, [this, conf]() {
            const bool value = conf->playPreviewNotesWithScoreDynamics();
            if (m_playbackModel.useScoreDynamicsForOffstreamPlayback() != value) {
                m_playbackModel.setUseScoreDynamicsForOffstreamPlayback(value);
            }
        });
        conf->isMetronomeEnabledChanged().onNotify(this, [this, conf]() {
            const bool value = conf->isMetronomeEnabled();
            if (m_playbackModel.isMetronomeEnabled() != value) {
                m_playbackModel.setIsMetronomeEnabled(value);
            }
        });
    }

    // Loop ticks set from anywhere, including addLoopIn and addLoopOut, reach the cache through
    // this.
    s->loopBoundaryTickChanged().onReceive(this, [this](LoopBoundaryType, unsigned) {
        updateLoopBoundaries();
    });
}

void NotationPlayback::reload()
{
    m_playbackModel.reload();
}

void NotationPlayback::setSendEventsOnScoreChange(const InstrumentTrackId& trackId, bool send)
{
    m_playbackModel.setSendEventsOnScoreChange(trackId, send);
}

void NotationPlayback::sendEventsForChangedTracks()
{
    m_playbackModel.sendEventsForChangedTracks();
}

ivra::async::Channel<InstrumentTrackIdSet> NotationPlayback::tracksDataChanged() const
{
    return m_playbackModel.tracksDataChanged();
}

const InstrumentTrackId& NotationPlayback::metronomeTrackId() const
{
    return m_playbackModel.metronomeTrackId();
}

InstrumentTrackId NotationPlayback::chordSymbolsTrackId(const ID& partId) const
{
    return m_playbackModel.chordSymbolsTrackId(partId);
}

bool NotationPlayback::isChordSymbolsTrack(const InstrumentTrackId& trackId) const
{
    return m_playbackModel.isChordSymbolsTrack(trackId);
}

const mpe::PlaybackData& NotationPlayback::trackPlaybackData(const InstrumentTrackId& trackId) const
{
    return m_playbackModel.resolveTrackPlaybackData(trackId);
}

void NotationPlayback::triggerEventsForItems(const std::vector<const EngravingItem*>& items, mpe::usecs_t duration,
                                             bool flushSound)
{
    m_playbackModel.triggerEventsForItems(items, duration, flushSound);
}

void NotationPlayback::triggerMetronome(tick_t tick)
{
    m_playbackModel.triggerMetronome(tick);
}

void NotationPlayback::triggerCountIn(tick_t tick, secs_t& totalCountInDuration)
{
    mpe::usecs_t durationUs = 0;
    m_playbackModel.triggerCountIn(tick, durationUs);
    // Converts microseconds to seconds, so 1,500,000 µs gives 1.5 s; a non-finite result is
    // reported as 0.
    const double secs = static_cast<double>(durationUs) / 1000000.0;
    totalCountInDuration = std::isfinite(secs) ? secs : 0.0;
}

void NotationPlayback::triggerControllers(const std::vector<mpe::ControllerChangeEvent>& list, size_t staffIdx, tick_t tick)
{
    Score* s = score();
    // An empty list, a missing score or an out-of-range staff index sends nothing.
    if (list.empty() || !s || staffIdx >= s->nstaves()) {
        return;
    }
    const Staff* staff = s->staff(staffIdx);
    if (!staff || !staff->part()) {
        return;
    }

    const Part* part = staff->part();
    // The instrument is looked up at the tick, so a part that changes instrument sends the
    // controllers to the track of the instrument sounding at that tick.
    const InstrumentTrackId trackId { part->id(), part->instrumentId(npTickToFraction(tick)) };

    mpe::PlaybackEventsMap events;
    // Every event shares timestamp 0, so the whole list goes out as one batch.
    mpe::PlaybackEventList& atZero = events[0];
    atZero.reserve(list.size());
    for (const mpe::ControllerChangeEvent& ev : list) {
        atZero.emplace_back(ev);
    }

    mpe::PlaybackData data = m_playbackModel.resolveTrackPlaybackData(trackId);
    // The controllers go out on the track's off-stream channel, with empty dynamic layers.
    data.offStream.send(events, mpe::DynamicLevelLayers(), false);
}

InstrumentTrackIdSet NotationPlayback::existingTrackIdSet() const
{
    return m_playbackModel.existingTrackIdSet();
}

ivra::async::Channel<InstrumentTrackId> NotationPlayback::trackAdded() const
{
    return m_playbackModel.trackAdded();
}

ivra::async::Channel<InstrumentTrackId> NotationPlayback::trackRemoved() const
{
    return m_playbackModel.trackRemoved();
}

secs_t NotationPlayback::totalPlayTime() const
{
    return m_totalPlayTime;
}

ivra::async::Channel<secs_t> NotationPlayback::totalPlayTimeChanged() const
{
    return m_totalPlayTimeChanged;
}

secs_t NotationPlayback::playedTickToSec(tick_t tick) const
{
    const Score* s = score();
    if (!s) {
        return 0.0;
    }
    // A utick is a played tick, counted along the unrolled repeats; a non-finite time becomes 0.
    const double secs = s->utick2utime(tick);
    return std::isfinite(secs) ? secs : 0.0;
}

tick_t NotationPlayback::secToPlayedTick(secs_t sec) const
{
    const Score* s = score();
    return s ? s->utime2utick(sec.raw()) : 0;
}

tick_t NotationPlayback::secToTick(secs_t sec) const
{
    const Score* s = score();
    if (!s) {
        return 0;
    }
    // Seconds are first turned into a played tick, and the repeat list then maps that back to the
    // raw tick in the score.
    return s->repeatList()->utick2tick(secToPlayedTick(sec));
}

RetVal<tick_t> NotationPlayback::playPositionTickByRawTick(tick_t tick) const
{
    const Score* s = score();
    if (!s) {
        // -1 with an empty message marks the failure.
        return RetVal<tick_t>::make_ret(-1, std::string());
    }
    return RetVal<tick_t>::make_ok(s->repeatList()->tick2utick(tick));
}

RetVal<tick_t> NotationPlayback::playPositionTickByElement(const EngravingItem* element) const
{
    ON_ASSERT_FAILED(element) {
        return RetVal<tick_t>::make_ret(-1, std::string());
    }
    if (!score()) {
        return RetVal<tick_t>::make_ret(-1, std::string());
    }
    // The element's Fraction tick becomes raw ticks before the repeat list maps it to a played
    // tick.
    return playPositionTickByRawTick(npFractionToTick(element->tick()));
}

void NotationPlayback::addLoopBoundary(LoopBoundaryType boundaryType, tick_t tick)
{
    const Score* s = score();
    const Measure* first = s ? s->firstMeasure() : nullptr;
    const Measure* last = s ? s->lastMeasure() : nullptr;
    // A score with both a first and a last measure is needed; otherwise no boundary is set.
    ON_ASSERT_FAILED(first && last) {
        return;
    }

    // 0 and 2 stand for the start and the end of the score (1, the selection, is resolved
    // by the rules below): callers rely on these values.
    if (tick == 0) {
        tick = npFractionToTick(first->tick());
    } else if (tick == 2) {
        // The end tick of the last measure, which is the end of the score.
        tick = npFractionToTick(last->endTick());
    }

    switch (boundaryType) {
    case LoopBoundaryType::LoopStart:
        addLoopIn(tick);
        break;
    case LoopBoundaryType::LoopEnd:
        addLoopOut(tick);
        break;
    // Other boundary types are ignored.
    default:
        break;
    }
}

void NotationPlayback::addLoopIn(tick_t tick)
{
    Score* s = score();
    MasterScore* master = s ? s->masterScore() : nullptr;
    if (!master) {
        return;
    }

    // 1 takes the current position s->pos(); any other value is used as a raw tick.
    const Fraction loopIn = tick == 1 ? s->pos() : npTickToFraction(tick);
    // A start at or after the current end would leave an empty or reversed loop, so the end moves
    // to the score's end first. For example, with the end at 3840 and a new start at 4000 in a
    // score ending at 7680, the end becomes 7680.
    if (loopIn >= master->loopBoundaryTick(LoopBoundaryType::LoopEnd)) {
        master->setLoopBoundaryTick(LoopBoundaryType::LoopEnd, s->lastMeasure()->endTick());
    }
    master->setLoopBoundaryTick(LoopBoundaryType::LoopStart, loopIn);
}

void NotationPlayback::addLoopOut(tick_t tick)
{
    Score* s = score();
    MasterScore* master = s ? s->masterScore() : nullptr;
    if (!master) {
        return;
    }

    // For 1, the end is the current position plus the length of the current input duration.
    Fraction loopOut = tick == 1 ? s->pos() + s->inputState().duration().ticks() : npTickToFraction(tick);
    const Fraction scoreEnd = s->lastMeasure()->endTick();
    // An end at or before the start resets the start to 0 and keeps the end as given; only an end
    // past the score is clamped to the score's end. For example, a start of 1920 and a new end of
    // 960 give a start of 0 and an end of 960.
    if (loopOut <= master->loopBoundaryTick(LoopBoundaryType::LoopStart)) {
        master->setLoopBoundaryTick(LoopBoundaryType::LoopStart, Fraction(0, 1));
    } else if (loopOut > scoreEnd) {
        loopOut = scoreEnd;
    }
    master->setLoopBoundaryTick(LoopBoundaryType::LoopEnd, loopOut);
}

void NotationPlayback::setLoopBoundariesEnabled(bool enabled)
{
    // Nothing is sent when the state is unchanged, and the loop ticks are left alone either way.
    if (m_loopBoundaries.enabled == enabled) {
        return;
    }
    m_loopBoundaries.enabled = enabled;
    m_loopBoundariesChanged.notify();
}

bool NotationPlayback::isLoopEnabled() const
{
    // Being enabled is not enough: boundaries for which isNull() holds never count as a loop.
    return !m_loopBoundaries.isNull() && m_loopBoundaries.enabled;
}

const LoopBoundaries& NotationPlayback::loopBoundaries() const
{
    return m_loopBoundaries;
}

ivra::async::Notification NotationPlayback::loopBoundariesChanged() const
{
    return m_loopBoundariesChanged;
}

const Tempo& NotationPlayback::multipliedTempo(tick_t tick) const
{
    const Score* s = score();
    if (!s) {
        return kNpEmptyTempo;
    }
    // The tempo map gives beats per second; multiplying by 60 and rounding gives BPM, so 2.0 gives
    // 120 and 1.3333 gives 80.
    const double bps = s->tempomap()->multipliedTempo(tick).val();
    // m_currentTempo is reused, so the returned reference holds only the result of the latest
    // call.
    m_currentTempo.valueBpm = static_cast<int>(std::round(bps * 60.0));
    return m_currentTempo;
}

MeasureBeat NotationPlayback::beat(tick_t tick) const
{
    // The engraving beat lookup: its last bar counts frames, as the measure list does.
    const BeatsPosition pos = findBeat(score(), tick);
    MeasureBeat result;
    result.measureIndex = pos.bar;
    result.maxMeasureIndex = pos.lastBar;
    result.beat = static_cast<float>(pos.beat);
    result.maxBeatIndex = pos.lastBeat;
    return result;
}

tick_t NotationPlayback::beatToRawTick(int measureIndex, int beatIndex) const
{
    const Score* s = score();
    // The time-signature map turns a measure and beat into a raw tick; without a score the result
    // is 0.
    return s ? s->sigmap()->bar2tick(measureIndex, beatIndex) : 0;
}

double NotationPlayback::tempoMultiplier() const
{
    const Score* s = score();
    // Without a score the result is 1.0, meaning no change of speed.
    return s ? s->tempomap()->tempoMultiplier().val() : 1.0;
}

void NotationPlayback::setTempoMultiplier(double multiplier)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // Only when the tempo map reports a change are the repeat list's tempo and the model updated,
    // so played times and the model follow the new multiplier.
    if (s->tempomap()->setTempoMultiplier(multiplier)) {
        s->masterScore()->updateRepeatListTempo();
        m_playbackModel.reload();
    }
}

void NotationPlayback::addSoundFlags(const std::vector<StaffText*>& staffTextList)
{
    PROFILE_FUNCTION();

    bool added = false;
    for (StaffText* staffText : staffTextList) {
        // Combined with |= rather than ||, so every text is processed even after one has
        // succeeded.
        added |= doAddSoundFlag(staffText);
    }
    // If no flag was added, the score is not updated and no change is announced.
    if (!added) {
        return;
    }

    if (Score* s = score()) {
        s->update(true, false);
    }
    m_notationChanged.notify();
}

bool NotationPlayback::doAddSoundFlag(StaffText* staffText)
{
    ON_ASSERT_FAILED(staffText) {
        return false;
    }
    // A text holds one flag at most, so a text that already has one is skipped and gives false.
    if (staffText->hasSoundFlag()) {
        return false;
    }

    SoundFlag* flag = Factory::createSoundFlag(staffText, true);
    staffText->add(flag);

    // Each linked copy of the text, other than the text itself, gets its own linked clone of the
    // flag. The clone's score is set to that copy's score, so the flag shows in every score the
    // text is linked into.
    for (EngravingObject* linked : staffText->linkList()) {
        if (linked == staffText || !linked->isType(ElementType::STAFF_TEXT)) {
            continue;
        }
        StaffText* linkedText = static_cast<StaffText*>(linked);
        EngravingItem* linkedFlag = flag->linkedClone();
        linkedFlag->setScore(linkedText->score());
        linkedText->add(linkedFlag);
    }
    return true;
}

void NotationPlayback::removeSoundFlags(const InstrumentTrackIdSet& trackIdSet)
{
    PROFILE_FUNCTION();

    // Only texts that carry a flag and belong to one of the given tracks are collected; if there
    // are none, nothing changes.
    const std::vector<StaffText*> staffTexts = collectStaffText(trackIdSet, true);
    if (staffTexts.empty()) {
        return;
    }

    for (StaffText* staffText : staffTexts) {
        // The linked copies lose their flags first, then the text itself. Each flag is removed
        // from its text before it is deleted.
        for (EngravingObject* linked : staffText->linkList()) {
            if (linked == staffText || !linked->isType(ElementType::STAFF_TEXT)) {
                continue;
            }
            StaffText* linkedText = static_cast<StaffText*>(linked);
            if (SoundFlag* linkedFlag = linkedText->soundFlag()) {
                linkedText->remove(linkedFlag);
                delete linkedFlag;
            }
        }
        if (SoundFlag* flag = staffText->soundFlag()) {
            staffText->remove(flag);
            delete flag;
        }
    }

    if (Score* s = score()) {
        s->update(true, false);
    }
    // The model is reloaded before the change is announced.
    m_playbackModel.reload();
    m_notationChanged.notify();
}

bool NotationPlayback::hasSoundFlags(const InstrumentTrackIdSet& trackIdSet)
{
    PROFILE_FUNCTION();

    // Returns true as soon as the model reports flags for one track; an empty set gives false.
    for (const InstrumentTrackId& trackId : trackIdSet) {
        if (m_playbackModel.hasSoundFlags(trackId)) {
            return true;
        }
    }
    return false;
}

std::vector<StaffText*> NotationPlayback::collectStaffText(const InstrumentTrackIdSet& trackIdSet, bool withSoundFlags) const
{
    PROFILE_FUNCTION();

    if (trackIdSet.empty()) {
        return {};
    }
    const Score* s = score();
    ON_ASSERT_FAILED(s) {
        return {};
    }

    std::vector<StaffText*> result;
    const Measure* first = s->firstMeasure();
    // next1 walks the chord-rest segments across the measures from the first one onwards; a score
    // without measures yields nothing.
    for (Segment* segment = first ? first->first(SegmentType::ChordRest) : nullptr; segment;
         segment = segment->next1(SegmentType::ChordRest)) {
        for (EngravingItem* annotation : segment->annotations()) {
            if (!annotation || !annotation->isType(ElementType::STAFF_TEXT)) {
                continue;
            }
            StaffText* staffText = static_cast<StaffText*>(annotation);
            // withSoundFlags picks texts that have a flag (true) or texts that have none (false).
            if (staffText->hasSoundFlag() != withSoundFlags) {
                continue;
            }
            // The instrument track made from the text must be in the set.
            if (trackIdSet.count(makeInstrumentTrackId(staffText)) > 0) {
                result.push_back(staffText);
            }
        }
    }
    return result;
}

void NotationPlayback::updateTotalPlayTime()
{
    const Score* s = score();
    if (!s) {
        return;
    }

    // The repeat list follows the model's play-repeats setting, so repeated bars count toward the
    // total only when they are played.
    const RepeatList* repeats = s->repeatList(m_playbackModel.isPlayRepeatsEnabled(), true);
    double secs = s->utick2utime(repeats->ticks());
    if (!std::isfinite(secs)) {
        secs = 0.0;
    }

    // The tail comes after the music, so 60 s of music gives a total of 63 s.
    const secs_t newTotal = secs + kNpPlaybackTailSecs;
    // Listeners are told only of real changes.
    if (newTotal == m_totalPlayTime) {
        return;
    }
    m_totalPlayTime = newTotal;
    m_totalPlayTimeChanged.send(m_totalPlayTime);
}

void NotationPlayback::updateLoopBoundaries()
{
    const Score* s = score();
    const MasterScore* master = s ? s->masterScore() : nullptr;
    if (!master) {
        return;
    }

    const Fraction loopIn = master->loopBoundaryTick(LoopBoundaryType::LoopStart);
    const Fraction loopOut = master->loopBoundaryTick(LoopBoundaryType::LoopEnd);
    // Fraction equality is by value (1/2 equals 2/4).
    if (loopIn == m_loopBoundaries.loopInTick && loopOut == m_loopBoundaries.loopOutTick) {
        return;
    }
    // Stored before the notification, so listeners that read loopBoundaries() see the new ticks.
    m_loopBoundaries.loopInTick = loopIn;
    m_loopBoundaries.loopOutTick = loopOut;
    m_loopBoundariesChanged.notify();
}
