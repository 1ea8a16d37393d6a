#pragma once

#include "engravingitem.h"

namespace tes::engraving {
//! One short line above or below the staff for a note outside it; made and sized by chord layout.
class LedgerLine : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, LedgerLine)

public:
    explicit LedgerLine(EngravingItem* parent);
    LedgerLine(const LedgerLine& other) = default;
    LedgerLine& operator=(const LedgerLine&) = delete;

    LedgerLine* clone() const override { return new LedgerLine(*this); }

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        double lineWidth = 0.0;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    //! Length in page units.
    double len() const { return m_len; }
    void setLen(double v) { m_len = v; }
    bool vertical() const { return m_vertical; }
    void setVertical(bool v) { m_vertical = v; }

    //! Keeps the length in proportion to the spatium.
    void spatiumChanged(double oldValue, double newValue) override;

private:
    double m_len = 0.0;
    bool m_vertical = false;
};
}
