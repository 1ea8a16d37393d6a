// System layout: line breaking, the left part of a system (instrument names,
// brackets, indent), staff visibility and the vertical structure of a system.
//
// Line breaking is greedy: measures are appended while the running spaced width
// stays within the printable width; the measure that overflows is taken back and
// starts the next system (never the first measure of a system: a measure wider than
// the page still gets a system of its own and is squeezed). Measures joined by no-break
// stay together as long as the tightest squeeze still fits them on the line; past that
// their notes would be drawn over each other, so the line breaks all the same. Each
// finished system is then spaced as a whole, squeezed or justified, and given its staff
// distances.
//
// The items of a finished system (beams, ties, articulations, lines, texts) are laid out by
// layoutSystemElements in numbered passes (systemlayout_elements.cpp, with the passes of lines
// in systemlayout_lines.cpp and of ties in systemlayout_ties.cpp). Their order is a priority
// order: each pass places its items against the skylines and grows them, so an earlier pass
// wins the nearer place.
//
// After layoutSystem a system holds its measures spaced to the line's width, its brackets,
// instrument names and indent; after layout2 its staves have their distances and the system
// its height.

#include "systemlayout.h"
#include "bracketgeometry.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <limits>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/realfn.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "beamlayout.h"
#include "alignmentlayout.h"
#include "autoplace.h"
#include "beamtremololayout.h"
#include "boxlayout.h"
#include "chordlayout.h"
#include "horizontalspacing.h"
#include "measurelayout.h"
#include "restlayout.h"
#include "tlayout.h"
#include "tlayout_barlines.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"
#include "tlayout_measure.h"
#include "tlayout_text.h"
#include "layoutcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace systemlayout_detail {
// A one-line staff takes the room of five lines, its line in their middle.
constexpr double kOneLineStaffRoom = 4.0;
// In layout2 a one-line staff's box starts this many spaces above its line, so the line lies
// halfway down the four-space room; with a spatium of 1.75 the box starts 3.5 above the line and
// is 7.0 high.
constexpr double kOneLineStaffLineDepth = 2.0;

// Instrument label visibility as the style stores it
constexpr int kLabelLong = 0;
// When the first or later systems' visibility setting equals this value, setInstrumentNames
// removes every name of the system.
constexpr int kLabelHide = 2;

// A style length read through valueMM; layout2 and minDistance take their staff and system
// distances this way.
double styleMM(const LayoutContext& ctx, Sid sid)
{
    return ctx.conf().style().valueMM(sid);
}

// Reads an integer style value; here it serves the instrument name visibility settings compared
// against kLabelLong and kLabelHide.
int styleInt(const LayoutContext& ctx, Sid sid)
{
    return ctx.conf().style().value(sid).toInt();
}

// Reads the bbox without requiring its layout data to be initialised, so it can be called on items
// that have not been laid out in this pass.
double itemWidth(const EngravingItem* e)
{
    return e->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
}

// Only the width changes; the bbox keeps its position and height.
void setItemWidth(EngravingItem* e, double w)
{
    orva::RectF r = e->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    // A non-finite width goes through rendering::finiteOrZero rather than being stored as it is.
    r.setWidth(rendering::finiteOrZero(w));
    e->mutldata()->setBbox(r);
}

//! The span of a bracket definition clamped to the staves below it: at least 1.
size_t clampedSpan(const BracketItem* bi, size_t staffIdx, size_t nstaves)
{
    // A staff index past the end yields 0, which createBracket treats as no bracket to draw.
    if (staffIdx >= nstaves) {
        return 0;
    }
    const int span = bi->bracketSpan();
    // A span below 1 counts as 1, and the span never reaches past the last staff: a span of 5
    // starting at staff 8 of 10 staves becomes 2.
    return std::clamp<size_t>(span < 1 ? 1 : static_cast<size_t>(span), 1, nstaves - staffIdx);
}

//! Shrinks [first, last] to the shown staves; returns how many are shown.
template<typename Shown>
size_t shrinkToShown(size_t& first, size_t& last, Shown shown)
{
    // Skips hidden staves at the top; when none is shown, first runs past last.
    while (first <= last && !shown(first)) {
        ++first;
    }
    // Skips hidden staves at the bottom; the stop at 0 keeps the unsigned index from wrapping
    // below zero.
    while (last >= first && !shown(last)) {
        if (last == 0) {
            break;
        }
        --last;
    }
    // Example: first 2, last 5, only staves 3 and 4 shown gives first 3, last 4 and a result of 2;
    // with no staff shown the result is 0.
    return (first <= last && shown(first)) ? last - first + 1 : 0;
}

//! The staff's brackets, column by column from the staves outwards; no-bracket
//! entries left out. Columns are as many as the brackets nest, whatever the staff count.
std::vector<BracketItem*> bracketsByColumn(const Staff* staff)
{
    // An empty list for a null staff, so callers can loop over the result unconditionally.
    std::vector<BracketItem*> items;
    if (!staff) {
        return items;
    }
    for (BracketItem* bi : staff->brackets()) {
        if (bi && bi->bracketType() != BracketType::NO_BRACKET) {
            items.push_back(bi);
        }
    }
    // stable_sort keeps brackets of the same column in the order the staff lists them.
    std::stable_sort(items.begin(), items.end(), [](const BracketItem* a, const BracketItem* b) {
        return a->column() < b->column();
    });
    return items;
}

// Lays out a horizontal frame placed inside a system, as finishSystem does for every HBox it
// meets.
void placeHBoxLayout(MeasureBase* mb, LayoutContext& ctx)
{
    TLayout::layoutMeasureBase(mb, ctx);
}

// Dispatches a frame to its type's box layout; layout2 uses it for the vertical, text or fretboard
// frame that makes a system of its own.
void layoutFrameBox(MeasureBase* mb, LayoutContext& ctx)
{
    if (mb->isVBox()) {
        BoxLayout::layoutVBox(static_cast<VBox*>(mb), static_cast<VBox*>(mb)->mutldata(), ctx);
    } else if (mb->isTBox()) {
        BoxLayout::layoutTBox(static_cast<TBox*>(mb), static_cast<TBox*>(mb)->mutldata(), ctx);
    } else if (mb->isFBox()) {
        BoxLayout::layoutFBox(static_cast<FBox*>(mb), static_cast<FBox*>(mb)->mutldata(), ctx);
    } else if (mb->isHBox()) {
        BoxLayout::layoutHBox(static_cast<HBox*>(mb), static_cast<HBox*>(mb)->mutldata(), ctx);
    } else {
        // Only the four frame types reach here; any other measure base is not expected.
        UNREACHABLE;
    }
}
}

// ---------------------------------------------------------------------------
// Saved measure state
// ---------------------------------------------------------------------------

void SystemLayout::MeasureState::clear()
{
    // Resets to the empty state, in which restoreMeasure does nothing.
    measure = nullptr;
    width = 0.0;
    x = 0.0;
    positions.clear();
}

// Records the measure's width and x and the positions of its segments and of its chord symbols and
// fret diagrams, so restoreMeasure can put them back after a relayout.
void SystemLayout::MeasureState::fill(Measure* m)
{
    clear();
    measure = m;
    width = systemlayout_detail::itemWidth(m);
    x = m->ldata()->pos().x();
    for (Segment* s = m->first(); s; s = s->next()) {
        // positions is keyed by item, so an item met twice keeps the position recorded first.
        positions.emplace(s, s->ldata()->pos());
        for (EngravingItem* a : s->annotations()) {
            if (a && (a->isHarmony() || a->type() == ElementType::FRET_DIAGRAM)) {
                positions.emplace(a, a->ldata()->pos());
            }
        }
    }
}

// Writes back exactly what fill recorded: the measure's x, its width and each recorded item's
// position.
void SystemLayout::MeasureState::restoreMeasure() const
{
    if (!measure) {
        return;
    }
    measure->mutldata()->setPosX(x);
    systemlayout_detail::setItemWidth(measure, width);
    for (const auto& [item, pos] : positions) {
        item->mutldata()->setPos(pos);
    }
}

// ---------------------------------------------------------------------------
// Collection and line breaking
// ---------------------------------------------------------------------------

