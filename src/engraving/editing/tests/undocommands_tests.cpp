// Every command class against one small score with a linked part: performing, undoing and
// redoing a command gives the changed, the original and the changed model again. Commands of
// other areas add their rows to the table below.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/editing/addremoveelement.h"
// Score commands
#include "engraving/editing/editmeasures.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/editstyle.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/editing/link.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
// System locks and parenthesis groups
#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/editing/editchord.h"
#include "engraving/dom/systemlock.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/style/style.h"
// Tremolo moves, spanner ends and measure runs
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/editing/edittremolo.h"
#include "engraving/editing/measurecommands.h"
// Voices, time, notes, signatures, staves, parts and excerpts
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/textcursor.h"
#include "engraving/editing/textedit.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/editclef.h"
#include "engraving/editing/editexcerpt.h"
#include "engraving/editing/editnote.h"
#include "engraving/editing/editpart.h"
#include "engraving/editing/editvoice.h"
// Fret and harp diagrams
#include <type_traits>
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/interval.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/editing/diagramcommands.h"
// Instruments, drum sets, string data, score order and tie jump points
#include "engraving/dom/drumset.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/scoreorder.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tiejumppoint.h"

using namespace tes::engraving;

namespace tes::engraving::tests {
//! A master score and one part score, each with one staff (linked) and two whole-note
//! measures; the first measure of each holds a chord-rest segment with a staff text "a", the
//! master's and the part's texts linked to each other.
class UndoCommandFixture
{
public:
    // Builds both scores the same way in one loop: a part, a staff, and two measures of length 1/1
    // at ticks 0 and 1/1. The excerpt is made before the loop so the master's part can be listed
    // in it as soon as it exists. Staves and texts are linked only after both scores are complete.
    UndoCommandFixture()
    {
        master = std::make_unique<MasterScore>();
        part = master->createPartScore();
        // A part score is one of the master's scores through its excerpt.
        Excerpt* ex = new Excerpt(master.get());
        ex->setExcerptScore(part);
        master->addExcerpt(ex);
        // Because both scores are built alike, the [master] and [part] sections of a snapshot
        // start out describing the same layout.
        for (Score* s : { static_cast<Score*>(master.get()), part }) {
            Part* p = new Part(s);
            s->appendPart(p);
            if (s == master.get()) {
                // An excerpt lists the master's parts it shows.
                ex->parts().push_back(p);
            }
            Staff* st = new Staff(p);
            st->setPart(p);
            p->appendStaff(st);
            s->appendStaff(st);
            for (int i = 0; i < 2; ++i) {
                Measure* m = Factory::createMeasure(s->rootItem()->dummy()->system());
                // Measure i starts i whole measures in, so the ticks are 0 and 1/1.
                m->setTick(Fraction(i, 1));
                m->setTicks(Fraction(1, 1));
                s->measures()->append(m);
            }
        }
        // The part's staff is linked first, and then the two texts made below are linked as well.
        part->staff(0)->linkTo(master->staff(0));
        masterText = addText(master.get(), u"a");
        partText = addText(part, u"a");
        partText->linkTo(masterText);
    }

    // Precondition: the index must name an existing measure, which means 0 or 1 for this fixture.
    // The walk starts at the first measure and follows nextMeasure.
    Segment* crSegment(Score* s, int measure) const
    {
        Measure* m = s->firstMeasure();
        for (int i = 0; i < measure && m; ++i) {
            m = m->nextMeasure();
        }
        return m->getSegment(SegmentType::ChordRest, m->tick());
    }

    // Creates a staff text on track 0 and sets its parent, but does not add it to the score.
    // Commands such as AddElement and ChangeElement take it in this state. addText is the variant
    // that also adds it.
    StaffText* makeText(Score* s, const char16_t* text, int measure = 0) const
    {
        Segment* seg = crSegment(s, measure);
        StaffText* t = Factory::createStaffText(seg);
        t->setParent(seg);
        t->setTrack(0);
        t->setXmlText(text);
        return t;
    }

    //! A chord of two notes at the start of the master's second measure, with the notes in a
    //! parenthesis group when asked.
    Chord* addChord(bool withGroup) const
    {
        Segment* seg = crSegment(master.get(), 1);
        Chord* c = Factory::createChord(seg);
        c->setTrack(0);
        c->setParent(seg);
        // Two notes, at pitches 60 and 64. Both tpc arguments get the same value.
        for (int pitch : { 60, 64 }) {
            Note* n = Factory::createNote(c);
            n->setPitch(pitch, 14, 14);
            c->add(n);
        }
        // The chord is added to the score directly, not through undo, so it is part of the
        // starting state that rows compare against.
        master->addElement(c);
        if (withGroup) {
            // The group is made after both notes are in the chord, so its note list holds both of
            // them.
            c->addNoteParenthesisInfo(makeGroup(c));
        }
        return c;
    }

    //! A half-note chord of one note on track 0 of the master at the given tick.
    Chord* addHalf(const Fraction& tick, int pitch = 60) const
    {
        // tick2measure picks the measure that holds the tick, so 1/2 lands in the first measure
        // and 1/1 in the second. Each chord is half a measure long, so two fit in a measure.
        Measure* m = master->tick2measure(tick);
        Segment* seg = m->getSegment(SegmentType::ChordRest, tick);
        Chord* c = Factory::createChord(seg);
        c->setTrack(0);
        c->setParent(seg);
        c->setDurationType(DurationType::V_HALF);
        c->setTicks(Fraction(1, 2));
        Note* n = Factory::createNote(c);
        n->setPitch(pitch, 14, 14);
        c->add(n);
        master->addElement(c);
        return c;
    }

    //! Two half-note chords in each master measure, the first two joined by a tremolo.
    TremoloTwoChord* addTremoloChords() const
    {
        // Fills all four half-measure slots, but only a and b, both in the first measure, are
        // joined. Before any move, the snapshot shows "trem-to960" on the first segment.
        Chord* a = addHalf(Fraction(0, 1));
        Chord* b = addHalf(Fraction(1, 2));
        addHalf(Fraction(1, 1));
        addHalf(Fraction(3, 2));
        TremoloTwoChord* t = Factory::createTremoloTwoChord(a);
        t->setParent(a);
        t->setTrack(0);
        t->setChord1(a);
        t->setChord2(b);
        a->setTremoloTwoChord(t, false);
        b->setTremoloTwoChord(t, false);
        return t;
    }

    //! The first note of each half-note chord at 0 and 1/2, tied.
    Tie* addTiedChords() const
    {
        // Adds chords at 0, 1/2 and 1/1. The tie joins the first two, and the third is there as a
        // target for commands that move the tie's ends.
        Note* a = addHalf(Fraction(0, 1))->notes().front();
        Note* b = addHalf(Fraction(1, 2))->notes().front();
        addHalf(Fraction(1, 1));
        Tie* t = Factory::createTie(a);
        t->setParent(a);
        t->setTrack(0);
        t->setStartNote(a);
        t->setEndNote(b);
        // The tie is attached to both notes, so the snapshot shows "tie-to960" on the first and
        // "tied-in" on the second. It is not put into the score's spanner map here; the
        // ChangeStartEndSpanner row does that itself.
        a->setTieFor(t);
        b->setTieBack(t);
        return t;
    }

    // Returns the first note of the track-0 chord at the tick. The tick must hold a chord.
    Note* noteAt(const Fraction& tick) const
    {
        Measure* m = master->tick2measure(tick);
        return m->findChord(tick, 0)->notes().front();
    }

    // Static so that rows can build a group for a chord they made themselves. The group gets fresh
    // left and right parentheses and encloses every note the chord has at the moment of the call.
    static NoteParenthesisInfo* makeGroup(Chord* c)
    {
        auto* info = new NoteParenthesisInfo();
        info->leftParen = Factory::createParenthesis(c);
        info->rightParen = Factory::createParenthesis(c);
        info->notes = c->notes();
        return info;
    }

    // Unlike makeText, this puts the text into the score directly, not through undo.
    StaffText* addText(Score* s, const char16_t* text, int measure = 0) const
    {
        StaffText* t = makeText(s, text, measure);
        s->addElement(t);
        return t;
    }

