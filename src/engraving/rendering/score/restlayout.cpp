// Rest layout and rest collisions.
//
// A rest is placed on the staff's natural line (the middle one), shifted by a voice offset so that
// the rests of several voices stand apart, and then moved in whole (or half) line distances away
// from the chords and rests of the other voices of its segment. Each move lowers the room the rest
// has left above and below it; the per-system alignment of a voice's rests reads those rooms and
// never moves a rest further than they allow.

#include "restlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/deadslapped.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/image.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/dom/utils.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "beamtremololayout.h"
#include "chordlayout.h"
#include "layoutcontext.h"
#include "tlayout.h"
#include "tlayout_notes.h"
#include "tlayout_rests.h"

#include "global/log.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace restlayout_detail {
// Room values of a rest that nothing has limited yet.
constexpr int kRoomUnlimited = 1000;

// In staff spaces: between hidden dots of a rest (kept for editing) and what stands before them.
constexpr double kHiddenRestDotGap = 0.1;
// Least white between a rest of one voice and a chord of another; a rest whose ledger line hangs
// outside the staff needs more.
constexpr double kRestChordClearance = 0.35;
constexpr double kHangingRestChordClearance = 0.55;
// Least white between rests of two voices.
constexpr double kRestRestClearance = 0.55;
// A full-measure rest looks this far up or down for the other voices' content, and keeps at least
// the clearance from it.
constexpr double kMeasureRestSearchHeight = 4.0;
constexpr double kMeasureRestClearance = 0.75;
// A gap rest shown for diagnostics sits this far below the top line, out of the music's way.
constexpr double kGapRestDiagnosticDrop = 10.0;

// A free distance in line distances as a room value. The distance may be the largest double
// (nothing overlaps): it is clamped in double before the conversion, which would otherwise be
// undefined.
int roomFromDistance(double distance, double lineDistance)
{
    // Written as a negation so that a NaN unit also lands here; without a usable line distance the
    // room stays unlimited.
    if (!(lineDistance > 0.0)) {
        return kRoomUnlimited;
    }
    // Partial line distances do not count, so 1.7 line distances of free space give a room of 1. A
    // negative distance floors to a negative number and ends as 0 after the clamp.
    double n = std::floor(distance / lineDistance);
    // An infinite quotient becomes 0 if negative and kRoomUnlimited if positive. A NaN quotient
    // also gets kRoomUnlimited, because NaN < 0 is false.
    if (!std::isfinite(n)) {
        n = n < 0 ? 0.0 : double(kRoomUnlimited);
    }
    // Every room lies in 0..kRoomUnlimited, so the int conversion below always has a representable
    // value.
    n = std::clamp(n, 0.0, double(kRoomUnlimited));
    return static_cast<int>(n);
}

// Rooms only ever go down here, never up, and never below 0. resolveVerticalRestConflicts resets
// them to kRoomUnlimited before each pass. `above` selects the room above the rest when true and
// the room below when false.
void lowerRoom(Rest* rest, bool above, int n)
{
    rest->setVerticalClearance(above, std::max(0, std::min(rest->verticalClearance(above), n)));
}

// Hidden items, and items the user placed by hand (autoplace off), take no part in the collision
// passes.
bool shownInLayout(const EngravingItem* e)
{
    return e->visible() && e->autoplace();
}

// Whole and half rests get the larger chord clearance and move only in whole line distances. Their
// symbol is recomputed from the new line after every move.
bool hangs(const Rest* rest)
{
    return rest->isWholeRest() || rest->durationType().type() == DurationType::V_HALF;
}

// The width of the rest glyph without the ledger line that the outside-staff forms carry.
SymId symWithoutLedgerLine(SymId sym)
{
    // Symbols without a ledger-line form come back unchanged.
    switch (sym) {
    case SymId::restWholeLegerLine: return SymId::restWhole;
    case SymId::restHalfLegerLine: return SymId::restHalf;
    case SymId::restDoubleWholeLegerLine: return SymId::restDoubleWhole;
    default: return sym;
    }
}

// An absolute distance: spatium times the staff's line-distance factor. It is 0 without a staff,
// and the collision passes return early on a distance that is not positive.
double lineDistance(const Staff* staff, const Fraction& tick)
{
    return staff ? staff->spatium(tick) * staff->lineDistance(tick) : 0.0;
}

// A relative move of the layout position. A result that is not finite is stored as 0.
void moveY(Rest* rest, double dy)
{
    Rest::LayoutData* ld = rest->mutldata();
    ld->setPosY(rendering::finiteOrZero(ld->pos().y() + dy));
}

// Merging is recorded on only one side, so both lists are searched.
bool mergedWith(const Rest* a, const Rest* b)
{
    const std::vector<Rest*>& ma = a->ldata()->mergedRests;
    const std::vector<Rest*>& mb = b->ldata()->mergedRests;
    return std::find(ma.begin(), ma.end(), b) != ma.end() || std::find(mb.begin(), mb.end(), a) != mb.end();
}

// The item's shape moved into its parent's coordinates.
Shape shapeAtPos(const EngravingItem* e)
{
    return e->ldata()->shape().translated(e->ldata()->pos());
}
}

// ---------------------------------------------------------------------------------------------
// Rest layout