namespace systemlayout_detail {
//! What the stages of collecting one system share.
struct Collector {
    // The layout mode; it decides pageLike and whether a section break starts a first system.
    LayoutMode mode {};
    // True in PAGE and SYSTEM mode; only then do system locks apply and line, page and section
    // breaks end a system.
    bool pageLike = false;
    System* system = nullptr;
    // The page's printable width in layout units; measures are appended until the running width
    // passes it.
    double targetSystemWidth = 0.0;
    // The next measure's spacing and header and trailer flags, kept for keepRestOfLayout.
    SystemLayout::MeasureState saved;
    // A lock fixes which measures the system holds: while set, the running width is not updated,
    // so breakWhenFull never breaks the line, and no trailer is added.
    const SystemLock* lock = nullptr;
    // The spaced width of the measures appended so far; compared against targetSystemWidth after
    // each append.
    double curSysWidth = 0.0;
    // The running width when the first measure of the system was appended; finishSystem passes it
    // to layoutSystem as the staves' x offset.
    double layoutSystemMinWidth = 0.0;
    // The measure that overflowed and went to the next system; keepRestOfLayout stops restoring
    // there.
    MeasureBase* breakMeasure = nullptr;
    // The system the current measure belonged to before being appended, to give it back to when
    // the measure leaves.
    System* oldSystem = nullptr;
};

//! Whether the new system starts a section, is indented and names its instruments in full: the
//! measure that ended the last system decides.
//! After this: the layout state's firstSystem, firstSystemIndent and startWithLongNames hold.
void startSection(const Collector& c, LayoutContext& ctx)
{
    // Reads the last finished system's last measure (through any preceding section break) to see
    // whether the new system starts a section.
    LayoutState& state = ctx.mutState();
    const std::vector<System*>& systems = ctx.dom().systems();
    const MeasureBase* lastOfPrev = (!systems.empty() && systems.back()->last())
                                    ? systems.back()->last()->mbWithPrecedingSectionBreak() : nullptr;
    const int firstVisibility = styleInt(ctx, Sid::firstSystemInstNameVisibility);
    if (lastOfPrev) {
        // In FLOAT mode no system counts as the first of a section.
        state.firstSystem = lastOfPrev->sectionBreak() && c.mode != LayoutMode::FLOAT;
        // Indentation and long names are only set when a section break element exists; otherwise
        // the state keeps its previous values.
        if (const LayoutBreak* sb = lastOfPrev->sectionBreakElement()) {
            state.firstSystemIndent = state.firstSystem && ctx.conf().styleB(Sid::enableIndentationOnFirstSystem)
                                      && sb->firstSystemIndentation();
            // Long names on a section's first system need the style to show long names on first
            // systems and the section break to ask for them.
            state.startWithLongNames = state.firstSystem && firstVisibility == kLabelLong && sb->startWithLongNames();
        }
    } else {
        // With no system before, firstSystem keeps the value the caller put in the state.
        state.startWithLongNames = state.firstSystem && firstVisibility == kLabelLong;
    }
}

//! The system to fill: cleared skylines, its instrument names, the wide strip to space on, and
//! the lock that may fix its measures.
//! After this: system, targetSystemWidth, lock and the saved header and trailer flags are set.
void openSystem(Collector& c, LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    const int subsVisibility = styleInt(ctx, Sid::subsSystemInstNameVisibility);
    // Either a reused system taken from the list of old systems or a new one; both are appended to
    // the score's systems.
    System* system = SystemLayout::getNextSystem(ctx);
    c.system = system;
    for (SysStaff* ss : system->staves()) {
        // Skylines are cleared so outlines from an earlier layout of this system do not affect the
        // new staff distances.
        ss->skyline().clear();
    }
    // Long names on a section's first system when it asked for them, and on later systems when
    // their visibility style is kLabelLong; short names otherwise.
    const bool longNames = (state.firstSystem && state.startWithLongNames)
                           || (!state.firstSystem && subsVisibility == kLabelLong);
    SystemLayout::setInstrumentNames(system, ctx, longNames, state.curMeasure->tick());

    // The printable width is stored in inches, so it is converted to layout units.
    c.targetSystemWidth = ctx.conf().styleD(Sid::pagePrintableWidth) * rendering::kUnitsPerInch;
    setItemWidth(system, c.targetSystemWidth);

    // Initial flags from the current measure; saveNextMeasure overwrites them as the system grows.
    c.saved.header = state.curMeasure->flag(ElementFlag::HEADER);
    c.saved.trailer = state.curMeasure->flag(ElementFlag::TRAILER);

    // Locks only matter on pages; the lock found is the one starting at this system's first
    // measure, if any.
    if (c.pageLike && ctx.dom().systemLocks()) {
        c.lock = ctx.dom().systemLocks()->lockStartingAt(state.curMeasure);
    }
}

//! Appends the current measure: its header at the system's start, its trailer, bar lines and
//! courtesies as the last measure so far, and the running width.
//! After this: false when a vertical, text or fretboard frame made a system of its own (the
//! system is finished and the caller returns it); else curSysWidth includes the measure.
bool appendMeasure(Collector& c, MeasureBase* cur, LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    System* system = c.system;
    // Must be read before appendMeasure, which reparents the measure to the new system.
    c.oldSystem = cur->system();
    system->appendMeasure(cur);

    if (cur->isMeasure()) {
        Measure* m = static_cast<Measure*>(cur);
        // Pre-spacing items are computed again unless the measure comes from a system laid out on
        // another page.
        if (!(c.oldSystem && c.oldSystem->page() && c.oldSystem->page() != state.page)) {
            MeasureLayout::computePreSpacingItems(m, ctx);
        }
        // Cross-staff or user-modified beams need staff distances to be laid out; updateCrossBeams
        // runs layout2 on the partial system first.
        if (SystemLayout::measureHasCrossStuffOrModifiedBeams(m)) {
            SystemLayout::updateCrossBeams(system, ctx);
        }
        // The first measure sets up the system's left part: layoutSystem computes brackets, names
        // and left margin, then the header (clef, key and possibly time signature) is added.
        if (m->isFirstInSystem()) {
            SystemLayout::layoutSystem(system, ctx, c.curSysWidth, state.firstSystem, state.firstSystemIndent);
            MeasureLayout::addSystemHeader(m, state.firstSystem, ctx);
            // Records the running width before any measure was spaced; finishSystem uses it as the
            // x offset of the staves.
            c.layoutSystemMinWidth = c.curSysWidth;
        } else if (state.prevMeasure && state.prevMeasure->isHBox()
                   && static_cast<HBox*>(state.prevMeasure)->createSystemHeader()) {
            MeasureLayout::addSystemHeader(m, false, ctx);
        } else if (m->header()) {
            MeasureLayout::removeSystemHeader(m);
        }
        // End bar lines are created as for the last measure of the system, since the measure is
        // the last one so far; settlePreviousMeasure redoes them when another measure follows.
        MeasureLayout::createEndBarLines(m, true, ctx);
        // A measure joined to the next by no-break, or any measure under a lock, cannot end this
        // system by overflow, so it gets no trailer.
        if (m->noBreak() || c.lock) {
            MeasureLayout::removeSystemTrailer(m, ctx);
        } else {
            MeasureLayout::addSystemTrailer(m, m->nextMeasure(), ctx);
        }
        MeasureLayout::setRepeatCourtesiesAndParens(m, ctx);
        MeasureLayout::updateGraceNotes(m, ctx);
        // Only the newly appended measure is spaced; the returned width is the running width of
        // the whole system.
        if (!c.lock) {
            c.curSysWidth = HorizontalSpacing::updateSpacingForLastAddedMeasure(system);
        }
    } else if (cur->isHBox()) {
        if (!c.lock) {
            c.curSysWidth = HorizontalSpacing::updateSpacingForLastAddedMeasure(system);
        }
    } else {
        // A vertical, text or fretboard frame makes a system of its own.
        MeasureLayout::getNextMeasure(ctx);
        SystemLayout::layout2(system, ctx);
        return false;
    }
    return true;
}

//! Gives the system's last measure back to the next system: the layout state steps back one
//! measure.
void giveBackLastMeasure(Collector& c, LayoutContext& ctx)
{
    // Steps the layout state back one measure: tick and measure number go back, and the window of
    // previous, current and next measure moves one place back.
    LayoutState& state = ctx.mutState();
    state.tick -= state.curMeasure->ticks();
    if (state.curMeasure->isMeasure()) {
        // The measure number goes back to the number of the measure being given back, which
        // becomes next again.
        state.measureNo = static_cast<Measure*>(state.curMeasure)->no();
    }
    state.nextMeasure = state.curMeasure;
    state.curMeasure = state.prevMeasure;
    // The new previous measure is found through prev(), which may be a frame.
    state.prevMeasure = state.curMeasure->prev();
    c.system->removeLastMeasure();
    // The measure leaving the system is given back to the system the current measure came from.
    state.curMeasure->setParent(c.oldSystem);
}

//! Whether no measure follows the measure before a section break or the end of the score.
bool endsSection(const MeasureBase* mb)
{
    // The measure's own section break ends the section at once.
    if (mb->sectionBreak()) {
        return true;
    }
    // Frames between this measure and the next measure or HBox do not count; the first measure or
    // HBox found means the section goes on, a section break on a frame means it ends.
    for (const MeasureBase* n = mb->nextMM(); n; n = n->nextMM()) {
        if (n->isMeasure() || n->isHBox()) {
            return false;
        }
        if (n->sectionBreak()) {
            return true;
        }
    }
    // The end of the score also ends the section.
    return true;
}

//! A line broken before the last measure of a section would leave that measure alone on the
//! section's last system. The full system gives it its own last measure for company when it
//! keeps two, no group joined by no-break is parted, and the two fit on a line together
//! (with the new system's left margin and a header as wide as this system's).
//! After this: the system's last measure is given back when all of that holds.
void keepLastMeasureCompany(Collector& c, LayoutContext& ctx)
{
    const LayoutState& state = ctx.state();
    const std::vector<MeasureBase*>& measures = c.system->measures();
    MeasureBase* alone = state.curMeasure;
    // The system must hold at least three measures so that two remain after one is given back; a
    // measure that starts a lock or is not the section's last is left alone.
    if (!alone || !alone->isMeasure() || !endsSection(alone) || alone->isStartOfSystemLock() || measures.size() < 3) {
        return;
    }
    const MeasureBase* last = measures.back();
    const MeasureBase* beforeLast = measures[measures.size() - 2];
    // The last measure must be the previous one and neither of the last two may be joined by
    // no-break, so no no-break group is split.
    if (!last->isMeasure() || last != state.prevMeasure || last->noBreak() || !beforeLast->isMeasure()
        || beforeLast->noBreak()) {
        return;
    }
    const Measure* first = c.system->firstMeasure();
    const Segment* firstChordRest = first ? first->first(SegmentType::ChordRest) : nullptr;
    // The header width is taken as the x of the first chord-rest segment of the system's first
    // measure, assumed the same on the next system.
    const double header = firstChordRest ? firstChordRest->x() : 0.0;
    // Example: left margin 20, header 15, last measure 60 and the lone measure 70 make 165; with a
    // target of 160 the two would not fit together, and the system stays as it is.
    if (c.system->leftMargin() + header + last->width() + alone->width() > c.targetSystemWidth) {
        return;
    }
    giveBackLastMeasure(c, ctx);
}

//! Break test: the measure that overflows goes to the next system. Measures joined by no-break
//! stay together while squeezing can still fit them; past the tightest spacing their notes would
//! be drawn over each other, and the line breaks all the same.
//! After this: true when the line breaks here (the overflowing measure, and the no-break group
//! before it, are taken back out and breakMeasure is set).
bool breakWhenFull(Collector& c, MeasureBase* cur, LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    System* system = c.system;
    // The overflowing measure must not be the system's only one: a measure wider than the page
    // still gets a system and is squeezed.
    const bool overflows = !c.lock && system->measures().size() >= 2 && c.curSysWidth > c.targetSystemWidth;
    // The previous measure is joined to the current one by no-break.
    const bool joined = state.prevMeasure && state.prevMeasure->noBreak();
    bool joinedTooWide = false;
    if (overflows && joined) {
        // The tightest spacing tells whether squeezing could still fit the joined group on this
        // line.
        joinedTooWide = HorizontalSpacing::computeTightestSystemWidth(system) > c.targetSystemWidth;
        if (!joinedTooWide) {
            // Back to the natural spacing that the running width stands for.
            c.curSysWidth = HorizontalSpacing::computeSpacingForFullSystem(system);
        }
    }
    // No break when nothing overflows, or when a no-break group still fits at its tightest
    // spacing.
    if (!(overflows && (!joined || joinedTooWide))) {
        return false;
    }
    // The overflowing measure leaves the system and returns to the system it came from.
    c.breakMeasure = cur;
    system->removeLastMeasure();
    cur->setParent(c.oldSystem);
    // Measures joined by no-break go along, but one always stays; a group that fills the whole
    // system would be just as wide on the next one, so it stays.
    const bool groupFillsSystem = joinedTooWide
                                  && std::all_of(system->measures().begin(), system->measures().end(),
                                                 [](const MeasureBase* mb) { return mb->noBreak(); });
    // Gives back the measures joined to the overflowing one, one by one from the end, while at
    // least two remain and the previous measure is joined.
    while (!groupFillsSystem && state.prevMeasure && state.prevMeasure->noBreak() && system->measures().size() >= 2) {
        giveBackLastMeasure(c, ctx);
    }
    // After the break, a lone last measure of the section may pull one measure along to the next
    // system.
    keepLastMeasureCompany(c, ctx);
    return true;
}

//! The measure stays: its old system is emptied, and the previous measure, no longer the last
//! of the system, loses its trailer and end-of-system bar lines.
//! After this: curSysWidth holds the spacing with the previous measure settled.
void settlePreviousMeasure(Collector& c, LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    System* system = c.system;
    // The measure's old system is emptied only when it is one of the old systems still waiting to
    // be reused, and not this system itself.
    if (c.oldSystem && c.oldSystem != system
        && std::find(state.systemList.begin(), state.systemList.end(), c.oldSystem) != state.systemList.end()) {
        c.oldSystem->clear();
    }
    // Only a previous measure that sits in this system is settled; a frame or a measure of another
    // system is left as it is.
    if (state.prevMeasure && state.prevMeasure->isMeasure() && state.prevMeasure->system() == system) {
        Measure* pm = static_cast<Measure*>(state.prevMeasure);
        // False: the previous measure is no longer the system's last, so it gets ordinary bar
        // lines.
        MeasureLayout::createEndBarLines(pm, false, ctx);
        if (pm->trailer()) {
            MeasureLayout::removeSystemTrailer(pm, ctx);
        }
        MeasureLayout::setRepeatCourtesiesAndParens(pm, ctx);
        MeasureLayout::updateGraceNotes(pm, ctx);
        // Before the spacing: the key signature may gain naturals and with them width.
        if (state.curMeasure && state.curMeasure->isMeasure()) {
            // The current measure's key signature is updated before spacing, since it may gain
            // naturals and with them width.
            MeasureLayout::updateKeySignatures(static_cast<Measure*>(state.curMeasure), ctx);
        }
        // Under a lock the running width stays as it is.
        if (!c.lock) {
            c.curSysWidth = HorizontalSpacing::updateSpacingForLastAddedMeasure(system);
        }
    }
}

//! Whether a line, page or section break or a system lock ends the system after the current
//! measure (on pages only).
bool forcedBreakAfter(const Collector& c, const LayoutContext& ctx)
{
    const MeasureBase* mb = ctx.state().curMeasure;
    // Outside page and system mode, breaks and locks do not end a system; lines break only when
    // full.
    if (!c.pageLike) {
        return false;
    }
    const MeasureBase* nextMM = mb->nextMM();
    // A system also ends before a measure that starts a system lock, so the lock's measures begin
    // a system of their own.
    return mb->lineBreak() || mb->pageBreak() || mb->sectionBreak() || mb->isEndOfSystemLock()
           || (nextMM && nextMM->isStartOfSystemLock());
}

//! Saves the next measure's layout, to restore it if the rest of the layout is kept.
//! After this: saved holds the next measure (or its multimeasure rest) and its header and
//! trailer flags.
void saveNextMeasure(Collector& c, LayoutContext& ctx)
{
    const LayoutState& state = ctx.state();
    // No next measure (end of score): nothing is saved.
    MeasureBase* nmb = state.nextMeasure;
    if (!nmb) {
        return;
    }
    // With multimeasure rests on, the measure actually laid out is the rest that stands for the
    // next measure.
    if (nmb->isMeasure() && ctx.conf().styleB(Sid::createMultiMeasureRests)) {
        Measure* nm = static_cast<Measure*>(nmb);
        if (nm->mmRest()) {
            nmb = nm->mmRest();
        }
    }
    // Only measures have their spacing saved; for a frame only the flags below may change.
    if (nmb->isMeasure()) {
        c.saved.fill(static_cast<Measure*>(nmb));
    }
    // When the current measure is joined to the next by no-break, the next measure's header flag
    // is not taken, and the earlier value stays.
    if (!state.curMeasure->noBreak()) {
        c.saved.header = nmb->flag(ElementFlag::HEADER);
    }
    // A next measure joined to its own next by no-break keeps the earlier trailer value.
    if (!nmb->noBreak()) {
        c.saved.trailer = nmb->flag(ElementFlag::TRAILER);
    }
}

//! The rest of the previous layout may be kept when the changed range lies behind: the next
//! system's first measures get their saved header, trailer and positions back.
//! After this: the layout state's rangeDone says whether the rest is kept.
void keepRestOfLayout(const Collector& c, LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    // The rest can only be kept when the changed range ends before the system's last measure.
    if (!(state.prevMeasure && state.endTick < state.prevMeasure->tick())) {
        return;
    }
    Measure* firstNext = (state.curMeasure && state.curMeasure->isMeasure()) ? static_cast<Measure*>(state.curMeasure)
                         : nullptr;
    // Beams of the next system's first measure that may join into the following measure mean the
    // rest must be laid out again.
    const bool joined = firstNext && BeamLayout::measureMayHaveBeamsJoinedIntoNext(firstNext);
    // The system must end on the same measure as in the previous layout (recorded by
    // getNextSystem), or the following systems would not match.
    if (state.prevMeasure != state.systemOldMeasure || joined) {
        return;
    }
    if (firstNext) {
        // A start-repeat bar line on the next system's first measure is enabled again.
        if (firstNext->repeatStart()) {
            if (Segment* s = firstNext->findSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1))) {
                s->setEnabled(true);
            }
        }
        const MeasureBase* sectionMB = state.prevMeasure->mbWithPrecedingSectionBreak();
        // Whether the next system starts a section is judged like startSection does, from the
        // measure before it.
        const bool localFirstSystem = sectionMB && sectionMB->sectionBreak() && c.mode != LayoutMode::FLOAT;
        if (c.saved.header) {
            MeasureLayout::addSystemHeader(firstNext, localFirstSystem, ctx);
        } else {
            MeasureLayout::removeSystemHeader(firstNext);
        }
        // Restoring stops at the measure that overflowed; without one it stops at the next
        // system's first measure.
        const MeasureBase* stopAt = c.breakMeasure ? c.breakMeasure : firstNext;
        // Walks the measures of the next system's start: each gets its saved trailer state, repeat
        // courtesies and grace notes, the saved spacing, its elements and beams again.
        for (MeasureBase* mb = firstNext; mb; mb = mb->next()) {
            if (!mb->isMeasure()) {
                break;
            }
            Measure* m = static_cast<Measure*>(mb);
            if (c.saved.trailer && !m->noBreak()) {
                MeasureLayout::addSystemTrailer(m, m->nextMeasure(), ctx);
            } else {
                MeasureLayout::removeSystemTrailer(m, ctx);
            }
            MeasureLayout::setRepeatCourtesiesAndParens(m, ctx);
            MeasureLayout::updateGraceNotes(m, ctx);
            c.saved.restoreMeasure();
            MeasureLayout::layoutMeasureElements(m, ctx);
            BeamLayout::restoreBeams(m, ctx);
            // Ties and bends of the whole system that holds the measure are laid out again, since
            // restoring changed its note positions.
            if (System* ms = m->system()) {
                SystemLayout::ElementsToLayout elements(ms);
                for (MeasureBase* smb : ms->measures()) {
                    if (smb->isMeasure()) {
                        SystemLayout::collectElementsToLayout(static_cast<Measure*>(smb), elements, ctx);
                    }
                }
                SystemLayout::layoutTiesAndBends(elements, ctx);
            }
            // Stops at stopAt, or after the first measure that is not joined to its next by
            // no-break.
            if (mb == stopAt || !m->noBreak()) {
                break;
            }
        }
    }
    // Reached also when the next system starts with a frame, or when the score ends.
    state.rangeDone = true;
}

