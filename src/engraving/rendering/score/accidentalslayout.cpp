// Accidental stacking.
//
// All accidentals of one staff in one chord-rest segment form one stack of columns left of the
// note heads:
//
//        col 2  col 1  col 0 | heads
//          b             #   |  o
//                 n          | o
//          b             #   |  o
//
// The run goes: collect (dropping unisons of the same sign) -> sort top-down -> cut into
// sub-chords (runs that are close enough on the staff to interfere) -> per sub-chord, order the
// accidentals (priority groups, then standard/compact ordering) and stack them one by one, each as
// close to the chord as the ones stacked before allow -> align accidentals that belong together
// vertically. The order decides the columns; the stacking only pushes left, never right.
//
// Invariants: an accidental's x is written relative to its note (and chord), all distances are
// computed in segment coordinates; every result lives in the accidental's layout data.

#include "accidentalslayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/stem.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/style.h"

#include "layoutcontext.h"
#include "tlayout_notes.h"

#include "global/log.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace accidentalslayout_detail {
// At most this many passes to clear an accidental of the ones already stacked.
constexpr int kMaxClearingPasses = 50;
// A sharp may tuck over a ledger line this far below its note (staff spaces) without padding.
constexpr double kSharpLedgerReach = 1.1;
// Accidentals exactly one padding apart do not collide: the test area stops just short of it.
constexpr double kPaddingTouchRatio = 0.999;
// Equal accidentals an octave apart line up in one column only when they stand closer than this.
constexpr double kOctaveColumnReach = 2.0;

using AccidentalGroups = std::vector<std::vector<Accidental*> >;

// The layout position plus the user offset along x. A value that is not finite becomes zero, so
// one bad coordinate cannot move every accidental stacked against it.
double itemX(const EngravingItem* item)
{
    return rendering::finiteOrZero(item->ldata()->pos().x() + item->offset().x());
}

// The same sum along y; callers use it to place an accidental's shape at its note's height.
double itemY(const EngravingItem* item)
{
    return rendering::finiteOrZero(item->ldata()->pos().y() + item->offset().y());
}

// The staff line of the accidental's note. The ordering code treats a smaller line as higher on
// the staff: sortTopDown puts it first, and findAndInsertOctave calls it above. Line differences
// give the intervals used below: 1 a second, 3 a fourth, 5 a sixth, multiples of 7 an octave.
int lineOf(const Accidental* a)
{
    return a->line();
}

// The accidental's scale from its layout data, set by computeMag before layoutAccidental runs; the
// paddings below are scaled by the mean of two items' scales.
double magOf(const Accidental* a)
{
    return a->ldata()->mag();
}

// The right edge of a rectangle, with a non-finite sum read as zero.
double rectRight(const orva::RectF& r)
{
    return rendering::finiteOrZero(r.x() + r.width());
}

// The bottom edge (y plus height), guarded the same way.
double rectBottom(const orva::RectF& r)
{
    return rendering::finiteOrZero(r.y() + r.height());
}

// A relative comparison with a tolerance of one part in a billion of the smaller magnitude. For
// example, 1.0 and 1.0000000005 count as equal, while zero equals only zero, since the right side
// is then zero.
bool relativelyEqual(double a, double b)
{
    return std::abs(a - b) * 1e9 <= std::min(std::abs(a), std::abs(b));
}

// x of the note within its chord plus the chord's x, whatever the chord kind.
double noteXInSegment(const Accidental* a)
{
    const Note* n = a->note();
    // Without a note the x is zero. Unlike xPosRelativeToSegment, this adds the chord's x even for
    // chords that keep their accidentals close and leaves out the accidental's own x, so it
    // compares where the notes stand, not where the signs stand.
    if (!n) {
        return 0.0;
    }
    double x = itemX(n);
    if (const Chord* c = n->chord()) {
        x += itemX(c);
    }
    return x;
}

// Adds every element of the shape, moved by the offset, without an intermediate copy.
void addTranslated(Shape& target, const Shape& source, const orva::PointF& offset)
{
    for (const ShapeElement& e : source.elements()) {
        // Each element is translated on its own copy, so the source shape is left as it was.
        ShapeElement moved = e;
        moved.translate(offset);
        target.add(moved);
    }
}

// A linear search by pointer identity.
bool contains(const std::vector<Accidental*>& list, const Accidental* a)
{
    return std::find(list.begin(), list.end(), a) != list.end();
}

// Halves away from zero.
long roundToLong(double v)
{
    // std::lround is unspecified for NaN and infinities, so the value is made finite first; 2.5
    // rounds to 3 and -2.5 to -3.
    return std::lround(rendering::finiteOrZero(v));
}

// Only the single and double flat count; the padding and fourth rules below treat these two alike.
bool isFlatLike(AccidentalType t)
{
    return t == AccidentalType::FLAT || t == AccidentalType::FLAT2;
}

// Merges groups that hold accidentals an octave apart: the later group is appended to the earlier.
// Returns whether anything was merged.
bool mergeGroupsWithOctaves(AccidentalGroups& groups)
{
    // Each pass of the while loop merges at most one pair and then rescans from the start, because
    // the erase shifts every later index. It ends when a full scan finds no accidental with an
    // octave partner in a later group. Members are appended, not re-sorted, so a caller that needs
    // top-down order sorts afterwards. Example: groups {A}, {B}, {C}, where C is an octave of A,
    // become {A, C}, {B}.
    bool mergedAny = false;
    while (groups.size() > 1) {
        bool found = false;
        for (size_t i = 0; i < groups.size() && !found; ++i) {
            for (size_t j = i + 1; j < groups.size() && !found; ++j) {
                for (const Accidental* a : groups[i]) {
                    // The octaves lists come from findOctavesAndSeconds, which must have run on
                    // these accidentals first.
                    for (Accidental* o : a->ldata()->octaves) {
                        if (contains(groups[j], o)) {
                            found = true;
                            break;
                        }
                    }
                    if (found) {
                        break;
                    }
                }
                if (found) {
                    groups[i].insert(groups[i].end(), groups[j].begin(), groups[j].end());
                    // found is already set, so both inner loops stop before j is used again after
                    // this erase.
                    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
                }
            }
        }
        if (!found) {
            break;
        }
        mergedAny = true;
    }
    return mergedAny;
}
}

// ---------------------------------------------------------------------------------------------
// Context

AccidentalsLayoutContext::AccidentalsLayoutContext(std::vector<Accidental*>&& accs, std::vector<Chord*>&& chs)
    : accidentals(std::move(accs)), chords(std::move(chs))
{
    // Sorting here means every later step (sub-chord splitting, ordering and both alignment
    // passes) sees the accidentals top-down. splitIntoSubChords compares each accidental only with
    // its predecessor and depends on that order.
    AccidentalsLayout::sortTopDown(accidentals);
    stackedAccidentals.reserve(accidentals.size());
    // Four shape elements per accidental is a capacity guess only; more are allowed.
    accidentalsShape.elements().reserve(4 * accidentals.size());
    subChords.reserve(2);
    // Runs after the accidentals are moved in, since the spatium is read from the first of them.
    initConstants();
}

void AccidentalsLayoutContext::initConstants()
{
    // With no accidentals the spatium, and so every padding derived from it, is zero. Each
    // constant is a fraction of the spatium: at a spatium of 2.0, displacementGap is 1.0,
    // verticalSetTolerance is 1.5 and fourthKerning is -0.3.
    spatium = accidentals.empty() ? 0.0 : accidentals.front()->spatium();
    const double sp = spatium;
    xVerticalPadding = 0.15 * sp;
    xVerticalPaddingBetweenSharps = 0.05 * sp;
    verticalClearanceTolerance = 0.1 * sp;
    additionalPaddingForVerticalsValue = 0.1 * sp;
    displacementGap = 0.5 * sp;
    verticalSetTolerance = 0.75 * sp;
    ledgerLineKerning = 0.1 * sp;
    flatBeforeLowerNotePadding = 0.15 * sp;
    // Negative because kerningOfFourth adds it to the distance that just clears the other sign, so
    // the two flats of a fourth overlap horizontally by this much instead of touching.
    fourthKerning = -0.15 * sp;
    fourthKerningWithNatural = -0.05 * sp;
}

