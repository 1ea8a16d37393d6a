#pragma once

#include <vector>

#include "global/types/geometry.h"

#include "engraving/infrastructure/shape.h"

#include "editdata.h"
#include "engravingitem.h"

namespace tes::engraving {
// Beam layout data lists chord-rests
class ChordRest;
class StaffType;

//! One drawn beam stripe of a beam or a two-chord tremolo.
class BeamSegment
{
    OBJECT_ALLOCATOR(engraving, BeamSegment)

public:
    explicit BeamSegment(EngravingItem* parentElement);

    orva::LineF line;
    int level = 0;
    bool above = false;
    Fraction startTick = Fraction(0, 1);
    Fraction endTick = Fraction(0, 1);
    bool isBeamlet = false;
    bool isBefore = false;
    EngravingItem* parentElement = nullptr;

    //! Rectangles along the stripe, about one spatium wide each when it slants.
    Shape shape() const;
};

//! The part shared by beams and two-chord tremolo strokes: thick lines drawn between two or more
//! stems.
class BeamBase : public EngravingItem
{
public:
    BeamBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    //! Copies each beam segment, the cross-staff move, the direction and the user flags.
    BeamBase(const BeamBase& other);
    BeamBase& operator=(const BeamBase&) = delete;
    ~BeamBase() override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;

    // A two-chord tremolo lies on one staff and keeps its own direction: these answer for it.
    virtual int maxCRMove() const { return 0; }
    virtual int minCRMove() const { return 0; }
    virtual void setDirection(DirectionV d) { m_direction = d; }
    //! Deletes every beam segment.
    virtual void clearBeamSegments();

    DirectionV direction() const { return m_direction; }
    bool up() const { return m_up; }
    void setUp(bool v) { m_up = v; }
    //! Whether the user placed the beam of the current direction by hand.
    bool userModified() const { return m_userModified[directionIdx()]; }
    void setUserModified(bool v) { m_userModified[directionIdx()] = v; }
    int crossStaffMove() const { return m_crossStaffMove; }
    void setCrossStaffMove(int v) { m_crossStaffMove = v; }
    //! Rounded towards plus infinity: the middle of the chord-rests' staff moves.
    int defaultCrossStaffIdx() const;
    //! The staff move, relative to the beam's staff, of the staff the beam lies on.
    int crossStaffIdx() const { return defaultCrossStaffIdx() + m_crossStaffMove; }
    bool acceptCrossStaffMove(int move) const;

    // Layout data shared by beams and two-chord tremolos
    //! Which end of a chord-rest's stem a beam anchor is taken at.
    enum class ChordBeamAnchorType : uint8_t {
        Start = 0,
        End = 1,
        Middle = 2,
    };
    //! A note's staff line and vertical staff index; ordered by staff, then line.
    struct NotePosition {
        int line = 0;
        int staff = 0;
        bool operator<(const NotePosition& o) const { return staff != o.staff ? staff < o.staff : line < o.line; }
        // Comparisons the slant rules use: higher on the page compares smaller
        bool operator>(const NotePosition& o) const { return o < *this; }
        bool operator==(const NotePosition& o) const { return line == o.line && staff == o.staff; }
        bool operator!=(const NotePosition& o) const { return !(*this == o); }
    };
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! 1 beam, 2 two-chord tremolo.
        int beamType = 1;
        const BeamBase* beam = nullptr;
        const BeamBase* trem = nullptr;
        bool up = true;
        Fraction tick = Fraction(0, 1);
        double spatium = 0.0;
        bool isGrace = false;
        int beamSpacing = 3;
        double beamDist = 0.0;
        double beamWidth = 0.0;
        const StaffType* tab = nullptr;
        bool isBesideTabStaff = false;
        orva::PointF startAnchor;
        orva::PointF endAnchor;
        double slope = 0.0;
        int crossStaffBeamPos = 0;
        std::vector<ChordRest*> elements;
        std::vector<NotePosition> notes;
        // The chord-rests that limit a beam between two staves from above and below, when known
        const ChordRest* limitingChordAbove = nullptr;
        const ChordRest* limitingChordBelow = nullptr;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    const std::vector<BeamSegment*>& beamSegments() const { return m_beamSegments; }
    std::vector<BeamSegment*>& beamSegments() { return m_beamSegments; }
    const orva::PointF& startAnchor() const { return m_startAnchor; }
    orva::PointF& startAnchor() { return m_startAnchor; }
    void setStartAnchor(const orva::PointF& p) { m_startAnchor = p; }
    const orva::PointF& endAnchor() const { return m_endAnchor; }
    orva::PointF& endAnchor() { return m_endAnchor; }
    void setEndAnchor(const orva::PointF& p) { m_endAnchor = p; }

protected:
    //! 1 for a beam forced up, 0 otherwise.
    int directionIdx() const { return m_direction == DirectionV::UP ? 1 : 0; }

    int m_crossStaffMove = 0;
    std::vector<BeamSegment*> m_beamSegments;
    orva::PointF m_startAnchor;
    orva::PointF m_endAnchor;
    bool m_up = true;
    bool m_userModified[2] = { false, false };
    DirectionV m_direction = DirectionV::AUTO;
};
}
