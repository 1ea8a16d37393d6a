// Score edits on notes and chords: grace notes added to a chord, pitch changes through undo, marks
// toggled on chords and selected notes, note-anchored lines between selected notes, and the palette
// items a note takes that end in these edits (grace-note icons, the line icon, bagpipe
// embellishments).

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engraving/dom/actionicon.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/input.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tie.h"
#include "engraving/style/style.h"

#include "engraving/dom/tests/debuglog_testsupport.h"
#include "engraving/dom/tests/marks_testscore.h"
#include "engraving/types/symid.h"

using namespace tes::engraving;

namespace {
// Fixture for the note-edit tests. SetUp rebuilds the score before each test. The helpers put
// marks on chords outside any command, drop items on notes, and read back grace pitches and
// note-anchored lines, so that each test can check only the result of the edit it makes.
class NoteEditsTests : public markstest::MarksFixture
{
protected:
    // The palette-chord test calls this again inside its loop, so each of its cases starts from a
    // newly built score rather than from the previous case's result.
    void SetUp() override { build({ 1 }, 2); }

    // Casts the chord-rest at that measure and beat in track 0 to Chord without checking its type,
    // so callers only ask for positions that hold chords.
    Chord* chordAt(int m, int beat) const { return static_cast<Chord*>(cr(m, beat, 0)); }

    // The mark is created against the dummy chord, not a chord in the score, so it stays unplaced
    // until a toggle or drop puts it somewhere. When that does not happen, the caller still holds
    // it and deletes it, as the mark tests do.
    Articulation* newArticulation(SymId id) const
    {
        Articulation* a = Factory::createArticulation(score->rootItem()->dummy()->chord());
        a->setSymId(id);
        return a;
    }

    // Puts the mark straight on the chord with no command and no undo record. This gives a chord
    // that already carries marks before the toggle under test runs. The track is copied so the
    // mark sits in the chord's voice.
    void addArticulation(Chord* c, SymId id) const
    {
        Articulation* a = Factory::createArticulation(c);
        a->setSymId(id);
        a->setTrack(c->track());
        c->add(a);
    }

    // The tapping is added the same direct way, so the toggle test can check that a new mark makes
    // it give way.
    void addTapping(Chord* c) const
    {
        Tapping* t = Factory::createTapping(c);
        t->setTrack(c->track());
        c->add(t);
    }

    //! Drops the item on the note; the answer of the drop.
    static EngravingItem* dropOn(Note* n, EngravingItem* item)
    {
        // Only dropElement is filled in, so any drop behaviour that depends on other edit data is
        // not exercised through this helper.
        EditData ed;
        ed.dropElement = item;
        return n->drop(ed);
    }

    // Flattens the pitches of every grace chord, in the order graceNotes() lists them, and within
    // each chord in note order. The bagpipe test compares this against the embellishment's note
    // order, so the order matters as much as the pitches.
    static std::vector<int> gracePitches(Chord* c)
    {
        std::vector<int> out;
        for (const Chord* g : c->graceNotes()) {
            for (const Note* n : g->notes()) {
                out.push_back(n->pitch());
            }
        }
        return out;
    }

    // Returns the first note-anchored line among the spanners that start at the note, or null when
    // there is none. The tests use the null result to show that a note got no line.
    static NoteLine* noteLineFrom(Note* n)
    {
        for (Spanner* sp : n->spannerFor()) {
            if (sp->type() == ElementType::NOTELINE) {
                return static_cast<NoteLine*>(sp);
            }
        }
        return nullptr;
    }
};
}

// ---------------------------------------------------------------------------------------------
// Grace notes

