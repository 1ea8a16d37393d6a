/*
 * Holds a staff-type change on a measure and the staff type it carries, with a line width kept at
 * 0.3 spatium. The type is owned by the change while it stands alone, and borrowed from the
 * staff's list once addToStaff has stored it there. removeFromStaff turns it back into an owned
 * copy, and the ownership flag decides what the copy constructor, setStaffType and the destructor
 * delete or duplicate. The listed staff-type properties are read from and written to that type,
 * and every other property goes to EngravingItem. A write that goes through tells the staff its
 * type list changed and starts a new layout.
 */
#include "stafftypechange.h"

#include "staff.h"

#include "measurebase.h"
#include "stafftype.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// For example, a spatium of 1.75 gives a line width of 0.525.
constexpr double kStaffTypeChangeLineWidth = 0.3; // in spatium units

// These cases must match the ones handled in getProperty, setProperty and propertyDefault, because
// any Pid not listed here goes straight to EngravingItem.
bool isStaffTypeProperty(Pid id)
{
    switch (id) {
    case Pid::SMALL:
    case Pid::MAG:
    case Pid::LINES:
    case Pid::LINE_DISTANCE:
    case Pid::STEP_OFFSET:
    case Pid::STAFF_SHOW_BARLINES:
    case Pid::STAFF_SHOW_LEDGERLINES:
    case Pid::STAFF_STEMLESS:
    case Pid::STAFF_INVISIBLE:
    case Pid::STAFF_COLOR:
    case Pid::HEAD_SCHEME:
    case Pid::STAFF_GEN_CLEF:
    case Pid::STAFF_GEN_TIMESIG:
    case Pid::STAFF_GEN_KEYSIG:
    case Pid::Y_OFFSET:
        return true;
    default:
        return false;
    }
}
}

StaffTypeChange::StaffTypeChange(MeasureBase* parent)
    : EngravingItem(ElementType::STAFFTYPE_CHANGE, parent, ElementFlag::NOTHING)
{
    m_lineWidth = kStaffTypeChangeLineWidth * spatium();
}

StaffTypeChange::StaffTypeChange(const StaffTypeChange& other)
    : EngravingItem(other), m_lineWidth(other.m_lineWidth)
{
    // An owned type is copied so that each change deletes only its own. A borrowed type is shared,
    // since the staff's list still holds it.
    if (other.m_ownsStaffType && other.m_staffType) {
        m_staffType = new StaffType(*other.m_staffType);
        m_ownsStaffType = true;
    } else {
        m_staffType = other.m_staffType;
        m_ownsStaffType = false;
    }
}

StaffTypeChange::~StaffTypeChange()
{
    // A borrowed type belongs to the staff's list and is left alone.
    if (m_ownsStaffType) {
        delete m_staffType;
    }
}

StaffTypeChange* StaffTypeChange::clone() const
{
    return new StaffTypeChange(*this);
}

void StaffTypeChange::setStaffType(StaffType* st, Ownership owned)
{
    // Setting the pointer already held only updates the flag. Deleting it first would leave the
    // change pointing at freed memory.
    if (st == m_staffType) {
        m_ownsStaffType = st && owned == Ownership::Owned;
        return;
    }
    if (m_ownsStaffType) {
        delete m_staffType;
    }
    m_staffType = st;
    // A null type is never marked as owned, so the destructor has nothing to delete.
    m_ownsStaffType = st && owned == Ownership::Owned;
}

void StaffTypeChange::spatiumChanged(double, double)
{
    // Both arguments are ignored, and the width is worked out again from the current spatium.
    m_lineWidth = kStaffTypeChangeLineWidth * spatium();
}

PropertyValue StaffTypeChange::getProperty(Pid propertyId) const
{
    if (!isStaffTypeProperty(propertyId)) {
        return EngravingItem::getProperty(propertyId);
    }
    // A change without a type reports the defaults from propertyDefault.
    if (!m_staffType) {
        return propertyDefault(propertyId);
    }
    const StaffType& st = *m_staffType;
    switch (propertyId) {
    case Pid::SMALL: return st.isSmall();
    case Pid::MAG: return st.userMag();
    // This reads the stored line count and not a derived one.
    case Pid::LINES: return st.storedLines();
    case Pid::LINE_DISTANCE: return st.lineDistance();
    case Pid::STEP_OFFSET: return st.stepOffset();
    case Pid::STAFF_SHOW_BARLINES: return st.showBarlines();
    case Pid::STAFF_SHOW_LEDGERLINES: return st.showLedgerLines();
    case Pid::STAFF_STEMLESS: return st.stemless();
    case Pid::STAFF_INVISIBLE: return st.invisible();
    case Pid::STAFF_COLOR: return PropertyValue::fromValue(st.color());
    case Pid::HEAD_SCHEME: return st.noteHeadScheme();
    case Pid::STAFF_GEN_CLEF: return st.genClef();
    case Pid::STAFF_GEN_TIMESIG: return st.genTimesig();
    case Pid::STAFF_GEN_KEYSIG: return st.genKeysig();
    case Pid::Y_OFFSET: return st.yoffset();
    default:
        return EngravingItem::getProperty(propertyId);
    }
}

