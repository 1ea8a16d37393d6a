#include "note.h"

#include "engraving/editing/transpose/transpose.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/modularity/ioc.h"
#include "global/realfn.h"
#include "global/translation.h"
#include "draw/types/fontmetrics.h"

#include "engraving/rendering/iscorerenderer.h"

#include "accidental.h"
#include "actionicon.h"
#include "bagpipeembellishment.h"
#include "articulation.h"
#include "chord.h"
#include "chordline.h"
#include "editdata.h"
#include "glissando.h"
#include "notehead.h"
#include "sline.h"
#include "drumset.h"
#include "factory.h"
#include "instrument.h"
#include "interval.h"
#include "key.h"
#include "laissezvib.h"
#include "linkedobjects.h"
#include "measure.h"
#include "notedot.h"
#include "noteline.h"
#include "noteheadtable.h"
#include "parenthesis.h"
#include "part.h"
#include "guitarbend.h"
#include "input.h"
#include "noteentry.h"
#include "partialtie.h"
#include "pitchspelling.h"
#include "quenor.h"
#include "score.h"
#include "segment.h"
#include "select.h"
#include "selectionfilter.h"
#include "spanner.h"
#include "staff.h"
#include "stafftype.h"
#include "tie.h"
#include "utils.h"
#include "engraving/editing/link.h"
#include "engraving/rendering/score/horizontalspacing.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;

namespace {
// Replaces NaN or infinity by 0, so positions and metric sums built from layout data or glyph
// boxes stay finite; the head metrics, tie attach points and staff coordinates below all pass
// through it.
double noteFiniteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

//! The remainder of a division, never negative.
int noteMod(int a, int b)
{
    const int r = a % b;
    // C++ % takes the sign of a: noteMod(-3, 12) finds r = -3 and returns 9, while noteMod(15, 12)
    // returns 3. b must not be 0; every call in this file passes 12.
    return r < 0 ? r + b : r;
}

//! A tablature staff whose type does not show fingering has no place for one.
bool noteHidesTabFingering(const Note* n)
{
    // No staff or no staff type at the note's tick means fingering is kept; only a tab staff type
    // with tab fingering switched off gives true. The copy constructor, acceptDrop and the
    // fingering drop all use this test.
    const Staff* st = n->staff();
    const StaffType* type = st ? st->staffType(n->tick()) : nullptr;
    return type && type->isTabStaff() && !type->showTabFingering();
}
}

// ---------------------------------------------------------------------------------------------
// Construction

Note::LayoutData::LayoutData()
    : cachedNoteheadSym(SymId::noSym), cachedSymNull(SymId::noSym)
{
}

// A fresh note gets one default play event, so m_playEvents[0] exists before any on or off time is
// edited and accessibleInfo finds a first event.
Note::Note(Chord* parent)
    : EngravingItem(ElementType::NOTE, parent, ElementFlag::MOVABLE)
{
    m_playEvents.push_back(NoteEvent());
}

// Copies every note field from other; with link set and a score present, the copy itself, each
// cloned m_el child and any cloned laissez vibrer or partial tie are joined to their sources by
// Link commands recorded through the score's undo, while the accidental, the dots and a plain tie
// are copied without links.
Note::Note(const Note& other, bool link)
    : EngravingItem(other, link), m_mark(other.m_mark)
{
    if (link && score()) {
        score()->undo(new Link(this, const_cast<Note*>(&other)));
    }
    m_subchannel = other.m_subchannel;
    m_line = other.m_line;
    m_fret = other.m_fret;
    m_string = other.m_string;
    m_fretConflict = other.m_fretConflict;
    m_displayFret = other.m_displayFret;
    // Item layout: harmonics
    m_harmonic = other.m_harmonic;
    m_harmonicFret = other.m_harmonicFret;
    m_pitch = other.m_pitch;
    m_centOffset = other.m_centOffset;
    m_tpc[0] = other.m_tpc[0];
    m_tpc[1] = other.m_tpc[1];
    m_ghost = other.m_ghost;
    m_dead = other.m_dead;
    m_hidden = other.m_hidden;
    m_dotsHidden = other.m_dotsHidden;
    m_play = other.m_play;
    m_tuning = other.m_tuning;
    m_veloType = other.m_veloType;
    m_userVelocity = other.m_userVelocity;
    m_headScheme = other.m_headScheme;
    m_headGroup = other.m_headGroup;
    m_headType = other.m_headType;
    m_userMirror = other.m_userMirror;
    m_isSmall = other.m_isSmall;
    m_userDotPosition = other.m_userDotPosition;
    m_fixed = other.m_fixed;
    m_fixedLine = other.m_fixedLine;
    m_hasHeadParentheses = other.m_hasHeadParentheses;
    m_hideGeneratedParentheses = other.m_hideGeneratedParentheses;

    // add() files the clone as m_accidental and resets m_centOffset from the accidental's type, so
    // for a note with an accidental the cents copied above are replaced by the sign's own value.
    if (other.m_accidental) {
        add(other.m_accidental->clone());
    }
    // The test uses the copy's own staff at its tick; on a tab that hides fingering, fingering
    // children are left out of the copy rather than cloned.
    const bool hideFingering = noteHidesTabFingering(this);
    for (EngravingItem* e : other.m_el) {
        if (hideFingering && e->type() == ElementType::FINGERING) {
            continue;
        }
        EngravingItem* ce = e->clone();
        if (link && score()) {
            score()->undo(new Link(ce, e));
        }
        add(ce);
    }
    m_playEvents = other.m_playEvents;

    if (Tie* t = other.m_tieFor) {
        // A laissez vibrer or partial tie concerns only this note, so the clone is parented here
        // and gets this note as start and this note's tick; the destructor later deletes it as
        // owned.
        if (t->type() == ElementType::LAISSEZ_VIB || t->type() == ElementType::PARTIAL_TIE) {
            Tie* nt = t->clone();
            nt->setParent(this);
            nt->setStartNote(this);
            nt->setTick(tick());
            if (link && score()) {
                score()->undo(new Link(nt, t));
            }
            m_tieFor = nt;
        } else {
            // A plain tie's end note belongs to the source's neighbour; the copy dangles
            // until it is connected again.
            Tie* nt = Factory::copyTie(*t);
            // The copy gets neither a parent nor a Link, so it is the destructor's second branch,
            // for parentless ties that start at this note, that deletes it.
            nt->setStartNote(this);
            nt->setTick(tick());
            nt->setEndNote(nullptr);
            m_tieFor = nt;
        }
    }
    // Only an incoming partial tie is copied; an incoming plain tie belongs to the previous note,
    // so the copy's m_tieBack is not set from it here.
    if (Tie* t = other.m_tieBack; t && t->type() == ElementType::PARTIAL_TIE) {
        Tie* nt = t->clone();
        nt->setParent(this);
        nt->setEndNote(this);
        nt->setTick(tick());
        if (link && score()) {
            score()->undo(new Link(nt, t));
        }
        m_tieBack = nt;
    }
    // Dots are copied through the factory rather than cloned, and add() appends each one to m_dots
    // in the source's order.
    for (NoteDot* d : other.m_dots) {
        add(Factory::copyNoteDot(*d));
    }
    // The copy never starts as a drop target, whatever the source's flag was.
    setFlag(ElementFlag::DROP_TARGET, false);
}

Note::~Note()
{
    // A note deleted while its chord still lists it must not stay behind as a dangling entry.
    if (Chord* c = chord()) {
        std::erase(c->notes(), this);
    }
    // Owned children go first: the accidental, every m_el element and, below, the ties and dots.
    // Each pointer is set to null after deletion so the later steps of the destructor see null
    // rather than freed memory.
    delete m_accidental;
    m_accidental = nullptr;
    for (EngravingItem* e : m_el) {
        delete e;
    }
    m_el.clear();
    // An outgoing tie parented to this note is owned here, and add() parents every tie it files.
    // Before deletion its end note's m_tieBack is cleared, but only when it still points at this
    // very tie, so an end note already tied to something else keeps that tie.
    if (m_tieFor && m_tieFor->explicitParent() == this) {
        if (Note* end = m_tieFor->endNote(); end && end->m_tieBack == m_tieFor) {
            end->m_tieBack = nullptr;
        }
        delete m_tieFor;
    } else if (m_tieFor && m_tieFor->startNote() == this) {
        // A plain tie without a parent is owned by its start note as well.
        if (!m_tieFor->explicitParent()) {
            if (Note* end = m_tieFor->endNote(); end && end->m_tieBack == m_tieFor) {
                end->m_tieBack = nullptr;
            }
            delete m_tieFor;
        }
    }
    // A tie that starts here but has another parent, or that starts elsewhere, is left alive; only
    // this note's pointer to it is dropped.
    m_tieFor = nullptr;
    if (m_tieBack) {
        // An incoming tie parented here, such as a partial tie filed by add(), is deleted; a plain
        // incoming tie parented elsewhere survives with a null end note.
        if (m_tieBack->explicitParent() == this) {
            delete m_tieBack;
        } else if (m_tieBack->endNote() == this) {
            // The previous note keeps the tie; it must not point here any more.
            m_tieBack->setEndNote(nullptr);
        }
        m_tieBack = nullptr;
    }
    // Dots are owned outright and deleted without undo.
    for (NoteDot* d : m_dots) {
        delete d;
    }
    m_dots.clear();
}

Note* Note::clone() const
{
    // An unlinked copy: the copy constructor with link false records no Link commands.
    return new Note(*this, false);
}

Chord* Note::chord() const
{
    // A note whose parent is anything other than a chord reports no chord, which is why most
    // methods below test chord() before using it.
    EngravingObject* p = parent();
    return (p && p->isChord()) ? static_cast<Chord*>(p) : nullptr;
}

bool Note::isGrace() const
{
    // Any chord note type other than NORMAL counts as grace; a note with no chord is never grace.
    const Chord* c = chord();
    return c && c->noteType() != NoteType::NORMAL;
}

NoteType Note::noteType() const
{
    const Chord* c = chord();
    // Reads the chord's type; without a chord the answer is NORMAL, matching isGrace().
    return c ? c->noteType() : NoteType::NORMAL;
}

void Note::setIsTrillCueNote(bool v)
{
    // The note keeps its own flag and also copies it to its chord, so the chord's flag follows
    // whichever of its notes was set last.
    m_isTrillCueNote = v;
    if (Chord* c = chord()) {
        c->setIsTrillCueNote(v);
    }
}

bool Note::onDrumStaff() const
{
    // Without a chord the staff is asked at tick 0; without a staff the answer is false.
    const Staff* st = staff();
    const Chord* c = chord();
    return st && st->isDrumStaff(c ? c->tick() : Fraction(0, 1));
}

// ---------------------------------------------------------------------------------------------
// Pitch and spelling

void Note::setPitch(int val, bool notify)
{
    // An unchanged value returns at once, so neither the playlist is dirtied nor a name change
    // announced. Only with notify set and a score present is the playlist marked dirty.
    if (m_pitch == val) {
        return;
    }
    m_pitch = val;
    if (notify && score()) {
        score()->setPlaylistDirty();
        notifyAboutNameChanged();
    }
}

void Note::setPitch(int pitch, int tpc1, int tpc2)
{
    // Both spellings are stored as given, without validation, before the pitch; the pitch always
    // goes through the notifying setPitch.
    m_tpc[0] = tpc1;
    m_tpc[1] = tpc2;
    setPitch(pitch, true);
}

int Note::tpc() const
{
    // m_tpc[0] is the spelling shown in concert-pitch mode and m_tpc[1] the one shown otherwise;
    // the readers and writers below pick the slot by the same test.
    return concertPitch() ? m_tpc[0] : m_tpc[1];
}

void Note::setTpc(int v)
{
    // An invalid value fails the assertion and leaves both spellings unchanged. Only the slot of
    // the current mode is written; the other spelling is not recomputed, so callers needing both
    // in step use setPitch(pitch, tpc1, tpc2) or setTpcFromPitch.
    ON_ASSERT_FAILED(tpcIsValid(v)) {
        return;
    }
    m_tpc[concertPitch() ? 0 : 1] = v;
}

namespace {
Fraction noteChordTick(const Note* n)
{
    // Returns a tick of -1 when there is no chord; noteKey then falls back to C and the instrument
    // lookup receives that tick.
    const Chord* c = n->chord();
    return c ? c->tick() : Fraction(-1, 1);
}

Interval noteStaffTransposition(const Note* n, const Fraction& tick)
{
    // Without part or instrument the default Interval comes back, which callers test with isZero()
    // before transposing.
    const Part* p = n->part();
    const Instrument* i = p ? p->instrument(tick) : nullptr;
    return i ? i->transpose() : Interval();
}

Key noteKey(const Note* n, const Fraction& tick, bool concert)
{
    // Falls back to C without a staff or chord and when the key signature event gives INVALID;
    // concert picks the event's concert key over its written key.
    const Staff* st = n->staff();
    if (!st || !n->chord()) {
        return Key::C;
    }
    const KeySigEvent ev = st->keySigEvent(tick);
    const Key k = concert ? ev.concertKey() : ev.key();
    return k == Key::INVALID ? Key::C : k;
}
}

void Note::setTpcFromPitch()
{
    // The concert spelling comes from the pitch in the concert key at the chord's tick, preferring
    // the nearest spelling; the other spelling is that result moved against the instrument's
    // transposition (flip), or a copy for a zero interval.
    const Fraction tick = noteChordTick(this);
    m_tpc[0] = pitch2tpc(m_pitch, noteKey(this, tick, true), Prefer::Nearest);
    Interval iv = noteStaffTransposition(this, tick);
    if (iv.isZero()) {
        m_tpc[1] = m_tpc[0];
    } else {
        iv.flip();
        m_tpc[1] = Transpose::transposeTpc(m_tpc[0], iv, true);
    }
}

NoteVal Note::noteVal() const
{
    // Packs pitch, user velocity, both spellings, fret, string and head group; setNval reads the
    // same fields back.
    NoteVal nval;
    nval.pitch = m_pitch;
    nval.velocity = m_userVelocity;
    nval.tpc1 = m_tpc[0];
    nval.tpc2 = m_tpc[1];
    nval.fret = m_fret;
    nval.string = m_string;
    nval.headGroup = m_headGroup;
    return nval;
}

void Note::setNval(const NoteVal& nval, Fraction tick)
{
    // setPitch runs first, so the pitch changes even when the spellings below have to be worked
    // out.
    setPitch(nval.pitch);
    m_userVelocity = nval.velocity;
    m_fret = nval.fret;
    m_string = nval.string;
    m_tpc[0] = nval.tpc1;
    m_tpc[1] = nval.tpc2;
    // A tick of -1 means the chord's tick; without a chord it stays -1 and goes on to the
    // transposition and key lookups.
    if (tick == Fraction(-1, 1) && chord()) {
        tick = chord()->tick();
    }
    const Interval iv = noteStaffTransposition(this, tick);
    // A missing concert spelling is taken from the written one moved by the instrument interval,
    // or, when both are missing, spelled from the pitch in the concert key. This must run before
    // the written spelling is filled, since that is derived from m_tpc[0].
    if (nval.tpc1 == TPC_INVALID) {
        if (nval.tpc2 == TPC_INVALID) {
            m_tpc[0] = pitch2tpc(nval.pitch, noteKey(this, tick, true), Prefer::Nearest);
        } else {
            m_tpc[0] = iv.isZero() ? nval.tpc2 : Transpose::transposeTpc(nval.tpc2, iv, true);
        }
    }
    // A missing written spelling is the concert spelling moved against the interval, or a copy of
    // it for a zero interval.
    if (nval.tpc2 == TPC_INVALID) {
        Interval back = iv;
        back.flip();
        m_tpc[1] = iv.isZero() ? m_tpc[0] : Transpose::transposeTpc(m_tpc[0], back, true);
    }
    m_headGroup = nval.headGroup;
}

int Note::epitch() const
{
    // Pitch plus the ottava offset of a linked staff; outside concert pitch the instrument's
    // chromatic transposition is taken off. Example: pitch 60 with chromatic -2 gives 60 - (-2) =
    // 62 in transposed mode and stays 60 in concert mode.
    int p = m_pitch + linkedOttavaPitchOffset();
    if (!concertPitch()) {
        p -= noteStaffTransposition(this, noteChordTick(this)).chromatic;
    }
    return p;
}

int Note::ottaveCapoFret() const
{
    const Chord* ch = chord();
    const Staff* st = staff();
    // Without chord, staff or segment the result is 0, so neither the capo nor the staff's pitch
    // offset is counted then.
    if (!ch || !st || !ch->segment()) {
        return 0;
    }
    const Fraction t = ch->segment()->tick();
    const CapoParams& capo = st->capo(t);
    int capoFret = 0;
    // The capo counts only when active, set to transpose playback and not ignored for this note's
    // string. Example: capo on fret 2 and a staff pitch offset of 12 give 14; with the string
    // ignored, 12.
    if (capo.active && capo.transposeMode == CapoParams::TransposeMode::PLAYBACK
        && capo.ignoredStrings.count(m_string) == 0) {
        capoFret = capo.fretPosition;
    }
    return capoFret + st->pitchOffset(t);
}

int Note::linkedOttavaPitchOffset() const
{
    // Returns the first non-zero pitch offset found on the staff of a linked note, in link-list
    // order, at this note's tick. A note whose own staff has an offset gets 0 here, because that
    // offset already reaches ppitch through ottaveCapoFret; unlinked or staffless notes get 0.
    const LinkedObjects* lo = links();
    const Staff* own = staff();
    if (!lo || !own) {
        return 0;
    }
    const Fraction t = tick();
    if (own->pitchOffset(t) != 0) {
        return 0;
    }
    for (const EngravingObject* o : *lo) {
        if (o == this || !o->isNote()) {
            continue;
        }
        const Staff* st = static_cast<const Note*>(o)->staff();
        const int off = st ? st->pitchOffset(t) : 0;
        if (off != 0) {
            return off;
        }
    }
    return 0;
}

