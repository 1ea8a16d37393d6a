#include "page.h"
#include "rootitem.h"

using namespace tes::engraving;

Page::Page(RootItem* parent)
    : EngravingItem(ElementType::PAGE, parent, ElementFlag::NOT_SELECTABLE)
{
}

Page::Page(const Page& other)
    : EngravingItem(other)
{
}

Page* Page::clone() const
{
    return new Page(*this);
}
