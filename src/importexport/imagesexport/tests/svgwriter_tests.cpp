/*
 * Tests SvgWriter where no layout is needed: reading a map of beat colours, and the failure paths
 * of `write()`. The ScoreNotation adapter hands the writer a bare, possibly null, Score through
 * `elements()`, and gives it no painting object.
 */
#include <gtest/gtest.h>

#include "global/io/buffer.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/quenor.h"

#include "importexport/imagesexport/internal/svgwriter.h"

using namespace tes::iex::imagesexport;
using tes::project::INotationWriter;

namespace {
// Exposes only the score; the other INotationElements operations keep their empty defaults.
class ScoreElements : public tes::notation::INotationElements
{
public:
    explicit ScoreElements(tes::engraving::Score* s)
        : m_score(s) {}
    tes::engraving::Score* msScore() const override { return m_score; }

private:
    tes::engraving::Score* m_score = nullptr;
};

class ScoreNotation : public tes::notation::INotation
{
public:
    explicit ScoreNotation(tes::engraving::Score* s)
        : m_elements(std::make_shared<ScoreElements>(s)) {}
    orva::String projectWorkTitle() const override { return {}; }
    orva::String projectWorkTitleAndPartName() const override { return {}; }
    tes::notation::INotationPaintingPtr painting() const override { return nullptr; }
    tes::notation::INotationElementsPtr elements() const override { return m_elements; }

private:
    std::shared_ptr<ScoreElements> m_elements;
};
}

// QVariantMap iterates in key text order: "0", "10", "2", "x". "x" reads as beat 0 and comes after
// "0", so green replaces red. The three beats left are 0, 2 and 10.
TEST(SvgWriterTests, beat_colour_keys_are_decimal_beats_in_text_order)
{
    QVariantMap map;
    map.insert("0", QColor(Qt::red));
    map.insert("2", QColor(Qt::blue));
    map.insert("x", QColor(Qt::green));  // not a number: beat 0, and after "0" in text order
    // A colour given as text is accepted too, so "#00ff00" is expected to equal QColor(0, 255, 0).
    map.insert("10", QString("#00ff00"));
    const QHash<int, QColor> colors = SvgWriter::parseBeatsColors(map);
    EXPECT_EQ(colors.size(), 3);
    EXPECT_EQ(colors.value(0), QColor(Qt::green));
    EXPECT_EQ(colors.value(2), QColor(Qt::blue));
    EXPECT_EQ(colors.value(10), QColor(0, 255, 0));
    // A null variant holds no map and gives no colours.
    EXPECT_TRUE(SvgWriter::parseBeatsColors(QVariant()).isEmpty());
}

TEST(SvgWriterTests, requests_without_a_page_fail_and_leave_printing_off)
{
    SvgWriter writer;
    orva::io::Buffer out;
    out.open(orva::io::IODevice::WriteOnly);
    // A null notation and a notation whose score is null both fail with code 1.
    EXPECT_EQ(writer.write(nullptr, out, {}).code(), 1);
    EXPECT_EQ(writer.write(std::make_shared<ScoreNotation>(nullptr), out, {}).code(), 1);

    // A score without pages (never laid out): page 0 does not exist, nor does page -1.
    auto score = std::make_unique<tes::engraving::MasterScore>();
    // The score was never laid out, so it has no pages; both the first page and a negative number
    // fail.
    for (int page : { 0, -1 }) {
        EXPECT_FALSE(writer.write(std::make_shared<ScoreNotation>(score.get()), out,
                                  { { INotationWriter::OptionKey::PAGE_NUMBER, orva::Val(page) } }).success());
    }
    // A failed request writes nothing and leaves both the global and the score's printing flags
    // off.
    EXPECT_EQ(out.size(), 0u);
    EXPECT_FALSE(tes::engraving::Quenor::svgPrinting);
    EXPECT_FALSE(score->printing());
}
