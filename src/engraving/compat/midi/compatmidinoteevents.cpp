// Chords and notes of a compatibility MIDI rendering: note-ons and releases per play event,
// velocities, channels, let ring, ties, grace notes, controllers for dynamics inside held notes,
// and pitch-wheel functions for microtones, portamentos and bends.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tie.h"

#include "compatmidirender.h"
#include "compatmidirenderinternal.h"
#include "pitchwheelrenderer.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Pitch-wheel steps per semitone at a range of 12 semitones.
constexpr float kCmnWheelPerSemitone = 8192.0f / 12.0f;
// Pitch-wheel steps per bend unit (600 to the octave of 8192 steps).
constexpr float kCmnWheelPerBendUnit = 8192.0f / 600.0f;
// Upper bound, in ticks after the note-on, on how far let ring may push a release; see the clamp
// in collectNote.
constexpr int kCmnLetRingMaxTicks = 7680;
// MIDI controller 123, all notes off, sent with value 0 just before a note-on when each string has
// its own channel.
constexpr int kCmnNotesOffController = 123;
// Caps every walk along ties, bends and grace runs, so a cycle in those links ends the walk
// instead of looping forever.
constexpr size_t kCmnWalkLimit = 100000;

using PitchWheelFunction = PitchWheelRenderer::PitchWheelFunction;

// Narrows a 64-bit tick to half the int range on each side, so later sums and differences of
// offsets stay inside int; for example, a tick of 5e9 becomes INT32_MAX / 2.
int cmnClampTick(int64_t tick)
{
    return static_cast<int>(std::clamp<int64_t>(tick, INT32_MIN / 2, INT32_MAX / 2));
}

// A flat pitch-wheel curve over start..end. The value is clamped to ±1e6 and rounded to the
// nearest step, so 341.33 becomes 341.
PitchWheelFunction cmnConstant(int start, int end, float value)
{
    const int32_t v = static_cast<int32_t>(std::lround(std::clamp(value, -1.0e6f, 1.0e6f)));
    return PitchWheelFunction { start, end, [v](int32_t) { return v; } };
}

// Rises linearly from 0 at start to scale × semitones at end; at 2 semitones with the per-semitone
// scale that is 1365 at the end. A zero-length span gives 0 throughout.
PitchWheelFunction cmnRamp(int start, int end, float scale, int semitones)
{
    return PitchWheelFunction { start, end, [start, end, scale, semitones](int32_t t) {
        const float progress = end != start ? float(t - start) / float(end - start) : 0.0f;
        return static_cast<int32_t>(scale * progress * float(semitones));
    } };
}

// Computes scale × (a·x² + b), with x the ticks since start, clamped to ±1e6. b sets the level at
// start and a the curvature; end only bounds the function.
PitchWheelFunction cmnParabola(int start, int end, float scale, float a, float b)
{
    return PitchWheelFunction { start, end, [start, scale, a, b](int32_t t) {
        const float x = float(t - start);
        return static_cast<int32_t>(std::clamp(scale * (a * x * x + b), -1.0e6f, 1.0e6f));
    } };
}

// Builds "track, tick" text for log lines, which put "on track" in front of it.
std::string cmnWhere(const Note* note)
{
    return std::to_string(note->track()) + ", tick " + std::to_string(note->tick().ticks());
}

// A grace note's timing is scaled by the length of the chord it hangs on. So this returns that
// parent for a grace chord and the chord itself otherwise.
const Chord* cmnMainChord(const Chord* chord)
{
    if (chord->isGrace() && chord->parent() && chord->parent()->isChord()) {
        return static_cast<const Chord*>(chord->parent());
    }
    return chord;
}

bool cmnGlissandoStyle(const Spanner* s, GlissandoStyle style)
{
    return s->type() == ElementType::GLISSANDO && static_cast<const Glissando*>(s)->glissandoStyle() == style;
}

// The tempo at a tick in beats per second, for the length of a dead note.
double cmnTempo(const Note* note)
{
    return note->score()->tempo(note->chord()->tick()).val();
}

// Ticks the tied continuation (and bent continuation) of a note adds.
int cmnTieLength(const Note* note)
{
    // Sums the length of every note after this one in its chain, following a tie where there is
    // one and a guitar bend otherwise. Each continuation adds its first play event's len in
    // thousandths of its chord: 950 of a 480-tick chord adds 456. Grace continuations add nothing.
    int length = 0;
    const Note* n = note;
    for (size_t step = 0; step < kCmnWalkLimit; ++step) {
        const Note* next = nullptr;
        const Tie* tie = n->tieFor();
        if (tie && tie->type() != ElementType::TIE) {
            break; // laissez vibrer and partial ties lead nowhere
        }
        if (tie) {
            next = tie->endNote();
            ON_ASSERT_FAILED(next) {
                break;
            }
        } else if (const GuitarBend* bend = n->bendFor()) {
            next = bend->endNote();
            ON_ASSERT_FAILED(next) {
                break;
            }
        } else {
            break;
        }
        // A link back to the starting note, or to the note itself, ends the walk; longer cycles
        // end at the walk limit.
        if (next == note || next == n) {
            break;
        }
        n = next;
        if (!n->playEvents().empty() && !n->chord()->isGrace()) {
            length += n->playEvents().front().len * n->chord()->actualTicks().ticks() / 1000;
        }
    }
    return length;
}

