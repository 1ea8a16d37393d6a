/*
 * Implements the multimeasure rest on top of Rest. The style decides between one wide bar and
 * church-rest symbols, and whether the measure-count number shows; the code also places that
 * number and adds two properties of its own, number offset and number visibility. Layout fills the
 * LayoutData fields these methods read (measure count, number base line, symbol lists, widths), so
 * their results depend on layout having run.
 */
#include "mmrest.h"

#include <cmath>

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include "measure.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "system.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

MMRest::MMRest(Segment* parent)
    : Rest(ElementType::MMREST, parent)
{
    setFlag(ElementFlag::PLACE_ABOVE, true);
}

MMRest::MMRest(const MMRest& other, bool link)
    : Rest(other, link), m_numberVisible(other.m_numberVisible)
{
    if (link) {
        setAutoplace(true);
    }
}

MMRest* MMRest::clone() const
{
    return new MMRest(*this, false);
}

EngravingItem* MMRest::linkedClone()
{
    return new MMRest(*this, true);
}

// Example: with old-style rests on and a maximum of 4, a 3-measure rest uses church rests and a
// 6-measure rest does not. A single measure that is not caught by the first test falls to its own
// style setting, even when old style is off.
bool MMRest::isOldStyle() const
{
    const int count = ldata()->measureCount;
    if (style().value(Sid::oldStyleMultiMeasureRests).value<bool>()
        && count <= style().value(Sid::mmRestOldStyleMaxMeasures).toInt()) {
        return true;
    }
    if (count == 1) {
        return style().value(Sid::singleMeasureMMRestUseNormalRest).value<bool>();
    }
    return false;
}

bool MMRest::shouldShowNumberByDefault() const
{
    bool show = true;
    if (isOldStyle() && ldata()->measureCount == 1) {
        show = style().value(Sid::singleMeasureMMRestShowNumber).value<bool>();
    }
    const Part* p = part();
    const Measure* m = measure();
    const System* sys = m ? m->system() : nullptr;
    // On the top staff of a multi-staff part, the number is hidden when the style places it
    // between staves and a visible staff follows in the system.
    if (p && p->nstaves() >= 2 && staff() == p->staff(0) && sys && sys->nextVisibleStaff(staffIdx()) != orva::nidx) {
        return show && !style().value(Sid::mmRestBetweenStaves).value<bool>();
    }
    return show;
}

double MMRest::yNumberPos() const
{
    return ldata()->numberBaseY + spatium() * m_numberOffset;
}

orva::RectF MMRest::numberRect() const
{
    return symBbox(ldata()->numberSym);
}

orva::PointF MMRest::numberPos() const
{
    const LayoutData* ld = ldata();
    const orva::RectF box = numberRect();
    // The base line is measured from the staff's top; the rest sits lower, on its own line.
    const double x = (ld->restWidth - box.width()) / 2.0;
    // The number is centred over the rest width, and its vertical position is made relative to the
    // rest's own position. Any non-finite coordinate is replaced by 0.
    const double y = yNumberPos() - (ld->pos().y() + offset().y()) - box.height() / 2.0;
    return orva::PointF(std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0);
}

// A greedy split: each longa covers 4 measures, a double whole 2 and a whole 1. Example: 7 gives
// longa, double whole, whole. A count of 0 or less gives an empty list.
std::vector<SymId> MMRest::oldStyleSymbols(int measureCount)
{
    std::vector<SymId> syms;
    for (int n = measureCount; n > 0;) {
        if (n >= 4) {
            syms.push_back(SymId::restLonga);
            n -= 4;
        } else if (n >= 2) {
            syms.push_back(SymId::restDoubleWhole);
            n -= 2;
        } else {
            syms.push_back(SymId::restWhole);
            n -= 1;
        }
    }
    return syms;
}

PropertyValue MMRest::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::MM_REST_NUMBER_OFFSET: return Spatium(m_numberOffset);
    case Pid::MM_REST_NUMBER_VISIBLE: return m_numberVisible;
    default: return Rest::getProperty(propertyId);
    }
}

bool MMRest::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::MM_REST_NUMBER_OFFSET:
        m_numberOffset = v.value<Spatium>().val();
        break;
    case Pid::MM_REST_NUMBER_VISIBLE:
        m_numberVisible = v.value<bool>();
        break;
    default:
        return Rest::setProperty(propertyId, v);
    }
    // Only the two MMRest properties reach this point; the others return from Rest::setProperty
    // without this extra layout request.
    triggerLayout();
    return true;
}

PropertyValue MMRest::propertyDefault(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::MM_REST_NUMBER_OFFSET: return Spatium(0.0);
    case Pid::MM_REST_NUMBER_VISIBLE: return true;
    // The placement a multi-measure rest is made with: a save leaves the default out, so
    // another default would bring a rest placed below back above.
    case Pid::PLACEMENT: return PlacementV::ABOVE;
    default: return Rest::propertyDefault(propertyId);
    }
}
