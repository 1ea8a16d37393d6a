#include "alignmentlayout.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/system.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

double AlignmentLayout::yOpticalCenter(const EngravingItem*)
{
    return 0.0;
}

bool AlignmentLayout::isAbove(const EngravingItem*)
{
    return false;
}

void AlignmentLayout::moveItemToY(EngravingItem*, double, const System*)
{
}

void AlignmentLayout::alignItemsGroup(const std::vector<EngravingItem*>&, const System*)
{
}

void AlignmentLayout::alignItemsForSystem(const std::vector<EngravingItem*>&, const System*)
{
}

void AlignmentLayout::alignHopoLetters(HammerOnPullOffSegment*, const System*)
{
}

void AlignmentLayout::alignItemsWithTheirSnappingChain(const std::vector<EngravingItem*>&, const System*)
{
}

void AlignmentLayout::alignStaffCenteredItems(const std::vector<EngravingItem*>&, const System*)
{
}

// Alignment: the mean of the values; an empty list has no items to move, so 0
double AlignmentLayout::computeAverageY(const std::vector<double>& values)
{
    if (values.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}