    //! What the commands of the table can change, as one comparable text.
    std::string snapshot() const
    {
        // Writes one string for a fixture state. It lists each score's measures and segments with
        // their annotations and track items, then score-wide data, and then the extras the fixture
        // owns. Two states compare equal as far as these fields reach, so a command whose whole
        // effect lies outside them would fail the EXPECT_NE of the table test.
        std::string out;
        for (const Score* s : master->scoreList()) {
            // Labels that tell the two scores apart in the text.
            out += s == master.get() ? "[master]" : "[part]";
            for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
                // Ticks of the measure start: with the default layout, the first measure reads m0
                // and the second m1920.
                out += " m" + std::to_string(m->tick().ticks()) + ":";
                for (const Segment* seg = m->first(); seg; seg = seg->next()) {
                    out += " seg" + std::to_string(seg->tick().ticks()) + "{";
                    // Parenthesis groups: notes enclosed per group of the chord on the first track
                    if (const EngravingItem* e = seg->element(0); e && e->isChord()) {
                        out += "chord(";
                        for (const NoteParenthesisInfo* info : static_cast<const Chord*>(e)->noteParenthesisInfos()) {
                            // One number per group: how many notes it encloses. The group that
                            // makeGroup builds reads "chord(2 ) ".
                            out += std::to_string(info->notes.size()) + " ";
                        }
                        out += ") ";
                        // Tremolos and ties: which chord starts a tremolo, where a note's tie goes
                        const Chord* c = static_cast<const Chord*>(e);
                        // Written only on the chord that starts the tremolo, so each tremolo
                        // appears once.
                        if (c->tremoloTwoChord() && c->tremoloTwoChord()->chord1() == c) {
                            out += "trem-to" + std::to_string(c->tremoloTwoChord()->chord2()->tick().ticks()) + " ";
                        }
                        for (const Note* n : c->notes()) {
                            // A tie that has no end note writes nothing for the forward direction.
                            if (n->tieFor() && n->tieFor()->endNote()) {
                                out += "tie-to" + std::to_string(n->tieFor()->endNote()->tick().ticks()) + " ";
                            }
                            if (n->tieBack()) {
                                out += "tied-in ";
                            }
                        }
                    }
                    for (const EngravingItem* a : seg->annotations()) {
                        // A chord symbol is shown by its root tpc as a number.
                        if (a->type() == ElementType::HARMONY) {
                            out += "harmony" + std::to_string(static_cast<const Harmony*>(a)->rootTpc()) + " ";
                            continue;
                        }
                        if (a->type() == ElementType::FRET_DIAGRAM || a->type() == ElementType::HARP_DIAGRAM) {
                            out += describeDiagram(a) + " ";
                            continue;
                        }
                        // Any other annotation is read as text, followed by its visibility and
                        // link count. A hidden text "a" with no links reads "a(hidden)#0 ".
                        const TextBase* t = static_cast<const TextBase*>(a);
                        out += t->plainText().toStdString() + (t->visible() ? "" : "(hidden)") + "#"
                               + std::to_string(t->links() ? t->links()->size() : 0) + " ";
                        const StaffText* st = a->type() == ElementType::STAFF_TEXT ? static_cast<const StaffText*>(a) : nullptr;
                        // A staff text's sound flag adds its playing technique and the number of
                        // its presets.
                        if (st && st->soundFlag()) {
                            out += "flag(" + st->soundFlag()->playingTechnique().toStdString() + ","
                                   + std::to_string(st->soundFlag()->soundPresets().size()) + ") ";
                        }
                    }
                    // Voices, notes and signatures: what stands on each track
                    for (track_idx_t tr = 0; tr < seg->elist().size(); ++tr) {
                        // Each occupied track adds its description, so exchanging or cloning
                        // voices shows up as items appearing on, or moving between, t0 and t1.
                        if (const EngravingItem* e = seg->element(tr)) {
                            out += " t" + std::to_string(tr) + ":" + describe(e);
                        }
                    }
                    out += "}";
                }
            }
            // The composer tag, which the meta text and meta tag rows write to.
            out += " composer=" + s->metaTag(u"composer").toStdString();
            // Score commands: measure lengths and per-staff settings, staves, page numbering
            for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
                // Per measure: length in ticks, the repeat count of staff 0 and the hide-if-empty
                // setting of staff 0.
                out += " len" + std::to_string(m->ticks().ticks()) + " rep" + std::to_string(m->measureRepeatCount(0))
                       + " hide" + std::to_string(static_cast<int>(m->hideStaffIfEmpty(0)));
            }
            for (const Staff* st : s->staves()) {
                // Per staff: visibility (1 or 0) and the bracket type of column 0.
                out += " staff" + std::to_string(st->visible()) + "/" + std::to_string(static_cast<int>(st->bracketType(0)));
            }
            out += " page+" + std::to_string(s->pageNumberOffset());
            // System locks
            out += " locks=" + std::to_string(s->systemLocks()->allLocks().size());
            // Measure staves, parts, instruments and spanners
            for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
                // How many staff slots each measure holds, and whether it has a multimeasure rest.
                // The per-staff flags are read only when a slot exists, because measures made by
                // the factory may hold none until createStaves.
                out += " mstaves" + std::to_string(m->staffCount()) + (m->mmRest() ? "+mm" : "");
                if (m->staffCount() > 0) {
                    out += " vis" + std::to_string(m->visible(0)) + "/stemless" + std::to_string(m->stemless(0));
                }
            }
            for (const Part* p : s->parts()) {
                out += " part(" + p->partName().toStdString() + (p->soloist() ? ",solo" : "") + ",long="
                       + p->longName().toStdString() + ",short=" + p->shortName().toStdString() + ",instr@";
                // Instruments keyed by tick, so an instrument set at a later tick shows up as a
                // second entry.
                for (const auto& [tick, instr] : p->instruments()) {
                    out += std::to_string(tick) + ":" + instr->trackName().toStdString() + ";";
                }
                // The name of drum 36, the same index the ChangeDrumset row names; it is empty
                // when the instrument has no drumset. Then the number of strings.
                out += "drum36=" + (p->instrument()->drumset() ? p->instrument()->drumset()->name(36).toStdString() : "")
                       + ",strings=" + std::to_string(p->instrument()->stringData()->strings()) + ",";
                // Program, bank and user bank controller of each playback channel.
                for (const InstrChannel* ch : p->instrument()->channels()) {
                    out += "ch(" + std::to_string(ch->program()) + "/" + std::to_string(ch->bank()) + "/"
                           + std::to_string(ch->userBankController()) + ")";
                }
                out += ")";
            }
            for (const Staff* st : s->staves()) {
                // The line count of each staff's type at tick 0.
                out += " lines" + std::to_string(st->staffType(Fraction(0, 1))->lines());
            }
            // The number of system-object staves, and the score order's id.
            out += " sysobj=" + std::to_string(s->systemObjectStaves().size());
            out += " order=" + s->scoreOrder().id.toStdString();
            // The start tick of each spanner kept outside the spanner map.
            for (const Spanner* sp : s->unmanagedSpanners()) {
                out += " unmanaged@" + std::to_string(sp->tick().ticks());
            }
            // Each spanner in the map, by start and end tick, plus the tick of its start element
            // (-1 when it has none).
            for (const auto& [tick, sp] : s->spannerMap().map()) {
                out += " spanner@" + std::to_string(tick) + "-" + std::to_string(sp->tick2().ticks()) + "start"
                       + std::to_string(sp->startElement() ? sp->startElement()->tick().ticks() : -1);
            }
        }
        // The markup of the master's text. A formatting change such as bold leaves plainText above
        // as it was and shows only here.
        out += " xml=" + masterText->xmlText().toStdString();
        // Extras the fixture owns are described only when a row has created them, so every other
        // row leaves these parts out.
        if (jumps) {
            out += " jumps=";
            for (const TieJumpPoint* jp : *jumps) {
                out += jp->active() ? "1" : "0";
            }
        }
        // The spatium value, which the style rows change.
        out += " spatium=" + std::to_string(master->style().value(Sid::spatium).value<double>());
        if (fbox) {
            out += " fbox=" + std::to_string(fbox->el().size());
        }
        // Each excerpt's name and how many parts it lists, which the excerpt rows change.
        for (const Excerpt* ex : master->excerpts()) {
            out += " excerpt(" + ex->name().toStdString() + "," + std::to_string(ex->parts().size()) + " parts)";
        }
        return out;
    }

    //! One item on a track: a chord or rest with its length and notes, or a signature or clef.
    static std::string describe(const EngravingItem* e)
    {
        // "C" or "R" followed by the length in ticks, so a half-note chord starts "C960".
        if (e->isChordRest()) {
            const ChordRest* cr = static_cast<const ChordRest*>(e);
            std::string out = std::string(cr->isChord() ? "C" : "R") + std::to_string(cr->ticks().ticks());
            // A staff move is written only when it is not zero.
            if (cr->staffMove()) {
                out += "move" + std::to_string(cr->staffMove());
            }
            if (cr->isChord()) {
                const Chord* c = static_cast<const Chord*>(cr);
                out += c->spanArpeggio() ? "+arp" : "";
                out += "/play" + std::to_string(static_cast<int>(c->playEventType()));
                for (const Note* n : c->notes()) {
                    // Per note: pitch, tpc1, user velocity, fret, and the number of play events,
                    // followed by the length of each event.
                    out += "(" + std::to_string(n->pitch()) + "/" + std::to_string(n->tpc1()) + "/v"
                           + std::to_string(n->userVelocity()) + "/f" + std::to_string(n->fret()) + "/e"
                           + std::to_string(n->playEvents().size());
                    for (const NoteEvent& ev : n->playEvents()) {
                        out += ":" + std::to_string(ev.len);
                    }
                    out += ")";
                }
            }
            return out;
        }
        // Key signatures and clefs are shown by the number of their enum value.
        if (e->isKeySig()) {
            return "key" + std::to_string(static_cast<int>(static_cast<const KeySig*>(e)->key()));
        }
        if (e->isClef()) {
            return "clef" + std::to_string(static_cast<int>(static_cast<const Clef*>(e)->clefType()));
        }
        // Any other item falls back to its type name.
        return e->typeName();
    }

    //! A fret diagram's dots, markers and barres, or a harp diagram's pedals.
    static std::string describeDiagram(const EngravingItem* a)
    {
        // A harp diagram is written as one digit string, one digit per pedal position.
        if (a->type() == ElementType::HARP_DIAGRAM) {
            std::string out = "harp(";
            for (PedalPosition p : static_cast<const HarpPedalDiagram*>(a)->getPedalState()) {
                out += std::to_string(static_cast<int>(p));
            }
            return out + ")";
        }
        const FretDiagram* d = static_cast<const FretDiagram*>(a);
        std::string out = "fret(";
        // A fret diagram is written as dots by string and fret, then markers by string and type,
        // then barres by fret and start string.
        for (const auto& [string, dots] : d->dots()) {
            for (const FretItem::Dot& dot : dots) {
                out += "d" + std::to_string(string) + ":" + std::to_string(dot.fret) + ";";
            }
        }
        for (const auto& [string, marker] : d->markers()) {
            out += "m" + std::to_string(string) + ":" + std::to_string(static_cast<int>(marker.mtype)) + ";";
        }
        for (const auto& [fret, barre] : d->barres()) {
            out += "b" + std::to_string(fret) + ":" + std::to_string(barre.startString) + ";";
        }
        return out + ")";
    }

    //! An empty six-string fret diagram or a harp diagram at the start of the master.
    template<typename T>
    T* addDiagram() const
    {
        // Puts the diagram at the start of the master's first measure. The if constexpr picks the
        // factory at compile time, so T must be one of the two diagram types.
        Segment* seg = crSegment(master.get(), 0);
        T* d = nullptr;
        if constexpr (std::is_same_v<T, FretDiagram>) {
            d = Factory::createFretDiagram(seg);
        } else {
            d = Factory::createHarpPedalDiagram(seg);
        }
        d->setTrack(0);
        d->setParent(seg);
        master->addElement(d);
        return d;
    }

    //! A rest of the given length on the track of the master at the tick.
    Rest* addRest(const Fraction& tick, const Fraction& len, track_idx_t track = 0) const
    {
        Measure* m = master->tick2measure(tick);
        Segment* seg = m->getSegment(SegmentType::ChordRest, tick);
        Rest* r = Factory::createRest(seg);
        r->setTrack(track);
        r->setTicks(len);
        // A rest as long as its measure gets the whole-measure duration type; any other rest gets
        // the duration that matches its length.
        r->setDurationType(len == m->ticks() ? TDuration(DurationType::V_MEASURE) : TDuration(len));
        r->setParent(seg);
        master->addElement(r);
        return r;
    }

    //! The cursor of the master's text, in edit mode, at the column of a line (the first by default).
    TextCursor* editCursor(size_t column, size_t row = 0) const
    {
        // Enters edit mode on the master's text with a local EditData and returns the text's
        // cursor at (row, column). The text is still in edit mode when this returns.
        EditData ed;
        ed.element = masterText;
        masterText->startEdit(ed);
        TextCursor* c = masterText->cursor();
        c->setRow(row);
        c->setColumn(column);
        // Drops any selection left after moving the cursor. ChangeTextProperties later sets its
        // own selection with setSelectColumn.
        c->clearSelection();
        return c;
    }

    //! A chord symbol "C" at the start of the master's second measure.
    Harmony* addHarmony() const
    {
        Segment* seg = crSegment(master.get(), 1);
        Harmony* h = Factory::createHarmony(seg);
        h->setTrack(0);
        h->setParent(seg);
        // The chord symbol is added directly, so both transposition rows start from the same "C".
        h->setHarmony(u"C");
        master->addElement(h);
        return h;
    }

    //! A playback channel of the master's instrument.
    InstrChannel* channel() const
    {
        Instrument* instr = master->parts().front()->instrument();
        // Appends a channel when the instrument has none, so ChangePatch and SetUserBankController
        // always have one to change.
        if (instr->channels().empty()) {
            instr->appendChannel(new InstrChannel());
        }
        return instr->channels().front();
    }

    //! A second staff of the master's part, above the first; the measures get no slots for it.
    void addStaffAbove() const
    {
        // The staff is inserted at index 0 in the master only, and the part score is left as it
        // was. The measure slot for it is left to InsertStaves, the command under test.
        Part* p = master->parts().front();
        Staff* st = new Staff(p);
        st->setPart(p);
        master->insertStaff(st, 0);
    }

    //! A second staff below the first in the part of each score, the part's linked to the
    //! master's (a move across staves needs a staff of the same part and linking), and
    //! per-staff data for every measure.
    void addLinkedSecondStaff() const
    {
        // Inserts a staff at index 1 in the master and in the part, keeping each one so that the
        // part's staff can be linked to the master's after the loop.
        Staff* added[2] = { nullptr, nullptr };
        int i = 0;
        for (Score* s : { static_cast<Score*>(master.get()), part }) {
            Part* p = s->parts().front();
            Staff* st = new Staff(p);
            st->setPart(p);
            s->insertStaff(st, 1);
            added[i++] = st;
        }
        added[1]->linkTo(added[0]);
        for (Score* s : master->scoreList()) {
            for (Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
                m->createStaves(s->nstaves() - 1);
            }
        }
    }

    //! Per-staff data for every measure of both scores.
    void createStaves() const
    {
        for (Score* s : master->scoreList()) {
            for (Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
                // Only measures without staff data get a slot, so calling this again, or after
                // addLinkedSecondStaff, adds nothing.
                if (m->staffCount() == 0) {
                    m->createStaves(0);
                }
            }
        }
    }

    std::unique_ptr<MasterScore> master;
    Score* part = nullptr;
    //! A spanner kept outside the spanner map, owned by the fixture.
    std::unique_ptr<Slur> unmanaged;
    //! An arpeggio that chords only point to, owned by the fixture.
    std::unique_ptr<Arpeggio> arpeggio;
    //! A segment out of its measure at the end of a row.
    std::unique_ptr<Segment> looseSegment;
    //! The jump points of a tie, owned by the fixture.
    std::unique_ptr<TieJumpPointList> jumps;
    //! A fretboard-diagram frame outside the measure list, owned by the fixture.
    std::unique_ptr<FBox> fbox;
    //! A diagram out of its frame at the end of a row (declared after the frame: it goes first).
    std::unique_ptr<FretDiagram> looseDiagram;

    // Creates the frame on first use, so only rows that touch a fret box have one, and only their
    // snapshots carry an fbox entry.
    FBox* frame()
    {
        if (!fbox) {
            fbox.reset(Factory::createFBox(master->rootItem()->dummy()->system()));
        }
        return fbox.get();
    }
    // The texts the constructor put into each score. Rows such as RemoveElement, Unlink and the
    // text edits act on them.
    StaffText* masterText = nullptr;
    StaffText* partText = nullptr;
};