//! The full layout of the collected system: empty staves hidden, the header laid out again, the
//! spacing squeezed or justified to the target width, the measures' elements and the system's
//! own elements placed, and an old system that follows put back.
void finishSystem(Collector& c, LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    System* system = c.system;
    // Beams crossing the system's last bar line are broken there.
    if (state.prevMeasure && state.prevMeasure->isMeasure()) {
        BeamLayout::breakCrossMeasureBeams(static_cast<Measure*>(state.prevMeasure), ctx);
    }
    // Staves are hidden before the segments' shapes are made and the left part is laid out again,
    // since hidden staves change brackets and names.
    SystemLayout::hideEmptyStaves(system, ctx, state.firstSystem);
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        // Shapes are rebuilt for every segment, so the spacing below works on the final contents.
        for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
            s->createShapes();
        }
    }
    // The left part is laid out again with the staves now hidden or shown, keeping the x offset
    // recorded when the first measure was appended.
    SystemLayout::layoutSystem(system, ctx, c.layoutSystemMinWidth, state.firstSystem, state.firstSystemIndent);
    // The system's last measure gets end-of-system bar lines and, when a measure follows, a
    // trailer with its courtesies.
    if (Measure* lm = system->lastMeasure()) {
        MeasureLayout::createEndBarLines(lm, true, ctx);
        if (Measure* nm = lm->nextMeasure()) {
            MeasureLayout::addSystemTrailer(lm, nm, ctx);
        }
    }
    SystemLayout::updateTimeSigAboveStavesXPos(system, ctx);

    // The whole system is spaced again from its natural widths; a wider result is squeezed to the
    // target, a narrower one may be justified.
    c.curSysWidth = HorizontalSpacing::computeSpacingForFullSystem(system);
    if (c.curSysWidth > c.targetSystemWidth) {
        HorizontalSpacing::squeezeSystemToFit(system, c.curSysWidth, c.targetSystemWidth);
    }
    // A line that squeezing could not fit has no width to give out.
    if (c.curSysWidth < c.targetSystemWidth && SystemLayout::shouldBeJustified(system, c.curSysWidth, c.targetSystemWidth, ctx)) {
        HorizontalSpacing::justifySystem(system, c.curSysWidth, c.targetSystemWidth);
    }
    SystemLayout::clearBigTimeSigNotShown(system, ctx);

    // Set by a horizontal frame that asks for a system header; the measure after it gets its own
    // brackets.
    bool createHeader = false;
    for (MeasureBase* mb : system->measures()) {
        if (mb->isHBox()) {
            placeHBoxLayout(mb, ctx);
            createHeader = static_cast<HBox*>(mb)->createSystemHeader();
        } else if (mb->isMeasure()) {
            Measure* m = static_cast<Measure*>(mb);
            // The measure's parent is set to this system before its elements are laid out.
            m->setParent(system);
            MeasureLayout::layoutMeasureElements(m, ctx);
            MeasureLayout::layoutStaffLines(m, ctx);
            if (createHeader) {
                SystemLayout::addBrackets(system, m, ctx);
                createHeader = false;
            }
        }
    }
    // The system's elements (beams, ties, lines, texts) are placed before layout2, since layout2
    // measures staff distances from their skylines.
    SystemLayout::layoutSystemElements(system, ctx);
    SystemLayout::layout2(system, ctx);

    System* oldSystem = c.oldSystem;
    // A following old system is put back when the rest of the layout was kept, it starts at or
    // after this system's end, and it lies on the current page or on none.
    if (state.rangeDone && oldSystem && !oldSystem->measures().empty()
        && oldSystem->measures().front()->tick() >= system->endTick()
        && (!oldSystem->page() || oldSystem->page() == state.page)) {
        SystemLayout::restoreOldSystemLayout(oldSystem, ctx);
    }
}
}

System* SystemLayout::collectSystem(LayoutContext& ctx)
{
    PROFILE_FUNCTION();
    LayoutState& state = ctx.mutState();
    // Null when the score has no measures left to lay out.
    if (!state.curMeasure) {
        return nullptr;
    }
    systemlayout_detail::Collector c;
    c.mode = ctx.conf().options().mode;
    // System locks and forced breaks apply only in PAGE and SYSTEM mode.
    c.pageLike = c.mode == LayoutMode::PAGE || c.mode == LayoutMode::SYSTEM;

    systemlayout_detail::startSection(c, ctx);
    systemlayout_detail::openSystem(c, ctx);
    while (state.curMeasure) {
        MeasureBase* cur = state.curMeasure;
        // A vertical, text or fretboard frame forms its own system, returned laid out without the
        // rest of the steps.
        if (!systemlayout_detail::appendMeasure(c, cur, ctx)) {
            return c.system;
        }
        // On a break the overflowing measure has gone back to the next system and the loop ends.
        if (systemlayout_detail::breakWhenFull(c, cur, ctx)) {
            break;
        }
        // The order matters: the previous measure is settled before the break test reads the
        // current measure, and saveNextMeasure reads the next measure before getNextMeasure moves
        // the state on.
        systemlayout_detail::settlePreviousMeasure(c, ctx);
        const bool lineBreak = systemlayout_detail::forcedBreakAfter(c, ctx);
        systemlayout_detail::saveNextMeasure(c, ctx);
        MeasureLayout::getNextMeasure(ctx);
        // The system also ends at the score's end and before a vertical, text or fretboard frame,
        // which the next call turns into its own system.
        if (lineBreak || !state.curMeasure || state.curMeasure->isVBox() || state.curMeasure->isTBox()
            || state.curMeasure->isFBox()) {
            break;
        }
    }
    systemlayout_detail::keepRestOfLayout(c, ctx);
    // With all staves invisible there is nothing to space, and the system is returned as
    // collected.
    if (!ctx.dom().allStavesInvisible()) {
        systemlayout_detail::finishSystem(c, ctx);
    }
    return c.system;
}

