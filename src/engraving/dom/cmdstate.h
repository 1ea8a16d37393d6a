#pragma once

// What the current editing command changed: the tick and staff range to lay out again,
// the one item or measure it touched and how the views must be refreshed.

#include <cstdint>

#include "global/globaltypes.h"
#include "global/types/flags.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingItem;
class MeasureBase;

using staff_idx_t = size_t;

//! Extra layout requests of a command.
enum class LayoutFlag : uint32_t {
    NO_FLAGS = 0,
    PLAY_EVENTS = 2,
    REBUILD_MIDI_MAPPING = 4,
};
using LayoutFlags = orva::Flags<LayoutFlag>;
DECLARE_OPERATORS_FOR_FLAGS(LayoutFlag)

//! What the end of a command must do with the views; ordered, setters only raise it.
enum class UpdateMode : uint8_t {
    NoUpdate = 0,
    DoNothing = NoUpdate,
    Update = 1,
    UpdateAll = 2,
    Layout = 3,
};

//! One per master score; its part scores record into their master's.
class CmdState
{
public:
    LayoutFlags layoutFlags;
    //! Set by the excerpt code when the list of parts changed; reset() keeps it.
    bool excerptsChanged = false;
    //! Set when instruments changed; reset() keeps it.
    bool instrumentsChanged = false;

    void reset();

    UpdateMode updateMode() const { return m_updateMode; }
    //! Raises the mode, never lowers it.
    void setUpdateMode(UpdateMode m);
    //! Sets the mode unconditionally.
    void _setUpdateMode(UpdateMode m) { m_updateMode = m; }

    void setTick(const Fraction& t);
    void setStaff(staff_idx_t s);
    void setMeasureBase(const MeasureBase* mb);
    void setElement(const EngravingItem* e);
    //! Forgets an item that is being deleted.
    void unsetElement(const EngravingItem* e);

    //! The changed item when the command changed just one, else its measure when just
    //! one measure was touched, else null.
    const EngravingItem* element() const;

    const Fraction& startTick() const { return m_startTick; }
    const Fraction& endTick() const { return m_endTick; }
    staff_idx_t startStaff() const { return m_startStaff; }
    staff_idx_t endStaff() const { return m_endStaff; }
    const MeasureBase* measureBase() const { return m_mb; }
    bool oneElement() const { return m_oneElement; }
    bool oneMeasureBase() const { return m_oneMeasureBase; }

    //! Layout sets the lock for the length of a range layout: the tick, staff,
    //! measure and item setters then change nothing.
    void lock() { m_locked = true; }
    void unlock() { m_locked = false; }
    bool locked() const { return m_locked; }

    //! -1/1, the value of an unset tick.
    static constexpr Fraction unsetTick() { return Fraction(-1, 1); }

private:
    UpdateMode m_updateMode = UpdateMode::NoUpdate;
    Fraction m_startTick = unsetTick();
    Fraction m_endTick = unsetTick();
    staff_idx_t m_startStaff = orva::nidx;
    staff_idx_t m_endStaff = orva::nidx;
    const EngravingItem* m_el = nullptr;
    const MeasureBase* m_mb = nullptr;
    bool m_oneElement = true;
    bool m_oneMeasureBase = true;
    bool m_locked = false;
};
}
