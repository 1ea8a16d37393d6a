#pragma once

#include <memory>
#include <set>
#include <vector>

#include "global/types/bytearray.h"
#include "global/types/geometry.h"
#include "global/types/ret.h"

#include "engraving/types/types.h"

#include "notation/inotationselectionrange.h"

class QMimeData;

namespace tes::engraving {
class EngravingItem;
class MeasureBase;
class Note;
class System;
enum class SelState : uint8_t;
}

namespace tes::notation {
// Which notes of the selection notes() gives.
enum class NoteFilter : uint8_t {
    All = 0,
    TieCandidates,
    Reserved,
};

// A read-only view of the score's selection; every query reads the score anew.
class INotationSelection
{
public:
    virtual ~INotationSelection() = default;

    virtual bool isNone() const = 0;
    virtual bool isRange() const = 0;
    // 0 none, 1 list, 2 range.
    virtual engraving::SelState state() const = 0;

    virtual orva::Ret canCopy() const = 0;
    virtual orva::ByteArray mimeData() const = 0;
    // A new object owned by the caller, or null for an empty selection.
    virtual QMimeData* qMimeData() const = 0;

    virtual engraving::EngravingItem* element() const = 0;
    virtual const std::vector<engraving::EngravingItem*>& elements() const = 0;
    virtual std::vector<engraving::Note*> notes(NoteFilter filter = NoteFilter::All) const = 0;

    virtual orva::RectF canvasBoundingRect() const = 0;

    virtual INotationSelectionRangePtr range() const = 0;

    virtual engraving::EngravingItem* lastElementHit() const = 0;

    virtual engraving::MeasureBase* startMeasureBase() const = 0;
    virtual engraving::MeasureBase* endMeasureBase() const = 0;
    virtual std::vector<engraving::System*> selectedSystems() const = 0;

    virtual bool elementsSelected(const std::set<engraving::ElementType>& types) const = 0;
};

using INotationSelectionPtr = std::shared_ptr<INotationSelection>;
}
