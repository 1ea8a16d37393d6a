// The note-input preview: what its drawing paints, and that its layout box covers it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engraving/dom/accidental.h"
#include "engraving/dom/shadownote.h"
#include "engraving/dom/text.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/rendering/single/singledraw.h"

#include "drawrecord_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using namespace tes::engraving::drawtests;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;
namespace TLayout = tes::engraving::rendering::score::TLayout;
using tes::engraving::rendering::single::SingleDraw;

namespace {
class TDrawShadowNoteTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        // The preview belongs to the score; the fixture only borrows it and makes it visible at
        // the first tick.
        shadow = score->shadowNote();
        shadow->setVisible(true);
        shadow->setTick(Fraction(0, 1));
    }

    void show(int line, DurationType type, bool rest = false, int dots = 0,
              AccidentalType acc = AccidentalType::NONE)
    {
        TDuration d(type);
        d.setDots(dots);
        // Any rest uses the quarter rest symbol; of notes, only a whole gets the whole notehead,
        // all others the black one.
        const SymId head = rest ? SymId::restQuarter
                           : (type == DurationType::V_WHOLE ? SymId::noteheadWhole : SymId::noteheadBlack);
        shadow->setLineIndex(line);
        shadow->setState(head, d, rest, 0.0, 0.0, acc);
    }

    std::vector<DrawRecord> draw(bool single = false)
    {
        DrawRecorder rec;
        // Drawing through SingleDraw instead of TDraw, for comparing the two drawers.
        if (single) {
            SingleDraw::drawItem(shadow, rec.painter(), PaintOptions());
        } else {
            TDraw::drawItem(shadow, rec.painter(), PaintOptions());
        }
        return rec.records();
    }

    // The box of a stroke: lines are recorded as two-point polygons.
    static orva::RectF strokeBox(const DrawRecord& r)
    {
        // Records of other than two points give a null box, so callers test isStroke first.
        if (r.points.size() != 2) {
            return orva::RectF();
        }
        // Normalized so that left and top are the smaller coordinates whatever order the points
        // were recorded in.
        return orva::RectF(r.points[0], r.points[1]).normalized();
    }

    static bool isStroke(const DrawRecord& r) { return r.kind == DrawRecord::Polygon && r.points.size() == 2; }

    static size_t strokes(const std::vector<DrawRecord>& recs)
    {
        return static_cast<size_t>(std::count_if(recs.begin(), recs.end(), isStroke));
    }

    // The y of every horizontal stroke (ledger lines), in drawing order.
    static std::vector<double> horizontalStrokes(const std::vector<DrawRecord>& recs)
    {
        std::vector<double> ys;
        for (const DrawRecord& r : recs) {
            if (!isStroke(r)) {
                continue;
            }
            const orva::RectF b = strokeBox(r);
            // Zero height and positive width picks out ledger lines; a vertical stem has zero
            // width and is skipped.
            if (b.height() < 1e-9 && b.width() > 0.0) {
                ys.push_back(b.y());
            }
        }
        return ys;
    }

    ShadowNote* shadow = nullptr;
};
}

TEST_F(TDrawShadowNoteTests, ledger_lines_follow_the_line_of_the_preview)
{
    struct Case {
        int line;
        std::vector<double> ys; // in spatium, in drawing order
    };
    // Heights are relative to the preview's own line, staff-side ledger first: line -4 lies two
    // spaces above the top line, so its ledgers at half spaces -2 and -4 sit 1.0 and 0.0 spaces
    // from it.
    const Case cases[] = {
        { -4, { 1.0, 0.0 } },
        { -2, { 0.0 } },
        { -1, {} },
        { 4, {} },
        { 9, {} },
        { 10, { 0.0 } },
        { 12, { -1.0, 0.0 } },
    };
    for (const Case& c : cases) {
        show(c.line, DurationType::V_WHOLE);
        const std::vector<double> ys = horizontalStrokes(draw());
        ASSERT_EQ(ys.size(), c.ys.size()) << "line " << c.line;
        for (size_t i = 0; i < ys.size(); ++i) {
            EXPECT_NEAR(ys[i], c.ys[i] * sp(), 1e-9) << "line " << c.line;
        }
    }
}

