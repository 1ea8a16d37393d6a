// Frames: horizontal, vertical, text and fretboard-diagram frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engraving/style/style.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/image.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/text.h"
#include "engraving/dom/vbox.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Fixture with helpers that add frames to the score's measure list and make layout breaks.
class FramesTests : public tests::ItemTestScoreFixture
{
protected:
    template<typename Box>
    Box* appendFrame()
    {
        Box* b = new Box(dummy->system());
        b->setScore(score.get());
        // The tick is taken before appending, so the frame starts where the last measure ends, or
        // at 0 in an empty score.
        b->setTick(score->lastMeasure() ? score->lastMeasure()->endTick() : Fraction(0, 1));
        score->measures()->append(b);
        return b;
    }

    LayoutBreak* makeBreak(MeasureBase* mb, LayoutBreakType t)
    {
        // The break gets mb as its parent. It stays with the caller until it is dropped somewhere.
        LayoutBreak* lb = Factory::createLayoutBreak(mb);
        lb->setLayoutBreakType(t);
        return lb;
    }
};
}

TEST_F(FramesTests, new_frames_take_their_kinds_sizes_and_a_vertical_frame_ends_its_system)
{
    // One measure first, so no frame below is at the start of the score.
    tests::appendTestMeasures(score.get(), 1);
    HBox* h = appendFrame<HBox>();
    VBox* v = appendFrame<VBox>();
    TBox* t = appendFrame<TBox>();
    FBox* f = appendFrame<FBox>();
    // Defaults: a horizontal frame is 5 spatium wide, vertical and fret frames are 10 high, a text
    // frame 1.
    EXPECT_EQ(h->boxWidth(), Spatium(5.0));
    EXPECT_EQ(v->boxHeight(), Spatium(10.0));
    EXPECT_EQ(t->boxHeight(), Spatium(1.0));
    EXPECT_EQ(f->boxHeight(), Spatium(10.0));
    EXPECT_FALSE(h->lineBreak());
    // Vertical and text frames end their system; a horizontal frame does not.
    EXPECT_TRUE(v->lineBreak());
    EXPECT_TRUE(t->lineBreak());
    EXPECT_EQ(h->getProperty(Pid::TOP_GAP).value<Spatium>(), Spatium(0.0));
    EXPECT_EQ(v->getProperty(Pid::TOP_GAP), score->style().value(Sid::systemFrameDistance));
    // A fret frame is excluded from parts and its position is not linked to the main score.
    EXPECT_TRUE(f->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>());
    EXPECT_FALSE(f->getProperty(Pid::POSITION_LINKED_TO_MASTER).value<bool>());
}

TEST_F(FramesTests, the_title_frame_ignores_the_spatium_and_old_horizontal_frames_do_not_autosize)
{
    // Added before any measure, so it is the title frame; the one added after the measure is not.
    VBox* title = appendFrame<VBox>();
    tests::appendTestMeasures(score.get(), 1);
    VBox* later = appendFrame<VBox>();
    HBox* h = appendFrame<HBox>();
    EXPECT_TRUE(title->isTitleFrame());
    EXPECT_FALSE(later->isTitleFrame());
    EXPECT_FALSE(title->propertyDefault(Pid::SIZE_IS_SPATIUM_DEPENDENT).value<bool>());
    EXPECT_TRUE(later->propertyDefault(Pid::SIZE_IS_SPATIUM_DEPENDENT).value<bool>());

    // Horizontal frames auto-size at file version 302 but not at 301. Vertical frames auto-size at
    // 301.
    score->setMscVersion(301);
    EXPECT_FALSE(h->getProperty(Pid::BOX_AUTO_SIZE).value<bool>());
    EXPECT_TRUE(later->getProperty(Pid::BOX_AUTO_SIZE).value<bool>());
    score->setMscVersion(302);
    EXPECT_TRUE(h->getProperty(Pid::BOX_AUTO_SIZE).value<bool>());
}

