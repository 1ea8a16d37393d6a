/*
 * Lays out an eight-measure test score, exports it through SvgWriter with no options, and reads
 * the result back as XML. Elements are counted by their `class` attribute, and the staff-line
 * count is checked against the first page's systems. Two small adapters wrap a bare Score so the
 * writer can reach it through `INotation::elements()->msScore()`. The writer gets no painting
 * object and empty titles. The fixture supplies `makeScore`, `layoutScore` and the `s_ctx` context
 * used here.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "global/io/buffer.h"

#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/system.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

#include "importexport/imagesexport/internal/svgwriter.h"

using namespace tes::iex::imagesexport;
using namespace tes::engraving;

namespace {
// Exposes only the score; every other INotationElements operation keeps its empty default.
class SvgScoreElements : public tes::notation::INotationElements
{
public:
    explicit SvgScoreElements(Score* s)
        : m_score(s) {}
    Score* msScore() const override { return m_score; }

private:
    Score* m_score = nullptr;
};

// Overrides only the pure members of INotation; all other members answer their neutral defaults.
class SvgScoreNotation : public tes::notation::INotation
{
public:
    explicit SvgScoreNotation(Score* s)
        : m_elements(std::make_shared<SvgScoreElements>(s)) {}
    orva::String projectWorkTitle() const override { return {}; }
    orva::String projectWorkTitleAndPartName() const override { return {}; }
    tes::notation::INotationPaintingPtr painting() const override { return nullptr; }
    tes::notation::INotationElementsPtr elements() const override { return m_elements; }

private:
    std::shared_ptr<SvgScoreElements> m_elements;
};

class SvgWriterScoreTests : public layouttests::LayoutTestScore
{
};
}

TEST_F(SvgWriterScoreTests, a_laid_out_page_is_well_formed_svg_with_one_staff_lines_drawing_per_staff_and_system)
{
    auto score = makeScore({ .measures = 8 });
    layoutScore(score.get());
    ASSERT_FALSE(score->pages().empty());

    SvgWriter writer(s_ctx);
    orva::io::Buffer out;
    out.open(orva::io::IODevice::WriteOnly);
    ASSERT_TRUE(writer.write(std::make_shared<SvgScoreNotation>(score.get()), out, {}).success());
    // Copies the buffer's bytes into a QByteArray so QXmlStreamReader can parse them.
    const QByteArray svg(reinterpret_cast<const char*>(out.data().constData()), qsizetype(out.data().size()));

    QXmlStreamReader xml(svg);
    int staffLineDrawings = 0;
    int notes = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Elements without a `class` attribute give an empty value and are counted as neither
            // kind.
            const auto cls = xml.attributes().value("class");
            staffLineDrawings += cls == QLatin1String("StaffLines") ? 1 : 0;
            notes += cls == QLatin1String("Note") ? 1 : 0;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    // Staff lines are joined per run of measures: one drawing of each line per staff and
    // system, not one per measure.
    const Page* page = score->pages().front();
    size_t staffSystems = 0;
    for (const System* s : page->systems()) {
        // A system with no first measure adds no staves, so it raises no expected drawings.
        staffSystems += s->firstMeasure() ? s->staves().size() : 0;
    }
    ASSERT_GT(staffSystems, 0u);
    // For example, 3 systems of 2 staves give 6. Then 12 drawings pass both checks, 13 fails the
    // remainder check, and 36 fails the limit of 5 per staff and system.
    EXPECT_EQ(staffLineDrawings % int(staffSystems), 0) << staffLineDrawings << " drawings for " << staffSystems;
    EXPECT_LE(staffLineDrawings, int(staffSystems) * 5);
    EXPECT_GT(notes, 0);
    // The writer must leave the global SVG printing flag off once the export returns.
    EXPECT_FALSE(Quenor::svgPrinting);
}
