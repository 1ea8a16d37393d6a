#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "global/types/geometry.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingItem;
class Measure;
class Part;
class Segment;
}

namespace tes::notation {
// A read-only view of the range of the score's selection; every query reads the score anew.
class INotationSelectionRange
{
public:
    virtual ~INotationSelectionRange() = default;

    virtual size_t startStaffIndex() const = 0;
    virtual engraving::Segment* rangeStartSegment() const = 0;
    virtual engraving::Fraction startTick() const = 0;

    // One past the last staff of the range.
    virtual size_t endStaffIndex() const = 0;
    virtual engraving::Segment* rangeEndSegment() const = 0;
    virtual engraving::Fraction endTick() const = 0;

    // First and last measure of a range selection; both null for any other selection.
    virtual std::pair<engraving::Measure*, engraving::Measure*> measureRange() const = 0;
    // One entry per staff of the range, so a part with two staves in it is listed twice.
    virtual std::vector<engraving::Part*> selectedParts() const = 0;

    // Canvas rectangles covering the range, one per system.
    virtual std::vector<orva::RectF> boundingArea() const = 0;
    virtual bool containsPoint(const orva::PointF& point) const = 0;
    virtual bool containsItem(const engraving::EngravingItem* item, size_t staffIdx) const = 0;
    virtual bool containsMultiNoteChords() const = 0;
};

using INotationSelectionRangePtr = std::shared_ptr<INotationSelectionRange>;
}
