// Every command class against one small score with a linked part: performing, undoing and
// redoing a command gives the changed, the original and the changed model again. Commands of
// other areas add their rows to the table below.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

using namespace tes::engraving;

namespace tes::engraving::tests {
//! A master score and one part score, each with one staff (linked) and two whole-note
//! measures; the first measure of each holds a chord-rest segment with a staff text "a", the
//! master's and the part's texts linked to each other.
class UndoCommandFixture
{
public:
    UndoCommandFixture()
    {
        master = std::make_unique<MasterScore>();
        part = master->createPartScore();
        // A part score is one of the master's scores through its excerpt.
        Excerpt* ex = new Excerpt(master.get());
        ex->setExcerptScore(part);
        master->addExcerpt(ex);
        for (Score* s : { static_cast<Score*>(master.get()), part }) {
            Part* p = new Part(s);
            s->appendPart(p);
            Staff* st = new Staff(p);
            st->setPart(p);
            p->appendStaff(st);
            s->appendStaff(st);
            for (int i = 0; i < 2; ++i) {
                Measure* m = Factory::createMeasure(s->rootItem()->dummy()->system());
                m->setTick(Fraction(i, 1));
                m->setTicks(Fraction(1, 1));
                s->measures()->append(m);
            }
        }
        part->staff(0)->linkTo(master->staff(0));
        masterText = addText(master.get(), u"a");
        partText = addText(part, u"a");
        partText->linkTo(masterText);
    }

    Segment* crSegment(Score* s, int measure) const
    {
        Measure* m = s->firstMeasure();
        for (int i = 0; i < measure && m; ++i) {
            m = m->nextMeasure();
        }
        return m->getSegment(SegmentType::ChordRest, m->tick());
    }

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
        for (int pitch : { 60, 64 }) {
            Note* n = Factory::createNote(c);
            n->setPitch(pitch, 14, 14);
            c->add(n);
        }
        master->addElement(c);
        if (withGroup) {
            c->addNoteParenthesisInfo(makeGroup(c));
        }
        return c;
    }

    //! A half-note chord of one note on track 0 of the master at the given tick.
    Chord* addHalf(const Fraction& tick, int pitch = 60) const
    {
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
        Note* a = addHalf(Fraction(0, 1))->notes().front();
        Note* b = addHalf(Fraction(1, 2))->notes().front();
        addHalf(Fraction(1, 1));
        Tie* t = Factory::createTie(a);
        t->setParent(a);
        t->setTrack(0);
        t->setStartNote(a);
        t->setEndNote(b);
        a->setTieFor(t);
        b->setTieBack(t);
        return t;
    }

    Note* noteAt(const Fraction& tick) const
    {
        Measure* m = master->tick2measure(tick);
        return m->findChord(tick, 0)->notes().front();
    }

    static NoteParenthesisInfo* makeGroup(Chord* c)
    {
        auto* info = new NoteParenthesisInfo();
        info->leftParen = Factory::createParenthesis(c);
        info->rightParen = Factory::createParenthesis(c);
        info->notes = c->notes();
        return info;
    }

    StaffText* addText(Score* s, const char16_t* text, int measure = 0) const
    {
        StaffText* t = makeText(s, text, measure);
        s->addElement(t);
        return t;
    }

