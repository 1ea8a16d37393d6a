/*
 * A fixture that builds a laid-out four-measure piano score under a master notation, with a staff
 * text "ab" on the first beat of the upper staff, for tests of the editing controller. Once per
 * suite it registers fonts (with Bravura as fallback), a counting score renderer and the
 * single-item and edit-mode renderers in a new context. Each test's SetUp lays out the score after
 * it is attached to the notation, so canvas positions exist before any hit test or paint. The
 * overlay helpers paint the controller into a recording painter and walk the recorded tree.
 */
#pragma once

// A laid-out piano score of four measures under a master notation, for the tests of the
// controller's pointer, clipboard and overlay operations. The context holds the real
// score, single-item and edit-mode renderers; the score renderer counts its layouts.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "global/modularity/ioc.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftext.h"
#include "engraving/rendering/editmode/editmoderenderer.h"
#include "engraving/rendering/ieditmoderenderer.h"
#include "engraving/rendering/isinglerenderer.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rendering/single/singlerenderer.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notation.h"
#include "notation/internal/notationinteraction.h"

namespace tes::notation::tests {
//! The engraving score renderer, counting the whole-score layouts it is asked for.
class CountingScoreRenderer : public engraving::rendering::score::ScoreRenderer
{
public:
    // Counts every whole-score layout, then lays out as the base renderer does.
    void layoutScore(engraving::Score* score, const engraving::Fraction& st, const engraving::Fraction& et) const override
    {
        ++layouts;
        ScoreRenderer::layoutScore(score, st, et);
    }

    // Mutable because the override is const.
    mutable int layouts = 0;
};

class InteractionScoreTest : public engraving::layouttests::LayoutTestScore
{
protected:
    // Runs once per suite: staff types and fonts first, then a new context holding every service
    // the notation looks up.
    static void SetUpTestSuite()
    {
        engraving::StaffType::initStaffTypes(orva::Color::BLACK);
        s_fonts = new engraving::fonttests::FontsContext();
        s_fonts->addBravuraAsFallback();
        // The counter is shared by every suite using this fixture, so each gets its own context
        // id, counting up from 29500.
        static int s_nextId = 29500;
        s_ctx = std::make_shared<ivra::modularity::Context>();
        s_ctx->id = s_nextId++;
        auto* ioc = ivra::modularity::ioc(s_ctx);
        ioc->registerService("interaction_tests", orva::draw::IFontProvider::modularity_interfaceInfo(),
                             std::make_shared<orva::draw::QFontProvider>());
        ioc->registerService("interaction_tests", engraving::IEngravingFontsProvider::modularity_interfaceInfo(),
                             s_fonts->provider);
        // Kept in s_renderer so tests can read its layout count.
        s_renderer = std::make_shared<CountingScoreRenderer>();
        ioc->registerService("interaction_tests", engraving::rendering::IScoreRenderer::modularity_interfaceInfo(), s_renderer);
        ioc->registerExport<engraving::rendering::ISingleRenderer>("interaction_tests",
                                                                   new engraving::rendering::single::SingleRenderer());
        ioc->registerExport<engraving::rendering::IEditModeRenderer>("interaction_tests",
                                                                     new engraving::rendering::editmode::EditModeRenderer());
    }

    static void TearDownTestSuite()
    {
        // The base teardown runs first, then the counting renderer is released.
        LayoutTestScore::TearDownTestSuite();
        s_renderer.reset();
    }

    void SetUp() override
    {
        // The spec is virtual, so derived fixtures can build another score with the same setup.
        score = makeScore(scoreSpec());
        score->style().set(engraving::Sid::spatium, 5.0);

        // A staff text on the first beat of the upper staff.
        engraving::Segment* seg = score->firstMeasure()->first(engraving::SegmentType::ChordRest);
        staffText = engraving::Factory::createStaffText(seg);
        staffText->setTrack(0);
        staffText->setXmlText(u"ab");
        seg->add(staffText);

        master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        master->setMasterScore(score.get());
        // Layout runs after the score is attached to the notation, so canvas positions exist for
        // hit tests and painting.
        layoutScore(score.get());
        // Assumes the notation's interaction is a NotationInteraction; tests use its concrete
        // members.
        interaction = std::static_pointer_cast<NotationInteraction>(master->notation()->interaction());
        undoStack = master->notation()->undoStack();
    }

