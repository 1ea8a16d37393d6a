#include "stem.h"

#include <cmath>

#include "engraving/style/style.h"

#include "chord.h"
#include "editdata.h"

using orva::PointF;

namespace tes::engraving {
namespace {
const ElementStyle stemStyle {
    { Sid::stemWidth, Pid::LINE_WIDTH },
};

double stemFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

Stem::Stem(Chord* parent)
    : EngravingItem(ElementType::STEM, parent)
{
    initElementStyle(&stemStyle);
    resetProperty(Pid::USER_LEN);
}

Stem::Stem(const Stem& other)
    : EngravingItem(other), m_baseLength(other.m_baseLength), m_userLength(other.m_userLength),
    m_lineWidth(other.m_lineWidth), m_up(other.m_up)
{
}

Stem* Stem::clone() const
{
    return new Stem(*this);
}

bool Stem::up() const
{
    return !parentItem(false) || m_up;
}

double Stem::lineWidthMag() const
{
    return m_lineWidth.val() * spatium();
}

PointF Stem::flagPosition() const
{
    const double len = (m_baseLength.val() + m_userLength.val()) * spatium();
    const PointF p = ldata()->pos() + offset();
    const double x = p.x() + ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).left();
    const double y = p.y() + (up() ? -len : len);
    return PointF(stemFinite(x), stemFinite(y));
}

std::vector<PointF> Stem::gripsPositions(const EditData&) const
{
    return { pagePos() + ldata()->line.p2() };
}

void Stem::startEdit(EditData& ed)
{
    EngravingItem::startEdit(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::USER_LEN);
    }
}

void Stem::startDragGrip(EditData& ed)
{
    EngravingItem::startDragGrip(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::USER_LEN);
    }
}

void Stem::dragGrip(EditData& ed)
{
    const double sp = spatium();
    const double dy = stemFinite(ed.delta.y());
    if (sp != 0.0) {
        m_userLength = Spatium(m_userLength.val() + (up() ? -dy : dy) / sp);
    }
    triggerLayout();
}

void Stem::reset()
{
    undoChangeProperty(Pid::USER_LEN, Spatium(0.0));
    EngravingItem::reset();
}

PropertyValue Stem::getProperty(Pid id) const
{
    switch (id) {
    case Pid::USER_LEN:
        return m_userLength;
    case Pid::LINE_WIDTH:
        return m_lineWidth;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Stem::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::USER_LEN:
        m_userLength = v.type() == P_TYPE::REAL ? Spatium(v.toReal()) : v.value<Spatium>();
        break;
    case Pid::LINE_WIDTH:
        m_lineWidth = v.type() == P_TYPE::REAL ? Spatium(v.toReal()) : v.value<Spatium>();
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue Stem::propertyDefault(Pid id) const
{
    if (id == Pid::USER_LEN) {
        return Spatium(0.0);
    }
    return EngravingItem::propertyDefault(id);
}
}
