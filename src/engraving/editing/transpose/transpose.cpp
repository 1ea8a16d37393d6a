/*
 * Transposition arithmetic and the undoable edits built on it. Pure helpers at the top turn
 * intervals into moves along the line of fifths and take keys and tpcs through them. The
 * score-level functions (key rewriting, instrument transposition changes, concert-pitch switches
 * and selection transposition) walk segments and tracks and push undo commands for key signatures,
 * written note spellings and chord symbols. Chord symbols move through TransposeHarmony and
 * TransposeHarmonyDiatonic; each flip() also reverses the stored amount, so the next call moves
 * back. Fret diagrams are respelled through their chord symbol, or through a temporary one named
 * from their fingering.
 */
#include "transpose.h"

#include <algorithm>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/quenor.h"
#include "engraving/editing/diagramcommands.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftype.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/style/style.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "global/log.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/utils.h"

using namespace tes::engraving;

namespace {
// Steps an interval moves a tpc along the line of fifths.
int transposeFifths(const Interval& interval)
{
    // Seven fifths make up a semitone's worth of line-of-fifths movement and twelve fifths span
    // seven letter steps, so a major second (1,2) gives 14 - 12 = 2 fifths, a fifth (4,7) gives 1,
    // and an octave (7,12) gives 0.
    return interval.chromatic * 7 - interval.diatonic * 12;
}
}

// Builds the interval from the tonic letter distance d and the key difference. c = x / 7 is the
// semitone count. For C to G, d = 4 and x = 49, so c = 7 and UP keeps (4,7). DOWN moves any upward
// result an octave down, giving (-3,-5). UP moves any downward result an octave up. CLOSEST goes
// down only past six semitones (x > 48), so C to F stays at (3,5).
Interval Transpose::keydiff2Interval(Key oKey, Key nKey, TransposeDirection dir)
{
    int d = tpc2step(key2Tpc(nKey)) - tpc2step(key2Tpc(oKey));
    const int x = d * 12 + (static_cast<int>(nKey) - static_cast<int>(oKey));
    int c = x / 7;
    // Thresholds on x are seven times semitone thresholds: x >= 7 means at least a semitone up,
    // and x > 48 means more than six up.
    if ((dir == TransposeDirection::CLOSEST && x > 48) || (dir == TransposeDirection::DOWN && x >= 7)) {
        d -= 7;
        c -= 12;
    } else if ((dir == TransposeDirection::CLOSEST && x < -48) || (dir == TransposeDirection::UP && x <= -7)) {
        d += 7;
        c += 12;
    }
    return Interval(d, c);
}

// Moves the key's tonic tpc by the interval's fifths, folds it into the plain window without
// double accidentals, then picks the key name through clampKey with the part's sharp or flat
// preference.
Key Transpose::transposeKey(Key key, const Interval& interval, PreferSharpFlat prefer)
{
    int tpc = key2Tpc(key);
    const int fifths = transposeFifths(interval);
    if (tpcIsValid(tpc) && fifths != 0) {
        tpc = clampEnharmonic(tpc + fifths, false);
    }
    PreferSharpFlat p = prefer;
    // A unison or whole octaves leaves the tonic where it is; dropping the preference stops
    // clampKey from respelling it, so C sharp major by an octave stays C sharp even when flats are
    // preferred.
    if (interval.chromatic % 12 == 0 && interval.diatonic % 7 == 0) {
        p = PreferSharpFlat::NONE;
    }
    return clampKey(tpc2Key(tpc), p);
}

// TPC_INVALID and moves of zero fifths come back unchanged. Otherwise the sum is folded by
// clampEnharmonic: E sharp (TPC_C + 11) up a major second becomes TPC_C + 13, kept with double
// sharps and folded to TPC_C + 1 without.
int Transpose::transposeTpc(int tpc, const Interval& interval, bool useDoubleSharpsFlats)
{
    const int fifths = transposeFifths(interval);
    if (tpc == TPC_INVALID || fifths == 0) {
        return tpc;
    }
    return clampEnharmonic(tpc + fifths, useDoubleSharpsFlats);
}

// Steps by letter inside the key. alter is how far the tpc stands from the key's own spelling of
// its step, and seven fifths make one chromatic alteration. In D major, F natural has alter -1; a
// step up lands on G (TPC_C + 1), and keeping the alteration gives TPC_C + 1 - 7, which is G flat.
int Transpose::transposeTpcDiatonicByKey(int tpc, int steps, Key key, bool keepAlterations, bool useDoubleSharpsFlats)
{
    if (tpc == TPC_INVALID) {
        return tpc;
    }
    int alter = 0;
    const int step = tpc2stepByKey(tpc, key, alter);
    const int t = step2tpcByKey(step + steps, key);
    return clampEnharmonic(keepAlterations ? t + alter * 7 : t, useDoubleSharpsFlats);
}

