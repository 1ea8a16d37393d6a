/*
 * Checks how an Articulation derives its data from its symbol: category bits, the style keys for
 * showing it on tablature, its default anchor, its subtype and which of its paired symbols is
 * drawn once a side is chosen. Each test builds its marks with the fixture's make helper, so every
 * mark hangs off the same dummy chord from the shared test score. The cross-beam test also changes
 * that chord's beam, staff move and up flag, and it puts them back at the end. The last test needs
 * no score, because it only drives the free functions that split, join, update and flip sets of
 * symbol ids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/text.h"
#include "engraving/types/symnames.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
using ArticSet = std::set<SymId>;
}

// Tests that use the fixture's dummy chord as the parent of each mark they build.
class ArticulationTests : public tests::ItemTestScoreFixture
{
protected:
    // Returns a mark whose parent is the dummy chord and that is owned by the caller. The symbol
    // is set after construction, so everything derived from it, such as categories and anchor,
    // comes from setSymId.
    std::unique_ptr<Articulation> make(SymId id)
    {
        auto a = std::make_unique<Articulation>(dummy->chord());
        a->setSymId(id);
        return a;
    }
};

TEST_F(ArticulationTests, symbol_sets_categories_and_tablature_keys)
{
    using C = ArticulationCategory;
    // One symbol with its expected category bits and its common tab style key. A mark with no tab
    // setting has Sid::NOSTYLE.
    struct Case {
        SymId id;
        uint32_t categories;
        Sid tabCommon;
    };
    const Case cases[] = {
        // The accent rule comes after the staccato rule and wins.
        { SymId::articAccentStaccatoBelow, uint32_t(C::COMBINED) | uint32_t(C::STACCATO) | uint32_t(C::ACCENT),
          Sid::accentShowTabCommon },
        { SymId::articTenutoStaccatoAbove, uint32_t(C::COMBINED) | uint32_t(C::STACCATO), Sid::staccatoShowTabCommon },
        { SymId::articMarcatoTenutoBelow, uint32_t(C::COMBINED) | uint32_t(C::TENUTO) | uint32_t(C::MARCATO),
          Sid::accentShowTabCommon },
        { SymId::tremoloDivisiDots3, uint32_t(C::STACCATO), Sid::staccatoShowTabCommon },
        { SymId::stringsThumbPosition, uint32_t(C::LUTE_FINGERING), Sid::NOSTYLE },
        { SymId::articLaissezVibrerBelow, uint32_t(C::LAISSEZ_VIBRER), Sid::NOSTYLE },
        { SymId::handbellsTableSingleBell, uint32_t(C::HANDBELL), Sid::NOSTYLE },
        { SymId::ornamentShortTrill, 0, Sid::mordentShowTabCommon },
        { SymId::guitarGolpe, 0, Sid::golpeShowTabCommon },
    };
    // The trace prints the symbol's name, so a failing row can be told apart from the others in
    // the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(SymNames::nameForSymId(c.id).ascii());
        auto a = make(c.id);
        EXPECT_EQ(a->categories(), c.categories);
        // Only the first key of the returned pair is checked here.
        EXPECT_EQ(a->showOnTabStyles().first, c.tabCommon);
    }
}

// A mark's default anchor comes from the style key of its symbol's group. In the cases below, lute
// fingering reads BOTTOM, golpe reads TOP, and staccato and wiggle symbols read AUTO.
TEST_F(ArticulationTests, anchor_follows_the_style_key_of_the_symbol_group)
{
    struct Case {
        SymId id;
        ArticulationAnchor anchor;
    };
    const Case cases[] = {
        { SymId::luteFingeringRHThumb, ArticulationAnchor::BOTTOM },
        { SymId::guitarGolpe, ArticulationAnchor::TOP },
        { SymId::articStaccatoAbove, ArticulationAnchor::AUTO },
        { SymId::wiggleSawtooth, ArticulationAnchor::AUTO },
        // Handbell marks read the default key whatever their group.
        { SymId::handbellsBelltree, ArticulationAnchor::AUTO },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SymNames::nameForSymId(c.id).ascii());
        auto a = make(c.id);
        EXPECT_EQ(a->anchor(), c.anchor);
        // The stored anchor and the property default must agree, because a fresh mark's anchor is
        // its default.
        EXPECT_EQ(a->propertyDefault(Pid::ARTICULATION_ANCHOR).toInt(), int(c.anchor));
    }
}

// A below form reports its above form, and a turned thumb position reports the plain one. A symbol
// with no pair, such as brassMuteOpen, reports itself.
TEST_F(ArticulationTests, subtype_is_the_above_form_of_the_symbol)
{
    EXPECT_EQ(make(SymId::articStaccatoBelow)->subtype(), int(SymId::articStaccatoAbove));
    EXPECT_EQ(make(SymId::stringsThumbPositionTurned)->subtype(), int(SymId::stringsThumbPosition));
    EXPECT_EQ(make(SymId::brassMuteOpen)->subtype(), int(SymId::brassMuteOpen));
    // Once a text type is set, the subtype is that text type's value and no longer a symbol id.
    auto text = make(SymId::articAccentAbove);
    text->setTextType(ArticulationTextType::POP);
    EXPECT_EQ(text->subtype(), int(ArticulationTextType::POP));
}

// setUp picks the drawn symbol only when the direction is AUTO. With UP or DOWN the fixed side
// wins whatever is passed to setUp. In every case the layout data still records the up flag as
// passed.
TEST_F(ArticulationTests, set_up_turns_the_symbol_to_the_chosen_side)
{
    struct Case {
        SymId start;
        DirectionV direction;
        bool up;
        SymId drawn;
    };
    const Case cases[] = {
        { SymId::articStaccatoAbove, DirectionV::AUTO, false, SymId::articStaccatoBelow },
        { SymId::articStaccatoBelow, DirectionV::AUTO, true, SymId::articStaccatoAbove },
        { SymId::articStaccatoAbove, DirectionV::UP, false, SymId::articStaccatoAbove },
        { SymId::articStaccatoAbove, DirectionV::DOWN, true, SymId::articStaccatoBelow },
        { SymId::stringsThumbPosition, DirectionV::AUTO, false, SymId::stringsThumbPositionTurned },
        { SymId::stringsThumbPositionTurned, DirectionV::AUTO, true, SymId::stringsThumbPosition },
        { SymId::stringsThumbPositionTurned, DirectionV::AUTO, false, SymId::stringsThumbPositionTurned },
        { SymId::brassMuteOpen, DirectionV::AUTO, false, SymId::brassMuteOpen },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SymNames::nameForSymId(c.start).ascii());
        auto a = make(c.start);
        a->setDirection(c.direction);
        a->setUp(c.up);
        EXPECT_EQ(a->symId(), c.drawn);
        // symId() and the layout data's symId must match, since drawing reads the layout copy.
        EXPECT_EQ(a->ldata()->symId, c.drawn);
        EXPECT_EQ(a->ldata()->up, c.up);
    }
}

// Pid::SYMBOL is set from an int holding a SymId. A string, even one that names a symbol, leaves
// the mark with noSym.
TEST_F(ArticulationTests, symbol_property_takes_ints_and_drops_other_kinds)
{
    auto a = make(SymId::articAccentAbove);
    a->setProperty(Pid::SYMBOL, int(SymId::articTenutoAbove));
    EXPECT_EQ(a->symId(), SymId::articTenutoAbove);
    a->setProperty(Pid::SYMBOL, orva::String(u"articTenutoAbove"));
    EXPECT_EQ(a->symId(), SymId::noSym);
}

// Resetting the anchor brings back its default value (AUTO for staccato) but leaves the UNSTYLED
// flag that was set before.
TEST_F(ArticulationTests, reset_of_the_anchor_keeps_its_style_flag)
{
    auto a = make(SymId::articStaccatoAbove);
    a->setProperty(Pid::ARTICULATION_ANCHOR, int(ArticulationAnchor::TOP));
    a->setPropertyFlags(Pid::ARTICULATION_ANCHOR, PropertyFlags::UNSTYLED);
    a->resetProperty(Pid::ARTICULATION_ANCHOR);
    EXPECT_EQ(a->anchor(), ArticulationAnchor::AUTO);
    EXPECT_EQ(a->propertyFlags(Pid::ARTICULATION_ANCHOR), PropertyFlags::UNSTYLED);
}

// A clone copies the text type but not the attached Text object. The copy therefore starts with a
// null text pointer and does not share the original's one.
TEST_F(ArticulationTests, copy_starts_without_the_text_of_the_original)
{
    auto a = make(SymId::articAccentAbove);
    a->setTextType(ArticulationTextType::SLAP);
    a->setText(new Text(dummy->chord()));
    std::unique_ptr<Articulation> copy(a->clone());
    EXPECT_EQ(copy->text(), nullptr);
    EXPECT_EQ(copy->textType(), ArticulationTextType::SLAP);
    // Both go away on their own: the copy must not delete the original's text.
}

TEST_F(ArticulationTests, loose_articulation_has_unit_size_and_no_segment)
{
    // With a null parent, mag falls back to 1.0, and each lookup up the parent chain returns null
    // instead of failing.
    Articulation a(nullptr);
    EXPECT_DOUBLE_EQ(a.mag(), 1.0);
    EXPECT_EQ(a.segment(), nullptr);
    EXPECT_EQ(a.measure(), nullptr);
    EXPECT_EQ(a.page(), nullptr);
}

// A mark on the stem side of a chord under a beam between two staves would run into the beam;
// that holds for a chord left on its own staff under a cross-staff beam as much as for a moved one.
TEST_F(ArticulationTests, mark_on_the_stem_side_of_a_cross_staff_beam_is_on_its_side)
{
    // One row sets the chord's beam, whether that beam crosses staves, the chord's staff move, and
    // the up flags of the mark and the chord. expected is what isOnCrossBeamSide should return.
    struct Case {
        const char* label;
        bool beamed;
        bool crossBeam;
        int staffMove;
        bool markUp;
        bool chordUp;
        bool expected;
    };
    // With no beam the result is false even for a moved chord. A cross-staff beam gives true only
    // when the mark and the chord point the same way. A chord moved to another staff counts even
    // when its beam is not marked cross.
    const Case cases[] = {
        { "no beam", false, false, 1, true, true, false },
        { "a beam on one staff", true, false, 0, true, true, false },
        { "a cross-staff beam, the chord on its own staff", true, true, 0, true, true, true },
        { "a cross-staff beam, the mark below an up stem", true, true, 0, false, true, false },
        { "a cross-staff beam, both down", true, true, 0, false, false, true },
        { "the chord moved to the other staff", true, false, 1, false, false, true },
    };
    Chord* chord = dummy->chord();
    // A single beam is reused across rows. Only its cross flag changes from one row to the next.
    std::unique_ptr<Beam> beam(Factory::createBeam(score->rootItem()->dummy()->system()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto a = make(SymId::articStaccatoAbove);
        a->mutldata()->up = c.markUp;
        chord->mutldata()->up = c.chordUp;
        chord->setStaffMove(c.staffMove);
        beam->setCross(c.crossBeam);
        chord->setBeam(c.beamed ? beam.get() : nullptr);
        EXPECT_EQ(a->isOnCrossBeamSide(), c.expected);
    }
    // Undoes the changes made to the shared dummy chord so later tests see it unbeamed on its own
    // staff.
    chord->setStaffMove(0);
    chord->setBeam(nullptr);
}

TEST_F(ArticulationTests, names_of_marks_for_playback)
{
    // The playback name of a combined tenuto-staccato is portato. Tremolo divisi dots play as
    // staccato, and a symbol without a playback name gives "---".
    EXPECT_EQ(Articulation::symId2ArticulationName(SymId::articTenutoStaccatoBelow), u"portato");
    EXPECT_EQ(Articulation::symId2ArticulationName(SymId::tremoloDivisiDots6), u"staccato");
    EXPECT_EQ(Articulation::symId2ArticulationName(SymId::dynamicSforzato), u"sforzato");
    EXPECT_EQ(Articulation::symId2ArticulationName(SymId::articStressAbove), u"---");
    EXPECT_TRUE(make(SymId::articStressBelow)->isBasicArticulation());
    EXPECT_FALSE(make(SymId::articUnstressAbove)->isBasicArticulation());
}

// Runs the free set operations on sets of SymId with no score. op picks the operation in the
// switch below.
TEST(ArticulationSetTests, combined_marks_split_join_update_and_flip)
{
    struct Case {
        const char* label;
        ArticSet in;
        ArticSet out;
        int op; // 0 split, 1 join, 2 insert accent, 3 remove staccato, 4 insert staccato, 5 flip below, 6 flip above
    };
    // Split breaks combined marks into their parts and passes any other symbol through. Join
    // combines only above forms, trying the stronger pairings first. An accent insert takes the
    // marcato out of a combined mark. Inserting a mark already present keeps one copy, while
    // removing one takes it out.
    const Case cases[] = {
        { "split keeps unknown marks", { SymId::articMarcatoTenutoBelow, SymId::articStaccatoAbove },
          { SymId::articStaccatoAbove, SymId::articTenutoBelow, SymId::articMarcatoBelow }, 0 },
        { "join takes the highest pair first", { SymId::articTenutoAbove, SymId::articStaccatoAbove, SymId::articAccentAbove },
          { SymId::articTenutoStaccatoAbove, SymId::articAccentAbove }, 1 },
        { "join pairs tenuto with marcato before accent", { SymId::articAccentAbove, SymId::articMarcatoAbove,
                                                             SymId::articTenutoAbove },
          { SymId::articMarcatoTenutoAbove, SymId::articAccentAbove }, 1 },
        { "below marks do not join", { SymId::articTenutoBelow, SymId::articStaccatoBelow },
          { SymId::articTenutoBelow, SymId::articStaccatoBelow }, 1 },
        { "accent replaces marcato", { SymId::articMarcatoStaccatoAbove },
          { SymId::articStaccatoAbove, SymId::articAccentAbove }, 2 },
        { "remove toggles off", { SymId::articStaccatoAbove }, {}, 3 },
        { "insert keeps", { SymId::articStaccatoAbove }, { SymId::articStaccatoAbove }, 4 },
        { "flip below", { SymId::articAccentAbove, SymId::stringsHarmonic },
          { SymId::articAccentBelow, SymId::stringsHarmonic }, 5 },
        { "flip above", { SymId::articTenutoAccentBelow, SymId::articStressBelow },
          { SymId::articTenutoAccentAbove, SymId::articStressBelow }, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ArticSet got;
        switch (c.op) {
        case 0: got = splitArticulations(c.in);
            break;
        case 1: got = joinArticulations(c.in);
            break;
        case 2: got = updateArticulations(c.in, SymId::articAccentAbove, ArticulationsUpdateMode::Insert);
            break;
        case 3: got = updateArticulations(c.in, SymId::articStaccatoAbove, ArticulationsUpdateMode::Remove);
            break;
        case 4: got = updateArticulations(c.in, SymId::articStaccatoAbove, ArticulationsUpdateMode::Insert);
            break;
        case 5: got = flipArticulations(c.in, PlacementV::BELOW);
            break;
        case 6: got = flipArticulations(c.in, PlacementV::ABOVE);
            break;
        }
        // std::set compares by content, so the order in which symbols were produced does not
        // matter.
        EXPECT_EQ(got, c.out);
    }
    // A placement value outside ABOVE and BELOW makes flip return an empty set, even for an input
    // with a flippable mark.
    EXPECT_TRUE(flipArticulations({ SymId::articAccentAbove }, PlacementV(7)).empty());
}
