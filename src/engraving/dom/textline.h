/*
 * Tessiva engraving library.
 */
#pragma once

#include "textlinebase.h"

namespace tes::engraving {
class TextLine;

//! The part of a text line that lies on one system.
class TextLineSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, TextLineSegment)

public:
    TextLineSegment(Spanner* sp, System* parent, bool system = false);
    TextLineSegment(const TextLineSegment& other);
    TextLineSegment& operator=(const TextLineSegment&) = delete;

    TextLineSegment* clone() const override;
    TextLine* textLine() const;
    //! Installs the style table of a staff or a system text line segment.
    void initStyle();

    EngravingObject* propertyDelegate(Pid) override;
    Sid getPropertyStyle(Pid) const override;
};

//! A line with text at its ends that the user draws over a stretch of music: on one staff, or
//! over the whole system (a system text line).
class TextLine : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, TextLine)

public:
    TextLine(EngravingItem* parent, bool system = false);
    TextLine(const TextLine& other);
    TextLine& operator=(const TextLine&) = delete;

    TextLine* clone() const override;
    LineSegment* createLineSegment(System* parent) override;

    //! Installs the style table of a staff or a system text line.
    void initStyle();
    //! The style key of the offset for a line above (below) its staff.
    Sid getTextLinePos(bool above) const;

    bool allowTimeAnchor() const override { return anchor() != Anchor::NOTE; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;
    void undoChangeProperty(Pid id, const PropertyValue&, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;
};
}