// Sets each note's written tpc (tpc2) from its concert tpc (tpc1) using the staff transposition at
// the tick. A chord without a staff is left untouched.
void Transpose::transposeChord(Chord* chord, const Fraction& tick)
{
    const Staff* staff = chord ? chord->staff() : nullptr;
    if (!staff) {
        return;
    }
    Interval interval = staff->transpose(tick);
    // A non-transposing staff writes concert pitch, so the written spelling simply copies tpc1.
    if (interval.isZero()) {
        for (Note* n : chord->notes()) {
            n->setTpc2(n->tpc1());
        }
        return;
    }
    // The staff transposition runs from written to sounding pitch; flipping it goes from concert
    // to written. A B-flat instrument's (-1,-2) becomes (1,2), so concert C is written as D.
    interval.flip();
    for (Note* n : chord->notes()) {
        n->setTpc2(transposeTpc(n->tpc1(), interval, true));
    }
}

// ---------------------------------------------------------------------------
// Undoable key and written-pitch updates
// ---------------------------------------------------------------------------

namespace {
// A staff without a staff type at the tick counts as pitched.
bool transposeStaffIsPercussion(const Staff* staff, const Fraction& tick)
{
    const StaffType* st = staff->staffType(tick);
    return st && st->group() == StaffGroup::PERCUSSION;
}

// The key that C major becomes under the interval, in the plain key window.
Key transposeKeyOfC(const Interval& interval)
{
    // Same folding as transposeKey applied to C major, with no sharp or flat preference: a whole
    // tone up gives D.
    int tpc = key2Tpc(Key::C);
    const int fifths = transposeFifths(interval);
    if (tpcIsValid(tpc) && fifths != 0) {
        tpc = clampEnharmonic(tpc + fifths, false);
    }
    return clampKey(tpc2Key(tpc), PreferSharpFlat::NONE);
}
}

// Rewrites the key signatures of staves [firstStaff, endStaff) between the ticks through undo. A
// negative startTick means 0 and a negative endTick means the score's end. With transposing set,
// each key's written key is derived from its concert key through the flipped instrument
// transposition; otherwise the written key equals the concert key. When the range starts at 0 and
// no key signature stands at tick 0, one is created.
void Transpose::transposeKeys(Score* score, staff_idx_t firstStaff, staff_idx_t endStaff, const Fraction& startTick,
                              const Fraction& endTick, bool transposing)
{
    if (!score) {
        return;
    }
    const Fraction start = startTick < Fraction(0, 1) ? Fraction(0, 1) : startTick;
    const bool toEnd = endTick < Fraction(0, 1);
    // Clamps the staff range to the staves that exist, so an endStaff past the last staff is
    // harmless.
    endStaff = std::min(endStaff, score->nstaves());
    for (staff_idx_t staffIdx = firstStaff; staffIdx < endStaff; ++staffIdx) {
        Staff* staff = score->staff(staffIdx);
        if (!staff || transposeStaffIsPercussion(staff, start)) {
            continue;
        }
        Part* part = staff->part();
        // Key signatures live on each staff's first voice track.
        const track_idx_t track = staffIdx * kVoices;
        bool createKey = (start == Fraction(0, 1));
        for (Segment* s = score->firstSegment(SegmentType::KeySig); s; s = s->next1(SegmentType::KeySig)) {
            if (!s->enabled() || s->tick() < start) {
                continue;
            }
            if (!toEnd && s->tick() >= endTick) {
                break;
            }
            EngravingItem* e = s->element(track);
            // Generated key signatures are skipped; only placed ones carry a key event to rewrite.
            if (!e || !e->isKeySig() || e->generated()) {
                continue;
            }
            KeySig* ks = static_cast<KeySig*>(e);
            const Fraction tick = s->tick();
            // Any non-generated key signature at tick 0, atonal ones included, means none is
            // created afterwards.
            if ((tick == Fraction(0, 1))) {
                createKey = false;
            }
            if (ks->keySigEvent().isAtonal()) {
                continue;
            }
            KeySigEvent ev = staff->keySigEvent(tick);
            Key written = ev.concertKey();
            Interval v = part ? part->instrument(tick)->transpose() : Interval();
            if (transposing && !v.isZero()) {
                v.flip();
                written = transposeKey(ev.concertKey(), v, part ? part->preferSharpFlat() : PreferSharpFlat::NONE);
            }
            ev.setKey(written);
            // Each rewrite is a separate ChangeKeySig command that keeps the signature's courtesy
            // setting.
            score->undo(new ChangeKeySig(ks, ev, ks->showCourtesy(), true));
        }
        Measure* first = score->firstMeasure();
        if (!createKey || !first) {
            continue;
        }
        // Gets or creates the key signature segment at tick 0 through undo, so the added segment
        // is also removed when the edit is undone.
        Segment* seg = first->undoGetSegmentR(SegmentType::KeySig, Fraction(0, 1));
        seg->setHeader(true);
        KeySig* ks = Factory::createKeySig(seg);
        ks->setTrack(track);
        const Interval v = part ? part->instrument(Fraction(-1, 1))->transpose() : Interval();
        if (!transposing) {
            const Key k = transposeKeyOfC(v);
            ks->setKey(k, k);
        } else {
            Key written = Key::C;
            if (!v.isZero()) {
                Interval flipped = v;
                flipped.flip();
                written = transposeKey(Key::C, flipped, part ? part->preferSharpFlat() : PreferSharpFlat::NONE);
            }
            ks->setKey(Key::C, written);
        }
        ks->setParent(seg);
        score->undoAddElement(ks);
    }
}

