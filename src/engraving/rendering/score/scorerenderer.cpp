// The score renderer: the engraving module's entry to layout and painting. Lays out a score or
// a single item, answers page sizes, and paints pages and items with a painter.

#include "scorerenderer.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/score.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/tie.h"

#include "beamlayout.h"
#include "chordlayout.h"
#include "harmonylayout.h"
#include "headerfooterlayout.h"
#include "layoutcontext.h"
#include "paint.h"
#include "scorelayout.h"
#include "scorepageviewlayout.h"
#include "slurtielayout.h"
#include "textlayout.h"
#include "tdraw.h"
#include "tlayout.h"
#include "tlayout_lines.h"
#include "tlayout_notes.h"
#include "tlayout_text.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void ScoreRenderer::layoutScore(Score* score, const Fraction& st, const Fraction& et) const
{
    // Here a negative et, or the largest fraction, means up to the end of the score; layoutRange
    // ignores a null score.
    ScoreLayout::layoutRange(score, st, et);
}

void ScoreRenderer::layoutHeadersFooters(Score* score) const
{
    if (!score) {
        return;
    }
    // A fresh context is built only to read the layout mode. Headers and footers are laid out in
    // page and float modes alone, so line and system modes return without work.
    LayoutContext ctx(score);
    const LayoutMode mode = ctx.conf().options().mode;
    if (mode == LayoutMode::PAGE || mode == LayoutMode::FLOAT) {
        ScorePageViewLayout::layoutHeadersFooters(ctx);
    }
}

orva::SizeF ScoreRenderer::pageSizeInch(const Score* score) const
{
    // Both overloads are plain forwards to Paint; the second lets the paint options take part.
    return Paint::pageSizeInch(score);
}

orva::SizeF ScoreRenderer::pageSizeInch(const Score* score, const ScorePaintOptions& opt) const
{
    return Paint::pageSizeInch(score, opt);
}

void ScoreRenderer::paintScore(orva::draw::Painter* painter, Score* score, const ScorePaintOptions& opt) const
{
    Paint::paintScore(painter, score, opt);
}

void ScoreRenderer::paintItem(orva::draw::Painter& painter, const EngravingItem* item, const PaintOptions& opt) const
{
    Paint::paintItem(painter, item, opt);
}

void ScoreRenderer::layoutTextLineBaseSegment(TextLineBaseSegment* item) const
{
    if (!item) {
        return;
    }
    // Called from the segment's copy constructor, before the concrete segment class exists:
    // only the text-line layout that every segment class shares may run here. The per-type
    // layout would cast to a class the object is not yet and leave the copy unlaid.
    LayoutContext ctx(item->score());
    // The context is built from the item's own score, so the segment is laid out with that score's
    // configuration.
    TLayout::layoutTextLineBaseSegment(item, ctx);
}

void ScoreRenderer::layoutBeam1(Beam* item) const
{
    if (!item) {
        return;
    }
    // Like every single-item entry here, it ignores a null item and builds its own context from
    // the item's score before laying the item out.
    LayoutContext ctx(item->score());
    BeamLayout::layout1(item, ctx);
}

void ScoreRenderer::layoutStem(Chord* item) const
{
    if (!item) {
        return;
    }
    LayoutContext ctx(item->score());
    ChordLayout::layoutStem(item, ctx);
}

void ScoreRenderer::computeBezier(SlurSegment* segment, const orva::PointF& shoulderOffset) const
{
    // The Bezier computation takes no context, so no score lookup happens for either segment kind.
    SlurTieLayout::computeBezier(segment, shoulderOffset);
}

void ScoreRenderer::computeBezier(TieSegment* segment, const orva::PointF& shoulderOffset) const
{
    SlurTieLayout::computeBezier(segment, shoulderOffset);
}

bool ScoreRenderer::scoreHasTimestampHeadersFooters(const Score* score) const
{
    if (!score) {
        return false;
    }
    // The mode is read from the score's layout options rather than from a context. Outside page
    // and float modes it answers false without asking HeaderFooterLayout, which matches
    // layoutHeadersFooters doing nothing in those modes.
    const LayoutMode mode = score->layoutOptions().mode;
    if (mode != LayoutMode::PAGE && mode != LayoutMode::FLOAT) {
        return false;
    }
    return HeaderFooterLayout::scoreHasTimestampHeadersFooters(score);
}

void ScoreRenderer::doDrawItem(const EngravingItem* item, orva::draw::Painter* painter, const PaintOptions& opt) const
{
    TDraw::drawItem(item, painter, opt);
}

void ScoreRenderer::layoutItem(EngravingItem* item) const
{
    // doLayoutItem is virtual, so an override of it also changes what layoutItem does.
    doLayoutItem(item);
}

void ScoreRenderer::doLayoutItem(EngravingItem* item) const
{
    if (!item) {
        return;
    }
    LayoutContext ctx(item->score());
    TLayout::layoutItem(item, ctx);
}

void ScoreRenderer::layoutText1(TextBase* item, bool asPlainText) const
{
    if (!item) {
        return;
    }
    LayoutContext ctx(item->score());
    // Only a harmony laid out with asPlainText false takes the chord-symbol layout. For example, a
    // harmony with asPlainText true and every other text type go to layoutBaseTextBase1, which
    // needs no context.
    if (!asPlainText && item->type() == ElementType::HARMONY) {
        Harmony* harmony = static_cast<Harmony*>(item);
        HarmonyLayout::layoutHarmony(harmony, harmony->mutldata(), ctx);
    } else {
        TextLayout::layoutBaseTextBase1(item, item->mutldata());
    }
}
