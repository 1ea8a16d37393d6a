/*
 * Computes per-note play events for chords, with times in thousandths of the chord's length and
 * pitches as offsets from the note, and stores them on chords whose play event type is Auto.
 * renderScore sets repeat expansion and hands the whole score to CompatMidiRendererInternal. The
 * range form of createPlayEvents walks every track measure by measure and pairs each chord with
 * its neighbours. The per-chord form then runs a fixed order: legato and gate time, grace-note
 * shares, room kept free for the next chord, swing, and finally renderChord. renderChord builds
 * arpeggio, tremolo, ornament, trill, glissando and slide events. Ornament shapes come from
 * kOrnamentExcursions, matched by symbol and ornament style.
 */
#include "compatmidirender.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/easing.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/swing.h"
#include "engraving/dom/synthesizerstate.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/utils.h"

using namespace orva;

namespace tes::engraving {
// Each row gives a symbol, the styles it serves, requested ticks per note, prefix steps, body
// steps, whether the body repeats, whether the last body note sustains, and suffix steps, in the
// order renderChordArticulation passes them. The first matching row wins, so rows that share a
// symbol must differ in style.
const std::vector<OrnamentExcursion> kOrnamentExcursions = [] {
    const std::set<OrnamentStyle> baroque { OrnamentStyle::BAROQUE };
    const std::set<OrnamentStyle> defaultStyle { OrnamentStyle::DEFAULT };
    // An empty style set acts as a wildcard, because findOrnamentExcursion accepts any style when
    // a row's set is empty.
    const std::set<OrnamentStyle> any;
    return std::vector<OrnamentExcursion> {
        { SymId::ornamentTurn, any, 60, {}, { 1, 0, -1, 0 }, false, true, {} },
        { SymId::ornamentTurnInverted, any, 60, {}, { -1, 0, 1, 0 }, false, true, {} },
        { SymId::ornamentTurnSlash, any, 60, {}, { -1, 0, 1, 0 }, false, true, {} },
        { SymId::ornamentTrill, baroque, 60, { 1, 0 }, { 1, 0 }, true, true, {} },
        { SymId::ornamentTrill, defaultStyle, 60, { 0, 1 }, { 0, 1 }, true, true, {} },
        { SymId::brassMuteClosed, baroque, 60, { 0, -1 }, { 0, -1 }, true, true, {} },
        { SymId::ornamentMordent, any, 60, {}, { 0, -1, 0 }, false, true, {} },
        { SymId::ornamentShortTrill, defaultStyle, 60, {}, { 0, 1, 0 }, false, true, {} },
        { SymId::ornamentShortTrill, baroque, 60, { 1, 0, 1 }, { 0 }, false, true, {} },
        { SymId::ornamentTremblement, any, 60, { 1, 0 }, { 1, 0 }, false, true, {} },
        { SymId::brassMuteClosed, defaultStyle, 60, {}, { 0 }, false, true, {} },
        { SymId::ornamentPrallMordent, any, 60, {}, { 1, 0, -1, 0 }, false, true, {} },
        { SymId::ornamentLinePrall, any, 60, { 2, 2, 2 }, { 1, 0 }, true, true, {} },
        { SymId::ornamentUpPrall, any, 120, { -1, 0 }, { 1, 0 }, true, true, { 1, 0 } },
        { SymId::ornamentUpMordent, any, 120, { -1, 0 }, { 1, 0 }, true, true, { -1, 0 } },
        { SymId::ornamentPrecompMordentUpperPrefix, any, 120, { 1, 1, 1, 0 }, { 1, 0 }, true, true, {} },
        { SymId::ornamentDownMordent, any, 120, { 1, 1, 1, 0 }, { 1, 0 }, true, true, { -1, 0 } },
        { SymId::ornamentPrallUp, any, 120, { 1, 0 }, { 1, 0 }, true, true, { -1, 0 } },
        { SymId::ornamentPrallDown, any, 120, { 1, 0 }, { 1, 0 }, true, true, { -1, 0, 0, 0 } },
        { SymId::ornamentPrecompSlide, any, 60, {}, { 0 }, false, true, {} },
    };
}();

namespace {
// Ticks per quarter note. Multiplying a tempo value by it gives ticks per second in the
// millisecond and ornament-speed conversions below.
constexpr int kCmrQuarterTicks = 480;

// Linear scan of the static table. The pointer it returns stays valid for the program's life, and
// nullptr means no row fits the symbol and style.
const OrnamentExcursion* findOrnamentExcursion(SymId symbol, OrnamentStyle style)
{
    for (const OrnamentExcursion& row : kOrnamentExcursions) {
        if (row.symbol == symbol && (row.styles.empty() || row.styles.count(style))) {
            return &row;
        }
    }
    return nullptr;
}

// ontime and len are thousandths of the owning chord's length. pitch is an offset added to the
// note's own pitch.
NoteEvent cmrNoteEvent(int pitch, int ontime, int len, double velocityMultiplier = 1.0, bool play = true,
                       int onsetShift = 0, bool slide = false)
{
    NoteEvent e;
    e.pitch = pitch;
    e.ontime = ontime;
    e.len = len;
    e.velocityMultiplier = velocityMultiplier;
    e.play = play;
    e.onsetShift = onsetShift;
    e.slide = slide;
    return e;
}

// Returns the first glissando starting at the note whatever its end element is, unlike
// noteIsGlissandoStart, which also requires a note at the end.
Glissando* cmrOutgoingGlissando(const Note* note)
{
    for (Spanner* s : note->spannerFor()) {
        if (s->type() == ElementType::GLISSANDO) {
            return static_cast<Glissando*>(s);
        }
    }
    return nullptr;
}

// A tempo from a file that cannot divide: logged, and the item is left out.
bool cmrUsableDivisor(double value, const char* what)
{
    // Rejects zero, negative, NaN and infinite values, so callers can divide by the value or scale
    // by it safely.
    if (value > 0.0 && std::isfinite(value)) {
        return true;
    }
    LOGW() << "no play events: " << what << " is " << value;
    return false;
}

// For the first half of a cross-measure chord, the cross-measure duration's hooks and dots are
// used instead of the written duration.
const TDuration& cmrDurationForShape(const Chord* chord)
{
    return chord->crossMeasure() == CrossMeasure::FIRST ? chord->crossMeasureDurationType() : chord->durationType();
}

bool cmrHasGraceBendStart(const Chord* chord)
{
    for (const Note* n : chord->notes()) {
        if (n->isGraceBendStart()) {
            return true;
        }
    }
    return false;
}
}

// ---------------------------------------------------------------------------------------------
// Entries

void CompatMidiRender::renderScore(Score* score, EventsHolder& events, const CompatMidiRendererInternal::Context& context,
                                   bool expandRepeats)
{
    // Set on the master score before the internal renderer is built, so that renderer sees the
    // chosen repeat mode.
    score->masterScore()->setExpandRepeats(expandRepeats);
    CompatMidiRendererInternal internal(score);
    internal.renderScore(events, context, expandRepeats);
}

void CompatMidiRender::createPlayEvents(Score* score, Measure* start, Measure* end,
                                        const CompatMidiRendererInternal::Context& context)
{
    // A null start means the whole score. end is an exclusive bound, and a null end means no bound
    // at all.
    if (!start) {
        start = score->firstMeasure();
    }
    if (score->nstaves() == 0 || !start) {
        return;
    }

    const ChordRestNavigateOptions navigation { true, true, false };
    const size_t tracks = score->ntracks();
    for (size_t track = 0; track < tracks; ++track) {
        // Tracks are numbered kVoices per staff, so integer division gives the staff index.
        const Staff* staff = score->staff(track / kVoices);
        const bool primary = staff && staff->isPrimaryStaff();
        Chord* prevChord = nullptr;
        bool pastEnd = false;
        for (Measure* m = start; m; m = m->nextMeasure()) {
            // Once end is reached the flag stays set. Each later measure is then only entered
            // while its first chord in this track has a tied-back note, and the walk stops at the
            // first measure without one.
            pastEnd = pastEnd || (end && m == end);
            if (pastEnd) {
                // Beyond the range only notes tied into it still need their events.
                const Chord* first = getChordFromSegment(m->first(SegmentType::ChordRest), track);
                const bool tiedIn = first && std::any_of(first->notes().begin(), first->notes().end(),
                                                         [](const Note* n) { return n->tieBack() != nullptr; });
                if (!tiedIn) {
                    break;
                }
            }
            // Non-primary staves still take part in the end-of-range check but get no events, so
            // prevChord stays null for them.
            if (!primary) {
                continue;
            }
            for (Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
                EngravingItem* item = seg->element(track);
                if (!item) {
                    continue;
                }
                if (item->type() != ElementType::CHORD) {
                    // A rest or other non-chord breaks the chain, so a chord after a rest gets no
                    // prevChord for its slide-in length.
                    prevChord = nullptr;
                    continue;
                }
                Chord* chord = static_cast<Chord*>(item);
                Chord* nextChord = nullptr;
                ChordRest* next = nextChordRest(chord, navigation);
                if (next && next->type() == ElementType::CHORD) {
                    nextChord = static_cast<Chord*>(next);
                } else if (Measure* nm = m->nextMeasure()) {
                    nextChord = getChordFromSegment(nm->first(SegmentType::ChordRest), track);
                }
                createPlayEvents(score, context, chord, prevChord, nextChord);
                prevChord = chord;
            }
        }
    }
}

int CompatMidiRender::getControllerForSnd(Score* score, int globalValue)
{
    const SynthesizerState& state = score->synthesizerState();
    // With a method of -1, the caller's value is used unless it is also -1, in which case a
    // default Context's sndController is used. Otherwise the stored ccToUse wins.
    if (state.method() == -1) {
        return globalValue == -1 ? CompatMidiRendererInternal::Context().sndController : globalValue;
    }
    return state.ccToUse();
}

int CompatMidiRender::tick(const CompatMidiRendererInternal::Context& context, int tick)
{
    // When applyPauses is set, pauseMap must be non-null. The pause offset at the tick is added to
    // the tick.
    return context.applyPauses ? tick + context.pauseMap->offsetAtUTick(tick) : tick;
}

// ---------------------------------------------------------------------------------------------
// Play events of a chord

void CompatMidiRender::createPlayEvents(const Score* score, const CompatMidiRendererInternal::Context& context, Chord* chord,
                                        Chord* prevChord, Chord* nextChord)
{
    // A percentage applied to every event length at the end of renderChord. 100 keeps lengths as
    // they are.
    int gateTime = 100;
    const Fraction tick = chord->tick();
    const int t = tick.ticks();

    bool legato = false;
    SpannerMap& spanners = const_cast<Score*>(score)->spannerMap();
    // findOverlapping is followed by an explicit half-open check, so a slur ending exactly at this
    // tick does not make the chord legato.
    for (const interval_tree::Interval& i : spanners.findOverlapping(t, t)) {
        const Spanner* s = i.value;
        const ElementType type = s->type();
        if ((type == ElementType::SLUR || type == ElementType::HAMMER_ON_PULL_OFF || type == ElementType::TAPPING_HALF_SLUR)
            && s->staffIdx() == chord->staffIdx() && s->tick().ticks() <= t && t < s->tick().ticks() + s->ticks().ticks()) {
            legato = true;
            break;
        }
    }
    if (!legato) {
        // Only non-legato chords let the instrument shorten gateTime here. Articulations can still
        // lower it later in renderChordArticulation.
        chord->part()->instrument(tick)->updateGateTime(&gateTime, String());
    }

    int ontime = 0;
    int trailtime = 0;
    // Grace notes must run first, because they set ontime and trailtime. adjustTrailtime then adds
    // the room the next chord needs before its beat.
    createGraceNotesPlayEvents(score, tick, chord, ontime, trailtime);
    trailtime = adjustTrailtime(trailtime, chord, nextChord);

    const SwingParameters swing = chord->staff()->swing(tick);
    // Chords inside tuplets are never swung. Swing may move ontime and change gateTime before
    // rendering.
    if (swing.swingUnit != 0 && !chord->tuplet()) {
        Swing::swingAdjustParams(chord, swing, ontime, gateTime);
    }

    std::vector<NoteEventList> ell = renderChord(context, chord, prevChord, gateTime, ontime, trailtime);
    // The lists are always computed, but only Auto chords take them. Chords with another play
    // event type keep their existing lists.
    if (chord->playEventType() == PlayEventType::Auto) {
        chord->setNoteEventLists(ell);
    }
}

void CompatMidiRender::createGraceNotesPlayEvents(const Score* score, const Fraction& tick, Chord* chord, int& ontime,
                                                  int& trailtime)
{
    const std::vector<Chord*> before = chord->graceNotesBefore(true);
    const std::vector<Chord*> after = chord->graceNotesAfter(true);
    const int nb = int(before.size());
    const int na = int(after.size());
    // Without grace notes, or when the internal renderer reports the graces as merged, ontime and
    // trailtime are left untouched.
    if (nb + na == 0 || CompatMidiRendererInternal::graceNotesMerged(chord)) {
        return;
    }

    const double tempo = score->multipliedTempo(tick).val();
    // Example: 480 ticks at a tempo value of 2.0 gives 480 / 960 * 1000 = 500 ms.
    const double chordMs = chord->actualTicks().ticks() / (tempo * kCmrQuarterTicks) * 1000.0;
    if (!cmrUsableDivisor(chordMs, "a chord's length in milliseconds")) {
        return;
    }

    int step = 0;
    float afterShare = 1.0f;
    if (getDrumset(chord)) {
        // 15 ms per grace chord on a drum staff.
        step = static_cast<int>(std::min(15.0 / chordMs * 1000.0, 1.0e6));
        ontime = step * nb;
        // On drums the after-graces take only their fraction of all graces. For example, one
        // before and one after gives 0.5 of the normal after share.
        afterShare = float(na) / float(na + nb);
    } else if (nb > 0) {
        const Chord* first = before.front();
        // Grace bends and acciaccaturas get zero-length events at 0, and the main chord is not
        // delayed. Their time comes from the preceding chord through adjustTrailtime.
        if (cmrHasGraceBendStart(first) || first->noteType() == NoteType::ACCIACCATURA) {
            ontime = 0;
            step = 0;
        } else {
            const double graceMs = first->actualTicks().ticks() / (tempo * kCmrQuarterTicks) * 1000.0;
            // The first grace's length as thousandths of the main chord, capped at 500. Example: a
            // 120-tick grace on a 480-tick chord gives 250. The main note then starts at 250, and
            // trailtime grows by 250 so its length of 1000 - trailtime still ends at 1000.
            int share = static_cast<int>(std::clamp(graceMs / chordMs * 1000.0, -1.0e6, 1.0e6));
            if (share > 499) {
                share = 500;
            }
            ontime = share;
            trailtime += share;
            // Before-graces split the share evenly. For example, share 250 with two graces gives
            // slots of 125 at 0 and 125.
            step = share / nb;
        }
    }

    for (int k = 0; k < nb; ++k) {
        Chord* grace = before[size_t(k)];
        // Every note of a grace chord gets the same single event at its own pitch.
        std::vector<NoteEventList> lists(grace->notes().size(), NoteEventList { cmrNoteEvent(0, k * step, step) });
        if (grace->playEventType() == PlayEventType::Auto) {
            grace->setNoteEventLists(lists);
        }
    }

    if (na == 0) {
        return;
    }
    for (const Chord* grace : after) {
        for (const Note* n : grace->notes()) {
            if (n->bendBack()) {
                // If any after-grace note has a bendBack, after-graces get no events and trailtime
                // keeps its earlier value.
                return;
            }
        }
    }

    int share = 500;
    if (chord->crossMeasure() != CrossMeasure::SECOND) {
        const int dots = cmrDurationForShape(chord).dots();
        // The after-graces' share depends on the main chord's dots: 667 for one dot, 571 for two,
        // otherwise 500. The second part of a cross-measure chord always uses 500.
        share = dots == 1 ? 667 : dots == 2 ? 571 : 500;
    }
    const int u = static_cast<int>(afterShare * float(share));
    // trailtime is replaced by u rather than added to, so the after-graces fix where the main note
    // stops.
    trailtime = u;
    for (int k = 0; k < na; ++k) {
        Chord* grace = after[size_t(k)];
        std::vector<NoteEventList> lists(grace->notes().size(),
                                         NoteEventList { cmrNoteEvent(0, 1000 - u + k * (u / na), u / na) });
        if (grace->playEventType() == PlayEventType::Auto) {
            grace->setNoteEventLists(lists);
        }
    }
}

int CompatMidiRender::adjustTrailtime(int trailtime, Chord* currentChord, Chord* nextChord)
{
    // With no next chord there is nothing to make room for.
    if (!nextChord) {
        return trailtime;
    }
    const int currentTicks = currentChord->ticks().ticks();
    ON_ASSERT_FAILED(currentTicks > 0) {
        return trailtime;
    }

    int keepFree = 0;
    const GraceNotesGroup& graces = nextChord->graceNotesBefore(false);
    const bool graceBend = std::any_of(graces.begin(), graces.end(), [](const Chord* c) { return cmrHasGraceBendStart(c); });
    auto acciaccatura = std::find_if(graces.begin(), graces.end(),
                                     [](const Chord* c) { return c->noteType() == NoteType::ACCIACCATURA; });
    const bool slideIn = std::any_of(nextChord->notes().begin(), nextChord->notes().end(), [](const Note* n) {
        return (n->slideToType() == 1 && n->fret() > 1) || n->slideToType() == 2;
    });
    if (graceBend) {
        // Room is kept in ticks before the next chord, checked in this priority order: grace bend,
        // then acciaccatura, then slide-in. For a bend it is 120 ticks, or half the chord when the
        // chord is at most 241 ticks.
        keepFree = currentTicks > 241 ? 120 : currentTicks / 2;
    } else if (acciaccatura != graces.end()) {
        // An acciaccatura takes its own length, but never more than half the current chord.
        keepFree = std::min((*acciaccatura)->ticks().ticks(), currentTicks / 2);
    } else if (slideIn) {
        keepFree = currentTicks < 61 ? currentTicks / 2 : 60;
    }
    // Ticks are converted to thousandths of this chord. Example: 120 ticks kept free on a 480-tick
    // chord adds 250.
    return static_cast<int>(trailtime + double(keepFree) / double(currentTicks) * 1000.0);
}

std::vector<NoteEventList> CompatMidiRender::renderChord(const CompatMidiRendererInternal::Context& context, Chord* chord,
                                                         Chord* prevChord, int& gateTime, int ontime, int trailtime)
{
    const std::vector<Note*>& notes = chord->notes();
    // A chord without notes yields an empty vector. Callers then store an empty list set on Auto
    // chords.
    if (notes.empty()) {
        return {};
    }
    std::vector<NoteEventList> ell(notes.size());

    // Used only by renderTremolo, as the fraction of the chord the tremolo fills. It is halved
    // when any note starts a glissando, and reduced by the slide length when any note slides out.
    double partLength = 1000.0 - (ontime + trailtime);
    if (std::any_of(notes.begin(), notes.end(), [](const Note* n) { return noteIsGlissandoStart(n); })) {
        partLength *= 0.5;
    } else if (std::any_of(notes.begin(), notes.end(), [](const Note* n) { return n->hasSlideFromNote(); })) {
        partLength = 1000.0 - (ontime + trailtime) - slideLengthChordDependent(chord);
    }

    const bool arpeggio = chord->arpeggio() && chord->arpeggio()->playArpeggio();
    bool tremolo = false;
    if (arpeggio) {
        // An arpeggio replaces both tremolo and articulation rendering for the whole chord.
        renderArpeggio(chord, ell, ontime);
    } else {
        tremolo = chord->tremoloType() != TremoloType::INVALID_TREMOLO;
        if (tremolo) {
            renderTremolo(chord, ell, ontime, partLength / 1000.0);
        }
        // Runs after the tremolo so that it can append to tremolo events, and after renderTremolo
        // may have moved ontime.
        renderChordArticulation(context, chord, ell, gateTime, double(ontime) / 1000.0, tremolo);
    }

    // Notes left out of the set keep whatever the arpeggio, tremolo or articulation steps gave
    // them, without gate scaling, sorting or a default event.
    for (size_t i : getNotesIndexesToRender(chord)) {
        Note* note = notes[i];
        NoteEventList& events = ell[i];
        if (arpeggio) {
            // Arpeggio notes get only slide-out events appended. The continue skips slide-in, gate
            // scaling and sorting.
            createSlideOutNotePlayEvents(note, events, ontime, false);
            continue;
        }
        createSlideOutNotePlayEvents(note, events, ontime, tremolo);
        // A note with no events yet gets one main event. The second chord of a two-chord tremolo
        // is left silent because the first chord plays both.
        if (events.empty() && chord->tremoloChordType() != TremoloChordType::TremoloSecondChord) {
            // The main event starts at ontime and lasts 1000 - trailtime. Its length does not
            // subtract ontime, because grace handling has already added the before-grace share to
            // trailtime.
            NoteEvent main = cmrNoteEvent(0, ontime, 1000 - trailtime, note->ghost() ? 0.6 : 1.0);
            const Glissando* back = backGlissando(note);
            // The slide flag is set only for an incoming glissando between notes on the same
            // string that is not a shift glissando.
            if (back && isGlissandoValid(back) && !back->glissandoShift()) {
                main.slide = true;
            }
            events.push_back(main);
        }
        createSlideInNotePlayEvents(note, prevChord, events);
        if (events.empty()) {
            continue;
        }
        for (NoteEvent& e : events) {
            // Integer scaling by the gate percentage. Example: gate 50 turns a length of 1000 into
            // 500.
            e.len = gateTime * e.len / 100;
        }
        std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
            // Events sort by ontime, and ties put the larger onsetShift first. Slide-in events all
            // sit at ontime 0 with falling shifts, so they stay in step order before a main event
            // at 0.
            return a.ontime != b.ontime ? a.ontime < b.ontime : a.onsetShift > b.onsetShift;
        });
    }
    return ell;
}