bool SystemLayout::shouldBeJustified(System* system, double curSysWidth, double targetSysWidth, LayoutContext& ctx)
{
    // Never justified with horizontal stretch off, without a system or with a target width that is
    // not positive.
    if (Quenor::noHorizontalStretch || !system || !(targetSysWidth > 0.0)) {
        return false;
    }
    // A line filled at least to the style's last-system fill limit is always justified: with a
    // limit of 0.5, a line of 90 on a target of 160 (0.5625) is stretched.
    if (curSysWidth / targetSysWidth >= ctx.conf().styleD(Sid::lastSystemFillLimit)) {
        return true;
    }
    const MeasureBase* last = system->last();
    // An underfilled system ending a section is that section's last and stays at its natural
    // width.
    if (last && last->sectionBreak()) {
        return false;
    }
    // From the measure after this system, frames are skipped: a measure or HBox means more music
    // follows and the system is justified; a section break or the score's end means it is the last
    // and is not.
    for (const MeasureBase* mb = ctx.state().curMeasure; mb; mb = mb->nextMeasure()) {
        if (mb->isMeasure() || mb->isHBox()) {
            return true;
        }
        if (mb->sectionBreak()) {
            return false;
        }
    }
    return false;
}

System* SystemLayout::getNextSystem(LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    System* system = nullptr;
    // No old system left to reuse: a new one is created, and there is no old last measure for
    // keepRestOfLayout to compare.
    if (state.systemList.empty()) {
        compat::DummyElement* dummy = ctx.dom().dummyParent();
        system = Factory::createSystem(dummy ? dummy->page() : nullptr);
        state.systemOldMeasure = nullptr;
    } else {
        // An old system is reused; its last measure is remembered before it is cleared, for
        // keepRestOfLayout.
        system = state.systemList.front();
        state.systemList.pop_front();
        state.systemOldMeasure = system->measures().empty() ? nullptr : system->measures().back();
        system->clear();
    }
    // The system is appended to the score's systems right away, before it has any measure.
    ctx.mutDom().systems().push_back(system);
    // A system that will hold a vertical frame gets no staves.
    if (state.curMeasure && state.curMeasure->isVBox()) {
        return system;
    }
    const size_t nstaves = ctx.dom().nstaves();
    // The staff count is matched to the score's, and each system staff starts with its score
    // staff's visibility.
    system->adjustStavesNumber(nstaves);
    for (size_t i = 0; i < nstaves; ++i) {
        system->staff(i)->setShow(ctx.dom().staff(i)->show());
    }
    return system;
}

void SystemLayout::layoutSystem(System* system, LayoutContext& ctx, double xo1, bool isFirstSystem, bool firstSystemIndent)
{
    // A system without staves (a frame's system) has no left part to lay out.
    if (!system || system->staves().empty()) {
        return;
    }
    const LayoutState& state = ctx.state();
    const MStyle& style = ctx.conf().style();
    const MStyle& defStyle = DefaultStyle::defaultStyle();
    // The offset between names and brackets grows with the name font: its size over the default
    // size, and when the font is not spatium-dependent also the default spatium over the score's
    // spatium.
    double instrumentNameOffset = style.valueMM(Sid::instrumentNameOffset);
    const Sid fontSizeSid = state.startWithLongNames ? Sid::longInstrumentFontSize : Sid::shortInstrumentFontSize;
    const Sid spDependentSid = state.startWithLongNames ? Sid::longInstrumentFontSpatiumDependent
                               : Sid::shortInstrumentFontSpatiumDependent;
    const double defSize = defStyle.value(fontSizeSid).toReal();
    double scale = defSize > 0.0 ? style.value(fontSizeSid).toReal() / defSize : 1.0;
    if (!ctx.conf().styleB(spDependentSid)) {
        const double sp = style.spatium();
        scale *= sp > 0.0 ? defStyle.spatium() / sp : 1.0;
    }
    if (std::isfinite(scale)) {
        // The offset only grows: a size of 12 against a default of 10 scales it by 1.2, while a
        // smaller font leaves it as it is.
        instrumentNameOffset *= std::max(scale, 1.0);
    }

    // The widths returned here are not used; the left margin comes from totalBracketOffset, which
    // is the same for every system.
    layoutBrackets(system, ctx);
    const double maxBracketsWidth = totalBracketOffset(ctx);
    double maxNamesWidth = instrumentNamesWidth(system, ctx, isFirstSystem);

    // Names take their widest width plus the offset; no names means no indent.
    double indent = maxNamesWidth > 0.0 ? maxNamesWidth + instrumentNameOffset : 0.0;
    if (isFirstSystem && firstSystemIndent) {
        // A first system's indent is at least the style's indentation (scaled by the system's mag)
        // less the brackets' room; names then end the offset's width before the brackets.
        indent = std::max(indent, style.valueMM(Sid::firstSystemIndentationValue) * system->mag() - maxBracketsWidth);
        maxNamesWidth = indent - instrumentNameOffset;
    }

    double leftMargin = 0.0;
    // Example: with no names and no indent, alignSystemToMargin set puts the staves at the margin
    // and the brackets in the page margin; without it the staves move right by the brackets'
    // width.
    if (std::abs(indent) > rendering::kLayoutTolerance) {
        leftMargin = indent + maxBracketsWidth;
    } else if (!ctx.conf().styleB(Sid::alignSystemToMargin)) {
        leftMargin = maxBracketsWidth;
    }
    system->setLeftMargin(leftMargin);

    const double sp = system->spatium();
    // Each visible staff gets a zero-width box at the staves' start, as tall as its lines; hidden
    // staves get an empty box.
    for (size_t i = 0; i < system->staves().size(); ++i) {
        const Staff* staff = ctx.dom().staff(i);
        SysStaff* ss = system->staff(i);
        if (!staff || !staff->show() || !ss->show()) {
            ss->setbbox(orva::RectF());
            continue;
        }
        const Fraction t0(0, 1);
        const double mag = staff->staffMag(t0);
        const int lines = staff->lines(t0);
        const double dist = staff->lineDistance(t0);
        if (lines > 1) {
            // Five lines with line distance 1, mag 1 and spatium 1.75 give a height of 4 × 1.75 =
            // 7.0.
            ss->setbbox(orva::RectF(leftMargin + xo1, 0.0, 0.0, (lines - 1) * dist * mag * sp));
        } else {
            const double h = dist * mag * sp;
            // A one-line staff's box reaches one line distance above and below its line.
            ss->setbbox(orva::RectF(leftMargin + xo1, -h, 0.0, 2 * h));
        }
    }

    system->setBracketsXPosition(xo1 + leftMargin);

    // Names are laid out and placed by their own alignment: right-aligned at the names' width,
    // centred at half of it, left-aligned at 0.
    for (SysStaff* ss : system->staves()) {
        for (InstrumentName* name : ss->instrumentNames()) {
            TLayout::layoutInstrumentName(name, name->mutldata());
            switch (name->align().horizontal) {
            case AlignH::RIGHT:
                name->mutldata()->setPosX(maxNamesWidth);
                break;
            case AlignH::HCENTER:
                name->mutldata()->setPosX(maxNamesWidth * 0.5);
                break;
            case AlignH::LEFT:
            case AlignH::JUSTIFY:
                name->mutldata()->setPosX(0.0);
                break;
            }
        }
    }

    const MeasureBase* prev = nullptr;
    for (MeasureBase* mb : system->measures()) {
        // Begin bar lines go to the system's first measure and to each measure right after a
        // horizontal frame.
        if (mb->isMeasure() && (mb == system->firstMeasure() || (prev && prev->isHBox()))) {
            MeasureLayout::createSystemBeginBarLine(static_cast<Measure*>(mb), ctx);
        }
        prev = mb;
    }
}

bool SystemLayout::measureHasCrossStuffOrModifiedBeams(const Measure* measure)
{
    // A beam counts when it crosses staves or was changed by the user.
    auto beamCounts = [](const Beam* b) { return b && (b->cross() || b->userModified()); };
    for (const Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (const EngravingItem* e : s->elist()) {
            if (!e || !e->isChordRest()) {
                continue;
            }
            const ChordRest* cr = static_cast<const ChordRest*>(e);
            if (beamCounts(cr->beam())) {
                return true;
            }
            if (!cr->isChord()) {
                continue;
            }
            const Chord* c = static_cast<const Chord*>(cr);
            if (const TremoloTwoChord* tr = c->tremoloTwoChord()) {
                const Chord* c1 = tr->chord1();
                const Chord* c2 = tr->chord2();
                // A two-chord tremolo counts when the user changed it or its two chords sit on
                // different staves.
                if (tr->userModified() || (c1 && c2 && c1->staffMove() != c2->staffMove())) {
                    return true;
                }
            }
            for (const Chord* grace : c->graceNotes()) {
                if (grace && beamCounts(grace->beam())) {
                    return true;
                }
            }
        }
    }
    return false;
}

void SystemLayout::updateCrossBeams(System* system, LayoutContext& ctx)
{
    // Staff distances are laid out first, since cross-staff beams are placed against the staves' y
    // positions.
    layout2(system, ctx);
    auto beamCounts = [](const Beam* b) { return b && (b->cross() || b->userModified()); };
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        for (Segment* s = static_cast<Measure*>(mb)->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChord()) {
                    continue;
                }
                for (Chord* grace : static_cast<Chord*>(e)->graceNotes()) {
                    Beam* b = grace ? grace->beam() : nullptr;
                    // Each grace-note beam is laid out once, from its first chord.
                    if (beamCounts(b) && !b->elements().empty() && b->elements().front() == grace) {
                        BeamLayout::layout(b, ctx);
                    }
                }
            }
        }
    }
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        bool changed = false;
        for (Segment* s = static_cast<Measure*>(mb)->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* chord = static_cast<Chord*>(e);
                auto stemLength = [](const Chord* c) {
                    const Stem* st = c->stem();
                    return st ? (st->baseLength().val() + st->userLength().val()) * st->spatium() : 0.0;
                };
                bool chordChanged = false;
                Beam* b = chord->beam();
                const TremoloTwoChord* tr = chord->tremoloTwoChord();
                // Each counted beam is laid out once, from its first chord; the chord changes when
                // its stem direction or stem length (base plus user length) differs afterwards.
                if (beamCounts(b) && !b->elements().empty() && b->elements().front() == chord) {
                    const bool up = chord->ldata()->up;
                    const double len = stemLength(chord);
                    BeamLayout::layout(b, ctx);
                    chordChanged = up != chord->ldata()->up || !orva::RealIsEqual(len, stemLength(chord));
                } else if (tr && (tr->userModified() || (tr->chord1() && tr->chord1()->staffMove() != 0)
                                  || (tr->chord2() && tr->chord2()->staffMove() != 0))) {
                    const bool up = chord->ldata()->up;
                    ChordLayout::computeUp(chord, ctx);
                    chordChanged = up != chord->ldata()->up;
                }
                if (chordChanged) {
                    // A changed chord's segment is laid out again on the staff the chord is drawn
                    // on, its own staff index plus its staff move.
                    ChordLayout::layoutChords1(ctx, s, static_cast<staff_idx_t>(static_cast<int>(chord->staffIdx())
                                                                                + chord->staffMove()));
                    changed = true;
                }
            }
            // changed stays set for the rest of the measure, so every segment after the first
            // change rebuilds its shapes.
            if (changed) {
                s->createShapes();
            }
        }
    }
}

