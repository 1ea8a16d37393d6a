/*
 * Holds a marker of a staff change, made of its kind and an instrument that the marker owns. Both
 * constructors create the instrument, so instrument() is not null. Copying the marker copies the
 * instrument, and setInstrument copies the given one into the owned object rather than taking the
 * pointer. Kinds are turned to and from names through a fixed table kept in enum order.
 */
#include "staffstate.h"

#include "editdata.h"
#include "instrument.h"
#include "score.h"

using namespace tes::engraving;

namespace {
// Indexed by StaffStateType, so the order of the entries must follow the enum's values.
constexpr const char16_t* kStaffStateNames[] = { u"instrument", u"type", u"visible", u"invisible" };
}

StaffState::StaffState(EngravingItem* parent)
    : EngravingItem(ElementType::STAFF_STATE, parent), m_instrument(std::make_unique<Instrument>(orva::String()))
{
}

StaffState::StaffState(const StaffState& other)
    : EngravingItem(other), m_staffStateType(other.m_staffStateType),
    m_instrument(std::make_unique<Instrument>(*other.m_instrument))
{
}

StaffState::~StaffState() = default;

StaffState* StaffState::clone() const
{
    return new StaffState(*this);
}

void StaffState::setStaffStateType(const orva::String& name)
{
    for (size_t i = 0; i < std::size(kStaffStateNames); ++i) {
        if (name == kStaffStateNames[i]) {
            // The table index is cast straight to the kind, which holds only while the table
            // matches the enum.
            m_staffStateType = StaffStateType(i);
            return;
        }
    }
}

orva::String StaffState::staffStateTypeName() const
{
    const size_t i = size_t(m_staffStateType);
    return i < std::size(kStaffStateNames) ? orva::String(kStaffStateNames[i]) : orva::String(u"??");
}

// Null resets the owned instrument to an empty one instead of dropping it, so the pointer held
// stays valid.
void StaffState::setInstrument(const Instrument* i)
{
    *m_instrument = i ? *i : Instrument(orva::String());
}

EngravingItem* StaffState::drop(EditData& data)
{
    // A dropped marker takes this one's place, in this score and in its linked copies.
    EngravingItem* e = data.dropElement;
    if (e && score()) {
        // With no dropped element or no score nothing is changed, and the dropped element
        // (possibly null) is still returned.
        score()->undoChangeElement(this, e);
    }
    return e;
}
