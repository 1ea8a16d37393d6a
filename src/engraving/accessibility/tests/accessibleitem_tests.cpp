// Accessibility objects of score items: names, staff announcements, focus, states and
// rectangles, with a recording accessibility controller in the score's context.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "global/modularity/ioc.h"

#include "engraving/accessibility/accessibleroot.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

using namespace tes::engraving;
using orva::accessibility::IAccessible;

namespace {
// Records the set of currently registered objects, so tests can check who registered and that
// destruction empties the set; it offers no root object and ignores announcements.
class RecordingAccessibilityController : public orva::accessibility::IAccessibilityController
{
public:
    void registerAccessible(IAccessible* item) override { registered.insert(item); }
    void unregisterAccessible(IAccessible* item) override { registered.erase(item); }
    const IAccessible* accessibleRoot() const override { return nullptr; }
    void announce(const QString&) override {}

    std::set<IAccessible*> registered;
};

// A two-measure piano score in a context of its own with the recording controller.
class AccessibleItemTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a context id of its own.
        static int s_nextId = 27400;
        m_ctx = std::make_shared<ivra::modularity::Context>();
        m_ctx->id = s_nextId++;
        // Every object of this score finds this recording controller through the context.
        ivra::modularity::ioc(m_ctx)->registerService(
            "accessibility_tests", orva::accessibility::IAccessibilityController::modularity_interfaceInfo(), m_controller);
        m_score = layouttests::PianoScoreBuilder::build({ .measures = 2, .titleFrame = false });
        // Set after the build; objects look up their context only when first needed, so they find
        // this one.
        m_score->setIocContext(m_ctx);
        m_score->parts().front()->setPartName(u"Piano");
    }

    void TearDown() override
    {
        // The score goes first, so its objects can still reach the controller to unregister before
        // the context is removed.
        m_score.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    //! The root object, registered now that the score has its context.
    AccessibleRoot* root() const
    {
        auto* r = dynamic_cast<AccessibleRoot*>(m_score->rootItem()->accessible().get());
        if (r) {
            // setup does nothing for a root that is already registered.
            r->setup();
        }
        return r;
    }

    //! The first chord-rest of a staff in a measure, with its accessibility object.
    AccessibleItem* itemOn(size_t measureIdx, size_t staffIdx) const
    {
        Measure* m = m_score->firstMeasure();
        for (size_t i = 0; i < measureIdx; ++i) {
            m = m->nextMeasure();
        }
        Segment* s = m->first(SegmentType::ChordRest);
        // Index staffIdx * kVoices is the first voice's track on that staff: 0 for the upper staff
        // and kVoices for the lower one.
        EngravingItem* e = s->element(staffIdx * kVoices);
        // Set up here, so registration follows AccessibleItem::enabled as it stands at this call.
        e->setupAccessible();
        return e->accessible().get();
    }

    std::shared_ptr<RecordingAccessibilityController> m_controller = std::make_shared<RecordingAccessibilityController>();
    ivra::modularity::ContextPtr m_ctx;
    std::unique_ptr<MasterScore> m_score;
};
}

TEST_F(AccessibleItemTests, objects_register_with_the_controller_of_their_score_and_not_while_switched_off)
{
    AccessibleRoot* r = root();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->registered());
    EXPECT_EQ(r->accessibleRole(), IAccessible::Role::Panel);

    AccessibleItem::enabled = false; // as while the palette score is built
    // Made with the switch off, so this object never registers.
    AccessibleItem* off = itemOn(0, 1);
    AccessibleItem::enabled = true;
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->registered());
    EXPECT_FALSE(m_controller->registered.count(off));

    AccessibleItem* on = itemOn(0, 0);
    EXPECT_TRUE(on->registered());
    EXPECT_TRUE(m_controller->registered.count(on));

    // Destroyed with its item: unregistered.
    m_score.reset();
    // Every registered object, the root included, left the controller's set with the score.
    EXPECT_TRUE(m_controller->registered.empty());
}

