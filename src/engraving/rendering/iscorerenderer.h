#pragma once

// The score renderer: lays out scores. Registered per context; a score without one
// is simply not laid out.

#include "global/modularity/imoduleinterface.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class Score;
class EngravingItem;
}

namespace tes::engraving::rendering {
class IScoreRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::IScoreRenderer)

public:
    virtual ~IScoreRenderer() = default;

    //! Lays out the ticks from st to et (-1/1: to the end) of the score.
    virtual void layoutScore(Score* score, const Fraction& st, const Fraction& et) const = 0;

    // Single items: chord-symbol, fret-diagram and figured-bass lines lay themselves out through it
    //! Lays out one item now; a renderer that does not lay out single items ignores it.
    virtual void layoutItem(EngravingItem* item) const { (void)item; }
};
}