// Applies a changed instrument transposition to [startTick, endTick): a startTick of -1 means 0
// and a negative endTick means through the end. It first rewrites written keys in each score that
// shows the part at written pitch, then respells written notes and moves chord symbols. The part's
// instrument must already hold the new transposition, since it is read back from the staves.
void Transpose::transpositionChanged(Score* score, Part* part, const Interval& oldTransposition,
                                     const Fraction& startTick, const Fraction& endTick)
{
    if (!score || !part || part->staves().empty()) {
        return;
    }
    const Fraction start = startTick == Fraction(-1, 1) ? Fraction(0, 1) : startTick;
    const bool toEnd = endTick < Fraction(0, 1);
    Staff* firstStaff = part->staves().front();

    // Written keys, in every score that shows the part transposed.
    std::vector<Score*> done;
    // Linked staves can belong to several scores, and one score can hold more than one of them;
    // the done list makes sure each score's keys are rewritten once.
    for (Staff* ls : firstStaff->staffList()) {
        Score* s = ls->score();
        if (!s || std::find(done.begin(), done.end(), s) != done.end()) {
            continue;
        }
        done.push_back(s);
        // A score shown at concert pitch displays concert keys, which the transposition change
        // leaves alone.
        if (s->style().value(Sid::concertPitch).value<bool>()) {
            continue;
        }
        const Part* lp = ls->part();
        if (!lp || lp->staves().empty()) {
            continue;
        }
        // Works on the linked part's own staff indices in that score, which may differ from the
        // part's indices in the main score.
        transposeKeys(s, lp->startTrack() / kVoices, lp->endTrack() / kVoices, start, endTick, true);
    }

    // Written pitches.
    const SegmentType types = SegmentType::ChordRest | SegmentType::TimeTick;
    for (Segment* s = score->firstSegment(types); s; s = s->next1(types)) {
        if (s->tick() < start) {
            continue;
        }
        if (!toEnd && s->tick() >= endTick) {
            break;
        }
        // The first staff's transposition stands for every staff of the part, and it is read per
        // segment so later instrument changes inside the range are honoured.
        Interval v = firstStaff->transpose(s->tick());
        v.flip();
        // Chord symbols were written for the old transposition: they move by the difference.
        const Interval harmonyInterval(int8_t(v.diatonic + oldTransposition.diatonic),
                                       int8_t(v.chromatic + oldTransposition.chromatic));
        // Percussion is tested at the range start, not at each segment.
        for (Staff* staff : part->staves()) {
            if (transposeStaffIsPercussion(staff, start)) {
                continue;
            }
            const track_idx_t startTrack = staff->idx() * kVoices;
            for (track_idx_t track = startTrack; track < startTrack + kVoices; ++track) {
                // Chord symbols are attached per track, so each voice's annotations are scanned
                // for its own harmonies.
                for (EngravingItem* a : s->annotations()) {
                    if (a->type() != ElementType::HARMONY || a->track() != track) {
                        continue;
                    }
                    // Each linked copy is moved on its own, but only where its score shows written
                    // pitch; copies in concert-pitch scores keep their symbols, as the
                    // concert-pitch test case shows.
                    for (EngravingObject* o : a->linkList()) {
                        Score* ls = o->score();
                        if (ls && !ls->style().value(Sid::concertPitch).value<bool>()) {
                            score->undo(new TransposeHarmony(static_cast<Harmony*>(o), harmonyInterval, false));
                        }
                    }
                }
                EngravingItem* e = s->element(track);
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* chord = static_cast<Chord*>(e);
                auto respell = [&v](Note* n) {
                    // Through undoChangeProperty, so the respelling is undone with the rest of the
                    // command. Only tpc2 changes; tpc1 and the pitch stay.
                    n->undoChangeProperty(Pid::TPC2, transposeTpc(n->tpc1(), v, true));
                };
                // Grace notes are respelled as well as the chord's main notes.
                for (Chord* g : chord->graceNotes()) {
                    for (Note* n : g->notes()) {
                        respell(n);
                    }
                }
                for (Note* n : chord->notes()) {
                    respell(n);
                }
            }
        }
    }
}

// Finds where the instrument in force at tick ends: the first instrument entry, in the part's
// order, whose tick lies past it. With none, the change runs to the end of the score (endTick -1).
void Transpose::transpositionChanged(Score* score, Part* part, const Fraction& tick, const Interval& oldTransposition)
{
    if (!part) {
        return;
    }
    Fraction endTick(-1, 1);
    for (const auto& [t, instr] : part->instruments()) {
        (void)instr;
        if (t > tick.ticks()) {
            endTick = Fraction::fromTicks(t);
            break;
        }
    }
    transpositionChanged(score, part, oldTransposition, tick, endTick);
}

// ---------------------------------------------------------------------------
// Chord symbols
// ---------------------------------------------------------------------------

std::vector<EngravingObject*> TransposeHarmony::objectItems() const
{
    if (!m_harmony) {
        return {};
    }
    return { m_harmony };
}

