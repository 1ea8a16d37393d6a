#pragma once

#include <utility>
#include <vector>

namespace tes::engraving {
class Tuplet;

//! Source tuplets and their copies, in the order they were copied.
class TupletMap
{
public:
    void add(Tuplet* source, Tuplet* copy) { m_map.emplace_back(source, copy); }
    Tuplet* findNew(Tuplet* source) const
    {
        for (const auto& p : m_map) {
            if (p.first == source) {
                return p.second;
            }
        }
        return nullptr;
    }

private:
    std::vector<std::pair<Tuplet*, Tuplet*>> m_map;
};
}
