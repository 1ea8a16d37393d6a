/*
 * Declares the TLayout entry points for chords and the items laid out around them. Items passed as
 * const have only their layout data written; the others, or a context passed in, allow wider
 * changes. layoutArticulation and fillArticulationShape work as a pair: the first lays out any
 * text and then calls the second to build the outline.
 */
#pragma once

// Chords and the items around them: grace-note groups, arpeggios, chord brackets,
// articulations and ornaments; chords, beams, tuplets and tremolos forward to their own layouts.

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/tuplet.h"

namespace tes::engraving {
// Forward declarations are enough here, because these types appear only as pointer parameters.
class Beam;
class Chord;
class Staff;
class TremoloSingleChord;
class TremoloTwoChord;
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
class LayoutContext;

namespace TLayout {
void layoutArpeggio(const Arpeggio* item, Arpeggio::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutChordBracket(const ChordBracket* item, ChordBracket::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutGraceNotesGroup(GraceNotesGroup* item, LayoutContext& ctx);
void layoutGraceNotesGroup2(const GraceNotesGroup* item, GraceNotesGroup::LayoutData* ldata);
void layoutArticulation(Articulation* item, Articulation::LayoutData* ldata);
void layoutOrnament(const Ornament* item, Ornament::LayoutData* ldata, const LayoutConfiguration& conf);
void layoutOrnamentCueNote(Ornament* item, LayoutContext& ctx);
void layoutChord(Chord* item, LayoutContext& ctx);
void layoutTremoloSingle(TremoloSingleChord* item, LayoutContext& ctx);
void layoutTremoloTwo(TremoloTwoChord* item, LayoutContext& ctx);
void layoutBeam(Beam* item, LayoutContext& ctx);
void layoutTuplet(Tuplet* item, LayoutContext& ctx);
void fillTupletShape(const Tuplet* item, Tuplet::LayoutData* ldata);
void fillArticulationShape(const Articulation* item, Articulation::LayoutData* ldata);
void alignTabGraceNotesToMainStave(GraceNotesGroup* item, const Staff* staff);
}
}
