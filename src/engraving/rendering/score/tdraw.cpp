// The dispatch of item drawing by element type, and the drawing routines of the items whose
// whole picture is a text or a symbol laid out elsewhere.

#include "tdraw.h"

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/itemcast.h"
#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/box.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/capo.h"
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
#include "engraving/dom/guitarbendtext.h"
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
#include "engraving/dom/lasso.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/shadownote.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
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
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/partialtie.h"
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
#include "engraving/dom/stafflines.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/staffvisibilityindicator.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/textlinebase.h"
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

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

namespace tdraw_detail {
// A null result of the checked cast (already logged) draws nothing.
template<typename T>
void drawAs(const EngravingItem* item, Painter* painter, const tes::engraving::rendering::PaintOptions& opt)
{
    // Draws any engraving item by switching on its type tag and handing it to the matching typed
    // TDraw::draw overload or to a shared routine. The shared routines are drawTextBase for text
    // items and drawTextLineBaseSegment for text-line segments. Most cases go through drawAs,
    // which casts with item_cast and skips a failed cast, while the text and text-line cases pass
    // the cast result straight on. Several types are drawn as a base type: noteheads and system
    // dividers as symbols, partial ties as ties, ornaments as articulations, and the four box
    // types as boxes. Containers draw nothing, and unlisted types reach the default. The typed
    // forwarders at the end give callers holding a typed pointer the routine that drawItem would
    // choose.
    if (const T* it = item_cast<const T*>(item)) {
        // T must have a TDraw::draw(const T*) overload for the template to compile; overload
        // resolution picks it from the cast pointer's static type.
        TDraw::draw(it, painter, opt);
    }
}
}

