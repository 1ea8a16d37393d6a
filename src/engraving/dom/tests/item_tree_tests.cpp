/*
 * Tests the tree that items form and what they derive from their place in it. Each score has a
 * root item holding a dummy chain of page, system, measure, segment, chord and note, which parks
 * items that have no real parent. The tests separate constructor parents from explicitly set ones,
 * and follow children when a parent goes away. They also check child lists under many moves,
 * copies, child filtering, tracks, staves and voices, z order and drawing order. Further cases
 * cover ticks and bar-and-beat text, beats counted through time signatures, spatium scaling of
 * offsets and segment navigation.
 */
#include <gtest/gtest.h>

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/text.h"
#include "engraving/rw/compat/dummyelement.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

TEST(ItemTreeTests, score_has_root_item_with_dummy_chain)
{
    auto score = makeTestScore();
    RootItem* root = score->rootItem();
    ASSERT_TRUE(root);
    // The root item's parent is the score object itself.
    EXPECT_EQ(root->parent(), score.get());
    compat::DummyElement* dummy = root->dummy();
    ASSERT_TRUE(dummy);
    EXPECT_EQ(dummy->explicitParent(), root);
    EXPECT_EQ(dummy->note()->explicitParent(), dummy->chord());
    EXPECT_EQ(dummy->chord()->explicitParent(), dummy->segment());
    EXPECT_EQ(dummy->segment()->explicitParent(), dummy->measure());
    EXPECT_EQ(dummy->measure()->explicitParent(), dummy->system());
    EXPECT_EQ(dummy->system()->explicitParent(), dummy->page());
    // The bracket item hangs directly under the system, beside the measure.
    EXPECT_EQ(dummy->bracketItem()->explicitParent(), dummy->system());
    // The dummy's own root item hangs under the dummy, which never counts as explicit.
    EXPECT_EQ(dummy->rootItem()->parent(), dummy);
    EXPECT_EQ(dummy->rootItem()->explicitParent(), nullptr);
    EXPECT_EQ(dummy->note()->score(), score.get());

    // Neither the root nor the dummy has a colour: reading gives an invalid value and writing is
    // refused.
    EXPECT_FALSE(root->getProperty(Pid::COLOR).isValid());
    EXPECT_FALSE(dummy->getProperty(Pid::COLOR).isValid());
    EXPECT_FALSE(root->setProperty(Pid::COLOR, PropertyValue(orva::Color::BLACK)));
    EXPECT_FALSE(dummy->setProperty(Pid::COLOR, PropertyValue(orva::Color::BLACK)));
}

TEST(ItemTreeTests, explicit_and_dummy_parents)
{
    auto score = makeTestScore();
    compat::DummyElement* dummy = score->rootItem()->dummy();
    Text* text = Factory::createText(dummy->segment());
    EXPECT_EQ(text->parent(), dummy->segment());
    // A parent from the constructor is not explicit.
    EXPECT_EQ(text->explicitParent(), nullptr);

    // Setting a parent makes it explicit, appends the item to the new parent's children and
    // removes it from the old parent's.
    text->setParent(dummy->measure());
    EXPECT_EQ(text->explicitParent(), dummy->measure());
    EXPECT_EQ(dummy->measure()->children().back(), text);
    EXPECT_TRUE(std::find(dummy->segment()->children().begin(), dummy->segment()->children().end(), text)
                == dummy->segment()->children().end());

    // A null parent does not leave the item parentless: it is parked under the dummy, with no
    // explicit parent.
    text->setParent(nullptr);
    EXPECT_EQ(text->parent(), dummy);
    EXPECT_EQ(text->explicitParent(), nullptr);

    text->setParent(dummy->measure());
    // moveToDummy has the same effect as a null parent, even when an explicit parent was set.
    text->moveToDummy();
    EXPECT_EQ(text->parent(), dummy);
    EXPECT_FALSE(text->isParentExplicitlySet());
    // The dummy's own parts keep their explicit parents.
    EXPECT_EQ(dummy->note()->explicitParent(), dummy->chord());
    delete text;
}

