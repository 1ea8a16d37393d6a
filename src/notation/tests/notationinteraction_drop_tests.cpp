// Single-element drops (made from an item's own drag data), image drops, and range drops:
// what lands where, what is refused, and what outside bytes cannot make.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "engraving/dom/actionicon.h"
#include "engraving/dom/box.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/select.h"
#include "engraving/dom/stafftext.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notationinteraction_droptestsupport.h"

using namespace tes::notation;
using namespace tes::notation::droptests;
using namespace tes::engraving;
using orva::PointF;

namespace {
// Copies exactly size() bytes into a new QByteArray, so the result does not rely on a terminating
// zero byte and keeps any zero bytes inside the data.
QByteArray toQt(const orva::ByteArray& b)
{
    return QByteArray(b.constChar(), static_cast<qsizetype>(b.size()));
}

// Builds drag data from real items and counts what a drop leaves behind. The score, interaction
// controller and undo stack come from the DropTestScore fixture.
class DropTests : public DropTestScore
{
protected:
    // Items made here only to produce drag data get the root item's dummy segment as parent. They
    // are never added to the score.
    Segment* dummySegment() const { return score->rootItem()->dummy()->segment(); }

    // The Dynamic lives only for this call: its mimeData bytes at the origin are what a drag from
    // it would carry, and unique_ptr destroys it on return.
    QByteArray dynamicData(DynamicType type) const
    {
        std::unique_ptr<Dynamic> d(Factory::createDynamic(dummySegment()));
        d->setDynamicType(type);
        return toQt(d->mimeData(PointF()));
    }

    // Keeps only the dynamics among the segment's annotations. Other annotations are skipped, so a
    // staff text there does not change the count.
    std::vector<Dynamic*> dynamicsAt(Segment* seg) const
    {
        std::vector<Dynamic*> out;
        for (EngravingItem* e : seg->annotations()) {
            if (e->type() == ElementType::DYNAMIC) {
                out.push_back(static_cast<Dynamic*>(e));
            }
        }
        return out;
    }

    // Walks the MeasureBase chain from first(), so frames are counted too. This is why appending a
    // VBOX raises the count by one.
    size_t measureBaseCount() const
    {
        size_t n = 0;
        for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
            ++n;
        }
        return n;
    }

    // Selects the whole of measure `measure`, from its tick to its end tick, on staves staff to
    // staff + staves. It refreshes the selected elements before mimeData() serialises them. For
    // example, rangeData(0, 0, 1) copies the first measure of the upper staff only.
    QByteArray rangeData(int measure, staff_idx_t staff, size_t staves)
    {
        score->selection().setRangeTicks(measureAt(measure)->tick(), measureAt(measure)->endTick(), staff, staff + staves);
        score->selection().updateSelectedElements();
        return toQt(score->selection().mimeData());
    }
};
}

