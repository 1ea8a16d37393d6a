/*
 * Draws the flag of a chord's stem as a symbol picked from a table by flag count, stem direction
 * and the straight-flag style. setHookType stores the signed count and chooses the symbol, while
 * smuflAnchor and mag follow the parent chord.
 */
#include "hook.h"

#include <cstdlib>

#include "global/log.h"

#include "engraving/style/style.h"

#include "chord.h"
#include "score.h"

namespace tes::engraving {
namespace {
// BEGIN GENERATED HOOK TABLE
// [straight][down][flags - 1]: the flag symbol of 1 to 8 flags.
const SymId kHookSymbols[2][2][8] = {
    { { SymId::flag8thUp, SymId::flag16thUp, SymId::flag32ndUp, SymId::flag64thUp, SymId::flag128thUp, SymId::flag256thUp, SymId::flag512thUp, SymId::flag1024thUp },
      { SymId::flag8thDown, SymId::flag16thDown, SymId::flag32ndDown, SymId::flag64thDown, SymId::flag128thDown, SymId::flag256thDown, SymId::flag512thDown, SymId::flag1024thDown } },
    { { SymId::flag8thUpStraight, SymId::flag16thUpStraight, SymId::flag32ndUpStraight, SymId::flag64thUpStraight, SymId::flag128thUpStraight, SymId::flag256thUpStraight, SymId::flag512thUpStraight, SymId::flag1024thUpStraight },
      { SymId::flag8thDownStraight, SymId::flag16thDownStraight, SymId::flag32ndDownStraight, SymId::flag64thDownStraight, SymId::flag128thDownStraight, SymId::flag256thDownStraight, SymId::flag512thDownStraight, SymId::flag1024thDownStraight } },
};
// END GENERATED HOOK TABLE
}

Hook::Hook(Chord* parent)
    : Symbol(ElementType::HOOK, parent, ElementFlag::NOTHING)
{
    setZ(static_cast<int>(ElementType::HOOK) * 100);
}

void Hook::setHookType(int i)
{
    m_hookType = i;
    // Without a score the style cannot be read, so curved flags are used.
    const bool straight = score() && score()->style().value(Sid::useStraightNoteFlags).value<bool>();
    setSym(symIdForHookIndex(i, straight));
}

orva::PointF Hook::smuflAnchor() const
{
    // Without a score or a font there is no anchor, so the origin is returned.
    if (!score() || !score()->engravingFont()) {
        return orva::PointF();
    }
    const EngravingObject* p = parent();
    // A parent that is not a chord counts as stem up; otherwise the direction comes from the
    // chord's layout data.
    const bool up = !(p && p->isChord()) || static_cast<const Chord*>(p)->ldata()->up;
    return symSmuflAnchor(sym(), up ? SmuflAnchorId::stemUpNW : SmuflAnchorId::stemDownSW);
}

double Hook::mag() const
{
    const EngravingItem* p = parentItem(false);
    // Falls back to the symbol's own scale when there is no parent item.
    return p ? p->mag() : Symbol::mag();
}

SymId Hook::symIdForHookIndex(int index, bool straight)
{
    if (index == 0) {
        return SymId::noSym;
    }
    const int n = std::abs(index);
    if (n > 8) {
        LOGE("No hook/flag for hook index: %d", index);
        return SymId::noSym;
    }
    // Example: index -3 with straight flags reads [1][1][2], which is flag32ndDownStraight.
    return kHookSymbols[straight ? 1 : 0][index < 0 ? 1 : 0][n - 1];
}
}
