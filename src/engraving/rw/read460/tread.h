#pragma once

// Readers of single items in the current file format. Each reader receives the XML reader
// on the start element of what it reads and consumes everything up to its end element;
// a readProperties-style operation takes one child and answers whether it consumed it.

#include <cstddef>

#include "global/types/string.h"

#include "engraving/dom/engravingitemfwd.h"
#include "engraving/dom/property.h"
#include "engraving/types/propertyvalue.h"

namespace tes::engraving {
class XmlReader;
class EngravingObject;
class Location;
class Groups;
class Score;
class Excerpt;
class Instrument;
class InstrChannel;
class StaffName;
class StringData;
class StaffType;
class KeyList;
class TimeSigMap;
class SigEvent;
class Audio;
class GuitarBendSegment;
class GuitarBendHold;
class HammerOnPullOffSegment;
class SlurTieSegment;
class LineSegment;
class TappingHalfSlur;
class LedgerLine;
class Hook;
struct NamedEventList;
struct MidiArticulation;
struct NoteEvent;
struct InstrumentTrackId;
}

namespace tes::engraving::compat {
struct TremoloCompat;
}

namespace tes::engraving::read460 {
class ReadContext;

class TRead
{
public:
    // ---- Dispatch and common properties ----
    //! Reads the element into the item by the item's element type; a type without a
    //! reader is logged and its element left to the caller.
    static void readItem(EngravingItem* item, XmlReader& xml, ReadContext& ctx);
    //! The tags every item knows; false (nothing consumed) for any other tag.
    static bool readItemProperties(EngravingItem* item, XmlReader& xml, ReadContext& ctx);
    //! When the tag is the property's file name: reads and applies it and answers true.
    static bool readProperty(EngravingItem* item, const orva::AsciiStringView& tag, XmlReader& xml, ReadContext& ctx,
                             Pid pid);
    //! Reads the current element as the property and applies it (a styled one becomes unstyled).
    static void readProperty(EngravingItem* item, XmlReader& xml, ReadContext& ctx, Pid pid);
    //! When the tag is the file name of one of the item's styled properties: reads it, answers true.
    static bool readStyledProperty(EngravingItem* item, const orva::AsciiStringView& tag, XmlReader& xml,
                                   ReadContext& ctx);
    //! The element's text (or attributes) as a value of the property's type, in file units.
    static PropertyValue readPropertyValue(Pid pid, XmlReader& xml, ReadContext& ctx);
    static void readItemEID(EngravingObject* item, XmlReader& xml);
    static void readItemLink(EngravingItem* item, XmlReader& xml, ReadContext& ctx);
    static void read(Location* l, XmlReader& xml, ReadContext& ctx);
    static void read(Groups* g, XmlReader& xml, ReadContext& ctx);

    // ---- Spanner pieces ("Spanner" elements) ----
    static void readSpanner(XmlReader& xml, ReadContext& ctx, EngravingItem* current, size_t track);
    static void readSpanner(XmlReader& xml, ReadContext& ctx, Score* current, size_t track);