void RestLayout::layoutRest(const Rest* item, Rest::LayoutData* ldata, LayoutContext& ctx)
{
    // Layout writes onto the rest itself (dot line, tab duration symbol, dots), so constness is
    // dropped here.
    Rest* rest = const_cast<Rest*>(item);
    // A gap rest is an invisible placeholder: nothing to draw, nothing to collide with,
    // unless the diagnostics show it, low on the staff.
    if (item->isGap()) {
        // A gap rest that the diagnostics do not show gets its layout data reset and nothing else:
        // no symbol, shape or dots.
        if (!item->debugDrawGap()) {
            ldata->reset();
            return;
        }
        ldata->sym = item->getSymbol(item->durationType().type(), 16, 5);
        fillShape(item, ldata);
        // Diagnostic gap rests sit at x 0, kGapRestDiagnosticDrop spaces down, and get no dots.
        ldata->setPos(0.0, restlayout_detail::kGapRestDiagnosticDrop * item->spatium());
        return;
    }

    // Attached elements are laid out first, because fillShape adds their shapes to the rest's
    // shape. Any type other than image, symbol or dead-slapped mark is not expected here.
    for (EngravingItem* e : item->el()) {
        if ((e->type() == ElementType::IMAGE) || (e->type() == ElementType::SYMBOL) || (e->type() == ElementType::DEAD_SLAPPED)) {
            TLayout::layoutItem(e, ctx);
        } else {
            UNREACHABLE;
        }
    }

    // A dead-slapped rest only skips drawing and returns early, keeping its previous symbol,
    // position and shape. Any other rest clears the flag again.
    if (item->deadSlapped()) {
        ldata->setIsSkipDraw(true);
        return;
    }
    ldata->setIsSkipDraw(false);
    // The horizontal place comes from the segment; the rest itself always sits at x 0.
    ldata->setPosX(0.0);

    const Staff* staff = item->staff();
    // The staff type is null without a staff; the line distance and line count then default to 1.0
    // and 5 below.
    const StaffType* stt = staff ? staff->staffTypeForElement(item) : nullptr;
    if (stt && stt->isTabStaff()) {
        // On a tab staff that shows rests with durations, the rest is drawn as a duration symbol
        // instead. A full-measure rest then takes a duration built from the measure's length and
        // no dots.
        if (stt->genDurations() && stt->showRests()) {
            TDuration dur = item->actualDurationType();
            int dots = item->dots();
            const Measure* m = item->measure();
            if (dur.type() == DurationType::V_MEASURE && m) {
                dur = TDuration(m->ticks(), true, 4);
                dots = 0;
            }
            TabDurationSymbol* tds = item->tabDur();
            // The existing duration symbol is reused. Otherwise a new one is created with the rest
            // as parent and stored on the rest, which deletes it when it is no longer needed (see
            // below).
            if (tds) {
                tds->setDuration(dur.type(), dots, stt);
            } else {
                tds = new TabDurationSymbol(rest, stt, dur.type(), dots);
                tds->setParent(rest);
                rest->setTabDur(tds);
            }
            // Measured by its own layout: the item dispatch has no entry for duration symbols.
            TLayout::layoutTabDurationSymbol(tds, tds->mutldata());
            // On tab staves the rest takes its box from the duration symbol and sits at the
            // origin. No voice offset, shape or dots apply there.
            ldata->setBbox(tds->ldata()->bbox());
            ldata->setPos(0.0, 0.0);
            return;
        }
        // A tab staff that hides rests drops any stale duration symbol, then goes on with the
        // normal placement below.
        if (TabDurationSymbol* tds = item->tabDur()) {
            rest->setTabDur(nullptr);
            delete tds;
        }
    }

    const DurationType type = item->actualDurationType().type();
    // The dot line depends only on the duration type.
    rest->setDotLine(Rest::getDotline(type));

    const double lineDist = stt ? stt->lineDistance().val() : 1.0;
    const int lines = stt ? stt->lines() : 5;
    const double sp = item->spatium();

    // userLine is the user's vertical offset rounded to whole line distances; for example, an
    // offset of 2.4 spaces with sp·lineDist = 1 gives 2. It only changes which symbol is chosen;
    // the y set below leaves it out.
    int userLine = 0;
    const double offY = item->offset().y();
    // A zero offset or a zero unit skips the division and leaves userLine at 0.
    if (!rendering::isNearlyZero(offY) && sp * lineDist != 0.0) {
        userLine = static_cast<int>(std::nearbyint(offY / (sp * lineDist)));
    }

    const int voiceOffset = computeVoiceOffset(item, ldata);
    const int line = computeNaturalLine(lines) + voiceOffset + computeWholeOrBreveRestOffset(item, voiceOffset, lines);

    ldata->sym = item->getSymbol(type, line + userLine, lines);
    ldata->setPosY(rendering::finiteOrZero(sp * lineDist * line));

    // A rest that should not be drawn gets no new shape here.
    if (!item->shouldNotBeDrawn()) {
        fillShape(item, ldata);
    }

    // Dots come last because their x depends on the width of the symbol chosen above.
    layoutRestDots(rest, ctx);
}

