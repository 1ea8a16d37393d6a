#include "lyricsline.h"

using namespace tes::engraving;

LyricsLine::LyricsLine(EngravingItem* parent)
    : SLine(ElementType::LYRICSLINE, parent, ElementFlag::NOT_SELECTABLE)
{
}

LyricsLine::LyricsLine(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : SLine(type, parent, f)
{
}

LyricsLine::LyricsLine(const LyricsLine& other)
    : SLine(other)
{
}

LyricsLine* LyricsLine::clone() const
{
    return new LyricsLine(*this);
}
