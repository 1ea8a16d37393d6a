#pragma once

#include "draw/types/font.h"

#include "engravingitem.h"

namespace tes::engraving {
//! The editing action a palette icon stands for; the action code names it in files and palettes.
enum class ActionIconType : signed char {
    UNDEFINED = -1,
    ACCIACCATURA,
    APPOGGIATURA,
    GRACE4,
    GRACE16,
    GRACE32,
    GRACE8_AFTER,
    GRACE16_AFTER,
    GRACE32_AFTER,
    BEAM_AUTO,
    BEAM_NONE,
    BEAM_BREAK_LEFT,
    BEAM_BREAK_INNER_8TH,
    BEAM_BREAK_INNER_16TH,
    BEAM_JOIN,
    BEAM_FEATHERED_DECELERATE,
    BEAM_FEATHERED_ACCELERATE,
    VFRAME,
    HFRAME,
    TFRAME,
    FFRAME,
    STAFF_TYPE_CHANGE,
    MEASURE,
    PARENTHESES,
    BRACKETS,
    STANDARD_BEND,
    PRE_BEND,
    GRACE_NOTE_BEND,
    SLIGHT_BEND,
    DIVE,
    PRE_DIVE,
    DIP,
    SCOOP,
    NOTE_ANCHORED_LINE,
    SYSTEM_LOCK,
};

//! A palette icon that stands for an editing action (such as inserting a frame) rather than a mark
//! of the score; the item it is dropped on decides what the action does.
class ActionIcon : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, ActionIcon)

public:
    explicit ActionIcon(EngravingItem* parent);
    ActionIcon(const ActionIcon& other);
    ActionIcon& operator=(const ActionIcon&) = delete;

    ActionIcon* clone() const override;

    ActionIconType actionType() const { return m_actionType; }
    void setActionType(ActionIconType t) { m_actionType = t; }
    const orva::String& actionCode() const { return m_actionCode; }
    //! Stores the code and the icon character; the type is set on its own.
    void setAction(const orva::String& actionCode, char16_t icon);
    char16_t icon() const { return m_icon; }
    const orva::draw::Font& iconFont() const { return m_iconFont; }
    void setFontSize(double size);

    //! The action code of a type; empty for the undefined type.
    static orva::String actionCodeForType(ActionIconType t);

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;

private:
    ActionIconType m_actionType = ActionIconType::UNDEFINED;
    orva::String m_actionCode;
    char16_t m_icon = 0;
    orva::draw::Font m_iconFont;
};
}
