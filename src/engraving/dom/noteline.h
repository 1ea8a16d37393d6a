/*
 * Tessiva engraving library.
 */
#pragma once

#include "textlinebase.h"

namespace tes::engraving {
class NoteLine;

//! The part of a note line that lies on one system (not placed on a staff).
class NoteLineSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, NoteLineSegment)

public:
    NoteLineSegment(NoteLine* sp, System* parent);
    NoteLineSegment(const NoteLineSegment& other);
    NoteLineSegment& operator=(const NoteLineSegment&) = delete;

    NoteLineSegment* clone() const override;
    NoteLine* noteLine() const;
    EngravingObject* propertyDelegate(Pid) override;
    Sid getPropertyStyle(Pid) const override;
};

//! A line drawn from one note to another, with optional text at either end.
class NoteLine : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, NoteLine)

public:
    explicit NoteLine(EngravingItem* parent);
    NoteLine(const NoteLine& other);
    NoteLine& operator=(const NoteLine&) = delete;

    NoteLine* clone() const override;
    LineSegment* createLineSegment(System* parent) override;

    //! Whether layout fits the line's ends to the notes.
    NoteLineEndPlacement lineEndPlacement() const { return m_lineEndPlacement; }
    void setLineEndPlacement(NoteLineEndPlacement v) { m_lineEndPlacement = v; }

    bool allowTimeAnchor() const override { return false; }
    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid) const override;
    void reset() override;

private:
    NoteLineEndPlacement m_lineEndPlacement = NoteLineEndPlacement::OFFSET_ENDS;
};
}
