#pragma once

#include <optional>
#include <set>

#include "sline.h"
// Segments of the bend
#include "draw/types/painterpath.h"
#include "linesegment.h"

namespace tes::engraving {
class GuitarBendHold;
class Note;
class Staff;

//! The kind of a guitar bend; 4 to 7 are whammy-bar dives.
enum class GuitarBendType : uint8_t {
    BEND = 0,
    PRE_BEND = 1,
    GRACE_NOTE_BEND = 2,
    SLIGHT_BEND = 3,
    DIVE = 4,
    PRE_DIVE = 5,
    DIP = 6,
    SCOOP = 7,
};

enum class GuitarBendShowHoldLine : uint8_t {
    AUTO = 0,
    SHOW = 1,
    HIDE = 2,
};

//! A guitar bend or whammy-bar dive between two notes (or on one), measured in quarter tones.
//! Consecutive bends form a chain whose running total gives the text and the validity.
class GuitarBend : public SLine
{
    OBJECT_ALLOCATOR(engraving, GuitarBend)

public:
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        bool up = true;
        bool inside = false;
        orva::String bendText;
        std::set<int> diveTabPositions;
        bool extra = false;
    };

    //! The amount that marks a slack dive, less the total of the chain before it.
    static constexpr int SLACK_BEND_AMOUNT = -33;

    explicit GuitarBend(EngravingItem* parent);
    GuitarBend(const GuitarBend& other);
    GuitarBend& operator=(const GuitarBend&) = delete;

    GuitarBend* clone() const override;
    bool allowTimeAnchor() const override { return false; }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }

    // Notes and chain
    //! The start or end element as a note; null (with an assertion) otherwise.
    Note* startNote() const;
    Note* endNote() const;
    GuitarBendType bendType() const { return m_bendType; }
    //! Stores the type and puts the amount and the time factors back to the type's defaults.
    void setBendType(GuitarBendType t);
    bool isDive() const { return isDiveType(m_bendType); }
    static bool isDiveType(GuitarBendType t) { return t >= GuitarBendType::DIVE; }
    static bool isNonAccumulating(GuitarBendType t);
    static bool isSingleNoteType(GuitarBendType t);
    static bool isChainStarter(GuitarBendType t) { return t == GuitarBendType::PRE_BEND || t == GuitarBendType::PRE_DIVE; }
    bool isReleaseBend() const { return m_bendAmountInQuarterTones < 0; }
    bool isSlack() const { return m_isSlack; }
    void setIsSlack(bool v) { m_isSlack = v; }

    int bendAmountInQuarterTones() const { return m_bendAmountInQuarterTones; }
    void setBendAmountInQuarterTones(int v) { m_bendAmountInQuarterTones = v; }
    DirectionV direction() const { return m_direction; }
    void setDirection(DirectionV d) { m_direction = d; }
    GuitarBendShowHoldLine showHoldLine() const { return m_showHoldLine; }
    void setShowHoldLine(GuitarBendShowHoldLine v) { m_showHoldLine = v; }
    float startTimeFactor() const { return m_startTimeFactor; }
    void setStartTimeFactor(float f) { m_startTimeFactor = f; }
    float endTimeFactor() const { return m_endTimeFactor; }
    void setEndTimeFactor(float f) { m_endTimeFactor = f; }
    const std::optional<float>& targetTimeFactor() const { return m_targetTimeFactor; }
    //! Refused with an assertion when beyond the end factor.
    void setTargetTimeFactor(float f);
    VibratoType dipVibratoType() const { return m_dipVibratoType; }
    DirectionV diveTabPos() const { return m_diveTabPos; }
    //! The dashed line holding the bent pitch after the bend; null when none is drawn.
    GuitarBendHold* holdLine() const { return m_holdLine; }
    bool isInvalid() const { return m_isInvalid; }
    bool needsWarning() const { return m_needsWarning; }

    //! The item of the other kind on the same two notes; null when there is none.
    GuitarBend* overlappingBendOrDive() const;
    GuitarBend* findPrecedingBend() const;
    Note* startNoteOfChain() const;
    int totBendAmountIncludingPrecedingBends() const;
    bool isFullRelease() const;
    bool isFullReleaseDive() const;

    void computeBendAmount();
    void computeIsInvalidOrNeedsWarning();
    void computeBendText();
    //! The line width in absolute units from the style of bends or dives on the staff kind.
    double lineWidth() const;

    //! The bend type of a palette action icon; BEND for any other icon.
    static GuitarBendType bendTypeFromActionIcon(int actionIconType);

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    //! The amount plus the preceding amounts up to and including the first chain starter.
    int chainTotal(bool includeOwn) const;

    DirectionV m_direction = DirectionV::AUTO;
    int m_bendAmountInQuarterTones = 4;
    GuitarBendShowHoldLine m_showHoldLine = GuitarBendShowHoldLine::AUTO;
    float m_startTimeFactor = 0.0f;
    float m_endTimeFactor = 1.0f;
    GuitarBendType m_bendType = GuitarBendType::BEND;
    bool m_isInvalid = false;
    bool m_needsWarning = false;
    DirectionV m_diveTabPos = DirectionV::AUTO;
    VibratoType m_dipVibratoType = VibratoType::NONE;
    bool m_isSlack = false;
    std::optional<float> m_targetTimeFactor;
    GuitarBendHold* m_holdLine = nullptr;

    // Segments of the bend, laid out per system
public:
    LineSegment* createLineSegment(System* parent) override;

    // Staff-type changes (editing/editstaff.cpp)
public:
    //! A staff that leaves tablature shows the start and end notes of its bends.
    static void adaptBendsFromTabToStandardStaff(const Staff* staff);
};

// The bend's piece on one system: a two-stroke or curved line through a vertex
class GuitarBendSegment : public LineSegment
{
    OBJECT_ALLOCATOR(engraving, GuitarBendSegment)

public:
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! The vertex of the curve, relative to the segment (the user's offset comes on top).
        orva::PointF vertexPoint;
        orva::draw::PainterPath path;
        //! The filled arrow head of a tablature bend.
        std::vector<orva::PointF> arrow;
    };

    GuitarBendSegment(GuitarBend* sp, System* parent);
    GuitarBendSegment(const GuitarBendSegment& other);
    GuitarBendSegment& operator=(const GuitarBendSegment&) = delete;

    GuitarBendSegment* clone() const override { return new GuitarBendSegment(*this); }
    GuitarBend* guitarBend() const { return static_cast<GuitarBend*>(spanner()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }

    const orva::PointF& vertexPointOff() const { return m_vertexPointOff; }
    void setVertexPointOff(const orva::PointF& p) { m_vertexPointOff = p; }

private:
    orva::PointF m_vertexPointOff;
};
}
