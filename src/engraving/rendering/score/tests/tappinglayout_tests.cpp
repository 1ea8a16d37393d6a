// Tapping marks: which symbol or text each hand and style shows, and the left hand's half slur.

#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tappinghalfslur.h"
#include "engraving/rendering/score/tappinglayout.h"
#include "engraving/style/style.h"

#include "textmetrics_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using tes::engraving::layouttests::TextMetricsScope;
using tes::engraving::rendering::score::TappingLayout;

namespace {
// Fixture that gives each test one chord with one note on track 0 at the start of the first
// measure, with a tapping mark attached to that chord.
class TappingLayoutTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        chord = Factory::createChord(s);
        chord->setTrack(0);
        s->add(chord);
        Note* note = Factory::createNote(chord);
        chord->add(note);
        // The tapping is added to the chord through add(), so layout sees it as one of the chord's
        // items and not as a free element.
        tapping = new Tapping(chord);
        tapping->setTrack(0);
        chord->add(tapping);
    }

    // Tests call this after each style change; the layout reads the style at call time, so a
    // change has no effect until it is called again.
    void layout() { TappingLayout::layoutTapping(tapping, tapping->mutldata(), *ctx); }

    TextMetricsScope metrics;
    Chord* chord = nullptr;
    Tapping* tapping = nullptr;
};
}

TEST_F(TappingLayoutTests, each_hand_and_style_shows_its_symbol_or_text)
{
    struct Case {
        TappingHand hand;
        int rhSymbol;     // RHTappingSymbol
        int lhSymbol;     // LHTappingSymbol
        int lhShowItems;  // LHTappingShowItems
        SymId sym;
        bool text;
    };
    // Each row gives the expected result for one combination. For example, the left hand with
    // symbol setting 1 shows text when show-items is 1 but neither text nor a symbol when it is 0.
    const Case cases[] = {
        { TappingHand::RIGHT, 0, 0, 1, SymId::noSym, true },
        { TappingHand::RIGHT, 1, 0, 1, SymId::pluckedLeftHandPizzicato, false },
        { TappingHand::LEFT, 0, 0, 1, SymId::windClosedHole, false },
        { TappingHand::LEFT, 0, 1, 1, SymId::noSym, true },
        { TappingHand::LEFT, 0, 1, 0, SymId::noSym, false },
    };
    for (const Case& c : cases) {
        tapping->setHand(c.hand);
        // All three style values are set on every pass, so no case inherits a setting from the row
        // before it.
        score->style().set(Sid::rhTappingSymbolNormalStave, PropertyValue(RHTappingSymbol(c.rhSymbol)));
        score->style().set(Sid::lhTappingSymbolNormalStave, PropertyValue(LHTappingSymbol(c.lhSymbol)));
        score->style().set(Sid::lhTappingShowItemsNormalStave, c.lhShowItems);
        layout();
        // The streamed values name the failing row, since rows share a hand and differ only in
        // numbers.
        EXPECT_EQ(tapping->ldata()->symId, c.sym) << int(c.hand) << c.rhSymbol << c.lhSymbol << c.lhShowItems;
        EXPECT_EQ(tapping->tappingText() != nullptr, c.text) << int(c.hand) << c.rhSymbol << c.lhSymbol;
    }
}

TEST_F(TappingLayoutTests, symbol_only_left_hand_drops_its_half_slurs)
{
    tapping->setHand(TappingHand::LEFT);
    score->style().set(Sid::lhTappingShowItemsNormalStave, 2);
    layout();
    ASSERT_NE(tapping->halfSlurAbove(), nullptr);
    EXPECT_EQ(tapping->halfSlurBelow(), nullptr);
    EXPECT_EQ(tapping->halfSlurAbove()->startElement(), chord);

    // This lays out the same tapping again after the first layout, so it checks that the half slur
    // made before is removed, not only that none is made.
    score->style().set(Sid::lhTappingShowItemsNormalStave, 1);
    layout();
    EXPECT_EQ(tapping->halfSlurAbove(), nullptr);
    EXPECT_EQ(tapping->halfSlurBelow(), nullptr);
}
