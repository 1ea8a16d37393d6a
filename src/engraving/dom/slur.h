#pragma once

#include "slurtie.h"

namespace tes::engraving {
class ChordRest;
class Segment;
class Slur;

//! The part of a slur on one system, with the grip and keyboard editing of slurs.
class SlurSegment : public SlurTieSegment
{
    OBJECT_ALLOCATOR(engraving, SlurSegment)

public:
    explicit SlurSegment(System* parent);
    SlurSegment(const ElementType& type, System* parent);
    SlurSegment(const SlurSegment& other);
    SlurSegment& operator=(const SlurSegment&) = delete;

    SlurSegment* clone() const override { return new SlurSegment(*this); }
    Slur* slur() const;

    bool isEdited() const;
    bool isEndPointsEdited() const;

    // Layout's corrections of the end points, added to the user's offsets of edited ends
    const orva::PointF& endPointOff1() const { return m_endPointOff1; }
    const orva::PointF& endPointOff2() const { return m_endPointOff2; }
    void setEndPointOff1(const orva::PointF& p) { m_endPointOff1 = p; }
    void setEndPointOff2(const orva::PointF& p) { m_endPointOff2 = p; }
    double extraHeight() const { return m_extraHeight; }
    void setExtraHeight(double v) { m_extraHeight = v; }

    double endWidth() const override;
    double midWidth() const override;
    double dottedWidth() const override;

    bool isEditAllowed(EditData& ed) const override;
    bool edit(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    void changeAnchor(EditData& ed, EngravingItem* element) override;
    //! The item colour rule applied to the visibility and colour the segment takes from its slur.
    orva::Color curColor(const PaintOptions& opt) const;
    using SlurTieSegment::curColor;

private:
    //! Whether the current grip may move its end by keyboard in this segment.
    bool isEditAllowedForGrip(Grip grip) const;
    //! A dragged outer end lands on the chord of the note under the pointer.
    void dragEndOntoNote(EditData& ed);

    orva::PointF m_endPointOff1;
    orva::PointF m_endPointOff2;
    double m_extraHeight = 0.0;
};

//! A slur: a curved line over or under notes that are played legato or phrased together,
//! possibly entering from or leaving towards a repeat or jump.
class Slur : public SlurTie
{
    OBJECT_ALLOCATOR(engraving, Slur)

public:
    Slur(EngravingItem* parent = nullptr, ElementType type = ElementType::SLUR);
    Slur(const Slur& other);
    Slur& operator=(const Slur&) = delete;

    Slur* clone() const override;
    void setTrack(track_idx_t track) override;
    SlurTieSegment* newSlurTieSegment(System* parent) const override;
    double scalingFactor() const override;

    PartialSpannerDirection partialSpannerDirection() const { return m_partialSpannerDirection; }
    void setPartialSpannerDirection(PartialSpannerDirection d) { m_partialSpannerDirection = d; }
    bool isIncoming() const;
    bool isOutgoing() const;
    void setIncoming(bool v);
    void setOutgoing(bool v);
    void undoSetIncoming(bool v);
    void undoSetOutgoing(bool v);
    //! The direction after setting or clearing incoming, unstored; setting clears the first
    //! segment's start offset.
    PartialSpannerDirection calcIncomingDirection(bool incoming);
    PartialSpannerDirection calcOutgoingDirection(bool outgoing);

    // Stem-side flags written by layout
    bool isStartOnStemSide() const { return m_startOnStemSide; }
    void setStartOnStemSide(bool v) { m_startOnStemSide = v; }
    bool isEndOnStemSide() const { return m_endOnStemSide; }
    void setEndOnStemSide(bool v) { m_endOnStemSide = v; }

    bool isCrossStaff() const;
    bool hasCrossBeams() const;
    //! Moves the ends of the slur and of each linked copy to the linked copies of the two
    //! chord-rests, as one undoable change.
    void undoChangeStartEndElements(ChordRest* start, ChordRest* end);

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    SlurSegment* firstSlurSegment() const;
    SlurSegment* lastSlurSegment() const;
    ChordRest* startChordRest() const;
    ChordRest* endChordRest() const;

    PartialSpannerDirection m_partialSpannerDirection = PartialSpannerDirection::NONE;
    bool m_startOnStemSide = false;
    bool m_endOnStemSide = false;
};

//! The first chord or rest in the segment or the following chord-rest segments of its measure,
//! searching the tracks from firstTrack towards endTrack (excluded); null when none is found.
ChordRest* searchCR(Segment* segment, track_idx_t firstTrack, track_idx_t endTrack);
}
