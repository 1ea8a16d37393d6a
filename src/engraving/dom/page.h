#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class RootItem;

class Page : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Page)

public:
    explicit Page(RootItem* parent);
    Page(const Page& other);
    Page& operator=(const Page&) = delete;

    Page* clone() const override;
};
}
