#pragma once

// The fixture of layout tests: the music font loaded (Bravura as the fallback of the
// fonts provider) and the score renderer published in a context of its own; scores are
// laid out through the renderer, as the preview does.

#include <memory>

#include <gtest/gtest.h>

#include "global/modularity/inject.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/score/scorerenderer.h"

#include "layout_pianoscorespec.h"

namespace tes::engraving::layouttests {
//! Loads the music font (Bravura as the fallback of the fonts provider) and publishes
//! the score renderer in a context of its own; scores made by makeScore use both.
class LayoutTestScore : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StaffType::initStaffTypes(orva::Color::BLACK);
        s_fonts = new fonttests::FontsContext();
        s_fonts->addBravuraAsFallback();
        // A context of the layout tests' own (ids of their own, never reused): the fonts
        // services and the renderer, found only by the scores made here.
        static int s_nextId = 27000;
        s_ctx = std::make_shared<ivra::modularity::Context>();
        s_ctx->id = s_nextId++;
        auto* ioc = ivra::modularity::ioc(s_ctx);
        ioc->registerService("layout_tests", orva::draw::IFontProvider::modularity_interfaceInfo(),
                             std::make_shared<orva::draw::QFontProvider>());
        ioc->registerService("layout_tests", IEngravingFontsProvider::modularity_interfaceInfo(), s_fonts->provider);
        ioc->registerExport<rendering::IScoreRenderer>("layout_tests", new rendering::score::ScoreRenderer());
    }

    static void TearDownTestSuite()
    {
        ivra::modularity::removeIoC(s_ctx);
        s_ctx.reset();
        delete s_fonts;
        s_fonts = nullptr;
    }

    //! A piano score with the music font and the renderer's context.
    std::unique_ptr<MasterScore> makeScore(const PianoScoreSpec& spec = {}) const;

    static void prepare(Score* score)
    {
        score->setIocContext(s_ctx);
        score->setEngravingFont(s_fonts->provider->fontByName("Bravura"));
    }

    //! Lays the score out through the renderer, as Score::doLayoutRange does.
    static void layoutScore(Score* score, const Fraction& st = Fraction(-1, 1), const Fraction& et = Fraction(-1, 1))
    {
        const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(s_ctx);
        ASSERT_TRUE(renderer.get());
        renderer.get()->layoutScore(score, st, et);
    }

    static inline fonttests::FontsContext* s_fonts = nullptr;
    static inline ivra::modularity::ContextPtr s_ctx;
};
}
