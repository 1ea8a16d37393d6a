#pragma once

// One column of a measure: everything that happens at one measure-relative tick
// and belongs to one kind of column (a clef, a key signature, a bar line, the
// chords and rests), with one slot per track.

#include <vector>

#include "segmenttype.h"

#include "engravingitem.h"

namespace tes::engraving {
class Spanner;
class ChordRest;
class Chord;
class Measure;
class System;

//! All that happens at one moment of a measure on every staff (chords and rests, clefs, bar lines
//! and so on).
class Segment : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Segment)

public:
    Segment(Measure* parent = nullptr);
    Segment(Measure* parent, SegmentType type, const Fraction& t);
    Segment(const Segment& other);
    Segment& operator=(const Segment&) = delete;
    ~Segment() override;

    Segment* clone() const override;

    //! Sizes the track slots and the staff shapes to the score.
    void init();
    void setScore(Score* s) override;

    Measure* measure() const;
    System* system() const;

    SegmentType segmentType() const { return m_segmentType; }
    void setSegmentType(SegmentType t) { m_segmentType = t; }
    using EngravingObject::isType;
    bool isType(SegmentType t) const { return hasAny(m_segmentType, t); }
    bool isChordRestType() const { return m_segmentType == SegmentType::ChordRest; }
    // Layout: exactly this one kind of segment
    bool isJustType(SegmentType t) const { return m_segmentType == t; }
    bool isEndBarLineType() const { return m_segmentType == SegmentType::EndBarLine; }
    bool isTimeTickType() const { return m_segmentType == SegmentType::TimeTick; }
    bool notChordRestType() const { return m_segmentType != SegmentType::ChordRest; }
    //! The user name of a single kind; "??" for a combination of kinds.
    static const char* subTypeName(SegmentType t);
    const char* subTypeName() const { return subTypeName(m_segmentType); }
    //! The kind of segment that holds an item type; Invalid when none does.
    static SegmentType segmentType(ElementType type);

    //! The tick relative to the measure.
    Fraction rtick() const override { return m_tick; }
    void setRtick(const Fraction& t) { m_tick = t; }
    Fraction tick() const override;
    const Fraction& ticks() const { return m_ticks; }
    void setTicks(const Fraction& t) { m_ticks = t; }

    Spatium extraLeadingSpace() const { return m_extraLeadingSpace; }
    void setExtraLeadingSpace(Spatium v) { m_extraLeadingSpace = v; }
    double stretch() const { return m_stretch; }
    void setStretch(double v) { m_stretch = v; }
    double width() const { return m_width; }
    void setWidth(double v) { m_width = v; }
    double spacing() const { return m_spacing; }
    void setSpacing(double v) { m_spacing = v; }

    // Flags
    bool enabled() const { return flag(ElementFlag::ENABLED); }
    void setEnabled(bool v) { setFlag(ElementFlag::ENABLED, v); }
    bool header() const { return flag(ElementFlag::HEADER); }
    void setHeader(bool v) { setFlag(ElementFlag::HEADER, v); }
    bool trailer() const { return flag(ElementFlag::TRAILER); }
    void setTrailer(bool v) { setFlag(ElementFlag::TRAILER, v); }
    bool empty() const { return flag(ElementFlag::EMPTY); }
    bool endOfMeasureChange() const { return flag(ElementFlag::END_OF_MEASURE_CHANGE); }
    void setEndOfMeasureChange(bool v) { setFlag(ElementFlag::END_OF_MEASURE_CHANGE, v); }
    //! Enabled, shown and not a time tick.
    bool isActive() const { return enabled() && visible() && !isTimeTickType(); }

    // The list links of the measure's segment list (not owned)
    Segment* next() const { return m_next; }
    Segment* prev() const { return m_prev; }
    void setNext(Segment* s) { m_next = s; }
    void setPrev(Segment* s) { m_prev = s; }

    // Track slots (owned). Every access checks the track: a track outside the
    // slots reads null and stores nothing.
    const std::vector<EngravingItem*>& elist() const { return m_elist; }
    EngravingItem* element(track_idx_t track) const { return track < m_elist.size() ? m_elist[track] : nullptr; }
    ChordRest* cr(track_idx_t track) const;
    void setElement(track_idx_t track, EngravingItem* e);
    //! Takes a chord-rest out of its beam and its tuplet; the slot keeps it.
    void removeElement(track_idx_t track);
    void checkEmpty();
    bool hasElements() const;
    bool hasElements(staff_idx_t staffIdx) const;
    bool hasElements(track_idx_t minTrack, track_idx_t maxTrack) const;

    // Annotations (owned), in insertion order
    const std::vector<EngravingItem*>& annotations() const { return m_annotations; }
    EngravingItem* findAnnotation(ElementType type, track_idx_t minTrack, track_idx_t maxTrack) const;
    std::vector<EngravingItem*> findAnnotations(ElementType type, track_idx_t minTrack, track_idx_t maxTrack) const;
    bool hasAnnotationOrElement(ElementType type, track_idx_t minTrack, track_idx_t maxTrack) const;
    void removeAnnotation(EngravingItem* e);
    void clearAnnotations() { m_annotations.clear(); }

    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;

    // Staves
    void insertStaff(staff_idx_t staffIdx);
    void removeStaff(staff_idx_t staffIdx);
    void fixStaffIdx();
    //! dst[i] is the old index of the staff that comes at position i.
    void sortStaves(std::vector<staff_idx_t>& dst);
    void swapElements(track_idx_t i1, track_idx_t i2);

    // Items drawn in front of the column per track (grace notes; not owned)
    std::vector<EngravingItem*>& preAppendedItems() { return m_preAppendedItems; }

    // Shapes, one per staff
    const std::vector<Shape>& shapes() const { return m_shapes; }
    std::vector<Shape>& shapes() { return m_shapes; }
    const Shape& staffShape(staff_idx_t staffIdx) const;
    Shape& staffShape(staff_idx_t staffIdx);

    // Shapes for spacing and collisions, rebuilt in place by layout
    //! Rebuilds every staff's shape; the segment is visible afterwards exactly
    //! when a shown staff holds one of its items.
    void createShapes();
    void createShape(staff_idx_t staffIdx);
    //! Adds the chord's articulations (and a tapping's half slurs, an ornament's cue notes) to the shape.
    void addArticulationsToShape(const Chord* chord, Shape& shape) const;
    //! The reach right and left of the origin over the staves, at least 0.
    double minRight() const;
    double minLeft() const;
    bool allElementsInvisible() const;
    bool hasTimeSigAboveStaves() const;
    bool hasTimeSigAcrossStaves() const;
    bool makeSpaceForTimeSigAboveStaves() const;
    bool isTupletSubdivisionOnStaff(staff_idx_t staffIdx) const;
    bool isInsideTupletOnStaff(staff_idx_t staffIdx) const;
    bool splitsTuplet() const;
    double widthInStaff(staff_idx_t staffIdx, SegmentType nextSegType = SegmentType::ChordRest) const;
    Fraction ticksInStaff(staff_idx_t staffIdx) const;
    Fraction shortestChordRest() const;
    //! Whether a chord of this column shows an accidental that layout places.
    bool hasAccidentals() const;

    // Positions
    double x() const override;
    double xPosInSystemCoords() const;
    void setXPosInSystemCoords(double x);

    // Navigation (within the measure)
    Segment* next(SegmentType types) const;
    Segment* prev(SegmentType types) const;
    Segment* nextInStaff(staff_idx_t staffIdx, SegmentType types = SegmentType::ChordRest) const;
    Segment* nextEnabled() const;
    Segment* prevEnabled() const;
    Segment* nextActive() const;
    Segment* prevActive() const;
    Segment* prevWithElementsOnTrack(track_idx_t track, SegmentType types = SegmentType::ChordRest) const;

    // Navigation (across measures)
    Segment* next1() const;
    Segment* next1MM() const;
    Segment* next1(SegmentType types) const;
    Segment* next1MM(SegmentType types) const;
    Segment* next1enabled() const;
    Segment* next1MMenabled() const;
    Segment* next1WithElemsOnStaff(staff_idx_t staffIdx, SegmentType types = SegmentType::ChordRest) const;
    Segment* next1WithElemsOnTrack(track_idx_t track, SegmentType types = SegmentType::ChordRest) const;
    Segment* prev1() const;
    Segment* prev1MM() const;
    Segment* prev1(SegmentType types) const;
    Segment* prev1MM(SegmentType types) const;
    Segment* prev1enabled() const;
    // How far the staff's outline reaches between the previous enabled segment and this one
    double elementsTopOffsetFromSkyline(staff_idx_t staffIdx) const;
    double elementsBottomOffsetFromSkyline(staff_idx_t staffIdx) const;
    Segment* prev1MMenabled() const;
    Segment* prev1WithElemsOnStaff(staff_idx_t staffIdx, SegmentType types = SegmentType::ChordRest) const;
    Segment* prev1WithElemsOnTrack(track_idx_t track, SegmentType types = SegmentType::ChordRest) const;

    //! The next chord-rest segment with an item on the track (or, with
    //! sameStaff, on its staff); nidx accepts any chord-rest segment.
    Segment* nextCR(track_idx_t track = orva::nidx, bool sameStaff = false) const;
    //! The chord or rest on the track, from this segment on (this one included).
    ChordRest* nextChordRest(track_idx_t track, bool backwards = false, bool stopAtMeasureBoundary = false) const;

    //! Whether this segment must come before the other at one tick of a measure.
    bool goesBefore(const Segment* nsg) const;
    bool operator<(const Segment& s) const;
    bool operator>(const Segment& s) const;

    //! Keyboard navigation on one staff.
    EngravingItem* nextElement(size_t staffIdx);
    EngravingItem* prevElement(size_t staffIdx);
    EngravingItem* firstElementForNavigation(size_t staffIdx) const;
    EngravingItem* lastElementForNavigation(size_t staffIdx) const;
    //! The first filled slot of the staff, whatever the kind of segment.
    EngravingItem* firstElement(staff_idx_t staffIdx) const;
    EngravingItem* firstElementOfSegment(staff_idx_t staffIdx) const;
    EngravingItem* lastElementOfSegment(staff_idx_t staffIdx) const;
    //! The item that keyboard navigation lands on in this segment for the staff.
    EngravingItem* getElement(staff_idx_t staffIdx) const { return firstElementForNavigation(staffIdx); }
    //! The first item of the staff in the enabled segments after this one; at the end
    //! of the score, the first item of the next staff.
    EngravingItem* firstInNextSegments(staff_idx_t staffIdx) const;
    //! The last item of the staff in the enabled segments before this one; at the start
    //! of the score, the last item of the staff above.
    EngravingItem* lastInPrevSegments(staff_idx_t staffIdx) const;
    //! The item after or before e inside this segment on the staff.
    EngravingItem* nextElementOfSegment(EngravingItem* e, staff_idx_t staffIdx) const;
    EngravingItem* prevElementOfSegment(EngravingItem* e, staff_idx_t staffIdx) const;
    EngravingItem* firstAnnotation(staff_idx_t staffIdx) const;
    EngravingItem* lastAnnotation(staff_idx_t staffIdx) const;
    //! The first / last laid-out spanner of the score that starts at this segment on the staff
    //! (on staff 0 also one anchored to the measure); null when none.
    Spanner* firstSpanner(staff_idx_t staffIdx) const;
    Spanner* lastSpanner(staff_idx_t staffIdx) const;
    //! Whether the writer stores the spanner's start or end at this segment on the track.
    bool canWriteSpannerStartEnd(track_idx_t track, const Spanner* spanner) const;
    EngravingItem* nextAnnotation(const EngravingItem* e) const;
    EngravingItem* prevAnnotation(const EngravingItem* e) const;
    //! The screen reader's text for the column: its annotations and the spanners starting
    //! or ending here.
    orva::String accessibleExtraInfo() const override;

    void scanElements(std::function<void(EngravingItem*)> func) override;

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid) const override;

private:
    void checkElement(EngravingItem* e, track_idx_t track) const;
    bool staffShownForScan(staff_idx_t staffIdx, bool placementOverride) const;

    SegmentType m_segmentType = SegmentType::Invalid;
    Fraction m_tick = Fraction(0, 1);
    Fraction m_ticks = Fraction(0, 1);
    Spatium m_extraLeadingSpace;
    double m_stretch = 1.0;
    double m_width = 0.0;
    Segment* m_next = nullptr;
    Segment* m_prev = nullptr;
    std::vector<EngravingItem*> m_annotations;
    std::vector<EngravingItem*> m_elist;
    std::vector<EngravingItem*> m_preAppendedItems;
    std::vector<Shape> m_shapes;
    double m_spacing = 0.0;
};
}