void RestLayout::layoutRestDots(Rest* rest, LayoutContext& ctx)
{
    rest->checkDots();
    const Rest::LayoutData* ldata = rest->ldata();
    const double sp = rest->spatium();
    const bool hasFont = rest->score() && rest->score()->engravingFont();
    // The width is measured without the ledger line, so dots keep the same distance whether or not
    // the ledger form is shown. Without an engraving font the width is 0.
    const double w = hasFont ? rest->symWidth(restlayout_detail::symWithoutLedgerLine(ldata->sym)) : 0.0;
    const double m = rest->mag();
    const MStyle& style = rest->style();
    // Both dot distances scale with the rest's magnification.
    const double dotNote = style.valueMM(Sid::dotNoteDistance) * m;
    const double dotDot = style.valueMM(Sid::dotDotDistance) * m;
    // The dot line counts half spaces, hence the division by 2.
    const double y = sp * rest->dotLine() / 2.0;

    // Visible and hidden dots advance separately. Visible dots start dotNote after the glyph and
    // step by dotDot. Hidden dots start at the glyph's edge, each placed kHiddenRestDotGap spaces
    // after the previous one and followed by its own width. Example: w = 1.2 and sp = 1 put the
    // first hidden dot at 1.3.
    double visibleX = w + dotNote;
    double invisibleX = w;
    for (NoteDot* dot : rest->dotList()) {
        TLayout::layoutItem(dot, ctx);
        if (dot->visible()) {
            dot->mutldata()->setPos(rendering::finiteOrZero(visibleX), rendering::finiteOrZero(y));
            visibleX += dotDot;
        } else {
            invisibleX += restlayout_detail::kHiddenRestDotGap * sp;
            dot->mutldata()->setPos(rendering::finiteOrZero(invisibleX), rendering::finiteOrZero(y));
            const double dotW = hasFont ? dot->symWidth(SymId::augmentationDot) : 0.0;
            invisibleX += dotW;
        }
    }
}

int RestLayout::computeNaturalLine(int lines)
{
    return lines / 2;
}

// The extra line offset for whole and breve rests. Whole rests on more than 5 lines always get -1.
// On fewer than 2 lines they get -1 only with voice offset -1 or 2. Otherwise they get -1 unless
// the voice offset is -2 or 1. A breve rest moves down one line only on a one-line staff.
int RestLayout::computeWholeOrBreveRestOffset(const Rest* rest, int voiceOffset, int lines)
{
    if (rest->isWholeRest()) {
        if (lines > 5) {
            return -1;
        }
        if (lines < 2) {
            return (voiceOffset == -1 || voiceOffset == 2) ? -1 : 0;
        }
        return (voiceOffset == -2 || voiceOffset == 1) ? 0 : -1;
    }
    if (rest->isBreveRest()) {
        return lines == 1 ? 1 : 0;
    }
    return 0;
}

// Returns a shift in lines, with negative values meaning up. mergedRests is cleared first and only
// refilled by the merge check below, which the collision passes read. The checks run in order, and
// the first one that applies returns 0 (centred).
int RestLayout::computeVoiceOffset(const Rest* item, Rest::LayoutData* ldata)
{
    ldata->mergedRests.clear();
    const Segment* s = item->segment();
    const Measure* m = item->measure();
    if (!s || !m) {
        return 0;
    }
    const staff_idx_t staffIdx = item->staffIdx();
    const voice_idx_t voice = item->voice();
    const track_idx_t startTrack = staffIdx * kVoices;

    // Voice 0 stays centred when no other voice has content during its time span.
    if (voice == 0 && !m->hasVoices(staffIdx, item->tick(), item->actualTicks())) {
        return 0;
    }
    // Voice 0 also stays centred when the next voice holds an invisible, non-gap rest of the same
    // global length.
    if (voice == 0) {
        const EngravingItem* e = s->element(startTrack + 1);
        if (e && e->isRest()) {
            const Rest* r = static_cast<const Rest*>(e);
            if (!r->visible() && !r->isGap() && r->globalTicks() == item->globalTicks()) {
                return 0;
            }
        }
    }
    // Voices 0 and 1 stay centred when any voice of the segment holds a slash chord.
    if (voice <= 1) {
        for (track_idx_t t = startTrack; t < startTrack + kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            if (e && e->isChord() && static_cast<const Chord*>(e)->slash()) {
                return 0;
            }
        }
    }

    const Staff* staff = item->staff();
    // Rests merge only if every other voice present holds a rest with the same global length,
    // duration and dots. The first element of any other kind ends the scan without merging, but
    // matches found before it stay in mergedRests.
    if (staff && staff->shouldMergeMatchingRests()) {
        bool matchFound = false;
        bool nothingElse = true;
        for (track_idx_t t = startTrack; t < startTrack + kVoices; ++t) {
            if (t == item->track()) {
                continue;
            }
            EngravingItem* e = s->element(t);
            if (!e) {
                continue;
            }
            if (e->isRest()) {
                Rest* r = static_cast<Rest*>(e);
                if (r->globalTicks() == item->globalTicks() && r->durationType() == item->durationType()
                    && r->dots() == item->dots()) {
                    ldata->mergedRests.push_back(r);
                    matchFound = true;
                    continue;
                }
            }
            nothingElse = false;
            break;
        }
        if (matchFound && nothingElse) {
            return 0;
        }
    }

    // Voices 0 and 2 go up one line and voices 1 and 3 go down one; the style option doubles this
    // to two.
    int offset = (voice == 0 || voice == 2) ? -1 : 1;
    if (item->style().value(Sid::multiVoiceRestTwoSpaceOffset).value<bool>()) {
        offset *= 2;
    }
    return offset;
}

void RestLayout::updateSymbol(const Rest* item, Rest::LayoutData* ldata)
{
    const Staff* staff = item->staff();
    const Fraction tick = item->tick();
    const double ld = staff ? staff->lineDistance(tick) : 1.0;
    const double denom = ld * item->spatium();
    const int line = denom != 0.0 ? static_cast<int>(std::floor(ldata->pos().y() / denom)) : 0;
    const int lines = staff ? staff->lines(tick) : 5;
    ldata->sym = item->getSymbol(item->actualDurationType().type(), line, lines);
}

