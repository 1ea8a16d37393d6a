// Score-wide edits that the notation layer asks for: layout resets,
// the selected position, style values and style files, and the note filter.

#include <functional>
#include <set>
#include <unordered_set>

#include "global/io/file.h"
#include "global/io/fileinfo.h"
#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/sline.h"
#include "engraving/dom/score.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/undo.h"
#include "engraving/dom/tiejumppoint.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/lyrics.h"
#include "engraving/editing/link.h"
// Score editing operations reached from commands
#include "engraving/dom/accidental.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/quenor.h"
#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/editing/edit.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/editing/editmeasures.h"
#include "engraving/editing/editvoice.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

using namespace tes::engraving;

// The position is the tick of the selected chord-rest. It takes the active one first, then the
// selection's chord-rest, then a lone selected note (through its chord) or chord-rest. Anything
// else, or an empty selection, gives tick 0.
Fraction Score::pos() const
{
    const ChordRest* cr = m_selection.activeCR();
    if (!cr) {
        cr = m_selection.cr();
    }
    if (!cr) {
        if (const EngravingItem* e = m_selection.element()) {
            if (e->isNote()) {
                cr = static_cast<const Note*>(e)->chord();
            } else if (e->isChordRest()) {
                cr = static_cast<const ChordRest*>(e);
            }
        }
    }
    return cr ? cr->tick() : Fraction(0, 1);
}

void Score::resetStyleValue(Sid styleToReset)
{
    // Going through undoChangeStyleVal makes the reset undoable like any other style edit.
    undoChangeStyleVal(styleToReset, DefaultStyle::defaultStyle().value(styleToReset));
}

void Score::cmdConcertPitchChanged(bool concertPitch)
{
    // An unchanged setting returns before any transposition, so no undo entries and no relayout
    // are made.
    if (style().value(Sid::concertPitch).value<bool>() == concertPitch) {
        return;
    }
    // Score/parts: the style value with the key signatures and chord symbols of transposing staves
    Transpose::concertPitchChanged(this, concertPitch);
    setLayoutAll();
    update(true, false);
}

void Score::cmdResetAllStyles(const std::unordered_set<Sid>& exceptTheseOnes)
{
    const MStyle& defaults = DefaultStyle::defaultStyle();
    // Every style id is visited by casting its index from 0 to kStyleCount - 1. Only values that
    // differ from the default produce an undo entry, and ids in exceptTheseOnes are left as they
    // are.
    for (size_t i = 0; i < kStyleCount; ++i) {
        const Sid sid = static_cast<Sid>(i);
        if (exceptTheseOnes.count(sid)) {
            continue;
        }
        if (style().value(sid) != defaults.value(sid)) {
            undoChangeStyleVal(sid, defaults.value(sid));
        }
    }
}

bool Score::loadStyle(orva::io::IODevice& dev, bool ign, bool overlap)
{
    PROFILE_FUNCTION();
    // Any format version of a style file is read; the flag only matters to older readers.
    (void)ign;
    // A device that is already open is read as it is. One that cannot be opened fails before the
    // style is touched, and it is not closed here.
    if (!dev.isOpen() && !dev.open(orva::io::IODevice::ReadOnly)) {
        LOGE() << "The style data is not available.";
        return false;
    }
    // The file is read into a copy of the current style, so a failed read leaves the score's style
    // untouched.
    MStyle st = style();
    const bool ok = st.read(&dev);
    if (ok) {
        // The whole new style goes in as a single ChangeStyle command, so one undo restores the
        // previous style; overlap is handed on to it unchanged.
        undo(new ChangeStyle(this, st, overlap));
        setLayoutAll();
    } else {
        LOGE() << "The style data is not compatible with this version of Tessiva Studio.";
    }
    // The device is closed after a successful read and after a failed one alike, including a
    // device the caller had opened.
    dev.close();
    return ok;
}

bool Score::saveStyle(const orva::String& name) const
{
    // A name without a suffix gets the style-file suffix; any other suffix is kept as given.
    orva::String path = name;
    // For example, "mine" is saved as "mine.ksy", while "mine.txt" is written under that name.
    if (orva::io::FileInfo(orva::io::path_t(path)).suffix().empty()) {
        path += u".ksy";
    }
    orva::io::File f { orva::io::path_t(path) };
    if (!f.open(orva::io::IODevice::WriteOnly)) {
        LOGE() << "Failed open style file: " << path.toStdString();
        return false;
    }
    if (!style().write(&f)) {
        LOGE() << "Failed write style file: " << path.toStdString();
        return false;
    }
    return true;
}

void Score::collectNoteMatch(NotePattern* p, EngravingItem* e)
{
    // Each pattern field is a filter with its own value for "any": -1 for pitch, string, notehead
    // and type, TPC_INVALID for the spelling, nidx for staff and voice, null for system and
    // measure, and a zero denominator for the beat. A note is appended to p->el only when it
    // passes every filter that is set.
    if (!p || !e || !e->isNote()) {
        return;
    }
    Note* n = static_cast<Note*>(e);
    if (p->pitch != -1 && n->pitch() != p->pitch) {
        return;
    }
    if (p->string != -1 && n->string() != p->string) {
        return;
    }
    if (p->tpc != Tpc::TPC_INVALID && n->tpc() != p->tpc) {
        return;
    }
    if (p->notehead != -1 && static_cast<int>(n->headGroup()) != p->notehead) {
        return;
    }
    const Chord* chord = n->chord();
    if (p->type != -1 && static_cast<int>(n->noteType()) != p->type) {
        return;
    }
    // The written-duration filter needs both the base type and the dot count to match the chord's;
    // a note without a chord fails it.
    if (p->durationType.isValid()
        && (!chord || chord->durationType().type() != p->durationType.type()
            || chord->durationType().dots() != p->durationType.dots())) {
        return;
    }
    // For the actual length, a value whose numerator and denominator add up to 0, such as 0/0, or
    // exactly -1/1, accepts any length. Otherwise the chord's actual ticks must be equal to it.
    const bool anyDuration = p->durationTicks.numerator() + p->durationTicks.denominator() == 0
                             || p->durationTicks == Fraction(-1, 1);
    if (!anyDuration && (!chord || chord->actualTicks() != p->durationTicks)) {
        return;
    }
    // The staff range is half-open: staffStart 1 and staffEnd 3 accept staves 1 and 2.
    if (p->staffStart != orva::nidx && (n->staffIdx() < p->staffStart || n->staffIdx() >= p->staffEnd)) {
        return;
    }
    if (p->voice != orva::nidx && n->voice() != p->voice) {
        return;
    }
    // The system and measure filters go through the chord's measure, so a note without a chord
    // fails either one.
    if (p->system) {
        const Measure* m = chord ? chord->measure() : nullptr;
        if (!m || m->system() != p->system) {
            return;
        }
    }
    if (p->measure) {
        const Measure* m = chord ? chord->measure() : nullptr;
        if (m != p->measure) {
            return;
        }
    }
    // The beat is counted as for any other item: one-based, in beats of the time signature.
    if (p->beat.denominator() != 0 && n->beat() != p->beat) {
        return;
    }
    p->el.push_back(n);
}

