/*
 * Declares the TLayout functions for marks around notes, symbols and images. Each takes its item
 * as const and writes into that type's own LayoutData. Chord lines and symbols also need the
 * LayoutContext, and breaths and fermatas need a LayoutConfiguration.
 */
#pragma once

// Marks, symbols and images: bends, breaths, chord lines, fermatas, tremolo bars, symbols.

#include "engraving/dom/bend.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/deadslapped.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/image.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tremolobar.h"

namespace tes::engraving {
}

namespace tes::engraving::rendering::score {
// Both are named only by reference, so forward declarations are enough.
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutChordLine(const ChordLine* item, ChordLine::LayoutData* ldata, LayoutContext& ctx);
void layoutDeadSlapped(const DeadSlapped* item, DeadSlapped::LayoutData* ldata);
void layoutBend(const Bend* item, Bend::LayoutData* ldata);
void layoutTremoloBar(const TremoloBar* item, TremoloBar::LayoutData* ldata);
void layoutSymbol(const Symbol* item, Symbol::LayoutData* ldata, LayoutContext& ctx);
void layoutFSymbol(const FSymbol* item, FSymbol::LayoutData* ldata);
void layoutImage(const Image* item, Image::LayoutData* ldata);
void layoutBreath(const Breath* item, Breath::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutFermata(const Fermata* item, Fermata::LayoutData* ldata, const LayoutConfiguration& conf);
}
}
