// Articulations of a chord.
//
// Two passes. The first (layoutArticulations) decides every articulation's side and places the
// small ones that sit close to the note (a single staccato or tenuto) next to the head or the stem
// tip, inside the staff where there is a free space. The second (layoutArticulations2) stacks all
// the others outside the staff, beyond the close ones, and registers everything in the skylines
// and segment shapes. Positions count staff steps of half a (scaled) line distance N; odd steps are
// spaces, so "E x N + h/2" centres a symbol of height h in the space below step E.

#include "autoplace.h"
#include "chordlayout.h"

#include <algorithm>
#include <cmath>

#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "layoutcontext.h"
#include "slurtielayout.h"
#include "tlayout.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace chordlayout_articulations_detail {
// Room an articulation next to the head leaves for a tie there, in staff spaces at the chord's scale; a
// staccato dot is small and needs less.
constexpr double kStaccatoTieRoom = 0.4;
// Used for every close articulation that is not a staccato; both room values are multiplied by the
// staff's spacing K where they are applied.
constexpr double kArticulationTieRoom = 0.6;
// An accent after a staccato outside the staff keeps this much more clear of it (staff spaces).
constexpr double kStaccatoAccentGap = 0.2;
// A chord without a staff places its articulations as on five lines (staff spaces).
constexpr double kArticulationDefaultStaffHeight = 4.0;

// Halves away from zero.
int roundToInt(double v)
{
    // std::lround sends halfway cases away from zero, so 2.5 gives 3 and -2.5 gives -3; the value
    // first passes through finiteOrZero.
    return static_cast<int>(std::lround(rendering::finiteOrZero(v)));
}

// Relative test: the difference times 1e9 may not exceed the smaller magnitude, e.g. 100 and
// 100.00000001 differ by 1e-8, and 1e-8 x 1e9 = 10 <= 100; values near zero fall back to the
// near-zero check on their difference.
bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) * 1e9 <= std::min(std::abs(a), std::abs(b)) || rendering::isNearlyZero(a - b);
}

// stemSideX uses this as the head-alignment point for up-stem chords.
double noteheadCenterX(const Note* note)
{
    // Half the glyph's advance from its left edge: where the font centres the head.
    return note->noteheadCenterX();
}

// Matches the six marcato symbols, above and below, plain or combined with staccato or tenuto.
// layoutArticulations places these above when the anchor is automatic, the staff has no voices and
// the articulation is not an ornament.
bool isMarcato(SymId id)
{
    switch (id) {
    case SymId::articMarcatoAbove:
    case SymId::articMarcatoBelow:
    case SymId::articMarcatoStaccatoAbove:
    case SymId::articMarcatoStaccatoBelow:
    case SymId::articMarcatoTenutoAbove:
    case SymId::articMarcatoTenutoBelow:
        return true;
    default:
        return false;
    }
}

// The stem tip: the hook's box when the chord has a hook, otherwise the stem's; in chord coordinates.
orva::RectF stemTipBox(const Chord* chord)
{
    const EngravingItem* tip = chord->hook() ? static_cast<const EngravingItem*>(chord->hook())
                               : static_cast<const EngravingItem*>(chord->stem());
    // With neither hook nor stem the result is an empty rectangle, so callers read its top and
    // bottom as 0.
    if (!tip) {
        return orva::RectF();
    }
    // The bounding box is in the tip item's own coordinates; adding its position moves it into the
    // chord's.
    return tip->ldata()->bbox().translated(tip->pos());
}

orva::RectF stemBox(const Chord* chord)
{
    const Stem* stem = chord->stem();
    // Unlike stemTipBox, this ignores the hook, so its top or bottom is where the stem itself ends
    // (at a beam when beamed).
    return stem ? stem->ldata()->bbox().translated(stem->pos()) : orva::RectF();
}