//! One row: a name and the command to push on the fixture.
struct UndoCommandCase {
    const char* name;
    // Receives a fresh fixture and returns a command that has not been performed yet. Anything it
    // changes in the fixture before returning becomes part of the original state.
    std::function<UndoCommand*(UndoCommandFixture&)> make;
};

//! The rows of every command class; other areas append theirs.
std::vector<UndoCommandCase> undoCommandCases()
{
    // Each row runs on its own fixture, so rows never see each other's changes. A row's setup runs
    // before the original snapshot is taken, so only the command it returns has to change the
    // snapshot.
    return {
        { "AddElement", [](UndoCommandFixture& f) { return new AddElement(f.makeText(f.master.get(), u"new")); } },
        { "RemoveElement", [](UndoCommandFixture& f) { return new RemoveElement(f.masterText); } },
        { "ChangeElement", [](UndoCommandFixture& f) {
              // The replacement is made but not added; the command swaps it in for the master's
              // text.
              return new ChangeElement(f.masterText, f.makeText(f.master.get(), u"replacement"));
          } },
        { "ChangeParent", [](UndoCommandFixture& f) {
              // Targets the chord-rest segment of the second measure, on track 0.
              return new ChangeParent(f.masterText, f.crSegment(f.master.get(), 1), 0);
          } },
        { "ChangeSegmentParent", [](UndoCommandFixture& f) {
              Measure* second = f.master->firstMeasure()->nextMeasure();
              // Moves the first measure's chord-rest segment into the second measure, at 1/2.
              return new ChangeSegmentParent(f.crSegment(f.master.get(), 0), second, Fraction(1, 2));
          } },
        { "ChangeProperty", [](UndoCommandFixture& f) {
              // Hiding the text shows in the snapshot as "(hidden)" after its plain text.
              return new ChangeProperty(f.masterText, Pid::VISIBLE, false, PropertyFlags::NOSTYLE);
          } },
        { "ChangeTextLineProperty", [](UndoCommandFixture& f) {
              return new ChangeTextLineProperty(f.masterText, Pid::VISIBLE, false, PropertyFlags::NOSTYLE);
          } },
        { "Link", [](UndoCommandFixture& f) { return new Link(f.addText(f.part, u"b", 1), f.masterText); } },
        { "Unlink", [](UndoCommandFixture& f) { return new Unlink(f.partText); } },
        { "ChangeMetaText", [](UndoCommandFixture& f) { return new ChangeMetaText(f.master.get(), u"composer", u"Anna"); } },
        { "ChangeMetaTags", [](UndoCommandFixture& f) {
              return new ChangeMetaTags(f.master.get(), { { u"composer", u"Ben" } });
          } },
        // Score commands
        { "ChangeStyleValues", [](UndoCommandFixture& f) {
              std::unordered_map<Sid, PropertyValue> values {
                  { Sid::spatium, PropertyValue(f.master->style().value(Sid::spatium).value<double>() * 2) } };
              return new ChangeStyleValues(f.master.get(), std::move(values));
          } },
        { "ChangeMeasureLen", [](UndoCommandFixture& f) {
              // The new length, 3/4, differs from the fixture's 1/1, which the snapshot's len
              // entry shows.
              return new ChangeMeasureLen(f.master->firstMeasure(), Fraction(3, 4));
          } },
        { "ChangeMeasureRepeatCount", [](UndoCommandFixture& f) {
              // The part's first measure gets staff data first, because the repeat count is stored
              // per staff.
              f.part->firstMeasure()->createStaves(0);
              return new ChangeMeasureRepeatCount(f.part->firstMeasure(), 2, 0);
          } },
        { "ChangeMStaffHideIfEmpty", [](UndoCommandFixture& f) {
              // Staff data first here too, because hide-if-empty is stored per staff.
              f.master->firstMeasure()->createStaves(0);
              return new ChangeMStaffHideIfEmpty(f.master->firstMeasure(), 0, AutoOnOff::ON);
          } },
        { "ChangePageNumberOffset", [](UndoCommandFixture& f) { return new ChangePageNumberOffset(f.part, 3); } },
        { "AddBracket", [](UndoCommandFixture& f) {
              // A brace in column 0 that spans one staff; the snapshot reads the column 0 bracket
              // type.
              return new AddBracket(f.master->staff(0), 0, BracketType::BRACE, 1);
          } },
        { "ChangeStaff", [](UndoCommandFixture& f) {
              // Every argument after the first flag repeats the staff's current value, so only
              // that flag differs.
              Staff* st = f.part->staff(0);
              return new ChangeStaff(st, false, st->defaultClefType(), st->distOffset(), st->cutaway(),
                                     st->hideSystemBarLine(), st->mergeMatchingRests(),
                                     st->reflectTranspositionInLinkedTab());
          } },
        { "ChangeStyle", [](UndoCommandFixture& f) {
              // Changes a copy of the whole style in which only spatium is doubled.
              MStyle style = f.master->style();
              style.set(Sid::spatium, PropertyValue(style.value(Sid::spatium).value<double>() * 2));
              return new ChangeStyle(f.master.get(), style);
          } },
        // System locks
        { "AddSystemLock", [](UndoCommandFixture& f) {
              // A lock that spans both of the master's measures; the snapshot counts locks per
              // score.
              Measure* m = f.master->firstMeasure();
              return new AddSystemLock(new SystemLock(m, m->nextMeasure()));
          } },
        { "RemoveSystemLock", [](UndoCommandFixture& f) {
              Measure* m = f.part->firstMeasure();
              // The lock is put into the part's list directly, so the command has a lock to
              // remove.
              const SystemLock* lock = new SystemLock(m, m);
              f.part->systemLocks()->add(lock);
              return new RemoveSystemLock(lock);
          } },
        // Parenthesis groups
        { "AddNoteParenthesisInfo", [](UndoCommandFixture& f) {
              // The chord starts without a group, so its snapshot goes from "chord() " to "chord(2
              // ) ".
              Chord* c = f.addChord(false);
              return new AddNoteParenthesisInfo(c, UndoCommandFixture::makeGroup(c));
          } },
        { "RemoveNoteParenthesisInfo", [](UndoCommandFixture& f) {
              Chord* c = f.addChord(true);
              // Removes the group that addChord(true) attached.
              return new RemoveNoteParenthesisInfo(c, c->noteParenthesisInfos().front());
          } },
        { "RemoveSingleNoteParentheses", [](UndoCommandFixture& f) {
              Chord* c = f.addChord(true);
              // Targets the first note and the left parenthesis of the chord's only group.
              return new RemoveSingleNoteParentheses(c, c->notes().front(), c->noteParenthesisInfos().front()->leftParen);
          } },
        // Tremolo moves, spanner ends and measure runs
        { "MoveTremolo", [](UndoCommandFixture& f) {
              TremoloTwoChord* t = f.addTremoloChords();
              // The two ticks passed, 1/1 and 3/2, are where addTremoloChords left the untied pair
              // in the second measure.
              return new MoveTremolo(f.master.get(), Fraction(1, 1), Fraction(3, 2), t, 0);
          } },
        { "ChangeSpannerElements", [](UndoCommandFixture& f) {
              Tie* t = f.addTiedChords();
              // The tie currently joins the notes at 0 and 1/2. The command is given the notes at
              // 1/2 and 1/1.
              return new ChangeSpannerElements(t, f.noteAt(Fraction(1, 2)), f.noteAt(Fraction(1, 1)));
          } },
        { "RemoveMeasures", [](UndoCommandFixture& f) {
              Measure* second = f.master->firstMeasure()->nextMeasure();
              // Removes only the second measure, from itself to itself.
              return new RemoveMeasures(second, second, false);
          } },
        { "InsertMeasures", [](UndoCommandFixture& f) {
              // A third measure at tick 2/1, right after the last, with prev set and staff data
              // made. It is not in the measure list yet; the command inserts it.
              Measure* m = Factory::createMeasure(f.master->rootItem()->dummy()->system());
              m->setTick(Fraction(2, 1));
              m->setTicks(Fraction(1, 1));
              m->setPrev(f.master->lastMeasure());
              m->createStaves(0);
              return new InsertMeasures(m, m, false);
          } },
        // Voices and time
        { "ExchangeVoice", [](UndoCommandFixture& f) {
              // Staff data first, then a half chord at 1/1 and a half rest at 3/2, so the second
              // measure holds a voice for the exchange to move.
              f.createStaves();
              f.addHalf(Fraction(1, 1));
              f.addRest(Fraction(3, 2), Fraction(1, 2));
              return new ExchangeVoice(f.master->firstMeasure()->nextMeasure(), 0, 1, 0);
          } },
        { "CloneVoice", [](UndoCommandFixture& f) {
              // A move of the first voice of the second measure into the second voice.
              f.createStaves();
              // 2/1 is the end of the second measure, so the range covers both of its chords.
              Chord* c = f.addHalf(Fraction(1, 1));
              f.addHalf(Fraction(3, 2), 62);
              return new CloneVoice(c->segment(), Fraction(2, 1), c->segment(), 0, 1, orva::nidx, false);
          } },
        { "InsertTime", [](UndoCommandFixture& f) {
              // An instrument starting at 1/1 puts an entry after the insertion point at 1/2 into
              // the part's instruments map, which the snapshot lists.
              f.master->parts().front()->setInstrument(new Instrument(), Fraction(1, 1));
              return new InsertTime(f.master.get(), Fraction(1, 2), Fraction(1, 4));
          } },
        { "InsertTimeUnmanagedSpanner", [](UndoCommandFixture& f) {
              // The slur starts at 1/1, after the insertion point at 1/2. It is registered as
              // unmanaged on the part score, which the snapshot lists as unmanaged@.
              Slur* sl = Factory::createSlur(f.master->rootItem()->dummy());
              sl->setTick(Fraction(1, 1));
              sl->setTicks(Fraction(1, 2));
              f.part->addUnmanagedSpanner(sl);
              f.unmanaged.reset(sl);
              return new InsertTimeUnmanagedSpanner(f.master.get(), Fraction(1, 2), Fraction(1, 4));
          } },
        { "ChangeStartEndSpanner", [](UndoCommandFixture& f) {
              Tie* t = f.addTiedChords();
              // Unlike the ChangeSpannerElements row, this one puts the tie into the master's
              // spanner map, which the snapshot lists as spanner@.
              f.master->addSpanner(t);
              return new ChangeStartEndSpanner(t, f.noteAt(Fraction(1, 2)), f.noteAt(Fraction(1, 1)));
          } },
        // Notes and chords
        { "ChangePitch", [](UndoCommandFixture& f) {
              // Changes pitch 60 to 62, along with both tpc values.
              return new ChangePitch(f.addHalf(Fraction(1, 1))->notes().front(), 62, 16, 16);
          } },
        { "ChangeVelocity", [](UndoCommandFixture& f) {
              return new ChangeVelocity(f.addHalf(Fraction(1, 1))->notes().front(), 90);
          } },
        { "ChangeFretting", [](UndoCommandFixture& f) {
              return new ChangeFretting(f.addHalf(Fraction(1, 1))->notes().front(), 62, 1, 3, 16, 16);
          } },
        { "SwapCR", [](UndoCommandFixture& f) {
              // Pitches 60 and 67 at 1/1 and 3/2, the second shortened to a quarter, so the two
              // chords differ in both length and pitch.
              Chord* a = f.addHalf(Fraction(1, 1), 60);
              Chord* b = f.addHalf(Fraction(3, 2), 67);
              b->setDurationType(DurationType::V_QUARTER);
              b->setTicks(Fraction(1, 4));
              return new SwapCR(a, b);
          } },
        { "ChangeSpanArpeggio", [](UndoCommandFixture& f) {
              Chord* c = f.addHalf(Fraction(1, 1));
              // The chord's span arpeggio is cleared first, so the command sets it from null and
              // the snapshot gains "+arp".
              f.arpeggio.reset(Factory::createArpeggio(c));
              c->setSpanArpeggio(nullptr);
              return new ChangeSpanArpeggio(c, f.arpeggio.get());
          } },
        { "ChangeNoteEvent", [](UndoCommandFixture& f) {
              Note* n = f.addHalf(Fraction(1, 1))->notes().front();
              // One default event replaces the note's list. The command changes that event,
              // through a pointer into the list, to length 300.
              n->setPlayEvents({ NoteEvent() });
              NoteEvent shorter;
              shorter.len = 300;
              return new ChangeNoteEvent(n, &n->playEvents().front(), shorter, PlayEventType::User);
          } },
        { "ChangeChordPlayEventType", [](UndoCommandFixture& f) {
              return new ChangeChordPlayEventType(f.addHalf(Fraction(1, 1)), PlayEventType::User);
          } },
        { "ChangeNoteEventList", [](UndoCommandFixture& f) {
              NoteEvent e;
              e.len = 500;
              // Two events of length 500 replace the note's list, which the snapshot writes as
              // ":500:500".
              return new ChangeNoteEventList(f.addHalf(Fraction(1, 1))->notes().front(), { e, e }, PlayEventType::User);
          } },
        // Text edits on the master's text "a", in edit mode
        { "InsertText", [](UndoCommandFixture& f) { return new InsertText(f.editCursor(1), u"z"); } },
        { "RemoveText", [](UndoCommandFixture& f) { return new RemoveText(f.editCursor(0), u"a"); } },
        { "SplitText", [](UndoCommandFixture& f) { return new SplitText(f.editCursor(1)); } },
        { "JoinText", [](UndoCommandFixture& f) {
              // Two lines, set directly so they are part of the original state. JoinText at row 1,
              // column 0 acts at the start of the second line.
              f.masterText->setXmlText(u"a\nb");
              return new JoinText(f.editCursor(0, 1));
          } },
        // The segments that close a measure, around a change of its length
        { "DetachMeasureEnd", [](UndoCommandFixture& f) {
              Measure* m = f.master->firstMeasure();
              // getSegment gives the measure an end-barline segment at its end tick, which the
              // command acts on together with the length 3/4.
              m->getSegment(SegmentType::EndBarLine, m->endTick());
              return new DetachMeasureEnd(m, Fraction(3, 4));
          } },
        { "AttachMeasureEnd", [](UndoCommandFixture& f) {
              // The row ends undone, with the segment out of the measure: the fixture owns it then.
              Measure* m = f.master->firstMeasure();
              // The segment is taken out of the measure before the original snapshot; the command
              // puts it back.
              Segment* seg = m->getSegment(SegmentType::EndBarLine, m->endTick());
              m->remove(seg);
              f.looseSegment.reset(seg);
              return new AttachMeasureEnd(m, { seg });
          } },
        // Signatures, clefs and measure staves
        { "ChangeKeySig", [](UndoCommandFixture& f) {
              Measure* m = f.master->firstMeasure()->nextMeasure();
              // A key signature in the second measure, added directly. The command sets G as its
              // concert key, and the snapshot writes the key's number.
              Segment* seg = m->getSegment(SegmentType::KeySig, m->tick());
              KeySig* ks = Factory::createKeySig(seg);
              ks->setTrack(0);
              ks->setParent(seg);
              f.master->addElement(ks);
              KeySigEvent ev;
              ev.setConcertKey(Key::G);
              return new ChangeKeySig(ks, ev, true, true);
          } },
        { "ChangeClefType", [](UndoCommandFixture& f) {
              Measure* m = f.master->firstMeasure()->nextMeasure();
              // A G clef in the second measure, added directly; the command passes F for both of
              // its clef types.
              Segment* seg = m->getSegment(SegmentType::Clef, m->tick());
              Clef* c = Factory::createClef(seg);
              c->setClefType(ClefType::G);
              c->setTrack(0);
              c->setParent(seg);
              f.master->addElement(c);
              return new ChangeClefType(c, ClefType::F, ClefType::F);
          } },
        { "ChangeMMRest", [](UndoCommandFixture& f) {
              // The snapshot marks a measure that has a multimeasure rest with "+mm".
              return new ChangeMMRest(f.master->firstMeasure(), f.master->firstMeasure()->nextMeasure());
          } },
        { "ChangeMStaffProperties", [](UndoCommandFixture& f) {
              f.createStaves();
              // Staff data must exist, because the command changes flags of staff 0 that the
              // snapshot reads as vis and stemless.
              return new ChangeMStaffProperties(f.master->firstMeasure(), 0, false, true);
          } },
        { "InsertMStaff", [](UndoCommandFixture& f) {
              f.createStaves();
              // Inserts a fresh slot at index 1 of the first measure, which the snapshot's mstaves
              // count reflects.
              return new InsertMStaff(f.master->firstMeasure(), new MStaff(), 1);
          } },
        { "RemoveMStaff", [](UndoCommandFixture& f) {
              f.createStaves();
              Measure* m = f.master->firstMeasure();
              // Removes the slot of staff 0 from the first measure.
              return new RemoveMStaff(m, m->mstaff(0), 0);
          } },
        // Parts and excerpts
        { "SetSoloist", [](UndoCommandFixture& f) { return new SetSoloist(f.master->parts().front(), true); } },
        { "ChangeExcerptTitle", [](UndoCommandFixture& f) {
              // The fixture's only excerpt, unnamed until now, gets a title.
              return new ChangeExcerptTitle(f.master->excerpts().front(), u"Violin");
          } },
        { "AddExcerpt", [](UndoCommandFixture& f) { return new AddExcerpt(new Excerpt(f.master.get())); } },
        { "RemoveExcerpt", [](UndoCommandFixture& f) { return new RemoveExcerpt(f.master->excerpts().front()); } },
        { "SwapExcerpt", [](UndoCommandFixture& f) {
              // Two excerpts with different names, so swapping positions 0 and 1 changes the order
              // of the names in the snapshot.
              f.master->excerpts().front()->setName(u"First", false);
              Excerpt* ex = new Excerpt(f.master.get());
              ex->setName(u"Second", false);
              f.master->addExcerpt(ex);
              return new SwapExcerpt(f.master.get(), 0, 1);
          } },
        { "AddPartToExcerpt", [](UndoCommandFixture& f) {
              // A new part of the part score, put into the excerpt's list at index 0, which raises
              // its part count.
              Part* p = new Part(f.part);
              p->setPartName(u"Oboe");
              return new AddPartToExcerpt(f.master->excerpts().front(), p, 0);
          } },
        { "ChangePatch", [](UndoCommandFixture& f) {
              // Program and bank are the two values the snapshot prints for each channel.
              MidiPatch patch;
              patch.prog = 40;
              patch.bank = 1;
              return new ChangePatch(f.master.get(), f.channel(), patch);
          } },
        { "SetUserBankController", [](UndoCommandFixture& f) { return new SetUserBankController(f.channel(), true); } },
        { "ChangeStaffType", [](UndoCommandFixture& f) {
              // A copy of staff 0's type with one line, so the snapshot's lines entry changes.
              StaffType st = *f.master->staff(0)->staffType(Fraction(0, 1));
              st.setLines(1);
              return new ChangeStaffType(f.master->staff(0), st);
          } },
        { "ChangePart", [](UndoCommandFixture& f) {
              // A new instrument together with a new part name.
              return new ChangePart(f.master->parts().front(), new Instrument(), u"Violin");
          } },
        { "ChangeInstrumentLong", [](UndoCommandFixture& f) {
              return new ChangeInstrumentLong(Fraction(0, 1), f.master->parts().front(), { StaffName(u"Flute") });
          } },
        { "InsertPart", [](UndoCommandFixture& f) {
              // A new part that is not in the master yet; the command inserts it at index 1.
              Part* p = new Part(f.master.get());
              p->setPartName(u"Oboe");
              return new InsertPart(p, 1);
          } },
        { "RemovePart", [](UndoCommandFixture& f) {
              // The part is inserted directly first, so RemovePart has one at index 1 to take out.
              Part* p = new Part(f.master.get());
              p->setPartName(u"Oboe");
              f.master->insertPart(p, 1);
              return new RemovePart(p, 1);
          } },
        { "RemoveBracket", [](UndoCommandFixture& f) {
              // The brace is set directly, so the command has one to remove.
              Staff* st = f.master->staff(0);
              st->setBracketType(0, BracketType::BRACE);
              st->setBracketSpan(0, 1);
              return new RemoveBracket(st, 0, BracketType::BRACE, 1);
          } },
        { "ChangeSoundFlag", [](UndoCommandFixture& f) {
              // The flag is attached to the master's text beforehand. The command gives it one
              // preset and a technique, both of which the snapshot prints.
              SoundFlag* flag = Factory::createSoundFlag(f.masterText);
              f.masterText->setSoundFlag(flag);
              return new ChangeSoundFlag(flag, { u"Pizzicato" }, u"pizzicato");
          } },
        // Diagrams in a fretboard-diagram frame
        { "AddFretDiagramToFretBox", [](UndoCommandFixture& f) {
              // The row ends undone, with the diagram out of the frame: the fixture owns it then.
              FretDiagram* d = Factory::createFretDiagram(f.master->rootItem()->dummy()->segment());
              // The diagram has the frame as parent but is not in the frame; the command places it
              // at index 0.
              d->setParent(f.frame());
              f.looseDiagram.reset(d);
              return new AddFretDiagramToFretBox(d, 0);
          } },
        { "RemoveFretDiagramFromFretBox", [](UndoCommandFixture& f) {
              FretDiagram* d = Factory::createFretDiagram(f.master->rootItem()->dummy()->segment());
              // Placed in the frame directly, so the command can take it out.
              f.frame()->addAtIdx(d, 0);
              return new RemoveFretDiagramFromFretBox(d);
          } },
        // Chord symbols
        { "TransposeHarmony", [](UndoCommandFixture& f) {
              // Both transposition rows act on the "C" chord symbol in the second measure, whose
              // root tpc the snapshot prints.
              return new TransposeHarmony(f.addHarmony(), Interval(1, 2), false);
          } },
        { "TransposeHarmonyDiatonic", [](UndoCommandFixture& f) {
              return new TransposeHarmonyDiatonic(f.addHarmony(), 1, false, false);
          } },
        // Fret and harp diagrams
        { "FretDot", [](UndoCommandFixture& f) { return new FretDot(f.addDiagram<FretDiagram>(), 0, 2); } },
        { "FretMarker", [](UndoCommandFixture& f) {
              // A cross marker on string 1 of an empty diagram.
              return new FretMarker(f.addDiagram<FretDiagram>(), 1, FretMarkerType::CROSS);
          } },
        { "FretBarre", [](UndoCommandFixture& f) { return new FretBarre(f.addDiagram<FretDiagram>(), 0, 3); } },
        { "FretClear", [](UndoCommandFixture& f) {
              FretDiagram* d = f.addDiagram<FretDiagram>();
              // A dot and a marker are set directly, so FretClear has something to clear.
              d->setDot(2, 1);
              d->setMarker(0, FretMarkerType::CIRCLE);
              return new FretClear(d);
          } },
        { "ChangeHarpPedalState", [](UndoCommandFixture& f) {
              HarpPedalDiagram::PedalState state;
              // Every pedal is set to sharp at once.
              state.fill(PedalPosition::SHARP);
              return new ChangeHarpPedalState(f.addDiagram<HarpPedalDiagram>(), state);
          } },
        { "ChangeSingleHarpPedal", [](UndoCommandFixture& f) {
              // Only the C pedal changes, to sharp.
              return new ChangeSingleHarpPedal(f.addDiagram<HarpPedalDiagram>(), HarpStringType::C, PedalPosition::SHARP);
          } },
        // Staves, brackets and instrument names
        { "ChangeInstrumentShort", [](UndoCommandFixture& f) {
              // Short name, set at tick 0 like the long-name row.
              return new ChangeInstrumentShort(Fraction(0, 1), f.master->parts().front(), { StaffName(u"Fl.") });
          } },
        { "ChangeBracketProperty", [](UndoCommandFixture& f) {
              Staff* st = f.master->staff(0);
              // A brace is set first; the command changes its type to square through the TYPE
              // property.
              st->setBracketType(0, BracketType::BRACE);
              st->setBracketSpan(0, 1);
              return new ChangeBracketProperty(st, 0, Pid::TYPE, static_cast<int>(BracketType::SQUARE));
          } },
        { "InsertStaff", [](UndoCommandFixture& f) {
              // A new staff of the master's part, not yet in the score; the command inserts it at
              // index 1.
              Staff* st = new Staff(f.master->parts().front());
              st->setPart(f.master->parts().front());
              return new InsertStaff(st, 1);
          } },
        { "RemoveStaff", [](UndoCommandFixture& f) {
              Part* p = f.master->parts().front();
              // Inserted directly first, so RemoveStaff has a staff to take out.
              Staff* st = new Staff(p);
              st->setPart(p);
              f.master->insertStaff(st, 1);
              return new RemoveStaff(st);
          } },
        { "SortStaves", [](UndoCommandFixture& f) {
              // Adds a second staff of the same part that differs from the first by being hidden,
              // so exchanging the two shows in the snapshot's per-staff entries.
              Part* p = f.master->parts().front();
              Staff* st = new Staff(p);
              st->setPart(p);
              st->setHidden(true);
              f.master->insertStaff(st, 1);
              // The measures hold a slot for the new staff, as staff insertion gives them.
              f.createStaves();
              for (Measure* m = f.master->firstMeasure(); m; m = m->nextMeasure()) {
                  m->insertMStaff(new MStaff(), 1);
                  m->insertStaves(1, 2);
              }
              // The order {1, 0} puts the two staves in reverse.
              return new SortStaves(f.master.get(), { 1, 0 });
          } },
        // Measure slots of staves and system-object staves
        { "InsertStaves", [](UndoCommandFixture& f) {
              f.createStaves();
              // A chord is placed on the first staff before the new staff goes above it without a
              // measure slot. The command then adds that slot to the first measure.
              f.addHalf(Fraction(0, 1));
              f.addStaffAbove();
              return new InsertStaves(f.master->firstMeasure(), 0, 1);
          } },
        { "RemoveStaves", [](UndoCommandFixture& f) {
              f.createStaves();
              f.addHalf(Fraction(0, 1));
              f.addStaffAbove();
              // Here the slot is inserted directly, so RemoveStaves has one to take away.
              f.master->firstMeasure()->insertStaves(0, 1);
              return new RemoveStaves(f.master->firstMeasure(), 0, 1);
          } },
        // Cross-staff moves, instruments and their data, score order, tie jump points,
        // text properties and stock fret diagrams
        { "ChangeChordStaffMove", [](UndoCommandFixture& f) {
              // The linked second staff gives the half chord at 0 a staff of the same part to move
              // to.
              f.addLinkedSecondStaff();
              return new ChangeChordStaffMove(f.addHalf(Fraction(0, 1)), 1);
          } },
        { "ChangeDrumset", [](UndoCommandFixture& f) {
              // Only drum 36 is named, and that is the drum the snapshot reads.
              Drumset kit;
              kit.drumForEdit(36)->name = u"Bass Drum";
              Part* p = f.master->parts().front();
              return new ChangeDrumset(p->instrument(), kit, p);
          } },
        { "ChangeInstrument", [](UndoCommandFixture& f) {
              Segment* seg = f.crSegment(f.master.get(), 1);
              Instrument flute;
              flute.setTrackName(u"Flute");
              // An instrument change in the second measure, with the part's instrument at that
              // tick set to match. The command's switch shows in the track name listed at tick
              // 1920.
              InstrumentChange* ic = Factory::createInstrumentChange(seg, flute);
              ic->setTrack(0);
              ic->setParent(seg);
              f.master->addElement(ic);
              f.master->parts().front()->setInstrument(new Instrument(flute), seg->tick());
              Instrument viola;
              viola.setTrackName(u"Viola");
              return new ChangeInstrument(ic, &viola);
          } },
        { "ChangeScoreOrder", [](UndoCommandFixture& f) {
              // Only the id is set, and the id is what the snapshot prints.
              ScoreOrder order;
              order.id = u"orchestral";
              return new ChangeScoreOrder(f.master.get(), order);
          } },
        { "ChangeStringData", [](UndoCommandFixture& f) {
              // A four-string set, which the snapshot's strings entry reads.
              const int strings[] = { 40, 45, 50, 55 };
              return new ChangeStringData(f.master->parts().front()->instrument(), nullptr, StringData(19, 4, strings));
          } },
        { "ChangeTextProperties", [](UndoCommandFixture& f) {
              TextCursor* c = f.editCursor(0);
              // Selects from column 0 to 1, covering "a", so bold applies to it and the xml entry
              // shows the change.
              c->setSelectColumn(1);
              return new ChangeTextProperties(c, Pid::FONT_STYLE, PropertyValue(static_cast<int>(FontStyle::Bold)));
          } },
        { "ChangeTieJumpPointActive", [](UndoCommandFixture& f) {
              // Two inactive jump points, so the snapshot's jumps string starts as "00". The
              // command activates the one it names.
              f.jumps = std::make_unique<TieJumpPointList>();
              f.jumps->add(new TieJumpPoint(nullptr, false, 0, false));
              f.jumps->add(new TieJumpPoint(nullptr, false, 1, false));
              return new ChangeTieJumpPointActive(f.jumps.get(), u"jumpPoint1", true);
          } },
        { "FretDataChange", [](UndoCommandFixture& f) { return new FretDataChange(f.addDiagram<FretDiagram>(), u"C"); } },
        { "AddSystemObjectStaff", [](UndoCommandFixture& f) { return new AddSystemObjectStaff(f.master->staff(0)); } },
        { "RemoveSystemObjectStaff", [](UndoCommandFixture& f) {
              // The staff is made a system-object staff directly, so the command has one to
              // remove.
              f.master->addSystemObjectStaff(f.master->staff(0));
              return new RemoveSystemObjectStaff(f.master->staff(0));
          } },
    };
}
}

