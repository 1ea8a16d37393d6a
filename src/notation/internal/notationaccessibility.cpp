/*
 * Keeps a text description of the current selection in m_accessibilityInfo and rebuilds it
 * whenever the selection or the notation changes. The description takes one of three forms: one
 * for a single element, one for a range from start to end, and a fixed text for a list.
 * setMapToScreenFunc and setEnabled act on the score's accessible root and, when there is one, on
 * the dummy item's root as well.
 */
#include "notationaccessibility.h"

#include "global/translation.h"

#include "engraving/accessibility/accessibleitem.h"
#include "engraving/accessibility/accessibleroot.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notation/inotationinteraction.h"

#include "notation.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
AccessibleRoot* accessibleRootOf(const EngravingItem* item)
{
    // Null for a null item or for an item that has no accessible object.
    if (!item || !item->accessible()) {
        return nullptr;
    }
    return item->accessible()->accessibleRoot();
}

// "Start" or "End" part of a range text: measure, displayed measure when it differs, beat.
QString rangeEndInfo(const Segment* segment, bool start)
{
    if (!segment) {
        return QString();
    }
    const BarBeat bb = segment->barbeat();
    QString info = (start ? orva::qtrc("engraving", "Start measure: %1") : orva::qtrc("engraving", "End measure: %1"))
                   .arg(bb.bar);
    if (bb.displayedBar != bb.bar) {
        info += QStringLiteral("; ")
                + (start ? orva::qtrc("engraving", "Start displayed measure: %1")
                   : orva::qtrc("engraving", "End displayed measure: %1")).arg(bb.displayedBar);
    }
    // The beat uses 'g' with precision -1 for the shortest form, so beat 2 prints "2" and beat 2.5
    // prints "2.5".
    info += QStringLiteral("; ")
            + (start ? orva::qtrc("engraving", "Start beat: %1") : orva::qtrc("engraving", "End beat: %1"))
            .arg(QString::number(bb.beat, 'g', -1));
    return info;
}
}

NotationAccessibility::NotationAccessibility(const Notation* notation)
    : m_notation(notation)
{
    if (!m_notation) {
        return;
    }
    // In Notation's constructor the interaction object exists before this one, so the selection
    // subscription is made. A null notation subscribes to nothing.
    if (INotationInteractionPtr interaction = m_notation->interaction()) {
        interaction->selectionChanged().onNotify(this, [this]() { updateAccessibilityInfo(); });
    }
    m_notation->notationChanged().onNotify(this, [this]() { updateAccessibilityInfo(); });
}

orva::ValCh<std::string> NotationAccessibility::accessibilityInfo() const
{
    return m_accessibilityInfo;
}

void NotationAccessibility::setMapToScreenFunc(const std::function<orva::RectF(const orva::RectF&)>& func)
{
    const Score* score = m_notation ? m_notation->score() : nullptr;
    if (!score || !score->rootItem()) {
        return;
    }
    if (AccessibleRoot* root = accessibleRootOf(score->rootItem())) {
        root->setMapToScreenFunc(func);
    }
    if (score->rootItem()->dummy()) {
        if (AccessibleRoot* dummyRoot = accessibleRootOf(score->rootItem()->dummy()->rootItem())) {
            dummyRoot->setMapToScreenFunc(func);
        }
    }
}

void NotationAccessibility::setEnabled(bool enabled)
{
    const Score* score = m_notation ? m_notation->score() : nullptr;
    if (!score || !score->rootItem()) {
        return;
    }
    // At most two roots: the score's own root and the dummy item's root.
    AccessibleRoot* roots[2] = { accessibleRootOf(score->rootItem()), nullptr };
    if (score->rootItem()->dummy()) {
        roots[1] = accessibleRootOf(score->rootItem()->dummy()->rootItem());
    }
    const EngravingItem* single = score->selection().element();
    // Null when the selection returns no single element, in which case enabling sets no focus.
    AccessibleItem* focus = single ? single->accessible().get() : nullptr;
    for (AccessibleRoot* root : roots) {
        if (!root) {
            continue;
        }
        if (enabled) {
            root->setEnabled(true);
            // Focus is restored only in the root that owns the selected element, and disabling
            // clears focus in both roots.
            if (focus && focus->accessibleRoot() == root) {
                root->setFocusedElement(focus, true);
            }
        } else {
            root->setEnabled(false);
            root->setFocusedElement(nullptr, true);
        }
    }
}