// Dynamics inside a held note: the velocity (and articulation multiplier) changes over the chord.
void cmnSingleNoteDynamics(EventsHolder& events, const Note* note, uint32_t channel, const CollectNoteParams& params,
                           const CompatMidiRendererInternal::Context& context)
{
    // Velocities are looked up by the note's track and multipliers by the chord's; without both
    // maps nothing is sent.
    const Chord* chord = note->chord();
    auto velocities = context.velocitiesByTrack.find(note->track());
    auto multipliers = context.velocityMultipliersByTrack.find(chord->track());
    ON_ASSERT_FAILED(velocities != context.velocitiesByTrack.end() && multipliers != context.velocityMultipliersByTrack.end()) {
        return;
    }
    const VelocityMap& velocityMap = velocities->second;
    const VelocityMap& multiplierMap = multipliers->second;
    const Fraction from = chord->tick();
    const Fraction to = chord->tick() + chord->ticks();

    std::map<int, int> values;
    // For each changing stretch of the velocity map inside the chord, every tick is compared with
    // the one before, starting from the value one tick before the stretch. Only ticks where the
    // velocity changes are recorded.
    for (const auto& [a, b] : velocityMap.changesInRange(from, to)) {
        int previous = velocityMap.val(Fraction::fromTicks(a.ticks() - 1));
        for (int t = a.ticks(); t <= b.ticks(); ++t) {
            const int v = velocityMap.val(Fraction::fromTicks(t));
            if (v != previous) {
                values[t] = v;
            }
            previous = v;
        }
    }
    // The multiplier is in hundred-thousandths, with 100000 meaning unchanged. Zero-length
    // stretches are skipped, and previous starts at 100000, so a stretch that begins unchanged
    // records nothing at its first tick.
    for (const auto& [a, b] : multiplierMap.changesInRange(from, to)) {
        if (a == b) {
            continue;
        }
        int previous = 100000;
        int inForce = 0;
        // inForce is the last velocity recorded at or before the stretch start, or the first
        // recorded one when all lie after it.
        if (!values.empty()) {
            auto it = values.upper_bound(a.ticks());
            inForce = it == values.begin() ? it->second : std::prev(it)->second;
        }
        for (int t = a.ticks(); t <= b.ticks(); ++t) {
            const int m = multiplierMap.val(Fraction::fromTicks(t));
            if (m != previous && m != 100000) {
                auto here = values.find(t);
                const int base = here != values.end() ? here->second : inForce;
                // A velocity recorded at this very tick is scaled instead of the one in force;
                // 80000 applied to 100 gives 80.
                values[t] = static_cast<int>(double(m) / 100000.0 * base);
            }
            previous = m;
        }
    }
    // Each recorded value becomes a controller event on the context's sound controller, both
    // numbers clamped to 0..127 and the tick moved by the tick offset.
    for (const auto& [tick, value] : values) {
        NPlayEvent e(kMeController, uint8_t(channel), uint8_t(std::clamp(context.sndController, 0, 127)),
                     uint8_t(std::clamp(value, 0, 127)));
        e.originatingStaff = chord->staffIdx();
        events[channel].insert({ tick + params.tickOffset, e });
    }
}

// Old-style bends: a curve through the bend's points over the note and its tied notes.
void cmnOldStyleBends(const Note* note, int start, uint32_t channel, MidiInstrumentEffect effect,
                      PitchWheelRenderer& pitchWheelRenderer)
{
    // Each playing bend item attached to the note is drawn as curves between its consecutive
    // points, over the note and any notes tied after it.
    for (const EngravingItem* item : note->el()) {
        if (item->type() != ElementType::BEND) {
            continue;
        }
        const Bend* bend = static_cast<const Bend*>(item);
        if (!bend->playBend()) {
            continue;
        }
        // The bend stretches over the note alone or, when the note is tied, up to the end of the
        // last tied chord.
        int span = note->chord()->actualTicks().ticks();
        if (note->tieFor()) {
            const Note* last = note->lastTiedNote();
            if (last && last != note) {
                span = (last->chord()->tick() + last->chord()->actualTicks() - note->chord()->tick()).ticks();
            }
        }
        const PitchValues& points = bend->points();
        // Point times run from 0 to 60 over the span, and pitches are in bend units. Each segment
        // starts at the earlier pitch, and a makes it reach the later one at x = width. For a
        // 480-tick span, times 0 and 30 and pitches 0 and 100, x2 is start + 240 and the end value
        // is 100 × 8192/600 ≈ 1365.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const int x1 = start + points[i].time * span / 60;
            const int x2 = start + points[i + 1].time * span / 60;
            const float width = float(x2 - x1);
            // Points at the same time, or out of order, leave no room for a curve.
            if (width <= 0.0f) {
                continue;
            }
            const float a = float(points[i + 1].pitch - points[i].pitch) / (width * width);
            pitchWheelRenderer.addPitchWheelFunction(
                cmnParabola(x1, x2, kCmnWheelPerBendUnit, a, float(points[i].pitch)), channel, note->staffIdx(), effect);
        }
        // A last point before time 60 holds its pitch until the end of the span.
        if (!points.empty() && points.back().time < 60) {
            const int x = start + points.back().time * span / 60;
            const int32_t value = static_cast<int32_t>(float(points.back().pitch) * kCmnWheelPerBendUnit);
            pitchWheelRenderer.addPitchWheelFunction(PitchWheelFunction { x, start + span, [value](int32_t) { return value; } },
                                                     channel, note->staffIdx(), effect);
        }
    }
}