using namespace tes::engraving::tests;

TEST(UndoCommandTableTests, every_command_class_performs_undoes_and_redoes_on_a_linked_score)
{
    // Each row runs once, on a fixture of its own.
    for (const UndoCommandCase& c : undoCommandCases()) {
        SCOPED_TRACE(c.name);
        UndoCommandFixture f;
        UndoStack* stack = f.master->undoStack();
        // The macro is opened before make runs, and the original snapshot is taken after it, so
        // the row's setup counts as the starting state.
        stack->beginMacro();
        UndoCommand* cmd = c.make(f);
        const std::string original = f.snapshot();
        // Inside the open macro the command is performed and also recorded, so undo and redo can
        // reach it.
        stack->pushAndPerform(cmd, nullptr);
        stack->endMacro(false);
        const std::string changed = f.snapshot();
        // A row whose command leaves the snapshot unchanged fails here, so each row must change
        // something the snapshot prints.
        EXPECT_NE(changed, original);
        stack->undo(nullptr);
        EXPECT_EQ(f.snapshot(), original);
        stack->redo(nullptr);
        EXPECT_EQ(f.snapshot(), changed);
        // Dropping the history in either state leaves nothing dangling.
        stack->undo(nullptr);
    }
}

// A voice move whose range reaches past the end of the score: the rests that fill the emptied
// first voice stop at the score's end (the last measure is what the end tick maps to, and it
// must not be asked for again and again).
TEST(UndoCommandTableTests, a_voice_move_past_the_score_end_fills_rests_up_to_the_end)
{
    UndoCommandFixture f;
    f.createStaves();
    Chord* c = f.addHalf(Fraction(1, 1));
    UndoStack* stack = f.master->undoStack();
    const std::string original = f.snapshot();
    stack->beginMacro();
    // The range ends at 3/1, past the end of the two measures at 2/1.
    stack->pushAndPerform(new CloneVoice(c->segment(), Fraction(3, 1), c->segment(), 0, 1, orva::nidx, false), nullptr);
    stack->endMacro(false);
    // With two measures, the last one is the second, where the chord at 1/1 was.
    Measure* second = f.master->lastMeasure();
    const Segment* seg = second->findSegment(SegmentType::ChordRest, second->tick());
    ASSERT_TRUE(seg);
    ASSERT_TRUE(seg->element(1) && seg->element(1)->isChord());
    ASSERT_TRUE(seg->element(0) && seg->element(0)->isRest());
    // Voice 0 is filled by a single rest of the full 1/1 measure, which ends where the score ends.
    EXPECT_EQ(static_cast<const Rest*>(seg->element(0))->ticks(), Fraction(1, 1));
    stack->undo(nullptr);
    EXPECT_EQ(f.snapshot(), original);
}