void MasterScore::deleteExcerpt(Excerpt* ex)
{
    ON_ASSERT_FAILED(ex) {
        return;
    }
    Score* partScore = ex->excerptScore();
    if (!partScore) {
        LOGD("deleteExcerpt: no partScore");
        return;
    }
    // The part's copies stop following the master before the part goes.
    for (Staff* st : partScore->staves()) {
        const LinkedObjects* links = st->links();
        if (!links) {
            continue;
        }
        // A part staff counts as linked here when any other object in its link list belongs to
        // this master score; other staves are skipped.
        const bool linkedHere = std::any_of(links->begin(), links->end(), [this, st](const EngravingObject* o) {
            return o != st && o->score() == this;
        });
        if (!linkedHere) {
            continue;
        }
        const staff_idx_t s = st->idx();
        // The spanners on this staff are gathered from the part score's map first and unlinked
        // afterwards.
        std::vector<Spanner*> spanners;
        for (const auto& [tick, sp] : partScore->spannerMap().map()) {
            (void)tick;
            if (sp->staffIdx() == s) {
                spanners.push_back(sp);
            }
        }
        for (Spanner* sp : spanners) {
            sp->undoUnlink();
        }
        // Items are unlinked across the part's segments by the multi-measure-rest walk. Staff s
        // owns tracks s * kVoices through s * kVoices + kVoices - 1, and these are visited from
        // the highest voice down.
        for (Segment* seg = partScore->firstSegmentMM(SegmentType::All); seg; seg = seg->next1MM()) {
            for (int v = kVoices - 1; v >= 0; --v) {
                if (EngravingItem* e = seg->element(s * kVoices + static_cast<track_idx_t>(v))) {
                    e->undoUnlink();
                }
            }
            for (EngravingItem* a : seg->annotations()) {
                if (a->staffIdx() == s) {
                    a->undoUnlink();
                }
            }
        }
        // After its contents, the staff itself is unlinked, also as an undoable step.
        undo(new Unlink(st));
    }
    // The excerpt is removed last, after the loop has unlinked every staff linked to this score.
    undo(new RemoveExcerpt(ex));
}


// ---------------------------------------------------------------------------------------------
// Score editing operations reached from commands
// ---------------------------------------------------------------------------------------------

void Score::undoChangeMeasureRepeatCount(Measure* m, int count, staff_idx_t staffIdx)
{
    // A null measure or an unknown staff index does nothing.
    Staff* ostaff = m ? staff(staffIdx) : nullptr;
    if (!ostaff) {
        return;
    }
    // Each staff in the given staff's staffList gets the change in its own score, at the measure
    // with the same start tick. Measures that already have the count are skipped, so no empty
    // commands are recorded.
    for (Staff* st : ostaff->staffList()) {
        Score* score = st->score();
        Measure* lm = score ? score->tick2measure(m->tick()) : nullptr;
        const staff_idx_t idx = st->idx();
        if (lm && lm->measureRepeatCount(idx) != count) {
            score->undo(new ChangeMeasureRepeatCount(lm, count, idx));
        }
    }
}

void Score::undoInsertTime(const Fraction& tick, const Fraction& len)
{
    // A positive len inserts time at tick, and a negative one deletes the range from tick to tick
    // - len; zero does nothing.
    if (len.numerator() == 0) {
        return;
    }
    std::vector<Spanner*> spanners;
    for (const auto& [t, s] : spannerMap().map()) {
        (void)t;
        // Spanners that end before tick are untouched by either an insertion or a deletion.
        if (s->tick2() < tick) {
            continue;
        }
        // An insertion affects only spanners that start at or after tick or strictly contain it. A
        // deletion considers every spanner that reaches tick.
        const bool candidate = len.numerator() < 0 || tick <= s->tick() || (s->tick() < tick && tick < s->tick2());
        if (!candidate) {
            continue;
        }
        // Of a group of linked spanners only the first one met is collected, so each group is
        // adjusted once.
        bool linkedToCollected = false;
        for (Spanner* c : spanners) {
            const LinkedObjects* links = c->links();
            if (links && links->contains(s)) {
                linkedToCollected = true;
                break;
            }
        }
        if (!linkedToCollected) {
            spanners.push_back(s);
        }
    }

    // moveTo drops the start and end anchors through undo, changes the tick, and then puts the
    // same anchors back. Every step is recorded, so undo restores the old placement.
    auto moveTo = [this](Spanner* s, const Fraction& newTick) {
        EngravingItem* start = s->startElement();
        EngravingItem* end = s->endElement();
        undoChangeSpannerElements(s, nullptr, nullptr);
        s->undoChangeProperty(Pid::TICK, newTick);
        undoChangeSpannerElements(s, start, end);
    };

    for (Spanner* s : spanners) {
        // In an insertion, a volta that starts exactly at tick is lengthened rather than moved.
        // Any other spanner containing tick grows by len, and one starting at or after it shifts.
        // Example: inserting 4/4 at 4/4 stretches a spanner from 2/4–6/4 to 2/4–10/4, and moves a
        // slur at 4/4 to 8/4.
        if (len.numerator() > 0) {
            if (s->tick() == tick && s->type() == ElementType::VOLTA) {
                s->undoChangeProperty(Pid::TICKS, s->ticks() + len);
            } else if (s->tick() < tick && tick < s->tick2()) {
                s->undoChangeProperty(Pid::TICKS, s->ticks() + len);
            } else if (tick <= s->tick()) {
                moveTo(s, s->tick() + len);
            }
            continue;
        }
        // The deleted range runs from tick to t2: with tick 4/4 and len -4/4, t2 is 8/4; the
        // examples below use these values.
        const Fraction t2 = tick - len;
        // A spanner starting at or after t2 is shifted back by the deleted length and clamped at
        // tick 0, so one at 10/4 moves to 6/4.
        if (s->tick() >= t2) {
            Fraction nt = s->tick() + len;
            if (nt < Fraction(0, 1)) {
                nt = Fraction(0, 1);
            }
            moveTo(s, nt);
        } else if (tick <= s->tick() && s->tick2() <= t2) {
            // A spanner lying wholly inside the deleted range, for example from 5/4 to 7/4, is
            // removed.
            undoRemoveElement(s);
        } else if (s->tick() <= tick && s->tick2() >= t2) {
            // A spanner covering the range is shortened by the deleted length: 2/4–10/4 becomes
            // 2/4–6/4.
            s->undoChangeProperty(Pid::TICKS, s->ticks() + len);
        } else if (s->tick() > tick && s->tick2() > t2) {
            // A spanner that starts inside the range and ends after t2 has its start moved to tick
            // and loses the deleted part it held: 6/4–10/4 becomes 4/4–6/4.
            const Fraction oldTick = s->tick();
            s->undoChangeProperty(Pid::TICK, tick);
            s->undoChangeProperty(Pid::TICKS, s->ticks() - (t2 - oldTick));
        } else if (s->tick() < tick && s->tick2() < t2) {
            // A spanner that starts before tick and ends inside the range is cut at tick: 2/4–6/4
            // becomes 2/4–4/4.
            s->undoChangeProperty(Pid::TICKS, s->ticks() - (s->tick2() - tick));
        }
    }
    if (MasterScore* ms = masterScore()) {
        // The tick and length are recorded last, as one command on the master score.
        undo(new InsertTimeUnmanagedSpanner(ms, tick, len));
    }
}