// Moves the root and bass of every chord in the symbol, rebuilds its markup from the new name, and
// requests layout. Flipping m_interval at the end makes the next call move back, so the same
// method serves both directions.
void TransposeHarmony::flip(EditData*)
{
    if (!m_harmony) {
        return;
    }
    // Marks the realized (playback) harmony dirty before the spelling changes, so it is recomputed
    // from the new root and bass.
    m_harmony->realizedHarmony().cascadeDirty(true);
    for (HarmonyInfo* info : m_harmony->chords()) {
        // An absent bass is TPC_INVALID, which transposeTpc returns unchanged.
        info->setRootTpc(Transpose::transposeTpc(info->rootTpc(), m_interval, m_useDoubleSharpsFlats));
        info->setBassTpc(Transpose::transposeTpc(info->bassTpc(), m_interval, m_useDoubleSharpsFlats));
    }
    m_harmony->setXmlText(m_harmony->harmonyName());
    m_harmony->triggerLayout();
    m_interval.flip();
}

std::vector<EngravingObject*> TransposeHarmonyDiatonic::objectItems() const
{
    if (!m_harmony) {
        return {};
    }
    return { m_harmony };
}

namespace {
// Same arithmetic as Transpose::transposeTpcDiatonicByKey, but any tpc that fails tpcIsValid, not
// only TPC_INVALID, is returned as it is.
int transposeDiatonicInKey(int tpc, int steps, Key key, bool keepAlterations, bool useDoubleSharpsFlats)
{
    if (!tpcIsValid(tpc)) {
        return tpc;
    }
    int alter = 0;
    const int step = tpc2stepByKey(tpc, key, alter);
    const int t = step2tpcByKey(step + steps, key) + (keepAlterations ? alter * 7 : 0);
    return clampEnharmonic(t, useDoubleSharpsFlats);
}

// Without a staff the key is taken as C, and without a parent segment the key at tick 0 is used.
Key transposeHarmonyKey(const Harmony* h)
{
    const Staff* staff = h->staff();
    if (!staff) {
        return Key::C;
    }
    const Segment* seg = h->getParentSeg();
    return staff->keySigEvent(seg ? seg->tick() : Fraction(0, 1)).key();
}
}

// Like TransposeHarmony::flip but by letter steps within the key at the symbol's tick; negating
// m_steps makes the next call move back the same number of steps.
void TransposeHarmonyDiatonic::flip(EditData*)
{
    if (!m_harmony) {
        return;
    }
    m_harmony->realizedHarmony().cascadeDirty(true);
    const Key key = transposeHarmonyKey(m_harmony);
    for (HarmonyInfo* info : m_harmony->chords()) {
        info->setRootTpc(transposeDiatonicInKey(info->rootTpc(), m_steps, key, m_keepAlterations, m_useDoubleSharpsFlats));
        info->setBassTpc(transposeDiatonicInKey(info->bassTpc(), m_steps, key, m_keepAlterations, m_useDoubleSharpsFlats));
    }
    m_harmony->setXmlText(m_harmony->harmonyName());
    m_harmony->triggerLayout();
    m_steps = -m_steps;
}

namespace {
// The interval a chord symbol moves by: the requested one corrected for the instrument and
// staff transpositions at its tick.
Interval transposeHarmonyInterval(const EngravingItem* item, const Interval& interval)
{
    // Adds the instrument transposition and removes the staff transposition at the item's tick.
    // Where the staff transposes exactly like its instrument the two cancel and the requested
    // interval is used unchanged.
    Interval v = interval;
    const Fraction tick = item->tick();
    if (const Staff* staff = item->staff()) {
        const Interval instr = staff->part() ? staff->part()->instrument(tick)->transpose() : Interval();
        const Interval st = staff->transpose(tick);
        v.diatonic = int8_t(v.diatonic + instr.diatonic - st.diatonic);
        v.chromatic = int8_t(v.chromatic + instr.chromatic - st.chromatic);
    }
    return v;
}

// Clears the fingering through undo and reports a warning-level error through Quenor's static
// error fields, which callers must reset themselves, as the tests do.
void transposeFretDiagramFailed(FretDiagram* diagram)
{
    diagram->undoFretClear();
    Quenor::_error = TsError::TRANSPOSE_NO_FRET_DIAGRAM;
    Quenor::_errorIsWarning = true;
}
}

// The corrected interval is computed once from the given symbol and applied to each of its linked
// copies, each as its own undo command. In diatonic mode the interval is unused and the steps move
// the symbols.
void Transpose::transposeHarmony(Harmony* harmony, Score* score, const Interval& interval, TransposeMode mode, int steps,
                                 bool keepAlterations, bool useDoubleSharpsFlats)
{
    if (!harmony || !score) {
        return;
    }
    const Interval v = transposeHarmonyInterval(harmony, interval);
    for (EngravingObject* o : harmony->linkList()) {
        Harmony* h = static_cast<Harmony*>(o);
        if (mode == TransposeMode::DIATONICALLY) {
            score->undo(new TransposeHarmonyDiatonic(h, steps, useDoubleSharpsFlats, keepAlterations));
        } else {
            score->undo(new TransposeHarmony(h, v, useDoubleSharpsFlats));
        }
    }
    // Fret boxes list the score's chord symbols, so they are rebuilt after the names change.
    score->rebuildFretBox();
}


