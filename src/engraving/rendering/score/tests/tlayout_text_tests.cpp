#include <gtest/gtest.h>

#include "engraving/dom/soundflag.h"
#include "engraving/dom/stafftext.h"

#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using tes::engraving::rendering::score::TLayout;
using orva::RectF;

class TLayoutTextTests : public ItemLayoutTestBase
{
};

TEST_F(TLayoutTextTests, sound_flag_is_a_square_left_of_its_text_only_when_flags_are_shown)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    StaffText* text = new StaffText(s);
    text->setTrack(0);
    text->setXmlText(u"pizz.");
    SoundFlag* flag = new SoundFlag(text);
    flag->setParent(text);
    for (bool shown : { true, false }) {
        score->setShowSoundFlags(shown);
        text->mutldata()->setBbox(RectF(0.0, -20.0, 60.0, 20.0));
        flag->mutldata()->clearBbox();
        TLayout::layoutSoundFlag(flag, flag->mutldata());
        if (!shown) {
            EXPECT_TRUE(flag->ldata()->bbox().isNull());
            continue;
        }
        const double s3 = 3 * sp();
        const RectF r = flag->ldata()->bbox();
        EXPECT_NEAR(r.width(), s3, 1e-9);
        EXPECT_NEAR(r.height(), s3, 1e-9);
        // Half a space clear of the text's left edge, centred on it vertically.
        EXPECT_NEAR(r.right(), -sp() / 2, 1e-9);
        EXPECT_NEAR(r.center().y(), -10.0, 1e-9);
    }
    delete flag;
    delete text;
}
