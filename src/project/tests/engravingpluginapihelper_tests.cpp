/*
 * Checks that EngravingPluginAPIHelper writes the current notation through the export scenario,
 * with a path and unit type derived from the requested format, and that it reads and closes scores
 * through the project files controller. Four fakes are registered in a fresh IoC context before
 * the helper is built from it. They are a global context holding the current notation, a files
 * controller that records opens and closes, an export scenario that records each exportScores
 * call, and a writers register whose per-format unit types steer the helper's choice. The files
 * controller points at the fake context, so a successful open can swap the current notation.
 */
#include <gtest/gtest.h>

#include "global/modularity/ioc.h"

#include "engraving/dom/masterscore.h"
#include "notation/inotation.h"
#include "notation/inotationelements.h"

#include "project/internal/engravingpluginapihelper.h"
#include "project/internal/notationwritersregister.h"

using namespace tes::project;
using orva::Ret;

namespace {
// Elements fake whose msScore returns whatever score pointer a test stores, or null until one is
// set; readScore's result is expected to come from here.
class PahElements : public tes::notation::INotationElements
{
public:
    tes::engraving::Score* msScore() const override { return score; }
    tes::engraving::Score* score = nullptr;
};

// Notation fake that only answers elements(). Each instance owns its own PahElements, so a test
// can attach a score to one notation without touching others.
class PahNotation : public tes::notation::INotation
{
public:
    orva::String projectWorkTitle() const override { return {}; }
    orva::String projectWorkTitleAndPartName() const override { return {}; }
    tes::notation::INotationPaintingPtr painting() const override { return nullptr; }
    tes::notation::INotationElementsPtr elements() const override { return m_elements; }

    std::shared_ptr<PahElements> m_elements = std::make_shared<PahElements>();
};

// Global context fake in which only the current notation is real state; the public current field
// is written directly by tests and by PahFiles::openProject.
class PahContext : public tes::context::IGlobalContext
{
public:
    void setCurrentProject(const INotationProjectPtr&) override {}
    INotationProjectPtr currentProject() const override { return nullptr; }
    ivra::async::Notification currentProjectChanged() const override { return ivra::async::Notification(); }
    tes::notation::IMasterNotationPtr currentMasterNotation() const override { return nullptr; }
    ivra::async::Notification currentMasterNotationChanged() const override { return ivra::async::Notification(); }
    void setCurrentNotation(const tes::notation::INotationPtr& notation) override { current = notation; }
    tes::notation::INotationPtr currentNotation() const override { return current; }
    tes::notation::INotationPtr current;
};

// Opening makes the file's notation current, as the application's controller does.
class PahFiles : public IProjectFilesController
{
public:
    // Records every requested file, even when the open is set to fail, so tests can check the URL
    // the helper built. The current notation changes only on success and only once a context is
    // attached, so a failed open leaves the previous notation in place.
    Ret openProject(const ProjectFile& file) override
    {
        opened.push_back(file);
        if (openResult.success() && context) {
            context->current = notationAfterOpening;
        }
        return openResult;
    }

    // Keeps the goToHome flag of each close so a test can check which value the helper passes.
    bool closeOpenedProject(bool goToHome) override
    {
        closeFlags.push_back(goToHome);
        return true;
    }

    bool isUrlSupported(const QUrl&) const override { return true; }
    bool isFileSupported(const orva::io::path_t&) const override { return true; }
    bool saveProject(const orva::io::path_t&) override { return false; }
    bool saveProjectLocally(const orva::io::path_t&, SaveMode, bool) override { return false; }
    const ProjectBeingDownloaded& projectBeingDownloaded() const override { return downloading; }
    ivra::async::Notification projectBeingDownloadedChanged() const override { return ivra::async::Notification(); }

    ProjectBeingDownloaded downloading;

