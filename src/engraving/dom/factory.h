/*
 * Declares a stateless factory for score items whose members are all static: create* functions
 * return a raw pointer to a new item under a given parent, make* functions return a
 * std::shared_ptr, and copy* functions build a new item from an existing one. createItem(),
 * createItemByName() and doCreateItem() choose the item by its element type or file name instead.
 * Each typed creator names the parent kind it accepts, so the compiler rejects a wrong parent,
 * while the EngravingItem* creators accept any item. Most creators take an isAccessibleEnabled
 * flag defaulting to true; the make* and copy* functions and a few creators have none.
 */
#pragma once

#include <memory>

#include "global/types/string.h"
#include "engraving/types/types.h"

#include "engraving/types/fraction.h"

#include "engravingitemfwd.h"
#include "segmenttype.h"
#include "tripletfeeltype.h"

namespace tes::engraving {
// Only declared here, because the header uses it only by const reference, in the
// createInstrumentChange() overload.
class Instrument;
// Only declared here, because the header uses it only as a const pointer, in
// createSystemLockIndicator().
class SystemLock;

//! Makes score items by element type or file name, under a parent of the kind
//! the item needs.
class Factory
{
public:
    //! A new item of that type; null for a type the factory does not make, or for a
    //! dead-slapped mark whose parent is not a rest. The parent must not be null: an
    //! item that needs a parent of another kind goes under the score's dummy.
    static EngravingItem* createItem(ElementType type, EngravingItem* parent, bool isAccessibleEnabled = true);
    //! As createItem(), by the type's file name (case-sensitive); null for an unknown name.
    static EngravingItem* createItemByName(const orva::AsciiStringView& name, EngravingItem* parent,
                                           bool isAccessibleEnabled = true);
    //! The type switch itself; accessibility stays off.
    static EngravingItem* doCreateItem(ElementType type, EngravingItem* parent);

