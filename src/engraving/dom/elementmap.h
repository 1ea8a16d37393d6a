#pragma once

#include <unordered_map>

namespace tes::engraving {
class EngravingItem;

//! Source items and their copies, while measures and voices are copied.
class ElementMap
{
public:
    void add(EngravingItem* source, EngravingItem* copy) { m_map[source] = copy; }
    EngravingItem* findNew(EngravingItem* source) const
    {
        auto it = m_map.find(source);
        return it == m_map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<EngravingItem*, EngravingItem*> m_map;
};

// Ties and their copies while measures are copied
class TieMap : public ElementMap
{
};
}