void Score::removeChordRest(ChordRest* cr, bool clearSegment)
{
    if (!cr) {
        return;
    }
    // Read before anything goes: a removal may hand the chord-rest to the history.
    Beam* beam = cr->beam();
    // The removal covers every linked copy of cr, or cr alone when it has no links.
    const std::vector<EngravingObject*> links = cr->links() ? cr->linkList() : std::vector<EngravingObject*> { cr };
    std::vector<Segment*> segments;
    for (EngravingObject* o : links) {
        if (!o || !o->isChordRest()) {
            continue;
        }
        ChordRest* copy = static_cast<ChordRest*>(o);
        Score* s = copy->score();
        if (!s) {
            continue;
        }
        // Slurs, trills, hammer-ons/pull-offs and tapping half slurs that start on a chord are
        // removed with it.
        if (cr->isChord() && copy->isChord()) {
            // Taken first: removing a spanner changes the set.
            const std::set<Spanner*> starting = static_cast<Chord*>(copy)->startingSpanners();
            for (Spanner* sp : starting) {
                const ElementType t = sp->type();
                if (t == ElementType::SLUR || t == ElementType::TRILL || t == ElementType::HAMMER_ON_PULL_OFF
                    || t == ElementType::TAPPING_HALF_SLUR) {
                    s->doUndoRemoveElement(sp);
                }
            }
        }
        // The segment is read before the removal, and each segment is recorded only once for the
        // emptiness check.
        Segment* seg = copy->segment();
        s->doUndoRemoveElement(copy);
        if (clearSegment && seg && std::find(segments.begin(), segments.end(), seg) == segments.end()) {
            segments.push_back(seg);
        }
    }
    // Only with clearSegment: a segment left holding nothing after the removals is removed as
    // well, in its own score.
    for (Segment* seg : segments) {
        seg->checkEmpty();
        if (seg->empty() && seg->score()) {
            seg->score()->doUndoRemoveElement(seg);
        }
    }
    // A beam left without chords goes with them (the removal above took the chord out of it).
    if (beam && beam->elements().empty()) {
        // A generated beam is taken out of its parent and deleted outright, outside the undo
        // history. A user beam is removed through undo, so undo brings it back.
        if (beam->generated()) {
            if (EngravingObject* p = beam->explicitParent()) {
                static_cast<EngravingItem*>(p)->remove(beam);
            }
            delete beam;
        } else {
            undoRemoveElement(beam);
        }
    }
}

void Score::undoRemoveHopoText(HammerOnPullOffText* hopoText)
{
    if (!hopoText) {
        return;
    }
    // The text covers the stretch of the hammer-on/pull-off between startChord and endChord, and
    // the spanner itself is found through the text's parent segment.
    Chord* startChord = hopoText->startChord();
    Chord* endChord = hopoText->endChord();
    ON_ASSERT_FAILED(startChord && endChord) {
        return;
    }
    EngravingObject* parent = hopoText->explicitParent();
    Spanner* sp = parent && parent->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT
                  ? static_cast<SpannerSegment*>(parent)->spanner() : nullptr;
    HammerOnPullOff* hopo = sp && sp->type() == ElementType::HAMMER_ON_PULL_OFF ? static_cast<HammerOnPullOff*>(sp) : nullptr;
    ON_ASSERT_FAILED(hopo) {
        return;
    }
    EngravingItem* hopoStart = hopo->startElement();
    EngravingItem* hopoEnd = hopo->endElement();
    ON_ASSERT_FAILED(hopoStart && hopoEnd) {
        return;
    }
    // Text that covers the whole spanner removes the whole spanner.
    if (startChord == hopoStart && endChord == hopoEnd) {
        undoRemoveElement(hopo);
        return;
    }
    const Fraction hs = hopo->tick();
    const Fraction he = hopo->tick2();
    const Fraction ts = startChord->tick();
    const Fraction te = endChord->tick();
    // d1 is the length in front of the text and d2 the length after it. The longer side stays in
    // the existing spanner, and the other side becomes a new one.
    const Fraction d1 = ts - hs;
    const Fraction d2 = he - te;
    // Each new piece is created on the dummy root, given the spanner's track, ticks and anchors,
    // and added through undo.
    auto addPart = [this, hopo](const Fraction& from, const Fraction& to, EngravingItem* s, EngravingItem* e) {
        HammerOnPullOff* part = Factory::createHammerOnPullOff(rootItem()->dummy());
        part->setTrack(hopo->track());
        part->setTick(from);
        part->setTick2(to);
        part->setStartElement(s);
        part->setEndElement(e);
        undoAddElement(part);
    };
    // Example: a spanner from tick 0 to 8 with text from 2 to 4 gives d1 2 and d2 4. The spanner
    // becomes 4 to 8, starting on endChord, and a new piece covers 0 to 2. When both sides are
    // equal, the front piece is kept.
    if (d1 < d2) {
        hopo->undoChangeProperty(Pid::TICK, te);
        hopo->undoChangeProperty(Pid::TICKS, d2);
        hopo->undoChangeStartEndElements(endChord, static_cast<ChordRest*>(hopoEnd));
        // When the text starts on the spanner's first chord, there is nothing in front to keep.
        if (startChord != hopoStart) {
            addPart(hs, ts, hopoStart, startChord);
        }
    } else {
        hopo->undoChangeProperty(Pid::TICKS, ts - hs);
        hopo->undoChangeStartEndElements(static_cast<ChordRest*>(hopoStart), startChord);
        if (endChord != hopoEnd) {
            addPart(te, he, endChord, hopoEnd);
        }
    }
}

void Score::updateInstrumentChangeTranspositions(KeySigEvent& key, Staff* staff, const Fraction& tick)
{
    // Nothing happens when the changed key is itself an instrument-change key.
    if (!staff || key.forInstrumentChange()) {
        return;
    }
    const KeyList* keys = staff->keyList();
    Part* part = staff->part();
    // The loop walks the key events after tick while they are instrument-change keys. The first
    // ordinary key ends the walk, and nextKeyTick's -1 ends it after the last event.
    for (int next = keys->nextKeyTick(tick.ticks()); next != -1; next = keys->nextKeyTick(next)) {
        const Fraction nextTick = Fraction::fromTicks(next);
        KeySigEvent e = keys->key(next);
        if (!e.forInstrumentChange()) {
            break;
        }
        // An atonal key makes each following keyed instrument-change event atonal, with concert
        // key C.
        if (key.mode() == KeyMode::NONE && e.mode() != KeyMode::NONE) {
            e.setMode(KeyMode::NONE);
            e.setConcertKey(Key::C);
        } else {
            // Otherwise each event takes the new mode and concert key. Its written key is that
            // concert key transposed by the flipped interval of the instrument playing at that
            // tick.
            e.setMode(key.mode());
            const Instrument* instr = part ? part->instrument(nextTick) : nullptr;
            Interval interval = instr ? instr->transpose() : Interval();
            interval.flip();
            e.setConcertKey(key.concertKey());
            e.setKey(Transpose::transposeKey(key.concertKey(), interval,
                                             part ? part->preferSharpFlat() : PreferSharpFlat::AUTO));
        }
        // The copied event reaches the score only through the KeySig item found at that tick in
        // this staff's first track; without one the event is left as it was.
        Measure* m = tick2measure(nextTick);
        Segment* seg = m ? m->tick2segment(nextTick, SegmentType::KeySig) : nullptr;
        if (!seg || seg->tick() != nextTick) {
            continue;
        }
        const track_idx_t track = staff->idx() * kVoices;
        EngravingItem* ks = track < seg->elist().size() ? seg->element(track) : nullptr;
        if (ks && ks->isKeySig()) {
            KeySig* keySig = static_cast<KeySig*>(ks);
            undo(new ChangeKeySig(keySig, e, keySig->showCourtesy(), true));
        }
    }
}

ChordRest* Score::searchNote(const Fraction& tick, track_idx_t track) const
{
    ChordRest* found = nullptr;
    // Segments are scanned in order on the one track. An exact tick returns its chord-rest, and
    // the first segment past tick returns the chord-rest met before it, or itself when none came
    // before. Example with chord-rests at 0 and 2/4: tick 1/4 gives the one at 0.
    for (Segment* s = firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        EngravingItem* e = s->element(track);
        if (!e || !e->isChordRest()) {
            continue;
        }
        ChordRest* cr = static_cast<ChordRest*>(e);
        if (s->tick() == tick) {
            return cr;
        }
        if (s->tick() > tick) {
            return found ? found : cr;
        }
        found = cr;
    }
    return nullptr;
}

