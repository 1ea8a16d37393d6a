// The constant style lists and lookup tables bound at program start.

#include <gtest/gtest.h>

#include <set>

#include "engraving/dom/timesig.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tripletfeel.h"
#include "engraving/style/styledef.h"

#include "item_testscore.h"

using namespace tes::engraving;

// The loop casts 0 to 6 directly to TripletFeelType, so the names array must follow the enum's
// order; SCOPED_TRACE tags any failure with the integer.
TEST(StyleTablesTests, every_triplet_feel_has_its_own_symbols_and_name)
{
    const char* names[] = { "No triplet feel", "Triplet 8th", "Triplet 16th", "Dotted 8th", "Dotted 16th",
                            "Scottish 8th", "Scottish 16th" };
    std::set<std::u16string> texts;
    for (int t = 0; t <= 6; ++t) {
        SCOPED_TRACE(t);
        const auto type = static_cast<TripletFeelType>(t);
        texts.insert(TripletFeel::symbolText(type).toStdU16String());
        EXPECT_EQ(TripletFeel::typeName(type).str, orva::String::fromUtf8(names[t]));
    }
    // The set keeps one copy of each text, so a size of seven shows that no two feel types share
    // symbol text.
    EXPECT_EQ(texts.size(), 7u);
    EXPECT_TRUE(TripletFeel::symbolText(TripletFeelType::TRIPLET_8TH).contains(u"%1textTuplet3ShortStem%2"));
}

TEST(StyleTablesTests, trills_and_time_signatures_bind_their_style_ids)
{
    auto score = tests::makeTestScore(1);
    Trill trill(score->rootItem()->dummy());
    EXPECT_EQ(trill.getPropertyStyle(Pid::PLACEMENT), Sid::trillPlacement);
    EXPECT_EQ(trill.getPropertyStyle(Pid::OFFSET), Sid::trillPosAbove);
    // segmentStyle is reached through the class, so every trill segment shares these two entries:
    // the offset first, then the minimum distance style.
    const ElementStyle& seg = Trill::segmentStyle();
    ASSERT_EQ(seg.size(), 2u);
    EXPECT_EQ(seg[0].pid, Pid::OFFSET);
    EXPECT_EQ(seg[1].sid, Sid::trillMinDistance);

    TimeSig ts(score->rootItem()->dummy()->segment());
    EXPECT_EQ(ts.getPropertyStyle(Pid::SCALE), Sid::timeSigNormalScale);
}
