// The per-item layout's entry: layoutItem picks each item's layout operation by element type,
// and the operations that only forward to a family's layout live here. After it the item's
// layout data (shape, position, and what it owns where it says so) is current.

#include "tlayout.h"
#include "tlayout_barlines.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"
#include "tlayout_marks.h"
#include "tlayout_measure.h"
#include "tlayout_notes.h"
#include "tlayout_rests.h"
#include "tlayout_signatures.h"
#include "tlayout_text.h"
#include "layoutcontext.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/linesegment.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/pickscrape.h"
#include "engraving/dom/rasgueado.h"
#include "engraving/dom/sline.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/shadownote.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timetickanchor.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tripletfeel.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/whammybar.h"
#include "engraving/style/style.h"

#include "beamlayout.h"
#include "boxlayout.h"
#include "chordlayout.h"
#include "dynamicslayout.h"
#include "guitarbendlayout.h"
#include "harmonylayout.h"
#include "lyricslayout.h"
#include "markerlayout.h"
#include "measurenumberlayout.h"
#include "parenthesislayout.h"
#include "restlayout.h"
#include "slurtielayout.h"
#include "tappinglayout.h"
#include "textlayout.h"
#include "tremololayout.h"
#include "tupletlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// ---- Dispatch ----

void TLayout::layoutItem(EngravingItem* item, LayoutContext& ctx)
{
    // A null item is ignored.
    if (!item) {
        return;
    }
    // The layout data is fetched once as the base type. Each case downcasts it with static_cast,
    // which assumes the data is of the type that belongs to the item's class.
    EngravingItem::LayoutData* ld = item->mutldata();

    // The element type picks the layout. A case acts only when item_cast gives a non-null pointer,
    // so a tag that does not match the object leaves the item untouched. Each layout takes some
    // mix of the layout data, the whole context or only its configuration.
    switch (item->type()) {
    case ElementType::TEXT:
        if (Text* t = item_cast<Text*>(item)) {
            // Plain text is laid out from the item and its layout data alone, with no context.
            TLayout::layoutText(t, static_cast<Text::LayoutData*>(ld));
        }
        break;
    case ElementType::LAYOUT_BREAK:
        if (LayoutBreak* t = item_cast<LayoutBreak*>(item)) {
            // Layout breaks likewise need only their layout data.
            TLayout::layoutLayoutBreak(t, static_cast<LayoutBreak::LayoutData*>(ld));
        }
        break;
    case ElementType::MEASURE_NUMBER:
        if (MeasureNumber* t = item_cast<MeasureNumber*>(item)) {
            // Measure numbers and multimeasure rest ranges both reach the measure number layout
            // through the TLayout forwards further down.
            TLayout::layoutMeasureNumber(t, static_cast<MeasureNumber::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::MMREST_RANGE:
        if (MMRestRange* t = item_cast<MMRestRange*>(item)) {
            TLayout::layoutMMRestRange(t, static_cast<MMRestRange::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::INSTRUMENT_NAME:
        if (InstrumentName* t = item_cast<InstrumentName*>(item)) {
            // Instrument names go straight to the text layout's layout data overload, which resets
            // the position before laying the lines out.
            TextLayout::layoutBaseTextBase(t, static_cast<InstrumentName::LayoutData*>(ld));
        }
        break;
    case ElementType::BAR_LINE:
        if (BarLine* t = item_cast<BarLine*>(item)) {
            // Bar lines and system dividers take the whole context.
            TLayout::layoutBarLine(t, static_cast<BarLine::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::SYSTEM_DIVIDER:
        if (SystemDivider* t = item_cast<SystemDivider*>(item)) {
            TLayout::layoutSystemDivider(t, static_cast<SystemDivider::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::SLUR:
        if (Slur* t = item_cast<Slur*>(item)) {
            // A slur is not laid out as one item here. Its segments are created by the slur and
            // tie layout, which needs the whole context.
            SlurTieLayout::createSlurSegments(t, ctx);
        }
        break;
    case ElementType::STEM_SLASH:
        if (StemSlash* t = item_cast<StemSlash*>(item)) {
            // Stem slashes, stems, arpeggios, chord brackets and accidentals get only the
            // context's configuration, not the context itself.
            TLayout::layoutStemSlash(t, static_cast<StemSlash::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::STEM:
        if (Stem* t = item_cast<Stem*>(item)) {
            TLayout::layoutStem(t, static_cast<Stem::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::ARPEGGIO:
        if (Arpeggio* t = item_cast<Arpeggio*>(item)) {
            TLayout::layoutArpeggio(t, static_cast<Arpeggio::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::CHORD_BRACKET:
        if (ChordBracket* t = item_cast<ChordBracket*>(item)) {
            TLayout::layoutChordBracket(t, static_cast<ChordBracket::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::ACCIDENTAL:
        if (Accidental* t = item_cast<Accidental*>(item)) {
            TLayout::layoutAccidental(t, static_cast<Accidental::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::AMBITUS:
        if (Ambitus* t = item_cast<Ambitus*>(item)) {
            // Ambitus and ledger lines take the whole context.
            TLayout::layoutAmbitus(t, static_cast<Ambitus::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::LEDGER_LINE:
        if (LedgerLine* t = item_cast<LedgerLine*>(item)) {
            TLayout::layoutLedgerLine(t, static_cast<LedgerLine::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::HOOK:
        if (Hook* t = item_cast<Hook*>(item)) {
            // Hooks, notes and note dots are laid out from their layout data alone.
            TLayout::layoutHook(t, static_cast<Hook::LayoutData*>(ld));
        }
        break;
    case ElementType::NOTE:
        if (Note* t = item_cast<Note*>(item)) {
            TLayout::layoutNote(t, static_cast<Note::LayoutData*>(ld));
        }
        break;
    case ElementType::NOTEDOT:
        if (NoteDot* t = item_cast<NoteDot*>(item)) {
            TLayout::layoutNoteDot(t, static_cast<NoteDot::LayoutData*>(ld));
        }
        break;
    case ElementType::CLEF:
        if (Clef* t = item_cast<Clef*>(item)) {
            // Clefs and key signatures get only the configuration; time signatures need the whole
            // context.
            TLayout::layoutClef(t, static_cast<Clef::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::KEYSIG:
        if (KeySig* t = item_cast<KeySig*>(item)) {
            TLayout::layoutKeySig(t, static_cast<KeySig::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::TIMESIG:
        if (TimeSig* t = item_cast<TimeSig*>(item)) {
            TLayout::layoutTimeSig(t, static_cast<TimeSig::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::REST:
        if (Rest* t = item_cast<Rest*>(item)) {
            // Rests go to the rest layout directly; TLayout::layoutRest below forwards to the same
            // call.
            RestLayout::layoutRest(t, static_cast<Rest::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::MMREST:
        if (MMRest* t = item_cast<MMRest*>(item)) {
            // Multimeasure rests, measure repeats and chord lines take the context; dead-slapped
            // marks, bends and tremolo bars do not.
            TLayout::layoutMMRest(t, static_cast<MMRest::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::MEASURE_REPEAT:
        if (MeasureRepeat* t = item_cast<MeasureRepeat*>(item)) {
            TLayout::layoutMeasureRepeat(t, static_cast<MeasureRepeat::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::DEAD_SLAPPED:
        if (DeadSlapped* t = item_cast<DeadSlapped*>(item)) {
            TLayout::layoutDeadSlapped(t, static_cast<DeadSlapped::LayoutData*>(ld));
        }
        break;
    case ElementType::CHORDLINE:
        if (ChordLine* t = item_cast<ChordLine*>(item)) {
            TLayout::layoutChordLine(t, static_cast<ChordLine::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::BEND:
        if (Bend* t = item_cast<Bend*>(item)) {
            TLayout::layoutBend(t, static_cast<Bend::LayoutData*>(ld));
        }
        break;
    case ElementType::TREMOLOBAR:
        if (TremoloBar* t = item_cast<TremoloBar*>(item)) {
            TLayout::layoutTremoloBar(t, static_cast<TremoloBar::LayoutData*>(ld));
        }
        break;
    case ElementType::SYMBOL:
        if (Symbol* t = item_cast<Symbol*>(item)) {
            // Symbols need the context for their layout.
            TLayout::layoutSymbol(t, static_cast<Symbol::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::NOTEHEAD:
        if (NoteHead* t = item_cast<NoteHead*>(item)) {
            // Noteheads reuse the symbol layout with their own layout data type.
            TLayout::layoutSymbol(t, static_cast<NoteHead::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::FSYMBOL:
        if (FSymbol* t = item_cast<FSymbol*>(item)) {
            // Fret symbols and images are laid out from their layout data alone.
            TLayout::layoutFSymbol(t, static_cast<FSymbol::LayoutData*>(ld));
        }
        break;
    case ElementType::IMAGE:
        if (Image* t = item_cast<Image*>(item)) {
            TLayout::layoutImage(t, static_cast<Image::LayoutData*>(ld));
        }
        break;
    case ElementType::BREATH:
        if (Breath* t = item_cast<Breath*>(item)) {
            // Breaths, fermatas and ornaments get only the configuration; fingerings and
            // articulations get neither configuration nor context.
            TLayout::layoutBreath(t, static_cast<Breath::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::FERMATA:
        if (Fermata* t = item_cast<Fermata*>(item)) {
            TLayout::layoutFermata(t, static_cast<Fermata::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::FINGERING:
        if (Fingering* t = item_cast<Fingering*>(item)) {
            TLayout::layoutFingering(t, static_cast<Fingering::LayoutData*>(ld));
        }
        break;
    case ElementType::ARTICULATION:
        if (Articulation* t = item_cast<Articulation*>(item)) {
            TLayout::layoutArticulation(t, static_cast<Articulation::LayoutData*>(ld));
        }
        break;
    case ElementType::ORNAMENT:
        if (Ornament* t = item_cast<Ornament*>(item)) {
            TLayout::layoutOrnament(t, static_cast<Ornament::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::DYNAMIC:
        if (Dynamic* t = item_cast<Dynamic*>(item)) {
            // Dynamics go through TLayout::layoutDynamic, which passes only the configuration on
            // to the dynamics layout.
            TLayout::layoutDynamic(t, static_cast<Dynamic::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::EXPRESSION:
        if (Expression* t = item_cast<Expression*>(item)) {
            TLayout::layoutExpression(t, static_cast<Expression::LayoutData*>(ld));
        }
        break;
    case ElementType::BEAM:
        if (Beam* t = item_cast<Beam*>(item)) {
            // Beams, tuplets and chords are laid out from the context alone; ld is not passed to
            // them.
            TLayout::layoutBeam(t, ctx);
        }
        break;
    case ElementType::LYRICS:
        if (Lyrics* t = item_cast<Lyrics*>(item)) {
            // Lyrics and both kinds of lyrics line segment go to the lyrics layout; the partial
            // segment kind is cast to the same LyricsLineSegment class.
            LyricsLayout::layout(t, ctx);
        }
        break;
    case ElementType::LYRICSLINE_SEGMENT:
        if (LyricsLineSegment* t = item_cast<LyricsLineSegment*>(item)) {
            LyricsLayout::layout(t, ctx);
        }
        break;
    case ElementType::PARTIAL_LYRICSLINE_SEGMENT:
        if (LyricsLineSegment* t = item_cast<LyricsLineSegment*>(item)) {
            LyricsLayout::layout(t, ctx);
        }
        break;
    case ElementType::FIGURED_BASS:
        if (FiguredBass* t = item_cast<FiguredBass*>(item)) {
            // Figured bass takes the context; harp pedal diagrams do not.
            TLayout::layoutFiguredBass(t, static_cast<FiguredBass::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::HARP_DIAGRAM:
        if (HarpPedalDiagram* t = item_cast<HarpPedalDiagram*>(item)) {
            TLayout::layoutHarpPedalDiagram(t, static_cast<HarpPedalDiagram::LayoutData*>(ld));
        }
        break;
    case ElementType::MARKER:
        if (Marker* t = item_cast<Marker*>(item)) {
            // Markers reach the marker layout through TLayout::layoutMarker with the full context;
            // jumps use only their layout data.
            TLayout::layoutMarker(t, static_cast<Marker::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::JUMP:
        if (Jump* t = item_cast<Jump*>(item)) {
            TLayout::layoutJump(t, static_cast<Jump::LayoutData*>(ld));
        }
        break;
    case ElementType::TUPLET:
        if (Tuplet* t = item_cast<Tuplet*>(item)) {
            TLayout::layoutTuplet(t, ctx);
        }
        break;
    case ElementType::TEMPO_TEXT:
        if (TempoText* t = item_cast<TempoText*>(item)) {
            // Tempo, staff and system texts are laid out from their layout data alone.
            TLayout::layoutTempoText(t, static_cast<TempoText::LayoutData*>(ld));
        }
        break;
    case ElementType::STAFF_TEXT:
        if (StaffText* t = item_cast<StaffText*>(item)) {
            TLayout::layoutStaffText(t, static_cast<StaffText::LayoutData*>(ld));
        }
        break;
    case ElementType::SYSTEM_TEXT:
        if (SystemText* t = item_cast<SystemText*>(item)) {
            TLayout::layoutSystemText(t, static_cast<SystemText::LayoutData*>(ld));
        }
        break;
    case ElementType::TRIPLET_FEEL:
        if (TripletFeel* t = item_cast<TripletFeel*>(item)) {
            // Triplet feel items are laid out with the system text layout.
            TLayout::layoutSystemText(t, static_cast<TripletFeel::LayoutData*>(ld));
        }
        break;
    case ElementType::SOUND_FLAG:
        if (SoundFlag* t = item_cast<SoundFlag*>(item)) {
            // Sound flags, play counts, playing technique annotations, capos, string tunings,
            // rehearsal marks, instrument changes and stickings each need only their layout data.
            TLayout::layoutSoundFlag(t, static_cast<SoundFlag::LayoutData*>(ld));
        }
        break;
    case ElementType::PLAY_COUNT_TEXT:
        if (PlayCountText* t = item_cast<PlayCountText*>(item)) {
            TLayout::layoutPlayCountText(t, static_cast<PlayCountText::LayoutData*>(ld));
        }
        break;
    case ElementType::PLAYTECH_ANNOTATION:
        if (PlayTechAnnotation* t = item_cast<PlayTechAnnotation*>(item)) {
            TLayout::layoutPlayTechAnnotation(t, static_cast<PlayTechAnnotation::LayoutData*>(ld));
        }
        break;
    case ElementType::CAPO:
        if (Capo* t = item_cast<Capo*>(item)) {
            TLayout::layoutCapo(t, static_cast<Capo::LayoutData*>(ld));
        }
        break;
    case ElementType::STRING_TUNINGS:
        if (StringTunings* t = item_cast<StringTunings*>(item)) {
            TLayout::layoutStringTunings(t, static_cast<StringTunings::LayoutData*>(ld));
        }
        break;
    case ElementType::REHEARSAL_MARK:
        if (RehearsalMark* t = item_cast<RehearsalMark*>(item)) {
            TLayout::layoutRehearsalMark(t, static_cast<RehearsalMark::LayoutData*>(ld));
        }
        break;
    case ElementType::INSTRUMENT_CHANGE:
        if (InstrumentChange* t = item_cast<InstrumentChange*>(item)) {
            TLayout::layoutInstrumentChange(t, static_cast<InstrumentChange::LayoutData*>(ld));
        }
        break;
    case ElementType::STICKING:
        if (Sticking* t = item_cast<Sticking*>(item)) {
            TLayout::layoutSticking(t, static_cast<Sticking::LayoutData*>(ld));
        }
        break;
    case ElementType::STAFFTYPE_CHANGE:
        if (StaffTypeChange* t = item_cast<StaffTypeChange*>(item)) {
            // Staff type changes are the only item in this group that needs the context.
            TLayout::layoutStaffTypeChange(t, static_cast<StaffTypeChange::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::SPACER:
        if (Spacer* t = item_cast<Spacer*>(item)) {
            // Spacers take only the context, not their layout data.
            TLayout::layoutSpacer(t, ctx);
        }
        break;
    case ElementType::STAFF_STATE:
        if (StaffState* t = item_cast<StaffState*>(item)) {
            // Staff states and both icon kinds are laid out from their layout data alone.
            TLayout::layoutStaffState(t, static_cast<StaffState::LayoutData*>(ld));
        }
        break;
    case ElementType::SYSTEM_LOCK_INDICATOR:
        if (IndicatorIcon* t = item_cast<IndicatorIcon*>(item)) {
            TLayout::layoutIndicatorIcon(t, static_cast<IndicatorIcon::LayoutData*>(ld));
        }
        break;
    case ElementType::ACTION_ICON:
        if (ActionIcon* t = item_cast<ActionIcon*>(item)) {
            TLayout::layoutActionIcon(t, static_cast<ActionIcon::LayoutData*>(ld));
        }
        break;
    case ElementType::FRET_DIAGRAM:
        if (FretDiagram* t = item_cast<FretDiagram*>(item)) {
            // Fret diagrams take the context; harmony goes to the harmony layout directly, as the
            // TLayout::layoutHarmony forward below does.
            TLayout::layoutFretDiagram(t, static_cast<FretDiagram::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::HARMONY:
        if (Harmony* t = item_cast<Harmony*>(item)) {
            HarmonyLayout::layoutHarmony(t, static_cast<Harmony::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::BRACKET:
        if (Bracket* t = item_cast<Bracket*>(item)) {
            // Brackets get only the configuration.
            TLayout::layoutBracket(t, static_cast<Bracket::LayoutData*>(ld), ctx.conf());
        }
        break;
    case ElementType::CHORD:
        if (Chord* t = item_cast<Chord*>(item)) {
            TLayout::layoutChord(t, ctx);
        }
        break;
    case ElementType::HBOX:
        if (HBox* t = item_cast<HBox*>(item)) {
            // The four frame kinds go straight to the box layout; the TLayout box forwards below
            // reach the same calls.
            BoxLayout::layoutHBox(t, static_cast<HBox::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::VBOX:
        if (VBox* t = item_cast<VBox*>(item)) {
            BoxLayout::layoutVBox(t, static_cast<VBox::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::TBOX:
        if (TBox* t = item_cast<TBox*>(item)) {
            BoxLayout::layoutTBox(t, static_cast<TBox::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::FBOX:
        if (FBox* t = item_cast<FBox*>(item)) {
            BoxLayout::layoutFBox(t, static_cast<FBox::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::GUITAR_BEND:
        if (GuitarBend* t = item_cast<GuitarBend*>(item)) {
            // Guitar bends are passed a null third argument here.
            TLayout::layoutGuitarBend(t, ctx, nullptr);
        }
        break;
    case ElementType::TREMOLO_TWOCHORD:
        if (TremoloTwoChord* t = item_cast<TremoloTwoChord*>(item)) {
            // Both tremolo kinds and parentheses take the context.
            TLayout::layoutTremoloTwo(t, ctx);
        }
        break;
    case ElementType::TREMOLO_SINGLECHORD:
        if (TremoloSingleChord* t = item_cast<TremoloSingleChord*>(item)) {
            TLayout::layoutTremoloSingle(t, ctx);
        }
        break;
    case ElementType::PARENTHESIS:
        if (Parenthesis* t = item_cast<Parenthesis*>(item)) {
            TLayout::layoutParenthesis(t, static_cast<Parenthesis::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::HAMMER_ON_PULL_OFF:
        if (HammerOnPullOff* t = item_cast<HammerOnPullOff*>(item)) {
            // Hammer-on/pull-off marks take the slur path, so only their segments are created
            // here; each segment then has its own case.
            SlurTieLayout::createSlurSegments(t, ctx);
        }
        break;
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
        if (HammerOnPullOffSegment* t = item_cast<HammerOnPullOffSegment*>(item)) {
            TLayout::layoutHammerOnPullOffSegment(t, ctx);
        }
        break;
    case ElementType::HAMMER_ON_PULL_OFF_TEXT:
        if (HammerOnPullOffText* t = item_cast<HammerOnPullOffText*>(item)) {
            // Hammer-on/pull-off text uses the context overload of the text layout, which works on
            // the item's own mutable layout data rather than on ld.
            TextLayout::layoutBaseTextBase(t, ctx);
        }
        break;
    case ElementType::VOLTA:
        if (Volta* t = item_cast<Volta*>(item)) {
            // Whole spanners such as voltas, ottavas, trills, let rings, gradual tempo changes and
            // palm mutes each have their own layout taking the context.
            TLayout::layoutVolta(t, ctx);
        }
        break;
    case ElementType::OTTAVA:
        if (Ottava* t = item_cast<Ottava*>(item)) {
            TLayout::layoutOttava(t, ctx);
        }
        break;
    case ElementType::TRILL:
        if (Trill* t = item_cast<Trill*>(item)) {
            TLayout::layoutTrill(t, ctx);
        }
        break;
    case ElementType::LET_RING:
        if (LetRing* t = item_cast<LetRing*>(item)) {
            TLayout::layoutLetRing(t, ctx);
        }
        break;
    case ElementType::GRADUAL_TEMPO_CHANGE:
        if (GradualTempoChange* t = item_cast<GradualTempoChange*>(item)) {
            TLayout::layoutGradualTempoChange(t, ctx);
        }
        break;
    case ElementType::PALM_MUTE:
        if (PalmMute* t = item_cast<PalmMute*>(item)) {
            TLayout::layoutPalmMute(t, ctx);
        }
        break;
    case ElementType::WHAMMY_BAR:
        if (WhammyBar* t = item_cast<WhammyBar*>(item)) {
            // Whammy bars use the generic line layout; their segments are handled in a case of
            // their own below.
            TLayout::layoutLine(t, ctx);
        }
        break;
    case ElementType::TEXTLINE:
        if (TextLine* t = item_cast<TextLine*>(item)) {
            // Text lines and pedals have their own spanner layouts; text line segments are laid
            // out one at a time.
            TLayout::layoutTextLine(t, ctx);
        }
        break;
    case ElementType::PEDAL:
        if (Pedal* t = item_cast<Pedal*>(item)) {
            TLayout::layoutPedal(t, ctx);
        }
        break;
    case ElementType::TEXTLINE_SEGMENT:
        if (TextLineSegment* t = item_cast<TextLineSegment*>(item)) {
            TLayout::layoutTextLineSegment(t, ctx);
        }
        break;
    case ElementType::GLISSANDO:
        if (Glissando* t = item_cast<Glissando*>(item)) {
            // Glissandos and note lines, and each of their segments, take the context.
            TLayout::layoutGlissando(t, ctx);
        }
        break;
    case ElementType::GLISSANDO_SEGMENT:
        if (GlissandoSegment* t = item_cast<GlissandoSegment*>(item)) {
            TLayout::layoutGlissandoSegment(t, ctx);
        }
        break;
    case ElementType::NOTELINE:
        if (NoteLine* t = item_cast<NoteLine*>(item)) {
            TLayout::layoutNoteLine(t, ctx);
        }
        break;
    case ElementType::NOTELINE_SEGMENT:
        if (NoteLineSegment* t = item_cast<NoteLineSegment*>(item)) {
            TLayout::layoutNoteLineSegment(t, ctx);
        }
        break;
    case ElementType::HAIRPIN_SEGMENT:
        if (HairpinSegment* t = item_cast<HairpinSegment*>(item)) {
            // From here on, each segment case lays out one segment with the context.
            TLayout::layoutHairpinSegment(t, ctx);
        }
        break;
    case ElementType::VIBRATO:
        if (Vibrato* t = item_cast<Vibrato*>(item)) {
            TLayout::layoutVibrato(t, ctx);
        }
        break;
    case ElementType::VOLTA_SEGMENT:
        if (VoltaSegment* t = item_cast<VoltaSegment*>(item)) {
            TLayout::layoutVoltaSegment(t, ctx);
        }
        break;
    case ElementType::OTTAVA_SEGMENT:
        if (OttavaSegment* t = item_cast<OttavaSegment*>(item)) {
            TLayout::layoutOttavaSegment(t, ctx);
        }
        break;
    case ElementType::TRILL_SEGMENT:
        if (TrillSegment* t = item_cast<TrillSegment*>(item)) {
            TLayout::layoutTrillSegment(t, ctx);
        }
        break;
    case ElementType::LET_RING_SEGMENT:
        if (LetRingSegment* t = item_cast<LetRingSegment*>(item)) {
            TLayout::layoutLetRingSegment(t, ctx);
        }
        break;
    case ElementType::VIBRATO_SEGMENT:
        if (VibratoSegment* t = item_cast<VibratoSegment*>(item)) {
            TLayout::layoutVibratoSegment(t, ctx);
        }
        break;
    case ElementType::PALM_MUTE_SEGMENT:
        if (PalmMuteSegment* t = item_cast<PalmMuteSegment*>(item)) {
            TLayout::layoutPalmMuteSegment(t, ctx);
        }
        break;
    case ElementType::WHAMMY_BAR_SEGMENT:
        if (WhammyBarSegment* t = item_cast<WhammyBarSegment*>(item)) {
            TLayout::layoutWhammyBarSegment(t, ctx);
        }
        break;
    case ElementType::RASGUEADO_SEGMENT:
        if (RasgueadoSegment* t = item_cast<RasgueadoSegment*>(item)) {
            TLayout::layoutRasgueadoSegment(t, ctx);
        }
        break;
    case ElementType::HARMONIC_MARK_SEGMENT:
        if (HarmonicMarkSegment* t = item_cast<HarmonicMarkSegment*>(item)) {
            TLayout::layoutHarmonicMarkSegment(t, ctx);
        }
        break;
    case ElementType::PICK_SCRAPE_SEGMENT:
        if (PickScrapeSegment* t = item_cast<PickScrapeSegment*>(item)) {
            TLayout::layoutPickScrapeSegment(t, ctx);
        }
        break;
    case ElementType::PEDAL_SEGMENT:
        if (PedalSegment* t = item_cast<PedalSegment*>(item)) {
            TLayout::layoutPedalSegment(t, ctx);
        }
        break;
    case ElementType::HAIRPIN:
        if (Hairpin* t = item_cast<Hairpin*>(item)) {
            // Hairpins as a whole are laid out here with the context; hairpin segments have their
            // own case above.
            TLayout::layoutHairpin(t, ctx);
        }
        break;
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
        if (GradualTempoChangeSegment* t = item_cast<GradualTempoChangeSegment*>(item)) {
            // The segment's snapping is handled first and its layout second, both with the
            // context; the calls keep this order.
            TLayout::manageTempoChangeSnapping(t, ctx);
            TLayout::doLayoutGradualTempoChangeSegment(t, ctx);
        }
        break;
    case ElementType::TIE:
        // Ties are laid out note by note by the tie layout.
        (void)item_cast<Tie*>(item);
        break;
    case ElementType::LAISSEZ_VIB:
        (void)item_cast<LaissezVib*>(item);
        break;
    // Tapping half slurs fall through with no layout and no error.
    case ElementType::TAPPING_HALF_SLUR:
        break;
    case ElementType::TIME_TICK_ANCHOR:
        if (TimeTickAnchor* t = item_cast<TimeTickAnchor*>(item)) {
            TLayout::layoutTimeTickAnchor(t, ctx);
        }
        break;
    case ElementType::TAPPING:
        if (Tapping* t = item_cast<Tapping*>(item)) {
            // Tapping goes to its own layout with its layout data and the context; time tick
            // anchors take only the context.
            TappingLayout::layoutTapping(t, static_cast<Tapping::LayoutData*>(ld), ctx);
        }
        break;
    case ElementType::GUITAR_BEND_SEGMENT:
        if (GuitarBendSegment* t = item_cast<GuitarBendSegment*>(item)) {
            TLayout::layoutGuitarBendSegment(t, ctx);
        }
        break;
    case ElementType::GUITAR_BEND_HOLD_SEGMENT:
        if (GuitarBendHoldSegment* t = item_cast<GuitarBendHoldSegment*>(item)) {
            // Hold segments of guitar bends are laid out as hold lines by the guitar bend layout.
            GuitarBendLayout::layoutHoldLine(t, ctx);
        }
        break;
    case ElementType::SHADOW_NOTE:
        if (ShadowNote* note = item_cast<ShadowNote*>(item)) {
            // Shadow notes take the context.
            TLayout::layoutShadowNote(note, ctx);
        }
        break;
    default:
        // Any type without a case is logged by name and fails an assertion; its layout data stays
        // as it was.
        LOGE() << "not found in layout types item: " << item->typeName();
        ON_ASSERT_FAILED(false) {
        }
        break;
    }
}

// ---- Item layouts (least forms: each item gets its symbol or text box and shape) ----

void TLayout::layoutMeasureBase(MeasureBase* item, LayoutContext& ctx)
{
    // Through the dispatch: a frame gets its own layout, which places its elements too.
    layoutItem(item, ctx);
}

void TLayout::layoutHBox(const HBox* item, HBox::LayoutData* ldata, LayoutContext& ctx)
{
    // Each box forward passes its arguments unchanged to the box layout.
    BoxLayout::layoutHBox(item, ldata, ctx);
}

void TLayout::layoutVBox(const VBox* item, VBox::LayoutData* ldata, LayoutContext& ctx)
{
    BoxLayout::layoutVBox(item, ldata, ctx);
}

void TLayout::layoutTBox(const TBox* item, TBox::LayoutData* ldata, LayoutContext& ctx)
{
    BoxLayout::layoutTBox(item, ldata, ctx);
}

void TLayout::layoutFBox(const FBox* item, FBox::LayoutData* ldata, LayoutContext& ctx)
{
    BoxLayout::layoutFBox(item, ldata, ctx);
}

void TLayout::layoutSystemDivider(const SystemDivider* item, SystemDivider::LayoutData* ldata, LayoutContext& ctx)
{
    // A system divider whose layout data is already valid keeps its layout; it is laid out again
    // only after that data is invalidated.
    if (ldata->isValid()) {
        return;
    }
    // A system divider is laid out as a symbol.
    layoutSymbol(item, ldata, ctx);
}

void TLayout::layoutParenthesis(Parenthesis* item, Parenthesis::LayoutData* ldata, LayoutContext& ctx)
{
    ParenthesisLayout::layoutParenthesis(item, ldata, ctx);
}

void TLayout::layoutRest(const Rest* item, Rest::LayoutData* ldata, LayoutContext& ctx)
{
    // Same call as the dispatch's REST case.
    RestLayout::layoutRest(item, ldata, ctx);
}

void TLayout::layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, LayoutContext& ctx)
{
    // Only the context's configuration reaches the dynamics layout.
    DynamicsLayout::layoutDynamic(item, ldata, ctx.conf());
}

void TLayout::layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx)
{
    MarkerLayout::layoutMarker(item, ldata, ctx);
}

void TLayout::layoutMeasureNumber(const MeasureNumber* item, MeasureNumber::LayoutData* ldata, LayoutContext& ctx)
{
    // Measure numbers and multimeasure rest ranges share the measure number layout.
    MeasureNumberLayout::layoutMeasureNumber(item, ldata, ctx);
}

void TLayout::layoutMMRestRange(const MMRestRange* item, MMRestRange::LayoutData* ldata, LayoutContext& ctx)
{
    MeasureNumberLayout::layoutMMRestRange(item, ldata, ctx);
}

void TLayout::layoutChord(Chord* item, LayoutContext& ctx)
{
    ChordLayout::layout(item, ctx);
}

void TLayout::layoutTremoloSingle(TremoloSingleChord* item, LayoutContext& ctx)
{
    // Both tremolo kinds go to TremoloLayout::layout, with the overload picked by the item's type.
    TremoloLayout::layout(item, ctx);
}

void TLayout::layoutTremoloTwo(TremoloTwoChord* item, LayoutContext& ctx)
{
    TremoloLayout::layout(item, ctx);
}

void TLayout::layoutBeam(Beam* item, LayoutContext& ctx)
{
    BeamLayout::layout(item, ctx);
}

void TLayout::layoutTuplet(Tuplet* item, LayoutContext& ctx)
{
    TupletLayout::layout(item, ctx);
}

void TLayout::fillTupletShape(const Tuplet* item, Tuplet::LayoutData* ldata)
{
    // The shape is built fresh and replaces the old one at the end; a tuplet with neither bracket
    // nor number ends with an empty shape.
    Shape shape;
    const Text* number = item->number();
    if (item->hasBracket()) {
        const double sp = item->spatium();
        // The style's hook height is signed by direction: positive when the tuplet is up, negative
        // otherwise.
        const double hook = item->style().valueMM(Sid::tupletBracketHookHeight) * (item->isUp() ? 1.0 : -1.0);
        // The bracket as chains of small rectangles, so that a slanted bracket does not
        // claim the whole box under its slope.
        auto stretch = [&shape, item, sp, hook](const orva::PointF& a, const orva::PointF& b) {
            const double run = b.x() - a.x();
            // Nothing is added when the spatium is not positive or the run is not finite.
            if (!(sp > 0.0) || !std::isfinite(run)) {
                return;
            }
            // Two rectangles per spatium of run, rounded up and capped at 20000. Example: a run of
            // 25 with spatium 10 gives ceil(2.5) = 3, so n = 6 and dx ≈ 4.17. A run of zero or
            // less gives n ≤ 0 and adds nothing.
            const int n = 2 * static_cast<int>(std::ceil(std::min(run / sp, 10000.0)));
            if (n <= 0) {
                return;
            }
            const double dx = run / n;
            const double dy = (b.y() - a.y()) / n;
            // Each rectangle's top is the bracket's height at the end of its step, and its height
            // is the hook less one step's rise. It therefore reaches the hook's depth measured
            // from the start of the step.
            const double v = hook - dy;
            for (int i = 0; i < n; ++i) {
                double x = a.x() + i * dx;
                double y = a.y() + (i + 1) * dy;
                if (dx < 0.0) {
                    x += dx;
                }
                // A negative extent becomes a positive height by moving the top up by that amount.
                if (v < 0.0) {
                    y += v;
                }
                shape.add(orva::RectF(x, y, std::abs(dx), std::abs(v)), item);
            }
        };
        // Points 0 to 2 of the left bracket are always used. With a number, points 0 to 2 of the
        // right bracket are added; without one, points 2 to 3 of the left. The left array thus
        // needs four points without a number and three with one, and the right array three.
        const orva::PointF* l = item->leftBracket();
        const orva::PointF* r = item->rightBracket();
        stretch(l[0], l[1]);
        stretch(l[1], l[2]);
        if (number) {
            stretch(r[0], r[1]);
            stretch(r[1], r[2]);
        } else {
            stretch(l[2], l[3]);
        }
    }
    if (number) {
        // The number's bounding box, moved to the number's position, joins the bracket pieces.
        shape.add(number->ldata()->bbox().translated(number->pos()));
    }
    ldata->setShape(shape);
}

void TLayout::layoutHarmony(const Harmony* item, Harmony::LayoutData* ldata, LayoutContext& ctx)
{
    // Harmony and lyrics forward unchanged to their own layouts.
    HarmonyLayout::layoutHarmony(item, ldata, ctx);
}

void TLayout::layoutLyrics(Lyrics* item, LayoutContext& ctx)
{
    LyricsLayout::layout(item, ctx);
}