TEST_F(NoteEditsTests, a_grace_icon_adds_a_grace_note_of_its_kind_and_length_before_or_after_the_chord)
{
    // Each palette icon is paired with the note type and length the grace chord it creates must
    // have.
    struct Case {
        ActionIconType icon;
        NoteType type;
        Fraction len;
    };
    const Case cases[] = {
        { ActionIconType::ACCIACCATURA, NoteType::ACCIACCATURA, Fraction(1, 8) },
        { ActionIconType::APPOGGIATURA, NoteType::APPOGGIATURA, Fraction(1, 8) },
        { ActionIconType::GRACE4, NoteType::GRACE4, Fraction(1, 4) },
        { ActionIconType::GRACE16, NoteType::GRACE16, Fraction(1, 16) },
        { ActionIconType::GRACE32, NoteType::GRACE32, Fraction(1, 32) },
        { ActionIconType::GRACE8_AFTER, NoteType::GRACE8_AFTER, Fraction(1, 8) },
        { ActionIconType::GRACE16_AFTER, NoteType::GRACE16_AFTER, Fraction(1, 16) },
        { ActionIconType::GRACE32_AFTER, NoteType::GRACE32_AFTER, Fraction(1, 32) },
    };
    // Each pass replaces the chord at measure 0, beat 1. This is why the assertion of exactly one
    // grace note holds in every case, not just the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.icon));
        Chord* main = replaceChord(0, 1, 0, { 66 });
        Note* n = main->notes().front();
        ActionIcon* icon = new ActionIcon(score->rootItem()->dummy());
        icon->setActionType(c.icon);
        EditData ed;
        ed.dropElement = icon;
        // acceptDrop is checked first because a drop is only made after the note has accepted the
        // item.
        EXPECT_TRUE(n->acceptDrop(ed));
        n->drop(ed);

        ASSERT_EQ(main->graceNotes().size(), 1u);
        Chord* g = main->graceNotes().front();
        EXPECT_EQ(g->noteType(), c.type);
        EXPECT_EQ(g->ticks(), c.len);
        EXPECT_EQ(g->explicitParent(), main);
        EXPECT_EQ(g->track(), main->track());
        ASSERT_EQ(g->notes().size(), 1u);
        EXPECT_EQ(g->notes().front()->pitch(), 66);
        EXPECT_EQ(score->selection().element(), g->notes().front()) << "the new grace note is selected";
        // The before/after split rests on the declaration order of NoteType: every kind declared
        // ahead of GRACE8_AFTER counts as a grace note before the chord. For example, GRACE32 goes
        // before the chord and GRACE16_AFTER goes after it.
        const bool before = int(c.type) < int(NoteType::GRACE8_AFTER);
        EXPECT_EQ(main->graceNotesBefore().size(), before ? 1u : 0u);
        EXPECT_EQ(main->graceNotesAfter().size(), before ? 0u : 1u);
    }
}

TEST_F(NoteEditsTests, a_grace_note_hangs_on_the_main_chord_and_takes_the_spelling_of_an_equal_pitch)
{
    Chord* main = replaceChord(0, 0, 0, { 60, 63 });
    // The chord's 63 is spelled D sharp; a new grace 63 follows it, a new 61 is spelled from the pitch.
    main->notes().back()->setPitch(63, 21, 21);

    // Called outside startCmd/endCmd, so this test checks only where the grace note goes and how
    // it is spelled, not undo.
    Note* g1 = score->setGraceNote(main, 63, NoteType::APPOGGIATURA, 240);
    ASSERT_TRUE(g1);
    // An equal pitch in the main chord gives the grace note both of that note's spellings, rather
    // than spellings computed from the pitch.
    EXPECT_EQ(g1->tpc1(), 21);
    EXPECT_EQ(g1->tpc2(), 21);

    // Made on a grace chord, the new grace note still goes to the main chord.
    Note* g2 = score->setGraceNote(g1->chord(), 61, NoteType::GRACE16, 120);
    ASSERT_TRUE(g2);
    // The grace note is hung on g1's parent rather than on g1's own chord, so grace notes never
    // nest. g1's chord stays without grace notes.
    EXPECT_EQ(g2->chord()->explicitParent(), main);
    EXPECT_EQ(main->graceNotes().size(), 2u);
    EXPECT_TRUE(g1->chord()->graceNotes().empty());
    // No note of the main chord has pitch 61, so the spelling comes from pitch2tpc in C major,
    // preferring the nearest spelling.
    EXPECT_EQ(g2->tpc1(), pitch2tpc(61, Key::C, Prefer::Nearest));

    // Drawn at the grace size of the staff.
    EXPECT_DOUBLE_EQ(g2->chord()->ldata()->mag(), score->style().value(Sid::graceNoteMag).toReal());
}

