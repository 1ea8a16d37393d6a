#pragma once

// Layout of chord symbols by the chord list's render programs.

#include <deque>
#include <vector>

#include "engraving/dom/harmony.h"
#include "engraving/dom/renderaction.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
//! Chord symbols are not laid out as rich text: the chord list's small render programs place
//! text segments and parentheses one after the other.
class HarmonyLayout
{
public:
    //! The pen and settings one rendering of a symbol carries through its programs.
    struct HarmonyRenderCtx {
        orva::PointF pos;
        std::vector<HarmonyRenderItem*> renderItemList;
        bool hAlign = true;
        HarmonyInfo* info = nullptr;
        std::deque<orva::PointF> stack;
        int tpc = -9;
        NoteSpellingType spelling = NoteSpellingType::STANDARD;
        NoteCaseType noteCase = NoteCaseType::AUTO;
        double scale = 1.0;
        //! Set while a token's program runs: tokens never run tokens.
        bool inToken = false;
    };

    //! Builds the render items of a chord symbol and places them.
    static void layoutHarmony(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext& ctx);

    static void render(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext& ctx);
    static void renderSingleHarmony(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx,
                                    const LayoutContext& ctx);
    static void doRenderSingleHarmony(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx, int root,
                                      int bass, const LayoutContext& ctx);
    static void render(const Harmony* item, Harmony::LayoutData* ldata, const RenderActionList& list,
                       HarmonyRenderCtx& hctx, const LayoutContext& ctx, int tpc,
                       NoteSpellingType spelling = NoteSpellingType::STANDARD, NoteCaseType noteCase = NoteCaseType::AUTO,
                       double scale = 1.0);
    static void render(const Harmony* item, Harmony::LayoutData* ldata, const orva::String& text, HarmonyRenderCtx& hctx);
    static void render(const Harmony* item, Harmony::LayoutData* ldata, SymId sym, HarmonyRenderCtx& hctx,
                       const LayoutContext& ctx);
    static void renderRomanNumeral(const Harmony* item, Harmony::LayoutData* ldata);

    static void renderAction(const Harmony* item, Harmony::LayoutData* ldata, const RenderActionPtr& a,
                             HarmonyRenderCtx& hctx, const LayoutContext& ctx);
    static void renderActionSet(const Harmony* item, Harmony::LayoutData* ldata, const RenderActionSet* a,
                                HarmonyRenderCtx& hctx, const LayoutContext& ctx);
    static void renderActionMove(const Harmony* item, const RenderActionMove* a, HarmonyRenderCtx& hctx);
    static void renderActionMoveXHeight(const Harmony* item, const RenderActionMoveXHeight* a, HarmonyRenderCtx& hctx);
    static void renderActionPush(HarmonyRenderCtx& hctx);
    static void renderActionPop(const RenderActionPop* a, HarmonyRenderCtx& hctx);
    static void renderActionNote(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx);
    static void renderActionAcc(const Harmony* item, Harmony::LayoutData* ldata, HarmonyRenderCtx& hctx,
                                const LayoutContext& ctx);
    static void renderActionAlign(HarmonyRenderCtx& hctx);
    static void renderActionScale(const RenderActionScale* a, HarmonyRenderCtx& hctx);
    static void renderActionParen(const Harmony* item, const RenderActionParen* a, HarmonyRenderCtx& hctx);

    //! Closes or opens the gap between the last placed text and the next one.
    static void kernCharacters(const Harmony* item, const orva::String& text, HarmonyRenderCtx& hctx,
                               const LayoutContext& ctx);
    //! Sizes the parentheses around modifiers and spreads the items horizontally.
    static void layoutModifierParentheses(const Harmony* item, const LayoutContext& ctx);
    //! Aligns the items, sets the box and returns the symbol's position.
    static orva::PointF calculateBoundingRect(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext& ctx);

    //! Autoplaces a chord symbol, above an invisible fret diagram it belongs to.
    static void autoplaceHarmony(Harmony* item);
};
}
