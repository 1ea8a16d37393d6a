#pragma once

// Drawing of the items of a score page: one routine per item class and the dispatch that
// picks it by element type. Every routine draws in the item's own coordinates from what
// layout stored in its layout data and changes nothing; the caller places the painter.
//
// Map of TDraw (files under src/engraving/rendering/score/):
//   tdraw.cpp                  the dispatch by element type and the forwarders of text items
//   tdraw_accidentals.cpp      accidentals, articulations, fermatas, breaths, arpeggios, chord
//                              brackets, chord lines, parentheses
//   tdraw_ambitus.cpp          ambitus, bagpipe embellishments, tablature durations, editing aids
//   tdraw_barlines.cpp         bar lines
//   tdraw_bends.cpp            bends and tremolo bars
//   tdraw_diagrams.cpp         fret diagrams and string tunings
//   tdraw_harmony.cpp          chord symbols, figured bass, tapping, sound flags
//   tdraw_lines.cpp            line segments: text lines, hairpins, glissandos, trills, lyrics lines
//   tdraw_notes.cpp            notes, dots, ledger lines, the note-input preview
//   tdraw_rests.cpp            rests, multi-measure rests, measure repeats
//   tdraw_signatures.cpp       brackets, clefs, key and time signatures
//   tdraw_slurties.cpp         slurs and ties
//   tdraw_staffmarks.cpp       staff lines, staff marks, frames, images, symbols
//   tdraw_stems.cpp            stems, hooks, beams, tremolos, tuplets
//   tdraw_text.cpp             text items

#include <vector>

#include "global/types/geometry.h"

#include "engraving/rendering/paintoptions.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class Accidental;
class ActionIcon;
class Ambitus;
class Arpeggio;
class Articulation;
class BagpipeEmbellishment;
class BarLine;
class Beam;
class Bend;
class Box;
class Bracket;
class Breath;
class Capo;
class ChordBracket;
class ChordLine;
class Clef;
class DeadSlapped;
class Dynamic;
class Expression;
class Fermata;
class FiguredBass;
class Fingering;
class FretDiagram;
class FSymbol;
class GlissandoSegment;
class GradualTempoChangeSegment;
class GuitarBendHoldSegment;
class GuitarBendSegment;
class HairpinSegment;
class HammerOnPullOffSegment;
class HammerOnPullOffText;
class HarmonicMarkSegment;
class Harmony;
class HarpPedalDiagram;
class Hook;
class Image;
class IndicatorIcon;
class InstrumentChange;
class InstrumentName;
class Jump;
class KeySig;
class LaissezVibSegment;
class Lasso;
class LayoutBreak;
class LedgerLine;
class LetRingSegment;
class Lyrics;
class LyricsLineSegment;
class Marker;
class MeasureNumber;
class MeasureRepeat;
class MMRest;
class MMRestRange;
class Note;
class NoteDot;
class NoteLineSegment;
class Ornament;
class OttavaSegment;
class PalmMuteSegment;
class Parenthesis;
class PedalSegment;
class PickScrapeSegment;
class PlayCountText;
class PlayTechAnnotation;
class RasgueadoSegment;
class RehearsalMark;
class Rest;
class ShadowNote;
class SlurSegment;
class SoundFlag;
class Spacer;
class StaffLines;
class StaffState;
class StaffText;
class StaffTypeChange;
class Stem;
class StemSlash;
class Sticking;
class StringTunings;
class Symbol;
class SystemText;
class TabDurationSymbol;
class Tapping;
class TempoText;
class Text;
class TextBase;
class TextBlock;
class TextFragment;
class TextLineBaseSegment;
class TextLineSegment;
class TieSegment;
class TimeSig;
class TimeTickAnchor;
class TremoloBar;
class TremoloSingleChord;
class TremoloTwoChord;
class TrillSegment;
class TripletFeel;
class Tuplet;
class VibratoSegment;
class VoltaSegment;
class WhammyBarSegment;
}

namespace tes::engraving::rendering::score {
class TDraw
{
public:
    using Painter = orva::draw::Painter;

    //! Draws the item at the painter's current origin with the routine of its class.
    //! Containers draw nothing; a type without a routine logs and draws nothing.
    static void drawItem(const EngravingItem* item, Painter* painter, const PaintOptions& opt);

    // Text items and text-line segments
    static void drawTextBase(const TextBase* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TextBlock& block, const TextBase* item, Painter* painter);
    static void draw(const TextFragment& fragment, const TextBase* item, Painter* painter);
    //! One fragment, through the painter's bold-text path where that path applies.
    static void drawTextWorkaround(const TextFragment& fragment, const TextBase* item, Painter* painter);
    static void drawTextLineBaseSegment(const TextLineBaseSegment* item, Painter* painter, const PaintOptions& opt);

    //! Clips drawing to the item's box grown by a spatium, less its mask rectangles; the
    //! caller saves the painter state before and restores it after.
    static void setMask(const EngravingItem* item, Painter* painter);

    // Forwarders of text items to drawTextBase
    static void draw(const Capo* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Dynamic* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Expression* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Fingering* item, Painter* painter, const PaintOptions& opt);
    static void draw(const HammerOnPullOffText* item, Painter* painter, const PaintOptions& opt);
    static void draw(const HarpPedalDiagram* item, Painter* painter, const PaintOptions& opt);
    static void draw(const InstrumentChange* item, Painter* painter, const PaintOptions& opt);
    static void draw(const InstrumentName* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Jump* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Lyrics* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Marker* item, Painter* painter, const PaintOptions& opt);
    static void draw(const MeasureNumber* item, Painter* painter, const PaintOptions& opt);
    static void draw(const MMRestRange* item, Painter* painter, const PaintOptions& opt);
    static void draw(const PlayCountText* item, Painter* painter, const PaintOptions& opt);
    static void draw(const PlayTechAnnotation* item, Painter* painter, const PaintOptions& opt);
    static void draw(const RehearsalMark* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Sticking* item, Painter* painter, const PaintOptions& opt);
    static void draw(const SystemText* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TempoText* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Text* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TripletFeel* item, Painter* painter, const PaintOptions& opt);
    //! The text, then its sound flag when it has one.
    static void draw(const StaffText* item, Painter* painter, const PaintOptions& opt);