// The type tag, not the C++ class, selects the branch, so the cast in each case has to match what
// item_cast accepts for that tag.
void TDraw::drawItem(const EngravingItem* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_detail;
    // A null item or painter draws nothing.
    if (!item || !painter) {
        return;
    }

    switch (item->type()) {
    // Text items skip their typed forwarders and call the shared text routine directly, which is
    // the same routine the forwarders below call.
    case ElementType::TEXT:
        drawTextBase(item_cast<const Text*>(item), painter, opt);
        break;
    case ElementType::MEASURE_NUMBER:
        drawTextBase(item_cast<const MeasureNumber*>(item), painter, opt);
        break;
    case ElementType::MMREST_RANGE:
        drawTextBase(item_cast<const MMRestRange*>(item), painter, opt);
        break;
    case ElementType::INSTRUMENT_NAME:
        drawTextBase(item_cast<const InstrumentName*>(item), painter, opt);
        break;
    case ElementType::DYNAMIC:
        drawTextBase(item_cast<const Dynamic*>(item), painter, opt);
        break;
    case ElementType::EXPRESSION:
        drawTextBase(item_cast<const Expression*>(item), painter, opt);
        break;
    case ElementType::LYRICS:
        drawTextBase(item_cast<const Lyrics*>(item), painter, opt);
        break;
    case ElementType::MARKER:
        drawTextBase(item_cast<const Marker*>(item), painter, opt);
        break;
    case ElementType::JUMP:
        drawTextBase(item_cast<const Jump*>(item), painter, opt);
        break;
    case ElementType::FINGERING:
        drawTextBase(item_cast<const Fingering*>(item), painter, opt);
        break;
    case ElementType::TEMPO_TEXT:
        drawTextBase(item_cast<const TempoText*>(item), painter, opt);
        break;
    case ElementType::SYSTEM_TEXT:
        drawTextBase(item_cast<const SystemText*>(item), painter, opt);
        break;
    case ElementType::PLAY_COUNT_TEXT:
        drawTextBase(item_cast<const PlayCountText*>(item), painter, opt);
        break;
    case ElementType::PLAYTECH_ANNOTATION:
        drawTextBase(item_cast<const PlayTechAnnotation*>(item), painter, opt);
        break;
    case ElementType::CAPO:
        drawTextBase(item_cast<const Capo*>(item), painter, opt);
        break;
    case ElementType::TRIPLET_FEEL:
        drawTextBase(item_cast<const TripletFeel*>(item), painter, opt);
        break;
    case ElementType::REHEARSAL_MARK:
        drawTextBase(item_cast<const RehearsalMark*>(item), painter, opt);
        break;
    case ElementType::INSTRUMENT_CHANGE:
        drawTextBase(item_cast<const InstrumentChange*>(item), painter, opt);
        break;
    case ElementType::HARP_DIAGRAM:
        drawTextBase(item_cast<const HarpPedalDiagram*>(item), painter, opt);
        break;
    case ElementType::STICKING:
        drawTextBase(item_cast<const Sticking*>(item), painter, opt);
        break;
    case ElementType::HAMMER_ON_PULL_OFF_TEXT:
        drawTextBase(item_cast<const HammerOnPullOffText*>(item), painter, opt);
        break;
    // Guitar bend text is cast only to its TextBase base, so the text routine treats it as generic
    // text.
    case ElementType::GUITAR_BEND_TEXT:
        drawTextBase(item_cast<const TextBase*>(item), painter, opt);
        break;
    // Every text-line segment type ends in the shared routine, which receives the segment through
    // its typed pointer.
    case ElementType::VOLTA_SEGMENT:
        drawTextLineBaseSegment(item_cast<const VoltaSegment*>(item), painter, opt);
        break;
    case ElementType::OTTAVA_SEGMENT:
        drawTextLineBaseSegment(item_cast<const OttavaSegment*>(item), painter, opt);
        break;
    case ElementType::LET_RING_SEGMENT:
        drawTextLineBaseSegment(item_cast<const LetRingSegment*>(item), painter, opt);
        break;
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
        drawTextLineBaseSegment(item_cast<const GradualTempoChangeSegment*>(item), painter, opt);
        break;
    case ElementType::PALM_MUTE_SEGMENT:
        drawTextLineBaseSegment(item_cast<const PalmMuteSegment*>(item), painter, opt);
        break;
    case ElementType::WHAMMY_BAR_SEGMENT:
        drawTextLineBaseSegment(item_cast<const WhammyBarSegment*>(item), painter, opt);
        break;
    case ElementType::RASGUEADO_SEGMENT:
        drawTextLineBaseSegment(item_cast<const RasgueadoSegment*>(item), painter, opt);
        break;
    case ElementType::HARMONIC_MARK_SEGMENT:
        drawTextLineBaseSegment(item_cast<const HarmonicMarkSegment*>(item), painter, opt);
        break;
    case ElementType::PICK_SCRAPE_SEGMENT:
        drawTextLineBaseSegment(item_cast<const PickScrapeSegment*>(item), painter, opt);
        break;
    case ElementType::TEXTLINE_SEGMENT:
        drawTextLineBaseSegment(item_cast<const TextLineSegment*>(item), painter, opt);
        break;
    case ElementType::PEDAL_SEGMENT:
        drawTextLineBaseSegment(item_cast<const PedalSegment*>(item), painter, opt);
        break;
    case ElementType::NOTELINE_SEGMENT:
        drawTextLineBaseSegment(item_cast<const NoteLineSegment*>(item), painter, opt);
        break;
    // Staff text goes through its own overload, not straight to drawTextBase, so its sound flag is
    // drawn as well.
    case ElementType::STAFF_TEXT:
        drawAs<StaffText>(item, painter, opt);
        break;
    // The static_cast to IndicatorIcon picks the base overload at compile time, so both indicator
    // types draw the same way.
    case ElementType::STAFF_VISIBILITY_INDICATOR:
        if (const StaffVisibilityIndicator* it = item_cast<const StaffVisibilityIndicator*>(item)) {
            draw(static_cast<const IndicatorIcon*>(it), painter, opt);
        }
        break;
    case ElementType::SYSTEM_LOCK_INDICATOR:
        if (const SystemLockIndicator* it = item_cast<const SystemLockIndicator*>(item)) {
            draw(static_cast<const IndicatorIcon*>(it), painter, opt);
        }
        break;
    // A tapping half slur segment is drawn by the slur segment overload.
    case ElementType::TAPPING_HALF_SLUR_SEGMENT:
        if (const TappingHalfSlurSegment* it = item_cast<const TappingHalfSlurSegment*>(item)) {
            draw(static_cast<const SlurSegment*>(it), painter, opt);
        }
        break;
    case ElementType::TAPPING:
        if (const Tapping* it = item_cast<const Tapping*>(item)) {
            draw(it, painter, opt);
        }
        break;
    // System dividers, symbols and noteheads all go through drawAs<Symbol>, so item_cast to Symbol
    // decides whether each is drawn.
    case ElementType::SYSTEM_DIVIDER:
        drawAs<Symbol>(item, painter, opt);
        break;
    case ElementType::SYMBOL:
        drawAs<Symbol>(item, painter, opt);
        break;
    case ElementType::NOTEHEAD:
        drawAs<Symbol>(item, painter, opt);
        break;
    // Partial tie segments share the tie segment overload.
    case ElementType::TIE_SEGMENT:
        drawAs<TieSegment>(item, painter, opt);
        break;
    case ElementType::PARTIAL_TIE_SEGMENT:
        drawAs<TieSegment>(item, painter, opt);
        break;
    case ElementType::SLUR_SEGMENT:
        drawAs<SlurSegment>(item, painter, opt);
        break;
    // Hammer-on/pull-off segments are drawn as slur segments, the same as their forwarder near the
    // end of this block.
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
        drawAs<SlurSegment>(item, painter, opt);
        break;
    case ElementType::ARTICULATION:
        drawAs<Articulation>(item, painter, opt);
        break;
    // Ornaments are drawn by the articulation overload.
    case ElementType::ORNAMENT:
        drawAs<Articulation>(item, painter, opt);
        break;
    case ElementType::LYRICSLINE_SEGMENT:
        drawAs<LyricsLineSegment>(item, painter, opt);
        break;
    // Partial lyrics line segments share the lyrics line segment overload.
    case ElementType::PARTIAL_LYRICSLINE_SEGMENT:
        drawAs<LyricsLineSegment>(item, painter, opt);
        break;
    // All four box kinds are drawn by the Box overload.
    case ElementType::HBOX:
        drawAs<Box>(item, painter, opt);
        break;
    case ElementType::VBOX:
        drawAs<Box>(item, painter, opt);
        break;
    case ElementType::TBOX:
        drawAs<Box>(item, painter, opt);
        break;
    case ElementType::FBOX:
        drawAs<Box>(item, painter, opt);
        break;
    case ElementType::LAYOUT_BREAK:
        drawAs<LayoutBreak>(item, painter, opt);
        break;
    case ElementType::BAR_LINE:
        drawAs<BarLine>(item, painter, opt);
        break;
    case ElementType::STAFF_LINES:
        drawAs<StaffLines>(item, painter, opt);
        break;
    case ElementType::LAISSEZ_VIB_SEGMENT:
        drawAs<LaissezVibSegment>(item, painter, opt);
        break;
    case ElementType::STEM_SLASH:
        drawAs<StemSlash>(item, painter, opt);
        break;
    case ElementType::ARPEGGIO:
        drawAs<Arpeggio>(item, painter, opt);
        break;
    case ElementType::CHORD_BRACKET:
        drawAs<ChordBracket>(item, painter, opt);
        break;
    case ElementType::ACCIDENTAL:
        drawAs<Accidental>(item, painter, opt);
        break;
    case ElementType::LEDGER_LINE:
        drawAs<LedgerLine>(item, painter, opt);
        break;
    case ElementType::SHADOW_NOTE:
        drawAs<ShadowNote>(item, painter, opt);
        break;
    case ElementType::STEM:
        drawAs<Stem>(item, painter, opt);
        break;
    case ElementType::HOOK:
        drawAs<Hook>(item, painter, opt);
        break;
    case ElementType::NOTE:
        drawAs<Note>(item, painter, opt);
        break;
    case ElementType::CLEF:
        drawAs<Clef>(item, painter, opt);
        break;
    case ElementType::KEYSIG:
        drawAs<KeySig>(item, painter, opt);
        break;
    case ElementType::AMBITUS:
        drawAs<Ambitus>(item, painter, opt);
        break;
    case ElementType::TIMESIG:
        drawAs<TimeSig>(item, painter, opt);
        break;
    case ElementType::REST:
        drawAs<Rest>(item, painter, opt);
        break;
    case ElementType::MMREST:
        drawAs<MMRest>(item, painter, opt);
        break;
    case ElementType::DEAD_SLAPPED:
        drawAs<DeadSlapped>(item, painter, opt);
        break;
    case ElementType::BREATH:
        drawAs<Breath>(item, painter, opt);
        break;
    case ElementType::MEASURE_REPEAT:
        drawAs<MeasureRepeat>(item, painter, opt);
        break;
    case ElementType::FERMATA:
        drawAs<Fermata>(item, painter, opt);
        break;
    case ElementType::CHORDLINE:
        drawAs<ChordLine>(item, painter, opt);
        break;
    case ElementType::BEAM:
        drawAs<Beam>(item, painter, opt);
        break;
    case ElementType::FIGURED_BASS:
        drawAs<FiguredBass>(item, painter, opt);
        break;
    case ElementType::TUPLET:
        drawAs<Tuplet>(item, painter, opt);
        break;
    case ElementType::SOUND_FLAG:
        drawAs<SoundFlag>(item, painter, opt);
        break;
    case ElementType::STRING_TUNINGS:
        drawAs<StringTunings>(item, painter, opt);
        break;
    case ElementType::STAFFTYPE_CHANGE:
        drawAs<StaffTypeChange>(item, painter, opt);
        break;
    case ElementType::FRET_DIAGRAM:
        drawAs<FretDiagram>(item, painter, opt);
        break;
    case ElementType::HARMONY:
        drawAs<Harmony>(item, painter, opt);
        break;
    case ElementType::BEND:
        drawAs<Bend>(item, painter, opt);
        break;
    case ElementType::TREMOLOBAR:
        drawAs<TremoloBar>(item, painter, opt);
        break;
    case ElementType::HAIRPIN_SEGMENT:
        drawAs<HairpinSegment>(item, painter, opt);
        break;
    case ElementType::TRILL_SEGMENT:
        drawAs<TrillSegment>(item, painter, opt);
        break;
    case ElementType::VIBRATO_SEGMENT:
        drawAs<VibratoSegment>(item, painter, opt);
        break;
    case ElementType::GLISSANDO_SEGMENT:
        drawAs<GlissandoSegment>(item, painter, opt);
        break;
    case ElementType::SPACER:
        drawAs<Spacer>(item, painter, opt);
        break;
    case ElementType::STAFF_STATE:
        drawAs<StaffState>(item, painter, opt);
        break;
    case ElementType::NOTEDOT:
        drawAs<NoteDot>(item, painter, opt);
        break;
    case ElementType::IMAGE:
        drawAs<Image>(item, painter, opt);
        break;
    case ElementType::LASSO:
        drawAs<Lasso>(item, painter, opt);
        break;
    case ElementType::TAB_DURATION_SYMBOL:
        drawAs<TabDurationSymbol>(item, painter, opt);
        break;
    case ElementType::FSYMBOL:
        drawAs<FSymbol>(item, painter, opt);
        break;
    case ElementType::BRACKET:
        drawAs<Bracket>(item, painter, opt);
        break;
    case ElementType::ACTION_ICON:
        drawAs<ActionIcon>(item, painter, opt);
        break;
    case ElementType::BAGPIPE_EMBELLISHMENT:
        drawAs<BagpipeEmbellishment>(item, painter, opt);
        break;
    case ElementType::TREMOLO_TWOCHORD:
        drawAs<TremoloTwoChord>(item, painter, opt);
        break;
    case ElementType::TREMOLO_SINGLECHORD:
        drawAs<TremoloSingleChord>(item, painter, opt);
        break;
    case ElementType::TIME_TICK_ANCHOR:
        drawAs<TimeTickAnchor>(item, painter, opt);
        break;
    case ElementType::PARENTHESIS:
        drawAs<Parenthesis>(item, painter, opt);
        break;
    // Containers draw no ink of their own: their children are painted as items.
    case ElementType::MEASURE:
    case ElementType::PAGE:
    case ElementType::SEGMENT:
    case ElementType::SYSTEM:
    case ElementType::CHORD:
    case ElementType::GRACE_NOTES_GROUP:
        break;
    // Bend segments and hold segments each have their own overload.
    case ElementType::GUITAR_BEND_SEGMENT:
        drawAs<GuitarBendSegment>(item, painter, opt);
        break;
    case ElementType::GUITAR_BEND_HOLD_SEGMENT:
        drawAs<GuitarBendHoldSegment>(item, painter, opt);
        break;
    // An unlisted type logs its name and reaches UNREACHABLE, so a new element type that needs
    // drawing needs its own case above.
    default:
        LOGD() << "Not implemented!! type: " << item->typeName();
        UNREACHABLE;
        break;
    }
}

