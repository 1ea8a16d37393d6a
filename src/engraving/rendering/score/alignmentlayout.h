#pragma once

#include <functional>
#include <vector>

#include "layoutcontext.h"

namespace tes::engraving {
class EngravingItem;
class HammerOnPullOffSegment;
class System;
}

namespace tes::engraving::rendering::score {
//! Brings items that belong together to one height after each was autoplaced.
class AlignmentLayout
{
public:
    static double yOpticalCenter(const EngravingItem* item);
    static bool isAbove(const EngravingItem* item);
    static void moveItemToY(EngravingItem* item, double y, const System* system);
    static void alignItemsGroup(const std::vector<EngravingItem*>& items, const System* system);
    static void alignItemsForSystem(const std::vector<EngravingItem*>& items, const System* system);
    static void alignHopoLetters(HammerOnPullOffSegment* hopoSeg, const System* system);
    static void alignItemsWithTheirSnappingChain(const std::vector<EngravingItem*>& items, const System* system);
    static void alignStaffCenteredItems(const std::vector<EngravingItem*>& items, const System* system);
    //! Visits the item, then its snapping chain backwards, then forwards, within the system.
    static void scanConnectedItems(EngravingItem* item, const System* system, const std::function<void(EngravingItem*)>& func);
    // Alignment: the mean of the values; 0 for none
    static double computeAverageY(const std::vector<double>& values);
};
}
