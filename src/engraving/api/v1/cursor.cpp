/*
 * Keeps a script's place in a score as a segment plus a track and enters music there. The place
 * lives in an InputState: the cursor's own one in independent mode, or the score's own when the
 * cursor has none. Each movement or query first re-checks, through currentSegment(), that the
 * stored segment still belongs to its measure, so stale positions read as "no position". Walking
 * skips segments by the filter's segment types and then to one holding an element in the current
 * track. Items to add are given a score, track and parent and handed to the score's undoable add
 * commands.
 */
#include "cursor.h"

#include <algorithm>
#include <string>

#include "global/log.h"

#include "engraving/dom/anchors.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/input.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/noteentry.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/timetickanchor.h"
#include "engraving/dom/tuplet.h"
#include "engraving/iengravingelementsprovider.h"

#include "elements.h"
#include "part.h"
#include "score.h"

namespace tes::engraving::apiv1 {
using EngSegment = tes::engraving::Segment;
using EngMeasure = tes::engraving::Measure;
using EngFraction = tes::engraving::Fraction;

Cursor::Cursor(QObject* parent)
    : QObject(parent)
{
}

Cursor::Cursor(tes::engraving::Score* score)
    : QObject(nullptr), m_score(score), m_inputState(std::make_unique<InputState>())
{
}

Cursor::~Cursor() = default;

tes::engraving::Score* Cursor::rawScore() const
{
    // The pointer is checked against the register of valid scores, so a cursor outliving its score
    // reports null rather than a dangling score.
    return m_score && tes::engraving::Score::isValidScore(m_score) ? m_score : nullptr;
}

InputState* Cursor::inputState() const
{
    // An own state exists in independent mode once the cursor has a score; otherwise, including in
    // synchronised mode, the score's own input state serves.
    if (m_inputState) {
        return m_inputState.get();
    }
    tes::engraving::Score* s = rawScore();
    return s ? &s->inputState() : nullptr;
}

InputState* Cursor::externalInputState() const
{
    // Independent mode with no own state also yields null here, so score entry then uses the
    // score's state.
    return m_inputStateMode == INPUT_STATE_SYNC_WITH_SCORE ? nullptr : m_inputState.get();
}

EngSegment* Cursor::currentSegment() const
{
    const InputState* is = inputState();
    EngSegment* s = is ? is->segment() : nullptr;
    if (!s) {
        return nullptr;
    }
    // The score may have removed the segment since the cursor stood on it: removed ones
    // live on in the undo history, but no longer in their measure's list.
    const tes::engraving::Score* score = rawScore();
    if (!score) {
        return nullptr;
    }
    // Without a register of live objects there is no telling; the list walk still holds.
    const auto& live = score->sharedElementsProvider();
    if (live && !live->isLive(s)) {
        return nullptr;
    }
    const EngMeasure* m = s->measure();
    if (!m || (live && !live->isLive(m))) {
        return nullptr;
    }
    // Walks the measure's segment list: a segment still held by the undo history but unlinked from
    // its measure is not found, and the cursor reads as having no position.
    for (const EngSegment* t = m->segments().first(); t; t = t->next()) {
        if (t == s) {
            return s;
        }
    }
    return nullptr;
}

void Cursor::setSegment(EngSegment* s)
{
    if (InputState* is = inputState()) {
        is->setSegment(s);
    }
}

tes::engraving::EngravingItem* Cursor::currentElement() const
{
    const EngSegment* s = currentSegment();
    const InputState* is = inputState();
    // A track of nidx means the input state has no track yet, so there is no element to read.
    if (!s || !is || is->track() == orva::nidx) {
        return nullptr;
    }
    return s->element(is->track());
}

void Cursor::nextInTrack()
{
    const InputState* is = inputState();
    if (!is) {
        return;
    }
    const track_idx_t t = is->track();
    EngSegment* s = currentSegment();
    // Stays on the current segment if it already holds an element in the track; otherwise steps
    // forward by the filter until one does or the score ends, leaving a null segment.
    while (s && !s->element(t)) {
        s = s->next1(segmentFilter());
    }
    setSegment(s);
}

void Cursor::prevInTrack()
{
    const InputState* is = inputState();
    if (!is) {
        return;
    }
    const track_idx_t t = is->track();
    EngSegment* s = currentSegment();
    // Unlike nextInTrack, the current segment is always left behind first, so prev() moves at
    // least one step.
    if (s) {
        s = s->prev1(segmentFilter());
    }
    while (s && !s->element(t)) {
        s = s->prev1(segmentFilter());
    }
    setSegment(s);
}

void Cursor::changeTrack(long long t)
{
    tes::engraving::Score* s = rawScore();
    InputState* is = inputState();
    if (!s || !is || s->nstaves() == 0) {
        return;
    }
    // Clamps into the score's track range: with 2 staves, a request for track 100 lands on track 2
    // × kVoices − 1, and −5 lands on track 0.
    const long long last = static_cast<long long>(s->nstaves()) * kVoices - 1;
    is->setTrack(static_cast<track_idx_t>(std::clamp(t, 0LL, last)));
}

int Cursor::track() const
{
    const InputState* is = inputState();
    return is && is->track() != orva::nidx ? static_cast<int>(is->track()) : -1;
}

void Cursor::setTrack(int t)
{
    changeTrack(t);
}

int Cursor::staffIdx() const
{
    const int t = track();
    // The shift by two and the mask by three in voice() split a track into staff and voice, and −1
    // stays −1 for "no track".
    return t < 0 ? -1 : t >> 2;
}

void Cursor::setStaffIdx(int s)
{
    const long long t = static_cast<long long>(s) * kVoices;
    // A negative staff becomes staff 0, keeping the current voice.
    changeTrack(std::max(t, 0LL) + voice());
}

int Cursor::voice() const
{
    const int t = track();
    return t < 0 ? 0 : t & 3;
}

void Cursor::setVoice(int v)
{
    // With no track, staffIdx() is −1 and the sum is negative, so changeTrack clamps it to track
    // 0.
    changeTrack(static_cast<long long>(staffIdx()) * kVoices + v);
}

Staff* Cursor::staff() const
{
    const tes::engraving::Score* s = rawScore();
    const int t = track();
    // Only a cursor standing on a live segment reports a staff.
    if (!s || !currentSegment() || t < 0 || static_cast<size_t>(t >> 2) >= s->nstaves()) {
        return nullptr;
    }
    return wrap<Staff, tes::engraving::Staff>(s->staff(static_cast<size_t>(t >> 2)), Ownership::SCORE_OWNED);
}

void Cursor::setStaff(Staff* st)
{
    tes::engraving::Staff* staff = st ? st->staff() : nullptr;
    const tes::engraving::Score* s = rawScore();
    if (!staff || !s) {
        return;
    }
    const int t = track();
    // Setting the staff already under the cursor changes nothing, so the voice and position stay
    // as they are.
    if (t >= 0 && static_cast<size_t>(t >> 2) < s->nstaves() && s->staff(static_cast<size_t>(t >> 2)) == staff) {
        return;
    }
    const staff_idx_t idx = staff->idx();
    // A staff not in any score has index nidx; it maps to a negative track that changeTrack clamps
    // to 0.
    const long long i = idx == orva::nidx ? -1 : static_cast<long long>(idx);
    changeTrack(i * kVoices + voice());
}

EngFraction Cursor::currentTick() const
{
    const EngSegment* s = currentSegment();
    return s ? s->tick() : EngFraction(0, 1);
}

int Cursor::tick() const
{
    return currentTick().ticks();
}

int Cursor::utick() const
{
    const tes::engraving::Score* s = rawScore();
    if (!s) {
        return 0;
    }
    // Maps the score tick onto the tick with repeats played out, using the master score's repeat
    // list.
    return s->masterScore()->repeatList(true)->tick2utick(currentTick().ticks());
}

Fraction* Cursor::fraction() const
{
    return wrapFraction(currentTick());
}

double Cursor::tempo() const
{
    const tes::engraving::Score* s = rawScore();
    // Without a score the tempo reads as 0, not as a default tempo.
    return s ? s->tempo(currentTick()).val() : 0.0;
}

int Cursor::keySignature() const
{
    const tes::engraving::Score* s = rawScore();
    const int st = staffIdx();
    // Without a position there is no staff to ask.
    if (!s || !currentSegment() || st < 0 || static_cast<size_t>(st) >= s->nstaves()) {
        return 0;
    }
    return static_cast<int>(s->staff(static_cast<size_t>(st))->key(currentTick()));
}

Score* Cursor::score() const
{
    return wrap<Score, tes::engraving::Score>(rawScore(), Ownership::SCORE_OWNED);
}

void Cursor::setScore(Score* s)
{
    tes::engraving::Score* score = s ? s->score() : nullptr;
    // Re-assigning the same score is a no-op, so the position survives.
    if (score == rawScore()) {
        return;
    }
    m_score = score;
    // A fresh own state for the new score drops the old score's segment and track, which would not
    // belong to it.
    if (m_inputStateMode == INPUT_STATE_INDEPENDENT) {
        m_inputState = std::make_unique<InputState>();
    }
}

EngravingItem* Cursor::element() const
{
    return wrap(currentElement(), Ownership::SCORE_OWNED);
}

Segment* Cursor::segment() const
{
    return wrap<Segment, EngSegment>(currentSegment(), Ownership::SCORE_OWNED);
}

Measure* Cursor::measure() const
{
    EngSegment* s = currentSegment();
    return s ? wrap<Measure, EngMeasure>(s->measure(), Ownership::SCORE_OWNED) : nullptr;
}

namespace {
//! The string index as shown and as stored: tablatures drawn upside down count from below.
int mapString(const tes::engraving::Staff* staff, const EngFraction& tick, int v)
{
    const StaffType* st = staff ? staff->staffType(tick) : nullptr;
    if (st && st->upsideDown()) {
        // For a 6-line tablature drawn upside down, index 0 maps to 5 and 5 to 0; the mapping is
        // its own inverse, so reading and writing share it.
        v = st->lines() - 1 - v;
    }
    // Values past the line count would go negative here and are pinned to 0.
    return std::max(v, 0);
}
}

int Cursor::stringNumber() const
{
    const tes::engraving::Score* s = rawScore();
    const InputState* is = inputState();
    const int st = staffIdx();
    if (!s || !is || !currentSegment() || st < 0 || static_cast<size_t>(st) >= s->nstaves()) {
        return 0;
    }
    return mapString(s->staff(static_cast<size_t>(st)), currentTick(), is->string());
}

void Cursor::setStringNumber(int v)
{
    const tes::engraving::Score* s = rawScore();
    InputState* is = inputState();
    const int st = staffIdx();
    if (!s || !is || !currentSegment() || st < 0 || static_cast<size_t>(st) >= s->nstaves()) {
        return;
    }
    is->setString(mapString(s->staff(static_cast<size_t>(st)), currentTick(), v));
}

void Cursor::setInputStateMode(InputStateMode mode)
{
    // Every switch replaces the state: going back to independent mode, even from independent,
    // starts from an empty position.
    if (mode == INPUT_STATE_SYNC_WITH_SCORE) {
        m_inputState.reset();
    } else {
        m_inputState = std::make_unique<InputState>();
    }
    m_inputStateMode = mode;
}

void Cursor::rewind(RewindMode mode)
{
    tes::engraving::Score* s = rawScore();
    if (!s || !inputState()) {
        return;
    }
    switch (mode) {
    case SCORE_START: {
        const EngMeasure* m = s->firstMeasure();
        // Starts at the first segment of the first measure that passes the filter, then moves on
        // to the first one holding an element in the current track.
        setSegment(m ? m->first(segmentFilter()) : nullptr);
        if (m) {
            nextInTrack();
        }
        break;
    }
    case SELECTION_START: {
        const tes::engraving::Selection& sel = s->selection();
        // Without a range selection, SELECTION_START and SELECTION_END leave the cursor where it
        // was.
        if (!sel.isRange()) {
            return;
        }
        setSegment(sel.startSegment());
        changeTrack(static_cast<long long>(sel.staffStart()) * kVoices);
        nextInTrack();
        break;
    }
    case SELECTION_END: {
        const tes::engraving::Selection& sel = s->selection();
        if (!sel.isRange()) {
            return;
        }
        setSegment(sel.endSegment());
        // The arithmetic puts the cursor on the last voice of the staff just before staffEnd; no
        // nextInTrack follows, so the end segment is kept even when empty in that track.
        changeTrack(static_cast<long long>(sel.staffEnd()) * kVoices - 1);
        break;
    }
    default:
        break;
    }
}

void Cursor::rewindToTick(int tick)
{
    tes::engraving::Score* s = rawScore();
    if (!s || !inputState()) {
        return;
    }
    // Searches with tick + 1, taking the chord-rest segment to the left of that target, so one
    // starting exactly at tick is found.
    const long long t = static_cast<long long>(tick) + 1;
    const EngFraction target = t == -1 ? EngFraction(-1, 1) : EngFraction::fromTicks(static_cast<int>(t));
    EngSegment* seg = s->tick2leftSegment(target, false, SegmentType::ChordRest);
    // A chord-rest segment outside the filter is traded for a filtered segment at the same tick.
    if (seg && !(static_cast<int>(seg->segmentType()) & m_filter)) {
        seg = s->tick2segment(seg->tick(), true, segmentFilter(), false);
    }
    setSegment(seg);
    nextInTrack();
}

void Cursor::rewindToFraction(Fraction* f)
{
    tes::engraving::Score* s = rawScore();
    if (!f || !s || !inputState()) {
        return;
    }
    const EngFraction tick = f->fraction();
    // A zero denominator or negative tick is refused and leaves the cursor unmoved.
    if (tick.denominator() == 0 || tick.numerator() < 0) {
        return;
    }
    EngSegment* seg = s->tick2segment(tick, true, segmentFilter(), false);
    // With TimeTick in the filter and no segment at that tick, an anchor is created there for the
    // cursor's staff; the anchor's parent is the segment it lives in, and the cursor moves onto
    // it.
    if (!seg && (m_filter & static_cast<int>(SegmentType::TimeTick))) {
        EngMeasure* m = s->tick2measure(tick);
        if (!m) {
            LOGW() << "Cursor::rewindToFraction: Cannot create TimeTickAnchor at provided tick.";
            setSegment(nullptr);
            return;
        }
        const int st = staffIdx();
        TimeTickAnchor* anchor = EditTimeTickAnchors::createTimeTickAnchor(m, tick - m->tick(),
                                                                           st < 0 ? orva::nidx : static_cast<size_t>(st));
        EditTimeTickAnchors::updateLayout(m);
        seg = anchor ? static_cast<EngSegment*>(anchor->explicitParent()) : nullptr;
    }
    setSegment(seg);
}

double Cursor::time(bool includeRepeats) const
{
    tes::engraving::Score* s = rawScore();
    if (!s) {
        return 0.0;
    }
    const int t = includeRepeats ? utick() : tick();
    // The time of the chosen tick, multiplied by 1000.
    return s->masterScore()->utick2utime(t) * 1000.0;
}

bool Cursor::next()
{
    EngSegment* s = currentSegment();
    if (!s) {
        return false;
    }
    // Moves at least one filtered segment on, then on to one with an element in the track; running
    // off the end leaves no position and returns false.
    setSegment(s->next1(segmentFilter()));
    nextInTrack();
    return currentSegment() != nullptr;
}

bool Cursor::nextMeasure()
{
    EngSegment* s = currentSegment();
    if (!s) {
        return false;
    }
    EngMeasure* m = s->measure() ? s->measure()->nextMeasure() : nullptr;
    // At the last measure the cursor is cleared, so later next() calls also return false.
    if (!m) {
        setSegment(nullptr);
        return false;
    }
    setSegment(m->first(segmentFilter()));
    nextInTrack();
    return currentSegment() != nullptr;
}

bool Cursor::prev()
{
    if (!currentSegment()) {
        return false;
    }
    prevInTrack();
    return currentSegment() != nullptr;
}

namespace {
bool cursorChordOrRest(ElementType t)
{
    // The chord-rest kinds lyrics may hang on.
    return t == ElementType::CHORD || t == ElementType::REST || t == ElementType::MMREST
           || t == ElementType::MEASURE_REPEAT;
}
}

bool Cursor::place(tes::engraving::EngravingItem* e)
{
    tes::engraving::Score* score = rawScore();
    EngSegment* seg = currentSegment();
    EngMeasure* m = seg->measure();
    tes::engraving::EngravingItem* cur = currentElement();
    const track_idx_t track = inputState()->track();
    tes::engraving::Chord* chord = cur && cur->isChord() ? static_cast<tes::engraving::Chord*>(cur) : nullptr;
    tes::engraving::Note* firstNote = chord && !chord->notes().empty() ? chord->notes().front() : nullptr;

    // Each placement sets score, track and parent before the item reaches the score, so the add
    // commands see it where it is to go.
    auto attach = [&](tes::engraving::EngravingItem* parent) {
        e->setScore(score);
        e->setTrack(track);
        e->setParent(parent);
    };

    switch (e->type()) {
    case ElementType::CHORD:
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
        attach(seg);
        // Chords, rests and the like enter through undoAddCR at the segment's tick, in the measure
        // of the segment.
        score->undoAddCR(static_cast<tes::engraving::ChordRest*>(e), m, seg->tick());
        return true;
    case ElementType::NOTE:
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET:
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::CHORDLINE:
    case ElementType::TREMOLO_TWOCHORD:
    case ElementType::TREMOLO_SINGLECHORD:
    case ElementType::TAPPING:
        // These belong to a chord; on a rest or an empty track they have no place and place()
        // returns false.
        if (!chord) {
            return false;
        }
        attach(seg);
        Chord::addInternal(chord, e);
        return true;
    case ElementType::FINGERING:
    case ElementType::BEND:
    case ElementType::NOTEHEAD:
        // These go on the chord's first note, which must exist.
        if (!firstNote) {
            return false;
        }
        attach(seg);
        Note::addInternal(firstNote, e);
        return true;
    case ElementType::SYMBOL:
        // A symbol on a rest hangs on the rest; on a chord it goes to the first note, as
        // fingerings do.
        if (cur && cur->isRest()) {
            attach(cur);
            score->undoAddElement(e, true, false, nullptr);
            return true;
        }
        if (!firstNote) {
            return false;
        }
        attach(seg);
        Note::addInternal(firstNote, e);
        return true;
    case ElementType::LYRICS:
        if (!cur || !cursorChordOrRest(cur->type())) {
            return false;
        }
        attach(cur);
        score->undoAddElement(e, true, false, nullptr);
        return true;
    case ElementType::LAYOUT_BREAK:
        attach(seg);
        // A layout break is added straight into the measure.
        MeasureBase::addInternal(m, e);
        return true;
    case ElementType::MEASURE_NUMBER:
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::STAFFTYPE_CHANGE:
    case ElementType::SPACER:
    case ElementType::HBOX:
        attach(m);
        score->undoAddElement(e, true, false, nullptr);
        return true;
    case ElementType::CLEF: {
        tes::engraving::Clef* clef = static_cast<tes::engraving::Clef*>(e);
        if (clef->clefType() == ClefType::INVALID) {
            clef->setClefType(ClefType::G);
        }
        EngMeasure* target = m;
        EngFraction rtick = seg->rtick();
        SegmentType st = SegmentType::Clef;
        bool header = false;
        // A clef at a measure's start goes to the end of the previous measure, at rtick equal to
        // that measure's length; after a section break or in the first measure it becomes a header
        // clef instead.
        if (rtick.numerator() == 0) {
            EngMeasure* pm = m->prevMeasure();
            if (pm && !pm->sectionBreak()) {
                target = pm;
                rtick = pm->ticks();
            } else {
                st = SegmentType::HeaderClef;
                header = true;
            }
        }
        EngSegment* cs = target->undoGetSegmentR(st, rtick);
        attach(cs);
        clef->setIsHeader(header);
        score->undoAddElement(e, true, false, nullptr);
        return true;
    }
    case ElementType::KEYSIG: {
        EngSegment* ks = m->undoGetSegment(SegmentType::KeySig, seg->tick());
        attach(ks);
        score->undoAddElement(e, true, false, nullptr);
        return true;
    }
    case ElementType::AMBITUS: {
        EngMeasure* am = m;
        // Walks back to the nearest measure with a clef or header clef at its start, and puts the
        // ambitus at that measure's start.
        while (am && !am->findSegment(SegmentType::HeaderClef, am->tick())
               && !am->findSegment(SegmentType::Clef, am->tick())) {
            am = am->prevMeasure();
        }
        if (!am) {
            return false;
        }
        attach(am->undoGetSegmentR(SegmentType::Ambitus, EngFraction(0, 1)));
        score->undoAddElement(e, true, false, nullptr);
        return true;
    }
    case ElementType::TIMESIG: {
        const EngFraction mtick = m->tick();
        e->setScore(score);
        e->setTrack(track);
        // Adding a time signature may rebuild measures, so the measure at the old start tick is
        // looked up afresh and the cursor moved to its first segment.
        score->cmdAddTimeSig(m, track / kVoices, static_cast<tes::engraving::TimeSig*>(e), false);
        EngMeasure* nm = score->tick2measure(mtick);
        setSegment(nm ? nm->first(segmentFilter()) : nullptr);
        nextInTrack();
        return true;
    }
    default:
        attach(seg);
        score->undoAddElement(e, true, false, nullptr);
        return true;
    }
}

void Cursor::add(EngravingItem* wrapped)
{
    tes::engraving::EngravingItem* e = wrapped ? wrapped->item() : nullptr;
    // Needs a live position and an item that can be unwrapped.
    if (!currentSegment() || !e) {
        return;
    }
    if (wrapped->ownership() == Ownership::SCORE_OWNED) {
        LOGW() << "Cursor::add: Cannot add this element. The element is already part of the score.";
        return;
    }
    // The score takes the item only once it has a place for it: until then the script's
    // object keeps it, and frees it with itself when it is refused.
    wrapped->setOwnership(Ownership::SCORE_OWNED);
    if (!place(e)) {
        wrapped->setOwnership(Ownership::PLUGIN_OWNED);
        LOGW() << "Cursor::add: no place for " << e->typeName() << " at the cursor; the element is not added";
    }
}

void Cursor::addNote(int pitch, bool addToChord)
{
    // The MIDI pitch range; anything outside is refused with a warning.
    if (pitch < 0 || pitch > 127) {
        LOGW() << "Cursor::addNote: invalid pitch: " << pitch;
        return;
    }
    tes::engraving::Score* s = rawScore();
    if (!s || !currentSegment()) {
        LOGW() << "Cursor::addNote: cursor location is undefined, use rewind() to define its location";
        return;
    }
    InputState* is = inputState();
    // A state without a usable duration falls back to a quarter, the same fallback setDuration
    // uses.
    if (is->duration().type() == DurationType::V_INVALID) {
        is->setDuration(TDuration(DurationType::V_QUARTER));
    }
    NoteVal nval(pitch);
    // Entry goes through externalInputState, so the score advances the cursor's own state in
    // independent mode and its own in synchronised mode.
    s->addPitch(nval, addToChord, externalInputState());
}

void Cursor::addRest()
{
    tes::engraving::Score* s = rawScore();
    if (!s || !currentSegment()) {
        LOGW() << "Cursor::addRest: cursor location is undefined, use rewind() to define its location";
        return;
    }
    InputState* is = inputState();
    if (is->duration().type() == DurationType::V_INVALID) {
        is->setDuration(TDuration(DurationType::V_QUARTER));
    }
    // The rest takes the input state's current duration, defaulted as in addNote.
    s->enterRest(is->duration(), externalInputState());
}

namespace {
// Plain text: the log writes a QString quoted.
std::string cursorFractionText(long long n, long long d)
{
    return std::to_string(n) + "/" + std::to_string(d);
}
}

void Cursor::addTuplet(Fraction* ratio, Fraction* duration)
{
    tes::engraving::Score* score = rawScore();
    EngSegment* seg = currentSegment();
    if (!score || !seg) {
        LOGW() << "Cursor::addTuplet: cursor location is undefined, use rewind() to define its location";
        return;
    }
    if (!ratio || !duration) {
        LOGW() << "Cursor::addTuplet: ratio or duration is null";
        return;
    }
    const EngFraction r = ratio->fraction();
    const EngFraction d = duration->fraction();
    if (r.denominator() == 0 || r.numerator() <= 0 || d.denominator() == 0 || d.numerator() <= 0) {
        LOGW() << "Cursor::addTuplet: invalid parameter values: " << cursorFractionText(r.numerator(), r.denominator())
               << ", " << cursorFractionText(d.numerator(), d.denominator());
        return;
    }
    EngMeasure* m = seg->measure();
    const EngFraction t = seg->tick();
    const EngFraction end = t + d;
    const EngFraction mEnd = m->endTick();
    // Compares end and measure end by cross-multiplying: a tuplet at 7/8 lasting 1/4 in a measure
    // ending at 1/1 ends at 9/8, and 9 × 1 > 1 × 8 refuses it.
    if (end.numerator() * mEnd.denominator() > mEnd.numerator() * end.denominator()) {
        const EngFraction rt = seg->rtick();
        LOGW() << "Cursor::addTuplet: cannot add cross-measure tuplet (measure " << (m->no() + 1) << ", rel.tick "
               << cursorFractionText(rt.numerator(), rt.denominator()) << ", duration "
               << cursorFractionText(d.numerator(), d.denominator()) << ")";
        return;
    }
    long long rd = r.denominator();
    long long baseNum = d.numerator();
    // A negative ratio denominator is folded into the numerator so the base length's denominator
    // stays positive.
    if (rd < 0) {
        rd = -rd;
        baseNum = -baseNum;
    }
    // The base length is the duration split by the ratio's denominator: ratio 3/2 over 1/4 gives
    // 1/(4 × 2) = 1/8, three eighths in the time of a quarter.
    const EngFraction baseLen = EngFraction(static_cast<int>(baseNum), static_cast<int>(d.denominator() * rd));
    const TDuration fdur(baseLen, true);
    // The base length must be exactly one written duration: ratio 3/5 over 1/4 gives 1/20, which
    // is not, and is refused.
    if (!fdur.isValid() || fdur.fraction() != baseLen) {
        LOGW() << "Cursor::addTuplet: cannot create tuplet for ratio " << cursorFractionText(r.numerator(), r.denominator())
               << " and duration " << cursorFractionText(d.numerator(), d.denominator());
        return;
    }
    InputState* is = inputState();
    const track_idx_t track = is->track();
    // Fills any gap in the voice so there is a chord or rest at the segment to turn into the
    // tuplet.
    score->expandVoice(seg, track);
    tes::engraving::ChordRest* cr = is->cr();
    if (!cr) {
        return;
    }
    // That chord or rest is first stretched or cut to the whole tuplet length, which the tuplet
    // then divides.
    score->changeCRlen(cr, d, true);
    tes::engraving::Tuplet* tuplet = Factory::createTuplet(m);
    tuplet->setParent(m);
    tuplet->setTrack(track);
    tuplet->setTick(t);
    tuplet->setRatio(r);
    tuplet->setTicks(d);
    tuplet->setBaseLen(fdur);
    score->cmdCreateTuplet(cr, tuplet);
    // The tuplet replaced the segment's contents, so the cursor is moved to the chord-rest segment
    // now at the start tick, and entry continues in the base length.
    setSegment(m->tick2segment(t, SegmentType::ChordRest));
    is->setDuration(fdur);
}

void Cursor::setDuration(int z, int n)
{
    InputState* is = inputState();
    if (!is) {
        return;
    }
    TDuration fdur;
    if (n != 0) {
        long long zz = z;
        long long nn = n;
        // A negative denominator is moved to the numerator: setDuration(1, 8) gives an eighth, and
        // (−1, −8) means the same.
        if (nn < 0) {
            zz = -zz;
            nn = -nn;
        }
        fdur = TDuration(EngFraction(static_cast<int>(zz), static_cast<int>(nn)), true);
    }
    // A zero denominator names no length: it gives the fallback, never a division by zero.
    if (!fdur.isValid()) {
        fdur = TDuration(DurationType::V_QUARTER);
    }
    is->setDuration(fdur);
}
}
