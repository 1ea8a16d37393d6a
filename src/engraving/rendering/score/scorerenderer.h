#pragma once

#include "engraving/rendering/iscorerenderer.h"

namespace tes::engraving::rendering::score {
//! The engraving library's score renderer: lays scores and single items out.
class ScoreRenderer : public IScoreRenderer
{
public:
    void layoutScore(Score* score, const Fraction& st, const Fraction& et) const override;
    void layoutHeadersFooters(Score* score) const override;

    void layoutItem(EngravingItem* item) const override;
    void doLayoutItem(EngravingItem* item) const override;
    void layoutText1(TextBase* item, bool asPlainText = false) const override;
};
}
