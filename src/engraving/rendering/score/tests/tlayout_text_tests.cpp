/*
 * Tests three text layouts on the fixture's score. A sound flag becomes a square beside its staff
 * text, but only while sound flags are shown. String-tuning symbols are lowered against their
 * words and line up in a second column. An expression is placed after a dynamic, whether the
 * dynamic shares its segment or sits in a time-tick segment. Items are built on the first
 * ChordRest segment of measure 0 and deleted at the end of each test.
 */
#include <gtest/gtest.h>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textfragment.h"

#include "tlayout_testsupport.h"

#include "engraving/rendering/score/tlayout.h"
#include "engraving/rendering/score/tlayout_text.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
namespace TLayout = tes::engraving::rendering::score::TLayout;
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
    // Runs the shown case first. Each pass resets the text's box and clears the flag's box, so a
    // box left over from the shown pass cannot make the hidden pass pass.
    for (bool shown : { true, false }) {
        score->setShowSoundFlags(shown);
        // x 0, y -20, width 60, height 20: the text spans y -20 to 0, so its vertical centre is
        // -10.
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

TEST_F(TLayoutTextTests, string_tunings_symbols_drop_and_stand_in_one_column)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    StringTunings* item = new StringTunings(s);
    item->setParent(s);
    item->setTrack(0);
    std::vector<instrString> strings(6);
    const int pitches[] = { 40, 45, 50, 55, 59, 63 };
    for (size_t i = 0; i < strings.size(); ++i) {
        strings[i].pitch = pitches[i];
    }
    item->setStringData(StringData(19, strings));
    // Six strings stand in two columns, three lines of two entries.
    item->setVisibleStrings({ 0, 1, 2, 3, 4, 5 });
    TLayout::layoutStringTunings(item, item->mutldata());

    // Symbol fragments are told from word fragments by their font family alone.
    const auto isSymbol = [](const TextFragment& f) { return f.format.fontFamily() == kScoreTextFamily; };
    // Each symbol sits 0.35 spaces below its words, scaled by the item's musical-symbol scale.
    const double drop = 0.35 * sp() * item->musicalSymbolsScale();
    std::vector<double> secondColumn;
    for (const TextBlock& block : item->ldata()->blocks) {
        const TextFragment* words = nullptr;
        for (const TextFragment& f : block.fragments()) {
            // The first word fragment in the block is the reference for every symbol's drop.
            if (!isSymbol(f) && !words) {
                words = &f;
            }
        }
        bool first = true;
        for (const TextFragment& f : block.fragments()) {
            if (isSymbol(f)) {
                ASSERT_TRUE(words);
                EXPECT_NEAR(f.pos.y() - words->pos.y(), drop, 1e-9);
                if (!first) {
                    // A symbol that is not the first fragment of its block belongs to the second
                    // column. There should be three of these, one per line of two entries.
                    secondColumn.push_back(f.pos.x());
                }
            }
            // Cleared after the first fragment of any kind, so a symbol that leads its block is
            // never counted in the second column.
            first = false;
        }
    }
    ASSERT_EQ(secondColumn.size(), 3u);
    for (double x : secondColumn) {
        EXPECT_NEAR(x, secondColumn.front(), 1e-9);
    }
    delete item;
}

TEST_F(TLayoutTextTests, expression_follows_a_dynamic_standing_between_notes)
{
    Segment* cr = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* tt = measures[0]->getSegmentR(SegmentType::TimeTick, Fraction(0, 1));
    // The first pass puts the dynamic in the expression's own segment, the second in a time-tick
    // segment at the same tick.
    for (Segment* dynSeg : { cr, tt }) {
        SCOPED_TRACE(dynSeg == cr ? "same segment" : "time-tick segment");
        Dynamic* dyn = Factory::createDynamic(dynSeg);
        dyn->setTrack(0);
        dyn->setDynamicType(DynamicType::MF);
        dynSeg->add(dyn);
        Expression* expr = Factory::createExpression(cr);
        expr->setTrack(0);
        expr->setXmlText(u"dolce");
        cr->add(expr);
        // The dynamic is laid out first, because the expression's placement reads the dynamic's
        // shape and position.
        TLayout::layoutItem(dyn, *ctx);
        TLayout::layoutExpression(expr, expr->mutldata());

        // The dynamic's right edge: its shape's box moved by its position, in the same coordinates
        // as the expression's x.
        const double dynRight = dyn->ldata()->shape().bbox().translated(dyn->pos()).right();
        const double left = expr->x() + expr->ldata()->bbox().x();
        EXPECT_NEAR(left, dynRight + expr->computeDynamicExpressionDistance(dyn), 1e-9);
        // The expression records the dynamic as snapped before it only when the expression snaps
        // to dynamics.
        EXPECT_EQ(expr->ldata()->itemSnappedBefore(), expr->snapToDynamics() ? dyn : nullptr);
        // Both items are removed before they are deleted, so the segments hold no dangling
        // pointers and the second pass starts empty.
        cr->remove(expr);
        delete expr;
        dynSeg->remove(dyn);
        delete dyn;
    }
}