// ---------------------------------------------------------------------------------------------
// Entry and collection

void AccidentalsLayout::layoutAccidentals(const std::vector<Chord*>& chords, LayoutContext& ctx)
{
    // stackable accidentals go through the stacking run. redundant ones repeat a sign already
    // stackable. unstacked ones are invisible, not autoplaced or not drawn, and are placed without
    // regard to the others.
    std::vector<Accidental*> stackable;
    std::vector<Accidental*> redundant;
    std::vector<Accidental*> unstacked;
    collectAccidentals(chords, stackable, redundant, unstacked);

    // Out of the stack: the right edge stands at the chord's reference x.
    for (Accidental* acc : unstacked) {
        // The scale is computed before layout, so layoutAccidental builds the bbox at the right
        // size.
        acc->computeMag();
        TLayout::layoutAccidental(acc, acc->mutldata(), ctx.conf());
        const Note* n = acc->note();
        const double noteX = n ? accidentalslayout_detail::itemX(n) : 0.0;
        // Example, with a bbox starting at 0: a width of 1.2 and a note x of 0.5 give a position
        // of -1.7 relative to the note, so once the note's x is added back the sign spans -1.2 to
        // 0.
        acc->mutldata()->setPos(rendering::finiteOrZero(-acc->ldata()->bbox().width() - noteX), 0.0);
    }

    // An accidental is redundant only when a stackable one of the same type and line exists. An
    // empty stackable list therefore also means an empty redundant list, and returning here skips
    // nothing.
    if (stackable.empty()) {
        return;
    }

    // A second sign of the same type on the same line is drawn once.
    for (Accidental* acc : redundant) {
        // A zero position and an empty bbox leave the duplicate taking no room; it is in neither
        // the stack nor any shape.
        acc->mutldata()->setPos(0.0, 0.0);
        acc->mutldata()->setBbox(orva::RectF(0.0, 0.0, 0.0, 0.0));
    }

    for (Accidental* acc : stackable) {
        // The reset drops any x from an earlier run, which would otherwise enter
        // xPosRelativeToSegment and the ordering before this accidental is stacked. computeMag
        // precedes layout so the bbox has the right scale.
        acc->mutldata()->setPos(0.0, 0.0);
        acc->computeMag();
        TLayout::layoutAccidental(acc, acc->mutldata(), ctx.conf());
    }

    // The context takes its vectors by rvalue while the caller's list is const, hence the copy.
    // stackable is moved from and must not be read after this.
    std::vector<Chord*> chordsCopy = chords;
    AccidentalsLayoutContext actx(std::move(stackable), std::move(chordsCopy));
    const MStyle& style = ctx.conf().style();
    // The style switches are set after construction, since initConstants does not read them, and
    // before doAccidentalPlacement, which does.
    actx.orderFollowsNoteDisplacement = style.value(Sid::accidentalOrderFollowsNoteDisplacement).value<bool>();
    actx.alignOctavesAcrossSubChords = style.value(Sid::alignAccidentalOctavesAcrossSubChords).value<bool>();
    actx.keepSecondsTogether = style.value(Sid::keepAccidentalSecondsTogether).value<bool>();
    actx.alignOffsetOctaves = style.value(Sid::alignOffsetOctaveAccidentals).value<bool>();
    // front() is valid because stackable was checked to be non-empty above.
    actx.accidentalDistance = actx.accidentals.front()->style().valueMM(Sid::accidentalDistance);
    // computePadding answers zero padding when this pointer is null.
    actx.paddingTable = &ctx.dom().paddingTable();

    doAccidentalPlacement(actx);
}

// The redundancy test comes first and compares only with accidentals already stackable. Example:
// if the first of two equal signs on one line is invisible, it goes to unstacked; the second then
// finds no match among the stackable ones and, if visible, is stacked itself.
void AccidentalsLayout::collectAccidentals(std::vector<Chord*> chords, std::vector<Accidental*>& stackable,
                                           std::vector<Accidental*>& redundant, std::vector<Accidental*>& unstacked)
{
    for (const Chord* chord : chords) {
        if (!chord) {
            continue;
        }
        for (const Note* note : chord->notes()) {
            Accidental* acc = note->accidental();
            if (!acc) {
                continue;
            }
            if (accidentalIsRedundant(acc, stackable)) {
                redundant.push_back(acc);
            } else if (!acc->visible() || !acc->autoplace() || acc->ldata()->isSkipDraw()) {
                unstacked.push_back(acc);
            } else {
                stackable.push_back(acc);
            }
        }
    }
}

// A linear scan, so collection cost grows with the square of the accidental count. Any earlier
// stackable sign with the same type and line makes acc redundant.
bool AccidentalsLayout::accidentalIsRedundant(const Accidental* acc, const std::vector<Accidental*>& list)
{
    for (const Accidental* other : list) {
        if (other->accidentalType() == acc->accidentalType() && other->line() == acc->line()) {
            return true;
        }
    }
    return false;
}

// Sorts by ascending line first. On a tie, the accidental whose note stands further right in the
// segment comes first. The sort is stable, so fully equal keys keep their collection order.
void AccidentalsLayout::sortTopDown(std::vector<Accidental*>& accidentals)
{
    std::stable_sort(accidentals.begin(), accidentals.end(), [](const Accidental* a, const Accidental* b) {
        const int la = accidentalslayout_detail::lineOf(a);
        const int lb = accidentalslayout_detail::lineOf(b);
        if (la != lb) {
            return la < lb;
        }
        return accidentalslayout_detail::noteXInSegment(a) > accidentalslayout_detail::noteXInSegment(b);
    });
}

// For trill cue notes and after-grace chords, the chord's own x is left out of the segment
// coordinates below and out of createChordsShape, so their accidentals are placed relative to the
// chord itself.
bool AccidentalsLayout::keepAccidentalsCloseToChord(const Chord* chord)
{
    return chord && (chord->isTrillCueNote() || chord->isGraceAfter());
}

// Sums the accidental's, the note's and (unless kept close) the chord's x.
// setXposRelativeToSegment is its inverse, so a value written there reads back unchanged.
double AccidentalsLayout::xPosRelativeToSegment(const Accidental* acc)
{
    double x = accidentalslayout_detail::itemX(acc);
    const Note* note = acc->note();
    if (!note) {
        return x;
    }
    x += accidentalslayout_detail::itemX(note);
    const Chord* chord = note->chord();
    if (chord && !keepAccidentalsCloseToChord(chord)) {
        x += accidentalslayout_detail::itemX(chord);
    }
    return x;
}

void AccidentalsLayout::setXposRelativeToSegment(Accidental* acc, double x)
{
    // Example, with no user offsets: a note x of 0.4, a chord x of 2.0 and a target of -1.5 store
    // -3.9 on the accidental, and xPosRelativeToSegment then gives -3.9 + 0.4 + 2.0 = -1.5.
    const Note* note = acc->note();
    double local = x;
    if (note) {
        local -= accidentalslayout_detail::itemX(note);
        const Chord* chord = note->chord();
        if (chord && !keepAccidentalsCloseToChord(chord)) {
            local -= accidentalslayout_detail::itemX(chord);
        }
    }
    acc->mutldata()->setPosX(rendering::finiteOrZero(local));
}

// ---------------------------------------------------------------------------------------------
// The run

void AccidentalsLayout::doAccidentalPlacement(AccidentalsLayoutContext& ctx)
{
    // The order of these steps is required. The distances need chordsShape. The octave and second
    // lists must exist before splitting, since the octave merge reads them, and before ordering.
    // Columns must be final before vertical alignment reads them.
    createChordsShape(ctx);
    findOctavesAndSeconds(ctx);
    splitIntoSubChords(ctx);
    // Later sub-chords stack against the accidentals of earlier ones (one shared group shape).
    for (std::vector<Accidental*>& subChord : ctx.subChords) {
        layoutSubChord(subChord, ctx);
    }
    verticallyAlignAccidentals(ctx);
}

