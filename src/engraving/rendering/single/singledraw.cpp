// The single-item painter: draws one item on its own (a palette cell, a drag preview) at the
// painter's origin from what the single-item layout left in its layout data. Items that look
// the same on their own as on a page go to the score's painters; those that differ in a detail
// go to the shared routine with the single-item choices.

#include "singledraw.h"

#include <cmath>

#include "global/log.h"

#include "draw/painter.h"
#include "draw/types/fontmetrics.h"

#include "engraving/rendering/layoutground.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/hairpin.h"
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
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/shadownote.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/measure.h"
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
#include "engraving/dom/staff.h"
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
#include "engraving/rendering/score/linegeometry.h"
#include "engraving/rendering/score/sharedraw.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/style/style.h"
#include "engraving/dom/score.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/iengravingconfiguration.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::single;
using tes::engraving::rendering::score::TDraw;
namespace sharedraw = tes::engraving::rendering::score::sharedraw;

namespace singledraw_detail {
// The mask behind a fret mark reaches this far (staff spaces) past it on either side, so the
// string line stops clear of the number.
constexpr double kFretMaskMargin = 0.1;

// An item that looks the same on its own as on a page.
template<typename T>
void drawAsInScore(const EngravingItem* item, orva::draw::Painter* painter, const tes::engraving::rendering::PaintOptions& opt)
{
    // If the cast yields null, nothing is drawn; otherwise the score's painter for T draws the
    // item unchanged.
    if (const T* t = item_cast<const T*>(item)) {
        TDraw::draw(t, painter, opt);
    }
}

// An item whose look on its own differs from its page look in a detail: the shared routine
// with its single-item choices.
template<typename T>
void drawShared(const EngravingItem* item, orva::draw::Painter* painter, const tes::engraving::rendering::PaintOptions& opt,
              void (*draw)(const T*, orva::draw::Painter*, const tes::engraving::rendering::PaintOptions&, bool))
{
    // The trailing true picks the single-item variant inside the shared routine; a null cast draws
    // nothing.
    if (const T* t = item_cast<const T*>(item)) {
        draw(t, painter, opt, true);
    }
}
}

