#pragma once

#include <vector>

namespace tes::engraving {
class EngravingItem;

//! An ordered list of items that an item keeps attached; it owns none of them.
class ElementList : public std::vector<EngravingItem*>
{
public:
    //! Erases the first occurrence; false when the item is not in the list.
    bool remove(EngravingItem* e);
    //! Puts the new item in place of the first occurrence of the old one.
    void replace(EngravingItem* old, EngravingItem* n);
};
}
