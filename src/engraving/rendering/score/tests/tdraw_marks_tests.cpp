// Marks of chords and staves drawn from their layout data: ledger lines of key signatures and
// ambitus, the bar of a multi-measure rest, chord brackets, tablature stems, tuplet brackets,
// staff-type changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engraving/dom/ambitus.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rendering/score/tdraw.h"

#include "drawrecord_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using namespace tes::engraving::drawtests;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;

namespace {
// The lines drawn (two-point polylines), in drawing order.
std::vector<orva::LineF> drawnLines(const std::vector<DrawRecord>& recs)
{
    std::vector<orva::LineF> lines;
    for (const DrawRecord& r : recs) {
        if (r.kind == DrawRecord::Polygon && r.polygonMode == orva::draw::PolygonMode::PolylineMode
            && r.points.size() == 2) {
            lines.emplace_back(r.points[0], r.points[1]);
        }
    }
    return lines;
}

std::vector<DrawRecord> drawn(const EngravingItem* item, const PaintOptions& opt = PaintOptions())
{
    DrawRecorder rec;
    TDraw::drawItem(item, rec.painter(), opt);
    return rec.records();
}
}

class TDrawMarksTests : public ItemLayoutTestBase
{
protected:
    Segment* segment(SegmentType type) { return measures[0]->getSegmentR(type, Fraction(0, 1)); }
};

// Ledger lines stand on every line from the staff outwards to the mark's own line, for
// key-signature accidentals and ambitus heads alike.
TEST_F(TDrawMarksTests, ledger_lines_reach_from_the_staff_to_the_mark)
{
    struct Case {
        int line;                    // half spaces below the top line
        std::vector<int> ledgers;    // half spaces of the ledger lines drawn
    };
    const Case cases[] = {
        { -3, { -2 } },
        { -1, {} },
        { 4, {} },
        { 9, {} },
        { 11, { 10 } },
        { 12, { 10, 12 } },
        { -4, { -2, -4 } },
    };
    const double d = 0.5 * sp();

    Segment* ks = segment(SegmentType::KeySig);
    std::unique_ptr<KeySig> keySig(Factory::createKeySig(ks));
    keySig->setTrack(0);
    for (const Case& c : cases) {
        KeySig::KeySym sym;
        sym.sym = SymId::accidentalSharp;
        sym.line = c.line;
        keySig->mutldata()->keySymbols = { sym };
        const std::vector<orva::LineF> lines = drawnLines(drawn(keySig.get()));
        ASSERT_EQ(lines.size(), c.ledgers.size()) << "key signature, line " << c.line;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].y1(), c.ledgers[i] * d, 1e-9) << c.line;
            // The ledger line is the accidental's width plus the style's extension on both sides.
            EXPECT_GT(lines[i].x2() - lines[i].x1(), keySig->symWidth(SymId::accidentalSharp)) << c.line;
        }
    }

    Segment* as = segment(SegmentType::Ambitus);
    std::unique_ptr<Ambitus> ambitus(Factory::createAmbitus(as));
    ambitus->setTrack(0);
    ambitus->setParent(as);
    ambitus->setProperty(Pid::GHOST, false); // no line between the heads
    for (const Case& c : cases) {
        // The same line as the top head (above the staff) or as the bottom head (below it).
        const bool above = c.line < 4;
        ambitus->mutldata()->topPos = orva::PointF(0.0, above ? c.line * d : 0.0);
        ambitus->mutldata()->bottomPos = orva::PointF(0.0, above ? 8.0 * d : c.line * d);
        const std::vector<orva::LineF> lines = drawnLines(drawn(ambitus.get()));
        ASSERT_EQ(lines.size(), c.ledgers.size()) << "ambitus, line " << c.line;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].y1(), c.ledgers[i] * d, 1e-9) << c.line;
        }
    }
}