// ---------------------------------------------------------------------------------------------
// Shapes

void RestLayout::fillShape(const Rest* item, Rest::LayoutData* ldata)
{
    // Built from the chord-rest shape, then the rest glyph and the visible, autoplaced, drawn dots
    // (only with an engraving font). Attached elements are added even when the rest itself is not
    // drawn.
    Shape shape;
    const bool gapHidden = item->isGap() && !item->debugDrawGap();
    const bool hasFont = item->score() && item->score()->engravingFont();
    if (!gapHidden && !item->shouldNotBeDrawn()) {
        shape.add(ChordLayout::chordRestShape(item));
        if (hasFont) {
            shape.add(item->symBbox(ldata->sym), item);
            for (const NoteDot* dot : item->dotList()) {
                // Each dot's box is the rest's augmentation-dot glyph moved to that dot's
                // position.
                if (dot->visible() && dot->autoplace() && !dot->ldata()->isSkipDraw()) {
                    shape.add(item->symBbox(SymId::augmentationDot).translated(dot->ldata()->pos()), dot);
                }
            }
        }
    }
    for (const EngravingItem* e : item->el()) {
        // Attached elements join only if visible, autoplaced and drawn, each moved by its own
        // position.
        if (e->visible() && e->autoplace() && !e->ldata()->isSkipDraw()) {
            shape.add(e->ldata()->shape().translated(e->ldata()->pos()));
        }
    }
    ldata->setShape(shape);
}

void RestLayout::fillShape(const Rest* item, Rest::LayoutData* ldata, const LayoutConfiguration& conf)
{
    // A multi-measure rest is a rest too, but drawn as its bar and its number, not its symbol:
    // the skyline must hold the number, or texts over it are placed on it.
    if (item->isMMRest()) {
        fillShape(static_cast<const MMRest*>(item), static_cast<MMRest::LayoutData*>(ldata), conf);
        return;
    }
    fillShape(item, ldata);
}

void RestLayout::fillShape(const MMRest* item, MMRest::LayoutData* ldata, const LayoutConfiguration& conf)
{
    // The bar is a rectangle centred on y 0, restWidth long and as tall as the absolute stroke
    // height from the style.
    const double h = std::abs(conf.style().valueMM(Sid::mmRestHBarVStrokeHeight));
    Shape shape(orva::RectF(0.0, -h / 2.0, ldata->restWidth, h), item);
    // The number's box joins the shape only when the number is shown.
    if (item->showNumber()) {
        shape.add(item->numberRect().translated(item->numberPos()), item);
    }
    ldata->setShape(shape);
}

// Only multi-measure rests and rests are expected here; multi-measure rests are checked first.
void RestLayout::fillShape(const EngravingItem* item, EngravingItem::LayoutData* ldata, const LayoutConfiguration& conf)
{
    if (item->isMMRest()) {
        fillShape(static_cast<const MMRest*>(item), static_cast<MMRest::LayoutData*>(ldata), conf);
    } else if (item->isRest()) {
        fillShape(static_cast<const Rest*>(item), static_cast<Rest::LayoutData*>(ldata));
    } else {
        UNREACHABLE;
    }
}

// ---------------------------------------------------------------------------------------------
// Rest collisions

void RestLayout::resolveVerticalRestConflicts(LayoutContext& ctx, Segment* segment, staff_idx_t staffIdx)
{
    // Order matters: rests are collected first (nothing to do without them), then chords from
    // earlier segments that still sound. Rooms are reset, then rests are moved clear of chords and
    // then of each other. The rest-rest pass therefore sees the rooms the chord pass lowered.
    std::vector<Chord*> chords;
    std::vector<Rest*> rests;
    collectChordsAndRest(segment, staffIdx, chords, rests);
    if (rests.empty()) {
        return;
    }
    collectChordsOverlappingRests(segment, staffIdx, chords);

    for (Rest* rest : rests) {
        // The reset is needed because lowerRoom never raises a room; otherwise limits from an
        // earlier layout would persist.
        rest->setVerticalClearance(true, restlayout_detail::kRoomUnlimited);
        rest->setVerticalClearance(false, restlayout_detail::kRoomUnlimited);
        rest->setVerticallyAdjusted(false);
    }

    const Staff* staff = ctx.dom().staff(staffIdx);
    if (!chords.empty()) {
        resolveRestVSChord(rests, chords, staff, segment);
    }
    // Beams are not considered in this call.
    if (rests.size() >= 2) {
        resolveRestVSRest(rests, staff, segment, ctx, false);
    }
}

// For each voice whose track holds no rest here, this walks back to the nearest earlier segment
// with something on that track. If that item is a chord still sounding at this tick, it is added.
// Example: a half-note chord at tick 0 (960 ticks) is still sounding at 480. A rest found instead
// ends the walk without adding anything.
void RestLayout::collectChordsOverlappingRests(Segment* segment, staff_idx_t staffIdx, std::vector<Chord*>& chords)
{
    if (!segment) {
        return;
    }
    const track_idx_t startTrack = staffIdx * kVoices;
    const Fraction tick = segment->tick();
    for (track_idx_t t = startTrack; t < startTrack + kVoices; ++t) {
        const EngravingItem* here = segment->element(t);
        if (here && here->isRest()) {
            continue;
        }
        for (Segment* prev = segment->prev(SegmentType::ChordRest); prev; prev = prev->prev(SegmentType::ChordRest)) {
            EngravingItem* e = prev->element(t);
            if (!e) {
                continue;
            }
            if (e->isChord()) {
                Chord* c = static_cast<Chord*>(e);
                if (c->tick() + c->actualTicks() > tick) {
                    chords.push_back(c);
                }
            }
            break;
        }
    }
}