// A new time signature of another length on the first measure rewrites the measures of the
// master and of the part, puts a signature into each score (the part's linked to the master's)
// and is one undoable action.
TEST(UndoCommandTableTests, adding_a_time_signature_rewrites_master_and_part)
{
    UndoCommandFixture f;
    f.createStaves();
    // Four half chords with pitches 60, 62, 64 and 65, one per half measure.
    f.addHalf(Fraction(0, 1), 60);
    f.addHalf(Fraction(1, 2), 62);
    f.addHalf(Fraction(1, 1), 64);
    f.addHalf(Fraction(3, 2), 65);
    auto lengths = [](const Score* s) {
        std::vector<int> out;
        for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
            out.push_back(m->ticks().ticks());
        }
        return out;
    };
    // Ticks per measure: 1920 for a 1/1 measure, 960 for 2/4.
    const std::vector<int> whole { 1920, 1920 };
    const std::vector<int> halves { 960, 960, 960, 960 };
    ASSERT_EQ(lengths(f.master.get()), whole);

    // The time signature is made against the dummy segment and set to 2/4. cmdAddTimeSig places it
    // in the first measure for staff 0.
    TimeSig* ts = Factory::createTimeSig(f.master->rootItem()->dummy()->segment());
    ts->setSig(Fraction(2, 4));
    UndoStack* stack = f.master->undoStack();
    stack->beginMacro();
    // cmdAddTimeSig records its steps into the open macro, so one undo reverts both scores.
    f.master->cmdAddTimeSig(f.master->firstMeasure(), 0, ts, false);
    stack->endMacro(false);

    EXPECT_EQ(lengths(f.master.get()), halves);
    EXPECT_EQ(lengths(f.part), halves);
    int pitch = 60;
    for (const Measure* m = f.master->firstMeasure(); m; m = m->nextMeasure()) {
        const Chord* c = m->findChord(m->tick(), 0);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->notes().front()->pitch(), pitch);
        // Pitches go 60, 62, 64, 65: +2 after 60 and after 62, +1 after 64. So each new 2/4
        // measure starts with the chord that began its half.
        pitch += pitch == 60 || pitch == 62 ? 2 : 1;
    }
    TimeSig* placed[2] = { nullptr, nullptr };
    for (int i = 0; i < 2; ++i) {
        const Score* s = i == 0 ? static_cast<Score*>(f.master.get()) : f.part;
        const Segment* seg = s->firstMeasure()->findSegment(SegmentType::TimeSig, Fraction(0, 1));
        ASSERT_TRUE(seg && seg->element(0) && seg->element(0)->isTimeSig());
        placed[i] = static_cast<TimeSig*>(seg->element(0));
        EXPECT_EQ(placed[i]->sig(), Fraction(2, 4));
    }
    // The part's signature must be linked to the master's.
    ASSERT_TRUE(placed[1]->links());
    EXPECT_TRUE(placed[1]->links()->contains(placed[0]));

    stack->undo(nullptr);
    EXPECT_EQ(lengths(f.master.get()), whole);
    EXPECT_EQ(lengths(f.part), whole);
    stack->redo(nullptr);
    EXPECT_EQ(lengths(f.master.get()), halves);
}

