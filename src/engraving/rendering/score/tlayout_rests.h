/*
 * Declares the layout of rests, multi-measure rests, measure repeats with their extender lines,
 * and the note-input shadow note. layoutShadowNote takes no LayoutData argument; it writes the
 * item's own layout data itself.
 */
#pragma once

// Rests, measure-wide rests and measure repeats; the shadow note of note input.

#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/rest.h"

namespace tes::engraving {
class ShadowNote;
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutRest(const Rest* item, Rest::LayoutData* ldata, LayoutContext& ctx);
void layoutMMRest(const MMRest* item, MMRest::LayoutData* ldata, LayoutContext& ctx);
void layoutMeasureRepeat(const MeasureRepeat* item, MeasureRepeat::LayoutData* ldata, LayoutContext& ctx);
void layoutMeasureRepeatExtender(const MeasureRepeat* item, MeasureRepeat::LayoutData* ldata, LayoutContext& ctx);
void layoutShadowNote(ShadowNote* item, LayoutContext& ctx);
}
}