// Dispatches on the element type. Each case casts to the class for that type and hands it to a
// score painter, a shared routine with the single-item flag, or one of this painter's own
// overloads. Some types share a routine through a common class, and some are listed only so they
// draw nothing without reaching the default.
void SingleDraw::drawItem(const EngravingItem* item, Painter* painter, const PaintOptions& opt)
{
    // Without an item or a painter there is nothing to draw, and the default case below would
    // otherwise report the type as unhandled.
    if (!item || !painter) {
        return;
    }
    switch (item->type()) {
    // The text-like types all go through drawTextBase, which accepts a null cast, so no separate
    // check is needed here.
    case ElementType::TEXT:
        drawTextBase(item_cast<const Text*>(item), painter, opt);
        break;
    case ElementType::MEASURE_NUMBER:
        drawTextBase(item_cast<const MeasureNumber*>(item), painter, opt);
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
    case ElementType::STRING_TUNINGS:
        drawTextBase(item_cast<const StringTunings*>(item), painter, opt);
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
    // This type is cast only to TextBase, so it gets the plain text drawing and none of its own.
    case ElementType::GUITAR_BEND_TEXT:
        drawTextBase(item_cast<const TextBase*>(item), painter, opt);
        break;
    // A tapping mark draws only its tapping text; the overload below skips it when there is none.
    case ElementType::TAPPING:
        if (const Tapping* t = item_cast<const Tapping*>(item)) {
            draw(t, painter, opt);
        }
        break;
    // Every text-line family segment goes through the shared segment routine with the single-item
    // flag set.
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
    case ElementType::SYSTEM_DIVIDER:
    // Three element types are drawn as Symbol through one shared routine; if the cast yields null,
    // nothing is drawn.
    case ElementType::SYMBOL:
    case ElementType::NOTEHEAD:
        singledraw_detail::drawShared<Symbol>(item, painter, opt, sharedraw::drawSymbol);
        break;
    case ElementType::SLUR_SEGMENT:
    // A hammer-on/pull-off segment is drawn as a slur segment, so it gets the slur's style widths.
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
        if (const SlurSegment* s = item_cast<const SlurSegment*>(item)) {
            draw(s, painter, opt);
        }
        break;
    case ElementType::ARTICULATION:
    // Ornaments are drawn through the articulation routine, cast as Articulation.
    case ElementType::ORNAMENT:
        singledraw_detail::drawShared<Articulation>(item, painter, opt, sharedraw::drawArticulation);
        break;
    case ElementType::NOTELINE_SEGMENT:
        // A note-anchored line draws nothing on its own.
        (void)item_cast<const NoteLineSegment*>(item);
        break;
    // Listed so that this type draws nothing without falling into the default's UNREACHABLE.
    case ElementType::GUITAR_BEND_SEGMENT:
        break;
    case ElementType::LAYOUT_BREAK:
        singledraw_detail::drawShared<LayoutBreak>(item, painter, opt, sharedraw::drawLayoutBreak);
        break;
    case ElementType::BAR_LINE:
        singledraw_detail::drawShared<BarLine>(item, painter, opt, sharedraw::drawBarLine);
        break;
    case ElementType::STAFF_LINES:
        singledraw_detail::drawShared<StaffLines>(item, painter, opt, sharedraw::drawStaffLines);
        break;
    case ElementType::STEM_SLASH:
        // From here on, drawAsInScore types keep their page look, and drawShared types take the
        // single-item variant.
        singledraw_detail::drawAsInScore<StemSlash>(item, painter, opt);
        break;
    case ElementType::ARPEGGIO:
        singledraw_detail::drawAsInScore<Arpeggio>(item, painter, opt);
        break;
    case ElementType::CHORD_BRACKET:
        singledraw_detail::drawShared<ChordBracket>(item, painter, opt, sharedraw::drawChordBracket);
        break;
    case ElementType::ACCIDENTAL:
        singledraw_detail::drawAsInScore<Accidental>(item, painter, opt);
        break;
    case ElementType::SHADOW_NOTE:
        // A shadow note gets a true flag and no paint options; its colour is settled inside
        // drawShadowNote.
        if (const ShadowNote* it = item_cast<const ShadowNote*>(item)) {
            TDraw::drawShadowNote(it, painter, true);
        }
        break;
    case ElementType::LEDGER_LINE:
        // Ledger lines use this painter's own overload, so they are drawn regardless of the chord
        // they belong to.
        if (const LedgerLine* it = item_cast<const LedgerLine*>(item)) {
            draw(it, painter, opt);
        }
        break;
    case ElementType::STEM:
        singledraw_detail::drawAsInScore<Stem>(item, painter, opt);
        break;
    case ElementType::HOOK:
        singledraw_detail::drawShared<Hook>(item, painter, opt, sharedraw::drawHook);
        break;
    case ElementType::NOTE:
        // Notes use this painter's own overload, which splits into standard-staff and tablature
        // drawing.
        if (const Note* it = item_cast<const Note*>(item)) {
            draw(it, painter, opt);
        }
        break;
    case ElementType::CLEF:
        singledraw_detail::drawShared<Clef>(item, painter, opt, sharedraw::drawClef);
        break;
    case ElementType::KEYSIG:
        singledraw_detail::drawShared<KeySig>(item, painter, opt, sharedraw::drawKeySig);
        break;
    case ElementType::AMBITUS:
        singledraw_detail::drawShared<Ambitus>(item, painter, opt, sharedraw::drawAmbitus);
        break;
    case ElementType::TIMESIG:
        singledraw_detail::drawShared<TimeSig>(item, painter, opt, sharedraw::drawTimeSig);
        break;
    case ElementType::REST:
        if (const Rest* it = item_cast<const Rest*>(item)) {
            draw(it, painter, opt);
        }
        break;
    case ElementType::DEAD_SLAPPED:
        singledraw_detail::drawAsInScore<DeadSlapped>(item, painter, opt);
        break;
    case ElementType::BREATH:
        singledraw_detail::drawAsInScore<Breath>(item, painter, opt);
        break;
    case ElementType::MEASURE_REPEAT:
        if (const MeasureRepeat* it = item_cast<const MeasureRepeat*>(item)) {
            draw(it, painter, opt);
        }
        break;
    case ElementType::FERMATA:
        singledraw_detail::drawShared<Fermata>(item, painter, opt, sharedraw::drawFermata);
        break;
    case ElementType::CHORDLINE:
        singledraw_detail::drawShared<ChordLine>(item, painter, opt, sharedraw::drawChordLine);
        break;
    case ElementType::BEAM:
        singledraw_detail::drawAsInScore<Beam>(item, painter, opt);
        break;
    case ElementType::TUPLET:
        singledraw_detail::drawShared<Tuplet>(item, painter, opt, sharedraw::drawTuplet);
        break;
    case ElementType::STAFFTYPE_CHANGE:
        singledraw_detail::drawShared<StaffTypeChange>(item, painter, opt, sharedraw::drawStaffTypeChange);
        break;
    case ElementType::BEND:
        singledraw_detail::drawAsInScore<Bend>(item, painter, opt);
        break;
    case ElementType::TREMOLOBAR:
        singledraw_detail::drawAsInScore<TremoloBar>(item, painter, opt);
        break;
    case ElementType::TRILL_SEGMENT:
        singledraw_detail::drawAsInScore<TrillSegment>(item, painter, opt);
        break;
    case ElementType::VIBRATO_SEGMENT:
        singledraw_detail::drawAsInScore<VibratoSegment>(item, painter, opt);
        break;
    case ElementType::SPACER:
        singledraw_detail::drawShared<Spacer>(item, painter, opt, sharedraw::drawSpacer);
        break;
    case ElementType::STAFF_STATE:
        singledraw_detail::drawShared<StaffState>(item, painter, opt, sharedraw::drawStaffState);
        break;
    case ElementType::IMAGE:
        singledraw_detail::drawShared<Image>(item, painter, opt, sharedraw::drawImage);
        break;
    case ElementType::FSYMBOL:
        singledraw_detail::drawAsInScore<FSymbol>(item, painter, opt);
        break;
    case ElementType::BRACKET:
        singledraw_detail::drawShared<Bracket>(item, painter, opt, sharedraw::drawBracket);
        break;
    case ElementType::ACTION_ICON:
        singledraw_detail::drawShared<ActionIcon>(item, painter, opt, sharedraw::drawActionIcon);
        break;
    case ElementType::BAGPIPE_EMBELLISHMENT:
        singledraw_detail::drawAsInScore<BagpipeEmbellishment>(item, painter, opt);
        break;
    case ElementType::TREMOLO_TWOCHORD:
        singledraw_detail::drawShared<TremoloTwoChord>(item, painter, opt, sharedraw::drawTremoloTwoChord);
        break;
    case ElementType::TREMOLO_SINGLECHORD:
        singledraw_detail::drawShared<TremoloSingleChord>(item, painter, opt, sharedraw::drawTremoloSingleChord);
        break;
    case ElementType::TIE_SEGMENT:
        // Tie segments use their own overload, which skips the second chord of a cross-measure
        // pair.
        if (const TieSegment* x = item_cast<const TieSegment*>(item)) {
            draw(x, painter, opt);
        }
        break;
    case ElementType::FIGURED_BASS:
        if (const FiguredBass* x = item_cast<const FiguredBass*>(item)) {
            draw(x, painter, opt);
        }
        break;
    case ElementType::STAFF_TEXT:
        if (const StaffText* x = item_cast<const StaffText*>(item)) {
            draw(x, painter, opt);
        }
        break;
    case ElementType::SOUND_FLAG:
        if (const SoundFlag* x = item_cast<const SoundFlag*>(item)) {
            draw(x, painter, opt);
        }
        break;
    case ElementType::FRET_DIAGRAM:
        if (const FretDiagram* x = item_cast<const FretDiagram*>(item)) {
            draw(x, painter, opt);
        }
        break;
    case ElementType::HARMONY:
        if (const Harmony* x = item_cast<const Harmony*>(item)) {
            draw(x, painter, opt);
        }
        break;
    case ElementType::HAIRPIN_SEGMENT:
        // Hairpin segments draw their line first, then add a circled tip when there is one.
        if (const HairpinSegment* x = item_cast<const HairpinSegment*>(item)) {
            draw(x, painter, opt);
        }
        break;
    case ElementType::GLISSANDO_SEGMENT:
        if (const GlissandoSegment* x = item_cast<const GlissandoSegment*>(item)) {
            draw(x, painter, opt);
        }
        break;
    // Any type without a case lands here: it is logged by name and UNREACHABLE fires. A new
    // element type needs its own case above.
    default:
        LOGD() << "Not implemented!! " << item->typeName();
        UNREACHABLE;
        break;
    }
}