void SystemLayout::updateTimeSigAboveStavesXPos(System* system, LayoutContext& ctx)
{
    // Only time signatures placed above the staves are positioned here.
    if (ctx.conf().style().value(Sid::timeSigPlacement).value<TimeSigPlacement>() != TimeSigPlacement::ABOVE_STAVES) {
        return;
    }
    const bool centre = ctx.conf().styleB(Sid::timeSigCenterOnBarline);
    const size_t nstaves = ctx.dom().nstaves();
    std::vector<const TimeSig*> shown;
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
            if (!s->isType(SegmentType::TimeSigType)) {
                continue;
            }
            shown.clear();
            // Collects the time signatures shown in this segment; when a shown one sits on a staff
            // hidden in this system, the next visible staff's time signature is shown in its
            // place.
            for (size_t i = 0; i < nstaves; ++i) {
                EngravingItem* e = s->element(i * kVoices);
                if (!e || !e->isTimeSig() || !static_cast<TimeSig*>(e)->showOnThisStaff()) {
                    continue;
                }
                shown.push_back(static_cast<TimeSig*>(e));
                if (!system->staffVisible(i)) {
                    const size_t next = system->nextVisibleStaff(i);
                    EngravingItem* ne = next < nstaves ? s->element(next * kVoices) : nullptr;
                    if (ne && ne->isTimeSig()) {
                        shown.push_back(static_cast<TimeSig*>(ne));
                    }
                }
            }
            const Segment* repeatAnnounce = nullptr;
            const Segment* endBarLine = nullptr;
            if (centre) {
                // For centring, segments before this one at the same tick are searched for a
                // repeat courtesy and an end bar line.
                for (const Segment* p = s->prev1(); p && p->tick() == s->tick(); p = p->prev1()) {
                    if (p->isType(SegmentType::TimeSigRepeatCourtesy)) {
                        repeatAnnounce = p;
                    } else if (p->isType(SegmentType::EndBarLine)) {
                        endBarLine = p;
                    }
                }
            }
            for (size_t i = 0; i < nstaves; ++i) {
                EngravingItem* e = s->element(i * kVoices);
                if (!e || !e->isTimeSig()) {
                    continue;
                }
                TimeSig* ts = static_cast<TimeSig*>(e);
                Parenthesis* lp = ts->leftParen();
                Parenthesis* rp = ts->rightParen();
                // A time signature not shown here loses its layout data, and its parentheses too,
                // so nothing of it is drawn.
                if (std::find(shown.begin(), shown.end(), ts) == shown.end()) {
                    ts->mutldata()->reset();
                    for (Parenthesis* p : { lp, rp }) {
                        if (p) {
                            p->mutldata()->reset();
                        }
                    }
                    continue;
                }
                const orva::RectF box = ts->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
                // Centring on the bar line applies only when the end bar line's measure lies in
                // this system and no repeat courtesy stands there; example: a box from -3 to 5
                // moves by -1, so its centre sits on the segment's x.
                if (centre && endBarLine && endBarLine->measure() && endBarLine->measure()->system() == system
                    && !repeatAnnounce) {
                    ts->mutldata()->setPosX(-(box.left() + box.right()) / 2);
                } else if (s->isType(SegmentType::TimeSigRepeatCourtesy)) {
                    // Right-aligned to the segment, parentheses included.
                    double r = ts->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).right() + ts->ldata()->pos().x();
                    for (const Parenthesis* p : { lp, rp }) {
                        if (p) {
                            r = std::max(r, p->ldata()->pos().x() + p->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).right());
                        }
                    }
                    ts->mutldata()->setPosX(ts->ldata()->pos().x() - r);
                } else if (lp) {
                    // The left parenthesis, not the figures, starts at the segment.
                    ts->mutldata()->setPosX(ts->ldata()->pos().x()
                                            - (lp->ldata()->pos().x() + lp->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).left()));
                }
            }
            s->createShapes();
        }
    }
}

void SystemLayout::clearBigTimeSigNotShown(System* system, LayoutContext& ctx)
{
    // With normal placement every time signature is drawn on its own staff, and nothing is
    // cleared.
    if (ctx.conf().style().value(Sid::timeSigPlacement).value<TimeSigPlacement>() == TimeSigPlacement::NORMAL) {
        return;
    }
    const size_t nstaves = ctx.dom().nstaves();
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        for (Segment* s = static_cast<Measure*>(mb)->first(); s; s = s->next()) {
            if (!s->isType(SegmentType::TimeSigType)) {
                continue;
            }
            for (size_t i = 0; i < nstaves; ++i) {
                EngravingItem* e = s->element(i * kVoices);
                // A big time signature not shown on its staff, or with no effective staff to be
                // drawn on, loses its layout data.
                if (e && e->isTimeSig()
                    && (!static_cast<TimeSig*>(e)->showOnThisStaff() || e->effectiveStaffIdx() == orva::nidx)) {
                    e->mutldata()->reset();
                }
            }
        }
    }
}

void SystemLayout::restoreOldSystemLayout(System* system, LayoutContext& ctx)
{
    // Only the system's ties and bends are laid out again; measures and other elements keep their
    // kept layout.
    ElementsToLayout elements(system);
    for (MeasureBase* mb : system->measures()) {
        if (mb->isMeasure()) {
            collectElementsToLayout(static_cast<Measure*>(mb), elements, ctx);
        }
    }
    layoutTiesAndBends(elements, ctx);
}

// ---------------------------------------------------------------------------
// Staff visibility
// ---------------------------------------------------------------------------

bool tes::engraving::rendering::score::computeShowSysStaff(const System* system, const Staff* staff, staff_idx_t staffIdx,
                                                         const Fraction& startTick,
                                                         const std::vector<interval_tree::Interval>& spanners,
                                                         StaffHideMode mode)
{
    // StaffHideMode::Never always shows the staff.
    if (mode == StaffHideMode::Never) {
        return true;
    }
    // A spanner of this staff that overlaps the system keeps it shown, unless it ends exactly at
    // the system's start; then only slurs, hammer-ons and pull-offs and tapping half-slurs still
    // keep it.
    for (const interval_tree::Interval& iv : spanners) {
        const Spanner* sp = iv.value;
        if (!sp || sp->staff() != staff || sp->systemFlag()) {
            continue;
        }
        if (iv.stop != startTick.ticks()) {
            return true;
        }
        const ElementType t = sp->type();
        if (t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR) {
            return true;
        }
    }
    // Any measure with content on this staff keeps it shown.
    for (const MeasureBase* mb : system->measures()) {
        if (mb->isMeasure() && !static_cast<const Measure*>(mb)->isEmpty(staffIdx)) {
            return true;
        }
    }
    const Part* part = staff->part();
    // An empty staff of a one-staff part, or in a system without measures, is hidden.
    if (!part || part->nstaves() <= 1 || system->measures().empty()) {
        return false;
    }
    const Score* score = staff->score();
    for (const Staff* other : part->staves()) {
        const staff_idx_t j = other->idx();
        if (j == orva::nidx) {
            continue;
        }
        for (const MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            const Measure* m = static_cast<const Measure*>(mb);
            if (m->isEmpty(j)) {
                continue;
            }
            // WithPart: a staff stays while any staff of its part has content in the system.
            if (mode == StaffHideMode::WithPart) {
                return true;
            }
            // Individually: an empty staff stays only when a chord of another staff of the part is
            // moved onto it; example: a chord on staff 3 with staff move -1 lands on staff 2.
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                for (track_idx_t t = j * kVoices; t < j * kVoices + kVoices; ++t) {
                    const EngravingItem* e = s->element(t);
                    if (!e || e->isRest() || !e->isChordRest()) {
                        continue;
                    }
                    const int move = static_cast<const ChordRest*>(e)->staffMove();
                    if (move != 0 && static_cast<long>(j) + move == static_cast<long>(staffIdx)) {
                        return true;
                    }
                }
            }
        }
    }
    (void)score;
    return false;
}

namespace systemlayout_detail {
void systemSpanners(const System* system, SpannerMap& map, Fraction& start,
                      std::vector<interval_tree::Interval>& out)
{
    const Measure* first = system->firstMeasure();
    const Measure* last = system->lastMeasure();
    // Without measures the range is empty, starting and ending at the first measure's tick, or 0.
    start = first ? first->tick() : Fraction(0, 1);
    const Fraction end = last ? last->endTick() : start;
    // The end is exclusive: a system from tick 0 to 1920 asks for spanners overlapping 0 to 1919,
    // so spanners starting at the next system are left out.
    out = map.findOverlapping(start.ticks(), end.ticks() - 1, false);
}
}

