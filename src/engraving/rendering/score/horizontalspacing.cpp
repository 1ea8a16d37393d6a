// Horizontal spacing.
//
//   |clef key time| chord  chord   chord |  chord ...
//   x0 -----------> spring spring  spring
//
// Segments are placed left to right. Each one starts where it clears everything
// placed before it (the walk back stops as soon as nothing earlier can reach it),
// and a chord-rest segment then claims a duration width of
//     3.5 sp × slope ^ log2(4 × duration)
// so a quarter takes 3.5 spatium and each doubling of the duration multiplies the
// width by the slope. When a later segment has to move right because of a collision,
// the surplus is spread over the chord-rest segments in between so the rhythm keeps
// its proportions.
//
// Systems are then stretched with springs: each chord-rest segment is a spring whose
// stiffness is the inverse of its duration stretch and whose preload is its present
// width. A force F widens every spring whose preload is below F to F / stiffness,
// so all widened segments end proportional to their durations.

#include "horizontalspacing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/realfn.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/system.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/timesig.h"
#include "engraving/infrastructure/shape.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/style.h"

#include "lyricslayout.h"
#include "parenthesislayout.h"

#include "engraving/dom/clef.h"
#include "engraving/types/symid.h"
#include "engraving/rendering/layoutground.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace horizontalspacing_detail {
// The sentinel for "no bound yet": searches for a minimum start from this value, and searches for
// a maximum start from its negative.
constexpr double kLargest = std::numeric_limits<double>::max();

// The width of a segment of one quarter note at the default spacing, in staff spaces; other
// durations are scaled from it by the spacing slope.
constexpr double kQuarterNoteWidth = 3.5;
// Durations are measured in quarter notes.
constexpr double kQuartersPerWhole = 4.0;
// The range of a measure's own stretch, so that no measure collapses or runs off the line.
constexpr double kMinUserStretch = 0.1;
constexpr double kMaxUserStretch = 10.0;
// Whole-system squeeze: the duration factor of the first pass and how much each pass takes off;
// the padding factor lost per pass.
constexpr double kSqueezeFirstDurationFactor = 0.67;
constexpr double kSqueezeDurationStep = 0.33;
constexpr double kSqueezePaddingStep = 0.2;
// Column shrink after the squeeze: passes, the scale of the first and what each pass takes off.
constexpr int kShrinkSteps = 19;
constexpr double kShrinkFirstFactor = 0.95;
constexpr double kShrinkStep = 0.05;
// Before squeezing, a padding between two items is never less than this, in staff spaces.
constexpr double kMinPadding = 0.1;
// Vertical clearance under which two items count as side by side and must be spaced apart;
// accidentals and parentheses may come closer.
constexpr double kVerticalClearance = 0.2;
constexpr double kCloseVerticalClearance = 0.1;
// Least white between the system header and the first note, in staff spaces before squeezing.
constexpr double kHeaderMinGap = 1.5;
// Between a syllable and a bar line through its gap, in x-heights of the syllable's font.
constexpr double kLyricsBarlineGap = 0.3;
// Tablature frets need more room side by side than note heads.
constexpr double kTabNotePaddingRatio = 1.5;
// A guitar bend between two notes is never shorter than this, in staff spaces.
constexpr double kGuitarBendMinLength = 2.0;


// The whole-system squeeze: five passes of shorter duration widths and tighter paddings; from
// the fourth on the duration widths are negative, so only the least distances hold segments apart.
constexpr int kSqueezeSteps = 5;

// Passes 0 to 4 give duration factors 0.67, 0.34, 0.01, -0.32 and -0.65.
double squeezeDurationFactor(int step)
{
    return kSqueezeFirstDurationFactor - kSqueezeDurationStep * step;
}

// Passes 0 to 4 give padding factors 0.8, 0.6, 0.4, 0.2 and 0.0.
double squeezeFactorFor(int step)
{
    return kSqueezePaddingStep * (kSqueezeSteps - 1 - step);
}

double toDouble(const Fraction& f)
{
    // A zero denominator yields 0 instead of a division by zero.
    return f.denominator() == 0 ? 0.0 : static_cast<double>(f.numerator()) / static_cast<double>(f.denominator());
}

const MStyle& styleValue(const EngravingObject* o)
{
    // Items without a score read from a default-constructed style, so style queries never go
    // through a null score; the values they get are that style's defaults.
    static const MStyle emptyStyle;
    return (o && o->score()) ? o->score()->style() : emptyStyle;
}

double styleMM(const EngravingObject* o, Sid sid)
{
    return styleValue(o).valueMM(sid);
}

double styleReal(const EngravingObject* o, Sid sid)
{
    return styleValue(o).value(sid).value<double>();
}

bool styleBool(const EngravingObject* o, Sid sid)
{
    return styleValue(o).value(sid).value<bool>();
}

int styleInt(const EngravingObject* o, Sid sid)
{
    return styleValue(o).value(sid).value<int>();
}

double paddingBetween(const EngravingObject* o, ElementType l, ElementType r)
{
    // Without a score the padding is 0.
    if (!o || !o->score()) {
        return 0.0;
    }
    return o->score()->paddingTable().padding(l, r);
}

double segmentWidth(const Segment* s)
{
    // Segment widths are read from the bbox even when the layout data is not marked initialised;
    // setSegmentWidth keeps the bbox width and the segment's own width equal.
    return s->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
}

void setSegmentWidth(Segment* s, double w)
{
    // A non-finite width is stored as 0.
    w = rendering::finiteOrZero(w);
    orva::RectF r = s->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    r.setWidth(w);
    s->mutldata()->setBbox(r);
    s->setWidth(w);
}

// Lines drawn between notes take part in spacing only when they are seen where layout put them.
bool lineCounts(const EngravingItem* line)
{
    // An item that is hidden, not autoplaced or skipped when drawing reserves no room.
    return line && line->visible() && line->autoplace() && !line->ldata()->isSkipDraw();
}

bool isTieLine(const EngravingItem* line)
{
    const ElementType t = line->type();
    return t == ElementType::TIE || t == ElementType::LAISSEZ_VIB || t == ElementType::PARTIAL_TIE;
}

double glissandoMinLength(const EngravingItem* line)
{
    const bool wavy = static_cast<const Glissando*>(line)->glissandoType() == GlissandoType::WAVY;
    return styleMM(line, wavy ? Sid::minWigglyGlissandoLength : Sid::minStraightGlissandoLength);
}

double measureWidth(const MeasureBase* m)
{
    return m->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
}

void setMeasureWidth(MeasureBase* m, double w)
{
    orva::RectF r = m->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    r.setWidth(rendering::finiteOrZero(w));
    m->mutldata()->setBbox(r);
}

double measureX(const MeasureBase* m)
{
    return m->ldata()->pos().x();
}

bool isBarLineSeg(const Segment* s)
{
    return s->isType(SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine | SegmentType::BarLine
                     | SegmentType::EndBarLine);
}

bool isMMRestSeg(const Segment* s)
{
    // Only the element in track 0 is checked, so a segment counts as a multi-measure-rest segment
    // only when its first track holds one.
    if (!s->isChordRestType()) {
        return false;
    }
    const EngravingItem* e = s->element(0);
    return e && e->isMMRest();
}

bool hasAccidentals(const Segment* s)
{
    // The shape elements of every staff are searched, so an accidental on any staff counts.
    for (const Shape& sh : s->shapes()) {
        for (const ShapeElement& el : sh.elements()) {
            if (el.item() && (el.item()->type() == ElementType::ACCIDENTAL)) {
                return true;
            }
        }
    }
    return false;
}

bool systemShowsStaff(const Segment* s, staff_idx_t idx)
{
    const Score* score = s->score();
    const Staff* st = score ? score->staff(idx) : nullptr;
    // A staff index the score cannot resolve counts as shown.
    return !st || st->show();
}

//! Spreads a surplus over the positions after `from`: one share per chord-rest position
//! reached so far, so the rhythm between them keeps its proportions.
void spreadSurplus(std::vector<HorizontalSpacing::SegmentPosition>& placed, size_t from, double surplus, int n,
                     bool shiftIgnored)
{
    // Example: a surplus of 6 over n = 3 gives shares of 2. With two chord-rests after `from`,
    // they move 2 and 4, and the new segment, placed at the full new x, gains 6; each gap grows by
    // 2.
    const double share = surplus / n;
    double shift = share;
    for (size_t k = from + 1; k < placed.size(); ++k) {
        if (!placed[k].ignored || shiftIgnored) {
            placed[k].x += shift;
        }
        // The shift grows only after a chord-rest is moved, so segments that are not chord-rests,
        // such as clefs or bar lines, move together with the chord-rest before them.
        if (placed[k].segment->isChordRestType()) {
            shift += share;
        }
    }
}

const Chord* chordOf(const EngravingItem* e)
{
    // Walks up the parent chain, so any item of a chord, at any depth, finds its chord; returns
    // null when there is none.
    for (const EngravingItem* p = e; p; p = p->parentItem()) {
        if (p->isChord()) {
            return static_cast<const Chord*>(p);
        }
    }
    return nullptr;
}

bool sameSide(const EngravingItem* a)
{
    // Called only with articulation-like items: fermatas answer by placeAbove, the others by
    // Articulation::up.
    if ((a->type() == ElementType::FERMATA)) {
        return a->placeAbove();
    }
    return static_cast<const Articulation*>(a)->up();
}
}

// ---------------------------------------------------------------------------
// System width fitting
// ---------------------------------------------------------------------------

namespace horizontalspacing_detail {
HorizontalSpacingContext makeContext(System* system)
{
    HorizontalSpacingContext ctx;
    ctx.system = system;
    ctx.spatium = system->spatium();
    ctx.systemLeftMargin = system->leftMargin();
    ctx.spacingDensity = styleReal(system, Sid::spacingDensity);
    // A density that is zero, negative, NaN or infinite falls back to 1, because every duration
    // width is divided by it.
    if (!(ctx.spacingDensity > 0.0) || !std::isfinite(ctx.spacingDensity)) {
        ctx.spacingDensity = 1.0;
    }
    return ctx;
}

void placeHBox(MeasureBase* box, HorizontalSpacingContext& ctx)
{
    // The box is placed at the running x, works out its own minimum width, and the running x moves
    // past it.
    box->mutldata()->setPosX(ctx.currentX);
    box->computeMinWidth();
    ctx.currentX += measureWidth(box);
}
}

double HorizontalSpacing::updateSpacingForLastAddedMeasure(System* system, bool spaceAlone)
{
    // Re-spaces only the last measure added to the system and returns where it ends, left margin
    // included; a score with every staff invisible gives 0.
    if (!system || !system->score() || system->score()->allStavesInvisible()) {
        return 0.0;
    }
    HorizontalSpacingContext ctx = horizontalspacing_detail::makeContext(system);
    const std::vector<MeasureBase*>& mbs = system->measures();
    const size_t measureCount = mbs.size();
    ON_ASSERT_FAILED(measureCount > 0) {
        return 0.0;
    }
    if (measureCount == 1) {
        // A lone measure starts at the system's left margin.
        ctx.currentX = ctx.systemLeftMargin;
        MeasureBase* only = mbs.front();
        if (only->isHBox()) {
            horizontalspacing_detail::placeHBox(only, ctx);
        } else if (only->isMeasure()) {
            spaceMeasureGroup({ static_cast<Measure*>(only) }, ctx);
        }
        return ctx.currentX;
    }
    MeasureBase* prev = mbs[measureCount - 2];
    MeasureBase* last = mbs[measureCount - 1];
    // Spacing restarts at the previous measure's x, so that measure is placed again together with
    // the new one. When either measure is a box, or spaceAlone is set, spacing starts after the
    // previous measure instead.
    ctx.currentX = horizontalspacing_detail::measureX(prev);
    if (prev->isHBox() || last->isHBox() || spaceAlone) {
        ctx.currentX += horizontalspacing_detail::measureWidth(prev);
    }
    if (last->isHBox()) {
        horizontalspacing_detail::placeHBox(last, ctx);
        return ctx.currentX;
    }
    if (!last->isMeasure()) {
        return ctx.currentX;
    }
    // When the two measures are spaced together, respaceFrom keeps the previous measure's segments
    // where they are, and only the new measure's segments are placed against them.
    if (prev->isHBox() || spaceAlone || !prev->isMeasure()) {
        spaceMeasureGroup({ static_cast<Measure*>(last) }, ctx);
    } else {
        ctx.respaceFrom = static_cast<Measure*>(last);
        spaceMeasureGroup({ static_cast<Measure*>(prev), static_cast<Measure*>(last) }, ctx);
    }
    return ctx.currentX;
}

