// Ornament items as a layout leaves them: the small accidentals above and below an ornament,
// the notched shape of an accent, and the cue note beside its chord.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tlayout_chords.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
class OrnamentLayoutTests : public LayoutTestScore
{
protected:
    //! A one-measure piano score whose upper staff starts with a quarter chord of the pitch.
    Chord* oneChord(int pitch)
    {
        score = makeScore({ .measures = 1, .titleFrame = false, .chords = false });
        Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
        if (EngravingItem* old = seg->element(0)) {
            seg->remove(old);
            delete old;
        }
        return PianoScoreBuilder::addChord(seg, 0, { pitch }, Fraction(1, 4));
    }

    std::unique_ptr<MasterScore> score;
};
}

// The accidentals of an ornament's auxiliary notes stand small (six tenths of their own size),
// centred over and under the sign, a gap of 0.35 spaces clear of it; the ornament's shape
// takes them in.
TEST_F(OrnamentLayoutTests, an_ornaments_accidentals_stand_small_and_centred_above_and_below_it)
{
    Chord* chord = oneChord(72);
    Ornament* turn = Factory::createOrnament(chord);
    turn->setSymId(SymId::ornamentTurn);
    turn->setTrack(0);
    chord->add(turn);
    layoutScore(score.get());

    std::unique_ptr<Accidental> sharp(Factory::createAccidental(turn));
    std::unique_ptr<Accidental> flat(Factory::createAccidental(turn));
    sharp->setAccidentalType(AccidentalType::SHARP);
    flat->setAccidentalType(AccidentalType::FLAT);
    turn->setAccidentalAbove(sharp.get());
    turn->setAccidentalBelow(flat.get());
    LayoutContext ctx(score.get());
    TLayout::layoutOrnament(turn, turn->mutldata(), ctx.conf());

    const double sp = score->style().spatium();
    const orva::RectF box = turn->symBbox(SymId::ornamentTurn);
    struct Case {
        const char* name;
        Accidental* acc;
        bool above;
    };
    for (const Case& c : { Case { "above", sharp.get(), true }, Case { "below", flat.get(), false } }) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.acc->ldata()->mag(), 0.6 * turn->mag(), 1e-9);
        const orva::RectF r = c.acc->ldata()->bbox().translated(c.acc->ldata()->pos());
        EXPECT_NEAR(r.center().x(), box.center().x(), 1e-6);
        if (c.above) {
            EXPECT_LE(r.bottom(), box.top() - 0.35 * sp + 1e-6);
        } else {
            EXPECT_GE(r.top(), box.bottom() + 0.35 * sp - 1e-6);
        }
    }
    const orva::RectF shape = turn->ldata()->shape().bbox();
    EXPECT_NEAR(shape.top(), (sharp->ldata()->bbox().translated(sharp->ldata()->pos())).top(), 1e-6);
    EXPECT_NEAR(shape.bottom(), (flat->ldata()->bbox().translated(flat->ldata()->pos())).bottom(), 1e-6);

    turn->setAccidentalAbove(nullptr);
    turn->setAccidentalBelow(nullptr);
}

// An accent's shape follows its wedge: full height at the open end, a third of it in the
// middle and a sixth at the point, so that items may come closer to the thin end.
TEST_F(OrnamentLayoutTests, an_accent_has_the_shape_of_its_wedge)
{
    Chord* chord = oneChord(72);
    for (SymId sym : { SymId::articAccentAbove, SymId::articAccentBelow }) {
        SCOPED_TRACE(int(sym));
        Articulation* accent = Factory::createArticulation(chord);
        accent->setSymId(sym);
        std::unique_ptr<Articulation> owner(accent);
        TLayout::fillArticulationShape(accent, accent->mutldata());
        const orva::RectF box = accent->symBbox(sym);
        const Shape& shape = accent->ldata()->shape();
        ASSERT_EQ(shape.elements().size(), 3u);
        const double w = box.width();
        const double h = box.height();
        const double lift = sym == SymId::articAccentAbove ? -h : 0.0;
        const double heights[] = { h, h / 3, h / 6 };
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(shape.elements()[i].width(), w / 3, 1e-9) << i;
            EXPECT_NEAR(shape.elements()[i].height(), heights[i], 1e-9) << i;
            EXPECT_NEAR(shape.elements()[i].left(), i * w / 3, 1e-9) << i;
        }
        EXPECT_NEAR(shape.elements()[0].top(), lift, 1e-9);
    }
}

// A trill's cue note stands clear of everything its chord's segment holds on the staff, the
// other voices included: here a second voice's dotted note a step above, which also sets the
// two chords apart in the segment.
TEST_F(OrnamentLayoutTests, a_cue_note_clears_every_voice_of_its_chords_segment)
{
    Chord* chord = oneChord(72);
    Ornament* trill = Factory::createOrnament(chord);
    trill->setSymId(SymId::ornamentTrill);
    trill->setTrack(0);
    trill->setShowCueNoteSetting(AutoOnOff::ON);
    chord->add(trill);
    Segment* seg = chord->segment();
    if (EngravingItem* old = seg->element(1)) {
        seg->remove(old);
        delete old;
    }
    Chord* other = PianoScoreBuilder::addChord(seg, 1, { 74 }, Fraction(7, 8));
    TDuration doubleDotted(DurationType::V_HALF);
    doubleDotted.setDots(2);
    other->setDurationType(doubleDotted);
    layoutScore(score.get());

    const Chord* cue = trill->cueNoteChord();
    ASSERT_NE(cue, nullptr);
    auto onPage = [](const Chord* c) { return c->ldata()->shape().translated(c->pagePos()); };
    const Shape cueShape = onPage(cue);
    ASSERT_FALSE(cueShape.empty());
    for (const Chord* c : std::vector<const Chord*> { chord, other }) {
        const Shape s = onPage(c);
        bool overlap = false;
        for (const ShapeElement& a : cueShape.elements()) {
            for (const ShapeElement& b : s.elements()) {
                overlap = overlap || a.intersects(b);
            }
        }
        EXPECT_FALSE(overlap) << "voice " << c->voice() + 1;
    }
}
