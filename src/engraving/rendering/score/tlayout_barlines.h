/*
 * Declares the TLayout entry points for bar lines, brackets and system dividers. A bar line's
 * span, box and shape come from layoutBarLine, which updateBarlineShape can redo from the box, and
 * layoutBarLine2 later recomputes the span.
 */
#pragma once

// Bar lines, brackets and system dividers.

#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/systemdivider.h"

namespace tes::engraving {
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutBarLine(const BarLine* item, BarLine::LayoutData* ldata, LayoutContext& ctx);
void layoutBarLine2(BarLine* item, LayoutContext& ctx);
void updateBarlineShape(const BarLine* item, BarLine::LayoutData* ldata, LayoutContext& ctx);
void layoutBracket(const Bracket* item, Bracket::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutSystemDivider(const SystemDivider* item, SystemDivider::LayoutData* ldata, LayoutContext& ctx);
}
}