int CompatMidiRender::slideLengthChordDependent(const Chord* chord)
{
    const int ticks = chord->ticks().ticks();
    // The slide lasts 60 ticks, written as thousandths of the chord. Example: 480 ticks gives 125.
    // Chords of 60 ticks or fewer use half their length.
    return ticks > 60 ? static_cast<int>(60000.0 / ticks) : 500;
}

void CompatMidiRender::renderArpeggio(Chord* chord, std::vector<NoteEventList>& ell, int ontime)
{
    const int notes = int(chord->notes().size());
    const int playTicks = chord->upNote()->playTicks();
    int stagger = 0;
    if (playTicks >= notes) {
        // The largest factor s with playTicks >= s * notes is chosen. Example: 3 notes and 480
        // play ticks pick 64, since 192 <= 480. When playTicks is below the note count, stagger
        // stays 0 and all notes start together.
        for (int s : { 64, 42, 28, 18, 12, 8, 5, 3, 2, 1 }) {
            if (playTicks >= s * notes) {
                stagger = 1000 * s;
                break;
            }
        }
    }

    const Arpeggio* arpeggio = chord->arpeggio();
    const ArpeggioType type = arpeggio->arpeggioType();
    const bool downwards = type == ArpeggioType::DOWN || type == ArpeggioType::DOWN_STRAIGHT;
    const double tempo = chord->score()->tempomap()->multipliedTempo(chord->tick().ticks()).val();
    const double stretch = arpeggio->stretch();
    for (int k = 0; k < notes; ++k) {
        // For downward types, the last note in the chord's list starts first.
        NoteEventList& events = ell[size_t(downwards ? notes - 1 - k : k)];
        events.clear();
        const int steps = playTicks > 0 ? (k * stagger) / playTicks : 0;
        // Example: stagger 64000 and 480 play ticks give 133 steps for the second note. At a tempo
        // value of 2.0 and stretch 1 that is an onset of 133, and 266 for the third note.
        const double raw = tempo * 0.5 * steps * stretch;
        // A stretch or tempo from a file that is not finite spreads nothing.
        int o = std::isfinite(raw) ? static_cast<int>(std::clamp(raw, -1.0e6, 1.0e6)) : 0;
        // A non-negative ontime from grace notes is added, capped at 1000. Each event lasts until
        // 1000.
        if (ontime >= 0) {
            o = std::min(o + ontime, 1000);
        }
        events.push_back(cmrNoteEvent(0, o, 1000 - o));
    }
}

