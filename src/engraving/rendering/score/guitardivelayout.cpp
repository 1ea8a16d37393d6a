// Layout of whammy-bar dives, dips and scoops: the dives of a tablature staff linked into
// sequences that share levels above the staff, each dive's line above or on the staff with its
// label, and the dip's V and the scoop's symbol on both staff kinds. After it, each dive segment
// holds its start and end in system coordinates, its label and bounding box, and the fret marks
// a dive hides are hidden.

#include "guitardivelayout.h"
#include "guitarbendlayout.h"

#include <algorithm>
#include <set>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/whammybar.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/rendering/layoutground.h"

#include "horizontalspacing.h"
#include "textlayout.h"
#include "tlayout_chords.h"
#include "layoutcontext.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace guitardivelayout_detail {
// The distances of dives, in staff spaces unless said.
// The lowest level of a dive sequence sits this many line distances above the top line, clear of
// the fret numbers; a dive below the staff sits half a line distance under the bottom line.
constexpr double kDiveLevelsAboveTopLine = 1.5;
// The air between a dive's label and the end of its line.
constexpr double kDiveLabelGap = 0.35;
// A scoop before a head in a space sits this much lower than its symbol's height, so it meets
// the head rather than the line above.
constexpr double kScoopSpaceDrop = 0.35;
// The air between a scoop and the chord it leads into.
constexpr double kScoopChordGap = 0.25;
// The air between a dip's label and the top of its V.
constexpr double kDipLabelGap = 0.35;
// The air between a dive's line and the fret mark it leaves from or leads to.
constexpr double kDiveFretMarkGap = 0.25;
// A dip's V: this deep, and this wide from arm to arm.
constexpr double kDipDepth = 2.0;
// The V's arms spread this far apart; layoutDip starts the V one space left of the note's centre,
// so its point lands over that centre.
constexpr double kDipWidth = 2.0;

// True only when the bend has a staff, that staff has a staff type at the bend's tick, and that
// type is tablature; a bend without a staff counts as not on tablature.
bool isTab(const GuitarBend* bend)
{
    const Staff* staff = bend->staff();
    const StaffType* st = staff ? staff->staffType(bend->tick()) : nullptr;
    return st && st->isTabStaff();
}

// The line distance of the segment's staff, in absolute units.
double lineDist(const GuitarBendSegment* item)
{
    const Staff* staff = item->staff();
    const StaffType* staffType = staff ? staff->staffType(item->tick()) : nullptr;
    ON_ASSERT_FAILED(staffType) {
        return item->spatium();
    }
    return item->spatium() * staffType->lineDistance().val();
}

// Takes the line count at the segment's tick, and assumes 5 when the segment has no staff.
int staffLines(const GuitarBendSegment* item)
{
    const Staff* staff = item->staff();
    return staff ? staff->lines(item->tick()) : 5;
}

// Where segments continued onto a later system begin; 0 when the segment has no system.
double firstNoteRestX(const GuitarBendSegment* item)
{
    const System* system = item->system();
    return system ? system->firstNoteRestSegmentX(true) : 0.0;
}

// Where segments that run past the end of their system stop; 0 when the segment has no system.
double endingX(const GuitarBendSegment* item)
{
    const System* system = item->system();
    return system ? system->endingXForOpenEndedLines() : 0.0;
}

// Continuation segments use this to stay at the height at which the dive left its first system; 0
// without a front segment.
double firstSegmentY(const GuitarBend* bend)
{
    const SpannerSegment* first = bend->frontSegment();
    return first ? first->ldata()->pos().y() : 0.0;
}

// The levels of the bend's sequence together with 0, ascending.
std::vector<int> levelsWithZero(const GuitarBend* bend)
{
    std::set<int> levels = bend->ldata()->diveLevels;
    // 0 is the unbent level, so a dive from rest also has a level to start from; the set drops
    // duplicates and sorts, e.g. {-4, 2} becomes [-4, 0, 2].
    levels.insert(0);
    return std::vector<int>(levels.begin(), levels.end());
}

// The position of value in levels, or nidx when it is absent; callers assert against nidx.
size_t indexOf(const std::vector<int>& levels, int value)
{
    const auto it = std::find(levels.begin(), levels.end(), value);
    return it == levels.end() ? orva::nidx : static_cast<size_t>(it - levels.begin());
}

