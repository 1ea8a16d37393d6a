/*
 * Tessiva engraving library.
 */
#pragma once

#include "global/types/color.h"

#include "engraving/types/spatium.h"

#include "spanner.h"

namespace tes::engraving {
class LineSegment;
class Note;
class System;

//! The base of straight lines that run over a stretch of music, drawn from one point to another.
//! It holds the drawing attributes every line shares and answers where each end of the line lies.
class SLine : public Spanner
{
public:
    SLine(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    SLine(const SLine& other);
    SLine& operator=(const SLine&) = delete;

    //! A new, empty segment of the concrete line's segment type for the system. Every concrete
    //! line gives its own; the base makes none.
    virtual LineSegment* createLineSegment(System* parent);
    //! The position of the start (Grip::START) or end (Grip::END) of the line in the coordinate
    //! space of *system, which is set to the system holding that position when one is found.
    virtual orva::PointF linePos(Grip grip, System** system) const;

    //! Undoable moves of the start or the end by a time difference.
    void undoMoveStart(const Fraction& diff);
    void undoMoveEnd(const Fraction& diff);
    //! A fixed horizontal length for a line outside any system (palette).
    void setLen(double l);
    //! The end note for a note-anchored line when only the start note is known; null when the
    //! score has no following chord.
    static Note* guessFinalNote(Note* startNote);

    // Drawing attributes
    Spatium lineWidth() const { return m_lineWidth; }
    void setLineWidth(const Spatium& v) { m_lineWidth = v; }
    orva::Color lineColor() const { return m_lineColor; }
    void setLineColor(const orva::Color& v) { m_lineColor = v; }
    LineType lineStyle() const { return m_lineStyle; }
    void setLineStyle(LineType v) { m_lineStyle = v; }
    double dashLineLen() const { return m_dashLineLen; }
    void setDashLineLen(double v) { m_dashLineLen = v; }
    double dashGapLen() const { return m_dashGapLen; }
    void setDashGapLen(double v) { m_dashGapLen = v; }
    bool diagonal() const { return m_diagonal; }
    void setDiagonal(bool v) { m_diagonal = v; }
    //! The line width in the score's units.
    double absoluteLineWidth() const { return absoluteFromSpatium(m_lineWidth); }

    bool allowTimeAnchor() const override { return true; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    Spatium m_lineWidth = Spatium(0.15);
    orva::Color m_lineColor;
    LineType m_lineStyle = LineType::SOLID;
    double m_dashLineLen = 5.0;
    double m_dashGapLen = 5.0;
    bool m_diagonal = false;
};
}