void RestLayout::resolveRestVSChord(std::vector<Rest*>& rests, std::vector<Chord*>& chords, const Staff* staff,
                                    Segment* segment)
{
    if (!staff || !segment) {
        return;
    }
    const Fraction tick = segment->tick();
    const double spatium = staff->spatium(tick);
    const double lineDistance = restlayout_detail::lineDistance(staff, tick);
    const int lines = staff->lines(tick);
    if (!(lineDistance > 0.0)) {
        return;
    }

    for (Rest* rest : rests) {
        if (!restlayout_detail::shownInLayout(rest)) {
            continue;
        }
        const bool hangs = restlayout_detail::hangs(rest);
        double minRestToChordClearance
            = (hangs ? restlayout_detail::kHangingRestChordClearance : restlayout_detail::kRestChordClearance) * spatium;
        for (Chord* chord : chords) {
            if (!restlayout_detail::shownInLayout(chord)) {
                continue;
            }
            // The rest of the lower voice number goes above. Against a slash chord, rests of
            // voices 0 and 2 go above.
            const bool restAbove = rest->voice() < chord->voice()
                                   || (chord->slash() && (rest->voice() == 0 || rest->voice() == 2));
            // A user offset pointing toward the chord is taken back out of the rest's position for
            // this check.
            double ignoredOffset = rest->offset().y();
            // The user's offset counts only when it points away from the chord.
            if ((restAbove && ignoredOffset < 0.0) || (!restAbove && ignoredOffset > 0.0)) {
                ignoredOffset = 0.0;
            }
            // Invisible parts and arpeggios do not count; a chord left with an empty shape is
            // skipped.
            Shape chordShape = chord->ldata()->shape().translated(chord->pos());
            chordShape.removeInvisibles();
            chordShape.removeTypes({ ElementType::ARPEGGIO });
            if (chordShape.empty()) {
                continue;
            }
            const Shape restShape = rest->ldata()->shape().translated(rest->pos() - orva::PointF(0.0, ignoredOffset));

            double clearance = 0.0;
            // A chord of this segment is compared shape to shape. A chord still sounding from an
            // earlier segment is compared only with its nearest notehead (top note if the rest is
            // above, bottom note otherwise), and the required clearance is set to zero.
            if (chord->segment() == segment) {
                clearance = restAbove ? restShape.verticalClearance(chordShape) : chordShape.verticalClearance(restShape);
            } else {
                minRestToChordClearance = 0.0;
                const Note* note = restAbove ? chord->upNote() : chord->downNote();
                if (!note) {
                    continue;
                }
                const bool hasFont = note->score() && note->score()->engravingFont();
                // Without an engraving font the notehead is a zero-size box at the note's
                // position.
                const orva::RectF head = hasFont ? note->symBbox(note->noteHead()).translated(note->pos() + chord->pos())
                                         : orva::RectF(note->pos() + chord->pos(), orva::SizeF());
                clearance = restAbove ? head.top() - restShape.bottom() : restShape.top() - head.bottom();
            }
            clearance = rendering::finiteOrZero(clearance);

            // Example with sp = lineDistance = 1: a clearance of 0.2 against the 0.35 required
            // gives a margin of -0.15. The room toward the chord becomes 0 and the rest moves one
            // line, or half a line if it is not a whole or half rest and leaves the staff.
            const double margin = clearance - minRestToChordClearance;
            const int marginInLines = restlayout_detail::roomFromDistance(margin, lineDistance);
            // The room that gets lowered is the one on the chord's side: below a rest that is
            // above, above a rest that is below.
            restlayout_detail::lowerRoom(rest, !restAbove, marginInLines);

            if (margin > 0.0) {
                continue;
            }
            rest->setVerticallyAdjusted(true);
            const double bottomY = restShape.bottom();
            const double topY = restShape.top();
            // These test whether the rest ends up above the top line or below the bottom line,
            // allowing for the clearance. Only rests that do not hang then move by half line
            // distances; all others move by whole ones.
            const bool outAbove = restAbove && (margin + bottomY) < minRestToChordClearance;
            const bool outBelow = !restAbove
                                  && (topY - margin) > (lines - 1) * lineDistance - minRestToChordClearance;
            double step = 0.0;
            if (!hangs && (outAbove || outBelow)) {
                step = (lineDistance / 2.0) * std::ceil(std::abs(margin) / (lineDistance / 2.0));
            } else {
                step = lineDistance * std::ceil(std::abs(margin) / lineDistance);
            }
            const double dy = restAbove ? -step : step;
            restlayout_detail::moveY(rest, dy);
            // Merged rests move by the same amount, so they stay together.
            for (Rest* merged : rest->ldata()->mergedRests) {
                restlayout_detail::moveY(merged, dy);
            }
            // Whole and half rests get their symbol recomputed for the new line.
            if (hangs) {
                updateSymbol(rest, rest->mutldata());
            }
        }
    }
}