TEST_F(FramesTests, a_vertical_frame_grip_leaves_autosize_and_snaps_to_the_raster)
{
    VBox* v = appendFrame<VBox>();
    // The bounding box is set to 4 spatium high before the grip drag starts.
    v->mutldata()->setBbox(0.0, 0.0, 100.0, 4.0 * v->spatium());
    EditData ed;
    ed.curGrip = Grip::START;
    v->startDragGrip(ed);
    // Starting a grip drag turns auto-size off and takes the height from the bounding box, which
    // gives 4.0.
    EXPECT_FALSE(v->isAutoSizeEnabled());
    EXPECT_DOUBLE_EQ(v->boxHeight().val(), 4.0);

    // The raster is a static shared by all tests, so the old value is put back at the end.
    const int oldRaster = Quenor::_vRaster;
    Quenor::_vRaster = 2;
    ed.vRasterSnap = true;
    ed.delta = PointF(0.0, 0.3 * v->spatium());
    v->dragGrip(ed);
    // A raster of 2 gives steps of half a spatium: 4.0 + 0.3 = 4.3 lands on 4.5.
    EXPECT_DOUBLE_EQ(v->boxHeight().val(), 4.5);
    Quenor::_vRaster = oldRaster;
}

TEST_F(FramesTests, nested_horizontal_frames_move_sideways_within_their_parent)
{
    VBox* v = appendFrame<VBox>();
    // The parent is 1000 wide with a right margin of 1; the nested frame is 200 wide.
    v->mutldata()->setBbox(0.0, 0.0, 1000.0, 100.0);
    v->setRightMargin(1.0);
    HBox* nested = new HBox(dummy->system());
    nested->setParent(v);
    v->add(nested);
    nested->mutldata()->setBbox(0.0, 0.0, 200.0, 100.0);
    EXPECT_TRUE(nested->isMovable());

    EditData ed;
    ed.delta = PointF(-50.0, 30.0);
    nested->drag(ed);
    // A leftward drag stops at the left edge, and the vertical part of the delta is ignored, so
    // the offset stays at 0.
    EXPECT_EQ(nested->offset(), PointF(0.0, 0.0));
    ed.delta = PointF(5000.0, 0.0);
    nested->drag(ed);
    // The rightward drag stops at 1000 - 200 = 800, less the right margin of 1 converted with
    // kDpmm.
    EXPECT_DOUBLE_EQ(nested->offset().x(), 800.0 - MStyle::kDpmm);

    HBox* top = appendFrame<HBox>();
    // A frame at the top level of the score is not movable, and its drag returns an empty
    // rectangle.
    EXPECT_FALSE(top->isMovable());
    EXPECT_TRUE(top->drag(ed).isNull());
}

TEST_F(FramesTests, frames_accept_texts_breaks_symbols_images_and_frame_actions_only)
{
    HBox* h = appendFrame<HBox>();
    VBox* v = appendFrame<VBox>();
    struct Case {
        EngravingItem* item;
        bool onHBox;
        bool onVBox;
    };
    auto text = std::unique_ptr<Text>(Factory::createText(dummy));
    auto sym = std::make_unique<Symbol>(dummy, ElementFlags());
    auto staffSym = std::make_unique<Symbol>(dummy, ElementFlag::ON_STAFF);
    auto brk = std::unique_ptr<LayoutBreak>(makeBreak(v, LayoutBreakType::PAGE));
    auto vframe = std::make_unique<ActionIcon>(dummy);
    vframe->setActionType(ActionIconType::VFRAME);
    auto beam = std::make_unique<ActionIcon>(dummy);
    beam->setActionType(ActionIconType::BEAM_AUTO);
    auto undefinedIcon = std::make_unique<ActionIcon>(dummy);
    // Columns: the dropped item, then whether a horizontal and a vertical frame accept it. Symbols
    // attached to a staff, icons for other actions, and icons with no action are refused.
    const std::vector<Case> cases = {
        { text.get(), true, true },
        { sym.get(), true, true },
        { staffSym.get(), false, false },
        { brk.get(), true, true },
        { vframe.get(), true, true },
        { beam.get(), false, false },
        { undefinedIcon.get(), false, false },
    };
    for (const Case& c : cases) {
        EditData ed;
        ed.dropElement = c.item;
        EXPECT_EQ(h->acceptDrop(ed), c.onHBox) << c.item->typeName();
        EXPECT_EQ(v->acceptDrop(ed), c.onVBox) << c.item->typeName();
    }
}

