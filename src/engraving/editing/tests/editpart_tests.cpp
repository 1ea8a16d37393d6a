/*
 * Tests for the undoable commands that insert, remove and change parts, instruments, channels,
 * string data and excerpts. Each test sets up the score directly, runs a command through act so it
 * becomes one undo step, and checks the result. It then checks that undo puts the earlier state
 * back, and in some tests that redo applies the command again. Some tests drop a command without
 * running it, to check which side frees the objects the command holds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/editing/editexcerpt.h"
#include "engraving/editing/editpart.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Fixture whose helpers wrap edits into single commands and step the score's undo stack directly.
class EditPartTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // Every test starts from three parts; tests that call build again replace this score with
    // their own.
    void SetUp() override { build({ 2, 1, 1 }, 1); }

    // One user action around the pushes, as the notation layer makes it.
    template<typename F>
    void act(F&& f)
    {
        // Every command pushed inside f becomes one undo step, so a single undo() reverts all of
        // them together, as the channel test shows with two pushes.
        score->startCmd();
        f();
        score->endCmd();
    }

    // These step the stack outside any command, so they run exactly one recorded step.
    void undo() { score->undoStack()->undo(nullptr); }
    void redo() { score->undoStack()->redo(nullptr); }

    // Indexes the current part order, which removals and insertions shift.
    Part* part(size_t i) const { return score->parts().at(i); }
};
}

TEST_F(EditPartTests, inserting_and_removing_a_part_follow_undo_and_redo)
{
    // The pointers are taken before the removal so that identity can be checked after undo.
    Part* second = part(1);
    Part* third = part(2);
    act([&] { score->undo(new RemovePart(second)); });
    ASSERT_EQ(score->parts().size(), 2u);
    EXPECT_EQ(score->parts()[1], third);

    // Undo puts the part back at the position it had when the command was made.
    undo();
    ASSERT_EQ(score->parts().size(), 3u);
    EXPECT_EQ(score->parts()[1], second);

    // Inserted at index 0 so that front() identifies it after redo.
    Part* extra = new Part(score.get());
    act([&] { score->undo(new InsertPart(extra, 0)); });
    EXPECT_EQ(score->parts().front(), extra);
    undo();
    EXPECT_EQ(score->parts().size(), 3u);
    redo();
    EXPECT_EQ(score->parts().front(), extra);
}

TEST_F(EditPartTests, a_removal_of_a_part_not_in_the_score_keeps_no_index)
{
    Part stray(score.get());
    RemovePart cmd(&stray);
    // The part was never added to the score, so the command finds no index for it.
    EXPECT_EQ(cmd.partIdx(), orva::nidx);
    // cleanup(false) is the drop path for a command that never ran; the part lives on the stack
    // here, so that path must leave it alone.
    cmd.cleanup(false);
}

TEST_F(EditPartTests, soloist_undo_sets_the_negation_of_the_stored_flag)
{
    // The flag is already true, so the command stores true and applying it changes nothing; undo
    // then writes !true = false instead of the value the part had before.
    part(0)->setSoloist(true);
    act([&] { score->undo(new SetSoloist(part(0), true)); });
    EXPECT_TRUE(part(0)->soloist());
    undo();
    EXPECT_FALSE(part(0)->soloist());
}

TEST_F(EditPartTests, changing_a_part_twice_gives_back_the_same_instrument_and_name)
{
    Part* p = part(0);
    p->setPartName(u"Piano");
    Instrument* before = p->instrument();
    // The copy is a distinct object, so pointer comparisons tell the old and new instrument apart.
    Instrument* replacement = new Instrument(*before);
    replacement->setTrackName(u"Harpsichord");

    act([&] { score->undo(new ChangePart(p, replacement, u"Harpsichord")); });
    EXPECT_EQ(p->instrument(), replacement);
    EXPECT_EQ(p->partName(), u"Harpsichord");
    undo();
    EXPECT_EQ(p->instrument(), before);
    EXPECT_EQ(p->partName(), u"Piano");
    redo();
    EXPECT_EQ(p->instrument(), replacement);
}

TEST_F(EditPartTests, a_part_change_never_performed_frees_its_instrument_once)
{
    // Dropped before it ran: the copy never reached the store and is the command's to free
    // (the sanitizer reports a leak or a double free otherwise).
    ChangePart* cmd = new ChangePart(part(0), new Instrument(*part(0)->instrument()), u"X");
    cmd->cleanup(false);
    delete cmd;

    // Performed and dropped: both instruments are the store's.
    act([&] { score->undo(new ChangePart(part(0), new Instrument(*part(0)->instrument()), u"Y")); });
    // After it has run, the part's current instrument is held by the score's instrument store.
    EXPECT_TRUE(score->instrumentStore().contains(part(0)->instrument()));
}

TEST_F(EditPartTests, instrument_names_are_set_and_restored_as_one_staff_name)
{
    struct Case {
        const char* name;
        bool isLong;
        String text;
    };
    // The empty text still replaces the whole list with exactly one entry at position 0.
    const Case cases[] = {
        { "long name", true, u"Violoncello" },
        { "short name", false, u"Vc." },
        { "empty text still gives one entry", true, u"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits the same part, and the undo at the end of a case gives the next case the
        // same start.
        Part* p = part(2);
        const StaffNameList before = c.isLong ? p->instrument()->longNames() : p->instrument()->shortNames();
        act([&] {
            if (c.isLong) {
                EditPart::setInstrumentName(score.get(), p, Part::MAIN_INSTRUMENT_TICK, c.text);
            } else {
                EditPart::setInstrumentAbbreviature(score.get(), p, Part::MAIN_INSTRUMENT_TICK, c.text);
            }
        });
        const StaffNameList& now = c.isLong ? p->instrument()->longNames() : p->instrument()->shortNames();
        // Exactly one entry, whatever the list held before.
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now.front().name(), c.text);
        EXPECT_EQ(now.front().pos(), 0);
        undo();
        EXPECT_EQ(c.isLong ? p->instrument()->longNames() : p->instrument()->shortNames(), before);
    }
}

TEST_F(EditPartTests, undoing_a_drum_set_change_leaves_the_default_drum_set)
{
    Part* p = part(1);
    // The part starts with no drum set at all.
    ASSERT_EQ(p->instrument()->drumset(), nullptr);
    Drumset kit;
    // Only pitch 38 gets a name, so validity of 38 tells the edited kit from a default one.
    kit.drumForEdit(38)->name = u"Snare";
    act([&] { EditPart::replaceDrumset(score.get(), p, Part::MAIN_INSTRUMENT_TICK, kit); });
    ASSERT_NE(p->instrument()->drumset(), nullptr);
    EXPECT_EQ(p->instrument()->drumset()->name(38), u"Snare");
    undo();
    ASSERT_NE(p->instrument()->drumset(), nullptr);
    // Undo does not return to a null drum set. It leaves a default one in which 38 is undefined
    // and the panel has 8 columns.
    EXPECT_FALSE(p->instrument()->drumset()->isValid(38));
    EXPECT_EQ(p->instrument()->drumset()->percussionPanelColumns(), 8);
    redo();
    EXPECT_EQ(p->instrument()->drumset()->name(38), u"Snare");
}

TEST_F(EditPartTests, channel_commands_exchange_their_values)
{
    Instrument* instr = part(0)->instrument();
    InstrChannel* ch = new InstrChannel();
    ch->setProgram(0);
    ch->setBank(0);
    ch->setSynti(u"Fluid");
    instr->appendChannel(ch);

    MidiPatch patch;
    patch.prog = 19;
    patch.bank = 2;
    patch.synti = u"Zerberus";
    // Both pushes form one step, so the single undo below reverts the patch and the
    // bank-controller flag together.
    act([&] {
        score->undo(new ChangePatch(score.get(), ch, patch));
        score->undo(new SetUserBankController(ch, true));
    });
    EXPECT_EQ(ch->program(), 19);
    EXPECT_EQ(ch->bank(), 2);
    EXPECT_EQ(ch->synti(), u"Zerberus");
    EXPECT_TRUE(ch->userBankController());
    undo();
    EXPECT_EQ(ch->program(), 0);
    EXPECT_EQ(ch->bank(), 0);
    EXPECT_EQ(ch->synti(), u"Fluid");
    EXPECT_FALSE(ch->userBankController());
}

TEST_F(EditPartTests, string_data_of_an_instrument_is_exchanged)
{
    Instrument* instr = part(2)->instrument();
    // Six open-string pitches with 19 frets. The replacement has four strings and 20 frets, so
    // both counts show which data is in place.
    const int guitar[] = { 40, 45, 50, 55, 59, 64 };
    instr->setStringData(StringData(19, 6, guitar));
    const int bass[] = { 28, 33, 38, 43 };
    act([&] { score->undo(new ChangeStringData(instr, nullptr, StringData(20, 4, bass))); });
    EXPECT_EQ(instr->stringData()->strings(), 4);
    EXPECT_EQ(instr->stringData()->frets(), 20);
    undo();
    EXPECT_EQ(instr->stringData()->strings(), 6);
    EXPECT_EQ(instr->stringData()->frets(), 19);
}

TEST_F(EditPartTests, an_instrument_change_missing_at_the_tick_is_reported)
{
    Instrument flute;
    act([&] {
        // Part 0 has no instrument change at tick 0 or 7, and a null score is refused as well;
        // each call reports false.
        EXPECT_FALSE(EditPart::replaceInstrumentAtTick(score.get(), part(0), Fraction(0, 1), flute));
        EXPECT_FALSE(EditPart::replaceInstrumentAtTick(score.get(), part(0), Fraction(7, 1), flute));
        EXPECT_FALSE(EditPart::replaceInstrumentAtTick(nullptr, part(0), Fraction(0, 1), flute));
    });
}

TEST_F(EditPartTests, setting_up_an_instrument_change_swaps_the_instrument_through_undo_and_moves_keys_only_off_octaves)
{
    struct Case {
        const char* name;
        Interval from;
        Interval to;
        bool keyChange;
    };
    // A B-flat transposition of (-1, -2) moved to concert pitch needs a new key. A pure octave
    // shift of (-7, -12) keeps the written key, so no key signature is expected.
    const Case cases[] = {
        { "B-flat instrument to concert pitch", Interval(-1, -2), Interval(0, 0), true },
        { "to an instrument an octave lower", Interval(0, 0), Interval(-7, -12), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh one-part score, so no key signature or change from the earlier
        // case remains.
        build({ 1 }, 1);
        Part* p = part(0);
        p->instrument()->setTranspose(c.from);
        p->instrument()->setTrackName(u"Old");
        const Fraction tick(2, 4);
        Segment* seg = crSegment(0, 2);
        auto* ic = new InstrumentChange(*p->instrument(), seg);
        ic->setTrack(0);
        ic->setParent(seg);
        seg->add(ic);
        // Registers the instrument at the change's tick, which replaceInstrumentAtTick looks up.
        p->setInstrument(*p->instrument(), tick);

        Instrument next;
        next.setTrackName(u"New");
        next.setTranspose(c.to);
        act([&] { EXPECT_TRUE(EditPart::replaceInstrumentAtTick(score.get(), p, tick, next)); });
        EXPECT_EQ(p->instrument(tick)->trackName(), u"New");
        EXPECT_EQ(ic->instrument()->trackName(), u"New");
        // The change's text is built from the new track name; after undo it is empty again.
        EXPECT_EQ(ic->plainText(), u"To New");
        const Segment* ks = measure(0)->findSegment(SegmentType::KeySig, tick);
        // A key signature element at the tick exists only when the transposition change is more
        // than octaves.
        EXPECT_EQ(ks != nullptr && ks->element(0) != nullptr, c.keyChange);

        undo();
        EXPECT_EQ(p->instrument(tick)->trackName(), u"Old");
        EXPECT_EQ(ic->instrument()->trackName(), u"Old");
        EXPECT_EQ(ic->plainText(), u"");
    }
}

TEST_F(EditPartTests, an_instrument_change_claims_only_the_signatures_it_brought_unless_all_are_asked)
{
    // The same signatures and clef are built twice: first placed by the user, then marked as
    // brought by the change.
    for (bool marked : { false, true }) {
        SCOPED_TRACE(marked ? "brought by the change" : "placed by the user");
        build({ 1 }, 1);
        const Fraction tick(2, 4);
        Segment* seg = crSegment(0, 2);
        auto* ic = new InstrumentChange(*part(0)->instrument(), seg);
        ic->setTrack(0);
        ic->setParent(seg);
        seg->add(ic);

        Segment* ksSeg = measure(0)->getSegment(SegmentType::KeySig, tick);
        KeySig* ks = Factory::createKeySig(ksSeg);
        KeySigEvent ev;
        ev.setConcertKey(Key::D);
        ev.setForInstrumentChange(marked);
        ks->setKeySigEvent(ev);
        ks->setTrack(0);
        ksSeg->add(ks);
        Segment* clefSeg = measure(0)->getSegment(SegmentType::Clef, tick);
        Clef* clef = Factory::createClef(clefSeg);
        clef->setTrack(0);
        clef->setForInstrumentChange(marked);
        clefSeg->add(clef);

        // keySigs(false) and clefs() return only items marked as brought by the change.
        // keySigs(true) returns the key signature whatever its mark.
        EXPECT_EQ(ic->keySigs(false), marked ? std::vector<KeySig*> { ks } : std::vector<KeySig*> {});
        EXPECT_EQ(ic->keySigs(true), std::vector<KeySig*> { ks });
        EXPECT_EQ(ic->clefs(), marked ? std::vector<Clef*> { clef } : std::vector<Clef*> {});
    }
}

TEST_F(EditPartTests, an_instrument_change_not_set_up_for_a_new_instrument_changes_nothing)
{
    Segment* seg = crSegment(0, 2);
    auto* ic = new InstrumentChange(*part(0)->instrument(), seg);
    ic->setTrack(0);
    ic->setParent(seg);
    seg->add(ic);
    Instrument next;
    next.setTrackName(u"New");
    // The change was never prepared for a new instrument, so setupInstrument leaves it untouched
    // and pushes nothing to the undo stack.
    act([&] { ic->setupInstrument(&next); });
    EXPECT_NE(ic->instrument()->trackName(), u"New");
    EXPECT_TRUE(ic->plainText().empty());
    EXPECT_FALSE(score->undoStack()->canUndo());
}

// ---------------------------------------------------------------------------
// Excerpt commands
// ---------------------------------------------------------------------------

TEST_F(EditPartTests, swapping_excerpts_exchanges_them_and_refuses_bad_positions)
{
    // Three excerpts named A, B and C make the order readable as one string.
    std::vector<Excerpt*> list;
    for (const char16_t* name : { u"A", u"B", u"C" }) {
        Excerpt* ex = new Excerpt(score.get());
        ex->setName(name, false);
        score->addExcerpt(ex);
        list.push_back(ex);
    }
    auto names = [&] {
        String s;
        for (const Excerpt* ex : score->excerpts()) {
            s += ex->name();
        }
        return s;
    };
    struct Case {
        const char* name;
        int a;
        int b;
        const char16_t* after;
    };
    // Equal positions, an index of 3 with three excerpts, and a negative index all leave ABC
    // unchanged.
    const Case cases[] = {
        { "first and last", 0, 2, u"CBA" },
        { "reversed positions", 1, 0, u"BAC" },
        { "equal positions", 1, 1, u"ABC" },
        { "out of range", 0, 3, u"ABC" },
        { "negative", -1, 0, u"ABC" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case, so the flag reflects only that case's command.
        score->setExcerptsChanged(false);
        act([&] { score->undo(new SwapExcerpt(score.get(), c.a, c.b)); });
        EXPECT_EQ(names(), c.after);
        undo();
        EXPECT_EQ(names(), u"ABC");
    }
    score->setExcerptsChanged(false);
    // Run directly and outside any command, a swap of one position with itself still marks the
    // excerpts as changed.
    SwapExcerpt same(score.get(), 2, 2);
    same.redo(nullptr);
    EXPECT_TRUE(score->excerptsChanged());
}

TEST_F(EditPartTests, a_part_added_to_an_excerpt_past_the_end_is_appended_and_undo_removes_every_copy)
{
    Excerpt* ex = new Excerpt(score.get());
    score->addExcerpt(ex);
    // While the addition is undone the part is the command's, which frees it when dropped.
    Part* added = new Part(score.get());
    // The added part already sits first in the list. Index 7 is past the end, so a second copy is
    // appended (size 3), and undo removes both copies, leaving only part(1).
    ex->parts() = { added, part(1) };
    act([&] { score->undo(new AddPartToExcerpt(ex, added, 7)); });
    ASSERT_EQ(ex->parts().size(), 3u);
    EXPECT_EQ(ex->parts().back(), added);
    undo();
    ASSERT_EQ(ex->parts().size(), 1u);
    EXPECT_EQ(ex->parts().front(), part(1));
}
