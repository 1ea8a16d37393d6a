#pragma once

// The score renderer: lays out scores. Registered per context; a score without one
// is simply not laid out.

#include "global/modularity/imoduleinterface.h"

#include "global/types/geometry.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class Score;
// Curve recomputation of slurs and ties
class SlurSegment;
class TieSegment;
// Items laid out one at a time (spanner editing)
class EngravingItem;
class TextLineBaseSegment;
}

namespace tes::engraving::rendering {
class IScoreRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::IScoreRenderer)

public:
    virtual ~IScoreRenderer() = default;

    //! Lays out the ticks from st to et (-1/1: to the end) of the score.
    virtual void layoutScore(Score* score, const Fraction& st, const Fraction& et) const = 0;

    // Curve recomputation of slurs and ties: the bezier of a segment again from its edit
    // points, the shoulders moved by shoulderOffset; nothing until layout lands.
    virtual void computeBezier(SlurSegment* /*segment*/, const orva::PointF& /*shoulderOffset*/ = orva::PointF()) const {}
    virtual void computeBezier(TieSegment* /*segment*/, const orva::PointF& /*shoulderOffset*/ = orva::PointF()) const {}
    // Single items laid out at once, during edits and copies; nothing until layout lands.
    //! Lays one item out again at once.
    virtual void doLayoutItem(EngravingItem* item) const { (void)item; }
    //! Lays one text line segment out (its texts, line points, hooks and arrows).
    virtual void layoutTextLineBaseSegment(TextLineBaseSegment* item) const { (void)item; }
};
}