void SystemLayout::hideEmptyStaves(System* system, LayoutContext& ctx, bool isFirstSystem)
{
    const size_t nstaves = ctx.dom().nstaves();
    if (nstaves == 0 || system->staves().empty()) {
        return;
    }
    // A lone staff follows its score staff and gets no visibility indicator.
    if (nstaves == 1) {
        system->staff(0)->setShow(ctx.dom().staff(0)->show());
        system->setHasStaffVisibilityIndicator(false);
        return;
    }
    Fraction start;
    std::vector<interval_tree::Interval> spanners;
    systemlayout_detail::systemSpanners(system, ctx.mutDom().score()->spannerMap(), start, spanners);

    bool globalHide = ctx.conf().styleB(Sid::hideEmptyStaves);
    if (isFirstSystem) {
        // In the first system the style may keep empty staves from being hidden.
        globalHide = globalHide && !ctx.conf().styleB(Sid::dontHideStavesInFirstSystem);
    }
    bool someHidden = false;
    bool overrideExists = false;
    bool anyShown = false;
    for (size_t i = 0; i < nstaves && i < system->staves().size(); ++i) {
        const Staff* staff = ctx.dom().staff(i);
        SysStaff* ss = system->staff(i);
        // A staff hidden in the score is hidden in every system.
        if (!staff->show()) {
            ss->setShow(false);
            continue;
        }
        bool anyOff = false;
        bool anyOn = false;
        for (const MeasureBase* mb : system->measures()) {
            if (!mb->isMeasure()) {
                continue;
            }
            // Measure overrides are read across the system: any OFF beats any ON, and both beat
            // the staff's and part's settings.
            const AutoOnOff v = static_cast<const Measure*>(mb)->hideStaffIfEmpty(i);
            anyOff = anyOff || v == AutoOnOff::OFF;
            anyOn = anyOn || v == AutoOnOff::ON;
        }
        StaffHideMode mode = StaffHideMode::Never;
        if (anyOff) {
            mode = StaffHideMode::Never;
            overrideExists = true;
        } else if (anyOn) {
            mode = StaffHideMode::Individually;
            overrideExists = true;
        } else if (staff->hideWhenEmpty() == AutoOnOff::ON) {
            mode = StaffHideMode::Individually;
        } else if (staff->hideWhenEmpty() == AutoOnOff::OFF) {
            mode = StaffHideMode::Never;
        } else {
            const Part* part = staff->part();
            const AutoOnOff partHide = part ? part->hideWhenEmpty() : AutoOnOff::AUTO;
            // The part hides empty staves when set to, or when left on auto and the style hides
            // them; the part's setting decides whether staves hide one by one or only with the
            // whole part.
            if (partHide == AutoOnOff::ON || (partHide == AutoOnOff::AUTO && globalHide)) {
                mode = (part && part->hideStavesWhenIndividuallyEmpty()) ? StaffHideMode::Individually
                       : StaffHideMode::WithPart;
            } else {
                mode = StaffHideMode::Never;
            }
        }
        const bool show = computeShowSysStaff(system, staff, i, start, spanners, mode);
        ss->setShow(show);
        someHidden = someHidden || !show;
        anyShown = anyShown || show;
    }
    // The indicator is shown when a staff was hidden or a measure override exists.
    system->setHasStaffVisibilityIndicator(someHidden || overrideExists);

    if (anyShown) {
        return;
    }
    // Every staff ended up hidden: one must stay.
    bool rescued = false;
    // With every staff hidden, the staves marked to show when the whole system is empty are shown;
    // failing those, the first staff shown in the score; failing that, staff 0.
    for (size_t i = 0; i < nstaves && i < system->staves().size(); ++i) {
        if (ctx.dom().staff(i)->showIfEntireSystemEmpty() && !system->staff(i)->show()) {
            system->staff(i)->setShow(true);
            rescued = true;
        }
    }
    if (rescued) {
        return;
    }
    for (size_t i = 0; i < nstaves && i < system->staves().size(); ++i) {
        if (ctx.dom().staff(i)->show()) {
            system->staff(i)->setShow(true);
            return;
        }
    }
    system->staff(0)->setShow(true);
}

bool SystemLayout::canChangeSysStaffVisibility(const System* system, staff_idx_t staffIdx)
{
    // A system of fewer than two staves offers no visibility change.
    if (!system || system->staves().size() < 2 || staffIdx >= system->staves().size() || !system->score()) {
        return false;
    }
    const Staff* staff = system->score()->staff(staffIdx);
    if (!staff) {
        return false;
    }
    // A hidden system staff can be shown again when its score staff is shown.
    if (!system->staff(staffIdx)->show()) {
        return staff->show();
    }
    Fraction start;
    std::vector<interval_tree::Interval> spanners;
    systemlayout_detail::systemSpanners(system, const_cast<Score*>(system->score())->spannerMap(), start, spanners);
    // A shown staff can be hidden only when it would be hidden as empty one by one.
    return !computeShowSysStaff(system, staff, staffIdx, start, spanners, StaffHideMode::Individually);
}

void SystemLayout::layoutSystemLockIndicators(System* system, LayoutContext&)
{
    // Lock indicators are recreated each time; a system without a lock ends up with none.
    system->deleteLockIndicators();
    const SystemLock* lock = system->systemLock();
    if (!lock) {
        return;
    }
    SystemLockIndicator* indicator = Factory::createSystemLockIndicator(system, lock);
    system->addLockIndicator(indicator);
    TLayout::layoutIndicatorIcon(indicator, indicator->mutldata());
}

// ---------------------------------------------------------------------------
// Brackets and instrument names
// ---------------------------------------------------------------------------

namespace systemlayout_detail {
void removeNames(SysStaff* ss, LayoutContext& ctx, size_t from = 0)
{
    // Each name leaves the list as it is removed; take them from the back.
    while (ss->instrumentNames().size() > from) {
        InstrumentName* name = ss->instrumentNames().back();
        ctx.mutDom().removeElement(name);
        // The name is popped only when removeElement left it at the back, so it leaves the list
        // once either way.
        if (!ss->instrumentNames().empty() && ss->instrumentNames().back() == name) {
            ss->instrumentNames().pop_back();
        }
        name->deleteLater();
    }
}
}

void SystemLayout::setInstrumentNames(System* system, LayoutContext& ctx, bool longNames, Fraction tick)
{
    // Systems of vertical frames carry no names.
    if (!system || system->vbox()) {
        return;
    }
    const bool firstSystem = ctx.state().firstSystem;
    // All names go when names are switched off, when the style hides them for a single visible
    // part, or when the first or later systems' visibility is kLabelHide.
    const bool hideAll = !ctx.conf().isShowInstrumentNames()
                         || (ctx.conf().styleB(Sid::hideInstrumentNameIfOneInstrument) && ctx.dom().visiblePartCount() < 2)
                         || (firstSystem && systemlayout_detail::styleInt(ctx, Sid::firstSystemInstNameVisibility) == systemlayout_detail::kLabelHide)
                         || (!firstSystem && systemlayout_detail::styleInt(ctx, Sid::subsSystemInstNameVisibility) == systemlayout_detail::kLabelHide);
    if (hideAll) {
        for (SysStaff* ss : system->staves()) {
            systemlayout_detail::removeNames(ss, ctx);
        }
        return;
    }
    for (size_t i = 0; i < system->staves().size(); ++i) {
        SysStaff* ss = system->staff(i);
        const Staff* staff = ctx.dom().staff(i);
        const Part* part = staff ? staff->part() : nullptr;
        // A part counts as shown when any of its staves is shown in the score.
        bool partShown = false;
        if (part) {
            for (const Staff* s : part->staves()) {
                partShown = partShown || s->show();
            }
        }
        // Names are held only by a part's top staff, and only when the part is shown and visible.
        if (!staff || !part || !staff->isTop() || !partShown || !part->isVisible()) {
            systemlayout_detail::removeNames(ss, ctx);
            continue;
        }
        const Instrument* instrument = part->instrument(tick);
        if (!instrument) {
            systemlayout_detail::removeNames(ss, ctx);
            continue;
        }
        const StaffNameList& names = longNames ? instrument->longNames() : instrument->shortNames();
        // Existing names are reused by index and only their text changes; a reused name keeps the
        // type and layout position it was created with; missing names are created, extra ones
        // removed.
        for (size_t k = 0; k < names.size(); ++k) {
            InstrumentName* name = k < ss->instrumentNames().size() ? ss->instrumentNames()[k] : nullptr;
            if (!name) {
                name = new InstrumentName(system);
                name->setGenerated(true);
                name->setParent(system);
                name->setSysStaff(ss);
                name->setTrack(i * kVoices);
                name->setInstrumentNameType(longNames ? InstrumentNameType::LONG : InstrumentNameType::SHORT);
                name->setLayoutPos(names[k].pos());
                ctx.mutDom().addElement(name);
            }
            name->setXmlText(names[k].name());
        }
        systemlayout_detail::removeNames(ss, ctx, names.size());
    }
}

double SystemLayout::instrumentNamesWidth(System* system, LayoutContext& ctx, bool isFirstSystem)
{
    double namesWidth = 0.0;
    for (size_t i = 0; i < system->staves().size(); ++i) {
        SysStaff* ss = system->staff(i);
        // Later systems measure hidden staves too, so their indent does not jump.
        if (isFirstSystem && !ss->show()) {
            continue;
        }
        for (InstrumentName* name : ss->instrumentNames()) {
            TLayout::layoutInstrumentName(name, name->mutldata());
            namesWidth = std::max(namesWidth, systemlayout_detail::itemWidth(name));
        }
    }
    (void)ctx;
    return namesWidth;
}

double SystemLayout::layoutBrackets(System* system, LayoutContext& ctx)
{
    // The system's brackets are taken off and kept for createBracket to reuse; those not reused
    // are deleted afterwards.
    std::vector<Bracket*> reusable(system->brackets().begin(), system->brackets().end());
    for (Bracket* b : reusable) {
        system->remove(b);
    }
    const size_t nstaves = std::min(ctx.dom().nstaves(), system->staves().size());
    std::map<size_t, double> columnWidth;
    for (size_t i = 0; i < nstaves; ++i) {
        for (BracketItem* bi : systemlayout_detail::bracketsByColumn(ctx.dom().staff(i))) {
            Bracket* b = createBracket(system, ctx, bi, bi->column(), i, reusable, system->firstMeasure());
            if (!b) {
                continue;
            }
            // Each bracket is sized to a fixed height for measuring its width;
            // layoutBracketsVertical later gives it its real height.
            b->mutldata()->bracketHeight = kBracketSizingHalfHeight * 2 * b->spatium();
            TLayout::layoutBracket(b, b->mutldata(), ctx.conf());
            // The widest bracket of each column sets that column's width; example: column 0 with
            // brackets of 1.2 and 0.8 and column 1 with 2.0 return 3.2.
            double& w = columnWidth[bi->column()];
            w = std::max(w, systemlayout_detail::itemWidth(b));
        }
    }
    for (Bracket* b : reusable) {
        delete b;
    }
    double total = 0.0;
    for (const auto& [column, w] : columnWidth) {
        total += w;
    }
    return total;
}

double SystemLayout::totalBracketOffset(LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    // A negative cached value means not yet computed; once computed, every system uses the same
    // width.
    if (state.totalBracketsWidth >= 0.0) {
        return state.totalBracketsWidth;
    }
    const size_t nstaves = ctx.dom().nstaves();
    std::vector<double> accumulated(nstaves, 0.0);
    const bool alwaysShow = ctx.conf().styleB(Sid::alwaysShowBracketsWhenEmptyStavesAreHidden);
    compat::DummyElement* dummy = ctx.dom().dummyParent();
    for (size_t i = 0; i < nstaves; ++i) {
        const Staff* staff = ctx.dom().staff(i);
        for (BracketItem* bi : staff->brackets()) {
            if (bi->bracketType() == BracketType::NO_BRACKET || !bi->visible()) {
                continue;
            }
            // Visibility is judged from the score staves, not from any one system, so the width
            // does not change from system to system.
            const size_t span = systemlayout_detail::clampedSpan(bi, i, nstaves);
            size_t first = i;
            size_t last = i + span - 1;
            const size_t shown = systemlayout_detail::shrinkToShown(first, last, [&ctx](size_t k) { return ctx.dom().staff(k)->show(); });
            // A bracket left with one shown staff out of a longer span is skipped unless the style
            // always shows brackets; a bracket spanning one staff counts; one with no shown staff
            // never does.
            if (shown <= 1 && span != shown && (shown == 0 || !alwaysShow)) {
                continue;
            }
            Bracket* b = Factory::createBracket(dummy);
            b->setBracketItem(bi);
            b->setStaffSpan(first, last);
            b->mutldata()->bracketHeight = kBracketSizingHalfHeight * 2 * b->spatium();
            TLayout::layoutBracket(b, b->mutldata(), ctx.conf());
            const double w = systemlayout_detail::itemWidth(b);
            // Each staff adds the widths of all brackets covering it; the widest pile of brackets
            // sets the total.
            for (size_t k = first; k <= last && k < nstaves; ++k) {
                accumulated[k] += w;
            }
            delete b;
        }
    }
    double total = 0.0;
    for (double w : accumulated) {
        total = std::max(total, w);
    }
    state.totalBracketsWidth = total;
    return total;
}