// The commands of a fretboard-diagram frame report their own kinds (the change summary tells
// the rest of the system what a macro did by them).
TEST(UndoCommandTableTests, fret_box_commands_report_their_kinds)
{
    // Built with null arguments only to read their types; they are never performed.
    AddFretDiagramToFretBox add(nullptr, 0);
    RemoveFretDiagramFromFretBox remove(nullptr);
    EXPECT_EQ(add.type(), CommandType::AddFretDiagramToFretBox);
    EXPECT_EQ(remove.type(), CommandType::RemoveFretDiagramFromFretBox);
    // The numeric values are checked as well, fixing where the two kinds sit in the enum.
    EXPECT_EQ(static_cast<int>(add.type()), 48);
    EXPECT_EQ(static_cast<int>(remove.type()), 49);
}

// A property changed directly while an action runs (a drag) and recorded at its end from its
// start value: a change of the same property that went through undo on the way (the layout
// rebasing the offset between two steps) does not make undo stop in the middle, and redo
// comes back to where the action ended.
TEST(UndoCommandTableTests, a_property_recorded_after_the_fact_undoes_to_its_start_past_changes_made_on_the_way)
{
    UndoCommandFixture f;
    StaffText* text = f.masterText;
    UndoStack* stack = f.master->undoStack();
    const orva::PointF start = text->offset();
    const orva::PointF end = start + orva::PointF(4, 2);

    stack->beginMacro();
    // The drag moves the offset directly, not through undo.
    text->setOffset(start + orva::PointF(1, 0));
    // This middle change goes through undo and enters the macro before the after-the-fact record.
    text->undoChangeProperty(Pid::OFFSET, PropertyValue(start + orva::PointF(1, 2)), PropertyFlags::UNSTYLED);
    text->setOffset(end);
    // Records a change from start to the value now in force, end. It must report that it recorded
    // one.
    EXPECT_TRUE(f.master->undoPropertyChanged(text, Pid::OFFSET, PropertyValue(start), PropertyFlags::UNSTYLED));
    stack->endMacro(false);

    // One undo goes all the way back to start, past the middle change; the redo and the second
    // undo repeat this round trip.
    stack->undo(nullptr);
    EXPECT_EQ(text->offset(), start);
    stack->redo(nullptr);
    EXPECT_EQ(text->offset(), end);
    stack->undo(nullptr);
    EXPECT_EQ(text->offset(), start);
}

