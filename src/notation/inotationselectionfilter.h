/*
 * Declares the notation layer's interface to the score's selection filter: a filtered flag for
 * each selection type, keyed by a selection-filter variant, and a switch for including single
 * notes.
 */
#pragma once

#include <memory>

#include "engraving/dom/selectionfilter.h"

namespace tes::notation {
// The score's selection filter as the notation layer sets it.
class INotationSelectionFilter
{
public:
    virtual ~INotationSelectionFilter() = default;

    virtual bool isSelectionTypeFiltered(const engraving::SelectionFilterTypesVariant& variant) const = 0;
    virtual void setSelectionTypeFiltered(const engraving::SelectionFilterTypesVariant& variant, bool filtered) = 0;

    virtual bool includeSingleNotes() const = 0;
    virtual void setIncludeSingleNotes(bool include) = 0;
};

using INotationSelectionFilterPtr = std::shared_ptr<INotationSelectionFilter>;
}
