#pragma once

#include <memory>

#include "engraving/automation/iautomation.h"

namespace tes::engraving {
class Dynamic;
class Hairpin;
class Score;
class Segment;

//! Owns a master score's automation and fills its dynamics curves from the dynamic
//! markings and hairpins of the score. Filling only adds points: a tick that already
//! holds a point on a curve keeps it.
class AutomationController
{
public:
    AutomationController();
    ~AutomationController();

    AutomationController(const AutomationController&) = delete;
    AutomationController& operator=(const AutomationController&) = delete;

    IAutomation* automation() const { return m_automation.get(); }

    //! The whole score, pass by pass through its repeats; nothing is cleared first.
    void init(Score* score);
    void addSegmentPoints(const Segment* segment, int tickOffset);
    void addSpannerPoints(Score* score, int tickFrom, int tickTo, int tickOffset);
    void addDynamicPoints(Dynamic* dynamic, int tickOffset);
    void addDynamicPoints(Dynamic* dynamic, int tickOffset, const AutomationCurveKey& key);
    void addHairpinPoints(Hairpin* hairpin, int tickOffset, const AutomationCurveKey& key);

private:
    std::unique_ptr<IAutomation> m_automation;
};
}
