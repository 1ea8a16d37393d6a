// Frames and part scores: a frame of the master score is copied into the part scores when it is
// included and taken out of them again when it is excluded, each through undo.

#include <gtest/gtest.h>

#include "engraving/dom/excerpt.h"
#include "engraving/dom/text.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/tests/scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class FramePartsTests : public ScoreOpsFixture
{
protected:
    Score* addPartScore(size_t partIdx)
    {
        std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ score->parts()[partIdx] }, score.get());
        Excerpt* ex = exs.front();
        score->startCmd();
        score->initAndAddExcerpt(ex, false);
        score->endCmd();
        return ex->excerptScore();
    }

    //! The frames of a score, a part score's own title frame left out.
    static std::vector<Box*> frames(const Score* s)
    {
        std::vector<Box*> out;
        for (MeasureBase* mb = s->first(); mb; mb = mb->next()) {
            const bool partTitle = !s->isMaster() && mb == s->first() && mb->isVBox();
            if (mb->isBox() && !partTitle) {
                out.push_back(static_cast<Box*>(mb));
            }
        }
        return out;
    }

    void setExcluded(Box* box, bool exclude)
    {
        score->startCmd();
        box->undoChangeProperty(Pid::EXCLUDE_FROM_PARTS, exclude);
        score->endCmd();
    }

    void undo() { score->undoRedo(true, nullptr); }
    void redo() { score->undoRedo(false, nullptr); }
};
}

// Excluding removes the part's linked copy (and undo brings it back); including again makes a
// new linked copy that carries the frame's texts.
TEST_F(FramePartsTests, excluding_a_frame_removes_its_copy_from_the_part_score)
{
    build({ 1, 1 }, 2);
    score->setUpTempoMap();
    Score* part = addPartScore(0);
    ASSERT_NE(part, nullptr);

    score->startCmd();
    Score::InsertMeasureOptions opt;
    Box* box = static_cast<Box*>(score->insertBox(ElementType::VBOX, measure(1), opt));
    score->endCmd();
    ASSERT_NE(box, nullptr);
    Text* text = Factory::createText(box, TextStyleType::FRAME);
    text->setXmlText(u"Interlude");
    text->setParent(box);
    score->startCmd();
    score->undoAddElement(text);
    score->endCmd();
    box->setProperty(Pid::EXCLUDE_FROM_PARTS, false);

    ASSERT_EQ(frames(part).size(), 1u) << "a new frame goes to every part score";
    EXPECT_TRUE(frames(part).front()->isLinked(box));

    setExcluded(box, true);
    EXPECT_TRUE(frames(part).empty());
    EXPECT_EQ(frames(score.get()).size(), 1u) << "the master keeps its frame";
    EXPECT_TRUE(box->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>());

    undo();
    ASSERT_EQ(frames(part).size(), 1u);
    redo();
    EXPECT_TRUE(frames(part).empty());

    setExcluded(box, false);
    const std::vector<Box*> again = frames(part);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again.front()->isLinked(box));
    ASSERT_EQ(again.front()->el().size(), 1u);
    EXPECT_EQ(static_cast<Text*>(again.front()->el().front())->xmlText(), u"Interlude");
}