NoteVal Score::noteVal(int pitch, staff_idx_t staffIdx, bool allowTransposition) const
{
    NoteVal nval(pitch);
    // An out-of-range staff index returns the bare pitch.
    const Staff* st = staffIdx < nstaves() ? staves()[staffIdx] : nullptr;
    if (!st) {
        return nval;
    }
    const bool concert = style().value(Sid::concertPitch).value<bool>();
    const Part* part = st->part();
    const Instrument* instr = part ? part->instrument(m_inputState.tick()) : nullptr;
    const Interval interval = instr ? instr->transpose() : Interval();
    const AccidentalType acc = m_inputState.accidentalType();
    // A spelling is chosen only when the input accidental is a flat or a sharp; otherwise the tpc
    // values stay as NoteVal set them.
    if (acc == AccidentalType::FLAT || acc == AccidentalType::SHARP) {
        const Prefer prefer = acc == AccidentalType::FLAT ? Prefer::Flats : Prefer::Sharps;
        // With concert pitch shown, or with a non-transposing instrument, the concert spelling
        // comes from the pitch, and the written spelling is derived from it through the flipped
        // interval.
        if (concert || interval.chromatic == 0) {
            nval.tpc1 = pitch2tpc(pitch, Key::C, prefer);
            Interval flipped = interval;
            flipped.flip();
            nval.tpc2 = Transpose::transposeTpc(nval.tpc1, flipped, true);
        } else {
            // In a transposed display, allowTransposition makes the given pitch count as written.
            // Without it the pitch counts as concert, and the written pitch is found by
            // subtracting the interval.
            const int written = allowTransposition ? pitch : pitch - interval.chromatic;
            nval.tpc2 = pitch2tpc(written, Key::C, prefer);
            nval.tpc1 = Transpose::transposeTpc(nval.tpc2, interval, true);
        }
    }
    // With allowTransposition in a transposed display, the stored pitch is moved to concert: with
    // interval.chromatic -2, an entered 62 is stored as 60.
    if (allowTransposition && !concert) {
        nval.pitch = pitch + interval.chromatic;
    }
    return nval;
}

namespace tes::engraving {
Chord* findLinkedChord(Chord* c, Staff* nstaff)
{
    if (!c || !nstaff || !nstaff->score()) {
        return nullptr;
    }
    // The chord's track is first turned into a master track. In a part score this goes through the
    // excerpt's track mapping, falling back to track 0 when the track is not mapped.
    Excerpt* se = c->score() ? c->score()->excerpt() : nullptr;
    Excerpt* de = nstaff->score()->excerpt();
    track_idx_t srcTrack = c->track();
    if (se) {
        srcTrack = 0;
        for (const auto& [master, part] : se->tracksMapping()) {
            if (part == c->track()) {
                srcTrack = master;
                break;
            }
        }
    }
    const staff_idx_t nidxStaff = nstaff->idx();
    // By default the target keeps the voice: voice v aimed at staff s lands on track s * kVoices +
    // v.
    track_idx_t dstTrack = nidxStaff * kVoices + srcTrack % kVoices;
    // In a part score, the part tracks mapped from the master track are searched for one on
    // nstaff. With no mapping at all, the chord's links are searched for a chord on nstaff
    // instead.
    if (de) {
        const auto range = de->tracksMapping().equal_range(srcTrack);
        if (range.first == range.second) {
            for (EngravingObject* o : c->linkList()) {
                if (o && o->isChord() && static_cast<Chord*>(o)->staff() == nstaff) {
                    return static_cast<Chord*>(o);
                }
            }
            return nullptr;
        }
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second >= nidxStaff * kVoices && it->second < nidxStaff * kVoices + kVoices) {
                dstTrack = it->second;
                break;
            }
        }
    }
    Segment* seg = c->segment();
    if (!seg) {
        return nullptr;
    }
    // The target is looked up in the same kind of segment at the same tick; a missing segment, an
    // empty track or a non-chord gives null.
    Measure* nm = nstaff->score()->tick2measure(seg->tick());
    Segment* ns = nm ? nm->findSegment(seg->segmentType(), seg->tick()) : nullptr;
    if (!ns || dstTrack >= ns->elist().size()) {
        return nullptr;
    }
    EngravingItem* ne = ns->element(dstTrack);
    if (!ne) {
        return nullptr;
    }
    if (!ne->isChord()) {
        return nullptr;
    }
    Chord* nc = static_cast<Chord*>(ne);
    // A grace chord is matched by its index among its parent's grace notes, and that index is
    // looked up in the target chord's grace notes.
    if (c->isGrace()) {
        Chord* pc = c->explicitParent() && c->explicitParent()->isChord() ? static_cast<Chord*>(c->explicitParent()) : nullptr;
        if (pc) {
            const std::vector<Chord*>& graces = pc->graceNotes();
            auto it = std::find(graces.begin(), graces.end(), c);
            const size_t index = static_cast<size_t>(it - graces.begin());
            if (it != graces.end() && index < nc->graceNotes().size()) {
                return nc->graceNotes()[index];
            }
        }
        // Callers need a chord to hang copies on: the main chord stands in for the missing grace.
        LOGW() << "findLinkedChord: no grace chord at that index on staff " << nidxStaff << ", using the main chord";
    }
    return nc;
}

namespace {
bool editAnyNoteVisible(const Chord* chord)
{
    for (const Note* n : chord->notes()) {
        if (n->visible()) {
            return true;
        }
    }
    return false;
}

bool editSkippedForVisibility(ElementType t)
{
    // The set is built once. Items of these types keep their own visibility when the chord's other
    // children are set below.
    static const std::unordered_set<ElementType> skipped {
        ElementType::NOTE, ElementType::CHORD, ElementType::LYRICS, ElementType::SLUR,
        ElementType::HAMMER_ON_PULL_OFF, ElementType::LEDGER_LINE,
    };
    return skipped.count(t) > 0;
}
}

void undoChangeNoteVisibility(Note* note, bool visible)
{
    if (!note) {
        return;
    }
    // Items that belong to the note itself (its dots, attached elements and accidental) take the
    // requested visibility directly.
    note->undoChangeProperty(Pid::VISIBLE, visible);
    // The user decided on a bent note's visibility: bend layout leaves it alone from now on.
    note->setOverrideBendVisibilityRules(note->bendBack() || note->bendFor());
    for (NoteDot* dot : note->dots()) {
        dot->undoChangeProperty(Pid::VISIBLE, visible);
    }
    for (EngravingItem* e : note->el()) {
        e->undoChangeProperty(Pid::VISIBLE, visible);
    }
    if (Accidental* acc = note->accidental()) {
        acc->undoChangeProperty(Pid::VISIBLE, visible);
    }
    Chord* chord = note->chord();
    if (!chord) {
        return;
    }
    // The chord counts as visible when this note becomes visible or when any of its notes is
    // visible.
    const bool chordVisible = visible || editAnyNoteVisible(chord);
    Beam* beam = chord->beam();
    std::vector<Chord*> chords;
    bool beamVisible = chordVisible;
    // For a beamed chord, every chord in the beam is handled. Stems and the beam stay visible
    // while any chord in the beam has a visible note.
    if (beam) {
        for (ChordRest* cr : beam->elements()) {
            if (cr && cr->isChord()) {
                Chord* bc = static_cast<Chord*>(cr);
                chords.push_back(bc);
                if (bc != chord && editAnyNoteVisible(bc)) {
                    beamVisible = true;
                }
            }
        }
    } else {
        chords.push_back(chord);
    }
    for (Chord* c : chords) {
        // Each linked copy of each chord gets the change. Its other children follow whether that
        // copy has a visible note, and ornaments are passed the requested visibility.
        for (EngravingObject* lo : c->linkList()) {
            if (!lo || !lo->isChord()) {
                continue;
            }
            Chord* lc = static_cast<Chord*>(lo);
            const bool linkedVisible = editAnyNoteVisible(lc);
            for (EngravingItem* e : lc->getChildren()) {
                if (editSkippedForVisibility(e->type())) {
                    continue;
                }
                if (beam && (e->type() == ElementType::STEM || e->type() == ElementType::BEAM)) {
                    e->undoChangeProperty(Pid::VISIBLE, beamVisible);
                } else if (e->type() == ElementType::ORNAMENT) {
                    undoChangeOrnamentVisibility(static_cast<Ornament*>(e), visible);
                } else {
                    e->undoChangeProperty(Pid::VISIBLE, linkedVisible);
                }
            }
        }
    }
}