TEST_F(FramesTests, breaks_dropped_on_a_frame_that_already_breaks_are_merged_not_lost)
{
    tests::appendTestMeasures(score.get(), 1);
    VBox* v = appendFrame<VBox>();
    EditData ed;

    // A line break on a vertical frame: it ends its system already.
    score->startCmd();
    ed.dropElement = makeBreak(v, LayoutBreakType::LINE);
    // The vertical frame already ends its system, so the line break is refused and nothing is
    // added.
    EXPECT_EQ(v->drop(ed), nullptr);
    score->endCmd();
    EXPECT_TRUE(v->el().empty());

    // A page break on a frame without break item goes in.
    HBox* h = appendFrame<HBox>();
    score->startCmd();
    ed.dropElement = makeBreak(h, LayoutBreakType::PAGE);
    EXPECT_NE(h->drop(ed), nullptr);
    score->endCmd();
    ASSERT_EQ(h->el().size(), 1u);
    EXPECT_TRUE(h->pageBreak());

    // A section break replaces the page break.
    score->startCmd();
    ed.dropElement = makeBreak(h, LayoutBreakType::SECTION);
    h->drop(ed);
    score->endCmd();
    // Still one element: the section break took the page break's place instead of sitting beside
    // it.
    ASSERT_EQ(h->el().size(), 1u);
    EXPECT_TRUE(static_cast<LayoutBreak*>(h->el().front())->isSectionBreak());
    EXPECT_FALSE(h->pageBreak());
    EXPECT_TRUE(h->sectionBreak());

    // One undo step gives the page break back.
    score->undoStack()->undo(nullptr);
    ASSERT_EQ(h->el().size(), 1u);
    EXPECT_TRUE(h->pageBreak());
    EXPECT_FALSE(h->sectionBreak());
}

TEST_F(FramesTests, a_text_frame_always_has_its_own_text)
{
    TBox* t = appendFrame<TBox>();
    Text* original = t->text();
    ASSERT_TRUE(original);
    EXPECT_EQ(original->textStyleType(), TextStyleType::FRAME);
    EXPECT_EQ(original->explicitParent(), t);
    // A text frame has no grips.
    EXPECT_EQ(t->gripsCount(), 0);

    // Removing the text makes the frame create a new one in its place.
    t->remove(original);
    Text* standby = t->text();
    ASSERT_TRUE(standby);
    EXPECT_NE(standby, original);
    // Undoing the removal puts the old text back and the stand-by text goes.
    t->add(original);
    EXPECT_EQ(t->text(), original);

    original->setXmlText(u"Words");
    // The clone gets its own text with the same content. Changing the copy's text leaves the
    // original alone.
    std::unique_ptr<TBox> copy(t->clone());
    ASSERT_TRUE(copy->text());
    EXPECT_NE(copy->text(), original);
    EXPECT_EQ(copy->text()->xmlText(), String(u"Words"));
    copy->text()->setXmlText(u"Other");
    EXPECT_EQ(original->xmlText(), String(u"Words"));
}

namespace {
FretDiagram* makeDiagram(Segment* parent, const char16_t* name, std::vector<std::unique_ptr<Harmony> >& harmonies)
{
    // The diagram owns the chord symbol it makes from the name.
    FretDiagram* d = new FretDiagram(parent);
    d->setHarmony(String(name));
    // Frames order diagrams by the rendered chord name; without a renderer, render it here.
    d->harmony()->mutldata()->renderItemList.push_back(new TextSegment(String(name), draw::Font(), 0.0, 0.0));
    static_cast<void>(harmonies);
    return d;
}
}

