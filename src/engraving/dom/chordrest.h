#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "durationelement.h"
#include "durationtype.h"
#include "elementlist.h"
#include "segmenttype.h"

namespace tes::engraving {
class Beam;
class BeamBase;
class BeamSegment;
class Lyrics;
class Segment;
class Slur;
class TabDurationSymbol;

//! Whether a value crosses the bar line and which part of it this chord-rest shows.
enum class CrossMeasure : int8_t {
    UNKNOWN = -1,
    NONE = 0,
    FIRST = 1,
    SECOND = 2,
};

//! What a voice holds at one moment: a chord or a rest, with its duration, beaming and lyrics.
class ChordRest : public DurationElement
{
public:
    //! The item's layout results plus the stem direction layout chose.
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        bool up = true;
        // Chord layout: how far the chord-rest reaches left and right of its reference point
        double leftSpace() const { return m_leftSpace; }
        void setLeftSpace(double v) { m_leftSpace = std::isfinite(v) ? v : 0.0; }
        double rightSpace() const { return m_rightSpace; }
        void setRightSpace(double v) { m_rightSpace = std::isfinite(v) ? v : 0.0; }

    private:
        double m_leftSpace = 0.0;
        double m_rightSpace = 0.0;
    };

    ChordRest(const ElementType& type, Segment* parent);
    ChordRest(const ChordRest& other, bool link = false);
    ChordRest& operator=(const ChordRest&) = delete;
    ~ChordRest() override;

    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    bool placeMultiple() const override { return true; }
    int subtype() const override { return -1; }
    bool allowTimeAnchor() const override { return false; }

    virtual Measure* measure() const;
    virtual Segment* segment() const;
    virtual double upPos() const = 0;
    virtual double downPos() const = 0;
    virtual double rightEdge() const = 0;
    //! Stem direction is layout's choice; the base has none to compute.
    virtual void computeUp();
    virtual void removeMarkings(bool keepTremolo = false);
    virtual double intrinsicMag() const = 0;

    // Children
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void processSiblings(const std::function<void(EngravingItem*)>& func);
    void setTrack(track_idx_t val) override;
    void setScore(Score* s) override;
    void localSpatiumChanged(double oldValue, double newValue) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    void undoUnlink() override;

    const ElementList& el() const { return m_el; }
    ElementList& el() { return m_el; }
    const std::vector<Lyrics*>& lyrics() const { return m_lyrics; }
    std::vector<Lyrics*>& lyrics() { return m_lyrics; }
    //! The first lyric of the verse (of that placement); null when there is none.
    Lyrics* lyrics(int verse) const;
    Lyrics* lyrics(int verse, PlacementV placement) const;
    //! The highest verse number among the lyrics of the placement; -1 when there is none.
    int lastVerse(PlacementV placement) const;
    TabDurationSymbol* tabDur() const { return m_tabDur; }
    void setTabDur(TabDurationSymbol* t) { m_tabDur = t; }

    // Beams
    //! The beam the chord-rest belongs to; null when not beamed (not owned) or when its
    //! measure is stemless on this staff.
    Beam* beam() const;
    void setBeam(Beam* b) { m_beam = b; }
    BeamSegment* beamlet() const { return m_beamlet; }
    void setBeamlet(BeamSegment* s) { m_beamlet = s; }
    BeamMode beamMode() const { return m_beamMode; }
    void setBeamMode(BeamMode m) { m_beamMode = m; }
    //! Leaves the beam; a beam left empty is removed from the score.
    void removeDeleteBeam(bool beamed);
    void replaceBeam(Beam* newBeam);

    // Durations
    const TDuration& durationType() const { return m_durationType; }
    //! The written value drawn: the first part of a value crossing the bar line, or the value.
    TDuration actualDurationType() const;
    void setDurationType(DurationType t);
    void setDurationType(const TDuration& v);
    void setDurationType(const Fraction& ticks);
    CrossMeasure crossMeasure() const { return m_crossMeasure; }
    void setCrossMeasure(CrossMeasure v) { m_crossMeasure = v; }
    const TDuration& crossMeasureDurationType() const { return m_crossMeasureDurationType; }
    void setCrossMeasureDurationType(const TDuration& v) { m_crossMeasureDurationType = v; }
    //! The dots drawn: those of the first part of a crossing value, none for its second part.
    int dots() const;

    bool isSmall() const { return m_isSmall; }
    void setSmall(bool v) { m_isSmall = v; }
    bool isMelismaEnd() const { return m_melismaEnd; }
    void setMelismaEnd(bool v) { m_melismaEnd = v; }

    //! The spoken duration: tuplet word, dots word and value name.
    orva::String durationUserName() const;

    // Drops: what a palette or score item dropped on the chord-rest turns into
    bool acceptDrop(EditData& data) const override;
    //! The item that ends up in the score, or null when the dropped item was consumed or deleted.
    EngravingItem* drop(EditData& data) override;

    // Navigation and screen-reader texts
    //! Steps into articulations and lyrics first, then on along the staff.
    EngravingItem* nextElement() override;
    EngravingItem* prevElement() override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    //! Within the chord-rest: articulations, then each lyric followed by its separator line.
    EngravingItem* nextArticulationOrLyric(EngravingItem* e);
    EngravingItem* prevArticulationOrLyric(EngravingItem* e);
    //! The last item a backward step meets before leaving the chord-rest's segment.
    virtual EngravingItem* lastElementBeforeSegment();
    //! Lyrics, annotations and the spanners starting or ending here.
    orva::String accessibleExtraInfo() const override;
    //! The score selection's item a navigation step starts from; null without a selection.
    EngravingItem* navigationStart(bool forward) const;

    // Staff move
    int staffMove() const { return m_staffMove; }
    void setStaffMove(int v) { m_staffMove = v; }
    int storedStaffMove() const { return m_storedStaffMove; }
    staff_idx_t vStaffIdx() const override;
    //! Parks a move to a staff it may not reach, and restores a parked one that became valid.
    void checkStaffMoveValidity();

    // Grace queries (only a chord can be a grace note)
    bool isGrace() const;
    bool isGraceBefore() const;
    bool isGraceAfter() const;

    // Time and neighbourhood
    bool isBefore(const EngravingItem* other) const override;
    EngravingItem* hasBreathMark() const;
    Segment* nextSegmentAfterCR(SegmentType types) const;
    bool hasFollowingJumpItem() const;
    bool hasPrecedingJumpItem() const;
    void undoAddAnnotation(EngravingItem* a);
    //! The slur from this chord-rest to the second one (by default the next on the track):
    //! the first with an automatic direction, else the last found; null when none.
    Slur* slur(const ChordRest* secondChordRest = nullptr) const;

    // Properties
    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid propertyId) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

    // Cross-staff beams
    //! Whether the staff move puts the chord-rest at or below the staff the beam lies on.
    bool isBelowCrossBeam(const BeamBase* beam) const;

private:
    std::vector<Lyrics*> m_lyrics;
    TabDurationSymbol* m_tabDur = nullptr;
    Beam* m_beam = nullptr;
    BeamSegment* m_beamlet = nullptr;
    BeamMode m_beamMode = BeamMode::AUTO;
    bool m_isSmall = false;
    bool m_melismaEnd = false;
    CrossMeasure m_crossMeasure = CrossMeasure::UNKNOWN;
    TDuration m_crossMeasureDurationType;
    ElementList m_el;
    TDuration m_durationType;
    int m_staffMove = 0;
    int m_storedStaffMove = 0;
};
}
