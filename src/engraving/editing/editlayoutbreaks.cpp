// Layout breaks on the selection, score-wide toggles and one-command style and page-number changes.

#include <unordered_set>

#include "engraving/dom/barline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/system.h"
#include "engraving/style/style.h"

#include "editmeasures.h"
#include "editstyle.h"
#include "editsystemlocks.h"

namespace tes::engraving {
namespace {
//! The measure a selected item asks a break for: the measure before a start repeat, the last
//! measure a multi-measure rest stands for.
MeasureBase* breakTargetOf(EngravingItem* e)
{
    // A frame takes the break itself.
    if (e->isBox()) {
        return static_cast<MeasureBase*>(e);
    }
    Measure* m = e->findMeasure();
    if (!m) {
        return nullptr;
    }
    // A start-repeat bar line opens its measure, so the break goes on the measure before it. On
    // the first measure there is none, and the item asks for no break.
    if (e->isBarLine() && static_cast<BarLine*>(e)->barLineType() == BarLineType::START_REPEAT) {
        m = m->prevMeasure();
    }
    if (m && m->isMMRest()) {
        m = m->mmRestLast();
    }
    return m;
}

void toggleBreak(Score* score, MeasureBase* mb, LayoutBreakType type, bool allNoBreaks)
{
    switch (type) {
    case LayoutBreakType::PAGE:
    case LayoutBreakType::LINE: {
        const bool page = type == LayoutBreakType::PAGE;
        // Page and line breaks toggle. Adding one first removes system locks that the new break
        // would contradict.
        const bool was = page ? mb->pageBreak() : mb->lineBreak();
        if (!was) {
            EditSystemLocks::removeSystemLocksOnAddLayoutBreak(score, type, mb);
        }
        mb->undoSetBreak(!was, type);
        // A page break and a line break on one measure exclude each other.
        const bool other = page ? mb->lineBreak() : mb->pageBreak();
        if (!was && other) {
            mb->undoSetBreak(false, page ? LayoutBreakType::LINE : LayoutBreakType::PAGE);
        }
        break;
    }
    case LayoutBreakType::SECTION: {
        const bool was = mb->sectionBreak();
        if (!was) {
            EditSystemLocks::removeSystemLocksOnAddLayoutBreak(score, type, mb);
        }
        mb->undoSetBreak(!was, type);
        break;
    }
    case LayoutBreakType::NOBREAK:
        // All no-break targets get one common value. If every target already had a no-break, all
        // of them lose it; otherwise all of them gain it.
        mb->undoSetBreak(!allNoBreaks, type);
        if (!mb->noBreak()) {
            if (mb->pageBreak()) {
                mb->undoSetBreak(false, LayoutBreakType::PAGE);
            } else if (mb->lineBreak()) {
                mb->undoSetBreak(false, LayoutBreakType::LINE);
            } else if (mb->sectionBreak()) {
                mb->undoSetBreak(false, LayoutBreakType::SECTION);
            }
        }
        break;
    }
}

// A property the user toggles by hand stops following the style. STYLED becomes UNSTYLED and other
// flags are kept.
PropertyFlags unstyledFlags(const EngravingObject* o, Pid pid)
{
    const PropertyFlags f = o->propertyFlags(pid);
    return f == PropertyFlags::STYLED ? PropertyFlags::UNSTYLED : f;
}
}

void Score::cmdToggleLayoutBreak(LayoutBreakType type)
{
    std::vector<MeasureBase*> targets;
    bool allNoBreaks = true;
    if (selection().isRange()) {
        Measure* first = nullptr;
        Measure* last = nullptr;
        // A range selection with no measure span gives no targets, and the command does nothing.
        if (!selection().measureRange(first, last) || !first || !last) {
            return;
        }
        if (type == LayoutBreakType::NOBREAK) {
            // The loop stops before the last measure, so the break after the selection stays
            // possible. Example: selecting measures 1 to 4 targets measures 1 to 3, and
            // allNoBreaks stays true only if all three already had a no-break. A one-measure range
            // targets that measure.
            if (first == last) {
                targets.push_back(first);
                allNoBreaks = first->noBreak();
            } else {
                for (Measure* m = first; m && m != last; m = m->nextMeasureMM()) {
                    targets.push_back(m);
                    allNoBreaks = allNoBreaks && m->noBreak();
                }
            }
        } else {
            // A page, line or section break goes after the last measure and also after the item
            // before the first one. This sets the range apart from its neighbours. That item may
            // be a frame.
            targets.push_back(last);
            if (first != last && first->prev()) {
                targets.push_back(first->prev());
            }
        }
    } else {
        MeasureBase* target = nullptr;
        // In a list selection the last item that yields a target wins. allNoBreaks follows that
        // target's state.
        for (EngravingItem* e : selection().elements()) {
            if (MeasureBase* mb = breakTargetOf(e)) {
                target = mb;
            }
            if (target) {
                allNoBreaks = target->noBreak();
            }
        }
        if (!target) {
            return;
        }
        targets.push_back(target);
    }

    // Adding no-breaks is refused as a whole if any target has a system lock. Removing them is
    // not.
    if (type == LayoutBreakType::NOBREAK && !allNoBreaks) {
        for (const MeasureBase* mb : targets) {
            if (mb->systemLock()) {
                return;
            }
        }
    }
    for (MeasureBase* mb : targets) {
        toggleBreak(this, mb, type, allNoBreaks);
    }
}

void Score::cmdToggleMmrest()
{
    // The selection is dropped before the style flips, since the flip changes which measures and
    // multimeasure rests are laid out.
    selection().deselectAll();
    undoChangeStyleVal(Sid::createMultiMeasureRests, !style().value(Sid::createMultiMeasureRests).value<bool>());
}

void Score::cmdToggleHideEmpty()
{
    selection().deselectAll();
    undoChangeStyleVal(Sid::hideEmptyStaves, !style().value(Sid::hideEmptyStaves).value<bool>());
}

void Score::cmdSetHideStaffIfEmptyOverride(staff_idx_t staffIdx, System* system, AutoOnOff value)
{
    if (!system) {
        return;
    }
    // Each measure of the system gets its own undoable change. Frames have no staves and are
    // skipped.
    for (MeasureBase* mb : system->measures()) {
        if (mb->isMeasure()) {
            undo(new ChangeMStaffHideIfEmpty(static_cast<Measure*>(mb), staffIdx, value));
        }
    }
}

void Score::cmdToggleAutoplace(bool all)
{
    // With all set, only the style-wide switch flips and the whole score is laid out again. The
    // items' own settings are left as they are.
    if (all) {
        undoChangeStyleVal(Sid::autoplaceEnabled, !style().value(Sid::autoplaceEnabled).value<bool>());
        setLayoutAll();
        return;
    }
    std::unordered_set<const EngravingObject*> spanners;
    // The list changes when an item is laid out again: a copy is walked.
    const std::vector<EngravingItem*> items = selection().elements();
    for (EngravingItem* e : items) {
        EngravingObject* target = e;
        if (e->isSpannerSegment()) {
            // The line keeps the setting for all its segments.
            EngravingObject* d = e->propertyDelegate(Pid::AUTOPLACE);
            target = d ? d : static_cast<SpannerSegment*>(e)->spanner();
            // Several segments of one spanner may be selected. The set makes sure the spanner
            // flips once, because a second flip would undo the first.
            if (!target || !spanners.insert(target).second) {
                continue;
            }
        }
        // Each target flips its own value, so a mixed selection is inverted item by item rather
        // than set to one value.
        target->undoChangeProperty(Pid::AUTOPLACE, !target->getProperty(Pid::AUTOPLACE).value<bool>(),
                                   unstyledFlags(target, Pid::AUTOPLACE));
    }
}

void Score::undoChangeStyleValues(std::unordered_map<Sid, PropertyValue> values)
{
    // All values go into one command, so one undo step reverts them together.
    undo(new ChangeStyleValues(this, std::move(values)));
}

void Score::undoChangePageNumberOffset(int offset)
{
    undo(new ChangePageNumberOffset(this, offset));
}
}
