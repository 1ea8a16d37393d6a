#pragma once

// One line of music on a page: the measures and frames laid side by side, with
// one record per staff of the score.

#include <list>
#include <vector>

#include "engravingitem.h"
#include "engraving/infrastructure/skyline.h"

namespace tes::engraving {
class Box;
class Bracket;
class ChordRest;
class InstrumentName;
class MeasureBase;
class Page;
class Spacer;
class SpannerSegment;
class StaffVisibilityIndicator;
class SystemDivider;
class SystemLock;
class SystemLockIndicator;

//! One staff in one system: its box in system coordinates and its names.
class SysStaff
{
public:
    SysStaff() = default;
    SysStaff(const SysStaff&) = delete;
    SysStaff& operator=(const SysStaff&) = delete;
    ~SysStaff();

    const orva::RectF& bbox() const { return m_bbox; }
    orva::RectF& bbox() { return m_bbox; }
    void setbbox(const orva::RectF& r) { m_bbox = r; }
    double y() const { return m_bbox.y(); }
    void setYOff(double v) { m_yOff = v; }
    //! The offset of the top staff line within the box.
    double yOffset() const { return m_yOff; }
    bool show() const { return m_show; }
    void setShow(bool v) { m_show = v; }
    double continuousDist() const { return m_continuousDist; }
    void setContinuousDist(double v) { m_continuousDist = v; }

    std::vector<InstrumentName*>& instrumentNames() { return m_instrumentNames; }
    const std::vector<InstrumentName*>& instrumentNames() const { return m_instrumentNames; }

    void saveLayout();
    void restoreLayout();

    //! The outlines of what sticks out above and below the staff.
    Skyline& skyline() { return m_skyline; }
    const Skyline& skyline() const { return m_skyline; }
    //! The lowest point of the south outline, else the saved height.
    double yBottom() const;

private:
    std::vector<InstrumentName*> m_instrumentNames;
    Skyline m_skyline;
    orva::RectF m_bbox;
    double m_yOff = 0.0;
    double m_savedTop = 0.0;
    double m_savedHeight = 0.0;
    double m_continuousDist = -1.0;
    bool m_show = true;
};

//! A system: one line of music across the page, with every staff shown on it.
class System : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, System)

