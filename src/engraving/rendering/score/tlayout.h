#pragma once

// The per-item layout: one entry (layoutItem) that lays out any item by its element
// type, and the layout operation of each item type. Each operation writes the item's
// layout data (and, where it says so, items the item owns).
//
// This header holds only the entry; the operations are declared by family, each in the
// header named like the file that defines them, so that a file pulls in just the item
// classes of the families it calls:
//   tlayout_measure.h     frames, measure bases, breaks, spacers, icons, staff lines, measure numbers
//   tlayout_barlines.h    bar lines, brackets, system dividers
//   tlayout_signatures.h  clefs, key and time signatures
//   tlayout_notes.h       notes and what they carry: dots, hooks, stems, accidentals, fingerings
//   tlayout_chords.h      chords, grace notes, arpeggios, articulations, ornaments, beams, tuplets
//   tlayout_marks.h       bends, breaths, chord lines, fermatas, symbols, images
//   tlayout_rests.h       rests, measure-wide rests, measure repeats
//   tlayout_text.h        texts, dynamics, harmony, figured bass, diagrams, lyrics
//   tlayout_lines.h       spanners across systems: lines, text lines, hairpins, ties, bends

namespace tes::engraving {
class EngravingItem;
class LineSegment;
class Spanner;
}

namespace tes::engraving::rendering::score {
class LayoutContext;

namespace TLayout {
//! Lays out one item by its element type.
void layoutItem(EngravingItem* item, LayoutContext& ctx);
//! Both only forward to layoutItem.
void layoutSpanner(Spanner* item, LayoutContext& ctx);
void layoutLineSegment(LineSegment* item, LayoutContext& ctx);
}
}
