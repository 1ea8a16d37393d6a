// Opening a 512-measure piano score as the preview does: NotationProject::load with the
// preview's options against the engraving project's own load and layout of the same file.
// What the project adds (master notation, compatibility steps, playback set-up) must stay
// under 10 % of the engraving load: compare "project" with "engraving". "playback_init" is the
// playback hook's set-up on the loaded score alone, which must stay under 5 % of "engraving".

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/benchmusicfont.h"

#include "global/modularity/ioc.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rw/inoutdata.h"
#include "notation/igetscore.h"
#include "notation/imasternotation.h"
#include "notation/internal/notationplayback.h"
#include "project/internal/notationproject.h"
#include "project/internal/notationreadersregister.h"

using namespace tes::engraving;
using namespace tes::project;

namespace {
// One size for all three benchmarks, so "engraving", "project" and "playback_init" all time the
// same file and their ratios can be compared.
constexpr int kProjectloadMeasures = 512;

// The font and the service registrations are function-local statics, so they are set up once per
// process on the first call. Every later benchmark gets the same font and context. The font is
// declared first, so it exists before the lambda hands its provider and context to the containers.
tes::bench::BenchMusicFont& benchFont()
{
    static tes::bench::BenchMusicFont font(35200);
    static const bool registered = []() {
        // Scores find their fonts in the global container; the renderer lives in the context.
        ivra::modularity::globalIoc()->registerService("bench", IEngravingFontsProvider::modularity_interfaceInfo(),
                                                       font.provider);
        // The context's own container, separate from the global one above: the renderer and the
        // readers register are found through font.ctx.
        auto* ioc = ivra::modularity::ioc(font.ctx);
        ioc->registerExport<rendering::IScoreRenderer>("bench", new rendering::score::ScoreRenderer());
        ioc->registerService("bench", INotationReadersRegister::modularity_interfaceInfo(),
                             std::make_shared<NotationReadersRegister>());
        return true;
    }();
    (void)registered;
    return font;
}

// A two-staff piano score in the single-file container form.
std::string pianoScoreFile(const QTemporaryDir& dir, int measures)
{
    // Staff 1 cycles through these pitches by (beat + m) % 4. For example, measure 1, beat 0 reads
    // "64", and measure 1, beat 3 wraps round to "60".
    static const char* const pitches[] = { "60", "64", "67", "72" };
    // One part with two staves, the second in the F clef, declared before the staves' measure
    // contents that follow.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score>"
                      "<Division>480</Division><metaTag name=\"workTitle\">Bench</metaTag>"
                      "<Part id=\"1\"><Staff id=\"1\"/><Staff id=\"2\"><defaultClef>F</defaultClef></Staff>"
                      "<trackName>Piano</trackName><Instrument id=\"piano\"><trackName>Piano</trackName>"
                      "<clef staff=\"2\">F</clef></Instrument></Part>";
    // Staff 1 (s == 0) gets four quarter chords per measure, and staff 2 gets one whole-measure
    // rest.
    for (int s = 0; s < 2; ++s) {
        xml += "<Staff id=\"" + std::to_string(s + 1) + "\">";
        for (int m = 0; m < measures; ++m) {
            xml += "<Measure><voice>";
            if (m == 0) {
                // The 4/4 time signature is written only in the first measure of each staff, and
                // the measures after it carry it on.
                xml += "<TimeSig><sigN>4</sigN><sigD>4</sigD></TimeSig>";
            }
            if (s == 0) {
                for (int beat = 0; beat < 4; ++beat) {
                    xml += "<Chord><durationType>quarter</durationType><Note><pitch>";
                    xml += pitches[(beat + m) % 4];
                    xml += "</pitch></Note></Chord>";
                }
            } else {
                xml += "<Rest><durationType>measure</durationType><duration>4/4</duration></Rest>";
            }
            xml += "</voice></Measure>";
        }
        xml += "</Staff>";
    }
    xml += "</Score></tessiva>";

    // The file lives inside dir, so the caller's QTemporaryDir must outlive every load of the
    // returned path.
    const std::string path = dir.filePath("bench.tvxs").toStdString();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    // Wraps the score in the files/file container under the entry name bench.tvxx, with the score
    // text inside CDATA.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<files>\n<file name=\"bench.tvxx\"><![CDATA[");
    file.write(xml.data(), qint64(xml.size()));
    file.write("]]></file>\n</files>\n");
    return path;
}

// The timed part covers creating the project, opening the reader, reading, finishing the master
// score and one full layout. The page check and the project's destruction run while timing is
// paused.
void BM_ProjectLoad_Engraving(benchmark::State& state)
{
    auto& font = benchFont();
    StaffType::initStaffTypes(orva::Color::BLACK);
    QTemporaryDir dir;
    const std::string path = pianoScoreFile(dir, kProjectloadMeasures);

    for (auto _ : state) {
        auto project = EngravingProject::create(font.ctx);
        TvxReader::Params params;
        params.filePath = path;
        params.mode = TvxIoMode::XmlFile;
        TvxReader reader(params);
        reader.open();
        rw::ReadInOutData data;
        // This matches ignoreStoredLayoutMode in the project benchmark's options, so both sides
        // lay out the same way.
        data.ignoreFileLayoutMode = true;
        orva::Ret ret = project->loadTvxz(reader, &data, true);
        // The read score finished for use, then one full layout, as the project orders them.
        MasterScore* score = project->masterScore();
        score->lockUpdates(true);
        project->setupMasterScore(true);
        score->lockUpdates(false);
        // setLayoutAll followed by update runs the full layout that produces the pages npages()
        // checks below.
        score->setLayoutAll();
        score->update(true, false);
        state.PauseTiming();
        if (!ret.success() || project->masterScore()->npages() == 0) {
            state.SkipWithError(("the score did not load into pages: " + ret.toString()).c_str());
            break;
        }
        state.counters["pages"] = double(project->masterScore()->npages());
        // The project is destroyed while timing is paused, so teardown is left out of the
        // per-iteration time.
        project.reset();
        state.ResumeTiming();
    }
}

void BM_ProjectLoad_Project(benchmark::State& state)
{
    auto& font = benchFont();
    StaffType::initStaffTypes(orva::Color::BLACK);
    QTemporaryDir dir;
    const std::string path = pianoScoreFile(dir, kProjectloadMeasures);

    // These are the options the preview opens with. "playback_init" and the export benchmarks
    // repeat them, so all of them load the same way.
    OpenParams params;
    params.skipAudioSettings = true;
    params.forceLoad = true;
    params.ignoreStoredLayoutMode = true;

    for (auto _ : state) {
        // A fresh project each iteration, so each load starts from nothing.
        auto project = std::make_shared<NotationProject>(font.ctx);
        orva::Ret ret = project->load(path, params);
        state.PauseTiming();
        // masterNotation() is tested before use, because a failed load may leave the project
        // without one.
        tes::engraving::MasterScore* score = project->masterNotation() ? project->masterNotation()->masterScore() : nullptr;
        if (!ret.success() || !score || score->npages() == 0) {
            state.SkipWithError("the project did not load into pages");
            break;
        }
        state.counters["pages"] = double(score->npages());
        project.reset();
        state.ResumeTiming();
    }
}
}

