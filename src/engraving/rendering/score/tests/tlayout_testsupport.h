/*
 * Base fixture for per-item layout tests. SetUpTestSuite sets up once for the whole suite: a fonts
 * context with Bravura as fallback, and the staff types in black. Each test then gets a fresh
 * one-part score using Bravura, with four appended measures, and a LayoutContext over that score.
 * The context is released in TearDown, before the score member is destroyed.
 */
#pragma once

// A one-part score with the Bravura music font and a few measures, for the tests of the
// per-item layouts.

#include <memory>

#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/style/style.h"

#include "engraving/rendering/score/layoutcontext.h"

namespace tes::engraving::tests {
class ItemLayoutTestBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fonts = new fonttests::FontsContext();
        s_fonts->addBravuraAsFallback();
        StaffType::initStaffTypes(orva::Color::BLACK);
    }

    static void TearDownTestSuite()
    {
        delete s_fonts;
        s_fonts = nullptr;
    }

    void SetUp() override
    {
        score = makeTestScore(1);
        // The font comes from the suite-wide provider, which TearDownTestSuite deletes only after
        // all tests have run.
        score->setEngravingFont(s_fonts->provider->fontByName("Bravura"));
        measures = appendTestMeasures(score.get(), 4);
        ctx = std::make_unique<rendering::score::LayoutContext>(score.get());
    }

    void TearDown() override
    {
        ctx.reset();
    }

    // One space in the score's style units. The tests scale their expected distances by this
    // value.
    double sp() const { return score->style().spatium(); }
    Staff* staff0() const { return score->staff(0); }

    static inline fonttests::FontsContext* s_fonts = nullptr;
    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    std::unique_ptr<rendering::score::LayoutContext> ctx;
};
}
