// Palette items applied to list and range selections: which targets get a copy, how
// signatures spread over staves, and a rejected instrument choice leaving no trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QEventLoop>
#include <QTimer>

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/select.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/textline.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notationinteraction_droptestsupport.h"

using namespace tes::notation;
using namespace tes::notation::droptests;
using namespace tes::engraving;

namespace {
class PaletteTests : public DropTestScore
{
protected:
    Segment* dummySegment() const { return score->rootItem()->dummy()->segment(); }

    // Selects from the start tick of fromMeasure to the end tick of toMeasure, so both measures
    // are inside the range. staffEnd is exclusive, as the callers show: (0, 2) covers both staves,
    // (1, 2) only the lower one, and the default (0, 1) only the upper one.
    void selectRange(int fromMeasure, int toMeasure, staff_idx_t staffStart = 0, staff_idx_t staffEnd = 1)
    {
        score->selection().setRangeTicks(measureAt(fromMeasure)->tick(), measureAt(toMeasure)->endTick(), staffStart,
                                         staffEnd);
        // setRangeTicks only sets the bounds; this call rebuilds the selection's element list from
        // them, so a command run next sees the new range.
        score->selection().updateSelectedElements();
    }

    // A fresh staccato whose parent is the dummy chord. The unique_ptr keeps it with the test,
    // which passes only a pointer to the palette call; the instrument-change test applies one item
    // twice in the same way.
    std::unique_ptr<Articulation> staccato() const
    {
        std::unique_ptr<Articulation> a(Factory::createArticulation(score->rootItem()->dummy()->chord()));
        a->setSymId(SymId::articStaccatoAbove);
        return a;
    }

    // Counts spanners of one type across the whole spanner map, whatever their tick or track. The
    // cast of tick to void only silences the unused binding.
    size_t spannersOf(ElementType type) const
    {
        size_t n = 0;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            (void)tick;
            n += sp->type() == type ? 1 : 0;
        }
        return n;
    }

    // Gives 0 for a null pointer or a rest, so the loops over beats can call it on any chord-rest
    // without checking first.
    static size_t articulationsOf(const ChordRest* cr)
    {
        return cr && cr->isChord() ? static_cast<const Chord*>(cr)->articulations().size() : 0;
    }
};
}

TEST_F(PaletteTests, an_articulation_goes_once_to_each_chord_an_accidental_to_every_note)
{
    // Measure 0 of the upper staff only, through the default staff bounds (0, 1).
    selectRange(0, 0);
    auto item = staccato();
    ASSERT_TRUE(interaction->applyPaletteElement(item.get()));
    EXPECT_EQ(topUndoName(), orva::String(u"Apply palette element: Articulation"));
    // Each of the six chord-rests of measure 0 must carry exactly one staccato. The first chord of
    // measure 1 must carry none, which shows the copies stop at the range end.
    for (int beat = 0; beat < 6; ++beat) {
        EXPECT_EQ(articulationsOf(crAt(0, beat)), 1u) << beat;
    }
    EXPECT_EQ(articulationsOf(crAt(1, 0)), 0u);

    // Created with the dummy item as its parent, like the other palette items, since it belongs to
    // no note yet.
    std::unique_ptr<Accidental> sharp(Factory::createAccidental(score->rootItem()->dummy()));
    sharp->setAccidentalType(AccidentalType::SHARP);
    selectRange(1, 1);
    ASSERT_TRUE(interaction->applyPaletteElement(sharp.get()));
    // Every note of the chord is checked, not only one, so the accidental has to reach each note
    // of the chord.
    for (Note* n : chordAt(1, 0)->notes()) {
        ASSERT_TRUE(n->accidental());
        EXPECT_EQ(n->accidental()->accidentalType(), AccidentalType::SHARP);
    }
}