// Records an undoable change only for notes whose visibility differs, so notes already right add
// nothing to the undo history.
void setNotesVisible(Chord* chord, bool visible)
{
    for (Note* n : chord->notes()) {
        // A note the user set apart keeps its visibility.
        if (!n->overrideBendVisibilityRules() && n->visible() != visible) {
            n->undoChangeProperty(Pid::VISIBLE, visible);
        }
    }
}
}

// Only dives and pre-dives on tablature staves take part; every other bend, and any null entry, is
// left untouched.
void GuitarDiveLayout::updateDiveSequences(const std::vector<GuitarBend*>& bends, LayoutContext& ctx)
{
    std::vector<GuitarBend*> dives;
    dives.reserve(bends.size());
    for (GuitarBend* b : bends) {
        const GuitarBendType t = b ? b->bendType() : GuitarBendType::BEND;
        if (b && (t == GuitarBendType::DIVE || t == GuitarBendType::PRE_DIVE) && guitardivelayout_detail::isTab(b)) {
            dives.push_back(b);
        }
    }
    // Clearing every dive's levels marks all as not yet in a sequence, which the backward loop
    // below relies on to skip dives already gathered.
    for (GuitarBend* b : dives) {
        b->computeBendAmount();
        b->mutldata()->diveLevels.clear();
    }
    const bool aboveByStyle = ctx.conf().styleB(Sid::guitarDivesAboveStaff);
    std::vector<GuitarBend*> group;
    // From the last dive back, so that each sequence is gathered from its end.
    for (size_t i = dives.size(); i-- > 0;) {
        GuitarBend* bend = dives[i];
        // A dive taken into the sequence of a later dive already holds that sequence's levels and
        // is not gathered again.
        if (!bend->ldata()->diveLevels.empty()) {
            continue;
        }
        // Starts from this dive's own position; join replaces it with the position of each joined
        // dive that is not AUTO, so the last such dive joined decides, even over this dive's own
        // setting.
        DirectionV pos = bend->diveTabPos();
        std::set<int> levels { bend->totBendAmountIncludingPrecedingBends() };
        group.clear();
        group.push_back(bend);
        auto join = [&](GuitarBend* other) {
            levels.insert(other->totBendAmountIncludingPrecedingBends());
            group.push_back(other);
            if (other->diveTabPos() != DirectionV::AUTO) {
                pos = other->diveTabPos();
            }
        };
        // Dives under one whammy-bar line share their levels.
        if (const WhammyBar* bar = bend->findOverlappingWhammyBar(bend->tick(), bend->tick() + bend->ticks())) {
            for (size_t j = 0; j < i; ++j) {
                if (dives[j]->tick() >= bar->tick()) {
                    join(dives[j]);
                }
            }
        }
        // Caps the walk back through preceding bends at 1000 steps.
        int guard = 0;
        for (GuitarBend* prev = bend->findPrecedingBend(); prev && guard < 1000; prev = prev->findPrecedingBend(), ++guard) {
            join(prev);
        }
        // Above the staff when UP is asked for, or when AUTO and the style puts dives above; DOWN
        // keeps the dives on the staff.
        const bool above = pos == DirectionV::UP || (pos == DirectionV::AUTO && aboveByStyle);
        // All members get one set of levels and one side; their levels are now non-empty, so the
        // outer loop skips them later.
        for (GuitarBend* b : group) {
            GuitarBend::LayoutData* ld = b->mutldata();
            ld->diveLevels = levels;
            ld->diveAboveStaff = above;
        }
    }
}

// The note's box in note coordinates, widened by each parenthesis box moved by that parenthesis'
// offset from the note; the boxes may not yet be laid out.
RectF GuitarDiveLayout::getNoteAndParenthesesShape(const Note* note)
{
    RectF r = note->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    const Chord* chord = note->chord();
    const NoteParenthesisInfo* info = chord ? chord->findNoteParenthesisInfo(note) : nullptr;
    if (info) {
        for (const Parenthesis* p : { info->leftParen, info->rightParen }) {
            if (p) {
                r = r.united(p->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(p->pos() - note->pos()));
            }
        }
    }
    return r;
}