TEST_F(NoteEditsTests, undo_takes_a_new_grace_note_away_and_redo_brings_it_back)
{
    Chord* main = chordAt(0, 0);
    // Wrapping the call in one command makes the addition a single undo step.
    score->startCmd();
    Note* g = score->setGraceNote(main, 62, NoteType::ACCIACCATURA, 240);
    score->endCmd();
    ASSERT_TRUE(g);
    Chord* grace = g->chord();
    ASSERT_EQ(main->graceNotes().size(), 1u);

    // true undoes and false redoes, as the checks after each call show.
    score->undoRedo(true, nullptr);
    EXPECT_TRUE(main->graceNotes().empty());
    score->undoRedo(false, nullptr);
    ASSERT_EQ(main->graceNotes().size(), 1u);
    // Redo must bring back the very chord object that was created, not an equal new one. Pointer
    // equality checks that.
    EXPECT_EQ(main->graceNotes().front(), grace);
}

TEST_F(NoteEditsTests, a_bagpipe_embellishment_becomes_32nd_grace_notes_in_its_note_order)
{
    Chord* main = chordAt(0, 2);
    Note* n = main->notes().front();
    BagpipeEmbellishment* emb = new BagpipeEmbellishment(score->rootItem()->dummy());
    emb->setEmbelType(EmbellishmentType(9)); // a double grace: D then low G
    // The names are indices into BAGPIPE_NOTEINFO_LIST, so the expected pitches come from that
    // table. The next check pins the two table entries this embellishment uses.
    const std::vector<size_t> names = emb->resolveNoteList();
    ASSERT_EQ(names.size(), 2u);
    std::vector<int> expected;
    for (size_t i : names) {
        expected.push_back(BagpipeEmbellishment::BAGPIPE_NOTEINFO_LIST[i].pitch);
    }
    EXPECT_EQ(expected, (std::vector<int> { 72, 65 }));

    EditData ed;
    ed.dropElement = emb;
    EXPECT_TRUE(n->acceptDrop(ed));
    // The drop answers null because the embellishment itself is not placed. Its effect is the
    // grace chords it leaves on the main chord.
    EXPECT_EQ(n->drop(ed), nullptr);

    // One 32nd grace chord is made per embellishment note, in the embellishment's own order.
    EXPECT_EQ(gracePitches(main), expected);
    for (const Chord* g : main->graceNotes()) {
        EXPECT_EQ(g->noteType(), NoteType::GRACE32);
        EXPECT_EQ(g->ticks(), Fraction(1, 32));
    }
}

TEST_F(NoteEditsTests, a_grace_chord_refuses_a_bagpipe_embellishment)
{
    Chord* main = chordAt(0, 0);
    Note* g = score->setGraceNote(main, 62, NoteType::APPOGGIATURA, 240);
    ASSERT_TRUE(g);
    // Kept on the stack because neither call drops it; only acceptance is asked, of the grace note
    // and then of the main chord's note.
    BagpipeEmbellishment emb(score->rootItem()->dummy());
    EditData ed;
    ed.dropElement = &emb;
    EXPECT_FALSE(g->acceptDrop(ed));
    EXPECT_TRUE(main->notes().front()->acceptDrop(ed));
}

// ---------------------------------------------------------------------------------------------
// Pitch

TEST_F(NoteEditsTests, a_pitch_change_sets_pitch_and_both_spellings_and_undoes_as_one)
{
    Chord* c = replaceChord(0, 0, 0, { 60 });
    Note* n = c->notes().front();
    score->startCmd();
    // The two spellings differ (21 and 9) so the checks show that each is stored on its own rather
    // than one copied to both.
    score->undoChangePitch(n, 61, 21, 9);
    score->endCmd();
    EXPECT_EQ(n->pitch(), 61);
    EXPECT_EQ(n->tpc1(), 21);
    EXPECT_EQ(n->tpc2(), 9);

    // A single undo restores the pitch and both of the spellings the replaced chord had before,
    // because all three changed in one command.
    score->undoRedo(true, nullptr);
    EXPECT_EQ(n->pitch(), 60);
    EXPECT_EQ(n->tpc1(), 14);
    EXPECT_EQ(n->tpc2(), 14);
    score->undoRedo(false, nullptr);
    EXPECT_EQ(n->pitch(), 61);
    EXPECT_EQ(n->tpc2(), 9);
}

