// Export of the notations of a real two-part score through a recording writer: the
// files a request makes and their names, existing files, cancelled and failed writes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "global/modularity/ioc.h"

#include "context/internal/globalcontext.h"
#include "notation/imasternotation.h"
#include "project/internal/exportprojectscenario.h"
#include "project/internal/notationwritersregister.h"
#include "project/internal/projectcreator.h"

#include "support/engravingtestenv.h"
#include "support/scriptedinteractive.h"
#include "support/workflowtestenv.h"

using namespace tes::project;
using namespace tes::project::tests;
using orva::io::path_t;
using orva::Ret;
using UnitType = INotationWriter::UnitType;

namespace {
// Writes the notation's name; answers with a cancel or a failure at chosen calls.
class EpsWriter : public INotationWriter
{
public:
    // One entry per write or writeList. unitType and page stay -1 when the options carry no such
    // key, and pageView records the view mode seen while writing.
    struct Call {
        std::string name;
        std::string path;
        int unitType = -1;
        int page = -1;
        bool pageView = false;
    };

    std::vector<UnitType> supportedUnitTypes() const override { return types; }
    bool supportsUnitType(UnitType t) const override { return std::find(types.begin(), types.end(), t) != types.end(); }

    Ret write(tes::notation::INotationPtr notation, orva::io::IODevice& device, const Options& options) override
    {
        return record(notation->name().toStdString(), notation, device, options);
    }

    // The names are joined with "+", so the score and the Oboe part give "duo.tvxs+Oboe". The view
    // mode is read from the first notation only.
    Ret writeList(const tes::notation::INotationPtrList& notations, orva::io::IODevice& device, const Options& options) override
    {
        std::string names;
        for (const auto& n : notations) {
            names += (names.empty() ? "" : "+") + n->name().toStdString();
        }
        return record(names, notations.front(), device, options);
    }

    // Gives the scenario a progress object only when withProgress is set.
    orva::Progress* progress() override { return withProgress ? &m_progress : nullptr; }
    void abort() override { aborted = true; }

    std::vector<UnitType> types { UnitType::PER_PAGE, UnitType::PER_PART, UnitType::MULTI_PART };
    std::vector<Call> calls;
    // Zero means never, because calls already holds at least one entry when it is compared.
    size_t cancelAt = 0;   // 1-based call that is cancelled
    size_t failAt = 0;     // 1-based call that fails
    bool withProgress = false;
    bool aborted = false;

private:
    // The device's file_path meta is the path the scenario chose for this write. The name is
    // written to the device before the cancel and fail checks, so a cancelled or failed call still
    // sends content; the cancel test expects no such file to remain. Because calls.size() is
    // compared after the push, cancelAt = 2 hits the second write.
    Ret record(const std::string& name, const tes::notation::INotationPtr& notation, orva::io::IODevice& device,
               const Options& options)
    {
        Call c;
        c.name = name;
        c.path = device.meta("file_path");
        auto unit = options.find(OptionKey::UNIT_TYPE);
        c.unitType = unit != options.end() ? unit->second.toInt() : -1;
        auto page = options.find(OptionKey::PAGE_NUMBER);
        c.page = page != options.end() ? page->second.toInt() : -1;
        // Captured at write time; the per-part test expects page view here even after the score
        // was set to line view.
        c.pageView = notation->painting()->viewMode() == tes::notation::ViewMode::PAGE;
        calls.push_back(c);

        if (withProgress) {
            // Reports halfway once per call, which is enough for the scenario to show its progress
            // dialog.
            m_progress.progress(1, 2, "half");
        }
        device.write(orva::ByteArray(name.c_str()));
        if (calls.size() == cancelAt) {
            return Ret(Ret::Cancel);
        }
        if (calls.size() == failAt) {
            return Ret(Ret::UnknownError);
        }
        return Ret(Ret::Ok);
    }

