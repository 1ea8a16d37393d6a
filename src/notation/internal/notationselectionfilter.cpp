/*
 * Reads and writes the score's selection filter through IGetScore. Every setter applies its change
 * and then calls refresh. refresh re-collects only a range selection and then calls the callback
 * given at construction. Without a score, the getters return false and the setters do nothing.
 */
#include "notationselectionfilter.h"

#include "engraving/dom/score.h"
#include "engraving/dom/select.h"

using namespace tes::notation;
using namespace tes::engraving;

NotationSelectionFilter::NotationSelectionFilter(const IGetScore* getScore, const std::function<void()>& selectionChangedCallback)
    : m_getScore(getScore), m_selectionChangedCallback(selectionChangedCallback)
{
}

Score* NotationSelectionFilter::score() const
{
    return m_getScore ? m_getScore->score() : nullptr;
}

bool NotationSelectionFilter::isSelectionTypeFiltered(const SelectionFilterTypesVariant& variant) const
{
    const Score* s = score();
    return s && s->selectionFilter().isFiltered(variant);
}

void NotationSelectionFilter::setSelectionTypeFiltered(const SelectionFilterTypesVariant& variant, bool filtered)
{
    Score* s = score();
    // With no score the change is dropped, and no refresh or callback follows.
    if (!s) {
        return;
    }
    s->selectionFilter().setFiltered(variant, filtered);
    // The filter has to change before refresh, because re-collection reads the new filter.
    refresh();
}

bool NotationSelectionFilter::includeSingleNotes() const
{
    const Score* s = score();
    return s && s->selectionFilter().includeSingleNotes();
}

void NotationSelectionFilter::setIncludeSingleNotes(bool include)
{
    Score* s = score();
    if (!s) {
        return;
    }
    s->selectionFilter().setIncludeSingleNotes(include);
    refresh();
}

void NotationSelectionFilter::refresh()
{
    // A list selection keeps its items; only a range is re-collected through the filter.
    Score* s = score();
    if (!s || !s->selection().isRange()) {
        return;
    }
    s->selection().updateSelectedElements();
    // An empty std::function is skipped, so the callback is optional.
    if (m_selectionChangedCallback) {
        m_selectionChangedCallback();
    }
}
