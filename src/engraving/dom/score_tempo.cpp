// Tempo events and pauses in the master score's tempo map.

#include <limits>
#include <cmath>

#include "masterscore.h"
#include "score.h"
#include "segment.h"
#include "tempo.h"

using namespace tes::engraving;

namespace {
int tempoIntTicks(const Fraction& f)
{
    return f == Fraction(-1, 1) ? -1 : f.ticks();
}
}

void Score::setTempo(Segment* segment, BeatsPerSecond tempo)
{
    setTempo(segment->tick(), tempo);
}

void Score::setTempo(const Fraction& tick, BeatsPerSecond tempo)
{
    TempoMap* map = tempomap();
    if (!map) {
        return;
    }
    // Six decimals: a tempo read back from a file compares equal to the one written.
    const double rounded = std::floor(tempo.val() * 1000000.0 + 0.5) / 1000000.0;
    map->setTempo(tempoIntTicks(tick), rounded);
    setPlaylistDirty();
}

void Score::removeTempo(const Fraction& tick)
{
    if (TempoMap* map = tempomap()) {
        map->delTempo(tempoIntTicks(tick));
    }
    setPlaylistDirty();
}

void Score::resetTempo()
{
    // The whole score: the time-signature map restarts from the first measure as well.
    // The end in ticks: a whole-note count this large would not fit in ticks.
    resetTempoRange(Fraction(0, 1), Fraction::fromTicks(std::numeric_limits<int>::max()));
    setPlaylistDirty();
}

void Score::setPause(const Fraction& tick, double seconds)
{
    if (TempoMap* map = tempomap()) {
        map->setPause(tempoIntTicks(tick), seconds);
    }
    setPlaylistDirty();
}

BeatsPerSecond Score::tempo(const Fraction& tick) const
{
    const TempoMap* map = tempomap();
    return map ? map->tempo(tempoIntTicks(tick)) : 2.0;
}

BeatsPerSecond Score::multipliedTempo(const Fraction& tick) const
{
    const TempoMap* map = tempomap();
    return map ? map->multipliedTempo(tempoIntTicks(tick)) : 2.0;
}
