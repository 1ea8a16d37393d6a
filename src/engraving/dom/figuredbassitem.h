#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class FiguredBass;

//! One line of a figured bass.
class FiguredBassItem : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, FiguredBassItem)

public:
    enum class Modifier : uint8_t {
        NONE = 0,
        DOUBLEFLAT,
        FLAT,
        NATURAL,
        SHARP,
        DOUBLESHARP,
        CROSS,
        BACKSLASH,
        SLASH,
    };

    enum class Parenthesis : uint8_t {
        NONE = 0,
        ROUNDOPEN,
        ROUNDCLOSED,
        SQUAREDOPEN,
        SQUAREDCLOSED,
    };

    enum class ContLine : uint8_t {
        NONE = 0,
        SIMPLE,
        EXTENDED,
    };

    FiguredBassItem(FiguredBass* parent, int line);
    FiguredBassItem(const FiguredBassItem& other);
    FiguredBassItem& operator=(const FiguredBassItem&) = delete;

    FiguredBassItem* clone() const override;

    int line() const { return m_line; }

private:
    int m_line = 0;
};
}
