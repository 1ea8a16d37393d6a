#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class RootItem;

//! A printed page of a score: its systems, header, footer and page number.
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