void AccidentalsLayout::layoutSubChord(std::vector<Accidental*>& subChord, AccidentalsLayoutContext& ctx)
{
    // The ordering rewrites subChord in place, and stacking then follows it. Later accidentals are
    // pushed left only where they meet the ones stacked before them.
    computeOrdering(subChord, ctx);
    for (Accidental* acc : subChord) {
        stackAccidental(acc, ctx);
    }
}

void AccidentalsLayout::createChordsShape(AccidentalsLayoutContext& ctx)
{
    ctx.chordsShape.clear();
    // A capacity estimate: one element per ledger line, four per note and one for the stem.
    size_t expected = 0;
    for (const Chord* chord : ctx.chords) {
        if (chord) {
            expected += chord->ledgerLines().size() + 4 * chord->notes().size() + 1;
        }
    }
    ctx.chordsShape.elements().reserve(expected);
    // Without an engraving font the noteheads are left out, but ledger lines and stems still enter
    // the shape.
    const bool hasFont = !ctx.accidentals.empty() && ctx.accidentals.front()->score()
                         && ctx.accidentals.front()->score()->engravingFont();
    for (const Chord* chord : ctx.chords) {
        if (!chord) {
            continue;
        }
        // Matches xPosRelativeToSegment: chords that keep their accidentals close contribute no
        // chord offset, so both shapes share one frame.
        const orva::PointF chordOffset = keepAccidentalsCloseToChord(chord)
            ? orva::PointF()
            : orva::PointF(accidentalslayout_detail::itemX(chord), accidentalslayout_detail::itemY(chord));
        for (const LedgerLine* ll : chord->ledgerLines()) {
            accidentalslayout_detail::addTranslated(
                ctx.chordsShape, ll->ldata()->storedShape(),
                chordOffset + orva::PointF(accidentalslayout_detail::itemX(ll), accidentalslayout_detail::itemY(ll)));
        }
        for (const Note* note : chord->notes()) {
            // hasFont is the same for every note, so this break skips all noteheads of the chord
            // at once.
            if (!hasFont) {
                break;
            }
            SymId sym = note->ldata()->cachedNoteheadSym;
            // A notehead symbol not cached by earlier layout falls back to the note's head.
            if (sym == SymId::noSym) {
                sym = note->noteHead();
            }
            accidentalslayout_detail::addTranslated(
                ctx.chordsShape, note->symShapeWithCutouts(sym),
                chordOffset + orva::PointF(accidentalslayout_detail::itemX(note), accidentalslayout_detail::itemY(note)));
        }
        const Stem* stem = chord->stem();
        // Only a stem that is visible, autoplaced and drawn is an obstacle.
        if (stem && stem->visible() && stem->autoplace() && !stem->ldata()->isSkipDraw()) {
            accidentalslayout_detail::addTranslated(
                ctx.chordsShape, stem->ldata()->storedShape(),
                chordOffset + orva::PointF(accidentalslayout_detail::itemX(stem), accidentalslayout_detail::itemY(stem)));
        }
    }
}

bool AccidentalsLayout::isOctave(const Accidental* a, const Accidental* b)
{
    // Requires the same type and a line distance that is a multiple of seven, so two octaves apart
    // (14 lines) also counts. A distance of zero cannot occur among the stacked accidentals,
    // because collection drops such duplicates.
    return a->accidentalType() == b->accidentalType()
        && std::abs(accidentalslayout_detail::lineOf(b) - accidentalslayout_detail::lineOf(a)) % 7 == 0;
}

