#pragma once

#include "symbol.h"

namespace tes::engraving {
class Chord;

//! The flag at the end of the stem of a chord shorter than a quarter.
class Hook : public Symbol
{
    OBJECT_ALLOCATOR(engraving, Hook)

public:
    explicit Hook(Chord* parent = nullptr);
    Hook(const Hook& other) = default;
    Hook& operator=(const Hook&) = delete;

    Hook* clone() const override { return new Hook(*this); }
    EngravingItem* elementBase() const override { return parentItem(false); }

    //! Positive: flags on an up stem; negative: on a down stem; the magnitude counts flags.
    int hookType() const { return m_hookType; }
    //! Also picks the symbol, straight or curved as the style says.
    void setHookType(int i);
    //! No symbol for 0; any index beyond 8 flags logs an error and gives no symbol.
    static SymId symIdForHookIndex(int index, bool straight);

    //! Where the flag meets the stem: the font's anchor for the stem direction chord layout chose.
    orva::PointF smuflAnchor() const;
    //! A flag is as large as its chord.
    double mag() const override;

private:
    int m_hookType = 0;
};
}