// Shares of the grace notes after the beat that a bend chain runs through.
std::unordered_map<const Note*, int> cmnGraceBendShares(const Note* renderer)
{
    // Follows the ties from the rendering note to its last tied note, then the bend chain from
    // there. Each run of grace-after notes shares its starting note's chord equally with that
    // note. A 480-tick chord bending to a grace note that bends on to another gives 240 ticks each
    // to the first two; the last one bends no further and joins no group.
    std::unordered_map<const Note*, int> shares;
    const Note* n = renderer;
    for (size_t step = 0; step < kCmnWalkLimit && n->tieFor(); ++step) {
        const Tie* tie = n->tieFor();
        if (tie->type() != ElementType::TIE) {
            break;
        }
        const Note* end = tie->endNote();
        ON_ASSERT_FAILED(end) {
            LOGE() << "cannot find tied note for note on track " << cmnWhere(n);
            // A tie without an end note makes the whole result empty, so no note gets a share.
            return {};
        }
        if (end == n || end == renderer) {
            break;
        }
        n = end;
    }

    for (size_t step = 0; step < kCmnWalkLimit; ++step) {
        const GuitarBend* bend = n->bendFor();
        if (!bend) {
            break;
        }
        const Note* end = bend->endNote();
        if (!end) {
            LOGE() << "cannot find end bend note for note on track " << cmnWhere(n);
            break;
        }
        // A bend to an ordinary note just moves the walk on.
        if (!end->chord()->isGraceAfter()) {
            if (end == n) {
                break;
            }
            n = end;
            continue;
        }
        // A run of grace notes after the beat, from n's own chord, shares that chord's length.
        const Note* main = n;
        std::vector<const Note*> group { main };
        const Note* cur = end;
        bool broken = false;
        while (cur && cur->chord()->isGraceAfter()) {
            ON_ASSERT_FAILED(cur->chord()->parent() == main->chord()) {
                LOGE() << "error in filling bends midi data for note on track " << cmnWhere(cur);
                broken = true;
                break;
            }
            // A grace note that bends no further ends the run and gets no share.
            if (!cur->bendFor()) {
                break;
            }
            group.push_back(cur);
            const Note* next = cur->bendFor()->endNote();
            if (!next) {
                LOGE() << "cannot find end bend note for note on track " << cmnWhere(cur);
                broken = true;
                break;
            }
            if (group.size() > kCmnWalkLimit) {
                broken = true;
                break;
            }
            cur = next;
        }
        const int share = main->chord()->actualTicks().ticks() / int(group.size());
        for (const Note* g : group) {
            shares[g] = share;
        }
        // The walk goes on only from an ordinary note reached at the end of a run. A broken run, a
        // run ending on a grace note, or a return to n stops it.
        if (broken || !cur || cur->chord()->isGraceAfter() || cur == n) {
            break;
        }
        n = cur;
    }
    return shares;
}