double HorizontalSpacing::computeSpacingForFullSystem(System* system, double durationFactor, double squeezeFactor,
                                                      bool skipMinMeasureWidth)
{
    if (!system || !system->score() || system->score()->allStavesInvisible()) {
        return 0.0;
    }
    HorizontalSpacingContext ctx = horizontalspacing_detail::makeContext(system);
    // The whole system is laid out from the left margin with the given duration and padding
    // factors, and the x where it ends is returned.
    ctx.currentX = ctx.systemLeftMargin;
    ctx.wholeSystem = true;
    ctx.durationFactor = durationFactor;
    ctx.squeezeFactor = squeezeFactor;
    ctx.skipMinMeasureWidth = skipMinMeasureWidth;

    std::vector<Measure*> group;
    group.reserve(system->measures().size());
    // Runs of consecutive measures are spaced as one group so that segments can be checked against
    // earlier measures. A horizontal box ends a run and is placed on its own; other measure bases
    // are skipped without advancing x.
    for (MeasureBase* mb : system->measures()) {
        if (mb->isHBox()) {
            if (!group.empty()) {
                spaceMeasureGroup(group, ctx);
                group.clear();
            }
            horizontalspacing_detail::placeHBox(mb, ctx);
        } else if (mb->isMeasure()) {
            group.push_back(static_cast<Measure*>(mb));
        }
    }
    if (!group.empty()) {
        spaceMeasureGroup(group, ctx);
    }
    return ctx.currentX;
}

void HorizontalSpacing::squeezeSystemToFit(System* system, double& width, double targetWidth)
{
    if (!system || !system->firstMeasure()) {
        return;
    }
    // Phase 1: shorter duration widths and tighter paddings over the whole system.
    // Integer steps keep the five passes exact: 0.2 × k reaches 0 without rounding below it.
    for (int step = 0; step < horizontalspacing_detail::kSqueezeSteps && width > targetWidth; ++step) {
        // Each pass recomputes the whole system from scratch and the loop stops once it fits.
        // skipMinMeasureWidth keeps enforceMinimumMeasureWidths out of these passes.
        width = computeSpacingForFullSystem(system, horizontalspacing_detail::squeezeDurationFactor(step), horizontalspacing_detail::squeezeFactorFor(step), true);
    }
    // Phase 2: shrink the chord-rest columns themselves, 5 % more each pass.
    bool shrunk = false;
    // The factors are 0.95, 0.90 and so on down to 0.05 over 19 passes. Each one multiplies the
    // current width, so after two passes a column is 0.95 × 0.90 = 0.855 of its width.
    for (int step = 0; step < horizontalspacing_detail::kShrinkSteps && width > targetWidth; ++step) {
        shrunk = true;
        const double factor = horizontalspacing_detail::kShrinkFirstFactor - horizontalspacing_detail::kShrinkStep * step;
        for (MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            Measure* m = static_cast<Measure*>(mb);
            const double w0 = horizontalspacing_detail::measureWidth(m);
            for (Segment* s = m->first(); s; s = s->next()) {
                if (s->isChordRestType()) {
                    horizontalspacing_detail::setSegmentWidth(s, horizontalspacing_detail::segmentWidth(s) * factor);
                }
            }
            m->respaceSegments();
            // width follows the change in each measure's width after its segments are re-spaced,
            // so the loop can stop as soon as the total fits.
            width += horizontalspacing_detail::measureWidth(m) - w0;
        }
    }
    if (!shrunk) {
        return;
    }
    // The measures close up behind their narrower columns: justification places them again
    // only when it has width to add, and a line that still does not fit has none.
    double x = system->leftMargin();
    for (MeasureBase* mb : system->measures()) {
        mb->mutldata()->setPosX(x);
        x += horizontalspacing_detail::measureWidth(mb);
    }
}

double HorizontalSpacing::computeTightestSystemWidth(System* system)
{
    // The last squeeze pass uses a duration factor of -0.65 and a padding factor of 0.
    constexpr int last = horizontalspacing_detail::kSqueezeSteps - 1;
    return computeSpacingForFullSystem(system, horizontalspacing_detail::squeezeDurationFactor(last), horizontalspacing_detail::squeezeFactorFor(last), true);
}

void HorizontalSpacing::justifySystem(System* system, double currentWidth, double targetWidth)
{
    if (!system) {
        return;
    }
    // rest is the width to add. A nearly-zero rest does nothing, and a negative one fails the
    // assertion and returns.
    const double rest = targetWidth - currentWidth;
    if (rendering::isNearlyZero(rest)) {
        return;
    }
    ON_ASSERT_FAILED(rest > 0) {
        return;
    }
    std::vector<Spring> springs;
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
            // Only enabled, visible chord-rest segments with a positive duration become springs;
            // bar lines, clefs and hidden columns keep their widths.
            if (!s->isChordRestType() || !s->enabled() || !s->visible() || s->allElementsInvisible()) {
                continue;
            }
            if (s->ticks() <= Fraction(0, 1)) {
                continue;
            }
            // Stiffness is the inverse of the stretch stored during spacing: a half note at
            // stretch 1.5 has stiffness 0.667, a softer spring than a quarter at stretch 1.
            const double stiffness = 1.0 / s->stretch();
            if (!std::isfinite(stiffness) || !(stiffness > 0.0)) {
                continue;
            }
            // spacing is left out of the rest width and added back after stretching, so
            // corrections stored in spacing stay on top of each spring's width.
            const double restWidth = horizontalspacing_detail::segmentWidth(s) - s->spacing();
            springs.push_back({ stiffness, restWidth, stiffness * restWidth, s });
        }
    }
    stretchSegmentsToWidth(springs, rest);

    // After stretching, each measure re-spaces its segments from their new widths, and the
    // measures are placed edge to edge from the left margin.
    double x = system->leftMargin();
    for (MeasureBase* mb : system->measures()) {
        if (mb->isMeasure()) {
            static_cast<Measure*>(mb)->respaceSegments();
        }
        mb->mutldata()->setPosX(x);
        x += horizontalspacing_detail::measureWidth(mb);
    }
}

// ---------------------------------------------------------------------------
// Segment spacing
// ---------------------------------------------------------------------------

void HorizontalSpacing::spaceMeasureGroup(const std::vector<Measure*>& measureGroup, HorizontalSpacingContext& ctx)
{
    PROFILE_FUNCTION();
    if (measureGroup.empty()) {
        return;
    }
    // The group's first measure is placed at the running x before any of its segments are
    // positioned.
    measureGroup.front()->mutldata()->setPosX(ctx.currentX);

    size_t count = 0;
    for (const Measure* m : measureGroup) {
        count += m->segments().size();
    }
    std::vector<Segment*> segList;
    segList.reserve(count);
    // startSegIdx is the index of respaceFrom's first segment, and segments before it keep their
    // positions. It stays -1 when respaceFrom is not in the group, so every segment is spaced.
    int startSegIdx = -1;
    for (Measure* m : measureGroup) {
        if (m == ctx.respaceFrom && startSegIdx < 0) {
            startSegIdx = static_cast<int>(segList.size());
        }
        for (Segment* s = m->first(); s; s = s->next()) {
            segList.push_back(s);
        }
    }
    ON_ASSERT_FAILED(!segList.empty()) {
        return;
    }

    std::vector<SegmentPosition> placed = spaceSegments(segList, startSegIdx, ctx);
    moveRightAlignedSegments(placed, ctx);
    // The order matters: right-aligned segments are moved before widths are taken from the final
    // positions, and minimum widths come last because they stretch measures from those widths.
    setPositionsAndWidths(placed);

    if (!ctx.skipMinMeasureWidth) {
        enforceMinimumMeasureWidths(measureGroup);
    }
    const Measure* last = measureGroup.back();
    // The next group or box starts where the group's last measure ends.
    ctx.currentX = horizontalspacing_detail::measureX(last) + horizontalspacing_detail::measureWidth(last);
}

std::vector<HorizontalSpacing::SegmentPosition> HorizontalSpacing::spaceSegments(const std::vector<Segment*>& segList,
                                                                                  int startSegIdx,
                                                                                  HorizontalSpacingContext& ctx)
{
    std::vector<SegmentPosition> placed;
    placed.reserve(segList.size());
    bool anyPlaced = false;

    for (size_t i = 0; i < segList.size(); ++i) {
        Segment* seg = segList[i];
        if (ignoreSegmentForSpacing(seg)) {
            // Ignored segments still get an entry, at the running x and marked ignored, so later
            // passes see every segment; they take no room and get width 0 in
            // setPositionsAndWidths.
            placed.push_back({ seg, ctx.currentX, true });
            continue;
        }
        if (static_cast<int>(i) < startSegIdx) {
            // Kept segments reuse their stored system x, and the running x moves past their
            // current width.
            const double x = seg->xPosInSystemCoords();
            placed.push_back({ seg, x, false });
            ctx.currentX = x + horizontalspacing_detail::segmentWidth(seg);
            anyPlaced = true;
            continue;
        }

        // spacing is reset before the segment is spaced; the leading-space and cross-beam
        // corrections below add to it again.
        seg->setSpacing(0.0);
        if (anyPlaced) {
            spaceAgainstPreviousSegments(seg, placed, ctx);
        } else {
            // The first segment placed in the group is offset from the running x by
            // getFirstSegmentXPos.
            const double x = getFirstSegmentXPos(seg, ctx) + ctx.currentX;
            ctx.currentX = x;
            placed.push_back({ seg, x, false });
        }
        anyPlaced = true;
        // The segment's own leading space shifts its position but not the running x.
        placed.back().x += seg->extraLeadingSpace().val() * ctx.spatium;

        if (!seg->isChordRestType()) {
            continue;
        }
        const Measure* m = seg->measure();
        // The first chord-rest of a system's first measure starts at least the header's minimum
        // start distance after the left margin.
        if ((seg->rtick() == Fraction(0, 1)) && m && m->system() && m->isFirstInSystem()) {
            const double minX = ctx.systemLeftMargin + horizontalspacing_detail::styleMM(seg, Sid::systemHeaderMinStartOfSystemDistance);
            placed.back().x = std::max(placed.back().x, minX);
            ctx.currentX = std::max(ctx.currentX, minX);
        }
        // The natural width is the duration width. It is added to the running x, so the next
        // segment starts there unless collisions push it further.
        double w = chordRestSegmentNaturalWidth(seg, ctx);
        if (i + 1 < segList.size()) {
            Segment* next = segList[i + 1];
            const double c = next->extraLeadingSpace().val() * ctx.spatium;
            if (std::abs(c) > rendering::kLayoutTolerance) {
                // The next segment's leading space is recorded in this segment's spacing, clamped
                // so that the recorded amount never takes away more than w.
                seg->setSpacing(seg->spacing() + std::max(c, -w));
            }
            if (next->isChordRestType()) {
                // Cross-beamed neighbours can widen or narrow w, and that change is also recorded
                // in spacing.
                applyCrossBeamSpacingCorrection(seg, next, w);
            }
        }
        ctx.currentX += w;
    }

    // The right-margin checks run only when wholeSystem is set, which is the case only in
    // computeSpacingForFullSystem.
    if (ctx.wholeSystem) {
        checkLyricsAgainstRightMargin(placed, ctx);
        checkLargeTimeSigAgainstRightMargin(placed);
    }
    return placed;
}

double HorizontalSpacing::getFirstSegmentXPos(Segment* segment, HorizontalSpacingContext& ctx)
{
    double x = 0.0;
    // Returns an offset from the running x. Clef, key and time signatures use their style margins,
    // and any other type besides chord-rest gets 0.
    switch (segment->segmentType()) {
    case SegmentType::BeginBarLine:
        return 0.0;
    case SegmentType::HeaderClef:
    case SegmentType::Clef:
        x = horizontalspacing_detail::styleMM(segment, Sid::clefLeftMargin);
        break;
    case SegmentType::KeySig:
        x = horizontalspacing_detail::styleMM(segment, Sid::keysigLeftMargin);
        break;
    case SegmentType::TimeSig:
        x = horizontalspacing_detail::styleMM(segment, Sid::timesigLeftMargin);
        break;
    case SegmentType::ChordRest: {
        // A zero-width line at the measure start, as tall as anything can be.
        const Shape line(orva::RectF(0.0, -1e6, 0.0, 2e6));
        // The distance from that line to each staff's shape is taken and the largest wins; this
        // measures how far the leftmost item reaches left of the segment's origin. The bar-to-note
        // or bar-to-accidental distance is then added to it.
        double d = -horizontalspacing_detail::kLargest;
        for (const Shape& sh : segment->shapes()) {
            d = std::max(d, minHorizontalDistance(line, sh, 0.0, 1.0));
        }
        x = d + (horizontalspacing_detail::hasAccidentals(segment) ? horizontalspacing_detail::styleMM(segment, Sid::barAccidentalDistance)
                 : horizontalspacing_detail::styleMM(segment, Sid::barNoteDistance));
        // The first chord-rest never starts closer than the header's minimum start distance.
        x = std::max(x, horizontalspacing_detail::styleMM(segment, Sid::systemHeaderMinStartOfSystemDistance));
        break;
    }
    default:
        x = 0.0;
        break;
    }
    // The whole offset is scaled by the squeeze factor, so at factor 0 the first segment sits
    // exactly at the running x.
    return x * ctx.squeezeFactor;
}

