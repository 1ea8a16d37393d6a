#include "figuredbassitem.h"

#include "figuredbass.h"

using namespace tes::engraving;

FiguredBassItem::FiguredBassItem(FiguredBass* parent, int line)
    : EngravingItem(ElementType::FIGURED_BASS_ITEM, parent, ElementFlag::NOT_SELECTABLE), m_line(line)
{
}

FiguredBassItem::FiguredBassItem(const FiguredBassItem& other)
    : EngravingItem(other), m_line(other.m_line)
{
}

FiguredBassItem* FiguredBassItem::clone() const
{
    return new FiguredBassItem(*this);
}
