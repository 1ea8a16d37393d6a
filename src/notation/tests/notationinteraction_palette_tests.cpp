// Palette items applied to list and range selections: which targets get a copy, how
// signatures spread over staves, and a rejected instrument choice leaving no trace.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/select.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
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

    void selectRange(int fromMeasure, int toMeasure, staff_idx_t staffStart = 0, staff_idx_t staffEnd = 1)
    {
        score->selection().setRangeTicks(measureAt(fromMeasure)->tick(), measureAt(toMeasure)->endTick(), staffStart,
                                         staffEnd);
        score->selection().updateSelectedElements();
    }

    std::unique_ptr<Articulation> staccato() const
    {
        std::unique_ptr<Articulation> a(Factory::createArticulation(score->rootItem()->dummy()->chord()));
        a->setSymId(SymId::articStaccatoAbove);
        return a;
    }

    size_t spannersOf(ElementType type) const
    {
        size_t n = 0;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            (void)tick;
            n += sp->type() == type ? 1 : 0;
        }
        return n;
    }

    static size_t articulationsOf(const ChordRest* cr)
    {
        return cr && cr->isChord() ? static_cast<const Chord*>(cr)->articulations().size() : 0;
    }
};
}

TEST_F(PaletteTests, an_articulation_goes_once_to_each_chord_an_accidental_to_every_note)
{
    selectRange(0, 0);
    auto item = staccato();
    ASSERT_TRUE(interaction->applyPaletteElement(item.get()));
    EXPECT_EQ(topUndoName(), orva::String(u"Apply palette element: Articulation"));
    for (int beat = 0; beat < 6; ++beat) {
        EXPECT_EQ(articulationsOf(crAt(0, beat)), 1u) << beat;
    }
    EXPECT_EQ(articulationsOf(crAt(1, 0)), 0u);

    std::unique_ptr<Accidental> sharp(Factory::createAccidental(score->rootItem()->dummy()));
    sharp->setAccidentalType(AccidentalType::SHARP);
    selectRange(1, 1);
    ASSERT_TRUE(interaction->applyPaletteElement(sharp.get()));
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
        int lastMeasure;
        staff_idx_t firstStaff;
        Qt::KeyboardModifiers modifiers;
        bool upperStaffChanged;
        bool restored;
    };
    for (const Case& c : { Case { "one measure, both staves", 1, 0, Qt::NoModifier, true, false },
                           Case { "two measures of the lower staff", 2, 1, Qt::NoModifier, true, true },
                           Case { "two measures of the lower staff, control", 2, 1, Qt::ControlModifier, false, true },
                           Case { "two measures, both staves, control", 2, 0, Qt::ControlModifier, true, true } }) {
        SCOPED_TRACE(c.name);
        makeNotation(4);
        ASSERT_EQ(score->staff(1)->key(measureAt(1)->tick()), Key::D);
        std::unique_ptr<KeySig> key(Factory::createKeySig(dummySegment()));
        key->setKey(Key::E_B);
        selectRange(1, c.lastMeasure, c.firstStaff, 2);
        const size_t before = undoSteps();
        ASSERT_TRUE(interaction->applyPaletteElement(key.get(), c.modifiers));
        EXPECT_EQ(undoSteps(), before + 1);
        const Fraction tick = measureAt(1)->tick();
        EXPECT_EQ(score->staff(1)->key(tick), Key::E_B);
        EXPECT_EQ(score->staff(0)->key(tick), c.upperStaffChanged ? Key::E_B : Key::D);
        EXPECT_EQ(score->staff(0)->key(measureAt(0)->tick()), Key::D);
        EXPECT_EQ(score->staff(1)->key(measureAt(3)->tick()), c.restored ? Key::D : Key::E_B);
    }
}

TEST_F(PaletteTests, nothing_selected_or_no_item_opens_no_change)
{
    auto item = staccato();
    interaction->clearSelection();
    const size_t before = undoSteps();
    EXPECT_FALSE(interaction->applyPaletteElement(item.get()));
    EXPECT_FALSE(interaction->applyPaletteElement(nullptr));
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(PaletteTests, a_rejected_instrument_choice_over_three_measures_leaves_no_step_and_sends_nothing)
{
    s_chooser->mode = ScriptedInstrumentChooser::Mode::Reject;
    std::unique_ptr<InstrumentChange> change(Factory::createInstrumentChange(dummySegment()));
    change->setXmlText(u"To Flute");
    selectRange(0, 2, 0, 2);
    const size_t before = undoSteps();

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
    for (Segment* seg = measureAt(0)->first(); seg; seg = seg->next1()) {
        for (EngravingItem* e : seg->annotations()) {
            EXPECT_NE(e->type(), ElementType::INSTRUMENT_CHANGE);
        }
    }

    // Chosen: the change stays, as one step.
    s_chooser->mode = ScriptedInstrumentChooser::Mode::ResolveAtNextDrain;
    s_chooser->chosen.id = u"flute";
    s_chooser->chosen.trackName = u"Flute";
    selectRange(0, 0, 0, 1);
    interaction->applyPaletteElement(change.get());
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(dropChanged, 1);
}

TEST_F(PaletteTests, articulation_slur_and_hairpin_survive_undo_redo_and_a_save)
{
    // A staccato on the range of measure 0, a slur over measures 1 and 2, a hairpin in measure 3.
    selectRange(0, 0);
    auto item = staccato();
    ASSERT_TRUE(interaction->applyPaletteElement(item.get()));
    selectRange(1, 2);
    interaction->addSlurToSelection();
    interaction->select({ chordAt(3, 0) }, SelectType::SINGLE, 0);
    interaction->select({ chordAt(3, 1) }, SelectType::RANGE, 0);
    interaction->addHairpinsToSelection(HairpinType::CRESC_HAIRPIN);
    interaction->endEditGrip();
    interaction->endEditElement();

    auto check = [&](const char* when, size_t n) {
        SCOPED_TRACE(when);
        EXPECT_EQ(articulationsOf(crAt(0, 0)), n);
        EXPECT_EQ(spannersOf(ElementType::SLUR), n);
        EXPECT_EQ(spannersOf(ElementType::HAIRPIN), n);
    };
    check("applied", 1);
    for (int i = 0; i < 3; ++i) {
        undoStack->undo(nullptr);
    }
    check("undone", 0);
    for (int i = 0; i < 3; ++i) {
        undoStack->redo(nullptr);
    }
    check("redone", 1);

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

    NotationInteraction* controller = interaction.get();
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
    EXPECT_FALSE(change->init());
}
