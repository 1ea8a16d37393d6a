// The part's harp pedal diagram queries.

#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/part.h"

#include "elements.h"
#include "part.h"

namespace tes::engraving::apiv1 {
namespace {
//! The position asked about; none means the start of the score.
tes::engraving::Fraction harpQueryTick(const Fraction* tick)
{
    // A null Fraction wrapper gives tick 0/1, so calling without an argument asks about the very
    // start of the score.
    return tick ? tick->fraction() : tes::engraving::Fraction(0, 1);
}
}

EngravingItem* Part::currentHarpDiagramAtTick(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    // The diagram is wrapped as SCORE_OWNED, so the score keeps the engine item; whatever the part
    // returns, including null, is passed to wrap unchanged.
    return p ? wrap(p->currentHarpDiagram(harpQueryTick(tick)), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Part::nextHarpDiagramFromTick(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    return p ? wrap(p->nextHarpDiagram(harpQueryTick(tick)), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Part::prevHarpDiagramFromTick(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    return p ? wrap(p->prevHarpDiagram(harpQueryTick(tick)), Ownership::SCORE_OWNED) : nullptr;
}

Fraction* Part::tickOfCurrentHarpDiagram(Fraction* tick) const
{
    const tes::engraving::Part* p = part();
    // Without an engine part the result is a wrapped 0/1 rather than null.
    return wrapFraction(p ? p->currentHarpDiagramTick(harpQueryTick(tick)) : tes::engraving::Fraction(0, 1));
}
}