    //! What the commands of the table can change, as one comparable text.
    std::string snapshot() const
    {
        std::string out;
        for (const Score* s : master->scoreList()) {
            out += s == master.get() ? "[master]" : "[part]";
            for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
                out += " m" + std::to_string(m->tick().ticks()) + ":";
                for (const Segment* seg = m->first(); seg; seg = seg->next()) {
                    out += " seg" + std::to_string(seg->tick().ticks()) + "{";
                    // Parenthesis groups: notes enclosed per group of the chord on the first track
                    if (const EngravingItem* e = seg->element(0); e && e->isChord()) {
                        out += "chord(";
                        for (const NoteParenthesisInfo* info : static_cast<const Chord*>(e)->noteParenthesisInfos()) {
                            out += std::to_string(info->notes.size()) + " ";
                        }
                        out += ") ";
                        // Tremolos and ties: which chord starts a tremolo, where a note's tie goes
                        const Chord* c = static_cast<const Chord*>(e);
                        if (c->tremoloTwoChord() && c->tremoloTwoChord()->chord1() == c) {
                            out += "trem-to" + std::to_string(c->tremoloTwoChord()->chord2()->tick().ticks()) + " ";
                        }
                        for (const Note* n : c->notes()) {
                            if (n->tieFor() && n->tieFor()->endNote()) {
                                out += "tie-to" + std::to_string(n->tieFor()->endNote()->tick().ticks()) + " ";
                            }
                            if (n->tieBack()) {
                                out += "tied-in ";
                            }
                        }
                    }
                    for (const EngravingItem* a : seg->annotations()) {
                        const StaffText* t = static_cast<const StaffText*>(a);
                        out += t->plainText().toStdString() + (t->visible() ? "" : "(hidden)") + "#"
                               + std::to_string(t->links() ? t->links()->size() : 0) + " ";
                    }
                    out += "}";
                }
            }
            out += " composer=" + s->metaTag(u"composer").toStdString();
            // Score commands: measure lengths and per-staff settings, staves, page numbering
            for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
                out += " len" + std::to_string(m->ticks().ticks()) + " rep" + std::to_string(m->measureRepeatCount(0))
                       + " hide" + std::to_string(static_cast<int>(m->hideStaffIfEmpty(0)));
            }
            for (const Staff* st : s->staves()) {
                out += " staff" + std::to_string(st->visible()) + "/" + std::to_string(static_cast<int>(st->bracketType(0)));
            }
            out += " page+" + std::to_string(s->pageNumberOffset());
            // System locks
            out += " locks=" + std::to_string(s->systemLocks()->allLocks().size());
        }
        out += " spatium=" + std::to_string(master->style().value(Sid::spatium).value<double>());
        return out;
    }

    std::unique_ptr<MasterScore> master;
    Score* part = nullptr;
    StaffText* masterText = nullptr;
    StaffText* partText = nullptr;
};

//! One row: a name and the command to push on the fixture.
struct UndoCommandCase {
    const char* name;
    std::function<UndoCommand*(UndoCommandFixture&)> make;
};