TEST_F(NoteEditsTests, a_pitch_change_reaches_every_linked_copy)
{
    Chord* c = replaceChord(0, 0, 0, { 60 });
    Note* n = c->notes().front();
    // The clone is linked to n but lives in no score, so the unique_ptr owns it. It is unlinked at
    // the end, so n's link list no longer holds it when it is destroyed.
    std::unique_ptr<Note> copy(static_cast<Note*>(n->linkedClone()));
    ASSERT_TRUE(n->isLinked(copy.get()));
    // Called without a command; the change still reaches the linked copy, pitch and first spelling
    // alike.
    score->undoChangePitch(n, 62, 16, 16);
    EXPECT_EQ(n->pitch(), 62);
    EXPECT_EQ(copy->pitch(), 62);
    EXPECT_EQ(copy->tpc1(), 16);
    copy->unlink();
}

TEST_F(NoteEditsTests, a_fretting_change_sets_string_and_fret_with_the_pitch_on_every_copy_and_undoes_as_one)
{
    Chord* c = replaceChord(0, 0, 0, { 60 });
    Note* n = c->notes().front();
    n->setString(1);
    n->setFret(1);
    std::unique_ptr<Note> copy(static_cast<Note*>(n->linkedClone()));
    score->startCmd();
    // The arguments are pitch 69, string 2, fret 12 and two spellings of 17, in the order the
    // checks below read them back.
    score->undoChangeFretting(n, 69, 2, 12, 17, 17);
    score->endCmd();
    for (const Note* x : { static_cast<const Note*>(n), static_cast<const Note*>(copy.get()) }) {
        EXPECT_EQ(x->pitch(), 69);
        EXPECT_EQ(x->string(), 2);
        EXPECT_EQ(x->fret(), 12);
        EXPECT_EQ(x->tpc1(), 17);
        EXPECT_EQ(x->tpc2(), 17);
    }
    // One undo reverses the string, fret and pitch together, on the note and on its linked copy
    // alike.
    score->undoRedo(true, nullptr);
    EXPECT_EQ(n->pitch(), 60);
    EXPECT_EQ(n->string(), 1);
    EXPECT_EQ(n->fret(), 1);
    EXPECT_EQ(copy->fret(), 1);
    copy->unlink();
}

// ---------------------------------------------------------------------------------------------
// Marks

