// The overlays the controller paints over the pages, recorded by the buffering paint
// provider, and the placement of the shadow note.

#include <gtest/gtest.h>

#include <cmath>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/input.h"
#include "engraving/dom/select.h"
#include "engraving/dom/shadownote.h"
#include "engraving/style/style.h"

#include "notation/internal/notationselection.h"

#include "notationinteraction_testscore.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
// Adds helpers for counting pens in painted overlays, placing the input position, and capturing
// what the shadow-note channel sends.
class NotationOverlaysTests : public tes::notation::tests::InteractionScoreTest
{
protected:
    static size_t countPen(const std::vector<orva::draw::DrawPath>& paths, orva::draw::PenStyle style)
    {
        // Counts the recorded paths drawn with a pen of the given style.
        return size_t(std::count_if(paths.begin(), paths.end(), [style](const orva::draw::DrawPath& p) {
            return p.pen.style() == style;
        }));
    }

    //! The input position on the first beat of the upper staff, in note input.
    void placeInput(const TDuration& duration = TDuration(DurationType::V_QUARTER))
    {
        // Track 0 on the first ChordRest segment of the second measure, with the requested
        // duration.
        InputState& is = score->inputState();
        is.setTrack(0);
        is.setSegment(measureAt(1)->first(SegmentType::ChordRest));
        is.setDuration(duration);
    }

    std::vector<bool> shadowSends(const std::function<void()>& action)
    {
        std::vector<bool> sent;
        ivra::async::Asyncable receiver;
        // Records each value sent during the action, in order. An empty result means nothing was
        // sent.
        interaction->shadowNoteChanged().onReceive(&receiver, [&sent](bool shown) { sent.push_back(shown); });
        action();
        return sent;
    }
};
}

TEST_F(NotationOverlaysTests, a_range_is_outlined_with_a_pen_that_keeps_its_width_at_every_zoom)
{
    EXPECT_EQ(paintRecords(), 0u) << "nothing selected, nothing drawn";

    // A single measure selection followed by a RANGE selection of the next measure gives a range
    // over both.
    interaction->select({ measureAt(0) }, SelectType::SINGLE, 0);
    interaction->select({ measureAt(1) }, SelectType::RANGE, 0);
    ASSERT_TRUE(interaction->selection()->isRange());
    const size_t rects = interaction->selection()->range()->boundingArea().size();
    ASSERT_GE(rects, 1u);

    struct Case {
        double zoom;
        double width;
    };
    // The spatium is 5: the pen never gets thinner than a fifth of it.
    for (const Case& c : { Case { 1.0, 3.0 }, Case { 2.0, 1.5 }, Case { 10.0, 1.0 } }) {
        SCOPED_TRACE(c.zoom);
        const std::vector<orva::draw::DrawPath> paths = paintOverlays(c.zoom);
        std::vector<orva::draw::DrawPath> outlines;
        for (const orva::draw::DrawPath& p : paths) {
            if (p.pen.style() == orva::draw::PenStyle::SolidLine) {
                outlines.push_back(p);
            }
        }
        // One solid outline per rectangle of the range's bounding area.
        ASSERT_EQ(outlines.size(), rects);
        EXPECT_NEAR(outlines.front().pen.width(), c.width, 1e-9);
    }

    // A print shows none of it.
    auto recorder = std::make_shared<orva::draw::BufferedPaintProvider>();
    orva::draw::Painter painter(recorder, "print");
    rendering::PaintOptions print;
    // With forPrint set, paint must record no data and no children at all.
    print.forPrint = true;
    interaction->paint(&painter, print);
    painter.endDraw();
    EXPECT_TRUE(recorder->drawData()->item.datas.empty() && recorder->drawData()->item.children.empty());
}

// Grips are painted for the selected dynamic, and editData's grip count matches the dynamic's. A
// staff text selection paints nothing, and an element drag removes the solid-line grip paths.
TEST_F(NotationOverlaysTests, grips_are_drawn_for_a_selected_dynamic_but_not_for_other_items_or_during_a_drag)
{
    Dynamic* dynamic = addDynamic(measureAt(1)->first(SegmentType::ChordRest), u"f", u"<sym>dynamicForte</sym>");
    layoutScore(score.get());

    interaction->select({ staffText }, SelectType::SINGLE, 0);
    EXPECT_EQ(paintRecords(), 0u);

    interaction->select({ dynamic }, SelectType::SINGLE, 0);
    ASSERT_GT(dynamic->gripsCount(), 0);
    EXPECT_GT(paintRecords(), 0u);
    EXPECT_EQ(interaction->editData().gripCount, dynamic->gripsCount());

    // A plain element drag hides them.
    interaction->startDrag({ dynamic }, PointF(), [](const EngravingItem*) { return true; });
    interaction->drag(centreOf(dynamic), centreOf(dynamic) + PointF(3, 0), DragMode::BothXY);
    ASSERT_TRUE(interaction->isDragStarted());
    const std::vector<orva::draw::DrawPath> duringDrag = paintOverlays();
    EXPECT_EQ(countPen(duringDrag, orva::draw::PenStyle::SolidLine), 0u);
    interaction->endDrag();
}

