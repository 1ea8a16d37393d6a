// The draw-data tools: a score file rendered to a recording of its drawing calls and held
// against a stored reference (the layout regression test), comparisons, batch generation
// and pictures of recordings and differences.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "draw/utils/drawdatarw.h"

#include "engraving/devtools/drawdata/diagnosticdrawprovider.h"
#include "engraving/devtools/drawdata/drawdatacomparator.h"
#include "engraving/devtools/drawdata/drawdataconverter.h"
#include "engraving/devtools/drawdata/drawdatagenerator.h"
#include "engraving/dom/masterscore.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/style/pagestyle.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using orva::io::path_t;

namespace {
const std::string kDrawdataDir = TES_DRAWDATA_TEST_DATA;
// The piano fixture the reader tests use. The generator picks scores by their folder-form
// suffix, so the tests paint a copy under that name (see pianoFile()).
const std::string kPianoSource = std::string(TES_READ460_TEST_DATA) + "/pianoscore.tvx";
const std::string kPianoReference = kDrawdataDir + "/pianoscore.ref.json";

std::string drawdataReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void drawdataWriteText(const std::string& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The layout tests' context: the music font and the score renderer.
class DrawDataTests : public layouttests::LayoutTestScore
{
protected:
    std::string tmp(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

    std::string pianoFile() const
    {
        const std::string path = tmp("pianoscore.tvxx");
        if (!QFile::exists(QString::fromStdString(path))) {
            drawdataWriteText(path, drawdataReadText(kPianoSource));
        }
        return path;
    }

    DiagnosticDrawProvider provider { s_ctx };
    QTemporaryDir m_dir;
};
}

// The layout regression test: the piano fixture must paint exactly what the stored
// recording holds. After an intended change of layout or painting, run once with
// TESSIVA_UPDATE_DRAWDATA_REFERENCE=1 to store the new recording, and review its diff.
TEST_F(DrawDataTests, the_piano_fixture_paints_its_stored_reference_and_a_changed_one_differs)
{
    const std::string out = tmp("pianoscore.json");
    ASSERT_TRUE(provider.generateDrawData(pianoFile(), out).success());
    if (std::getenv("TESSIVA_UPDATE_DRAWDATA_REFERENCE")) {
        drawdataWriteText(kPianoReference, drawdataReadText(out));
    }

    const orva::Ret same = provider.compareDrawData(kPianoReference, out, tmp("diff/same.diff.json"));
    EXPECT_EQ(same.code(), 0) << same.toString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp("diff/same.diff.json"))));

    // One note a tone higher: the recording differs, and the difference lands in a new folder.
    std::string changed = drawdataReadText(kPianoSource);
    const size_t at = changed.find("<pitch>64</pitch>");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 17, "<pitch>66</pitch>");
    drawdataWriteText(tmp("changed/pianoscore.tvxx"), changed);
    ASSERT_TRUE(provider.generateDrawData(tmp("changed/pianoscore.tvxx"), tmp("changed.json")).success());

    const orva::Ret differs = provider.compareDrawData(kPianoReference, tmp("changed.json"), tmp("diff/changed.diff.json"));
    EXPECT_EQ(differs.code(), kDrawdataDifferent);
    EXPECT_EQ(differs.text(), "drawdata is different");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp("diff/changed.diff.json"))));
    // Neither copies nor pictures unless asked for.
    EXPECT_EQ(QDir(QString::fromStdString(tmp("diff"))).entryList(QDir::Files).size(), 1);
}

TEST_F(DrawDataTests, a_difference_with_copies_and_pictures_leaves_them_beside_the_difference_file)
{
    ASSERT_TRUE(provider.generateDrawData(pianoFile(), tmp("a.json"), GenOpt { orva::SizeF(210, 297) }).success());
    ASSERT_TRUE(provider.generateDrawData(pianoFile(), tmp("b.json"), GenOpt { orva::SizeF(150, 200) }).success());
    const orva::Ret ret = provider.compareDrawData(tmp("a.json"), tmp("b.json"), tmp("out/ab.json"), ComOpt { true, true });
    EXPECT_EQ(ret.code(), kDrawdataDifferent);
    for (const char* name : { "ab.json", "a.ref.json", "b.json", "a.ref.png", "b.png", "ab.diff.png" }) {
        EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp(std::string("out/") + name)))) << name;
    }
    const QImage ref(QString::fromStdString(tmp("out/a.ref.png")));
    EXPECT_NEAR(ref.width(), 210 / 25.4 * 360, 2);
    EXPECT_EQ(ref.pixelColor(1, 1), QColor(Qt::white));
}