// Wraps the score's text painter with a null check, so drawItem can pass a cast result without
// testing it.
void SingleDraw::drawTextBase(const TextBase* item, Painter* painter, const PaintOptions& opt)
{
    if (item) {
        TDraw::drawTextBase(item, painter, opt);
    }
}

// Null-tolerant wrapper around the shared segment routine; true selects its single-item choices.
void SingleDraw::drawTextLineBaseSegment(const TextLineBaseSegment* item, Painter* painter, const PaintOptions& opt)
{
    if (item) {
        sharedraw::drawTextLineSegment(item, painter, opt, true);
    }
}

// The text is drawn first and the sound flag after it, so the flag's icon is painted over the
// text.
void SingleDraw::draw(const StaffText* item, Painter* painter, const PaintOptions& opt)
{
    drawTextBase(item, painter, opt);
    if (item->hasSoundFlag()) {
        draw(item->soundFlag(), painter, opt);
    }
}

// On its own a tablature note follows the staff type: back-tied frets may be left out, and
// the lines behind the fret text are masked unless they run through it.
void SingleDraw::draw(const Note* item, Painter* painter, const PaintOptions& opt)
{
    // A hidden note draws nothing at all, not even the mask or the fret.
    if (item->hidden()) {
        return;
    }
    const Note::LayoutData* ldata = item->ldata();
    const Staff* staff = item->staff();
    const Chord* chord = item->chord();
    // The staff type can change along a staff, so the tick decides it: the chord's tick when the
    // note has a chord, else the note's own tick.
    const Fraction tick = chord ? chord->tick() : item->tick();
    // A note with no staff counts as non-tablature and goes to the standard drawing.
    const bool tab = staff && staff->isTabStaff(tick);
    const IEngravingConfiguration* conf = item->configuration();
    // Red stands in for the critical colour when there is no configuration.
    const Color critical = conf ? conf->criticalColor() : Color::RED;

    // A negative fret is flagged only when the configuration allows negative frets; the critical
    // colour applies only on tablature.
    const bool negativeFret = conf && conf->negativeFretsAllowed() && item->fret() < 0;
    const Color color = (negativeFret && tab) ? critical : item->curColor(opt);
    // The pen is set before the branch so both the standard and the tablature paths draw with it.
    painter->setPen(color);
    if (!tab) {
        sharedraw::drawNoteOnStaff(item, painter, opt);
        return;
    }

    // A display fret of -1 leaves nothing to draw on tablature.
    if (item->displayFret() == -1) {
        return;
    }
    // staff is non-null here, because tab being true required it.
    const StaffType* st = staff->staffTypeForElement(item);
    if (!st) {
        return;
    }
    // A back-tied fret is left out only if the staff type hides back-tied frets, item->el() is
    // empty, and the tie's start note sits in a measure on the same system as this chord. If
    // either measure is missing, or a system break lies between them, the fret is still drawn.
    if (const Tie* tie = item->tieBackNonPartial(); tie && !st->showBackTied() && item->el().empty()) {
        const Note* start = tie->startNote();
        const Measure* m1 = start && start->chord() ? start->chord()->measure() : nullptr;
        const Measure* m2 = chord ? chord->measure() : nullptr;
        if (m1 && m2 && m1->system() == m2->system()) {
            return;
        }
    }
    // The mask is needed when string lines do not run through fret marks, and also for a fret
    // conflict, so the conflict box has a clean background.
    if (!st->linesThrough() || item->fretConflict()) {
        const double sp = item->spatium();
        // Horizontally the mask is the note's box widened by the margin on each side. For example,
        // with sp = 2, bbox left 0 and width 3, the mask runs from x = -0.2 with width 3.4.
        // Vertically it comes from the staff type, scaled by magS.
        const RectF mask(ldata->bbox().left() - singledraw_detail::kFretMaskMargin * sp, st->fretMaskY() * item->magS(),
                         ldata->bbox().width() + 2.0 * singledraw_detail::kFretMaskMargin * sp,
                         st->fretMaskH() * item->magS());
        const Score* score = item->score();
        // With viewers attached, each one paints its own background into the mask. Otherwise the
        // mask is filled with the configured note background, or white without a configuration.
        if (score && !score->getViewers().empty()) {
            for (TessivaView* view : score->getViewers()) {
                view->drawBackground(painter, mask);
            }
        } else {
            painter->fillRect(mask, Brush(conf ? conf->noteBackgroundColor() : Color::WHITE));
        }
        // The conflict box is painted only on screen (not forPrint) and only while the score shows
        // unprintable items. save/restore keeps the critical pen and brush from reaching the fret
        // text.
        if (item->fretConflict() && !opt.forPrint && score && score->showUnprintable()) {
            painter->save();
            painter->setPen(critical);
            painter->setBrush(Brush(critical));
            painter->drawRects(&mask, 1);
            painter->restore();
        }
    }
    // The pen is set again after the mask, falling back to black when the colour is invalid.
    painter->setPen(color.isValid() ? color : Color::BLACK);
    // The fret text comes last, so it lies on top of the mask.
    sharedraw::drawFretText(item, st, painter);
}