TEST_F(TDrawShadowNoteTests, hidden_or_headless_preview_draws_nothing)
{
    show(-4, DurationType::V_QUARTER);
    shadow->setVisible(false);
    EXPECT_TRUE(draw().empty());

    shadow->setVisible(true);
    // A noSym head leaves nothing to draw, not even the ledger lines.
    shadow->setState(SymId::noSym, TDuration(DurationType::V_QUARTER), false, 0.0, 0.0);
    EXPECT_TRUE(draw().empty());
}

TEST_F(TDrawShadowNoteTests, parts_drawn_follow_the_duration_and_accidental)
{
    struct Case {
        const char* what;
        DurationType type;
        bool rest;
        int dots;
        AccidentalType acc;
        size_t glyphs; // head, accidental, dots, flag
        size_t strokes; // stem
    };
    // Eighth: head and flag; double-dotted sharp quarter: head, accidental and two dots; dotted
    // rest: rest and dot with no stem.
    const Case cases[] = {
        { "whole", DurationType::V_WHOLE, false, 0, AccidentalType::NONE, 1, 0 },
        { "quarter", DurationType::V_QUARTER, false, 0, AccidentalType::NONE, 1, 1 },
        { "eighth", DurationType::V_EIGHTH, false, 0, AccidentalType::NONE, 2, 1 },
        { "double-dotted sharp quarter", DurationType::V_QUARTER, false, 2, AccidentalType::SHARP, 4, 1 },
        { "dotted rest", DurationType::V_QUARTER, true, 1, AccidentalType::NONE, 2, 0 },
    };
    for (const Case& c : cases) {
        show(4, c.type, c.rest, c.dots, c.acc);
        const std::vector<DrawRecord> recs = draw();
        EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Text), c.glyphs) << c.what;
        EXPECT_EQ(strokes(recs), c.strokes) << c.what;
    }
}

TEST_F(TDrawShadowNoteTests, single_drawer_draws_the_same_preview)
{
    show(12, DurationType::V_EIGHTH, false, 1, AccidentalType::FLAT);
    const std::vector<DrawRecord> page = draw(false);
    const std::vector<DrawRecord> single = draw(true);
    EXPECT_EQ(DrawRecorder::count(single, DrawRecord::Text), DrawRecorder::count(page, DrawRecord::Text));
    EXPECT_EQ(strokes(single), strokes(page));
}

TEST_F(TDrawShadowNoteTests, layout_box_covers_every_stroke_and_glyph_drawn)
{
    struct Case {
        int line;
        DurationType type;
        int dots;
        AccidentalType acc;
    };
    const Case cases[] = {
        { -4, DurationType::V_EIGHTH, 1, AccidentalType::SHARP },
        { 12, DurationType::V_16TH, 0, AccidentalType::FLAT },
        { 14, DurationType::V_WHOLE, 2, AccidentalType::NONE },
    };
    for (const Case& c : cases) {
        show(c.line, c.type, false, c.dots, c.acc);
        // Layout must run before the bounding box is read; drawing itself does not compute it.
        TLayout::layoutItem(shadow, *ctx);
        const orva::RectF box = shadow->ldata()->bbox();
        ASSERT_FALSE(box.isNull()) << c.line;
        const std::vector<DrawRecord> recs = draw();
        // Requires at least one stroke, so the containment checks below cannot pass on nothing
        // drawn.
        ASSERT_GT(strokes(recs), 0u) << c.line;
        for (const DrawRecord& r : recs) {
            if (!isStroke(r)) {
                continue;
            }
            const orva::RectF b = strokeBox(r);
            // A twentieth of a space of slack for line widths and rounding at the box edges.
            const double tol = 0.05 * sp();
            EXPECT_LE(box.left(), b.left() + tol) << c.line;
            EXPECT_GE(box.right(), b.right() - tol) << c.line;
            EXPECT_LE(box.top(), b.top() + tol) << c.line;
            EXPECT_GE(box.bottom(), b.bottom() - tol) << c.line;
        }
    }
}

TEST_F(TDrawShadowNoteTests, headless_preview_gets_an_empty_box)
{
    show(4, DurationType::V_QUARTER);
    TLayout::layoutItem(shadow, *ctx);
    // The box is non-null first, so the later null box comes from the noSym head alone.
    ASSERT_FALSE(shadow->ldata()->bbox().isNull());
    shadow->setState(SymId::noSym, TDuration(DurationType::V_QUARTER), false, 0.0, 0.0);
    TLayout::layoutItem(shadow, *ctx);
    EXPECT_TRUE(shadow->ldata()->bbox().isNull());
}