// The x that stem-side articulations align to, by the style's alignment (0 stem, 1 head, 2 halfway).
double stemSideX(const Chord* chord, int align)
{
    const Stem* stem = chord->stem();
    const bool up = chord->ldata()->up;
    const Note* base = up ? chord->downNote() : chord->upNote();
    // Without a stem, or without the note the stem starts from, every alignment falls back to the
    // chord's centre.
    if (!stem || !base) {
        return ChordLayout::centerX(chord);
    }
    // For a down stem the stem is at the head's left, so x is measured from the chord's origin; up
    // stems are mirrored below.
    const double halfStem = stem->ldata()->bbox().width() / 2.0;
    const double onHead = up ? noteheadCenterX(chord->downNote()) : ChordLayout::centerX(chord);
    double x = 0.0;
    switch (align) {
    case 0: x = halfStem;
        break;
    case 1: x = onHead;
        break;
    // Any alignment value other than 0 or 1 takes the midpoint between the stem and head
    // positions.
    default: x = (halfStem + onHead) / 2.0;
        break;
    }
    // For an up stem the stem is on the right, so x is counted back from the bottom note's right
    // edge: a right edge of 1.2 and half a stem of 0.06 give x = 1.14.
    if (up) {
        const Note* bottom = chord->downNote();
        x = bottom->bboxRightPos() + bottom->x() - x;
    }
    return x;
}

// A beam or a two-chord tremolo occupies the stem end, so the close articulations at the tip must
// keep clear of it.
bool beamedOrTremolo(const Chord* chord)
{
    return chord->beam() || chord->tremoloTwoChord();
}
}

