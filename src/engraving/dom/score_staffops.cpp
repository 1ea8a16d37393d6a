// Staff removal with its brackets, key signatures given to new staves, measures appended at
// the end, and selection hand-over.

#include <algorithm>

#include "global/log.h"

#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"

#include "factory.h"
#include "instrument.h"
#include "key.h"
#include "keysig.h"
#include "masterscore.h"
#include "measure.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "select.h"
#include "staff.h"

using namespace tes::engraving;

// Brackets are adjusted first, while idx still names the staff being removed, and the removal
// itself then goes through the undo stack. A null staff at idx trips the assertion and returns
// with nothing changed.
void Score::cmdRemoveStaff(staff_idx_t idx)
{
    Staff* st = staff(idx);
    ON_ASSERT_FAILED(st) {
        return;
    }
    adjustBracketsDel(idx, idx + 1);
    undoRemoveStaff(st);
}

// For each staff in [sidx, eidx) and each event in km, this sets the staff's key at that tick and
// places a key signature there. Events with no measure at their tick are skipped, and so are drum
// staves. With a transposing instrument and concert pitch off, the concert key is transposed by
// the flipped interval, which gives the written key; events whose mode is NONE keep their key
// unchanged.
void Score::adjustKeySigs(staff_idx_t sidx, staff_idx_t eidx, const KeyList& km)
{
    const bool concert = style().value(Sid::concertPitch).value<bool>();
    for (staff_idx_t i = sidx; i < eidx; ++i) {
        Staff* st = staff(i);
        if (!st) {
            continue;
        }
        // Key signatures go on the first voice of the staff.
        const track_idx_t track = i * kVoices;
        for (const auto& [tick, event] : km) {
            const Fraction t = Fraction::fromTicks(tick);
            Measure* m = tick2measure(t);
            if (!m || st->isDrumStaff(t)) {
                continue;
            }
            KeySigEvent ev = event;
            const Part* part = st->part();
            Interval v = part ? part->instrument(t)->transpose() : Interval();
            if (!v.isZero() && !concert && ev.mode() != KeyMode::NONE) {
                v.flip();
                ev.setKey(Transpose::transposeKey(ev.concertKey(), v, part->preferSharpFlat()));
            }
            st->setKey(t, ev);
            Segment* seg = m->getSegmentR(SegmentType::KeySig, t - m->tick());
            KeySig* ks = Factory::createKeySig(seg);
            ks->setParent(seg);
            ks->setTrack(track);
            ks->setKeySigEvent(ev);
            // Generated key signatures are added directly, outside the undo stack; any other key
            // signature goes through an undoable AddElement.
            if (ks->generated()) {
                addElement(ks);
            } else {
                undo(new AddElement(ks));
            }
        }
    }
}

// Each pass inserts one measure with no measure to insert before, so count <= 0 appends nothing.
// deselectAfter is the option behind the selection clearing described above.
void Score::appendMeasures(int count)
{
    // Through this score: a part score's own selection is cleared as well.
    for (int i = 0; i < count; ++i) {
        InsertMeasureOptions options;
        options.leaveEmpty = false;
        options.moveHeaderItems = true;
        options.deselectAfter = true;
        options.boxToAllParts = true;
        options.moveStaffTypeChanges = true;
        options.keepPreviousEnd = false;
        insertMeasure(ElementType::MEASURE, nullptr, options);
    }
}

// The old items are deselected before s is copied in, so nothing from the previous selection stays
// marked. Each item of s is then flagged selected.
void Score::setSelection(const Selection& s)
{
    m_selection.deselectAll();
    m_selection = s;
    for (EngravingItem* e : m_selection.elements()) {
        e->setSelected(true);
    }
}

// True only for an item that is not yet selected and either lies in no segment or is among its
// segment's visible children. A null item gives false.
bool Score::canReselectItem(const EngravingItem* item) const
{
    if (!item || item->selected()) {
        return false;
    }
    const EngravingItem* seg = item->findAncestor(ElementType::SEGMENT);
    if (!seg) {
        return true;
    }
    const std::vector<EngravingItem*> children = seg->getChildren(ChildrenFilter::VISIBLE_ONLY);
    return std::find(children.begin(), children.end(), item) != children.end();
}