// A chain of guitar bends, rendered once by the last note tied from the chain's first note.
void cmnGuitarBends(const Note* note, const CollectNoteParams& params, int start, uint32_t channel,
                    MidiInstrumentEffect effect, PitchWheelRenderer& pitchWheelRenderer)
{
    // The caller comes here only when the note has a forward bend. The chain starts at its first
    // note, or at that note's target when the first bend is a pre-bend, and is drawn once, from
    // the last note tied to that start.
    const GuitarBend* own = note->bendFor();
    const Note* first = own->startNoteOfChain();
    if (first && first->bendFor() && first->bendFor()->bendType() == GuitarBendType::PRE_BEND) {
        first = first->bendFor()->endNote();
    }
    const Note* renderer = first ? first->lastTiedNote() : nullptr;
    // Every other note of the chain returns at once, so the chain is not drawn twice.
    if (renderer != note) {
        return;
    }

    std::unordered_map<const Note*, int> shares;
    if (own->bendType() != GuitarBendType::SLIGHT_BEND) {
        shares = cmnGraceBendShares(note);
    }

    // Holds a steady offset of quarterTones / 2 semitones: 2 quarter tones give one semitone, 683
    // wheel steps after rounding.
    auto hold = [&](float quarterTones, int from, int to, const Note* n) {
        pitchWheelRenderer.addPitchWheelFunction(cmnConstant(from, to, quarterTones / 2.0f * kCmnWheelPerSemitone), channel,
                                                 n->staffIdx(), effect);
    };

    int amount = 0; // quarter tones reached so far
    // A grace-note bend starts earlier by the same grace offset that collectNote takes off the
    // note-on.
    int s = start - (own->bendType() == GuitarBendType::GRACE_NOTE_BEND ? params.graceOffsetOn : 0);
    const Note* n = note;
    // s is the start of the current note's stretch and amount the bend reached so far. Each bend
    // advances both, and each tie moves s on by the tied chord's length.
    for (size_t step = 0; step < kCmnWalkLimit && (n->bendFor() || n->tieFor()); ++step) {
        if (GuitarBend* bend = n->bendFor()) {
            Note* end = bend->endNote();
            if (!end) {
                break;
            }
            int t = n->chord()->actualTicks().ticks();
            float fs = bend->startTimeFactor();
            float fe = bend->endTimeFactor();
            // A grace note before an ordinary note bends across the whole of its time: half the
            // previous chord when that is known and under 120 ticks, else 120. A 160-tick previous
            // chord gives 80, and no previous chord gives 120.
            if (n->chord()->isGraceBefore() && !end->chord()->isGrace()) {
                const int half = params.previousChordTicks / 2;
                t = params.previousChordTicks != -1 && half < 120 ? half : 120;
                fs = 0.0f;
                fe = 1.0f;
            } else if (auto it = shares.find(n); it != shares.end()) {
                t = it->second;
            }
            // The time factors place the bend inside the stretch: t = 480, fs = 0.25 and fe = 0.75
            // give s + 120 to s + 360.
            const int bendStart = s + static_cast<int>(float(t) * fs);
            const int bendEnd = s + static_cast<int>(float(t) * fe);
            // Before a late bend starts, the level reached earlier is held, so the wheel does not
            // fall back to zero.
            if (bendStart > s && amount != 0) {
                hold(float(amount), s, bendStart, n);
            }
            bend->computeBendAmount();
            const int bendAmount = bend->bendAmountInQuarterTones();
            const float width = (fe - fs) * float(t);
            // a makes the parabola climb bendAmount / 2 semitones over the bend's width, starting
            // from the amount already reached. A zero width gives a flat curve.
            const float a = width != 0.0f ? (float(bendAmount) / 2.0f) / (width * width) : 0.0f;
            pitchWheelRenderer.addPitchWheelFunction(
                cmnParabola(bendStart, bendEnd, kCmnWheelPerSemitone, a, float(amount) / 2.0f), channel, n->staffIdx(), effect);
            amount += bendAmount;
            // After the bend, the new level holds to the end of the stretch. When the bends have
            // come back to zero, only a 10-tick hold is drawn.
            if (bendEnd < s + t) {
                hold(float(amount), bendEnd, amount == 0 ? bendEnd + 10 : s + t, n);
            }
            if (end == n) {
                break;
            }
            n = end;
            s += t;
            continue;
        }

        // An ordinary note reached by a bend holds the level over its tied notes. The hold ends at
        // the start of the last tied chord if that chord bends on, since the bend then takes over,
        // and otherwise at that chord's end.
        if (!n->chord()->isGrace() && n->bendBack()) {
            const int from = n->tick().ticks() + params.tickOffset;
            int to = from + n->chord()->actualTicks().ticks();
            const Note* lastTied = n->lastTiedNote();
            ON_ASSERT_FAILED(lastTied) {
                LOGE() << "couldn't find tied note for note on track " << cmnWhere(n) << ", guitar bend midi may be incorrect";
            }
            if (lastTied) {
                to = lastTied->chord()->tick().ticks() + (lastTied->bendFor() ? 0 : lastTied->chord()->actualTicks().ticks())
                     + params.tickOffset;
            }
            hold(float(amount), from, amount == 0 ? from + 10 : to, n);
        }
        // There is no forward bend here, so the loop condition guarantees a forward tie.
        const Note* next = n->tieFor()->endNote();
        if (!next || next == n) {
            break;
        }
        s += n->chord()->actualTicks().ticks();
        n = next;
    }

    // A last note with no further tie or bend holds the level for its own length.
    if (!n->bendFor() && !n->tieFor() && !n->chord()->isGrace() && n->bendBack()) {
        const int from = n->tick().ticks() + params.tickOffset;
        hold(float(amount), from, amount == 0 ? from + 10 : from + n->chord()->actualTicks().ticks(), n);
    }
}
}

