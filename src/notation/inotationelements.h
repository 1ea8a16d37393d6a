#pragma once

#include <memory>
#include <vector>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "notationtypes.h"

namespace tes::engraving {
class EngravingItem;
class Measure;
class Page;
class Score;
}

namespace tes::notation {
// The items of a notation: filters, measures and pages by number, the search box.
class INotationElements
{
public:
    virtual ~INotationElements() = default;

    // The notation's current score (null without one).
    virtual engraving::Score* msScore() const = 0;
    engraving::Score* tsScore() const { return msScore(); }

    // What the search text refers to: a measure, the two ends of a measure range, a page or a
    // rehearsal mark. Implementations that search nothing answer nothing.
    virtual std::vector<engraving::EngravingItem*> search(const orva::String& searchText) const
    {
        (void)searchText;
        return {};
    }
    virtual std::vector<engraving::EngravingItem*> elements(const FilterElementsOptions& options = FilterElementsOptions()) const
    {
        (void)options;
        return {};
    }
    // The measure at a zero-based index, frames not counted.
    virtual engraving::Measure* measure(int measureIndex) const
    {
        (void)measureIndex;
        return nullptr;
    }
    virtual std::vector<engraving::Page*> pages() const { return {}; }
    virtual const engraving::Page* pageByPoint(const orva::PointF& point) const
    {
        (void)point;
        return nullptr;
    }
};

using INotationElementsPtr = std::shared_ptr<INotationElements>;
}