int Note::ppitch() const
{
    const Chord* ch = chord();
    const Staff* st = staff();
    // On a drum staff with playback on, the drum set is asked for a variant with the chord's
    // articulation names and tremolo type; a variant pitch of -1 means none matched, and the sum
    // at the end is used.
    if (m_play && ch && st && st->isDrumStaff(ch->tick())) {
        const Part* pt = part();
        const Instrument* instr = pt ? pt->instrument(ch->tick()) : nullptr;
        if (const Drumset* ds = instr ? instr->drumset() : nullptr) {
            std::vector<orva::String> names;
            names.reserve(ch->articulations().size());
            for (const Articulation* a : ch->articulations()) {
                names.push_back(a->articulationName());
            }
            const DrumInstrumentVariant v = ds->findVariant(m_pitch, names, ch->tremoloType());
            if (v.pitch != -1) {
                return v.pitch;
            }
        }
    }
    // Sounding pitch: stored pitch plus capo and staff offset plus a linked staff's ottava offset;
    // 60 with a capo on fret 3 gives 63.
    return m_pitch + ottaveCapoFret() + linkedOttavaPitchOffset();
}

int Note::octave() const
{
    const int t = tpc();
    // The alteration is read off the displayed spelling, t = 14 giving 22 / 7 - 3 = 0 and t = 21
    // giving 29 / 7 - 3 = 1, and taken off before dividing; an invalid spelling counts as 0.
    // Example: epitch 60, no capo, alteration 0 give 60 / 12 - 1 = 4.
    const int alter = tpcIsValid(t) ? (t + 8) / 7 - 3 : 0;
    return (epitch() + ottaveCapoFret() - alter) / 12 - 1;
}

int Note::playingOctave() const
{
    // Same formula on the sounding side: the concert spelling and ppitch(), so capo, staff offset
    // and drum variants are included.
    const int alter = tpcIsValid(m_tpc[0]) ? (m_tpc[0] + 8) / 7 - 3 : 0;
    return (ppitch() - alter) / 12 - 1;
}

int Note::unisonIndex() const
{
    const Chord* c = chord();
    if (!c) {
        return 0;
    }
    // Counts the notes listed before this one in the chord that have the same pitch. Example:
    // pitches 60, 60, 64 give indexes 0, 1 and 0; a note missing from its chord's list also gets
    // 0.
    int index = 0;
    for (const Note* n : c->notes()) {
        if (n == this) {
            return index;
        }
        if (n->pitch() == m_pitch) {
            ++index;
        }
    }
    return 0;
}

namespace {
// Fret marks drawn in the text style take the style's fret colour.
bool noteTakesFretColor(const Note* note)
{
    const StaffType* type = note->staffType();
    // Only a tab staff type that draws fret marks in its text style qualifies; setupAfterRead,
    // styleChanged and the COLOR default all use this test.
    return type && type->isTabStaff() && type->fretUseTextStyle();
}

orva::Color noteFretColor(const Note* note)
{
    // A style value of another type yields a default-constructed colour.
    const PropertyValue v = note->style().value(Sid::tabFretNumberColor);
    return v.type() == P_TYPE::COLOR ? v.value<orva::Color>() : orva::Color();
}
}

void Note::setupAfterRead(const Fraction& tick, bool pasteMode)
{
    // Pitch and spellings are repaired before the colour is looked at.
    repairPitchAfterRead(tick, pasteMode);

    // A note in the default colour on such a tablature shows its fret in the style's colour.
    if (noteTakesFretColor(this)) {
        const IEngravingConfiguration* conf = configuration();
        // Only a note still in the configured default colour (black without a configuration) is
        // recoloured, so a colour picked by the user survives reading.
        if (color() == (conf ? conf->defaultColor() : orva::Color::BLACK)) {
            setColor(noteFretColor(this));
        }
    }
}

void Note::styleChanged()
{
    // Unlike reading, a style change overwrites any colour on such a tab; layout is triggered only
    // when the colour actually changed, and the base handler runs in every case.
    if (noteTakesFretColor(this)) {
        const orva::Color fretColor = noteFretColor(this);
        if (color() != fretColor) {
            setColor(fretColor);
            triggerLayout();
        }
    }
    EngravingItem::styleChanged();
}

void Note::repairPitchAfterRead(const Fraction& tick, bool pasteMode)
{
    // A pitch outside 0 to 127 from a file is pulled back into range before any spelling is
    // derived from it.
    m_pitch = std::clamp(m_pitch, 0, 127);
    const Fraction ctick = noteChordTick(this);
    // Both spellings invalid: the pitch is spelled in the staff's written key (concert false) and
    // stored in the slot of the current mode, so the next step can fill the other slot.
    if (!tpcIsValid(m_tpc[0]) && !tpcIsValid(m_tpc[1])) {
        const int t = pitch2tpc(m_pitch, noteKey(this, ctick, false), Prefer::Nearest);
        m_tpc[concertPitch() ? 0 : 1] = t;
    }
    // Exactly one spelling valid: the missing one is derived through the instrument interval,
    // written from concert by flipping it, concert from written directly.
    if (!tpcIsValid(m_tpc[0]) || !tpcIsValid(m_tpc[1])) {
        Interval iv = noteStaffTransposition(this, ctick);
        if (tpcIsValid(m_tpc[0])) {
            Interval back = iv;
            back.flip();
            m_tpc[1] = iv.isZero() ? m_tpc[0] : Transpose::transposeTpc(m_tpc[0], back, true);
        } else {
            m_tpc[0] = iv.isZero() ? m_tpc[1] : Transpose::transposeTpc(m_tpc[1], iv, true);
        }
    }
    const Staff* st = staff();
    // Drum staves, pasting and test mode stop here; the pitch-class checks below run only for
    // pitched notes read from a file.
    if (!st || st->isDrumStaff(tick) || pasteMode || Quenor::testMode) {
        return;
    }
    // Compares the pitch classes of concert spelling and pitch. Example: pitch 61 whose concert
    // spelling has class 0 gives a = 0, s = 1, and the pitch moves by -1 to 60, since 60 stays in
    // range.
    const int a = noteMod(tpc2pitch(m_tpc[0]), 12);
    const int s = noteMod(m_pitch, 12);
    if (a != s) {
        LOGD("bad tpc1 - soundingPitch = %d, tpc1 = %d", s, a);
        if (m_pitch + a - s >= 0 && m_pitch + a - s <= 127) {
            m_pitch += a - s;
        } else {
            // Moved by its spelling the pitch would leave the range and come back otherwise from
            // the next read: the pitch stays, the spelling is worked out from it.
            LOGW() << "note spelling " << m_tpc[0] << " would move pitch " << m_pitch << " out of range: worked out again";
            m_tpc[0] = pitch2tpc(m_pitch, noteKey(this, ctick, true), Prefer::Nearest);
        }
    }
    // The instrument interval is taken at the tick passed in, not the chord's tick. The written
    // pitch class is the pitch minus the interval's chromatic part.
    Interval iv = noteStaffTransposition(this, tick);
    // A non-negative remainder: the low notes of a transposing instrument stay in their octave.
    const int w = noteMod(m_pitch - iv.chromatic, 12);
    const int b = noteMod(tpc2pitch(m_tpc[1]), 12);
    // A written spelling that disagrees is redone from the concert one in concert mode or when
    // moving the pitch would leave 0 to 127; otherwise the written spelling wins, the concert
    // spelling is derived from it and the pitch moves by b - w. Example: w = 2, b = 4 and pitch 62
    // give pitch 64.
    if (w != b) {
        LOGD("bad tpc2 - writtenPitch = %d, tpc2 = %d", w, b);
        const int moved = m_pitch + b - w;
        if (concertPitch() || moved < 0 || moved > 127) {
            if (!concertPitch()) {
                LOGW() << "note spelling " << m_tpc[1] << " would move pitch " << m_pitch << " out of range: worked out again";
            }
            Interval back = iv;
            back.flip();
            m_tpc[1] = Transpose::transposeTpc(m_tpc[0], back, true);
        } else {
            m_tpc[0] = Transpose::transposeTpc(m_tpc[1], iv, true);
            m_pitch += b - w;
        }
    }
}

int Note::tpc1default(int pitch) const
{
    // The spelling the pitch would get in the concert key at this note's chord tick, nearest
    // preference.
    return pitch2tpc(pitch, noteKey(this, noteChordTick(this), true), Prefer::Nearest);
}

int Note::tpc2default(int pitch) const
{
    const Fraction tick = noteChordTick(this);
    Key key = noteKey(this, tick, false);
    const Interval iv = noteStaffTransposition(this, tick);
    // Only in concert mode with a transposing instrument: the key from noteKey(false) is moved
    // against the interval as a spelling, int(key) + 14, and brought back to -7..7 in steps of 12,
    // so a moved value giving k = 9 becomes -3.
    if (concertPitch() && !iv.isZero()) {
        // The written key of the concert key: the key moved against the transposition.
        Interval back = iv;
        back.flip();
        const int keyTpc = Transpose::transposeTpc(int(key) + 14, back, false);
        int k = keyTpc - 14;
        while (k > 7) {
            k -= 12;
        }
        while (k < -7) {
            k += 12;
        }
        key = Key(k);
    }
    // The written pitch is the pitch minus the chromatic part: 62 with chromatic -2 is spelled as
    // 64.
    return pitch2tpc(pitch - (staff() ? iv.chromatic : 0), key, Prefer::Nearest);
}

AccidentalType Note::accidentalType() const
{
    return m_accidental ? m_accidental->accidentalType() : AccidentalType::NONE;
}

void Note::setAccidentalType(AccidentalType type)
{
    // Goes through the score so the change is undoable; a note outside a score ignores the
    // request.
    if (Score* s = score()) {
        s->changeAccidental(this, type);
    }
}

int Note::transposition() const
{
    // Only the chromatic part of the instrument interval at the chord tick; 0 without a staff.
    return staff() ? noteStaffTransposition(this, noteChordTick(this)).chromatic : 0;
}

int Note::transposeTpc(int t) const
{
    // Moves a spelling between the two slots: in concert mode from concert to written (interval
    // flipped), otherwise from written to concert. A zero interval returns t unchanged.
    Interval iv = noteStaffTransposition(this, noteChordTick(this));
    if (iv.isZero()) {
        return t;
    }
    if (concertPitch()) {
        iv.flip();
    }
    return Transpose::transposeTpc(t, iv, true);
}

int Note::playingTpc() const
{
    // Starts from the displayed spelling. In transposed mode with a non-zero transposition the
    // stored concert spelling is used, unless it equals -9, in which case the displayed spelling
    // is transposed; a non-zero capo and offset value then moves the result by that many
    // semitones.
    int result = tpc();
    if (!concertPitch() && transposition() != 0) {
        result = m_tpc[0] == -9 ? transposeTpc(result) : m_tpc[0];
    }
    const int capoFret = ottaveCapoFret();
    if (capoFret != 0) {
        result = Transpose::transposeTpc(result, Interval(capoFret), true);
    }
    return result;
}

void Note::undoSetTpc(int v)
{
    // Changes only the slot of the current mode, as an undoable property change, and records
    // nothing when the value is already there.
    if (concertPitch()) {
        if (v != m_tpc[0]) {
            undoChangeProperty(Pid::TPC, v);
        }
    } else if (v != m_tpc[1]) {
        undoChangeProperty(Pid::TPC2, v);
    }
}

void Note::updateAccidental(AccidentalState* as)
{
    // Without an accidental state, or with an invalid displayed spelling, nothing changes, not
    // even the line.
    if (!as) {
        return;
    }
    const int t = tpc();
    if (!tpcIsValid(t)) {
        return;
    }
    // The absolute step, from spelling and epitch, is the key into the measure's accidental state
    // for every query below.
    const int step = absStep(t, epitch());
    Score* sc = score();
    // Through the score the removal command owns the replaced accidental; without one it is ours.
    auto dropAccidental = [this, sc]() {
        Accidental* old = m_accidental;
        if (sc) {
            sc->undoRemoveElement(old);
        } else {
            remove(old);
            delete old;
        }
    };

    // Microtonal part: the cent offset picks an arrowed or other microtonal sign.
    if (orva::RealIsNull(m_centOffset)) {
        // No cents: a sign that itself carries cents is dropped, since it no longer matches the
        // note.
        if (m_accidental && !orva::RealIsNull(Accidental::subtype2centOffset(m_accidental->accidentalType()))) {
            dropAccidental();
        }
    } else if (m_accidental) {
        // Cents and a sign present: the sign's type changes through undo only when its own cents
        // differ from the note's.
        if (!orva::RealIsEqual(Accidental::subtype2centOffset(m_accidental->accidentalType()), m_centOffset)) {
            m_accidental->undoChangeProperty(Pid::ACCIDENTAL_TYPE, int(Accidental::centOffset2Subtype(m_centOffset)));
        }
    } else if (sc) {
        // Cents and no sign: a microtonal type is chosen from the spelling's alteration and the
        // cents in 50-cent units, 75 cents giving lround(1.5) = 2; the line is updated before the
        // score adds the sign. Outside a score no sign is created.
        const AccidentalType mt = Accidental::value2MicrotonalSubtype(AccidentalVal(tpc2alter(t)),
                                                                       int(std::lround(m_centOffset / 50.0)));
        updateRelLine(step, false);
        sc->changeAccidental(this, mt);
    }

    // Run on every path that reaches the end: it clears a forced restatement on this step and
    // updates the line with undo.
    auto finish = [&]() {
        as->setForceRestateAccidental(step, false);
        updateRelLine(step, true);
    };

    // Combined and microtonal signs carry their own value into the measure's state.
    if (m_accidental && int(m_accidental->accidentalType()) > int(AccidentalType::FLAT3)) {
        // The combined or microtonal value becomes the state for this step, and the ordinary
        // alteration logic below is skipped.
        as->setAccidentalVal(step, Accidental::subtype2value(m_accidental->accidentalType()), false);
        finish();
        return;
    }

    bool error = false;
    const AccidentalVal stateVal = as->accidentalVal(step, error);
    // A state error leaves accidental and line untouched.
    if (error) {
        LOGD("error accidentalVal()");
        return;
    }
    const int alter = tpc2alter(t);
    AccidentalType type = Accidental::value2subtype(AccidentalVal(alter));
    // An alteration of 0 has no sign of its own and is shown as a natural.
    if (type == AccidentalType::NONE) {
        type = AccidentalType::NATURAL;
    }
    bool show = false;
    // Any of four reasons triggers restating: alteration differs from the state, the note is
    // hidden, the step is in a tie context, or a restatement is forced. The state is updated in
    // each such case; its third argument is true for a note tied from before that has no sign of
    // its own.
    if (alter != int(stateVal) || m_hidden || as->tieContext(step) || as->forceRestateAccidental(step)) {
        as->setAccidentalVal(step, AccidentalVal(alter), m_tieBack != nullptr && m_accidental == nullptr);
        const Tie* tb = tieBackNonPartial();
        // A note tied from a note with the same concert spelling does not show the sign again.
        const bool tiedSameSpelling = tb && tb->startNote() && tb->startNote()->tpc1() == m_tpc[0];
        show = !tiedSameSpelling;
    } else if (const Chord* c = chord()) {
        // Another visible note of the chord on the same step with another alteration restates it.
        for (const Note* other : c->notes()) {
            if (other != this && !other->m_hidden && tpcIsValid(other->tpc())
                && absStep(other->tpc(), other->epitch()) == step && tpc2alter(other->tpc()) != alter) {
                show = true;
                break;
            }
        }
    }

    // A hidden note never gets a sign. A missing sign is created with this note's visibility and
    // track, through the score's undo when there is one; a wrong type is changed through undo.
    if (show && !m_hidden) {
        if (!m_accidental) {
            Accidental* a = Factory::createAccidental(this);
            a->setAccidentalType(type);
            a->setVisible(visible());
            a->setTrack(track());
            if (sc) {
                sc->undoAddElement(a);
            } else {
                add(a);
            }
        } else if (m_accidental->accidentalType() != type) {
            m_accidental->undoChangeProperty(Pid::ACCIDENTAL_TYPE, int(type));
        }
    } else if (m_accidental) {
        // No sign wanted: one placed by the user stays but takes the computed type, any other is
        // dropped.
        if (m_accidental->role() == AccidentalRole::USER) {
            if (m_accidental->accidentalType() != type) {
                m_accidental->undoChangeProperty(Pid::ACCIDENTAL_TYPE, int(type));
            }
        } else {
            dropAccidental();
        }
    }
    finish();
}

// Transposition of a note as an edit: by scale steps within the key, or by an interval.
bool Note::transposeDiatonic(int steps, bool keepAlterations, bool useDoubleAccidentals)
{
    // The key is the written key at the segment's tick, tick 0 without a segment.
    const Chord* c = chord();
    const Segment* seg = c ? c->segment() : nullptr;
    const Fraction t = seg ? seg->tick() : Fraction(0, 1);
    const Key key = noteKey(this, t, false);
    int alter = 0;
    // pitch2absStepByKey returns the absolute step and writes the note's alteration against the
    // key into alter; steps is added to that step.
    const int step = steps + pitch2absStepByKey(epitch(), tpc(), key, alter);
    int newPitch = absStep2pitchByKey(step, key);
    // (step % 7 + 7) % 7 keeps the degree in 0..6 for negative steps: step -3 gives 4.
    int newTpc = step2tpcByKey((step % 7 + 7) % 7, key);
    // The range check happens before alterations and transposition are added; out of range,
    // nothing changes and false is returned.
    if (newPitch > 127 || newPitch < 0) {
        return false;
    }
    Interval iv = noteStaffTransposition(this, t);
    // Kept alterations are added back: each semitone of alteration is seven places on the spelling
    // line and one semitone of pitch.
    if (keepAlterations) {
        newTpc += alter * 7;
        newPitch += alter;
    }
    int tpc1 = 0;
    int tpc2 = 0;
    // Concert mode: the result is the concert spelling and the written one is moved against the
    // interval. Otherwise the result is written: the pitch gains the chromatic transposition and
    // the concert spelling is moved by the interval.
    if (concertPitch()) {
        tpc1 = clampEnharmonic(newTpc, useDoubleAccidentals);
        Interval flipped = iv;
        flipped.flip();
        tpc2 = Transpose::transposeTpc(newTpc, flipped, useDoubleAccidentals);
    } else {
        newPitch += iv.chromatic;
        tpc1 = Transpose::transposeTpc(newTpc, iv, useDoubleAccidentals);
        tpc2 = clampEnharmonic(newTpc, useDoubleAccidentals);
    }
    // The final clamp covers the alteration and transposition added after the range check; pitch
    // and both spellings then go through undo as three property changes.
    newPitch = std::clamp(newPitch, 0, 127);
    undoChangeProperty(Pid::PITCH, newPitch);
    undoChangeProperty(Pid::TPC, tpc1);
    undoChangeProperty(Pid::TPC2, tpc2);
    return true;
}

