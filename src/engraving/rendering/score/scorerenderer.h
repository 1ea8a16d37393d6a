/*
 * Declares the score renderer that implements IScoreRenderer with const methods, each of which
 * forwards to a static layout or paint helper. Only the header-and-footer entries depend on the
 * layout mode: outside page and float modes they do nothing or answer false. layoutItem forwards
 * to the virtual doLayoutItem.
 */
#pragma once

#include "engraving/rendering/iscorerenderer.h"

namespace tes::engraving::rendering::score {
//! The engraving library's score renderer: lays scores and single items out and paints
//! pages and items. Holds no state.
class ScoreRenderer : public IScoreRenderer
{
public:
    void layoutScore(Score* score, const Fraction& st, const Fraction& et) const override;
    void layoutHeadersFooters(Score* score) const override;

    orva::SizeF pageSizeInch(const Score* score) const override;
    orva::SizeF pageSizeInch(const Score* score, const ScorePaintOptions& opt) const override;
    void paintScore(orva::draw::Painter* painter, Score* score, const ScorePaintOptions& opt) const override;
    void paintItem(orva::draw::Painter& painter, const EngravingItem* item, const PaintOptions& opt) const override;

    void layoutTextLineBaseSegment(TextLineBaseSegment* item) const override;
    void layoutBeam1(Beam* item) const override;
    void layoutStem(Chord* item) const override;
    // The default offset is a null point, so the shoulder is left unshifted.
    void computeBezier(SlurSegment* segment, const orva::PointF& shoulderOffset = orva::PointF()) const override;
    void computeBezier(TieSegment* segment, const orva::PointF& shoulderOffset = orva::PointF()) const override;
    // By default a harmony gets its chord-symbol layout; true forces the basic text layout.
    void layoutText1(TextBase* item, bool asPlainText = false) const override;

    bool scoreHasTimestampHeadersFooters(const Score* score) const override;

    void layoutItem(EngravingItem* item) const override;
    void doLayoutItem(EngravingItem* item) const override;
    void doDrawItem(const EngravingItem* item, orva::draw::Painter* painter, const PaintOptions& opt) const override;
};
}