void ChordLayout::layoutArticulations(Chord* item, LayoutContext& ctx)
{
    // Grace chords are handled first and independently, even when the main chord itself has no
    // articulations.
    for (Chord* grace : item->graceNotes()) {
        layoutArticulations(grace, ctx);
    }
    if (item->articulations().empty()) {
        return;
    }
    const Staff* staff = item->staff();
    const StaffType* st = item->staffType();
    const MStyle& style = ctx.conf().style();
    // Scale of the staff: the small-staff factor for small staves times the user magnification;
    // without a staff type both factors are 1.
    const double m = (st && st->isSmall() ? style.value(Sid::smallStaffMag).toReal() : 1.0) * (st ? st->userMag() : 1.0);
    // The staff's own spacing: the score's space scaled by this staff's size. The chord's spatium
    // already carries that size and must not be scaled twice.
    const double K = style.spatium() * m;
    const double lineDist = st ? st->lineDistance().val() : 1.0;
    // One staff step is half the line distance, e.g. K = 20 and line distance 1 give N = 10, so
    // line k lies at y = 2k x N.
    const double N = K * lineDist / 2.0;
    const double dStem = m * style.valueMM(Sid::propertyDistanceStem);
    const double dHead = m * style.valueMM(Sid::propertyDistanceHead);
    const double dMin = m * style.valueMM(Sid::articulationMinDistance);
    const int lines = st ? st->lines() : 5;
    // The step of the lowest line: 5 lines give step 8, 1 line gives 0.
    const int bottomLine = 2 * lines - 2;
    const bool chordUp = item->ldata()->up;
    const bool hasStem = item->stem() != nullptr;

    // Close articulations keep beside the outer ones on the same side when the style asks.
    const bool census = style.value(Sid::articulationKeepTogether).value<bool>();
    int closeCount = 0;
    bool otherAbove = false;
    bool otherBelow = false;
    // Only visible articulations are counted; closeCount feeds the caps on p in the head-side
    // branches below.
    if (census) {
        for (const Articulation* a : item->articulations()) {
            if (!a->visible()) {
                continue;
            }
            if (a->layoutCloseToNote()) {
                ++closeCount;
            } else if (a->up()) {
                otherAbove = true;
            } else {
                otherBelow = true;
            }
        }
    }

    const Measure* measure = item->measure();
    // Whether other voices share the staff over this chord's duration; with voices, automatic
    // articulations go on the stem side.
    const bool voices = measure && measure->hasVoices(item->vStaffIdx(), item->tick(), item->actualTicks());
    for (Articulation* a : item->articulations()) {
        bool up = true;
        switch (a->anchor()) {
        case ArticulationAnchor::TOP: up = true;
            break;
        case ArticulationAnchor::BOTTOM: up = false;
            break;
        default:
            // With several voices each voice keeps its articulations on its stem side, away from
            // the other voice.
            if (voices) {
                up = chordUp;
            } else if ((a->type() == ElementType::ORNAMENT)) {
                // Ornaments without voices go above for even tracks and below for odd tracks.
                up = item->track() % 2 == 0;
            } else if (chordlayout_articulations_detail::isMarcato(a->symId())) {
                up = true;
            } else {
                // Everything else sits on the head side, opposite the stem.
                up = !chordUp;
            }
            break;
        }
        a->setUp(up);
    }

    const int align = style.value(Sid::articulationStemHAlign).toInt();
    // The last visible close articulation placed; the next one on the same side is stacked beyond
    // it.
    const Articulation* prev = nullptr;
    for (Articulation* a : item->articulations()) {
        // Articulations that are not close to the note are positioned later by
        // layoutArticulations2.
        if (!a->layoutCloseToNote()) {
            continue;
        }
        TLayout::layoutArticulation(a, a->mutldata());
        const bool tieRoom = ChordLayout::leaveSpaceForTie(a);
        const bool up = a->up();
        // The stem side only counts when a stem exists and the articulation faces it; otherwise it
        // sits at the head.
        const bool stemSide = hasStem && up == chordUp;
        const double h = a->ldata()->bbox().height();
        double x = stemSide ? chordlayout_articulations_detail::stemSideX(item, align) : centerX(item);
        double y = 0.0;

        if (up && stemSide) {
            const orva::RectF stemBox = chordlayout_articulations_detail::stemBox(item);
            const orva::RectF tipBox = chordlayout_articulations_detail::stemTipBox(item);
            const double stemTop = stemBox.top();
            const double tipTop = tipBox.top();
            // n is the staff step just above the stem tip: with N = 10 a tip top of 35 gives (35 -
            // 10) / 10 = 2.5, rounded to 3; a tip top of -25 gives -3.5, rounded to -4.
            int n = chordlayout_articulations_detail::roundToInt((tipTop - N) / N);
            // An even positive step is a line, so the symbol moves up one step into the space
            // above; step 0, the top line, stays.
            if (n % 2 == 0 && n > 0) {
                n -= 1;
            }
            bool done = false;
            // Under a beam or tremolo the chosen space must leave dStem below the stem's top;
            // otherwise it moves up two steps, or, from the top space (n = 1), goes just above the
            // staff.
            if (n >= 1 && chordlayout_articulations_detail::beamedOrTremolo(item) && stemTop - n * N < dStem) {
                if (n == 1) {
                    y = -dStem;
                    done = true;
                } else {
                    n -= 2;
                }
            }
            if (!done) {
                // n >= 1 keeps the symbol in a space inside the staff, n = 0 puts it dStem above
                // the top line, and a tip above the staff puts it dStem above the tip.
                y = n >= 1 ? n * N + h / 2.0 : (n == 0 ? -dStem : tipTop - dStem);
            }
        } else if (up) {
            x = centerX(item);
            // p is the top note's step, at most the space below the bottom line.
            int p = std::min(bottomLine + 1, item->upLine());
            if (census && closeCount > 0 && otherAbove) {
                // When outer articulations also sit above, the close ones are kept near the top:
                // with 2 close ones p is capped at 5.
                p = std::min(p, 2 * closeCount + 1);
            }
            if (p >= 2) {
                // With tie room an odd step (a space) is rounded down to the line above it,
                // pushing the symbol one space higher.
                const int q = tieRoom ? (p & ~1) : p;
                // e is the space two steps above the head: p = 5 gives e = 3, p = 4 gives e = 1,
                // and p = 5 with tie room gives q = 4 and e = 1.
                const int e = ((q + 1) & ~1) - 3;
                y = e * N + h / 2.0;
            } else {
                const Note* down = item->downNote();
                // From step 1 upward the head is too close to the top line for a space, so the
                // symbol sits dHead above the head instead; the half head height is taken from the
                // chord's bottom note.
                y = item->upPos() - (down ? down->headHeight() / 2.0 : 0.0) - dHead;
                if (tieRoom) {
                    y -= (a->hasCategory(ArticulationCategory::STACCATO) ? chordlayout_articulations_detail::kStaccatoTieRoom
                                                                         : chordlayout_articulations_detail::kArticulationTieRoom)
                        * K;
                }
            }
        } else if (stemSide) {
            const orva::RectF stemBox = chordlayout_articulations_detail::stemBox(item);
            const orva::RectF tipBox = chordlayout_articulations_detail::stemTipBox(item);
            const double stemBottom = stemBox.bottom();
            const double tipBottom = tipBox.bottom();
            // n is the step just below the stem tip: with N = 10 a tip bottom of 45 gives 55 / 10
            // = 5.5, rounded to 6, which the next line makes the space 7.
            int n = chordlayout_articulations_detail::roundToInt((N + tipBottom) / N);
            const int b = bottomLine;
            if (n % 2 == 0 && n < b) {
                n += 1;
            }
            // As above the staff, a beam or tremolo forces two more steps down when dStem is not
            // cleared, never beyond the bottom line.
            if (chordlayout_articulations_detail::beamedOrTremolo(item) && n < b && n * N - stemBottom < dStem) {
                n = std::min(n + 2, b);
            }
            // Inside the staff the symbol hangs from step n; at the bottom line it goes dStem
            // below it; a tip below the staff puts it dStem below the tip.
            y = n < b ? n * N - h / 2.0 : (n == b ? b * N + dStem : tipBottom + dStem);
        } else {
            x = centerX(item);
            // p is the bottom note's step, at least the space above the top line.
            int p = std::max(item->downLine(), -1);
            if (census && closeCount > 0 && otherBelow) {
                // When outer articulations also sit below, the close ones are kept near the
                // bottom: 5 lines and 2 close ones give p at least 3.
                p = std::max(p, 2 * (lines - closeCount) - 3);
            }
            if (p < bottomLine - 1) {
                // With tie room a note in a space is moved to the line below it, pushing the
                // symbol one space lower.
                const int q = (tieRoom && (p % 2 != 0)) ? p + 1 : p;
                // e is the step two below the head's line: p = 3 gives e = 5, p = 4 gives e = 7,
                // and p = 3 with tie room also gives 7.
                const int e = (q & ~1) + 3;
                y = e * N - h / 2.0;
            } else {
                const Note* down = item->downNote();
                y = item->downPos() + (down ? down->headHeight() / 2.0 : 0.0) + dHead;
                if (tieRoom) {
                    y += (a->hasCategory(ArticulationCategory::STACCATO) ? chordlayout_articulations_detail::kStaccatoTieRoom
                                                                         : chordlayout_articulations_detail::kArticulationTieRoom)
                        * K;
                }
            }
        }

        // A second close articulation on the same side moves a whole space (or K) while still
        // inside the staff, and by the previous symbol's height plus dMin once outside it.
        if (prev && prev->up() == up) {
            const double prevH = prev->ldata()->bbox().height();
            if (up && stemSide) {
                y -= y > 0.0 ? item->spatium() : dMin + prevH;
            } else if (up) {
                y -= item->upLine() > 2 ? item->spatium() : dMin + prevH;
            } else if (stemSide) {
                const double limit = (bottomLine - 1) * N;
                y += (y > limit || chordlayout_articulations_detail::nearlyEqual(y, limit)) ? dMin + prevH : K;
            } else {
                y += item->downLine() >= bottomLine - 2 ? dMin + prevH : K;
            }
        }

        // The symbol's optical centre, not its box origin, is put on x; non-finite coordinates
        // become 0.
        a->mutldata()->setPos(rendering::finiteOrZero(x - a->opticalCenter()), rendering::finiteOrZero(y));
        // Invisible articulations are still positioned but never push later ones.
        if (a->visible()) {
            prev = a;
        }
    }
    (void)staff;
}