void HorizontalSpacing::spaceAgainstPreviousSegments(Segment* segment, std::vector<SegmentPosition>& placedSegments,
                                                     HorizontalSpacingContext& ctx)
{
    // x starts at the sentinel unless lyrics must clear the left margin; each earlier segment then
    // raises it to the least position that segment allows.
    double x = -horizontalspacing_detail::kLargest;
    const Measure* m = segment->measure();
    if (m && m->system() && m->isFirstInSystem()) {
        checkLyricsAgainstLeftMargin(segment, x, ctx);
    }
    // When a time signature above the staves shares its tick with an earlier segment, it is placed
    // by fixed rules instead of by collision.
    const bool timeSigAbove = segment->hasTimeSigAboveStaves();
    int chordRestCount = 0;

    for (size_t k = placedSegments.size(); k-- > 0;) {
        const SegmentPosition& entry = placedSegments[k];
        if (entry.ignored) {
            continue;
        }
        const Segment* prev = entry.segment;
        const double prevX = entry.x;
        if (prev->isChordRestType()) {
            ++chordRestCount;
        }
        bool forced = false;
        bool replaced = false;
        if (timeSigAbove && prev->tick() == segment->tick()) {
            if (prev->isType(SegmentType::EndBarLine)) {
                // The signature is placed half a bar width left of the end bar line's right
                // extent. forced makes this position win even when it is left of the running x.
                x = prevX + prev->minRight() - 0.5 * horizontalspacing_detail::styleMM(segment, Sid::barWidth);
                forced = true;
                replaced = true;
            } else if (prev->isType(SegmentType::KeySig)) {
                x = prevX + segment->minLeft();
                replaced = true;
            } else if (prev->isType(SegmentType::KeySigRepeatCourtesy)) {
                x = prevX + prev->minRight();
                replaced = true;
            }
        }
        if (!replaced) {
            // The distance is the larger of the shapes' least distance and the room lyrics need
            // against bar lines.
            const double d = std::max(minHorizontalDistance(prev, segment, ctx.squeezeFactor),
                                      spaceLyricsAgainstBarlines(prev, segment, ctx));
            x = std::max(x, prevX + d);
        }
        // A segment pushed past its natural position spreads the surplus over the chord-rests
        // walked so far, so their durations keep their proportions. When forced, the difference
        // can be negative, and the same shares then move those segments left.
        if (x > ctx.currentX || forced) {
            // There is nothing to spread when no chord-rest has been passed, or when the segment
            // compared is the last one placed.
            if (chordRestCount >= 1 && k + 1 < placedSegments.size()) {
                horizontalspacing_detail::spreadSurplus(placedSegments, k, x - ctx.currentX, chordRestCount, false);
            }
            ctx.currentX = x;
        }
        if (stopCheckingPreviousSegments(entry, { segment, ctx.currentX, false })) {
            break;
        }
    }

    // Breath marks and clefs are recorded at their least position, not at the running x;
    // moveRightAlignedSegments later pushes them up against whatever follows.
    const bool rightAligned = segment->isType(SegmentType::Breath | SegmentType::Clef);
    placedSegments.push_back({ segment, rightAligned ? x : ctx.currentX, false });
}

bool HorizontalSpacing::stopCheckingPreviousSegments(const SegmentPosition& prev, const SegmentPosition& curr)
{
    const Segment* p = prev.segment;
    const Segment* c = curr.segment;
    // The walk continues while the earlier segment lasts up to this one's tick, and always for
    // time signatures above the staves.
    if (p->tick() + p->ticks() >= c->tick() || c->hasTimeSigAboveStaves()) {
        return false;
    }
    // A segment that is not a chord-rest stops at the first earlier segment that has already
    // ended.
    if (!c->isChordRestType()) {
        return true;
    }
    double left = horizontalspacing_detail::kLargest;
    bool currText = false;
    for (const Shape& sh : c->shapes()) {
        for (const ShapeElement& el : sh.elements()) {
            left = std::min(left, el.x());
            // Lyrics and chord symbols are tracked on both sides, because texts can reach far
            // outside their segment.
            currText = currText || (el.item() && ((el.item()->type() == ElementType::LYRICS) || el.item()->isHarmony()));
        }
    }
    double right = -horizontalspacing_detail::kLargest;
    bool prevText = false;
    for (const Shape& sh : p->shapes()) {
        for (const ShapeElement& el : sh.elements()) {
            right = std::max(right, el.x() + el.width());
            prevText = prevText || (el.item() && ((el.item()->type() == ElementType::LYRICS) || el.item()->isHarmony()));
        }
    }
    const double L = curr.x + left;
    const double R = prev.x + right;
    // If only one side carries text, or the two extents overlap, the walk goes on through the same
    // measure and the one before it (prevMM), but stops farther back. If neither is true, it stops
    // here.
    if (currText != prevText || L <= R) {
        const Measure* pm = p->measure();
        const Measure* cm = c->measure();
        const bool near = pm == cm || (cm && pm == cm->prevMM());
        return !near;
    }
    return true;
}

double HorizontalSpacing::chordRestSegmentNaturalWidth(Segment* segment, HorizontalSpacingContext& ctx)
{
    const Measure* m = segment->measure();
    // A measure's own stretch is clamped to the range 0.1 to 10; without a measure it is 1.
    const double userStretch = m ? std::clamp(m->userStretch(), horizontalspacing_detail::kMinUserStretch, horizontalspacing_detail::kMaxUserStretch) : 1.0;
    const double stretch = computeSegmentDurationStretch(segment, segment->prev(SegmentType::ChordRest)) * userStretch;
    // The stretch is stored on the segment because justifySystem and stretchMeasureToTargetWidth
    // read it back as each spring's inverse stiffness.
    segment->setStretch(stretch);
    const double sp = m ? m->spatium() : ctx.spatium;
    // Example: a quarter at stretch 1 with user stretch 1, spatium 10, duration factor 1 and
    // density 1 gets 3.5 × 10 = 35; a density of 2 halves that to 17.5.
    return rendering::finiteOrZero(stretch * horizontalspacing_detail::kQuarterNoteWidth * sp * ctx.durationFactor / ctx.spacingDensity);
}

double HorizontalSpacing::computeSegmentDurationStretch(const Segment* curSeg, const Segment* prevSeg)
{
    if (horizontalspacing_detail::isMMRestSeg(curSeg)) {
        return durationStretchForMMRests(curSeg);
    }
    const Fraction T = curSeg->ticks();
    const Fraction S = curSeg->shortestChordRest();
    // A segment is exact when it lasts exactly as long as its shortest chord-rest.
    const bool tExact = curSeg->isChordRestType() && T == S;
    Fraction P(0, 1);
    bool prevExact = true;
    if (prevSeg) {
        P = prevSeg->shortestChordRest();
        prevExact = prevSeg->isChordRestType() && prevSeg->ticks() == P;
    }
    const double slope = horizontalspacing_detail::styleReal(curSeg, Sid::measureSpacing);
    const Measure* m = curSeg->measure();
    double stretch = 0.0;
    // An exact segment, and every segment of a multi-measure-rest measure, gets the stretch of its
    // own duration.
    if (tExact || (m && m->isMMRest())) {
        stretch = durationStretchForTicks(slope, T);
    } else if (prevExact || P >= S) {
        // Example with slope 1.5: a segment lasting a quarter whose shortest note is an eighth
        // gets 1.5^-1 × 2 ≈ 1.333, where an exact quarter gets 1. A zero reference gives 0.
        stretch = (S == Fraction(0, 1)) ? 0.0 : durationStretchForTicks(slope, S) * horizontalspacing_detail::toDouble((T / S).reduced());
    } else {
        stretch = (P == Fraction(0, 1)) ? 0.0 : durationStretchForTicks(slope, P) * horizontalspacing_detail::toDouble((T / P).reduced());
    }
    // Small notes shrink the stretch by the small-note magnification when the style asks for it
    // and needsCueSizeSpacing agrees.
    if (curSeg->isChordRestType() && horizontalspacing_detail::styleBool(curSeg, Sid::scaleRythmicSpacingForSmallNotes) && needsCueSizeSpacing(curSeg)) {
        stretch *= horizontalspacing_detail::styleReal(curSeg, Sid::smallNoteMag);
    }
    return rendering::finiteOrZero(stretch);
}

double HorizontalSpacing::durationStretchForMMRests(const Segment* segment)
{
    const Measure* m = segment->measure();
    // With constant width the base is the reference width counted in quarters; otherwise it is the
    // measure's time signature, or 4/4 without a measure.
    Fraction base = horizontalspacing_detail::styleBool(segment, Sid::mmRestConstantWidth)
                    ? Fraction(horizontalspacing_detail::styleInt(segment, Sid::mmRestReferenceWidth), 4)
                    : (m ? m->timesig() : Fraction(4, 4));
    const int count = m ? m->mmRestCount() : 0;
    // Rests of fewer than three measures get no extra length; longer ones add one unit per measure
    // beyond two, capped by the style's maximum increase. Example: 4/4 over 5 measures with a cap
    // of 3 gives k = 3 and a duration of 7/4.
    int k = count < 3 ? 0 : std::min(horizontalspacing_detail::styleInt(segment, Sid::mmRestMaxWidthIncrease), count - 2);
    k = std::max(k, 0);
    const Fraction duration = base + Fraction(k, static_cast<int>(base.denominator()));
    return durationStretchForTicks(horizontalspacing_detail::styleReal(segment, Sid::measureSpacing), duration);
}

double HorizontalSpacing::durationStretchForTicks(double slope, const Fraction& ticks)
{
    // d is the duration in quarters. With slope 1.5: a quarter gives 1.5^0 = 1, a half 1.5^1 =
    // 1.5, an eighth 1.5^-1 ≈ 0.667, and 7/4 gives 1.5^2.81 ≈ 3.12.
    const double d = horizontalspacing_detail::kQuartersPerWhole * horizontalspacing_detail::toDouble(ticks);
    // Zero, negative or NaN durations give 0 before the logarithm is taken.
    if (!(d > 0.0)) {
        return 0.0;
    }
    return rendering::finiteOrZero(std::pow(slope, std::log2(d)));
}

bool HorizontalSpacing::needsCueSizeSpacing(const Segment* segment)
{
    ON_ASSERT_FAILED(segment->isChordRestType()) {
        return false;
    }
    // Cue-size spacing applies only when some chord-rest is small and no normal-size chord-rest
    // fills the whole segment; normal-size ones that end earlier do not prevent it.
    bool anySmall = false;
    for (const EngravingItem* e : segment->elist()) {
        if (!e || !e->isChordRest()) {
            continue;
        }
        const ChordRest* cr = static_cast<const ChordRest*>(e);
        if (!cr->isSmall()) {
            if (cr->actualTicks() == segment->ticks()) {
                return false;
            }
        } else {
            anySmall = true;
        }
    }
    return anySmall;
}

void HorizontalSpacing::checkLyricsAgainstLeftMargin(Segment* segment, double& x, HorizontalSpacingContext& ctx)
{
    for (const Shape& sh : segment->shapes()) {
        for (const ShapeElement& el : sh.elements()) {
            if (el.item() && (el.item()->type() == ElementType::LYRICS)) {
                // x is raised so that the lyric's left edge, at x plus its offset within the
                // segment, does not start left of the system's left margin.
                x = std::max(x, ctx.systemLeftMargin - el.x());
            }
        }
    }
}

