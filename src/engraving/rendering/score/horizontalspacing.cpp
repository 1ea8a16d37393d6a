#include "horizontalspacing.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/system.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

double HorizontalSpacing::updateSpacingForLastAddedMeasure(System*, bool)
{
    return 0.0;
}

double HorizontalSpacing::computeSpacingForFullSystem(System*, double, double, bool)
{
    return 0.0;
}

void HorizontalSpacing::squeezeSystemToFit(System*, double&, double)
{
}

void HorizontalSpacing::justifySystem(System*, double, double)
{
}

void HorizontalSpacing::spaceMeasureGroup(const std::vector<Measure*>&, HorizontalSpacingContext&)
{
}

double HorizontalSpacing::minHorizontalDistance(const Shape&, const Shape&, double, double)
{
    return 0.0;
}

double HorizontalSpacing::shapeSpatium(const Shape&)
{
    return 0.0;
}
