/*
 * Turns the score's tempo map into one over the played, repeat-unrolled ticks, in which each pause
 * becomes extra ticks at a slowed tempo. calculate goes through the repeat segments in order. It
 * copies plain tempo events, shifted by the segment's utick and by the pause offset reached so
 * far, and records the running total of inserted ticks in offsets. offsetAtUTick reads that total
 * back.
 */
#include "pausemap.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/tempo.h"

namespace tes::engraving {
namespace {
constexpr double kPauseTolerance = 1e-9;
}

void PauseMap::calculate(const Score* score)
{
    ON_ASSERT_FAILED(score) {
        LOGE() << "failed to calculate pause map";
        return;
    }

    // A new calculation replaces the old one: offsets of an edited score must not linger.
    offsets.clear();
    // The entry at key 0 gives every non-negative utick an offset to fall back on.
    offsets.emplace(0, 0);
    tempomap = std::make_shared<TempoMap>();
    const TempoMap* scoreTempo = score->tempomap();
    tempomap->setTempoMultiplier(scoreTempo->tempoMultiplier());

    for (const RepeatSegment* rs : *score->repeatList()) {
        const int startTick = rs->tick;
        const int endTick = rs->endTick();
        const int shift = rs->utick - startTick;
        for (const auto& [tick, event] : *scoreTempo) {
            if (tick < startTick) {
                continue;
            }
            if (tick > endTick) {
                break;
            }
            const int utick = tick + shift;
            if (std::abs(event.pause) <= kPauseTolerance) {
                // A plain tempo event on the segment's end tick is not copied for this segment.
                if (tick != endTick) {
                    tempomap->insertEvent(utick + offsetAtUTick(utick), event);
                }
                continue;
            }
            // A pause on a segment's start tick is skipped; a pause on its end tick is played.
            if (tick == startTick) {
                continue;
            }
            const TimeSigFrac& ts = score->sigmap()->timesig(tick).timesig();
            // This is the measure's length in quarter beats: 3/8 gives 1.5.
            const double beats = double(ts.numerator()) * 4.0 / double(ts.denominator());
            // Values from a file: a pause or a measure that cannot make a tempo is no pause.
            if (!(beats > 0.0) || !std::isfinite(beats) || !(event.pause > 0.0) || !std::isfinite(event.pause)) {
                LOGW() << "pause of " << event.pause << " s at tick " << tick << " in a measure of " << beats
                       << " beats is not played";
                continue;
            }
            // This tempo makes the measure's beats last exactly the pause: 4/4 with a 2 s pause
            // gives 2 beats per second.
            tempomap->setTempo(utick + offsetAtUTick(utick), beats / event.pause);
            const double inserted = std::min(beats * 480.0, 1.0e9);
            // The running offset grows by the inserted ticks (1920 for 4/4). The score's tempo
            // resumes only after these ticks, which is why the next line needs the new offset.
            offsets.emplace(utick, offsetAtUTick(utick) + static_cast<int>(inserted));
            tempomap->setTempo(utick + offsetAtUTick(utick), event.tempo);
        }
    }
}

int PauseMap::offsetAtUTick(int utick) const
{
    ON_ASSERT_FAILED(!offsets.empty()) {
        LOGE() << "accessing empty container";
        return 0;
    }
    // This finds the last entry at or before utick: with {0: 0, 960: 1920}, utick 959 gives 0 and
    // utick 960 gives 1920.
    auto it = offsets.upper_bound(utick);
    if (it == offsets.begin()) {
        return it->second;
    }
    return std::prev(it)->second;
}
}
