#pragma once

// Writers of the items of a current-format score file. Each writes the item's element into
// the XML writer; the write context carries the position written last and the write mode.
//
// Map of TWrite (files under src/engraving/rw/write/):
//   twrite.cpp                 parts, instruments, staves, staff types and their pieces
//   twrite_items.cpp           the item dispatch and the rules every item writer shares
//   twrite_segments.cpp        the segment loop of one staff's measures
//   twrite_chords.cpp          chords, rests, notes and what hangs on them
//   twrite_signatures.cpp      key and time signatures, clefs, bar lines, brackets
//   twrite_lines.cpp           frames and layout markers, lines, slurs and ties
//   twrite_marks.cpp           note-level marks, embellishments, connectors, figured bass
//   twrite_texts.cpp           text items
//   twrite_harmony.cpp         chord symbols
//   twrite_fretdiagram.cpp     fret diagrams
//   connectorinfowriter.cpp    spanner start and end markers, locations

#include "global/types/string.h"

#include "engraving/dom/engravingitemfwd.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/property.h"
#include "engraving/types/fraction.h"

namespace tes::engraving {
class Part;
class Staff;
class StaffType;
class StringData;
class XmlWriter;
class EngravingObject;
class Location;
class Groups;
class Score;
class SLine;
class Hook;
class LedgerLine;
class SlurTie;
class SlurTieSegment;
class TextBase;
class StaffTextBase;
class Spanner;
class Audio;
class Box;
struct NoteEvent;
// Fret diagrams
class FretDiagram;
// Chord symbols
class Harmony;
// Marks, diagrams, symbols and connectors of their own
class Ambitus;
class ActionIcon;
class BagpipeEmbellishment;
class Bend;
class Capo;
class ChordBracket;
class FiguredBass;
class FiguredBassItem;
class FSymbol;
class Glissando;
class GuitarBend;
class GuitarBendSegment;
class HammerOnPullOff;
class HammerOnPullOffSegment;
class HammerOnPullOffText;
class HarpPedalDiagram;
class Image;
class Page;
class StringTunings;
class System;
class Tapping;
class TappingHalfSlur;
class TremoloBar;
}

namespace tes::engraving::write {
class WriteContext;

class TWrite
{
public:
    // ---- Instrument records, shared by score files and instrument files ----
    static void write(const StaffNameList& names, XmlWriter& xml, const char* tag);
    static void write(const StaffName& name, XmlWriter& xml, const char* tag);
    static void write(const StringData* d, XmlWriter& xml);
    static void write(const NamedEventList* l, XmlWriter& xml, const char* tag);
    static void write(const MidiArticulation* a, XmlWriter& xml);
    //! Without a part (or with a simple mapping) no "midiPort" or "midiChannel".
    static void write(const InstrChannel* c, XmlWriter& xml, const Part* part = nullptr);
    static void write(const MidiCoreEvent& ev, XmlWriter& xml);

