#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void TextLayout::layoutBaseTextBase(const TextBase* item, TextBase::LayoutData* ldata)
{
    layoutBaseTextBase1(item, ldata);
}

void TextLayout::layoutBaseTextBase(TextBase* item, LayoutContext&)
{
    layoutBaseTextBase(item, item->mutldata());
}

void TextLayout::layoutBaseTextBase1(const TextBase*, TextBase::LayoutData*)
{
}

void TextLayout::computeTextHighResShape(const TextBase*, TextBase::LayoutData*)
{
}
