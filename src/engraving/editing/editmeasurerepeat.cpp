// Measure-repeat groups: a run of measures on one staff that one measure-repeat sign stands for.

#include <string>
#include <vector>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/infrastructure/messagebox.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// Nothing to lose: every measure but the last ends with a normal bar line and the staff holds
// only rests or generated items.
bool mrGroupIsEmpty(const std::vector<Measure*>& measures, staff_idx_t staffIdx)
{
    // Checks every voice of the staff. Only rests and generated items count as empty.
    const track_idx_t strack = staffIdx * kVoices;
    for (size_t i = 0; i < measures.size(); ++i) {
        const Measure* m = measures[i];
        // The group's last end bar line is kept, so only the inner ones are checked.
        // makeMeasureRepeatGroup deletes those inner bar lines.
        if (i + 1 < measures.size() && m->endBarLineType() != BarLineType::NORMAL) {
            return false;
        }
        for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (track_idx_t t = strack; t < strack + kVoices; ++t) {
                const EngravingItem* e = s->element(t);
                if (e && !e->generated() && !e->isRest()) {
                    return false;
                }
            }
        }
    }
    return true;
}
}

void Score::cmdAddMeasureRepeat(Measure* firstMeasure, int numMeasures, staff_idx_t staffIdx)
{
    if (!makeMeasureRepeatGroup(firstMeasure, numMeasures, staffIdx)) {
        return;
    }
    // The sign stands in the middle measure, or before the middle bar line of an even group.
    const int k = numMeasures % 2 ? numMeasures / 2 : numMeasures / 2 - 1;
    Measure* m = firstMeasure;
    for (int i = 0; i < k && m; ++i) {
        m = m->nextMeasure();
    }
    // If the measure is missing, the group stays made but gets no sign.
    if (!m) {
        return;
    }
    MeasureRepeat* mr = addMeasureRepeat(m->tick(), staffIdx * kVoices, numMeasures);
    select(mr, SelectType::SINGLE, 0);
}

bool Score::makeMeasureRepeatGroup(Measure* firstMeasure, int numMeasures, staff_idx_t staffIdx)
{
    std::vector<Measure*> measures;
    // Collecting stops at the first measure whose length differs from the first one's. Example: 4
    // asked for with the third one longer collects 2, which is then reported as too few.
    for (Measure* m = firstMeasure; m && static_cast<int>(measures.size()) < numMeasures; m = m->nextMeasure()) {
        if (m->ticks() != firstMeasure->ticks()) {
            break;
        }
        measures.push_back(m);
    }
    // The failure is left in Quenor's error state as an error, not a warning, and nothing is
    // changed.
    if (!firstMeasure || numMeasures < 1 || static_cast<int>(measures.size()) < numMeasures) {
        Quenor::_error = TsError::INSUFFICIENT_MEASURES;
        Quenor::_errorIsWarning = false;
        return false;
    }

    // The user is asked only when something would be lost. Cancelling returns before any change.
    if (!mrGroupIsEmpty(measures, staffIdx)) {
        MessageBox box(iocContext());
        const MessageBox::Button answer = box.warning(
            orva::trc("engraving", "Current contents of measures will be replaced"),
            orva::trc("engraving", "Continue with inserting measure repeat?"));
        if (answer == MessageBox::Cancel) {
            return false;
        }
    }

    selection().deselectAll();
    const track_idx_t strack = staffIdx * kVoices;
    for (size_t i = 0; i < measures.size(); ++i) {
        Measure* m = measures[i];
        // p is the 1-based place of the measure in the group, which is the count stored on it.
        const int p = static_cast<int>(i) + 1;
        // Each measure joins a range selection on this staff. cmdDeleteSelection at the end clears
        // all of it in one step, after the group data is set.
        select(m, SelectType::RANGE, staffIdx);
        // A sign left from an earlier group on this measure is deleted before the measure is
        // renumbered.
        if (m->isMeasureRepeatGroup(staffIdx)) {
            if (MeasureRepeat* old = m->measureRepeatElement(staffIdx)) {
                deleteItem(old);
            }
        }
        undoChangeMeasureRepeatCount(m, p, staffIdx);
        if (i > 0) {
            // A start repeat inside the group would split it, so only the first measure may keep
            // one.
            m->undoChangeProperty(Pid::REPEAT_START, false);
        }
        if (i + 1 < measures.size()) {
            // The group is kept on one system. The staff's inner end bar lines are deleted so the
            // measures read as one run.
            m->undoSetBreak(true, LayoutBreakType::NOBREAK);
            if (Segment* s = m->findSegment(SegmentType::EndBarLine, m->endTick())) {
                if (EngravingItem* bl = s->element(strack)) {
                    deleteItem(bl);
                }
            }
        }
    }
    cmdDeleteSelection();
    return true;
}

MeasureRepeat* Score::addMeasureRepeat(const Fraction& tick, track_idx_t track, int numMeasures)
{
    Measure* m = tick2measure(tick);
    ON_ASSERT_FAILED(m) {
        return nullptr;
    }
    MeasureRepeat* mr = Factory::createMeasureRepeat(rootItem()->dummy()->segment());
    mr->setNumMeasures(numMeasures);
    // The sign lasts the measure's length as stretched for that staff, which may differ from the
    // nominal length under a local time signature.
    mr->setTicks(m->stretchedLen(staff(track / kVoices)));
    mr->setTrack(track);
    undoAddCR(mr, m, tick);
    return mr;
}