// Parses every candidate name to a tpc with the style's chord-symbol spelling (STANDARD when the
// style value is unset) and asks bestEnharmonicFit for the one that suits the key. Given A# and Bb
// it picks Bb in F and A# in B. When no tpc wins, as with unparsable names, the first name is
// returned as written; otherwise the winner is rendered again from its tpc rather than copied.
orva::String Transpose::findBestEnharmonicFit(const orva::StringList& names, Key key, const MStyle& style)
{
    if (names.empty()) {
        return orva::String();
    }
    const PropertyValue& sv = style.value(Sid::chordSymbolSpelling);
    const NoteSpellingType spelling = sv.isValid() ? sv.value<NoteSpellingType>() : NoteSpellingType::STANDARD;
    NoteCaseType noteCase = NoteCaseType::AUTO;
    std::vector<int> tpcs;
    tpcs.reserve(names.size());
    for (const orva::String& name : names) {
        size_t idx = 0;
        tpcs.push_back(convertNote(name, spelling, noteCase, idx));
    }
    const int best = bestEnharmonicFit(tpcs, key);
    if (best == Tpc::TPC_INVALID) {
        return names.front();
    }
    return tpc2name(best, spelling, noteCase, false, false);
}

// A diagram with a chord symbol has that symbol transposed through undo and then takes the stock
// fingering for its new name. A diagram without one gets a temporary symbol named from its
// fingering, which is moved and then used to look up the new fingering. Whenever no fingering fits
// the resulting name, the diagram is cleared with a warning.
void Transpose::transposeFretDiagram(FretDiagram* diagram, Score* score, const Interval& interval, TransposeMode mode,
                                     int steps, bool keepAlterations, bool useDoubleSharpsFlats)
{
    if (!diagram || !score) {
        return;
    }
    if (Harmony* h = diagram->harmony()) {
        transposeHarmony(h, score, interval, mode, steps, keepAlterations, useDoubleSharpsFlats);
        const orva::String name = h->plainText();
        // The fingering is looked up by the symbol's text after its transposition, so D comes out
        // of C moved a whole tone.
        if (diagram->patternsFromHarmony(name).empty()) {
            transposeFretDiagramFailed(diagram);
        } else {
            score->undo(new FretDataChange(diagram, name));
            score->rebuildFretBox();
        }
        return;
    }

    // Several names can fit one fingering; they are narrowed down to the one that suits the key at
    // the diagram's tick.
    const orva::StringList names = diagram->harmoniesFromPattern(diagram->patternFromDiagram());
    if (names.empty()) {
        transposeFretDiagramFailed(diagram);
        return;
    }
    Key key = Key::C;
    if (const Staff* staff = diagram->staff()) {
        const Segment* seg = diagram->segment();
        key = staff->keySigEvent(seg ? seg->tick() : Fraction(0, 1)).key();
    }
    diagram->setHarmony(findBestEnharmonicFit(names, key, score->style()));
    Harmony* h = diagram->harmony();
    // setHarmony is expected to create the symbol; without it there is nothing to move.
    ON_ASSERT_FAILED(h) {
        return;
    }
    // A temporary chord symbol that only names the chord: moved directly, not through undo.
    const Interval v = transposeHarmonyInterval(diagram, interval);
    // The temporary symbol's tpcs are set directly because it leaves the score again before the
    // command ends; undo only needs the fingering change.
    for (HarmonyInfo* info : h->chords()) {
        if (mode == TransposeMode::DIATONICALLY) {
            info->setRootTpc(transposeDiatonicInKey(info->rootTpc(), steps, key, keepAlterations, useDoubleSharpsFlats));
            info->setBassTpc(transposeDiatonicInKey(info->bassTpc(), steps, key, keepAlterations, useDoubleSharpsFlats));
        } else {
            info->setRootTpc(transposeTpc(info->rootTpc(), v, useDoubleSharpsFlats));
            info->setBassTpc(transposeTpc(info->bassTpc(), v, useDoubleSharpsFlats));
        }
    }
    h->setXmlText(h->harmonyName());
    const orva::String name = h->plainText();
    if (diagram->patternsFromHarmony(name).empty()) {
        transposeFretDiagramFailed(diagram);
        return;
    }
    // The fingering change is queued before the temporary symbol is removed and deleted, and the
    // diagram is left without a chord symbol, as the test expects.
    score->undo(new FretDataChange(diagram, name));
    diagram->remove(h);
    delete h;
    score->rebuildFretBox();
}

// Transposes just the given symbol, without visiting its linked copies or correcting for the
// instrument.
void Transpose::undoTransposeHarmony(Score* score, Harmony* harmony, const Interval& interval, bool useDoubleSharpsFlats)
{
    if (score && harmony) {
        score->undo(new TransposeHarmony(harmony, interval, useDoubleSharpsFlats));
    }
}

void Transpose::undoTransposeHarmonyDiatonic(Score* score, Harmony* harmony, int steps, bool useDoubleSharpsFlats,
                                             bool keepAlterations)
{
    if (score && harmony) {
        score->undo(new TransposeHarmonyDiatonic(harmony, steps, useDoubleSharpsFlats, keepAlterations));
    }
}

