#include "partiallyricsline.h"

using namespace tes::engraving;

PartialLyricsLine::PartialLyricsLine(EngravingItem* parent)
    : LyricsLine(ElementType::PARTIAL_LYRICSLINE, parent)
{
}

PartialLyricsLine::PartialLyricsLine(const PartialLyricsLine& other)
    : LyricsLine(other)
{
}

PartialLyricsLine* PartialLyricsLine::clone() const
{
    return new PartialLyricsLine(*this);
}
