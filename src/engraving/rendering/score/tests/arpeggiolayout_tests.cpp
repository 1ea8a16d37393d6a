// Arpeggio geometry: the wiggle count of wavy arpeggios and how far the line reaches above the
// chord's top note; and its end grips, which move the ends onto the notes of a laid-out score.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/masterscore.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/style.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/editing/undo.h"
#include "engraving/rendering/score/arpeggiolayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tlayout_chords.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

TEST(ArpeggioLayoutTests, wiggle_fill_rounds_halves_to_even)
{
    struct Case {
        double wiggles;
        int expected;
    };
    // (length - end glyph advance) / wiggle advance, with a wiggle advance of 2.
    const Case cases[] = {
        { 0.4, 0 }, { 0.5, 0 }, { 0.6, 1 }, { 1.5, 2 }, { 2.5, 2 }, { 3.5, 4 }, { 3.4, 3 }, { -2.0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wiggles);
        EXPECT_EQ(ArpeggioLayout::wiggleCount(10.0 + 2.0 * c.wiggles, 10.0, 2.0), c.expected);
    }
    // No advance (no font): nothing to fill with, and no division by zero.
    EXPECT_EQ(ArpeggioLayout::wiggleCount(100.0, 10.0, 0.0), 0);
}

namespace {
class ArpeggioMeasure : public LayoutTestScore
{
protected:
    //! One piano measure of rests, with the first-beat rests of the given tracks taken out to
    //! make room for the test's own chords.
    std::unique_ptr<MasterScore> makeMeasure(std::initializer_list<track_idx_t> cleared) const
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.chords = false;
        std::unique_ptr<MasterScore> score = makeScore(spec);
        Segment* seg = firstBeat(score.get());
        for (track_idx_t t : cleared) {
            if (EngravingItem* old = seg->element(t)) {
                seg->remove(old);
                delete old;
            }
        }
        return score;
    }

    static Segment* firstBeat(MasterScore* score) { return score->firstMeasure()->first(SegmentType::ChordRest); }
};

class ArpeggioTopTests : public ArpeggioMeasure
{
};
}

