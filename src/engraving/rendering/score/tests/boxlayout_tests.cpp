// Frame layout: horizontal frames in a system, text frames and fretboard-diagram
// frames, on frames built in code.

#include <gtest/gtest.h>

#include <memory>

#include "draw/types/fontmetrics.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/text.h"
#include "engraving/dom/vbox.h"
#include "engraving/style/style.h"

#include "engraving/rendering/score/boxlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
// Fixture for frame layout. Each test gets a fresh MasterScore with one page and one system whose
// bounding box is 5000 wide and 800 tall. The tests compare against these numbers: a text frame
// fills the 5000 width, and a horizontal frame spans the 800 height.
class BoxLayoutTests : public layouttests::LayoutTestScore
{
protected:
    // Order matters here. The page is created under the root item and listed in the score's pages
    // before the system is created on it. The system is then listed both in the score and on the
    // page, so a box appended to it has a full parent chain.
    void SetUp() override
    {
        score = std::make_unique<MasterScore>();
        prepare(score.get());
        Page* page = Factory::createPage(score->rootItem());
        score->pages().push_back(page);
        system = Factory::createSystem(page);
        score->systems().push_back(system);
        page->appendSystem(system);
        // Fixed system size that later expectations read back: width 5000 and height 800, with the
        // origin at 0,0.
        system->mutldata()->setBbox(0.0, 0.0, 5000.0, 800.0);
    }

    std::unique_ptr<MasterScore> score;
    System* system = nullptr;
};
}

// A horizontal frame with a 5-space width and a 1-space top gap. Its x comes from the top gap and
// its width from the box width, both converted to absolute units. Its height is the whole 800 of
// the system.
TEST_F(BoxLayoutTests, horizontal_frame_in_a_system_spans_its_height_from_its_top_gap)
{
    HBox* box = Factory::createHBox(system);
    box->setBoxWidth(Spatium(5.0));
    box->setTopGap(Spatium(1.0));
    // The box joins the system before layout, so layoutBox can take the height from that system.
    system->appendMeasure(box);
    LayoutContext ctx(score.get());
    BoxLayout::layoutBox(box, box->mutldata(), ctx);
    const orva::RectF& b = box->ldata()->bbox();
    EXPECT_DOUBLE_EQ(b.x(), box->absoluteFromSpatium(Spatium(1.0)));
    EXPECT_DOUBLE_EQ(b.width(), box->absoluteFromSpatium(Spatium(5.0)));
    EXPECT_DOUBLE_EQ(b.height(), 800.0);
    // Empties the system's list that appendMeasure filled before the box is deleted, so the system
    // does not keep a pointer to the freed box. The other tests end the same way.
    system->clear();
    delete box;
}

// Margins are in millimetres. With top 2 and bottom 3, the expected height is the font ascent plus
// 5 mm converted by kDpmm, and the text's y is the top margin alone, 2 mm converted.
TEST_F(BoxLayoutTests, empty_text_frame_is_as_tall_as_its_font_ascent_and_margins)
{
    TBox* box = Factory::createTBox(system);
    box->setTopMargin(2.0);
    box->setBottomMargin(3.0);
    system->appendMeasure(box);
    LayoutContext ctx(score.get());
    BoxLayout::layoutBox(box, box->mutldata(), ctx);
    const double ascent = box->text()->fontMetrics().ascent();
    EXPECT_NEAR(box->ldata()->bbox().height(), ascent + 5.0 * MStyle::kDpmm, 1e-6);
    EXPECT_DOUBLE_EQ(box->ldata()->bbox().width(), 5000.0);
    EXPECT_DOUBLE_EQ(box->text()->ldata()->pos().y(), 2.0 * MStyle::kDpmm);
    system->clear();
    delete box;
}

TEST_F(BoxLayoutTests, fretboard_frame_without_diagrams_takes_its_minimum_height_even_with_no_chords_per_row)
{
    // Eight, zero and a negative count per row. Each must still yield exactly minHeight. The
    // bottom margin is zeroed so it adds nothing to the height.
    for (int perRow : { 8, 0, -3 }) {
        SCOPED_TRACE(perRow);
        FBox* box = Factory::createFBox(system);
        box->setProperty(Pid::FRET_FRAME_CHORDS_PER_ROW, perRow);
        box->setBottomMargin(0.0);
        system->appendMeasure(box);
        LayoutContext ctx(score.get());
        BoxLayout::layoutBox(box, box->mutldata(), ctx);
        EXPECT_DOUBLE_EQ(box->ldata()->bbox().height(), box->minHeight());
        system->clear();
        delete box;
    }
}

TEST_F(BoxLayoutTests, auto_sized_vertical_frame_without_images_is_as_tall_as_its_texts)
{
    // Test runs switch images off: the frame then stacks its texts a truncated spatium apart,
    // whatever height its content rectangle would give.
    struct NoImages {
        // Switches images off for the test and back on when the struct leaves scope, so later
        // tests see the flag restored.
        NoImages() { Quenor::noImages = true; }
        ~NoImages() { Quenor::noImages = false; }
    } noImages;
    VBox* box = Factory::createVBox(system);
    box->setAutoSizeEnabled(true);
    system->appendMeasure(box);
    for (const char16_t* words : { u"Title", u"Composer" }) {
        Text* t = Factory::createText(box, TextStyleType::TITLE);
        // The text gets the box as parent before box->add, and both texts use the title style.
        t->setParent(box);
        t->setXmlText(orva::String(words));
        box->add(t);
    }
    LayoutContext ctx(score.get());
    BoxLayout::layoutBox(box, box->mutldata(), ctx);

    // Chooses the spacing the same way the frame does: the style's spatium when the size depends
    // on it, otherwise the default spatium.
    const double sp = box->sizeIsSpatiumDependent() ? box->style().spatium() : MStyle::defaultSpatium();
    double expected = 0.0;
    for (const EngravingItem* e : box->el()) {
        // The cast truncates the gap, so a spatium of, for example, 24.8 adds 24. With two texts
        // of heights h1 and h2 the total is h1 + h2 + 2 × 24, one gap after each text including
        // the last.
        expected += e->ldata()->bbox().height() + double(static_cast<int>(sp));
    }
    // Guards against a pass where no text got any height.
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(box->ldata()->bbox().height(), expected, 1e-6);
    system->clear();
    delete box;
}