void ChordLayout::layoutArticulations2(Chord* item, LayoutContext& ctx, bool layoutOnCrossBeamSide)
{
    // Grace chords never take the cross-beam-side flag and are always laid out fully.
    for (Chord* grace : item->graceNotes()) {
        layoutArticulations2(grace, ctx, false);
    }
    if (item->articulations().empty()) {
        return;
    }
    const MStyle& style = ctx.conf().style();
    const double headX = centerX(item);
    const double stemX
        = item->stem() ? chordlayout_articulations_detail::stemSideX(item, style.value(Sid::articulationStemHAlign).toInt()) : headX;
    // Distances here scale with the chord's own magnification, whereas layoutArticulations scales
    // with the staff type.
    const double m = item->mag();
    const double dMin = m * style.valueMM(Sid::articulationMinDistance);
    const double dStem = m * style.valueMM(Sid::propertyDistanceStem);
    const double dHead = m * style.valueMM(Sid::propertyDistanceHead);
    const double dProp = m * style.valueMM(Sid::propertyDistance);
    const double sp = item->spatium();
    // The limits upper and lower include the staff offset w; positions are converted back by
    // subtracting it.
    const double w = item->staffOffset().y();
    const Staff* staff = item->staff();
    // Without a staff the staff height is taken as four spaces, as on five lines.
    const double staffHeight
        = staff ? staff->staffHeight(item->tick()) : chordlayout_articulations_detail::kArticulationDefaultStaffHeight * sp;
    const bool up = item->ldata()->up;

    const Note* topNote = item->upNote();
    const double halfHead = topNote ? topNote->headHeight() / 2.0 : 0.0;
    double top = item->upPos() - halfHead;
    // Chord extent from the outer heads; the half head height is always taken from the top note.
    double bottom = item->downPos() + halfHead;
    // On the stem side the stem tip, or the hook, replaces the head as the extreme.
    if (item->stem()) {
        const orva::RectF tip = chordlayout_articulations_detail::stemTipBox(item);
        if (up) {
            top = tip.top();
        } else {
            bottom = tip.bottom();
        }
    }
    // The starting limits keep dStem from a stem tip and dHead from a head.
    double upper = w + top - (up ? dStem : dHead);
    double lower = w + bottom + (up ? dHead : dStem);

    // In the cross-beam pass only articulations marked as on the cross-beam side are handled; in
    // the normal pass all are.
    auto onSide = [layoutOnCrossBeamSide](const Articulation* a) {
        return !layoutOnCrossBeamSide || a->isOnCrossBeamSide();
    };
    // Assigns rather than taking a minimum or maximum, so on each side the limit ends up just past
    // the last close articulation pushed; the user offset is included.
    auto pushLimits = [&](const Articulation* a) {
        const double ay = a->ldata()->pos().y() + a->offset().y();
        const double ah = a->ldata()->bbox().height();
        if (a->up()) {
            upper = w + ay - ah - dMin;
        } else {
            lower = w + ay + ah + dMin;
        }
    };
    for (const Articulation* a : item->articulations()) {
        if (a->visible() && a->layoutCloseToNote() && a->anchor() == ArticulationAnchor::AUTO && onSide(a)) {
            pushLimits(a);
        }
    }
    // This pass covers every visible close articulation, including the automatic ones of the pass
    // above, in list order.
    for (const Articulation* a : item->articulations()) {
        if (a->visible() && a->layoutCloseToNote() && onSide(a)) {
            pushLimits(a);
        }
    }
    // Outer articulations never enter the staff.
    upper = std::min(upper, w - dProp);
    // Even above a very low chord the outer stack starts dProp outside the staff's top or bottom
    // line.
    lower = std::max(lower, w + staffHeight + dProp);

    // The staccato just before the current articulation in list order; any other articulation
    // clears it.
    const Articulation* staccato = nullptr;
    for (Articulation* a : item->articulations()) {
        // Laissez vibrer articulations are skipped entirely here and do not clear the staccato
        // being tracked.
        if (!onSide(a) || a->hasCategory(ArticulationCategory::LAISSEZ_VIBRER)) {
            continue;
        }
        double g = 0.0;
        if (a->hasCategory(ArticulationCategory::STACCATO)) {
            staccato = a;
        } else if (a->hasCategory(ArticulationCategory::ACCENT) && staccato) {
            // The extra gap applies only when the accent is on the staccato's side and that
            // staccato lies on or outside a staff edge.
            if (staccato->up() == a->up()) {
                const double sy = staccato->ldata()->pos().y() + staccato->offset().y();
                const bool outside = sy < 0.0 || chordlayout_articulations_detail::nearlyEqual(sy, 0.0) || sy > staffHeight
                    || chordlayout_articulations_detail::nearlyEqual(sy, staffHeight);
                g = outside ? chordlayout_articulations_detail::kStaccatoAccentGap * sp : 0.0;
            }
            staccato = nullptr;
        } else {
            staccato = nullptr;
        }

        // Close articulations keep the position set by layoutArticulations; only the outer ones
        // are placed here.
        if (!a->layoutCloseToNote()) {
            // Through the item dispatch: an ornament lays out the accidentals of its upper and
            // lower notes too, and its shape takes them in.
            TLayout::layoutItem(a, ctx);
            const double h = a->ldata()->bbox().height();
            double x = 0.0;
            double y = 0.0;
            if (a->up()) {
                // Basic articulations on the stem side align to the stem position; all others
                // centre on the head.
                x = (up && a->isBasicArticulation()) ? stemX : headX;
                y = upper + g - w;
                if (a->visible()) {
                    // The next articulation above starts this one's height plus dMin higher;
                    // invisible ones leave the limit as it is.
                    upper = w + y - h - dMin;
                }
            } else {
                x = (!up && a->isBasicArticulation()) ? stemX : headX;
                y = lower - g - w;
                if (a->visible()) {
                    lower = w + y + h + dMin;
                }
            }
            a->mutldata()->setPos(rendering::finiteOrZero(x - a->opticalCenter()), rendering::finiteOrZero(y));
        }

        // The cross-beam pass only repositions; skylines and segment shapes are filled in the
        // normal pass alone.
        if (layoutOnCrossBeamSide) {
            continue;
        }
        // The close ones sit where the staff leaves room and only enter the skyline; the outer
        // ones are stacked beyond them but must still clear what the system placed before
        // (ties, beams, other voices), so they are autoplaced against it.
        if (a->layoutCloseToNote()) {
            const Measure* measure = a->measure();
            System* system = measure ? measure->system() : nullptr;
            if (system) {
                if (SysStaff* ss = system->staff(a->vStaffIdx())) {
                    // The shape enters the system staff's skyline in system coordinates, including
                    // the cross-staff offset.
                    ss->skyline().add(a->ldata()->shape().translated(a->systemPos() + item->staffOffset()));
                }
            }
        } else {
            Autoplace::autoplaceSegmentElement(a, a->mutldata(), a->up(), true);
        }
        // Only visible, autoplaced and drawn articulations join the segment's staff shape, in
        // segment coordinates.
        if (a->visible() && a->autoplace() && !a->ldata()->isSkipDraw()) {
            if (Segment* seg = item->segment()) {
                seg->staffShape(item->vStaffIdx()).add(
                    a->ldata()->shape().translated(a->pos() + item->pos() + item->staffOffset()));
            }
        }
    }
}