    orva::Progress m_progress;
};

// A notation that has a name and nothing else.
class EpsNamed : public tes::notation::INotation
{
public:
    explicit EpsNamed(const char* name)
        : m_name(orva::String::fromUtf8(name)) {}
    orva::String name() const override { return m_name; }
    orva::String projectWorkTitle() const override { return {}; }
    orva::String projectWorkTitleAndPartName() const override { return {}; }
    // painting and elements are null, so this notation is used only with completeExportPath below,
    // where its name shapes the file name.
    tes::notation::INotationPaintingPtr painting() const override { return nullptr; }
    tes::notation::INotationElementsPtr elements() const override { return nullptr; }

private:
    orva::String m_name;
};

class ExportProjectScenarioTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        pointFoldersAt(m_dir);
        static int nextId = 37116;
        // The counter gives each test its own IoC context id.
        m_ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { ++nextId });
        auto writers = registerProjectServices(m_ctx);
        m_writer = std::make_shared<EpsWriter>();
        // The recording writer serves both pdf and mp3, so the same writer is exercised for plain
        // and audio exports.
        writers->reg({ "pdf", "mp3" }, m_writer);

        auto* ioc = ivra::modularity::ioc(m_ctx);
        m_interactive = std::make_shared<ScriptedInteractive>(m_ctx);
        ioc->registerService("project_tests", orva::IInteractive::modularity_interfaceInfo(), m_interactive);
        m_context = std::make_shared<tes::context::GlobalContext>();
        ioc->registerService("project_tests", tes::context::IGlobalContext::modularity_interfaceInfo(), m_context);

        m_project = ProjectCreator().newProject(m_ctx);
        // duo.tvxs holds a score and two excerpts; the writer sees the score named duo.tvxs and
        // the parts named Flute and Oboe.
        ASSERT_TRUE(m_project->load(testDataPath() + "duo.tvxs").success());
        m_context->setCurrentProject(m_project);

        auto master = m_project->masterNotation();
        m_score = master->notation();
        ASSERT_EQ(master->excerpts().size(), 2u);
        m_flute = master->excerpts()[0]->notation();
        m_oboe = master->excerpts()[1]->notation();

        m_scenario = std::make_unique<ExportProjectScenario>(m_ctx);
    }

    void TearDown() override
    {
        // Holders of the project and its notations are released before the project itself, and the
        // IoC context is removed last.
        m_scenario.reset();
        m_context->setCurrentProject(nullptr);
        m_score = m_flute = m_oboe = nullptr;
        m_project.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    path_t out(const char* name) const { return path_t(m_dir.filePath(name)); }

    // Sorted by name, so expected lists are in alphabetical order.
    QStringList pdfs() const { return QDir(m_dir.path()).entryList({ "*.pdf" }, QDir::Files, QDir::Name); }

    QByteArray content(const char* name) const
    {
        QFile f(m_dir.filePath(name));
        // An empty array stands for a file that does not exist.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void put(const char* name) const
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Marker content that tells a skipped file from a replaced one.
        f.write("old");
    }

    QTemporaryDir m_dir;
    ivra::modularity::ContextPtr m_ctx;
    std::shared_ptr<EpsWriter> m_writer;
    std::shared_ptr<ScriptedInteractive> m_interactive;
    std::shared_ptr<tes::context::GlobalContext> m_context;
    INotationProjectPtr m_project;
    tes::notation::INotationPtr m_score;
    tes::notation::INotationPtr m_flute;
    tes::notation::INotationPtr m_oboe;
    std::unique_ptr<ExportProjectScenario> m_scenario;
};
}

TEST_F(ExportProjectScenarioTests, file_names_of_parts_and_pages)
{
    const auto violin = std::make_shared<EpsNamed>("Violin");
    const auto spaced = std::make_shared<EpsNamed>("Solo: Violin/Viola");
    struct Case {
        tes::notation::INotationPtr notation;
        bool isMain;
        bool onlyOne;
        int page;
        const char* expected;
    };
    // Traced: the base name loses its ending and gets a lowercase .pdf. A part adds "-" and its
    // name, and page p adds "-" and p+1, so Violin with page 1 gives Song-Violin-2. The main
    // notation and an only notation carry no name, so page 0 gives Song-1 and page 2 gives Song-3.
    // Page -1 adds nothing, and ':', ' ' and '/' in a name each become '_'.
    const Case cases[] = {
        { violin, false, false, 1, "/out/Song-Violin-2.pdf" },
        { violin, false, false, -1, "/out/Song-Violin.pdf" },
        { violin, true, false, 0, "/out/Song-1.pdf" },
        { violin, false, true, 2, "/out/Song-3.pdf" },
        { spaced, false, false, -1, "/out/Song-Solo__Violin_Viola.pdf" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ExportProjectScenario::completeExportPath("/out/Song.PDF", c.notation, c.isMain, c.onlyOne, c.page),
                  path_t(c.expected));
    }
}