TEST_F(AccessibleItemTests, states_need_registration_and_an_enabled_root)
{
    AccessibleRoot* r = root();
    AccessibleItem* item = itemOn(0, 0);
    // The item is registered, but its root is still disabled.
    EXPECT_FALSE(item->accessibleState(IAccessible::State::Enabled)); // root disabled
    r->setEnabled(true);
    EXPECT_TRUE(item->accessibleState(IAccessible::State::Enabled));
    EXPECT_FALSE(item->accessibleState(IAccessible::State::Focused));

    // Focus set through setState goes to the root without a staff announcement.
    item->setState(IAccessible::State::Focused, true);
    EXPECT_EQ(r->focusedElement(), item);
    EXPECT_TRUE(item->accessibleState(IAccessible::State::Focused));

    // No screen mapping yet: no rectangle; with one, the item's measure is reported.
    EXPECT_TRUE(item->accessibleRect().isNull());
    r->setMapToScreenFunc([](const orva::RectF& rc) { return rc.translated(1000, 2000); });
    // The reported x is the measure's x shifted by the mapping, not the chord-rest's own x.
    EXPECT_EQ(item->accessibleRect().x(), 1000 + static_cast<int>(item->element()->findMeasure()->canvasPos().x()));

    AccessibleItem::enabled = false;
    AccessibleItem* unregistered = itemOn(1, 1);
    AccessibleItem::enabled = true;
    // Registration is checked first, so even an enabled root gives no state here.
    EXPECT_FALSE(unregistered->accessibleState(IAccessible::State::Enabled));
    EXPECT_TRUE(unregistered->accessibleRect().isNull());
}

TEST_F(AccessibleItemTests, focus_announces_the_staff_only_when_it_changes)
{
    AccessibleRoot* r = root();
    AccessibleItem* upper1 = itemOn(0, 0);
    AccessibleItem* upper2 = itemOn(1, 0);
    AccessibleItem* lower = itemOn(0, 1);

    r->setFocusedElement(upper1); // disabled: nothing happens
    EXPECT_EQ(r->focusedElement(), nullptr);

    r->setEnabled(true);
    r->setFocusedElement(upper1);
    // There is no previous focus, so the staff is announced.
    EXPECT_EQ(r->staffInfo(), QString("Staff 1 (Piano)"));
    r->setFocusedElement(upper2);
    // Same staff as the previous focus, so the staff info is empty.
    EXPECT_TRUE(r->staffInfo().isEmpty());
    r->setFocusedElement(lower);
    EXPECT_EQ(r->staffInfo(), QString("Staff 2 (Piano)"));
    r->setFocusedElement(upper1, false);
    // Without voicing, the staff info is cleared even though the staff changed.
    EXPECT_TRUE(r->staffInfo().isEmpty());
}

// A renamed selected item tells the root, which forgets the staff it announced so that the
// new name is read out whole.
TEST_F(AccessibleItemTests, a_selected_item_whose_name_changes_tells_the_root)
{
    AccessibleRoot* r = root();
    r->setEnabled(true);
    AccessibleItem* item = itemOn(0, 0);
    r->setFocusedElement(item);
    ASSERT_EQ(r->staffInfo(), QString("Staff 1 (Piano)"));

    item->element()->notifyAboutNameChanged(); // not selected: nothing is told
    EXPECT_EQ(r->staffInfo(), QString("Staff 1 (Piano)"));

    item->element()->setSelected(true);
    item->element()->notifyAboutNameChanged();
    // Telling the root cleared its staff info.
    EXPECT_TRUE(r->staffInfo().isEmpty());
}

TEST_F(AccessibleItemTests, a_staff_name_with_a_place_marker_stays_intact_in_the_name)
{
    AccessibleRoot* r = root();
    r->setEnabled(true);
    m_score->parts().front()->setPartName(u"Horn %2");
    AccessibleItem* item = itemOn(0, 0);
    r->setFocusedElement(item);
    // The one-pass substitution in updateStaffInfo keeps the marker.
    ASSERT_EQ(r->staffInfo(), QString("Staff 1 (Horn %2)"));

    const QString name = item->accessibleName();
    // The "; " after the staff became ", " through accessibleReadable.
    EXPECT_TRUE(name.startsWith("Staff 1 (Horn %2), ")) << name.toStdString();
    EXPECT_FALSE(name.contains(':'));
    EXPECT_FALSE(name.contains(';'));

    item->element()->setVisible(false);
    // A hidden item adds " invisible" after its own info.
    EXPECT_TRUE(item->accessibleName().contains(" invisible")) << item->accessibleName().toStdString();
}