void undoChangeOrnamentVisibility(Ornament* ornament, bool visible)
{
    if (!ornament) {
        return;
    }
    ornament->undoChangeProperty(Pid::VISIBLE, visible);
    // The ornament's cue note and its accidentals above and below follow the ornament's
    // visibility.
    if (Chord* cue = ornament->cueNoteChord()) {
        undoChangeNoteVisibility(cue->upNote(), visible);
    }
    if (Accidental* a = ornament->accidentalAbove()) {
        a->undoChangeProperty(Pid::VISIBLE, visible);
    }
    if (Accidental* b = ornament->accidentalBelow()) {
        b->undoChangeProperty(Pid::VISIBLE, visible);
    }
}
}

// ---------------------------------------------------------------------------------------------
// Bar-line type changes: repeat flags of the measures, the bar lines of every staff and score
// ---------------------------------------------------------------------------------------------


namespace {
// A null measure is skipped, and each flag change goes through undo.
void eblSetFlag(Measure* m, Pid pid, bool value)
{
    if (m) {
        m->undoChangeProperty(pid, value);
    }
}

// Returns true when, on any staff, a measure repeat group joins m with the previous (or next)
// measure, where a repeat boundary would split the group.
bool eblRepeatGroupCrosses(Score* score, Measure* m, bool withPrevious)
{
    for (staff_idx_t i = 0; i < score->nstaves(); ++i) {
        if (withPrevious ? m->isMeasureRepeatGroupWithPrevM(i) : m->isMeasureRepeatGroupWithNextM(i)) {
            return true;
        }
    }
    return false;
}

// The generated flag is recorded on both sides of the type change, and all three changes carry
// NOSTYLE.
void eblChangeBarLine(Score* s, BarLine* b, bool generated, BarLineType type)
{
    s->undo(new ChangeProperty(b, Pid::GENERATED, generated, PropertyFlags::NOSTYLE));
    s->undo(new ChangeProperty(b, Pid::BARLINE_TYPE, PropertyValue::fromValue(type), PropertyFlags::NOSTYLE));
    s->undo(new ChangeProperty(b, Pid::GENERATED, generated, PropertyFlags::NOSTYLE));
}
}

