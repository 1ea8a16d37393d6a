#pragma once

// Notation tests: a context of their own that holds a recording score renderer, and
// master notations made over scores built in code.

#include <functional>
#include <memory>
#include <vector>

#include "global/modularity/ioc.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/score.h"
#include "engraving/rendering/iscorerenderer.h"

#include "notation/internal/masternotation.h"

namespace tes::notation::tests {
//! Records what it is asked to paint; "paints" a given number of pages of a given size,
//! calling the page-sheet hook for each and the new-page hook between them, as the
//! engraving renderer does.
class RecordingScoreRenderer : public engraving::rendering::IScoreRenderer
{
public:
    void layoutScore(engraving::Score* score, const engraving::Fraction&, const engraving::Fraction&) const override
    {
        ++layouts;
        lastLaidOut = score;
    }

    orva::SizeF pageSizeInch(const engraving::Score* score) const override
    {
        return score ? orva::SizeF(8.5, 11.0) : orva::SizeF();
    }

    orva::SizeF pageSizeInch(const engraving::Score* score, const ScorePaintOptions&) const override
    {
        return score ? orva::SizeF(8.0, 10.0) : orva::SizeF();
    }

    void paintScore(orva::draw::Painter* painter, engraving::Score* score, const ScorePaintOptions& opt) const override
    {
        calls.push_back(opt);
        score->setPrinting(opt.forPrint);
        for (int i = 0; i < pages; ++i) {
            if (i > 0 && opt.newPageHook) {
                opt.newPageHook();
            }
            if (opt.pageSheetHook) {
                opt.pageSheetHook(painter, nullptr, pageRect);
            }
        }
    }

    int pages = 2;
    orva::RectF pageRect = orva::RectF(0.0, 0.0, 10200.0, 13200.0);
    mutable std::vector<ScorePaintOptions> calls;
    mutable int layouts = 0;
    mutable engraving::Score* lastLaidOut = nullptr;
};

//! A context of the notation tests' own, with the recording renderer in it.
class RecordingRendererContext
{
public:
    RecordingRendererContext()
        : renderer(std::make_shared<RecordingScoreRenderer>())
    {
        static int s_nextId = 28000;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = s_nextId++;
        ivra::modularity::ioc(ctx)->registerService("notation_tests",
                                                     engraving::rendering::IScoreRenderer::modularity_interfaceInfo(), renderer);
    }

    ~RecordingRendererContext()
    {
        ivra::modularity::removeIoC(ctx);
    }

    std::shared_ptr<RecordingScoreRenderer> renderer;
    ivra::modularity::ContextPtr ctx;
};
}