Bracket* SystemLayout::createBracket(System* system, LayoutContext& ctx, BracketItem* bi, size_t column,
                                     staff_idx_t staffIdx, std::vector<Bracket*>& bl, Measure* measure)
{
    if (!measure || !bi) {
        return nullptr;
    }
    const size_t nstaves = system->staves().size();
    const size_t span = systemlayout_detail::clampedSpan(bi, staffIdx, nstaves);
    if (span == 0) {
        return nullptr;
    }
    size_t first = staffIdx;
    size_t last = staffIdx + span - 1;
    const size_t shown = systemlayout_detail::shrinkToShown(first, last, [system](size_t k) { return system->staff(k)->show(); });
    // Same rule as totalBracketOffset, read from the system's staves, with square brackets
    // following their own style setting.
    if (shown <= 1 && span != shown) {
        const Sid always = bi->bracketType() == BracketType::SQUARE ? Sid::alwaysShowSquareBracketsWhenEmptyStavesAreHidden
                           : Sid::alwaysShowBracketsWhenEmptyStavesAreHidden;
        if (shown == 0 || !ctx.conf().styleB(always)) {
            return nullptr;
        }
    }

    Bracket* b = nullptr;
    // A kept bracket is reused when it sits on the same staff, column and type and belongs to the
    // same measure.
    for (auto it = bl.begin(); it != bl.end(); ++it) {
        Bracket* r = *it;
        const BracketItem* ri = r->bracketItem();
        if (r->track() == staffIdx * kVoices && ri && ri->column() == column && ri->bracketType() == bi->bracketType()
            && r->measure() == measure) {
            b = r;
            bl.erase(it);
            break;
        }
    }
    if (!b) {
        b = Factory::createBracket(ctx.dom().dummyParent());
        b->setGenerated(true);
        b->setTrack(staffIdx * kVoices);
        b->setMeasure(measure);
    }
    b->setBracketItem(bi);
    system->add(b);
    // When the bracket definition is selected, the new bracket is added to the selection unless a
    // bracket of that definition already is.
    if (bi->selected()) {
        bool already = false;
        for (const EngravingItem* e : ctx.selection().elements()) {
            already = already || (e->type() == ElementType::BRACKET && static_cast<const Bracket*>(e)->bracketItem() == bi);
        }
        if (!already) {
            ctx.select(b, SelectType::ADD);
        }
    }
    // The span is shrunk to the staves shown in this system.
    b->setStaffSpan(first, last);
    return b;
}

void SystemLayout::addBrackets(System* system, Measure* measure, LayoutContext& ctx)
{
    if (system->staves().empty()) {
        return;
    }
    // reusable holds every bracket of the system; createBracket only takes those of this measure,
    // and the rest are added back at the end.
    std::vector<Bracket*> reusable(system->brackets().begin(), system->brackets().end());
    for (Bracket* b : reusable) {
        system->remove(b);
    }
    const size_t nstaves = std::min(ctx.dom().nstaves(), system->staves().size());
    for (size_t i = 0; i < nstaves; ++i) {
        for (BracketItem* bi : systemlayout_detail::bracketsByColumn(ctx.dom().staff(i))) {
            createBracket(system, ctx, bi, bi->column(), i, reusable, measure);
        }
    }
    layoutBracketsVertical(system, ctx);
    // Positions the brackets added for this measure at the measure's x, before the other brackets
    // are added back.
    system->setBracketsXPosition(measure->ldata()->pos().x());
    for (Bracket* b : reusable) {
        system->add(b);
    }
}

void SystemLayout::layoutBracketsVertical(System* system, LayoutContext& ctx)
{
    const bool alwaysShow = ctx.conf().styleB(Sid::alwaysShowBracketsWhenEmptyStavesAreHidden);
    const size_t nstaves = system->staves().size();
    for (Bracket* b : system->brackets()) {
        size_t first = b->firstStaff();
        size_t last = std::min(b->lastStaff(), nstaves ? nstaves - 1 : 0);
        size_t shown = 0;
        if (first < nstaves && first <= last) {
            shown = systemlayout_detail::shrinkToShown(first, last, [system](size_t k) { return system->staff(k)->show(); });
        }
        const BracketItem* bi = b->bracketItem();
        // With the style set, a bracket is drawn over any shown staff; otherwise it needs two
        // shown staves, or one when it spans a single staff.
        const bool drawn = alwaysShow ? shown >= 1 : (shown >= 2 || (shown == 1 && bi && bi->bracketSpan() == 1));
        if (drawn) {
            // The height runs from the top of the first shown staff to the bottom of the last one.
            const double top = system->staff(first)->bbox().top();
            b->mutldata()->setPosY(top);
            b->mutldata()->bracketHeight = system->staff(last)->bbox().bottom() - top;
        } else {
            // A bracket not drawn gets zero height and stays in place.
            b->mutldata()->setPosY(0.0);
            b->mutldata()->bracketHeight = 0.0;
        }
        TLayout::layoutBracket(b, b->mutldata(), ctx.conf());
    }
}

void SystemLayout::layoutInstrumentNames(System* system, LayoutContext& ctx)
{
    const size_t nstaves = system->staves().size();
    for (const Part* part : ctx.dom().parts()) {
        const size_t v = system->firstVisibleSysStaffOfPart(part);
        const size_t f = system->firstSysStaffOfPart(part);
        if (v == orva::nidx || v >= nstaves || f == orva::nidx || f >= nstaves) {
            continue;
        }
        // Names move from the part's first staff to its first visible staff when that staff is
        // hidden in this system.
        if (v != f) {
            SysStaff* from = system->staff(f);
            SysStaff* to = system->staff(v);
            for (InstrumentName* name : from->instrumentNames()) {
                name->setTrack(v * kVoices);
                name->setSysStaff(to);
                to->instrumentNames().push_back(name);
            }
            from->instrumentNames().clear();
        }
        SysStaff* s = system->staff(v);
        const size_t lastShown = system->lastVisibleSysStaffOfPart(part);
        const size_t partStaves = part->nstaves();
        for (InstrumentName* name : s->instrumentNames()) {
            int pos = name->layoutPos();
            // Positions naming a staff the part does not have count as the first staff.
            if (pos >= 2 && pos <= 5) {
                // Positions 2 and 3 need two staves, 4 and 5 three; a part with fewer falls back
                // to position 1.
                const size_t needed = static_cast<size_t>(pos / 2) + 1;
                if (needed > partStaves || f + needed - 1 >= nstaves) {
                    pos = 1;
                }
            }
            double y1 = 0.0;
            double y2 = 0.0;
            // Positions are counted from the part's first staff: 1 the first, 2 the first two, 3
            // the second, 4 the second and third, 5 the third; any other value spans the first
            // visible to the last visible staff.
            switch (pos) {
            case 1:
                y1 = s->bbox().top();
                y2 = s->bbox().bottom();
                break;
            case 2:
                y1 = s->bbox().top();
                y2 = system->staff(f + 1)->bbox().bottom();
                break;
            case 3:
                y1 = system->staff(f + 1)->bbox().top();
                y2 = system->staff(f + 1)->bbox().bottom();
                break;
            case 4:
                y1 = system->staff(f + 1)->bbox().top();
                y2 = system->staff(f + 2)->bbox().bottom();
                break;
            case 5:
                y1 = system->staff(f + 2)->bbox().top();
                y2 = system->staff(f + 2)->bbox().bottom();
                break;
            default:
                y1 = s->bbox().top();
                y2 = (lastShown < nstaves ? system->staff(lastShown) : s)->bbox().bottom();
                break;
            }
            // The name is centred between y1 and y2, plus its own offset.
            name->mutldata()->setPosY(y1 + (y2 - y1) / 2 + name->offset().y());
        }
    }
}

// ---------------------------------------------------------------------------
// Second pass: staff distances and heights
// ---------------------------------------------------------------------------

void SystemLayout::layout2(System* system, LayoutContext& ctx)
{
    PROFILE_FUNCTION();
    // A frame's system takes the frame's box and has no staves to lay out.
    if (Box* vb = system->vbox()) {
        systemlayout_detail::layoutFrameBox(vb, ctx);
        system->mutldata()->setBbox(vb->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED));
        return;
    }
    system->mutldata()->setPos(0.0, 0.0);

    const size_t nstaves = std::min(ctx.dom().nstaves(), system->staves().size());
    std::vector<size_t> visible;
    visible.reserve(nstaves);
    for (size_t i = 0; i < nstaves; ++i) {
        const Staff* staff = ctx.dom().staff(i);
        SysStaff* ss = system->staff(i);
        // Staves hidden in the score or in this system get an empty box and take no room.
        if (!staff->show() || !ss->show()) {
            ss->setbbox(orva::RectF());
            continue;
        }
        visible.push_back(i);
    }
    if (visible.empty()) {
        return;
    }

    const bool spread = ctx.conf().isVerticalSpreadEnabled();
    // With vertical spreading on, the minimum spread is used between any two staves; otherwise
    // staves of the same part use akkoladeDistance and others staffDistance.
    const double staffDistance = spread ? systemlayout_detail::styleMM(ctx, Sid::minStaffSpread) : systemlayout_detail::styleMM(ctx, Sid::staffDistance);
    const double akkoladeDistance = spread ? systemlayout_detail::styleMM(ctx, Sid::minStaffSpread) : systemlayout_detail::styleMM(ctx, Sid::akkoladeDistance);
    const double minVerticalDistance = systemlayout_detail::styleMM(ctx, Sid::minVerticalDistance);
    const double clearance = systemlayout_detail::styleMM(ctx, Sid::skylineMinHorizontalClearance);
    const bool lineMode = ctx.conf().options().mode == LayoutMode::LINE;
    const Measure* firstMeasure = system->firstMeasure();
    const Fraction firstTick = firstMeasure ? firstMeasure->tick() : Fraction(0, 1);
    const double sp = system->spatium();

    double y = 0.0;
    for (size_t k = 0; k < visible.size(); ++k) {
        const size_t ia = visible[k];
        const Staff* a = ctx.dom().staff(ia);
        SysStaff* sa = system->staff(ia);
        double height = a->staffHeight();
        double yOffset = 0.0;
        if (a->lines(Fraction(0, 1)) == 1) {
            height = systemlayout_detail::kOneLineStaffRoom * sp;
            yOffset = systemlayout_detail::kOneLineStaffLineDepth * sp;
        }

        double dist = 0.0;
        if (k + 1 < visible.size()) {
            const size_t ib = visible[k + 1];
            const Staff* b = ctx.dom().staff(ib);
            SysStaff* sb = system->staff(ib);
            const double mag = firstMeasure ? a->staffMag(firstTick) : 1.0;
            // Example: a staff 7.0 high with staffDistance 6.5 and mag 1 puts the next staff 13.5
            // below, plus that staff's own distance offset.
            dist = a->staffHeight() + (a->part() == b->part() ? akkoladeDistance : staffDistance) * mag;
            dist += b->distOffset().val() * b->spatium(Fraction(0, 1));

            bool fixed = false;
            for (const MeasureBase* mb : system->measures()) {
                if (!mb->isMeasure()) {
                    continue;
                }
                const Measure* m = static_cast<const Measure*>(mb);
                // A fixed down spacer sets the distance outright and ends the search; other
                // spacers only raise it.
                if (const Spacer* down = m->vspacerDown(ia)) {
                    const double d = a->staffHeight(m->tick()) + down->gap().val() * down->spatium();
                    if (down->spacerType() == SpacerType::FIXED) {
                        dist = d;
                        fixed = true;
                        break;
                    }
                    dist = std::max(dist, d);
                }
                // An up spacer on the next staff raises the distance in the same way.
                if (const Spacer* up = m->vspacerUp(ib)) {
                    dist = std::max(dist, a->staffHeight(m->tick()) + up->gap().val() * up->spatium());
                }
            }
            if (!fixed) {
                // The skylines ask for enough room that no two items come closer than the minimum
                // vertical distance.
                double sky = sa->skyline().minDistance(sb->skyline(), clearance);
                if (lineMode) {
                    // In line mode the distance never shrinks from one layout to the next, so
                    // staves do not jump.
                    sky = std::max(sky, sa->continuousDist());
                    sa->setContinuousDist(sky);
                }
                dist = std::max({ dist, minVerticalDistance + sky, minVertSpaceForCrossStaffBeams(system, ia, ib, ctx) });
            }
        }
        sa->setYOff(yOffset);
        // The box runs from the left margin to the system's end; a one-line staff's box starts
        // above its line.
        sa->setbbox(orva::RectF(system->leftMargin(), y - yOffset, systemlayout_detail::itemWidth(system) - system->leftMargin(), height));
        // The layout is saved for restoreLayout2.
        sa->saveLayout();
        y += dist;
    }

    const SysStaff* lastStaff = system->staff(visible.back());
    // The system ends at the bottom of its last visible staff.
    const double systemHeight = lastStaff->bbox().bottom();
    system->setSystemHeight(systemHeight);
    orva::RectF box = system->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    box.setHeight(systemHeight);
    system->mutldata()->setBbox(box);
    setMeasureHeight(system, systemHeight, ctx);
    layoutBracketsVertical(system, ctx);
    layoutInstrumentNames(system, ctx);
}