bool Note::transpose(const Interval& interval, bool useDoubleAccidentals)
{
    // Applies the interval to the sounding pitch; a result outside 0 to 127 changes nothing and
    // returns false.
    const int newPitch = m_pitch + interval.chromatic;
    if (newPitch < 0 || newPitch > 127) {
        return false;
    }
    // The concert spelling moves by the interval; the written spelling is then derived from the
    // new concert spelling against the instrument's transposition, or equals it for a zero
    // interval.
    const int newTpc1 = Transpose::transposeTpc(m_tpc[0], interval, useDoubleAccidentals);
    int newTpc2 = newTpc1;
    Interval iv = noteStaffTransposition(this, noteChordTick(this));
    if (!iv.isZero()) {
        iv.flip();
        newTpc2 = Transpose::transposeTpc(newTpc1, iv, useDoubleAccidentals);
    }
    undoChangeProperty(Pid::PITCH, newPitch);
    undoChangeProperty(Pid::TPC, newTpc1);
    undoChangeProperty(Pid::TPC2, newTpc2);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Line

int Note::stringOrLine() const
{
    const Staff* st = staff();
    // On tab staves the string index is doubled, string 2 giving 4; elsewhere line() is returned.
    return (st && st->isTabStaff(tick())) ? m_string * 2 : line();
}

void Note::updateLine()
{
    // Recomputes the line from the displayed spelling and epitch without recording undo.
    updateRelLine(absStep(tpc(), epitch()), false);
}

void Note::updateRelLine(int step, bool undoable)
{
    const Chord* c = chord();
    if (!staff() || !score()) {
        return;
    }
    // The clef comes from the staff the chord is moved to (staffMove), so a cross-staff note takes
    // the target staff's clef.
    const size_t idx = size_t(long(staffIdx()) + (c ? c->staffMove() : 0));
    const Staff* st = score()->staff(idx);
    if (!st) {
        return;
    }
    const StaffType* type = st->staffTypeForElement(this);
    // Tab staves keep their line, and their position is not set here.
    if (type && type->isTabStaff()) {
        return;
    }
    const Fraction ctick = noteChordTick(this);
    // A chord tick of -1 (no chord) is replaced by 0 for the clef lookup.
    const int relLine = relStep(step, st->clef(ctick < Fraction(0, 1) ? Fraction(0, 1) : ctick));
    // Undo is recorded only when asked for, the line was already valid and it changes; the first
    // computation from kInvalidLine is always a plain assignment.
    if (undoable && m_line != kInvalidLine && m_line != relLine) {
        undoChangeProperty(Pid::LINE, relLine);
    } else {
        m_line = relLine;
    }
    const double lineDistance = type ? type->lineDistance().val() : 1.0;
    const int stepOffset = type ? type->stepOffset() : 0;
    const double y = lineDistance * spatium() * (line() + 2 * stepOffset) * 0.5;
    const double x = ldata()->pos().x();
    // A non-finite x or y resets the whole position to the origin, not only y.
    if (std::isfinite(x) && std::isfinite(y)) {
        mutldata()->setPosY(y);
    } else {
        mutldata()->setPos(0.0, 0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Heads

void Note::setHeadGroup(NoteHeadGroup val)
{
    // A group from a file outside the table counts as normal.
    if (int(val) < 0 || int(val) > int(NoteHeadGroup::HEAD_CUSTOM)) {
        LOGD("unknown notehead %d", int(val));
        val = NoteHeadGroup::HEAD_NORMAL;
    }
    m_headGroup = val;
}

void Note::setHeadScheme(NoteHeadScheme val)
{
    // Schemes from -1 up to the last valid one pass; any other value fails the assertion and
    // becomes HEAD_AUTO.
    ON_ASSERT_FAILED(int(val) >= -1 && int(val) < int(NoteHeadScheme::HEAD_SCHEMES)) {
        val = NoteHeadScheme::HEAD_AUTO;
    }
    m_headScheme = val;
}

SymId Note::noteHead(int direction, NoteHeadGroup group, NoteHeadType type)
{
    int g = int(group);
    int t = int(type);
    // A group outside the table's rows falls back to row 0 and a type outside its columns to the
    // quarter head; direction only picks one of the table's two halves, any non-zero value
    // selecting the second.
    if (g < 0 || g >= kNoteHeadGroupCount) {
        LOGD("head group %d counts as normal", g);
        g = 0;
    }
    if (t < 0 || t >= int(NoteHeadType::HEAD_TYPES)) {
        // Auto and out-of-range types read as the ordinary black head.
        LOGD("head type %d counts as auto", t);
        t = int(NoteHeadType::HEAD_QUARTER);
    }
    return kNoteHeadTable[direction ? 1 : 0][g][t];
}

namespace {
NoteHeadGroup notePitchNameGroup(int tpc, NoteHeadScheme scheme, NoteHeadGroup group)
{
    using G = NoteHeadGroup;
    // The two flags combine: the no-accidental schemes map altered spellings to plain letter
    // heads, and the German schemes use the H names.
    const bool noAcc = scheme == NoteHeadScheme::HEAD_PITCHNAME_NO_ACC
                       || scheme == NoteHeadScheme::HEAD_PITCHNAME_GERMAN_NO_ACC;
    const bool german = scheme == NoteHeadScheme::HEAD_PITCHNAME_GERMAN
                        || scheme == NoteHeadScheme::HEAD_PITCHNAME_GERMAN_NO_ACC;
    // Line-of-fifths order F C G D A E B, as flat, natural and sharp name heads.
    static constexpr G kFlat[7] = { G::HEAD_F_FLAT_NAME, G::HEAD_C_FLAT_NAME, G::HEAD_G_FLAT_NAME, G::HEAD_D_FLAT_NAME,
                                   G::HEAD_A_FLAT_NAME, G::HEAD_E_FLAT_NAME, G::HEAD_B_FLAT_NAME };
    static constexpr G kNatural[7] = { G::HEAD_F_NAME, G::HEAD_C_NAME, G::HEAD_G_NAME, G::HEAD_D_NAME,
                                      G::HEAD_A_NAME, G::HEAD_E_NAME, G::HEAD_B_NAME };
    static constexpr G kSharp[7] = { G::HEAD_F_SHARP_NAME, G::HEAD_C_SHARP_NAME, G::HEAD_G_SHARP_NAME,
                                    G::HEAD_D_SHARP_NAME, G::HEAD_A_SHARP_NAME, G::HEAD_E_SHARP_NAME,
                                    G::HEAD_B_SHARP_NAME };
    // Spellings 6 to 11 index the flat table and 20 to 25 the sharp table, both using the natural
    // table without accidentals; 13 to 18 are always natural, and 12, 19 and 26 are handled one by
    // one for the B and H names. Example: tpc 8 gives kFlat[2], HEAD_G_FLAT_NAME. Any other value
    // keeps the given group.
    if (tpc == 12) {
        return (noAcc || german) ? G::HEAD_B_NAME : G::HEAD_B_FLAT_NAME;
    }
    if (tpc >= 6 && tpc <= 11) {
        return noAcc ? kNatural[tpc - 6] : kFlat[tpc - 6];
    }
    if (tpc >= 13 && tpc <= 18) {
        return kNatural[tpc - 13];
    }
    if (tpc == 19) {
        return german ? G::HEAD_H_NAME : G::HEAD_B_NAME;
    }
    if (tpc >= 20 && tpc <= 25) {
        return noAcc ? kNatural[tpc - 20] : kSharp[tpc - 20];
    }
    if (tpc == 26) {
        if (noAcc) {
            return german ? G::HEAD_H_NAME : G::HEAD_B_NAME;
        }
        return german ? G::HEAD_H_SHARP_NAME : G::HEAD_B_SHARP_NAME;
    }
    return group;
}
}

SymId Note::noteHead(int direction, NoteHeadGroup group, NoteHeadType type, int tpc, Key key, NoteHeadScheme scheme)
{
    using G = NoteHeadGroup;
    // Only schemes that name pitches or degrees replace the group; others fall through to the
    // plain lookup with the group unchanged.
    switch (scheme) {
    case NoteHeadScheme::HEAD_PITCHNAME:
    case NoteHeadScheme::HEAD_PITCHNAME_NO_ACC:
    case NoteHeadScheme::HEAD_PITCHNAME_GERMAN:
    case NoteHeadScheme::HEAD_PITCHNAME_GERMAN_NO_ACC:
        group = notePitchNameGroup(tpc, scheme, group);
        break;
    case NoteHeadScheme::HEAD_SOLFEGE: {
        // Movable solfège looks up scale degree and alteration relative to the key; a pair missing
        // from the table, such as degree 2 raised, keeps the original group.
        const int degree = tpc2degree(tpc, key);
        const int alter = tpc2alterByKey(tpc, key);
        struct Solfege {
            int degree;
            int alter;
            G group;
        };
        static constexpr Solfege kSolfege[] = {
            { 0, 0, G::HEAD_DO_NAME }, { 0, 1, G::HEAD_DI_NAME },
            { 1, -1, G::HEAD_RA_NAME }, { 1, 0, G::HEAD_RE_NAME }, { 1, 1, G::HEAD_RI_NAME },
            { 2, -1, G::HEAD_ME_NAME }, { 2, 0, G::HEAD_MI_NAME },
            { 3, 0, G::HEAD_FA_NAME }, { 3, 1, G::HEAD_FI_NAME },
            { 4, -1, G::HEAD_SE_NAME }, { 4, 0, G::HEAD_SOL_NAME }, { 4, 1, G::HEAD_SI_NAME },
            { 5, -1, G::HEAD_LE_NAME }, { 5, 0, G::HEAD_LA_NAME }, { 5, 1, G::HEAD_LI_NAME },
            { 6, -1, G::HEAD_TE_NAME }, { 6, 0, G::HEAD_TI_NAME },
        };
        for (const Solfege& s : kSolfege) {
            if (s.degree == degree && s.alter == alter) {
                group = s.group;
                break;
            }
        }
        break;
    }
    case NoteHeadScheme::HEAD_SOLFEGE_FIXED: {
        static constexpr G kFixed[7] = { G::HEAD_DO_NAME, G::HEAD_RE_NAME, G::HEAD_MI_NAME, G::HEAD_FA_NAME,
                                        G::HEAD_SOL_NAME, G::HEAD_LA_NAME, G::HEAD_SI_NAME };
        // Fixed solfège ignores the key and uses only the spelling's letter step.
        group = kFixed[tpc2step(tpc)];
        break;
    }
    case NoteHeadScheme::HEAD_SHAPE_NOTE_4: {
        static constexpr G kShape4[7] = { G::HEAD_FA, G::HEAD_SOL, G::HEAD_LA, G::HEAD_FA, G::HEAD_SOL, G::HEAD_LA,
                                         G::HEAD_MI };
        // Four-shape notation repeats fa, sol, la for degrees 0 to 5 and uses mi for degree 6.
        group = kShape4[tpc2degree(tpc, key)];
        break;
    }
    case NoteHeadScheme::HEAD_SHAPE_NOTE_7_AIKIN:
    case NoteHeadScheme::HEAD_SHAPE_NOTE_7_FUNK:
    case NoteHeadScheme::HEAD_SHAPE_NOTE_7_WALKER: {
        // v is the scheme's distance from the AIKIN value, 0, 1 or 2 for the three seven-shape
        // schemes, and picks the do, re and ti variant; mi to la are shared.
        const int v = int(scheme) - int(NoteHeadScheme::HEAD_SHAPE_NOTE_7_AIKIN);
        static constexpr G kDo[3] = { G::HEAD_DO, G::HEAD_DO_FUNK, G::HEAD_DO_WALKER };
        static constexpr G kRe[3] = { G::HEAD_RE, G::HEAD_RE_FUNK, G::HEAD_RE_WALKER };
        static constexpr G kTi[3] = { G::HEAD_TI, G::HEAD_TI_FUNK, G::HEAD_TI_WALKER };
        switch (tpc2degree(tpc, key)) {
        case 0: group = kDo[v];
            break;
        case 1: group = kRe[v];
            break;
        case 2: group = G::HEAD_MI;
            break;
        case 3: group = G::HEAD_FA;
            break;
        case 4: group = G::HEAD_SOL;
            break;
        case 5: group = G::HEAD_LA;
            break;
        default: group = kTi[v];
            break;
        }
        break;
    }
    default:
        break;
    }
    return noteHead(direction, group, type);
}

SymId Note::noteHead() const
{
    const Chord* c = chord();
    // Without a chord the head is looked up as stem up.
    const bool up = c ? c->ldata()->up : true;
    NoteHeadType type = m_headType;
    if (type == NoteHeadType::HEAD_AUTO) {
        // An automatic head type follows the chord's actual duration.
        type = c ? c->actualDurationType().headType() : NoteHeadType::HEAD_QUARTER;
    }
    NoteHeadGroup group = m_headGroup;
    const Staff* st = staff();
    if (group == NoteHeadGroup::HEAD_CUSTOM) {
        // A custom head with no staff or chord falls back to the symbol cached in layout data.
        if (!st || !c) {
            return ldata()->cachedNoteheadSym;
        }
        // A custom head belongs to a drum set, which names a glyph per head type; elsewhere it
        // is drawn normal.
        const StaffType* stt = st->staffTypeForElement(this);
        if (stt && stt->isDrumStaff()) {
            const Part* p = part();
            const Instrument* instr = p ? p->instrument(c->tick()) : nullptr;
            if (const Drumset* ds = instr ? instr->drumset() : nullptr) {
                const SymId sym = ds->noteHeads(m_pitch, type);
                if (sym != SymId::noSym) {
                    return sym;
                }
                LOGD("invalid notehead %d/%d", int(group), int(type));
            } else {
                LOGD("no drumset");
            }
            return noteHead(up ? 1 : 0, NoteHeadGroup::HEAD_NORMAL, type);
        }
        // Off drum staves a custom head is drawn with the normal group, still through the scheme
        // lookup below.
        group = NoteHeadGroup::HEAD_NORMAL;
    }
    Key key = Key::C;
    NoteHeadScheme scheme = m_headScheme;
    // Key and automatic scheme come from the staff only for a non-negative chord tick; otherwise
    // key C and, for an automatic scheme, the normal one.
    if (st && c && c->tick() >= Fraction(0, 1)) {
        key = st->keySigEvent(c->tick()).key();
        if (key == Key::INVALID) {
            key = Key::C;
        }
        if (scheme == NoteHeadScheme::HEAD_AUTO) {
            if (const StaffType* type2 = st->staffTypeForElement(this)) {
                scheme = type2->noteHeadScheme();
            }
        }
    }
    if (scheme == NoteHeadScheme::HEAD_AUTO) {
        scheme = NoteHeadScheme::HEAD_NORMAL;
    }
    const SymId sym = noteHead(up ? 1 : 0, group, type, tpc(), key, scheme);
    // A table entry of noSym for this combination falls back to the normal head of the same type.
    if (sym == SymId::noSym) {
        LOGD("invalid notehead %d/%d", int(group), int(type));
        return noteHead(up ? 1 : 0, NoteHeadGroup::HEAD_NORMAL, type);
    }
    return sym;
}

bool Note::isNoteName() const
{
    // Resolves an automatic scheme from the staff type as noteHead() does, but a note without a
    // chord or staff is never a note-name head.
    const Chord* c = chord();
    const Staff* st = c ? c->staff() : nullptr;
    if (!st) {
        return false;
    }
    NoteHeadScheme scheme = m_headScheme;
    if (scheme == NoteHeadScheme::HEAD_AUTO) {
        const StaffType* type = st->staffTypeForElement(this);
        scheme = type ? type->noteHeadScheme() : NoteHeadScheme::HEAD_NORMAL;
    }
    return int(scheme) >= 1 && int(scheme) <= 6;
}

double Note::headWidth() const
{
    // Metrics need the score's engraving font; without score or font each of the head metrics
    // below returns 0.
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    return symWidth(noteHead());
}

double Note::headHeight() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    return symHeight(noteHead());
}

double Note::bboxXShift() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    // The glyph's left bearing, 0 when not finite.
    return noteFiniteOr0(symBbox(noteHead()).left());
}

double Note::bboxRightPos() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    const orva::RectF r = symBbox(noteHead());
    return noteFiniteOr0(r.left() + r.width());
}

double Note::headBodyWidth() const
{
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    // On tab staves the fret text stands for the head.
    if (type && type->isTabStaff()) {
        return tabHeadWidth(type);
    }
    // Glyph width plus the left bearing on both sides: width 1.2 and bearing 0.05 give 1.3.
    return headWidth() + 2 * bboxXShift();
}

double Note::noteheadCenterX() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    // Half the glyph's advance, moved by its left bearing.
    return noteFiniteOr0(symAdvance(noteHead()) * 0.5 + bboxXShift());
}