TEST_F(PaletteTests, a_key_signature_goes_to_the_first_staff_of_a_range_unless_control_is_held)
{
    // The palette gives the key to the range's first staff alone unless Control is held; a
    // measure that takes a key without Control sets it on every staff, with Control on its
    // own staff only. The old key (the score is in D) comes back after a range that ends in
    // a later measure than it starts, and not after one whole measure.
    struct Case {
        const char* name;
        // Last measure of the range; every case starts at measure 1. A value of 1 gives the
        // one-measure case, and 2 gives a range that ends in a later measure.
        int lastMeasure;
        // 0 selects both staves and 1 only the lower staff, because every case passes 2 as the
        // exclusive end.
        staff_idx_t firstStaff;
        Qt::KeyboardModifiers modifiers;
        // Whether staff 0 is expected in E-flat at measure 1; otherwise it stays in D.
        bool upperStaffChanged;
        // Whether staff 1 is back in D at measure 3, the measure after a two-measure range.
        bool restored;
    };
    // Tracing two cases. "two measures of the lower staff, control" selects measures 1 and 2 on
    // staff 1 only, so only staff 1 turns to E-flat and goes back to D at measure 3. "one measure,
    // both staves" ends in measure 1, so staff 1 is still in E-flat at measure 3.
    for (const Case& c : { Case { "one measure, both staves", 1, 0, Qt::NoModifier, true, false },
                           Case { "two measures of the lower staff", 2, 1, Qt::NoModifier, true, true },
                           Case { "two measures of the lower staff, control", 2, 1, Qt::ControlModifier, false, true },
                           Case { "two measures, both staves, control", 2, 0, Qt::ControlModifier, true, true } }) {
        SCOPED_TRACE(c.name);
        // Each case first calls makeNotation(4) and then asserts that staff 1 is in D. A key left
        // over from the previous case would fail that assertion.
        makeNotation(4);
        ASSERT_EQ(score->staff(1)->key(measureAt(1)->tick()), Key::D);
        std::unique_ptr<KeySig> key(Factory::createKeySig(dummySegment()));
        key->setKey(Key::E_B);
        selectRange(1, c.lastMeasure, c.firstStaff, 2);
        const size_t before = undoSteps();
        ASSERT_TRUE(interaction->applyPaletteElement(key.get(), c.modifiers));
        // One undo step, however many staves or key changes the application wrote.
        EXPECT_EQ(undoSteps(), before + 1);
        const Fraction tick = measureAt(1)->tick();
        EXPECT_EQ(score->staff(1)->key(tick), Key::E_B);
        EXPECT_EQ(score->staff(0)->key(tick), c.upperStaffChanged ? Key::E_B : Key::D);
        // Measure 0 comes before the range on both staves, so it must keep D in every case.
        EXPECT_EQ(score->staff(0)->key(measureAt(0)->tick()), Key::D);
        EXPECT_EQ(score->staff(1)->key(measureAt(3)->tick()), c.restored ? Key::D : Key::E_B);
    }
}

