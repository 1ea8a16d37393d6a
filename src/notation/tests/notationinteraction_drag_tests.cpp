// Pointer drags of the controller over a laid-out piano score: items moved as one undo step
// with their anchor lines, axis-bound drags, the lasso, cancelling, and drags carried out of
// the notation (watched through the drag-loop seam, since no platform drag loop runs here).

#include <gtest/gtest.h>

#include <cmath>

#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/lasso.h"
#include "engraving/dom/note.h"
#include "engraving/dom/select.h"

#include "notation/internal/notationselection.h"

#include "notationinteraction_testscore.h"
#include "overlaypaint_testsupport.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
class NotationDragTests : public tes::notation::tests::InteractionScoreTest
{
protected:
    // The drag predicate; it accepts every item it is asked about, null included, so nothing is
    // held back from a drag group. The dynamic test below relies on null being accepted.
    static bool anyItem(const EngravingItem*) { return true; }

    // Asks the overlay painters whether the controller's overlays draw a dotted line at the
    // moment. The tests treat that as the visible sign that anchor lines are shown.
    bool paintsDottedLine() { return tes::notation::tests::overlaysPaintDottedLine(*interaction); }

    //! The fixture's first layout goes straight to the renderer, past the score's own set-up
    //! of a layout, and places the first notes a little apart from where every later layout
    //! puts them; places are compared with the drag's own layouts only after this one.
    void layOutAsTheScoreDoes()
    {
        // Marks the whole score for relayout, so the update that follows lays out every measure
        // and not just a changed range.
        score->setLayoutAll();
        score->update(true, false);
    }

    //! Where the text stands on the canvas, apart from layout: its segment's place plus its
    //! offset. A dragged text may re-anchor to another segment on the way, its offset rebased.
    static PointF placeOf(const EngravingItem* e)
    {
        // Segment place plus offset stays the same when the text re-anchors with a rebased offset.
        // A plain canvas position would also move with each layout.
        return e->parentItem()->canvasPos() + e->offset();
    }
};
}

TEST_F(NotationDragTests, dragging_a_staff_text_is_one_undo_step_with_one_layout_per_step_and_an_anchor_line)
{
    // Lay out first, so the place recorded before the drag comes from the same kind of layout as
    // the drag's own steps.
    layOutAsTheScoreDoes();
    interaction->select({ staffText }, SelectType::SINGLE, 0);
    const Segment* home = staffText->segment();
    const PointF offset = staffText->offset();
    // The undo count before the drag, so the test can check that the whole drag adds exactly one
    // step.
    const size_t steps = undoStack->undoRedoActionCount();
    const PointF start = centreOf(staffText);

    const PointF before = placeOf(staffText);
    interaction->startDrag({ staffText }, PointF(), anyItem);
    EXPECT_TRUE(interaction->isDragStarted());

    // The baseline is taken after startDrag, so only the layouts caused by the two drag steps are
    // counted.
    const int layouts = s_renderer->layouts;
    int dragNotifications = 0;
    ivra::async::Asyncable receiver;
    // The receiver scopes the subscription; both drag steps should notify once each.
    interaction->dragChanged().onNotify(&receiver, [&]() { ++dragNotifications; });
    // Both steps are measured from the same start, so the second one replaces the first rather
    // than adding to it. The text ends 20 right and 5 down, not 30 and 10.
    interaction->drag(start, start + PointF(10, 5), DragMode::BothXY);
    interaction->drag(start, start + PointF(20, 5), DragMode::BothXY);
    EXPECT_EQ(s_renderer->layouts - layouts, 2) << "one score update per drag step";
    EXPECT_EQ(dragNotifications, 2);
    EXPECT_NEAR(placeOf(staffText).x(), before.x() + 20, 1e-9);
    EXPECT_NEAR(placeOf(staffText).y(), before.y() + 5, 1e-9);

    // Anchor lines exist only while the drag runs; endDrag below must clear them and their dotted
    // overlay.
    ASSERT_FALSE(interaction->anchorLines().empty());
    EXPECT_TRUE(paintsDottedLine()) << "the anchor line is painted dotted";

    interaction->endDrag();
    EXPECT_FALSE(interaction->isDragStarted());
    EXPECT_TRUE(interaction->anchorLines().empty());
    EXPECT_FALSE(paintsDottedLine());
    // Two drag calls and one endDrag leave a single undo action, under the name checked next.
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Drag element(s)"));

    // Undo must restore both the anchor segment and the offset, since the drag may have changed
    // either.
    interaction->undo();
    EXPECT_EQ(staffText->segment(), home);
    EXPECT_DOUBLE_EQ(staffText->offset().x(), offset.x());
    EXPECT_DOUBLE_EQ(staffText->offset().y(), offset.y());
}

