#include "system.h"
#include "page.h"

using namespace tes::engraving;

System::System(Page* parent)
    : EngravingItem(ElementType::SYSTEM, parent, ElementFlag::NOT_SELECTABLE)
{
}

System::System(const System& other)
    : EngravingItem(other)
{
}

System* System::clone() const
{
    return new System(*this);
}

System::~System()
{
    for (SysStaff* s : m_staves) {
        delete s;
    }
}

System::SysStaff* System::insertStaff(size_t idx)
{
    SysStaff* s = new SysStaff();
    m_staves.insert(m_staves.begin() + std::min(idx, m_staves.size()), s);
    return s;
}

double System::staffYpage(size_t staffIdx) const
{
    if (staffIdx >= m_staves.size()) {
        return pagePos().y();
    }
    return m_staves[staffIdx]->y() + y();
}

double System::staffCanvasYpage(size_t staffIdx) const
{
    const EngravingObject* p = explicitParent();
    const double pageY = (p && p->isEngravingItem()) ? static_cast<const EngravingItem*>(p)->canvasPos().y() : 0.0;
    return (staffIdx < m_staves.size() ? m_staves[staffIdx]->y() : 0.0) + y() + pageY;
}

size_t System::lastVisibleStaff() const
{
    for (size_t i = m_staves.size(); i > 0; --i) {
        if (m_staves[i - 1]->show) {
            return i - 1;
        }
    }
    return orva::nidx;
}

size_t System::nextVisibleStaff(size_t staffIdx) const
{
    for (size_t i = staffIdx + 1; i < m_staves.size(); ++i) {
        if (m_staves[i]->show) {
            return i;
        }
    }
    return orva::nidx;
}

EngravingItem* System::nextSegmentElement()
{
    return nullptr;
}

EngravingItem* System::prevSegmentElement()
{
    return nullptr;
}
