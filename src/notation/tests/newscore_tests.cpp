// A new score built from the new-score options: parts, measures with a pickup, signatures,
// the title frame and the tempo marking, laid out and painted through the notation.

#include <gtest/gtest.h>

#include <memory>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "engraving/dom/box.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempotext.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "notation/internal/masternotation.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
size_t drawnParts(const orva::draw::DrawData::Item& item)
{
    size_t n = 0;
    for (const auto& d : item.datas) {
        n += d.empty() ? 0 : 1;
    }
    for (const auto& c : item.children) {
        n += drawnParts(c);
    }
    return n;
}

class NewScoreTests : public layouttests::LayoutTestScore
{
protected:
    MasterScore* newScore(const ScoreCreateOptions& options, const char16_t* title)
    {
        m_score = std::make_unique<MasterScore>(s_ctx);
        MasterScore* score = m_score.get();
        prepare(score);
        if (title) {
            score->setMetaTag(u"workTitle", title);
        }
        m_master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        EXPECT_TRUE(m_master->setupNewScore(score, options).success());
        return score;
    }

    // The notation goes before the score it points at.
    void TearDown() override
    {
        m_master.reset();
        m_score.reset();
    }

    InstrumentTemplate m_piano;
    std::unique_ptr<MasterScore> m_score;
    std::shared_ptr<MasterNotation> m_master;
};
}

TEST_F(NewScoreTests, options_with_a_pickup_key_title_and_tempo_give_a_laid_out_score_that_paints)
{
    m_piano.id = u"piano";
    m_piano.trackName = u"Piano";
    m_piano.staffCount = 2;
    ScoreCreateOptions options;
    options.measureCount = 4;
    options.withPickupMeasure = true;
    options.pickupTimeSig = Fraction(1, 4);
    options.key = Key::G;
    options.withTempo = true;
    options.tempo.bpm = 60;
    options.tempo.beat = DurationType::V_HALF;
    options.tempo.dotted = true;
    options.parts.push_back(PartInstrument { orva::ID(), &m_piano, false, false });

    MasterScore* score = newScore(options, u"Etude");
    ASSERT_EQ(score->nstaves(), 2u);
    ASSERT_EQ(score->measures()->size(), 6); // the title frame and five measures
    ASSERT_TRUE(score->first()->isVBox());

    std::vector<Fraction> lengths;
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        lengths.push_back(m->ticks());
        EXPECT_EQ(m->timesig(), Fraction(4, 4));
    }
    const std::vector<Fraction> expected { Fraction(1, 4), Fraction(1, 1), Fraction(1, 1), Fraction(1, 1), Fraction(1, 1) };
    EXPECT_EQ(lengths, expected);
    EXPECT_TRUE(score->firstMeasure()->irregular());
    for (Staff* staff : score->staves()) {
        EXPECT_EQ(staff->keySigEvent(Fraction(0, 1)).concertKey(), Key::G);
    }

    Segment* first = score->firstMeasure()->first(SegmentType::ChordRest);
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->annotations().empty());
    ASSERT_TRUE(first->annotations().front()->type() == ElementType::TEMPO_TEXT);
    const TempoText* tempo = static_cast<const TempoText*>(first->annotations().front());
    EXPECT_DOUBLE_EQ(tempo->tempo().val(), 3.0);
    EXPECT_EQ(tempo->xmlText(), u"<sym>metNoteHalfUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = 60");

    ASSERT_GT(score->npages(), 0u);
    auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
    orva::draw::Painter painter(provider, "pdf");
    m_master->notation()->painting()->paintPdf(&painter, INotationPainting::Options());
    painter.endDraw();
    EXPECT_GT(drawnParts(provider->drawData()->item), 0u);
}

TEST_F(NewScoreTests, no_title_tags_make_no_title_frame_and_no_key_makes_a_custom_key_of_no_accidentals)
{
    m_piano.id = u"flute";
    m_piano.staffCount = 1;
    ScoreCreateOptions options;
    options.measureCount = 2;
    options.key = Key::INVALID;
    options.parts.push_back(PartInstrument { orva::ID(), &m_piano, false, false });

    MasterScore* score = newScore(options, nullptr);
    ASSERT_NE(score->first(), nullptr);
    EXPECT_TRUE(score->first()->isMeasure());
    EXPECT_EQ(score->measures()->size(), 2);
    const KeySigEvent ev = score->staff(0)->keySigEvent(Fraction(0, 1));
    EXPECT_TRUE(ev.custom());
    EXPECT_EQ(ev.concertKey(), Key::C);
    EXPECT_EQ(ev.mode(), KeyMode::NONE);
}