void HorizontalSpacing::checkLyricsAgainstRightMargin(std::vector<SegmentPosition>& placedSegments,
                                                      const HorizontalSpacingContext&)
{
    // At least two positions are needed, because the walk below stops before index 0.
    if (placedSegments.size() < 2) {
        return;
    }
    const Segment* lastSeg = placedSegments.back().segment;
    const double lastMinRight = lastSeg->minRight();
    // E is the right edge of the last placed segment, the end that the lyrics are held to.
    const double E = placedSegments.back().x + lastMinRight;
    const double lineEnd = horizontalspacing_detail::styleMM(lastSeg, Sid::lineEndToBarlineDistance);
    // A syllable before a forced dash needs room for the dash pad, the shortest dash, the gap
    // between line end and bar line, and the last segment's right extent; a forced melisma is
    // counted the same way.
    const double dashRoom = horizontalspacing_detail::styleBool(lastSeg, Sid::lyricsDashForce)
                            ? horizontalspacing_detail::styleMM(lastSeg, Sid::lyricsDashPad) + horizontalspacing_detail::styleMM(lastSeg, Sid::lyricsDashMinLength) + lineEnd + lastMinRight
                            : 0.0;
    const double melismaRoom = horizontalspacing_detail::styleBool(lastSeg, Sid::lyricsMelismaForce)
                               ? horizontalspacing_detail::styleMM(lastSeg, Sid::lyricsMelismaPad) + horizontalspacing_detail::styleMM(lastSeg, Sid::lyricsMelismaMinLength) + lineEnd
                               + lastMinRight
                               : 0.0;
    int n = 0;
    // The walk goes back over the segments of the system's last measure only, counting chord-rests
    // as it passes them so the shares match the number passed.
    for (size_t k = placedSegments.size() - 1; k >= 1; --k) {
        const Segment* s = placedSegments[k].segment;
        const Measure* m = s->measure();
        if (!m || !m->system() || !m->isLastInSystem()) {
            break;
        }
        if (!s->isChordRestType()) {
            continue;
        }
        ++n;
        double h = placedSegments[k].x;
        for (const Shape& sh : s->shapes()) {
            for (const ShapeElement& el : sh.elements()) {
                if (!el.item() || !(el.item()->type() == ElementType::LYRICS)) {
                    continue;
                }
                const Lyrics* l = static_cast<const Lyrics*>(el.item());
                double r = placedSegments[k].x + el.x() + el.width();
                // Syllables that begin or continue a word need dash room; a word end whose
                // separator ends a melisma needs melisma room.
                if (l->syllabic() == LyricsSyllabic::BEGIN || l->syllabic() == LyricsSyllabic::MIDDLE) {
                    r += dashRoom;
                } else if (l->separator() && l->separator()->isEndMelisma()) {
                    r += melismaRoom;
                }
                h = std::max(h, r);
            }
        }
        if (h > E) {
            // A lyric that reaches past E moves everything after this chord-rest right, ignored
            // segments included, in growing shares.
            horizontalspacing_detail::spreadSurplus(placedSegments, k, h - E, n, true);
        }
    }
}

void HorizontalSpacing::checkLargeTimeSigAgainstRightMargin(std::vector<SegmentPosition>& placedSegments)
{
    if (placedSegments.empty()) {
        return;
    }
    SegmentPosition& last = placedSegments.back();
    const Segment* seg = last.segment;
    if (!seg->hasTimeSigAboveStaves()) {
        return;
    }
    // The margin setting depends on whether time signatures are centred on bar lines; only the
    // right-align setting has any effect here.
    const Sid marginSid = horizontalspacing_detail::styleBool(seg, Sid::timeSigCenterOnBarline) ? Sid::timeSigVSMarginCentered
                          : Sid::timeSigVSMarginNonCentered;
    if (horizontalspacing_detail::styleValue(seg).value(marginSid).value<TimeSigVSMargin>() != TimeSigVSMargin::RIGHT_ALIGN_TO_BARLINE) {
        return;
    }
    // B is the furthest right edge of any end bar line or key-signature courtesy placed.
    double B = -horizontalspacing_detail::kLargest;
    bool any = false;
    for (const SegmentPosition& p : placedSegments) {
        if (p.segment->isType(SegmentType::EndBarLine | SegmentType::KeySigCourtesy)) {
            B = std::max(B, p.x + p.segment->minRight());
            any = true;
        }
    }
    // With no such segment, or with that edge at 0, the signature stays where it is.
    if (!any || rendering::isNearlyZero(B)) {
        return;
    }
    const double minRight = seg->minRight();
    // The signature only ever moves left: its right edge is pulled back to B when it would go past
    // it.
    if (last.x > B - minRight) {
        last.x = B - minRight;
    }
}

void HorizontalSpacing::moveRightAlignedSegments(std::vector<SegmentPosition>& placedSegments,
                                                 const HorizontalSpacingContext& ctx)
{
    // The last position is skipped, since nothing follows it.
    for (size_t i = 0; i + 1 < placedSegments.size(); ++i) {
        Segment* seg = placedSegments[i].segment;
        if (!seg->isType(SegmentType::Breath | SegmentType::Clef) || placedSegments[i].ignored) {
            continue;
        }
        double m = horizontalspacing_detail::kLargest;
        for (size_t j = i + 1; j < placedSegments.size(); ++j) {
            const SegmentPosition& pj = placedSegments[j];
            // The search covers the rest of the same measure and segments that start a later
            // measure; any other segment of a later measure ends it.
            if (pj.segment->measure() != seg->measure() && !(pj.segment->rtick() == Fraction(0, 1))) {
                break;
            }
            if (pj.ignored || pj.segment->hasTimeSigAboveStaves()) {
                continue;
            }
            const double d = minHorizontalDistance(seg, pj.segment, ctx.squeezeFactor);
            // A zero distance to another clef or breath mark does not limit the position.
            if (pj.segment->isType(SegmentType::Clef | SegmentType::Breath) && rendering::isNearlyZero(d)) {
                continue;
            }
            // m is the least of each following position minus the distance needed from it, so the
            // segment moves as far right as the nearest constraint allows.
            m = std::min(m, pj.x - d);
        }
        // When nothing limits the segment, it stays where it was recorded.
        if (m == horizontalspacing_detail::kLargest) {
            continue;
        }
        placedSegments[i].x = m;
        double nextX = m;
        for (size_t j = i + 1; j < placedSegments.size(); ++j) {
            if (!placedSegments[j].ignored) {
                nextX = placedSegments[j].x;
                break;
            }
        }
        Segment* prevCR = seg->prev(SegmentType::ChordRest);
        if (prevCR) {
            // Example: with m = 90 and the next spaced segment at 100, the previous chord-rest's
            // spacing changes by -10.
            prevCR->setSpacing(prevCR->spacing() + m - nextX);
        }
    }
}

void HorizontalSpacing::setPositionsAndWidths(const std::vector<SegmentPosition>& placedSegments)
{
    const size_t n = placedSegments.size();
    // lastSpaced is the index of the last position that is not ignored, or n when there is none.
    size_t lastSpaced = n;
    for (size_t i = 0; i < n; ++i) {
        if (!placedSegments[i].ignored) {
            lastSpaced = i;
        }
    }
    size_t prevSpaced = n;
    for (size_t i = 0; i < n; ++i) {
        const SegmentPosition& pi = placedSegments[i];
        Segment* si = pi.segment;
        if (pi.ignored) {
            horizontalspacing_detail::setSegmentWidth(si, 0.0);
            continue;
        }
        size_t j = i;
        for (size_t k = i + 1; k < n; ++k) {
            if (!placedSegments[k].ignored) {
                j = k;
                break;
            }
        }
        Segment* sj = placedSegments[j].segment;
        Measure* m1 = si->measure();
        Measure* m2 = sj->measure();
        double width = 0.0;
        const bool barLineLike = si->isType(SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine
                                            | SegmentType::BarLine | SegmentType::EndBarLine);
        // The width runs to the next spaced segment when both are in the same measure, when that
        // segment is a start-repeat bar line, or when it is a key, clef or time signature
        // following something other than a bar line; at any other measure boundary the width is
        // only the segment's right extent.
        if (m1 == m2 || sj->isType(SegmentType::StartRepeatBarLine)
            || (sj->isType(SegmentType::KeySig | SegmentType::Clef | SegmentType::TimeSig) && !barLineLike)) {
            width = placedSegments[j].x - pi.x;
        } else {
            width = si->minRight();
        }
        horizontalspacing_detail::setSegmentWidth(si, width);
        // At a measure boundary, the first measure ends at this segment's right edge and the next
        // measure starts there, so measures meet without a gap.
        if (m1 != m2 && m1 && m2) {
            horizontalspacing_detail::setMeasureWidth(m1, pi.x + width - horizontalspacing_detail::measureX(m1));
            m2->mutldata()->setPosX(rendering::finiteOrZero(pi.x + width));
        }
        si->setXPosInSystemCoords(pi.x);

        // The last spaced segment's width is its right extent, plus the trailer margin when it is
        // a system trailer.
        if (i == lastSpaced) {
            double right = si->minRight();
            if (si->trailer()) {
                right += horizontalspacing_detail::styleMM(si, Sid::systemTrailerRightMargin);
            }
            if (si->hasTimeSigAboveStaves()) {
                // A time signature above the staves at the end reserves its extent only when it
                // asks for room. It still reaches at least the previous spaced segment's right
                // edge, trailer margin included, measured from this segment's x.
                right = si->makeSpaceForTimeSigAboveStaves() ? si->minRight() : 0.0;
                if (prevSpaced < n) {
                    const SegmentPosition& pp = placedSegments[prevSpaced];
                    double r2 = pp.x - pi.x + pp.segment->minRight();
                    if (pp.segment->trailer()) {
                        r2 += horizontalspacing_detail::styleMM(pp.segment, Sid::systemTrailerRightMargin);
                    }
                    right = std::max(right, r2);
                }
            }
            horizontalspacing_detail::setSegmentWidth(si, right);
            // The measure then ends at that same edge.
            if (m1) {
                horizontalspacing_detail::setMeasureWidth(m1, pi.x + right - horizontalspacing_detail::measureX(m1));
            }
        }
        prevSpaced = i;
    }
}

void HorizontalSpacing::enforceMinimumMeasureWidths(const std::vector<Measure*>& measureGroup)
{
    for (size_t i = 0; i < measureGroup.size(); ++i) {
        Measure* m = measureGroup[i];
        // Multi-measure rests are exempt from the minimum width.
        if (m->isMMRest()) {
            continue;
        }
        const double minWidth = computeMinMeasureWidth(m);
        const double width = horizontalspacing_detail::measureWidth(m);
        if (minWidth > width) {
            stretchMeasureToTargetWidth(m, minWidth);
            // Later measures of the group move right by the width gained. Example: a measure
            // stretched from 80 to 100 moves every later measure by 20.
            const double diff = horizontalspacing_detail::measureWidth(m) - width;
            for (size_t k = i + 1; k < measureGroup.size(); ++k) {
                Measure* later = measureGroup[k];
                later->mutldata()->setPosX(horizontalspacing_detail::measureX(later) + diff);
            }
        }
    }
}

double HorizontalSpacing::computeMinMeasureWidth(const Measure* m)
{
    const System* sys = m->system();
    const double minMeasureWidth = horizontalspacing_detail::styleMM(m, Sid::minMeasureWidth);
    // The width available to a measure is the system's width minus its left margin; when that is
    // not positive, the style minimum is used unchanged.
    double available = sys ? sys->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width() - sys->leftMargin() : 0.0;
    if (!(available > 0.0)) {
        available = minMeasureWidth;
    }
    double r = std::min(minMeasureWidth, available);
    const Fraction len = m->ticks();
    const Fraction sig = m->timesig();
    // Short measures get a proportional share: a 3/4 bar in 4/4 with a minimum of 80 gets 80 × 3/4
    // = 60.
    if (len < sig && sig > Fraction(0, 1)) {
        r *= horizontalspacing_detail::toDouble((len / sig).reduced());
    }
    const Segment* firstCR = m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    // When segments such as a clef or a key signature come before the first chord-rest, the room
    // they take is added: the chord-rest's x minus its left extent and the bar-to-note distance,
    // capped by the available width.
    if (firstCR && firstCR != m->firstEnabled()) {
        r += firstCR->x() - firstCR->minLeft()
             - (horizontalspacing_detail::hasAccidentals(firstCR) ? horizontalspacing_detail::styleMM(m, Sid::barAccidentalDistance) : horizontalspacing_detail::styleMM(m, Sid::barNoteDistance));
        r = std::min(available, r);
    }
    return r;
}

void HorizontalSpacing::stretchMeasureToTargetWidth(Measure* m, double targetWidth)
{
    // The target must exceed the current width; otherwise the assertion fails and nothing changes.
    ON_ASSERT_FAILED(targetWidth > horizontalspacing_detail::measureWidth(m)) {
        return;
    }
    std::vector<Spring> springs;
    for (Segment* s = m->first(); s; s = s->next()) {
        if (!s->isChordRestType() || !s->enabled() || !s->visible() || s->allElementsInvisible()) {
            continue;
        }
        if (s->ticks() <= Fraction(0, 1)) {
            continue;
        }
        const double stiffness = 1.0 / s->stretch();
        if (!std::isfinite(stiffness) || !(stiffness > 0.0)) {
            continue;
        }
        const double restWidth = horizontalspacing_detail::segmentWidth(s) - s->spacing();
        // Springs are built as in justifySystem, limited to this one measure.
        springs.push_back({ stiffness, restWidth, stiffness * restWidth, s });
    }
    stretchSegmentsToWidth(springs, targetWidth - horizontalspacing_detail::measureWidth(m));
    // After stretching, the measure re-spaces its segments so its width takes in the added room.
    m->respaceSegments();
}