TEST_F(NotationOverlaysTests, a_midi_pitch_places_the_shadow_note_on_its_line_and_out_of_range_pitches_do_nothing)
{
    placeInput();
    ShadowNote* shadow = interaction->shadowNote();
    ASSERT_TRUE(shadow);

    EXPECT_EQ(shadowSends([&]() { interaction->showShadowNoteForMidiPitch(60); }), std::vector<bool> { true });
    EXPECT_TRUE(shadow->visible());
    EXPECT_EQ(shadow->lineIndex(), 10) << "middle C on the first ledger line below a treble staff";
    const RectF box = shadow->ldata()->bbox().translated(shadow->canvasPos());
    const RectF rect = interaction->shadowNoteRect();
    EXPECT_LT(rect.x(), box.x());
    // The shadow note's rect starts to the left of the note's box and is wider than it.
    EXPECT_GT(rect.width(), box.width());
    EXPECT_GT(paintRecords(), 0u) << "the visible shadow note is painted";

    // 200 is outside the MIDI range 0–127: nothing is sent, and the previous line index stays.
    EXPECT_TRUE(shadowSends([&]() { interaction->showShadowNoteForMidiPitch(200); }).empty());
    EXPECT_EQ(shadow->lineIndex(), 10);

    EXPECT_EQ(shadowSends([&]() { interaction->hideShadowNote(); }), std::vector<bool> { false });
    EXPECT_FALSE(shadow->visible());

    // Without an input position the note is hidden.
    score->inputState().setSegment(nullptr);
    // With no input segment, the request still sends one `false`, hiding the note.
    EXPECT_EQ(shadowSends([&]() { interaction->showShadowNoteForMidiPitch(64); }), std::vector<bool> { false });
}

TEST_F(NotationOverlaysTests, the_shadow_note_keeps_clear_of_the_bar_line_and_a_missing_staff_places_nothing)
{
    placeInput();
    ShadowNote* shadow = interaction->shadowNote();
    ASSERT_TRUE(shadow);
    const Measure* m = measureAt(1);
    // The leftmost x allowed for the shadow note: the measure's canvas x plus barNoteDistance.
    const double minX = m->canvasPos().x() + score->style().valueMM(Sid::barNoteDistance);

    NotationInteraction::ShadowNoteParams params;
    params.duration = TDuration(DurationType::V_QUARTER);
    params.position = Position(m->first(SegmentType::ChordRest), 0, 4, -1, PointF(m->canvasPos().x() + 0.5, 100));
    // doShowShadowNote takes the params by reference and clamps them. An x 0.5 past the measure
    // start is moved to minX, both in params.position and in the note's position.
    ASSERT_TRUE(interaction->doShowShadowNote(*shadow, params));
    EXPECT_NEAR(params.position.pos.x(), minX, 1e-9);
    EXPECT_NEAR(shadow->pos().x(), minX, 1e-9);

    params.position.pos = PointF(minX + 20, 100);
    ASSERT_TRUE(interaction->doShowShadowNote(*shadow, params));
    // A position already right of minX is kept as it is.
    EXPECT_NEAR(shadow->pos().x(), minX + 20, 1e-9);

    NotationInteraction::ShadowNoteParams nowhere = params;
    nowhere.position.staffIdx = 57;
    // A staff index that does not exist places nothing, and the call returns false.
    EXPECT_FALSE(interaction->doShowShadowNote(*shadow, nowhere));
}

TEST_F(NotationOverlaysTests, preview_notes_come_highest_first)
{
    placeInput();
    auto spelled = [](int pitch, int tpc) {
        NoteVal v(pitch);
        v.tpc1 = v.tpc2 = tpc;
        return v;
    };
    // Three input notes, each with its own spelling value, given lowest pitch first.
    score->inputState().setNotes({ spelled(60, 14), spelled(64, 18), spelled(67, 15) });
    const std::vector<NotationInteraction::ShadowNoteParams> notes = interaction->previewNotes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_LT(notes[0].position.line, notes[1].position.line);
    EXPECT_LT(notes[1].position.line, notes[2].position.line);
    EXPECT_EQ(notes[2].position.line, 10);

    score->inputState().setSegment(nullptr);
    // Without an input segment there is nothing to preview, and the list is empty.
    EXPECT_TRUE(interaction->previewNotes().empty());
}