TEST_F(ExportProjectScenarioTests, one_file_per_part_named_after_the_parts_in_page_view)
{
    // Line view is set so the test can show each write happens in page view and that the mode is
    // restored afterwards.
    m_score->painting()->setViewMode(tes::notation::ViewMode::LINE);

    // With openFolder true the chosen path is revealed once, and since no file existed yet no
    // question is asked.
    EXPECT_TRUE(m_scenario->exportScores({ m_score, m_flute, m_oboe }, out("Song.pdf"), UnitType::PER_PART, true));

    EXPECT_EQ(pdfs(), QStringList({ "Song-Flute.pdf", "Song-Oboe.pdf", "Song.pdf" }));
    ASSERT_EQ(m_writer->calls.size(), 3u);
    EXPECT_EQ(content("Song-Oboe.pdf"), "Oboe");
    for (const EpsWriter::Call& c : m_writer->calls) {
        EXPECT_EQ(c.unitType, int(UnitType::PER_PART));
        EXPECT_TRUE(c.pageView);
    }
    EXPECT_EQ(m_score->painting()->viewMode(), tes::notation::ViewMode::LINE);
    EXPECT_EQ(m_interactive->revealed, std::vector<std::string>({ out("Song.pdf").toStdString() }));
    EXPECT_TRUE(m_interactive->calls.empty());

    // One notation: exactly the chosen path, replaced without a question.
    m_writer->calls.clear();
    // Song.pdf exists from the export above, yet a single notation replaces it without asking.
    EXPECT_TRUE(m_scenario->exportScores({ m_flute }, out("Song.pdf"), UnitType::PER_PART));
    EXPECT_EQ(content("Song.pdf"), "Flute");
    EXPECT_TRUE(m_interactive->calls.empty());

    // All in one file, and one per page.
    EXPECT_TRUE(m_scenario->exportScores({ m_score, m_oboe }, out("All.pdf"), UnitType::MULTI_PART));
    EXPECT_EQ(content("All.pdf"), "duo.tvxs+Oboe");
    // Per page, file names count pages from 1, while the page number option passed to the writer
    // starts at 0.
    EXPECT_TRUE(m_scenario->exportScores({ m_score, m_oboe }, out("Page.pdf"), UnitType::PER_PAGE));
    EXPECT_EQ(content("Page-Oboe-1.pdf"), "Oboe");
    EXPECT_EQ(content("Page-1.pdf"), "duo.tvxs");
    EXPECT_EQ(m_writer->calls.back().page, 0);
}

TEST_F(ExportProjectScenarioTests, existing_files_are_replaced_or_skipped_as_answered)
{
    put("Song-Flute.pdf");
    put("Song-Oboe.pdf");

    m_interactive->answers = { 30 };   // "Skip all"
    EXPECT_TRUE(m_scenario->exportScores({ m_score, m_flute, m_oboe }, out("Song.pdf"), UnitType::PER_PART));
    const auto questions = m_interactive->callsOf("question");
    // Only one question comes although two files exist, because that one answer covers the rest;
    // Song.pdf did not exist and is written anyway.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "File already exists");
    EXPECT_EQ(questions[0].text, "A file already exists with the filename Song-Flute.pdf. Do you want to replace it?");
    EXPECT_EQ(questions[0].buttonIds(), std::vector<int>({ 27, 28, 29, 30 }));
    EXPECT_EQ(content("Song-Flute.pdf"), "old");
    EXPECT_EQ(content("Song-Oboe.pdf"), "old");
    EXPECT_EQ(content("Song.pdf"), "duo.tvxs");

    // The next export asks again: replace one, skip the other.
    m_interactive->calls.clear();
    // The skip from the previous export is not remembered. The first answer is applied to
    // Song-Flute.pdf and the second to Song-Oboe.pdf, as the contents below show.
    m_interactive->answers = { 27, 29 };
    EXPECT_TRUE(m_scenario->exportScores({ m_flute, m_oboe }, out("Song.pdf"), UnitType::PER_PART));
    EXPECT_EQ(m_interactive->callsOf("question").size(), 2u);
    EXPECT_EQ(content("Song-Flute.pdf"), "Flute");
    EXPECT_EQ(content("Song-Oboe.pdf"), "old");
}

TEST_F(ExportProjectScenarioTests, a_cancelled_write_stops_the_export_and_leaves_no_partial_file)
{
    m_score->painting()->setViewMode(tes::notation::ViewMode::LINE);
    // The second write, the Flute part, is cancelled.
    m_writer->cancelAt = 2;

    EXPECT_FALSE(m_scenario->exportScores({ m_score, m_flute, m_oboe }, out("Song.pdf"), UnitType::PER_PART, true));

    // Only the score's file remains. The Flute file that got content before the cancel is gone and
    // Oboe is never written; despite openFolder, nothing is revealed.
    EXPECT_EQ(pdfs(), QStringList({ "Song.pdf" }));
    EXPECT_EQ(m_writer->calls.size(), 2u);
    EXPECT_EQ(m_score->painting()->viewMode(), tes::notation::ViewMode::LINE);
    EXPECT_TRUE(m_interactive->revealed.empty());
}

