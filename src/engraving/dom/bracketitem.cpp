#include "bracketitem.h"

#include "score.h"
#include "staff.h"

using namespace tes::engraving;

BracketItem::BracketItem(EngravingItem* parent)
    : EngravingItem(ElementType::BRACKET_ITEM, parent)
{
}

BracketItem::BracketItem(EngravingItem* parent, BracketType a, int b)
    : EngravingItem(ElementType::BRACKET_ITEM, parent), m_bracketType(a), m_bracketSpan(b < 0 ? 0 : static_cast<size_t>(b))
{
}

BracketItem::BracketItem(const BracketItem& other)
    : EngravingItem(other), m_bracketType(other.m_bracketType), m_column(other.m_column),
    m_bracketSpan(other.m_bracketSpan), m_staff(other.m_staff)
{
}

BracketItem* BracketItem::clone() const
{
    return new BracketItem(*this);
}

PropertyValue BracketItem::getProperty(Pid id) const
{
    switch (id) {
    case Pid::TYPE:
        return static_cast<int>(m_bracketType);
    case Pid::BRACKET_SPAN:
        return static_cast<int>(m_bracketSpan);
    case Pid::LEVEL:
        return m_column;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool BracketItem::setProperty(Pid id, const PropertyValue& v)
{
    // Looked up first: the staff's bracket operations may delete this item, after which
    // no member may be touched.
    Score* s = score();
    switch (id) {
    case Pid::TYPE: {
        const int t = v.toInt();
        const BracketType type = t >= -1 && t <= 3 ? static_cast<BracketType>(t) : BracketType::NO_BRACKET;
        if (m_staff) {
            m_staff->setBracketType(m_column, type);
        } else {
            m_bracketType = type;
        }
        break;
    }
    case Pid::BRACKET_SPAN:
        setBracketSpan(v.toInt());
        break;
    case Pid::LEVEL: {
        const size_t level = v.type() == P_TYPE::SIZE_T ? v.value<size_t>() : 0;
        if (m_staff) {
            m_staff->changeBracketColumn(m_column, level);
        } else {
            m_column = level;
        }
        break;
    }
    case Pid::VISIBLE:
        setVisible(v.value<bool>());
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    if (s) {
        s->setLayoutAll();
    }
    return true;
}

PropertyValue BracketItem::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::TYPE:
        return static_cast<int>(BracketType::NORMAL);
    case Pid::LEVEL:
        return size_t(0);
    default:
        return EngravingItem::propertyDefault(id);
    }
}
