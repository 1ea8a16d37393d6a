#pragma once

#include <vector>

#include "textbase.h"

namespace tes::engraving {
class Measure;

//! One row of the jump table: the text of a new jump of the type and its three labels.
struct JumpTypeTableItem {
    JumpType type;
    const char16_t* text;
    const char16_t* jumpTo;
    const char16_t* playUntil;
    const char16_t* continueAt;
};

//! The rows of the jump table; the user jump has none.
const std::vector<JumpTypeTableItem>& jumpTypeTable();

//! A jump instruction such as "D.C. al Fine" or "D.S. al Coda" at the end of a measure.
class Jump : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Jump)

public:
    explicit Jump(Measure* parent);
    Jump(const Jump& other);
    Jump& operator=(const Jump&) = delete;

    Jump* clone() const override;

    // The marker labels that playback follows
    const orva::String& jumpTo() const { return m_jumpTo; }
    void setJumpTo(const orva::String& s) { m_jumpTo = s; }
    const orva::String& playUntil() const { return m_playUntil; }
    void setPlayUntil(const orva::String& s) { m_playUntil = s; }
    const orva::String& continueAt() const { return m_continueAt; }
    void setContinueAt(const orva::String& s) { m_continueAt = s; }
    //! Whether the repeats after the jump target are played again.
    bool playRepeats() const { return m_playRepeats; }
    void setPlayRepeats(bool v) { m_playRepeats = v; }

    //! Text, labels and style from the type's table row; a type without a row changes nothing.
    void setJumpType(JumpType t);
    //! The type whose row has exactly these three labels; USER when none has.
    JumpType jumpType() const;
    orva::String jumpTypeUserName() const;

    int subtype() const override { return static_cast<int>(jumpType()); }
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    bool positionRelativeToNoteheadRest() const override { return false; }

    PropertyValue getProperty(Pid id) const override;
    //! A change of a label or of playRepeats also makes the score rebuild its play order.
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    orva::String m_jumpTo;
    orva::String m_playUntil;
    orva::String m_continueAt;
    bool m_playRepeats = false;
};
}
