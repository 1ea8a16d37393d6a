#pragma once

// The score renderer: lays out scores. Registered per context; a score without one
// is simply not laid out.

#include "global/modularity/imoduleinterface.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingItem;
class Score;
}

namespace tes::engraving::rendering {
class IScoreRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::IScoreRenderer)

public:
    virtual ~IScoreRenderer() = default;

    //! Lays out the ticks from st to et (-1/1: to the end) of the score.
    virtual void layoutScore(Score* score, const Fraction& st, const Fraction& et) const = 0;

    // One item laid out again at once (an indicator whose selection changed its size)
    virtual void doLayoutItem(EngravingItem*) const {}
};
}
