#pragma once

#include <map>

#include "engraving/automation/iautomation.h"

namespace tes::engraving {
//! The automation curves of a score, as its container keeps them in "automation.json".
class Automation : public IAutomation
{
public:
    const AutomationCurve& curve(const AutomationCurveKey& key) const override;
    const AutomationPoint& activePoint(const AutomationCurveKey& key, int tick) const override;
    bool isEmpty() const override { return m_curveMap.empty(); }

    void addPoint(const AutomationCurveKey& key, int tick, const AutomationPoint& p) override;
    void removePoint(const AutomationCurveKey& key, int tick) override;
    void movePoint(const AutomationCurveKey& key, int tickFrom, int tickTo) override;
    void setPointInValue(const AutomationCurveKey& key, int tick, double value) override;
    void setPointOutValue(const AutomationCurveKey& key, int tick, double value) override;

    void moveTicks(int tick, int diff) override;
    void removeTicks(int utickFrom, int utickTo) override;

    //! "staffId" is read as a decimal string (as written) or as a number; a curve whose
    //! "points" is not an array, or whose voice is not 0 to 3, is skipped.
    void read(const orva::ByteArray& json) override;
    //! "staffId" is written as a string of decimal digits.
    orva::ByteArray toJson() const override;

    //! The point of a key without points: the middle level, linear.
    static const AutomationPoint MIDPOINT;

private:
    std::map<AutomationCurveKey, AutomationCurve> m_curveMap;
};
}