void ChordLayout::checkStartEndSlurs(Chord* chord, LayoutContext& ctx)
{
    // All four flags are reset first so a slur removed since the last layout leaves none set.
    chord->setStartsSlurAbove(false);
    chord->setStartsSlurBelow(false);
    chord->setEndsSlurAbove(false);
    chord->setEndsSlurBelow(false);
    // Hammer-on/pull-off and tapping half slurs count as slurs for these flags.
    auto isSlurKind = [](const Spanner* sp) {
        return (sp->type() == ElementType::SLUR) || (sp->type() == ElementType::HAMMER_ON_PULL_OFF) || (sp->type() == ElementType::TAPPING_HALF_SLUR);
    };
    for (Spanner* sp : chord->startingSpanners()) {
        if (!isSlurKind(sp)) {
            continue;
        }
        Slur* slur = static_cast<Slur*>(sp);
        // The direction of a starting slur is decided here; the ending loop only reads the
        // direction left on the slur.
        SlurTieLayout::computeUp(slur, ctx);
        if (slur->up()) {
            chord->setStartsSlurAbove(true);
        } else {
            chord->setStartsSlurBelow(true);
        }
        if (Chord* end = slur->endChord()) {
            // Registering the slur with its end chord lets that chord's own call see it as ending
            // and set its flags, provided that chord is processed later.
            end->endingSpanners().insert(slur);
        }
    }
    for (Spanner* sp : chord->endingSpanners()) {
        if (!isSlurKind(sp)) {
            continue;
        }
        if (static_cast<Slur*>(sp)->up()) {
            chord->setEndsSlurAbove(true);
        } else {
            chord->setEndsSlurBelow(true);
        }
    }
}

