#include "measure.h"
#include "stafflines.h"

using namespace tes::engraving;

Measure::Measure(System* parent)
    : MeasureBase(ElementType::MEASURE, parent)
{
}

Measure::Measure(const Measure& other)
    : MeasureBase(other), m_no(other.m_no), m_timesig(other.m_timesig)
{
}

Measure* Measure::clone() const
{
    return new Measure(*this);
}

Measure::~Measure()
{
    // The staff lines are children of the measure and go with it.
}

void Measure::setStaffCount(size_t n)
{
    while (m_staffLines.size() < n) {
        m_staffLines.push_back(new StaffLines(this));
        m_staffLines.back()->setParent(this);
        m_visible.push_back(true);
    }
    m_visible.resize(n, true);
}

const Measure* Measure::coveringMMRestOrThis() const
{
    return m_mmRest ? m_mmRest : this;
}

bool Measure::isEmpty(size_t staffIdx) const
{
    (void)staffIdx;
    return true;
}

bool Measure::hasVoices(size_t, const Fraction&, const Fraction&, bool) const
{
    return false;
}

// The navigation order within a measure belongs to the measure's segments and
// staves; a measure without them has nothing to offer.
EngravingItem* Measure::nextElementStaff(size_t, EngravingItem*)
{
    return nullptr;
}

EngravingItem* Measure::prevElementStaff(size_t, EngravingItem*)
{
    return nullptr;
}
