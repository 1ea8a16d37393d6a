// The controller's commands on the selection, "Add slur", and the instrument choice that an
// instrument change asks for.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "global/async/internal/queuepool.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/select.h"
#include "engraving/dom/slur.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notation/internal/headlessselectinstrumentsscenario.h"

#include "notationinteraction_droptestsupport.h"

using namespace tes::notation;
using namespace tes::notation::droptests;
using namespace tes::engraving;

namespace {
class SelectionCommandsTests : public DropTestScore
{
protected:
    std::vector<Note*> upperNotesOfFirstChord() const { return chordAt(0, 0)->notes(); }

    // Clears the score's selection and then adds each item in the given order, working on the
    // score directly rather than through the interaction.
    void selectItems(const std::vector<EngravingItem*>& items)
    {
        score->selection().deselectAll();
        for (EngravingItem* e : items) {
            score->select(e, SelectType::ADD, 0);
        }
    }

    // Like the palette fixture's helper, but always starting at staff 0. staffEnd is exclusive, so
    // 1 means the upper staff and 2 both staves.
    void selectRange(int fromMeasure, int toMeasure, staff_idx_t staffEnd = 1)
    {
        score->selection().setRangeTicks(measureAt(fromMeasure)->tick(), measureAt(toMeasure)->endTick(), 0, staffEnd);
        score->selection().updateSelectedElements();
    }

    // Reads a missing accidental as NONE, so the checks treat "no accidental object" and "no
    // accidental" the same way.
    static AccidentalType accidentalOf(const Note* n)
    {
        return n->accidental() ? n->accidental()->accidentalType() : AccidentalType::NONE;
    }
};
}

