#include "lyricslayout.h"

#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/system.h"

#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void LyricsLayout::layout(Lyrics* item, LayoutContext& ctx)
{
    TextLayout::layoutBaseTextBase(item, ctx);
}

void LyricsLayout::layout(LyricsLineSegment*, LayoutContext&)
{
}

void LyricsLayout::computeVerticalPositions(System*, LayoutContext&)
{
}
