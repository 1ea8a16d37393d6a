/*
 * Tests how items are linked across a master score and its part score: shared link lists, the
 * choice of main element, lookup by score and staff, whether a property change propagates, unlinks
 * or stops, and how undo restores it. The fixture gives the master and the part two staves each
 * and links each part staff to the master staff at the same index. Each test makes Text or Symbol
 * items on the root item's dummy segment with textIn or the Factory, links them with linkTo, and
 * deletes every item it made before it ends.
 */
#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/text.h"
#include "engraving/dom/editdata.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using orva::PointF;

namespace {
// Appends one new Part holding n new staves; each staff is registered with its part and with the
// score, which SetUp relies on to reach them as part->staff(i).
void addStaves(Score* s, size_t n)
{
    Part* part = new Part(s);
    s->appendPart(part);
    for (size_t i = 0; i < n; ++i) {
        Staff* st = new Staff(part);
        st->setPart(part);
        part->appendStaff(st);
        s->appendStaff(st);
    }
}
}

// A master score and one part score, each with two staves, the staves linked.
class LinkTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        master = makeTestScore(2);
        part = master->createPartScore();
        addStaves(part, 2);
        for (size_t i = 0; i < 2; ++i) {
            part->staff(i)->linkTo(master->staff(i));
        }
    }

    // The Text sits on the score's dummy segment, in no measure, and the caller deletes it. Track
    // 4 lands on staff 1 in these tests, while tracks 0 and 1 share staff 0.
    Text* textIn(Score* s, track_idx_t track)
    {
        Text* t = Factory::createText(s->rootItem()->dummy()->segment());
        t->setTrack(track);
        return t;
    }

    std::unique_ptr<MasterScore> master;
    Score* part = nullptr;
};

TEST_F(LinkTests, link_to_shares_one_list)
{
    Text* a = textIn(master.get(), 0);
    Text* b = textIn(part, 0);
    // b joins a's list, so both report the same list object; a was linked first and stays at its
    // front.
    b->linkTo(a);
    ASSERT_TRUE(a->links());
    EXPECT_EQ(a->links(), b->links());
    EXPECT_EQ(a->links()->size(), 2u);
    EXPECT_EQ(a->links()->front(), a);

    // Linking again or across lists never leaves an object twice or stale.
    b->linkTo(a);
    EXPECT_EQ(a->links()->size(), 2u);
    Text* c = textIn(master.get(), 4);
    Text* d = textIn(part, 4);
    d->linkTo(c);
    // Moving b into c's list takes b out of a's list; a, left alone there, has no list at all
    // afterwards.
    b->linkTo(c);
    EXPECT_EQ(a->links(), nullptr);
    EXPECT_EQ(c->links()->size(), 3u);
    EXPECT_TRUE(c->links()->contains(b));

    // Deleting a member takes it out of its list: three members become two.
    delete d;
    EXPECT_EQ(c->links()->size(), 2u);
    delete b;
    // One member left: the list survives until its last member goes.
    ASSERT_TRUE(c->links());
    EXPECT_EQ(c->links()->size(), 1u);
    delete c;
    delete a;
}

TEST_F(LinkTests, main_element_prefers_master_then_lower_track)
{
    Text* partCopy = textIn(part, 0);
    Text* masterItem = textIn(master.get(), 4);
    masterItem->linkTo(partCopy);
    // The master item is the main element even though it joined the part copy's list rather than
    // the other way round.
    EXPECT_EQ(partCopy->links()->mainElement(), masterItem);
    // With a null argument the test expects false for the main element and true for the part copy.
    EXPECT_FALSE(masterItem->isLinked(nullptr));
    EXPECT_TRUE(partCopy->isLinked(nullptr));
    EXPECT_TRUE(partCopy->isLinked(masterItem));
    EXPECT_FALSE(partCopy->isLinked(partCopy));

    Text* p1 = textIn(part, 4);
    Text* p2 = textIn(part, 0);
    p1->linkTo(p2);
    // Both items are in the part, so the lower track wins: p2 on track 0 beats p1 on track 4.
    EXPECT_EQ(p1->links()->mainElement(), p2);
    delete p1;
    delete p2;
    delete partCopy;
    delete masterItem;
}