void CompatMidiRender::renderTremolo(Chord* chord, std::vector<NoteEventList>& ell, int& ontime, double tremoloPartOfChord)
{
    // A zero share means there is no room for the tremolo, and events are left untouched.
    if (RealIsNull(tremoloPartOfChord)) {
        return;
    }
    const TremoloSingleChord* single = chord->tremoloSingleChord();
    const TremoloTwoChord* two = chord->tremoloTwoChord();

    if (const Drumset* drumset = getDrumset(chord)) {
        std::vector<String> articulationNames;
        for (const Articulation* a : chord->articulations()) {
            articulationNames.push_back(a->articulationName());
        }
        const TremoloType kind = single ? single->tremoloType() : two ? two->tremoloType() : TremoloType::INVALID_TREMOLO;
        for (const Note* n : chord->notes()) {
            const DrumInstrumentVariant v = drumset->findVariant(n->pitch(), articulationNames, kind);
            // If any note maps to a drum variant that already carries this tremolo, no strokes are
            // written and the drum set's variant is used.
            if (v.pitch != -1 && v.tremolo == kind) {
                return; // the drum set plays the roll
            }
        }
    }
    if (chord->tremoloType() == TremoloType::BUZZ_ROLL) {
        return;
    }

    const int hooks = cmrDurationForShape(chord).hooks();
    const int lines = single ? single->lines() : two ? two->lines() : 0;
    const int shift = hooks + lines;
    // A stroke lasts a quarter halved once per hook and tremolo line, and never less than a tick.
    // Example: one hook and two lines give 480 >> 3 = 60 ticks.
    const int strokeTicks = shift > 8 ? 1 : std::max(kCmrQuarterTicks >> std::max(shift, 0), 1);

    switch (chord->tremoloChordType()) {
    case TremoloChordType::TremoloFirstChord: {
        const Segment* seg = chord->segment();
        const EngravingItem* partnerItem = nullptr;
        // The partner is the next element in the same track. If it is not a chord, nothing is
        // written and the chord keeps its existing events.
        for (seg = seg ? seg->next(SegmentType::ChordRest) : nullptr; seg; seg = seg->next(SegmentType::ChordRest)) {
            if ((partnerItem = seg->element(chord->track()))) {
                break;
            }
        }
        if (!partnerItem || partnerItem->type() != ElementType::CHORD) {
            return;
        }
        const Chord* partner = static_cast<const Chord*>(partnerItem);
        const size_t a = chord->notes().size();
        const size_t b = partner->notes().size();
        const size_t m = std::max(a, b);
        // Both chords of the pair are counted, so the strokes alternate across twice this chord's
        // length, compressed into this chord's events.
        const int total = 2 * chord->ticks().ticks();
        if (total <= 0) {
            return;
        }
        const int strokes = total / strokeTicks;
        const int half = strokes / 2;
        // Each stroke lasts w thousandths of this chord. Example: 480 ticks and 60-tick strokes
        // give 16 strokes, half = 8, w = 125 and step = 250. Own pitch plays at 0, 250 and so on,
        // and the partner's pitch at 125, 375 and so on.
        const int w = strokeTicks * 2000 / total;
        const int step = 2 * w;
        for (size_t i = 0; i < m; ++i) {
            if (i < a) {
                ell[i].clear();
                if (strokes <= 1) {
                    continue;
                }
                for (int k = 0; k < half; ++k) {
                    ell[i].push_back(cmrNoteEvent(0, k * step, w));
                    if (i < b) {
                        // Note i alternates with the partner's note i, written as a pitch
                        // difference from note i.
                        ell[i].push_back(cmrNoteEvent(partner->notes()[i]->pitch() - chord->notes()[i]->pitch(), k * step + w, w));
                    }
                }
            } else if (strokes > 1) {
                for (int k = 0; k < half; ++k) {
                    // Partner notes beyond this chord's note count are added to the first note's
                    // list, as offsets from the first note, in the partner's slots.
                    ell[0].push_back(cmrNoteEvent(partner->notes()[i]->pitch() - chord->notes()[0]->pitch(), w + k * step, w));
                }
            }
        }
        break;
    }
    case TremoloChordType::TremoloSecondChord:
        // The second chord's lists are emptied, and renderChord gives no default event to second
        // tremolo chords.
        for (NoteEventList& l : ell) {
            l.clear();
        }
        break;
    case TremoloChordType::TremoloSingle: {
        // The caller's ontime is advanced by the tremolo share. The later articulation and
        // slide-out steps in renderChord read that value.
        ontime += static_cast<int>(tremoloPartOfChord * 1000.0);
        if (chord->notes().empty()) {
            break;
        }
        // Example: 480 ticks, 120-tick strokes and a share of 1.0 give 4 strokes of 250 each,
        // starting at 0.
        const int strokes = static_cast<int>((chord->ticks().ticks() / strokeTicks) * tremoloPartOfChord);
        for (NoteEventList& l : ell) {
            l.clear();
        }
        if (strokes < 1) {
            break;
        }
        const int len = static_cast<int>(tremoloPartOfChord * 1000.0) / strokes;
        for (NoteEventList& l : ell) {
            for (int k = 0; k < strokes; ++k) {
                l.push_back(cmrNoteEvent(0, k * len, len));
            }
        }
        break;
    }
    default:
        break;
    }
}