// ---------------------------------------------------------------------------------------------
// Chords

bool isGlissandoFor(const Note* note)
{
    // True when any spanner starting at the note is a glissando, whatever its style.
    return std::any_of(note->spannerFor().begin(), note->spannerFor().end(),
                       [](const Spanner* s) { return s->type() == ElementType::GLISSANDO; });
}

bool isGlissandoBack(const Note* note)
{
    return std::any_of(note->spannerBack().begin(), note->spannerBack().end(),
                       [](const Spanner* s) { return s->type() == ElementType::GLISSANDO; });
}

// Finds the last chord tied from this one. It then looks for a hammer-on/pull-off on the same
// track, started by another chord, that overlaps from that last chord's tick over the first
// chord's length.
bool shouldPlayHammerOn(const Chord* chord)
{
    const Chord* last = chord;
    for (size_t step = 0; step < kCmnWalkLimit; ++step) {
        const Chord* next = last->nextTiedChord();
        if (!next || next == chord || next == last) {
            break;
        }
        last = next;
    }
    const int tick = last->tick().ticks();
    const int end = tick + chord->actualTicks().ticks();
    for (const interval_tree::Interval& i : chord->score()->spannerMap().findOverlapping(tick, end)) {
        const Spanner* s = i.value;
        if (s->type() == ElementType::HAMMER_ON_PULL_OFF && s->track() == chord->track() && s->startElement() != chord) {
            return true;
        }
    }
    return false;
}

// Returns the product of the multipliers of every playing articulation: two of 1.2 and 0.8 give
// 0.96, and none gives 1.
double chordVelocityMultiplier(const Chord* chord, const CompatMidiRendererInternal::Context& context)
{
    double multiplier = 1.0;
    const Instrument* instrument = chord->part()->instrument(Fraction(-1, 1));
    const auto& builtIn = CompatMidiRendererInternal::Context::s_builtInArticulationsValues;
    auto lacking = context.builtInArticulationsByInstrument.find(instrument->id());
    for (const Articulation* a : chord->articulations()) {
        if (!a->playArticulation()) {
            continue;
        }
        const String name = a->articulationName();
        auto value = builtIn.find(name);
        bool useBuiltIn = false;
        // With default articulations, any known built-in name uses the built-in value. Otherwise
        // only a name listed for this instrument does, and every other articulation asks the
        // instrument.
        if (context.useDefaultArticulations) {
            useBuiltIn = value != builtIn.end();
        } else {
            useBuiltIn = value != builtIn.end() && lacking != context.builtInArticulationsByInstrument.end()
                         && lacking->second.count(name);
        }
        multiplier *= useBuiltIn ? value->second.velocityMultiplier : instrument->getVelocityMultiplier(name);
    }
    return multiplier;
}

// Packs the chord's spanner state into one integer: bit 0 let ring, bit 8 palm mute, bit 16
// hammer-on, and the let-ring end tick in the upper 32 bits. A let ring ending at 1920 with offset
// 0 gives (1920 << 32) | 1.
int64_t CompatMidiRendererInternal::collectChordParams(const Chord* chord, int tickOffset) const
{
    int64_t params = 0;
    const int tick = chord->tick().ticks();
    // Only spanners on the chord's track that overlap the two ticks just after the chord's start
    // count.
    for (const interval_tree::Interval& i : m_score->spannerMap().findOverlapping(tick + 1, tick + 2)) {
        Spanner* s = i.value;
        if (s->track() != chord->track()) {
            continue;
        }
        if (s->type() == ElementType::PALM_MUTE) {
            params |= int64_t(1) << 8;
        } else if (s->type() == ElementType::LET_RING) {
            params |= 1;
            const ChordRest* end = s->endCR();
            const int endTick = (end ? end->tick() + end->actualTicks() : s->tick2()).ticks() + tickOffset;
            // The flags in the low half stay and the end tick replaces the upper half, so with
            // several let rings the last one found sets the end.
            params = (params & 0xFFFFFFFF) | (int64_t(uint32_t(endTick)) << 32);
        }
    }
    if (shouldPlayHammerOn(chord)) {
        params |= int64_t(1) << 16;
    }
    return params;
}

// A playing trill on the chord's track that reaches inside the chord, from one tick after its
// start to one before its end, means grace notes are not rendered on their own.
bool CompatMidiRendererInternal::graceNotesMerged(const Chord* chord)
{
    const int start = chord->tick().ticks() + 1;
    const int end = chord->endTick().ticks() - 1;
    for (const interval_tree::Interval& i : chord->score()->spannerMap().findOverlapping(start, end)) {
        const Spanner* s = i.value;
        if (s->type() == ElementType::TRILL && s->track() == chord->track() && s->playSpanner()) {
            return true;
        }
    }
    return false;
}