void HorizontalSpacing::stretchSegmentsToWidth(std::vector<Spring>& springs, double widthToAdd)
{
    if (springs.empty() || !(widthToAdd > 0.0) || !std::isfinite(widthToAdd)) {
        return;
    }
    // A spring without a usable stiffness would poison the sort and the force.
    springs.erase(std::remove_if(springs.begin(), springs.end(), [](const Spring& s) {
        return !std::isfinite(s.stiffness) || !(s.stiffness > 0.0) || !std::isfinite(s.activationForce);
    }), springs.end());
    if (springs.empty()) {
        return;
    }
    // Springs are sorted by activation force; the sort is stable, so equal forces keep segment
    // order.
    std::stable_sort(springs.begin(), springs.end(), [](const Spring& a, const Spring& b) {
        return a.activationForce < b.activationForce;
    });
    // Springs are added one by one. Each step computes the force that spreads the extra width plus
    // the active springs' rest widths over their combined softness. The loop stops once that force
    // would not reach the next spring's activation force, and later springs keep their rest
    // widths.
    double width = widthToAdd;
    double inverseStiffness = 0.0;
    double force = 0.0;
    for (size_t i = 0; i < springs.size(); ++i) {
        width += springs[i].restWidth;
        inverseStiffness += 1.0 / springs[i].stiffness;
        force = width / inverseStiffness;
        if (i + 1 < springs.size() && force < springs[i + 1].activationForce) {
            break;
        }
    }
    for (const Spring& s : springs) {
        // Example: spring B (stiffness 0.5, rest 50, activation 25) and spring A (stiffness 1,
        // rest 30, activation 30) with 20 to add. The force is first 70 / 2 = 35, which reaches
        // 30; then it is 100 / 3 ≈ 33.3. B becomes 66.7 and A 33.3, for a total of 100 = 80 + 20.
        if (force > s.activationForce) {
            horizontalspacing_detail::setSegmentWidth(s.segment, force / s.stiffness + s.segment->spacing());
        }
    }
}

bool HorizontalSpacing::ignoreSegmentForSpacing(const Segment* segment)
{
    // Disabled, hidden and time-tick segments, and segments whose elements are all invisible, take
    // no room.
    return !segment->enabled() || !segment->visible() || segment->isTimeTickType() || segment->allElementsInvisible();
}

bool HorizontalSpacing::ignoreAllSegmentsForSpacing(const std::vector<SegmentPosition>& placedSegments)
{
    // Also true for an empty list.
    return std::all_of(placedSegments.begin(), placedSegments.end(), [](const SegmentPosition& p) { return p.ignored; });
}

// ---------------------------------------------------------------------------
// Minimum distances
// ---------------------------------------------------------------------------

namespace horizontalspacing_detail {
// The white that squeezing leaves between any two items that the padding or clearance keeps
// apart, in spaces: a head never touches the next head, nor a flag the bar line after it.
constexpr double kSqueezeMinGap = 0.1;

// Whether the item marks where a beam ends: the stem of a beamed chord (the beam stops at its
// outer edge) or a broken beam's stub.
bool isBeamEnd(const EngravingItem* e)
{
    if (e->type() == ElementType::BEAM) {
        return true;
    }
    if (e->type() == ElementType::STEM) {
        const EngravingItem* chord = e->parentItem();
        return chord && chord->isChord() && static_cast<const Chord*>(chord)->beam();
    }
    return false;
}

// What squeezing a system may not take from a padding, lest the page stop reading: a dot keeps
// half its padding from whatever follows, so it stays clear of the next head, and a rest beside
// the end of a beam keeps half its padding from it, or the two read as touching; a syllable
// keeps its whole padding from the next syllable of its verse, which is the word space after a
// word and the room of the hyphen or extender after a syllable; a chord symbol keeps its whole
// padding from the next one, or the two read as one chord. Anything else keeps a tenth of a
// space (or its whole padding when that is less).
double squeezeFloor(const EngravingItem* left, const EngravingItem* right, double padding, double spatium)
{
    // Example with spatium 10 and a padding of 3: a dot keeps max(1.5, min(3, 1)) = 1.5.
    if (left->type() == ElementType::NOTEDOT || (left->type() == ElementType::REST && isBeamEnd(right))
        || (right->type() == ElementType::REST && isBeamEnd(left))) {
        return std::max(0.5 * padding, std::min(padding, kSqueezeMinGap * spatium));
    }
    if (left->type() == ElementType::LYRICS && right->type() == ElementType::LYRICS) {
        return padding;
    }
    if (left->isHarmony() && right->isHarmony()) {
        return padding;
    }
    return std::min(padding, kSqueezeMinGap * spatium);
}
}

double HorizontalSpacing::minHorizontalDistance(const Shape& f, const Shape& s, double spatium, double squeezeFactor)
{
    // The result is the largest offset of s's origin from f's origin that any pair of elements
    // demands, or -kLargest when no pair counts.
    double dist = -horizontalspacing_detail::kLargest;
    for (const ShapeElement& r2 : s.elements()) {
        // Elements with neither width nor height take no part.
        if (r2.width() <= 1e-7 && r2.height() <= 1e-7) {
            continue;
        }
        const EngravingItem* item2 = r2.item();
        const double by1 = r2.top();
        const double by2 = r2.bottom();
        for (const ShapeElement& r1 : f.elements()) {
            if (r1.width() <= 1e-7 && r1.height() <= 1e-7) {
                continue;
            }
            const EngravingItem* item1 = r1.item();
            const double fullClearance = computeVerticalClearance(item1, item2, spatium);
            // The clearance shrinks with the squeeze, but never below the smaller of the full
            // clearance and 0.1 spatium.
            const double clearance = std::max(fullClearance * squeezeFactor,
                                              std::min(fullClearance, horizontalspacing_detail::kSqueezeMinGap * spatium));
            // Two elements meet when both have height and their vertical extents come within the
            // clearance of each other; meeting elements always keep their padding.
            const bool meet = r1.height() != 0.0 && r2.height() != 0.0 && r1.bottom() + clearance > by1
                              && by2 + clearance > r1.top();
            double padding = 0.0;
            KerningType kerning = KerningType::NoKerning;
            if (item1 && item2) {
                const double full = computePadding(item1, item2);
                // Example with spatium 10, a full padding of 5 and squeeze 0.2: max(1, 0.2,
                // floor), where an ordinary floor is min(5, 1) = 1, gives a padding of 1.
                padding = std::max({ full * squeezeFactor, horizontalspacing_detail::kMinPadding * spatium * squeezeFactor, horizontalspacing_detail::squeezeFloor(item1, item2, full, spatium) });
                kerning = computeKerning(item1, item2);
            }
            double d = 0.0;
            // AllowCollision drops the pair entirely.
            if (kerning == KerningType::AllowCollision) {
                continue;
            }
            // When the elements meet, either has zero width, or kerning is not allowed, r2 must
            // start padding right of r1's right edge. Example: r1's right edge at 10, r2's left
            // edge at 0 and a padding of 2 give d = 12.
            if (kerning == KerningType::NoKerning || meet || r1.width() == 0.0 || r2.width() == 0.0) {
                d = r1.right() - r2.x() + padding;
            } else if (kerning == KerningType::KernToRightEdge) {
                d = r1.right() - r2.x();
            } else if (kerning == KerningType::KernToCentre) {
                d = r1.x() + r1.width() / 2 - r2.x();
            } else if (kerning == KerningType::KernToLeftEdge) {
                d = r1.x() - r2.x();
            } else {
                // Free kerning between elements that do not meet imposes nothing.
                continue;
            }
            dist = std::max(dist, d);
        }
    }
    return dist;
}

double HorizontalSpacing::computeVerticalClearance(const EngravingItem* item1, const EngravingItem* item2, double spatium)
{
    // An accidental on the right, or a parenthesis on either side, uses the closer clearance.
    const bool close = (item2 && (item2->type() == ElementType::ACCIDENTAL)) || (item1 && item1->isParenthesis())
                       || (item2 && item2->isParenthesis());
    return (close ? horizontalspacing_detail::kCloseVerticalClearance : horizontalspacing_detail::kVerticalClearance) * spatium;
}

double HorizontalSpacing::shapeSpatium(const Shape& shape)
{
    for (const ShapeElement& el : shape.elements()) {
        // The spatium comes from the first element that has an item, and is 0 when none has one.
        if (el.item()) {
            return el.item()->spatium();
        }
    }
    return 0.0;
}

double HorizontalSpacing::minLeft(const Segment* seg, const Shape& ls)
{
    // The result is the largest distance over all staves' shapes, and 0 for a segment with no
    // shapes.
    double distance = 0.0;
    const double sp = shapeSpatium(ls);
    bool first = true;
    for (const Shape& sh : seg->shapes()) {
        const double d = minHorizontalDistance(ls, sh, sp, 1.0);
        distance = first ? d : std::max(distance, d);
        first = false;
    }
    return distance;
}

bool HorizontalSpacing::needsHeaderSpacingExceptions(const Segment* seg, const Segment* nextSeg)
{
    // Only system-header segments qualify: header clef, key signature, ambitus, time signature and
    // the repeat-start courtesies. They must also be at the start of their measure and not be a
    // time signature above the staves.
    if (!seg->isType(SegmentType::HeaderClef | SegmentType::KeySig | SegmentType::Ambitus | SegmentType::TimeSig
                     | SegmentType::KeySigRepeatStartCourtesy | SegmentType::TimeSigRepeatStartCourtesy)) {
        return false;
    }
    if (!(seg->rtick() == Fraction(0, 1)) || seg->hasTimeSigAboveStaves()) {
        return false;
    }
    const Measure* m = nextSeg->measure();
    if (!m) {
        return false;
    }
    // The next segment must begin a line, either first in its system or right after a horizontal
    // box, and it must be a start-repeat bar line or a chord-rest.
    const bool startsLine = (m->system() && m->isFirstInSystem()) || (m->prev() && m->prev()->isHBox());
    return startsLine && nextSeg->isType(SegmentType::StartRepeatBarLine | SegmentType::ChordRest);
}

