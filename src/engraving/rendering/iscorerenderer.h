#pragma once

// The score renderer: lays out scores. Registered per context; a score without one
// is simply not laid out.

#include "global/modularity/imoduleinterface.h"

#include "global/types/geometry.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingItem;
class Score;
class TextBase;
class TextLineBaseSegment;
// Curve recomputation of slurs and ties
class SlurSegment;
class TieSegment;
}

namespace tes::engraving::rendering {
class IScoreRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::IScoreRenderer)

public:
    virtual ~IScoreRenderer() = default;

    //! Lays out the ticks from st to et (-1/1: to the end) of the score.
    virtual void layoutScore(Score* score, const Fraction& st, const Fraction& et) const = 0;

    // Headers and footers of every page, laid out again (page modes only)
    virtual void layoutHeadersFooters(Score* score) const { (void)score; }

    // Single items: chord-symbol, fret-diagram and figured-bass lines lay themselves out through it
    //! Lays out one item now; a renderer that does not lay out single items ignores it.
    virtual void layoutItem(EngravingItem* item) const { (void)item; }

    //! Lays one text item out at once; the item may have no layout data yet and no
    //! score. A renderer that has no text layout of its own leaves the item as it is.
    virtual void layoutText1(TextBase* item, bool base = false) const
    {
        (void)item;
        (void)base;
    }

    // Single items laid out at once, during edits and copies; nothing until layout lands.
    //! Lays one item out again at once.
    virtual void doLayoutItem(EngravingItem* item) const { (void)item; }
    //! Lays one text line segment out (its texts, line points, hooks and arrows).
    virtual void layoutTextLineBaseSegment(TextLineBaseSegment* item) const { (void)item; }

    // Curve recomputation of slurs and ties: the bezier of a segment again from its edit
    // points, the shoulders moved by shoulderOffset; nothing until layout lands.
    virtual void computeBezier(SlurSegment* /*segment*/, const orva::PointF& /*shoulderOffset*/ = orva::PointF()) const {}
    virtual void computeBezier(TieSegment* /*segment*/, const orva::PointF& /*shoulderOffset*/ = orva::PointF()) const {}
};
}
