#pragma once

// A page, system or section break after a measure, or a mark that keeps measures
// on one system; a section break also carries a pause and the options of the
// section that follows.

#include "engravingitem.h"

namespace tes::engraving {
class MeasureBase;

//! A line, page or section break that the user puts after a measure or frame.
class LayoutBreak : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, LayoutBreak)

public:
    explicit LayoutBreak(MeasureBase* parent);
    LayoutBreak(const LayoutBreak& other);
    LayoutBreak& operator=(const LayoutBreak&) = delete;

    LayoutBreak* clone() const override;

    LayoutBreakType layoutBreakType() const { return m_layoutBreakType; }
    void setLayoutBreakType(LayoutBreakType v) { m_layoutBreakType = v; }
    int subtype() const override { return static_cast<int>(m_layoutBreakType); }
    bool isPageBreak() const { return m_layoutBreakType == LayoutBreakType::PAGE; }
    bool isLineBreak() const { return m_layoutBreakType == LayoutBreakType::LINE; }
    bool isSectionBreak() const { return m_layoutBreakType == LayoutBreakType::SECTION; }
    bool isNoBreak() const { return m_layoutBreakType == LayoutBreakType::NOBREAK; }

    //! Seconds of silence after a section break.
    double pause() const { return m_pause; }
    void setPause(double v) { m_pause = v; }
    bool startWithLongNames() const { return m_startWithLongNames; }
    void setStartWithLongNames(bool v) { m_startWithLongNames = v; }
    bool startWithMeasureOne() const { return m_startWithMeasureOne; }
    void setStartWithMeasureOne(bool v) { m_startWithMeasureOne = v; }
    bool firstSystemIndentation() const { return m_firstSystemIndentation; }
    void setFirstSystemIndentation(bool v) { m_firstSystemIndentation = v; }
    bool showCourtesy() const { return m_showCourtesy; }
    void setShowCourtesy(bool v) { m_showCourtesy = v; }

    //! The icon-font code point drawn for the kind; 0 for an unknown kind.
    char16_t iconCode() const;

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid) const override;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;

private:
    double m_pause = 0.0;
    bool m_startWithLongNames = true;
    bool m_startWithMeasureOne = true;
    bool m_firstSystemIndentation = true;
    bool m_showCourtesy = false;
    LayoutBreakType m_layoutBreakType = LayoutBreakType::PAGE;

    // Section pauses follow the breaks; a break dropped on a break of another kind replaces it
public:
    void added() override;
    void removed() override;
    bool acceptDrop(EditData&) const override;
    EngravingItem* drop(EditData&) override;
};
}
