#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! A rehearsal mark: a boxed letter or number naming a place in the score.
class RehearsalMark : public TextBase
{
    OBJECT_ALLOCATOR(engraving, RehearsalMark)

public:
    //! 0 the ordinary mark; any other value takes its frame, size and alignment from the
    //! tempo style.
    enum class Type : uint8_t {
        Main = 0,
        Additional,
    };

    explicit RehearsalMark(Segment* parent);
    RehearsalMark(const RehearsalMark& other);
    RehearsalMark& operator=(const RehearsalMark&) = delete;

    RehearsalMark* clone() const override;

    Type rehearsalMarkType() const { return m_type; }
    //! Stores the type and applies its style list; an unchanged type does nothing.
    void setType(Type type);
    //! Sets each property of the type's style list that is still styled to its style value.
    void applyTypeStyle();

    PropertyValue propertyDefault(Pid id) const override;
    void styleChanged() override;
    orva::RectF drag(EditData& ed) override;
    bool isEditAllowed(EditData& ed) const override;
    bool allowTimeAnchor() const override { return false; }
    bool positionRelativeToNoteheadRest() const override { return false; }

private:
    Type m_type = Type::Main;
};
}
