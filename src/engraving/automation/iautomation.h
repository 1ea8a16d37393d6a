#pragma once

#include "global/types/bytearray.h"

#include "automationtypes.h"

namespace tes::engraving {
//! The automation curves of a master score, keyed by kind, staff and voice. Ticks are
//! unrolled ticks (playback order, repeats expanded).
class IAutomation
{
public:
    virtual ~IAutomation() = default;

    //! The key's curve, or a shared empty curve.
    virtual const AutomationCurve& curve(const AutomationCurveKey& key) const = 0;
    //! The point in force at the tick (the last one not after it), or the mid point.
    virtual const AutomationPoint& activePoint(const AutomationCurveKey& key, int tick) const = 0;
    virtual bool isEmpty() const = 0;

    //! An existing point at the tick is kept; the new one is dropped.
    virtual void addPoint(const AutomationCurveKey& key, int tick, const AutomationPoint& p) = 0;
    //! A curve left without points is removed.
    virtual void removePoint(const AutomationCurveKey& key, int tick) = 0;
    //! Onto a tick that holds a point, the moved point is dropped.
    virtual void movePoint(const AutomationCurveKey& key, int tickFrom, int tickTo) = 0;
    virtual void setPointInValue(const AutomationCurveKey& key, int tick, double value) = 0;
    virtual void setPointOutValue(const AutomationCurveKey& key, int tick, double value) = 0;

    //! Time inserted (diff > 0) or taken (diff < 0) at the tick: later points move.
    virtual void moveTicks(int tick, int diff) = 0;
    //! Time removed from utickFrom to utickTo, both included.
    virtual void removeTicks(int utickFrom, int utickTo) = 0;

    //! Replaces the curves by those of the JSON text; text that does not parse keeps them.
    virtual void read(const orva::ByteArray& json) = 0;
    virtual orva::ByteArray toJson() const = 0;
};
}