    // Fret diagrams: the properties and the "fretDiagram" content of strings and barres; with
    // a write context also the common item properties and the diagram's chord symbol
    static void write(const FretDiagram* item, XmlWriter& xml, WriteContext* ctx = nullptr);
    // Chord symbols: nothing for a chord symbol without chords
    static void write(const Harmony* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Dispatch and common properties ----
    static void writeItem(const EngravingItem* item, XmlWriter& xml, WriteContext& ctx);
    static void writeItems(const ElementList& items, XmlWriter& xml, WriteContext& ctx);
    static void writeProperty(const EngravingItem* item, XmlWriter& xml, Pid pid, bool force = false);
    static void writeStyledProperties(const EngravingItem* item, XmlWriter& xml);
    //! Properties an item writer has written itself and the common properties leave out.
    enum SkipFlags : unsigned {
        SkipNone = 0,
        SkipOffset = 1,
        SkipPlacement = 2,
    };
    static void writeItemProperties(const EngravingItem* item, XmlWriter& xml, WriteContext& ctx,
                                    unsigned skip = SkipNone);
    static void writeItemEid(const EngravingObject* item, XmlWriter& xml, WriteContext& ctx);
    static void writeItemLink(const EngravingObject* item, XmlWriter& xml, WriteContext& ctx);
    //! Every line feed becomes "<br/>".
    static void lineBreakToTag(orva::String& str);
    //! Markup made safe for a raw write: a "<" or "&" that starts no well-formed tag or
    //! entity is escaped, and so is every "<" of markup whose tags do not balance.
    static orva::String safeMarkup(const orva::String& markup);

    // ---- Spanner and tuplet bounds ----
    static void writeSpannerStart(const Spanner* s, XmlWriter& xml, WriteContext& ctx, const EngravingItem* current,
                                  track_idx_t track, Fraction frac = Fraction(-1, 1));
    static void writeSpannerEnd(const Spanner* s, XmlWriter& xml, WriteContext& ctx, const EngravingItem* current,
                                track_idx_t track, Fraction frac = Fraction(-1, 1));
    static void write(const Location* l, XmlWriter& xml, WriteContext& ctx);
    static void writeTupletStart(const DurationElement* item, XmlWriter& xml, WriteContext& ctx);
    static void writeTupletEnd(const DurationElement* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Staves, measures and segments ----
    static void writeSegments(XmlWriter& xml, WriteContext& ctx, track_idx_t strack, track_idx_t etrack, Segment* sseg,
                              Segment* eseg, bool writeSystemElements, bool forceTimeSig);
    static void write(const Segment* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Chords, rests and their attachments ----
    static void writeProperties(const ChordRest* item, XmlWriter& xml, WriteContext& ctx);
    static void writeChordRestBeam(const ChordRest* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Chord* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Rest* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const MMRest* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const MeasureRepeat* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Stem* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const StemSlash* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Hook* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const LedgerLine* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Beam* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Tuplet* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const TremoloSingleChord* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const TremoloTwoChord* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Arpeggio* item, XmlWriter& xml, WriteContext& ctx);
    static void writeProperties(const Arpeggio* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const ChordLine* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Notes and note-level items ----
    static void write(const Note* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const NoteEvent* item, XmlWriter& xml);
    static void write(const NoteDot* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Accidental* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Parenthesis* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Articulations, fermatas, breaths ----
    static void write(const Articulation* item, XmlWriter& xml, WriteContext& ctx);
    static void writeProperties(const Articulation* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Fermata* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Breath* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Slurs and ties ----
    static void write(const Slur* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Tie* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const LaissezVib* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const PartialTie* item, XmlWriter& xml, WriteContext& ctx);
    static void writeProperties(const SlurTie* item, XmlWriter& xml, WriteContext& ctx);
    static void writeSlur(const SlurTieSegment* seg, XmlWriter& xml, WriteContext& ctx, int no);

    // ---- Text items ----
    static void writeProperties(const TextBase* item, XmlWriter& xml, WriteContext& ctx, bool writeText);
    static void writeProperties(const StaffTextBase* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Text* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const StaffText* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const SystemText* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const TempoText* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const RehearsalMark* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Dynamic* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Expression* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Fingering* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Sticking* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Lyrics* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Jump* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Marker* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const MeasureNumber* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const MMRestRange* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const PlayCountText* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const PlayTechAnnotation* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const SoundFlag* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const InstrumentChange* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Signatures, clefs, bar lines and brackets ----
    static void write(const KeySig* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const TimeSig* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Groups* item, XmlWriter& xml);
    static void write(const Clef* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const BarLine* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Bracket* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Frames and layout markers ----
    static void writeProperties(const Box* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Box* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const LayoutBreak* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Spacer* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const StaffState* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Symbol* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const SystemDivider* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const StaffTypeChange* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Lines ----
    static void writeProperties(const Spanner* item, XmlWriter& xml, WriteContext& ctx);
    static void writeProperties(const SLine* item, XmlWriter& xml, WriteContext& ctx);
    static void writeProperties(const TextLineBase* item, XmlWriter& xml, WriteContext& ctx);
    static void writeProperties(const GuitarBendSegment* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Hairpin* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Ottava* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Pedal* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Volta* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const TextLine* item, XmlWriter& xml, WriteContext& ctx);
    //! The line classes whose elements are the text-line and line blocks with a few leading
    //! children: let ring, palm mute, pick scrape, rasgueado, whammy bar, harmonic mark, note
    //! line, gradual tempo change, trill, vibrato and the lyrics lines.
    static void writeLine(const SLine* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Ornament* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Parts, instruments, staves and staff types ----
    static void write(const Part* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Instrument* item, XmlWriter& xml, WriteContext& ctx, const Part* part);
    static void write(const Staff* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const StaffType* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Score-level records ----
    static void writeSystemLocks(const Score* score, XmlWriter& xml);
    static void writeSystemDividers(const Score* score, XmlWriter& xml, WriteContext& ctx);

    // ---- Note-level marks ----
    static void write(const Bend* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const TremoloBar* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Ambitus* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Embellishments and chord brackets ----
    static void write(const BagpipeEmbellishment* item, XmlWriter& xml);
    static void write(const ChordBracket* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Hammer-on/pull-off and tapping ----
    static void write(const HammerOnPullOff* item, XmlWriter& xml, WriteContext& ctx);
    //! The user-modified texts of one segment.
    static void writeProperties(const HammerOnPullOffSegment* seg, XmlWriter& xml, WriteContext& ctx);
    static void write(const HammerOnPullOffText* item, XmlWriter& xml, WriteContext& ctx, size_t idx);
    static void write(const TappingHalfSlur* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Tapping* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Figured bass and staff diagrams ----
    static void write(const FiguredBass* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const FiguredBassItem* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const HarpPedalDiagram* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Capo* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const StringTunings* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Free symbols, images, action icons, pages and systems ----
    static void write(const FSymbol* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Image* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const ActionIcon* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const Page* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const System* item, XmlWriter& xml, WriteContext& ctx);

    // ---- Glissandos and guitar bends ----
    static void write(const Glissando* item, XmlWriter& xml, WriteContext& ctx);
    static void write(const GuitarBend* item, XmlWriter& xml, WriteContext& ctx);

    // ---- The score's audio ----
    static void write(const Audio* item, XmlWriter& xml, WriteContext& ctx);
};
}