// Takes the preceding bend's hold line when it has segments, its last one is on this system and
// the preceding bend does not end on this bend's start note; otherwise the preceding bend's last
// segment, unless it is a full-release dive and skipFullReleaseDive is set. Null when there is no
// preceding bend or the candidate lies on another system.
LineSegment* GuitarDiveLayout::findPrevHoldOrBendSegment(const GuitarBendSegment* item, bool skipFullReleaseDive)
{
    const GuitarBend* bend = item->guitarBend();
    const GuitarBend* prev = bend ? bend->findPrecedingBend() : nullptr;
    if (!prev) {
        return nullptr;
    }
    const System* system = item->system();
    const GuitarBendHold* hold = prev->holdLine();
    if (hold && !hold->spannerSegments().empty() && prev->endNote() != bend->startNote()
        && hold->spannerSegments().back()->system() == system) {
        return static_cast<LineSegment*>(hold->spannerSegments().back());
    }
    if (prev->spannerSegments().empty() || (skipFullReleaseDive && prev->isFullReleaseDive())) {
        return nullptr;
    }
    SpannerSegment* last = prev->spannerSegments().back();
    return last->system() == system ? static_cast<LineSegment*>(last) : nullptr;
}

PointF GuitarDiveLayout::computeStartPosAboveStaff(const GuitarBendSegment* item, LayoutContext& ctx)
{
    // pos plus pos2 is the end point of the previous segment in system coordinates, so the line
    // carries on without a gap.
    if (const LineSegment* prev = findPrevHoldOrBendSegment(item, false)) {
        return prev->pos() + prev->pos2();
    }
    const GuitarBend* bend = item->guitarBend();
    if (item->isMiddleType() || item->isEndType()) {
        return PointF(guitardivelayout_detail::firstNoteRestX(item), guitardivelayout_detail::firstSegmentY(bend));
    }
    // A pre-dive hangs from its end note unless the style aligns pre-dives to the grace note.
    const bool onEnd = bend->bendType() == GuitarBendType::PRE_DIVE && !ctx.conf().styleB(Sid::alignPreBendAndPreDiveToGraceNote);
    const Note* note = onEnd ? bend->endNote() : bend->startNote();
    if (!note) {
        return PointF();
    }
    int below = 0;
    // The start is level 0's height: one space higher for each level below 0. E.g. line distance
    // 10, spatium 10, levels [-4, -2, 0, 2]: two below, so y = -15 - 20 = -35.
    for (int level : guitardivelayout_detail::levelsWithZero(bend)) {
        below += level < 0 ? 1 : 0;
    }
    const double sp = item->spatium();
    const double x = GuitarBendLayout::noteSystemPos(note).x() + 0.5 * getNoteAndParenthesesShape(note).width();
    return PointF(x, -guitardivelayout_detail::kDiveLevelsAboveTopLine * guitardivelayout_detail::lineDist(item) - sp * below);
}

PointF GuitarDiveLayout::computeEndPosAboveStaff(const GuitarBendSegment* item, LayoutContext&)
{
    const GuitarBend* bend = item->guitarBend();
    const bool preDive = bend->bendType() == GuitarBendType::PRE_DIVE;
    double x = 0.0;
    // Open segments stop at the system's end; a pre-dive ends straight over its own start x,
    // giving a vertical line; otherwise the end sits over the end note's centre.
    if (item->isBeginType() || item->isMiddleType()) {
        x = guitardivelayout_detail::endingX(item);
    } else if (preDive) {
        x = item->ldata()->pos().x();
    } else if (const Note* end = bend->endNote()) {
        x = GuitarBendLayout::noteSystemPos(end).x() + 0.5 * getNoteAndParenthesesShape(end).width();
    }
    // A pre-dive after a hold line ends at the hold's height.
    if (preDive) {
        const LineSegment* prev = findPrevHoldOrBendSegment(item, false);
        if (prev && prev->type() == ElementType::GUITAR_BEND_HOLD_SEGMENT) {
            return PointF(x, prev->pos().y() + prev->pos2().y());
        }
    }
    // One space per level crossed: a dive down goes down by the levels between its ends.
    const std::vector<int> levels = guitardivelayout_detail::levelsWithZero(bend);
    const int total = bend->totBendAmountIncludingPrecedingBends();
    const size_t endingIdx = guitardivelayout_detail::indexOf(levels, total);
    const size_t startingIdx = guitardivelayout_detail::indexOf(levels, total - bend->bendAmountInQuarterTones());
    // Fails when either level is missing from the list, or when both are equal because the dive's
    // amount is 0.
    ON_ASSERT_FAILED(endingIdx != orva::nidx && startingIdx != orva::nidx && endingIdx != startingIdx) {
        return PointF(x, 0.0);
    }
    // E.g. levels [-4, -2, 0], total -4 and amount -2: it starts at -2 (index 1) and ends at index
    // 0, so steps is -1 and the end lies one space lower than the start.
    const double steps = static_cast<double>(endingIdx) - static_cast<double>(startingIdx);
    return PointF(x, item->ldata()->pos().y() - steps * item->spatium());
}