TEST_F(SelectionCommandsTests, duration_steps_are_named_by_their_direction)
{
    struct Case {
        int steps;
        const char16_t* name;
    };
    // Zero steps change no value, so their (empty) change leaves no step to read a name from.
    for (const Case& c : { Case { 1, u"Decrease duration" }, Case { -1, u"Increase duration" } }) {
        // The chord is selected again on every pass, so each case starts from the same selection.
        interaction->select({ chordAt(0, 0) }, SelectType::SINGLE, 0);
        const size_t before = undoSteps();
        interaction->increaseDecreaseDuration(c.steps, false);
        EXPECT_EQ(undoSteps(), before + 1) << c.steps;
        EXPECT_EQ(topUndoName(), orva::String(c.name)) << c.steps;
    }

    // Nothing selected: no step.
    interaction->clearSelection();
    const size_t before = undoSteps();
    interaction->increaseDecreaseDuration(1, false);
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(SelectionCommandsTests, an_accidental_all_notes_carry_is_removed_otherwise_given_to_all)
{
    // The two notes of the first chord and the first note of the second chord.
    const std::vector<Note*> notes = { chordAt(0, 0)->notes()[0], chordAt(0, 0)->notes()[1], chordAt(0, 1)->notes()[0] };
    // The same three notes are selected again before every toggle, so each toggle sees the full
    // set.
    auto selectNotes = [&]() { selectItems({ notes[0], notes[1], notes[2] }); };

    selectNotes();
    // None of the three notes carries a sharp yet, so all of them get one.
    interaction->toggleAccidentalForSelection(AccidentalType::SHARP);
    for (const Note* n : notes) {
        EXPECT_EQ(accidentalOf(n), AccidentalType::SHARP) << "pitch " << n->pitch() << " tpc " << n->tpc();
    }
    EXPECT_EQ(topUndoName(), orva::String(u"Toggle accidental"));

    selectNotes();
    // All three now carry the sharp, so the same toggle removes it from each of them.
    interaction->toggleAccidentalForSelection(AccidentalType::SHARP);
    for (const Note* n : notes) {
        EXPECT_EQ(accidentalOf(n), AccidentalType::NONE);
    }

    // One flat among them: all three get sharps.
    selectItems({ notes[1] });
    interaction->toggleAccidentalForSelection(AccidentalType::FLAT);
    ASSERT_EQ(accidentalOf(notes[1]), AccidentalType::FLAT);
    selectNotes();
    interaction->toggleAccidentalForSelection(AccidentalType::SHARP);
    for (const Note* n : notes) {
        EXPECT_EQ(accidentalOf(n), AccidentalType::SHARP);
    }
}

TEST_F(SelectionCommandsTests, dots_outside_the_dot_pads_and_empty_selections_change_nothing)
{
    interaction->select({ chordAt(0, 0) }, SelectType::SINGLE, 0);
    const size_t before = undoSteps();
    // REST is not a dot pad, so no undo step is added.
    interaction->toggleDotsForSelection(Pad::REST);
    EXPECT_EQ(undoSteps(), before);

    interaction->toggleDotsForSelection(Pad::DOT);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(topUndoName(), orva::String(u"Toggle augmentation dots"));

    // With the selection cleared, none of these five commands may add a step. The count has to
    // stay at the one step from the DOT toggle.
    interaction->clearSelection();
    interaction->flipSelection();
    interaction->addOttavaToSelection(OttavaType::OTTAVA_8VA);
    interaction->addBeamToSelectedChordRests(BeamMode::NONE);
    interaction->addBracketsToSelection(BracketsType::Parentheses);
    interaction->toggleArticulationForSelection(SymId::articStaccatoAbove);
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(SelectionCommandsTests, grace_notes_get_the_duration_of_their_kind)
{
    struct Case {
        NoteType type;
        int ticks;
    };
    // Expected lengths in ticks. GRACE4 gets 480, twice the appoggiatura's 240, and the values
    // halve again for GRACE16 (120) and GRACE32_AFTER (60).
    for (const Case& c : { Case { NoteType::APPOGGIATURA, 240 }, Case { NoteType::GRACE4, 480 },
                           Case { NoteType::GRACE16, 120 }, Case { NoteType::GRACE32_AFTER, 60 } }) {
        // A one-measure score for each case, so the first chord starts without grace notes.
        makeNotation(1);
        Chord* chord = chordAt(0, 0);
        interaction->select({ chord->notes()[0] }, SelectType::SINGLE, 0);
        interaction->addGraceNotesToSelectedNotes(c.type);
        EXPECT_EQ(topUndoName(), orva::String(u"Add grace note"));
        Chord* grace = nullptr;
        // Keeps the last entry of graceNotes. On a fresh chord it is the one just added.
        for (Chord* g : chord->graceNotes()) {
            grace = g;
        }
        ASSERT_TRUE(grace) << static_cast<int>(c.type);
        EXPECT_EQ(grace->ticks().ticks(), c.ticks) << static_cast<int>(c.type);
    }
}

TEST_F(SelectionCommandsTests, an_articulation_is_toggled_on_every_chord_and_off_when_all_carry_it)
{
    // The upper staff of measure 0: six chord-rests, each expected to be a chord.
    selectRange(0, 0);
    interaction->toggleArticulationForSelection(SymId::articStaccatoAbove);
    EXPECT_EQ(topUndoName(), orva::String(u"Toggle articulation"));
    for (int beat = 0; beat < 6; ++beat) {
        EXPECT_TRUE(crAt(0, beat)->isChord());
        EXPECT_EQ(static_cast<Chord*>(crAt(0, beat))->articulations().size(), 1u) << beat;
    }
    // The range is selected again. Now every chord carries the staccato, so the same toggle
    // removes it everywhere.
    selectRange(0, 0);
    interaction->toggleArticulationForSelection(SymId::articStaccatoAbove);
    for (int beat = 0; beat < 6; ++beat) {
        EXPECT_TRUE(static_cast<Chord*>(crAt(0, beat))->articulations().empty()) << beat;
    }
}

TEST_F(SelectionCommandsTests, add_slur_lays_one_slur_per_track_over_a_range_and_edits_a_single_ones_end)
{
    // Measures 0 and 1 on both staves.
    selectRange(0, 1, 2);
    interaction->addSlurToSelection();
    EXPECT_EQ(topUndoName(), orva::String(u"Add slur"));
    // Only the upper staff holds chords: one slur from its first to its last chord.
    size_t slurs = 0;
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        (void)tick;
        if (sp->type() == ElementType::SLUR) {
            ++slurs;
            EXPECT_EQ(sp->startElement(), chordAt(0, 0));
            // The slur ends on the sixth chord-rest of measure 1, the last one in the range on
            // that staff.
            EXPECT_EQ(sp->endElement(), crAt(1, 5));
        }
    }
    EXPECT_EQ(slurs, 1u);
    // Removes the range slur, so the single-note case below starts from a score without it.
    undoStack->undo(nullptr);

    // One note: a slur to the next chord, its end grip in edit.
    interaction->select({ chordAt(2, 0)->notes()[0] }, SelectType::SINGLE, 0);
    interaction->addSlurToSelection();
    // Looked up between the first two chords of measure 2: the slur must run to the next chord.
    Slur* slur = chordAt(2, 0)->slur(chordAt(2, 1));
    ASSERT_TRUE(slur);
    EXPECT_TRUE(interaction->isGripEditStarted());
    EXPECT_EQ(interaction->editData().curGrip, Grip::END);
}

TEST_F(SelectionCommandsTests, a_flip_moves_the_grip_anchor_lines_of_the_item_in_grip_editing)
{
    // One hairpin in grip editing at its end: its anchor lines run from the staff to the grip.
    interaction->select({ chordAt(0, 0) }, SelectType::SINGLE, 0);
    interaction->select({ chordAt(0, 1) }, SelectType::RANGE, 0);
    interaction->addHairpinsToSelection(HairpinType::CRESC_HAIRPIN);
    ASSERT_TRUE(interaction->isGripEditStarted());
    const std::vector<orva::LineF> before = interaction->anchorLines();
    ASSERT_FALSE(before.empty());

    // Flipped to the other side of the staff: the lines go with the grip.
    interaction->flipSelection();
    EXPECT_EQ(topUndoName(), orva::String(u"Flip direction"));
    const EditData& ed = interaction->editData();
    ASSERT_TRUE(ed.element);
    const std::vector<orva::LineF> after = interaction->anchorLines();
    ASSERT_FALSE(after.empty());
    // After the flip, the interaction's anchor lines equal those the edited element reports for
    // its current grip, and they differ from the earlier snapshot. The lines were recomputed, not
    // kept.
    EXPECT_EQ(after, ed.element->gripAnchorLines(ed.curGrip));
    EXPECT_NE(after, before);
}

TEST_F(SelectionCommandsTests, keys_in_grip_editing_step_through_grips_and_drag_the_current_one)
{
    interaction->select({ chordAt(0, 0) }, SelectType::SINGLE, 0);
    interaction->select({ chordAt(0, 1) }, SelectType::RANGE, 0);
    interaction->addHairpinsToSelection(HairpinType::CRESC_HAIRPIN);
    ASSERT_TRUE(interaction->isGripEditStarted());
    // The element in edit after adding the hairpin. Its offset and grips are watched below.
    EngravingItem* segment = interaction->editData().element;
    ASSERT_TRUE(segment && segment->hasGrips());

    // Out of grip editing, still editing the item: which keys the view may send.
    interaction->endEditGrip();
    EXPECT_FALSE(interaction->isGripEditStarted());
    EXPECT_TRUE(interaction->isEditingElement());
    struct Allowed {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool allowed;
    };
    // Right, Tab and Backtab with no modifier are accepted in element editing. Alt with Right and
    // a plain letter are refused.
    for (const Allowed& a : { Allowed { Qt::Key_Right, Qt::NoModifier, true }, Allowed { Qt::Key_Tab, Qt::NoModifier, true },
                              Allowed { Qt::Key_Backtab, Qt::NoModifier, true }, Allowed { Qt::Key_Right, Qt::AltModifier, false },
                              Allowed { Qt::Key_A, Qt::NoModifier, false } }) {
        QKeyEvent ev(QEvent::KeyPress, a.key, a.modifiers);
        EXPECT_EQ(interaction->isEditAllowed(&ev), a.allowed) << a.key << " " << int(a.modifiers);
    }

    // The first arrow chooses the default grip and drags it by one step.
    const orva::PointF offsetBefore = segment->offset();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // Cleared first, so that the acceptance checked afterwards can only come from editElement.
    right.setAccepted(false);
    interaction->editElement(&right);
    EXPECT_TRUE(right.isAccepted());
    EXPECT_EQ(interaction->editData().curGrip, segment->defaultGrip());
    EXPECT_NE(segment->offset(), offsetBefore) << "the middle grip moves the whole segment";
    EXPECT_EQ(interaction->anchorLines(), interaction->editData().element->gripAnchorLines(interaction->editData().curGrip));
    // The step count after the drag, the baseline for showing that stepping through grips and an
    // Alt-arrow add no steps.
    const size_t afterDrag = undoSteps();

    // Tab steps to the item's next grip, Backtab to its previous one; no score change.
    EditData expected = interaction->editData();
    segment->nextGrip(expected);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    interaction->editElement(&tab);
    EXPECT_EQ(interaction->editData().curGrip, expected.curGrip);
    segment->prevGrip(expected);
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::NoModifier);
    interaction->editElement(&backtab);
    EXPECT_EQ(interaction->editData().curGrip, expected.curGrip);
    EXPECT_EQ(undoSteps(), afterDrag);

    // Alt with an arrow is never a keyboard drag.
    const orva::PointF offsetAfter = segment->offset();
    QKeyEvent altRight(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
    // Reset as for the plain arrow. A key event that stays unaccepted means the edit did not
    // handle it.
    altRight.setAccepted(false);
    interaction->editElement(&altRight);
    EXPECT_FALSE(altRight.isAccepted());
    EXPECT_EQ(segment->offset(), offsetAfter);
    EXPECT_EQ(undoSteps(), afterDrag);

    interaction->endEditElement();
    EXPECT_FALSE(interaction->isEditingElement());
    // Leaving element editing also clears the anchor lines.
    EXPECT_TRUE(interaction->anchorLines().empty());
}

TEST_F(SelectionCommandsTests, tuplets_cannot_be_added_to_values_shorter_than_a_512th)
{
    interaction->clearSelection();
    // With nothing selected the check still answers true.
    EXPECT_TRUE(interaction->canAddTupletToSelectedChordRests());
    interaction->select({ chordAt(0, 0) }, SelectType::SINGLE, 0);
    EXPECT_TRUE(interaction->canAddTupletToSelectedChordRests());
    // Setting a 1024th on the selected chord turns the answer to false.
    chordAt(0, 0)->setDurationType(TDuration(DurationType::V_1024TH));
    EXPECT_FALSE(interaction->canAddTupletToSelectedChordRests());
}

TEST_F(SelectionCommandsTests, a_hairpin_from_a_dynamics_grip_joins_an_open_change_or_makes_its_own)
{
    Segment* seg = chordAt(0, 0)->segment();
    Dynamic* dynamic = Factory::createDynamic(seg);
    dynamic->setDynamicType(DynamicType::MF);
    dynamic->setTrack(0);
    dynamic->setParent(seg);
    // The dynamic is added as its own undo step, and the score is laid out so that positions and
    // centreOf are meaningful.
    undoStack->prepareChanges(orva::TranslatableString("undoableAction", "Add dynamic"));
    score->undoAddElement(dynamic);
    undoStack->commitChanges();
    layoutScore(score.get());
    const size_t steps = undoSteps();
    auto hairpins = [&]() {
        size_t n = 0;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            (void)tick;
            n += sp->type() == ElementType::HAIRPIN ? 1 : 0;
        }
        return n;
    };

    // No change open: the hairpin is a step of its own and its end grip is edited.
    EditData ed;
    ed.element = dynamic;
    // The centre of the fifth chord of measure 0, to the right of the dynamic on the first chord.
    ed.pos = centreOf(chordAt(0, 4));
    interaction->addHairpinOnGripDrag(ed, false);
    EXPECT_EQ(hairpins(), 1u);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(topUndoName(), orva::String(u"Add hairpin"));
    EXPECT_TRUE(ed.hairpinAddedOnGripDrag);
    EXPECT_TRUE(interaction->isGripEditStarted());
    interaction->endEditGrip();
    interaction->endEditElement();
    // The undo removes only the hairpin step, back to the baseline with the dynamic alone.
    // findAdjacentHairpins is then called on the dynamic before it is used again.
    undoStack->undo(nullptr);
    EXPECT_EQ(hairpins(), 0u);
    dynamic->findAdjacentHairpins();

    // Inside a grip drag's change: the hairpin joins that change and does not close it.
    EditData inDrag;
    inDrag.element = dynamic;
    inDrag.pos = centreOf(chordAt(0, 4));
    // A change opened by the test stands in for a running grip drag.
    undoStack->prepareChanges(orva::TranslatableString("undoableAction", "Drag element(s)"));
    interaction->addHairpinOnGripDrag(inDrag, false);
    // The call must leave that change open. After the commit, the top step carries the drag's
    // name, so the hairpin became part of it.
    EXPECT_TRUE(score->undoStack()->isOpen());
    undoStack->commitChanges();
    EXPECT_EQ(hairpins(), 1u);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(topUndoName(), orva::String(u"Drag element(s)"));

    // A position before the dynamic makes no hairpin from its right grip: nothing is left open.
    EditData before;
    before.element = dynamic;
    // 50 units left of the first chord's centre, which is before the dynamic.
    before.pos = centreOf(chordAt(0, 0)) - orva::PointF(50, 0);
    dynamic->findAdjacentHairpins();
    interaction->addHairpinOnGripDrag(before, false);
    // No hairpin is made, no change is left open, and the step count stays as it was.
    EXPECT_FALSE(score->undoStack()->isOpen());
    EXPECT_EQ(undoSteps(), steps + 1);
}