void Score::undoChangeBarLineType(BarLine* barLine, BarLineType barType, bool allStaves, bool adjoiningRepeats)
{
    // Choosing the type the bar line already has does nothing.
    if (!barLine || barType == barLine->barLineType()) {
        return;
    }
    Segment* blSeg = barLine->segment();
    Measure* m = blSeg ? blSeg->measure() : nullptr;
    if (!m) {
        return;
    }
    BarLine* bl = barLine;
    // A start repeat chosen on a bar line that is not a measure's begin bar line is applied to the
    // following measure.
    if (barType == BarLineType::START_REPEAT && blSeg->segmentType() != SegmentType::BeginBarLine) {
        m = m->nextMeasure();
        if (!m) {
            return;
        }
    } else if (bl->barLineType() == BarLineType::START_REPEAT) {
        // When a start repeat sits at the start of a system, changing it clears the flag in every
        // score and changes nothing else; an end repeat cannot be chosen there.
        if (m->system() && m->isFirstInSystem()) {
            if (barType == BarLineType::END_REPEAT) {
                return;
            }
            for (Score* s : scoreList()) {
                eblSetFlag(s->tick2measure(m->tick()), Pid::REPEAT_START, false);
            }
            return;
        }
        // Anywhere else, the work moves to the previous measure's end bar line.
        m = m->prevMeasureMM();
        bl = m ? m->endBarLine() : nullptr;
        if (!m || !bl) {
            return;
        }
        blSeg = bl->segment();
    }
    // Flags go on the last measure of a multi-measure rest.
    Measure* m2 = m->isMMRest() ? m->mmRestLast() : m;
    if (!m2) {
        return;
    }

    switch (barType) {
    case BarLineType::START_REPEAT:
        // A measure repeat group that crosses into the previous measure would be split, so the
        // change is refused with an error rather than a warning.
        if (eblRepeatGroupCrosses(this, m2, true)) {
            Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_REPEAT;
            Quenor::_errorIsWarning = false;
            return;
        }
        // Each score gets the flag on its measure at the same tick, and adjoiningRepeats also
        // clears the end repeat of the measure before it.
        for (Score* s : scoreList()) {
            Measure* sm = s->tick2measure(m2->tick());
            eblSetFlag(sm, Pid::REPEAT_START, true);
            if (adjoiningRepeats && sm && sm->prevMeasure()) {
                eblSetFlag(sm->prevMeasure(), Pid::REPEAT_END, false);
            }
        }
        break;
    case BarLineType::END_REPEAT:
    case BarLineType::END_START_REPEAT:
        if (eblRepeatGroupCrosses(this, m2, false)) {
            Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_REPEAT;
            Quenor::_errorIsWarning = false;
            return;
        }
        for (Score* s : scoreList()) {
            Measure* sm = s->tick2measure(m2->tick());
            eblSetFlag(sm, Pid::REPEAT_END, true);
            Measure* next = sm ? sm->nextMeasure() : nullptr;
            // END_START_REPEAT also sets the start repeat of the following measure, while a plain
            // END_REPEAT clears it only with adjoiningRepeats.
            if (barType == BarLineType::END_START_REPEAT) {
                eblSetFlag(next, Pid::REPEAT_START, true);
            } else if (adjoiningRepeats) {
                eblSetFlag(next, Pid::REPEAT_START, false);
            }
        }
        break;
    case BarLineType::NORMAL:
    case BarLineType::DOUBLE:
    case BarLineType::DASHED:
    case BarLineType::END:
    case BarLineType::DOTTED:
    case BarLineType::REVERSE_END:
    case BarLineType::HEAVY:
    case BarLineType::DOUBLE_HEAVY: {
        Measure* nextMM = m->nextMeasureMM();
        // This is read from the measure as laid out: when the next measure starts a system, its
        // start repeat is kept below.
        const bool nextStartsSystem = nextMM && nextMM->system() && nextMM->isFirstInSystem();
        const SegmentType segType = blSeg->segmentType();
        // On a begin bar line, every bar line in that segment of each score is changed and marked
        // as not generated.
        if (segType == SegmentType::BeginBarLine) {
            for (Score* s : scoreList()) {
                Measure* sm = s->tick2measure(m2->tick());
                Segment* seg = sm ? sm->undoGetSegmentR(SegmentType::BeginBarLine, Fraction(0, 1)) : nullptr;
                if (!seg) {
                    continue;
                }
                for (EngravingItem* e : seg->elist()) {
                    if (e && e->isBarLine()) {
                        eblChangeBarLine(s, static_cast<BarLine*>(e), false, barType);
                    }
                }
            }
            break;
        }
        if (segType != SegmentType::EndBarLine) {
            break;
        }
        // The first branch applies only when bl was moved to the previous measure's end bar line
        // above. Otherwise the new bar line is generated only when it is NORMAL and the old one
        // was not generated.
        const bool newGenerated = barType == bl->barLineType() ? bl->generated()
                                  : (!bl->generated() && barType == BarLineType::NORMAL);
        std::vector<BarLine*> targets;
        // With allStaves, all of the master score's bar lines at this measure's end are gathered,
        // from the last measure of a shown multi-measure rest when such rests are on; otherwise
        // only bl changes.
        if (allStaves) {
            MasterScore* ms = masterScore();
            Measure* mm = ms ? ms->tick2measure(m2->tick()) : nullptr;
            if (mm && style().value(Sid::createMultiMeasureRests).value<bool>()) {
                if (Measure* shown = ms->tick2measureMM(m2->tick()); shown && shown->isMMRest()) {
                    mm = shown->mmRestLast();
                }
            }
            if (!mm) {
                return;
            }
            Segment* seg = mm->undoGetSegment(bl->segment()->segmentType(), bl->tick());
            for (EngravingItem* e : seg ? seg->elist() : std::vector<EngravingItem*> {}) {
                if (e && e->isBarLine()) {
                    targets.push_back(static_cast<BarLine*>(e));
                }
            }
        } else {
            targets.push_back(bl);
        }
        for (BarLine* e : targets) {
            Staff* est = e->staff();
            if (!est) {
                continue;
            }
            // Each target is applied in every score that holds a staff linked with its staff, and
            // the repeat flags at that boundary are cleared first.
            for (Staff* lst : est->staffList()) {
                Score* s = lst->score();
                Measure* lm = s ? s->tick2measure(m2->tick()) : nullptr;
                if (!lm) {
                    continue;
                }
                eblSetFlag(lm, Pid::REPEAT_END, false);
                if (Measure* next = lm->nextMeasure(); next && !nextStartsSystem) {
                    eblSetFlag(next, Pid::REPEAT_START, false);
                }
                Segment* seg = lm->undoGetSegmentR(SegmentType::EndBarLine, lm->ticks());
                const track_idx_t track = lst->idx() * kVoices;
                if (!seg || track >= seg->elist().size()) {
                    continue;
                }
                EngravingItem* existing = seg->element(track);
                // An existing bar line is changed in place. A user bar line is then linked to the
                // target, while a generated one is unlinked, and any copies still linked in that
                // score are unlinked and removed.
                if (existing && existing->isBarLine()) {
                    BarLine* b = static_cast<BarLine*>(existing);
                    eblChangeBarLine(s, b, newGenerated, barType);
                    if (b != e && !newGenerated && !b->links()) {
                        s->undo(new Link(b, e));
                    } else if (b != e && newGenerated && e->links() && e->links()->contains(b)) {
                        s->undo(new Unlink(b));
                        while (EngravingItem* copy = e->findLinkedInScore(s)) {
                            s->undo(new Unlink(copy));
                            s->doUndoRemoveElement(copy);
                        }
                    }
                } else {
                    // A missing bar line is created with the linked staff's span settings.
                    BarLine* nb = Factory::createBarLine(seg);
                    nb->setParent(seg);
                    nb->setTrack(track);
                    nb->setSpanStaff(lst->barLineSpan());
                    nb->setSpanFrom(lst->barLineFrom());
                    nb->setSpanTo(lst->barLineTo());
                    nb->setBarLineType(barType);
                    nb->setGenerated(newGenerated);
                    // Recorded, so that undo takes the new bar line away again.
                    s->doUndoAddElement(nb);
                    if (!newGenerated) {
                        nb->linkTo(e);
                    }
                }
            }
        }
        break;
    }
    default:
        return;
    }
    // The play count text follows the new repeat state of m; the refused cases and unknown types
    // return before reaching it.
    undoUpdatePlayCountText(m);
}

void Score::undoUpdatePlayCountText(Measure* m)
{
    if (!m) {
        return;
    }
    // Undo and redo restore the text with the commands that changed it, and a loaded score
    // brings its own: only a change being recorded (or a score without history) adds or
    // removes one here.
    if (const UndoStack* stack = undoStack(); stack && !stack->isOpen()) {
        return;
    }
    const MStyle& st = style();
    // Example: with play counts shown and single repeats hidden, a repeat-ending measure played
    // twice gets no text, and one played three times gets a text.
    const bool show = st.value(Sid::repeatPlayCountShow).value<bool>()
                      && (m->repeatCount() != 2 || st.value(Sid::repeatPlayCountShowSingleRepeats).value<bool>())
                      && m->repeatEnd();
    Segment* last = m->last(SegmentType::BarLineType);
    // The text hangs on the last bar line segment on track 0 and takes its selection state from
    // the bar line there; without that bar line nothing is done.
    if (!last || !last->element(0)) {
        return;
    }
    EngravingItem* existing = nullptr;
    for (EngravingItem* a : last->annotations()) {
        if (a->type() == ElementType::PLAY_COUNT_TEXT && a->track() == 0) {
            existing = a;
            break;
        }
    }
    // A measure holds at most one such text: a text that should be hidden is removed, and one that
    // should be shown is added only when missing.
    if (!show) {
        if (existing) {
            undoRemoveElement(existing);
        }
        return;
    }
    if (existing) {
        return;
    }
    PlayCountText* text = Factory::createPlayCountText(last);
    text->setTrack(0);
    text->setParent(last);
    text->setSelected(last->element(0)->selected());
    undoAddElement(text);
}

