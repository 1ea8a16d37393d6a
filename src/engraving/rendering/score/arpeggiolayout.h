#pragma once

#include <vector>

#include "engraving/dom/arpeggio.h"
#include "engraving/types/symid.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Accidental;
class Chord;
class IEngravingFont;
}

namespace tes::engraving::rendering::score {
//! Geometry rules of arpeggios and chord brackets. Static operations only.
class ArpeggioLayout
{
public:
    //! From the top of the highest head to the bottom of the lowest head of the spanned chords.
    static double computeHeight(const Arpeggio* item, bool includeCrossStaffHeight = false);
    //! The top, relative to the arpeggio's position.
    static double calcTop(const Arpeggio* item, const LayoutConfiguration& conf);
    //! The bottom, in the frame of the top (for brackets and straight lines: the drawn length).
    static double calcBottom(const Arpeggio* item, double arpeggioHeight, const LayoutConfiguration& conf);

    //! How many wiggles fill the length beside the end glyph: rounded half to even, none below 1.
    static int wiggleCount(double length, double endAdvance, double wiggleAdvance);
    //! The glyph list of a wavy arpeggio: the wiggles, then the end glyph. Without a font only
    //! the end glyph.
    static void fillWiggles(const IEngravingFont* font, double top, double bottom, double symbolScale,
                            SymId endSymbol, SymIdList& symbols);

    //! y (in the frame of the chord's notes) where the top arrow or hook ends.
    static double insetTop(const Arpeggio* item, const Chord* chord);
    //! y where the bottom arrow or hook begins.
    static double insetBottom(const Arpeggio* item, const Chord* chord);
    //! How far accidentals may reach into the arpeggio's box beside its thin part.
    static double insetWidth(const Arpeggio* item);
    //! How far the arpeggio may move in over the chord's (visible) accidentals; 0 without any.
    static double insetDistance(const Arpeggio* item, const LayoutContext& ctx, double mag, const Chord* chord);
    static double insetDistance(const Arpeggio* item, const LayoutContext& ctx, double mag, const Chord* chord,
                                const std::vector<Accidental*>& accidentals);

    //! Moves the arpeggio left (never right) until it clears the accidentals and ledger lines of
    //! the part's chords beside it.
    static void clearAccidentals(Arpeggio* item, LayoutContext& ctx);
    //! Lays the arpeggio out again through the item dispatch.
    static void layoutArpeggio2(Arpeggio* item, LayoutContext& ctx);

    //! The chord on the last spanned track of the parent chord's segment, else the parent chord.
    static Chord* endChord(const Arpeggio* item);
};
}
