#include "linkedobjects.h"

#include <algorithm>

#include "engraving/style/style.h"

#include "engravingitem.h"
#include "masterscore.h"
#include "measure.h"
#include "score.h"
#include "staff.h"

using namespace tes::engraving;

namespace {
bool isInMasterScore(const EngravingObject* o, const MasterScore* master)
{
    return master && o->score() == static_cast<const Score*>(master);
}

// Of two copies of one staff: a staff of the master score wins, then, within
// one score, the lower staff index.
EngravingObject* mainStaff(const LinkedObjects& links, const MasterScore* master)
{
    EngravingObject* best = links.front();
    for (auto it = std::next(links.begin()); it != links.end(); ++it) {
        EngravingObject* candidate = *it;
        if (isInMasterScore(candidate, master) && !isInMasterScore(best, master)) {
            best = candidate;
        } else if (candidate->score() == best->score()
                   && static_cast<Staff*>(candidate)->idx() < static_cast<Staff*>(best)->idx()) {
            best = candidate;
        }
    }
    return best;
}

// Two copies at the same track and tick where exactly one lies in a
// multimeasure rest: whether the candidate replaces the best so far. The copy in
// the multimeasure rest wins while such rests are shown and the other copy's
// measure has none; the plain measure's copy wins otherwise.
bool candidateWinsByMmRest(const EngravingItem* candidate, const EngravingItem* best)
{
    const Measure* candidateMeasure = candidate->findMeasure();
    const Measure* bestMeasure = best->findMeasure();
    if (!candidateMeasure || !bestMeasure || candidateMeasure->isMMRest() == bestMeasure->isMMRest()) {
        return false;
    }
    bool mmRestsShown = candidate->style().value(Sid::createMultiMeasureRests).value<bool>();
    const MeasureBase* candidateTop = candidateMeasure->top();
    const MeasureBase* bestTop = bestMeasure->top();
    if (candidateTop && bestTop && candidateTop->tick() == bestTop->tick()) {
        // Same place: only a rest that stands for the other measure counts.
        mmRestsShown = mmRestsShown
                       && (candidateMeasure->mmRest() == bestMeasure || bestMeasure->mmRest() == candidateMeasure);
    }
    if (candidateMeasure->isMMRest()) {
        return mmRestsShown && !bestMeasure->mmRest();
    }
    return !mmRestsShown || candidateMeasure->mmRest();
}

// Of the copies of one item, in this order: a copy in the master score wins;
// only copies in the best copy's score compete further; then the lower track,
// then the earlier tick, then the multimeasure-rest rule above. Ties keep the
// copy listed first.
EngravingObject* mainItem(const LinkedObjects& links, const MasterScore* master)
{
    EngravingItem* best = static_cast<EngravingItem*>(links.front());
    for (auto it = std::next(links.begin()); it != links.end(); ++it) {
        if (!(*it)->isEngravingItem()) {
            continue;
        }
        EngravingItem* candidate = static_cast<EngravingItem*>(*it);
        if (isInMasterScore(candidate, master) && !isInMasterScore(best, master)) {
            best = candidate;
            continue;
        }
        if (candidate->score() != best->score()) {
            continue;
        }
        if (candidate->track() != best->track()) {
            if (candidate->track() < best->track()) {
                best = candidate;
            }
            continue;
        }
        const Fraction candidateTick = candidate->tick();
        const Fraction bestTick = best->tick();
        if (candidateTick != bestTick) {
            if (candidateTick < bestTick) {
                best = candidate;
            }
            continue;
        }
        if (candidateWinsByMmRest(candidate, best)) {
            best = candidate;
        }
    }
    return best;
}
}

bool LinkedObjects::contains(const EngravingObject* o) const
{
    return std::find(begin(), end(), o) != end();
}

// The main copy is the one the others follow. Staves and items each have their
// own order (above); any other object takes its first copy in the master score,
// else the first listed.
EngravingObject* LinkedObjects::mainElement()
{
    if (empty()) {
        return nullptr;
    }
    if (size() == 1) {
        return front();
    }
    EngravingObject* first = front();
    const MasterScore* master = first->score() ? first->score()->masterScore() : nullptr;
    if (first->isStaff()) {
        return mainStaff(*this, master);
    }
    if (first->isEngravingItem()) {
        return mainItem(*this, master);
    }
    for (EngravingObject* o : *this) {
        if (isInMasterScore(o, master)) {
            return o;
        }
    }
    return first;
}
