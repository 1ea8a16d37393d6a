// Articulations that sit close to the note: the space they take on the head side of a chord.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/style/style.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/chordlayout.h"
#include "engraving/rendering/score/layoutcontext.h"

#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
class ArticulationLayoutTests : public LayoutTestScore
{
};
}

TEST_F(ArticulationLayoutTests, staccato_takes_the_nearest_space_on_the_head_side)
{
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    spec.chords = false;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    if (EngravingItem* old = seg->element(0)) {
        seg->remove(old);
        delete old;
    }
    Chord* chord = PianoScoreBuilder::addChord(seg, 0, { 71 }, Fraction(1, 4));
    Articulation* staccato = new Articulation(chord);
    staccato->setSymId(SymId::articStaccatoAbove);
    staccato->setTrack(0);
    staccato->setAnchor(ArticulationAnchor::AUTO);
    chord->add(staccato);
    const double n = score->style().spatium() / 2.0;

    struct Case {
        const char* label;
        bool stemUp;
        int line;
        bool above;
        //! Staff step of the space the dot is centred in, counted from the top line.
        int space;
    };
    const Case cases[] = {
        { "middle line, stem down: the top space", false, 4, true, 1 },
        { "third space, stem down: the second space", false, 5, true, 3 },
        { "middle line, stem up: the third space from the top", true, 4, false, 7 },
        { "top space, stem up: one space lower", true, 1, false, 3 },
    };
    LayoutContext ctx(score.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        chord->mutldata()->up = c.stemUp;
        chord->upNote()->setLine(c.line);
        ChordLayout::layoutArticulations(chord, ctx);
        EXPECT_EQ(staccato->up(), c.above);
        const double h = staccato->ldata()->bbox().height();
        // Centred in the space: half its height below (above) the space's upper (lower) line.
        const double expected = c.above ? c.space * n + h / 2.0 : c.space * n - h / 2.0;
        EXPECT_NEAR(staccato->ldata()->pos().y(), expected, 1e-9);
    }
}

TEST_F(ArticulationLayoutTests, full_layout_keeps_neighbours_from_kerning_into_a_marked_side)
{
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    spec.chords = false;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    if (EngravingItem* old = seg->element(0)) {
        seg->remove(old);
        delete old;
    }
    Chord* marked = PianoScoreBuilder::addChord(seg, 0, { 71 }, Fraction(1, 4));
    marked->setStemDirection(DirectionV::DOWN);
    Articulation* accent = new Articulation(marked);
    accent->setSymId(SymId::articAccentAbove);
    accent->setTrack(0);
    accent->setAnchor(ArticulationAnchor::TOP);
    marked->add(accent);
    Segment* next = score->firstMeasure()->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Chord* plain = PianoScoreBuilder::addChord(next, 0, { 71 }, Fraction(1, 4));
    // Stale flags from a previous run must not survive the next layout.
    plain->setAllowKerningAbove(false);
    plain->setAllowKerningBelow(false);

    layoutScore(score.get());

    ASSERT_TRUE(accent->up());
    EXPECT_FALSE(marked->allowKerningAbove());
    EXPECT_TRUE(marked->allowKerningBelow());
    EXPECT_TRUE(plain->allowKerningAbove());
    EXPECT_TRUE(plain->allowKerningBelow());
}