TEST_F(LinkTests, find_linked_in_score_and_staff)
{
    Text* a = textIn(master.get(), 4);
    Text* b = textIn(part, 4);
    b->linkTo(a);
    EXPECT_EQ(a->findLinkedInScore(part), b);
    EXPECT_EQ(b->findLinkedInScore(master.get()), a);
    // a is on track 4, staff 1 of the master, so asking for the master's staff 1 returns a itself;
    // the part's staff 0 holds no copy and gives null.
    EXPECT_EQ(a->findLinkedInStaff(master->staff(1)), a);
    EXPECT_EQ(a->findLinkedInStaff(part->staff(1)), b);
    EXPECT_EQ(a->findLinkedInStaff(part->staff(0)), nullptr);

    // A system object on track 0 ignores staves.
    Text* s1 = textIn(master.get(), 0);
    Text* s2 = textIn(part, 0);
    // The system flag is set on the master item only; the lookup still finds the part copy on
    // track 0.
    s1->setSystemFlag(true);
    s2->linkTo(s1);
    EXPECT_EQ(s1->findLinkedInScore(part), s2);
    delete s1;
    delete s2;
    delete a;
    delete b;
}

TEST_F(LinkTests, unlink_with_one_other_dissolves_the_list)
{
    Text* a = textIn(master.get(), 0);
    Text* b = textIn(part, 0);
    b->linkTo(a);
    // With just two members, unlinking one leaves the other alone, so the list goes from both.
    b->unlink();
    EXPECT_EQ(a->links(), nullptr);
    EXPECT_EQ(b->links(), nullptr);
    delete a;
    delete b;
}

TEST_F(LinkTests, position_change_follows_the_link_rules)
{
    Text* m = textIn(master.get(), 0);
    Text* linkedPart = textIn(part, 0);
    Text* unlinkedPart = textIn(part, 0);
    Text* otherStaff = textIn(master.get(), 4);
    linkedPart->linkTo(m);
    unlinkedPart->linkTo(m);
    otherStaff->linkTo(m);
    // This part copy opts out of taking positions from the master.
    unlinkedPart->setProperty(Pid::POSITION_LINKED_TO_MASTER, PropertyValue(false));

    master->startCmd();
    // A master offset change reaches the part copy still linked to the master, but neither the
    // opted-out part copy nor the master copy on another staff.
    m->undoChangeProperty(Pid::OFFSET, PropertyValue(PointF(1.0, 2.0)));
    master->endCmd();
    EXPECT_EQ(m->offset(), PointF(1.0, 2.0));
    EXPECT_EQ(linkedPart->offset(), PointF(1.0, 2.0));
    EXPECT_EQ(unlinkedPart->offset(), PointF());
    EXPECT_EQ(otherStaff->offset(), PointF());

    master->undoStack()->undo(nullptr);
    EXPECT_EQ(m->offset(), PointF());
    EXPECT_EQ(linkedPart->offset(), PointF());

    // The same change made in the part unlinks the part's item instead.
    master->startCmd();
    // Changed in the part, the offset stays local: the item's POSITION_LINKED_TO_MASTER turns
    // false and the master keeps its offset.
    linkedPart->undoChangeProperty(Pid::OFFSET, PropertyValue(PointF(5.0, 5.0)));
    master->endCmd();
    EXPECT_EQ(linkedPart->offset(), PointF(5.0, 5.0));
    EXPECT_FALSE(linkedPart->getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>());
    EXPECT_EQ(m->offset(), PointF());

    // Undo links it again and restores its offset.
    master->undoStack()->undo(nullptr);
    EXPECT_TRUE(linkedPart->getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>());
    EXPECT_EQ(linkedPart->offset(), PointF());

    delete otherStaff;
    delete unlinkedPart;
    delete linkedPart;
    delete m;
}