TEST_F(FramesTests, diagram_order_is_written_by_name_keeping_unlisted_diagrams_in_order)
{
    FBox* f = appendFrame<FBox>();
    std::vector<std::unique_ptr<Harmony> > harmonies;
    for (const char16_t* n : { u"Am", u"Dm", u"G7", u"C", u"E" }) {
        f->add(makeDiagram(dummy->segment(), n, harmonies));
    }
    ASSERT_EQ(f->el().size(), 5u);
    // Added diagrams lose their track and staff flag, so they are tied to no staff.
    EXPECT_EQ(f->el().front()->track(), orva::nidx);
    EXPECT_FALSE(f->el().front()->flag(ElementFlag::ON_STAFF));

    EXPECT_TRUE(f->setProperty(Pid::FRET_FRAME_DIAGRAMS_ORDER, String(u"Dm,G7")));
    // The stored order lists the named diagrams first, then the rest in their previous order.
    EXPECT_EQ(f->getProperty(Pid::FRET_FRAME_DIAGRAMS_ORDER).value<String>(), String(u"Dm,G7,Am,C,E"));
    // G7 gives 2, an empty name 0, and a name with no diagram -1.
    EXPECT_EQ(f->computeInsertionIdx(u"G7"), 2);
    EXPECT_EQ(f->computeInsertionIdx(String()), 0);
    EXPECT_EQ(f->computeInsertionIdx(u"F#"), -1);
}

// Reordering by name keeps equal ranks in their previous order: repeated names and all the
// unlisted diagrams. Forty diagrams, so that a sort that is not stable would show it.
TEST_F(FramesTests, reordering_diagrams_by_name_keeps_equal_ranks_in_their_previous_order)
{
    // Eight names, with C and Am each appearing twice, repeated five times to make forty diagrams.
    const char16_t* names[] = { u"Am", u"C", u"E", u"G7", u"C", u"Dm", u"Am", u"F" };
    struct Case {
        const char16_t* order;
        std::vector<String> ranks; // names in rank order; all others rank last
    };
    // In "F,Nothing,E", a name with no diagram is skipped, giving the five F diagrams, then the
    // five E diagrams, then the other thirty in their old order. An empty order leaves the list
    // unchanged.
    const Case cases[] = {
        { u"C,Am", { u"C", u"Am" } },
        { u"F,Nothing,E", { u"F", u"E" } },
        { u"", {} },
        { u"Dm", { u"Dm" } },
    };
    for (const Case& c : cases) {
        // A new frame for each case, so one reorder never starts from another's result.
        FBox* f = appendFrame<FBox>();
        std::vector<std::unique_ptr<Harmony> > harmonies;
        for (int i = 0; i < 40; ++i) {
            f->add(makeDiagram(dummy->segment(), names[i % 8], harmonies));
        }
        const std::vector<EngravingItem*> before(f->el().begin(), f->el().end());
        auto nameOf = [](const EngravingItem* e) { return static_cast<const FretDiagram*>(e)->harmonyDisplayText(); };
        // The expected list is every diagram of each ranked name in its previous order, followed
        // by all the unranked diagrams in their previous order.
        std::vector<EngravingItem*> expected;
        for (const String& rank : c.ranks) {
            for (EngravingItem* e : before) {
                if (nameOf(e) == rank) {
                    expected.push_back(e);
                }
            }
        }
        for (EngravingItem* e : before) {
            if (std::find(c.ranks.begin(), c.ranks.end(), nameOf(e)) == c.ranks.end()) {
                expected.push_back(e);
            }
        }

        f->reorderElements(String(c.order).split(u","));
        const std::vector<EngravingItem*> after(f->el().begin(), f->el().end());
        EXPECT_EQ(after, expected) << "order \"" << String(c.order).toStdString() << "\"";
    }
}