// For each pitch, only the notes with the longest play length are kept; ties keep all of them.
// Example: two notes of pitch 60 with 480 and 240 play ticks keep only the 480 one.
std::set<size_t> CompatMidiRender::getNotesIndexesToRender(Chord* chord)
{
    const std::vector<Note*>& notes = chord->notes();
    std::map<int, int> longestByPitch;
    for (const Note* n : notes) {
        int& longest = longestByPitch.try_emplace(n->pitch(), 0).first->second;
        longest = std::max(longest, n->playTicks());
    }

    std::set<size_t> result;
    for (size_t i = 0; i < notes.size(); ++i) {
        const Note* note = notes[i];
        // An ornament of an earlier tied note covers this note's length.
        bool coveredByOrnament = false;
        const Note* n = note;
        // Walks back along non-partial ties. The guard and the self and start checks stop the walk
        // on tie cycles.
        for (size_t guard = 0; guard < 10000; ++guard) {
            const Tie* tie = n->tieBackNonPartial();
            const Note* start = tie ? tie->startNote() : nullptr;
            if (!start || start == n || start == note) {
                break;
            }
            n = start;
            Chord* c = n->chord();
            const bool ornament = std::any_of(c->articulations().begin(), c->articulations().end(),
                                              [](const Articulation* a) { return a->type() == ElementType::ORNAMENT; });
            // An ornament or trill on any earlier tied chord has already produced events that
            // reach over this note, so this note is skipped.
            if (ornament || findFirstTrill(c)) {
                coveredByOrnament = true;
                break;
            }
        }
        if (!coveredByOrnament && note->playTicks() == longestByPitch[note->pitch()]) {
            result.insert(i);
        }
    }
    return result;
}

