#pragma once

#include <optional>
#include <set>

#include "sline.h"
// Segments of the bend
#include "draw/types/painterpath.h"
#include "linesegment.h"

namespace tes::engraving {
class WhammyBar;
class GuitarBendHold;
class GuitarBendText;
class Note;
class Staff;
class WhammyBar;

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
        //! The accumulated amounts of all dives of the tablature dive sequence this one belongs to.
        std::set<int> diveLevels;
        //! The sequence is drawn above the staff rather than on it.
        bool diveAboveStaff = false;
        bool extra = false;
    };

    //! The amount that marks a slack dive, less the total of the chain before it.
    static constexpr int kSlackBendAmount = -33;

    explicit GuitarBend(EngravingItem* parent);
    GuitarBend(const GuitarBend& other);
    GuitarBend& operator=(const GuitarBend&) = delete;

    ~GuitarBend() override;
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
    //! The whammy-bar line on this staff (or a linked one) that covers the tick range; null when none.
    WhammyBar* findOverlappingWhammyBar(const Fraction& startTick, const Fraction& endTick) const;
    Note* startNoteOfChain() const;
    int totBendAmountIncludingPrecedingBends() const;
    bool isFullRelease() const;
    bool isFullReleaseDive() const;
    //! A pre-bend whose end note lies below the top string of its chord: drawn angled.
    bool angledPreBend() const;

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

    // Hold line, following pre-bends and amount edits
public:
    //! The pre-bend or pre-dive that continues this bend in the next chord; null when none.
    GuitarBend* findFollowingPreBendOrDive() const;
    //! Creates, moves or deletes the dashed hold line after the bend (called before layout).
    void updateHoldLine();
    //! Undoable: sets the amount (-33 makes a dive slack), re-pitching the end note as needed.
    void changeBendAmount(int bendAmount, int bendAmount2 = 0);
    //! Undoable: the end note (and the notes tied from it) to the pitch, a quarter tone off.
    void setEndNotePitch(int pitch, int quarterOff);
    //! The bend colour: critical when invalid, warning when borderline (not in print).
    using EngravingItem::curColor;
    orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const override;

private:
    // The previous chord's bend that this pre-bend or pre-dive continues.
    GuitarBend* findPrecedingInPreviousChord() const;
    // Where the hold line ends: after the ties, over following bends of the other kind.
    Note* holdLineEndNote(Note* start) const;

    // Notes made and fretted for the add command
public:
    //! A note for a bend to end on in the next chord or rest of the note's track, a step above
    //! the note for BEND and below it otherwise; null when there is no chord or rest to take it.
    static Note* createEndNote(Note* note, GuitarBendType type);
    //! Undoable: an open start string moves up a string and the end note joins the start's string.
    static void fixNotesFrettingForStandardBend(Note* start, Note* end);
    //! Undoable: the grace note goes on the main note's string, both a string up when it would
    //! need an open or missing fret.
    static void fixNotesFrettingForGraceBend(Note* grace, Note* main);

    // Staff-type changes (editing/editstaff.cpp)
public:
    //! A staff that leaves tablature shows the start and end notes of its bends.
    static void adaptBendsFromTabToStandardStaff(const Staff* staff);

    // Reading: a stored hold line replaces the one the bend has
public:
    //! Takes ownership and parents the line to the bend; the previous hold line is deleted.
    void setHoldLine(GuitarBendHold* hold);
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
    ~GuitarBendSegment() override;

    GuitarBendSegment* clone() const override { return new GuitarBendSegment(*this); }
    void scanElements(std::function<void(EngravingItem*)> func) override;
    EngravingObject* propertyDelegate(Pid id) override;
    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void reset() override;
    void startDragGrip(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    std::vector<orva::LineF> gripAnchorLines(Grip) const override { return {}; }
    int gripsCount() const override;
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;
    using EngravingItem::curColor;
    orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const override;
    bool isUserModified() const override;
    double lineWidth() const;
    GuitarBendText* text() const { return m_text; }
    GuitarBend* guitarBend() const { return static_cast<GuitarBend*>(spanner()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }

    const orva::PointF& vertexPointOff() const { return m_vertexPointOff; }
    void setVertexPointOff(const orva::PointF& p) { m_vertexPointOff = p; }

private:
    orva::PointF m_vertexPointOff;
    GuitarBendText* m_text = nullptr;
};

// The dashed line that holds a bent pitch after the bend, until the pitch is left. Generated
// by its bend, never written or undone on its own.
class GuitarBendHold : public SLine
{
    OBJECT_ALLOCATOR(engraving, GuitarBendHold)

public:
    explicit GuitarBendHold(GuitarBend* parent);
    GuitarBendHold(const GuitarBendHold& other);
    GuitarBendHold& operator=(const GuitarBendHold&) = delete;

    GuitarBendHold* clone() const override { return new GuitarBendHold(*this); }
    PropertyValue propertyDefault(Pid id) const override;
    LineSegment* createLineSegment(System* parent) override;
    bool allowTimeAnchor() const override { return false; }
    Note* startNote() const;
    Note* endNote() const;
    //! In millimetres: the tablature width of the parent's kind (dive or bend).
    double lineWidth() const;
};

class GuitarBendHoldSegment : public LineSegment
{
    OBJECT_ALLOCATOR(engraving, GuitarBendHoldSegment)

public:
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        std::vector<orva::LineF> lines;
        // Vibrato strokes drawn in a row in place of the line (empty for a plain line)
        SymIdList symbols;
    };

    GuitarBendHoldSegment(GuitarBendHold* sp, System* parent);
    GuitarBendHoldSegment(const GuitarBendHoldSegment& other) = default;
    GuitarBendHoldSegment& operator=(const GuitarBendHoldSegment&) = delete;

    GuitarBendHoldSegment* clone() const override { return new GuitarBendHoldSegment(*this); }
    void dragGrip(EditData& ed) override;
    std::vector<orva::LineF> gripAnchorLines(Grip) const override { return {}; }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }

    GuitarBendHold* guitarBendHold() const { return static_cast<GuitarBendHold*>(spanner()); }
    double startOffset() const { return m_startOffset; }
    void setStartOffset(double v) { m_startOffset = v; }
    GuitarBendSegment* bendSegment() const { return m_bendSegment; }
    void setBendSegment(GuitarBendSegment* s) { m_bendSegment = s; }
    GuitarBendSegment* nextBendSegment() const { return m_nextBendSegment; }
    void setNextBendSegment(GuitarBendSegment* s) { m_nextBendSegment = s; }

private:
    double m_startOffset = 3.0;
    GuitarBendSegment* m_bendSegment = nullptr;
    GuitarBendSegment* m_nextBendSegment = nullptr;
};
}