// With the number on the bar and the style asking for it, the bar leaves a gap one space wider
// than the number, centred in the rest; a number off the bar leaves the bar whole.
TEST_F(TDrawMarksTests, multi_measure_rest_bar_opens_around_a_number_on_it)
{
    score->style().set(Sid::mmRestNumberMaskHBar, true);
    Segment* s = segment(SegmentType::ChordRest);
    std::unique_ptr<MMRest> rest(Factory::createMMRest(s));
    rest->setTrack(0);
    MMRest::LayoutData* ld = rest->mutldata();
    ld->measureCount = 12;
    ld->restWidth = 20.0 * sp();
    ld->numberSym = { SymId::timeSig1, SymId::timeSig2 };
    const orva::RectF box = rest->numberRect();
    const double w = ld->restWidth;

    for (bool onBar : { true, false }) {
        // The number's centre on the bar, or two spaces above it.
        ld->numberBaseY = onBar ? 0.0 : -2.0 * sp() - box.height();
        const std::vector<orva::LineF> lines = drawnLines(drawn(rest.get()));
        std::vector<orva::LineF> bar;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(bar),
                     [](const orva::LineF& l) { return l.y1() == 0.0 && l.y2() == 0.0; });
        if (!onBar) {
            ASSERT_EQ(bar.size(), 1u);
            EXPECT_NEAR(bar[0].x1(), 0.0, 1e-9);
            EXPECT_NEAR(bar[0].x2(), w, 1e-9);
            continue;
        }
        ASSERT_EQ(bar.size(), 2u);
        const double h = (sp() + box.width()) / 2.0;
        EXPECT_NEAR(bar[0].x1(), 0.0, 1e-9);
        EXPECT_NEAR(bar[0].x2(), w / 2.0 - h, 1e-9);
        EXPECT_NEAR(bar[1].x1(), w / 2.0 + h, 1e-9);
        EXPECT_NEAR(bar[1].x2(), w, 1e-9);
    }

    // Voices other than the first never draw the rest.
    rest->setTrack(1);
    EXPECT_TRUE(drawn(rest.get()).empty());
}

// A chord bracket draws the hooks its position asks for; its vertical line stands at the
// hooks' far end on the right side and at the near end otherwise.
TEST_F(TDrawMarksTests, chord_bracket_draws_the_hooks_of_its_position_and_its_line_on_its_side)
{
    Segment* s = segment(SegmentType::ChordRest);
    std::unique_ptr<Chord> chord(Factory::createChord(s));
    ChordBracket bracket(chord.get());
    bracket.mutldata()->setBbox(orva::RectF(0.0, 0.0, sp(), 4.0 * sp()));
    const double lw = score->style().valueMM(Sid::chordBracketLineWidth);
    const double k = bracket.hookLength().val() * sp();
    struct Case {
        DirectionV pos;
        bool right;
        size_t hooks;
        double lineX;
    };
    const Case cases[] = {
        { DirectionV::AUTO, false, 2, lw / 2 },
        { DirectionV::UP, false, 1, lw / 2 },
        { DirectionV::DOWN, true, 1, k - lw / 2 },
    };
    for (const Case& c : cases) {
        bracket.setProperty(Pid::BRACKET_HOOK_POS, PropertyValue::fromValue(c.pos));
        bracket.setProperty(Pid::BRACKET_RIGHT_SIDE, c.right);
        const std::vector<orva::LineF> lines = drawnLines(drawn(&bracket));
        ASSERT_EQ(lines.size(), c.hooks + 1) << int(c.pos);
        const orva::LineF& vertical = lines.back();
        EXPECT_NEAR(vertical.x1(), c.lineX, 1e-9);
        EXPECT_NEAR(vertical.y1(), lw / 2, 1e-9);
        EXPECT_NEAR(vertical.y2(), 4.0 * sp() - lw / 2, 1e-9);
        if (c.hooks == 1) {
            // The one hook is the top one for "up", the bottom one for "down".
            EXPECT_NEAR(lines.front().y1(), c.pos == DirectionV::UP ? lw / 2 : 4.0 * sp() - lw / 2, 1e-9);
        }
    }
}

// The staff-type change mark draws its staff lines centred in its square, 0.35 spaces apart,
// one to six of them; an invisible staff type shows only the square.
TEST_F(TDrawMarksTests, staff_type_change_mark_shows_the_lines_of_the_new_staff_type)
{
    std::unique_ptr<StaffTypeChange> stc(Factory::createStaffTypeChange(measures[0]));
    stc->setTrack(0);
    stc->setParent(measures[0]);
    const double S = score->style().value(Sid::spatium).toReal();
    struct Case {
        int lines;
        bool invisible;
        size_t drawnLines;
        double firstY;
    };
    const Case cases[] = {
        { 6, false, 6, std::trunc(S * 0.375) },
        { 1, false, 1, std::trunc(S * 1.25) },
        { 8, false, 6, std::trunc(S * 0.375) },
        { 5, true, 0, 0.0 },
    };
    for (const Case& c : cases) {
        StaffType st;
        st.setLines(c.lines);
        st.setInvisible(c.invisible);
        stc->setStaffType(&st, StaffTypeChange::Ownership::Borrowed);
        const std::vector<DrawRecord> recs = drawn(stc.get());
        const std::vector<orva::LineF> lines = drawnLines(recs);
        ASSERT_EQ(lines.size(), c.drawnLines) << c.lines;
        EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Path), 1u) << "the square";
        if (!lines.empty()) {
            EXPECT_NEAR(lines.front().y1(), c.firstY, 1e-9) << c.lines;
            EXPECT_NEAR(lines.front().x2(), 2.5 * S, 1e-9) << c.lines;
        }
        stc->setStaffType(nullptr, StaffTypeChange::Ownership::Borrowed);
    }
    // Printing shows none of it.
    PaintOptions print;
    print.forPrint = true;
    EXPECT_TRUE(drawn(stc.get(), print).empty());
}

