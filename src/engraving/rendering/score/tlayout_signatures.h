/*
 * Declares TLayout's layout calls for clefs, key signatures and time signatures. Clefs and key
 * signatures read only the layout configuration, while time signatures get the whole mutable
 * layout context.
 */
#pragma once

// Clefs, key signatures and time signatures.

#include "engraving/dom/clef.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/timesig.h"

namespace tes::engraving {
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutClef(const Clef* item, Clef::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutKeySig(const KeySig* item, KeySig::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutTimeSig(const TimeSig* item, TimeSig::LayoutData* ldata, LayoutContext& ctx);
}
}