TEST_F(NoteEditsTests, toggling_a_mark_adds_it_or_takes_an_equal_one_away)
{
    const SymId stacc = SymId::articStaccatoAbove;
    const SymId acc = SymId::articAccentAbove;
    // Each case gives the chord's starting marks and whether it has a tapping. It says whether the
    // toggle targets the note or the chord, and which mark is toggled. It also gives the expected
    // return value, the resulting set of marks and whether the tapping survives.
    struct Case {
        const char* name;
        std::vector<SymId> present;
        bool tapping;
        bool onNote;
        SymId toggled;
        bool added;
        std::set<SymId> result;
        bool keepsTapping;
    };
    // A combined mark answers false even when its parts end up on the chord. The combined
    // articulation itself is never placed, so the test deletes it.
    const Case cases[] = {
        { "a new mark goes on the chord", {}, false, false, stacc, true, { stacc }, false },
        { "a note passes the mark to its chord", { acc }, false, true, stacc, true, { acc, stacc }, false },
        { "an equal mark is taken away", { stacc, acc }, false, false, stacc, false, { acc }, false },
        { "a tapping gives way", {}, true, false, stacc, true, { stacc }, false },
        { "a combined mark goes in as its parts", {}, false, false, SymId::articAccentStaccatoAbove, false, { acc, stacc },
          false },
        { "a part the chord has is not doubled", { acc }, false, false, SymId::articAccentStaccatoAbove, false,
          { acc, stacc }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chord* chord = replaceChord(0, 0, 0, { 60 });
        for (SymId id : c.present) {
            addArticulation(chord, id);
        }
        if (c.tapping) {
            addTapping(chord);
        }
        Articulation* a = newArticulation(c.toggled);
        EngravingItem* target = c.onNote ? static_cast<EngravingItem*>(chord->notes().front()) : chord;
        // Returns true only when the passed articulation itself was attached. Its parent and track
        // are then checked to be the chord's.
        const bool added = score->toggleArticulation(target, a);
        EXPECT_EQ(added, c.added);
        if (added) {
            EXPECT_EQ(a->explicitParent(), chord);
            EXPECT_EQ(a->track(), chord->track());
        } else {
            delete a; // not placed: still the caller's
        }
        // Marks are counted as well as collected into a set, because the set alone would hide a
        // duplicated part. Tappings are skipped because the chord lists them among its
        // articulations.
        std::set<SymId> ids;
        size_t marks = 0;
        for (const Articulation* m : chord->articulations()) {
            if (m->type() != ElementType::TAPPING) {
                ids.insert(m->symId());
                ++marks;
            }
        }
        EXPECT_EQ(ids, c.result);
        EXPECT_EQ(marks, c.result.size());
        EXPECT_EQ(chord->tapping() != nullptr, c.keepsTapping);
    }
}

TEST_F(NoteEditsTests, a_mark_on_anything_but_a_chord_or_note_is_refused)
{
    Articulation* a = newArticulation(SymId::articStaccatoAbove);
    // A rest in track 1 at the start of measure 1 gives a target that is neither a chord nor a
    // note.
    Rest* r = addRest(crSegment(1, 0), 1, Fraction(1, 4));
    EXPECT_FALSE(score->toggleArticulation(r, a));
    EXPECT_FALSE(score->toggleArticulation(nullptr, a));
    delete a;
}

TEST_F(NoteEditsTests, toggling_a_mark_on_the_selection_marks_each_chord_once)
{
    Chord* twoNotes = replaceChord(0, 0, 0, { 60, 64 });
    Chord* single = chordAt(0, 1);
    Chord* withMark = chordAt(0, 2);
    addArticulation(withMark, SymId::articTenutoAbove);
    score->select(twoNotes->notes().front(), SelectType::ADD);
    score->select(twoNotes->notes().back(), SelectType::ADD);
    score->select(single, SelectType::ADD);
    score->select(withMark->notes().front(), SelectType::ADD);

    // This overload toggles by symbol on the current selection. It works per chord, so a chord
    // reached through two selected notes is toggled once, not twice back to nothing.
    score->toggleArticulation(SymId::articTenutoAbove);
    EXPECT_EQ(twoNotes->articulationSymbolIds(), (std::set<SymId> { SymId::articTenutoAbove }))
        << "two selected notes of one chord mark it once";
    EXPECT_EQ(twoNotes->articulations().size(), 1u);
    EXPECT_EQ(single->articulations().size(), 1u);
    EXPECT_TRUE(withMark->articulations().empty()) << "the chord that had the mark loses it";
}

TEST_F(NoteEditsTests, a_dropped_combined_mark_leaves_its_parts_and_nothing_else)
{
    Chord* chord = chordAt(0, 3);
    addArticulation(chord, SymId::articTenutoAbove);
    Articulation* a = newArticulation(SymId::articAccentStaccatoAbove);
    EditData ed;
    ed.dropElement = a;
    // The combined mark dropped on the chord answers null and leaves its accent and staccato parts
    // beside the existing tenuto.
    EXPECT_EQ(chord->drop(ed), nullptr);
    EXPECT_EQ(chord->articulationSymbolIds(),
              (std::set<SymId> { SymId::articTenutoAbove, SymId::articAccentAbove, SymId::articStaccatoAbove }));
}

// ---------------------------------------------------------------------------------------------
// Note-anchored lines

TEST_F(NoteEditsTests, a_note_line_runs_from_the_earliest_to_the_latest_selected_note)
{
    Note* late = note(1, 1, 0);
    Note* early = note(0, 2, 0);
    Note* middle = note(1, 0, 0);
    // The notes are selected out of time order, with the latest one first. The line's ends are
    // therefore taken from the notes' positions, not from the order of selection.
    score->select(late, SelectType::ADD);
    score->select(early, SelectType::ADD);
    score->select(middle, SelectType::ADD);
    score->addNoteLine();

    NoteLine* line = noteLineFrom(early);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->startElement(), early);
    EXPECT_EQ(line->endElement(), late);
    EXPECT_EQ(line->tick(), early->chord()->tick());
    EXPECT_EQ(line->tick2(), late->chord()->tick());
    // The line is parented to its start note. The middle note gets none, so one line is drawn for
    // the whole selection.
    EXPECT_EQ(line->explicitParent(), early);
    EXPECT_EQ(noteLineFrom(middle), nullptr);
}