    void TearDown() override
    {
        interaction.reset();
        master.reset();
        score.reset();
    }

    //! Four measures of quarters and eighths, no title frame.
    virtual engraving::layouttests::PianoScoreSpec scoreSpec() const
    {
        engraving::layouttests::PianoScoreSpec spec;
        spec.measures = 4;
        spec.titleFrame = false;
        return spec;
    }

    //! A dynamic on the upper staff of the segment, of the type and text given; not laid out.
    engraving::Dynamic* addDynamic(engraving::Segment* seg, const orva::String& type, const orva::String& xmlText)
    {
        engraving::Dynamic* dynamic = engraving::Factory::createDynamic(seg);
        dynamic->setTrack(0);
        dynamic->setDynamicType(type);
        dynamic->setXmlText(xmlText);
        seg->add(dynamic);
        return dynamic;
    }

    // Returns nullptr once the index runs past the last measure.
    engraving::Measure* measureAt(int idx) const
    {
        engraving::Measure* m = score->firstMeasure();
        for (int i = 0; m && i < idx; ++i) {
            m = m->nextMeasure();
        }
        return m;
    }

    // measureAt's result is used unchecked and the segment walk has no end check, so both indices
    // must be valid. Returns nullptr for a rest or an empty track.
    engraving::Chord* chordAt(int measureIdx, int beat, engraving::track_idx_t track = 0) const
    {
        engraving::Segment* seg = measureAt(measureIdx)->first(engraving::SegmentType::ChordRest);
        for (int i = 0; i < beat; ++i) {
            seg = seg->next(engraving::SegmentType::ChordRest);
        }
        engraving::EngravingItem* e = seg->element(track);
        return e && e->isChord() ? static_cast<engraving::Chord*>(e) : nullptr;
    }

    static orva::PointF centreOf(const engraving::EngravingItem* e)
    {
        return e->canvasPos() + e->ldata()->bbox().center();
    }

    //! How many paths, polygons, texts and pixmaps the overlays drew.
    size_t paintRecords(double zoom = 1.0)
    {
        size_t count = 0;
        paintOverlays(zoom, &count);
        return count;
    }

    //! Every path the overlays drew into a recording painter, in order.
    std::vector<orva::draw::DrawPath> paintOverlays(double zoom = 1.0, size_t* records = nullptr)
    {
        auto recorder = std::make_shared<orva::draw::BufferedPaintProvider>();
        {
            orva::draw::Painter painter(recorder, "overlays");
            // Zoom scales the painter, so tests can check how overlays depend on the zoom.
            painter.scale(zoom, zoom);
            interaction->paint(&painter, engraving::rendering::PaintOptions());
            painter.endDraw();
        }
        std::vector<orva::draw::DrawPath> paths;
        // Held in a std::function so the lambda can call itself on each child item.
        std::function<void(const orva::draw::DrawData::Item&)> collect = [&](const orva::draw::DrawData::Item& it) {
            for (const orva::draw::DrawData::Data& d : it.datas) {
                paths.insert(paths.end(), d.paths.begin(), d.paths.end());
                if (records) {
                    *records += d.paths.size() + d.polygons.size() + d.texts.size() + d.pixmaps.size();
                }
            }
            for (const orva::draw::DrawData::Item& ch : it.children) {
                collect(ch);
            }
        };
        // The walk starts at the root item and goes depth first, keeping drawing order.
        collect(recorder->drawData()->item);
        return paths;
    }

    // Shared by every test of the suite.
    static inline std::shared_ptr<CountingScoreRenderer> s_renderer;

    std::unique_ptr<engraving::MasterScore> score;
    engraving::StaffText* staffText = nullptr;
    std::shared_ptr<MasterNotation> master;
    std::shared_ptr<NotationInteraction> interaction;
    INotationUndoStackPtr undoStack;
};
}
