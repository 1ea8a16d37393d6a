#pragma once

#include <memory>

#include "global/types/string.h"

#include "draw/types/painterpath.h"

#include "engravingitem.h"

namespace tes::engraving {
class Instrument;

//! The kinds of staff state change.
enum class StaffStateType : uint8_t {
    INSTRUMENT = 0,
    TYPE = 1,
    VISIBLE = 2,
    INVISIBLE = 3,
};

//! A marker of a change of a staff's state at one point, such as an instrument change.
class StaffState : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StaffState)

public:
    explicit StaffState(EngravingItem* parent);
    StaffState(const StaffState& other);
    StaffState& operator=(const StaffState&) = delete;
    ~StaffState() override;

    StaffState* clone() const override;

    StaffStateType staffStateType() const { return m_staffStateType; }
    void setStaffStateType(StaffStateType st) { m_staffStateType = st; }
    //! Names are matched exactly; an unknown name leaves the kind as it is.
    void setStaffStateType(const orva::String& name);
    //! "??" for a value outside the four kinds.
    orva::String staffStateTypeName() const;

    Instrument* instrument() const { return m_instrument.get(); }
    void setInstrument(const Instrument* i);

    bool acceptDrop(EditData&) const override { return false; }
    EngravingItem* drop(EditData& data) override;

    struct LayoutData : public EngravingItem::LayoutData {
        double lw = 0.0;
        orva::draw::PainterPath path;
    };

private:
    EngravingItem::LayoutData* createLayoutData() const override { return new StaffState::LayoutData(); }

    StaffStateType m_staffStateType = StaffStateType::INSTRUMENT;
    std::unique_ptr<Instrument> m_instrument;
};
}