// The full single-drop path: start, then update (marks a target and shows one anchor line), then
// drop and endDrop (clear both). The result must be a single undo step that undoes, redoes and
// survives a save and reload.
TEST_F(DropTests, a_dynamic_made_from_its_drag_data_lands_on_a_note_as_one_undo_step)
{
    Note* note = chordAt(1, 0)->notes()[0];
    const PointF at = centreOf(note);
    const size_t before = undoSteps();

    ASSERT_TRUE(interaction->startDropSingle(dynamicData(DynamicType::MF)));
    EXPECT_TRUE(interaction->updateDropSingle(at, Qt::NoModifier));
    ASSERT_TRUE(interaction->dropData().elementDropData);
    EngravingItem* target = interaction->dropData().elementDropData->dropTarget;
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->flag(ElementFlag::DROP_TARGET));
    EXPECT_EQ(interaction->anchorLines().size(), 1u);

    int dropChanged = 0;
    // The receiver stays alive until the end of the test, so the subscription is still connected
    // when dropSingle and endDrop fire.
    ivra::async::Asyncable receiver;
    interaction->dropChanged().onNotify(&receiver, [&]() { ++dropChanged; });
    EXPECT_TRUE(interaction->dropSingle(at, Qt::NoModifier));
    interaction->endDrop();
    // endDrop clears the DROP_TARGET flag on the element that update marked, and resets the
    // element drop data.
    EXPECT_FALSE(target->flag(ElementFlag::DROP_TARGET));
    EXPECT_FALSE(interaction->dropData().elementDropData);
    EXPECT_GE(dropChanged, 1);

    Segment* seg = chordAt(1, 0)->segment();
    ASSERT_EQ(dynamicsAt(seg).size(), 1u);
    EXPECT_EQ(dynamicsAt(seg)[0]->dynamicType(), DynamicType::MF);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_TRUE(topUndoName().startsWith(u"Drop element: Dynamic")) << topUndoName().toStdString();

    undoStack->undo(nullptr);
    EXPECT_TRUE(dynamicsAt(seg).empty());
    undoStack->redo(nullptr);
    EXPECT_EQ(dynamicsAt(seg).size(), 1u);

    // In the reread score, measure 1 is firstMeasure()->nextMeasure(); its first ChordRest segment
    // is where the dynamic was dropped.
    std::unique_ptr<MasterScore> reread = saveAndReload();
    Segment* again = reread->firstMeasure()->nextMeasure()->first(SegmentType::ChordRest);
    size_t found = 0;
    for (EngravingItem* e : again->annotations()) {
        found += e->type() == ElementType::DYNAMIC ? 1 : 0;
    }
    EXPECT_EQ(found, 1u);
}

// Each type name is refused at startDropSingle. Because no drop is then in progress, later update
// and drop calls also return false. Empty and non-XML data are refused in the same way.
TEST_F(DropTests, drag_data_naming_items_no_drop_handles_creates_nothing)
{
    for (const char* type : { "Page", "System", "Measure", "Segment", "Score", "NoSuchType" }) {
        SCOPED_TRACE(type);
        const QByteArray data = QByteArray("<EngravingItem><") + type + "/></EngravingItem>";
        EXPECT_FALSE(interaction->startDropSingle(data));
        EXPECT_FALSE(interaction->dropData().elementDropData);
        EXPECT_FALSE(interaction->updateDropSingle(PointF(10, 10), Qt::NoModifier));
        EXPECT_FALSE(interaction->dropSingle(PointF(10, 10), Qt::NoModifier));
    }
    EXPECT_FALSE(interaction->startDropSingle(QByteArray()));
    EXPECT_FALSE(interaction->startDropSingle(QByteArray("not xml at all")));
}

TEST_F(DropTests, a_drop_where_nothing_takes_the_item_reports_false_and_ends_cleanly)
{
    const PointF nowhere(-5000, -5000);
    // A staff text off the pages: no target, not a canvas icon; the drop is reset.
    std::unique_ptr<StaffText> text(Factory::createStaffText(dummySegment()));
    text->setXmlText(u"x");
    ASSERT_TRUE(interaction->startDropSingle(toQt(text->mimeData(PointF()))));
    EXPECT_FALSE(interaction->dropSingle(nowhere, Qt::NoModifier));
    EXPECT_FALSE(interaction->dropData().elementDropData);

    // A dynamic off the pages: "cannot drop here" is a failed drop.
    ASSERT_TRUE(interaction->startDropSingle(dynamicData(DynamicType::P)));
    // Returning false here is what ends the drop; endDrop afterwards must also cope with a drop
    // that failed.
    EXPECT_FALSE(interaction->dropSingle(nowhere, Qt::NoModifier));
    interaction->endDrop();
}

