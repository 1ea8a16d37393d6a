#include "playcounttext.h"
#include "segment.h"

using namespace tes::engraving;

PlayCountText::PlayCountText(Segment* parent, TextStyleType tid)
    : TextBase(ElementType::PLAY_COUNT_TEXT, parent, tid, ElementFlag::ON_STAFF)
{
}

PlayCountText::PlayCountText(const PlayCountText& other)
    : TextBase(other)
{
}

PlayCountText* PlayCountText::clone() const
{
    return new PlayCountText(*this);
}