double HorizontalSpacing::minHorizontalDistance(const Segment* f, const Segment* ns, double squeezeFactor)
{
    if (!f || !ns) {
        return 0.0;
    }
    if (horizontalspacing_detail::isBarLineSeg(f) && horizontalspacing_detail::isMMRestSeg(ns)) {
        // After a bar line, a multi-measure rest keeps the bar-to-note distance beyond the bar
        // line's right extent.
        return f->minRight() + horizontalspacing_detail::styleMM(f, Sid::barNoteDistance);
    }
    if (horizontalspacing_detail::isBarLineSeg(f) && ns->isType(SegmentType::StartRepeatBarLine)) {
        // After a begin bar line the start-repeat takes the same spot. After any other bar line,
        // it overlaps that bar line by the end bar width, but the distance never goes below 0.
        return f->isType(SegmentType::BeginBarLine) ? 0.0 : std::max(0.0, f->minRight() - horizontalspacing_detail::styleMM(f, Sid::endBarWidth));
    }
    if (f->isType(SegmentType::HeaderClef) && ns->hasTimeSigAboveStaves()) {
        const Segment* nextActive = f->nextActive();
        // When an active key signature follows the header clef, a time signature above the staves
        // is given no distance from the clef; otherwise it keeps the header-to-line-start
        // distance.
        if (nextActive && nextActive->isType(SegmentType::KeySig) && nextActive->enabled() && nextActive->visible()
            && !nextActive->allElementsInvisible()) {
            return 0.0;
        }
        return f->minRight() + ns->minLeft() + horizontalspacing_detail::styleMM(f, Sid::headerToLineStartDistance);
    }

    const bool header = needsHeaderSpacingExceptions(f, ns);
    const bool bothCR = f->isChordRestType() && ns->isChordRestType();
    double d = 0.0;
    const size_t nShapes = std::min(f->shapes().size(), ns->shapes().size());
    // Staves are compared one by one, only for indices present in both segments, and staves not
    // shown are skipped.
    for (staff_idx_t i = 0; i < nShapes; ++i) {
        if (!horizontalspacing_detail::systemShowsStaff(f, i)) {
            continue;
        }
        const Shape& fs = f->shapes()[i];
        double e = minHorizontalDistance(fs, ns->shapes()[i], shapeSpatium(fs), squeezeFactor);
        if (header) {
            // In a header, the next segment never starts left of the header item's right edge.
            e = std::max(e, fs.right());
        }
        if (bothCR) {
            // Two adjacent chord-rests also keep clear of stems of cross-staff beamed chords drawn
            // on this staff.
            checkCollisionsWithCrossStaffStems(f, ns, i, e);
        }
        d = std::max(d, e);
    }

    if (header) {
        // Header distances scale with the squeeze, and time signatures use their own distance.
        d = std::max(d, f->minRight() + squeezeFactor * (f->isType(SegmentType::TimeSig)
                                                         ? horizontalspacing_detail::styleMM(f, Sid::systemHeaderTimeSigDistance)
                                                         : horizontalspacing_detail::styleMM(f, Sid::systemHeaderDistance)));
        if (ns->isType(SegmentType::StartRepeatBarLine)) {
            // Before a start-repeat, the end bar width and end bar distance are taken off the
            // header distance.
            d -= horizontalspacing_detail::styleMM(f, Sid::endBarWidth) + horizontalspacing_detail::styleMM(f, Sid::endBarDistance);
        }
        // Example with spatium 10 and squeeze 1: minGap is 15, so if d leaves a gap of 8 between
        // the header's right extent and the chord's left extent, d grows by 7.
        const double gap = d - f->minRight() - ns->minLeft();
        const double minGap = horizontalspacing_detail::kHeaderMinGap * f->spatium() * squeezeFactor;
        if (gap < minGap) {
            d += minGap - gap;
        }
    }

    const Measure* fm = f->measure();
    if (fm && fm->isMMRest()) {
        // In a multi-measure-rest measure, a clef, time or key signature before the rest keeps the
        // table padding between its type and a rest, measured from its right extent.
        if (ns->isChordRestType()) {
            ElementType t = ElementType::INVALID;
            if (f->isType(SegmentType::Clef | SegmentType::HeaderClef)) {
                t = ElementType::CLEF;
            } else if (f->isType(SegmentType::TimeSig)) {
                t = ElementType::TIMESIG;
            } else if (f->isType(SegmentType::KeySig)) {
                t = ElementType::KEYSIG;
            }
            const double pad = t == ElementType::INVALID ? 0.0 : horizontalspacing_detail::paddingBetween(f, t, ElementType::REST);
            d = std::max(d, f->minRight() + pad);
        } else if (!f->isChordRestType()) {
            return std::max(d, minStemDistOnNonAdjacentCross(f, ns));
        } else {
            // The rest segment itself keeps the minimum rest width, plus the margin unless
            // old-style rests are used.
            d = std::max(d, horizontalspacing_detail::styleMM(f, Sid::minMMRestWidth)
                         + (horizontalspacing_detail::styleBool(f, Sid::oldStyleMultiMeasureRests) ? 0.0 : horizontalspacing_detail::styleMM(f, Sid::multiMeasureRestMargin)));
        }
    }

    // Two chord-rests, or two segments that are not chord-rests, need nothing beyond the
    // cross-staff stem check; hanging lines matter only between a chord-rest and another kind of
    // segment.
    if (f->isChordRestType() == ns->isChordRestType()) {
        return std::max(d, minStemDistOnNonAdjacentCross(f, ns));
    }

    // A start-repeat on either side, or a chord-rest segment that ends its system or is followed
    // by a box, counts as an edge for hanging lines.
    bool systemEnd = f->isType(SegmentType::StartRepeatBarLine) || ns->isType(SegmentType::StartRepeatBarLine);
    if (f->isChordRestType() && fm) {
        systemEnd = systemEnd || (fm->system() && fm->isLastInSystem()) || (fm->next() && fm->next()->isHBox());
    }
    computeHangingLineWidth(f, ns, d, header, systemEnd);
    return d;
}

void HorizontalSpacing::computeHangingLineWidth(const Segment* firstSeg, const Segment* nextSeg, double& width,
                                                bool systemHeaderGap, bool systemEnd)
{
    const bool chordsLeft = firstSeg->isChordRestType();
    const Segment* crSeg = chordsLeft ? firstSeg : nextSeg;
    const Measure* measure = crSeg->measure();
    const Score* score = crSeg->score();
    if (!measure || !score) {
        return;
    }
    // At an edge, glissandi and note lines also claim room; inside a system only partial ties do.
    const bool atEdge = systemHeaderGap || systemEnd;
    const double lineEndToBarline = horizontalspacing_detail::styleMM(crSeg, Sid::lineEndToBarlineDistance);
    // Room at a line's start is measured from the previous segment's right edge plus the
    // header-to-line-start distance after a header, or plus the repeat-dot separation otherwise.
    const double startDistance = systemHeaderGap ? horizontalspacing_detail::styleMM(crSeg, Sid::headerToLineStartDistance)
                                 : horizontalspacing_detail::styleMM(crSeg, Sid::repeatBarlineDotSeparation);
    // Reused between calls: spacing runs for every pair of segments.
    thread_local std::vector<double> tieRoom;
    tieRoom.clear();

    const track_idx_t tracks = score->ntracks();
    for (track_idx_t track = 0; track < tracks; ++track) {
        // Each track contributes the chord at the measure's end when chords are on the left, or at
        // its start when they are on the right, and only when that chord sits in this segment.
        const ChordRest* cr = chordsLeft ? measure->lastChordRest(track) : measure->firstChordRest(track);
        if (!cr || !cr->isChord() || cr->segment() != crSeg) {
            continue;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        for (const Note* note : chord->notes()) {
            const Tie* tieFor = note->tieFor();
            const Tie* tieBack = note->tieBack();
            // Notes with no spanners and no tie segments are skipped before their attach points
            // are scanned.
            const bool hasLines = !note->spannerFor().empty() || !note->spannerBack().empty()
                                  || (tieFor && !tieFor->spannerSegments().empty())
                                  || (tieBack && !tieBack->spannerSegments().empty());
            if (!hasLines) {
                continue;
            }
            for (const Note::LineAttachPoint& point : note->lineAttachPoints()) {
                // With chords on the left, only lines starting at the note count; with chords on
                // the right, only lines ending there.
                if (point.start != chordsLeft || !horizontalspacing_detail::lineCounts(point.line)) {
                    continue;
                }
                const ElementType type = point.line->type();
                double minLength = 0.0;
                if (!atEdge) {
                    // Inside the system only a partial tie runs into the neighbouring segment.
                    if (type != ElementType::PARTIAL_TIE) {
                        continue;
                    }
                } else if (type == ElementType::NOTELINE) {
                    minLength = horizontalspacing_detail::styleMM(crSeg, Sid::minStraightGlissandoLength);
                } else if (type == ElementType::GLISSANDO) {
                    minLength = horizontalspacing_detail::glissandoMinLength(point.line);
                }
                // x is the attach point in segment coordinates; on the right side it is shifted by
                // the distance found so far.
                const double x = rendering::finiteOrZero(point.pos.x() + note->pos().x() + chord->pos().x() + (chordsLeft ? 0.0 : width));
                // With chords on the left, the room runs from the attach point to the next
                // segment's left extent, less the gap between line end and bar line. With chords
                // on the right, it runs from the previous segment's right edge plus the start
                // distance to the attach point.
                const double available = chordsLeft
                                         ? width + nextSeg->minLeft() - lineEndToBarline - x
                                         : x - (firstSeg->minRight() + startDistance);
                if (horizontalspacing_detail::isTieLine(point.line)) {
                    tieRoom.push_back(available);
                } else if (minLength > available) {
                    // A glissando or note line shorter than its minimum widens the distance by the
                    // shortfall.
                    width += minLength - available;
                }
            }
        }
    }
    if (tieRoom.empty()) {
        return;
    }
    // The longest tie hangs freely over the edge; the others only need the plain tie length.
    const double longest = *std::max_element(tieRoom.begin(), tieRoom.end());
    const double w0 = width;
    const double minTie = horizontalspacing_detail::styleMM(crSeg, Sid::minTieLength);
    const double minHanging = horizontalspacing_detail::styleMM(crSeg, Sid::minHangingTieLength);
    for (const double a : tieRoom) {
        // Each tie's room includes what the distance has grown by so far, so one widening serves
        // every tie.
        const double room = a + (width - w0);
        // Example: rooms [10, 4] with a minimum tie of 6 and a hanging minimum of 12. The 10 is
        // the longest and needs 2 more, so width grows by 2; the 4 then has 6 and needs nothing.
        const double minLength = orva::RealIsEqual(room, longest) ? minHanging : minTie;
        if (minLength > room) {
            width += minLength - room;
        }
    }
}

double HorizontalSpacing::spaceLyricsAgainstBarlines(const Segment* firstSeg, const Segment* secondSeg,
                                                     const HorizontalSpacingContext& ctx)
{
    // Only a chord-rest next to a bar-line segment, in either order, is checked.
    const bool lyricsLeft = firstSeg->isChordRestType() && horizontalspacing_detail::isBarLineSeg(secondSeg);
    const bool lyricsRight = horizontalspacing_detail::isBarLineSeg(firstSeg) && secondSeg->isChordRestType();
    if (!lyricsLeft && !lyricsRight) {
        return 0.0;
    }
    const System* sys = ctx.system;
    const Score* score = firstSeg->score();
    if (!sys || !score) {
        return 0.0;
    }
    const Segment* crSeg = lyricsLeft ? firstSeg : secondSeg;
    const Segment* blSeg = lyricsLeft ? secondSeg : firstSeg;
    double result = 0.0;
    for (staff_idx_t i = 0; i < score->nstaves(); ++i) {
        // Bar lines are checked between each visible staff and the next visible one.
        if (!sys->staffVisible(i)) {
            continue;
        }
        const staff_idx_t j = sys->nextVisibleStaff(i);
        if (j == orva::nidx || j >= score->nstaves()) {
            continue;
        }
        const EngravingItem* blItem = blSeg->element(i * kVoices);
        // The bar line must sit in the staff's first track and span to the next staff, so it runs
        // through the gap where the lyrics sit.
        if (!blItem || !blItem->isBarLine() || !static_cast<const BarLine*>(blItem)->spanStaff()) {
            continue;
        }
        const Shape blShape = blItem->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(blItem->ldata()->pos());
        // The voices of both staves are searched, from the first track of staff i to the last
        // track of staff j.
        for (track_idx_t t = i * kVoices; t < j * kVoices + kVoices; ++t) {
            const EngravingItem* e = crSeg->element(t);
            if (!e || !e->isChordRest()) {
                continue;
            }
            for (const Lyrics* l : static_cast<const ChordRest*>(e)->lyrics()) {
                if (!l->avoidBarLines() || !l->visible() || !l->autoplace()) {
                    continue;
                }
                // Only lyrics in the gap count: those below staff i or above staff j.
                const bool between = (l->staffIdx() == i && !l->placeAbove()) || (l->staffIdx() == j && l->placeAbove());
                if (!between) {
                    continue;
                }
                const Shape ls = l->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(l->ldata()->pos());
                // D combines the lyric's facing edge with the bar line's, both in segment
                // coordinates, plus a gap of 0.3 of the lyric font's x-height. The largest D over
                // all such lyrics is returned, or 0 when there are none.
                double D = lyricsLeft ? ls.right() + blShape.left() : ls.left() + blShape.right();
                D += horizontalspacing_detail::kLyricsBarlineGap * l->fontMetrics().xHeight();
                result = std::max(result, D);
            }
        }
    }
    return result;
}

void HorizontalSpacing::checkCollisionsWithCrossStaffStems(const Segment* thisSeg, const Segment* nextSeg,
                                                           staff_idx_t staffIdx, double& dist)
{
    for (const EngravingItem* e : nextSeg->elist()) {
        // The search is for chord-rests of the next segment drawn on this staff whose beam crosses
        // staves.
        if (!e || !e->isChordRest() || e->vStaffIdx() != staffIdx) {
            continue;
        }
        const ChordRest* cr = static_cast<const ChordRest*>(e);
        const Beam* beam = cr->beam();
        if (!beam || !beam->cross()) {
            continue;
        }
        const Chord* prevChord = nullptr;
        for (const ChordRest* bcr : beam->elements()) {
            if (bcr && bcr->isChord() && bcr->segment() == thisSeg) {
                prevChord = static_cast<const Chord*>(bcr);
                break;
            }
        }
        // The chord of the same beam in this segment must exist, have a stem and point its stem
        // the same way; if any of these tests fails, the function returns without looking at the
        // remaining chord-rests.
        if (!prevChord || !cr->ldata() || !prevChord->ldata() || prevChord->ldata()->up != cr->ldata()->up
            || !prevChord->stem()) {
            return;
        }
        const int prevStaff = static_cast<int>(prevChord->staffIdx()) + prevChord->staffMove();
        const int crStaff = static_cast<int>(cr->vStaffIdx());
        const bool up = cr->ldata()->up;
        // Only a stem reaching in from another staff matters: from a staff with a greater index
        // for up stems, from a lesser one for down stems.
        if (!((up && prevStaff > crStaff) || (!up && prevStaff < crStaff))) {
            return;
        }
        const Stem* stem = prevChord->stem();
        Shape stemShape = stem->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED)
                          .translated(stem->ldata()->pos() + prevChord->ldata()->pos());
        // The stem is stretched far up and down so it blocks items at any height.
        stemShape.adjust(0.0, -1e5, 0.0, 1e5);
        dist = std::max(dist, minHorizontalDistance(stemShape, nextSeg->shapes()[staffIdx], stem->spatium(), 1.0));
    }
}

