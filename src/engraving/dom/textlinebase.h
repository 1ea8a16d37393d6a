/*
 * Tessiva engraving library.
 */
#pragma once

#include <array>

#include "linesegment.h"
#include "sline.h"

namespace tes::engraving {
class Text;
class TextLineBase;

//! The per-system piece of a text line: owns the two text items that show the line's begin (or
//! continue) text and its end text on one system.
class TextLineBaseSegment : public LineSegment
{
public:
    //! What layout computes for a text line segment: the line, its hooks and arrows.
    class LayoutData : public LineSegment::LayoutData
    {
    public:
        std::array<orva::PointF, 6> points {};
        int npoints = 0;
        std::vector<orva::PointF> joinedHairpin; // solid two-line shape with joined corners
        std::vector<orva::PointF> beginArrow;
        std::vector<orva::PointF> endArrow;
        double lineLength = 0.0;
    };

    TextLineBaseSegment(const ElementType& type, Spanner* sp, System* parent,
                        ElementFlags f = ElementFlag::ON_STAFF | ElementFlag::MOVABLE);
    TextLineBaseSegment(const TextLineBaseSegment& other);
    TextLineBaseSegment& operator=(const TextLineBaseSegment&) = delete;
    ~TextLineBaseSegment() override;

    TextLineBase* textLineBase() const;
    Text* text() const { return m_text; }
    Text* endText() const { return m_endText; }
    bool twoLines() const { return m_twoLines; }
    void setTwoLines(bool v) { m_twoLines = v; }

    EngravingObject* propertyDelegate(Pid) override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    void setSelected(bool f) override;
    void spatiumChanged(double oldValue, double newValue) override;
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }

    //! The box of a straight line of half width w between two points (dotted: the plain box).
    static orva::RectF boundingBoxOfLine(const orva::PointF& p1, const orva::PointF& p2, double lw2, bool isDottedLine);

protected:
    //! Gives both texts the text style a concrete segment's line shows by default.
    void setTextStyleOfTexts(TextStyleType t);

private:
    Text* m_text = nullptr;
    Text* m_endText = nullptr;
    bool m_twoLines = false;
};

//! The base of lines with optional texts at the beginning, middle and end and hooks at their
//! ends: text lines, pedals, hairpins, voltas, ottavas, tempo changes and the guitar lines.
class TextLineBase : public SLine
{
public:
    TextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    TextLineBase(const TextLineBase& other);
    TextLineBase& operator=(const TextLineBase&) = delete;

    //! The 44 properties every text line shares, in the order files write them.
    static const std::array<Pid, 44>& textLineBasePropertyIds();

    bool lineVisible() const { return m_lineVisible; }
    void setLineVisible(bool v) { m_lineVisible = v; }
    HookType beginHookType() const { return m_beginHookType; }
    void setBeginHookType(HookType t) { m_beginHookType = t; }
    HookType endHookType() const { return m_endHookType; }
    void setEndHookType(HookType t) { m_endHookType = t; }
    Spatium beginHookHeight() const { return m_beginHookHeight; }
    void setBeginHookHeight(Spatium v) { m_beginHookHeight = v; }
    Spatium endHookHeight() const { return m_endHookHeight; }
    void setEndHookHeight(Spatium v) { m_endHookHeight = v; }
    Spatium gapBetweenTextAndLine() const { return m_gapBetweenTextAndLine; }
    void setGapBetweenTextAndLine(Spatium v) { m_gapBetweenTextAndLine = v; }
    Spatium beginLineArrowHeight() const { return m_beginLineArrowHeight; }
    Spatium beginLineArrowWidth() const { return m_beginLineArrowWidth; }
    Spatium beginFilledArrowHeight() const { return m_beginFilledArrowHeight; }
    Spatium beginFilledArrowWidth() const { return m_beginFilledArrowWidth; }
    Spatium endLineArrowHeight() const { return m_endLineArrowHeight; }
    Spatium endLineArrowWidth() const { return m_endLineArrowWidth; }
    Spatium endFilledArrowHeight() const { return m_endFilledArrowHeight; }
    Spatium endFilledArrowWidth() const { return m_endFilledArrowWidth; }

    TextPlace beginTextPlace() const { return m_beginTextPlace; }
    void setBeginTextPlace(TextPlace p) { m_beginTextPlace = p; }
    TextPlace continueTextPlace() const { return m_continueTextPlace; }
    void setContinueTextPlace(TextPlace p) { m_continueTextPlace = p; }
    TextPlace endTextPlace() const { return m_endTextPlace; }
    void setEndTextPlace(TextPlace p) { m_endTextPlace = p; }

