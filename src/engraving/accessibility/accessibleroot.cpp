/*
 * Implements the score-wide object that AccessibleItem queries reach through accessibleRoot. It
 * holds a weak reference to the focused object and builds the staff announcement whenever focus
 * moves. It also describes a range selection in bars, beats and staves, and maps canvas rectangles
 * to the screen through a function set from outside. Focus changes are ignored until the root is
 * enabled. In the screen-reader tree, its parent is the controller's root object.
 */
#include "accessibleroot.h"

#include "global/translation.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"

using namespace orva;
using namespace orva::accessibility;

namespace tes::engraving {
AccessibleRoot::AccessibleRoot(EngravingItem* e, Role role)
    : AccessibleItem(e, role)
{
}

AccessibleRoot::~AccessibleRoot()
{
    // This runs before the base destructor, which then finds the object unregistered and does
    // nothing more.
    m_element = nullptr;
    if (m_registered) {
        if (const std::shared_ptr<IAccessibilityController>& controller = m_accessibilityController.get()) {
            controller->unregisterAccessible(this);
        }
        m_registered = false;
    }
}

AccessibleItem* AccessibleRoot::clone(EngravingItem* e) const
{
    // Passes the stored role, although accessibleRole here always answers Panel whatever is
    // stored.
    return new AccessibleRoot(e, AccessibleItem::accessibleRole());
}

const IAccessible* AccessibleRoot::accessibleParent() const
{
    const std::shared_ptr<IAccessibilityController>& controller = m_accessibilityController.get();
    // The score's root hangs under the controller's own root object; it has no parent without a
    // controller.
    return controller ? controller->accessibleRoot() : nullptr;
}

QString AccessibleRoot::accessibleName() const
{
    const Score* score = m_element ? m_element->score() : nullptr;
    // Gives the translated "Score" and a space, followed by the score's name, or nothing after the
    // space without a score.
    return qtrc("engraving", "Score") + QStringLiteral(" ") + (score ? score->name().toQString() : QString());
}

void AccessibleRoot::setFocusedElement(AccessibleItem* e, bool voiceStaffInfo)
{
    if (!m_enabled) {
        return;
    }
    const AccessibleItemPtr old = m_focusedElement.lock();
    // The staff info is computed against the old focus before that focus is replaced.
    updateStaffInfo(e, old.get(), voiceStaffInfo);
    if (old) {
        // The old object hears of losing focus before the new one hears of gaining it.
        old->notifyAboutFocus(false);
    }
    // weak_from_this is empty for an object not owned by a shared_ptr, and focusedElement then
    // answers null; a destroyed object also reads back as null.
    m_focusedElement = e ? e->weak_from_this() : AccessibleItemWeakPtr();
    if (e) {
        e->notifyAboutFocus(true);
    }
}

AccessibleItem* AccessibleRoot::focusedElement() const
{
    return m_focusedElement.lock().get();
}

void AccessibleRoot::notifyAboutFocusedElementNameChanged()
{
    // With the staff info dropped, the next read of the name comes without the staff prefix.
    m_staffInfo.clear();
    if (const AccessibleItemPtr focused = m_focusedElement.lock()) {
        focused->accessiblePropertyChanged(Property::Name, Val());
    }
}

bool AccessibleRoot::isRangeSelection() const
{
    const Score* score = m_element ? m_element->score() : nullptr;
    return score && score->selection().isRange();
}

QString AccessibleRoot::rangeSelectionInfo() const
{
    const Score* score = m_element ? m_element->score() : nullptr;
    if (!score) {
        return QString();
    }
    const Selection selection = score->selection();
    const Segment* startSegment = selection.startSegment();
    // The selection's end segment lies past the range, so the last chord-rest segment before it is
    // announced as the end.
    const Segment* endSegment = selection.endSegment() ? selection.endSegment()->prev1(SegmentType::ChordRest) : nullptr;
    // Empty when there is no range or either end is missing.
    ON_ASSERT_FAILED(selection.isRange() && startSegment && endSegment) {
        return QString();
    }

    QString startBarsAndBeats = startSegment->formatBarsAndBeats().toQString();
    startBarsAndBeats.remove(u';');
    QString endBarsAndBeats = endSegment->formatBarsAndBeats().toQString();
    endBarsAndBeats.remove(u';');

    QString startStaff;
    QString endStaff;
    const staff_idx_t first = selection.staffStart();
    const staff_idx_t end = selection.staffEnd();
    // staffEnd is exclusive: staves 0 to 2 are two staves, named "Staff 1" and "Staff 2"; 1 to 2
    // is a single staff, and then no staff is named.
    if (first != end - 1) {
        const Staff* firstStaff = score->staff(first);
        const Staff* lastStaff = end > 0 ? score->staff(end - 1) : nullptr;
        if (firstStaff && lastStaff) {
            const QString part1 = firstStaff->part() ? firstStaff->part()->partName().toQString() : QString();
            const QString part2 = lastStaff->part() ? lastStaff->part()->partName().toQString() : QString();
            startStaff = qtrc("engraving", "Staff %1 (%2)").arg(QString::number(first + 1), part1);
            // end is already the 1-based number of the last staff.
            endStaff = qtrc("engraving", "Staff %1 (%2)").arg(QString::number(end), part2);
        }
    }
    return qtrc("engraving", "Range selection starts %1%2 ends %3%4")
           .arg(startBarsAndBeats, startStaff.isEmpty() ? QString() : QStringLiteral(" ") + startStaff, endBarsAndBeats,
                endStaff.isEmpty() ? QString() : QStringLiteral(" ") + endStaff);
}

RectF AccessibleRoot::toScreenRect(const RectF& rect, bool* ok) const
{
    if (ok) {
        *ok = static_cast<bool>(m_accessibleMapToScreenFunc);
    }
    return m_accessibleMapToScreenFunc ? m_accessibleMapToScreenFunc(rect) : RectF();
}

void AccessibleRoot::updateStaffInfo(const AccessibleItem* newItem, const AccessibleItem* oldItem, bool voiceStaffInfo)
{
    // Cleared on every call, so each early return leaves no announcement.
    m_staffInfo.clear();
    if (!voiceStaffInfo || !newItem) {
        return;
    }
    const EngravingItem* e = newItem->element();
    // Items without a track belong to no staff and announce none.
    if (!e || e->track() == orva::nidx) {
        return;
    }
    const EngravingItem* previous = oldItem ? oldItem->element() : nullptr;
    // When the staff index matches the previous focus, there is nothing to announce.
    if (previous && previous->staffIdx() == e->staffIdx()) {
        return;
    }
    const QString staff = qtrc("engraving", "Staff %1").arg(QString::number(e->staffIdx() + 1));
    const Staff* st = e->staff();
    const Part* part = st ? st->part() : nullptr;
    // The part's long name at the item's tick wins; the part name is the fallback.
    QString instrument = part ? part->longName(e->tick()).toQString() : QString();
    if (instrument.isEmpty() && part) {
        instrument = part->partName().toQString();
    }
    // Filled in one pass, so a "%2" in the instrument stays as it is: "Staff 1" with "Horn %2"
    // gives "Staff 1 (Horn %2)".
    m_staffInfo = instrument.isEmpty() ? staff : QStringLiteral("%2 (%3)").arg(staff, instrument);
}
}