void CompatMidiRendererInternal::collectChord(EventsHolder& events, Chord* chord, const Staff* staff, int tickOffset,
                                              PitchWheelRenderer& pitchWheelRender, Chord* prevChord)
{
    const double multiplier = chordVelocityMultiplier(chord, m_context);
    const int64_t params = collectChordParams(chord, tickOffset);
    const bool letRing = params & 1;
    // The upper half is read back as a signed int, undoing the packing in collectChordParams.
    const int letRingEnd = static_cast<int32_t>(uint32_t(uint64_t(params) >> 32));
    MidiInstrumentEffect effect = MidiInstrumentEffect::None;
    // Palm mute wins over hammer-on when both are set.
    if (params & (int64_t(1) << 8)) {
        effect = MidiInstrumentEffect::PalmMute;
    } else if (params & (int64_t(1) << 16)) {
        effect = MidiInstrumentEffect::HammerOnPullOff;
    }

    // Grace notes before the chord go first, timed against the previous chord.
    collectGraceBeforeChordEvents(chord, prevChord, events, multiplier, staff, tickOffset, pitchWheelRender, effect);

    const Segment* seg = chord->segment();
    const Instrument* instrument = chord->part()->instrument(seg ? seg->tick() : chord->tick());
    const StringData* strings = instrument->stringData();
    CollectNoteParams noteParams;
    noteParams.velocityMultiplier = multiplier;
    noteParams.tickOffset = tickOffset;
    noteParams.letRingEndTick = letRingEnd;
    noteParams.letRing = letRing;
    // The main notes get the spanner effect only when the instruments have effects; the grace
    // notes after the chord get it either way.
    noteParams.effect = m_context.instrumentsHaveEffects ? effect : MidiInstrumentEffect::None;
    // Per-string channels are used only when the context asks for them and the instrument has at
    // least one string.
    noteParams.stringChannels = m_context.eachStringHasChannel && strings && strings->strings() > 0;
    for (const Note* note : chord->notes()) {
        collectNote(events, note, noteParams, staff, pitchWheelRender, m_context);
    }

    // Under a merged trill, the grace notes after the chord are not sounded.
    if (graceNotesMerged(chord)) {
        return;
    }
    CollectNoteParams graceParams;
    graceParams.velocityMultiplier = multiplier;
    graceParams.tickOffset = tickOffset;
    graceParams.effect = effect;
    const std::vector<Chord*> after = chord->graceNotesAfter();
    for (const Chord* grace : after) {
        for (const Note* note : grace->notes()) {
            collectNote(events, note, graceParams, staff, pitchWheelRender, m_context);
        }
    }
}