namespace {
// A minimal IGetScore that hands NotationPlayback one fixed, already-loaded score. Its m_inited
// notification is never sent here.
class ProjectLoadScoreGetter : public tes::notation::IGetScore
{
public:
    Score* score() const override { return m_score; }
    ivra::async::Notification scoreInited() const override { return m_inited; }

    Score* m_score = nullptr;
    ivra::async::Notification m_inited;
};

// The project is loaded once, before the loop, so only the construction and init() of
// NotationPlayback fall inside the timed region.
void BM_ProjectLoad_PlaybackInit(benchmark::State& state)
{
    auto& font = benchFont();
    StaffType::initStaffTypes(orva::Color::BLACK);
    QTemporaryDir dir;
    const std::string path = pianoScoreFile(dir, kProjectloadMeasures);

    OpenParams params;
    params.skipAudioSettings = true;
    params.forceLoad = true;
    params.ignoreStoredLayoutMode = true;
    auto project = std::make_shared<NotationProject>(font.ctx);
    if (!project->load(path, params).success() || !project->masterNotation()) {
        state.SkipWithError("the project did not load");
        return;
    }
    ProjectLoadScoreGetter getter;
    getter.m_score = project->masterNotation()->masterScore();

    for (auto _ : state) {
        // The playback object is built afresh each iteration and destroyed at the end of the loop
        // body, inside the timed region.
        tes::notation::NotationPlayback playback(&getter, ivra::async::Notification(), font.ctx);
        playback.init();
        // Keeps the computed play time alive so that init() is not treated as dead code.
        benchmark::DoNotOptimize(playback.totalPlayTime());
    }
}
}

// These names are the ones compared in the file's header, "project" against "engraving" and
// "playback_init" against "engraving".
BENCHMARK(BM_ProjectLoad_Engraving)->Name("engraving")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad_Project)->Name("project")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoad_PlaybackInit)->Name("playback_init")->Unit(benchmark::kMillisecond);