void ChordLayout::updateLineAttachPoints(Chord* chord, bool isFirstInMeasure, LayoutContext& ctx)
{
    const Measure* measure = chord->measure();
    System* system = measure ? measure->system() : nullptr;
    if (chord->endsNoteAnchoredLine()) {
        const StaffType* st = chord->staffType();
        const bool tab = st && st->isTabStaff();
        for (Note* note : chord->notes()) {
            // Laying a line out may not change the note's list, but copy the few pointers to be safe.
            for (Spanner* sp : std::vector<Spanner*>(note->spannerBack())) {
                switch (sp->type()) {
                case ElementType::GUITAR_BEND: {
                    GuitarBend* bend = static_cast<GuitarBend*>(sp);
                    // Tablature dives belong to the system's bend pass.
                    if (!(bend->isDive() && tab)) {
                        TLayout::layoutGuitarBend(bend, ctx, nullptr);
                    }
                    break;
                }
                case ElementType::NOTELINE:
                    TLayout::layoutNoteLine(static_cast<NoteLine*>(sp), ctx);
                    break;
                case ElementType::GLISSANDO:
                    TLayout::layoutGlissando(static_cast<Glissando*>(sp), ctx);
                    break;
                default:
                    break;
                }
            }
        }
    }
    if (isFirstInMeasure) {
        for (Note* note : chord->notes()) {
            Tie* tieBack = note->tieBack();
            if (!tieBack) {
                continue;
            }
            const Note* start = tieBack->startNote();
            const bool sameMeasure = start && start->findMeasure() == measure;
            // A back tie is laid out here only in a measure's first chord, and only when it is
            // partial or starts in another measure.
            if ((tieBack->type() == ElementType::PARTIAL_TIE) || !sameMeasure) {
                SlurTieLayout::layoutTieBack(tieBack, system, ctx);
            }
        }
    }
    for (Note* note : chord->notes()) {
        Tie* tieFor = note->tieFor();
        if (!tieFor) {
            continue;
        }
        // Partial forward ties have no end note and are always laid out from their start.
        if ((tieFor->type() == ElementType::PARTIAL_TIE)) {
            SlurTieLayout::layoutTieFor(tieFor, system);
            continue;
        }
        const Note* end = tieFor->endNote();
        if (!end) {
            continue;
        }
        const Measure* endMeasure = end->findMeasure();
        // A forward tie is laid out here when it ends in the same measure or in another system; a
        // tie into a later measure of the same system, or one whose end note has no measure, is
        // left out.
        if (endMeasure == measure || (endMeasure && endMeasure->system() != system)) {
            SlurTieLayout::layoutTieFor(tieFor, system);
        }
    }
    // Laissez vibrer ties of the chord are laid out last, after the ties of its notes.
    SlurTieLayout::layoutLaissezVibChord(chord, ctx);
}