PointF GuitarDiveLayout::computeStartPosOnStaff(const GuitarBendSegment* item, LayoutContext& ctx)
{
    const GuitarBend* bend = item->guitarBend();
    const double sp = item->spatium();
    if (bend->bendType() == GuitarBendType::PRE_DIVE) {
        const bool onEnd = !ctx.conf().styleB(Sid::alignPreBendAndPreDiveToGraceNote);
        const Note* ref = onEnd ? bend->endNote() : bend->startNote();
        const Chord* chord = ref ? ref->chord() : nullptr;
        // An upward pre-dive leaves from the chord's up note and a downward one from its down
        // note.
        const bool up = bend->bendAmountInQuarterTones() > 0;
        const Note* note = chord ? (up ? chord->upNote() : chord->downNote()) : nullptr;
        if (!note) {
            return PointF();
        }
        const RectF r = getNoteAndParenthesesShape(note);
        const PointF p = GuitarBendLayout::noteSystemPos(note);
        // Below the fret mark for a dive down, above it for a dive up.
        return up ? p + PointF(0.5 * r.width(), r.y() - guitardivelayout_detail::kDiveFretMarkGap * sp)
               : p + PointF(0.5 * r.width(), r.y() + r.height() + guitardivelayout_detail::kDiveFretMarkGap * sp);
    }
    // A full-release dive before this one is skipped, so the next dive starts at its own fret mark
    // rather than at the release's end.
    if (const LineSegment* prev = findPrevHoldOrBendSegment(item, true)) {
        return prev->pos() + prev->pos2();
    }
    // Continuation segments start at the first note of their system, at the height where the front
    // segment ended.
    if (item->isMiddleType() || item->isEndType()) {
        const SpannerSegment* first = bend->frontSegment();
        const double y = first ? first->ldata()->pos().y() + first->ipos2().y() : 0.0;
        return PointF(guitardivelayout_detail::firstNoteRestX(item), y);
    }
    const Note* start = bend->startNote();
    if (!start) {
        return PointF();
    }
    const RectF r = getNoteAndParenthesesShape(start);
    // Right of the fret mark, at its top.
    return GuitarBendLayout::noteSystemPos(start)
           + PointF(r.x() + r.width() + guitardivelayout_detail::kDiveFretMarkGap * sp, 0.5 * item->lineWidth() - 0.5 * r.height());
}