// A copy in a part score moved on its own and recorded afterwards stops following the master's
// position, and the master's copy stays where it was; one undo links it again.
TEST(UndoCommandTableTests, a_part_copy_recorded_after_the_fact_unlinks_its_position_from_the_master)
{
    UndoCommandFixture f;
    StaffText* text = f.partText;
    UndoStack* stack = f.part->undoStack();
    const orva::PointF start = text->offset();
    const orva::PointF masterStart = f.masterText->offset();
    // Before the move, the part's text follows the master's position.
    ASSERT_TRUE(text->getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>());

    stack->beginMacro();
    // The part copy alone moves by (3, 1), and the change is recorded on the part score.
    text->setOffset(start + orva::PointF(3, 1));
    EXPECT_TRUE(f.part->undoPropertyChanged(text, Pid::OFFSET, PropertyValue(start), PropertyFlags::UNSTYLED));
    stack->endMacro(false);
    // Recording the move clears the link to the master's position and leaves the master's copy
    // untouched.
    EXPECT_FALSE(text->getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>());
    EXPECT_EQ(f.masterText->offset(), masterStart);

    // Undo restores both the offset and the link.
    stack->undo(nullptr);
    EXPECT_EQ(text->offset(), start);
    EXPECT_TRUE(text->getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>());
}

