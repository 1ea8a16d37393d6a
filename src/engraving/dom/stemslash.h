/*
 * Declares the stem slash item, created with a chord as parent, and its own layout data: a line
 * and a stem width. The ldata and mutldata accessors cast the base item's layout storage to this
 * LayoutData type, which createLayoutData supplies. Copy assignment is deleted, so duplicates come
 * only from clone.
 */
#pragma once

#include "global/types/geometry.h"

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! The slash through the stem of an acciaccatura grace note.
class StemSlash : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StemSlash)

public:
    explicit StemSlash(Chord* parent);
    StemSlash(const StemSlash& other);
    StemSlash& operator=(const StemSlash&) = delete;

    StemSlash* clone() const override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::LineF line;
        double stemWidth = 0.0;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
};
}