void CompatMidiRender::createSlideOutNotePlayEvents(Note* note, NoteEventList& el, int& onTime, bool hasTremolo)
{
    if (!note->hasSlideFromNote()) {
        return;
    }
    const int slideLength = slideLengthChordDependent(note->chord());
    // Example: a 480-tick chord gives a slide length of 125, so the held part ends at 875. Three
    // 41-long slide steps then follow at 875, 916 and 957.
    const int step = slideLength / 3;
    const int slideStart = 1000 - slideLength;
    const double velocity = note->ghost() ? 0.6 : 1.0;
    if (!hasTremolo) {
        // Without a tremolo, the held part runs from onTime to the slide start. It is silent when
        // the note is tied back.
        el.push_back(cmrNoteEvent(0, onTime, slideStart - onTime, velocity, note->tieBack() == nullptr));
    }
    const int direction = note->slideFromType() == 3 ? 1 : -1;
    for (int k = 0; k < 3; ++k) {
        // The steps move one, two and three semitones from the note, upward or downward depending
        // on the slide type.
        el.push_back(cmrNoteEvent((k + 1) * direction, slideStart + k * step, step, velocity, true, 0, true));
    }
}

void CompatMidiRender::createSlideInNotePlayEvents(Note* note, Chord* prevChord, NoteEventList& el)
{
    if (!note->hasSlideToNote()) {
        return;
    }
    int steps = 3;
    int direction = 1;
    if (note->slideToType() == 1) {
        const int fret = note->fret();
        // Needs fret 2 or more. Fret 1 gives 0 steps and fret 0 gives -1, and both return without
        // events. Frets above 4 still give 3 steps.
        steps = std::min(fret, 4) - 1;
        if (fret < 1 || steps == 0) {
            return;
        }
        direction = -1;
    }

    const double chordTicks = note->chord()->ticks().ticks();
    if (!cmrUsableDivisor(chordTicks, "a sliding chord's length")) {
        return;
    }
    // Without a previous chord the slide-in lasts 60 ticks in thousandths of this chord. With one,
    // it is the previous chord's slide length rescaled. Example: previous 480 gives 125, which
    // becomes 125 / 240 * 480 = 250 on a 240-tick chord.
    double length = 60000.0 / chordTicks;
    if (prevChord) {
        length = slideLengthChordDependent(prevChord) / chordTicks * prevChord->ticks().ticks();
    }
    const int li = static_cast<int>(std::clamp(length, -1.0e6, 1.0e6));
    const int len = li / steps;
    for (int k = 0; k < steps; ++k) {
        // Steps approach the note's pitch from the farthest offset inward. All start at ontime 0
        // with onsetShift falling by len each step.
        el.push_back(cmrNoteEvent((steps - k) * direction, 0, len, 1.0, true, li - k * len, true));
    }
}