    std::vector<ProjectFile> opened;
    std::vector<bool> closeFlags;
    // Starts as Ok; a test stores a failing Ret here to make the next openProject report failure.
    Ret openResult = Ret(Ret::Ok);
    PahContext* context = nullptr;
    tes::notation::INotationPtr notationAfterOpening;
};

// Export scenario fake that writes nothing and keeps a Call per exportScores request.
// askExportPath always answers Cancel and supportedUnitTypes is always empty, so only exportScores
// matters in these tests.
class PahExport : public IExportProjectScenario
{
public:
    struct Call {
        tes::notation::INotationPtrList notations;
        orva::io::path_t path;
        INotationWriter::UnitType unitType;
        bool openFolder;
    };

    bool exportScores(const tes::notation::INotationPtrList& notations, const orva::io::path_t& path,
                      INotationWriter::UnitType unitType, bool openFolder) const override
    {
        calls.push_back({ notations, path, unitType, openFolder });
        return true;
    }

    std::vector<INotationWriter::UnitType> supportedUnitTypes(const ExportType&) const override { return {}; }
    orva::RetVal<orva::io::path_t> askExportPath(const tes::notation::INotationPtrList&, const ExportType&,
                                                 INotationWriter::UnitType,
                                                 orva::io::path_t) const override { return Ret(Ret::Cancel); }
    const ExportInfo& exportInfo() const override { return info; }
    void setExportInfo(const ExportInfo& i) override { info = i; }

    ExportInfo info;

    // Mutable because exportScores is a const override yet must append here.
    mutable std::vector<Call> calls;
};

// Writer fake that only reports the unit types given to its constructor; write and writeList
// succeed without touching the device.
class PahWriter : public INotationWriter
{
public:
    explicit PahWriter(std::vector<UnitType> types)
        : m_types(std::move(types)) {}
    std::vector<UnitType> supportedUnitTypes() const override { return m_types; }
    bool supportsUnitType(UnitType t) const override { return std::find(m_types.begin(), m_types.end(), t) != m_types.end(); }
    Ret write(tes::notation::INotationPtr, orva::io::IODevice&, const Options&) override { return Ret(Ret::Ok); }
    Ret writeList(const tes::notation::INotationPtrList&, orva::io::IODevice&, const Options&) override { return Ret(Ret::Ok); }

private:
    std::vector<UnitType> m_types;
};

class EngravingPluginAPIHelperTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test takes the next id from this counter, so no two tests share an IoC context.
        static int nextContextId = 3800;
        ctx = std::make_shared<ivra::modularity::Context>();
        ctx->id = ++nextContextId;

        context = new PahContext();
        files = new PahFiles();
        files->context = context;
        exporter = new PahExport();
        writers = new NotationWritersRegister();
        using W = INotationWriter::UnitType;
        // The three formats differ on purpose: pdf offers every unit type, mid lacks PER_PAGE, and
        // xml has only MULTI_PART, which the unit-type cases below rely on.
        writers->reg({ "pdf" }, std::make_shared<PahWriter>(std::vector<W> { W::MULTI_PART, W::PER_PART, W::PER_PAGE }));
        writers->reg({ "mid" }, std::make_shared<PahWriter>(std::vector<W> { W::PER_PART, W::MULTI_PART }));
        writers->reg({ "xml" }, std::make_shared<PahWriter>(std::vector<W> { W::MULTI_PART }));

        auto* ioc = ivra::modularity::ioc(ctx);
        ioc->registerExport<tes::context::IGlobalContext>("project_tests", context);
        ioc->registerExport<IProjectFilesController>("project_tests", files);
        ioc->registerExport<IExportProjectScenario>("project_tests", exporter);
        ioc->registerExport<INotationWritersRegister>("project_tests", writers);

        // Built after all four registrations, so the fakes are already in ctx when the helper is
        // created.
        helper = std::make_unique<EngravingPluginAPIHelper>(ctx);
    }

    void TearDown() override
    {
        // The helper goes first so it is gone before its IoC context is removed.
        helper.reset();
        ivra::modularity::removeIoC(ctx);
    }

    ivra::modularity::ContextPtr ctx;
    PahContext* context = nullptr;
    PahFiles* files = nullptr;
    PahExport* exporter = nullptr;
    NotationWritersRegister* writers = nullptr;
    std::unique_ptr<EngravingPluginAPIHelper> helper;
};
}