double HorizontalSpacing::minStemDistOnNonAdjacentCross(const Segment* seg, const Segment* nextSeg)
{
    // The result stays -kLargest when no pair qualifies, so callers taking a maximum are
    // unaffected.
    double result = -horizontalspacing_detail::kLargest;
    for (const EngravingItem* e : nextSeg->elist()) {
        if (!e || !e->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(e);
        const Beam* beam = c->beam();
        // The pairs of interest are a down-stem chord in the next segment whose beam neighbour
        // before it is an up-stem chord in this segment.
        if (!c->stem() || !beam || !beam->cross() || !c->ldata() || c->ldata()->up) {
            continue;
        }
        const std::vector<ChordRest*>& elems = beam->elements();
        auto it = std::find(elems.begin(), elems.end(), c);
        if (it == elems.end() || it == elems.begin()) {
            continue;
        }
        const ChordRest* before = *(it - 1);
        if (!before || !before->isChord() || before->segment() != seg) {
            continue;
        }
        const Chord* bc = static_cast<const Chord*>(before);
        if (!bc->stem() || !bc->ldata() || !bc->ldata()->up) {
            continue;
        }
        // d is bc's stem x minus c's stem x plus the stem-to-stem padding, so placing the next
        // segment at least d away puts c's stem at least that padding right of bc's stem.
        const double d = (bc->ldata()->pos().x() + bc->stem()->ldata()->pos().x())
                         - (c->ldata()->pos().x() + c->stem()->ldata()->pos().x())
                         + horizontalspacing_detail::paddingBetween(seg, ElementType::STEM, ElementType::STEM);
        result = std::max(result, d);
    }
    return result;
}

HorizontalSpacing::CrossBeamFlags HorizontalSpacing::computeCrossBeamSpacing(const Segment* thisSeg,
                                                                              const Segment* nextSeg)
{
    CrossBeamFlags flags;
    if (!thisSeg || !nextSeg || !thisSeg->isChordRestType() || !nextSeg->isChordRestType()) {
        return flags;
    }
    const Score* score = thisSeg->score();
    auto staffShown = [score](const EngravingItem* e) {
        const Staff* st = score ? score->staff(e->staffIdx()) : nullptr;
        return !st || st->show();
    };
    auto isUp = [](const ChordRest* cr) { return !cr->ldata() || cr->ldata()->up; };
    auto isMeasureRest = [](const ChordRest* cr) {
        return cr->isRest() && cr->durationType().type() == DurationType::V_MEASURE;
    };

    // The first pass compares chords of the same track in both segments; the last track whose two
    // chords have different staff moves sets the two flags.
    for (track_idx_t t = 0; t < thisSeg->elist().size(); ++t) {
        const EngravingItem* a = thisSeg->element(t);
        const EngravingItem* b = nextSeg->element(t);
        if (!a || !b || !a->isChord() || !b->isChord() || !a->visible() || !staffShown(a)) {
            continue;
        }
        const Chord* ca = static_cast<const Chord*>(a);
        const Chord* cb = static_cast<const Chord*>(b);
        if (ca->staffMove() == cb->staffMove()) {
            continue;
        }
        // firstChordLower is set when the first chord's staff move is greater. A stem conflict is
        // then an up stem followed by a down stem; otherwise it is two stems pointing the same
        // way.
        if (ca->staffMove() > cb->staffMove()) {
            flags.firstChordLower = true;
            flags.stemConflict = isUp(ca) && !isUp(cb);
        } else {
            flags.firstChordLower = false;
            flags.stemConflict = isUp(ca) == isUp(cb);
        }
    }
    // withStepOne returns only the first pass's two flags; upDown, downUp and opposingBeamlets are
    // dropped, and adjustable keeps its default.
    auto withStepOne = [&flags]() {
        CrossBeamFlags d;
        d.firstChordLower = flags.firstChordLower;
        d.stemConflict = flags.stemConflict;
        return d;
    };

    for (const EngravingItem* e : thisSeg->elist()) {
        if (!e || !e->isChordRest() || !e->visible() || !staffShown(e)) {
            continue;
        }
        const ChordRest* r = static_cast<const ChordRest*>(e);
        // Full-measure rests and gap rests are ignored.
        if (isMeasureRest(r) || (r->isRest() && static_cast<const Rest*>(r)->isGap())) {
            continue;
        }
        const Beam* beam = r->beam();
        if (!beam) {
            // An unbeamed chord-rest that ends within this segment makes the spacing not
            // adjustable.
            if (!(r->actualTicks() > thisSeg->ticks())) {
                flags.adjustable = false;
            }
            continue;
        }
        // A beam of two elements is skipped when this chord-rest's stem points up.
        if (beam->elements().size() == 2 && isUp(r)) {
            continue;
        }
        for (const EngravingItem* ne : nextSeg->elist()) {
            if (!ne || !ne->isChordRest() || !ne->visible() || !staffShown(ne)) {
                continue;
            }
            const ChordRest* n = static_cast<const ChordRest*>(ne);
            if (isMeasureRest(n)) {
                continue;
            }
            if (!n->beam()) {
                flags.adjustable = false;
                continue;
            }
            if (n->beam() != beam) {
                continue;
            }
            // Equal stem directions within a shared beam end the search with only the first pass's
            // flags.
            if (isUp(r) == isUp(n)) {
                return withStepOne();
            }
            if (isUp(r)) {
                flags.upDown = true;
                // Beamlets pointing at each other need room for both between the stems.
                flags.opposingBeamlets = flags.opposingBeamlets || (r->beamlet() && n->beamlet());
            } else {
                flags.downUp = true;
            }
            // Finding both up-down and down-up pairs also returns only the first pass's flags.
            if (flags.upDown && flags.downUp) {
                return withStepOne();
            }
        }
    }
    return flags;
}

void HorizontalSpacing::applyCrossBeamSpacingCorrection(Segment* thisSeg, const Segment* nextSeg, double& width)
{
    const CrossBeamFlags flags = computeCrossBeamSpacing(thisSeg, nextSeg);
    const Score* score = thisSeg->score();
    if (!score) {
        return;
    }
    const double noteHeadWidth = score->noteHeadWidth();
    // k is a note-head width minus a stem width. Example: a note head of 12 and a stem of 1 give
    // 11, so an adjustable up-down pair adds 11 to both width and spacing, and a down-up pair
    // takes 11 off.
    const double k = noteHeadWidth - horizontalspacing_detail::styleMM(thisSeg, Sid::stemWidth);
    if (flags.upDown && flags.adjustable) {
        thisSeg->setSpacing(thisSeg->spacing() + k);
        width += k;
    } else if (flags.downUp && flags.adjustable) {
        thisSeg->setSpacing(thisSeg->spacing() - k);
        width -= k;
    }
    if (flags.upDown) {
        // Up-down pairs are at least 2k wide; with opposing beamlets they are at least k plus the
        // beam padding plus two minimum beamlet lengths.
        width = std::max(width, flags.opposingBeamlets
                         ? k + horizontalspacing_detail::paddingBetween(thisSeg, ElementType::BEAM, ElementType::BEAM) + 2 * horizontalspacing_detail::styleMM(thisSeg, Sid::beamMinLen)
                         : 2 * k);
    }
    // A lower first chord needs a note-head width plus the stem padding when the stems conflict,
    // or plus the minimum note distance otherwise; a conflict alone needs the stem padding.
    if (flags.firstChordLower) {
        width = std::max(width, noteHeadWidth + (flags.stemConflict ? horizontalspacing_detail::paddingBetween(thisSeg, ElementType::STEM, ElementType::STEM)
                                                 : horizontalspacing_detail::styleMM(thisSeg, Sid::minNoteDistance)));
    } else if (flags.stemConflict) {
        width = std::max(width, horizontalspacing_detail::paddingBetween(thisSeg, ElementType::STEM, ElementType::STEM));
    }
}

// ---------------------------------------------------------------------------
// Padding and kerning
// ---------------------------------------------------------------------------

double HorizontalSpacing::computePadding(const EngravingItem* item1, const EngravingItem* item2)
{
    if (item1->isParenthesis() || item2->isParenthesis()) {
        // Parentheses use their own padding rules and are not scaled here.
        return ParenthesisLayout::computeParenthesisPadding(item1, item2);
    }
    const ElementType t1 = item1->type();
    const ElementType t2 = item2->type();
    double padding = horizontalspacing_detail::paddingBetween(item1, t1, t2);
    // The scale is the mean of both items' magnifications: 1.0 and 0.7 give 0.85.
    const double scaling = (item1->mag() + item2->mag()) / 2;

    // Chord-bracket and lyrics paddings are not scaled; note paddings are scaled inside
    // computeNotePadding, and everything else is scaled here.
    if (t2 == ElementType::CHORD_BRACKET) {
        computeChordBracketPadding(item1, item2, padding);
    } else if (t1 == ElementType::LYRICS && isSpecialLyricsPaddingType(t2)) {
        computeLyricsPadding(static_cast<const Lyrics*>(item1), item2, padding);
    } else if (t1 == ElementType::NOTE && isSpecialNotePaddingType(t2)) {
        computeNotePadding(static_cast<const Note*>(item1), item2, padding, scaling);
    } else {
        padding *= scaling;
    }
    // Ledger-line rests add their bbox's left edge to the padding, unless the left item is itself
    // a ledger line.
    if (t1 != ElementType::LEDGER_LINE && t2 == ElementType::REST) {
        computeLedgerRestPadding(static_cast<const Rest*>(item2), padding);
    }
    return padding;
}

void HorizontalSpacing::computeNotePadding(const Note* note, const EngravingItem* item2, double& padding, double scaling)
{
    const Chord* chord = note->chord();
    const bool sameTrack = (item2->isNote() || (item2->type() == ElementType::STEM)) && item2->track() == note->track();
    bool touchesInTime = false;
    if (chord && item2->parentItem()) {
        const Fraction end = note->rtick() + chord->actualTicks();
        touchesInTime = end == item2->rtick();
    }
    // Notes of the same track, or a note ending where the other item starts, that overlap in place
    // keep at least the minimum note distance.
    if (sameTrack || touchesInTime) {
        // Asked for every pair of neighbouring notes: the shapes are tested in place at their
        // positions instead of on translated copies.
        const EngravingItem::LayoutData* ld1 = note->ldata();
        const EngravingItem::LayoutData* ld2 = item2->ldata();
        Shape scratch1;
        Shape scratch2;
        if (ld1->shapeRef(scratch1).intersects(ld1->pos(), ld2->shapeRef(scratch2), ld2->pos())) {
            padding = std::max(padding, horizontalspacing_detail::styleMM(note, Sid::minNoteDistance));
        }
    }
    // The grace-note minimums below are not scaled; the minimums for lines between notes are
    // scaled separately.
    padding *= scaling;
    if (!item2->isRest() && !item2->isNote()) {
        return;
    }
    const bool graceLeft = note->isGrace();
    const bool graceRight = item2->isNote() && static_cast<const Note*>(item2)->isGrace();
    // Grace to grace keeps the grace-to-grace distance; a grace note beside a main note or rest,
    // on either side, keeps the grace-to-main distance.
    if (graceLeft && graceRight) {
        padding = std::max(padding, horizontalspacing_detail::styleMM(note, Sid::graceToGraceNoteDist));
    } else if ((graceLeft && (item2->isRest() || !graceRight)) || (!graceLeft && graceRight)) {
        padding = std::max(padding, horizontalspacing_detail::styleMM(note, Sid::graceToMainNoteDist));
    }
    if (note->ldata()->isTab && item2->isNote()) {
        // Tablature notes next to notes get 1.5 times the padding.
        padding *= horizontalspacing_detail::kTabNotePaddingRatio;
    }
    if (!item2->isNote()) {
        return;
    }
    // A line between the two notes keeps them far enough apart to be drawn at its least length.
    const Note* right = static_cast<const Note*>(item2);
    // For each line shared by both notes, the padding must leave the line its minimum length
    // between its attach points.
    for (const Note::LineAttachPoint& point : note->lineAttachPoints()) {
        if (!horizontalspacing_detail::lineCounts(point.line)) {
            continue;
        }
        const Note::LineAttachPoint* end = nullptr;
        for (const Note::LineAttachPoint& other : right->lineAttachPoints()) {
            if (other.line == point.line) {
                end = &other;
                break;
            }
        }
        if (!end) {
            continue;
        }
        double minLength = 0.0;
        const ElementType type = point.line->type();
        if (horizontalspacing_detail::isTieLine(point.line)) {
            minLength = horizontalspacing_detail::styleMM(note, Sid::minTieLength);
        } else if (type == ElementType::GLISSANDO) {
            minLength = horizontalspacing_detail::glissandoMinLength(point.line);
        } else if (type == ElementType::NOTELINE) {
            minLength = horizontalspacing_detail::styleMM(note, Sid::minStraightGlissandoLength);
        } else if (type == ElementType::GUITAR_BEND) {
            minLength = horizontalspacing_detail::kGuitarBendMinLength * note->spatium();
        }
        const double width = note->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        // Example with scaling 1: a minimum tie of 20, a start point at 10 in a note 10 wide, and
        // an end point at 2 in the right note give a padding of at least 20 + 10 - 10 - 2 = 18.
        padding = std::max(padding, rendering::finiteOrZero((minLength + point.pos.x() - width - end->pos.x()) * scaling));
    }
}

void HorizontalSpacing::computeLyricsPadding(const Lyrics* lyrics1, const EngravingItem* item2, double& padding)
{
    const LyricsLine* line = lyrics1->separator();
    // A forced melisma ending here needs its minimum length plus a pad on both sides, whatever
    // item comes on the right.
    if (line && line->isEndMelisma() && horizontalspacing_detail::styleBool(lyrics1, Sid::lyricsMelismaForce)) {
        padding = std::max(padding, horizontalspacing_detail::styleMM(lyrics1, Sid::lyricsMelismaMinLength) + 2 * horizontalspacing_detail::styleMM(lyrics1, Sid::lyricsMelismaPad));
        return;
    }
    if (item2->type() != ElementType::LYRICS) {
        return;
    }
    const bool dash = lyrics1->syllabic() == LyricsSyllabic::BEGIN || lyrics1->syllabic() == LyricsSyllabic::MIDDLE;
    if (dash) {
        if (horizontalspacing_detail::styleBool(lyrics1, Sid::lyricsDashForce)) {
            // Room for the shortest dash and its white on both sides.
            padding = std::max(padding, horizontalspacing_detail::styleMM(lyrics1, Sid::lyricsDashMinLength)
                               + 2 * LyricsLayout::dashClearance(horizontalspacing_detail::styleValue(lyrics1)));
        }
    } else if (static_cast<const Lyrics*>(item2)->verse() == lyrics1->verse()) {
        // A word ends here: the next word keeps at least a word space of this lyric's font, or
        // small syllables under short notes would read as one word.
        padding = std::max(padding, rendering::finiteOrZero(lyrics1->fontMetrics().horizontalAdvance(U' ')));
    }
}

void HorizontalSpacing::computeChordBracketPadding(const EngravingItem* item1, const EngravingItem* bracket, double& padding)
{
    const Chord* own = horizontalspacing_detail::chordOf(item1);
    const EngravingItem* parent = bracket->parentItem();
    const Chord* bracketChord = horizontalspacing_detail::chordOf(parent);
    // A bracket belonging to the item's own chord uses the table entry from bracket to item, which
    // replaces the padding computed so far.
    if (own && bracketChord == own) {
        padding = horizontalspacing_detail::paddingBetween(item1, ElementType::CHORD_BRACKET, item1->type());
    }
}

void HorizontalSpacing::computeLedgerRestPadding(const Rest* rest2, double& padding)
{
    const SymId sym = rest2->ldata() ? rest2->ldata()->sym : SymId::noSym;
    // Only the rest symbols drawn with a ledger line qualify.
    if (sym == SymId::restDoubleWholeLegerLine || sym == SymId::restHalfLegerLine || sym == SymId::restWholeLegerLine) {
        padding += rest2->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).left();
    }
}