TEST_F(NoteEditsTests, a_note_line_from_one_note_ends_at_the_next_chord_and_none_without_notes)
{
    Note* n = note(0, 1, 0);
    score->select(n, SelectType::SINGLE);
    score->addNoteLine();
    NoteLine* line = noteLineFrom(n);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->endElement(), note(0, 2, 0));

    // The spanner count is taken before the second call; with an empty selection it must not
    // change.
    const size_t spanners = score->spannerMap().size();
    score->selection().deselectAll();
    score->addNoteLine();
    EXPECT_EQ(score->spannerMap().size(), spanners) << "nothing selected: no line";
}

TEST_F(NoteEditsTests, the_line_icon_dropped_on_a_note_draws_a_line_from_the_selection)
{
    Note* n = note(0, 0, 0);
    score->select(n, SelectType::SINGLE);
    ActionIcon* icon = new ActionIcon(score->rootItem()->dummy());
    // This icon type turns the drop into a line drawn from the current selection. With n selected
    // alone, the line ends at the next chord's note, as in the single-note case.
    icon->setActionType(ActionIconType::NOTE_ANCHORED_LINE);
    EditData ed;
    ed.dropElement = icon;
    EXPECT_TRUE(n->acceptDrop(ed));
    n->drop(ed);
    NoteLine* line = noteLineFrom(n);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->endElement(), note(0, 1, 0));
}

// ---------------------------------------------------------------------------------------------
// Items dropped on a note

namespace {
// Returns the first glissando among the spanners that start at the note, or null when there is
// none.
Glissando* outgoingGlissando(const Note* n)
{
    for (Spanner* sp : n->spannerFor()) {
        if (sp->type() == ElementType::GLISSANDO) {
            return static_cast<Glissando*>(sp);
        }
    }
    return nullptr;
}
}

// A glissando dropped on a note runs to the next chord's note; a second one is refused, and
// dropped anyway it is discarded with a debug line. Ties are never taken from the palette here.
TEST_F(NoteEditsTests, a_note_takes_one_glissando_to_the_next_chord_and_no_tie)
{
    Note* from = replaceChord(0, 0, 0, { 60 })->notes().front();
    Note* to = replaceChord(0, 1, 0, { 67 })->notes().front();
    EditData ed;
    // The tie and partial tie are made against the dummy note, and the unique_ptr owns each one
    // because a refused drop does not take it.
    for (EngravingItem* refused : { static_cast<EngravingItem*>(Factory::createTie(score->rootItem()->dummy()->note())),
                                    static_cast<EngravingItem*>(Factory::createPartialTie(score->rootItem()->dummy()->note())) }) {
        std::unique_ptr<EngravingItem> owned(refused);
        ed.dropElement = refused;
        EXPECT_FALSE(from->acceptDrop(ed)) << refused->typeName();
    }

    Glissando* first = Factory::createGlissando(score->rootItem()->dummy());
    ed.dropElement = first;
    EXPECT_TRUE(from->acceptDrop(ed));
    // The drop runs inside a command so that the undo at the end of the test can remove the
    // glissando.
    score->startCmd();
    EXPECT_EQ(from->drop(ed), nullptr);
    score->endCmd();
    ASSERT_EQ(outgoingGlissando(from), first);
    EXPECT_EQ(first->endElement(), to);
    EXPECT_EQ(first->tick2(), to->chord()->tick());

    Glissando* second = Factory::createGlissando(score->rootItem()->dummy());
    ed.dropElement = second;
    EXPECT_FALSE(from->acceptDrop(ed));
    // The recorder captures debug output while it is alive, so the message from the second drop
    // can be checked.
    tes::engraving::testing::DebugLogRecorder log;
    EXPECT_EQ(from->drop(ed), nullptr);     // discards it
    EXPECT_TRUE(log.contains("there is already a glissando"));
    // The discarded second glissando leaves the first one as the note's outgoing glissando.
    EXPECT_EQ(outgoingGlissando(from), first);

    score->undoRedo(true, nullptr);
    EXPECT_EQ(outgoingGlissando(from), nullptr);
}

