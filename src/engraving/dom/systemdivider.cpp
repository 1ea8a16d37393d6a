/*
 * Implements a divider symbol at one end of a system whose glyph and size come from the score
 * style by side: symStyle and sizeStyle pick the left or right style entry, and setDividerType,
 * getPropertyStyle, propertyDefault and styleChanged all read through them. reset marks the
 * divider as generated again, while drag clears that mark. dragAnchorLines links the divider to
 * the matching corner of its system while it is dragged.
 */
#include "systemdivider.h"

#include <cmath>

#include "global/log.h"

#include "engraving/style/style.h"
#include "engraving/types/symnames.h"

#include "score.h"
#include "system.h"

using namespace tes::engraving;

namespace {
const ElementStyle systemDividerStyle {
    { Sid::dividerLeftSize, Pid::SYMBOLS_SIZE },
    { Sid::musicalSymbolFont, Pid::SCORE_FONT },
};

// Replaces NaN or infinite coordinates with 0, so the anchor line never carries a non-finite
// point.
double systemDividerFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

SystemDivider::SystemDivider(System* parent)
    : Symbol(ElementType::SYSTEM_DIVIDER, parent, ElementFlag::SYSTEM | ElementFlag::MOVABLE)
{
    m_sym = SymId::systemDivider;
}

SystemDivider::SystemDivider(const SystemDivider& other)
    : Symbol(other), m_dividerType(other.m_dividerType)
{
}

SystemDivider* SystemDivider::clone() const
{
    return new SystemDivider(*this);
}

Sid SystemDivider::symStyle() const
{
    return m_dividerType == SystemDividerType::RIGHT ? Sid::dividerRightSym : Sid::dividerLeftSym;
}

Sid SystemDivider::sizeStyle() const
{
    return m_dividerType == SystemDividerType::RIGHT ? Sid::dividerRightSize : Sid::dividerLeftSize;
}

void SystemDivider::setDividerType(SystemDividerType t)
{
    m_dividerType = t;
    // The side must be stored first, because symStyle reads it to choose which style entry names
    // the glyph.
    m_sym = SymNames::symIdByName(style().value(symStyle()).value<orva::String>());
    initElementStyle(&systemDividerStyle);
}

Sid SystemDivider::getPropertyStyle(Pid id) const
{
    if (id == Pid::SYMBOLS_SIZE) {
        return sizeStyle();
    }
    return Symbol::getPropertyStyle(id);
}

PropertyValue SystemDivider::propertyDefault(Pid id) const
{
    if (id == Pid::SYMBOLS_SIZE) {
        return style().value(sizeStyle()).value<double>();
    }
    return Symbol::propertyDefault(id);
}

void SystemDivider::styleChanged()
{
    m_sym = SymNames::symIdByName(style().value(symStyle()).value<orva::String>());
    // A size the user set by hand is kept; only a size still linked to the style follows the new
    // style value.
    if (isStyled(Pid::SYMBOLS_SIZE)) {
        m_symbolsSize = style().value(sizeStyle()).value<double>();
    }
    Symbol::styleChanged();
}

void SystemDivider::reset()
{
    Symbol::reset();
    setGenerated(true);
}

orva::RectF SystemDivider::drag(EditData& ed)
{
    setGenerated(false);
    return Symbol::drag(ed);
}

std::vector<orva::LineF> SystemDivider::dragAnchorLines() const
{
    const EngravingItem* p = parentItem();
    ON_ASSERT_FAILED(p && p->isSystem()) {
        return {};
    }
    const System* system = static_cast<const System*>(p);
    const orva::RectF bb = system->canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED);
    // A right divider anchors at the right edge of the system box, a left one at the left edge
    // moved in by the system's left margin; both anchor at the box's bottom.
    const double x = m_dividerType == SystemDividerType::RIGHT ? bb.right() : bb.left() + system->leftMargin();
    const orva::PointF anchor(systemDividerFinite(x), systemDividerFinite(bb.bottom()));
    const orva::PointF centre = canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED).center();
    return { orva::LineF(anchor, orva::PointF(systemDividerFinite(centre.x()), systemDividerFinite(centre.y()))) };
}
