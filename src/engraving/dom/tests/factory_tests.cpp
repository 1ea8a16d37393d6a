/*
 * Tests the engraving item factory: building each element type both by enum value and by XML name,
 * swapping a parent of the wrong kind for a dummy item, exact name lookup, the typed creators and
 * tie copiers, and the checked item_cast. Each test runs on the ItemTestScoreFixture score. Its
 * dummy root item supplies the segment, chord, note, measure and system used as parents. Items
 * made here are held by unique_ptr or deleted by hand before the test ends, children before the
 * parents they point to. madeBySwitch sorts the types into those the generic creator should build
 * and those it should refuse.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/whammybar.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/types/typesconv.h"

#include "global/tests/log_testsupport.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// The types the switch does not make; they have creators of their own or none.
bool madeBySwitch(ElementType t)
{
    // Types listed here give false. Every other type goes on to the name check below.
    switch (t) {
    case ElementType::INVALID: case ElementType::BRACKET_ITEM: case ElementType::PART: case ElementType::STAFF:
    case ElementType::SCORE: case ElementType::STAFF_LINES: case ElementType::STEM_SLASH:
    case ElementType::LEDGER_LINE: case ElementType::HOOK: case ElementType::BEAM:
    case ElementType::FIGURED_BASS_ITEM: case ElementType::SYSTEM_LOCK_INDICATOR: case ElementType::SELECTION:
    case ElementType::LASSO: case ElementType::SHADOW_NOTE: case ElementType::PAGE: case ElementType::TEXTLINE_BASE:
    case ElementType::SEGMENT: case ElementType::SYSTEM: case ElementType::GRACE_NOTES_GROUP:
    case ElementType::GUITAR_BEND_HOLD: case ElementType::GUITAR_BEND_TEXT: case ElementType::HAMMER_ON_PULL_OFF_TEXT:
    case ElementType::TAPPING_HALF_SLUR: case ElementType::TAPPING_TEXT: case ElementType::ROOT_ITEM:
    case ElementType::DUMMY:
        return false;
    default:
        break;
    }
    // The segments of spanners are made by their spanners.
    const std::string name = TConv::toXml(t).ascii();
    // A suffix match on the XML name. A name shorter than 7 characters, such as "Note", returns
    // true at once, so name.size() - 7 never wraps around and compare never gets an out-of-range
    // position. "Segment" is exactly 7 long and ends in "Segment", so it gives false.
    return name.size() < 7 || name.compare(name.size() - 7, 7, "Segment") != 0;
}
}

// Adds nothing to the fixture; the tests use its score and dummy directly.
class FactoryTests : public ItemTestScoreFixture
{
};

TEST_F(FactoryTests, every_handled_type_by_type_and_by_name)
{
    // Counts each type the factory handles, DEAD_SLAPPED included even though it is refused here.
    // The total is checked against a fixed number at the end, so adding an element type makes this
    // test fail until it is revisited.
    int made = 0;
    // Walks every enum value from 0 up to and including DUMMY.
    for (int i = 0; i < int(ElementType::DUMMY) + 1; ++i) {
        const ElementType t = static_cast<ElementType>(i);
        const orva::AsciiStringView name = TConv::toXml(t);
        // The name is built from pointer and size, since the view gives both.
        SCOPED_TRACE(std::string(name.ascii(), name.size()));
        // A segment of the dummy is the parent: items of other kinds fall back.
        std::unique_ptr<EngravingItem> byType(Factory::createItem(t, dummy->segment(), false));
        std::unique_ptr<EngravingItem> byName(Factory::createItemByName(name, dummy->segment(), true));
        // With a segment as parent the by-type call gives nothing, because this type needs a rest.
        // It still counts as handled.
        if (t == ElementType::DEAD_SLAPPED) {
            EXPECT_FALSE(byType); // needs a rest
            ++made;
            continue;
        }
        // Types the switch does not make must be refused by both creators.
        if (!madeBySwitch(t)) {
            EXPECT_FALSE(byType);
            EXPECT_FALSE(byName);
            continue;
        }
        // ASSERT ends the whole test, not just this iteration, so later types go unchecked after
        // the first failure.
        ASSERT_TRUE(byType);
        ASSERT_TRUE(byName);
        ++made;
        EXPECT_EQ(byType->type(), t);
        EXPECT_EQ(byName->type(), t);
        EXPECT_FALSE(byType->accessibleEnabled());
        EXPECT_TRUE(byName->accessibleEnabled());
        EXPECT_EQ(byType->score(), score.get());
        // The parent is set even when the given segment was swapped for a dummy item of another
        // kind.
        EXPECT_TRUE(byType->parent());
        // A sound flag has no visibility of its own: it shows by the score's settings.
        if (t != ElementType::SOUND_FLAG) {
            EXPECT_EQ(byType->getProperty(Pid::VISIBLE).value<bool>(), true);
        }
        // A spacer is drawn under everything else of its measure, a time-tick anchor under
        // everything, a sound flag above everything.
        int expectedZ = i * 100;
        if (t == ElementType::SPACER) {
            expectedZ = -10;
        } else if (t == ElementType::TIME_TICK_ANCHOR) {
            expectedZ = -2147483647;
        } else if (t == ElementType::SOUND_FLAG) {
            expectedZ = 2147483647;
        }
        EXPECT_EQ(byType->z(), expectedZ);
    }
    // Pins the number of handled types.
    EXPECT_EQ(made, 98);
}

TEST_F(FactoryTests, parent_kinds)
{
    // A real rest, used below as a given parent. It is deleted by hand at the end.
    Rest* rest = Factory::createRest(dummy->segment());
    struct Case {
        ElementType type;
        EngravingItem* given;
        EngravingItem* expected;
        const char* label;
    };
    VBox* frame = Factory::createVBox(ElementType::VBOX, dummy->system());
    // Each case pairs the parent passed in with the parent the item ends up with. For example, a
    // NOTEDOT given the dummy chord is moved to the dummy note, but one given a rest keeps the
    // rest.
    const Case cases[] = {
        { ElementType::NOTE, dummy->segment(), dummy->chord(), "note under a segment falls back to the dummy chord" },
        { ElementType::NOTE, dummy->chord(), dummy->chord(), "note keeps its chord" },
        { ElementType::LAYOUT_BREAK, frame, frame, "layout break accepts a frame" },
        { ElementType::SPACER, frame, dummy->measure(), "spacer needs a measure" },
        { ElementType::TUPLET, frame, dummy->measure(), "tuplet needs a measure" },
        { ElementType::ARTICULATION, rest, rest, "articulation keeps a rest" },
        { ElementType::LYRICS, dummy->segment(), dummy->chord(), "lyrics fall back to the dummy chord" },
        { ElementType::NOTEDOT, rest, rest, "dot of a rest" },
        { ElementType::NOTEDOT, dummy->chord(), dummy->note(), "dot of the dummy note" },
        { ElementType::REST, dummy->chord(), dummy->segment(), "rest needs a segment" },
        { ElementType::EXPRESSION, dummy->chord(), dummy->segment(), "expression needs a segment" },
        { ElementType::TEXT, dummy->chord(), dummy->chord(), "text takes any parent" },
        { ElementType::MEASURE, dummy->segment(), dummy->system(), "measure needs a system" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Uses the default for the third argument.
        std::unique_ptr<EngravingItem> e(Factory::createItem(c.type, c.given));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->parent(), c.expected);
    }
    // The direct creators keep what they are given, not the dummy's segment.
    std::unique_ptr<Segment> freshSegment(Factory::createSegment(dummy->measure()));
    std::unique_ptr<Rest> r(Factory::createRest(freshSegment.get()));
    EXPECT_EQ(r->parent(), freshSegment.get());
    // The rest is released first. Then the frame and the rest, which are not held by smart
    // pointers, are deleted, after every item made from them is gone.
    r.reset();
    delete frame;
    delete rest;
}

TEST_F(FactoryTests, dead_slapped_only_under_a_rest)
{
    Rest* rest = Factory::createRest(dummy->segment());
    // A rest parent is accepted and kept.
    std::unique_ptr<EngravingItem> ok(Factory::createItem(ElementType::DEAD_SLAPPED, rest));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->parent(), rest);
    // By name, with a chord as parent, nothing is made, so nothing needs freeing.
    EXPECT_FALSE(Factory::createItemByName("DeadSlapped", dummy->chord()));
    // Released before its parent rest is deleted.
    ok.reset();
    delete rest;
}

TEST_F(FactoryTests, names_match_exactly)
{
    // Lookup is exact and case-sensitive: "HairPin" matches, "Hairpin" does not. "Segment" is a
    // valid XML name, but it is not a type the creator makes.
    std::unique_ptr<EngravingItem> hairpin(Factory::createItemByName("HairPin", dummy->segment()));
    ASSERT_TRUE(hairpin);
    EXPECT_EQ(hairpin->type(), ElementType::HAIRPIN);
    EXPECT_FALSE(Factory::createItemByName("Hairpin", dummy->segment()));
    EXPECT_FALSE(Factory::createItemByName("Segment", dummy->segment()));
    EXPECT_FALSE(Factory::createItemByName("invalid", dummy->segment()));
}

TEST_F(FactoryTests, typed_creators_makers_and_copiers)
{
    std::unique_ptr<Note> note(Factory::createNote(dummy->chord()));
    EXPECT_EQ(note->type(), ElementType::NOTE);
    // The typed note creator turns accessibility on without being asked.
    EXPECT_TRUE(note->accessibleEnabled());

    // This maker returns a shared_ptr. It keeps the given segment as parent instead of swapping
    // it.
    std::shared_ptr<WhammyBar> wb = Factory::makeWhammyBar(dummy->segment());
    EXPECT_EQ(wb->parent(), dummy->segment());
    EXPECT_TRUE(wb->accessibleEnabled());

    std::unique_ptr<LaissezVib> lv(Factory::createLaissezVib(note.get()));
    // Accessibility is turned off before copying, so the check below shows the flag is copied
    // rather than reset.
    lv->setAccessibleEnabled(false);
    std::unique_ptr<Tie> lvCopy(Factory::copyTie(*lv));
    // copyTie keeps the dynamic type: copying a LaissezVib gives a LaissezVib, not a plain Tie.
    EXPECT_EQ(lvCopy->type(), ElementType::LAISSEZ_VIB);
    EXPECT_FALSE(lvCopy->accessibleEnabled());
    std::unique_ptr<Tie> tie(Factory::createTie(dummy->segment()));
    std::unique_ptr<Tie> tieCopy(Factory::copyTie(*tie));
    EXPECT_EQ(tieCopy->type(), ElementType::TIE);

    // A title frame does not scale with the spatium and starts at tick 0. It is freed by hand.
    VBox* title = Factory::createTitleVBox(dummy->system());
    EXPECT_FALSE(title->sizeIsSpatiumDependent());
    EXPECT_EQ(title->tick(), Fraction(0, 1));
    delete title;

    std::unique_ptr<Segment> freshSegment(Factory::createSegment(dummy->measure()));
    std::unique_ptr<Fermata> f(Factory::createFermata(freshSegment.get()));
    EXPECT_EQ(f->parent(), freshSegment.get());
    // A new fermata carries PLACE_ABOVE.
    EXPECT_TRUE(f->flag(ElementFlag::PLACE_ABOVE));
    // Released before freshSegment, its parent.
    f.reset();
}

TEST_F(FactoryTests, checked_casts)
{
    std::unique_ptr<Note> note(Factory::createNote(dummy->chord()));
    EngravingItem* item = note.get();
    EXPECT_EQ(item_cast<Note*>(item), note.get());
    {
        // The mismatch is reported, here on purpose: in a sandbox of the test's own.
        ivra::logger::testing::LoggerSandbox log;
        EXPECT_EQ(item_cast<Chord*>(item), nullptr);
        EXPECT_EQ(log.recorder.lines.size(), 1u);
    }
    // A null pointer casts to null.
    EXPECT_EQ(item_cast<Chord*>(static_cast<EngravingItem*>(nullptr)), nullptr);
    // Casting to the base type returns the pointer unchanged.
    EXPECT_EQ(item_cast<EngravingItem*>(item), item);

    std::unique_ptr<TremoloTwoChord> trem(Factory::createTremoloTwoChord(dummy->chord()));
    // A downcast from a const base pointer works, and returns the same object.
    const BeamBase* bb = trem.get();
    EXPECT_EQ(item_cast<const TremoloTwoChord*>(bb), trem.get());
}