void RestLayout::resolveRestVSRest(std::vector<Rest*>& rests, const Staff* staff, Segment* segment,
                                   LayoutContext& ctx, bool considerBeams)
{
    if (!staff || !segment || rests.size() < 2) {
        return;
    }
    const Fraction tick = segment->tick();
    const double spatium = staff->spatium(tick);
    const double lineDistance = restlayout_detail::lineDistance(staff, tick);
    const int lines = staff->lines(tick);
    if (!(lineDistance > 0.0)) {
        return;
    }
    const double minRestToRestClearance = restlayout_detail::kRestRestClearance * spatium;

    // Only neighbours in list order are compared. Merged pairs are skipped because they sit
    // together on purpose.
    for (size_t i = 0; i + 1 < rests.size(); ++i) {
        Rest* rest1 = rests[i];
        Rest* rest2 = rests[i + 1];
        if (!restlayout_detail::shownInLayout(rest1) || !restlayout_detail::shownInLayout(rest2)
            || restlayout_detail::mergedWith(rest1, rest2)) {
            continue;
        }
        Shape shape1 = restlayout_detail::shapeAtPos(rest1);
        Shape shape2 = restlayout_detail::shapeAtPos(rest2);
        // The lower voice number is the upper rest; on equal voices rest1 is the upper one.
        const bool firstIsUpper = rest1->voice() <= rest2->voice();
        Rest* upper = firstIsUpper ? rest1 : rest2;
        Rest* lower = firstIsUpper ? rest2 : rest1;
        const Shape& upperShape = firstIsUpper ? shape1 : shape2;
        const Shape& lowerShape = firstIsUpper ? shape2 : shape1;

        const double clearance = rendering::finiteOrZero(upperShape.verticalClearance(lowerShape)) - minRestToRestClearance;
        const int n = restlayout_detail::roomFromDistance(clearance, lineDistance);
        // Both rooms facing the other rest are lowered by the same free distance.
        restlayout_detail::lowerRoom(upper, false, n);
        restlayout_detail::lowerRoom(lower, true, n);

        if (clearance > 0.0) {
            continue;
        }
        // k line distances are needed. rest1 takes k/2 and rest2 the rest, each limited by its
        // room in its moving direction, and any shortfall is passed to the other. Example: k = 3,
        // room1 = 0, room2 = 5 gives move2 = 3 and move1 = 0. With room2 = 1 instead, rest2 moves
        // 1 and rest1 moves 0.
        const int k = static_cast<int>(std::min(std::ceil(std::abs(clearance) / lineDistance), double(restlayout_detail::kRoomUnlimited)));
        const int share1 = k / 2;
        const int share2 = k - share1;
        // Rooms in the direction each rest moves: the upper one up, the lower one down.
        const int room1 = std::max(0, rest1->verticalClearance(rest1 == upper));
        const int room2 = std::max(0, rest2->verticalClearance(rest2 == upper));
        const int total2 = share2 + std::max(0, share1 - room1);
        const int move2 = std::min(total2, room2);
        const int total1 = share1 + std::max(0, total2 - room2);
        const int move1 = std::min(total1, room1);
        restlayout_detail::moveY(rest1, (rest1 == upper ? -1.0 : 1.0) * move1 * lineDistance);
        restlayout_detail::moveY(rest2, (rest2 == upper ? -1.0 : 1.0) * move2 * lineDistance);

        Beam* beam1 = rest1->beam();
        Beam* beam2 = rest2->beam();
        // Only when beams are considered and both rests are beamed, both move together by whole
        // lines so that the mean beam height lies between rest1's bottom and rest2's top. Example:
        // y = -0.4, bottom1 = 1.0 and a line distance of 1 give z = -2, two lines up.
        if (considerBeams && beam1 && beam2) {
            shape1 = restlayout_detail::shapeAtPos(rest1);
            shape2 = restlayout_detail::shapeAtPos(rest2);
            // The beam anchor is taken relative to each end chord-rest's page y and averaged over
            // the first and last elements; an empty beam counts as 0.
            auto beamMean = [](Beam* beam) {
                const std::vector<ChordRest*>& elements = beam->elements();
                if (elements.empty()) {
                    return 0.0;
                }
                const ChordRest* first = elements.front();
                const ChordRest* last = elements.back();
                const double a = BeamTremoloLayout::chordBeamAnchorY(beam->ldata(), first) - first->pagePos().y();
                const double b = BeamTremoloLayout::chordBeamAnchorY(beam->ldata(), last) - last->pagePos().y();
                return (a + b) / 2.0;
            };
            const double y = (beamMean(beam1) + beamMean(beam2)) / 2.0;
            const double bottom1 = shape1.bottom();
            const double top2 = shape2.top();
            int z = 0;
            if (y < bottom1) {
                z = static_cast<int>(std::floor((y - bottom1) / lineDistance));
            } else if (y > top2) {
                z = static_cast<int>(std::ceil((y - top2) / lineDistance));
            }
            restlayout_detail::moveY(rest1, z * lineDistance);
            restlayout_detail::moveY(rest2, z * lineDistance);
            shape1.translateY(z * lineDistance);
            shape2.translateY(z * lineDistance);
            // One half-line correction follows at most. rest1 moves down half a line if its bottom
            // is more than half a line above the top line; otherwise rest2 moves up half a line if
            // the beam height is at least half a line below the bottom line.
            if (shape1.bottom() < -lineDistance / 2.0) {
                restlayout_detail::moveY(rest1, lineDistance / 2.0);
            } else if (y >= (lines - 1) * lineDistance + lineDistance / 2.0) {
                restlayout_detail::moveY(rest2, -lineDistance / 2.0);
            }
            rest1->setVerticallyAdjusted(true);
            rest2->setVerticallyAdjusted(true);
            // The beams are laid out again because their rests moved.
            TLayout::layoutItem(beam1, ctx);
            TLayout::layoutItem(beam2, ctx);
        }

        // Only pairs that overlapped reach this point; whole and half rests among them get a fresh
        // symbol.
        for (Rest* r : { rest1, rest2 }) {
            if (restlayout_detail::hangs(r)) {
                updateSymbol(r, r->mutldata());
            }
        }
    }
}