const Drumset* CompatMidiRender::getDrumset(const Chord* chord)
{
    const Fraction tick = chord->tick();
    // Returns null unless the staff is a drum staff at this tick.
    if (!chord->staff() || !chord->staff()->isDrumStaff(tick)) {
        return nullptr;
    }
    return chord->part()->instrument(tick)->drumset();
}

Chord* CompatMidiRender::getChordFromSegment(const Segment* segment, size_t track)
{
    if (!segment) {
        return nullptr;
    }
    EngravingItem* item = segment->element(track);
    return item && item->type() == ElementType::CHORD ? static_cast<Chord*>(item) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Ornaments, trills, glissandos and gate times

void CompatMidiRender::renderChordArticulation(const CompatMidiRendererInternal::Context& context, Chord* chord,
                                               std::vector<NoteEventList>& ell, int& gateTime,
                                               double graceOnBeatProportion, bool tremoloBefore)
{
    const Segment* seg = chord->segment();
    // The segment's tick is preferred when choosing the instrument, with the chord's tick as a
    // fallback.
    const Instrument* instrument = chord->part()->instrument(seg ? seg->tick() : chord->tick());
    Trill* trill = nullptr;
    bool trillLooked = false;

    for (size_t i = 0; i < chord->notes().size(); ++i) {
        Note* note = chord->notes()[i];
        NoteEventList& events = ell[i];
        // Glissando start notes take only glissando events. Trills and articulations are not
        // applied to them.
        if (noteIsGlissandoStart(note)) {
            renderGlissando(events, note, graceOnBeatProportion, tremoloBefore);
            continue;
        }
        if (!trillLooked) {
            // The trill is searched once per chord, and only on pitched staves, when the first
            // non-glissando note is reached.
            trill = chord->staff()->isPitchedStaff(chord->tick()) ? findFirstTrill(chord) : nullptr;
            trillLooked = true;
        }
        if (trill) {
            renderNoteArticulation(events, note, false, trill->trillType(), trill->ornamentStyle());
            continue;
        }
        for (const Articulation* a : chord->articulations()) {
            if (!a->playArticulation()) {
                continue;
            }
            if (note->staff()->isPitchedStaff(note->tick())) {
                const OrnamentExcursion* row = findOrnamentExcursion(a->symId(), a->ornamentStyle());
                // Table ornaments use 64 and 8 as the fastest and slowest note rates. A successful
                // ornament skips that articulation's gate update, while a failed fit falls back to
                // it.
                if (row && renderNoteArticulation(events, note, false, row->noteTicks, row->prefix, row->body,
                                                  row->repeatBody, row->sustainLast, row->suffix, 64, 8, 0.0, false)) {
                    continue;
                }
            }
            // Runs for every note, so a chord's articulations lower gateTime once per note.
            // Because the built-in path takes a minimum, repeats change nothing there.
            updateGateTime(instrument, gateTime, a->articulationName(), context);
        }
    }
}

Trill* CompatMidiRender::findFirstTrill(Chord* chord)
{
    // Only the chord's interior is searched, one tick past its start to one before its end, so a
    // trill merely touching the chord's edges is missed.
    const int start = chord->tick().ticks() + 1;
    const int end = chord->tick().ticks() + chord->actualTicks().ticks() - 1;
    for (const interval_tree::Interval& i : chord->score()->spannerMap().findOverlapping(start, end)) {
        Spanner* s = i.value;
        if (s->type() == ElementType::TRILL && s->track() == chord->track() && s->playSpanner()) {
            return static_cast<Trill*>(s);
        }
    }
    return nullptr;
}

bool CompatMidiRender::noteIsGlissandoStart(const Note* note)
{
    for (const Spanner* s : note->spannerFor()) {
        if (s->type() == ElementType::GLISSANDO && s->endElement() && s->endElement()->type() == ElementType::NOTE) {
            return true;
        }
    }
    return false;
}

Glissando* CompatMidiRender::backGlissando(const Note* note)
{
    for (Spanner* s : note->spannerBack()) {
        if (s->type() == ElementType::GLISSANDO && s->startElement() && s->startElement()->type() == ElementType::NOTE) {
            return static_cast<Glissando*>(s);
        }
    }
    return nullptr;
}

bool CompatMidiRender::isGlissandoValid(const Glissando* glissando)
{
    const EngravingItem* start = glissando->startElement();
    const EngravingItem* end = glissando->endElement();
    if (!start || !end || start->type() != ElementType::NOTE || end->type() != ElementType::NOTE) {
        return false;
    }
    // A glissando counts as valid only between two notes on the same string.
    return static_cast<const Note*>(start)->string() == static_cast<const Note*>(end)->string();
}

bool CompatMidiRender::renderNoteArticulation(NoteEventList& events, Note* note, bool chromatic, TrillType trillType,
                                              OrnamentStyle ornamentStyle)
{
    SymId symbol = SymId::noSym;
    // Both plain and prall-prall trill lines use the trill row. Any other trill type renders
    // nothing and returns false.
    switch (trillType) {
    case TrillType::TRILL_LINE:
    case TrillType::PRALLPRALL_LINE:
        symbol = SymId::ornamentTrill;
        break;
    case TrillType::UPPRALL_LINE:
        symbol = SymId::ornamentUpPrall;
        break;
    case TrillType::DOWNPRALL_LINE:
        symbol = SymId::ornamentPrecompMordentUpperPrefix;
        break;
    default:
        return false;
    }
    return renderNoteArticulation(events, note, chromatic, symbol, ornamentStyle);
}

bool CompatMidiRender::renderNoteArticulation(NoteEventList& events, Note* note, bool chromatic, SymId articulationType,
                                              OrnamentStyle ornamentStyle)
{
    // Ornaments are only rendered on pitched staves.
    if (!note->staff()->isPitchedStaff(note->tick())) {
        return false;
    }
    const OrnamentExcursion* row = findOrnamentExcursion(articulationType, ornamentStyle);
    if (!row) {
        return false;
    }
    return renderNoteArticulation(events, note, chromatic, row->noteTicks, row->prefix, row->body, row->repeatBody,
                                  row->sustainLast, row->suffix, 64, 8, 0.0, false);
}

bool CompatMidiRender::renderNoteArticulation(NoteEventList& events, Note* note, bool chromatic, int requestedTicksPerNote,
                                              const std::vector<int>& prefix, const std::vector<int>& body, bool repeatp,
                                              bool sustainp, const std::vector<int>& suffix, int fastestFreq, int slowestFreq,
                                              double graceOnBeatProportion, bool tremoloBefore)
{
    if (!tremoloBefore) {
        // With tremoloBefore the ornament's events are appended to the tremolo events, otherwise
        // they replace the list.
        events.clear();
    }
    Chord* chord = note->chord();
    const int64_t tiedTicks = totalTiedNoteTicks(note);
    const int64_t chordTicks = chord->actualTicks().ticks();

    const Glissando* glissando = cmrOutgoingGlissando(note);
    const bool glissandoToNote = glissando && glissando->endElement() && glissando->endElement()->type() == ElementType::NOTE;
    // Grace notes emit no events here. They only take slots that reduce how much room is left for
    // the ornament's own notes.
    const int64_t graceBefore = glissandoToNote ? 0 : int64_t(chord->graceNotesBefore(false).size());
    const int64_t graceAfter = int64_t(chord->graceNotesAfter(false).size());
    const int64_t noteCount = graceBefore + int64_t(prefix.size() + body.size() + suffix.size()) + graceAfter;
    // fastestFreq and chordTicks are divisors below, so zero values fail here.
    if (noteCount < 1 || fastestFreq <= 0 || chordTicks <= 0) {
        return false;
    }

    const double tempo = chord->score()->multipliedTempo(chord->tick()).val();
    if (!cmrUsableDivisor(tempo, "the tempo of an ornament")) {
        return false;
    }
    // Capped so that an extreme tempo cannot overflow the int64 conversion.
    const int64_t ticksPerSecond = static_cast<int64_t>(std::min(tempo * kCmrQuarterTicks, 1.0e9));
    const int64_t shortest = ticksPerSecond / fastestFreq;
    int64_t requested = requestedTicksPerNote;
    int64_t ticksPerNote = std::max(requested, shortest);
    if (slowestFreq != 0) {
        const int64_t longest = ticksPerSecond / slowestFreq;
        // The requested note length is halved until it is no slower than slowestFreq allows.
        // Example: tempo value 0.5 gives 240 ticks per second and a longest of 30, so 120 becomes
        // 60 and then 30.
        while (requested > 0 && longest < requested) {
            requested /= 2;
            ticksPerNote = std::max(requested, shortest);
        }
    }
    // When the notes do not fit in the tied length, they are squeezed to an equal share. Failure
    // follows if the length was already the shortest, or if the squeeze goes below it under a
    // slowest bound. A slowestFreq of 0 allows any squeeze.
    if (noteCount * ticksPerNote > tiedTicks) {
        if (ticksPerNote == shortest) {
            return false;
        }
        ticksPerNote = tiedTicks / noteCount;
        if (slowestFreq != 0 && ticksPerNote < shortest) {
            return false;
        }
    }
    if (ticksPerNote <= 0) {
        return false;
    }

    // Positions and lengths in thousandths of a tick.
    const int64_t room = tiedTicks * 1000;
    const int64_t noteLen = ticksPerNote * 1000;
    const int64_t fixedNotes = graceBefore + int64_t(prefix.size() + suffix.size()) + graceAfter;
    const int64_t bodySize = int64_t(body.size());
    int64_t passes = 1;
    int64_t tail = 0;
    if (repeatp && bodySize > 0) {
        // The number of full body repeats that fit after the fixed notes. Example: a 480-tick
        // quarter and 60-tick notes for a two-step trill body give 480000 / 120000 = 4 passes and
        // a tail of 0.
        passes = (room - noteLen * fixedNotes) / (noteLen * bodySize);
        tail = sustainp ? room - (fixedNotes + passes * bodySize) * noteLen : 0;
    } else {
        tail = sustainp ? room - (fixedNotes + bodySize) * noteLen : 0;
    }

    const double velocity = note->ghost() ? 0.6 : 1.0;
    // Steps are semitones when chromatic. Otherwise chromaticPitchSteps turns them into pitch
    // offsets for this note.
    auto stepPitch = [&](int step) { return chromatic ? step : chromaticPitchSteps(note, note, step); };
    auto add = [&](int step, int64_t x, int64_t y, bool play = true, bool slide = false) {
        // Dividing thousandths of a tick by the chord's ticks gives thousandths of the chord, so
        // events of a tied note can run past 1000 into later tied chords.
        events.push_back(cmrNoteEvent(stepPitch(step), int(x / chordTicks), int(y / chordTicks), velocity, play, 0, slide));
    };
    // Consecutive equal steps merge into one longer event. For example, a prefix of 1,1,1,0
    // becomes one event three notes long and one event one note long.
    auto addRuns = [&](const std::vector<int>& steps, int64_t& x) {
        for (size_t i = 0; i < steps.size();) {
            size_t j = i;
            while (j < steps.size() && steps[j] == steps[i]) {
                ++j;
            }
            const int64_t len = int64_t(j - i) * noteLen;
            add(steps[i], x, len);
            x += len;
            i = j;
        }
    };

    int64_t x = 0;
    addRuns(prefix, x);

    if (bodySize >= 1) {
        // Any outgoing glissando takes this branch. If it is not valid, the body produces no
        // events but the call still returns true.
        if (glissando) {
            if (isGlissandoValid(glissando)) {
                const int64_t y = noteLen * bodySize;
                // h is a third of the body span, minus the on-beat grace proportion unless a
                // tremolo came first. The eased points spread over h.
                const int64_t h = static_cast<int64_t>((tremoloBefore ? 1.0 : 1.0 - graceOnBeatProportion) * double(y) * 0.33);
                const double easeIn = glissando->getProperty(Pid::EASE_IN_SPIN).toInt() / 100.0;
                const double easeOut = glissando->getProperty(Pid::EASE_OUT_SPIN).toInt() / 100.0;
                std::vector<int> points;
                EaseInOut(easeIn, easeOut).timeList(int(bodySize) - 1, int(std::min<int64_t>(h, INT32_MAX)), points);
                std::vector<int64_t> t(points.begin(), points.end());
                if (!t.empty()) {
                    t[0] = static_cast<int64_t>(double(t[0]) + graceOnBeatProportion * double(y));
                }
                if (t.size() >= 2) {
                    // Shifts every point after the first so the second lands at y - h. The first
                    // note holds until then, and the remaining steps fall in the last h.
                    const int64_t move = y - h - t[1];
                    for (size_t j = 1; j < t.size(); ++j) {
                        t[j] += move;
                    }
                    const Glissando* back = backGlissando(note);
                    const bool slideIn = back && isGlissandoValid(back) && !back->glissandoShift();
                    // The first step is silent for a tied-back note and slides only after an
                    // incoming same-string non-shift glissando. Every later step slides, and the
                    // last one absorbs the sustain tail.
                    add(body[0], t[0], t[1] - t[0], note->tieBack() == nullptr, slideIn);
                    for (size_t j = 1; j + 1 < body.size() && j + 1 < t.size(); ++j) {
                        add(body[j], t[j], t[j + 1] - t[j], true, true);
                    }
                    add(body.back(), t.back(), y + tail - t.back(), true, true);
                }
            }
        } else {
            // All passes but the last play the body plainly. The last pass stretches its final
            // note by the tail.
            for (int64_t pass = 0; pass < std::max<int64_t>(passes - 1, 0); ++pass) {
                for (int step : body) {
                    add(step, x, noteLen);
                    x += noteLen;
                }
            }
            for (size_t j = 0; j + 1 < body.size(); ++j) {
                add(body[j], x, noteLen);
                x += noteLen;
            }
            add(body.back(), x, noteLen + tail);
            x += noteLen + tail;
        }
    }

    // Suffix notes follow wherever x ended. The glissando branch does not advance x.
    addRuns(suffix, x);
    return true;
}

void CompatMidiRender::renderGlissando(NoteEventList& events, Note* notestart, double graceOnBeatProportion, bool tremoloBefore)
{
    for (Spanner* s : notestart->spannerFor()) {
        // Each playable glissando with pitch steps is rendered. Because each call clears the list
        // unless tremoloBefore is set, the last such glissando's events remain.
        if (s->type() != ElementType::GLISSANDO || !s->playSpanner()) {
            continue;
        }
        std::vector<int> steps;
        if (!Glissando::pitchSteps(s, steps)) {
            continue;
        }
        // Chromatic steps, a quarter per step if there is room, at most 16 steps per second, no
        // slowest limit, and the last step sustained.
        renderNoteArticulation(events, notestart, true, kCmrQuarterTicks, {}, steps, false, true, {}, 16, 0,
                               graceOnBeatProportion, tremoloBefore);
    }
}

void CompatMidiRender::updateGateTime(const Instrument* instrument, int& gateTime, const String& articulationName,
                                      const CompatMidiRendererInternal::Context& context)
{
    const auto& builtIn = CompatMidiRendererInternal::Context::s_builtInArticulationsValues;
    // With default articulations, a built-in value can only lower gateTime. Names not in the
    // built-in table go to the instrument.
    if (context.useDefaultArticulations) {
        auto it = builtIn.find(articulationName);
        if (it != builtIn.end()) {
            gateTime = std::min(gateTime, it->second.gateTime);
        } else {
            instrument->updateGateTime(&gateTime, articulationName);
        }
        return;
    }
    auto names = context.builtInArticulationsByInstrument.find(instrument->id());
    // Otherwise only instruments listed in the context are adjusted at all. For a listed name,
    // at() throws std::out_of_range if the built-in table lacks that name.
    if (names == context.builtInArticulationsByInstrument.end()) {
        return;
    }
    if (names->second.count(articulationName)) {
        gateTime = std::min(gateTime, builtIn.at(articulationName).gateTime);
    } else {
        instrument->updateGateTime(&gateTime, articulationName);
    }
}

int CompatMidiRender::totalTiedNoteTicks(const Note* note)
{
    Fraction total = note->chord()->actualTicks();
    const Note* n = note;
    // Sums the lengths along forward ties while each next chord lies later. Example: a quarter
    // tied to an eighth gives 480 + 240 = 720. The guard stops the walk on a broken tie chain.
    for (size_t guard = 0; guard < 100000; ++guard) {
        const Tie* tie = n->tieFor();
        const Note* next = tie ? tie->endNote() : nullptr;
        if (!next || !(next->chord()->tick() > n->chord()->tick())) {
            break;
        }
        total += next->chord()->actualTicks();
        n = next;
    }
    return total.ticks();
}
}