double Note::outsideTieAttachX(bool up) const
{
    // Measured from the note's laid-out x plus its user offset.
    const double x = noteFiniteOr0(ldata()->pos().x() + offset().x());
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (type && type->isTabStaff()) {
        // Tab: middle of the fret box, scaled by mag.
        return x + ldata()->bbox().width() * 0.5 * mag();
    }
    switch (m_headGroup) {
    case NoteHeadGroup::HEAD_SLASHED1:
    case NoteHeadGroup::HEAD_SLASHED2:
        return x + headBodyWidth() * 0.5 * mag();
    case NoteHeadGroup::HEAD_SLASH: {
        const double w = headWidth();
        // Slash heads attach at three quarters of the width for up and one quarter for down; with
        // a stem the point moves by 0.13 spatium, so spatium 10 and mag 1 take 1.3 off for an up
        // stem and add it for a down stem.
        double c = up ? w * 0.75 : w * 0.25;
        const Chord* ch = chord();
        if (ch && ch->actualDurationType().hasStem()) {
            const double shift = 0.13 * spatium() * mag();
            c += ch->ldata()->up ? -shift : shift;
        }
        return x + c;
    }
    default:
        break;
    }
    const SymId sym = noteHead();
    // Other heads use the mean x of the two SMuFL cut-out anchors on the requested side, but only
    // when the west anchor is not right of the east one and the mean is positive; otherwise half
    // the head width is used.
    const orva::PointF a = symSmuflAnchor(sym, up ? SmuflAnchorId::cutOutNE : SmuflAnchorId::cutOutSE);
    const orva::PointF b = symSmuflAnchor(sym, up ? SmuflAnchorId::cutOutNW : SmuflAnchorId::cutOutSW);
    const double mean = (a.x() + b.x()) * 0.5;
    if (b.x() <= a.x() && mean > 0.0) {
        return x + mean;
    }
    return x + headWidth() * 0.5;
}

bool Note::negativeFretUsed() const
{
    // Negative frets count only when the configuration allows them.
    const IEngravingConfiguration* conf = configuration();
    return conf && conf->negativeFretsAllowed() && m_fret < 0;
}

double Note::tabHeadWidth(const StaffType* tab) const
{
    // An unset fret or string (-1), or a non-tab staff type, falls back to the glyph width.
    if (!tab || !tab->isTabStaff() || m_fret == -1 || m_string == -1) {
        return headWidth();
    }
    // The fret text stands for the head: its width in the staff type's fret font.
    orva::draw::Font f = tab->fretFont();
    f.setPointSizeF(tab->fretFontSize());
    // Measures ldata()->fretString, so it reflects the fret text set during layout; scaled by
    // magS().
    return orva::draw::FontMetrics::width(f, ldata()->fretString) * magS();
}

double Note::tabHeadHeight(const StaffType* tab) const
{
    if (!tab || m_fret == -1 || m_string == -1) {
        return headHeight();
    }
    // The staff type's fret box height, scaled by magS().
    return tab->fretBoxH() * magS();
}

bool Note::hasAnotherStraightAboveOrBelow(bool above) const
{
    const Chord* c = chord();
    if (!c || c->notes().empty()) {
        return false;
    }
    // The top note has nothing above and the bottom note nothing below.
    if ((above && c->upNote() == this) || (!above && c->downNote() == this)) {
        return false;
    }
    const double myX = noteFiniteOr0(ldata()->pos().x() + offset().x());
    const double halfSp = spatium() * 0.5;
    for (const Note* n : c->notes()) {
        if (n == this) {
            continue;
        }
        const double x = noteFiniteOr0(n->ldata()->pos().x() + n->offset().x());
        // The scan stops with false at the first other note, in list order, whose x differs by
        // more than half a spatium, so only the notes before it are compared by line.
        if (std::abs(x - myX) > halfSp) {
            return false;
        }
        // A smaller line than m_line counts as above, a larger one as below.
        if ((above && n->line() < m_line) || (!above && n->line() > m_line)) {
            return true;
        }
    }
    return false;
}