public:
    explicit System(Page* parent);
    //! A copy that refers to the source's staves, brackets and indicators and
    //! owns none of them.
    System(const System& other);
    System& operator=(const System&) = delete;
    ~System() override;

    System* clone() const override;

    Page* page() const;
    void moveToPage(Page* page);

    // Measures and frames (not owned)
    const std::vector<MeasureBase*>& measures() const { return m_measures; }
    void appendMeasure(MeasureBase* mb);
    void removeMeasure(MeasureBase* mb);
    void removeLastMeasure();
    //! Releases every member and spanner segment; nothing is deleted.
    void clear();
    MeasureBase* first() const { return m_measures.empty() ? nullptr : m_measures.front(); }
    MeasureBase* last() const { return m_measures.empty() ? nullptr : m_measures.back(); }
    Measure* firstMeasure() const;
    Measure* lastMeasure() const;
    MeasureBase* nextMeasure(const MeasureBase* mb) const;
    //! The leading frame of a frame system; null otherwise.
    Box* vbox() const;
    bool pageBreak() const;
    //! The end of the last member; 0/1 for an empty system.
    Fraction endTick() const;
    ChordRest* lastChordRest(track_idx_t track) const;
    ChordRest* firstChordRest(track_idx_t track) const;
    //! Where lines open to the end of the system stop, and where lines from its head begin.
    double endingXForOpenEndedLines() const;
    double firstNoteRestSegmentX(bool leading = false) const;

    // Vertical distances from the staves' outlines
    //! From the line down to the staff's north outline; 0 in a continuous view unless
    //! partial outlines are measured.
    double topDistance(size_t staffIdx, const SkylineLine& s) const;
    //! From the staff's south outline down to the line; 0 in a continuous view as above.
    double bottomDistance(size_t staffIdx, const SkylineLine& s) const;
    double minTop() const;
    double minBottom() const;

    //! The tick a point (in system coordinates) snaps to, answered by the member under it.
    Fraction snap(const Fraction& tick, const orva::PointF& p) const;
    Fraction snapNote(const Fraction& tick, const orva::PointF& p, int staff) const;

    // Staves (owned)
    std::vector<SysStaff*>& staves() { return m_staves; }
    const std::vector<SysStaff*>& staves() const { return m_staves; }
    SysStaff* staff(size_t idx) const { return idx < m_staves.size() ? m_staves[idx] : nullptr; }
    SysStaff* insertStaff(size_t idx);
    //! Takes the record at the index out and deletes it.
    void removeStaff(size_t idx);
    void adjustStavesNumber(size_t n);
    bool staffVisible(size_t idx) const { return idx < m_staves.size() && m_staves[idx]->show(); }
    double staffYpage(size_t staffIdx) const;
    double staffCanvasYpage(size_t staffIdx) const;
    double staffHeight(size_t staffIdx) const { return staffIdx < m_staves.size() ? m_staves[staffIdx]->bbox().height() : 0.0; }

    // Visible staves (the score's staff shown and the record's show flag set)
    size_t firstVisibleStaff() const;
    size_t firstVisibleStaffFrom(size_t startStaffIdx) const;
    size_t lastVisibleStaff() const;
    size_t nextVisibleStaff(size_t staffIdx) const;
    size_t prevVisibleStaff(size_t staffIdx) const;
    // Records whose show flag is set
    size_t firstVisibleSysStaff() const;
    size_t lastVisibleSysStaff() const;
    size_t firstSysStaffOfPart(const Part* part) const;
    size_t lastSysStaffOfPart(const Part* part) const;
    size_t firstVisibleSysStaffOfPart(const Part* part) const;
    size_t lastVisibleSysStaffOfPart(const Part* part) const;
    //! The staff under a y in system coordinates; the staff count below the
    //! last staff's reach.
    size_t searchStaff(double y, size_t preferredStaff = orva::nidx, double spacingFactor = 0.5) const;

    // Spacers of the system's measures
    Spacer* upSpacer(size_t staffIdx, Spacer* prevDownSpacer) const;
    Spacer* downSpacer(size_t staffIdx) const;
    double spacerDistance(bool up) const;

    // Brackets (owned)
    const std::vector<Bracket*>& brackets() const { return m_brackets; }
    size_t getBracketsColumnsCount() const;
    // Bracket columns placed leftwards from an x, by layout
    void setBracketsXPosition(double x);

    // Dividers (not owned)
    SystemDivider* systemDividerLeft() const { return m_systemDividerLeft; }
    SystemDivider* systemDividerRight() const { return m_systemDividerRight; }

    // Spanner segments laid out here (not owned)
    std::list<SpannerSegment*>& spannerSegments() { return m_spannerSegments; }
    const std::list<SpannerSegment*>& spannerSegments() const { return m_spannerSegments; }

    // Locks
    //! Whether the first member starts a system lock.
    bool isLocked() const;
    const SystemLock* systemLock() const;

    // Indicators (owned)
    const std::vector<SystemLockIndicator*>& lockIndicators() const { return m_lockIndicators; }
    void addLockIndicator(SystemLockIndicator* sli) { m_lockIndicators.push_back(sli); }
    void deleteLockIndicators();
    StaffVisibilityIndicator* staffVisibilityIndicator() const { return m_staffVisibilityIndicator; }
    void setHasStaffVisibilityIndicator(bool has);

    // Layout values
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double v) { m_leftMargin = v; }
    bool hasFixedDownDistance() const { return m_fixedDownDistance; }
    void setFixedDownDistance(bool v) { m_fixedDownDistance = v; }
    double distance() const { return m_distance; }
    void setDistance(double v) { m_distance = v; }
    double systemHeight() const { return m_systemHeight; }
    void setSystemHeight(double v) { m_systemHeight = v; }

    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void change(EngravingItem* o, EngravingItem* n) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;

    //! Navigation into and out of the system's first measure.
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;

private:
    bool staffShown(size_t idx) const;

    SystemDivider* m_systemDividerLeft = nullptr;
    SystemDivider* m_systemDividerRight = nullptr;
    std::vector<MeasureBase*> m_measures;
    std::vector<SysStaff*> m_staves;
    std::vector<Bracket*> m_brackets;
    std::list<SpannerSegment*> m_spannerSegments;
    std::vector<SystemLockIndicator*> m_lockIndicators;
    StaffVisibilityIndicator* m_staffVisibilityIndicator = nullptr;
    double m_leftMargin = 0.0;
    bool m_fixedDownDistance = false;
    double m_distance = 0.0;
    double m_systemHeight = 0.0;
    //! A copy refers to its source's parts and must not free them.
    bool m_ownsParts = true;
};
}
