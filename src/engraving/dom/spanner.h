/*
 * Tessiva engraving library.
 */
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engravingitem.h"

namespace tes::engraving {
class Chord;
class ChordRest;
class Measure;
class Note;
class Segment;
class SpannerSegment;
class System;

//! The place of a segment in its spanner.
enum class SpannerSegmentType : uint8_t {
    SINGLE = 0, // the only segment
    BEGIN = 1,  // first of several
    MIDDLE = 2,
    END = 3,    // last of several
};

//! The base of items that run from one point of the music to another, such as slurs, hairpins and
//! lines. The segments (one per system) are kept in order; segments layout does not need at the
//! moment wait in a pool for reuse.
class Spanner : public EngravingItem
{
public:
    //! What kind of item the two ends attach to.
    enum class Anchor : uint8_t {
        SEGMENT = 0,
        MEASURE = 1,
        CHORD = 2,
        NOTE = 3,
    };

    Spanner(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    Spanner(const Spanner& other);
    Spanner& operator=(const Spanner&) = delete;
    ~Spanner() override;

    void setScore(Score* s) override;

    // Time range -----------------------------------------------------------------------------
    //! Where the spanner starts; its length runs on from there to tick2.
    Fraction tick() const override { return m_tick; }
    //! Value-compared; marks the score's spanner map for rebuilding (the map key is not moved).
    void setTick(const Fraction& t);
    const Fraction& ticks() const { return m_ticks; }
    //! A negative length is reported and stored as its absolute value.
    void setTicks(const Fraction& t);
    Fraction tick2() const { return m_tick + m_ticks; }
    //! An end before the start is reported and reverses the spanner.
    void setTick2(const Fraction& t);

    // Tracks ---------------------------------------------------------------------------------
    //! Slurs, ties, glissandos and note lines may end on another staff; only they store track2.
    bool canBeCrossStaff() const;
    //! Trills, hairpins and let-ring lines need an item in their own voice at each end.
    bool isVoiceSpecific() const;
    //! The stored end track for cross-staff-capable spanners (may be nidx), else the own track.
    track_idx_t track2() const;
    //! Ignored for spanners that cannot cross staves.
    void setTrack2(track_idx_t v);
    //! The stored end track when set, else the own track.
    track_idx_t effectiveTrack2() const;

    Anchor anchor() const { return m_anchor; }
    void setAnchor(Anchor a) { m_anchor = a; }
    bool playSpanner() const { return m_playSpanner; }
    void setPlaySpanner(bool v) { m_playSpanner = v; }
    //! A spanner whose ends no longer make a whole one (a slur cut apart): the writer leaves
    //! broken slurs and hammer-ons/pull-offs out. False unless set.
    bool broken() const { return m_broken; }
    void setBroken(bool v) { m_broken = v; }

    // End items ------------------------------------------------------------------------------
    EngravingItem* startElement() const { return m_startElement; }
    EngravingItem* endElement() const { return m_endElement; }
    //! Store the pointer and nothing else.
    void setStartElement(EngravingItem* e) { m_startElement = e; }
    virtual void setEndElement(EngravingItem* e) { m_endElement = e; }
    //! Recompute and cache the end items, keeping the chords' spanner sets right.
    virtual void computeStartElement();
    void computeEndElement();
    //! Attaches a note-anchored spanner to two notes (either may be null).
    void setNoteSpan(Note* note1, Note* note2);

    Segment* startSegment() const;
    Segment* endSegment() const;
    ChordRest* startCR();
    ChordRest* endCR();
    ChordRest* findStartCR() const;
    ChordRest* findEndCR() const;
    Chord* startChord();
    Chord* endChord();
    Chord* findStartChord() const;
    Chord* findEndChord() const;
    //! The start or end item when it is a measure, else null.
    Measure* startMeasure() const;
    Measure* endMeasure() const;
    //! The measure holding the start or end item.
    Measure* findStartMeasure() const;
    Measure* findEndMeasure() const;

    //! For linked copies of note-anchored spanners: the copy of the start (end) element in
    //! the other end's score on the matching track.
    static EngravingItem* startElementFromSpanner(Spanner* sp, EngravingItem* newEnd);
    static EngravingItem* endElementFromSpanner(Spanner* sp, EngravingItem* newStart);

    // Segments -------------------------------------------------------------------------------
    const std::vector<SpannerSegment*>& spannerSegments() const { return m_segments; }
    std::vector<SpannerSegment*>& spannerSegments() { return m_segments; }
    size_t nsegments() const { return m_segments.size(); }
    SpannerSegment* frontSegment() const { return m_segments.empty() ? nullptr : m_segments.front(); }
    SpannerSegment* backSegment() const { return m_segments.empty() ? nullptr : m_segments.back(); }
    //! The pooled segments, front (next to be reused) first.
    std::span<SpannerSegment* const> unusedSegments() const
    {
        return std::span<SpannerSegment* const>(m_unusedSegments).subspan(m_unusedHead);
    }

    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    //! Brings the list to n segments: from the pool first, then made by create for the dummy
    //! system; surplus segments go to the pool.
    void fixupSegments(size_t targetNumber, std::function<SpannerSegment* (System* parent)> createSegment);
    void pushUnusedSegment(SpannerSegment* seg);
    SpannerSegment* popUnusedSegment();
    void reuse(SpannerSegment* seg);
    //! Takes up to number segments from the pool; answers how many are still missing.
    size_t reuseSegments(size_t number);
    //! Detaches and deletes every listed and pooled segment.
    void eraseSpannerSegments();

    // Unmanaged spanners (lyrics lines) ------------------------------------------------------
    virtual void removeUnmanaged();
    virtual void insertTimeUnmanaged(const Fraction& tick, const Fraction& len);

    // Passing settings to the segments -------------------------------------------------------
    void setSelected(bool f) override;
    void setVisible(bool f) override;
    void setColor(const orva::Color& col) override;
    void setZ(int z) override;
    void setAutoplace(bool f) override;
    bool isUserModified() const override;

    bool eitherEndVisible() const;
    bool elementAppliesToTrack(const track_idx_t refTrack) const override;
    double mag() const override;
    void triggerLayout() const override;

    EngravingItem* nextSpanner(EngravingItem* e, staff_idx_t activeStaff);
    EngravingItem* prevSpanner(EngravingItem* e, staff_idx_t activeStaff);
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;

    void scanElements(std::function<void(EngravingItem*)>) override {}
    EngravingObject* propertyDelegate(Pid) override { return nullptr; }
    bool allowTimeAnchor() const override { return false; }
    bool hasVoiceAssignmentProperties() const override { return false; }
    bool canBeExcludedFromOtherParts() const override { return false; }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid propertyId) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

protected:
    virtual void doComputeStartElement();
    virtual void doComputeEndElement();

private:
    Segment* findAnchorSegment(const Fraction& t, track_idx_t track, bool isStart) const;

    EngravingItem* m_startElement = nullptr;
    EngravingItem* m_endElement = nullptr;
    bool m_playSpanner = true;
    bool m_broken = false;
    Anchor m_anchor = Anchor::SEGMENT;
    Fraction m_tick = Fraction(-1, 1);
    Fraction m_ticks = Fraction(0, 1);
    track_idx_t m_track2 = orva::nidx;
    std::vector<SpannerSegment*> m_segments;
    // First-in first-out: taken from m_unusedHead on, appended at the back. Storage is kept
    // when the pool empties, so steady layout passes allocate nothing.
    std::vector<SpannerSegment*> m_unusedSegments;
    size_t m_unusedHead = 0;
};
}