// On its own a ledger line is drawn whatever chord it belongs to.
void SingleDraw::draw(const LedgerLine* item, Painter* painter, const PaintOptions& opt)
{
    // A flat cap keeps the line exactly len long, with no cap past either end.
    painter->setPen(Pen(item->curColor(opt), item->ldata()->lineWidth, PenStyle::SolidLine, PenCapStyle::FlatCap,
                        PenJoinStyle::BevelJoin));
    // The line starts at the origin and runs down for a vertical line, to the right otherwise.
    if (item->vertical()) {
        painter->drawLine(LineF(0.0, 0.0, 0.0, item->len()));
    } else {
        painter->drawLine(LineF(0.0, 0.0, item->len(), 0.0));
    }
}

// On its own a rest shows its symbol: gap rests and dead-slapped marks belong to pages.
void SingleDraw::draw(const Rest* item, Painter* painter, const PaintOptions& opt)
{
    // Rests that report they should not be drawn leave the painter untouched.
    if (item->shouldNotBeDrawn()) {
        return;
    }
    painter->setPen(item->curColor(opt));
    // Only the symbol chosen by layout is drawn, at the origin.
    item->drawSymbol(item->ldata()->sym, painter, PointF());
}

// On its own a measure repeat shows its sign only.
void SingleDraw::draw(const MeasureRepeat* item, Painter* painter, const PaintOptions& opt)
{
    painter->setPen(item->curColor(opt));
    // The sign is the symbol chosen by layout, drawn at the origin; no number or extra marks are
    // drawn.
    item->drawSymbol(item->ldata()->symId, painter, PointF());
}

