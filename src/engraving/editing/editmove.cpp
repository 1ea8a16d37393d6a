// Moving the selection and the input position through the score, and the small item moves:
// a chord-rest to the staff above or below within its part, a rest by one staff space, a lyric
// to another verse (with the pitch commands), mirrored note heads.

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/editing/editnote.h"
#include "engraving/style/style.h"

namespace tes::engraving {
namespace {
// Cursor moves skip rests hidden under measure repeats but stop on grace chords.
constexpr ChordRestNavigateOptions kMoveOptions { false, true, false };
// Range extension steps over grace chords.
constexpr ChordRestNavigateOptions kSelectMoveOptions { true, false, false };

// Gives true only for a non-null rest whose gap flag is set, so callers can pass a navigation
// result that may be null. Chords, other items and null all give false.
bool isGapRest(const EngravingItem* e)
{
    return e && e->isRest() && static_cast<const Rest*>(e)->isGap();
}

// The first chord-rest (track 0) of the measure's first segment.
ChordRest* firstChordRestOf(Measure* m)
{
    // A null measure, a measure without a chord-rest segment, or nothing on track 0 all give null.
    // The other tracks of that segment are never searched.
    Segment* s = m ? m->first(SegmentType::ChordRest) : nullptr;
    EngravingItem* e = s ? s->element(0) : nullptr;
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

bool isStandardAt(const Staff* staff, const Fraction& tick)
{
    // A null staff or a missing staff type at tick counts as non-standard, so moveUp and moveDown
    // refuse the change in that case.
    const StaffType* st = staff ? staff->staffType(tick) : nullptr;
    return st && st->group() == StaffGroup::STANDARD;
}
}

// The chord-rest after cr for "next-chord" (or before it for "prev-chord"), with the
// note-entry checks that keep the cursor inside the input measure.
ChordRest* Score::moveChordDestination(ChordRest* cr, bool next)
{
    // In note entry the input position moves first and is then used to veto the chord-rest found,
    // so the selection does not run ahead of the input cursor. oim keeps the measure the input was
    // in before the move.
    InputState& is = inputState();
    const bool entry = is.noteEntryMode();
    Measure* oim = entry && is.segment() ? is.segment()->measure() : nullptr;
    if (entry) {
        if (next) {
            is.moveToNextInputPos();
        } else if (is.segment()) {
            const track_idx_t track = is.track();
            // Walks back over chord-rest segments on the input track. An empty segment is passed
            // over when it lies in the input measure or is not at the start of its measure. An
            // empty segment at tick 0 of an earlier measure stops the walk, and gap rests are
            // always passed over. Example: input at the start of measure 5 with measure 4 empty on
            // this track: measure 4's later segments are skipped and the walk stops at its first
            // segment.
            Segment* s = is.segment()->prev1(SegmentType::ChordRest);
            Measure* im = is.segment()->measure();
            while (s) {
                EngravingItem* e = s->element(track);
                const bool empty = !e && (s->measure() == im || s->rtick() != Fraction(0, 1));
                if (!empty && !isGapRest(e)) {
                    break;
                }
                s = s->prev1(SegmentType::ChordRest);
            }
            // s is null when the walk ran past the first chord-rest segment.
            is.moveInputPos(s);
        }
    }
    // Outside note entry, gap rests are stepped over until a real chord-rest or null is reached.
    // In note entry the chord-rest found is kept as it is.
    ChordRest* d = next ? nextChordRest(cr, kMoveOptions) : prevChordRest(cr, kMoveOptions);
    if (!entry) {
        while (isGapRest(d)) {
            d = next ? nextChordRest(d, kMoveOptions) : prevChordRest(d, kMoveOptions);
        }
    }
    if (!d) {
        // At either end of the score the command keeps cr rather than returning null.
        return cr;
    }
    if (entry) {
        Measure* im = is.segment() ? is.segment()->measure() : nullptr;
        // d is rejected when it left both the old and the new input measure, or when the input
        // segment is still cr's segment. In both cases cr is returned and only the input position
        // has changed.
        if (d->measure() != oim && d->measure() != im) {
            d = cr;
        } else if (is.segment() == cr->segment()) {
            d = cr;
        }
    }
    return d;
}

EngravingItem* Score::move(const orva::String& cmd)
{
    // Picks the chord-rest to start from. In note entry this is the input state's one, but a
    // selected grace chord, or a next-chord or prev-chord command, keeps the selected chord-rest.
    // Otherwise it is the active chord-rest, then the last selected one.
    InputState& is = inputState();
    const bool entry = is.noteEntryMode();
    ChordRest* cr = nullptr;
    EngravingItem* frame = nullptr;
    if (entry) {
        cr = selection().cr();
        const bool keep = cr && ((cr->isChord() && static_cast<Chord*>(cr)->isGrace())
                                 || cmd == u"next-chord" || cmd == u"prev-chord");
        if (!keep) {
            cr = is.cr();
        }
    } else {
        cr = selection().activeCR();
        if (!cr) {
            cr = selection().lastChordRest();
        }
    }

    // With no chord-rest, the last selected element is used. Anything but a frame is first
    // replaced by its parent, so a child of a note leads to that note and an item held by a
    // segment leads to that segment. The two named commands also work without a start.
    if (!cr && cmd != u"empty-trailing-measure" && cmd != u"top-staff") {
        const std::vector<EngravingItem*>& els = selection().elements();
        if (els.empty()) {
            return nullptr;
        }
        EngravingItem* e = els.back();
        const track_idx_t track = e->track();
        if (!e->isBox()) {
            e = e->parentItem();
            if (!e) {
                return nullptr;
            }
        }
        EngravingItem* target = nullptr;
        if (e->isNote()) {
            target = e;
            cr = static_cast<Note*>(e)->chord();
        } else if (e->isChord() || e->isRest() || e->isMMRest()) {
            target = e;
            cr = static_cast<ChordRest*>(e);
        } else if (e->isSegment()) {
            // A segment gives the next chord-rest segment. From it the element on the selected
            // item's track is taken, or else the first element on any track.
            Segment* s = static_cast<Segment*>(e)->next1(SegmentType::ChordRest);
            if (!s) {
                return nullptr;
            }
            EngravingItem* found = track != orva::nidx ? s->element(track) : nullptr;
            if (!found) {
                for (track_idx_t t = 0; t < s->elist().size() && !found; ++t) {
                    found = s->element(t);
                }
            }
            if (!found || !found->isChordRest()) {
                return nullptr;
            }
            target = found;
            cr = static_cast<ChordRest*>(found);
        } else if (e->isBox()) {
            frame = e;
        } else {
            return nullptr;
        }
        // For next-chord the item just found is selected itself (the top note when it is a chord)
        // instead of stepping past it.
        if (target && cmd == u"next-chord") {
            if (target->isChord()) {
                target = static_cast<Chord*>(target)->upNote();
            }
            setPlayNote(true);
            select(target, SelectType::SINGLE, 0);
            return target;
        }
        if (!cr && !frame) {
            return nullptr;
        }
    }

    EngravingItem* d = nullptr;
    bool moveInput = false;
    if (cmd == u"next-chord" || cmd == u"prev-chord") {
        if (!cr) {
            return nullptr;
        }
        d = moveChordDestination(cr, cmd == u"next-chord");
    } else if (cmd == u"next-measure" || cmd == u"prev-measure") {
        const bool next = cmd == u"next-measure";
        ChordRest* t = nullptr;
        // frame and cr are never both set here, since a frame is only taken when no chord-rest was
        // found. A frame has no chord-rest of its own, so the first chord-rest of the adjacent
        // measure is used.
        if (frame) {
            MeasureBase* mb = static_cast<MeasureBase*>(frame);
            t = firstChordRestOf(next ? mb->nextMeasure() : mb->prevMeasure());
        }
        if (cr) {
            t = next ? nextMeasure(cr, false, false) : prevMeasure(cr, false);
        }
        if (!t) {
            return nullptr;
        }
        d = t;
        moveInput = true;
    } else if (cmd == u"next-system" || cmd == u"prev-system") {
        if (!cr) {
            return nullptr;
        }
        d = cmdNextPrevSystem(cr, cmd == u"next-system");
        moveInput = true;
    } else if (cmd == u"next-frame" || cmd == u"prev-frame") {
        // A chord-rest gives the measure base it sits in; a frame is used directly.
        MeasureBase* base = cr ? cr->findMeasureBase() : static_cast<MeasureBase*>(frame);
        if (!base) {
            return nullptr;
        }
        d = cmdNextPrevFrame(base, cmd == u"next-frame");
    } else if (cmd == u"next-section" || cmd == u"prev-section") {
        EngravingItem* from = frame ? frame : cr;
        if (!from) {
            return nullptr;
        }
        d = cmdNextPrevSection(from, cmd == u"next-section");
    } else if (cmd == u"next-track" || cmd == u"prev-track") {
        if (!cr) {
            return nullptr;
        }
        d = cmd == u"next-track" ? nextTrack(cr, true) : prevTrack(cr, true);
        moveInput = true;
    } else if (cmd == u"top-staff") {
        d = cmdTopStaff(cr);
        moveInput = true;
    } else if (cmd == u"empty-trailing-measure") {
        ChordRest* probe = cr;
        // &probe is passed only when a chord-rest exists. The last measure is the fallback when no
        // measure is found.
        Measure* m = cr ? firstTrailingMeasure(&probe) : firstTrailingMeasure();
        if (!m) {
            m = lastMeasure();
        }
        if (!m) {
            return nullptr;
        }
        // With multimeasure rests on, the covering multimeasure rest replaces m, so the cursor
        // lands on the item that is shown.
        if (style().value(Sid::createMultiMeasureRests).value<bool>() && m->mmRest()) {
            m = m->coveringMMRestOrThis();
        }
        // The track is voice 0 of cr's staff, or track 0 with no chord-rest. The input position is
        // moved to d here even outside note entry.
        const track_idx_t track = cr ? cr->staffIdx() * kVoices : 0;
        Segment* first = m->first();
        d = first ? first->nextChordRest(track, false, false) : nullptr;
        is.moveInputPos(d);
    } else {
        return nullptr;
    }

    if (!d) {
        return nullptr;
    }
    // Measure, system, track and top-staff moves carry the input position along only in note
    // entry. Chord moves already did this in moveChordDestination.
    if (moveInput && entry) {
        is.moveInputPos(d);
    }
    // A chord is replaced by its top note, so a note rather than the chord ends up selected and
    // sounded.
    if (d->isChord()) {
        d = static_cast<Chord*>(d)->upNote();
    }
    setPlayNote(true);
    if (entry) {
        // When the input state has no chord-rest and d is already selected, d is neither played
        // nor selected again. The views' cursors follow in both cases.
        if (!is.cr() && d->selected()) {
            setPlayNote(false);
        } else {
            select(d, SelectType::SINGLE, 0);
        }
        for (TessivaView* v : getViewers()) {
            v->moveCursor();
        }
    } else {
        select(d, SelectType::SINGLE, 0);
    }
    return d;
}

ChordRest* Score::selectMove(const orva::String& cmd)
{
    // The start is the active chord-rest, then the last selected one, then in note entry the input
    // chord-rest.
    ChordRest* cr = selection().activeCR();
    if (!cr) {
        cr = selection().lastChordRest();
    }
    if (!cr && inputState().noteEntryMode()) {
        cr = inputState().cr();
    }
    if (!cr) {
        return nullptr;
    }
    ChordRest* t = nullptr;
    if (cmd == u"select-next-chord") {
        // Unlike move, these steps use options that pass over grace chords.
        t = nextChordRest(cr, kSelectMoveOptions);
    } else if (cmd == u"select-prev-chord") {
        t = prevChordRest(cr, kSelectMoveOptions);
    } else if (cmd == u"select-next-measure") {
        t = nextMeasure(cr, true, true);
    } else if (cmd == u"select-prev-measure") {
        t = prevMeasure(cr, true);
    } else if (cmd == u"select-begin-line" || cmd == u"select-end-line") {
        // Line bounds come from cr's system. The search runs on cr's track, from the first segment
        // of the system's first measure or the last segment of its last measure. A measure outside
        // any system gives null.
        System* sys = cr->measure() ? cr->measure()->system() : nullptr;
        const bool begin = cmd == u"select-begin-line";
        Measure* m = sys ? (begin ? sys->firstMeasure() : sys->lastMeasure()) : nullptr;
        Segment* s = m ? (begin ? m->first() : m->last()) : nullptr;
        t = s ? s->nextChordRest(cr->track(), !begin) : nullptr;
    } else if (cmd == u"select-begin-score" || cmd == u"select-end-score") {
        const bool begin = cmd == u"select-begin-score";
        // The score bounds use the multimeasure-rest measures, so a multimeasure rest can be the
        // target.
        Measure* m = begin ? firstMeasureMM() : lastMeasureMM();
        Segment* s = m ? (begin ? m->first() : m->last()) : nullptr;
        t = s ? s->nextChordRest(cr->track(), !begin) : nullptr;
    } else if (cmd == u"select-staff-above") {
        t = upStaff(cr);
    } else if (cmd == u"select-staff-below") {
        t = downStaff(cr);
    } else {
        return nullptr;
    }
    if (t) {
        // The target is selected as a range on its own staff. A null target leaves the selection
        // untouched, and null is returned.
        select(t, SelectType::RANGE, t->staffIdx());
    }
    return t;
}

void Score::moveUp(ChordRest* cr)
{
    Staff* staff = cr->staff();
    Part* part = staff->part();
    // r is the staff's index within its part and m the current move, which these commands keep
    // within -1..1. A chord-rest already moved up, or one shown on the part's top staff, stays
    // where it is. Example: lower staff of a two-staff part, r 1, m 0: dest is staff 0 and the
    // move becomes -1.
    const int r = staff->rstaff();
    const int m = cr->staffMove();
    if (m == -1 || r + m <= 0) {
        return;
    }
    const Staff* dest = part->staves()[size_t(r + m - 1)];
    // Both the home staff and the destination must use standard notation at the chord-rest's tick.
    if (isStandardAt(staff, cr->tick()) && isStandardAt(dest, cr->tick())) {
        undo(new ChangeChordStaffMove(cr, m - 1));
    } else {
        LOGD() << "User attempted to move a note from/to a staff which does not use standard notation - ignoring.";
    }
}

void Score::moveDown(ChordRest* cr)
{
    Staff* staff = cr->staff();
    Part* part = staff->part();
    const size_t r = size_t(staff->rstaff());
    const int m = cr->staffMove();
    const size_t n = part->nstaves();
    // Mirrors moveUp: the move is refused when the chord-rest is already moved down or the shown
    // staff r + m is the part's last. Example: two staves, r 1, m -1: 0 < 1, so dest is staff 1
    // and the move returns to 0.
    if (m != 1 && int(r) + m < int(n) - 1) {
        const Staff* dest = part->staves()[size_t(int(r) + m + 1)];
        if (isStandardAt(staff, cr->tick()) && isStandardAt(dest, cr->tick())) {
            undo(new ChangeChordStaffMove(cr, m + 1));
        } else {
            LOGD() << "User attempted to move a note from/to a staff which does not use standard notation - ignoring.";
        }
    } else {
        LOGD() << orva::String(u"moveDown staffMove==%1  rstaff %2 rstaves %3").arg(m).arg(int(r)).arg(int(n));
    }
}

void Score::cmdMirrorNoteHead()
{
    // The loop walks a copy of the selection's list, so it sees a fixed list even if the changes
    // below touch the selection.
    const std::vector<EngravingItem*> els = selection().elements();
    for (EngravingItem* e : els) {
        if (!e->isNote()) {
            continue;
        }
        Note* note = static_cast<Note*>(e);
        // On a tablature staff at the chord's tick, the dead-note property is toggled instead of
        // mirroring.
        if (note->staff() && note->staff()->isTabStaff(note->chord()->tick())) {
            note->undoChangeProperty(Pid::DEAD, !note->deadNote());
            continue;
        }
        DirectionH d = note->userMirror();
        // An automatic head is first fixed to right when the chord's layout data has up set, else
        // to left; an explicit direction just flips. Each note is handled on its own, so notes in
        // one selection can turn opposite ways.
        if (d == DirectionH::AUTO) {
            d = note->chord()->ldata()->up ? DirectionH::RIGHT : DirectionH::LEFT;
        } else {
            d = d == DirectionH::LEFT ? DirectionH::RIGHT : DirectionH::LEFT;
        }
        undoChangeUserMirror(note, d);
    }
}

void Score::undoChangeUserMirror(Note* note, DirectionH d)
{
    // Pushes one undoable mirror change on this note alone.
    note->undoChangeProperty(Pid::MIRROR, d);
}
}
