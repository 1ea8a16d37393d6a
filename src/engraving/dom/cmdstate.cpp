/*
 * Collects what one editing command touched: the widest tick and staff range, the single item or
 * measure when only one was seen, and the strongest refresh mode asked for. reset() clears all of
 * it except the two change flags. While the state is locked, the range, measure and item setters
 * do nothing, but setUpdateMode still raises the mode.
 */
#include "cmdstate.h"

#include "engravingitem.h"
#include "measurebase.h"

namespace tes::engraving {
namespace {
// -1/1 and every other fraction whose parts cancel count as "no tick".
bool isUnset(const Fraction& f)
{
    // The reset value -1/1 gives a sum of 0, while a real tick such as 0/1 gives 1.
    return f.numerator() + f.denominator() == 0;
}
}

void CmdState::reset()
{
    layoutFlags = LayoutFlag::NO_FLAGS;
    m_updateMode = UpdateMode::NoUpdate;
    m_startTick = unsetTick();
    m_endTick = unsetTick();
    m_startStaff = orva::nidx;
    m_endStaff = orva::nidx;
    m_el = nullptr;
    m_mb = nullptr;
    m_oneElement = true;
    m_oneMeasureBase = true;
    m_locked = false;
}

void CmdState::setUpdateMode(UpdateMode m)
{
    if (m > m_updateMode) {
        m_updateMode = m;
    }
}

void CmdState::setTick(const Fraction& t)
{
    if (m_locked) {
        return;
    }
    // An unset bound takes the tick as it is, and after that the range only grows: ticks 480 and
    // then 240 give start 240 and end 480.
    if (isUnset(m_startTick) || t < m_startTick) {
        m_startTick = t;
    }
    if (isUnset(m_endTick) || t > m_endTick) {
        m_endTick = t;
    }
    // A changed tick always asks for a full layout, the highest mode.
    setUpdateMode(UpdateMode::Layout);
}

void CmdState::setStaff(staff_idx_t s)
{
    if (m_locked || s == orva::nidx) {
        return;
    }
    if (s < m_startStaff) {
        m_startStaff = s;
    }
    if (m_endStaff == orva::nidx || s > m_endStaff) {
        m_endStaff = s;
    }
}

void CmdState::setMeasureBase(const MeasureBase* mb)
{
    if (!mb || mb == m_mb || m_locked) {
        return;
    }
    // A second, different measure clears the single-measure flag.
    m_oneMeasureBase = !m_mb;
    m_mb = mb;
}

void CmdState::setElement(const EngravingItem* e)
{
    if (!e || e == m_el || m_locked) {
        return;
    }
    m_oneElement = !m_el;
    m_el = e;
    // The item's measure is looked up only while a single measure has been seen.
    if (m_oneMeasureBase) {
        setMeasureBase(e->findMeasureBase());
    }
}

void CmdState::unsetElement(const EngravingItem* e)
{
    if (m_el == e) {
        m_el = nullptr;
    }
    if (m_mb && static_cast<const EngravingItem*>(m_mb) == e) {
        m_mb = nullptr;
    }
}

const EngravingItem* CmdState::element() const
{
    if (m_oneElement) {
        return m_el;
    }
    if (m_oneMeasureBase) {
        return m_mb;
    }
    return nullptr;
}
}