void Note::updateHeadGroup(NoteHeadGroup group)
{
    // -1 is normalised to the normal head; an unchanged group records nothing.
    if (int(group) == -1) {
        LOGD("unknown notehead");
        group = NoteHeadGroup::HEAD_NORMAL;
    }
    if (group == m_headGroup) {
        return;
    }
    // An unlinked note gets one undoable change; otherwise every linked note, this one included,
    // gets it.
    if (!links()) {
        undoChangeProperty(Pid::HEAD, group);
        return;
    }
    const Fraction tick = noteChordTick(this);
    for (EngravingObject* o : *links()) {
        if (!o->isNote()) {
            continue;
        }
        Note* n = static_cast<Note*>(o);
        n->undoChangeProperty(Pid::HEAD, group);
        const Staff* st = n->staff();
        // On a pitched staff, judged at this note's chord tick, a cross head also marks the linked
        // note dead through undo; other heads leave the dead flag as it is.
        if (st && !st->isDrumStaff(tick) && group == NoteHeadGroup::HEAD_CROSS) {
            n->undoChangeProperty(Pid::DEAD, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Playback

void Note::setOnTimeOffset(int v)
{
    // Makes sure a first event exists, sets its start and marks the chord's play events as
    // user-set.
    if (m_playEvents.empty()) {
        m_playEvents.push_back(NoteEvent());
    }
    m_playEvents[0].ontime = v;
    if (Chord* c = chord()) {
        c->setPlayEventType(PlayEventType::User);
    }
}

void Note::setOffTimeOffset(int v)
{
    if (m_playEvents.empty()) {
        m_playEvents.push_back(NoteEvent());
    }
    // The off time is stored as a length from the current ontime, so the on time has to be set
    // first: ontime 100 and off 900 give len 800.
    m_playEvents[0].len = v - m_playEvents[0].ontime;
    if (Chord* c = chord()) {
        c->setPlayEventType(PlayEventType::User);
    }
}

void Note::attachSlide(int slideType)
{
    // Values 1 and 2 set the slide into this note's field for slides to a note, 3 and 4 the field
    // for slides from a note; any other value is ignored.
    if (slideType == 1 || slideType == 2) {
        m_slideToNote = uint8_t(slideType);
    } else if (slideType == 3 || slideType == 4) {
        m_slideFromNote = uint8_t(slideType);
    }
}

void Note::reset()
{
    // Offset, leading space, chord offset and stem direction are reset through undo; the two flags
    // at the end change directly, with no undo step.
    undoChangeProperty(Pid::OFFSET, orva::PointF());
    undoResetProperty(Pid::LEADING_SPACE);
    if (Chord* c = chord()) {
        c->undoChangeProperty(Pid::OFFSET, orva::PointF());
        c->undoChangeProperty(Pid::STEM_DIRECTION, DirectionV::AUTO);
    }
    m_overrideBendVisibilityRules = false;
    m_hideGeneratedParentheses = false;
}

int Note::customizeVelocity(int velo) const
{
    // An offset velocity scales the base: 80 with user value 25 gives 80 + 2000 / 100 = 100.
    // Otherwise the user value replaces the base; either way the result is clamped to 1..127, so a
    // user value of 0 plays at 1.
    if (m_veloType == VeloType::OFFSET_VAL) {
        velo = velo + (velo * m_userVelocity) / 100;
    } else {
        velo = m_userVelocity;
    }
    return std::clamp(velo, 1, 127);
}

// ---------------------------------------------------------------------------------------------
// Children

namespace {
// A line between two notes is listed on both: outgoing here, incoming on its end note.
void noteFileSpanner(Note* note, Spanner* sp)
{
    // Files the line in its end note's spannerBack and in this note's spannerFor, each only if
    // absent, so filing twice adds nothing.
    EngravingItem* endEl = sp->endElement();
    if (endEl && endEl->isNote()) {
        Note* end = static_cast<Note*>(endEl);
        if (std::find(end->spannerBack().begin(), end->spannerBack().end(), sp) == end->spannerBack().end()) {
            end->spannerBack().push_back(sp);
        }
        // Glissandos and guitar bends always mark the end chord as ending a note-anchored line; a
        // note line does so unless it ends at the left edge; text lines never do.
        bool marks = sp->type() == ElementType::GLISSANDO || sp->type() == ElementType::GUITAR_BEND;
        if (sp->type() == ElementType::NOTELINE) {
            marks = static_cast<NoteLine*>(sp)->lineEndPlacement() != NoteLineEndPlacement::LEFT_EDGE;
        }
        if (marks && end->chord()) {
            end->chord()->setEndsNoteAnchoredLine(true);
        }
    }
    if (std::find(note->spannerFor().begin(), note->spannerFor().end(), sp) == note->spannerFor().end()) {
        note->spannerFor().push_back(sp);
    }
}

void noteUnfileSpanner(Note* note, Spanner* sp)
{
    // Removes from both lists; an absent entry is logged and the rest still runs. Only a glissando
    // makes the end chord recompute its note-anchored-line flag here.
    EngravingItem* endEl = sp->endElement();
    if (endEl && endEl->isNote()) {
        Note* end = static_cast<Note*>(endEl);
        if (std::erase(end->spannerBack(), sp) == 0) {
            LOGD("Note::removeSpanner(%p): cannot remove spannerBack %s %p", end, sp->typeName(), sp);
        }
        if (sp->type() == ElementType::GLISSANDO && end->chord()) {
            end->chord()->updateEndsNoteAnchoredLine();
        }
    }
    if (std::erase(note->spannerFor(), sp) == 0) {
        LOGD("Note(%p): cannot remove spannerFor %s %p", note, sp->typeName(), sp);
    }
}
}

void Note::add(EngravingItem* e)
{
    // Null is ignored. Parent and track are set first, so each filing step below sees this note's
    // track.
    if (!e) {
        return;
    }
    if (e->explicitParent() != this) {
        e->setParent(this);
    }
    e->setTrack(track());
    // Types handled here end with a layout request and e->added(); other types are handed to
    // EngravingItem::add and return without those two calls here.
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::FINGERING:
    case ElementType::BEND:
    case ElementType::IMAGE:
    case ElementType::SYMBOL:
        m_el.push_back(e);
        break;
    case ElementType::TIE: {
        Tie* tie = static_cast<Tie*>(e);
        // A plain tie starts here and takes this note's tick; its end note, if set, receives it as
        // incoming tie through setTieBack.
        tie->setStartNote(this);
        tie->setTick(tick());
        m_tieFor = tie;
        if (Note* end = tie->endNote()) {
            // Takes over the jump point its end note's previous incoming tie realised.
            end->setTieBack(tie);
        }
        break;
    }
    case ElementType::LAISSEZ_VIB: {
        // Only this note's side is filed for a laissez vibrer.
        Tie* tie = static_cast<Tie*>(e);
        tie->setStartNote(this);
        tie->setTick(tick());
        m_tieFor = tie;
        break;
    }
    case ElementType::PARTIAL_TIE: {
        Tie* tie = static_cast<Tie*>(e);
        // One type serves both directions, told apart by whether the tie already ends at this
        // note.
        tie->setTick(tick());
        // An incoming partial tie names this note as its end.
        if (tie->endNote() == this) {
            setTieBack(tie);
        } else {
            tie->setStartNote(this);
            m_tieFor = tie;
        }
        break;
    }
    case ElementType::ACCIDENTAL:
        m_accidental = static_cast<Accidental*>(e);
        // A microtonal sign carries its cents: the next spelling pass must not take it away.
        m_centOffset = Accidental::subtype2centOffset(m_accidental->accidentalType());
        break;
    case ElementType::NOTEDOT:
        // Dots are appended; setDotRelativeLine checks the last entry to learn that an add reached
        // this note.
        m_dots.push_back(static_cast<NoteDot*>(e));
        break;
    case ElementType::TEXTLINE:
    case ElementType::GLISSANDO:
    case ElementType::NOTELINE:
    case ElementType::GUITAR_BEND:
        // Note-anchored lines are filed on both of their notes.
        noteFileSpanner(this, static_cast<Spanner*>(e));
        break;
    default:
        EngravingItem::add(e);
        return;
    }
    triggerLayout();
    e->added();
}

void Note::remove(EngravingItem* e)
{
    if (!e) {
        return;
    }
    // Dispatches by type like add(); the element is not deleted here, and callers that own it
    // delete it afterwards.
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::FINGERING:
    case ElementType::BEND:
    case ElementType::IMAGE:
    case ElementType::SYMBOL:
        // An element missing from m_el is logged and the method returns before layout and
        // removed().
        if (!m_el.remove(e)) {
            LOGD("Note::remove(): cannot find %s", e->typeName());
            return;
        }
        break;
    case ElementType::TIE:
    case ElementType::LAISSEZ_VIB: {
        // Outgoing plain tie or laissez vibrer: this note forgets it, and its end note forgets it
        // as incoming tie only if it still holds this tie.
        Tie* tie = static_cast<Tie*>(e);
        m_tieFor = nullptr;
        if (Note* end = tie->endNote(); end && end->m_tieBack == tie) {
            end->m_tieBack = nullptr;
        }
        break;
    }
    case ElementType::PARTIAL_TIE:
        // A partial tie is cleared from whichever slot holds it.
        if (m_tieFor == e) {
            m_tieFor = nullptr;
        } else if (m_tieBack == e) {
            m_tieBack = nullptr;
        }
        break;
    case ElementType::ACCIDENTAL:
        m_accidental = nullptr;
        // The cents go with the sign, mirroring add().
        m_centOffset = 0.0;
        break;
    case ElementType::NOTEDOT:
        // Dots are interchangeable: the last one goes; an empty list has none to give.
        if (m_dots.empty()) {
            return;
        }
        m_dots.pop_back();
        break;
    case ElementType::TEXTLINE:
    case ElementType::GLISSANDO:
    case ElementType::NOTELINE:
    case ElementType::GUITAR_BEND:
        // Unfiled from both ends.
        noteUnfileSpanner(this, static_cast<Spanner*>(e));
        break;
    default:
        EngravingItem::remove(e);
        return;
    }
    triggerLayout();
    e->removed();
}

void Note::setDotRelativeLine(int dotMove)
{
    const Chord* c = chord();
    const Staff* st = staff();
    // Standard staves move the dots by half a line per unit of dotMove: -1 gives -0.5 line.
    double offset = dotMove * 0.5;
    // On tab staves dots are placed only when stemThrough() is set; the offset is then +0.5 when
    // dotMove is non-zero or the voice is odd, else -0.5.
    if (st && c && st->isTabStaff(c->tick())) {
        const StaffType* type = st->staffTypeForElement(this);
        if (!type || !type->stemThrough()) {
            return;
        }
        offset = (dotMove != 0 || (voice() & 1)) ? 0.5 : -0.5;
    }
    // The number of dots follows the chord's dot count, 0 without a chord; dots are added or
    // removed to match, through the score's undo when there is one.
    const size_t wanted = c ? size_t(c->dots()) : 0;
    while (m_dots.size() < wanted) {
        NoteDot* d = Factory::createNoteDot(this);
        d->setParent(this);
        d->setTrack(track());
        d->setVisible(visible());
        if (score()) {
            score()->undoAddElement(d);
        } else {
            add(d);
        }
        if (m_dots.empty() || m_dots.back() != d) {
            break;   // the add did not reach this note; do not loop
        }
    }
    // Surplus dots are taken from the back.
    while (m_dots.size() > wanted) {
        NoteDot* d = m_dots.back();
        if (score()) {
            score()->undoRemoveElement(d);
        } else {
            remove(d);
            delete d;
        }
    }
    // Line distance of the staff type, 1 without one; y = offset * spatium * line distance, 0 when
    // not finite.
    const double lineDistance = (st && st->staffTypeForElement(this)) ? st->staffTypeForElement(this)->lineDistance().val()
                                : 1.0;
    const double y = noteFiniteOr0(offset * spatium() * lineDistance);
    if (m_dots.empty()) {
        return;
    }
    // A dot has no box until it is laid out, and an item without a box is never painted.
    std::shared_ptr<rendering::IScoreRenderer> renderer;
    if (const Score* s = score()) {
        renderer = ivra::modularity::InjectBase<rendering::IScoreRenderer>(s->iocContext()).get();
    }
    // Each dot is laid out first when a renderer is available, then keeps its laid-out x and gets
    // the common y.
    for (NoteDot* d : m_dots) {
        if (renderer) {
            renderer->layoutItem(d);
        }
        d->mutldata()->setPos(noteFiniteOr0(d->ldata()->pos().x()), y);
    }
}

bool Note::dotIsUp() const
{
    // No dots counts as up. A user direction wins; otherwise the first dot's y plus offset must be
    // under a tenth of a spatium, so 0 counts as up.
    if (m_dots.empty()) {
        return true;
    }
    if (m_userDotPosition != DirectionV::AUTO) {
        return m_userDotPosition == DirectionV::UP;
    }
    const NoteDot* d = m_dots.front();
    return d->ldata()->pos().y() + d->offset().y() < spatium() * 0.1;
}

// ---------------------------------------------------------------------------------------------
// Ties

Tie* Note::tieForNonPartial() const
{
    // Only a plain tie; laissez vibrer and partial ties give null here, and likewise for the
    // incoming side below.
    return (m_tieFor && m_tieFor->type() == ElementType::TIE) ? m_tieFor : nullptr;
}

Tie* Note::tieBackNonPartial() const
{
    return (m_tieBack && m_tieBack->type() == ElementType::TIE) ? m_tieBack : nullptr;
}

// Walks the tie chain backwards or forwards; a tie that does not play stops the walk unless
// asked to ignore it, and a chain from a bad file that comes back to a visited note ends there.
const Note* Note::tiedChainEnd(bool forward, bool ignorePlayState) const
{
    // Every note reached is recorded, so a chain that returns on itself ends at the last new note
    // instead of looping.
    std::vector<const Note*> visited { this };
    const Note* n = this;
    while (const Tie* t = forward ? n->m_tieFor : n->m_tieBack) {
        // A tie whose PLAY property is false stops the walk; an invalid property value does not.
        if (!ignorePlayState && !t->getProperty(Pid::PLAY).value<bool>() && t->getProperty(Pid::PLAY).isValid()) {
            break;
        }
        const Note* next = forward ? t->endNote() : t->startNote();
        if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) {
            break;
        }
        n = next;
        visited.push_back(n);
    }
    return n;
}

Note* Note::firstTiedNote(bool ignorePlayState) const
{
    // The walk is read-only; its result is handed out as a non-const note.
    return const_cast<Note*>(tiedChainEnd(false, ignorePlayState));
}

Note* Note::lastTiedNote(bool ignorePlayState) const
{
    return const_cast<Note*>(tiedChainEnd(true, ignorePlayState));
}

std::vector<Note*> Note::findTiedNotes(Note* startNote, bool followJumpPoints)
{
    // A null start gives an empty list; otherwise the start note comes first and the chain follows
    // in tie order.
    std::vector<Note*> result;
    if (!startNote) {
        return result;
    }
    result.push_back(startNote);
    noteAppendTiedChain(startNote, followJumpPoints, result);
    return result;
}

void Note::noteAppendTiedChain(Note* n, bool followJumpPoints, std::vector<Note*>& result)
{
    // The depth bound keeps a file with jump points that lead into each other from recursing
    // without end; every note is listed once anyway.
    static thread_local int depth = 0;
    // Beyond 64 nested levels a call returns at once, keeping what was listed so far.
    if (depth > 64) {
        return;
    }
    ++depth;
    while (n && n->m_tieFor) {
        if (followJumpPoints) {
            // Before each tie is followed, every active jump point that does not lead to a
            // following note is explored. One ending in a plain tie restarts from the first note
            // of that tie's chain and follows no more jump points; otherwise the jump point's note
            // is the start and jump points are followed. Notes already listed are skipped.
            for (TieJumpPoint* jp : n->m_jumpPoints) {
                if (!jp || !jp->active() || jp->followingNote()) {
                    continue;
                }
                Note* m = jp->note();
                if (!m || std::find(result.begin(), result.end(), m) != result.end()) {
                    continue;
                }
                const Tie* endTie = jp->endTie();
                Note* from = m;
                bool follow = true;
                if (endTie && endTie->type() != ElementType::PARTIAL_TIE && endTie->startNote()) {
                    from = endTie->startNote()->firstTiedNote(true);
                    follow = false;
                }
                if (!from || std::find(result.begin(), result.end(), from) != result.end()) {
                    continue;
                }
                result.push_back(from);
                noteAppendTiedChain(from, follow, result);
            }
        }
        // Then the ordinary tie to the next note is followed.
        Note* e = n->m_tieFor->endNote();
        // A chain that comes back to a note already listed from a bad file ends here.
        if (!e || std::find(result.begin(), result.end(), e) != result.end()) {
            break;
        }
        result.push_back(e);
        n = e;
    }
    --depth;
}

std::vector<Note*> Note::tiedNotes() const
{
    // The whole chain: from the first note, play state ignored, jump points followed.
    return findTiedNotes(firstTiedNote(true), true);
}

void Note::setTieBack(Tie* t)
{
    // Replacing an incoming tie moves the old tie's jump point to the new one, so the jump it
    // stood for is not lost; null or the same tie only stores the pointer.
    if (t && m_tieBack && m_tieBack != t) {
        if (TieJumpPoint* jp = m_tieBack->jumpPoint()) {
            m_tieBack->setJumpPoint(nullptr);
            t->setJumpPoint(jp);
        }
    }
    m_tieBack = t;
}

LaissezVib* Note::laissezVib() const
{
    // Casts by the tie's element type; these accessors give null when the slot holds another type.
    return m_tieFor && m_tieFor->type() == ElementType::LAISSEZ_VIB ? static_cast<LaissezVib*>(m_tieFor) : nullptr;
}

PartialTie* Note::outgoingPartialTie() const
{
    return m_tieFor && m_tieFor->type() == ElementType::PARTIAL_TIE ? static_cast<PartialTie*>(m_tieFor) : nullptr;
}

PartialTie* Note::incomingPartialTie() const
{
    return m_tieBack && m_tieBack->type() == ElementType::PARTIAL_TIE ? static_cast<PartialTie*>(m_tieBack) : nullptr;
}

void Note::disconnectTiedNotes()
{
    // A plain incoming tie is handed to its start note's remove(), which clears that note's
    // outgoing pointer and the back pointer that still names this tie; partial ties stay.
    if (m_tieBack && m_tieBack->startNote() && m_tieBack->type() != ElementType::PARTIAL_TIE) {
        m_tieBack->startNote()->remove(m_tieBack);
    }
    // The end note of the outgoing tie drops its back pointer; this note keeps m_tieFor.
    if (m_tieFor && m_tieFor->endNote()) {
        m_tieFor->endNote()->m_tieBack = nullptr;
    }
}

void Note::connectTiedNotes()
{
    // Reattaches a plain incoming tie by ending it here and filing it again on its start note
    // through add().
    if (m_tieBack && m_tieBack->type() != ElementType::PARTIAL_TIE) {
        m_tieBack->setEndNote(this);
        if (Note* s = m_tieBack->startNote()) {
            s->add(m_tieBack);
        }
    }
    // The outgoing tie's end note takes it back as incoming tie through setTieBack, which also
    // moves a jump point.
    if (m_tieFor && m_tieFor->endNote() && m_tieFor->type() != ElementType::PARTIAL_TIE) {
        m_tieFor->endNote()->setTieBack(m_tieFor);
    }
}

bool Note::shouldHideFret() const
{
    // Only notes tied from before, on tab staves, can hide their fret, and never when
    // shouldForceShowFret() asks for it.
    if (!m_tieBack || shouldForceShowFret()) {
        return false;
    }
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (!type || !type->isTabStaff()) {
        return false;
    }
    const Chord* c = chord();
    const bool atMeasureStart = c && c->segment() && c->segment()->rtick() == Fraction(0, 1);
    // A bend continued through ties hides the fret except at the start of a measure.
    if (isContinuationOfBend() && !atMeasureStart) {
        return true;
    }
    // Style tabShowTiedFret 0 shows the fret; parenthesize value 2 hides it everywhere; other
    // values hide it inside the measure. At a measure start value 1 shows it, and any other value
    // shows it only where the measure opens a system.
    const PropertyValue show = style().value(Sid::tabShowTiedFret);
    if (show.toInt() == 0) {
        return false;
    }
    const int p = style().value(Sid::tabParenthesizeTiedFret).toInt();
    if (p == 2) {
        return true;
    }
    if (!atMeasureStart) {
        return true;
    }
    if (p == 1) {
        return false;
    }
    const Measure* m = c ? c->measure() : nullptr;
    return !(m && m->system() && m->isFirstInSystem());
}

std::vector<Note*> Note::compoundNotes() const
{
    std::vector<Note*> notes;
    // First and last note of the tie chain, then the far ends of lines starting and ending here;
    // entries are not deduplicated, so an untied note appears twice.
    notes.reserve(2 + m_spannerFor.size() + m_spannerBack.size());
    notes.push_back(firstTiedNote(true));
    notes.push_back(lastTiedNote(true));
    for (const Spanner* sp : m_spannerFor) {
        if (EngravingItem* e = sp->endElement(); e && e->isNote()) {
            notes.push_back(static_cast<Note*>(e));
        }
    }
    for (const Spanner* sp : m_spannerBack) {
        if (EngravingItem* e = sp->startElement(); e && e->isNote()) {
            notes.push_back(static_cast<Note*>(e));
        }
    }
    return notes;
}

void Note::addLineAttachPoint(const orva::PointF& point, EngravingItem* line, bool start)
{
    // Stored relative to the note's staff position, each coordinate 0 when not finite.
    const orva::PointF rel = point - posInStaffCoordinates();
    m_lineAttachPoints.push_back({ line, orva::PointF(noteFiniteOr0(rel.x()), noteFiniteOr0(rel.y())), start });
}

orva::PointF Note::posInStaffCoordinates() const
{
    // x adds the note's, chord's, segment's and measure's positions and the user offsets except
    // the segment's; y is the note's own only.
    double x = ldata()->pos().x() + offset().x();
    const Chord* c = chord();
    if (c) {
        x += c->ldata()->pos().x() + c->offset().x();
        if (const Segment* s = c->segment()) {
            x += s->ldata()->pos().x();
        }
        if (const Measure* m = c->measure()) {
            x += m->ldata()->pos().x() + m->offset().x();
        }
    }
    const double y = ldata()->pos().y() + offset().y();
    return orva::PointF(noteFiniteOr0(x), noteFiniteOr0(y));
}

Fraction Note::playTicksFraction() const
{
    const Chord* c = chord();
    if (!c) {
        return Fraction(0, 1);
    }
    // An untied note plays its chord's actual length.
    if (!m_tieBack && !m_tieFor) {
        return c->actualTicks();
    }
    const Note* first = firstTiedNote(true);
    const Note* last = lastTiedNote(true);
    const Chord* fc = first->chord();
    const Chord* lc = last->chord();
    if (!fc || !lc) {
        return c->actualTicks();
    }
    // Tied notes span from the first chord's tick to the end of the last chord: first at 0, last
    // at 960 lasting 480 give 1440.
    return lc->tick() + lc->actualTicks() - fc->tick();
}

int Note::playTicks() const
{
    const Fraction f = playTicksFraction();
    // A fraction of -1 stays -1 instead of being converted.
    return f == Fraction(-1, 1) ? -1 : f.ticks();
}

// ---------------------------------------------------------------------------------------------
// Tree walks

void Note::scanElements(std::function<void(EngravingItem*)> func)
{
    // Visits this note, then m_el children and lines starting here recursively, then accidental
    // and dots; lines ending here are left to their start note, so each line is reached once, and
    // ties are not visited here.
    func(this);
    for (EngravingItem* e : m_el) {
        e->scanElements(func);
    }
    for (Spanner* s : m_spannerFor) {
        s->scanElements(func);
    }
    if (m_accidental) {
        func(m_accidental);
    }
    for (NoteDot* d : m_dots) {
        func(d);
    }
}

void Note::setTrack(track_idx_t val)
{
    EngravingItem::setTrack(val);
    // A tie of this note alone (laissez vibrer, partial tie) has both ends here.
    auto setOwnTie = [val](Tie* t) {
        t->setTrack(val);
        t->setTrack2(val);
        for (SpannerSegment* ss : t->spannerSegments()) {
            ss->setTrack(val);
        }
    };
    // A plain outgoing tie takes the new track as start track and its segments follow; its end
    // track is set by the end note.
    if (m_tieFor) {
        if (m_tieFor->type() == ElementType::TIE) {
            m_tieFor->setTrack(val);
            for (SpannerSegment* ss : m_tieFor->spannerSegments()) {
                ss->setTrack(val);
            }
        } else {
            setOwnTie(m_tieFor);
        }
    }
    // A plain incoming tie gets the new track only as end track.
    if (m_tieBack) {
        if (m_tieBack->type() == ElementType::TIE) {
            m_tieBack->setTrack2(val);
        } else if (m_tieBack->type() == ElementType::PARTIAL_TIE) {
            setOwnTie(m_tieBack);
        }
    }
    // Lines starting here change their start track, lines ending here their end track.
    for (Spanner* s : m_spannerFor) {
        s->setTrack(val);
    }
    for (Spanner* s : m_spannerBack) {
        s->setTrack2(val);
    }
    for (EngravingItem* e : m_el) {
        e->setTrack(val);
    }
    if (m_accidental) {
        m_accidental->setTrack(val);
    }
    // Dots follow only for a note that has a parent.
    if (explicitParent()) {
        for (NoteDot* d : m_dots) {
            d->setTrack(val);
        }
    }
}

void Note::setScore(Score* s)
{
    // Passes the score to owned children; the incoming tie and note-anchored lines are not updated
    // here.
    EngravingItem::setScore(s);
    if (m_tieFor) {
        m_tieFor->setScore(s);
    }
    if (m_accidental) {
        m_accidental->setScore(s);
    }
    for (NoteDot* d : m_dots) {
        d->setScore(s);
    }
    for (EngravingItem* e : m_el) {
        e->setScore(s);
    }
}

void Note::setVisible(bool v)
{
    // A note sharing parentheses with others keeps them visible while any note of the group is
    // visible.
    EngravingItem::setVisible(v);
    const Chord* c = chord();
    NoteParenthesisInfo* info = c ? c->findNoteParenthesisInfo(this) : nullptr;
    if (!info) {
        return;
    }
    const bool anyVisible = std::any_of(info->notes.begin(), info->notes.end(), [](const Note* n) {
        return n->visible();
    });
    for (Parenthesis* p : { info->leftParen, info->rightParen }) {
        if (p) {
            p->setVisible(anyVisible);
        }
    }
}

void Note::localSpatiumChanged(double oldValue, double newValue)
{
    // Dots and m_el children scale with the note.
    EngravingItem::localSpatiumChanged(oldValue, newValue);
    for (NoteDot* d : m_dots) {
        d->localSpatiumChanged(oldValue, newValue);
    }
    for (EngravingItem* e : m_el) {
        e->localSpatiumChanged(oldValue, newValue);
    }
    // The lines arriving here are drawn at this staff's size.
    for (Spanner* s : m_spannerBack) {
        for (SpannerSegment* ss : s->spannerSegments()) {
            ss->localSpatiumChanged(oldValue, newValue);
        }
    }
}

void Note::undoUnlink()
{
    // Unlinks the note, its m_el children, lines starting here and the outgoing tie.
    EngravingItem::undoUnlink();
    for (EngravingItem* e : m_el) {
        e->undoUnlink();
    }
    for (Spanner* s : m_spannerFor) {
        s->undoUnlink();
    }
    if (m_tieFor) {
        m_tieFor->undoUnlink();
    }
}

double Note::mag() const
{
    const Chord* c = chord();
    // Chord mag, times the style's small-note factor for a small note: 1.0 with a factor of 0.7
    // gives 0.7.
    double m = c ? c->mag() : 1.0;
    if (m_isSmall) {
        m *= style().value(Sid::smallNoteMag).toReal();
    }
    return m;
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue Note::getProperty(Pid propertyId) const
{
    // The head-parentheses flag reads as BOTH or NONE.
    switch (propertyId) {
    case Pid::PITCH: return m_pitch;
    case Pid::TPC: return m_tpc[0];
    case Pid::TPC2: return m_tpc[1];
    case Pid::SMALL: return m_isSmall;
    case Pid::CENT_OFFSET: return m_centOffset;
    case Pid::LINE: return m_line;
    case Pid::FIXED: return m_fixed;
    case Pid::FIXED_LINE: return m_fixedLine;
    case Pid::HEAD_TYPE: return m_headType;
    case Pid::HEAD: return m_headGroup;
    case Pid::HEAD_SCHEME: return m_headScheme;
    case Pid::VELO_TYPE: return m_veloType;
    case Pid::USER_VELOCITY: return m_userVelocity;
    case Pid::MIRROR: return m_userMirror;
    case Pid::DOT_POSITION: return m_userDotPosition;
    case Pid::PARENTHESES: return m_hasHeadParentheses ? ParenthesesMode::BOTH : ParenthesesMode::NONE;
    case Pid::HIDE_GENERATED_PARENTHESES: return m_hideGeneratedParentheses;
    case Pid::TUNING: return m_tuning;
    case Pid::FRET: return m_fret;
    case Pid::STRING: return m_string;
    case Pid::GHOST: return m_ghost;
    case Pid::DEAD: return m_dead;
    case Pid::PLAY: return m_play;
    default: return EngravingItem::getProperty(propertyId);
    }
}

bool Note::setProperty(Pid propertyId, const PropertyValue& v)
{
    // The measure is looked up before the switch because VISIBLE needs it after setVisible.
    Measure* m = chord() ? chord()->measure() : nullptr;
    switch (propertyId) {
    case Pid::PITCH:
        setPitch(v.toInt());
        break;
    case Pid::TPC:
        m_tpc[0] = v.toInt();
        break;
    case Pid::TPC2:
        m_tpc[1] = v.toInt();
        break;
    case Pid::SMALL:
        m_isSmall = v.value<bool>();
        break;
    case Pid::CENT_OFFSET:
        m_centOffset = v.toReal();
        break;
    case Pid::LINE:
        m_line = v.toInt();
        break;
    case Pid::FIXED:
        m_fixed = v.value<bool>();
        break;
    case Pid::FIXED_LINE:
        m_fixedLine = v.toInt();
        break;
    case Pid::HEAD_TYPE:
        // Accepts an int or the enum; values outside -1..3 are logged and become HEAD_AUTO.
        m_headType = v.type() == P_TYPE::INT ? NoteHeadType(v.toInt()) : v.value<NoteHeadType>();
        if (int(m_headType) < -1 || int(m_headType) > 3) {
            LOGD("head type %d counts as auto", int(m_headType));
            m_headType = NoteHeadType::HEAD_AUTO;
        }
        break;
    case Pid::HEAD: {
        // setHeadGroup normalises an unknown group before the dead flag is derived from it.
        setHeadGroup(v.value<NoteHeadGroup>());
        // A cross head on a pitched staff is a dead note.
        m_dead = m_headGroup == NoteHeadGroup::HEAD_CROSS && staff() && !onDrumStaff();
        break;
    }
    case Pid::HEAD_SCHEME:
        setHeadScheme(v.value<NoteHeadScheme>());
        break;
    case Pid::VELO_TYPE:
        m_veloType = v.value<VeloType>();
        // Velocity type, user velocity, tuning and play changes mark the score's playlist dirty.
        if (score()) {
            score()->setPlaylistDirty();
        }
        break;
    case Pid::USER_VELOCITY:
        m_userVelocity = v.toInt();
        if (score()) {
            score()->setPlaylistDirty();
        }
        break;
    case Pid::MIRROR:
        m_userMirror = v.type() == P_TYPE::INT ? DirectionH(v.toInt()) : v.value<DirectionH>();
        break;
    case Pid::DOT_POSITION:
        m_userDotPosition = v.value<DirectionV>();
        break;
    case Pid::PARENTHESES: {
        const ParenthesesMode mode = v.value<ParenthesesMode>();
        // Any mode other than BOTH or NONE fails the assertion and reads as NONE.
        ON_ASSERT_FAILED(mode == ParenthesesMode::BOTH || mode == ParenthesesMode::NONE) {
            LOGE("Notes cannot set left & right parens individually");
        }
        m_hasHeadParentheses = mode == ParenthesesMode::BOTH;
        break;
    }
    case Pid::HIDE_GENERATED_PARENTHESES:
        m_hideGeneratedParentheses = v.value<bool>();
        break;
    case Pid::TUNING:
        m_tuning = v.toReal();
        if (score()) {
            score()->setPlaylistDirty();
        }
        break;
    case Pid::FRET:
        m_fret = v.toInt();
        break;
    case Pid::STRING:
        m_string = v.toInt();
        break;
    case Pid::GHOST:
        m_ghost = v.value<bool>();
        break;
    case Pid::DEAD:
        m_dead = v.value<bool>();
        // On pitched staves the head group is set from the dead flag; drum staves keep their head.
        if (staff() && !onDrumStaff()) {
            m_headGroup = (m_dead && m_headGroup != NoteHeadGroup::HEAD_CROSS) ? NoteHeadGroup::HEAD_CROSS
                          : NoteHeadGroup::HEAD_NORMAL;
        }
        break;
    case Pid::PLAY:
        m_play = v.value<bool>();
        if (score()) {
            score()->setPlaylistDirty();
        }
        break;
    case Pid::VISIBLE:
        setVisible(v.value<bool>());
        // After visibility changes the measure rechecks voices on the chord's staff.
        if (m && chord()) {
            m->checkMultiVoices(chord()->staffIdx());
        }
        break;
    default: {
        // The base class handles the rest; layout is triggered only when it did, and its result is
        // passed on.
        const bool handled = EngravingItem::setProperty(propertyId, v);
        if (handled) {
            triggerLayout();
        }
        return handled;
    }
    }
    // Every case handled here triggers layout and reports success.
    triggerLayout();
    return true;
}

PropertyValue Note::propertyDefault(Pid propertyId) const
{
    // TPC2 defaults to the current concert spelling, so a written spelling equal to it counts as
    // default; PITCH and TPC have no default.
    switch (propertyId) {
    case Pid::SMALL:
    case Pid::FIXED:
    case Pid::GHOST:
    case Pid::DEAD:
    case Pid::HIDE_GENERATED_PARENTHESES:
        return false;
    case Pid::PLAY:
        return true;
    case Pid::PITCH:
    case Pid::TPC:
        return PropertyValue();
    case Pid::TPC2:
        return m_tpc[0];
    case Pid::CENT_OFFSET:
    case Pid::TUNING:
        return 0.0;
    case Pid::FIXED_LINE:
    case Pid::USER_VELOCITY:
        return 0;
    case Pid::FRET:
    case Pid::STRING:
        return -1;
    case Pid::HEAD_TYPE: return NoteHeadType::HEAD_AUTO;
    case Pid::HEAD: return NoteHeadGroup::HEAD_NORMAL;
    case Pid::HEAD_SCHEME: return NoteHeadScheme::HEAD_AUTO;
    case Pid::VELO_TYPE: return VeloType::USER_VAL;
    case Pid::MIRROR: return DirectionH::AUTO;
    case Pid::DOT_POSITION: return DirectionV::AUTO;
    // On tabs that colour fret marks from the style, the default colour is that style colour,
    // consistent with styleChanged.
    case Pid::COLOR:
        if (noteTakesFretColor(this)) {
            return PropertyValue(noteFretColor(this));
        }
        return EngravingItem::propertyDefault(propertyId);
    default: return EngravingItem::propertyDefault(propertyId);
    }
}

// ---------------------------------------------------------------------------------------------
// Tie jump points: a new outgoing tie learns where it may continue after repeats and jumps.

void Note::setTieFor(Tie* t)
{
    // Setting null drops all jump points; a laissez vibrer gets none, every other tie recomputes
    // them.
    m_tieFor = t;
    if (!t) {
        m_jumpPoints.clear();
        return;
    }
    if (t->type() != ElementType::LAISSEZ_VIB) {
        t->updatePossibleJumpPoints();
    }
}

// ---------------------------------------------------------------------------------------------
// Guitar bends at the note: a bend is preferred to a dive; scoops never start a chain and slight
// bends and dips never end one.

namespace {
// Filters GUITAR_BEND spanners by the two excluded types and by dive; with lastDive false the
// first match in list order is returned, with true the last.
GuitarBend* noteBendAt(const std::vector<Spanner*>& list, bool dive, GuitarBendType skip1, GuitarBendType skip2,
                       bool lastDive)
{
    GuitarBend* found = nullptr;
    for (Spanner* sp : list) {
        if (sp->type() != ElementType::GUITAR_BEND) {
            continue;
        }
        GuitarBend* b = static_cast<GuitarBend*>(sp);
        if (b->bendType() == skip1 || b->bendType() == skip2 || b->isDive() != dive) {
            continue;
        }
        if (!lastDive) {
            return b;
        }
        found = b;
    }
    return found;
}
}

GuitarBend* Note::bendFor() const
{
    // Prefers the first non-dive bend and falls back to the last dive; scoops are ignored.
    if (GuitarBend* b = noteBendAt(m_spannerFor, false, GuitarBendType::SCOOP, GuitarBendType::SCOOP, false)) {
        return b;
    }
    return noteBendAt(m_spannerFor, true, GuitarBendType::SCOOP, GuitarBendType::SCOOP, true);
}

GuitarBend* Note::bendBack() const
{
    // On the incoming side slight bends and dips are ignored.
    if (GuitarBend* b = noteBendAt(m_spannerBack, false, GuitarBendType::SLIGHT_BEND, GuitarBendType::DIP, false)) {
        return b;
    }
    return noteBendAt(m_spannerBack, true, GuitarBendType::SLIGHT_BEND, GuitarBendType::DIP, true);
}

GuitarBend* Note::diveFor() const
{
    // First outgoing dive that is not a scoop.
    return noteBendAt(m_spannerFor, true, GuitarBendType::SCOOP, GuitarBendType::SCOOP, false);
}

GuitarBend* Note::diveBack() const
{
    // First incoming dive that is not a dip.
    return noteBendAt(m_spannerBack, true, GuitarBendType::DIP, GuitarBendType::DIP, false);
}

bool Note::isPreBendOrDiveStart() const
{
    const Chord* c = chord();
    const GuitarBend* b = bendFor();
    // Only a grace chord starting a pre-bend or pre-dive.
    return c && c->isGrace() && b
           && (b->bendType() == GuitarBendType::PRE_BEND || b->bendType() == GuitarBendType::PRE_DIVE);
}

bool Note::isGraceBendStart() const
{
    const Chord* c = chord();
    const GuitarBend* b = bendFor();
    // Only a grace chord starting a grace-note bend.
    return c && c->isGrace() && b && b->bendType() == GuitarBendType::GRACE_NOTE_BEND;
}

namespace {
// A bend that a note continues: anything but a slight bend or a dip, dives included.
bool noteHasContinuedBend(const std::vector<Spanner*>& back)
{
    for (const Spanner* sp : back) {
        if (sp->type() != ElementType::GUITAR_BEND) {
            continue;
        }
        const GuitarBendType t = static_cast<const GuitarBend*>(sp)->bendType();
        if (t != GuitarBendType::SLIGHT_BEND && t != GuitarBendType::DIP) {
            return true;
        }
    }
    return false;
}
}

bool Note::isContinuationOfBend() const
{
    // First the note's own incoming bends, then the start notes along the chain of incoming ties;
    // a missing start note ends with false.
    if (noteHasContinuedBend(m_spannerBack)) {
        return true;
    }
    std::vector<const Tie*> visited;
    for (const Tie* t = m_tieBack; t; t = t->startNote() ? t->startNote()->m_tieBack : nullptr) {
        // A circular chain from a bad file ends at the first tie seen again.
        if (std::find(visited.begin(), visited.end(), t) != visited.end()) {
            break;
        }
        visited.push_back(t);
        const Note* s = t->startNote();
        if (!s) {
            return false;
        }
        if (noteHasContinuedBend(s->m_spannerBack)) {
            return true;
        }
    }
    return false;
}

void Note::updateFrettingForTiesAndBends()
{
    const Note* source = nullptr;
    // A tie is preferred over a bend as source; string and fret are copied from it, never from the
    // note itself.
    if (m_tieBack) {
        source = m_tieBack->startNote();
    } else if (const GuitarBend* b = bendBack()) {
        source = b->startElement() && b->startElement()->isNote() ? static_cast<const Note*>(b->startElement()) : nullptr;
    }
    if (source && source != this) {
        m_string = source->m_string;
        m_fret = source->m_fret;
    }
}

bool Note::shouldForceShowFret() const
{
    const Chord* ch = chord();
    // Switched off in the style means never forced. Articulations on the chord force the fret.
    if (!ch || !style().value(Sid::parenthesizeTiedFretIfArticulation).value<bool>()) {
        return false;
    }
    if (!ch->articulations().empty()) {
        return true;
    }
    // The bend this note starts (scoops excluded), and whether it opens a new bend chain.
    const GuitarBend* bend = bendFor();
    // A bend with no preceding bend starts a chain.
    const bool startsBend = bend && !bend->findPrecedingBend();
    bool dipStartsHere = false;
    // A dip starting from any note of the chord forces it, but that result is returned last, after
    // the other tests.
    for (const Note* n : ch->notes()) {
        for (const Spanner* sp : n->m_spannerFor) {
            if (sp->type() == ElementType::GUITAR_BEND
                && static_cast<const GuitarBend*>(sp)->bendType() == GuitarBendType::DIP) {
                dipStartsHere = true;
            }
        }
    }
    // A chord line, any outgoing line when no bend is found (a scoop alone counts), or the start
    // of a bend chain force the fret.
    if (ch->chordLine() || (!m_spannerFor.empty() && !bend) || startsBend) {
        return true;
    }
    // A tremolo bar in the segment on this note's track forces it.
    if (const Segment* seg = ch->segment()) {
        for (const EngravingItem* e : seg->annotations()) {
            if (e && e->type() == ElementType::TREMOLOBAR && e->track() == track()) {
                return true;
            }
        }
    }
    if (const Score* sc = score()) {
        const int from = tick().ticks();
        const int to = (ch->tick() + ch->actualTicks()).ticks();
        // Vibratos are looked up with the chord tick as key and force the fret when they overlap
        // the chord's span.
        const auto range = sc->spannerMap().map().equal_range(ch->tick().ticks());
        for (auto it = range.first; it != range.second; ++it) {
            const Spanner* sp = it->second;
            if (sp && sp->type() == ElementType::VIBRATO && sp->tick().ticks() <= to && sp->tick2().ticks() >= from) {
                return true;
            }
        }
    }
    return dipStartsHere;
}

// Respelling with a chosen preference (marching-percussion migration)
void Note::setTpcFromPitch(Prefer prefer)
{
    // Same as setTpcFromPitch() without arguments, but with the given spelling preference.
    const Fraction tick = noteChordTick(this);
    m_tpc[0] = pitch2tpc(m_pitch, noteKey(this, tick, true), prefer);
    Interval iv = noteStaffTransposition(this, tick);
    if (iv.isZero()) {
        m_tpc[1] = m_tpc[0];
    } else {
        iv.flip();
        m_tpc[1] = Transpose::transposeTpc(m_tpc[0], iv, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Navigation and screen-reader texts

namespace {
bool noteNavIsElItem(const EngravingItem* e)
{
    // The types add() files into m_el.
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::SYMBOL:
    case ElementType::FINGERING:
    case ElementType::BEND:
    case ElementType::IMAGE:
        return true;
    default:
        return false;
    }
}

EngravingItem* noteNavFirstSegment(const Spanner* sp)
{
    // A null spanner or one without segments gives null; used for the outgoing tie too.
    return sp && !sp->spannerSegments().empty() ? sp->spannerSegments().front() : nullptr;
}

EngravingItem* noteNavFirstGlissandoSegment(const Note* n)
{
    // Only the first glissando; other lines are skipped.
    for (const Spanner* sp : n->spannerFor()) {
        if (sp->type() == ElementType::GLISSANDO) {
            return noteNavFirstSegment(sp);
        }
    }
    return nullptr;
}

EngravingItem* noteNavSelectionItem(const Note* n, bool forward)
{
    // Navigation starts from the single selected element; with a range, from its first element
    // going forward and its last going back.
    const Score* sc = n->score();
    if (!sc) {
        return nullptr;
    }
    const Selection& sel = sc->selection();
    if (EngravingItem* e = sel.element()) {
        return e;
    }
    const std::vector<EngravingItem*>& list = sel.elements();
    if (list.empty()) {
        return nullptr;
    }
    return forward ? list.front() : list.back();
}
}

EngravingItem* Note::nextInEl(EngravingItem* e)
{
    // Null when e is not a child or is already the last one; prevInEl below mirrors this at the
    // front.
    const auto it = std::find(m_el.begin(), m_el.end(), e);
    if (it == m_el.end() || std::next(it) == m_el.end()) {
        return nullptr;
    }
    return *std::next(it);
}

EngravingItem* Note::prevInEl(EngravingItem* e)
{
    const auto it = std::find(m_el.begin(), m_el.end(), e);
    if (it == m_el.end() || it == m_el.begin()) {
        return nullptr;
    }
    return *std::prev(it);
}

EngravingItem* Note::lastElementBeforeSegment()
{
    // The reverse of nextElement's order: a glissando, note line or bend segment first, then the
    // tie, then the last child, then the note itself.
    for (const Spanner* sp : m_spannerFor) {
        if (sp->type() == ElementType::GLISSANDO || sp->type() == ElementType::NOTELINE
            || sp->type() == ElementType::GUITAR_BEND) {
            return noteNavFirstSegment(sp);
        }
    }
    if (EngravingItem* ts = noteNavFirstSegment(m_tieFor)) {
        return ts;
    }
    if (!m_el.empty()) {
        return m_el.back();
    }
    return this;
}

EngravingItem* Note::nextElement()
{
    // From the note the order is: the pre-bend or grace-note bend of a grace chord, the first
    // grace note after the chord, children, tie, then a bend or glissando; from each of these the
    // walk moves on and ends at the chord's next element.
    EngravingItem* e = noteNavSelectionItem(this, true);
    if (!e) {
        return nullptr;
    }
    // From a child or the accidental: the next child (the first one for the accidental), then the
    // tie, then a glissando.
    if (noteNavIsElItem(e) || e->type() == ElementType::ACCIDENTAL) {
        if (noteNavIsElItem(e)) {
            if (EngravingItem* next = nextInEl(e)) {
                return next;
            }
        } else if (!m_el.empty()) {
            return m_el.front();
        }
        if (EngravingItem* ts = noteNavFirstSegment(m_tieFor)) {
            return ts;
        }
        return noteNavFirstGlissandoSegment(this);
    }
    switch (e->type()) {
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
        // From a tie segment: a glissando, else the chord's next element.
        if (EngravingItem* g = noteNavFirstGlissandoSegment(this)) {
            return g;
        }
        return chord() ? chord()->nextElement() : nullptr;
    case ElementType::GLISSANDO_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
    case ElementType::GUITAR_BEND_SEGMENT:
        return chord() ? chord()->nextElement() : nullptr;
    case ElementType::NOTE: {
        Chord* c = chord();
        if (c && c->isGrace()) {
            if (GuitarBend* b = bendFor()) {
                const GuitarBendType t = b->bendType();
                if (t == GuitarBendType::PRE_BEND || t == GuitarBendType::PRE_DIVE
                    || t == GuitarBendType::GRACE_NOTE_BEND) {
                    return noteNavFirstSegment(b);
                }
            }
        }
        if (c) {
            const GraceNotesGroup& after = c->graceNotesAfter();
            if (!after.empty() && after.front() && !after.front()->notes().empty()) {
                return after.front()->notes().front();
            }
        }
        if (!m_el.empty()) {
            return m_el.front();
        }
        if (EngravingItem* ts = noteNavFirstSegment(m_tieFor)) {
            return ts;
        }
        for (const Spanner* sp : m_spannerFor) {
            if (sp->type() == ElementType::GUITAR_BEND || sp->type() == ElementType::GLISSANDO) {
                return noteNavFirstSegment(sp);
            }
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

EngravingItem* Note::prevElement()
{
    // Backwards: a child steps to the previous child or the note; tie and line segments step back
    // to the tie, the last child or the note; the accidental steps to the note.
    EngravingItem* e = noteNavSelectionItem(this, false);
    if (!e) {
        return nullptr;
    }
    if (noteNavIsElItem(e)) {
        EngravingItem* prev = prevInEl(e);
        return prev ? prev : this;
    }
    switch (e->type()) {
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
        return m_el.empty() ? static_cast<EngravingItem*>(this) : m_el.back();
    case ElementType::ACCIDENTAL:
        return this;
    case ElementType::GLISSANDO_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
    case ElementType::GUITAR_BEND_SEGMENT:
        if (EngravingItem* ts = noteNavFirstSegment(m_tieFor)) {
            return ts;
        }
        return m_el.empty() ? static_cast<EngravingItem*>(this) : m_el.back();
    default:
        return nullptr;
    }
}

EngravingItem* Note::nextSegmentElement()
{
    Chord* c = chord();
    // Grace chords use the base behaviour.
    if (!c || c->isGrace()) {
        return EngravingItem::nextSegmentElement();
    }
    // The bottom note hands over to the chord; any other note steps to the entry before it in the
    // chord's note list.
    if (this == c->downNote()) {
        return c->nextSegmentElement();
    }
    const std::vector<Note*>& notes = c->notes();
    const auto it = std::find(notes.begin(), notes.end(), this);
    return it == notes.end() || it == notes.begin() ? c->nextSegmentElement() : *std::prev(it);
}

EngravingItem* Note::prevSegmentElement()
{
    Chord* c = chord();
    if (!c || c->isGrace()) {
        return EngravingItem::prevSegmentElement();
    }
    // Mirror image: the top note hands over to the chord, others step to the following entry.
    if (this == c->upNote()) {
        return c->prevSegmentElement();
    }
    const std::vector<Note*>& notes = c->notes();
    const auto it = std::find(notes.begin(), notes.end(), this);
    return it == notes.end() || std::next(it) == notes.end() ? c->prevSegmentElement() : *std::next(it);
}

orva::String Note::noteTypeUserName() const
{
    const Chord* c = chord();
    // Grace types before and after the main note share one name each.
    switch (c ? c->noteType() : NoteType::NORMAL) {
    case NoteType::ACCIACCATURA:
        return orva::mtrc("engraving", "Acciaccatura");
    case NoteType::APPOGGIATURA:
        return orva::mtrc("engraving", "Appoggiatura");
    case NoteType::GRACE4:
    case NoteType::GRACE16:
    case NoteType::GRACE32:
        return orva::mtrc("engraving", "Grace note before");
    case NoteType::GRACE8_AFTER:
    case NoteType::GRACE16_AFTER:
    case NoteType::GRACE32_AFTER:
        return orva::mtrc("engraving", "Grace note after");
    default:
        return orva::mtrc("engraving", "Note");
    }
}

namespace {
//! A tuning offset as the texts show it: signed, three decimals.
std::string noteFormatTuning(double cents)
{
    char buf[32];
    // Signed with three decimals: 5.5 gives +5.500 and -12 gives -12.000.
    std::snprintf(buf, sizeof(buf), "%+.3f", cents);
    return buf;
}

}

orva::String Note::tpcUserName(bool explicitAccidental, bool full) const
{
    // The name uses the displayed spelling and epitch plus capo and staff offset.
    const orva::String name = orva::mtrc("global/pitchName",
                                         tes::engraving::tpcUserName(tpc(), epitch() + ottaveCapoFret(),
                                                                     explicitAccidental, full));
    // Fixed slash notes, drum staves with a drum set and tab staves get only the name, without
    // tuning or sounding pitch.
    if (m_fixed && m_headGroup == NoteHeadGroup::HEAD_SLASH) {
        return name;
    }
    const Staff* st = staff();
    if (st) {
        const Part* p = part();
        const Instrument* instr = p ? p->instrument(Fraction(-1, 1)) : nullptr;
        if ((st->isDrumStaff(tick()) && instr && instr->drumset()) || st->isTabStaff(tick())) {
            return name;
        }
    }
    // A non-zero tuning is appended in cents as formatted above.
    const orva::String tuning = orva::RealIsNull(m_tuning) ? orva::String()
                                : orva::String::fromStdString(noteFormatTuning(m_tuning));
    // Transposed display adds the sounding name built from the concert spelling and ppitch.
    if (!concertPitch() && transposition() != 0) {
        const orva::String sounding = orva::mtrc("global/pitchName",
                                                 tes::engraving::tpcUserName(m_tpc[0], ppitch(), explicitAccidental, false));
        return orva::mtrc("engraving", "%1 (sounding as %2%3)").arg(name, sounding, tuning);
    }
    return name + tuning;
}

orva::TranslatableString Note::subtypeUserName() const
{
    return TConv::userName(m_headGroup);
}

namespace {
orva::String noteSlashName(const Chord* c)
{
    return c && c->noStem() ? orva::mtrc("engraving", "Beat slash") : orva::mtrc("engraving", "Rhythm slash");
}
}

orva::String Note::accessibleInfo() const
{
    const Chord* c = chord();
    const Staff* st = staff();
    if (!c || !st) {
        return orva::String();
    }
    const orva::String duration = c->durationUserName();
    // Voice numbers count from 1: track % kVoices plus one.
    const orva::String voice = orva::mtrc("engraving", "Voice: %1").arg(int(track() % kVoices) + 1);
    orva::String timing;
    if (!m_playEvents.empty()) {
        const NoteEvent& ev = m_playEvents.front();
        // On and off times show only when the first event differs from ontime 0 and length 1000;
        // ontime 50 and len 900 show on 50 and off 950.
        if (ev.ontime != 0 || ev.ontime + ev.len != 1000) {
            timing = orva::String(u" ") + orva::mtrc("engraving", "(on %1‰ off %2‰)").arg(ev.ontime, ev.ontime + ev.len);
        }
    }
    orva::String pitchName;
    const Part* p = part();
    const Instrument* instr = p ? p->instrument(c->tick()) : nullptr;
    if (m_fixed && m_headGroup == NoteHeadGroup::HEAD_SLASH) {
        pitchName = noteSlashName(c);
    } else if (st->isDrumStaff(tick()) && instr && instr->drumset()) {
        pitchName = instr->drumset()->translatedName(m_pitch);
    } else if (st->isTabStaff(tick())) {
        pitchName = orva::mtrc("engraving", "%1; String: %2; Fret: %3")
                    .arg(tpcUserName(false, false), orva::String::number(m_string + 1), orva::String::number(m_fret));
    } else {
        pitchName = tpcUserName(false, false);
    }
    // Grace notes leave the voice out.
    const orva::String voicePart = c->noteType() == NoteType::NORMAL ? orva::String(u"; ") + voice : orva::String();
    return orva::mtrc("engraving", "%1; Pitch: %2; Duration: %3%4%5")
           .arg(noteTypeUserName(), pitchName, duration, timing, voicePart);
}

orva::String Note::screenReaderInfo() const
{
    const Part* p = part();
    if (!p) {
        return orva::String();
    }
    const Chord* c = chord();
    const Instrument* instr = p->instrument(tick());
    ON_ASSERT_FAILED(c && instr) { // "chord && instrument"
        return orva::String();
    }
    const Staff* st = staff();
    orva::String duration = c->durationUserName();
    const Measure* m = c->measure();
    orva::String voice;
    // The voice is named only when the measure has several voices at this point.
    if (m && m->hasVoices(staffIdx(), c->tick(), c->actualTicks())) {
        voice = orva::mtrc("engraving", "Voice: %1").arg(int(track() % kVoices) + 1);
    }
    orva::String pitchName;
    orva::String range;
    if (m_fixed && m_headGroup == NoteHeadGroup::HEAD_SLASH) {
        pitchName = noteSlashName(c);
    } else if (instr->drumset() && instr->useDrumset()) {
        pitchName = instr->drumset()->translatedName(m_pitch);
    } else if (st && st->isTabStaff(tick())) {
        pitchName = orva::mtrc("engraving", "%1; String: %2; Fret: %3")
                    .arg(tpcUserName(true, true), orva::String::number(m_string + 1), orva::String::number(m_fret));
    } else {
        if (m_headGroup != NoteHeadGroup::HEAD_NORMAL) {
            pitchName = orva::mtrc("engraving", "%1 head %2").arg(translatedSubtypeUserName(),
                                                                   tpcUserName(true, false));
        } else {
            pitchName = tpcUserName(true, true);
        }
        if (c->staffMove() < 0) {
            duration += orva::String(u"; ") + orva::mtrc("engraving", "Cross-staff above");
        } else if (c->staffMove() > 0) {
            duration += orva::String(u"; ") + orva::mtrc("engraving", "Cross-staff below");
        }
        // The full range is checked before the amateur range, so too low or too high wins over the
        // amateur warnings.
        if (m_pitch < instr->minPitchP()) {
            range = orva::String(u" ") + orva::mtrc("engraving", "too low");
        } else if (m_pitch > instr->maxPitchP()) {
            range = orva::String(u" ") + orva::mtrc("engraving", "too high");
        } else if (m_pitch < instr->minPitchA()) {
            range = orva::String(u" ") + orva::mtrc("engraving", "too low for amateurs");
        } else if (m_pitch > instr->maxPitchA()) {
            range = orva::String(u" ") + orva::mtrc("engraving", "too high for amateurs");
        }
    }
    const orva::String voicePart = c->noteType() == NoteType::NORMAL ? orva::String(u"; %1").arg(voice) : orva::String();
    return orva::String(u"%1 %2 %3%4%5").arg(noteTypeUserName(), pitchName, duration, range, voicePart);
}

orva::String Note::accessibleExtraInfo() const
{
    orva::String rez;
    if (m_accidental) {
        // Each piece is prefixed with a space, so the result starts with one whenever anything is
        // added.
        rez = orva::String(u"%1 %2").arg(rez, m_accidental->accessibleInfo());
    }
    const Score* sc = score();
    if (!sc) {
        return rez;
    }
    const SelectionFilter& filter = sc->selectionFilter();
    // Children and lines pass through the selection filter; ties are always reported.
    for (const EngravingItem* e : m_el) {
        if (filter.canSelect(e)) {
            rez = orva::String(u"%1 %2").arg(rez, e->screenReaderInfo());
        }
    }
    if (m_tieFor) {
        rez += orva::String(u" ") + orva::mtrc("engraving", "Start of %1").arg(m_tieFor->screenReaderInfo());
    }
    if (m_tieBack) {
        rez += orva::String(u" ") + orva::mtrc("engraving", "End of %1").arg(m_tieBack->screenReaderInfo());
    }
    for (const Spanner* sp : m_spannerFor) {
        if (filter.canSelect(sp)) {
            rez += orva::String(u" ") + orva::mtrc("engraving", "Start of %1").arg(sp->screenReaderInfo());
        }
    }
    for (const Spanner* sp : m_spannerBack) {
        if (filter.canSelect(sp)) {
            rez += orva::String(u" ") + orva::mtrc("engraving", "End of %1").arg(sp->screenReaderInfo());
        }
    }
    const Chord* c = chord();
    // Only the top note adds the chord's extra info, so it is spoken once per chord.
    if (c && c->upNote() == this) {
        rez = orva::String(u"%1 %2").arg(rez, c->accessibleExtraInfo());
    }
    return rez;
}

// ---------------------------------------------------------------------------------------------
// Drops

namespace {
bool noteDropIsNoteSpanner(ElementType t)
{
    // Line types that acceptDrop takes outright and that drop() attaches to the note itself when
    // their anchor is the note.
    switch (t) {
    case ElementType::SLUR:
    case ElementType::LAISSEZ_VIB:
    case ElementType::LYRICSLINE:
    case ElementType::PARTIAL_LYRICSLINE:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::TAPPING_HALF_SLUR:
    case ElementType::VOLTA:
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::TRILL:
    case ElementType::LET_RING:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::VIBRATO:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK:
    case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
    case ElementType::NOTELINE:
    case ElementType::GUITAR_BEND_HOLD:
        return true;
    default:
        return false;
    }
}

bool noteHasOutgoingSlide(const Note* n)
{
    // A glissando or guitar bend starting here blocks dropping another of either kind.
    for (const Spanner* sp : n->spannerFor()) {
        if (sp->type() == ElementType::GLISSANDO || sp->type() == ElementType::GUITAR_BEND) {
            return true;
        }
    }
    return false;
}

// Qt's Shift bit, as the edit data carries keyboard modifiers.
constexpr int kNoteDropShift = 0x02000000;

//! The palette's bend icons, from the standard bend to the scoop.
bool noteActionIconIsBend(ActionIconType t)
{
    // Every icon whose value lies from STANDARD_BEND to SCOOP inclusive.
    return int(t) >= int(ActionIconType::STANDARD_BEND) && int(t) <= int(ActionIconType::SCOOP);
}

// type NORMAL means no grace note; ticks is the grace duration handed to setGraceNote.
struct NoteGraceIcon {
    NoteType type = NoteType::NORMAL;
    int ticks = 0;
};

//! The grace note an action icon adds; a NORMAL type for icons that add none.
NoteGraceIcon noteActionIconGrace(ActionIconType t)
{
    // The default entry keeps NORMAL, which acceptDrop and drop read as an icon adding no grace
    // note.
    switch (t) {
    case ActionIconType::ACCIACCATURA: return { NoteType::ACCIACCATURA, 240 };
    case ActionIconType::APPOGGIATURA: return { NoteType::APPOGGIATURA, 240 };
    case ActionIconType::GRACE4: return { NoteType::GRACE4, 480 };
    case ActionIconType::GRACE16: return { NoteType::GRACE16, 120 };
    case ActionIconType::GRACE32: return { NoteType::GRACE32, 60 };
    case ActionIconType::GRACE8_AFTER: return { NoteType::GRACE8_AFTER, 240 };
    case ActionIconType::GRACE16_AFTER: return { NoteType::GRACE16_AFTER, 120 };
    case ActionIconType::GRACE32_AFTER: return { NoteType::GRACE32_AFTER, 60 };
    default: return {};
    }
}
}

bool Note::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    // A fixed set of types is accepted outright; types that break out of the switch are left to
    // the chord's acceptDrop.
    if (!e) {
        return false;
    }
    switch (e->type()) {
    case ElementType::TEXT:
    case ElementType::BAR_LINE:
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET:
    case ElementType::ACCIDENTAL:
    case ElementType::NOTE:
    case ElementType::SYMBOL:
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::CHORDLINE:
    case ElementType::LYRICS:
    case ElementType::FIGURED_BASS:
    case ElementType::BEND:
    case ElementType::NOTEHEAD:
    case ElementType::IMAGE:
    case ElementType::STICKING:
    case ElementType::TREMOLO_TWOCHORD:
    case ElementType::TREMOLO_SINGLECHORD:
    case ElementType::TAPPING:
        return true;
    case ElementType::TIE:
    // Ties dropped on a note are refused.
    case ElementType::PARTIAL_TIE:
        return false;
    case ElementType::FINGERING:
        // Fingering only where the staff shows it; glissandos and guitar bends only while no slide
        // starts here.
        return !noteHidesTabFingering(this);
    case ElementType::GLISSANDO:
        return !noteHasOutgoingSlide(this);
    case ElementType::CHORD:
        return true;
    case ElementType::GUITAR_BEND:
        return !noteHasOutgoingSlide(this);
    case ElementType::BAGPIPE_EMBELLISHMENT: {
        // Its notes become grace notes of a main chord.
        const Chord* c = chord();
        return c && c->noteType() == NoteType::NORMAL;
    }
    case ElementType::ACTION_ICON: {
        const ActionIconType t = static_cast<const ActionIcon*>(e)->actionType();
        if (noteActionIconGrace(t).type != NoteType::NORMAL || noteActionIconIsBend(t)
            || t == ActionIconType::PARENTHESES || t == ActionIconType::NOTE_ANCHORED_LINE) {
            return true;
        }
        break;
    }
    default:
        if (noteDropIsNoteSpanner(e->type())) {
            return true;
        }
        break;
    }
    const Chord* c = chord();
    return c && c->acceptDrop(data);
}

EngravingItem* Note::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    Chord* ch = chord();
    Score* sc = score();
    // Without element, chord or score nothing is dropped and the element is not deleted.
    if (!e || !ch || !sc) {
        return nullptr;
    }
    switch (e->type()) {
    // Cases that consume the dropped element delete it; cases that add it hand it to the score's
    // undo.
    case ElementType::ACCIDENTAL:
        sc->changeAccidental(this, static_cast<Accidental*>(e)->accidentalType());
        delete e;
        return nullptr;
    case ElementType::NOTE: {
        Note* n = static_cast<Note*>(e);
        // A dropped note replaces this one: its written spelling is derived from its concert
        // spelling against the instrument interval, it joins this chord and takes over the
        // incoming tie before this note is removed.
        Interval iv = noteStaffTransposition(this, ch->tick());
        iv.flip();
        n->setTpc2(Transpose::transposeTpc(n->tpc1(), iv, true));
        n->setParent(ch);
        if (Tie* tie = m_tieBack) {
            n->setTieBack(tie);
            tie->setEndNote(n);
            m_tieBack = nullptr;
        }
        DirectionV dir = DirectionV::AUTO;
        const Staff* st = staff();
        const Fraction t = ch->segment() ? ch->segment()->tick() : ch->tick();
        // On drum staves the stem direction comes from the drum set for the new pitch; elsewhere
        // it is automatic.
        if (st && st->isDrumStaff(t)) {
            const Part* p = part();
            const Instrument* instr = p ? p->instrument(t) : nullptr;
            const Drumset* ds = instr ? instr->drumset() : nullptr;
            ON_ASSERT_FAILED(ds) { // "ds"
            }
            if (ds) {
                dir = ds->stemDirection(n->pitch());
            }
        }
        ch->setStemDirection(dir);
        sc->undoRemoveElement(this);
        sc->undoAddElement(n);
        return n;
    }
    case ElementType::SYMBOL:
    case ElementType::IMAGE:
    case ElementType::BEND:
        e->setParent(this);
        // Only bends take this note's track; symbols and images keep theirs.
        if (e->type() == ElementType::BEND) {
            e->setTrack(track());
        }
        sc->undoAddElement(e);
        return e;
    case ElementType::CHORDLINE:
        // The chord line learns its note, then the chord finishes the drop.
        static_cast<ChordLine*>(e)->setNote(this);
        return ch->drop(data);
    case ElementType::LYRICS:
        // Lyrics belong to the chord, with this note's track.
        e->setParent(ch);
        e->setTrack(track());
        sc->undoAddElement(e);
        return e;
    case ElementType::FINGERING:
        if (noteHidesTabFingering(this)) {
            delete e;
            return nullptr;
        }
        e->setParent(this);
        sc->undoAddElement(e);
        return e;
    case ElementType::GLISSANDO: {
        if (noteHasOutgoingSlide(this)) {
            LOGD("there is already a glissando");
            delete e;
            return nullptr;
        }
        Glissando* g = static_cast<Glissando*>(e);
        EngravingItem* endEl = g->endElement();
        // The end is the glissando's own end note when set, otherwise guessed from the following
        // notes; without an end note in a chord the glissando is deleted.
        Note* end = endEl && endEl->isNote() ? static_cast<Note*>(endEl) : SLine::guessFinalNote(this);
        if (!end || !end->chord()) {
            LOGD("no segment for second note of glissando found");
            delete e;
            return nullptr;
        }
        g->setAnchor(Spanner::Anchor::NOTE);
        g->setStartElement(this);
        g->setEndElement(end);
        g->setTick(ch->tick());
        g->setTick2(end->chord()->tick());
        g->setTrack(track());
        g->setTrack2(end->track());
        const Staff* est = end->staff();
        // Ending on a tab staff makes it straight and hides its text.
        if (est && est->isTabStaff(end->chord()->tick())) {
            g->setGlissandoType(GlissandoType::STRAIGHT);
            g->setShowText(false);
        }
        g->setParent(this);
        // While the glissando follows the style and the score keeps the default style, the
        // instrument's glissando style is applied and marked unstyled.
        if (g->isStyled(Pid::GLISSANDO_STYLE)
            && sc->style().value(Sid::glissandoStyle) == DefaultStyle::defaultStyle().value(Sid::glissandoStyle)) {
            const Part* p = part();
            const Instrument* instr = p ? p->instrument(ch->tick()) : nullptr;
            if (instr && instr->glissandoStyle() != g->glissandoStyle()) {
                g->setGlissandoStyle(instr->glissandoStyle());
                g->setPropertyFlags(Pid::GLISSANDO_STYLE, PropertyFlags::UNSTYLED);
            }
        }
        sc->undoAddElement(g);
        return nullptr;
    }
    case ElementType::NOTEHEAD: {
        NoteHeadGroup group = static_cast<NoteHead*>(e)->headGroup();
        // -1 becomes the normal head. The head element is deleted and a new group goes to each
        // linked note; on pitched staves a cross head also sets dead and any other head clears it.
        if (group == NoteHeadGroup(-1)) {
            LOGD("unknown notehead");
            group = NoteHeadGroup::HEAD_NORMAL;
        }
        delete e;
        if (group != m_headGroup) {
            const EngravingObjectList notes = links() ? linkList() : EngravingObjectList { this };
            for (EngravingObject* o : notes) {
                if (!o->isNote()) {
                    continue;
                }
                Note* n = static_cast<Note*>(o);
                n->undoChangeProperty(Pid::HEAD, PropertyValue::fromValue(group));
                const Staff* st = n->staff();
                const Chord* nc = n->chord();
                if (st && !st->isDrumStaff(nc ? nc->tick() : n->tick())) {
                    n->undoChangeProperty(Pid::DEAD, group == NoteHeadGroup::HEAD_CROSS);
                }
            }
        }
        return nullptr;
    }
    case ElementType::CHORD: {
        // A palette chord enters its top note here: into this chord with Shift, else in its place.
        Chord* dropped = static_cast<Chord*>(e);
        // The dropped chord's top note gives pitch and head; without one, this note's pitch and a
        // normal head are used, with velocity 0.
        const Note* top = dropped->upNote();
        NoteVal nval;
        nval.pitch = top ? top->pitch() : m_pitch;
        nval.headGroup = top ? top->headGroup() : NoteHeadGroup::HEAD_NORMAL;
        nval.velocity = 0;
        sc->select(nullptr);
        // With Shift the note joins this chord; otherwise it replaces the chord at its segment
        // with the input duration and the dropped chord's stem direction, and input moves past the
        // result.
        if (data.modifiers & kNoteDropShift) {
            sc->addNote(ch, nval);
        } else if (Segment* seg = ch->segment()) {
            const track_idx_t tr = track();
            Segment* last = sc->setNoteRest(seg, tr, nval, sc->inputState().duration().fraction(),
                                            dropped->stemDirection());
            if (last) {
                if (EngravingItem* cr = last->element(tr); cr && cr->isChordRest()) {
                    sc->nextInputPos(static_cast<ChordRest*>(cr), false);
                }
            }
        }
        delete e;
        return nullptr;
    }
    case ElementType::GUITAR_BEND: {
        // The score builds the bend; the dropped template is deleted first.
        const GuitarBendType type = static_cast<GuitarBend*>(e)->bendType();
        delete e;
        return sc->addGuitarBend(type, this);
    }
    case ElementType::BAGPIPE_EMBELLISHMENT: {
        // The embellishment's notes, last to first, each become a 32nd grace note before the chord,
        // so the first note ends up first.
        const std::vector<size_t> notes = static_cast<BagpipeEmbellishment*>(e)->resolveNoteList();
        for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
            sc->setGraceNote(ch, BagpipeEmbellishment::BAGPIPE_NOTEINFO_LIST[*it].pitch, NoteType::GRACE32, 60);
        }
        delete e;
        return nullptr;
    }
    case ElementType::ACTION_ICON: {
        const ActionIconType t = static_cast<ActionIcon*>(e)->actionType();
        const NoteGraceIcon grace = noteActionIconGrace(t);
        // A grace icon adds a grace note at this note's pitch and selects it.
        if (grace.type != NoteType::NORMAL) {
            if (Note* g = sc->setGraceNote(ch, m_pitch, grace.type, grace.ticks)) {
                sc->select(g, SelectType::SINGLE, 0);
            }
        } else if (t == ActionIconType::NOTE_ANCHORED_LINE) {
            sc->addNoteLine();
        } else if (t == ActionIconType::PARENTHESES) {
            sc->cmdAddParenthesesToNotes({ this });
        } else if (noteActionIconIsBend(t)) {
            GuitarBend* b = sc->addGuitarBend(GuitarBend::bendTypeFromActionIcon(int(t)), this);
            if (b && (t == ActionIconType::PRE_BEND || t == ActionIconType::GRACE_NOTE_BEND
                      || t == ActionIconType::PRE_DIVE)) {
                // A pre-bend lives on a new grace note: that note is where editing goes on.
                Note* note = b->startNote();
                ON_ASSERT_FAILED(note) {
                    LOGE() << "not valid start note of the bend";
                }
                if (note) {
                    sc->select(note);
                }
            }
        }
        // After the icon's action the chord also receives the drop.
        return ch->drop(data);
    }
    default:
        break;
    }
    // Note-anchored lines, ties and partial ties start here with this note's track at both ends,
    // and the spanner works out its end element; everything else goes to the chord.
    if (e->isSpanner() && (noteDropIsNoteSpanner(e->type()) || e->type() == ElementType::TIE
                           || e->type() == ElementType::PARTIAL_TIE)) {
        Spanner* sp = static_cast<Spanner*>(e);
        if (sp->anchor() == Spanner::Anchor::NOTE) {
            sp->setParent(this);
            sp->setStartElement(this);
            sp->setTick(tick());
            sp->setTrack(track());
            sp->setTrack2(track());
            sp->computeEndElement();
            sc->undoAddElement(sp);
            return sp;
        }
    }
    return ch->drop(data);
}

// ---------------------------------------------------------------------------------------------
// Pointer drag

namespace {
// Qt's Shift bit, as the edit data carries keyboard modifiers.
constexpr int kNoteDragShift = 0x02000000;

double noteDragFinite(double v)
{
    // NaN or infinity becomes 0.
    return std::isfinite(v) ? v : 0.0;
}
}

NoteEditData::EditMode NoteEditData::editModeByDragDirection(double dx, double dy)
{
    // Absolute values, scaled to a unit vector unless the length is already 1 or 0.
    double x = std::abs(noteDragFinite(dx));
    double y = std::abs(noteDragFinite(dy));
    const double len2 = x * x + y * y;
    if (std::abs(len2 - 1.0) > 1e-9 && std::abs(len2) > 1e-9) {
        double root = std::sqrt(len2);
        // A non-finite root leaves the components unscaled.
        if (!std::isfinite(root)) {
            root = 1.0;
        }
        x /= root;
        y /= root;
    }
    // Angle from the horizontal: dx 10, dy 1 give about 5.7 degrees, horizontal; dx 1, dy 1 give
    // 45, vertical. A zero delta gives acos(0) = 90, vertical.
    const float angle = std::acos(float(std::isfinite(x) ? x : 0.0)) * float(180.0 / M_PI);
    LOGD() << "NOTE DRAG DEGREES " << angle;
    return angle < 15.0f ? EditMode_Horizontal : EditMode_Vertical;
}

void Note::startDrag(EditData& ed)
{
    // Saves the starting line and string and the five pitch and fretting properties, which
    // verticalDrag measures from and endDrag turns into undo steps.
    auto ned = std::make_shared<NoteEditData>();
    ned->e = this;
    ned->line = m_line;
    ned->string = m_string;
    ned->pushProperty(Pid::PITCH);
    ned->pushProperty(Pid::TPC);
    ned->pushProperty(Pid::TPC2);
    ned->pushProperty(Pid::FRET);
    ned->pushProperty(Pid::STRING);
    ed.addData(ned);
}

orva::RectF Note::drag(EditData& ed)
{
    std::shared_ptr<ElementEditData> data = ed.getData(this);
    NoteEditData* noteEditData = data && data->type() == EditDataType::NoteEditData
                                 ? static_cast<NoteEditData*>(data.get()) : nullptr;
    // Missing or wrong edit data fails the assertion and ends this drag step.
    ON_ASSERT_FAILED(noteEditData) {
        return orva::RectF();
    }
    NoteEditData* ned = noteEditData;
    if (ed.inEditMode) {
        dragInEditMode(ed);
        return orva::RectF();
    }
    ned->delta = ed.stepDelta;
    // The mode is chosen on the first step and kept for the whole drag.
    if (ned->mode == NoteEditData::EditMode_Undefined) {
        ned->mode = NoteEditData::editModeByDragDirection(ned->delta.x(), ned->delta.y());
    }
    if (ned->mode == NoteEditData::EditMode_Horizontal) {
        const Score* sc = score();
        // A horizontal drag changes spacing only when this note alone is selected and Control is
        // not held.
        if (sc && sc->selection().element() == this && !(ed.modifiers & EditData::ControlModifier)) {
            horizontalDrag(ed);
        }
    } else {
        verticalDrag(ed);
    }
    return orva::RectF();
}

void Note::horizontalDrag(EditData& ed)
{
    Chord* ch = chord();
    Segment* seg = ch ? ch->segment() : nullptr;
    std::shared_ptr<ElementEditData> data = ed.getData(this);
    NoteEditData* ned = data ? static_cast<NoteEditData*>(data.get()) : nullptr;
    if (!seg || !ned) {
        return;
    }
    // Leftward drags are limited first.
    if (ed.totalDelta.x() < 0) {
        normalizeLeftDragDelta(seg, ed, ned);
    }
    const double sp = spatium();
    // Leading space grows by the step in spatium units: 0.5 plus a 5-unit step at spatium 10 gives
    // 1.0; a negative result is ignored.
    const double x = seg->getProperty(Pid::LEADING_SPACE).value<Spatium>().val() + ned->delta.x() / sp;
    if (x < 0) {
        return;
    }
    seg->undoChangeProperty(Pid::LEADING_SPACE, Spatium(x));
    triggerLayout();
}

void Note::normalizeLeftDragDelta(Segment* seg, EditData& ed, NoteEditData* ned)
{
    // The limit is the minimum distance to the previous chord-rest segment, or the bar-to-note
    // distance from the measure when there is none.
    Segment* prev = seg->prev(SegmentType::ChordRest);
    double limit = 0.0;
    const EngravingItem* reference = nullptr;
    if (prev) {
        limit = rendering::score::HorizontalSpacing::minHorizontalDistance(prev, seg);
        reference = prev;
    } else {
        limit = style().valueMM(Sid::barNoteDistance);
        reference = seg->measure();
    }
    if (!reference) {
        return;
    }
    const double refX = reference->pagePos().x();
    // Past the limit the step is replaced by the distance left to it.
    if (ed.pos.x() < refX + limit) {
        ned->delta.setX(noteDragFinite(refX + limit - seg->pagePos().x()));
    }
}

void Note::verticalDrag(EditData& ed)
{
    Chord* ch = chord();
    Staff* st = staff();
    std::shared_ptr<ElementEditData> data = ed.getData(this);
    NoteEditData* ned = data ? static_cast<NoteEditData*>(data.get()) : nullptr;
    if (!ch || !st || !ned) {
        return;
    }
    const Fraction tick = ch->tick();
    const Instrument* instr = part() ? part()->instrument(tick) : nullptr;
    // Instruments using a drum set are not moved by dragging.
    if (instr && instr->useDrumset()) {
        return;
    }
    const StaffType* stt = st->staffType(tick);
    const bool tab = stt && stt->isTabStaff();
    // Tab steps are whole line distances, staff steps half ones: spatium 10, distance 1 and a
    // 23-unit drag give 23 / 5 = 4.6, rounded to 5 steps.
    const double stepUnit = tab ? 1.0 : 0.5;
    const double lineDistance = stt ? stt->lineDistance().val() : 1.0;
    const double denom = stepUnit * spatium() * lineDistance;
    const int n = denom != 0.0 ? int(std::nearbyint(ed.totalDelta.y() / denom)) : 0;

    if (tab) {
        const StringData* sd = part()->stringData(tick, st->idx());
        if (!sd) {
            return;
        }
        // Strings count the other way on an upside-down tab. A fret is found for the same pitch on
        // the new string; a negative fret or no change leaves the notes alone, otherwise each note
        // of the tie chain is refretted.
        const int newString = ned->string + (stt->upsideDown() ? -n : n);
        const int newFret = sd->fret(m_pitch + st->pitchOffset(tick), newString, st->pitchOffset(tick));
        if (newFret >= 0 && (newFret != m_fret || newString != m_string)) {
            for (Note* nn : findTiedNotes(firstTiedNote(true))) {
                nn->setFret(newFret);
                nn->setString(newString);
                sd->fretChords(nn->chord());
                nn->triggerLayout();
            }
        }
    } else {
        const staff_idx_t idx = ch->staffIdx() + ch->staffMove();
        Note* first = firstTiedNote(true);
        Chord* fch = first ? first->chord() : ch;
        Segment* seg = fch->segment();
        Measure* m = seg ? seg->measure() : nullptr;
        // The new line counts from the line saved at drag start, since totalDelta is the whole
        // drag so far.
        const int newLine = ned->line + n;
        bool error = false;
        // The accidental in force on the new line at the first tied note's segment gives the
        // alteration; a lookup error means natural.
        AccidentalVal alter = m ? m->findAccidental(seg, idx, newLine, error) : AccidentalVal::NATURAL;
        if (error) {
            alter = AccidentalVal::NATURAL;
        }
        const Staff* targetStaff = score() ? score()->staff(idx) : nullptr;
        const ClefType clef = targetStaff ? targetStaff->clef(tick) : ClefType::G;
        const int step = std::max(0, absStep(newLine, clef));
        // Pitch from step, alteration and octave, clamped to 0..127; the spelling from the step's
        // letter and the alteration.
        int pitch = std::clamp(step2pitch(step) + int(alter) + 12 * (step / 7), 0, 127);
        const int tpc = step2tpc(step % 7, alter);
        int tpc1 = tpc;
        int tpc2 = tpc;
        // The computed values are taken as the displayed side: in concert mode as concert
        // spelling, otherwise as written spelling, with the pitch raised by the transposition.
        if (concertPitch()) {
            tpc2 = transposeTpc(tpc);
        } else {
            tpc1 = transposeTpc(tpc);
            pitch += transposition();
        }
        // Every tied note loses its accidental and takes the new spellings and pitch directly,
        // without undo; endDrag records the undo steps.
        for (Note* nn : findTiedNotes(first ? first : this)) {
            if (score()) {
                score()->changeAccidental(nn, AccidentalType::NONE);
            }
            nn->setTpc1(tpc1);
            nn->setTpc2(tpc2);
            nn->setPitch(pitch);
            nn->triggerLayout();
        }
    }
    if (score()) {
        // The pending accidental of note input is cleared.
        score()->inputState().setAccidentalType(AccidentalType::NONE);
    }
}

void Note::dragInEditMode(EditData& ed)
{
    Chord* ch = chord();
    if (!ch) {
        return;
    }
    // With Shift the drag changes the segment's leading space by the step in spatium units.
    if (ed.modifiers & kNoteDragShift) {
        if (Segment* seg = ch->segment()) {
            const double x = seg->getProperty(Pid::LEADING_SPACE).value<Spatium>().val() + ed.delta.x() / spatium();
            seg->undoChangeProperty(Pid::LEADING_SPACE, Spatium(x));
        }
    } else if (ch->notes().size() == 1) {
        const orva::PointF off = ch->offset() + offset() + ed.stepDelta;
        ch->undoChangeProperty(Pid::OFFSET, orva::PointF(noteDragFinite(off.x()), noteDragFinite(off.y())));
        setOffset(orva::PointF());
    } else {
        const orva::PointF off = offset() + ed.stepDelta;
        setOffset(orva::PointF(noteDragFinite(off.x()), noteDragFinite(off.y())));
    }
    triggerLayout();
}

void Note::endDrag(EditData& ed)
{
    std::shared_ptr<ElementEditData> data = ed.getData(this);
    NoteEditData* ned = data && data->type() == EditDataType::NoteEditData ? static_cast<NoteEditData*>(data.get()) : nullptr;
    ON_ASSERT_FAILED(ned) {
        return;
    }
    // With nothing saved or no score there is nothing to record.
    if (ned->propertyData.empty() || !score()) {
        return;
    }
    // Each saved property is recorded for every note of the tie chain with the value pushed at
    // drag start; property flags are restored on this note.
    for (Note* nn : findTiedNotes(firstTiedNote(true))) {
        for (const PropertyData& pd : ned->propertyData) {
            setPropertyFlags(pd.id, pd.f);
            score()->undoPropertyChanged(nn, pd.id, pd.data);
        }
    }
}