void ChordLayout::clearLineAttachPoints(Measure* measure)
{
    // Walks every chord-rest segment of the measure; rests and empty tracks are skipped below.
    for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (EngravingItem* e : s->elist()) {
            if (!e || !e->isChord()) {
                continue;
            }
            Chord* chord = static_cast<Chord*>(e);
            for (Note* note : chord->notes()) {
                note->clearLineAttachPoints();
            }
            for (Chord* grace : chord->graceNotes()) {
                for (Note* note : grace->notes()) {
                    note->clearLineAttachPoints();
                }
            }
        }
    }
}

void ChordLayout::addLineAttachPoints(Spanner* spanner)
{
    EngravingItem* startItem = spanner->startElement();
    EngravingItem* endItem = spanner->endElement();
    // Only lines running from a note to a note, with at least one laid-out segment, get attach
    // points.
    if (!startItem || !endItem || !startItem->isNote() || !endItem->isNote() || spanner->spannerSegments().empty()) {
        return;
    }
    const SpannerSegment* first = spanner->frontSegment();
    const SpannerSegment* last = spanner->backSegment();
    const double startX = first->ldata()->pos().x();
    // The end point is the back segment's x plus the x of its second point, so it lies where that
    // segment stops; both points use y = 0.
    const double endX = last->ldata()->pos().x() + last->pos2().x();
    // The flag marks the start note's point as the line's start and the end note's point as its
    // end.
    static_cast<Note*>(startItem)->addLineAttachPoint(orva::PointF(startX, 0.0), spanner, true);
    static_cast<Note*>(endItem)->addLineAttachPoint(orva::PointF(endX, 0.0), spanner, false);
}