void Score::undoResetPlayCountTextSettings(BarLine* bl)
{
    Segment* seg = bl ? bl->segment() : nullptr;
    if (!seg) {
        return;
    }
    // The two settings are reset on the first-track item of each staff in the bar line's segment.
    for (staff_idx_t s = 0; s < nstaves(); ++s) {
        if (EngravingItem* e = seg->element(s * kVoices)) {
            e->undoResetProperty(Pid::PLAY_COUNT_TEXT_SETTING);
            e->undoResetProperty(Pid::PLAY_COUNT_CUSTOM_TEXT);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Replacing items and re-anchoring slurs over deleted measures
// ---------------------------------------------------------------------------------------------

void Score::undoChangeElement(EngravingItem* oldElement, EngravingItem* newElement)
{
    // A null replacement does nothing, and a null old item turns the call into a plain add.
    if (!newElement) {
        return;
    }
    if (!oldElement) {
        undoAddElement(newElement);
        return;
    }
    const EngravingObjectList links = oldElement->linkList();
    // Every linked copy is replaced: the entry equal to oldElement takes newElement itself, and
    // each other copy gets its own clone of it, set to that copy's score.
    for (EngravingObject* o : links) {
        if (!o || !o->isEngravingItem()) {
            continue;
        }
        EngravingItem* e = static_cast<EngravingItem*>(o);
        if (e == oldElement) {
            undo(new ChangeElement(oldElement, newElement));
        } else if (Score* s = e->score()) {
            EngravingItem* copy = newElement->clone();
            copy->setScore(s);
            s->undo(new ChangeElement(e, copy));
        }
    }
}

namespace {
// These are the spanners that reconnectSlurs re-anchors.
bool rcsIsSlurLike(const Spanner* sp)
{
    const ElementType t = sp->type();
    return t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR;
}

// Returns the chord on the given track of a segment, or null for a missing segment, a track past
// the list or an item that is not a chord.
Chord* rcsChordOnTrack(Segment* s, track_idx_t track)
{
    EngravingItem* e = s && track < s->elist().size() ? s->element(track) : nullptr;
    return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
}
}

void Score::addNoteLine()
{
    std::vector<Note*> notes;
    if (selection().isRange()) {
        // Staff by staff, voice by voice: the first note met wins a tie on the tick.
        for (staff_idx_t staff = selection().staffStart(); staff < selection().staffEnd(); ++staff) {
            for (voice_idx_t v = 0; v < kVoices; ++v) {
                const std::vector<Note*> trackNotes = selection().noteList(staff * kVoices + v);
                notes.insert(notes.end(), trackNotes.begin(), trackNotes.end());
            }
        }
    } else {
        notes = selection().noteList();
    }
    // The loop finds the earliest and the latest chord by tick; the strict comparisons keep the
    // first note met when several share a tick.
    Note* first = nullptr;
    Note* last = nullptr;
    for (Note* n : notes) {
        const Chord* c = n ? n->chord() : nullptr;
        if (!c) {
            continue;
        }
        if (!first || c->tick() < first->chord()->tick()) {
            first = n;
        }
        if (!last || c->tick() > last->chord()->tick()) {
            last = n;
        }
    }
    if (!first) {
        LOGD("addNoteLine: no first note %p", static_cast<void*>(first));
        return;
    }
    // When only one note is selected, guessFinalNote chooses where the line ends.
    if (first == last) {
        last = SLine::guessFinalNote(first);
    }
    if (!last || !last->chord()) {
        LOGD("addNoteLine: no last note note %p", static_cast<void*>(last));
        return;
    }
    // The line hangs on the first note and is anchored from that chord's tick and track to the
    // last note's.
    NoteLine* line = Factory::createNoteLine(first);
    line->setParent(first);
    line->setStartElement(first);
    line->setTick(first->chord()->tick());
    line->setTrack(first->track());
    line->setEndElement(last);
    line->setTick2(last->chord()->tick());
    line->setTrack2(last->track());
    undoAddElement(line);
}

void Score::reconnectSlurs(MeasureBase* mbStart, MeasureBase* mbEnd)
{
    if (!mbStart || !mbEnd) {
        return;
    }
    // Up to the end of the last measure-base: a slur may start or end anywhere inside it.
    std::vector<Spanner*> spanners;
    for (const auto& i : spannerMap().findOverlapping(mbStart->tick().ticks(), mbEnd->endTick().ticks())) {
        if (i.value && rcsIsSlurLike(i.value)) {
            spanners.push_back(i.value);
        }
    }
    // True for a measure-base from mbStart through mbEnd, following next().
    auto inRange = [mbStart, mbEnd](const MeasureBase* mb) {
        for (const MeasureBase* m = mbStart; m; m = m->next()) {
            if (m == mb) {
                return true;
            }
            if (m == mbEnd) {
                break;
            }
        }
        return false;
    };
    for (Spanner* sp : spanners) {
        ChordRest* startCR = sp->startCR();
        ChordRest* endCR = sp->endCR();
        if (!startCR || !endCR) {
            continue;
        }
        const bool startIn = inRange(startCR->measure());
        const bool endIn = inRange(endCR->measure());
        // A slur wholly inside the run is removed, and one wholly outside it, including one
        // spanning over it, is left alone.
        if (startIn && endIn) {
            undoRemoveElement(sp);
            continue;
        }
        if (!startIn && !endIn) {
            continue;
        }
        // A slur ending inside the run is cut back to the last chord on its end track in the
        // measure before the run. A frame or nothing before the run removes the slur.
        if (endIn) {
            MeasureBase* before = mbStart->prev();
            if (!before || !before->isMeasure()) {
                undoRemoveElement(sp);
                continue;
            }
            Chord* c = nullptr;
            for (Segment* s = static_cast<Measure*>(before)->last(SegmentType::ChordRest); s && !c;
                 s = s->prev(SegmentType::ChordRest)) {
                c = rcsChordOnTrack(s, sp->effectiveTrack2());
            }
            if (!c) {
                continue;
            }
            const std::vector<Chord*> after = c->graceNotesAfter();
            // The slur is removed when that chord lies before its start, or is its start chord
            // with no grace notes after it, since either would leave nothing to span. Example: a
            // slur from 3/4 into the run, whose last chord before the run is at 2/4, is removed.
            if (c->tick() < startCR->tick() || (c == startCR && after.empty())) {
                undoRemoveElement(sp);
                continue;
            }
            // The new end is that chord's last grace note after it, when it has one. The clone
            // keeps every other property and replaces the slur in all linked scores.
            ChordRest* newEnd = after.empty() ? static_cast<ChordRest*>(c) : after.back();
            Spanner* ns = static_cast<Spanner*>(sp->clone());
            ns->setEndElement(newEnd);
            ns->setTick2(newEnd->tick());
            undoChangeElement(sp, ns);
        } else {
            // A slur starting inside the run has its start moved to the first chord on its track
            // in the measure after the run, or to that chord's first grace note before it.
            MeasureBase* afterMb = mbEnd->next();
            if (!afterMb || !afterMb->isMeasure()) {
                undoRemoveElement(sp);
                continue;
            }
            Chord* c = nullptr;
            for (Segment* s = static_cast<Measure*>(afterMb)->first(SegmentType::ChordRest); s && !c;
                 s = s->next(SegmentType::ChordRest)) {
                c = rcsChordOnTrack(s, sp->track());
            }
            if (!c) {
                continue;
            }
            const std::vector<Chord*> before = c->graceNotesBefore();
            // The slur is removed when that chord lies after the slur's end, or is its end chord
            // with no grace notes before it.
            if (c->tick() > endCR->tick() || (c == endCR && before.empty())) {
                undoRemoveElement(sp);
                continue;
            }
            ChordRest* newStart = before.empty() ? static_cast<ChordRest*>(c) : before.front();
            Spanner* ns = static_cast<Spanner*>(sp->clone());
            ns->setStartElement(newStart);
            // The end stays where it was: only the start moves.
            const Fraction end = sp->tick2();
            ns->setTick(newStart->tick());
            ns->setTick2(end);
            undoChangeElement(sp, ns);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stale partial ties and slurs after the repeat structure changed
// ---------------------------------------------------------------------------------------------

namespace {
// A clean-up step: its own undo step, or part of the command that is open already (a
// nested command would close the caller's).
void staleStep(Score* score, const char* name, const std::function<void()>& change)
{
    UndoStack* stack = score->undoStack();
    // With no history, a locked one or a command already open, the change runs directly.
    if (!stack || stack->isLocked() || stack->isOpen()) {
        change();
        return;
    }
    // Otherwise the change gets its own command, under the given name.
    score->startCmd(orva::TranslatableString("engraving", name));
    change();
    score->endCmd(false, false);
}

// Clean-up steps are undone together with the edit that caused them.
void mergeStaleSteps(Score* score, size_t index0)
{
    UndoStack* stack = score->undoStack();
    if (!stack || stack->isOpen()) {
        return;
    }
    const size_t idx = stack->currentIndex();
    // Commands are merged only when a step was recorded since index0 and at least two entries
    // exist. Example: index0 is 5 and one step is pushed, so the index is 6 and merging starts at
    // 4.
    if (idx != index0 && idx >= 2) {
        stack->mergeCommands(idx - 2);
    }
}

size_t staleUndoIndex(const Score* score)
{
    const UndoStack* stack = score->undoStack();
    // 0 stands for a score without history.
    return stack ? stack->currentIndex() : 0;
}

// Without undo the item leaves the score at once; it is freed once the current action is over.
void removeStaleDirectly(Score* score, EngravingItem* item)
{
    score->removeElement(item);
    item->deleteLater();
}
}

void Score::removeStaleItem(EngravingItem* item, const char* name, bool undoable)
{
    if (!item) {
        return;
    }
    // A non-undoable removal takes the item straight out of the score.
    if (!undoable) {
        removeStaleDirectly(this, item);
        return;
    }
    // The index is taken before the step, so the merge can tell whether anything was recorded.
    const size_t index0 = staleUndoIndex(this);
    staleStep(this, name, [this, item]() { undoRemoveElement(item); });
    mergeStaleSteps(this, index0);
}

void Score::undoRemoveStaleTieJumpPoints(bool undoable)
{
    // The jump items the sweep asks about come from the repeat list, whose rebuild starts the
    // sweep again.
    if (!firstMeasure() || m_staleSweepRunning) {
        return;
    }
    // The flag is set for the whole sweep and cleared at its end, so a nested start returns at
    // once.
    m_staleSweepRunning = true;
    // The slurs are collected first: resetting one may take spanners out of the map.
    std::vector<Slur*> slurs;
    for (const auto& [tick, sp] : m_spanner.map()) {
        const ElementType t = sp->type();
        if (t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR) {
            slurs.push_back(static_cast<Slur*>(sp));
        }
    }
    for (Slur* slur : slurs) {
        doUndoResetPartialSlur(slur, undoable);
    }

    // Notes reached by an incoming partial tie, kept by note: the sweep may remove ties.
    std::set<Note*> incomingTieNotes;
    const track_idx_t tracks = ntracks();
    for (Segment* s = firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        for (track_idx_t track = 0; track < tracks; ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            // A continuing syllable (BEGIN or MIDDLE) on a chord-rest without a following jump
            // item is marked for removal of its invalid segments when its line reaches no next
            // lyric and is not a melisma end.
            if (!cr->lyrics().empty() && !cr->hasFollowingJumpItem()) {
                for (Lyrics* l : cr->lyrics()) {
                    const bool continues = l->syllabic() == LyricsSyllabic::BEGIN || l->syllabic() == LyricsSyllabic::MIDDLE;
                    LyricsLine* line = l->separator();
                    if (continues && line && !line->nextLyrics() && !line->isEndMelisma()) {
                        l->setNeedRemoveInvalidSegments();
                    }
                }
            }
            if (!cr->isChord()) {
                continue;
            }
            for (Note* n : static_cast<Chord*>(cr)->notes()) {
                if (n->incomingPartialTie()) {
                    incomingTieNotes.insert(n);
                }
                // The jump points of each outgoing tie are rechecked as the scan meets it.
                if (Tie* tie = n->tieFor()) {
                    doUndoRemoveStaleTieJumpPoints(tie, undoable);
                }
            }
        }
    }

    for (Note* n : incomingTieNotes) {
        PartialTie* p = n->incomingPartialTie();
        // An incoming partial tie that still has a jump point is kept. One without is removed only
        // when its note still holds it as tieBack.
        if (!p || p->jumpPoint()) {
            continue;
        }
        Note* owner = p->isOutgoing() ? p->startNote() : p->endNote();
        if (owner && owner->tieBack() == p) {
            removeStaleItem(p, "Remove stale partial tie", undoable);
        }
    }
    // Cleared on the single way out after the flag was set.
    m_staleSweepRunning = false;
}

void Score::doUndoRemoveStaleTieJumpPoints(Tie* tie, bool undoable)
{
    if (!tie || !tie->tieJumpPoints()) {
        return;
    }
    // Only repeat and jump targets can go stale; the following note stays whatever happens.
    std::vector<Tie*> oldEndTies;
    for (const TieJumpPoint* jp : *tie->tieJumpPoints()) {
        // Only the end ties of jump points without a following note are candidates for removal.
        if (!jp->followingNote()) {
            oldEndTies.push_back(jp->endTie());
        }
    }
    // The jump points are recomputed on every linked tie, laissez vibrer and partial tie.
    for (EngravingObject* o : tie->linkList()) {
        const ElementType t = o->type();
        if (t == ElementType::TIE || t == ElementType::LAISSEZ_VIB || t == ElementType::PARTIAL_TIE) {
            static_cast<Tie*>(o)->updatePossibleJumpPoints();
        }
    }
    for (Tie* t : oldEndTies) {
        if (!t) {
            continue;
        }
        // An old end tie that a recomputed jump point still reaches stays, and one that none
        // reaches is removed.
        bool reached = false;
        if (const TieJumpPointList* list = tie->tieJumpPoints()) {
            for (const TieJumpPoint* jp : *list) {
                reached = reached || jp->endTie() == t;
            }
        }
        if (!reached) {
            removeStaleItem(t, "Remove stale partial tie", undoable);
        }
    }
    // A partial tie whose jump points are all inactive, and which is still its start note's
    // tieFor, is removed itself.
    if (tie->type() == ElementType::PARTIAL_TIE && tie->allJumpPointsInactive() && tie->startNote() && tie->startNote()->tieFor() == tie) {
        removeStaleItem(tie, "Remove stale partial tie", undoable);
    }
}

void Score::doUndoResetPartialSlur(Slur* slur, bool undoable)
{
    if (!slur) {
        return;
    }
    // Taken before any step, so the clean-up steps made here can be merged with the command before
    // them.
    const size_t index0 = staleUndoIndex(this);
    // Zero length means the slur starts and ends on the same item.
    bool zeroLength = slur->startElement() == slur->endElement();

    ChordRest* startCR = slur->startCR();
    ON_ASSERT_FAILED(startCR) {
        LOGE() << "Slur is corrupted";
    }
    // The incoming flag is cleared when the start has no preceding jump item. A zero-length slur
    // is removed instead, which ends the call.
    if (startCR && !startCR->hasPrecedingJumpItem() && slur->isIncoming()) {
        if (zeroLength) {
            // The slur is gone: its end side has nothing left to examine.
            if (undoable) {
                staleStep(this, "Remove invalid incoming partial slur", [this, slur]() { undoRemoveElement(slur); });
                mergeStaleSteps(this, index0);
            } else {
                removeStaleDirectly(this, slur);
            }
            return;
        }
        if (undoable) {
            staleStep(this, "Reset incoming partial slur", [slur]() { slur->undoSetIncoming(false); });
        } else {
            slur->setIncoming(false);
        }
    }

    ChordRest* endCR = slur->endCR();
    ON_ASSERT_FAILED(endCR) {
        LOGE() << "Slur is corrupted";
    }
    // The outgoing side is handled the same way at the end. A non-undoable change returns at once,
    // and an undoable one goes on to the merge.
    if (endCR && !endCR->hasFollowingJumpItem() && slur->isOutgoing()) {
        if (zeroLength) {
            if (undoable) {
                staleStep(this, "Remove invalid outgoing partial slur", [this, slur]() { undoRemoveElement(slur); });
            } else {
                removeStaleDirectly(this, slur);
                return;
            }
        } else if (undoable) {
            staleStep(this, "Reset outgoing partial slur", [slur]() { slur->undoSetOutgoing(false); });
        } else {
            slur->setOutgoing(false);
            return;
        }
    }
    if (undoable) {
        // Joins the steps recorded here with the command before them.
        mergeStaleSteps(this, index0);
    }
}
