#pragma once

#include <map>
#include <set>

namespace orva {
// The distinct keys of a multimap, in the multimap's own key order.
template<typename K, typename V, typename Compare, typename Alloc>
std::set<K, Compare> uniqueKeys(const std::multimap<K, V, Compare, Alloc>& m)
{
    std::set<K, Compare> keys(m.key_comp());
    for (auto it = m.begin(); it != m.end(); it = m.upper_bound(it->first)) {
        keys.insert(keys.end(), it->first);
    }
    return keys;
}
}