// Ends by case: a full release open at the system's end stays level with the start fret mark's
// top; a closed full release ends left of its target; pre-dives after a hold keep the hold's
// height; all others end at their level outside the staff.
PointF GuitarDiveLayout::computeEndPosOnStaff(const GuitarBendSegment* item, LayoutContext&)
{
    const GuitarBend* bend = item->guitarBend();
    const double sp = item->spatium();
    const double lw = item->lineWidth();
    const bool fullRelease = bend->isFullReleaseDive();
    const bool preDive = bend->bendType() == GuitarBendType::PRE_DIVE;
    const bool open = item->isBeginType() || item->isMiddleType();
    double x = 0.0;
    if (open) {
        x = guitardivelayout_detail::endingX(item);
        if (fullRelease) {
            const Note* start = bend->startNote();
            const double y = start ? GuitarBendLayout::noteSystemPos(start).y() + getNoteAndParenthesesShape(start).y() + 0.5 * lw : 0.0;
            return PointF(x, y);
        }
    } else if (fullRelease) {
        // Just left of the target fret mark.
        const Note* end = bend->endNote();
        if (!end) {
            return PointF();
        }
        const RectF r = getNoteAndParenthesesShape(end);
        const PointF p = GuitarBendLayout::noteSystemPos(end);
        return PointF(p.x() + r.x() - guitardivelayout_detail::kDiveFretMarkGap * sp, p.y() + r.y() + 0.5 * lw);
    } else if (preDive) {
        x = item->ldata()->pos().x();
    } else if (const Note* end = bend->endNote()) {
        x = GuitarBendLayout::noteSystemPos(end).x() + 0.5 * getNoteAndParenthesesShape(end).width();
    }
    if (preDive) {
        const LineSegment* prev = findPrevHoldOrBendSegment(item, false);
        if (prev && prev->type() == ElementType::GUITAR_BEND_HOLD_SEGMENT) {
            return PointF(x, prev->pos().y() + prev->pos2().y());
        }
    }
    const int total = bend->totBendAmountIncludingPrecedingBends();
    // A total of 0 counts as down, as does any negative total.
    const bool down = total < 1;
    const double ld = guitardivelayout_detail::lineDist(item);
    const int lines = guitardivelayout_detail::staffLines(item);
    // Open segments end one line distance outside the staff: with the top line at 0, lines * ld
    // lies one line distance below the bottom line and -ld one above the top, e.g. 6 lines and ld
    // 15 give 90 or -15.
    if (open) {
        return PointF(x, down ? lines * ld : -ld);
    }
    // Levels count outwards from the staff: below the bottom line for dives down, above the top
    // line for dives up.
    std::vector<int> side;
    // E.g. down with levels {-6, -4, 2}: side becomes [-4, -6], total -6 is number 1, so y =
    // (lines + 0.5) * ld + sp; up with levels {2, 4} and total 4, y = -1.5 * ld - sp.
    for (int level : bend->ldata()->diveLevels) {
        if (down ? level < 0 : level > 0) {
            side.push_back(level);
        }
    }
    if (down) {
        std::reverse(side.begin(), side.end());
    }
    const size_t levelNumber = guitardivelayout_detail::indexOf(side, total);
    ON_ASSERT_FAILED(levelNumber != orva::nidx) {
        return PointF(x, 0.0);
    }
    const double i = static_cast<double>(levelNumber);
    return PointF(x, down ? (lines + 0.5) * ld + i * sp : -guitardivelayout_detail::kDiveLevelsAboveTopLine * ld - i * sp);
}

