#pragma once

#include "engraving/types/fraction.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Score;
}

namespace tes::engraving::rendering::score {
//! The page-view driver: measures into systems, systems into pages.
class ScorePageViewLayout
{
public:
    static void layoutPageView(Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et);
    static void initLayoutContext(const Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et);
    static void prepareScore(Score* score, const LayoutContext& ctx);
    //! The measure/system/page loop alone.
    static void doLayout(LayoutContext& ctx);
    static void layoutFinished(Score* score, LayoutContext& ctx);
    static void layoutHeadersFooters(LayoutContext& ctx);
    static void doLayoutHeadersFooters(LayoutContext& ctx);
};

//! A step over the item tree of a score.
class PassBase
{
public:
    virtual ~PassBase() = default;
    void run(Score* score, LayoutContext& ctx) { doRun(score, ctx); }

protected:
    virtual void doRun(Score* score, LayoutContext& ctx) = 0;
};

//! Clears the layout data of the items about to be laid out again.
class PassResetLayoutData : public PassBase
{
protected:
    void doRun(Score* score, LayoutContext& ctx) override;
};

//! Lays out the items whose layout does not depend on their position.
class PassLayoutIndependentItems : public PassBase
{
protected:
    void doRun(Score* score, LayoutContext& ctx) override;
};
}