TEST_F(ExportProjectScenarioTests, a_failed_write_is_retried_or_given_up_as_answered)
{
    m_writer->failAt = 1;
    m_interactive->answers = { orva::IInteractive::Retry };
    // The retried call is the second, which no longer matches failAt, so the file ends up holding
    // Flute.
    EXPECT_TRUE(m_scenario->exportScores({ m_flute }, out("Song.pdf"), UnitType::PER_PART));
    const auto questions = m_interactive->callsOf("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Error");
    EXPECT_EQ(questions[0].text, "An error occurred while writing the file Song.pdf. Do you want to retry?");
    EXPECT_EQ(questions[0].buttonIds(), std::vector<int>({ orva::IInteractive::Retry, orva::IInteractive::Abort }));
    EXPECT_EQ(content("Song.pdf"), "Flute");

    m_writer->calls.clear();
    m_writer->failAt = 1;
    m_interactive->answers = { orva::IInteractive::Abort };
    // Giving up fails the whole export and stops it before the Oboe part is written.
    EXPECT_FALSE(m_scenario->exportScores({ m_flute, m_oboe }, out("Other.pdf"), UnitType::PER_PART));
    EXPECT_EQ(m_writer->calls.size(), 1u);
}

TEST_F(ExportProjectScenarioTests, proposed_paths_unit_types_and_progress)
{
    // Proposed names are expected to come from the project name duo, placed under this folder.
    workflowConfiguration().setUserProjectsPath(path_t(m_dir.path()));
    const ExportType pdf = ExportType::makeWithSuffixes({ "pdf" }, "PDF", "PDF file", "");

    struct Case {
        std::vector<tes::notation::INotationPtr> notations;
        UnitType unitType;
        const char* proposedName;
        bool confirmOverwrite;
    };
    // Per row: the score per page proposes "-1", one part proposes its name, the score with a part
    // proposes Score_and_Parts, and several parts in one file propose Parts. Several parts per
    // part propose just the project name, with a different options value from the other rows.
    const Case cases[] = {
        { { m_score }, UnitType::PER_PAGE, "duo-1.pdf", true },
        { { m_flute }, UnitType::PER_PART, "duo-Flute.pdf", true },
        { { m_score, m_flute }, UnitType::MULTI_PART, "duo-Score_and_Parts.pdf", true },
        { { m_flute, m_oboe }, UnitType::MULTI_PART, "duo-Parts.pdf", true },
        { { m_flute, m_oboe }, UnitType::PER_PART, "duo.pdf", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposedName);
        m_interactive->calls.clear();
        m_interactive->savePaths = { out("chosen.pdf") };
        const auto chosen = m_scenario->askExportPath(c.notations, pdf, c.unitType);
        EXPECT_EQ(chosen.val, out("chosen.pdf"));
        const auto dialogs = m_interactive->callsOf("save");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].title, "Export");
        EXPECT_EQ(orva::io::filename(dialogs[0].text, true).toStdString(), c.proposedName);
        EXPECT_EQ(dialogs[0].filters, pdf.filter());
        EXPECT_EQ(dialogs[0].options == 1, c.confirmOverwrite);
    }
    // Made after the loop without scripting a new save path.
    EXPECT_EQ(m_scenario->askExportPath({ m_score }, pdf, UnitType::PER_PART).ret.code(), 1);   // cancelled

    // The unit types come from the writer registered for the suffix; svg and a default ExportType
    // have no writer.
    EXPECT_EQ(m_scenario->supportedUnitTypes(pdf).size(), 3u);
    EXPECT_TRUE(m_scenario->supportedUnitTypes(ExportType::makeWithSuffixes({ "svg" }, "SVG", "SVG", "")).empty());
    EXPECT_TRUE(m_scenario->supportedUnitTypes(ExportType()).empty());

    m_writer->types = { UnitType::PER_PART };
    // Once the writer supports only PER_PART, a PER_PAGE export fails, and a suffix with no writer
    // fails whatever the unit type.
    EXPECT_FALSE(m_scenario->exportScores({ m_score }, out("x.pdf"), UnitType::PER_PAGE));
    EXPECT_FALSE(m_scenario->exportScores({ m_score }, out("x.svg"), UnitType::PER_PART));

    // A writer that reports progress gets the progress dialog, titled by the kind of file.
    m_writer->withProgress = true;
    m_interactive->calls.clear();
    EXPECT_TRUE(m_scenario->exportScores({ m_score, m_flute }, out("p.pdf"), UnitType::PER_PART));
    EXPECT_TRUE(m_scenario->exportScores({ m_score }, out("p.mp3"), UnitType::PER_PART));
    const auto progress = m_interactive->callsOf("progress");
    // One dialog per export rather than per file, and the mp3 export gets the audio title.
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].title, "Exporting…");
    EXPECT_EQ(progress[1].title, "Exporting audio…");
    EXPECT_EQ(m_scenario->exportProgress().total(), -1);   // finished

    orva::Progress progressCopy = m_scenario->exportProgress();
    progressCopy.cancel();
    EXPECT_FALSE(m_writer->aborted);   // nothing listens once the export is over
}