TEST_F(ArpeggioTopTests, wavy_line_rises_above_a_top_note_in_a_space)
{
    std::unique_ptr<MasterScore> score = makeMeasure({ 0 });
    Segment* seg = firstBeat(score.get());
    Chord* chord = PianoScoreBuilder::addChord(seg, 0, { 60, 67 }, Fraction(1, 4));
    Arpeggio* arp = new Arpeggio(chord);
    arp->setTrack(0);
    chord->add(arp);
    const double sp = arp->spatium();
    LayoutContext ctx(score.get());

    struct Case {
        const char* label;
        ArpeggioType type;
        int topLine;
        int bottomLine;
        double rise;
    };
    const Case cases[] = {
        { "top and bottom in spaces", ArpeggioType::NORMAL, 3, 7, 0.4 },
        { "bottom on a line", ArpeggioType::UP, 3, 8, 0.25 },
        { "top on a line", ArpeggioType::NORMAL, 4, 7, 0.0 },
        { "top below the bottom line", ArpeggioType::DOWN, 9, 11, 0.0 },
        { "top above the staff", ArpeggioType::NORMAL, -1, 7, 0.0 },
        { "straight lines ignore the lines", ArpeggioType::UP_STRAIGHT, 4, 8, 0.25 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        arp->setArpeggioType(c.type);
        chord->upNote()->setLine(c.topLine);
        chord->downNote()->setLine(c.bottomLine);
        EXPECT_NEAR(ArpeggioLayout::calcTop(arp, ctx.conf()), -c.rise * sp, 1e-9);
    }
    // A bracket reaches half its line width beyond the top, whatever the notes.
    arp->setArpeggioType(ArpeggioType::BRACKET);
    EXPECT_NEAR(ArpeggioLayout::calcTop(arp, ctx.conf()), -0.5 * score->style().valueMM(Sid::arpeggioLineWidth), 1e-9);
}

TEST_F(ArpeggioTopTests, item_layout_fills_the_wavy_line_and_ends_with_its_arrow)
{
    std::unique_ptr<MasterScore> score = makeMeasure({ 0 });
    Segment* seg = firstBeat(score.get());
    Chord* chord = PianoScoreBuilder::addChord(seg, 0, { 60, 79 }, Fraction(1, 4));
    const double sp = score->style().spatium();
    // Heads a tenth apart, as the chord pass places them.
    chord->upNote()->mutldata()->setPos(0.0, -1.0 * sp);
    chord->downNote()->mutldata()->setPos(0.0, 4.0 * sp);
    Arpeggio* arp = new Arpeggio(chord);
    arp->setTrack(0);
    chord->add(arp);
    LayoutContext ctx(score.get());

    for (ArpeggioType type : { ArpeggioType::NORMAL, ArpeggioType::UP, ArpeggioType::DOWN }) {
        SCOPED_TRACE(int(type));
        arp->setArpeggioType(type);
        TLayout::layoutArpeggio(arp, arp->mutldata(), ctx.conf());
        const Arpeggio::LayoutData* ld = arp->ldata();
        ASSERT_FALSE(ld->symbols.empty());
        const SymId end = type == ArpeggioType::NORMAL ? SymId::wiggleArpeggiatoUp : SymId::wiggleArpeggiatoUpArrow;
        EXPECT_EQ(ld->symbols.back(), end);
        const IEngravingFont* font = score->engravingFont().get();
        const int wiggles = ArpeggioLayout::wiggleCount(ld->bottom - ld->top, font->advance(end, ld->magS),
                                                        font->advance(SymId::wiggleArpeggiatoUp, ld->magS));
        EXPECT_EQ(int(ld->symbols.size()), wiggles + 1);
        EXPECT_GT(wiggles, 0);
        // The glyphs run upwards: the box is as tall as the glyph row is long.
        EXPECT_NEAR(ld->bbox().height(), ld->symsBBox.width(), 1e-9);
    }
}

TEST_F(ArpeggioTopTests, arpeggio_moves_left_of_another_voices_accidental_by_the_padding_only)
{
    std::unique_ptr<MasterScore> score = makeMeasure({ 0, 1 });
    Segment* seg = firstBeat(score.get());
    Chord* chord = PianoScoreBuilder::addChord(seg, 0, { 72 }, Fraction(1, 4));
    Chord* other = PianoScoreBuilder::addChord(seg, 1, { 62 }, Fraction(1, 4));
    Accidental* acc = Factory::createAccidental(other->upNote());
    acc->setAccidentalType(AccidentalType::SHARP);
    other->upNote()->add(acc);
    Arpeggio* arp = new Arpeggio(chord);
    arp->setTrack(0);
    chord->add(arp);

    // The arpeggio's line at x -10..-2, the other voice's sharp at -14..-4 beside it.
    arp->mutldata()->setPos(0.0, 0.0);
    arp->mutldata()->setShape(Shape(orva::RectF(-10.0, 0.0, 8.0, 100.0), arp));
    other->mutldata()->setShape(Shape(orva::RectF(-14.0, 20.0, 10.0, 30.0), acc));

    LayoutContext ctx(score.get());
    ArpeggioLayout::clearAccidentals(arp, ctx);
    const double padding = score->paddingTable().padding(ElementType::ARPEGGIO, ElementType::ACCIDENTAL) * arp->mag();
    // A plain wavy line lets nothing in: its right edge ends the padding left of the sharp.
    EXPECT_NEAR(arp->ldata()->pos().x() - 2.0, -14.0 - padding, 1e-9);

    // Far above the line the sharp is no obstacle, and the arpeggio never moves right.
    arp->mutldata()->setPos(0.0, 0.0);
    other->mutldata()->setShape(Shape(orva::RectF(-14.0, -500.0, 10.0, 30.0), acc));
    ArpeggioLayout::clearAccidentals(arp, ctx);
    EXPECT_DOUBLE_EQ(arp->ldata()->pos().x(), 0.0);
}

// An arpeggio over the chords of two voices, or of two staves, stands left of every chord it
// covers: a sharp on the lower chord, further left than anything of the upper one, pushes it.
TEST_F(ArpeggioTopTests, arpeggio_stands_left_of_the_accidentals_of_every_chord_it_covers)
{
    struct Case {
        track_idx_t lowerTrack;
        const char* label;
    };
    const Case cases[] = {
        { 1, "second voice of the staff" },
        { 4, "the staff below" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = makeMeasure({ 0, c.lowerTrack });
        Segment* seg = firstBeat(score.get());
        Chord* upper = PianoScoreBuilder::addChord(seg, 0, { 72 }, Fraction(1, 4));
        // F sharp, with a sharp of the user's (kept whatever the measure's accidental state says).
        Chord* lower = PianoScoreBuilder::addChord(seg, c.lowerTrack, { c.lowerTrack == 1 ? 66 : 54 }, Fraction(1, 4));
        lower->upNote()->setTpcFromPitch(Prefer::Sharps);
        Accidental* sharp = Factory::createAccidental(lower->upNote());
        sharp->setAccidentalType(AccidentalType::SHARP);
        sharp->setRole(AccidentalRole::USER);
        lower->upNote()->add(sharp);
        Arpeggio* arp = new Arpeggio(upper);
        arp->setTrack(0);
        arp->setSpan(int(c.lowerTrack) + 1);
        upper->add(arp);
        layoutScore(score.get());
        ASSERT_EQ(lower->spanArpeggio(), arp);
        const Accidental* acc = lower->upNote()->accidental();
        ASSERT_NE(acc, nullptr);
        ASSERT_EQ(acc->accidentalType(), AccidentalType::SHARP);

        const double arpRight = arp->pagePos().x() + arp->ldata()->bbox().right();
        const double accLeft = acc->pagePos().x() + acc->ldata()->bbox().left();
        EXPECT_LT(arpRight, accLeft);
        // And it does not stand off further than the sharp asks for.
        EXPECT_GT(arpRight, accLeft - 2.0 * score->style().spatium());
    }
}

namespace {
//! A view over a laid-out score: hit tests only, with a click radius of half a space.
class ArpeggioGripView : public TessivaView
{
public:
    double selectionProximity() const override { return proximity; }
    double proximity = 0.0;
};

class ArpeggioGripTests : public ArpeggioMeasure
{
protected:
    //! A piano measure with a chord on the first beat of each staff and an arpeggio on the upper
    //! one, laid out.
    void SetUp() override
    {
        score = makeMeasure({ 0, 4 });
        Segment* seg = firstBeat(score.get());
        upper = PianoScoreBuilder::addChord(seg, 0, { 65, 72 }, Fraction(1, 4));
        lower = PianoScoreBuilder::addChord(seg, 4, { 45, 52 }, Fraction(1, 4));
        arp = new Arpeggio(upper);
        arp->setTrack(0);
        upper->add(arp);
        layoutScore(score.get());
        view.setScore(score.get());
        view.proximity = 0.5 * score->style().spatium();
    }

    //! Drags the grip by dy with the pointer at the height of the item's centre (none: far
    //! below the staves).
    void dragGrip(Grip grip, const EngravingItem* at, double dy)
    {
        EditData ed(&view);
        ed.curGrip = grip;
        const double y = at ? at->canvasBoundingRect().center().y() : 1e6;
        ed.pos = orva::PointF(arp->canvasPos().x(), y);
        ed.delta = orva::PointF(0.0, dy);
        score->startCmd();
        arp->dragGrip(ed);
        score->endCmd();
    }

    std::unique_ptr<MasterScore> score;
    Chord* upper = nullptr;
    Chord* lower = nullptr;
    Arpeggio* arp = nullptr;
    ArpeggioGripView view;
};
}

// Dragging an end grip over a note of another voice or staff of the part moves that end to the
// note's track; elsewhere the grip only lengthens the line.
TEST_F(ArpeggioGripTests, end_grips_dragged_onto_a_note_move_the_ends_to_its_track)
{
    ASSERT_EQ(view.elementNear(orva::PointF(upper->canvasPos().x(), lower->upNote()->canvasBoundingRect().center().y())),
              lower->upNote());

    dragGrip(Grip::END, nullptr, 7.0);
    EXPECT_EQ(arp->span(), 1);
    EXPECT_DOUBLE_EQ(arp->userLen2(), 7.0);

    dragGrip(Grip::END, lower->downNote(), 3.0);
    EXPECT_EQ(arp->span(), 5);
    EXPECT_DOUBLE_EQ(arp->userLen2(), 0.0);
    layoutScore(score.get());
    EXPECT_EQ(lower->spanArpeggio(), arp);

    // Back onto the upper chord: the lower chord lets go.
    dragGrip(Grip::END, upper->downNote(), -3.0);
    EXPECT_EQ(arp->span(), 1);
    EXPECT_EQ(lower->spanArpeggio(), nullptr);

    // The top end onto the lower chord: the arpeggio moves there and the upper chord lets go.
    dragGrip(Grip::START, lower->upNote(), 2.0);
    EXPECT_EQ(arp->explicitParent(), lower);
    EXPECT_EQ(arp->span(), 1);
    EXPECT_DOUBLE_EQ(arp->userLen1(), 0.0);

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(arp->explicitParent(), upper);
}
