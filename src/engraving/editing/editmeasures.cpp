/*
 * Undoable edits of measures and of the score's page numbering. Most commands swap a stored value
 * with the live one in flip, so one method both does and undoes, and after each call the field
 * holds the value to put back. The staff-slot commands instead use separate redo and undo. Each
 * owns its MStaff while the slot is outside the measure, and cleanup deletes it when the command
 * is dropped in that state. objectItems reports the object each command touches.
 */
#include "editmeasures.h"

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"

namespace tes::engraving {
std::vector<EngravingObject*> ChangeMeasureLen::objectItems() const
{
    return { m_measure };
}

void ChangeMeasureLen::flip(EditData*)
{
    if (!m_measure) {
        return;
    }
    const Fraction oldLen = m_measure->ticks();
    Score* score = m_measure->score();
    MasterScore* ms = score ? score->masterScore() : nullptr;
    // The end bar line and the courtesy time signature belong to the old length; layout makes
    // new ones for the new length.
    for (Segment* s = m_measure->first(); s;) {
        // next is read first because removing s unlinks it from the measure.
        Segment* next = s->next();
        if (s->segmentType() == SegmentType::EndBarLine || s->segmentType() == SegmentType::TimeSigCourtesy) {
            // Each removed segment gets the new length as its tick offset before it leaves.
            s->setRtick(m_len);
            m_measure->remove(s);
            if (ms) {
                // Deletion waits for the master score, so the removed segments stay valid until
                // then.
                ms->deleteLater(s);
            }
        }
        s = next;
    }
    m_measure->setTicks(m_len);
    if (score) {
        // The tempo map depends on measure lengths and is rebuilt after every change of length.
        score->setUpTempoMap();
    }
    m_len = oldLen;
}

std::vector<EngravingObject*> ChangeMeasureRepeatCount::objectItems() const
{
    return { m_measure };
}

void ChangeMeasureRepeatCount::flip(EditData*)
{
    if (!m_measure) {
        return;
    }
    const int old = m_measure->measureRepeatCount(m_staffIdx);
    m_measure->setMeasureRepeatCount(m_count, m_staffIdx);
    m_count = old;
}

std::vector<EngravingObject*> ChangePageNumberOffset::objectItems() const
{
    return { m_score };
}

void ChangePageNumberOffset::flip(EditData*)
{
    if (!m_score) {
        return;
    }
    const int old = m_score->pageNumberOffset();
    m_score->setPageNumberOffset(m_pageOffset);
    // A new offset changes the number on every page, so the whole score is laid out again.
    m_score->setLayoutAll();
    m_pageOffset = old;
}

std::vector<EngravingObject*> InsertMStaff::objectItems() const
{
    return { m_measure };
}

void InsertMStaff::redo(EditData*)
{
    // Redo accepts an index equal to the slot count, which appends the slot. Undo needs the index
    // to name an existing slot.
    ON_ASSERT_FAILED(m_measure && m_mstaff && m_idx <= m_measure->staffCount()) {
        return;
    }
    m_measure->insertMStaff(m_mstaff, m_idx);
}

void InsertMStaff::undo(EditData*)
{
    ON_ASSERT_FAILED(m_measure && m_mstaff && m_idx < m_measure->staffCount()) {
        return;
    }
    m_measure->removeMStaff(m_mstaff, m_idx);
}

// cleanup(false) means the insertion was undone when dropped. The slot is then outside the measure
// and belongs to this command.
void InsertMStaff::cleanup(bool done)
{
    // Out of the measure, the slot belongs to the command.
    if (!done) {
        delete m_mstaff;
        m_mstaff = nullptr;
    }
}

std::vector<EngravingObject*> RemoveMStaff::objectItems() const
{
    return { m_measure };
}

void RemoveMStaff::redo(EditData*)
{
    // The index is signed, so a negative one is refused before the cast.
    ON_ASSERT_FAILED(m_measure && m_mstaff && m_idx >= 0 && static_cast<size_t>(m_idx) < m_measure->staffCount()) {
        return;
    }
    m_measure->removeMStaff(m_mstaff, static_cast<staff_idx_t>(m_idx));
}

void RemoveMStaff::undo(EditData*)
{
    ON_ASSERT_FAILED(m_measure && m_mstaff && m_idx >= 0 && static_cast<size_t>(m_idx) <= m_measure->staffCount()) {
        return;
    }
    m_measure->insertMStaff(m_mstaff, static_cast<staff_idx_t>(m_idx));
}

void RemoveMStaff::cleanup(bool done)
{
    // A removal still done when dropped leaves the slot outside the measure, so the command
    // deletes it.
    if (done) {
        delete m_mstaff;
        m_mstaff = nullptr;
    }
}

std::vector<EngravingObject*> ChangeMStaffProperties::objectItems() const
{
    return { m_measure };
}

void ChangeMStaffProperties::flip(EditData*)
{
    ON_ASSERT_FAILED(m_measure && m_measure->mstaff(m_staffIdx)) {
        return;
    }
    // The effective values (staff and staff type included) are what undo puts back.
    const bool visible = m_measure->visible(m_staffIdx);
    const bool stemless = m_measure->stemless(m_staffIdx);
    m_measure->setStaffVisible(m_staffIdx, m_visible);
    m_measure->setStaffStemless(m_staffIdx, m_stemless);
    m_visible = visible;
    m_stemless = stemless;
}

std::vector<EngravingObject*> ChangeMStaffHideIfEmpty::objectItems() const
{
    return { m_measure };
}

void ChangeMStaffHideIfEmpty::flip(EditData*)
{
    ON_ASSERT_FAILED(m_measure && m_measure->mstaff(m_staffIdx)) {
        return;
    }
    const AutoOnOff old = m_measure->hideStaffIfEmpty(m_staffIdx);
    m_measure->setHideStaffIfEmpty(m_staffIdx, m_hideIfEmpty);
    // Only this staff's layout is triggered, not the whole score.
    m_measure->triggerLayout(m_staffIdx);
    m_hideIfEmpty = old;
}
}