    const orva::String& beginText() const { return m_beginText; }
    void setBeginText(const orva::String& s) { m_beginText = s; }
    const orva::String& continueText() const { return m_continueText; }
    void setContinueText(const orva::String& s) { m_continueText = s; }
    const orva::String& endText() const { return m_endText; }
    void setEndText(const orva::String& s) { m_endText = s; }

    const orva::String& beginFontFamily() const { return m_beginFontFamily; }
    void setBeginFontFamily(const orva::String& s) { m_beginFontFamily = s; }
    const orva::String& continueFontFamily() const { return m_continueFontFamily; }
    void setContinueFontFamily(const orva::String& s) { m_continueFontFamily = s; }
    const orva::String& endFontFamily() const { return m_endFontFamily; }
    void setEndFontFamily(const orva::String& s) { m_endFontFamily = s; }
    double beginFontSize() const { return m_beginFontSize; }
    double continueFontSize() const { return m_continueFontSize; }
    double endFontSize() const { return m_endFontSize; }
    int beginFontStyle() const { return m_beginFontStyle; }
    int continueFontStyle() const { return m_continueFontStyle; }
    int endFontStyle() const { return m_endFontStyle; }
    Align beginTextAlign() const { return m_beginTextAlign; }
    Align continueTextAlign() const { return m_continueTextAlign; }
    Align endTextAlign() const { return m_endTextAlign; }
    AlignH beginTextPosition() const { return m_beginTextPosition; }
    AlignH continueTextPosition() const { return m_continueTextPosition; }
    AlignH endTextPosition() const { return m_endTextPosition; }
    const orva::PointF& beginTextOffset() const { return m_beginTextOffset; }
    const orva::PointF& continueTextOffset() const { return m_continueTextOffset; }
    const orva::PointF& endTextOffset() const { return m_endTextOffset; }
    double beginMusicalSymbolsScale() const { return m_beginMusicalSymbolsScale; }
    double continueMusicalSymbolsScale() const { return m_continueMusicalSymbolsScale; }
    double endMusicalSymbolsScale() const { return m_endMusicalSymbolsScale; }
    double beginMusicSymbolsSize() const { return m_beginMusicSymbolsSize; }
    double continueMusicSymbolsSize() const { return m_continueMusicSymbolsSize; }
    double endMusicSymbolsSize() const { return m_endMusicSymbolsSize; }
    bool textSizeSpatiumDependent() const { return m_textSizeSpatiumDependent; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    void setPropertyFlags(Pid id, PropertyFlags f) override;
    void reset() override;
    //! Text lines keep their sizes; the segments rescale.
    void spatiumChanged(double, double) override {}

private:
    bool m_lineVisible = false;
    HookType m_beginHookType = HookType::NONE;
    HookType m_endHookType = HookType::NONE;
    Spatium m_beginHookHeight = Spatium(1.9);
    Spatium m_endHookHeight = Spatium(1.9);
    Spatium m_beginLineArrowHeight;
    Spatium m_beginLineArrowWidth;
    Spatium m_beginFilledArrowHeight;
    Spatium m_beginFilledArrowWidth;
    Spatium m_endLineArrowHeight;
    Spatium m_endLineArrowWidth;
    Spatium m_endFilledArrowHeight;
    Spatium m_endFilledArrowWidth;
    Spatium m_gapBetweenTextAndLine = Spatium(0.5);

    TextPlace m_beginTextPlace = TextPlace::AUTO;
    orva::String m_beginText;
    Align m_beginTextAlign;
    AlignH m_beginTextPosition = AlignH::LEFT;
    orva::String m_beginFontFamily;
    double m_beginFontSize = 0.0;
    int m_beginFontStyle = 0;
    double m_beginMusicalSymbolsScale = 1.0;
    double m_beginMusicSymbolsSize = 12.0;
    orva::PointF m_beginTextOffset;

    TextPlace m_continueTextPlace = TextPlace::AUTO;
    double m_continueMusicalSymbolsScale = 1.0;
    double m_continueMusicSymbolsSize = 12.0;
    orva::String m_continueText;
    Align m_continueTextAlign;
    AlignH m_continueTextPosition = AlignH::LEFT;
    orva::String m_continueFontFamily;
    double m_continueFontSize = 0.0;
    int m_continueFontStyle = 0;
    orva::PointF m_continueTextOffset;

    TextPlace m_endTextPlace = TextPlace::AUTO;
    double m_endMusicalSymbolsScale = 1.0;
    double m_endMusicSymbolsSize = 12.0;
    orva::String m_endText;
    Align m_endTextAlign;
    AlignH m_endTextPosition = AlignH::LEFT;
    orva::String m_endFontFamily;
    double m_endFontSize = 0.0;
    int m_endFontStyle = 0;
    orva::PointF m_endTextOffset;

    bool m_textSizeSpatiumDependent = false;
};
}