void GuitarDiveLayout::layoutDiveTabStaff(GuitarBendSegment* item, LayoutContext& ctx)
{
    GuitarBend* bend = item->guitarBend();
    if (!bend) {
        return;
    }
    const GuitarBendType type = bend->bendType();
    if (type == GuitarBendType::SCOOP) {
        layoutScoop(item);
        return;
    }
    if (type == GuitarBendType::DIP) {
        layoutDip(item, ctx);
        return;
    }
    Note* start = bend->startNote();
    Note* end = bend->endNote();
    Chord* startChord = start ? start->chord() : nullptr;
    Chord* endChord = end ? end->chord() : nullptr;
    if (!startChord || !endChord) {
        return;
    }
    // A dive is drawn between the top notes of its chords only.
    if (start->string() != startChord->upString() || end->string() != endChord->upString()) {
        return;
    }

    // Which fret marks show: changes of the score that stay.
    if (type == GuitarBendType::PRE_DIVE) {
        // With the grace-note style the start chord's fret marks show and the end chord's hide,
        // otherwise the reverse.
        const bool onGrace = ctx.conf().styleB(Sid::alignPreBendAndPreDiveToGraceNote);
        guitardivelayout_detail::setNotesVisible(startChord, onGrace);
        guitardivelayout_detail::setNotesVisible(endChord, !onGrace);
    } else if (bend->isFullReleaseDive() || item->isEndType()) {
        // The end chord's fret marks are shown and made ghost; when anything changed, the notes'
        // layout is reset and the chord laid out again so the boxes read below match the new look.
        bool changed = false;
        for (Note* n : endChord->notes()) {
            if (!n->visible() && !n->overrideBendVisibilityRules()) {
                n->undoChangeProperty(Pid::VISIBLE, true);
                changed = true;
            }
            if (!n->ghost()) {
                n->undoChangeProperty(Pid::GHOST, true);
                changed = true;
            }
        }
        if (changed) {
            for (Note* n : endChord->notes()) {
                n->mutldata()->reset();
            }
            TLayout::layoutChord(endChord, ctx);
        }
    } else {
        // Otherwise the end chord's fret marks are hidden under the running dive.
        guitardivelayout_detail::setNotesVisible(endChord, false);
    }

    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    ldata->arrow.clear();
    const bool above = bend->ldata()->diveAboveStaff;
    // The start must be set before the end is computed: pre-dives and above-staff dives read the
    // segment's own pos to place their end.
    const PointF startPos = above ? computeStartPosAboveStaff(item, ctx) : computeStartPosOnStaff(item, ctx);
    ldata->setPos(startPos);
    const PointF endPos = above ? computeEndPosAboveStaff(item, ctx) : computeEndPosOnStaff(item, ctx);
    item->setPos2(endPos - startPos);

    const double sp = item->spatium();
    if (GuitarBendText* label = item->text()) {
        // Only a segment that ends the dive shows the label; open segments have their label's
        // layout reset.
        if (item->isBeginType() || item->isMiddleType()) {
            label->mutldata()->reset();
        } else {
            label->setParent(item);
            label->setXmlText(bend->ldata()->bendText);
            TextLayout::layoutBaseTextBase(label, label->mutldata());
            const RectF lb = label->ldata()->bbox();
            // A downward pre-dive above the staff puts its label at the segment's start rather
            // than its end.
            const bool atStart = type == GuitarBendType::PRE_DIVE && bend->bendAmountInQuarterTones() < 0 && above;
            const PointF anchor = atStart ? PointF() : item->pos2();
            const double raised = -(lb.height() + guitardivelayout_detail::kDiveLabelGap * sp);
            // By default the label is raised above the anchor by its height plus the gap, centred
            // on it.
            double y = raised;
            if (!above && ldata->pos().y() + item->pos2().y() > 0.0) {
                // The end lies below the top line: the label goes under it.
                y = guitardivelayout_detail::kDiveLabelGap * sp;
            }
            label->mutldata()->setPos(anchor + PointF(-0.5 * lb.width(), y));
        }
    }

    draw::PainterPath path;
    path.moveTo(PointF());
    if (bend->isSlack()) {
        // A flat stretch of two spaces around the end point.
        path.lineTo(item->pos2() - PointF(sp, 0.0));
        // The extended pos2 gives the final lineTo its end, one space past the original end at the
        // same height.
        item->setPos2(item->ipos2() + PointF(sp, 0.0));
    }
    path.lineTo(item->pos2());
    ldata->path = path;

    const PointF p2 = item->pos2();
    const double lw = item->lineWidth();
    // A flat or vertical line would give a box of zero width or height, so that side takes the
    // line width, e.g. pos2 (0, -20) with line width 1.5 gives (0, -20, 1.5, 20).
    const double w = isNearlyZero(p2.x()) ? lw : std::abs(p2.x());
    const double h = isNearlyZero(p2.y()) ? lw : std::abs(p2.y());
    ldata->setBbox(RectF(std::min(p2.x(), 0.0), std::min(p2.y(), 0.0), w, h));
}