// A palette cross head makes the note a dead note; undo gives back the head and the pitch sound.
TEST_F(NoteEditsTests, a_dropped_cross_head_makes_a_dead_note_through_undo)
{
    Note* n = replaceChord(0, 0, 0, { 60 })->notes().front();
    // A palette notehead using the half-size cross symbol. Dropping it changes both the head group
    // and the dead-note flag in one command, so the single undo below restores both.
    NoteHead* head = new NoteHead(score->rootItem()->dummy()->note());
    head->setSym(SymId::noteheadXHalf);
    EditData ed;
    ed.dropElement = head;
    EXPECT_TRUE(n->acceptDrop(ed));
    score->startCmd();
    EXPECT_EQ(n->drop(ed), nullptr);
    score->endCmd();
    EXPECT_EQ(n->headGroup(), NoteHeadGroup::HEAD_CROSS);
    EXPECT_TRUE(n->deadNote());

    score->undoRedo(true, nullptr);
    EXPECT_EQ(n->headGroup(), NoteHeadGroup::HEAD_NORMAL);
    EXPECT_FALSE(n->deadNote());
}

// A palette note put on a note takes its place, and the tie that came into the old note now ends
// on the new one.
TEST_F(NoteEditsTests, a_dropped_note_replaces_the_note_and_keeps_its_incoming_tie)
{
    Note* tied = replaceChord(0, 0, 0, { 60 })->notes().front();
    Chord* chord = replaceChord(0, 1, 0, { 60 });
    Note* old = chord->notes().front();
    // The tie is wired by hand at both ends, giving the old note an incoming tie for the drop to
    // carry over.
    Tie* tie = Factory::createTie(tied);
    tie->setTrack(0);
    tie->setStartNote(tied);
    tie->setEndNote(old);
    tied->setTieFor(tie);
    old->setTieBack(tie);

    Note* dropped = Factory::createNote(score->rootItem()->dummy()->chord());
    dropped->setPitch(60, 14, 14);
    EditData ed;
    ed.dropElement = dropped;
    score->startCmd();
    // The drop answers the dropped note. The tie's end, the new note's tieBack and the old note's
    // tieBack are all reassigned.
    EXPECT_EQ(old->drop(ed), dropped);
    score->endCmd();
    EXPECT_EQ(chord->notes(), std::vector<Note*> { dropped });
    EXPECT_EQ(dropped->tieBack(), tie);
    EXPECT_EQ(tie->endNote(), dropped);
    EXPECT_EQ(old->tieBack(), nullptr);
}

// A palette chord dropped with Shift adds its top pitch to the chord; without, it enters that
// pitch in place of the chord, in the length of note input.
TEST_F(NoteEditsTests, a_dropped_palette_chord_adds_its_top_pitch_with_shift_or_replaces_the_chord)
{
    for (bool shift : { true, false }) {
        SCOPED_TRACE(shift ? "shift" : "no shift");
        SetUp();
        score->setUpTempoMap();
        Chord* target = replaceChord(0, 0, 0, { 60 });
        Chord* palette = Factory::createChord(score->rootItem()->dummy()->segment());
        for (int pitch : { 62, 69 }) {
            Note* pn = Factory::createNote(palette);
            pn->setPitch(pitch);
            palette->add(pn);
        }
        // The half-note input length matters only in the case without shift, where the entered
        // pitch takes this length.
        score->inputState().setDuration(TDuration(DurationType::V_HALF));
        EditData ed;
        ed.dropElement = palette;
        // The modifier value is set only in the shift case and is zero otherwise.
        ed.modifiers = shift ? 0x02000000 : 0;
        score->startCmd();
        EXPECT_EQ(target->notes().front()->drop(ed), nullptr);
        score->endCmd();
        const Chord* now = static_cast<const Chord*>(cr(0, 0, 0));
        std::vector<int> pitches;
        for (const Note* n : now->notes()) {
            pitches.push_back(n->pitch());
        }
        // Only the palette chord's top pitch, 69, is used. With shift it joins the existing 60 and
        // the chord keeps its quarter length; without shift it replaces the chord at the half-note
        // input length.
        EXPECT_EQ(pitches, shift ? (std::vector<int> { 60, 69 }) : (std::vector<int> { 69 }));
        EXPECT_EQ(now->ticks(), shift ? Fraction(1, 4) : Fraction(1, 2));
    }
}
