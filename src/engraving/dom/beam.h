#pragma once

#include <utility>
#include <vector>

#include "beambase.h"

namespace tes::engraving {
class Chord;
class ChordRest;
class Skyline;
class StaffType;
class System;

//! The user's vertical position of a beam in one system: start and end y per direction index.
struct BeamFragment {
    double py1[2] = { 0.0, 0.0 };
    double py2[2] = { 0.0, 0.0 };
};

//! The fragment a beam's drag and grips edit.
class BeamEditData : public ElementEditData
{
    OBJECT_ALLOCATOR(engraving, BeamEditData)

public:
    EditDataType type() override { return EditDataType::BeamEditData; }

    int editFragment = 0;
};

//! A thick line joining the stems of eighth notes and shorter values into rhythmic groups.
class Beam : public BeamBase
{
    OBJECT_ALLOCATOR(engraving, Beam)

public:
    explicit Beam(System* parent);
    Beam(const Beam& other);
    Beam& operator=(const Beam&) = delete;
    //! Releases its chord-rests and deletes its segments and fragments.
    ~Beam() override;

    Beam* clone() const override;
    //! A copy with this beam's settings and none of its chord-rests, on the track and in the
    //! score given, holding cr; this beam and its chord-rests stay as they are. The caller
    //! parents it where needed.
    Beam* cloneStartedBy(ChordRest* cr, track_idx_t track, Score* score) const;

    //! The chords and rests under the beam, in order (not owned).
    const std::vector<ChordRest*>& elements() const { return m_elements; }
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    //! Inserts in time order; a chord-rest already present is not added again.
    void addChordRest(ChordRest* cr);
    void removeChordRest(ChordRest* cr);
    //! Puts the chord-rests back in time order (equal ticks keep their order: grace notes of
    //! one chord share its tick). Chords moved by an edit after they joined may need it.
    void sortElementsByTick();

    Fraction tick() const override;
    Fraction rtick() const override;
    //! The sum of the actual lengths of the chord-rests.
    Fraction ticks() const;
    bool hasAllRests() const;
    ChordRest* findChordWithCustomStemDirection() const;

    // Layout state
    bool isGrace() const { return m_isGrace; }
    void setIsGrace(bool v) { m_isGrace = v; }
    bool cross() const { return m_cross; }
    void setCross(bool v) { m_cross = v; }
    bool fullCross() const { return m_fullCross; }
    void setFullCross(bool v) { m_fullCross = v; }
    double growLeft() const { return m_growLeft; }
    void setGrowLeft(double v) { m_growLeft = v; }
    double growRight() const { return m_growRight; }
    void setGrowRight(double v) { m_growRight = v; }
    double beamDist() const { return m_beamDist; }
    void setBeamDist(double v) { m_beamDist = v; }
    int beamSpacing() const { return m_beamSpacing; }
    void setBeamSpacing(int v) { m_beamSpacing = v; }
    double beamWidth() const { return m_beamWidth; }
    void setBeamWidth(double v) { m_beamWidth = v; }
    bool isBesideTabStaff() const { return m_isBesideTabStaff; }
    void setIsBesideTabStaff(bool v) { m_isBesideTabStaff = v; }
    const StaffType* tab() const { return m_tab; }
    void setTab(const StaffType* t) { m_tab = t; }
    int id() const { return m_id; }
    void setId(int v) { m_id = v; }
    int maxCRMove() const override { return m_maxMove; }
    int minCRMove() const override { return m_minMove; }
    void setMaxCRMove(int v) { m_maxMove = v; }
    void setMinCRMove(int v) { m_minMove = v; }
    double slope() const { return m_slope; }
    // Layout sets the slope of a beam it lays out flat
    void setSlope(double v) { m_slope = v; }
    //! From the anchors; 0 when they are less than half a spatium apart or the quotient is not finite.
    void computeAndSetSlope();

    const std::vector<BeamFragment*>& beamFragments() const { return m_fragments; }
    std::vector<BeamFragment*>& beamFragments() { return m_fragments; }
    //! The last fragment's position of the current direction, in spatiums.
    std::pair<double, double> beamPos() const;
    void setBeamPos(const std::pair<double, double>& bp);
    bool noSlope() const { return m_noSlope; }
    void setNoSlope(bool b);
    //! Undoable: beams drawing together (slowing down) or spreading (speeding up).
    void setAsFeathered(bool slower);

    //! Whether the second (break32) or the third and further (break64) beams break at cr.
    static void calcBeamBreaks(const ChordRest* cr, const ChordRest* prevCr, int level, bool& isBroken32,
                               bool& isBroken64);
    //! The deepest beam segment covering the chord-rest; the first one when none does.
    const BeamSegment* topLevelSegmentForElement(const ChordRest* element) const;
    static int actionIconTypeForBeamMode(BeamMode mode);
    //! Adds the first beam segment's shape when the beam is drawn and placed automatically.
    void addSkyline(Skyline& sk) const;

    void setDirection(DirectionV d) override;
    void clearBeamSegments() override;

    // Stroke heights of the two-chord tremolos inside the beam, kept by beam layout
    struct TremAnchor {
        Chord* chord1 = nullptr;
        double y1 = 0.0;
        double y2 = 0.0;
    };
    const std::vector<TremAnchor>& tremAnchors() const { return m_tremAnchors; }
    std::vector<TremAnchor>& tremAnchors() { return m_tremAnchors; }
    //! Every note of every chord as {staff line, vertical staff}, sorted; kept by beam layout.
    const std::vector<NotePosition>& notes() const { return m_notes; }
    std::vector<NotePosition>& notes() { return m_notes; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void reset() override;

    void startDrag(EditData& ed) override;
    orva::RectF drag(EditData& ed) override;
    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    void startEdit(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    int gripsCount() const override { return 3; }
    Grip initialEditModeGrip() const override { return Grip(1); }
    Grip defaultGrip() const override { return Grip(2); }
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;
    void spatiumChanged(double oldValue, double newValue) override;
    bool acceptDrop(EditData& ed) const override;
    EngravingItem* drop(EditData& ed) override;
    bool isMovable() const override { return true; }
    void triggerLayout() const override;
    void move(const orva::PointF& offset) override;

private:
    //! The fragment the edit data names, clamped to the fragments there are; null without any.
    BeamFragment* editFragment(const EditData& ed) const;
    void undoSetBeamPos(double y1, double y2);

    std::vector<ChordRest*> m_elements;
    bool m_isGrace = false;
    bool m_cross = false;
    bool m_fullCross = false;
    double m_growLeft = 1.0;
    double m_growRight = 1.0;
    double m_beamDist = 0.0;
    int m_beamSpacing = 3;
    double m_beamWidth = 0.0;
    bool m_isBesideTabStaff = false;
    const StaffType* m_tab = nullptr;
    std::vector<BeamFragment*> m_fragments;
    int m_id = 0;
    int m_minMove = 0;
    int m_maxMove = 0;
    bool m_noSlope = false;
    double m_slope = 0.0;
    // Stroke heights of the two-chord tremolos inside the beam
    std::vector<TremAnchor> m_tremAnchors;
    std::vector<NotePosition> m_notes;
};
}