// Requires the start element to be a note; the V and its label sit above that note in system
// coordinates.
void GuitarDiveLayout::layoutDip(GuitarBendSegment* item, LayoutContext&)
{
    const GuitarBend* bend = item->guitarBend();
    const Note* startNote = bend && bend->startElement() && bend->startElement()->isNote() ? static_cast<const Note*>(bend->startElement())
                       : nullptr;
    ON_ASSERT_FAILED(startNote) {
        return;
    }
    const double sp = item->spatium();
    const PointF p = GuitarBendLayout::noteSystemPos(startNote);
    const RectF box = getNoteAndParenthesesShape(startNote);
    const double centre = p.x() + 0.5 * box.width();
    // One space above the note, and never lower than one space above the top line.
    const double y = std::min(p.y() - 0.5 * box.height() - sp, -sp);
    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    PointF middle;
    // E.g. spatium 10, centre 100, y -10: a dip down starts at (90, -30) with its point at (100,
    // -10); a dip up starts at (90, -10) with its point at (100, -30).
    if (bend->bendAmountInQuarterTones() <= 0) {
        ldata->setPos(centre - sp, y - guitardivelayout_detail::kDipDepth * sp);
        middle = PointF(sp, guitardivelayout_detail::kDipDepth * sp);
    } else {
        ldata->setPos(centre - sp, y);
        middle = PointF(sp, -guitardivelayout_detail::kDipDepth * sp);
    }
    item->setPos2(PointF(guitardivelayout_detail::kDipWidth * sp, 0.0));
    ldata->vertexPoint = middle;
    ldata->arrow.clear();
    const PointF end = item->ipos2();
    draw::PainterPath path;
    path.moveTo(PointF());
    path.lineTo(middle);
    path.lineTo(end);
    ldata->path = path;
    // The union of the two arms' boxes, normalized so negative heights still give a valid box.
    const RectF bbox = RectF(PointF(), middle).normalized().united(RectF(middle, end).normalized());
    ldata->setBbox(bbox);

    if (GuitarBendText* label = item->text()) {
        label->setParent(item);
        label->setXmlText(bend->ldata()->bendText);
        TextLayout::layoutBaseTextBase(label, label->mutldata());
        const RectF lb = label->ldata()->bbox();
        // Centred over the V's point, the gap above the box's top.
        label->mutldata()->setPos(middle.x() - 0.5 * lb.width(), bbox.top() - guitardivelayout_detail::kDipLabelGap * sp - lb.height());
    }
}

void GuitarDiveLayout::layoutScoop(GuitarBendSegment* item)
{
    const GuitarBend* bend = item->guitarBend();
    const Note* startNote = bend && bend->startElement() && bend->startElement()->isNote() ? static_cast<const Note*>(bend->startElement())
                       : nullptr;
    ON_ASSERT_FAILED(startNote) {
        return;
    }
    const Chord* chord = startNote->chord();
    Segment* segment = chord ? chord->segment() : nullptr;
    if (!segment) {
        return;
    }
    const double sp = item->spatium();
    const RectF symBox = item->symBbox(SymId::guitarVibratoBarScoop);
    const double h = symBox.height();
    const Staff* staff = startNote->staff();
    const StaffType* st = staff ? staff->staffType(startNote->tick()) : nullptr;
    // On tablature the symbol is lowered by its height less half the fret mark's height; on a
    // standard staff by its height, plus kScoopSpaceDrop for an even line number.
    double d;
    if (st && st->isTabStaff()) {
        d = h - 0.5 * startNote->ldata()->bbox().height();
    } else {
        d = startNote->line() % 2 == 0 ? h + guitardivelayout_detail::kScoopSpaceDrop * sp : h;
    }
    Shape chordShape = chord->ldata()->shape();
    // Bends and beams are left out so the distance is measured against the chord's other parts
    // only.
    chordShape.removeTypes({ ElementType::GUITAR_BEND, ElementType::GUITAR_BEND_SEGMENT, ElementType::BEAM });
    const Shape scoop(symBox.translated(PointF(0.0, startNote->pos().y())), item);
    // Negative: the symbol stands left of the chord by the minimum distance plus the gap.
    const double x = -HorizontalSpacing::minHorizontalDistance(scoop, chordShape, sp, 1.0) - guitardivelayout_detail::kScoopChordGap * sp;
    // Spacing keeps room for the symbol before the chord.
    segment->staffShape(chord->vStaffIdx()).add(symBox.translated(PointF(x, d + startNote->pos().y())), item);

    GuitarBendSegment::LayoutData* ldata = item->mutldata();
    ldata->setShape(Shape(symBox, item));
    // The scoop is a symbol with a shape only: pos2 stays zero and the path empty, so no line is
    // drawn.
    ldata->setPos(GuitarBendLayout::noteSystemPos(startNote) + PointF(x, d));
    item->setPos2(PointF());
    ldata->path = draw::PainterPath();
}