TEST_F(PaletteTests, nothing_selected_or_no_item_opens_no_change)
{
    auto item = staccato();
    interaction->clearSelection();
    const size_t before = undoSteps();
    // With an empty selection there is no target. A null item is also refused, and neither call
    // may leave an undo step.
    EXPECT_FALSE(interaction->applyPaletteElement(item.get()));
    EXPECT_FALSE(interaction->applyPaletteElement(nullptr));
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(PaletteTests, a_rejected_instrument_choice_over_three_measures_leaves_no_step_and_sends_nothing)
{
    // The scripted chooser refuses, so the instrument change can never be set up.
    s_chooser->mode = ScriptedInstrumentChooser::Mode::Reject;
    std::unique_ptr<InstrumentChange> change(Factory::createInstrumentChange(dummySegment()));
    change->setXmlText(u"To Flute");
    // Measures 0 to 2 on both staves: several targets, each of which could ask the chooser.
    selectRange(0, 2, 0, 2);
    const size_t before = undoSteps();

    // Both counters stay alive for the whole test. The chosen case at the end reads dropChanged
    // again, so a value of 1 there means that only the second application notified.
    int notationChanged = 0;
    int dropChanged = 0;
    ivra::async::Asyncable receiver;
    master->notation()->notationChanged().onNotify(&receiver, [&]() { ++notationChanged; });
    interaction->dropChanged().onNotify(&receiver, [&]() { ++dropChanged; });

    interaction->applyPaletteElement(change.get());
    EXPECT_EQ(s_chooser->calls, 1) << "the application stops at the first rejection";
    EXPECT_EQ(undoSteps(), before);
    EXPECT_EQ(notationChanged, 0);
    EXPECT_EQ(dropChanged, 0);
    // Walks every segment from measure 0 onward through next1, which goes past the selected range,
    // so a stray instrument change anywhere later also fails the check.
    for (Segment* seg = measureAt(0)->first(); seg; seg = seg->next1()) {
        for (EngravingItem* e : seg->annotations()) {
            EXPECT_NE(e->type(), ElementType::INSTRUMENT_CHANGE);
        }
    }

    // Chosen: the change stays, as one step.
    s_chooser->mode = ScriptedInstrumentChooser::Mode::ResolveAtNextDrain;
    s_chooser->chosen.id = u"flute";
    s_chooser->chosen.trackName = u"Flute";
    // Only measure 0 of the upper staff, so a single target asks the chooser.
    selectRange(0, 0, 0, 1);
    interaction->applyPaletteElement(change.get());
    // Counted from the same baseline as the rejected attempt, so exactly one step was added, and
    // all of it by the accepted change.
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(dropChanged, 1);
}

TEST_F(PaletteTests, articulation_slur_and_hairpin_survive_undo_redo_and_a_save)
{
    // A staccato on the range of measure 0, a slur over measures 1 and 2, a hairpin in measure 3.
    selectRange(0, 0);
    // The staccato goes on every chord of measure 0, but the check only reads the first chord, the
    // same one the reloaded score is checked on.
    auto item = staccato();
    ASSERT_TRUE(interaction->applyPaletteElement(item.get()));
    selectRange(1, 2);
    interaction->addSlurToSelection();
    interaction->select({ chordAt(3, 0) }, SelectType::SINGLE, 0);
    interaction->select({ chordAt(3, 1) }, SelectType::RANGE, 0);
    interaction->addHairpinsToSelection(HairpinType::CRESC_HAIRPIN);
    // The hairpin command can leave grip editing open, as the selection-command tests show, so the
    // grip and element edits are closed before the undo stack is walked.
    interaction->endEditGrip();
    interaction->endEditElement();

    // The same count is used for all three kinds, because each action added exactly one observed
    // item: 1 after applying or redoing, 0 after undoing.
    auto check = [&](const char* when, size_t n) {
        SCOPED_TRACE(when);
        EXPECT_EQ(articulationsOf(crAt(0, 0)), n);
        EXPECT_EQ(spannersOf(ElementType::SLUR), n);
        EXPECT_EQ(spannersOf(ElementType::HAIRPIN), n);
    };
    check("applied", 1);
    // Three undos, one for each of the three actions: the staccato, the slur and the hairpin.
    for (int i = 0; i < 3; ++i) {
        undoStack->undo(nullptr);
    }
    check("undone", 0);
    for (int i = 0; i < 3; ++i) {
        undoStack->redo(nullptr);
    }
    check("redone", 1);

    // The counts below come from the reloaded score, not from the live one, so they show what the
    // file kept.
    std::unique_ptr<MasterScore> reread = saveAndReload();
    size_t slurs = 0;
    size_t hairpins = 0;
    for (const auto& [tick, sp] : reread->spannerMap().map()) {
        (void)tick;
        slurs += sp->type() == ElementType::SLUR ? 1 : 0;
        hairpins += sp->type() == ElementType::HAIRPIN ? 1 : 0;
    }
    EXPECT_EQ(slurs, 1u);
    EXPECT_EQ(hairpins, 1u);
    // The first chord-rest of track 0 in the first measure, the same chord that was checked on the
    // live score.
    const ChordRest* first = reread->firstMeasure()->first(SegmentType::ChordRest)->cr(0);
    EXPECT_EQ(articulationsOf(first), 1u);
}

TEST_F(PaletteTests, a_controller_destroyed_while_the_instrument_chooser_is_open_sets_up_nothing)
{
    // The chooser answers from the event loop a little later; the notation goes first.
    s_chooser->mode = ScriptedInstrumentChooser::Mode::ResolveFromEventLoop;
    s_chooser->chosen.id = u"flute";
    s_chooser->chosen.trackName = u"Flute";
    Segment* seg = measureAt(1)->first(SegmentType::ChordRest);
    std::unique_ptr<InstrumentChange> change(Factory::createInstrumentChange(seg));
    change->setTrack(0);
    change->setParent(seg);

    // A raw copy of the pointer, because the timer resets interaction while selectInstrument is
    // still running.
    NotationInteraction* controller = interaction.get();
    // A zero-delay timer fires only from an event loop. The assertion that interaction is empty
    // after the call shows that selectInstrument ran one while it waited for the chooser.
    QTimer::singleShot(0, [this]() {
        interaction.reset();
        master.reset();
    });
    EXPECT_FALSE(controller->selectInstrument(change.get()));
    EXPECT_FALSE(interaction);
    EXPECT_EQ(s_chooser->calls, 1);

    // The late answer reaches nobody.
    QEventLoop later;
    QTimer::singleShot(30, &later, &QEventLoop::quit);
    later.exec();
    ivra::async::QueuePool::instance()->processMessages();
    // init stays false: no controller was left to set the change up from the answer.
    EXPECT_FALSE(change->init());
}

// A clef applied to a range goes to the start of the range on every staff of it, and the clef
// each staff had comes back after the range.
TEST_F(PaletteTests, a_clef_on_a_range_starts_it_on_every_staff_and_the_old_clefs_come_back_after_it)
{
    const Fraction start = measureAt(1)->tick();
    const Fraction after = measureAt(3)->tick();
    // The clefs both staves have at measure 1 before the palette acts. They are expected again at
    // measure 3.
    const ClefType before[] = { score->staff(0)->clef(start), score->staff(1)->clef(start) };
    std::unique_ptr<Clef> alto(Factory::createClef(dummySegment()));
    alto->setClefType(ClefType::C3);
    // Measures 1 and 2 on both staves, so measure 3 is the first measure after the range.
    selectRange(1, 2, 0, 2);
    ASSERT_TRUE(interaction->applyPaletteElement(alto.get()));
    for (staff_idx_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        // Measure 0 lies before the range and must keep its old clef.
        EXPECT_EQ(score->staff(s)->clef(measureAt(0)->tick()), before[s]);
        EXPECT_EQ(score->staff(s)->clef(start), ClefType::C3);
        EXPECT_EQ(score->staff(s)->clef(measureAt(2)->tick()), ClefType::C3);
        EXPECT_EQ(score->staff(s)->clef(after), before[s]);
    }
}

// Lines and texts on a range: a staff's line and a staff text go to every staff of the range; a
// line or text that belongs to the whole system goes once, to the top staff, unless Control
// asks for every staff.
TEST_F(PaletteTests, lines_and_texts_on_a_range_go_to_each_staff_or_once_for_the_system)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<EngravingItem>()> make;
        Qt::KeyboardModifiers modifiers;
        // The sorted tracks the copies landed on. 0 and 4 are the first tracks of staff 0 and
        // staff 1 in this score, so {0, 4} means one copy per staff and {0} means the top staff
        // only.
        std::vector<track_idx_t> tracks;
    };
    auto ottava = [this]() -> std::unique_ptr<EngravingItem> {
        return std::unique_ptr<EngravingItem>(Factory::createOttava(score->rootItem()->dummy()));
    };
    auto systemLine = [this]() -> std::unique_ptr<EngravingItem> {
        TextLine* line = Factory::createTextLine(score->rootItem()->dummy());
        // The system flag is what separates this line from a staff's line such as the ottava.
        line->setSystemFlag(true);
        return std::unique_ptr<EngravingItem>(line);
    };
    auto staffText = [this]() -> std::unique_ptr<EngravingItem> {
        StaffText* text = Factory::createStaffText(dummySegment());
        text->setXmlText(u"pizz.");
        return std::unique_ptr<EngravingItem>(text);
    };
    auto systemText = [this]() -> std::unique_ptr<EngravingItem> {
        SystemText* text = Factory::createSystemText(dummySegment());
        text->setXmlText(u"Allegro");
        return std::unique_ptr<EngravingItem>(text);
    };
    const Case cases[] = {
        { "a staff's line", ottava, Qt::NoModifier, { 0, 4 } },
        { "a system line", systemLine, Qt::NoModifier, { 0 } },
        { "a system line, control", systemLine, Qt::ControlModifier, { 0, 4 } },
        { "a staff text", staffText, Qt::NoModifier, { 0, 4 } },
        { "a system text", systemText, Qt::NoModifier, { 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new four-measure score for each case, so copies from an earlier case are not counted
        // again.
        makeNotation(4);
        std::unique_ptr<EngravingItem> item = c.make();
        selectRange(1, 2, 0, 2);
        ASSERT_TRUE(interaction->applyPaletteElement(item.get(), c.modifiers));
        std::vector<track_idx_t> tracks;
        // Spanners are found in the spanner map and must run from measure 1's tick to measure 3's
        // tick, which covers measures 1 and 2. Other items are looked for among the annotations of
        // measure 1's first chord-rest segment.
        if (item->isSpanner()) {
            for (const auto& [tick, sp] : score->spannerMap().map()) {
                if (sp->type() == item->type()) {
                    EXPECT_EQ(sp->tick(), measureAt(1)->tick());
                    EXPECT_EQ(sp->tick2(), measureAt(3)->tick());
                    tracks.push_back(sp->track());
                }
            }
        } else {
            for (const EngravingItem* a : measureAt(1)->first(SegmentType::ChordRest)->annotations()) {
                if (a->type() == item->type()) {
                    tracks.push_back(a->track());
                }
            }
        }
        // The map and the annotation list give no promised order, so the tracks are sorted before
        // they are compared.
        std::sort(tracks.begin(), tracks.end());
        EXPECT_EQ(tracks, c.tracks);
    }
}

// With single items selected: an articulation applied to a selected articulation goes to that
// articulation's chord; a line over one chord spans that chord; a glissando over two notes
// runs from the earlier to the later one, whichever was selected first.
TEST_F(PaletteTests, list_selections_give_the_chord_of_a_mark_the_span_of_a_chord_and_a_line_between_notes)
{
    // A mark selected: the new one goes to its chord.
    Chord* chord = chordAt(0, 0);
    auto first = staccato();
    // Only the up note is selected, and the staccato is checked on the note's chord.
    interaction->select({ chord->upNote() }, SelectType::SINGLE, 0);
    ASSERT_TRUE(interaction->applyPaletteElement(first.get()));
    ASSERT_EQ(chord->articulations().size(), 1u);
    // The articulation itself is now the selection. The tenuto has to end up on the chord that
    // owns it, making two.
    interaction->select({ chord->articulations().front() }, SelectType::SINGLE, 0);
    std::unique_ptr<Articulation> tenuto(Factory::createArticulation(score->rootItem()->dummy()->chord()));
    tenuto->setSymId(SymId::articTenutoAbove);
    ASSERT_TRUE(interaction->applyPaletteElement(tenuto.get()));
    EXPECT_EQ(chord->articulations().size(), 2u);

    // One chord selected: a hairpin lasts as long as the chord.
    interaction->select({ chordAt(1, 0) }, SelectType::SINGLE, 0);
    std::unique_ptr<Hairpin> hairpin(Factory::createHairpin(score->rootItem()->dummy()->segment()));
    ASSERT_TRUE(interaction->applyPaletteElement(hairpin.get()));
    // Closes the element editing that applying the hairpin may have opened, before the spanners
    // are counted.
    interaction->endEditElement();
    ASSERT_EQ(spannersOf(ElementType::HAIRPIN), 1u);
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        if (sp->type() == ElementType::HAIRPIN) {
            EXPECT_EQ(sp->tick(), chordAt(1, 0)->tick());
            // The end tick is that of the next chord, so the hairpin lasts exactly as long as the
            // selected chord.
            EXPECT_EQ(sp->tick2(), chordAt(1, 1)->tick());
        }
    }

    // Two notes apart, the later one selected first.
    Note* early = chordAt(2, 0)->upNote();
    Note* late = chordAt(2, 1)->upNote();
    // The later note is selected first and the earlier one added after it. The glissando must
    // still start at the earlier note.
    interaction->select({ late }, SelectType::SINGLE, 0);
    interaction->select({ early }, SelectType::ADD, 0);
    std::unique_ptr<Glissando> gliss(Factory::createGlissando(score->rootItem()->dummy()));
    ASSERT_TRUE(interaction->applyPaletteElement(gliss.get()));
    ASSERT_EQ(spannersOf(ElementType::GLISSANDO), 1u);
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        if (sp->type() == ElementType::GLISSANDO) {
            EXPECT_EQ(sp->startElement(), early);
            EXPECT_EQ(sp->endElement(), late);
        }
    }
}
