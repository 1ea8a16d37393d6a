#pragma once

#include <vector>

#include "engravingitem.h"

namespace tes::engraving {
class Box;
class Page;

//! A system: one line of music across the page, with every staff shown on it.
class System : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, System)

public:
    explicit System(Page* parent);
    System(const System& other);
    System& operator=(const System&) = delete;

    System* clone() const override;

    //! The per-staff record of a system.
    struct SysStaff {
        orva::RectF bbox;
        bool show = true;
        double y() const { return bbox.y(); }
    };

    std::vector<SysStaff*>& staves() { return m_staves; }
    const std::vector<SysStaff*>& staves() const { return m_staves; }
    SysStaff* staff(size_t idx) const { return idx < m_staves.size() ? m_staves[idx] : nullptr; }
    SysStaff* insertStaff(size_t idx);
    bool staffVisible(size_t idx) const { return idx < m_staves.size() && m_staves[idx]->show; }
    double staffYpage(size_t staffIdx) const;
    double staffCanvasYpage(size_t staffIdx) const;
    double staffHeight(size_t staffIdx) const { return idx_ok(staffIdx) ? m_staves[staffIdx]->bbox.height() : 0.0; }
    //! The leading frame when the system starts with one.
    Box* vbox() const { return m_vbox; }
    void setVBox(Box* b) { m_vbox = b; }
    size_t lastVisibleStaff() const;
    size_t nextVisibleStaff(size_t staffIdx) const;
    //! Navigation into and out of the system's first measure.
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    ~System() override;

private:
    bool idx_ok(size_t i) const { return i < m_staves.size(); }
    std::vector<SysStaff*> m_staves;
    Box* m_vbox = nullptr;
};
}
