// The gaps above the visible staves of a page while vertical spread hands out the page's free
// height: each gap's normalised spacing, its weight (sections, frames, brackets) and how far it
// may still grow. After the spread, every gap has its added space within its maximum.

#include "verticalgapdata.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace verticalgapdata_detail {
// Returns the style value as a bare number, whatever type it is stored as. A spatium value comes
// back as its count of spatia, not converted to millimetres.
double styleNumber(const MStyle* style, Sid sid)
{
    const PropertyValue& v = style->value(sid);
    switch (v.type()) {
    case P_TYPE::SPATIUM:
        return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE:
        return v.value<orva::Millimetre>().val();
    case P_TYPE::INT:
        return double(v.value<int>());
    default:
        return v.value<double>();
    }
}
}

VerticalGapData::VerticalGapData(const MStyle* style, bool first, System* sys, Staff* st, SysStaff* sst,
                                 Spacer* nextSpacer, double y)
    : system(sys), sysStaff(sst), staff(st), m_style(style), m_fixedHeight(first)
{
    if (first) {
        m_normalisedSpacing = style->valueMM(Sid::staffUpperBorder);
        m_maxActualSpacing = m_normalisedSpacing;
        return;
    }
    // The gap is the distance from y down to the staff's top. A null system or sysStaff adds 0 to
    // that position.
    m_normalisedSpacing = rendering::finiteOrZero((system ? system->y() : 0.0) + (sysStaff ? sysStaff->y() : 0.0) - y);
    m_maxActualSpacing = style->valueMM(Sid::maxStaffSpread);
    if (staff && system) {
        if (const Spacer* spacer = system->upSpacer(staff->idx(), nextSpacer)) {
            m_fixedSpacer = spacer->spacerType() == SpacerType::FIXED;
            // A spacer can only widen the gap, to its own gap times its spatium. A fixed spacer
            // also caps the maximum at that width.
            m_normalisedSpacing = std::max(m_normalisedSpacing, rendering::finiteOrZero(spacer->gap().val() * spacer->spatium()));
            if (m_fixedSpacer) {
                m_maxActualSpacing = m_normalisedSpacing;
            }
        }
    }
}

// The factor only ever grows. The spacing is scaled by old/new so that spacing times factor stays
// the same. Example: spacing 12 at factor 1, then updateFactor(2) gives spacing 6 at factor 2,
// still 12 in actual units. A lower factor leaves both unchanged.
void VerticalGapData::updateFactor(double factor)
{
    if (m_fixedHeight) {
        return;
    }
    const double f = std::max(factor, m_factor);
    if (f > 0.0) {
        m_normalisedSpacing *= m_factor / f;
        m_factor = f;
    }
}

void VerticalGapData::addSpaceBetweenSections()
{
    updateFactor(verticalgapdata_detail::styleNumber(m_style, Sid::spreadSystem));
    if (!(m_fixedHeight || m_fixedSpacer)) {
        // The maximum is divided by the factor so it is compared in the same normalised units as
        // spacing().
        m_maxActualSpacing = m_style->valueMM(Sid::maxSystemSpread) / m_factor;
    }
}

void VerticalGapData::addSpaceAroundVBox(bool above)
{
    // The factor is reset to 1, so the frame distances are used exactly as the style gives them.
    m_fixedHeight = true;
    m_factor = 1.0;
    m_normalisedSpacing = above ? m_style->valueMM(Sid::frameSystemDistance) : m_style->valueMM(Sid::systemFrameDistance);
    m_maxActualSpacing = m_normalisedSpacing;
}

void VerticalGapData::addSpaceAroundNormalBracket()
{
    updateFactor(verticalgapdata_detail::styleNumber(m_style, Sid::spreadSquareBracket));
}

void VerticalGapData::addSpaceAroundCurlyBracket()
{
    updateFactor(verticalgapdata_detail::styleNumber(m_style, Sid::spreadCurlyBracket));
}