// A VFRAME action icon has no target off the pages. dropSingle still reports false, but a vertical
// frame is appended as the last MeasureBase of the score.
TEST_F(DropTests, a_frame_icon_dropped_off_the_pages_appends_a_frame)
{
    std::unique_ptr<ActionIcon> icon(new ActionIcon(score->rootItem()->dummy()));
    icon->setActionType(ActionIconType::VFRAME);
    const size_t before = measureBaseCount();
    ASSERT_TRUE(interaction->startDropSingle(toQt(icon->mimeData(PointF()))));
    EXPECT_FALSE(interaction->dropSingle(PointF(-5000, -5000), Qt::NoModifier));
    interaction->endDrop();
    EXPECT_EQ(measureBaseCount(), before + 1);
    EXPECT_EQ(score->last()->type(), ElementType::VBOX);
}

TEST_F(DropTests, images_come_only_from_regular_local_files)
{
    // The temporary directory and everything made in it are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.png");
    // A FIFO is a local path that exists but is not a regular file. With a directory and a missing
    // file, it covers the local paths that must be refused alongside the two non-local URLs.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QUrl& url : { QUrl("http://example.invalid/a.png"), QUrl("FILE:///tmp/a.png"), QUrl::fromLocalFile(fifo),
                             QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(dir.filePath("missing.png")) }) {
        EXPECT_FALSE(interaction->startDropImage(url)) << url.toString().toStdString();
    }

    // A picture from any folder the user drags it from is taken.
    const QString picture = dir.filePath("logo.png");
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    // A real 4×4 PNG, so the accepted case is a readable regular file.
    ASSERT_TRUE(pixels.save(picture, "PNG"));
    EXPECT_TRUE(interaction->startDropImage(QUrl::fromLocalFile(picture)));
    interaction->endDrop();
}

// Each StaffList header is checked against the score's two staves and its length rules. A refused
// start must leave no range drop data, even when the case before it was accepted, and neither
// result may add an undo step.
TEST_F(DropTests, range_data_with_values_outside_the_score_is_refused)
{
    const size_t before = undoSteps();
    struct Case {
        const char* attributes;
        bool valid;
    };
    for (const Case& c : { Case { "tick=\"0\" len=\"4/4\" staff=\"0\" staves=\"1\"", true },
                           Case { "tick=\"0\" len=\"4/4\" staves=\"2\"", true },
                           Case { "tick=\"0\" len=\"4/4\" staff=\"99\" staves=\"1\"", false },
                           Case { "tick=\"0\" len=\"1/0\" staff=\"0\" staves=\"1\"", false },
                           Case { "tick=\"0\" len=\"0/1\" staff=\"0\" staves=\"1\"", false },
                           Case { "tick=\"-1\" len=\"4/4\" staff=\"0\" staves=\"1\"", false },
                           Case { "tick=\"0\" len=\"4/4\" staff=\"1\" staves=\"2\"", false },
                           Case { "tick=\"0\" len=\"4/4\" staff=\"0\" staves=\"0\"", false },
                           Case { "tick=\"0\" len=\"4/4\" staff=\"0\" staves=\"1\" timeStretch=\"1/0\"", false },
                           Case { "tick=\"1/0\" len=\"4/4\" staff=\"0\" staves=\"1\"", false } }) {
        SCOPED_TRACE(c.attributes);
        const QByteArray data = QByteArray("<StaffList ") + c.attributes + "/>";
        // No endDrop between cases: an accepted start is followed directly by the next start, and
        // a refusal must clear what the accepted one left.
        EXPECT_EQ(interaction->startDropRange(data), c.valid);
        EXPECT_EQ(interaction->dropData().rangeDropData.has_value(), c.valid);
    }
    // The Fraction-based overload applies the same checks: staff 99 does not exist, and a zero
    // length is refused.
    EXPECT_FALSE(interaction->startDropRange(Fraction(0, 1), Fraction(4, 4), 99, 1, false));
    EXPECT_FALSE(interaction->startDropRange(Fraction(0, 1), Fraction(0, 4), 0, 1, false));
    EXPECT_EQ(undoSteps(), before);
}

