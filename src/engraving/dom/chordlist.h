#pragma once

// The chord-symbol descriptions that a score holds. The descriptions themselves come
// with chord symbols; until then a score holds an empty list.

namespace tes::engraving {
class ChordList
{
public:
    ChordList() = default;
};
}