// Gives the painter a clip mask built from the item's layout data.
void TDraw::setMask(const EngravingItem* item, Painter* painter)
{
    if (!item || !painter) {
        return;
    }
    const EngravingItem::LayoutData* ldata = item->ldata();
    // With no layout data or an empty mask, the painter is left unchanged.
    if (!ldata || ldata->mask().empty()) {
        return;
    }
    const double sp = item->spatium();
    // The background is the bounding box grown by one spatium on every side: with spatium 1.75, a
    // box at 0,0 sized 10 by 4 becomes -1.75,-1.75 sized 13.5 by 7.5.
    const orva::RectF background = ldata->bbox().adjusted(-sp, -sp, sp, sp);
    // The mask's rectangles are handed over together with that background.
    painter->setMask(background, ldata->mask().toRects());
}

// Forwarders of text items
void TDraw::draw(const Text* item, Painter* painter, const PaintOptions& opt)
{
    // Each text forwarder below calls drawTextBase with its typed pointer.
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const MeasureNumber* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const MMRestRange* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const InstrumentName* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Dynamic* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Expression* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Lyrics* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Marker* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Jump* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Fingering* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const TempoText* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const SystemText* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const PlayCountText* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const PlayTechAnnotation* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Capo* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const TripletFeel* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const RehearsalMark* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const InstrumentChange* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const HarpPedalDiagram* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const Sticking* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const HammerOnPullOffText* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
}