// Ticks at which a voice's run of rests must split, ascending and without duplicates (std::set).
// The first pass treats the first hidden chord-rest of each segment as a split for every voice, at
// its start and end tick. A chord counts as hidden when all its elements are invisible; a rest
// when it is invisible, a gap or merged.
std::vector<std::vector<Fraction> > RestLayout::computeInterruptionPoints(const Measure* measure, staff_idx_t staffIdx)
{
    std::vector<std::set<Fraction> > sets(kVoices);
    const track_idx_t startTrack = staffIdx * kVoices;

    for (const Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t t = startTrack; t < startTrack + kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            if (!e || !e->isChordRest()) {
                continue;
            }
            bool hidden = !e->visible();
            if (e->isChord()) {
                hidden = static_cast<const Chord*>(e)->allElementsInvisible();
            } else if (e->isRest()) {
                const Rest* r = static_cast<const Rest*>(e);
                hidden = hidden || r->isGap() || !r->ldata()->mergedRests.empty();
            }
            if (hidden) {
                const ChordRest* cr = static_cast<const ChordRest*>(e);
                for (std::set<Fraction>& set : sets) {
                    set.insert(cr->tick());
                    set.insert(cr->tick() + cr->actualTicks());
                }
                break;
            }
        }
    }

    const Staff* staff = measure->score() ? measure->score()->staff(staffIdx) : nullptr;
    for (voice_idx_t v = 0; v < kVoices; ++v) {
        const track_idx_t track = startTrack + v;
        // The chord-rest before, as beam layout pairs them for the subdivision it allows.
        const ChordRest* prevCr = nullptr;
        for (const Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            const EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            const ChordRest* cr = static_cast<const ChordRest*>(e);
            const ChordRest* before = prevCr;
            prevCr = cr;
            // A rest directly after a rest on the same track adds no point, so a run of rests
            // stays one group.
            if (cr->isRest()) {
                const Segment* prevSeg = s->prevWithElementsOnTrack(track);
                const EngravingItem* prev = prevSeg ? prevSeg->element(track) : nullptr;
                if (prev && prev->isRest()) {
                    continue;
                }
            }
            const TDuration d = cr->durationType();
            // Duration types ordered before V_EIGHTH, and full-measure rests, always start a
            // point.
            if (d.type() < DurationType::V_EIGHTH || d.type() == DurationType::V_MEASURE) {
                sets[v].insert(cr->tick());
                continue;
            }
            // The beam groups as beams see them: from the full bar in a pickup, in the staff's
            // own metre, with the subdivision the value before allows.
            BeamMode mode = Groups::baseBeamMode(cr, before);
            // Automatic or absent beam modes fall back to the staff's beam groups at the tick
            // offset within the measure. Only BEGIN adds a point.
            if (mode == BeamMode::AUTO || mode == BeamMode::NONE) {
                if (staff) {
                    const Fraction rtick = cr->tick() - measure->tick();
                    const int t1920 = rtick.ticks();
                    mode = staff->group(cr->tick()).beamMode(t1920, d.type());
                }
            }
            if (mode == BeamMode::BEGIN) {
                sets[v].insert(cr->tick());
            }
        }
    }

    std::vector<std::vector<Fraction> > result(kVoices);
    for (size_t v = 0; v < kVoices; ++v) {
        result[v].assign(sets[v].begin(), sets[v].end());
    }
    return result;
}

// Groups are made per staff, per measure with voices, per voice. A new group starts at each
// voice's first segment and whenever a segment's tick reaches the next interruption point. Only
// rests that are visible, not moved to another staff, not gaps and set to align are collected, so
// many groups end up empty or single.
std::vector<std::vector<Rest*> > RestLayout::computeRestGroups(System* system, LayoutContext& ctx)
{
    std::vector<std::vector<Rest*> > groups;
    const size_t nstaves = ctx.dom().nstaves();
    for (staff_idx_t s = 0; s < nstaves; ++s) {
        for (MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            const Measure* measure = static_cast<const Measure*>(mb);
            if (!measure->hasVoices(s)) {
                continue;
            }
            std::vector<std::vector<Fraction> > points = computeInterruptionPoints(measure, s);
            for (voice_idx_t v = 0; v < kVoices; ++v) {
                std::vector<Fraction>& pts = points[v];
                size_t nextPoint = 0;
                groups.emplace_back();
                const track_idx_t track = s * kVoices + v;
                for (const Segment* seg = measure->first(SegmentType::ChordRest); seg;
                     seg = seg->next(SegmentType::ChordRest)) {
                    if (nextPoint < pts.size() && seg->tick() >= pts[nextPoint]) {
                        groups.emplace_back();
                        ++nextPoint;
                    }
                    EngravingItem* e = seg->element(track);
                    if (e && e->isRest()) {
                        Rest* r = static_cast<Rest*>(e);
                        if (r->visible() && r->staffMove() == 0 && !r->isGap() && r->alignWithOtherRests()) {
                            groups.back().push_back(r);
                        }
                    }
                }
            }
        }
    }
    return groups;
}