// A tuplet bracket leaves a gap for its number; without a number it is one line. On a
// tablature whose stems are hidden the tuplet shows nothing.
TEST_F(TDrawMarksTests, tuplet_bracket_opens_for_its_number_and_hides_with_tablature_stems)
{
    std::unique_ptr<Tuplet> tuplet(Factory::createTuplet(measures[0]));
    tuplet->setTrack(0);
    tuplet->setHasBracket(true);
    for (size_t i = 0; i < 4; ++i) {
        tuplet->leftBracket()[i] = orva::PointF(i * sp(), -sp());
    }
    for (size_t i = 0; i < 3; ++i) {
        tuplet->rightBracket()[i] = orva::PointF((6 + i) * sp(), -sp());
    }
    auto polylines = [](const std::vector<DrawRecord>& recs) {
        std::vector<size_t> sizes;
        for (const DrawRecord& r : recs) {
            if (r.kind == DrawRecord::Polygon && r.polygonMode == orva::draw::PolygonMode::PolylineMode) {
                sizes.push_back(r.points.size());
            }
        }
        return sizes;
    };
    EXPECT_EQ(polylines(drawn(tuplet.get())), std::vector<size_t>({ 4 }));

    Text* number = Factory::createText(tuplet.get(), TextStyleType::TUPLET);
    number->setXmlText(u"3");
    tuplet->setNumber(number);
    const std::vector<DrawRecord> withNumber = drawn(tuplet.get());
    EXPECT_EQ(polylines(withNumber), std::vector<size_t>({ 3, 3 }));

    StaffType tab = *StaffType::preset(StaffTypes::TAB_6COMMON);
    tab.setStemless(true);
    staff0()->setStaffType(Fraction(0, 1), tab);
    EXPECT_TRUE(drawn(tuplet.get()).empty());
}

// On a tablature with slashed minims a half note's stem carries two slashes; a dotted one
// adds its dots beside the stem, unless the stems run through the staff, where the slashes
// snap to the half-line grid.
TEST_F(TDrawMarksTests, tablature_half_note_stem_carries_slashes_and_dots)
{
    StaffType tab = *StaffType::preset(StaffTypes::TAB_6COMMON);
    tab.setMinimStyle(TablatureMinimStyle::SLASHED);
    Segment* s = segment(SegmentType::ChordRest);
    std::unique_ptr<Chord> chord(Factory::createChord(s));
    chord->setTrack(0);
    chord->setParent(s);
    TDuration dottedHalf(DurationType::V_HALF);
    dottedHalf.setDots(1);
    chord->setDurationType(dottedHalf);
    chord->mutldata()->up = true;
    chord->setDotPosX(2.0 * sp());
    Stem* stem = Factory::createStem(chord.get());
    chord->add(stem);
    // A length off the half-line grid, so that snapping moves the slashes.
    stem->setBaseLength(Spatium(3.2));
    stem->mutldata()->line = orva::LineF(0.0, 0.0, 0.0, -3.0 * sp());

    for (bool through : { false, true }) {
        tab.setStemsThrough(through);
        staff0()->setStaffType(Fraction(0, 1), tab);
        const std::vector<DrawRecord> recs = drawn(stem);
        std::vector<const DrawRecord*> slashes;
        size_t dots = 0;
        double dotX = 0.0;
        double dotY = 0.0;
        for (const DrawRecord& r : recs) {
            if (r.kind == DrawRecord::Path) {
                slashes.push_back(&r);
            } else if (r.kind == DrawRecord::Text) {
                ++dots;
                dotX = r.textRect.x();
                dotY = r.textRect.y();
            }
        }
        ASSERT_EQ(slashes.size(), 1u) << through;
        // 0.5 sp - L for an up stem; with the stems through, snapped to the 0.75 sp half lines
        // of the six-line tablature (counted from one space above the staff).
        const double y = through ? -2.5 * sp() : -2.7 * sp();
        const orva::RectF box = slashes.front()->path.boundingRect();
        EXPECT_NEAR(box.top(), y, 1e-9) << through;
        EXPECT_NEAR(box.bottom(), y + 2.0 * sp(), 1e-9) << through;
        EXPECT_NEAR(box.width(), 1.2 * sp(), 1e-9) << through;
        EXPECT_EQ(dots, through ? 0u : 1u);
        if (!through) {
            EXPECT_NEAR(dotX, 2.0 * sp(), 1e-9);
            EXPECT_NEAR(dotY, -0.6 * sp(), 1e-9);
        }
    }
}
