// Changing a note's accidental: the pitch follows the note's line and the alteration chosen or in
// force, tied notes follow, linked copies in the same pitch mode get the same accidental, and a
// tablature clef refuses the change.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "engraving/dom/accidental.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/tie.h"
#include "engraving/editing/editties.h"
#include "engraving/style/style.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class EditAccidentalsTests : public PianoPartsFixture
{
protected:
    //! The first measure's upper staff gets these pitches (spelled as given), then the part is made.
    void buildWith(std::initializer_list<std::pair<int, int> > pitchAndTpc)
    {
        buildPiano(1, false);
        int beat = 0;
        for (const auto& [pitch, tpc] : pitchAndTpc) {
            // The tablature copy is linked already.
            for (EngravingObject* o : note(0, beat++, 0)->linkList()) {
                static_cast<Note*>(o)->setPitch(pitch, tpc, tpc);
            }
        }
        std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ score->parts()[0] }, score.get());
        run([&] { score->initAndAddExcerpt(exs.front(), false); });
        part = exs.front()->excerptScore();
        placeLines();
    }

    //! What layout does for the notes' lines, which the accidental state of a measure reads.
    void placeLines() const
    {
        for (Score* s : { static_cast<Score*>(score.get()), part }) {
            for (Segment* seg = s->firstMeasure()->first(SegmentType::ChordRest); seg; seg = seg->next1(SegmentType::ChordRest)) {
                EngravingItem* e = seg->element(0);
                if (e && e->isChord()) {
                    for (Note* n : static_cast<Chord*>(e)->notes()) {
                        n->updateLine();
                    }
                }
            }
        }
    }

    void run(const std::function<void()>& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }

    void tie(int fromBeat, int toBeat)
    {
        run([&] { createAndAddTie(note(0, fromBeat, 0), note(0, toBeat, 0)); });
    }

    void addAccidental(Note* n, AccidentalType t)
    {
        run([&] {
            Accidental* a = Factory::createAccidental(n);
            a->setParent(n);
            a->setTrack(n->track());
            a->setAccidentalType(t);
            score->undoAddElement(a);
        });
    }

    //! The note of every linked copy of the upper staff's note: master, tablature copy, part.
    std::vector<Note*> copies(int beat) const
    {
        std::vector<Note*> out;
        for (EngravingObject* o : note(0, beat, 0)->linkList()) {
            out.push_back(static_cast<Note*>(o));
        }
        return out;
    }

    Note* partNote(int beat) const
    {
        for (Note* n : copies(beat)) {
            if (n->score() == part) {
                return n;
            }
        }
        return nullptr;
    }
};

int typeOf(const Note* n)
{
    return n->accidental() ? int(n->accidental()->accidentalType()) : 0;
}
}

// The pitch comes from the note's line and the alteration: the one chosen, or for "none" the one
// in force at the note in its measure (an earlier accidental on the line, not the key). An
// accidental element is placed (always as a user accidental) only where layout would show none.
TEST_F(EditAccidentalsTests, pitch_and_placed_accidental_follow_the_line_and_the_alteration_in_force)
{
    const int C = 14, Cs = 21, F = 13, Fs = 20, Fb = 6;
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int> > notes;
        AccidentalType before; // on the second note
        AccidentalType chosen; // for the second note
        int pitch;
        int tpc;
        int placed; // the second note's accidental afterwards
    };
    const Case cases[] = {
        { "sharp on a natural note raises it, layout shows the sign", { { 60, C }, { 60, C } }, AccidentalType::NONE,
          AccidentalType::SHARP, 61, Cs, 0 },
        { "none after a sharp on the line keeps the sharp in force", { { 66, Fs }, { 65, F } }, AccidentalType::NATURAL,
          AccidentalType::NONE, 66, Fs, 0 },
        { "a sharp already in force becomes a courtesy sign", { { 66, Fs }, { 66, Fs } }, AccidentalType::NONE,
          AccidentalType::SHARP, 66, Fs, int(AccidentalType::SHARP) },
        { "the sign of the note's own spelling is shown", { { 60, C }, { 61, Cs } }, AccidentalType::NONE,
          AccidentalType::SHARP, 61, Cs, int(AccidentalType::SHARP) },
        { "a flat on F", { { 60, C }, { 65, F } }, AccidentalType::NONE, AccidentalType::FLAT, 64, Fb, 0 },
        { "a microtonal sign is always placed", { { 60, C }, { 65, F } }, AccidentalType::NONE,
          AccidentalType(11), 65, F, 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildWith(c.notes);
        Note* n = note(0, 1, 0);
        if (c.before != AccidentalType::NONE) {
            addAccidental(n, c.before);
        }
        run([&] { score->changeAccidental(n, c.chosen); });
        for (Note* copy : copies(1)) {
            EXPECT_EQ(copy->pitch(), c.pitch);
            EXPECT_EQ(copy->tpc1(), c.tpc);
        }
        EXPECT_EQ(typeOf(n), c.placed);
        EXPECT_EQ(typeOf(partNote(1)), c.placed);
        if (n->accidental()) {
            EXPECT_EQ(n->accidental()->role(), AccidentalRole::USER);
        }
        EXPECT_TRUE(score->playNote());
        EXPECT_TRUE(score->selectionChanged());
        undo();
        EXPECT_EQ(note(0, 1, 0)->pitch(), c.notes.begin()[1].first);
        EXPECT_EQ(typeOf(note(0, 1, 0)), int(c.before));
    }
}