// ---- The instrument choice

TEST_F(SelectionCommandsTests, the_instrument_choice_sets_up_the_change_or_reports_a_rejection)
{
    struct Case {
        ScriptedInstrumentChooser::Mode mode;
        bool chosen;
    };
    // Reject gives false. Both resolve modes give true: one answers at the next queue drain, the
    // other from the event loop.
    for (const Case& c : { Case { ScriptedInstrumentChooser::Mode::Reject, false },
                           Case { ScriptedInstrumentChooser::Mode::ResolveAtNextDrain, true },
                           Case { ScriptedInstrumentChooser::Mode::ResolveFromEventLoop, true } }) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        s_chooser->mode = c.mode;
        s_chooser->chosen.id = u"flute";
        s_chooser->chosen.trackName = u"Flute";
        // Reset on every pass, so each case must call the chooser exactly once.
        s_chooser->calls = 0;
        Segment* seg = measureAt(1)->first(SegmentType::ChordRest);
        std::unique_ptr<InstrumentChange> change(Factory::createInstrumentChange(seg));
        change->setTrack(0);
        change->setParent(seg);
        // Set up on an instrument change outside the score: only its own fields change.
        EXPECT_EQ(interaction->selectInstrument(change.get()), c.chosen);
        EXPECT_EQ(s_chooser->calls, 1);
        // The chooser is given a blank key: an empty instrument id and tick 0.
        EXPECT_TRUE(s_chooser->lastKey.instrumentId.empty());
        EXPECT_EQ(s_chooser->lastKey.tick, Fraction(0, 1));
        // init follows the outcome: true only when an instrument was chosen, which is then the
        // flute.
        EXPECT_EQ(change->init(), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(change->instrument()->id(), orva::String(u"flute"));
        }
    }
    // A null change is refused.
    EXPECT_FALSE(interaction->selectInstrument(nullptr));
}

TEST(HeadlessInstrumentChooserTests, rejects_at_the_next_drain_not_at_once)
{
    HeadlessSelectInstrumentsScenario chooser;
    ivra::async::Asyncable receiver;
    int rejected = 0;
    bool resolved = false;
    // A default InstrumentKey is passed. Both callbacks are registered against receiver.
    auto promise = chooser.selectInstrument(InstrumentKey());
    promise.onResolve(&receiver, [&](const InstrumentTemplate&) { resolved = true; });
    promise.onReject(&receiver, [&](int, const std::string&) { ++rejected; });
    // Nothing arrives while selectInstrument is still running. The rejection comes once the queued
    // messages are processed, and it comes exactly once, with no resolve.
    EXPECT_EQ(rejected, 0);
    ivra::async::QueuePool::instance()->processMessages();
    EXPECT_EQ(rejected, 1);
    EXPECT_FALSE(resolved);
}
