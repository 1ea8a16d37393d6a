/*
 * Implements the undo commands for part definitions. SwapExcerpt exchanges two positions of the
 * master score's excerpt list in flip, and exchanging the same two positions again restores the
 * order. AddPartToExcerpt keeps two lists in step: the excerpt's own part list and, when the
 * excerpt has one, its excerpt score's parts. undo takes the part out of both. cleanup frees the
 * part only when the command is dropped in the undone state, because in that state nothing else
 * holds it.
 */
#include "editexcerpt.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "global/log.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"

using namespace tes::engraving;

std::vector<EngravingObject*> SwapExcerpt::objectItems() const
{
    if (!m_masterScore) {
        return {};
    }
    return { m_masterScore };
}

void SwapExcerpt::flip(EditData*)
{
    if (!m_masterScore) {
        return;
    }
    // Both positions are checked against this count before either is used as an index.
    const int count = int(m_masterScore->excerpts().size());
    // Nothing in the system makes this command; a bad position must not reach the list.
    ON_ASSERT_FAILED(m_pos1 >= 0 && m_pos2 >= 0 && m_pos1 < count && m_pos2 < count) {
        return;
    }
    // Equal positions skip the exchange, but the list is still marked as changed below.
    if (m_pos1 != m_pos2) {
        Excerpt* first = m_masterScore->excerpts()[size_t(m_pos1)];
        Excerpt* second = m_masterScore->excerpts()[size_t(m_pos2)];
        // Remove the later one first so that the earlier position stays valid.
        const int lo = std::min(m_pos1, m_pos2);
        const int hi = std::max(m_pos1, m_pos2);
        Excerpt* atLo = lo == m_pos1 ? first : second;
        Excerpt* atHi = hi == m_pos1 ? first : second;
        m_masterScore->removeExcerpt(atHi);
        m_masterScore->removeExcerpt(atLo);
        // The earlier slot is refilled first, so the later index is valid again when it is used.
        // Example: for [A,B,C] with positions 0 and 2, the list becomes [A,B], then [B], then
        // [C,B], then [C,B,A].
        m_masterScore->addExcerpt(atHi, size_t(lo));
        m_masterScore->addExcerpt(atLo, size_t(hi));
    }
    m_masterScore->setExcerptsChanged(true);
}

void AddPartToExcerpt::redo(EditData*)
{
    if (!m_excerpt || !m_part) {
        return;
    }
    std::vector<Part*>& parts = m_excerpt->parts();
    // An index inside the list inserts before that entry, and an index at or past the end appends.
    // The excerpt score is given the same index in both cases.
    if (m_targetPartIdx < parts.size()) {
        parts.insert(parts.begin() + std::ptrdiff_t(m_targetPartIdx), m_part);
    } else {
        parts.push_back(m_part);
    }
    if (Score* score = m_excerpt->excerptScore()) {
        score->insertPart(m_part, m_targetPartIdx);
    }
}

void AddPartToExcerpt::undo(EditData*)
{
    if (!m_excerpt || !m_part) {
        return;
    }
    // std::erase removes every occurrence of the part.
    std::erase(m_excerpt->parts(), m_part);
    if (Score* score = m_excerpt->excerptScore()) {
        score->removePart(m_part);
    }
}

void AddPartToExcerpt::cleanup(bool done)
{
    // done false means the addition was undone when the command is dropped. The part belongs to
    // neither list then, so it is deleted here.
    if (!done) {
        delete m_part;
        m_part = nullptr;
    }
}

std::vector<EngravingObject*> AddPartToExcerpt::objectItems() const
{
    if (!m_part) {
        return {};
    }
    return { m_part };
}