TEST_F(DrawDataTests, a_folder_run_writes_one_recording_per_score_flat_and_reports_a_failed_one)
{
    const std::string piano = drawdataReadText(kPianoSource);
    drawdataWriteText(tmp("in/a.tvxx"), piano);
    drawdataWriteText(tmp("in/sub/b.tvxx"), piano);
    drawdataWriteText(tmp("in/disabled/c.tvxx"), piano);
    drawdataWriteText(tmp("in/Disabled/d.tvxx"), piano); // the word is matched in two spellings only

    EXPECT_TRUE(provider.generateDrawData(tmp("in"), tmp("out")).success());
    for (const char* name : { "a.json", "b.json", "d.json" }) {
        EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp(std::string("out/") + name)))) << name;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp("out/c.json"))));

    // A file that is listed but cannot be read: the others are still written, the run fails.
    drawdataWriteText(tmp("in/e.gp"), "not a score");
    QFile::remove(QString::fromStdString(tmp("out/a.json")));
    EXPECT_FALSE(provider.generateDrawData(tmp("in"), tmp("out")).success());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp("out/a.json"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp("out/e.json"))));

    // A path that names nothing is taken as a folder: only the output folder appears.
    EXPECT_TRUE(provider.generateDrawData(tmp("nothing"), tmp("empty")).success());
    EXPECT_TRUE(QDir(QString::fromStdString(tmp("empty"))).exists());
    EXPECT_TRUE(QDir(QString::fromStdString(tmp("empty"))).isEmpty());
}

TEST_F(DrawDataTests, page_size_option_is_given_in_millimetres_and_a_null_size_keeps_the_page)
{
    DrawDataGenerator generator(s_ctx);
    auto score = makeScore();
    const double width = PageSizeGetAccessor(score->style()).width();
    generator.applyOptions(score.get(), GenOpt {});
    EXPECT_EQ(PageSizeGetAccessor(score->style()).width(), width);

    generator.applyOptions(score.get(), GenOpt { orva::SizeF(210, 297) });
    const PageSizeGetAccessor page(score->style());
    EXPECT_NEAR(page.width(), 8.267716535433072, 1e-12);
    EXPECT_NEAR(page.height(), 11.692913385826772, 1e-12);
    EXPECT_NEAR(page.printableWidth(), page.width() - page.evenLeftMargin() - page.oddLeftMargin(), 1e-12);
}

TEST_F(DrawDataTests, difference_pictures_refuse_missing_added_data_and_sizes_beyond_the_cap)
{
    ASSERT_TRUE(provider.generateDrawData(pianoFile(), tmp("a.json")).success());
    const auto data = orva::draw::DrawDataRW::readData(tmp("a.json"));
    ASSERT_TRUE(data.ret.success());

    // Only the added side is drawn when no reference is given: red on white, no grey.
    orva::draw::Diff diff;
    diff.dataAdded = data.val;
    diff.dataRemoved = std::make_shared<orva::draw::DrawData>();
    ASSERT_TRUE(orva::draw::DrawDataRW::writeDiff(tmp("d.json"), diff).success());
    ASSERT_TRUE(provider.drawDiffToPng(tmp("d.json"), path_t(), tmp("d.png")).success());
    const QImage img(QString::fromStdString(tmp("d.png")));
    ASSERT_FALSE(img.isNull());
    bool red = false;
    bool grey = false;
    for (int y = 0; y < img.height(); y += 3) {
        for (int x = 0; x < img.width(); x += 3) {
            const QColor c = img.pixelColor(x, y);
            red = red || (c.red() > 200 && c.green() < 100);
            grey = grey || (c.red() == 0x99 && c.green() == 0x99 && c.blue() == 0x99);
        }
    }
    EXPECT_TRUE(red);
    EXPECT_FALSE(grey);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));

    // A file that claims a huge page does not make a huge picture.
    diff.dataAdded = std::make_shared<orva::draw::DrawData>(*data.val);
    diff.dataAdded->viewport = orva::RectF(0, 0, 1e7, 1e7);
    ASSERT_TRUE(orva::draw::DrawDataRW::writeDiff(tmp("huge.json"), diff).success());
    EXPECT_FALSE(DrawDataConverter::drawDiffToPng(tmp("huge.json"), path_t(), tmp("huge.png")).success());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp("huge.png"))));

    // A difference file without its added side.
    drawdataWriteText(tmp("noadded.json"), "{\"type\": \"diff\", \"removed\": {}}");
    EXPECT_FALSE(DrawDataConverter::drawDiffToPng(tmp("noadded.json"), path_t(), tmp("noadded.png")).success());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp("noadded.png"))));
}