bool HorizontalSpacing::isSpecialNotePaddingType(ElementType type)
{
    return type == ElementType::STEM || type == ElementType::NOTE || type == ElementType::REST;
}

bool HorizontalSpacing::isSpecialLyricsPaddingType(ElementType type)
{
    return type == ElementType::NOTE || type == ElementType::REST || type == ElementType::LYRICS;
}

KerningType HorizontalSpacing::computeKerning(const EngravingItem* item1, const EngravingItem* item2)
{
    auto isArticLike = [](const EngravingItem* e) {
        return (e->type() == ElementType::ARTICULATION) || (e->type() == ElementType::ORNAMENT) || (e->type() == ElementType::FERMATA) || (e->type() == ElementType::TAPPING);
    };
    // Articulation-like items are decided before any other rule.
    if (isArticLike(item1) || isArticLike(item2)) {
        return computeArticulationAndFermataKerning(item1, item2);
    }
    // A full-measure rest on another staff collides freely.
    if (ignoreItems(item1, item2)) {
        return KerningType::AllowCollision;
    }
    // Stems, notes, rests, breath marks, chord lines and dots of the same track never kern against
    // each other.
    if (isSameVoiceKerningLimited(item1) && isSameVoiceKerningLimited(item2) && item1->track() == item2->track()) {
        return KerningType::NoKerning;
    }
    // When neither item is never-kernable, the type rules decide; when one is, they decide only if
    // either item is always-kernable, and otherwise there is no kerning.
    if (!isNeverKernable(item1) && !isNeverKernable(item2)) {
        return doComputeKerningType(item1, item2);
    }
    if (isAlwaysKernable(item1) || isAlwaysKernable(item2)) {
        return doComputeKerningType(item1, item2);
    }
    return KerningType::NoKerning;
}

KerningType HorizontalSpacing::computeArticulationAndFermataKerning(const EngravingItem* item1, const EngravingItem* item2)
{
    auto isArticLike = [](const EngravingItem* e) {
        return (e->type() == ElementType::ARTICULATION) || (e->type() == ElementType::ORNAMENT) || (e->type() == ElementType::FERMATA) || (e->type() == ElementType::TAPPING);
    };
    // Two articulation-like items on the same side never kern; any other pair involving one kerns
    // freely.
    if (isArticLike(item1) && isArticLike(item2) && horizontalspacing_detail::sameSide(item1) == horizontalspacing_detail::sameSide(item2)) {
        return KerningType::NoKerning;
    }
    return KerningType::FreeKerning;
}

bool HorizontalSpacing::ignoreItems(const EngravingItem* item1, const EngravingItem* item2)
{
    if (!item1->isRest()) {
        return false;
    }
    const Rest* r = static_cast<const Rest*>(item1);
    // Only whole-measure rests (duration V_MEASURE) count here, and only against items of another
    // staff.
    return r->durationType().type() == DurationType::V_MEASURE && item1->staffIdx() != item2->staffIdx();
}

bool HorizontalSpacing::isSameVoiceKerningLimited(const EngravingItem* item)
{
    const ElementType t = item->type();
    return t == ElementType::STEM || t == ElementType::NOTE || t == ElementType::REST || t == ElementType::BREATH
           || t == ElementType::CHORDLINE || t == ElementType::NOTEDOT;
}

bool HorizontalSpacing::isNeverKernable(const EngravingItem* item)
{
    switch (item->type()) {
    case ElementType::BAR_LINE:
    case ElementType::KEYSIG:
        return true;
    case ElementType::CLEF:
        // Mid-measure clefs and time signatures above the staves may kern; bar lines and key
        // signatures never do.
        return !static_cast<const Clef*>(item)->isMidMeasureClef();
    case ElementType::TIMESIG:
        return !static_cast<const TimeSig*>(item)->isAboveStaves();
    default:
        return false;
    }
}

bool HorizontalSpacing::isAlwaysKernable(const EngravingItem* item)
{
    return item->isTextBase() || (item->type() == ElementType::CHORDLINE) || (item->type() == ElementType::FRET_DIAGRAM) || item->isParenthesis();
}

KerningType HorizontalSpacing::doComputeKerningType(const EngravingItem* item1, const EngravingItem* item2)
{
    switch (item1->type()) {
    case ElementType::BAR_LINE:
        // Bar lines let chord symbols, fret diagrams and lyrics collide with them, and block
        // everything else.
        return ((item2->type() == ElementType::FRET_DIAGRAM) || item2->isHarmony() || (item2->type() == ElementType::LYRICS)) ? KerningType::AllowCollision
               : KerningType::NoKerning;
    case ElementType::STEM_SLASH:
        return computeStemSlashKerningType(static_cast<const StemSlash*>(item1), item2);
    case ElementType::NOTE:
        return computeNoteKerningType(static_cast<const Note*>(item1), item2);
    case ElementType::CLEF:
        // A clef lets a note that does not meet it come up to the clef's right edge, without
        // padding.
        return item2->isNote() ? KerningType::KernToRightEdge : KerningType::FreeKerning;
    case ElementType::CHORDLINE:
        return item2->isBarLine() ? KerningType::AllowCollision : KerningType::FreeKerning;
    case ElementType::LYRICS:
        return computeLyricsKerningType(static_cast<const Lyrics*>(item1), item2);
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
        return ((item2->type() == ElementType::FRET_DIAGRAM) || item2->isHarmony()) ? KerningType::NoKerning : KerningType::FreeKerning;
    case ElementType::GUITAR_BEND_SEGMENT:
        return (item2->isNote() || item2->isRest()) ? KerningType::NoKerning : KerningType::FreeKerning;
    case ElementType::PARENTHESIS:
        return item2->isBarLine() ? KerningType::NoKerning : KerningType::FreeKerning;
    default:
        return KerningType::FreeKerning;
    }
}

KerningType HorizontalSpacing::computeNoteKerningType(const Note* note, const EngravingItem* item2)
{
    if (item2->isClef()) {
        // A clef after a note may come up to the note's right edge.
        return KerningType::KernToRightEdge;
    }
    const EngravingItem* parent2 = item2->parentItem();
    if (parent2 && parent2->isNote() && static_cast<const Note*>(parent2)->isTrillCueNote()) {
        return KerningType::NoKerning;
    }
    const Chord* chord = note->chord();
    if (!chord) {
        return KerningType::FreeKerning;
    }
    const bool up = !chord->ldata() || chord->ldata()->up;
    // At a melisma end, only the note on the side opposite the stem blocks the lyric.
    if ((item2->type() == ElementType::LYRICS) && chord->isMelismaEnd()) {
        const bool blocking = up ? note == chord->downNote() : note == chord->upNote();
        return blocking ? KerningType::NoKerning : KerningType::FreeKerning;
    }
    const bool allowAbove = chord->allowKerningAbove();
    const bool allowBelow = chord->allowKerningBelow();
    if (allowAbove && allowBelow) {
        return KerningType::FreeKerning;
    }
    // In an up-stem chord, a note displaced to the right kerns freely.
    if (up && note->ldata()->pos().x() > 0.0) {
        return KerningType::FreeKerning;
    }
    // Items above the note follow the chord's permission for kerning above; all others follow the
    // permission for kerning below.
    if (item2->canvasPos().y() < note->canvasPos().y()) {
        return allowAbove ? KerningType::FreeKerning : KerningType::NoKerning;
    }
    return allowBelow ? KerningType::FreeKerning : KerningType::NoKerning;
}

KerningType HorizontalSpacing::computeLyricsKerningType(const Lyrics* lyrics1, const EngravingItem* item2)
{
    if (item2->isNote() || item2->isRest()) {
        const LyricsLine* line = lyrics1->separator();
        // A lyric collides freely with notes and rests, except, under a forced melisma, those at
        // or after the melisma's end tick.
        if (horizontalspacing_detail::styleBool(lyrics1, Sid::lyricsMelismaForce) && line && line->isEndMelisma() && item2->tick() >= line->tick2()) {
            return KerningType::NoKerning;
        }
        return KerningType::AllowCollision;
    }
    if ((item2->type() == ElementType::LYRICS)) {
        // Lyrics of the same verse never kern; lyrics of other verses pass freely.
        return static_cast<const Lyrics*>(item2)->verse() == lyrics1->verse() ? KerningType::NoKerning
               : KerningType::AllowCollision;
    }
    return KerningType::AllowCollision;
}

KerningType HorizontalSpacing::computeStemSlashKerningType(const StemSlash* stemSlash, const EngravingItem* item2)
{
    const Chord* slashChord = horizontalspacing_detail::chordOf(stemSlash);
    if (!slashChord || !slashChord->beam()) {
        return KerningType::FreeKerning;
    }
    const EngravingItem* p = item2->parentItem();
    const Chord* other = nullptr;
    if (p && p->isChord()) {
        other = static_cast<const Chord*>(p);
    } else if (p && p->isNote()) {
        other = static_cast<const Note*>(p)->chord();
    }
    // A stem slash may overlap notes and children of chords under the same beam.
    if (other && other->beam() == slashChord->beam()) {
        return KerningType::AllowCollision;
    }
    return KerningType::FreeKerning;
}