TEST_F(NotationDragTests, an_item_moved_to_another_anchor_from_the_keyboard_takes_its_anchor_lines_along)
{
    layOutAsTheScoreDoes();
    interaction->select({ staffText }, SelectType::SINGLE, 0);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The anchor lines for a right-arrow move are computed before the move, so there is a set to
    // compare against afterwards.
    interaction->updateTimeTickAnchors(&right);
    const std::vector<orva::LineF> before = interaction->anchorLines();
    ASSERT_FALSE(before.empty());
    const Segment* home = staffText->segment();

    // Moving to the next anchor must recompute the lines from the item's new place, not keep the
    // old ones.
    interaction->moveElementAnchors(&right);
    ASSERT_NE(staffText->segment(), home);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Move element anchors"));
    EXPECT_EQ(interaction->anchorLines(), staffText->dragAnchorLines());
    EXPECT_NE(interaction->anchorLines(), before);
}

TEST_F(NotationDragTests, a_text_or_a_fret_diagram_dragged_along_the_staff_moves_to_the_time_position_under_it)
{
    // A fret diagram on the second beat, beside the staff text on the first.
    Segment* second = chordAt(0, 1)->segment();
    // Track 0 puts the diagram on the same staff as the text, so both cases drag over the same
    // segments.
    FretDiagram* diagram = Factory::createFretDiagram(second);
    diagram->setTrack(0);
    second->add(diagram);
    layOutAsTheScoreDoes();

    struct Case {
        const char* label;
        EngravingItem* item;
    };
    for (const Case& c : { Case { "staff text", staffText }, Case { "fret diagram", diagram } }) {
        SCOPED_TRACE(c.label);
        // Both items hang directly off a segment, so their explicit parent is the segment they are
        // anchored to.
        const Segment* home = static_cast<const Segment*>(c.item->explicitParent());
        const Segment* target = chordAt(1, 1)->segment();
        const PointF start = centreOf(c.item);
        // The drag covers exactly the horizontal gap between the two segments, so the item ends
        // over the target's time position.
        const double distance = target->canvasPos().x() - home->canvasPos().x();

        interaction->startDrag({ c.item }, PointF(), anyItem);
        interaction->drag(start, start + PointF(distance, 0), DragMode::HorizontalOnly);
        interaction->endDrag();
        EXPECT_EQ(c.item->explicitParent(), target);
        EXPECT_EQ(c.item->tick(), target->tick());

        // Undo before the next case, so the second item is dragged in an unchanged score.
        interaction->undo();
        EXPECT_EQ(c.item->explicitParent(), home);
    }
}