//! The rows of every command class; other areas append theirs.
std::vector<UndoCommandCase> undoCommandCases()
{
    return {
        { "AddElement", [](UndoCommandFixture& f) { return new AddElement(f.makeText(f.master.get(), u"new")); } },
        { "RemoveElement", [](UndoCommandFixture& f) { return new RemoveElement(f.masterText); } },
        { "ChangeElement", [](UndoCommandFixture& f) {
              return new ChangeElement(f.masterText, f.makeText(f.master.get(), u"replacement"));
          } },
        { "ChangeParent", [](UndoCommandFixture& f) {
              return new ChangeParent(f.masterText, f.crSegment(f.master.get(), 1), 0);
          } },
        { "ChangeSegmentParent", [](UndoCommandFixture& f) {
              Measure* second = f.master->firstMeasure()->nextMeasure();
              return new ChangeSegmentParent(f.crSegment(f.master.get(), 0), second, Fraction(1, 2));
          } },
        { "ChangeProperty", [](UndoCommandFixture& f) {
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
              return new ChangeMeasureLen(f.master->firstMeasure(), Fraction(3, 4));
          } },
        { "ChangeMeasureRepeatCount", [](UndoCommandFixture& f) {
              f.part->firstMeasure()->createStaves(0);
              return new ChangeMeasureRepeatCount(f.part->firstMeasure(), 2, 0);
          } },
        { "ChangeMStaffHideIfEmpty", [](UndoCommandFixture& f) {
              f.master->firstMeasure()->createStaves(0);
              return new ChangeMStaffHideIfEmpty(f.master->firstMeasure(), 0, AutoOnOff::ON);
          } },
        { "ChangePageNumberOffset", [](UndoCommandFixture& f) { return new ChangePageNumberOffset(f.part, 3); } },
        { "AddBracket", [](UndoCommandFixture& f) {
              return new AddBracket(f.master->staff(0), 0, BracketType::BRACE, 1);
          } },
        { "ChangeStaff", [](UndoCommandFixture& f) {
              Staff* st = f.part->staff(0);
              return new ChangeStaff(st, false, st->defaultClefType(), st->distOffset(), st->cutaway(),
                                     st->hideSystemBarLine(), st->mergeMatchingRests(),
                                     st->reflectTranspositionInLinkedTab());
          } },
        { "ChangeStyle", [](UndoCommandFixture& f) {
              MStyle style = f.master->style();
              style.set(Sid::spatium, PropertyValue(style.value(Sid::spatium).value<double>() * 2));
              return new ChangeStyle(f.master.get(), style);
          } },
        // System locks
        { "AddSystemLock", [](UndoCommandFixture& f) {
              Measure* m = f.master->firstMeasure();
              return new AddSystemLock(new SystemLock(m, m->nextMeasure()));
          } },
        { "RemoveSystemLock", [](UndoCommandFixture& f) {
              Measure* m = f.part->firstMeasure();
              const SystemLock* lock = new SystemLock(m, m);
              f.part->systemLocks()->add(lock);
              return new RemoveSystemLock(lock);
          } },
        // Parenthesis groups
        { "AddNoteParenthesisInfo", [](UndoCommandFixture& f) {
              Chord* c = f.addChord(false);
              return new AddNoteParenthesisInfo(c, UndoCommandFixture::makeGroup(c));
          } },
        { "RemoveNoteParenthesisInfo", [](UndoCommandFixture& f) {
              Chord* c = f.addChord(true);
              return new RemoveNoteParenthesisInfo(c, c->noteParenthesisInfos().front());
          } },
        { "RemoveSingleNoteParentheses", [](UndoCommandFixture& f) {
              Chord* c = f.addChord(true);
              return new RemoveSingleNoteParentheses(c, c->notes().front(), c->noteParenthesisInfos().front()->leftParen);
          } },
        // Tremolo moves, spanner ends and measure runs
        { "MoveTremolo", [](UndoCommandFixture& f) {
              TremoloTwoChord* t = f.addTremoloChords();
              return new MoveTremolo(f.master.get(), Fraction(1, 1), Fraction(3, 2), t, 0);
          } },
        { "ChangeSpannerElements", [](UndoCommandFixture& f) {
              Tie* t = f.addTiedChords();
              return new ChangeSpannerElements(t, f.noteAt(Fraction(1, 2)), f.noteAt(Fraction(1, 1)));
          } },
        { "RemoveMeasures", [](UndoCommandFixture& f) {
              Measure* second = f.master->firstMeasure()->nextMeasure();
              return new RemoveMeasures(second, second, false);
          } },
        { "InsertMeasures", [](UndoCommandFixture& f) {
              Measure* m = Factory::createMeasure(f.master->rootItem()->dummy()->system());
              m->setTick(Fraction(2, 1));
              m->setTicks(Fraction(1, 1));
              m->setPrev(f.master->lastMeasure());
              m->createStaves(0);
              return new InsertMeasures(m, m, false);
          } },
    };
}
}

using namespace tes::engraving::tests;

TEST(UndoCommandTableTests, every_command_class_performs_undoes_and_redoes_on_a_linked_score)
{
    for (const UndoCommandCase& c : undoCommandCases()) {
        SCOPED_TRACE(c.name);
        UndoCommandFixture f;
        UndoStack* stack = f.master->undoStack();
        stack->beginMacro();
        UndoCommand* cmd = c.make(f);
        const std::string original = f.snapshot();
        stack->pushAndPerform(cmd, nullptr);
        stack->endMacro(false);
        const std::string changed = f.snapshot();
        EXPECT_NE(changed, original);
        stack->undo(nullptr);
        EXPECT_EQ(f.snapshot(), original);
        stack->redo(nullptr);
        EXPECT_EQ(f.snapshot(), changed);
        // Dropping the history in either state leaves nothing dangling.
        stack->undo(nullptr);
    }
}
