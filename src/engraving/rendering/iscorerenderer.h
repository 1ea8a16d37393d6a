#pragma once

// The score renderer: lays out scores. Registered per context; a score without one
// is simply not laid out.

#include "global/modularity/imoduleinterface.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class Score;
class TextBase;
}

namespace tes::engraving::rendering {
class IScoreRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::IScoreRenderer)

public:
    virtual ~IScoreRenderer() = default;

    //! Lays out the ticks from st to et (-1/1: to the end) of the score.
    virtual void layoutScore(Score* score, const Fraction& st, const Fraction& et) const = 0;

    //! Lays one text item out at once; the item may have no layout data yet and no
    //! score. A renderer that has no text layout of its own leaves the item as it is.
    virtual void layoutText1(TextBase* item, bool base = false) const
    {
        (void)item;
        (void)base;
    }
};
}
