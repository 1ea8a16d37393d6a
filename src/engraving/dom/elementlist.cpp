/*
 * Removes or replaces an item by pointer identity, touching only its first occurrence.
 */
#include "elementlist.h"

#include <algorithm>

#include "global/log.h"

using namespace tes::engraving;

bool ElementList::remove(EngravingItem* e)
{
    auto i = std::find(begin(), end(), e);
    if (i == end()) {
        return false;
    }
    erase(i);
    return true;
}

void ElementList::replace(EngravingItem* old, EngravingItem* n)
{
    auto i = std::find(begin(), end(), old);
    if (i == end()) {
        // A missing item is only logged; the list stays unchanged.
        LOGD("ElementList::replace: element not found");
        return;
    }
    *i = n;
}