// Does nothing when the style already has the requested value. Otherwise the style change is
// recorded through undo, and every non-percussion staff whose part transposes, or has more than
// one instrument, gets its keys rewritten and its chord symbols moved by the staff transposition.
void Transpose::concertPitchChanged(Score* score, bool concertPitch)
{
    if (!score || score->style().value(Sid::concertPitch).value<bool>() == concertPitch) {
        return;
    }
    score->undoChangeStyleVal(Sid::concertPitch, concertPitch);
    Measure* last = score->lastMeasure();
    const Segment* lastSeg = last ? last->last() : nullptr;
    // The last segment's tick bounds the key rewrite; transposeKeys stops before any signature at
    // or after that tick.
    const Fraction end = lastSeg ? lastSeg->tick() : Fraction(0, 1);
    for (Staff* staff : score->staves()) {
        if (transposeStaffIsPercussion(staff, Fraction(0, 1))) {
            continue;
        }
        Part* part = staff->part();
        if (!part) {
            continue;
        }
        const Interval first = part->instrument(Part::MAIN_INSTRUMENT_TICK)->transpose();
        // A single non-transposing instrument needs no key or symbol changes. Parts with several
        // instruments are processed even when the first is non-transposing, since later ones may
        // transpose.
        if (first.isZero() && part->instruments().size() == 1) {
            continue;
        }
        const staff_idx_t idx = staff->idx();
        transposeKeys(score, idx, idx + 1, Fraction(0, 1), end, !concertPitch);

        const track_idx_t startTrack = idx * kVoices;
        for (Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
            // Switching to concert pitch applies the staff transposition as it is, so a B-flat
            // staff's (-1,-2) takes a written D to C. Switching to written pitch flips it, taking
            // C to D.
            Interval v = staff->transpose(s->tick());
            if (!concertPitch) {
                v.flip();
            }
            // A copy: the transposition may relink or re-lay the annotations.
            const std::vector<EngravingItem*> annotations = s->annotations();
            for (EngravingItem* a : annotations) {
                if (!a->isHarmony() || a->track() < startTrack || a->track() >= startTrack + kVoices) {
                    continue;
                }
                for (EngravingObject* o : a->linkList()) {
                    Harmony* h = static_cast<Harmony*>(o);
                    // Only copies on this same staff are moved; copies on other linked staves are
                    // handled when the loop reaches those staves.
                    if (h->staff() == a->staff()) {
                        undoTransposeHarmony(score, h, v, true);
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Transposing the selection
// ---------------------------------------------------------------------------

namespace {
// Upper bound for the interval index given to transpose in the non-diatonic modes.
constexpr int kTransposeIntervalCount = int(Interval::allIntervals.size());

// A staff is left out when it is percussion at the tick, or when its primary staff is percussion
// at the start of the score.
bool transposeStaffExcluded(const Staff* staff, const Fraction& tick)
{
    if (transposeStaffIsPercussion(staff, tick)) {
        return true;
    }
    const Staff* primary = staff->primaryStaff();
    return primary && transposeStaffIsPercussion(primary, Fraction(0, 1));
}

// The key signature that opens a system repeats the key in force; it is no change of its own.
bool transposeIsFirstSystemKeySig(const KeySig* ks)
{
    // Only a signature whose parent is a header segment of a system's first measure qualifies;
    // anything else, or an unplaced signature, returns false.
    const EngravingObject* p = ks->explicitParent();
    const Segment* seg = p && p->isSegment() ? static_cast<const Segment*>(p) : nullptr;
    const Measure* m = seg ? seg->measure() : nullptr;
    const System* sys = m ? m->system() : nullptr;
    return sys && sys->firstMeasure() == m && seg->header();
}

// Dispatches one note by mode. The bool passed as trKeys is handed to the note's diatonic
// transposition as its second argument, and the returned bool is the note's own success.
bool transposeOneNote(Note* n, TransposeMode mode, int steps, bool trKeys, bool useDouble, const Interval& interval)
{
    if (mode == TransposeMode::DIATONICALLY) {
        return n->transposeDiatonic(steps, trKeys, useDouble);
    }
    return n->transpose(interval, useDouble);
}
}

void Transpose::transposeNote(Note* note, TransposeMode mode, int steps, bool keepAlterations, bool useDoubleSharpsFlats,
                              const Interval& interval)
{
    if (note) {
        transposeOneNote(note, mode, steps, keepAlterations, useDoubleSharpsFlats, interval);
    }
}

// Transposes the current selection and returns false when the score is missing, the interval index
// is out of range, or any note reports failure. With a list selection only the listed notes, and
// with chordNames the chord symbols and fret diagrams, are moved. With a range the chords, grace
// notes, key signatures and chord symbols of the selected staves and voices are moved. By key, the
// interval is derived from the first pitched staff's concert key at the range start.
bool Transpose::transpose(Score* score, TransposeMode mode, TransposeDirection direction, Key trKey, int transposeInterval,
                          bool trKeys, bool transposeChordNames, bool useDoubleSharpsFlats)
{
    if (!score) {
        return false;
    }
    if (mode != TransposeMode::DIATONICALLY && (transposeInterval < 0 || transposeInterval >= kTransposeIntervalCount)) {
        LOGE() << "transpose: interval number " << transposeInterval << " refused";
        return false;
    }
    Selection& sel = score->selection();
    const bool range = sel.isRange();
    // Only a range gives staff and tick bounds; with any other selection the staff loops below are
    // empty.
    const staff_idx_t startStaff = range ? sel.staffStart() : 0;
    const staff_idx_t endStaff = range ? sel.staffEnd() : 0;
    const Fraction startTick = range ? sel.tickStart() : Fraction(0, 1);

    Interval interval;
    int steps = 0;
    bool keys = trKeys;
    bool chordNames = transposeChordNames;
    if (mode == TransposeMode::DIATONICALLY) {
        // In diatonic mode transposeInterval is a step count, negated for DOWN, and key signatures
        // are never changed.
        steps = direction == TransposeDirection::DOWN ? -transposeInterval : transposeInterval;
        keys = false;
    } else {
        if (mode == TransposeMode::BY_INTERVAL) {
            interval = Interval::allIntervals[transposeInterval];
            if (direction == TransposeDirection::DOWN) {
                interval.flip();
            }
        } else {
            // Without a pitched staff in the range, or without a range at all, the current key is
            // taken as C.
            Key current = Key::C;
            for (staff_idx_t i = startStaff; i < endStaff; ++i) {
                const Staff* st = score->staff(i);
                if (st && st->isPitchedStaff(startTick)) {
                    current = st->keySigEvent(startTick).concertKey();
                    break;
                }
            }
            // Asking for the key already in force: CLOSEST leaves the score as it is and reports
            // success, while UP and DOWN move a whole octave.
            if (trKey == current) {
                if (direction == TransposeDirection::CLOSEST) {
                    return true;
                }
                interval = direction == TransposeDirection::DOWN ? Interval(-7, -12) : Interval(7, 12);
            } else {
                interval = keydiff2Interval(current, trKey, direction);
            }
        }
        // By whole octaves spellings and key names do not change, so chord symbols and keys are
        // left alone.
        if (mode == TransposeMode::BY_INTERVAL && interval.chromatic % 12 == 0) {
            chordNames = false;
            keys = false;
        }
        // Key signatures are only rewritten for range selections.
        keys = keys && range;
    }

    bool result = true;
    // A chord symbol of a fretboard diagram is handled through its diagram, once: when the
    // diagram is itself in a selection list, it is handled when met.
    std::vector<FretDiagram*> fretDone;
    // Routes an annotation: a plain chord symbol is transposed directly, one belonging to a fret
    // diagram goes through its diagram. The fretDone list keeps a diagram reached both itself and
    // through its symbol from being transposed twice.
    auto harmony = [&](EngravingItem* e) {
        FretDiagram* fd = nullptr;
        if (e->type() == ElementType::FRET_DIAGRAM) {
            fd = static_cast<FretDiagram*>(e);
        } else if (e->isHarmony()) {
            EngravingObject* p = e->explicitParent();
            if (p && p->type() == ElementType::FRET_DIAGRAM) {
                fd = static_cast<FretDiagram*>(p);
            } else {
                // The diatonic keep-alterations flag passed on here is trKeys as given, not the
                // adjusted keys value.
                transposeHarmony(static_cast<Harmony*>(e), score, interval, mode, steps, trKeys, useDoubleSharpsFlats);
                return;
            }
        }
        if (!fd || std::find(fretDone.begin(), fretDone.end(), fd) != fretDone.end()) {
            return;
        }
        fretDone.push_back(fd);
        transposeFretDiagram(fd, score, interval, mode, steps, trKeys, useDoubleSharpsFlats);
    };

    if (sel.isList()) {
        // uniqueElements is used so an element listed more than once is transposed once.
        for (EngravingItem* e : sel.uniqueElements()) {
            const Staff* st = e->staff();
            if (!st || transposeStaffExcluded(st, e->tick())) {
                continue;
            }
            if (e->isNote()) {
                // The call comes before && so every note is transposed even after an earlier one
                // failed; result only records that some note failed.
                result = transposeOneNote(static_cast<Note*>(e), mode, steps, trKeys, useDoubleSharpsFlats, interval) && result;
            } else if (chordNames) {
                harmony(e);
            }
        }
        return result;
    }

    std::vector<track_idx_t> tracks;
    std::vector<const Staff*> taken;
    for (staff_idx_t i = startStaff; i < endStaff; ++i) {
        const Staff* st = score->staff(i);
        if (!st || transposeStaffExcluded(st, Fraction(0, 1))) {
            continue;
        }
        bool linkedTaken = false;
        // A staff linked to one already taken is skipped, so linked copies of the same music are
        // not transposed twice; the links carry the change.
        for (const Staff* ls : st->staffList()) {
            if (std::find(taken.begin(), taken.end(), ls) != taken.end()) {
                linkedTaken = true;
            }
        }
        if (linkedTaken) {
            continue;
        }
        taken.push_back(st);
        for (voice_idx_t v = 0; v < kVoices; ++v) {
            const track_idx_t t = i * kVoices + v;
            // Voices removed by the selection filter are not transposed.
            if (score->selectionFilter().canSelectVoice(t)) {
                tracks.push_back(t);
            }
        }
    }

    Segment* s1 = sel.startSegment();
    if (!s1) {
        return result;
    }
    if (s1->measure() && s1->measure()->isMMRest()) {
        // Measures shown as one multi-measure rest hold no chords themselves; the walk starts from
        // the real segment at the same tick.
        if (Segment* real = score->tick2segment(s1->tick(), true, s1->segmentType(), false)) {
            s1 = real;
        }
    }
    // A range starting at a measure's first tick starts at that measure's first segment, so key
    // signatures and other segments before the first chord are included.
    if (s1->rtick() == Fraction(0, 1) && s1->measure()) {
        s1 = s1->measure()->first();
    }
    Segment* s2 = sel.endSegment();
    const SelectionFilter& filter = score->selectionFilter();
    const bool chordSymbols = filter.isFiltered(ElementsSelectionFilterTypes::CHORD_SYMBOL)
                              || filter.isFiltered(ElementsSelectionFilterTypes::FRET_DIAGRAM);
    // s2 is excluded; a null end segment means the walk runs to the end of the score.
    for (Segment* s = s1; s && s != s2; s = s->next1()) {
        if (!s->enabled()) {
            continue;
        }
        for (track_idx_t track : tracks) {
            const Staff* st = score->staff(track / kVoices);
            if (!st || transposeStaffIsPercussion(st, s1->tick())) {
                continue;
            }
            EngravingItem* e = s->element(track);
            if (!e) {
                continue;
            }
            if (e->isChord()) {
                Chord* chord = static_cast<Chord*>(e);
                const std::vector<Note*> notes = chord->notes();
                for (size_t i = 0; i < notes.size(); ++i) {
                    // In multi-note chords the selection filter may keep only some note positions,
                    // such as the top or bottom note.
                    if (filter.canSelectNoteIdx(i, notes.size(), sel.rangeContainsMultiNoteChords())) {
                        result = transposeOneNote(notes[i], mode, steps, trKeys, useDoubleSharpsFlats, interval) && result;
                    }
                }
                for (Chord* g : chord->graceNotes()) {
                    for (Note* n : g->notes()) {
                        result = transposeOneNote(n, mode, steps, trKeys, useDoubleSharpsFlats, interval) && result;
                    }
                }
            } else if (e->isKeySig() && keys) {
                KeySig* ks = static_cast<KeySig*>(e);
                // The signature at the range start counts as the key in force and is moved, unless
                // it only repeats the key at the head of a system; later ones are moved only when
                // they change the key.
                const bool first = s->tick() == s1->tick() && !transposeIsFirstSystemKeySig(ks);
                if ((first || ks->isChange()) && !ks->keySigEvent().isAtonal()) {
                    // The concert key moves by the interval's fifths and is folded into the plain
                    // window with no sharp or flat preference.
                    const int tpc = clampEnharmonic(key2Tpc(ks->keySigEvent().concertKey()) + transposeFifths(interval), false);
                    const Key nKey = clampKey(tpc2Key(tpc), PreferSharpFlat::NONE);
                    KeySigEvent ev = ks->keySigEvent();
                    // A signature marking an instrument change keeps its concert key unless it
                    // stands at the range start; it is still passed through undoChangeKeySig with
                    // its event unchanged.
                    if (!(ev.forInstrumentChange() && !first)) {
                        ev.setConcertKey(nKey);
                    }
                    score->undoChangeKeySig(ks->staff(), s->tick(), ev);
                }
            }
        }
        // Chord symbols are only moved when chord names are wanted and the selection filter lets
        // chord symbols or fret diagrams through.
        if (chordNames && chordSymbols) {
            const std::vector<EngravingItem*> annotations = s->annotations();
            for (EngravingItem* a : annotations) {
                if (std::find(tracks.begin(), tracks.end(), a->track()) != tracks.end()) {
                    harmony(a);
                }
            }
        }
    }

    // A range from the start of the score gives each selected staff without a key signature at
    // tick 0 a new one: C major moved by the interval. Only the first-voice tracks carry key
    // signatures.
    if (keys && s1->tick() == Fraction(0, 1)) {
        Measure* first = score->firstMeasure();
        for (track_idx_t track : tracks) {
            if (track % kVoices != 0 || !first) {
                continue;
            }
            Segment* seg = first->undoGetSegmentR(SegmentType::KeySig, Fraction(0, 1));
            if (seg->element(track)) {
                continue;
            }
            KeySig* ks = Factory::createKeySig(seg);
            ks->setTrack(track);
            const Key k = transposeKeyOfC(interval);
            ks->setKey(k, k);
            ks->setParent(seg);
            score->undoAddElement(ks);
        }
    }
    return result;
}

// Only the sign of n is used: each call moves the selection by interval index 1 of
// Interval::allIntervals, up or down, with keys and chord symbols and without double sharps or
// flats.
void Transpose::transposeSemitone(Score* score, int n)
{
    if (!score || n == 0) {
        return;
    }
    const TransposeDirection dir = n < 1 ? TransposeDirection::DOWN : TransposeDirection::UP;
    if (transpose(score, TransposeMode::BY_INTERVAL, dir, Key::C, 1, true, true, false)) {
        score->setSelectionChanged(true);
    } else {
        LOGD("Score::transposeSemitone: failed");
    }
}

// Moves the selection one letter step up or down within the key, keeping alterations and allowing
// double sharps and flats. An empty selection changes nothing and sets no flags, as the tests
// check.
void Transpose::transposeDiatonicAlterations(Score* score, TransposeDirection direction)
{
    if (!score || score->selection().isNone()) {
        return;
    }
    transpose(score, TransposeMode::DIATONICALLY, direction, Key::C, 1, true, true, true);
    // A pitch edit like moving a note up or down: the moved note is played.
    score->setPlayNote(true);
    // Play and selection-changed are set even when some note reported failure.
    score->setSelectionChanged(true);
}