void AccidentalsLayout::findOctavesAndSeconds(AccidentalsLayoutContext& ctx)
{
    // Both relations are symmetric, so every octave or second is listed on both members. The lists
    // are cleared first, so a repeated run does not duplicate entries.
    for (Accidental* a : ctx.accidentals) {
        Accidental::LayoutData* ld = a->mutldata();
        ld->octaves.clear();
        ld->seconds.clear();
        for (Accidental* b : ctx.accidentals) {
            if (a == b) {
                continue;
            }
            if (isOctave(a, b)) {
                ld->octaves.push_back(b);
            } else if (std::abs(accidentalslayout_detail::lineOf(a) - accidentalslayout_detail::lineOf(b)) == 1) {
                ld->seconds.push_back(b);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sub-chords and vertical sets

void AccidentalsLayout::splitIntoSubChords(AccidentalsLayoutContext& ctx)
{
    ctx.subChords.clear();
    // With no accidentals the count is zero and nothing is split.
    if (ctx.accidentals.empty()) {
        ctx.subChordCount = 0;
        return;
    }
    ctx.subChords.push_back({ ctx.accidentals.front() });
    for (size_t i = 1; i < ctx.accidentals.size(); ++i) {
        const Accidental* prev = ctx.accidentals[i - 1];
        Accidental* cur = ctx.accidentals[i];
        // A seventh or wider with nothing between: the two cannot interfere.
        if (accidentalslayout_detail::lineOf(cur) - accidentalslayout_detail::lineOf(prev) < 6) {
            ctx.subChords.back().push_back(cur);
        } else {
            ctx.subChords.push_back({ cur });
        }
    }
    // subChordCount is taken after small neighbours merge but before the octave merge, so
    // determineStackingOrder sees the count without that merge.
    mergeAdjacentSubGroupsIfTooSmall(ctx);
    ctx.subChordCount = static_cast<unsigned>(ctx.subChords.size());
    if (ctx.alignOctavesAcrossSubChords) {
        mergeSubGroupsWithOctavesAcross(ctx);
    }
}

void AccidentalsLayout::mergeAdjacentSubGroupsIfTooSmall(AccidentalsLayoutContext& ctx)
{
    accidentalslayout_detail::AccidentalGroups& groups = ctx.subChords;
    // Two neighbours merge when together they hold at most three accidentals and the next group's
    // first note has an x no larger than displacementGap. After a merge the scan goes on from the
    // group that followed, so the merged group meets its new neighbour only in the next pass;
    // passes repeat until none merges. Example: sizes 1, 2, 1 with undisplaced notes give 3, 1
    // after the first pass, and the next pass stops because 3 + 1 exceeds 3.
    while (groups.size() > 1) {
        bool merged = false;
        for (size_t i = 0; i + 1 < groups.size(); ++i) {
            std::vector<Accidental*>& cur = groups[i];
            std::vector<Accidental*>& next = groups[i + 1];
            const Note* note = next.front()->note();
            const double x = note ? accidentalslayout_detail::itemX(note) : 0.0;
            if (cur.size() + next.size() <= 3 && x <= ctx.displacementGap) {
                cur.insert(cur.end(), next.begin(), next.end());
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i + 1));
                merged = true;
            }
        }
        if (!merged) {
            break;
        }
    }
}

void AccidentalsLayout::mergeSubGroupsWithOctavesAcross(AccidentalsLayoutContext& ctx)
{
    // Members are not re-sorted after this merge.
    accidentalslayout_detail::mergeGroupsWithOctaves(ctx.subChords);
}

void AccidentalsLayout::verticallyAlignAccidentals(AccidentalsLayoutContext& ctx)
{
    // Builds sets of accidentals that will share one right edge, in two passes, then aligns them
    // column by column. alreadyInSet keeps each accidental in at most one set.
    std::set<const Accidental*> alreadyInSet;
    // Keyed by the set's first member in top-down order; an ordered map keeps runs repeatable.
    std::vector<std::vector<Accidental*> > sets;

    // Finds the set whose first member is first, or appends an empty set that the caller fills
    // with first and then b.
    auto setOf = [&sets](Accidental* first) -> std::vector<Accidental*>& {
        for (std::vector<Accidental*>& s : sets) {
            if (!s.empty() && s.front() == first) {
                return s;
            }
        }
        sets.emplace_back();
        return sets.back();
    };

    // First pass, within each sub-chord: equal signs an octave (or a multiple of one) apart whose
    // x differ by less than two spaces.
    if (ctx.alignOffsetOctaves) {
        for (const std::vector<Accidental*>& subChord : ctx.subChords) {
            for (size_t i = 0; i < subChord.size(); ++i) {
                Accidental* a = subChord[i];
                if (alreadyInSet.count(a)) {
                    continue;
                }
                const double xA = xPosRelativeToSegment(a);
                for (size_t j = i + 1; j < subChord.size(); ++j) {
                    Accidental* b = subChord[j];
                    if (b->accidentalType() != a->accidentalType()
                        || std::abs(accidentalslayout_detail::lineOf(b) - accidentalslayout_detail::lineOf(a)) % 7 != 0
                        || alreadyInSet.count(b)
                        || std::abs(xA - xPosRelativeToSegment(b)) >= accidentalslayout_detail::kOctaveColumnReach * ctx.spatium) {
                        continue;
                    }
                    std::vector<Accidental*>& s = setOf(a);
                    if (s.empty()) {
                        s.push_back(a);
                    }
                    s.push_back(b);
                    alreadyInSet.insert(a);
                    alreadyInSet.insert(b);
                }
                // Offset octaves share the furthest column among them.
                for (std::vector<Accidental*>& s : sets) {
                    if (!s.empty() && s.front() == a) {
                        // Example: members in columns 1 and 3 both move to column 3.
                        int maxCol = 0;
                        for (const Accidental* m : s) {
                            maxCol = std::max(maxCol, m->ldata()->column);
                        }
                        for (Accidental* m : s) {
                            m->mutldata()->column = maxCol;
                        }
                    }
                }
            }
        }
    }

    // Second pass, across all sub-chords: same type, equal scale, same column and displacement
    // group, and x within verticalSetTolerance. Accidentals already in a set, including those from
    // the first pass, neither start a set nor join one.
    for (size_t i = 0; i < ctx.accidentals.size(); ++i) {
        Accidental* a = ctx.accidentals[i];
        if (alreadyInSet.count(a)) {
            continue;
        }
        const double xA = xPosRelativeToSegment(a);
        for (size_t j = i + 1; j < ctx.accidentals.size(); ++j) {
            Accidental* b = ctx.accidentals[j];
            if (b->accidentalType() != a->accidentalType() || alreadyInSet.count(b)
                || !accidentalslayout_detail::relativelyEqual(accidentalslayout_detail::magOf(a), accidentalslayout_detail::magOf(b))
                || a->ldata()->column != b->ldata()->column || a->ldata()->displacementGroup != b->ldata()->displacementGroup
                || std::abs(xA - xPosRelativeToSegment(b)) >= ctx.verticalSetTolerance) {
                continue;
            }
            std::vector<Accidental*>& s = setOf(a);
            if (s.empty()) {
                s.push_back(a);
            }
            s.push_back(b);
            alreadyInSet.insert(a);
            alreadyInSet.insert(b);
        }
    }

    if (sets.empty()) {
        return;
    }
    // Sorted by ascending column, so sets nearer the chord align first; outer columns, aligned
    // later, are pushed left against positions already final.
    std::stable_sort(sets.begin(), sets.end(), [](const std::vector<Accidental*>& x, const std::vector<Accidental*>& y) {
        return x.front()->ldata()->column < y.front()->ldata()->column;
    });
    alignVerticalSets(sets, ctx);
}

void AccidentalsLayout::alignVerticalSets(std::vector<std::vector<Accidental*> >& sets, AccidentalsLayoutContext& ctx)
{
    // Indexes every stacked accidental by its column, with a negative column counted as 0; the
    // table grows to the largest column seen.
    std::vector<std::vector<Accidental*> > byColumn;
    for (const std::vector<Accidental*>& subChord : ctx.subChords) {
        for (Accidental* acc : subChord) {
            const size_t col = static_cast<size_t>(std::max(0, acc->ldata()->column));
            if (byColumn.size() <= col) {
                byColumn.resize(col + 1);
            }
            byColumn[col].push_back(acc);
        }
    }

    for (const std::vector<Accidental*>& set : sets) {
        if (set.empty()) {
            continue;
        }
        // The leftmost right edge among the members. Each member moves so its right edge lands
        // there, so alignment only ever moves signs left. Example: right edges at -1.0 and -1.4
        // put both at -1.4, with the first moving 0.4.
        double target = std::numeric_limits<double>::max();
        for (const Accidental* m : set) {
            const orva::RectF& bb = m->ldata()->bbox();
            target = std::min(target, xPosRelativeToSegment(m) + bb.x() + bb.width());
        }
        for (Accidental* m : set) {
            const orva::RectF& bb = m->ldata()->bbox();
            setXposRelativeToSegment(m, target - bb.x() - bb.width());
        }

        // Rebuilt for each set by walking the columns from the set's own column outward. Members
        // enter the shape where they now stand; every other accidental is pushed left just enough
        // to clear what the shape holds so far, then added. Columns nearer the chord are left
        // untouched.
        Shape groupShape;
        const size_t col = static_cast<size_t>(std::max(0, set.front()->ldata()->column));
        for (size_t c = col; c < byColumn.size(); ++c) {
            for (Accidental* b : byColumn[c]) {
                const Note* note = b->note();
                Shape shapeB = b->ldata()->shape().translated(
                    orva::PointF(xPosRelativeToSegment(b), note ? accidentalslayout_detail::itemY(note) : 0.0));
                if (accidentalslayout_detail::contains(set, b)) {
                    groupShape.add(shapeB);
                    continue;
                }
                // Zero when nothing collides; the accidental then stays put.
                const double d = minAccidentalToAccidentalGroupDistance(b, shapeB, groupShape, ctx);
                shapeB.translateX(-d);
                setXposRelativeToSegment(b, xPosRelativeToSegment(b) - d);
                groupShape.add(shapeB);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Column ordering

void AccidentalsLayout::computeOrdering(std::vector<Accidental*>& subChord, AccidentalsLayoutContext& ctx)
{
    // Priority groups keep their order: each is ordered within itself and appended. User offsets
    // may then move accidentals across group boundaries over the whole sub-chord.
    accidentalslayout_detail::AccidentalGroups groups = splitIntoPriorityGroups(subChord, ctx);
    subChord.clear();
    for (std::vector<Accidental*>& group : groups) {
        determineStackingOrder(group, ctx);
        subChord.insert(subChord.end(), group.begin(), group.end());
    }
    applyOrderingOffsets(subChord);
}

// Example: three accidentals use the standard ordering and seven use the compact one. Five use the
// compact one when octaves are aligned across two or more sub-chords, and otherwise whichever of
// the two needs fewer columns.
void AccidentalsLayout::determineStackingOrder(std::vector<Accidental*>& group, AccidentalsLayoutContext& ctx)
{
    const size_t n = group.size();
    if (n <= 3) {
        computeStandardOrdering(group, ctx);
    } else if (n > 6 || (ctx.alignOctavesAcrossSubChords && ctx.subChordCount >= 2)) {
        computeCompactOrdering(group, ctx);
    } else {
        computeOrderingWithLeastColumns(group, ctx);
    }
}

// When note displacement is followed, accidentals are split first by where their notes stand, then
// each part by how far its signs are pushed; otherwise only the second split is made.
accidentalslayout_detail::AccidentalGroups AccidentalsLayout::splitIntoPriorityGroups(const std::vector<Accidental*>& accidentals,
                                                                                      AccidentalsLayoutContext& ctx)
{
    accidentalslayout_detail::AccidentalGroups result;
    if (ctx.orderFollowsNoteDisplacement) {
        accidentalslayout_detail::AccidentalGroups byNote = splitAccordingToNoteDisplacement(accidentals, ctx);
        for (const std::vector<Accidental*>& g : byNote) {
            accidentalslayout_detail::AccidentalGroups sub = splitAccordingToAccidDisplacement(g, ctx);
            for (std::vector<Accidental*>& s : sub) {
                result.push_back(std::move(s));
            }
        }
    } else {
        result = splitAccordingToAccidDisplacement(accidentals, ctx);
    }

    if (ctx.alignOctavesAcrossSubChords) {
        const size_t before = result.size();
        accidentalslayout_detail::mergeGroupsWithOctaves(result);
        // Merged groups hold appended members out of order, so re-sorting is needed only when the
        // group count fell.
        if (result.size() < before) {
            for (std::vector<Accidental*>& g : result) {
                sortTopDown(g);
            }
        }
    }
    return result;
}

// displacementGroup is set here by note group index, 0 for the notes furthest right.
// splitAccordingToAccidDisplacement, which runs next on each group, assigns it again.
accidentalslayout_detail::AccidentalGroups AccidentalsLayout::splitAccordingToNoteDisplacement(const std::vector<Accidental*>& accidentals,
                                                                                               AccidentalsLayoutContext& ctx)
{
    accidentalslayout_detail::AccidentalGroups groups = groupAccidentalsByNoteXPos(accidentals);
    if (ctx.keepSecondsTogether) {
        moveSecondsInSameGroup(groups);
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        for (Accidental* a : groups[i]) {
            a->mutldata()->displacementGroup = static_cast<int>(i);
        }
    }
    return groups;
}

accidentalslayout_detail::AccidentalGroups AccidentalsLayout::groupAccidentalsByNoteXPos(const std::vector<Accidental*>& accidentals)
{
    // Descending key: the accidentals of the notes furthest right come first.
    std::map<long, std::vector<Accidental*>, std::greater<long> > byKey;
    // Rounding puts notes whose x round to the same whole number in one group. For example, x
    // values of 0.0 and 0.3 share key 0, while 1.2 gets key 1 and, with the descending map, comes
    // first.
    for (Accidental* a : accidentals) {
        byKey[accidentalslayout_detail::roundToLong(accidentalslayout_detail::noteXInSegment(a))].push_back(a);
    }
    accidentalslayout_detail::AccidentalGroups groups;
    groups.reserve(byKey.size());
    for (auto& kv : byKey) {
        groups.push_back(std::move(kv.second));
    }
    return groups;
}

// Pulls a second of an accidental in the current group out of the next group and into the current
// one: before it when the second lies higher, after it otherwise, so the group stays top-down
// locally. After a move the scan restarts from the first group, and an emptied group is erased.
// Each move shrinks a later group, so the loop ends.
void AccidentalsLayout::moveSecondsInSameGroup(accidentalslayout_detail::AccidentalGroups& groups)
{
    size_t index = 0;
    while (groups.size() > 1 && index < groups.size() - 1) {
        std::vector<Accidental*>& cur = groups[index];
        std::vector<Accidental*>& next = groups[index + 1];
        bool moved = false;
        for (size_t ai = 0; ai < cur.size() && !moved; ++ai) {
            Accidental* a = cur[ai];
            for (Accidental* s : a->ldata()->seconds) {
                auto it = std::find(next.begin(), next.end(), s);
                if (it == next.end()) {
                    continue;
                }
                next.erase(it);
                const auto pos = cur.begin()
                    + static_cast<std::ptrdiff_t>(accidentalslayout_detail::lineOf(s) < accidentalslayout_detail::lineOf(a) ? ai : ai + 1);
                cur.insert(pos, s);
                moved = true;
                break;
            }
        }
        if (moved) {
            if (groups[index + 1].empty()) {
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(index + 1));
            }
            index = 0;
            continue;
        }
        if (groups[index + 1].empty()) {
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(index + 1));
        }
        ++index;
    }
}

accidentalslayout_detail::AccidentalGroups AccidentalsLayout::splitAccordingToAccidDisplacement(const std::vector<Accidental*>& accidentals,
                                                                                                AccidentalsLayoutContext& ctx)
{
    accidentalslayout_detail::AccidentalGroups groups = groupAccidentalsByXPos(accidentals, ctx);
    // Empty groups are dropped, for example group 0 when no split was found.
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [](const std::vector<Accidental*>& g) { return g.empty(); }), groups.end());
    // The octave move applies only when there are two groups and more than one accidental in the
    // first.
    if (groups.size() >= 2 && groups.front().size() > 1) {
        moveOctavesToSecondGroup(groups);
    }
    for (std::vector<Accidental*>& g : groups) {
        sortTopDown(g);
    }
    return groups;
}

accidentalslayout_detail::AccidentalGroups AccidentalsLayout::groupAccidentalsByXPos(const std::vector<Accidental*>& accidentals,
                                                                                     AccidentalsLayoutContext& ctx)
{
    std::map<long, std::vector<Accidental*> > byKey;
    const bool hasFont = !accidentals.empty() && accidentals.front()->score()
                         && accidentals.front()->score()->engravingFont();
    for (Accidental* a : accidentals) {
        // Without an engraving font all keys are 0 and split stays at the largest double, so every
        // accidental falls in group 1 and group 0 stays empty.
        if (!hasFont) {
            byKey[0].push_back(a);
            continue;
        }
        const Note* note = a->note();
        const Shape shape(a->symBbox(a->symId()).translated(0.0, note ? accidentalslayout_detail::itemY(note) : 0.0), a);
        const double d = minAccidentalToChordDistance(a, shape, ctx);
        byKey[accidentalslayout_detail::roundToLong(a->symWidth(a->symId()) - d)].push_back(a);
    }

    double split = std::numeric_limits<double>::max();
    bool first = true;
    long prev = 0;
    for (const auto& kv : byKey) {
        if (!first && static_cast<double>(kv.first - prev) > ctx.displacementGap) {
            split = static_cast<double>(kv.first);
            break;
        }
        first = false;
        prev = kv.first;
    }

    // Exactly two groups are returned, and either may be empty; displacementGroup records which
    // one each accidental is in.
    accidentalslayout_detail::AccidentalGroups groups(2);
    for (const auto& kv : byKey) {
        const int g = static_cast<double>(kv.first) >= split ? 0 : 1;
        for (Accidental* a : kv.second) {
            a->mutldata()->displacementGroup = g;
            groups[static_cast<size_t>(g)].push_back(a);
        }
    }
    return groups;
}

// A first-group accidental with an octave partner in the second group moves there: it is appended
// at the end and marked group 1, and the caller sorts afterwards. Anything other than two groups
// fails the assertion and leaves the groups unchanged.
void AccidentalsLayout::moveOctavesToSecondGroup(accidentalslayout_detail::AccidentalGroups& groups)
{
    ON_ASSERT_FAILED(groups.size() == 2) {
        return;
    }
    std::vector<Accidental*>& first = groups[0];
    std::vector<Accidental*>& second = groups[1];
    for (auto it = first.begin(); it != first.end();) {
        Accidental* a = *it;
        bool hasOctaveInSecond = false;
        for (const Accidental* o : a->ldata()->octaves) {
            if (accidentalslayout_detail::contains(second, o)) {
                hasOctaveInSecond = true;
                break;
            }
        }
        if (hasOctaveInSecond) {
            second.push_back(a);
            a->mutldata()->displacementGroup = 1;
            // erase returns the next element, so the loop neither skips nor revisits one.
            it = first.erase(it);
        } else {
            ++it;
        }
    }
}

namespace accidentalslayout_detail {
// Moves A's seconds from the view to the result (before A when they lie right of it and the
// order follows note displacement).
void findAndInsertSecond(Accidental* a, std::vector<Accidental*>& result, std::vector<Accidental*>& view,
                         const AccidentalsLayoutContext& ctx)
{
    for (Accidental* s : a->ldata()->seconds) {
        auto it = std::find(view.begin(), view.end(), s);
        if (it == view.end()) {
            continue;
        }
        view.erase(it);
        const Note* sn = s->note();
        const Note* an = a->note();
        // Compares the notes' x within their chord, not in the segment.
        const double sx = sn ? sn->ldata()->pos().x() + sn->offset().x() : 0.0;
        const double ax = an ? an->ldata()->pos().x() + an->offset().x() : 0.0;
        if (ctx.orderFollowsNoteDisplacement && sx > ax) {
            // Inserted just before a, which callers have already pushed into result; if a were
            // absent, find would return end and the second would be appended.
            result.insert(std::find(result.begin(), result.end(), a), s);
        } else {
            result.push_back(s);
        }
    }
}

// Takes every octave of a still in the view that lies in an accepted direction (above means a
// smaller line) and appends it to the result; with keepSecondsTogether, its seconds follow it.
// Returns whether at least one was taken.
bool findAndInsertOctave(Accidental* a, std::vector<Accidental*>& result, std::vector<Accidental*>& view,
                         const AccidentalsLayoutContext& ctx, bool acceptAbove, bool acceptBelow)
{
    bool found = false;
    for (Accidental* o : a->ldata()->octaves) {
        auto it = std::find(view.begin(), view.end(), o);
        if (it == view.end()) {
            continue;
        }
        const bool above = lineOf(o) < lineOf(a);
        if ((above && !acceptAbove) || (!above && !acceptBelow)) {
            continue;
        }
        view.erase(it);
        result.push_back(o);
        if (ctx.keepSecondsTogether) {
            findAndInsertSecond(o, result, view, ctx);
        }
        found = true;
    }
    return found;
}
}

void AccidentalsLayout::computeStandardOrdering(std::vector<Accidental*>& group, AccidentalsLayoutContext& ctx)
{
    std::vector<Accidental*> result;
    result.reserve(group.size());
    std::vector<Accidental*> view = group;
    bool fromTop = true;
    while (!view.empty()) {
        Accidental* a = fromTop ? view.front() : view.back();
        if (fromTop) {
            view.erase(view.begin());
        } else {
            view.pop_back();
        }
        result.push_back(a);
        if (ctx.keepSecondsTogether) {
            accidentalslayout_detail::findAndInsertSecond(a, result, view, ctx);
        }
        const bool found = accidentalslayout_detail::findAndInsertOctave(a, result, view, ctx, true, true);
        fromTop = !fromTop || found;
    }
    group = std::move(result);
}

// Builds the ordering column by column. Each pick from the top or bottom is followed by its
// octaves in the direction of travel, then by every remaining accidental further that way that
// fits beside the latest one added and has no octaves.
void AccidentalsLayout::computeCompactOrdering(std::vector<Accidental*>& group, AccidentalsLayoutContext& ctx)
{
    if (group.empty()) {
        return;
    }
    // The lowest accidental, since the group arrives sorted top-down; reaching it turns the next
    // pick back to the top.
    const Accidental* last = group.back();
    const size_t n = group.size();
    std::vector<Accidental*> result;
    result.reserve(n);
    std::vector<Accidental*> view = group;
    bool fromTop = true;
    while (!view.empty()) {
        Accidental* a = fromTop ? view.front() : view.back();
        if (fromTop) {
            view.erase(view.begin());
        } else {
            view.pop_back();
        }
        result.push_back(a);
        Accidental* current = a;
        bool grew = false;
        bool reachedLast = false;

        // From the top only octaves below are accepted; from the bottom only those above.
        if (accidentalslayout_detail::findAndInsertOctave(a, result, view, ctx, !fromTop, fromTop)) {
            grew = true;
            current = result.back();
            reachedLast = current == last;
        }

        // Fill the column with whatever fits beside the current one, walking away from it.
        if (fromTop) {
            for (auto it = view.begin(); it != view.end();) {
                Accidental* b = *it;
                if (accidentalslayout_detail::lineOf(b) >= accidentalslayout_detail::lineOf(current) && canFitInSameColumn(current, b, ctx)
                    && b->ldata()->octaves.empty()) {
                    it = view.erase(it);
                    result.push_back(b);
                    grew = true;
                    current = b;
                    reachedLast = reachedLast || b == last;
                } else {
                    ++it;
                }
            }
        } else {
            // Walks the indices downward, so each erase shifts only entries already visited.
            for (size_t k = view.size(); k-- > 0;) {
                Accidental* b = view[k];
                if (accidentalslayout_detail::lineOf(b) <= accidentalslayout_detail::lineOf(current) && canFitInSameColumn(current, b, ctx)
                    && b->ldata()->octaves.empty()) {
                    view.erase(view.begin() + static_cast<std::ptrdiff_t>(k));
                    result.push_back(b);
                    grew = true;
                    current = b;
                    reachedLast = reachedLast || b == last;
                }
            }
        }

        if (ctx.keepSecondsTogether) {
            // result grows inside this loop as seconds are inserted, and the bound is re-read, so
            // new entries get their own seconds too. The walk covers all of result, not only this
            // column.
            for (size_t k = 0; k < result.size(); ++k) {
                accidentalslayout_detail::findAndInsertSecond(result[k], result, view, ctx);
            }
        }
        // After a pick from the bottom, the next pick is always from the top. After a pick from
        // the top, it stays there only after reaching the lowest accidental or, in groups under
        // seven, after the column grew.
        fromTop = reachedLast || (n < 7 && grew) || !fromTop;
    }
    group = std::move(result);
}

void AccidentalsLayout::computeOrderingWithLeastColumns(std::vector<Accidental*>& group,
                                                        AccidentalsLayoutContext& ctx)
{
    // Both orderings start from the same copy of the group.
    std::vector<Accidental*> standard = group;
    std::vector<Accidental*> compact = group;
    computeStandardOrdering(standard, ctx);
    computeCompactOrdering(compact, ctx);
    // A tie keeps the standard ordering.
    if (estimateColumns(compact, ctx) < estimateColumns(standard, ctx)) {
        group = std::move(compact);
    } else {
        group = std::move(standard);
    }
}

// Greedy: each accidental takes the current column and bumps it once for each earlier accidental,
// at or beyond that column, that it cannot share with. Columns never go back, so the result is the
// index of the last column, one less than the count, and is used only to compare orderings.
// Example: three mutually clashing signs get columns 0, 1 and 2, and the answer is 2.
int AccidentalsLayout::estimateColumns(const std::vector<Accidental*>& ordering, const AccidentalsLayoutContext& ctx)
{
    if (ordering.empty()) {
        return 0;
    }
    std::vector<int> columns(ordering.size(), 0);
    int current = 0;
    for (size_t k = 1; k < ordering.size(); ++k) {
        columns[k] = current;
        for (size_t j = k; j-- > 0;) {
            if (columns[j] >= current && !canFitInSameColumn(ordering[k], ordering[j], ctx)) {
                ++current;
                columns[k] = current;
            }
        }
    }
    return current;
}

// Naturals a sixth apart always share a column. Otherwise an accidental with no height fits
// anywhere, and two others fit when one's bottom plus the vertical padding stays above the other's
// top. Example: a from 0 to 2.5 and b starting at 2.6, with a padding of 0.15, do not fit, since
// 2.65 > 2.6.
bool AccidentalsLayout::canFitInSameColumn(const Accidental* a, const Accidental* b, const AccidentalsLayoutContext& ctx)
{
    if (a->accidentalType() == AccidentalType::NATURAL && b->accidentalType() == AccidentalType::NATURAL
        && std::abs(accidentalslayout_detail::lineOf(b) - accidentalslayout_detail::lineOf(a)) == 5) {
        return true;
    }
    auto extent = [](const Accidental* acc, double& top, double& bottom) {
        const orva::RectF& bb = acc->ldata()->bbox();
        const Note* note = acc->note();
        top = rendering::finiteOrZero(bb.y() + (note ? accidentalslayout_detail::itemY(note) : 0.0));
        bottom = rendering::finiteOrZero(top + bb.height());
    };
    double aTop = 0.0;
    double aBottom = 0.0;
    double bTop = 0.0;
    double bBottom = 0.0;
    extent(a, aTop, aBottom);
    extent(b, bTop, bBottom);
    if (rendering::isNearlyZero(aBottom - aTop) || rendering::isNearlyZero(bBottom - bTop)) {
        return true;
    }
    const double pad = verticalPadding(a, b, ctx);
    return bBottom + pad <= aTop || aBottom + pad <= bTop;
}

// stackingOrder records each accidental's index, and the user offset is clamped so that index plus
// offset stays within 0..n-1. The list is re-sorted by that sum; on a tie the smaller offset goes
// first. Example with n = 3: an offset of +1 on index 0 gives key 1, tying with index 1 at offset
// 0, so the order becomes index 1, index 0, index 2.
void AccidentalsLayout::applyOrderingOffsets(std::vector<Accidental*>& accidentals)
{
    const int n = static_cast<int>(accidentals.size());
    for (int o = 0; o < n; ++o) {
        Accidental* acc = accidentals[static_cast<size_t>(o)];
        acc->mutldata()->stackingOrder = o;
        const int f = acc->stackingOrderOffset();
        // Written straight to the item, not through undo: files may carry offsets past the ends,
        // and the clamped value is what the user sees from now on.
        if (o + f < 0) {
            // Example: an offset of -5 at index 2 becomes -2, moving the accidental to the front.
            acc->setStackingOrderOffset(-o);
        } else if (o + f >= n) {
            acc->setStackingOrderOffset(n - 1 - o);
        }
    }
    std::stable_sort(accidentals.begin(), accidentals.end(), [](const Accidental* a, const Accidental* b) {
        const int sa = a->ldata()->stackingOrder + a->stackingOrderOffset();
        const int sb = b->ldata()->stackingOrder + b->stackingOrderOffset();
        if (sa != sb) {
            return sa < sb;
        }
        return a->stackingOrderOffset() < b->stackingOrderOffset();
    });
}

// ---------------------------------------------------------------------------------------------
// Stacking distances

void AccidentalsLayout::stackAccidental(Accidental* acc, AccidentalsLayoutContext& ctx)
{
    // The shape starts at x 0 in segment coordinates and at the note's height. It first clears the
    // chord, then the accidentals stacked so far, and the sum of both moves becomes its x.
    // Example: d1 of 1.3 and d2 of 0.9 put it at -2.2.
    const Note* note = acc->note();
    Shape shape = acc->ldata()->shape();
    shape.translateY(note ? accidentalslayout_detail::itemY(note) : 0.0);

    const double d1 = minAccidentalToChordDistance(acc, shape, ctx);
    shape.translateX(-d1);
    const double d2 = minAccidentalToAccidentalGroupDistance(acc, shape, ctx.accidentalsShape, ctx);
    shape.translateX(-d2);

    setXposRelativeToSegment(acc, -(d1 + d2));
    // Runs after the x is written, since it reads the position back.
    checkZeroColumn(acc, ctx);

    // Added only after placement, so the next accidental stacks against it.
    ctx.accidentalsShape.add(shape);
    ctx.stackedAccidentals.push_back(acc);
}

double AccidentalsLayout::minAccidentalToChordDistance(const Accidental* acc, const Shape& accShape,
                                                       const AccidentalsLayoutContext& ctx)
{
    // Without a shape on either side there is nothing to clear; the accidental stays at the
    // chord's reference x instead of flying off to the lowest double.
    if (accShape.empty() || ctx.chordsShape.empty()) {
        return 0.0;
    }
    // For each pair of elements with height that overlap vertically (within the clearance
    // tolerance), the needed move is how far the accidental's right edge reaches past the chord
    // element's left edge, plus padding. The largest over all pairs wins. Ledger-line kerning is
    // checked for every pair, including zero-height ones. Example: a right edge at 0.8, a notehead
    // starting at 0 and a padding of 0.2 give 1.0.
    double result = std::numeric_limits<double>::lowest();
    const double tol = ctx.verticalClearanceTolerance;
    for (const ShapeElement& e : accShape.elements()) {
        const double eTop = e.y();
        const double eBottom = accidentalslayout_detail::rectBottom(e);
        const bool eHasHeight = !rendering::isNearlyZero(e.height());
        for (const ShapeElement& k : ctx.chordsShape.elements()) {
            if (eHasHeight && !rendering::isNearlyZero(k.height())) {
                const double kTop = k.y();
                const double kBottom = accidentalslayout_detail::rectBottom(k);
                if (eBottom + tol > kTop && kBottom + tol > eTop) {
                    const double value = (accidentalslayout_detail::rectRight(e) - k.x()) + computePadding(acc, k.item(), ctx)
                        + additionalPaddingForVerticals(acc, k.item(), ctx);
                    result = std::max(result, value);
                }
            }
            result = std::max(result, kerningLimitationsIntoChord(acc, accShape, k, ctx));
        }
    }
    return rendering::finiteOrZero(result);
}

// Applies to sharps and naturals only. When a ledger line's y falls strictly inside the
// accidental's vertical extent, the accidental must end ledgerLineKerning left of where that
// ledger line starts.
double AccidentalsLayout::kerningLimitationsIntoChord(const Accidental* acc, const Shape& accShape,
                                                      const ShapeElement& element, const AccidentalsLayoutContext& ctx)
{
    const EngravingItem* item = element.item();
    if (!item || !(item->type() == ElementType::LEDGER_LINE)) {
        return 0.0;
    }
    const AccidentalType t = acc->accidentalType();
    if (t != AccidentalType::NATURAL && t != AccidentalType::SHARP) {
        return 0.0;
    }
    const double llY = accidentalslayout_detail::itemY(item);
    const orva::RectF& bb = accShape.bbox();
    if (llY > bb.top() && llY < accidentalslayout_detail::rectBottom(bb)) {
        return accShape.right() - element.x() + ctx.ledgerLineKerning;
    }
    return 0.0;
}

// Special cases come before the table, with larger y lower on the page. Flats need no padding
// against ledger lines below their note, and a fixed padding against lower notes. Sharps need none
// against ledger lines more than 1.1 spaces below. Otherwise the table value is scaled by the mean
// scale: 0.3 with scales of 1.0 and 0.7 gives 0.255.
double AccidentalsLayout::computePadding(const Accidental* acc, const EngravingItem* item,
                                         const AccidentalsLayoutContext& ctx)
{
    if (!item) {
        return 0.0;
    }
    const AccidentalType t = acc->accidentalType();
    const Note* note = acc->note();
    const double noteY = note ? accidentalslayout_detail::itemY(note) : 0.0;
    if (accidentalslayout_detail::isFlatLike(t)) {
        if ((item->type() == ElementType::LEDGER_LINE) && accidentalslayout_detail::itemY(item) > noteY) {
            return 0.0;
        }
        if (item->isNote() && accidentalslayout_detail::itemY(item) > noteY) {
            return ctx.flatBeforeLowerNotePadding;
        }
    }
    if (t == AccidentalType::SHARP && (item->type() == ElementType::LEDGER_LINE)
        && accidentalslayout_detail::itemY(item) > noteY + accidentalslayout_detail::kSharpLedgerReach * ctx.spatium) {
        return 0.0;
    }
    if (!ctx.paddingTable) {
        return 0.0;
    }
    // The table checks the type range itself and answers the minimum padding outside it.
    return ctx.paddingTable->padding(ElementType::ACCIDENTAL, item->type()) * (accidentalslayout_detail::magOf(acc) + item->mag()) / 2.0;
}

// Only unbracketed naturals get this padding: against stems, and against flats, naturals and
// double flats from two lines above to five lines below.
double AccidentalsLayout::additionalPaddingForVerticals(const Accidental* acc, const EngravingItem* item,
                                                        const AccidentalsLayoutContext& ctx)
{
    if (!item || acc->accidentalType() != AccidentalType::NATURAL || acc->bracket() != AccidentalBracket::NONE) {
        return 0.0;
    }
    if ((item->type() == ElementType::STEM)) {
        return ctx.additionalPaddingForVerticalsValue;
    }
    if ((item->type() == ElementType::ACCIDENTAL)) {
        const Accidental* other = static_cast<const Accidental*>(item);
        const AccidentalType ot = other->accidentalType();
        const int diff = accidentalslayout_detail::lineOf(other) - accidentalslayout_detail::lineOf(acc);
        if ((ot == AccidentalType::FLAT || ot == AccidentalType::NATURAL || ot == AccidentalType::FLAT2)
            && diff >= -2 && diff <= 5) {
            return ctx.additionalPaddingForVerticalsValue;
        }
    }
    return 0.0;
}

// Moves the shape left in passes. Each pass takes the largest move any padded group element
// demands, and passes repeat until one finds no collision or the limit is reached. accShape is a
// copy, so the caller's shape is untouched, and the column rises to one past every accidental
// collided with. Example: moves of 0.6 and then 0.3, followed by a clean third pass, return 0.9.
double AccidentalsLayout::minAccidentalToAccidentalGroupDistance(Accidental* acc, Shape accShape,
                                                                 const Shape& groupShape,
                                                                 const AccidentalsLayoutContext& ctx)
{
    double total = 0.0;
    int col = acc->ldata()->column;
    int iter = 0;
    int lastPass = 0;
    for (; iter < accidentalslayout_detail::kMaxClearingPasses; ++iter) {
        lastPass = iter;
        double move = 0.0;
        bool moved = false;
        for (const ShapeElement& g : groupShape.elements()) {
            const EngravingItem* gItem = g.item();
            const Accidental* b = gItem && (gItem->type() == ElementType::ACCIDENTAL) ? static_cast<const Accidental*>(gItem) : nullptr;
            // A fourth is kerned at a fixed overlap and forces a column past the other sign,
            // whether or not the two would collide.
            if (b && isExceptionOfFourth(acc, b)) {
                const double kern = kerningOfFourth(accShape, g, ctx);
                if (!rendering::isNearlyZero(kern) && kern > move) {
                    move = kern;
                    moved = true;
                }
                col = std::max(col, b->ldata()->column + 1);
                continue;
            }
            // Elements that do not belong to an accidental use the style distance and the plain
            // vertical padding.
            const double hPad = b ? horizontalPadding(acc, b, ctx) : ctx.accidentalDistance;
            const double vPad = b ? verticalPadding(acc, b, ctx) : ctx.xVerticalPadding;
            // The target rectangle is widened horizontally by the padding's 0.999 share and
            // vertically by the full padding.
            const orva::RectF grown = g.rect().adjusted(-accidentalslayout_detail::kPaddingTouchRatio * hPad, -vPad,
                                                        accidentalslayout_detail::kPaddingTouchRatio * hPad, vPad);
            if (!accShape.intersects(grown)) {
                continue;
            }
            // Naturals a sixth apart can collide without taking a column beyond the other.
            if (!b || !isExceptionOfNaturalsSixth(acc, b)) {
                col = std::max(col, (b ? b->ldata()->column : 0) + 1);
            }
            moved = true;
            if (!rendering::isNearlyZero(g.height())) {
                const double gTop = g.y();
                const double gBottom = accidentalslayout_detail::rectBottom(g);
                for (const ShapeElement& e : accShape.elements()) {
                    if (rendering::isNearlyZero(e.height())) {
                        continue;
                    }
                    if (gBottom + vPad > e.y() && accidentalslayout_detail::rectBottom(e) + vPad > gTop) {
                        move = std::max(
                            move, (accidentalslayout_detail::rectRight(e) - g.x()) + hPad + additionalPaddingForVerticals(acc, b, ctx));
                    }
                }
            }
        }
        accShape.translateX(-move);
        total += move;
        // total is the sum of every pass's move.
        if (!moved) {
            break;
        }
    }
    // The last allowed pass was needed: report, keep the position reached.
    ON_ASSERT_FAILED(lastPass < accidentalslayout_detail::kMaxClearingPasses - 1)
    {
        LOGE() << "Accidental layout error.";
    }
    // The column is written even when no move was needed.
    acc->mutldata()->column = col;
    return rendering::finiteOrZero(total);
}

// Never holds for a full-size pair where either sign is bracketed. Otherwise it holds for a flat
// or double flat whose line is three below a flat, natural or double flat.
bool AccidentalsLayout::isExceptionOfFourth(const Accidental* a, const Accidental* b)
{
    if (!a || !b) {
        return false;
    }
    if ((a->bracket() == AccidentalBracket::BRACKET || b->bracket() == AccidentalBracket::BRACKET)
        && accidentalslayout_detail::magOf(a) == 1.0 && accidentalslayout_detail::magOf(b) == 1.0) {
        return false;
    }
    const AccidentalType ta = a->accidentalType();
    const AccidentalType tb = b->accidentalType();
    return accidentalslayout_detail::isFlatLike(ta)
        && (tb == AccidentalType::FLAT || tb == AccidentalType::NATURAL || tb == AccidentalType::FLAT2)
        && accidentalslayout_detail::lineOf(a) - accidentalslayout_detail::lineOf(b) == 3;
}

// Moves accShape's right edge to the element's left edge plus the kerning. Being negative, the
// kerning leaves an overlap of 0.15 spaces, or 0.05 next to a natural.
double AccidentalsLayout::kerningOfFourth(const Shape& accShape, const ShapeElement& element,
                                          const AccidentalsLayoutContext& ctx)
{
    const EngravingItem* item = element.item();
    const bool natural = item && (item->type() == ElementType::ACCIDENTAL)
                         && static_cast<const Accidental*>(item)->accidentalType() == AccidentalType::NATURAL;
    return accShape.right() - element.x() + (natural ? ctx.fourthKerningWithNatural : ctx.fourthKerning);
}

// Example: a distance of 0.2 between scales of 1.0 and 0.5 gives 0.15.
double AccidentalsLayout::horizontalPadding(const Accidental* a, const Accidental* b, const AccidentalsLayoutContext& ctx)
{
    return ctx.accidentalDistance * (accidentalslayout_detail::magOf(a) + accidentalslayout_detail::magOf(b)) / 2.0;
}

// Two sharps use the tighter padding; either padding is scaled by the mean scale.
double AccidentalsLayout::verticalPadding(const Accidental* a, const Accidental* b, const AccidentalsLayoutContext& ctx)
{
    const bool sharps = a->accidentalType() == AccidentalType::SHARP && b->accidentalType() == AccidentalType::SHARP;
    return (sharps ? ctx.xVerticalPaddingBetweenSharps : ctx.xVerticalPadding)
        * (accidentalslayout_detail::magOf(a) + accidentalslayout_detail::magOf(b)) / 2.0;
}

// The same test that canFitInSameColumn makes first.
bool AccidentalsLayout::isExceptionOfNaturalsSixth(const Accidental* a, const Accidental* b)
{
    return a->accidentalType() == AccidentalType::NATURAL && b->accidentalType() == AccidentalType::NATURAL
        && std::abs(accidentalslayout_detail::lineOf(b) - accidentalslayout_detail::lineOf(a)) == 5;
}

// Applies only to column 0. If the accidental's right edge lies left of some stacked accidental's
// left edge, it stands outside that one and takes the column after the highest such. Example: a
// right edge at -2.0, left of one in column 1 that starts at -1.6, gives column 2.
void AccidentalsLayout::checkZeroColumn(Accidental* acc, const AccidentalsLayoutContext& ctx)
{
    if (acc->ldata()->column != 0) {
        return;
    }
    const orva::RectF& bb = acc->ldata()->bbox();
    const double right = xPosRelativeToSegment(acc) + bb.x() + bb.width();
    int column = 0;
    for (const Accidental* s : ctx.stackedAccidentals) {
        const double left = xPosRelativeToSegment(s) + s->ldata()->bbox().x();
        if (right < left) {
            column = std::max(column, s->ldata()->column + 1);
        }
    }
    acc->mutldata()->column = column;
}