TEST_F(NotationDragTests, an_axis_bound_drag_keeps_the_other_axis)
{
    layOutAsTheScoreDoes();
    struct Case {
        DragMode mode;
        PointF expected;
    };
    // The pointer moves by (12, 7) in every case; each mode keeps only its own axis.
    // HorizontalOnly gives (12, 0), VerticalOnly (0, 7), and BothXY the full (12, 7).
    for (const Case& c : { Case { DragMode::HorizontalOnly, PointF(12, 0) }, Case { DragMode::VerticalOnly, PointF(0, 7) },
                           Case { DragMode::BothXY, PointF(12, 7) } }) {
        SCOPED_TRACE(int(c.mode));
        const PointF before = placeOf(staffText);
        const PointF start = centreOf(staffText);
        // No selection is made first; startDrag takes the item list directly.
        interaction->startDrag({ staffText }, PointF(), anyItem);
        interaction->drag(start, start + PointF(12, 7), c.mode);
        EXPECT_NEAR(placeOf(staffText).x() - before.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(placeOf(staffText).y() - before.y(), c.expected.y(), 1e-9);
        interaction->endDrag();

        // Undo puts the text back, however the layouts on the way rebased its offset.
        interaction->undo();
        EXPECT_NEAR(placeOf(staffText).x(), before.x(), 1e-9);
        EXPECT_NEAR(placeOf(staffText).y(), before.y(), 1e-9);
    }
}

TEST_F(NotationDragTests, a_dynamic_without_hairpins_moves_by_its_own_group_whatever_the_predicate_says_of_null)
{
    // The dynamic asks the predicate about the hairpins snapped to it, which are missing here;
    // a predicate that takes everything must not make it wait for a hairpin to move it.
    Dynamic* dynamic = addDynamic(measureAt(1)->first(SegmentType::ChordRest), u"p", u"<sym>dynamicPiano</sym>");
    layOutAsTheScoreDoes();

    const double before = dynamic->canvasPos().y();
    const PointF start = centreOf(dynamic);
    interaction->startDrag({ dynamic }, PointF(), anyItem);
    ASSERT_TRUE(interaction->isDragStarted());
    interaction->drag(start, start + PointF(0, 6), DragMode::VerticalOnly);
    // A positive y step moves the dynamic down; a larger canvas y shows it was moved at all.
    EXPECT_GT(dynamic->canvasPos().y(), before);
    interaction->endDrag();
}

TEST_F(NotationDragTests, clearing_the_selection_cancels_a_drag_without_an_undo_step)
{
    // No extra layout is run here, because only offsets are compared and not canvas places.
    interaction->select({ staffText }, SelectType::SINGLE, 0);
    const PointF before = staffText->offset();
    const size_t steps = undoStack->undoRedoActionCount();
    const PointF start = centreOf(staffText);

    interaction->startDrag({ staffText }, PointF(), anyItem);
    interaction->drag(start, start + PointF(15, 0), DragMode::BothXY);
    // Makes sure the drag changed the offset; without that, the restore check below would prove
    // nothing.
    ASSERT_NE(staffText->offset().x(), before.x());

    // Clearing the selection in mid-drag must roll the item back, stop the drag and record
    // nothing.
    interaction->clearSelection();
    EXPECT_FALSE(interaction->isDragStarted());
    EXPECT_DOUBLE_EQ(staffText->offset().x(), before.x());
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
    EXPECT_TRUE(interaction->anchorLines().empty());
}

TEST_F(NotationDragTests, a_drag_without_items_is_a_lasso_that_selects_what_it_encloses)
{
    Chord* chord = chordAt(1, 0);
    ASSERT_TRUE(chord);
    // The note's bounding box in canvas coordinates.
    const RectF box = chord->upNote()->ldata()->bbox().translated(chord->upNote()->canvasPos());
    // Padding by 2 on every side makes the lasso fully enclose the note.
    const PointF from = box.topLeft() - PointF(2, 2);
    const PointF to = box.bottomRight() + PointF(2, 2);

    // An empty item list turns the drag into a lasso, which only appears on the first drag step.
    interaction->startDrag({}, PointF(), anyItem);
    EXPECT_FALSE(interaction->isDragStarted()) << "no lasso before the first step";
    interaction->drag(from, to, DragMode::BothXY);
    ASSERT_TRUE(interaction->lasso());
    EXPECT_TRUE(interaction->isDragStarted());
    // The lasso's box spans exactly from the press point to the pointer.
    const RectF lassoBox = interaction->lasso()->ldata()->bbox();
    EXPECT_DOUBLE_EQ(lassoBox.x(), from.x());
    EXPECT_DOUBLE_EQ(lassoBox.width(), to.x() - from.x());

    interaction->endDrag();
    EXPECT_FALSE(interaction->isDragStarted());
    // After the drag ends, the lasso is emptied and its enclosure becomes the selection.
    EXPECT_TRUE(interaction->lasso()->ldata()->bbox().isNull());
    const std::vector<EngravingItem*> selected = interaction->selection()->elements();
    EXPECT_NE(std::find(selected.begin(), selected.end(), chord->upNote()), selected.end());

    // A lasso dragged back to no width is no drag.
    interaction->startDrag({}, PointF(), anyItem);
    // Both points share one x, so the lasso has zero width and the drag does not start.
    interaction->drag(from, PointF(from.x(), to.y()), DragMode::BothXY);
    EXPECT_FALSE(interaction->isDragStarted());
    interaction->endDrag();
}

TEST_F(NotationDragTests, only_items_that_stand_alone_can_be_dragged_out)
{
    struct Case {
        const EngravingItem* item;
        bool allowed;
    };
    // The null item, a note and a measure are refused; the staff text and the whole chord are
    // accepted.
    for (const Case& c : { Case { nullptr, false }, Case { chordAt(0, 0)->upNote(), false }, Case { measureAt(0), false },
                           Case { staffText, true }, Case { chordAt(0, 0), true } }) {
        EXPECT_EQ(interaction->isOutgoingDragElementAllowed(c.item), c.allowed) << (c.item ? c.item->typeName() : "null");
    }
}

TEST_F(NotationDragTests, an_item_dragged_out_carries_its_score_bytes_a_scaled_image_and_a_hot_spot)
{
    QDrag* seen = nullptr;
    Qt::DropActions offered;
    QByteArray bytes;
    QSize pixmapSize;
    QPoint hotSpot;
    // Stands in for the platform drag loop. It records what the drag carries and returns
    // IgnoreAction, so no drop takes place.
    interaction->setOutgoingDragExec([&](QDrag* drag, Qt::DropActions actions) {
        seen = drag;
        offered = actions;
        bytes = drag->mimeData()->data(mimeSymbolFormat);
        pixmapSize = drag->pixmap().size();
        hotSpot = drag->hotSpot();
        return Qt::IgnoreAction;
    });
    // The source is held in a unique_ptr so the test can destroy it while the drag is still live.
    auto source = std::make_unique<QObject>();

    // The last argument is the press point relative to the item, in score units; it becomes the
    // hot spot.
    interaction->startOutgoingDragElement(staffText, source.get(), PointF(15, -7));

    ASSERT_TRUE(seen);
    EXPECT_EQ(offered, Qt::DropActions(Qt::CopyAction));
    // The expected payload is the item's mime data taken at the origin.
    const orva::ByteArray expected = staffText->mimeData(PointF());
    EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char*>(expected.constData()), qsizetype(expected.size())));

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    // Scales 1200 score units per inch to screen dots. At 96 dpi, s is 0.08, so the hot spot (15,
    // -7) becomes (int 1.2, int -0.56), which is (1, 0).
    const double s = screen->physicalDotsPerInch() / 1200.0;
    const double r = screen->devicePixelRatio();
    const RectF b = staffText->ldata()->bbox();
    // The bounding box plus 8 units, scaled by s and the device pixel ratio, then rounded up to
    // whole pixels.
    EXPECT_EQ(pixmapSize.width(), int(std::ceil(r * s * (b.width() + 8))));
    EXPECT_EQ(pixmapSize.height(), int(std::ceil(r * s * (b.height() + 8))));
    EXPECT_EQ(hotSpot, QPoint(int(s * 15), int(s * -7)));

    // The drag object stays with its parent; when it goes, the controller lets it go.
    EXPECT_TRUE(interaction->isOutgoingDragStarted());
    // Deleting the parent deletes its QObject children, the drag among them.
    source.reset();
    EXPECT_FALSE(interaction->isOutgoingDragStarted());
}