// Voice 0 rests move up to the highest y of their group, and other voices move down to the lowest.
// Each move is limited to one line distance less than the room in that direction. Example: room 3
// and a line distance of 1 give a limit of 2, so a rest at y 2 with target -1 stops at 0.
void RestLayout::alignRests(System* system, LayoutContext& ctx)
{
    for (std::vector<Rest*>& group : computeRestGroups(system, ctx)) {
        if (group.size() < 2) {
            continue;
        }
        const Rest* first = group.front();
        const bool voice1 = first->voice() == 0;
        const Staff* staff = first->staff();
        const double lineDistance = staff ? staff->lineDistance(first->tick()) * first->spatium() : 0.0;
        double target = voice1 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
        for (const Rest* r : group) {
            const double y = r->ldata()->pos().y();
            target = voice1 ? std::min(target, y) : std::max(target, y);
        }
        for (Rest* r : group) {
            const double y = r->ldata()->pos().y();
            const int room = r->verticalClearance(voice1);
            // A room of 0 or 1 gives a limit of 0: such a rest stays unless it already lies on the
            // target.
            const double limit = std::max(lineDistance * room - lineDistance, 0.0);
            if (std::abs(target - y) > limit) {
                restlayout_detail::moveY(r, voice1 ? -limit : limit);
            } else {
                r->mutldata()->setPosY(rendering::finiteOrZero(target));
            }
            if (restlayout_detail::hangs(r)) {
                updateSymbol(r, r->mutldata());
            }
        }
    }
}

// Per staff and measure with voices, the first full-measure rest in the first chord-rest segment
// is checked against the measure's other staff content.
void RestLayout::checkFullMeasureRestCollisions(System* system, LayoutContext& ctx)
{
    const size_t nstaves = ctx.dom().nstaves();
    const double systemX = system->pagePos().x();
    for (staff_idx_t s = 0; s < nstaves; ++s) {
        for (MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            Measure* measure = static_cast<Measure*>(mb);
            if (!measure->hasVoices(s)) {
                continue;
            }
            Segment* firstCRSeg = measure->first(SegmentType::ChordRest);
            // A measure without a chord-rest segment is skipped.
            ON_ASSERT_FAILED(firstCRSeg) {
                continue;
            }
            Rest* fullMeasureRest = nullptr;
            for (track_idx_t t = s * kVoices; t < s * kVoices + kVoices; ++t) {
                EngravingItem* e = firstCRSeg->element(t);
                if (e && e->isRest() && static_cast<Rest*>(e)->durationType().type() == DurationType::V_MEASURE) {
                    fullMeasureRest = static_cast<Rest*>(e);
                    break;
                }
            }
            if (!fullMeasureRest) {
                continue;
            }
            // Shapes are compared in system coordinates: page x minus the system's x, and the
            // rest's own layout y.
            const Shape restShape = fullMeasureRest->ldata()->shape().translated(
                orva::PointF(fullMeasureRest->pagePos().x() - systemX, fullMeasureRest->ldata()->pos().y()));

            Shape content;
            // Disabled, invisible and time-tick segments add nothing.
            for (Segment* seg = measure->first(); seg; seg = seg->next()) {
                if (!seg->enabled() || !seg->visible() || seg->isTimeTickType()) {
                    continue;
                }
                content.add(seg->staffShape(s).translated(orva::PointF(seg->pagePos().x() - systemX, 0.0)));
            }
            auto& elements = content.elements();
            // Barlines, accidentals and full-measure rests (the rest itself included) do not count
            // as collisions; elements with no item stay.
            elements.erase(std::remove_if(elements.begin(), elements.end(), [](const ShapeElement& e) {
                const EngravingItem* it = e.item();
                if (!it) {
                    return false;
                }
                if (it->isBarLine() || (it->type() == ElementType::ACCIDENTAL)) {
                    return true;
                }
                return it->isRest() && static_cast<const Rest*>(it)->durationType().type() == DurationType::V_MEASURE;
            }), elements.end());
            // The bounding box is recomputed because elements were erased from the list directly.
            content.invalidateBBox();
            if (content.empty()) {
                continue;
            }

            const double sp = fullMeasureRest->spatium();
            const bool voice1 = fullMeasureRest->voice() == 0;
            // Voice 0 looks for content below the rest and other voices for content above, within
            // kMeasureRestSearchHeight spaces.
            const double clearance = voice1 ? restShape.verticalClearance(content, restlayout_detail::kMeasureRestSearchHeight * sp)
                                            : content.verticalClearance(restShape, restlayout_detail::kMeasureRestSearchHeight * sp);
            const double minClearance = restlayout_detail::kMeasureRestClearance * sp;
            if (clearance < minClearance) {
                const Staff* staff = fullMeasureRest->staff();
                const double step = sp * (staff ? staff->lineDistance(fullMeasureRest->tick()) : 1.0);
                if (step > 0.0) {
                    // The shortfall is rounded up to whole line steps. Example: a clearance of 0.2
                    // spaces against the 0.75 required, with a step of 1 space, moves the rest 1
                    // space, up for voice 0 and down otherwise.
                    const double move = step * std::ceil((minClearance - clearance) / step);
                    restlayout_detail::moveY(fullMeasureRest, voice1 ? -move : move);
                    updateSymbol(fullMeasureRest, fullMeasureRest->mutldata());
                }
            }
        }
    }
}