TEST_F(EngravingPluginAPIHelperTests, written_paths_and_unit_types)
{
    context->current = std::make_shared<PahNotation>();
    using W = INotationWriter::UnitType;

    struct Case {
        const char* path;
        const char* format;
        const char* expectedPath;
        W unitType;
        const char* label;
    };
    // Expected rule, traced per row: the format is appended with a dot unless the path already
    // ends in it, so "/out/score" with pdf becomes "/out/score.pdf", while ".PDF" does not count
    // as the ending. The unit type is PER_PAGE when the format's writer supports it, else
    // PER_PART, else MULTI_PART, giving pdf PER_PAGE, mid PER_PART and xml MULTI_PART.
    const Case cases[] = {
        { "/out/score.pdf", "pdf", "/out/score.pdf", W::PER_PAGE, "ending kept; per page wins over the others" },
        { "/out/score", "pdf", "/out/score.pdf", W::PER_PAGE, "ending added" },
        { "/out/score.PDF", "pdf", "/out/score.PDF.pdf", W::PER_PAGE, "the ending test is case-sensitive" },
        { "/out/score", "mid", "/out/score.mid", W::PER_PART, "per part without per page" },
        { "/out/score", "xml", "/out/score.xml", W::MULTI_PART, "multi-part otherwise" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared each round so calls[0] is this row's request.
        exporter->calls.clear();
        EXPECT_TRUE(helper->writeScore(c.path, c.format));
        ASSERT_EQ(exporter->calls.size(), 1u);
        EXPECT_EQ(exporter->calls[0].path, orva::io::path_t(c.expectedPath));
        EXPECT_EQ(exporter->calls[0].unitType, c.unitType);
        // The helper is expected never to ask for the output folder to be opened, and to export
        // the current notation alone.
        EXPECT_FALSE(exporter->calls[0].openFolder);
        ASSERT_EQ(exporter->calls[0].notations.size(), 1u);
        EXPECT_EQ(exporter->calls[0].notations[0], context->current);
    }
}

TEST_F(EngravingPluginAPIHelperTests, nothing_is_written_without_a_notation_or_a_writer)
{
    // No current notation is set yet, so even a known format writes nothing.
    EXPECT_FALSE(helper->writeScore("/out/score.pdf", "pdf"));

    context->current = std::make_shared<PahNotation>();
    // With a notation but a format no writer is registered for, both writeScore and
    // determineWriterUnitType give up, and the export scenario is never called.
    EXPECT_FALSE(helper->writeScore("/out/score.abc", "abc"));
    EXPECT_TRUE(exporter->calls.empty());
    EXPECT_FALSE(helper->determineWriterUnitType("abc").has_value());
}

TEST_F(EngravingPluginAPIHelperTests, reading_opens_the_file_and_gives_the_current_score)
{
    tes::engraving::MasterScore score;
    auto notation = std::make_shared<PahNotation>();
    notation->m_elements->score = &score;
    // PahFiles makes this notation current on a successful open, so getting &score back shows
    // readScore asks the current notation for its score after opening.
    files->notationAfterOpening = notation;

    EXPECT_EQ(helper->readScore("/in/song.tvxz"), &score);
    ASSERT_EQ(files->opened.size(), 1u);
    // The path is expected as a local-file URL with no display name override.
    EXPECT_EQ(files->opened[0].url, QUrl::fromLocalFile("/in/song.tvxz"));
    EXPECT_TRUE(files->opened[0].displayNameOverride.isEmpty());

    files->openResult = Ret(Ret::UnknownError);
    // The failed open leaves the notation holding &score current, yet nullptr is expected, so the
    // helper must check the open's Ret rather than read the current notation regardless.
    EXPECT_EQ(helper->readScore("/in/broken.tvxz"), nullptr);

    EXPECT_TRUE(helper->closeScore());
    // closeScore is expected to close with goToHome set to true.
    EXPECT_EQ(files->closeFlags, std::vector<bool>({ true }));
}