TEST_F(NotationDragTests, a_range_is_dragged_out_only_when_it_can_be_copied_and_ending_frees_the_drag)
{
    int runs = 0;
    QStringList formats;
    Qt::DropActions offered;
    interaction->setOutgoingDragExec([&](QDrag* drag, Qt::DropActions actions) {
        ++runs;
        formats = drag->mimeData()->formats();
        offered = actions;
        return Qt::IgnoreAction;
    });
    QObject source;

    // A single note gives a list selection, which cannot be dragged out as a range.
    interaction->select({ chordAt(0, 0)->upNote() }, SelectType::SINGLE, 0);
    interaction->startOutgoingDragRange(&source);
    EXPECT_EQ(runs, 0) << "a list selection is not dragged out";
    EXPECT_FALSE(interaction->isOutgoingDragStarted());

    // Selecting the first measure as a range gives a selection that can be copied.
    interaction->select({ measureAt(0) }, SelectType::RANGE, 0);
    ASSERT_TRUE(interaction->selection()->isRange());
    interaction->startOutgoingDragRange(&source);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(formats.contains(QString(mimeStaffListFormat)));
    // A range offers both copy and move, while a single item only offers copy.
    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction);
    ASSERT_TRUE(interaction->isOutgoingDragStarted());

    // A second drag ends the first one before it starts.
    interaction->startOutgoingDragRange(&source);
    EXPECT_EQ(runs, 2);

    interaction->endOutgoingDrag();
    EXPECT_FALSE(interaction->isOutgoingDragStarted());
    // Flushes deferred deletes, so drags released with deleteLater are really destroyed before the
    // children check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(source.findChildren<QDrag*>().isEmpty()) << "ended drags are freed by the event loop";
}