void CompatMidiRendererInternal::collectGraceBeforeChordEvents(Chord* chord, Chord* prevChord, EventsHolder& events,
                                                               double veloMultiplier, const Staff* st, int tickOffset,
                                                               PitchWheelRenderer& pitchWheelRenderer,
                                                               MidiInstrumentEffect effect)
{
    const std::vector<Chord*> before = chord->graceNotesBefore();
    if (before.empty()) {
        return;
    }
    // -1 marks a missing previous chord.
    const int prevTicks = prevChord ? prevChord->actualTicks().ticks() : -1;
    const auto isAcciaccatura = [](const Chord* c) { return c->noteType() == NoteType::ACCIACCATURA; };
    const int acciaccaturas = int(std::count_if(before.begin(), before.end(), isAcciaccatura));

    int total = 0;
    int step = 0;
    // Acciaccaturas share the first one's ticks, at most half the previous chord. 240 ticks with a
    // 480-tick previous chord gives 240, split into 120 each for two of them.
    if (acciaccaturas > 0) {
        total = (*std::find_if(before.begin(), before.end(), isAcciaccatura))->ticks().ticks();
        if (prevChord) {
            total = std::min(total, prevTicks / 2);
        }
        step = total / acciaccaturas;
    } else {
        const bool graceBend = std::any_of(before.begin(), before.end(), [](const Chord* c) {
            return std::any_of(c->notes().begin(), c->notes().end(), [](const Note* n) { return n->isGraceBendStart(); });
        });
        if (graceBend) {
            // A grace bend gets half the previous chord when that is under 120 ticks, else 120;
            // with no previous chord it gets 120.
            total = prevChord && prevTicks / 2 < 120 ? prevTicks / 2 : 120;
        }
    }

    // Under a merged trill, no grace note before the chord sounds either.
    if (graceNotesMerged(chord)) {
        return;
    }
    for (size_t b = 0; b < before.size(); ++b) {
        const Chord* grace = before[b];
        const bool acciaccatura = isAcciaccatura(grace);
        for (const Note* note : grace->notes()) {
            const GuitarBend* bend = note->bendFor();
            // A pre-bend grace note does not sound on its own.
            if (bend && bend->bendType() == GuitarBendType::PRE_BEND) {
                continue;
            }
            CollectNoteParams params;
            params.velocityMultiplier = veloMultiplier;
            params.tickOffset = tickOffset;
            params.previousChordTicks = prevTicks;
            params.effect = effect;
            if ((bend && bend->bendType() == GuitarBendType::GRACE_NOTE_BEND) || acciaccatura) {
                // These offsets are taken off the on and off ticks in collectNote. With total 240
                // and step 120, the first acciaccatura gets offsets 240 and 120 and the second
                // gets 120 and 0. A grace-note bend moves only its start, by the whole total.
                params.graceOffsetOn = total - (acciaccatura ? int(b) * step : 0);
                params.graceOffsetOff = acciaccatura ? total - int(b + 1) * step : 0;
            }
            collectNote(events, note, params, st, pitchWheelRenderer, m_context);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Notes

namespace {
// One strike of a note: the note-on, the pitch-wheel curves of a microtonal accidental and of
// portamento glissandos over its sounding time, and the release.
void cmnStrike(EventsHolder& events, const Note* note, int pitch, int velocity, int onTick, int offTick, int shift,
               uint32_t channel, MidiInstrumentEffect effect, const Staff* staff, PitchWheelRenderer& pitchWheelRenderer)
{
    // The release is never before tick 0.
    const int releaseTick = std::max(offTick, 0);

    NPlayEvent noteOn(kMeNoteon, uint8_t(channel), uint8_t(std::max(pitch, 0)), uint8_t(velocity));
    noteOn.tuning = float(note->tuning());
    noteOn.note = note;
    noteOn.originatingStaff = staff->idx();
    noteOn.effect = effect;
    // The note-on moves earlier by the onset shift, but never before tick 0.
    events[channel].insert({ std::max(onTick - shift, 0), noteOn });

    // A microtonal accidental bends the whole sounding time by its cents: 50 cents gives 50/100 ×
    // 8192/12 ≈ 341 steps.
    if (const Accidental* acc = note->accidental()) {
        const double cents = Accidental::subtype2centOffset(acc->accidentalType());
        if (!RealIsNull(cents)) {
            pitchWheelRenderer.addPitchWheelFunction(
                cmnConstant(onTick - shift, releaseTick - shift, float(cents / 100.0 * 8192.0 / 12.0)), channel,
                staff->idx(), MidiInstrumentEffect::None);
        }
    }
    // A portamento glissando to a note ramps from this pitch to the end note's over the sounding
    // time. No ramp is drawn for equal pitches or a zero-length note.
    for (const Spanner* s : note->spannerFor()) {
        if (!cmnGlissandoStyle(s, GlissandoStyle::PORTAMENTO) || !s->endElement()
            || s->endElement()->type() != ElementType::NOTE) {
            continue;
        }
        const int difference = static_cast<const Note*>(s->endElement())->ppitch() - pitch;
        if (difference != 0 && onTick != releaseTick) {
            pitchWheelRenderer.addPitchWheelFunction(cmnRamp(onTick, releaseTick, kCmnWheelPerSemitone, difference),
                                                     channel, s->staffIdx(), effect);
        }
    }

    // The release is the same event with velocity 0.
    NPlayEvent noteOff = noteOn;
    noteOff.velocity = 0;
    events[channel].insert({ std::max(releaseTick - shift, 0), noteOff });
}
}

void collectNote(EventsHolder& events, const Note* note, const CollectNoteParams& noteParams, const Staff* staff,
                 PitchWheelRenderer& pitchWheelRenderer, const CompatMidiRendererInternal::Context& context)
{
    // Notes that don't play, or are hidden, send nothing, bends included.
    if (!note->play() || note->hidden()) {
        return;
    }
    const Chord* chord = note->chord();
    const Instrument* instr = chord->part()->instrument(chord->tick());
    MidiInstrumentEffect effect = noteParams.effect;
    // firstChannel is the channel before any slide choice. Dynamics controllers and bend curves go
    // to it even when a play event moves to another channel.
    uint32_t channel = getChannel(instr, note, effect, context);
    const uint32_t firstChannel = channel;

    // Computed once; only the last play event adds it.
    const int tieLength = cmnTieLength(note);
    // Play-event times are thousandths of the main chord's length, so grace notes are measured
    // against the chord they belong to.
    const int64_t chordTicks = cmnMainChord(chord)->actualTicks().ticks();
    const int start = note->tick().ticks() + noteParams.tickOffset;
    const NoteEventList& playEvents = note->playEvents();
    const GuitarBend* bendBack = note->bendBack();

    for (size_t i = 0; i < playEvents.size(); ++i) {
        const NoteEvent& pe = playEvents[i];

        // A single tied continuation sounds through the note it is tied from.
        if (playEvents.size() == 1 && note->tieBack() && note->tieBack()->startNote()
            && !CompatMidiRender::noteIsGlissandoStart(note)) {
            const Note* from = note->tieBack()->startNote();
            ON_ASSERT_FAILED(!from->playEvents().empty()) {
                LOGE() << "play events are empty for note on track " << cmnWhere(note);
                break;
            }
            if (effect == MidiInstrumentEffect::None) {
                effect = from->playEvents().front().slide ? MidiInstrumentEffect::Slide : MidiInstrumentEffect::None;
                channel = getChannel(instr, note, effect, context);
            }
            break;
        }
        // After a guitar bend other than a pre-bend, the first play event is skipped, since the
        // bend's curve already carries the pitch.
        if (i == 0 && bendBack && bendBack->bendType() != GuitarBendType::PRE_BEND) {
            continue; // the bend sounds the note
        }

        const int pitch = std::min(note->ppitch() + pe.pitch, 127);
        // With ontime 0, len 1000, a 480-tick chord and start 960, the note sounds from 960 to
        // 1439.
        const int64_t on64 = int64_t(pe.ontime) * chordTicks / 1000 + start;
        int64_t off64 = on64 + int64_t(pe.len) * chordTicks / 1000 - 1;

        if (note->deadNote()) {
            // A dead note lasts at most tempo × 480 × 0.05 ticks, which is 48 at a tempo of 2.0;
            // this never lengthens it.
            const double deadTicks = cmnTempo(note) * 480.0 * 0.05;
            if (deadTicks < double(off64 - on64)) {
                off64 = on64 + static_cast<int64_t>(deadTicks);
            }
        } else {
            if (i == playEvents.size() - 1 && (note->tieFor() || note->bendFor())) {
                off64 += tieLength;
            }
            // Let ring pushes the release out to the let-ring end, but no further than 7680 ticks
            // after the onset. It is skipped for a note with a slide from another note, and for an
            // event that slides or a note that starts a glissando, unless that note also ends one.
            if (noteParams.letRing && !note->hasSlideFromNote()
                && (isGlissandoBack(note) || (!pe.slide && !isGlissandoFor(note)))) {
                off64 = std::min(std::max<int64_t>(off64, noteParams.letRingEndTick), on64 + kCmnLetRingMaxTicks);
            }
        }
        const int on = cmnClampTick(on64);
        const int off = cmnClampTick(off64);

        auto velocities = context.velocitiesByTrack.find(note->track());
        // Without a velocity map for the track, the event is skipped.
        ON_ASSERT_FAILED(velocities != context.velocitiesByTrack.end()) {
            continue;
        }
        if (!pe.play) {
            continue;
        }
        // The velocity is read at the score tick, with the tick offset taken back out.
        const double value = velocities->second.val(Fraction::fromTicks(on - noteParams.tickOffset));
        // The chord multiplier, map value and event multiplier are multiplied, then clamped to
        // 1..127: 1.0 × 80 × 1.2 gives 96.
        int velocity = static_cast<int>(std::clamp(noteParams.velocityMultiplier * value * pe.velocityMultiplier, 1.0, 127.0));

        // Only when the chord fixed no effect does each event's slide pick the effect and channel.
        if (noteParams.effect == MidiInstrumentEffect::None) {
            effect = pe.slide ? MidiInstrumentEffect::Slide : MidiInstrumentEffect::None;
            channel = getChannel(instr, note, effect, context);
        }
        // Grace notes with an on offset ignore the onset shift.
        const int shift = noteParams.graceOffsetOn != 0 ? 0 : static_cast<int>(int64_t(pe.onsetShift) * chordTicks / 1000);
        if (note->userVelocity() != 0) {
            velocity = note->customizeVelocity(velocity);
        }

        const int onTick = std::max(on - noteParams.graceOffsetOn, 0);
        // Before a note-on after tick 0 on a string's own channel, all notes off goes out one tick
        // earlier.
        if (noteParams.stringChannels && on - noteParams.graceOffsetOn > 0) {
            NPlayEvent cut(kMeController, uint8_t(channel), kCmnNotesOffController, 0);
            cut.effect = effect;
            events[channel].insert({ onTick - 1, cut });
        }
        const int offTick = off - noteParams.graceOffsetOff;
        // The strike is dropped only when the release falls from tick 1 up to just before the
        // onset. A release below 1 is kept and moved to 0 in cmnStrike.
        if (offTick < 1 || offTick >= onTick) {
            cmnStrike(events, note, pitch, velocity, onTick, offTick, shift, channel, effect, staff, pitchWheelRenderer);
        }

        // Dynamics inside the note follow every play event that plays, so a note of several
        // such events sends them again with each.
        if (instr->singleNoteDynamics()) {
            cmnSingleNoteDynamics(events, note, firstChannel, noteParams, context);
        }
    }

    // Old-style bend items apply when the note has no forward guitar bend; otherwise the
    // guitar-bend chain is drawn. Both start from the note's own tick on firstChannel.
    const int bendStart = note->tick().ticks() + noteParams.tickOffset;
    if (!note->bendFor()) {
        cmnOldStyleBends(note, bendStart, firstChannel, effect, pitchWheelRenderer);
    } else {
        cmnGuitarBends(note, noteParams, bendStart, firstChannel, effect, pitchWheelRenderer);
    }
}
}