// A tie chain keeps sounding one pitch: the notes tied after the changed one follow it, in the
// master, its tablature copy and the part; a continuation that gets a pitch of its own leaves the
// chain; "none" on a continuation only drops its sign.
TEST_F(EditAccidentalsTests, tied_notes_follow_the_first_and_a_changed_continuation_leaves_the_chain)
{
    buildWith({ { 60, 14 }, { 60, 14 }, { 60, 14 } });
    tie(0, 1);
    tie(1, 2);

    run([&] { score->changeAccidental(note(0, 0, 0), AccidentalType::SHARP); });
    for (int beat : { 0, 1, 2 }) {
        for (Note* copy : copies(beat)) {
            SCOPED_TRACE(beat);
            EXPECT_EQ(copy->pitch(), 61);
        }
    }
    EXPECT_TRUE(note(0, 1, 0)->tieBack());
    EXPECT_TRUE(partNote(2)->tieBack());
    undo();
    EXPECT_EQ(note(0, 2, 0)->pitch(), 60);
    EXPECT_EQ(partNote(2)->pitch(), 60);

    addAccidental(note(0, 1, 0), AccidentalType::NATURAL);
    run([&] { score->changeAccidental(note(0, 1, 0), AccidentalType::NONE); });
    EXPECT_EQ(note(0, 1, 0)->accidental(), nullptr);
    EXPECT_EQ(note(0, 1, 0)->pitch(), 60);
    EXPECT_TRUE(note(0, 1, 0)->tieBack());

    run([&] { score->changeAccidental(note(0, 1, 0), AccidentalType::FLAT); });
    EXPECT_EQ(note(0, 1, 0)->pitch(), 59);
    for (Note* copy : copies(1)) {
        EXPECT_EQ(copy->tieBack(), nullptr);
        EXPECT_EQ(copy->tieFor(), nullptr);
    }
    EXPECT_EQ(note(0, 0, 0)->pitch(), 60);
    EXPECT_EQ(note(0, 2, 0)->pitch(), 60);
    undo();
    EXPECT_TRUE(note(0, 1, 0)->tieBack());
    EXPECT_TRUE(partNote(1)->tieFor());
}

// A part shown in the other pitch mode keeps its own signs (its copy stands on another line) but
// sounds the new pitch; a note on a tablature clef is not changed at all.
TEST_F(EditAccidentalsTests, copies_in_the_other_pitch_mode_keep_their_signs_and_tablature_refuses)
{
    buildWith({ { 60, 14 }, { 61, 21 } });
    part->style().set(Sid::concertPitch, true);
    run([&] { score->changeAccidental(note(0, 1, 0), AccidentalType::SHARP); });
    EXPECT_EQ(typeOf(note(0, 1, 0)), int(AccidentalType::SHARP));
    EXPECT_EQ(partNote(1)->accidental(), nullptr);
    EXPECT_EQ(partNote(1)->pitch(), 61);

    Note* onTab = nullptr;
    for (Note* copy : copies(0)) {
        if (copy->score() == score.get() && copy->staffIdx() == 2) {
            onTab = copy;
        }
    }
    ASSERT_TRUE(onTab);
    run([&] { score->changeAccidental(onTab, AccidentalType::SHARP); });
    EXPECT_EQ(note(0, 0, 0)->pitch(), 60);
    EXPECT_EQ(onTab->accidental(), nullptr);
}

// The note's own setter is the accidental command; a note outside any score is left alone.
TEST_F(EditAccidentalsTests, the_note_setter_changes_the_accidental_through_undo)
{
    buildWith({ { 60, 14 }, { 61, 21 } });
    run([&] { note(0, 1, 0)->setAccidentalType(AccidentalType::SHARP); });
    EXPECT_EQ(note(0, 1, 0)->accidentalType(), AccidentalType::SHARP);
    undo();
    EXPECT_EQ(note(0, 1, 0)->accidentalType(), AccidentalType::NONE);

    Note loose(score->rootItem()->dummy()->chord());
    loose.setAccidentalType(AccidentalType::SHARP);
    EXPECT_EQ(loose.accidentalType(), AccidentalType::NONE);
}