void TDraw::draw(const StaffText* item, Painter* painter, const PaintOptions& opt)
{
    // The text is painted first and the sound flag after it, so the flag lands over the text.
    drawTextBase(item, painter, opt);
    // Only a staff text that is non-null and has a sound flag draws one.
    if (item && item->hasSoundFlag()) {
        draw(item->soundFlag(), painter, opt);
    }
}

// Forwarders of text-line segments
void TDraw::draw(const VoltaSegment* item, Painter* painter, const PaintOptions& opt)
{
    // Each segment forwarder below calls drawTextLineBaseSegment with its typed pointer.
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const OttavaSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const LetRingSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const GradualTempoChangeSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const PalmMuteSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const WhammyBarSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const RasgueadoSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const HarmonicMarkSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const PickScrapeSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const TextLineSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const PedalSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const NoteLineSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
}

void TDraw::draw(const Ornament* item, Painter* painter, const PaintOptions& opt)
{
    // Ornaments reuse articulation drawing through a static_cast to the base class.
    draw(static_cast<const Articulation*>(item), painter, opt);
}

void TDraw::draw(const HammerOnPullOffSegment* item, Painter* painter, const PaintOptions& opt)
{
    // Hammer-on/pull-off segments reuse slur segment drawing through a static_cast to the base
    // class.
    draw(static_cast<const SlurSegment*>(item), painter, opt);
}