void SystemLayout::restoreLayout2(System* system, LayoutContext& ctx)
{
    if (system->vbox()) {
        return;
    }
    for (SysStaff* ss : system->staves()) {
        // The staff layouts saved by layout2 come back without recomputing distances.
        ss->restoreLayout();
    }
    const double h = system->systemHeight();
    orva::RectF box = system->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    box.setHeight(h);
    system->mutldata()->setBbox(box);
    setMeasureHeight(system, h, ctx);
}

void SystemLayout::setMeasureHeight(System* system, double height, const LayoutContext& ctx)
{
    const double sp = system->spatium();
    LayoutContext& mctx = const_cast<LayoutContext&>(ctx);
    for (MeasureBase* mb : system->measures()) {
        if (mb->isMeasure()) {
            // Measures reach one spatium above the top staff and below the bottom one.
            mb->mutldata()->setBbox(0.0, -sp, systemlayout_detail::itemWidth(mb), height + 2 * sp);
        } else if (mb->isHBox()) {
            HBox* hb = static_cast<HBox*>(mb);
            // A horizontal frame starts at its top gap and is as tall as the system.
            mb->mutldata()->setBbox(hb->topGap().val() * hb->spatium(), 0.0, systemlayout_detail::itemWidth(mb), height);
            TLayout::layoutBaseMeasureBase(hb, hb->mutldata(), mctx);
        } else if (mb->isTBox()) {
            BoxLayout::layoutTBox(static_cast<TBox*>(mb), static_cast<TBox*>(mb)->mutldata(), mctx);
        } else if (mb->isFBox()) {
            BoxLayout::layoutFBox(static_cast<FBox*>(mb), static_cast<FBox*>(mb)->mutldata(), mctx);
        } else {
            LOGD() << "unhandled measure type " << mb->typeName();
        }
    }
}

double SystemLayout::minVertSpaceForCrossStaffBeams(System* system, staff_idx_t staffIdx1, staff_idx_t staffIdx2,
                                                    LayoutContext&)
{
    // The lowest double means no constraint, so the max taken in layout2 ignores it.
    double result = -std::numeric_limits<double>::max();
    if (!system || system->measures().empty() || staffIdx1 > staffIdx2) {
        return result;
    }
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        Measure* m = static_cast<Measure*>(mb);
        for (Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
            for (track_idx_t track = staffIdx1 * kVoices; track < staffIdx2 * kVoices + kVoices; ++track) {
                EngravingItem* e = seg->element(track);
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* chord = static_cast<Chord*>(e);
                Beam* beam = chord->beam();
                // Each beam is handled once, from its first chord, and only when autoplaced and
                // drawn between the two staves.
                if (!beam || beam->elements().empty() || beam->elements().front() != chord || !beam->autoplace()) {
                    continue;
                }
                BeamBase::LayoutData* bld = beam->mutldata();
                if (bld->crossStaffBeamPos != BeamTremoloLayout::kCrossBetween) {
                    continue;
                }
                // The beam needs the room of the shortest stems on both of its sides.
                double lowestAbove = -std::numeric_limits<double>::max();
                double highestBelow = std::numeric_limits<double>::max();
                const ChordRest* above = nullptr;
                const ChordRest* below = nullptr;
                for (ChordRest* cr : beam->elements()) {
                    if (!cr->isChord()) {
                        continue;
                    }
                    const Chord* c = static_cast<const Chord*>(cr);
                    // The shortest stem a chord may have under this beam, converted from quarter
                    // spaces to layout units.
                    const double minStem = BeamTremoloLayout::minStemLength(c, bld) * c->spatium() * rendering::kQuarterSpace;
                    const staff_idx_t staff = staff_idx_t(int(c->staffIdx()) + c->staffMove());
                    // Chords below the beam set the highest point the beam may reach from the
                    // lower staff; chords above set the lowest point from the upper staff.
                    if (c->isBelowCrossBeam(beam)) {
                        if (staff == staffIdx2) {
                            const double y = c->upNote()->y() - minStem;
                            if (y < highestBelow) {
                                highestBelow = y;
                                below = c;
                            }
                        }
                    } else if (staff == staffIdx1) {
                        const double y = c->downNote()->y() + minStem;
                        if (y > lowestAbove) {
                            lowestAbove = y;
                            above = c;
                        }
                    }
                }
                // A beam without chords on both staves asks for no room.
                if (!above || !below) {
                    continue;
                }
                bld->limitingChordAbove = above;
                bld->limitingChordBelow = below;
                double need = lowestAbove - highestBelow;
                const BeamSegment* sa = beam->beamSegments().empty() ? nullptr : beam->topLevelSegmentForElement(above);
                const BeamSegment* sb = beam->beamSegments().empty() ? nullptr : beam->topLevelSegmentForElement(below);
                if (sa && sb && sa->above == sb->above) {
                    const int strokes = std::min(BeamTremoloLayout::strokeCount(bld, above),
                                                 BeamTremoloLayout::strokeCount(bld, below));
                    // When both limiting chords' top-level segments lie on the same side, the
                    // beam's thickness is taken off: one beam width plus one beam distance per
                    // shared stroke after the first.
                    need -= beam->beamWidth() + beam->beamDist() * (strokes - 1);
                }
                result = std::max(result, need);
            }
        }
    }
    return result;
}

double SystemLayout::minDistance(const System* top, const System* bottom, const LayoutContext& ctx)
{
    const Box* topBox = top->vbox();
    const Box* bottomBox = bottom->vbox();
    // A frame above music: the frame's bottom gap, or the music's top plus the frame's padding,
    // whichever is more.
    if (topBox && !bottomBox) {
        const double pad = topBox->isVBox() ? static_cast<const VBox*>(topBox)->paddingToNotationBelow().val() * topBox->spatium()
                           : 0.0;
        return std::max(topBox->bottomGap().val() * topBox->spatium(), bottom->minTop() + pad);
    }
    if (!topBox && bottomBox) {
        const double pad = bottomBox->isVBox()
                           ? static_cast<const VBox*>(bottomBox)->paddingToNotationAbove().val() * bottomBox->spatium() : 0.0;
        return std::max(bottomBox->topGap().val() * bottomBox->spatium(), top->minBottom() + pad);
    }
    if (topBox && bottomBox) {
        const double a = topBox->bottomGap().val() * topBox->spatium();
        const double b = bottomBox->topGap().val() * bottomBox->spatium();
        // Two frames: the larger of two non-negative gaps; when either is negative, they add up,
        // so gaps of 2 and -1 give 1.
        return (a >= 0.0 && b >= 0.0) ? std::max(a, b) : a + b;
    }
    if (top->staves().empty() || bottom->staves().empty()) {
        return 0.0;
    }
    const size_t n = std::min(top->staves().size(), ctx.dom().nstaves());
    if (n == 0) {
        return 0.0;
    }
    // The first staff shown in both the score and the lower system; when none before the last is
    // shown, the last staff is used.
    size_t firstStaff = n - 1;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (ctx.dom().staff(i)->show() && bottom->staffVisible(i)) {
            firstStaff = i;
            break;
        }
    }
    size_t lastStaff = 0;
    // The last staff shown in both the score and the upper system; when none after the first is
    // shown, staff 0 is used.
    for (size_t i = n - 1; i >= 1; --i) {
        if (ctx.dom().staff(i)->show() && top->staffVisible(i)) {
            lastStaff = i;
            break;
        }
    }
    const Staff* staff = ctx.dom().staff(firstStaff);
    const double base = ctx.conf().isVerticalSpreadEnabled() ? systemlayout_detail::styleMM(ctx, Sid::minSystemSpread)
                        : systemlayout_detail::styleMM(ctx, Sid::minSystemDistance);
    double dist = std::max(base, staff->distOffset().val() * staff->spatium(Fraction(0, 1)));
    // Reset here; set again only when a fixed down spacer decides the distance.
    const_cast<System*>(top)->setFixedDownDistance(false);

    const SysStaff* sysStaff = top->staff(lastStaff);
    const SysStaff* bottomStaff = bottom->staff(firstStaff);
    // The skyline distance is measured from the staff's top, so the staff's height is taken off
    // and the minimum vertical distance added back.
    const double sky = sysStaff->skyline().minDistance(bottomStaff->skyline(), systemlayout_detail::styleMM(ctx, Sid::skylineMinHorizontalClearance))
                       - (sysStaff->bbox().height() - systemlayout_detail::styleMM(ctx, Sid::minVerticalDistance));
    // In FLOAT mode spacers are not read.
    if (ctx.conf().options().mode == LayoutMode::FLOAT) {
        return std::max(dist, sky);
    }
    for (const MeasureBase* mb : top->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        if (const Spacer* down = static_cast<const Measure*>(mb)->vspacerDown(lastStaff)) {
            const double gap = down->gap().val() * down->spatium();
            // A fixed down spacer in the upper system sets the distance by itself and marks the
            // system as fixed.
            if (down->spacerType() == SpacerType::FIXED) {
                const_cast<System*>(top)->setFixedDownDistance(true);
                return gap;
            }
            dist = std::max(dist, gap);
        }
    }
    for (const MeasureBase* mb : bottom->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        // An up spacer on the lower system's first staff only raises the distance.
        if (const Spacer* up = static_cast<const Measure*>(mb)->vspacerUp(firstStaff)) {
            dist = std::max(dist, up->gap().val() * up->spatium());
        }
    }
    return std::max(dist, sky);
}