    // ---- Signatures, bar lines, marks and symbols ----
    static void read(Clef* c, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Clef* c, XmlReader& xml, ReadContext& ctx);
    static void read(KeySig* k, XmlReader& xml, ReadContext& ctx);
    static void read(TimeSig* t, XmlReader& xml, ReadContext& ctx);
    static void read(BarLine* b, XmlReader& xml, ReadContext& ctx);
    static void read(Breath* b, XmlReader& xml, ReadContext& ctx);
    static void read(Fermata* f, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Fermata* f, XmlReader& xml, ReadContext& ctx);
    static void read(Articulation* a, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Articulation* a, XmlReader& xml, ReadContext& ctx);
    static void read(Ornament* o, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Ornament* o, XmlReader& xml, ReadContext& ctx);
    static void read(BagpipeEmbellishment* b, XmlReader& xml, ReadContext& ctx);
    static void read(Symbol* s, XmlReader& xml, ReadContext& ctx);
    static void read(FSymbol* s, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(BSymbol* s, XmlReader& xml, ReadContext& ctx);
    static void read(Image* i, XmlReader& xml, ReadContext& ctx);
    static void read(Bend* b, XmlReader& xml, ReadContext& ctx);
    static void read(TremoloBar* b, XmlReader& xml, ReadContext& ctx);
    static void read(ActionIcon* i, XmlReader& xml, ReadContext& ctx);
    static void read(Audio* a, XmlReader& xml, ReadContext& ctx);

    // ---- Chords, notes and rests ----
    static void read(Chord* ch, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Chord* ch, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(ChordRest* cr, XmlReader& xml, ReadContext& ctx);
    static void read(Note* n, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Note* n, XmlReader& xml, ReadContext& ctx);
    static void read(Rest* r, XmlReader& xml, ReadContext& ctx);
    static void read(MMRest* r, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(MMRest* r, XmlReader& xml, ReadContext& ctx);
    static void read(MeasureRepeat* r, XmlReader& xml, ReadContext& ctx);
    static void read(Stem* s, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Stem* s, XmlReader& xml, ReadContext& ctx);
    static void read(StemSlash* s, XmlReader& xml, ReadContext& ctx);
    static void read(Hook* h, XmlReader& xml, ReadContext& ctx);
    static void read(NoteHead* h, XmlReader& xml, ReadContext& ctx);
    static void read(NoteDot* d, XmlReader& xml, ReadContext& ctx);
    static void read(LedgerLine* l, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(LedgerLine* l, XmlReader& xml, ReadContext& ctx);
    static void read(Accidental* a, XmlReader& xml, ReadContext& ctx);
    static void read(Ambitus* a, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Ambitus* a, XmlReader& xml, ReadContext& ctx);
    static void read(Tapping* t, XmlReader& xml, ReadContext& ctx);
    static void read(TappingHalfSlur* s, XmlReader& xml, ReadContext& ctx);
    static void read(NoteEvent* ev, XmlReader& xml, ReadContext& ctx);
    static void readNoteParenGroup(Chord* ch, XmlReader& xml, ReadContext& ctx);

    // ---- Beams, tuplets, tremolos and chord attachments ----
    static void read(Beam* b, XmlReader& xml, ReadContext& ctx);
    static void read(Tuplet* t, XmlReader& xml, ReadContext& ctx);
    static void read(compat::TremoloCompat* t, XmlReader& xml, ReadContext& ctx);
    static void read(TremoloSingleChord* t, XmlReader& xml, ReadContext& ctx);
    static void read(TremoloTwoChord* t, XmlReader& xml, ReadContext& ctx);
    static void read(Arpeggio* a, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Arpeggio* a, XmlReader& xml, ReadContext& ctx);
    static void read(ChordBracket* b, XmlReader& xml, ReadContext& ctx);
    static void read(ChordLine* l, XmlReader& xml, ReadContext& ctx);
    static void read(Parenthesis* p, XmlReader& xml, ReadContext& ctx);

    // ---- Text items ----
    static void read(TextBase* t, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(TextBase* t, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(StaffTextBase* t, XmlReader& xml, ReadContext& ctx);
    static bool readTextProperties(TextBase* t, XmlReader& xml, ReadContext& ctx);
    static void read(Text* t, XmlReader& xml, ReadContext& ctx);
    static void read(RehearsalMark* m, XmlReader& xml, ReadContext& ctx);
    static void read(Sticking* s, XmlReader& xml, ReadContext& ctx);
    static void read(Fingering* f, XmlReader& xml, ReadContext& ctx);
    static void read(StaffText* t, XmlReader& xml, ReadContext& ctx);
    static void read(StaffTextBase* t, XmlReader& xml, ReadContext& ctx);
    static void read(SystemText* t, XmlReader& xml, ReadContext& ctx);
    static void read(PlayTechAnnotation* a, XmlReader& xml, ReadContext& ctx);
    static void read(SoundFlag* f, XmlReader& xml, ReadContext& ctx);
    static void read(TempoText* t, XmlReader& xml, ReadContext& ctx);
    static void read(Lyrics* l, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Lyrics* l, XmlReader& xml, ReadContext& ctx);
    static void read(Dynamic* d, XmlReader& xml, ReadContext& ctx);
    static void read(Expression* ex, XmlReader& xml, ReadContext& ctx);
    static void read(PlayCountText* t, XmlReader& xml, ReadContext& ctx);
    static void read(InstrumentChange* c, XmlReader& xml, ReadContext& ctx);
    static void read(Marker* m, XmlReader& xml, ReadContext& ctx);
    static void read(Jump* j, XmlReader& xml, ReadContext& ctx);
    static void read(MeasureNumberBase* n, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(MeasureNumberBase* n, XmlReader& xml, ReadContext& ctx);
    static void read(MeasureNumber* n, XmlReader& xml, ReadContext& ctx);
    static void read(MMRestRange* r, XmlReader& xml, ReadContext& ctx);
    static void read(HarmonicMark* m, XmlReader& xml, ReadContext& ctx);

    // ---- Chord symbols, figured bass and diagrams ----
    static void read(Harmony* h, XmlReader& xml, ReadContext& ctx);
    //! A chord symbol's "degree" element: added when it is a valid degree, else logged and dropped.
    static void readHarmonyDegree(Harmony* h, XmlReader& xml);
    static void read(FiguredBass* b, XmlReader& xml, ReadContext& ctx);
    static void read(FiguredBassItem* i, XmlReader& xml, ReadContext& ctx);
    static void read(FretDiagram* d, XmlReader& xml, ReadContext& ctx);
    //! The diagram content alone, without a score (the chord-to-diagram table reads this way).
    static void read(FretDiagram* item, XmlReader& xml);
    static void read(HarpPedalDiagram* d, XmlReader& xml, ReadContext& ctx);
    static void read(Capo* c, XmlReader& xml, ReadContext& ctx);
    static void read(StringTunings* t, XmlReader& xml, ReadContext& ctx);

    // ---- Lines and spanners ----
    static bool readProperties(Spanner* s, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(SLine* l, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(LineSegment* s, XmlReader& xml, ReadContext& ctx);
    static void read(LineSegment* s, XmlReader& xml, ReadContext& ctx);
    static void read(SLine* l, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(TextLineBase* l, XmlReader& xml, ReadContext& ctx);
    static void read(TextLineBase* l, XmlReader& xml, ReadContext& ctx);
    static void read(Hairpin* h, XmlReader& xml, ReadContext& ctx);
    static void read(Ottava* o, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Ottava* o, XmlReader& xml, ReadContext& ctx);
    static void read(Pedal* p, XmlReader& xml, ReadContext& ctx);
    static void read(Trill* t, XmlReader& xml, ReadContext& ctx);
    static void read(Vibrato* v, XmlReader& xml, ReadContext& ctx);
    static void read(Volta* v, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Volta* v, XmlReader& xml, ReadContext& ctx);
    static void read(LetRing* r, XmlReader& xml, ReadContext& ctx);
    static void read(PalmMute* p, XmlReader& xml, ReadContext& ctx);
    static void read(GradualTempoChange* c, XmlReader& xml, ReadContext& ctx);
    static void read(TextLine* l, XmlReader& xml, ReadContext& ctx);
    static void read(NoteLine* l, XmlReader& xml, ReadContext& ctx);
    static void read(Rasgueado* r, XmlReader& xml, ReadContext& ctx);
    static void read(Glissando* g, XmlReader& xml, ReadContext& ctx);
    static void read(GuitarBend* b, XmlReader& xml, ReadContext& ctx);
    static void read(GuitarBendHold* h, XmlReader& xml, ReadContext& ctx);
    static void read(LyricsLine* l, XmlReader& xml, ReadContext& ctx);
    static void read(PartialLyricsLine* l, XmlReader& xml, ReadContext& ctx);

    // ---- Slurs and ties ----
    static bool readProperties(SlurTie* s, XmlReader& xml, ReadContext& ctx);
    static void read(SlurTieSegment* s, XmlReader& xml, ReadContext& ctx);
    static void readHopoText(HammerOnPullOffSegment* s, XmlReader& xml, ReadContext& ctx, int idx);
    static void read(Slur* s, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Slur* s, XmlReader& xml, ReadContext& ctx);
    static void read(SlurTie* s, XmlReader& xml, ReadContext& ctx);
    static void read(Tie* t, XmlReader& xml, ReadContext& ctx);
    static void read(LaissezVib* l, XmlReader& xml, ReadContext& ctx);
    static void read(PartialTie* t, XmlReader& xml, ReadContext& ctx);
    static void read(HammerOnPullOff* h, XmlReader& xml, ReadContext& ctx);

    // ---- Parts, staves and instruments ----
    static void read(Part* p, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Part* p, XmlReader& xml, ReadContext& ctx);
    static void read(Staff* s, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Staff* s, XmlReader& xml, ReadContext& ctx);
    static void read(StaffType* t, XmlReader& xml, ReadContext& ctx);
    //! The part may be null (an instrument of a staff state or an instrument change).
    static void read(Instrument* i, XmlReader& xml, ReadContext& ctx, Part* part);
    static bool readProperties(Instrument* i, XmlReader& xml, ReadContext& ctx, Part* part, bool* customDrumset);
    static void read(InstrChannel* c, XmlReader& xml, ReadContext& ctx, Part* part, const InstrumentTrackId& instrId);
    static void read(StaffName* n, XmlReader& xml) { read(n, xml, true); }
    //! lineBreaks: "<br/>" in the name becomes a line feed (not in files before 4.60).
    static void read(StaffName* n, XmlReader& xml, bool lineBreaks);
    static void read(StringData* d, XmlReader& xml) { read(d, xml, true); }
    //! useFlat: the strings' "useFlat" attribute is read (format 4.00 has none).
    static void read(StringData* d, XmlReader& xml, bool useFlat);
    static void read(NamedEventList* l, XmlReader& xml);
    static void read(MidiArticulation* a, XmlReader& xml);
    static void read(KeyList* l, XmlReader& xml, ReadContext& ctx);
    static void read(TimeSigMap* m, XmlReader& xml, ReadContext& ctx);
    //! Returns the event's tick in internal ticks (0 when the file division is 0).
    //! The event's position in ticks, in 64 bits: a file's count may not fit an int.
    static int64_t read(SigEvent* ev, XmlReader& xml, int fileDivision);
    static void read(Excerpt* ex, XmlReader& xml, ReadContext& ctx);
    //! Every "<br/>" becomes a line feed.
    static void lineBreakFromTag(orva::String& str);

    // ---- Frames, breaks and system items ----
    static void read(Box* b, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(Box* b, XmlReader& xml, ReadContext& ctx);
    static void read(HBox* b, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(HBox* b, XmlReader& xml, ReadContext& ctx);
    static void read(VBox* b, XmlReader& xml, ReadContext& ctx);
    static void read(FBox* b, XmlReader& xml, ReadContext& ctx);
    static void read(TBox* b, XmlReader& xml, ReadContext& ctx);
    static bool readBoxProperties(Box* b, XmlReader& xml, ReadContext& ctx);
    static bool readProperties(MeasureBase* m, XmlReader& xml, ReadContext& ctx);
    //! An "Image" placed on a measure or a frame, with the reading context's track; skipped when
    //! images are switched off.
    static void readImageOn(MeasureBase* parent, XmlReader& xml, ReadContext& ctx);
    static void read(LayoutBreak* b, XmlReader& xml, ReadContext& ctx);
    static void read(Spacer* s, XmlReader& xml, ReadContext& ctx);
    static void read(StaffState* s, XmlReader& xml, ReadContext& ctx);
    static void read(StaffTypeChange* c, XmlReader& xml, ReadContext& ctx);
    static void read(Bracket* b, XmlReader& xml, ReadContext& ctx);
    static void read(Page* p, XmlReader& xml, ReadContext& ctx);
    static void read(System* s, XmlReader& xml, ReadContext& ctx);
    static void read(SystemDivider* d, XmlReader& xml, ReadContext& ctx);
    static void read(Segment* s, XmlReader& xml, ReadContext& ctx);
    static void readSystemLocks(Score* score, XmlReader& xml);
    static void readSystemLock(Score* score, XmlReader& xml);
    static void readSystemDividers(Score* score, XmlReader& xml, ReadContext& ctx);
};
}