bool StaffTypeChange::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (!isStaffTypeProperty(propertyId)) {
        // A base property that the base class rejects returns false before any staff update or
        // layout. A base property it accepts still goes through the staff notification below.
        if (!EngravingItem::setProperty(propertyId, v)) {
            return false;
        }
    } else if (!m_staffType) {
        // Nothing to change: the change carries no type yet.
        return true;
    } else {
        // The spatium is read before the write, so that for SMALL or MAG the staff receives both
        // the old and the new value.
        const double oldSpatium = spatium();
        StaffType& st = *m_staffType;
        switch (propertyId) {
        case Pid::SMALL: st.setSmall(v.value<bool>());
            break;
        case Pid::MAG: st.setUserMag(v.toReal());
            break;
        case Pid::LINES: st.setLines(v.toInt());
            break;
        case Pid::LINE_DISTANCE: st.setLineDistance(Spatium(v.toReal()));
            break;
        case Pid::STEP_OFFSET: st.setStepOffset(v.toInt());
            break;
        case Pid::STAFF_SHOW_BARLINES: st.setShowBarlines(v.value<bool>());
            break;
        case Pid::STAFF_SHOW_LEDGERLINES: st.setShowLedgerLines(v.value<bool>());
            break;
        case Pid::STAFF_STEMLESS: st.setStemless(v.value<bool>());
            break;
        case Pid::STAFF_INVISIBLE: st.setInvisible(v.value<bool>());
            break;
        case Pid::STAFF_COLOR: st.setColor(v.value<Color>());
            break;
        case Pid::HEAD_SCHEME: st.setNoteHeadScheme(v.value<NoteHeadScheme>());
            break;
        case Pid::STAFF_GEN_CLEF: st.setGenClef(v.value<bool>());
            break;
        case Pid::STAFF_GEN_TIMESIG: st.setGenTimesig(v.value<bool>());
            break;
        case Pid::STAFF_GEN_KEYSIG: st.setGenKeysig(v.value<bool>());
            break;
        case Pid::Y_OFFSET: st.setYoffset(Spatium(v.toReal()));
            break;
        default:
            break;
        }
        // Only SMALL and MAG are passed on to the staff as a local spatium change at this change's
        // tick.
        if ((propertyId == Pid::SMALL || propertyId == Pid::MAG) && staff()) {
            staff()->setLocalSpatium(oldSpatium, spatium(), tick());
        }
    }
    // A change not yet placed in a measure skips the notification and the layout. The tick used is
    // the parent's tick, which is the measure's start.
    if (explicitParent()) {
        if (Staff* st = staff()) {
            st->staffTypeListChanged(static_cast<EngravingItem*>(explicitParent())->tick());
        }
        triggerLayout();
    }
    return true;
}

void StaffTypeChange::addToStaff(Staff* st, const Fraction& measureTick)
{
    if (!st) {
        return;
    }
    // The copy is taken first because setStaffType below deletes the owned type. The staff then
    // stores this copy, and the change borrows the stored entry.
    const StaffType source = m_staffType ? *m_staffType : *st->staffType(measureTick);
    StaffType* stored = st->setStaffType(measureTick, source);
    st->staffTypeListChanged(measureTick);
    setStaffType(stored, Ownership::Borrowed);
}

void StaffTypeChange::removeFromStaff(Staff* st, const Fraction& measureTick)
{
    // The change takes back an owned copy before the staff drops its entry, so it keeps its
    // settings after the entry is gone.
    if (m_staffType) {
        setStaffType(new StaffType(*m_staffType), Ownership::Owned);
    }
    // At tick 0 the staff keeps its initial type, because that is not an entry that can be
    // removed.
    if (st && measureTick.ticks() != 0) {
        st->removeStaffType(measureTick);
    }
}

// These defaults are what getProperty answers while the change has no type.
PropertyValue StaffTypeChange::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::SMALL: return false;
    case Pid::MAG: return 1.0;
    case Pid::LINES: return 5;
    case Pid::LINE_DISTANCE: return Spatium(1.0);
    case Pid::STEP_OFFSET: return 0;
    case Pid::STAFF_SHOW_BARLINES: return true;
    case Pid::STAFF_SHOW_LEDGERLINES: return true;
    case Pid::STAFF_STEMLESS: return false;
    case Pid::STAFF_INVISIBLE: return false;
    case Pid::STAFF_COLOR: return PropertyValue::fromValue(StaffType::defaultColor());
    case Pid::HEAD_SCHEME: return NoteHeadScheme::HEAD_NORMAL;
    case Pid::STAFF_GEN_CLEF: return true;
    case Pid::STAFF_GEN_TIMESIG: return true;
    case Pid::STAFF_GEN_KEYSIG: return true;
    case Pid::Y_OFFSET: return Spatium(0.0);
    default:
        return EngravingItem::propertyDefault(id);
    }
}