void VerticalGapData::insideCurlyBracket()
{
    m_maxActualSpacing = m_style->valueMM(Sid::maxAkkoladeDistance) / m_factor;
}

void VerticalGapData::setNormalisedSpacing(double newNormalisedSpacing)
{
    m_normalisedSpacing = rendering::finiteOrZero(newNormalisedSpacing);
}

bool VerticalGapData::isFixedHeight() const
{
    // The gap also counts as fixed once its base spacing has reached the maximum. Only
    // m_normalisedSpacing is compared here, not what was added.
    return m_fixedHeight || rendering::isNearlyZero(m_normalisedSpacing - m_maxActualSpacing);
}

double VerticalGapData::addSpacing(double step)
{
    if (m_fixedHeight || m_fixedSpacer) {
        step = 0.0;
    } else if (m_normalisedSpacing >= m_maxActualSpacing) {
        m_normalisedSpacing = m_maxActualSpacing;
        step = 0.0;
    } else if (spacing() + step >= m_maxActualSpacing) {
        // The step is trimmed so the gap ends exactly at its maximum. Example: base 6, added 2,
        // max 10, step 3 gives 8 + 3 ≥ 10, so the step taken is 10 − 6 − 2 = 2.
        step = m_maxActualSpacing - m_normalisedSpacing - m_addedNormalisedSpace;
    }
    step = rendering::finiteOrZero(step);
    m_addedNormalisedSpace += step;
    m_lastStep = step;
    return step;
}

double VerticalGapData::addFillSpacing(double step, double maxFill)
{
    if (m_fixedSpacer) {
        return 0.0;
    }
    // m_fillSpacing is kept in actual units, so it is divided by the factor before being compared
    // with maxFill. Example: factor 2, fill 4, maxFill 5, step 4 gives 4 + 2 > 5, so the step
    // becomes 3.
    if (step + m_fillSpacing / m_factor > maxFill) {
        step = maxFill - m_fillSpacing / m_factor;
    }
    if (m_fixedHeight) {
        step = 0.0;
    } else if (m_normalisedSpacing >= m_maxActualSpacing) {
        m_normalisedSpacing = m_maxActualSpacing;
        step = 0.0;
    } else if (spacing() + step >= m_maxActualSpacing) {
        step = m_maxActualSpacing - spacing();
    }
    // A negative step, for example when the fill limit is already passed, becomes 0.
    step = rendering::finiteOrZero(std::max(step, 0.0));
    m_addedNormalisedSpace += step;
    m_lastStep = step;
    m_fillSpacing += step * m_factor;
    return step;
}

void VerticalGapData::undoLastAddSpacing()
{
    // Only the added space is taken back, not m_fillSpacing. Because m_lastStep is cleared, a
    // second call does nothing.
    m_addedNormalisedSpace -= m_lastStep;
    m_lastStep = 0.0;
}

void VerticalGapDataList::deleteAll()
{
    for (VerticalGapData* g : *this) {
        delete g;
    }
    // The list is cleared after deleting, so the destructor's own deleteAll finds nothing left to
    // delete twice.
    clear();
}

double VerticalGapDataList::sumStretchFactor() const
{
    double sum = 0.0;
    for (const VerticalGapData* g : *this) {
        if (!g->isFixedHeight()) {
            sum += g->factor();
        }
    }
    return sum;
}

double VerticalGapDataList::smallest(double limit) const
{
    // Gaps are skipped when their level rounds up to the same whole number as the limit. Example:
    // with limit 5.2, a gap at 5.5 is skipped, while gaps at 4.9 and 7 remain, and 4.9 is
    // returned. The default limit of −1 compares against −1.
    const double limitLevel = std::ceil(limit);
    double best = std::numeric_limits<double>::max();
    bool found = false;
    for (const VerticalGapData* g : *this) {
        if (g->isFixedHeight()) {
            continue;
        }
        const double level = g->spacing();
        if (std::ceil(level) == limitLevel) {
            continue;
        }
        if (level < best) {
            best = level;
            found = true;
        }
    }
    return found ? best : 0.0;
}
