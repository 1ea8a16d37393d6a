// Brackets and bar-line spans of a score's parts, and their undoable changes.

#include <algorithm>

#include "global/log.h"

#include "bracketitem.h"
#include "instrtemplate.h"
#include "masterscore.h"
#include "part.h"
#include "score.h"
#include "staff.h"

using namespace tes::engraving;

// Returns a copy whose customized flag is set when the score no longer matches the stored order.
ScoreOrder Score::scoreOrder() const
{
    ScoreOrder order = m_scoreOrder;
    order.customized = !order.isScoreOrder(this);
    return order;
}

void Score::setBracketsAndBarlines()
{
    scoreOrder().setBracketsAndBarlines(this);
}

// Adjusts a part's brackets and bar-line spans after a staff is inserted at newIndex within the
// part. Braces on staves at or before newIndex whose span reaches newIndex grow by one. For
// example, a brace on staff 0 spanning 2 becomes 3 when newIndex is 2.
void Score::updateBracesAndBarlines(Part* part, size_t newIndex)
{
    if (!part) {
        return;
    }
    const std::vector<Staff*>& pstaves = part->staves();
    bool noBracketsFound = true;
    for (size_t i = 0; i < pstaves.size(); ++i) {
        Staff* staff = this->staff(pstaves[i]->idx());
        if (!staff || staff->brackets().empty()) {
            continue;
        }
        // Set when any staff of the part has a bracket, including staves after newIndex that are
        // otherwise skipped.
        noBracketsFound = false;
        if (i > newIndex) {
            continue;
        }
        for (BracketItem* bi : staff->brackets()) {
            if (bi->bracketType() == BracketType::BRACE && size_t(bi->bracketSpan()) >= newIndex) {
                bi->undoChangeProperty(Pid::BRACKET_SPAN, bi->bracketSpan() + 1);
            }
        }
    }

    auto copyBarLineSpan = [&pstaves](size_t to, size_t from) {
        if (to < pstaves.size() && from < pstaves.size()) {
            pstaves[to]->undoChangeProperty(Pid::BAR_LINE_SPAN, pstaves[from]->barLineSpan());
        }
    };
    // The staff before the new one takes the span of the staff before it.
    if (newIndex >= 2) {
        copyBarLineSpan(newIndex - 1, newIndex - 2);
    }

    // For a part that now has two staves, the instrument template decides the top staff's bar-line
    // span and, if the part had no bracket, adds the template's bracket across both staves. A
    // missing template leaves things as they are.
    if (pstaves.size() == 2) {
        const InstrumentTemplate* t = searchTemplate(part->instrumentId());
        if (!t) {
            return;
        }
        if (t->barlineSpan[0]) {
            pstaves.front()->undoChangeProperty(Pid::BAR_LINE_SPAN, true);
        }
        if (noBracketsFound && t->bracket[0] != BracketType::NO_BRACKET) {
            undoAddBracket(pstaves.front(), 0, t->bracket[0], pstaves.size());
        }
    } else if (newIndex >= 1) {
        // Otherwise the new staff copies the span of the staff above it.
        copyBarLineSpan(newIndex, newIndex - 1);
    }
}

// For a part score only, rebuilds brackets and bar-line spans from the master score using direct,
// not undoable, setters. Each master bracket in column c counts the staves in its range that are
// linked in this score. The first of them gets the bracket in the same column, with that count as
// its span, when there are at least two.
void Score::remapBracketsAndBarlines()
{
    MasterScore* master = masterScore();
    if (isMaster() || !master || master == this) {
        return;
    }
    // Set directly: Staff::setBracketType would drop items while this loop holds them.
    for (Staff* staff : staves()) {
        for (BracketItem* bi : staff->brackets()) {
            bi->setBracketType(BracketType::NO_BRACKET);
        }
    }

    const std::vector<Staff*>& mstaves = master->staves();
    for (size_t d = 0; d < mstaves.size(); ++d) {
        // A copy: setting a bracket on a part staff may open columns on every staff.
        const std::vector<BracketItem*> items = mstaves[d]->brackets();
        for (size_t c = 0; c < items.size(); ++c) {
            const BracketItem* bi = items[c];
            if (bi->bracketType() == BracketType::NO_BRACKET) {
                continue;
            }
            // The span is capped at the staff count. For example, a bracket on master staff 1
            // spanning 3, with only staves 1 and 3 in the part, gets span 2 on the part's copy of
            // staff 1.
            const size_t end = std::min(d + size_t(bi->bracketSpan()), mstaves.size());
            Staff* first = nullptr;
            size_t count = 0;
            for (size_t k = d; k < end; ++k) {
                if (Staff* linked = mstaves[k]->findLinkedInScore(this)) {
                    ++count;
                    if (!first) {
                        first = linked;
                    }
                }
            }
            if (first && count > 1) {
                first->setBracketType(c, bi->bracketType());
                first->setBracketSpan(c, count);
            }
        }
    }

    // A part staff spans its bar line if its master staff spans, and a chain of spanning master
    // staves reaches a later staff that is linked in this score.
    for (Staff* p : staves()) {
        Staff* ms = p->findLinkedInScore(master);
        if (!ms || !ms->barLineSpan()) {
            continue;
        }
        for (size_t k = ms->idx() + 1; k < mstaves.size(); ++k) {
            if (mstaves[k]->findLinkedInScore(this)) {
                p->setBarLineSpan(true);
                break;
            }
            if (!mstaves[k]->barLineSpan()) {
                break;
            }
        }
    }
}

void Score::cmdRemovePart(Part* part)
{
    if (!part) {
        return;
    }
    const staff_idx_t sidx = staffIdx(part);
    const size_t n = part->nstaves();
    for (size_t i = 0; i < n; ++i) {
        // Each removal moves the part's next staff to sidx.
        adjustBracketsDel(sidx, sidx + 1);
        if (Staff* st = staff(sidx)) {
            undoRemoveStaff(st);
        }
    }
    const auto it = std::find(parts().begin(), parts().end(), part);
    // If the part is not in the list, nidx is passed as its index.
    undoRemovePart(part, it == parts().end() ? orva::nidx : size_t(it - parts().begin()));
}