    // Most one-argument creators go through the type switch (and so fall back to the
    // dummy and return null as createItem() does); the others construct their item
    // directly under the parent they are given.
    static Parenthesis* createParenthesis(EngravingItem* parent, bool isAccessibleEnabled = true);
    // These creators take any EngravingItem* as parent, so the compiler does not check the
    // parent's kind for them.
    static Accidental* createAccidental(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Bracket* createBracket(EngravingItem* parent, bool isAccessibleEnabled = true);
    static LyricsLine* createLyricsLine(EngravingItem* parent, bool isAccessibleEnabled = true);
    static PartialLyricsLine* createPartialLyricsLine(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Slur* createSlur(EngravingItem* parent, bool isAccessibleEnabled = true);
    static StaffState* createStaffState(EngravingItem* parent, bool isAccessibleEnabled = true);
    static SoundFlag* createSoundFlag(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Tie* createTie(EngravingItem* parent, bool isAccessibleEnabled = true);
    static TremoloBar* createTremoloBar(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Hairpin* createHairpin(EngravingItem* parent, bool isAccessibleEnabled = true);
    static HammerOnPullOff* createHammerOnPullOff(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Glissando* createGlissando(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Trill* createTrill(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Vibrato* createVibrato(EngravingItem* parent, bool isAccessibleEnabled = true);
    static TextLine* createTextLine(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Ottava* createOttava(EngravingItem* parent, bool isAccessibleEnabled = true);
    static LetRing* createLetRing(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Marker* createMarker(EngravingItem* parent, bool isAccessibleEnabled = true);
    static GradualTempoChange* createGradualTempoChange(EngravingItem* parent, bool isAccessibleEnabled = true);
    static PalmMute* createPalmMute(EngravingItem* parent, bool isAccessibleEnabled = true);
    static WhammyBar* createWhammyBar(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Rasgueado* createRasgueado(EngravingItem* parent, bool isAccessibleEnabled = true);
    static HarmonicMark* createHarmonicMark(EngravingItem* parent, bool isAccessibleEnabled = true);
    static PickScrape* createPickScrape(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Volta* createVolta(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Pedal* createPedal(EngravingItem* parent, bool isAccessibleEnabled = true);
    // Overload resolution goes by the static type of the pointer passed: a Segment* picks the
    // Segment overload below, and the same object passed as EngravingItem* picks this one.
    static Harmony* createHarmony(EngravingItem* parent, bool isAccessibleEnabled = true);
    static MMRest* createMMRest(EngravingItem* parent, bool isAccessibleEnabled = true);
    static Symbol* createSymbol(EngravingItem* parent, bool isAccessibleEnabled = true);
    static FSymbol* createFSymbol(EngravingItem* parent, bool isAccessibleEnabled = true);
    // From here the parent parameter is a Segment*, so a caller must already hold a segment to
    // create these items.
    static Ambitus* createAmbitus(Segment* parent, bool isAccessibleEnabled = true);
    static BarLine* createBarLine(Segment* parent, bool isAccessibleEnabled = true);
    static Breath* createBreath(Segment* parent, bool isAccessibleEnabled = true);
    static Chord* createChord(Segment* parent, bool isAccessibleEnabled = true);
    static Clef* createClef(Segment* parent, bool isAccessibleEnabled = true);
    static Fermata* createFermata(Segment* parent, bool isAccessibleEnabled = true);
    static FiguredBass* createFiguredBass(Segment* parent, bool isAccessibleEnabled = true);
    static FretDiagram* createFretDiagram(Segment* parent, bool isAccessibleEnabled = true);
    static HarpPedalDiagram* createHarpPedalDiagram(Segment* parent, bool isAccessibleEnabled = true);
    static KeySig* createKeySig(Segment* parent, bool isAccessibleEnabled = true);
    static MeasureRepeat* createMeasureRepeat(Segment* parent, bool isAccessibleEnabled = true);
    static StringTunings* createStringTunings(Segment* parent, bool isAccessibleEnabled = true);
    static RehearsalMark* createRehearsalMark(Segment* parent, bool isAccessibleEnabled = true);
    static InstrumentChange* createInstrumentChange(Segment* parent, bool isAccessibleEnabled = true);
    static Sticking* createSticking(Segment* parent, bool isAccessibleEnabled = true);
    // Second createHarmony() overload; callers holding a Segment* get this one, not the
    // EngravingItem* version above.
    static Harmony* createHarmony(Segment* parent, bool isAccessibleEnabled = true);
    static TempoText* createTempoText(Segment* parent, bool isAccessibleEnabled = true);
    static TimeSig* createTimeSig(Segment* parent, bool isAccessibleEnabled = true);
    static Dynamic* createDynamic(Segment* parent, bool isAccessibleEnabled = true);
    static PlayCountText* createPlayCountText(Segment* parent, bool isAccessibleEnabled = true);
    static Capo* createCapo(Segment* parent, bool isAccessibleEnabled = true);
    static TimeTickAnchor* createTimeTickAnchor(Segment* parent, bool isAccessibleEnabled = true);
    // Items made here need a Chord* parent; a Rest or other ChordRest is refused at compile time.
    static Arpeggio* createArpeggio(Chord* parent, bool isAccessibleEnabled = true);
    static ChordBracket* createChordBracket(Chord* parent, bool isAccessibleEnabled = true);
    static ChordLine* createChordLine(Chord* parent, bool isAccessibleEnabled = true);
    static Note* createNote(Chord* parent, bool isAccessibleEnabled = true);
    static Stem* createStem(Chord* parent, bool isAccessibleEnabled = true);
    static TremoloTwoChord* createTremoloTwoChord(Chord* parent, bool isAccessibleEnabled = true);
    static TremoloSingleChord* createTremoloSingleChord(Chord* parent, bool isAccessibleEnabled = true);
    // These accept any ChordRest*, so a chord or a rest can be the parent.
    static Articulation* createArticulation(ChordRest* parent, bool isAccessibleEnabled = true);
    static Tapping* createTapping(ChordRest* parent, bool isAccessibleEnabled = true);
    static Ornament* createOrnament(ChordRest* parent, bool isAccessibleEnabled = true);
    static Lyrics* createLyrics(ChordRest* parent, bool isAccessibleEnabled = true);
    // Items attached to a single note take a Note* parent.
    static Bend* createBend(Note* parent, bool isAccessibleEnabled = true);
    static LaissezVib* createLaissezVib(Note* parent, bool isAccessibleEnabled = true);
    static NoteDot* createNoteDot(Note* parent, bool isAccessibleEnabled = true);
    static NoteLine* createNoteLine(Note* parent, bool isAccessibleEnabled = true);
    static PartialTie* createPartialTie(Note* parent, bool isAccessibleEnabled = true);
    static Fingering* createFingering(Note* parent, bool isAccessibleEnabled = true);
    static GuitarBend* createGuitarBend(Note* parent, bool isAccessibleEnabled = true);
    // The only creators that take a Rest* parent; createNoteDot() also has the Note* overload
    // above, chosen by the static pointer type.
    static DeadSlapped* createDeadSlapped(Rest* parent, bool isAccessibleEnabled = true);
    static NoteDot* createNoteDot(Rest* parent, bool isAccessibleEnabled = true);
    // Measure-level items that accept any MeasureBase*, not only a Measure.
    static LayoutBreak* createLayoutBreak(MeasureBase* parent, bool isAccessibleEnabled = true);
    static StaffTypeChange* createStaffTypeChange(MeasureBase* parent, bool isAccessibleEnabled = true);
    // These need a Measure* parent, which is narrower than MeasureBase*.
    static Spacer* createSpacer(Measure* parent, bool isAccessibleEnabled = true);
    static Tuplet* createTuplet(Measure* parent, bool isAccessibleEnabled = true);
    static Jump* createJump(Measure* parent, bool isAccessibleEnabled = true);
    // Measures, frames and system-wide markers all take the System* they belong to.
    static Measure* createMeasure(System* parent, bool isAccessibleEnabled = true);
    static VBox* createVBox(System* parent, bool isAccessibleEnabled = true);
    static HBox* createHBox(System* parent, bool isAccessibleEnabled = true);
    static TBox* createTBox(System* parent, bool isAccessibleEnabled = true);
    static FBox* createFBox(System* parent, bool isAccessibleEnabled = true);
    static StaffVisibilityIndicator* createStaffVisibilityIndicator(System* parent, bool isAccessibleEnabled = true);

    // A beam is created under a System*, not under the chords it joins.
    static Beam* createBeam(System* parent, bool isAccessibleEnabled = true);
    // Neither overload has an accessibility flag; the second also sets a BracketType and an int,
    // named a and b.
    static BracketItem* createBracketItem(EngravingItem* parent);
    static BracketItem* createBracketItem(EngravingItem* parent, BracketType a, int b);
    // Pages take a RootItem* parent and systems a Page*, so the layout chain runs root, page,
    // system, measure, segment.
    static Page* createPage(RootItem* parent, bool isAccessibleEnabled = true);
    static Rest* createRest(Segment* parent, bool isAccessibleEnabled = true);
    // Plain segment; the overload below also sets the segment type and a time t.
    static Segment* createSegment(Measure* parent, bool isAccessibleEnabled = true);
    static Segment* createSegment(Measure* parent, SegmentType type, const Fraction& t, bool isAccessibleEnabled = true);
    // Staves take their Part* and have no accessibility flag.
    static Staff* createStaff(Part* parent);
    static StaffLines* createStaffLines(Measure* parent, bool isAccessibleEnabled = true);
    // Style defaults to STAFF; the flag comes last, so passing false means spelling out the style
    // too.
    static StaffText* createStaffText(Segment* parent, TextStyleType textStyleType = TextStyleType::STAFF,
                                      bool isAccessibleEnabled = true);
    // Expression has only the parent and flag; any style it uses comes from its own construction.
    static Expression* createExpression(Segment* parent, bool isAccessibleEnabled = true);
    static StemSlash* createStemSlash(Chord* parent, bool isAccessibleEnabled = true);
    static System* createSystem(Page* parent, bool isAccessibleEnabled = true);
    // Takes an element type as well as a style, defaulting to SYSTEM_TEXT and SYSTEM; to pass the
    // flag both must be written out.
    static SystemText* createSystemText(Segment* parent, TextStyleType textStyleType = TextStyleType::SYSTEM,
                                        ElementType type = ElementType::SYSTEM_TEXT, bool isAccessibleEnabled = true);
    // Overload that also takes an instrument by const reference; the form without it is declared
    // with the other Segment* creators.
    static InstrumentChange* createInstrumentChange(Segment* parent, const Instrument& instrument,
                                                    bool isAccessibleEnabled = true);
    // Fingering overload with a required text style; the one without a style is declared with the
    // Note* creators.
    static Fingering* createFingering(Note* parent, TextStyleType textStyleType, bool isAccessibleEnabled = true);
    // Default style is DEFAULT; the parent may be any EngravingItem*.
    static Text* createText(EngravingItem* parent, TextStyleType tid = TextStyleType::DEFAULT, bool isAccessibleEnabled = true);
    // Triplet feel defaults to NONE.
    static TripletFeel* createTripletFeel(Segment* parent, TripletFeelType type = TripletFeelType::NONE,
                                          bool isAccessibleEnabled = true);
    // Marker overload taking a style id; a call like createMarker(p, false) still resolves to the
    // bool overload above.
    static Marker* createMarker(EngravingItem* parent, TextStyleType tid, bool isAccessibleEnabled = true);
    // Frame creator that takes an element type as well; the plain createVBox(System*) is declared
    // above.
    static VBox* createVBox(const ElementType& type, System* parent, bool isAccessibleEnabled = true);
    // A separate entry point for a vertical frame, taking only the system and flag.
    static VBox* createTitleVBox(System* parent, bool isAccessibleEnabled = true);
    // No accessibility flag; any EngravingItem* may be the parent.
    static Image* createImage(EngravingItem* parent);
    // Both technique and style are required; only the flag has a default.
    static PlayTechAnnotation* createPlayTechAnnotation(Segment* parent, PlayingTechniqueType techniqueType,
                                                        TextStyleType styleType, bool isAccessibleEnabled = true);
    // Takes the lock as a const pointer; the lock itself is not owned by the created indicator as
    // far as this signature shows.
    static SystemLockIndicator* createSystemLockIndicator(System* parent, const SystemLock* lock,
                                                          bool isAccessibleEnabled = true);

    // The make* functions return std::shared_ptr, so the caller shares ownership instead of
    // receiving a raw pointer; none takes an accessibility flag.
    static std::shared_ptr<Accidental> makeAccidental(EngravingItem* parent);
    static std::shared_ptr<Ambitus> makeAmbitus(Segment* parent);
    static std::shared_ptr<Arpeggio> makeArpeggio(Chord* parent);
    static std::shared_ptr<ChordBracket> makeChordBracket(Chord* parent);
    static std::shared_ptr<Articulation> makeArticulation(ChordRest* parent);
    static std::shared_ptr<Tapping> makeTapping(ChordRest* parent);
    static std::shared_ptr<Ornament> makeOrnament(ChordRest* parent);
    static std::shared_ptr<BarLine> makeBarLine(Segment* parent);
    static std::shared_ptr<Beam> makeBeam(System* parent);
    static std::shared_ptr<Bend> makeBend(Note* parent);
    static std::shared_ptr<Bracket> makeBracket(EngravingItem* parent);
    static std::shared_ptr<Breath> makeBreath(Segment* parent);
    static std::shared_ptr<Chord> makeChord(Segment* parent);
    static std::shared_ptr<ChordLine> makeChordLine(Chord* parent);
    static std::shared_ptr<Clef> makeClef(Segment* parent);
    static std::shared_ptr<Fermata> makeFermata(Segment* parent);
    static std::shared_ptr<FiguredBass> makeFiguredBass(Segment* parent);
    static std::shared_ptr<FretDiagram> makeFretDiagram(Segment* parent);
    static std::shared_ptr<HarpPedalDiagram> makeHarpPedalDiagram(Segment* parent);
    static std::shared_ptr<KeySig> makeKeySig(Segment* parent);
    static std::shared_ptr<LayoutBreak> makeLayoutBreak(MeasureBase* parent);
    static std::shared_ptr<StringTunings> makeStringTunings(Segment* parent);
    static std::shared_ptr<Note> makeNote(Chord* parent);
    static std::shared_ptr<NoteLine> makeNoteLine(Note* parent);
    // Slurs and the line-like items below accept any EngravingItem* parent, as their create*
    // counterparts do.
    static std::shared_ptr<Slur> makeSlur(EngravingItem* parent);
    static std::shared_ptr<Spacer> makeSpacer(Measure* parent);
    static std::shared_ptr<StaffTypeChange> makeStaffTypeChange(MeasureBase* parent);
    static std::shared_ptr<TimeSig> makeTimeSig(Segment* parent);
    static std::shared_ptr<TremoloTwoChord> makeTremoloTwoChord(Chord* parent);
    static std::shared_ptr<TremoloSingleChord> makeTremoloSingleChord(Chord* parent);
    static std::shared_ptr<TremoloBar> makeTremoloBar(EngravingItem* parent);
    static std::shared_ptr<Hairpin> makeHairpin(EngravingItem* parent);
    static std::shared_ptr<HammerOnPullOff> makeHammerOnPullOff(EngravingItem* parent);
    static std::shared_ptr<Glissando> makeGlissando(EngravingItem* parent);
    static std::shared_ptr<GuitarBend> makeGuitarBend(Note* parent);
    static std::shared_ptr<TextLine> makeTextLine(EngravingItem* parent);
    static std::shared_ptr<Marker> makeMarker(EngravingItem* parent);
    // Unlike createWhammyBar(), which accepts any EngravingItem*, this requires a Segment* parent.
    static std::shared_ptr<WhammyBar> makeWhammyBar(Segment* parent);
    static std::shared_ptr<Capo> makeCapo(Segment* parent);

    // Copies take the source by const reference and return a new raw pointer; only chord, note and
    // rest copies have a link flag, defaulting to false.
    static Chord* copyChord(const Chord& src, bool link = false);
    static Note* copyNote(const Note& src, bool link = false);
    static Rest* copyRest(const Rest& src, bool link = false);
    // From here on, copies take only the source, with no link flag.
    static Tie* copyTie(const Tie& src);
    static BarLine* copyBarLine(const BarLine& src);
    static ChordLine* copyChordLine(const ChordLine& src);
    static Clef* copyClef(const Clef& src);
    static DeadSlapped* copyDeadSlapped(const DeadSlapped& src);
    static FretDiagram* copyFretDiagram(const FretDiagram& src);
    static HarpPedalDiagram* copyHarpPedalDiagram(const HarpPedalDiagram& src);
    static KeySig* copyKeySig(const KeySig& src);
    static LaissezVib* copyLaissezVib(const LaissezVib& src);
    static LayoutBreak* copyLayoutBreak(const LayoutBreak& src);
    static Lyrics* copyLyrics(const Lyrics& src);
    static LyricsLine* copyLyricsLine(const LyricsLine& src);
    static Measure* copyMeasure(const Measure& src);
    static MeasureRepeat* copyMeasureRepeat(const MeasureRepeat& src);
    static StringTunings* copyStringTunings(const StringTunings& src);
    static NoteDot* copyNoteDot(const NoteDot& src);
    static PartialTie* copyPartialTie(const PartialTie& src);
    static PartialLyricsLine* copyPartialLyricsLine(const PartialLyricsLine& src);
    static StaffLines* copyStaffLines(const StaffLines& src);
    static Stem* copyStem(const Stem& src);
    static StemSlash* copyStemSlash(const StemSlash& src);
    static Text* copyText(const Text& src);
    static TimeSig* copyTimeSig(const TimeSig& src);
    static TremoloTwoChord* copyTremoloTwoChord(const TremoloTwoChord& src);
    static TremoloSingleChord* copyTremoloSingleChord(const TremoloSingleChord& src);
    static Tuplet* copyTuplet(const Tuplet& src);
    static SystemLockIndicator* copySystemLockIndicator(const SystemLockIndicator& src);
    static Parenthesis* copyParenthesis(const Parenthesis& src);
};
}
