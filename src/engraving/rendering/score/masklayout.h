#pragma once

// Masks: the parts of bar lines behind crossing text and of tablature string lines
// behind fret marks that painting leaves out. Made once per page, once its systems
// have their final positions.

#include <vector>

#include "engraving/infrastructure/shape.h"

namespace tes::engraving {
class BarLine;
class Page;
class Segment;
class StaffLines;
class System;
class TextBase;
}

namespace tes::engraving::rendering::score {
class LayoutContext;

class MaskLayout
{
public:
    //! All masks of a page.
    static void computeMasks(LayoutContext& ctx, Page* page);

    //! The texts of a system that may cross bar lines.
    static std::vector<TextBase*> collectAllSystemText(const System* system);
    //! Masks of the bar lines of one bar-line segment.
    static void computeBarlineMasks(const Segment* barlineSegment, const System* system,
                                    const std::vector<TextBase*>& allSystemText, LayoutContext& ctx);
    //! Mask of one bar line against the texts.
    static void maskBarlineForText(BarLine* barline, const std::vector<TextBase*>& allSystemText);
    //! Stretches mask rectangles over short remaining bar-line ends and joins close ones.
    static void cleanupMask(const Shape& barlineShape, Shape& mask, double minFragmentLength);
    //! Mask of the string lines of one tablature staff in one measure.
    static void maskTABStringLinesForFrets(StaffLines* staffLines, const LayoutContext& ctx);
};
}