    // Forwarders of text-line segments to drawTextLineBaseSegment
    static void draw(const GradualTempoChangeSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const HarmonicMarkSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const LetRingSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const NoteLineSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const OttavaSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const PalmMuteSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const PedalSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const PickScrapeSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const RasgueadoSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TextLineSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const VoltaSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const WhammyBarSegment* item, Painter* painter, const PaintOptions& opt);

    // Notes and what hangs on them (tdraw_notes.cpp)
    static void draw(const Note* item, Painter* painter, const PaintOptions& opt);
    static void draw(const NoteDot* item, Painter* painter, const PaintOptions& opt);
    static void draw(const LedgerLine* item, Painter* painter, const PaintOptions& opt);
    //! Places itself at its page position.
    static void draw(const ShadowNote* item, Painter* painter, const PaintOptions& opt);
    //! The preview's drawing for both drawers: on its own (single item) the stem stands at the
    //! head's edge, on a page at the head's stem anchor.
    static void drawShadowNote(const ShadowNote* item, Painter* painter, bool stemAtHeadEdge);

    // Rests (tdraw_rests.cpp)
    static void draw(const Rest* item, Painter* painter, const PaintOptions& opt);
    static void draw(const DeadSlapped* item, Painter* painter, const PaintOptions& opt);
    static void draw(const MMRest* item, Painter* painter, const PaintOptions& opt);
    static void draw(const MeasureRepeat* item, Painter* painter, const PaintOptions& opt);

    // Stems, hooks, beams, tremolos, tuplets (tdraw_stems.cpp)
    static void draw(const Stem* item, Painter* painter, const PaintOptions& opt);
    static void draw(const StemSlash* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Hook* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Beam* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TremoloSingleChord* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TremoloTwoChord* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Tuplet* item, Painter* painter, const PaintOptions& opt);

    // Chord marks (tdraw_accidentals.cpp)
    static void draw(const Accidental* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Articulation* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Ornament* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Fermata* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Breath* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Arpeggio* item, Painter* painter, const PaintOptions& opt);
    static void draw(const ChordBracket* item, Painter* painter, const PaintOptions& opt);
    static void draw(const ChordLine* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Parenthesis* item, Painter* painter, const PaintOptions& opt);

    // Ambitus, bagpipe, tablature durations and editing aids (tdraw_ambitus.cpp)
    static void draw(const Ambitus* item, Painter* painter, const PaintOptions& opt);
    static void draw(const BagpipeEmbellishment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TabDurationSymbol* item, Painter* painter, const PaintOptions& opt);
    static void draw(const ActionIcon* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Lasso* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TimeTickAnchor* item, Painter* painter, const PaintOptions& opt);

    // Bar lines (tdraw_barlines.cpp)
    static void draw(const BarLine* item, Painter* painter, const PaintOptions& opt);

    // Brackets, clefs, signatures (tdraw_signatures.cpp)
    static void draw(const Bracket* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Clef* item, Painter* painter, const PaintOptions& opt);
    static void draw(const KeySig* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TimeSig* item, Painter* painter, const PaintOptions& opt);

    // Staff marks, frames, images, symbols (tdraw_staffmarks.cpp)
    static void draw(const StaffLines* item, Painter* painter, const PaintOptions& opt);
    static void draw(const StaffState* item, Painter* painter, const PaintOptions& opt);
    static void draw(const StaffTypeChange* item, Painter* painter, const PaintOptions& opt);
    static void draw(const IndicatorIcon* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Spacer* item, Painter* painter, const PaintOptions& opt);
    static void draw(const LayoutBreak* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Box* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Image* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Symbol* item, Painter* painter, const PaintOptions& opt);
    static void draw(const FSymbol* item, Painter* painter, const PaintOptions& opt);

    // Slurs and ties (tdraw_slurties.cpp)
    static void draw(const SlurSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const HammerOnPullOffSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TieSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const LaissezVibSegment* item, Painter* painter, const PaintOptions& opt);

    // Lines (tdraw_lines.cpp)
    static void draw(const HairpinSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const GlissandoSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const GuitarBendSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const GuitarBendHoldSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TrillSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const VibratoSegment* item, Painter* painter, const PaintOptions& opt);
    static void draw(const LyricsLineSegment* item, Painter* painter, const PaintOptions& opt);

    // Bends and tremolo bars (tdraw_bends.cpp)
    static void draw(const Bend* item, Painter* painter, const PaintOptions& opt);
    static void draw(const TremoloBar* item, Painter* painter, const PaintOptions& opt);

    // Diagrams (tdraw_diagrams.cpp)
    static void draw(const FretDiagram* item, Painter* painter, const PaintOptions& opt);
    static void draw(const StringTunings* item, Painter* painter, const PaintOptions& opt);

    // Chord symbols, figured bass, tapping, sound flags (tdraw_harmony.cpp)
    static void draw(const Harmony* item, Painter* painter, const PaintOptions& opt);
    static void draw(const FiguredBass* item, Painter* painter, const PaintOptions& opt);
    static void draw(const Tapping* item, Painter* painter, const PaintOptions& opt);
    static void draw(const SoundFlag* item, Painter* painter, const PaintOptions& opt);
};
}
