#pragma once

#include <vector>

#include "measurebase.h"

namespace tes::engraving {
class StaffLines;
class System;

//! A measure (bar): the music between two bar lines on every staff of the score.
class Measure : public MeasureBase
{
    OBJECT_ALLOCATOR(engraving, Measure)

public:
    Measure(System* parent = nullptr);
    Measure(const Measure& other);
    Measure& operator=(const Measure&) = delete;

    Measure* clone() const override;

    int no() const { return m_no; }
    void setNo(int n) { m_no = n; }
    const Fraction& timesig() const { return m_timesig; }
    void setTimesig(const Fraction& f) { m_timesig = f; }
    Measure* mmRest() const { return m_mmRest; }
    void setMMRest(Measure* m) { m_mmRest = m; }
    int mmRestCount() const { return m_mmRestCount; }
    void setMMRestCount(int n) { m_mmRestCount = n; }
    bool isMMRest() const { return m_mmRestCount > 0; }
    const Measure* coveringMMRestOrThis() const;

    //! Per-staff data: the staff lines and whether the staff is shown.
    size_t staffCount() const { return m_staffLines.size(); }
    void setStaffCount(size_t n);
    StaffLines* staffLines(size_t staffIdx) const { return staffIdx < m_staffLines.size() ? m_staffLines[staffIdx] : nullptr; }
    bool visible(size_t staffIdx) const { return staffIdx < m_visible.size() && m_visible[staffIdx]; }
    void setStaffVisible(size_t staffIdx, bool v) { if (staffIdx < m_visible.size()) { m_visible[staffIdx] = v; } }
    bool isEmpty(size_t staffIdx) const;
    bool hasVoices(size_t staffIdx, const Fraction& stick, const Fraction& len, bool considerInvisible = false) const;
    //! The next or previous item to visit on a staff in keyboard navigation.
    EngravingItem* nextElementStaff(size_t staffIdx, EngravingItem* fromItem);
    EngravingItem* prevElementStaff(size_t staffIdx, EngravingItem* fromItem);
    ~Measure() override;

private:
    int m_no = 0;
    Fraction m_timesig = Fraction(4, 4);
    Measure* m_mmRest = nullptr;
    int m_mmRestCount = 0;
    std::vector<StaffLines*> m_staffLines;
    std::vector<bool> m_visible;
};
}