TEST(ItemTreeTests, object_is_never_its_own_parent)
{
    auto score = makeTestScore();
    Text* text = Factory::createText(score->rootItem()->dummy()->segment());
    EngravingObject* before = text->parent();
    // Naming the item as its own parent is ignored and the previous parent stays.
    text->setParent(text);
    EXPECT_EQ(text->parent(), before);
    delete text;
}

TEST(ItemTreeTests, destroyed_item_leaves_children_under_dummy)
{
    auto score = makeTestScore();
    compat::DummyElement* dummy = score->rootItem()->dummy();
    Text* outer = Factory::createText(dummy->segment());
    Text* inner = Factory::createText(outer);
    // The constructor parent alone is not explicit; setting it again makes it so.
    inner->setParent(outer);
    ASSERT_TRUE(inner->isParentExplicitlySet());

    delete outer;
    // Deleting the parent re-parks the child under the dummy and clears its explicit flag.
    EXPECT_EQ(inner->parent(), dummy);
    EXPECT_FALSE(inner->isParentExplicitlySet());
    delete inner;
}

// A parent with many children gives them up in any order (a large list leaves holes that are
// closed later): its list never shows a hole and keeps the others in their order.
TEST(ItemTreeTests, children_given_up_in_any_order_leave_the_others_in_order)
{
    struct Case {
        const char* label;
        bool (*leaves)(size_t index);   // which children move away...
        bool newestFirst;               // ...and in which order
    };
    // The cases vary which of the 100 texts move and whether the oldest or the newest moves first.
    const Case cases[] = {
        { "all, oldest first", [](size_t) { return true; }, false },
        { "all, newest first", [](size_t) { return true; }, true },
        { "every third, oldest first", [](size_t i) { return i % 3 == 0; }, false },
        { "all but the first and last", [](size_t i) { return i != 0 && i != 99; }, true },
        { "a few, scattered", [](size_t i) { return i % 40 == 7; }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto score = makeTestScore();
        compat::DummyElement* dummy = score->rootItem()->dummy();
        Segment* from = dummy->segment();
        Measure* to = dummy->measure();
        // The segment already holds children of its own, such as the dummy's chord; they are
        // counted so they can be expected first.
        const size_t before = from->children().size();
        std::vector<Text*> texts;
        for (size_t i = 0; i < 100; ++i) {
            texts.push_back(Factory::createText(from));
        }
        std::vector<Text*> moving;
        // The expected list is the pre-existing children, then each staying text in creation
        // order.
        EngravingObjectList staying(from->children().begin(), from->children().begin() + long(before));
        for (size_t i = 0; i < texts.size(); ++i) {
            if (c.leaves(i)) {
                moving.push_back(texts[i]);
            } else {
                staying.push_back(texts[i]);
            }
        }
        if (c.newestFirst) {
            std::reverse(moving.begin(), moving.end());
        }
        for (size_t i = 0; i < moving.size(); ++i) {
            moving[i]->setParent(to);
            // Half-way the list is asked as layout would between two moves.
            if (i == moving.size() / 2) {
                // Between moves no null entry may show, even while holes are still waiting to be
                // closed.
                EXPECT_EQ(std::count(from->children().begin(), from->children().end(), nullptr), 0);
            }
        }
        // The remaining children must equal the expected list exactly, in order.
        EXPECT_EQ(from->children(), staying);
        for (Text* t : texts) {
            delete t;
        }
        // Deleting every text, moved or not, brings the segment back to its original child count.
        EXPECT_EQ(from->children().size(), before);
    }
}

TEST(ItemTreeTests, copy_is_sibling_without_links_or_children)
{
    auto score = makeTestScore();
    Segment* seg = score->rootItem()->dummy()->segment();
    Text* text = Factory::createText(seg);
    Text* child = Factory::createText(text);
    text->setSelected(true);
    Text* other = Factory::createText(seg);
    // Linking the other text gives both a links list, which the copy must not share.
    other->linkTo(text);
    ASSERT_TRUE(text->links());

    // The copy is a sibling appended last under the same segment, without links, children or
    // selection, and its position is linked to the master.
    Text* copy = Factory::copyText(*text);
    EXPECT_EQ(copy->parent(), seg);
    EXPECT_EQ(seg->children().back(), copy);
    EXPECT_EQ(copy->links(), nullptr);
    EXPECT_TRUE(copy->children().empty());
    EXPECT_FALSE(copy->selected());
    EXPECT_TRUE(copy->getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>());
    delete copy;
    delete child;
    delete other;
    delete text;
}

TEST(ItemTreeTests, get_children_leaves_out_invisible_unless_all)
{
    auto score = makeTestScore();
    Text* text = Factory::createText(score->rootItem()->dummy()->segment());
    // Asking for a left parenthesis creates it as a child of the text.
    text->setHasLeftParenthesis(true);
    ASSERT_TRUE(text->leftParen());
    text->leftParen()->setVisible(false);
    // The invisible parenthesis is left out by VISIBLE_ONLY but returned by ALL.
    EXPECT_TRUE(text->getChildren(ChildrenFilter::VISIBLE_ONLY).empty());
    ASSERT_EQ(text->getChildren(ChildrenFilter::ALL).size(), 1u);
    EXPECT_EQ(text->getChildren(ChildrenFilter::ALL).front(), text->leftParen());
    delete text;
}

TEST(ItemTrackTests, tracks_staves_and_voices)
{
    auto score = makeTestScore(3);
    Text* text = Factory::createText(score->rootItem()->dummy()->segment());
    EXPECT_FALSE(text->hasStaff());
    // With no staff the voice property reads as nidx.
    EXPECT_EQ(text->getProperty(Pid::VOICE).value<size_t>(), orva::nidx);

    text->setStaffIdx(2);
    // Tracks run four per staff: staff 2 starts at track 8, and voice 1 makes it 9.
    EXPECT_EQ(text->track(), 8u);
    text->setVoice(1);
    EXPECT_EQ(text->track(), 9u);
    EXPECT_EQ(text->staffIdx(), 2u);
    EXPECT_EQ(text->voice(), 1u);
    EXPECT_EQ(text->getProperty(Pid::VOICE).value<size_t>(), 1u);
    EXPECT_EQ(text->staff(), score->staff(2));
    EXPECT_EQ(text->part(), score->parts().front());

    // A track outside the score is refused and the old one stays.
    text->setTrack(12);
    // Track 12 would be staff 3 of a three-staff score, so it is refused.
    EXPECT_EQ(text->track(), 9u);

    score->setPaletteMode(true);
    text->setTrack(40);
    // In palette mode any track is taken, even one far outside the score.
    EXPECT_EQ(text->track(), 40u);
    score->setPaletteMode(false);
    text->setTrack(orva::nidx);
    // A track of nidx leaves the item with no staff.
    EXPECT_EQ(text->staff(), nullptr);
    delete text;
}

TEST(ItemTrackTests, z_defaults_to_type_times_hundred)
{
    auto score = makeTestScore();
    Note* note = Factory::createNote(score->rootItem()->dummy()->chord());
    // The default z is the element type's value times 100, so a note gets 2800.
    EXPECT_EQ(note->z(), 2800);
    note->setZ(5);
    EXPECT_EQ(note->z(), 5);
    note->setZ(-1);
    // A negative z does not stick: the property falls back to the type default.
    EXPECT_EQ(note->getProperty(Pid::Z).value<int>(), 2800);
    delete note;
}

TEST(ItemTrackTests, drawing_order_puts_selected_last)
{
    auto score = makeTestScore();
    Segment* seg = score->rootItem()->dummy()->segment();
    Text* a = Factory::createText(seg);
    Text* b = Factory::createText(seg);
    a->setTrack(0);
    b->setTrack(4);
    // Unselected items compare by track, so track 0 draws before track 4.
    EXPECT_TRUE(EngravingItem::elementLessThan(a, b));
    a->setSelected(true);
    // A selected item always sorts after an unselected one, whatever their tracks.
    EXPECT_FALSE(EngravingItem::elementLessThan(a, b));
    EXPECT_TRUE(EngravingItem::elementLessThan(b, a));
    delete a;
    delete b;
}

TEST(ItemTrackTests, tick_follows_explicit_segment_and_measure)
{
    auto score = makeTestScore();
    compat::DummyElement* dummy = score->rootItem()->dummy();
    score->sigmap()->add(0, Fraction(4, 4));
    // The measure starts at three whole notes, the fourth 4/4 bar, but its number is 2, shown as
    // 3.
    dummy->measure()->setTick(Fraction(3, 1));
    dummy->measure()->setNo(2);   // numbered one lower than its place in the meter
    dummy->segment()->setRtick(Fraction(0, 1));
    Text* text = Factory::createText(dummy->segment());
    EXPECT_EQ(text->tick(), Fraction(0, 1)); // no explicit parent yet
    text->setParent(dummy->segment());
    // With the segment explicit, the tick is the measure's tick plus the segment's relative tick
    // of 0.
    EXPECT_EQ(text->tick(), Fraction(3, 1));
    EXPECT_EQ(text->formatBarsAndBeats(), orva::String(u"Measure: 4; Displayed measure: 3; Beat: 1"));
    text->setParent(dummy->measure());
    // Under a measure only one measure number is given, from the measure's own number (2 shown as
    // 3), with no beat.
    EXPECT_EQ(text->formatBarsAndBeats(), orva::String(u"Measure: 3"));
    delete text;
}

// The beat is counted through the time signatures from the item's tick, so items that no
// measure holds (a hairpin under its system, or parked) still have one.
TEST(ItemTrackTests, beat_is_counted_from_the_tick_through_the_time_signatures)
{
    auto score = makeTestScore();
    score->sigmap()->add(0, Fraction(4, 4));
    // Two 4/4 bars, then 6/8 from the start of the third bar at tick 3840.
    score->sigmap()->add(1920 * 2, Fraction(6, 8));
    compat::DummyElement* dummy = score->rootItem()->dummy();
    Hairpin* hairpin = Factory::createHairpin(dummy->segment());

    struct Case {
        Fraction tick;
        Fraction beat;
        const char* label;
    };
    const Case cases[] = {
        { Fraction(0, 1), Fraction(1, 1), "downbeat of the first bar" },
        { Fraction(3, 4), Fraction(4, 1), "fourth quarter" },
        { Fraction(1, 1) + Fraction(1, 8), Fraction(3, 2), "an eighth after the second downbeat" },
        { Fraction(2, 1) + Fraction(3, 8), Fraction(4, 1), "fourth eighth of a 6/8 bar" },
        { Fraction(2, 1) + Fraction(3, 4), Fraction(1, 1), "next 6/8 bar" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The tick is set directly on the hairpin, with no measure involved.
        hairpin->setTick(c.tick);
        EXPECT_EQ(hairpin->beat(), c.beat);
    }
    delete hairpin;
}

TEST(ItemTrackTests, spatium_change_scales_offset)
{
    auto score = makeTestScore();
    Text* text = Factory::createText(score->rootItem()->dummy()->segment());
    text->setOffset(orva::PointF(2.0, 4.0));
    // The offset scales by new over old spatium, 2 / 1, so (2, 4) becomes (4, 8).
    text->spatiumChanged(1.0, 2.0);
    EXPECT_EQ(text->offset(), orva::PointF(4.0, 8.0));
    // A quotient that is not finite resets the offset.
    text->spatiumChanged(0.0, 2.0);
    EXPECT_EQ(text->offset(), orva::PointF(0.0, 0.0));
    delete text;
}

TEST(ItemNavigationTests, segment_element_walks_up_to_the_note)
{
    auto score = makeTestScore();
    compat::DummyElement* dummy = score->rootItem()->dummy();
    Chord* chord = Factory::createChord(dummy->segment());
    chord->setParent(dummy->segment());
    Note* note = Factory::createNote(chord);
    note->setParent(chord);
    chord->add(note);
    Text* text = Factory::createText(note);
    text->setParent(note);
    // From a text on a note, both next and previous segment elements land on that note.
    EXPECT_EQ(text->nextSegmentElement(), note);
    EXPECT_EQ(text->prevSegmentElement(), note);

    // A grace chord's note is passed over.
    chord->setNoteType(NoteType::ACCIACCATURA);
    // Once the chord is a grace chord, nothing is found in either direction from the text.
    EXPECT_EQ(text->nextSegmentElement(), nullptr);
    delete text;
    delete note;
    delete chord;
}