TEST_F(LinkTests, propagation_table)
{
    Text* m = textIn(master.get(), 0);
    // Track 1 is on the same staff as m on track 0; track 4 is another staff.
    Text* sameStaff = textIn(master.get(), 1);
    Text* otherStaff = textIn(master.get(), 4);
    Text* inPart = textIn(part, 0);
    struct Case {
        const EngravingItem* from;
        const EngravingItem* to;
        Pid pid;
        PropertyPropagation expected;
        const char* label;
    };
    const Case cases[] = {
        { m, sameStaff, Pid::COLOR, PropertyPropagation::PROPAGATE, "colour on the same staff" },
        { m, otherStaff, Pid::COLOR, PropertyPropagation::NONE, "colour on another staff" },
        { m, otherStaff, Pid::VISIBLE, PropertyPropagation::NONE, "visibility on another staff" },
        { m, otherStaff, Pid::Z, PropertyPropagation::PROPAGATE, "appearance on another staff" },
        { m, sameStaff, Pid::BAR_LINE_SPAN, PropertyPropagation::NONE, "bar line span in one score" },
        { m, inPart, Pid::OFFSET, PropertyPropagation::PROPAGATE, "master to part" },
        { inPart, m, Pid::OFFSET, PropertyPropagation::UNLINK, "part to master" },
        { m, inPart, Pid::VOICE, PropertyPropagation::PROPAGATE, "link flag" },
        { m, inPart, Pid::SELECTED, PropertyPropagation::NONE, "group none" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.from->propertyPropagation(c.to, c.pid), c.expected);
    }
    // Only the copy of a system item on the first track passes its changes on.
    otherStaff->setSystemFlag(true);
    // otherStaff is on track 4, so its system flag does not let it pass the offset on; m on track
    // 0 does once flagged.
    EXPECT_EQ(otherStaff->propertyPropagation(inPart, Pid::OFFSET), PropertyPropagation::NONE);
    m->setSystemFlag(true);
    EXPECT_EQ(m->propertyPropagation(inPart, Pid::OFFSET), PropertyPropagation::PROPAGATE);
    delete m;
    delete sameStaff;
    delete otherStaff;
    delete inPart;
}

TEST_F(LinkTests, voice_assignment_first_moves_to_voice_zero)
{
    Text* m = textIn(master.get(), 2);
    master->startCmd();
    // Setting the assignment to all voices of the staff moves the item from track 2 to track 0,
    // and undo puts it back on track 2.
    m->undoChangeProperty(Pid::VOICE_ASSIGNMENT, PropertyValue(VoiceAssignment::ALL_VOICE_IN_STAFF));
    master->endCmd();
    EXPECT_EQ(m->track(), 0u);
    master->undoStack()->undo(nullptr);
    EXPECT_EQ(m->track(), 2u);
    delete m;
}

TEST_F(LinkTests, drag_end_passes_the_new_offset_to_linked_copies)
{
    Symbol* m = Factory::createSymbol(master->rootItem()->dummy()->segment());
    Symbol* p = Factory::createSymbol(part->rootItem()->dummy()->segment());
    m->setTrack(0);
    p->setTrack(0);
    p->linkTo(m);
    EditData ed;
    master->startCmd();
    m->startDrag(ed);
    // The drag moves m by (2, 1); endDrag hands that offset to the linked part copy inside the
    // open command, so one undo resets both.
    ed.stepDelta = PointF(2.0, 1.0);
    m->drag(ed);
    m->endDrag(ed);
    master->endCmd();
    EXPECT_EQ(p->offset(), PointF(2.0, 1.0));
    master->undoStack()->undo(nullptr);
    EXPECT_EQ(m->offset(), PointF());
    EXPECT_EQ(p->offset(), PointF());
    delete p;
    delete m;
}
