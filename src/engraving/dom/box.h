#pragma once

#include "measurebase.h"

namespace tes::engraving {

//! A frame: an entry of the measure list that holds text, images or space instead of music.
//! Never made by itself: a horizontal, vertical, text or fretboard-diagram frame.
class Box : public MeasureBase
{
public:
    Box(const ElementType& type, System* parent);
    Box(const Box& other);
    Box& operator=(const Box&) = delete;

    Spatium boxWidth() const { return m_boxWidth; }
    void setBoxWidth(Spatium v) { m_boxWidth = v; }
    Spatium boxHeight() const { return m_boxHeight; }
    void setBoxHeight(Spatium v) { m_boxHeight = v; }
    Spatium topGap() const { return m_topGap; }
    void setTopGap(Spatium v) { m_topGap = v; }
    Spatium bottomGap() const { return m_bottomGap; }
    void setBottomGap(Spatium v) { m_bottomGap = v; }
    double leftMargin() const { return m_leftMargin; }
    double rightMargin() const { return m_rightMargin; }
    double topMargin() const { return m_topMargin; }
    double bottomMargin() const { return m_bottomMargin; }
    void setLeftMargin(double v) { m_leftMargin = v; }
    void setRightMargin(double v) { m_rightMargin = v; }
    void setTopMargin(double v) { m_topMargin = v; }
    void setBottomMargin(double v) { m_bottomMargin = v; }
    bool isAutoSizeEnabled() const { return m_isAutoSizeEnabled; }
    void setAutoSizeEnabled(bool v) { m_isAutoSizeEnabled = v; }

    //! The union of the bounding boxes of the items in the frame; empty without items.
    orva::RectF contentRect() const;
    //! The score's first entry, when it is a vertical frame.
    bool isTitleFrame() const;
    //! Takes the sizes of a frame of another score; gaps and paddings scale with the magnification.
    void copyValues(Box* origin);

    double absoluteFromSpatium(const Spatium& sp) const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    bool isEditAllowed(EditData&) const override { return false; }
    bool edit(EditData&) override { return false; }
    void startDragGrip(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    int gripsCount() const override { return 1; }
    Grip initialEditModeGrip() const override { return Grip::START; }
    Grip defaultGrip() const override { return Grip::START; }
    std::vector<orva::PointF> gripsPositions(const EditData&) const override { return { orva::PointF() }; }

    //! Texts are laid out at the frame's width.
    void add(EngravingItem* e) override;
    bool acceptDrop(EditData& data) const override;
    EngravingItem* drop(EditData& data) override;
    orva::String accessibleExtraInfo() const override;
    bool canBeExcludedFromOtherParts() const override { return true; }
    //! Removes the frame's copies from the other scores, or gives each of them a linked copy.
    void manageExclusionFromParts(bool exclude) override;

protected:
    //! The spatium of size conversions: the frame's own unless its size ignores the spatium.
    double frameSpatium() const;

private:
    Spatium m_boxWidth;
    Spatium m_boxHeight;
    Spatium m_topGap;
    Spatium m_bottomGap;
    double m_leftMargin = 0.0;
    double m_rightMargin = 0.0;
    double m_topMargin = 0.0;
    double m_bottomMargin = 0.0;
    bool m_isAutoSizeEnabled = true;
};
}