// Measure 0 of the upper staff is copied and dropped at the start of measure 2. The drop must go
// exactly where the hover showed it, as one undoable "Copy range" step.
TEST_F(DropTests, a_copied_measure_dropped_on_another_repeats_its_notes_in_one_step)
{
    const QByteArray data = rangeData(0, 0, 1);
    const int pitch = chordAt(0, 0)->notes()[0]->pitch();

    ASSERT_TRUE(interaction->startDropRange(data));
    // At the left edge of the first chord's notehead: its centre may already be nearer the
    // time-tick anchor that the drop lays out after the chord.
    const Note* head = chordAt(2, 0)->notes()[0];
    // x is the notehead centre minus half its box width, which is the left edge of the notehead at
    // its vertical middle.
    const PointF at = centreOf(head) - PointF(head->ldata()->bbox().width() / 2, 0);
    int dragChanged = 0;
    ivra::async::Asyncable receiver;
    interaction->dragChanged().onNotify(&receiver, [&]() { ++dragChanged; });
    EXPECT_TRUE(interaction->updateDropRange(at));
    // A single updateDropRange emits exactly one dragChanged.
    EXPECT_EQ(dragChanged, 1);
    ASSERT_TRUE(interaction->dropData().rangeDropData);
    EXPECT_EQ(interaction->dropData().rangeDropData->targetStaffIdx, 0u);
    EXPECT_FALSE(interaction->dropData().rangeDropData->targetRects.empty());
    EXPECT_EQ(score->showAnchors().staffIdx, 0u);

    Segment* target = interaction->dropData().rangeDropData->targetSegment;
    ASSERT_TRUE(target);
    Measure* targetMeasure = target->measure();
    EXPECT_EQ(target->tick(), targetMeasure->tick());
    auto firstPitchOf = [](const Measure* m) {
        const EngravingItem* e = m->first(SegmentType::ChordRest)->element(0);
        // Returns -1 when the first ChordRest of track 0 is a rest or missing, so a paste onto
        // such a measure still shows a change.
        return e && e->type() == ElementType::CHORD ? static_cast<const Chord*>(e)->notes()[0]->pitch() : -1;
    };
    const int targetPitch = firstPitchOf(targetMeasure);
    // The copied and target pitches must differ; otherwise the pitch check after the drop could
    // not tell whether anything was pasted.
    ASSERT_NE(targetPitch, pitch);

    const size_t before = undoSteps();
    EXPECT_TRUE(interaction->dropRange(data, at, false));
    EXPECT_FALSE(interaction->dropData().rangeDropData);
    // After the drop, the anchor display is reset to no staff (nidx).
    EXPECT_EQ(score->showAnchors().staffIdx, orva::nidx);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_EQ(topUndoName(), orva::String(u"Copy range"));
    // The block lands where the last update showed it.
    EXPECT_EQ(firstPitchOf(targetMeasure), pitch);

    undoStack->undo(nullptr);
    EXPECT_EQ(firstPitchOf(targetMeasure), targetPitch);
}

// A position outside every measure keeps the range drop alive but without a target.
// updateDropRange returns false, the target segment is null and no rects are shown, until endDrop
// clears the data.
TEST_F(DropTests, a_range_position_outside_every_measure_clears_the_target)
{
    ASSERT_TRUE(interaction->startDropRange(Fraction(0, 1), Fraction(4, 4), 0, 1, false));
    EXPECT_FALSE(interaction->updateDropRange(PointF(-5000, -5000)));
    ASSERT_TRUE(interaction->dropData().rangeDropData);
    EXPECT_EQ(interaction->dropData().rangeDropData->targetSegment, nullptr);
    EXPECT_TRUE(interaction->dropData().rangeDropData->targetRects.empty());
    interaction->endDrop();
    EXPECT_FALSE(interaction->dropData().rangeDropData);
}
