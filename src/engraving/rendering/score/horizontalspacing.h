#pragma once

#include <vector>

#include "engraving/infrastructure/shape.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Measure;
class MeasureBase;
class System;
}

namespace tes::engraving::rendering::score {
//! The record passed through one horizontal spacing pass.
struct HorizontalSpacingContext {
    System* system = nullptr;
    double spatium = 0.0;
    double currentX = 0.0;
    double systemLeftMargin = 0.0;
    bool wholeSystem = false;
    MeasureBase* respaceFrom = nullptr;
    double durationFactor = 1.0;
    double squeezeFactor = 1.0;
    double spacingDensity = 1.0;
    bool skipMinMeasureWidth = false;
};

class HorizontalSpacing
{
public:
    //! The running system width after spacing the last added measure.
    static double updateSpacingForLastAddedMeasure(System* system, bool startOfContinuousLayoutRegion = false);
    //! The system width after spacing all its measures.
    static double computeSpacingForFullSystem(System* system, double stretchReduction = 1.0, double squeezeFactor = 1.0,
                                              bool overrideMinMeasureWidth = false);
    static void squeezeSystemToFit(System* system, double& curSysWidth, double targetSysWidth);
    static void justifySystem(System* system, double curSysWidth, double targetSysWidth);

    static void spaceMeasureGroup(const std::vector<Measure*>& group, HorizontalSpacingContext& ctx);

    //! The least distance by which the right shape must lie right of the left one to clear it.
    static double minHorizontalDistance(const Shape& f, const Shape& s, double spatium, double squeezeFactor = 1.0);
    //! The spatium of a shape's items.
    static double shapeSpatium(const Shape& shape);
};
}
