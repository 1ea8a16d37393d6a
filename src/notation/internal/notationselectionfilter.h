/*
 * Declares the selection filter wrapper; the callback passed in is how owners learn that a range
 * selection was re-collected.
 */
#pragma once

#include <functional>

#include "notation/igetscore.h"
#include "notation/inotationselectionfilter.h"

namespace tes::notation {
// Writes the score's selection filter; a range selection is re-collected after each change.
class NotationSelectionFilter : public INotationSelectionFilter
{
public:
    NotationSelectionFilter(const IGetScore* getScore, const std::function<void()>& selectionChangedCallback);

    bool isSelectionTypeFiltered(const engraving::SelectionFilterTypesVariant& variant) const override;
    void setSelectionTypeFiltered(const engraving::SelectionFilterTypesVariant& variant, bool filtered) override;

    bool includeSingleNotes() const override;
    void setIncludeSingleNotes(bool include) override;

private:
    engraving::Score* score() const;
    void refresh();

    const IGetScore* m_getScore = nullptr;
    // The callback is stored by copy and called only after a range has been re-collected.
    std::function<void()> m_selectionChangedCallback;
};
}