// An item without a parent (a copy lifted out of the score) does not belong to the score's
// screen-reader root: it is not part of the score's range selection, hears no staff
// announcement and reports no state.
TEST_F(AccessibleItemTests, an_item_outside_the_score_takes_no_part_in_the_scores_selection)
{
    AccessibleRoot* r = root();
    r->setEnabled(true);
    AccessibleItem* inScore = itemOn(0, 0);
    r->setFocusedElement(inScore);
    ASSERT_FALSE(r->staffInfo().isEmpty());
    Measure* first = m_score->firstMeasure();
    // staffStart 0 and staffEnd 2 cover both staves across the two measures.
    m_score->selection().setRange(first->first(SegmentType::ChordRest), first->nextMeasure()->last(), 0, 2);
    ASSERT_TRUE(inScore->accessibleName().endsWith(", selected"));

    std::unique_ptr<EngravingItem> loose(inScore->element()->clone());
    // Without a parent, the object's root is the dummy's root rather than the score's.
    loose->setParent(nullptr);
    auto acc = std::make_shared<AccessibleItem>(loose.get(), IAccessible::Role::ElementOnScore);
    acc->setup();
    EXPECT_NE(acc->accessibleRoot(), r);
    const QString name = acc->accessibleName();
    EXPECT_FALSE(name.contains("selected")) << name.toStdString();
    // The staff info belongs to the score's root, so the loose item's name does not carry it.
    EXPECT_FALSE(name.contains("Staff 1")) << name.toStdString();
    EXPECT_FALSE(acc->accessibleDescription().startsWith("Range selection")) << acc->accessibleDescription().toStdString();
    // Its root is not the enabled score root, so it reports no state.
    EXPECT_FALSE(acc->accessibleState(IAccessible::State::Enabled));
}

TEST_F(AccessibleItemTests, a_range_over_both_staves_names_them_and_marks_items_selected)
{
    AccessibleRoot* r = root();
    AccessibleItem* item = itemOn(0, 0);
    // With no range yet, names do not end in ", selected".
    EXPECT_FALSE(r->isRangeSelection());
    EXPECT_FALSE(item->accessibleName().contains("selected"));

    Measure* first = m_score->firstMeasure();
    m_score->selection().setRange(first->first(SegmentType::ChordRest), first->nextMeasure()->last(), 0, 2);
    ASSERT_TRUE(r->isRangeSelection());
    const QString info = r->rangeSelectionInfo();
    EXPECT_TRUE(info.startsWith("Range selection starts ")) << info.toStdString();
    EXPECT_TRUE(info.contains("Staff 1 (Piano)")) << info.toStdString();
    EXPECT_TRUE(info.contains("Staff 2 (Piano)")) << info.toStdString();
    EXPECT_TRUE(item->accessibleName().endsWith(", selected")) << item->accessibleName().toStdString();
    EXPECT_FALSE(item->accessibleDescription().contains(':'));

    // Only staff index 1 is selected: a single staff, so the description names no staff.
    m_score->selection().setRange(first->first(SegmentType::ChordRest), first->nextMeasure()->last(), 1, 2);
    EXPECT_FALSE(r->rangeSelectionInfo().contains("Staff"));
}

// Screen readers follow the selection: the last selected item becomes the focused object of
// its score's root, which announces the staff against whatever either root had in focus.
TEST_F(AccessibleItemTests, selecting_an_item_focuses_it_on_its_root)
{
    AccessibleRoot* r = root();
    AccessibleItem* upper1 = itemOn(0, 0);
    AccessibleItem* upper2 = itemOn(1, 0);
    AccessibleItem* lower = itemOn(0, 1);

    m_score->select(upper1->element(), SelectType::SINGLE, 0);
    EXPECT_EQ(r->focusedElement(), nullptr) << "a disabled root takes no focus";

    r->setEnabled(true);
    m_score->select(upper1->element(), SelectType::SINGLE, 0);
    EXPECT_EQ(r->focusedElement(), upper1);
    EXPECT_EQ(r->staffInfo(), QString("Staff 1 (Piano)"));
    m_score->select(lower->element(), SelectType::ADD, 0);
    EXPECT_EQ(r->focusedElement(), lower) << "the last item of a list";
    EXPECT_EQ(r->staffInfo(), QString("Staff 2 (Piano)"));

    // The root of the items not placed yet loses its focus to the selected item.
    m_score->select(upper1->element(), SelectType::SINGLE, 0);
    // The dummy's root item gets an object of its own, which is then enabled so that it can hold a
    // focus.
    EngravingItem* dummyRootItem = m_score->rootItem()->dummy()->rootItem();
    dummyRootItem->setupAccessible();
    auto* dummyRoot = dynamic_cast<AccessibleRoot*>(dummyRootItem->accessible().get());
    ASSERT_TRUE(dummyRoot);
    dummyRoot->setEnabled(true);
    // The dummy root now holds the lower-staff item as its focus.
    dummyRoot->setFocusedElement(lower);
    m_score->select(upper2->element(), SelectType::SINGLE, 0);
    EXPECT_EQ(r->focusedElement(), upper2);
    EXPECT_EQ(dummyRoot->focusedElement(), nullptr);
    EXPECT_EQ(r->staffInfo(), QString("Staff 1 (Piano)")) << "announced against the other root's staff 2";

    m_score->select(nullptr, SelectType::SINGLE, 0);
    EXPECT_EQ(r->focusedElement(), upper2) << "nothing selected: the focus stays";
}