// What a command names as changed is what the change summary tells the listeners: score-wide
// commands name their score, part-list commands the master score, and a re-anchored spanner
// names itself alone (the ends it let go of may have left the score by the time the summary
// is read).
TEST(UndoCommandTableTests, commands_name_what_they_change_in_the_change_summary)
{
    // The command, and the objects the summary must name with its kind.
    using Made = std::pair<UndoCommand*, std::vector<EngravingObject*> >;
    struct Row {
        const char* name;
        std::function<Made(UndoCommandFixture&)> make;
    };
    const Row rows[] = {
        { "ChangeMetaText", [](UndoCommandFixture& f) -> Made {
              // A meta text change on the part score names the part score, not the master.
              return { new ChangeMetaText(f.part, u"composer", u"Anna"), { f.part } };
          } },
        { "ChangeMetaTags", [](UndoCommandFixture& f) -> Made {
              return { new ChangeMetaTags(f.master.get(), { { u"composer", u"Ben" } }), { f.master.get() } };
          } },
        { "ChangeStyle", [](UndoCommandFixture& f) -> Made {
              MStyle style = f.master->style();
              style.set(Sid::spatium, PropertyValue(style.value(Sid::spatium).value<double>() * 2));
              return { new ChangeStyle(f.master.get(), style), { f.master.get() } };
          } },
        { "InsertTimeUnmanagedSpanner", [](UndoCommandFixture& f) -> Made {
              // No unmanaged spanner is present, and the command still names the master.
              return { new InsertTimeUnmanagedSpanner(f.master.get(), Fraction(1, 2), Fraction(1, 4)), { f.master.get() } };
          } },
        { "AddExcerpt", [](UndoCommandFixture& f) -> Made {
              return { new AddExcerpt(new Excerpt(f.master.get())), { f.master.get() } };
          } },
        { "RemoveExcerpt", [](UndoCommandFixture& f) -> Made {
              return { new RemoveExcerpt(f.master->excerpts().front()), { f.master.get() } };
          } },
        { "ChangeSpannerElements", [](UndoCommandFixture& f) -> Made {
              Tie* t = f.addTiedChords();
              // Only the tie is expected, not the notes it moved from or to.
              return { new ChangeSpannerElements(t, f.noteAt(Fraction(1, 2)), f.noteAt(Fraction(1, 1))), { t } };
          } },
        { "ChangeStartEndSpanner", [](UndoCommandFixture& f) -> Made {
              Tie* t = f.addTiedChords();
              f.master->addSpanner(t);
              return { new ChangeStartEndSpanner(t, f.noteAt(Fraction(1, 2)), f.noteAt(Fraction(1, 1))), { t } };
          } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UndoCommandFixture f;
        UndoStack* stack = f.master->undoStack();
        stack->beginMacro();
        auto [cmd, expected] = row.make(f);
        // The kind recorded for the command, which the summary must give each object it names.
        const CommandType kind = cmd->type();
        stack->pushAndPerform(cmd, nullptr);
        stack->endMacro(false);

        // Both directions are checked: the redo summary must carry the command's own kind, and the
        // undo summary its inverse as given by undoInverseCommandType.
        for (const bool undo : { false, true }) {
            const UndoMacro::ChangesInfo info = stack->lastMacro()->changesInfo(undo);
            std::vector<EngravingObject*> named;
            // Collects the objects named in the summary, checking that each carries the expected
            // kind.
            for (const auto& [o, kinds] : info.changedObjects) {
                named.push_back(o);
                EXPECT_TRUE(kinds.count(undo ? undoInverseCommandType(kind) : kind));
            }
            // Sorting expected lets it match the collected objects as a sequence; each row here
            // expects a single object.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(named, expected);
        }
        // The row ends in the undone state before its fixture goes away, as in the table test.
        stack->undo(nullptr);
    }
}

// A style change reports the style values it changes, the same ones when it is summed up for
// its undo: a whole-style change by comparing the two styles, a change of single values by
// every key it holds, also one whose value was already in force.
TEST(UndoCommandTableTests, style_changes_report_the_values_they_change)
{
    UndoCommandFixture f;
    UndoStack* stack = f.master->undoStack();
    const double spatium = f.master->style().value(Sid::spatium).value<double>();
    MStyle style = f.master->style();
    style.set(Sid::spatium, PropertyValue(spatium * 2));
    stack->beginMacro();
    stack->pushAndPerform(new ChangeStyle(f.master.get(), style), nullptr);
    stack->endMacro(false);
    const std::unordered_set<Sid> spatiumOnly { Sid::spatium };
    // For a whole-style change the two styles are compared; only spatium differs, both when redone
    // and when undone.
    EXPECT_EQ(stack->lastMacro()->changesInfo(false).changedStyleIds, spatiumOnly);
    EXPECT_EQ(stack->lastMacro()->changesInfo(true).changedStyleIds, spatiumOnly);

    // spatium goes back to the value it had before the first macro, while pageWidth gets the value
    // it already has.
    std::unordered_map<Sid, PropertyValue> values {
        { Sid::spatium, PropertyValue(spatium) },
        { Sid::pageWidth, f.master->style().value(Sid::pageWidth) } };
    stack->beginMacro();
    stack->pushAndPerform(new ChangeStyleValues(f.master.get(), std::move(values)), nullptr);
    stack->endMacro(false);
    const std::unordered_set<Sid> keys { Sid::spatium, Sid::pageWidth };
    // Both keys are reported, pageWidth included although its value stays the same, and the master
    // score is named as changed.
    EXPECT_EQ(stack->lastMacro()->changesInfo(false).changedStyleIds, keys);
    EXPECT_EQ(stack->lastMacro()->changesInfo(false).changedObjects.count(f.master.get()), 1u);
}
