#pragma once

// The per-item layout: one entry (layoutItem) that lays out any item by its element
// type, and the layout operation of each item type. Each operation writes the item's
// layout data (and, where it says so, items the item owns).

#include "engraving/dom/itemcast.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/box.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/deadslapped.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/image.h"
#include "engraving/dom/indicatoricon.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/pickscrape.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/rasgueado.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/timetickanchor.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tripletfeel.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/whammybar.h"

#include <functional>

#include "layoutcontext.h"

namespace tes::engraving {
class LineSegment;
class SLine;
class SpannerSegment;
class System;
class ShadowNote;
}

namespace tes::engraving::rendering::score {
class TLayout
{
public:
    //! Lays out one item by its element type.
    static void layoutItem(EngravingItem* item, LayoutContext& ctx);
    //! Both only forward to layoutItem.
    static void layoutSpanner(Spanner* item, LayoutContext& ctx);
    static void layoutLineSegment(LineSegment* item, LayoutContext& ctx);

    // Frames and measure bases
    static void layoutMeasureBase(MeasureBase* item, LayoutContext& ctx);
    static void layoutBaseMeasureBase(const MeasureBase* item, MeasureBase::LayoutData* ldata, LayoutContext& ctx);
    static void layoutHBox(const HBox* item, HBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutVBox(const VBox* item, VBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutTBox(const TBox* item, TBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutFBox(const FBox* item, FBox::LayoutData* ldata, LayoutContext& ctx);

    // Breaks, spacers, staff states, icons
    static void layoutLayoutBreak(const LayoutBreak* item, LayoutBreak::LayoutData* ldata);
    static void layoutSpacer(Spacer* item, LayoutContext& ctx);
    static void layoutStaffState(const StaffState* item, StaffState::LayoutData* ldata);
    static void layoutStaffTypeChange(const StaffTypeChange* item, StaffTypeChange::LayoutData* ldata, LayoutContext& ctx);
    static void layoutIndicatorIcon(const IndicatorIcon* item, IndicatorIcon::LayoutData* ldata);
    static void layoutActionIcon(const ActionIcon* item, ActionIcon::LayoutData* ldata);
    static void layoutTimeTickAnchor(TimeTickAnchor* item, LayoutContext& ctx);
    static void layoutStaffLines(StaffLines* item, LayoutContext& ctx);

    // Bar lines, brackets, signatures
    static void layoutBarLine(const BarLine* item, BarLine::LayoutData* ldata, LayoutContext& ctx);
    static void layoutBarLine2(BarLine* item, LayoutContext& ctx);
    static void updateBarlineShape(const BarLine* item, BarLine::LayoutData* ldata, LayoutContext& ctx);
    static void layoutBracket(const Bracket* item, Bracket::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutClef(const Clef* item, Clef::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutKeySig(const KeySig* item, KeySig::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutTimeSig(const TimeSig* item, TimeSig::LayoutData* ldata, LayoutContext& ctx);
    static void layoutSystemDivider(const SystemDivider* item, SystemDivider::LayoutData* ldata, LayoutContext& ctx);

    // Notes, chords and what they carry
    static void layoutNote(const Note* item, Note::LayoutData* ldata);
    static void layoutNoteDot(const NoteDot* item, NoteDot::LayoutData* ldata);
    static void layoutHook(const Hook* item, Hook::LayoutData* ldata);
    static void layoutLedgerLine(const LedgerLine* item, LedgerLine::LayoutData* ldata, LayoutContext& ctx);
    static void layoutStem(const Stem* item, Stem::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutStemSlash(const StemSlash* item, StemSlash::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutAccidental(const Accidental* item, Accidental::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutArpeggio(const Arpeggio* item, Arpeggio::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutChordBracket(const ChordBracket* item, ChordBracket::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutAmbitus(const Ambitus* item, Ambitus::LayoutData* ldata, LayoutContext& ctx);
    static void layoutGraceNotesGroup(GraceNotesGroup* item, LayoutContext& ctx);
    static void layoutGraceNotesGroup2(const GraceNotesGroup* item, GraceNotesGroup::LayoutData* ldata);
    static void layoutArticulation(Articulation* item, Articulation::LayoutData* ldata);
    static void layoutOrnament(const Ornament* item, Ornament::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutOrnamentCueNote(Ornament* item, LayoutContext& ctx);
    static void layoutChordLine(const ChordLine* item, ChordLine::LayoutData* ldata, LayoutContext& ctx);
    static void layoutDeadSlapped(const DeadSlapped* item, DeadSlapped::LayoutData* ldata);
    static void layoutBend(const Bend* item, Bend::LayoutData* ldata);
    static void layoutTremoloBar(const TremoloBar* item, TremoloBar::LayoutData* ldata);
    static void layoutFingering(const Fingering* item, Fingering::LayoutData* ldata);
    static void layoutParenthesis(Parenthesis* item, Parenthesis::LayoutData* ldata, LayoutContext& ctx);
    static void layoutTabDurationSymbol(const TabDurationSymbol* item, TabDurationSymbol::LayoutData* ldata);

    // Rests and measure-wide rests
    static void layoutRest(const Rest* item, Rest::LayoutData* ldata, LayoutContext& ctx);
    static void layoutMMRest(const MMRest* item, MMRest::LayoutData* ldata, LayoutContext& ctx);
    static void layoutMeasureRepeat(const MeasureRepeat* item, MeasureRepeat::LayoutData* ldata, LayoutContext& ctx);
    static void layoutMeasureRepeatExtender(const MeasureRepeat* item, MeasureRepeat::LayoutData* ldata, LayoutContext& ctx);
    static void layoutShadowNote(ShadowNote* item, LayoutContext& ctx);
    static void layoutMeasureNumber(const MeasureNumber* item, MeasureNumber::LayoutData* ldata, LayoutContext& ctx);
    static void layoutMMRestRange(const MMRestRange* item, MMRestRange::LayoutData* ldata, LayoutContext& ctx);

    // Chords, beams, tuplets, tremolos: forwarded to their own layouts
    static void layoutChord(Chord* item, LayoutContext& ctx);
    static void layoutTremoloSingle(TremoloSingleChord* item, LayoutContext& ctx);
    static void layoutTremoloTwo(TremoloTwoChord* item, LayoutContext& ctx);
    static void layoutBeam(Beam* item, LayoutContext& ctx);
    static void layoutTuplet(Tuplet* item, LayoutContext& ctx);
    static void fillTupletShape(const Tuplet* item, Tuplet::LayoutData* ldata);

    // Symbols and images
    static void layoutSymbol(const Symbol* item, Symbol::LayoutData* ldata, LayoutContext& ctx);
    static void layoutFSymbol(const FSymbol* item, FSymbol::LayoutData* ldata);
    static void layoutImage(const Image* item, Image::LayoutData* ldata);
    static void layoutBreath(const Breath* item, Breath::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutFermata(const Fermata* item, Fermata::LayoutData* ldata, const LayoutConfiguration& conf);

    // Texts
    static void layoutText(const Text* item, Text::LayoutData* ldata);
    static void layoutInstrumentName(const InstrumentName* item, InstrumentName::LayoutData* ldata);
    static void layoutExpression(const Expression* item, Expression::LayoutData* ldata);
    static void layoutJump(const Jump* item, Jump::LayoutData* ldata);
    static void layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, LayoutContext& ctx);
    static void layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx);
    static void layoutTempoText(const TempoText* item, TempoText::LayoutData* ldata);
    static void layoutStaffText(const StaffText* item, StaffText::LayoutData* ldata);
    static void layoutSystemText(const SystemText* item, SystemText::LayoutData* ldata);
    static void layoutSoundFlag(const SoundFlag* item, SoundFlag::LayoutData* ldata);
    static void layoutPlayCountText(const PlayCountText* item, PlayCountText::LayoutData* ldata);
    static void layoutPlayTechAnnotation(const PlayTechAnnotation* item, PlayTechAnnotation::LayoutData* ldata);
    static void layoutCapo(const Capo* item, Capo::LayoutData* ldata);
    static void layoutStringTunings(StringTunings* item, StringTunings::LayoutData* ldata);
    static void layoutRehearsalMark(const RehearsalMark* item, RehearsalMark::LayoutData* ldata);
    static void layoutInstrumentChange(const InstrumentChange* item, InstrumentChange::LayoutData* ldata);
    static void layoutSticking(const Sticking* item, Sticking::LayoutData* ldata);
    static void layoutHarmony(const Harmony* item, Harmony::LayoutData* ldata, LayoutContext& ctx);
    static void layoutFiguredBass(const FiguredBass* item, FiguredBass::LayoutData* ldata, LayoutContext& ctx);
    static void layoutFiguredBassItem(const FiguredBassItem* item, FiguredBassItem::LayoutData* ldata,
                                      const LayoutContext& ctx);
    //! Rebuilds the diagram's text from its pedals (an undoable change) before the layout.
    static void layoutHarpPedalDiagram(HarpPedalDiagram* item, HarpPedalDiagram::LayoutData* ldata);
    static void layoutFretDiagram(FretDiagram* item, FretDiagram::LayoutData* ldata, LayoutContext& ctx);
    static void layoutLyrics(Lyrics* item, LayoutContext& ctx);

    // Spanners across systems
    static SpannerSegment* layoutSystem(SLine* line, System* system, LayoutContext& ctx);
    static void layoutSystemsDone(Spanner* item);
    static void layoutLine(SLine* item, LayoutContext& ctx);
    static void layoutTie(Tie* item, LayoutContext& ctx);
    static void layoutGuitarBend(GuitarBend* item, LayoutContext& ctx, System* system);
    static void layoutGlissando(Glissando* item, LayoutContext& ctx);
    static void layoutGlissandoSegment(GlissandoSegment* item, LayoutContext& ctx);
    static void layoutNoteLine(NoteLine* item, LayoutContext& ctx);
    static void layoutNoteLineSegment(NoteLineSegment* item, LayoutContext& ctx);
    static void layoutHammerOnPullOffSegment(HammerOnPullOffSegment* item, LayoutContext& ctx);
    static void layoutTextLineSegment(TextLineSegment* item, LayoutContext& ctx);
    static void layoutHairpinSegment(HairpinSegment* item, LayoutContext& ctx);
    static void manageTempoChangeSnapping(GradualTempoChangeSegment* item, LayoutContext& ctx);
    static void doLayoutGradualTempoChangeSegment(GradualTempoChangeSegment* item, LayoutContext& ctx);
    static void layoutVibrato(Vibrato* item, LayoutContext& ctx);
    static void layoutVoltaSegment(VoltaSegment* item, LayoutContext& ctx);
    static void layoutOttavaSegment(OttavaSegment* item, LayoutContext& ctx);
    static void layoutTrillSegment(TrillSegment* item, LayoutContext& ctx);
    static void fillTrillSegmentShape(const TrillSegment* item, TrillSegment::LayoutData* ldata);
    //! The trill takes its accidental, cue chord and side from its ornament.
    static void takeTrillOrnamentSettings(Trill* trill);
    static void layoutLetRingSegment(LetRingSegment* item, LayoutContext& ctx);
    static void layoutVibratoSegment(VibratoSegment* item, LayoutContext& ctx);
    static void layoutPalmMuteSegment(PalmMuteSegment* item, LayoutContext& ctx);
    static void layoutWhammyBarSegment(WhammyBarSegment* item, LayoutContext& ctx);
    static void layoutRasgueadoSegment(RasgueadoSegment* item, LayoutContext& ctx);
    static void layoutHarmonicMarkSegment(HarmonicMarkSegment* item, LayoutContext& ctx);
    static void layoutPickScrapeSegment(PickScrapeSegment* item, LayoutContext& ctx);
    static void layoutPedalSegment(PedalSegment* item, LayoutContext& ctx);

    // Item layouts: the outline and width steps other layouts call on their own
    static void fillNoteShape(const Note* item, Note::LayoutData* ldata);
    static void fillArticulationShape(const Articulation* item, Articulation::LayoutData* ldata);
    static void layoutForWidth(StaffLines* item, double width, LayoutContext& ctx);
    static void checkRehearsalMarkVSBigTimeSig(const RehearsalMark* item, RehearsalMark::LayoutData* ldata);
    static void alignTabGraceNotesToMainStave(GraceNotesGroup* item, const Staff* staff);

    // Lines across systems: the per-system segment of any spanner, text-line segments, hairpins,
    // tempo changes and note-anchored lines
    static SpannerSegment* layoutSystem(Spanner* spanner, System* system, LayoutContext& ctx);
    static SpannerSegment* layoutSystemSLine(SLine* line, System* system, LayoutContext& ctx);
    static SpannerSegment* getNextLayoutSystemSegment(Spanner* spanner, System* system,
                                                      const std::function<SpannerSegment*(System*)>& createSegment);
    static double voltaMidEndSegmentStartX(const Volta* volta, const System* system, LayoutContext& ctx);
    static void layoutTextLineBaseSegment(TextLineBaseSegment* item, LayoutContext& ctx);
    static Shape recalculateTextLineBaseSegmentShape(const TextLineBaseSegment* item);
    static void layoutHairpin(Hairpin* item, LayoutContext& ctx);
    static void manageHairpinSnapping(HairpinSegment* item, LayoutContext& ctx);
    static void layoutGradualTempoChangeSegment(GradualTempoChangeSegment* item, LayoutContext& ctx);
    static void layoutNoteAnchoredLine(SLine* line, EngravingItem::LayoutData* ldata, LayoutContext& ctx);
    static void layoutHammerOnPullOff(HammerOnPullOff* item, LayoutContext& ctx);
    static void layoutHammerOnPullOffText(HammerOnPullOffText* item, LayoutContext& ctx);
    static void layoutTextLine(TextLine* item, LayoutContext& ctx);
    static void layoutTextLineBase(TextLineBase* item, LayoutContext& ctx);
    static void layoutOttava(Ottava* item, LayoutContext& ctx);
    static void layoutPedal(Pedal* item, LayoutContext& ctx);
    static void layoutLetRing(LetRing* item, LayoutContext& ctx);
    static void layoutPalmMute(PalmMute* item, LayoutContext& ctx);
    static void layoutTrill(Trill* item, LayoutContext& ctx);
    static void layoutVolta(Volta* item, LayoutContext& ctx);
    static void layoutGradualTempoChange(GradualTempoChange* item, LayoutContext& ctx);
    // Guitar bend segments
    static void layoutGuitarBendSegment(GuitarBendSegment* item, LayoutContext& ctx);
    static void fillGuitarBendSegmentShape(const GuitarBendSegment* item, GuitarBendSegment::LayoutData* ldata);
};
}