TEST_F(FramesTests, fret_frame_margins_read_only_on_their_aligned_side)
{
    FBox* f = appendFrame<FBox>();
    // A fret frame reports no margins at first.
    EXPECT_FALSE(f->getProperty(Pid::LEFT_MARGIN).isValid());
    EXPECT_FALSE(f->getProperty(Pid::RIGHT_MARGIN).isValid());
    f->setLeftMargin(3.0);
    f->setProperty(Pid::FRET_FRAME_HORIZONTAL_ALIGN, static_cast<int>(AlignH::LEFT));
    // Once the frame is aligned left, the left margin reads 0.0, not the 3.0 set directly, and the
    // right margin stays unset.
    EXPECT_EQ(f->getProperty(Pid::LEFT_MARGIN).value<double>(), 0.0);
    EXPECT_FALSE(f->getProperty(Pid::RIGHT_MARGIN).isValid());
}

TEST_F(FramesTests, adding_a_diagram_to_a_fret_frame_undoes_and_redoes_at_its_index)
{
    FBox* f = appendFrame<FBox>();
    std::vector<std::unique_ptr<Harmony> > harmonies;
    f->add(makeDiagram(dummy->segment(), u"Am", harmonies));
    f->add(makeDiagram(dummy->segment(), u"C", harmonies));
    FretDiagram* g = makeDiagram(dummy->segment(), u"G", harmonies);
    // g has the frame as its parent but is not in the frame; the undo command inserts it.
    g->setParent(f);

    // Inserts at index 1. Redo after undo puts it back at the same index, and undoing a removal
    // does the same.
    AddFretDiagramToFretBox add(g, 1);
    add.redo(nullptr);
    EXPECT_EQ(f->diagramsOrder(), StringList({ u"Am", u"G", u"C" }));
    add.undo(nullptr);
    EXPECT_EQ(f->diagramsOrder(), StringList({ u"Am", u"C" }));
    add.redo(nullptr);
    EXPECT_EQ(f->diagramsOrder(), StringList({ u"Am", u"G", u"C" }));

    RemoveFretDiagramFromFretBox remove(g);
    remove.redo(nullptr);
    EXPECT_EQ(f->diagramsOrder(), StringList({ u"Am", u"C" }));
    remove.undo(nullptr);
    EXPECT_EQ(f->diagramsOrder(), StringList({ u"Am", u"G", u"C" }));
}

TEST_F(FramesTests, a_fret_frame_builds_one_diagram_per_distinct_standard_chord_name)
{
    std::vector<Measure*> ms = tests::appendTestMeasures(score.get(), 1);
    ms.front()->createStaves(score->nstaves() - 1);
    struct ChordName {
        Fraction rtick;
        const char16_t* name;
        HarmonyType type;
    };
    // Case counts; a Roman-numeral symbol gives no diagram.
    const ChordName chords[] = {
        { Fraction(0, 4), u"C", HarmonyType::STANDARD }, { Fraction(1, 4), u"C", HarmonyType::STANDARD },
        { Fraction(2, 4), u"c", HarmonyType::STANDARD }, { Fraction(3, 4), u"IV", HarmonyType::ROMAN },
    };
    for (const ChordName& c : chords) {
        Segment* s = ms.front()->getSegmentR(SegmentType::ChordRest, c.rtick);
        Harmony* h = Factory::createHarmony(s);
        h->setTrack(0);
        h->setHarmonyType(c.type);
        h->setHarmony(String(c.name));
        // Each symbol is given a rendered name, because the frame builds its diagrams from that
        // text.
        h->mutldata()->renderItemList.push_back(new TextSegment(String(c.name), draw::Font(), 0.0, 0.0));
        s->add(h);
    }
    FBox* f = appendFrame<FBox>();
    f->init();
    // The duplicate C merges, lower-case c stays distinct, and the Roman numeral gives no diagram,
    // so there are two.
    EXPECT_EQ(f->defaultOrder(), StringList({ u"C", u"c" }));
    EXPECT_EQ(f->el().size(), 2u);
}
