#pragma once

#include "textbase.h"

namespace tes::engraving {
class System;
class SysStaff;

//! Which name of the instrument an instrument name shows.
enum class InstrumentNameType : uint8_t {
    LONG = 0,
    SHORT = 1,
};

//! The instrument name at the left of the staves of a system, in long or short form. The
//! system layout generates it; the user does not edit it.
class InstrumentName : public TextBase
{
    OBJECT_ALLOCATOR(engraving, InstrumentName)

public:
    explicit InstrumentName(System* parent);
    InstrumentName(const InstrumentName& other);
    InstrumentName& operator=(const InstrumentName&) = delete;

    InstrumentName* clone() const override;

    InstrumentNameType instrumentNameType() const { return m_instrumentNameType; }
    //! Stores the kind and sets the text style of that kind.
    void setInstrumentNameType(InstrumentNameType v);
    //! "short" or "long" (compared exactly); anything else is logged and changes nothing.
    void setInstrumentNameType(const orva::String& s);
    //! "short" for a short name, "long" otherwise.
    orva::String instrumentNameTypeName() const;

    int layoutPos() const { return m_layoutPos; }
    void setLayoutPos(int val) { m_layoutPos = val; }
    SysStaff* sysStaff() const { return m_sysStaff; }
    void setSysStaff(SysStaff* s) { m_sysStaff = s; }

    //! The staff space the name is sized with: the style's for a system object, else the
    //! largest among the staves of the item's part (0 for a part without staves).
    double largestStaffSpatium() const;

    PropertyValue getProperty(Pid id) const override;
    //! Setting the layout position does not ask for layout; visibility is not the user's to set.
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    bool isEditable() const override { return false; }
    bool positionRelativeToNoteheadRest() const override { return false; }

private:
    InstrumentNameType m_instrumentNameType = InstrumentNameType::LONG;
    int m_layoutPos = 0;
    SysStaff* m_sysStaff = nullptr;
};
}
