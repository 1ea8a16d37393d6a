// Export of the generated 2048-measure piano score to PDF: "workflow" goes through the export
// scenario (file names, the file, the view mode, the write) and "direct" hands the same
// notation to the PDF writer with a buffer. Both open the score the preview's way first.
// The workflow must stay within 10 % of "direct".

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include "common/benchmusicfont.h"
#include "previewjob/pianoscorefile.h"

#include "global/io/buffer.h"
#include "global/modularity/ioc.h"

#include "context/internal/globalcontext.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "importexport/imagesexport/internal/pdfwriter.h"
#include "notation/imasternotation.h"
#include "project/internal/exportprojectscenario.h"
#include "project/internal/notationproject.h"
#include "project/internal/notationreadersregister.h"
#include "project/internal/notationwritersregister.h"

using namespace tes::project;

namespace {
// This size is passed to the shared generator, so both export benchmarks open the same
// 2048-measure score.
constexpr int kWorkflowMeasures = 2048;

// Built once through services(). In order, it registers the font provider, renderer, readers, a
// writers register holding only the PDF writer, and a global context. It then creates the scenario
// and writes the score file. The scenario is created after the writers and context are registered
// in the same container as the context it is given.
struct WorkflowServices {
    WorkflowServices()
        : font(37116)
    {
        tes::engraving::StaffType::initStaffTypes(orva::Color::BLACK);
        ivra::modularity::globalIoc()->registerService("bench", tes::engraving::IEngravingFontsProvider::modularity_interfaceInfo(),
                                                       font.provider);
        auto* ioc = ivra::modularity::ioc(font.ctx);
        ioc->registerExport<tes::engraving::rendering::IScoreRenderer>("bench",
                                                                        new tes::engraving::rendering::score::ScoreRenderer());
        ioc->registerService("bench", INotationReadersRegister::modularity_interfaceInfo(),
                             std::make_shared<NotationReadersRegister>());
        // This single writer instance is both registered for "pdf" and kept here. "direct" calls
        // it itself, and "workflow" reaches the same object through the writers register.
        pdf = std::make_shared<tes::iex::imagesexport::PdfWriter>(font.ctx);
        auto writers = std::make_shared<NotationWritersRegister>();
        writers->reg({ "pdf" }, pdf);
        ioc->registerService("bench", INotationWritersRegister::modularity_interfaceInfo(), writers);
        // open() makes each loaded project current in this context. Each benchmark clears it again
        // before dropping the project.
        context = std::make_shared<tes::context::GlobalContext>();
        ioc->registerService("bench", tes::context::IGlobalContext::modularity_interfaceInfo(), context);
        scenario = std::make_unique<ExportProjectScenario>(font.ctx);

        // The other spec fields keep their defaults: A4 page size and the entry name "piano.tvxx".
        const std::string text = tes::bench::pianoScoreFile({ .measures = kWorkflowMeasures });
        scorePath = dir.filePath("piano.tvxs").toStdString();
        QFile file(QString::fromStdString(scorePath));
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), qint64(text.size()));
    }

    // The score opened as the preview opens it, made current.
    INotationProjectPtr open()
    {
        // Same options as the preview. If the load fails, or leaves no master notation, open()
        // returns nullptr and the caller skips the benchmark.
        OpenParams params;
        params.skipAudioSettings = true;
        params.forceLoad = true;
        params.ignoreStoredLayoutMode = true;
        auto project = std::make_shared<NotationProject>(font.ctx);
        if (!project->load(scorePath, params).success() || !project->masterNotation()) {
            return nullptr;
        }
        context->setCurrentProject(project);
        return project;
    }

    tes::bench::BenchMusicFont font;
    QTemporaryDir dir;
    std::string scorePath;
    std::shared_ptr<tes::iex::imagesexport::PdfWriter> pdf;
    std::shared_ptr<tes::context::GlobalContext> context;
    std::unique_ptr<ExportProjectScenario> scenario;
};

// A function-local static, so the services and the score file are set up on the first call and
// shared by both benchmarks.
WorkflowServices& services()
{
    static WorkflowServices s;
    return s;
}

void BM_Export_Workflow(benchmark::State& state)
{
    WorkflowServices& s = services();
    // The output goes into the same temporary directory, and each iteration overwrites it.
    const orva::io::path_t out(s.dir.filePath("out.pdf"));
    for (auto _ : state) {
        // Opening is timed in both benchmarks, so the difference between them comes from the
        // export path alone.
        INotationProjectPtr project = s.open();
        if (!project) {
            state.SkipWithError("the score did not open");
            break;
        }
        // PER_PART is the same unit type that "direct" passes in its options. exportScores returns
        // false on failure.
        if (!s.scenario->exportScores({ project->masterNotation()->notation() }, out, INotationWriter::UnitType::PER_PART)) {
            state.SkipWithError("the export failed");
            break;
        }
        state.PauseTiming();
        // The size of the written PDF on disk. It is read while paused and can be compared with
        // the byte count of "direct".
        state.counters["bytes"] = double(QFile(out.toQString()).size());
        s.context->setCurrentProject(nullptr);
        project.reset();
        state.ResumeTiming();
    }
}

void BM_Export_Direct(benchmark::State& state)
{
    WorkflowServices& s = services();
    for (auto _ : state) {
        INotationProjectPtr project = s.open();
        if (!project) {
            state.SkipWithError("the score did not open");
            break;
        }
        // The Buffer writes into bytes in memory, so "direct" does no file I/O.
        orva::ByteArray bytes;
        orva::io::Buffer buffer(&bytes);
        buffer.open(orva::io::IODevice::WriteOnly);
        // The unit type goes in as an int inside the options map, under the UNIT_TYPE key.
        INotationWriter::Options options { { INotationWriter::OptionKey::UNIT_TYPE,
                                             orva::Val(int(INotationWriter::UnitType::PER_PART)) } };
        if (!s.pdf->write(project->masterNotation()->notation(), buffer, options).success()) {
            state.SkipWithError("the write failed");
            break;
        }
        state.PauseTiming();
        state.counters["bytes"] = double(bytes.size());
        s.context->setCurrentProject(nullptr);
        project.reset();
        state.ResumeTiming();
    }
}
}

// Registered as "direct" and "workflow", the two names that the header's 10 % limit compares.
BENCHMARK(BM_Export_Direct)->Name("direct")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Workflow)->Name("workflow")->Unit(benchmark::kMillisecond);
