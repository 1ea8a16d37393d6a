#include "systemlayout.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/system.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

System* SystemLayout::collectSystem(LayoutContext&)
{
    return nullptr;
}

System* SystemLayout::getNextSystem(LayoutContext&)
{
    return nullptr;
}

void SystemLayout::layoutSystem(System*, LayoutContext&, double, bool, bool)
{
}

void SystemLayout::restoreOldSystemLayout(System*, LayoutContext&)
{
}

double SystemLayout::totalBracketOffset(LayoutContext&)
{
    return 0.0;
}

void SystemLayout::layoutSystemElements(System*, LayoutContext&)
{
}

void SystemLayout::collectElementsToLayout(Measure*, ElementsToLayout&, const LayoutContext&)
{
}

void SystemLayout::collectSpannersToLayout(ElementsToLayout&, const LayoutContext&)
{
}

void SystemLayout::createSkylines(const ElementsToLayout&, LayoutContext&)
{
}

void SystemLayout::layoutTiesAndBends(const ElementsToLayout&, LayoutContext&)
{
}

void SystemLayout::layoutLyrics(const ElementsToLayout&, LayoutContext&)
{
}

void SystemLayout::updateSkylineForElement(EngravingItem*, const System*, double)
{
}

void SystemLayout::layout2(System*, LayoutContext&)
{
}

void SystemLayout::restoreLayout2(System*, LayoutContext&)
{
}

void SystemLayout::setMeasureHeight(System*, double, const LayoutContext&)
{
}

double SystemLayout::minVertSpaceForCrossStaffBeams(System*, staff_idx_t, staff_idx_t, LayoutContext&)
{
    return 0.0;
}

double SystemLayout::minDistance(const System*, const System*, const LayoutContext&)
{
    return 0.0;
}