void NotationAccessibility::updateAccessibilityInfo()
{
    const Score* score = m_notation ? m_notation->score() : nullptr;
    if (!score) {
        return;
    }
    const Selection& selection = score->selection();
    QString info;
    // The single-element case must be tested before the general list case, which would also match
    // it. A selection that is neither a list nor a range gives an empty string.
    if (selection.isList() && selection.elements().size() == 1) {
        info = singleElementAccessibilityInfo(selection);
    } else if (selection.isRange()) {
        info = rangeAccessibilityInfo(selection);
    } else if (selection.isList()) {
        info = orva::qtrc("notation", "List selection");
    }
    // simplified() trims the text and collapses runs of whitespace to single spaces.
    setAccessibilityInfo(info.simplified());
}

void NotationAccessibility::setAccessibilityInfo(const QString& info)
{
    const std::string text = info.toStdString();
    // An unchanged text is not set again.
    if (text == m_accessibilityInfo.val) {
        return;
    }
    m_accessibilityInfo.set(text);
}

QString NotationAccessibility::singleElementAccessibilityInfo(const Selection& selection) const
{
    const EngravingItem* element = selection.element();
    if (!element) {
        return QString();
    }
    QString info = element->accessibleInfo().toQString();
    const QString barsAndBeats = element->formatBarsAndBeats().toQString();
    if (!barsAndBeats.isEmpty()) {
        info += QStringLiteral("; ") + barsAndBeats;
    }
    const Staff* staff = element->staff();
    if (!staff) {
        return info;
    }
    // staffIdx is zero-based, so index 0 is shown as "Staff 1".
    const QString staffInfo = orva::qtrc("notation", "Staff %1").arg(QString::number(element->staffIdx() + 1));
    // Uses the part's long name at the element's tick, and falls back to the staff's part name
    // when that name is empty.
    QString instrument = staff->part() ? staff->part()->longName(element->tick()).toQString() : QString();
    if (instrument.isEmpty()) {
        instrument = staff->partName().toQString();
    }
    // One substitution for all values: a "%1" inside an item's own text stays as it is.
    if (instrument.isEmpty()) {
        return QStringLiteral("%1; %2").arg(info, staffInfo);
    }
    return QStringLiteral("%1; %2 (%3)").arg(info, staffInfo, instrument);
}

QString NotationAccessibility::rangeAccessibilityInfo(const Selection& selection) const
{
    const Segment* start = selection.startSegment();
    // The range's end segment is taken back by one; with no end segment, the score's last segment
    // is used.
    const Segment* end = selection.endSegment() ? selection.endSegment()->prev1MM()
                         : m_notation->score()->lastSegment();
    // Bars are counted by tick, so a bar line at the range's end tick would read as the next
    // measure: the end is told by the last segment that starts inside the range.
    const Fraction endTick = selection.tickEnd();
    // Never steps past the start segment, and stops when no earlier segment exists. For example, a
    // range ending at tick 1920 with a bar line at 1920 falls back to the last segment before that
    // tick.
    while (end && end->tick() >= endTick && end != start) {
        const Segment* before = end->prev1MM();
        if (!before) {
            break;
        }
        end = before;
    }
    return orva::qtrc("notation", "Range selection; %1; %2").arg(rangeEndInfo(start, true), rangeEndInfo(end, false));
}
