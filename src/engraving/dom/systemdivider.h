#pragma once

#include "symbol.h"

namespace tes::engraving {
class System;

enum class SystemDividerType : unsigned char {
    LEFT = 0,
    RIGHT = 1,
};

//! A divider between systems on a page, at the left or right margin. Its glyph, size and
//! font follow the score style; a divider the user dragged is no longer generated.
class SystemDivider : public Symbol
{
    OBJECT_ALLOCATOR(engraving, SystemDivider)

public:
    explicit SystemDivider(System* parent);
    SystemDivider(const SystemDivider& other);
    SystemDivider& operator=(const SystemDivider&) = delete;

    SystemDivider* clone() const override;

    //! 0 for the divider at the left end of a system, otherwise the right one.
    int dividerType() const { return static_cast<int>(m_dividerType); }
    //! Takes the side's glyph from the style and installs the side's style links.
    void setDividerType(SystemDividerType t);
    void setDividerType(int t) { setDividerType(t == 0 ? SystemDividerType::LEFT : SystemDividerType::RIGHT); }

    Segment* segment() const override { return nullptr; }

    PropertyValue propertyDefault(Pid id) const override;
    void reset() override;
    Sid getPropertyStyle(Pid id) const override;
    void styleChanged() override;
    orva::RectF drag(EditData& ed) override;
    std::vector<orva::LineF> dragAnchorLines() const override;

private:
    Sid symStyle() const;
    Sid sizeStyle() const;

    SystemDividerType m_dividerType = SystemDividerType::LEFT;
};
}