void SingleDraw::draw(const SlurSegment* item, Painter* painter, const PaintOptions& opt)
{
    const MStyle& style = item->style();
    // Slur widths come from the style in millimetres, while ties below use their own widths.
    sharedraw::drawSlurTieCurve(item, painter, item->curColor(opt), style.valueMM(Sid::slurEndWidth),
                                style.valueMM(Sid::slurDottedWidth));
}

void SingleDraw::draw(const TieSegment* item, Painter* painter, const PaintOptions& opt)
{
    const Tie* tie = item->tie();
    const Note* end = tie ? tie->endNote() : nullptr;
    // A tie that ends on the second chord of a cross-measure pair is not drawn.
    if (end && end->chord() && end->chord()->crossMeasure() == CrossMeasure::SECOND) {
        return;
    }
    // Visibility is read through the VISIBLE property and passed to curColor with the item's
    // colour.
    const Color color = item->curColor(item->getProperty(Pid::VISIBLE).value<bool>(), item->color(), opt);
    sharedraw::drawSlurTieCurve(item, painter, color, item->endWidth(), item->dottedWidth());
}

void SingleDraw::draw(const HairpinSegment* item, Painter* painter, const PaintOptions& opt)
{
    // The hairpin's lines come from the shared segment routine; the circled tip is drawn over them
    // afterwards.
    drawTextLineBaseSegment(item, painter, opt);
    if (!item->drawCircledTip()) {
        return;
    }
    const Hairpin* hairpin = item->hairpin();
    const Color color = item->curColor(hairpin->visible(), hairpin->color(), opt);
    // The hairpin's line width is converted from spatium and scaled by the staff's magnification
    // at the hairpin's tick; without a staff it is left unscaled.
    double width = item->absoluteFromSpatium(hairpin->lineWidth());
    if (const Staff* staff = item->staff()) {
        width *= staff->staffMag(hairpin->tick());
    }
    painter->setPen(Pen(color, width, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    // NoBrush keeps the circle hollow; only its outline is drawn.
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    const double r = item->circledTipRadius();
    const PointF c = item->circledTip();
    // The box around the centre is 2r wide. For example, r = 0.5 with c = (0, 1) gives the
    // rectangle (-0.5, 0.5, 1, 1).
    painter->drawEllipse(RectF(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r));
}

void SingleDraw::draw(const GlissandoSegment* item, Painter* painter, const PaintOptions& opt)
{
    // Non-finite coordinates become zero before any maths is done on them.
    const double x2 = rendering::finiteOrZero(item->pos2().x());
    const double y2 = rendering::finiteOrZero(item->pos2().y());
    // An end at or left of the start draws nothing. Keeping x2 above zero also keeps L above zero,
    // so y2 / L below is defined.
    if (x2 <= 0.0) {
        return;
    }
    const Glissando* gl = static_cast<const Glissando*>(item->spanner());
    // Without a glissando spanner there is nothing to take colour, width or type from.
    ON_ASSERT_FAILED(gl) {
        return;
    }
    // save/restore undoes the rotation, pen and font set below.
    painter->save();
    const double sp = item->spatium();
    const Color color = item->curColor(item->visible(), gl->color(), opt);
    painter->setPen(Pen(color, item->absoluteFromSpatium(gl->lineWidth()), PenStyle::SolidLine, PenCapStyle::FlatCap,
                        PenJoinStyle::BevelJoin));
    // L is the segment's length, and the angle is its slope in degrees. For example, x2 = 3 and y2
    // = 4 give L = 5 and asin(0.8), about 53.13°. After the rotation the glissando lies along the
    // x axis from 0 to L.
    const double L = std::sqrt(x2 * x2 + y2 * y2);
    const double angle = std::asin(y2 / L) * 180.0 / M_PI;
    painter->rotate(rendering::finiteOrZero(angle));
    if (gl->glissandoType() == GlissandoType::WAVY) {
        const SymId sym = SymId::wiggleTrill;
        const double adv = item->symAdvance(sym);
        // Only whole symbols are drawn: n = floor(L / adv), or 0 if adv is not positive.
        const int n = adv > 0.0 ? static_cast<int>(L / adv) : 0;
        if (n > 0) {
            const RectF b = item->symBbox(sym);
            // The leftover length is split evenly on both sides, and y puts each symbol's box
            // centre on the line. For example, L = 5 and adv = 1.2 give n = 4 and a start x of
            // 0.1.
            item->drawSymbols(SymIdList(size_t(n), sym), painter,
                              PointF((L - n * adv) * 0.5, -(b.top() + b.height() * 0.5)), 1.0);
        }
    } else if (gl->glissandoType() == GlissandoType::STRAIGHT) {
        // On its own a straight glissando is always solid.
        painter->drawLine(LineF(0.0, 0.0, L, 0.0));
    }
    // Text is drawn in the rotated frame, so it follows the line's slope. A glissando type that is
    // neither wavy nor straight gets no line, only this text.
    if (gl->showText()) {
        Font f;
        f.setFamily(gl->fontFace(), Font::Type::Text);
        // The point size follows the item's spatium relative to the default spatium.
        f.setPointSizeF(gl->fontSize() * sp / item->defaultSpatium());
        // fontStyle is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-through.
        f.setBold(gl->fontStyle() & 1);
        f.setItalic(gl->fontStyle() & 2);
        f.setUnderline(gl->fontStyle() & 4);
        f.setStrike(gl->fontStyle() & 8);
        const RectF r = FontMetrics(f).boundingRect(gl->text());
        // Text is drawn only when it is narrower than the line is long.
        if (r.width() < L) {
            const double k = gl->glissandoType() == GlissandoType::WAVY ? score::kWavyGlissandoTextRaise
                                                                        : score::kStraightGlissandoTextRaise;
            painter->setFont(f);
            // Centred along the line. The baseline is placed so the bottom of the text box sits
            // k·sp above the line.
            painter->drawText(PointF((L - r.width()) * 0.5, -(r.top() + r.height() + k * sp)), gl->text());
        }
    }
    painter->restore();
}

void SingleDraw::draw(const FretDiagram* item, Painter* painter, const PaintOptions& opt)
{
    // Fret diagrams, harmony and figured bass all pass through to the shared routines with the
    // single-item flag set.
    sharedraw::drawFretDiagram(item, painter, opt, true);
}

void SingleDraw::draw(const Harmony* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawHarmony(item, painter, opt, true);
}

void SingleDraw::draw(const FiguredBass* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawFiguredBass(item, painter, opt, true);
}

void SingleDraw::draw(const Tapping* item, Painter* painter, const PaintOptions& opt)
{
    // The single layout always gives the tapping its text.
    if (item->tappingText()) {
        drawTextBase(item->tappingText(), painter, opt);
    }
}

void SingleDraw::draw(const SoundFlag* item, Painter* painter, const PaintOptions&)
{
    // opt is not used, so the glyph is drawn with whatever pen the painter already holds, centred
    // in the layout box.
    painter->setFont(item->iconFont());
    painter->drawText(item->ldata()->bbox(), AlignHCenter | AlignVCenter, String(Char(item->iconCode())));
}
