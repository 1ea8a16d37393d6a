// Plugin scripts over generated piano scores of 128 and 2048 measures, run by a QML engine as a
// plugin host runs them:
//  - ReadPitches: a cursor walks both staves and reads pitch and tpc of every note; "time/note"
//    stays flat (within 1.5x from 128 to 2048 measures): wrappers are made per read, nothing cached.
//  - CursorWalk: cursor.next() over every chord and rest of the upper staff; "time/measure" flat.
//  - AddNotes: 250 to 1000 notes entered inside one startCmd/endCmd; linear in notes, with the
//    one layout at endCmd ("layouts" counts the layout runs of the transaction).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "common/benchmusicfont.h"
#include "previewjob/pianoscorefile.h"

#include "global/api/jsapiengine.h"
#include "global/io/buffer.h"
#include "global/modularity/ioc.h"
#include "global/modularity/qmlioccontext.h"

#include "context/iglobalcontext.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingproject.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/internal/engravingelementsprovider.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/style/defaultstyle.h"
#include "notation/igetscore.h"
#include "notation/internal/notationundostack.h"
#include "notation/tests/mocks/notationstub.h"

#include "engraving/api/v1/engravingapiv1.h"
#include "engraving/api/v1/qmlpluginapi.h"

using namespace tes::engraving;

namespace {
//! Counts the layout runs, so that a transaction's single layout at its end shows.
class CountingRenderer : public rendering::score::ScoreRenderer
{
public:
    // Counts each call and then lays out as usual; the method is const, so the counter is mutable.
    void layoutScore(Score* score, const Fraction& st, const Fraction& et) const override
    {
        ++layouts;
        rendering::score::ScoreRenderer::layoutScore(score, st, et);
    }

    // The counter is never reset, so callers read the difference across a run.
    mutable int layouts = 0;
};

// A notation stub that hands out the loaded score and a real undo stack. The stack is built from
// this object and m_changed, which works only because m_changed is declared first and so is
// constructed before it.
class BenchNotation : public tes::notation::testing::NotationStub, public tes::notation::IGetScore
{
public:
    explicit BenchNotation(Score* score)
        : NotationStub(score), m_undo(std::make_shared<tes::notation::NotationUndoStack>(this, m_changed)) {}

    tes::notation::INotationUndoStackPtr undoStack() const override { return m_undo; }
    Score* score() const override { return msScore(); }
    // Returns a fresh notification that nothing ever sends.
    ivra::async::Notification scoreInited() const override { return ivra::async::Notification(); }

private:
    ivra::async::Notification m_changed;
    std::shared_ptr<tes::notation::NotationUndoStack> m_undo;
};

// Of the global context, only the current notation is stored; project and master-notation queries
// return null.
class BenchContext : public tes::context::IGlobalContext
{
public:
    void setCurrentProject(const tes::project::INotationProjectPtr&) override {}
    tes::project::INotationProjectPtr currentProject() const override { return nullptr; }
    ivra::async::Notification currentProjectChanged() const override { return ivra::async::Notification(); }
    tes::notation::IMasterNotationPtr currentMasterNotation() const override { return nullptr; }
    ivra::async::Notification currentMasterNotationChanged() const override { return ivra::async::Notification(); }
    void setCurrentNotation(const tes::notation::INotationPtr& n) override { notation = n; }
    tes::notation::INotationPtr currentNotation() const override { return notation; }

    tes::notation::INotationPtr notation;
};

// Process-wide setup that registers the counting renderer and the context in the font context's
// container and the elements provider in the global one. It also registers the plugin QML types,
// so that a plugin's "import Tessiva 3.0" resolves. The raw pointers stay for direct access to the
// layout counter and the current notation.
struct Services {
    Services()
        : font(303), renderer(new CountingRenderer()), context(new BenchContext())
    {
        DefaultStyle::instance();
        StaffType::initStaffTypes(orva::Color(0, 0, 0));
        auto* ioc = ivra::modularity::ioc(font.ctx);
        ioc->registerExport<rendering::IScoreRenderer>("bench", renderer);
        ioc->registerExport<tes::context::IGlobalContext>("bench", context);
        ivra::modularity::globalIoc()->registerExport<IEngravingElementsProvider>("bench", new EngravingElementsProvider());
        apiv1::PluginAPI::registerQmlTypes();
    }

    tes::bench::BenchMusicFont font;
    CountingRenderer* renderer = nullptr;  // owned by the container
    BenchContext* context = nullptr;       // owned by the container
};

// A function-local static, built on the first call from load or Plugin and shared by every
// benchmark afterwards.
Services& services()
{
    static Services s;
    return s;
}

//! The generated score, read and laid out, made the current notation.
struct LoadedScore {
    EngravingProjectPtr project;
    MasterScore* score = nullptr;
};

// Reads the generated file from memory, sets up the master score, lays it out once through the
// counting renderer and makes it the current notation. If the open or the load fails, score stays
// null and both the layout and the notation change are skipped.
LoadedScore load(int measures)
{
    const std::string text = tes::bench::pianoScoreFile({ .measures = measures });
    orva::ByteArray bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    orva::io::Buffer device(&bytes);
    TvxReader::Params params;
    params.device = &device;
    params.filePath = "piano.tvxs";
    params.mode = TvxIoMode::XmlFile;
    TvxReader reader(params);
    LoadedScore out;
    if (!reader.open().success()) {
        return out;
    }
    out.project = EngravingProject::create(services().font.ctx);
    rw::ReadInOutData data;
    if (!out.project->loadTvxz(reader, &data, true).success()) {
        return out;
    }
    out.project->setupMasterScore();
    out.score = out.project->masterScore();
    services().renderer->layoutScore(out.score, Fraction(-1, 1), Fraction(-1, 1));
    services().context->notation = std::make_shared<BenchNotation>(out.score);
    return out;
}

//! A plugin document run as a host runs it; the script leaves its counts in "r".
class Plugin
{
public:
    // Publishes the IoC context as "ioc_context" and an "api.engraving" object, then wraps body in
    // the onRun handler of a component with an empty property r. If creation fails, root stays
    // null and the component's error text is kept.
    explicit Plugin(const char* body)
    {
        engine.setProperty("apiversion", 2);
        published.ctx = services().font.ctx;
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(&published));
        apiEngine = std::make_unique<orva::api::JsApiEngine>(&engine, services().font.ctx);
        auto* engraving = new apiv1::EngravingApiV1(apiEngine.get());
        QJSValue api = engine.newObject();
        api.setProperty("engraving", engine.newQObject(engraving));
        engine.globalObject().setProperty("api", api);
        QQmlComponent component(&engine);
        // A body of "r = { done: 1 };" becomes the statements of the onRun block, so body must be
        // valid statements inside a block.
        component.setData(QByteArray("import Tessiva 3.0\nTessiva {\n property var r: ({})\n onRun: {\n") + body
                          + "\n }\n}\n", QUrl());
        // The qobject_cast gives null if the created object is not a PluginAPI, and root takes
        // ownership of the object.
        root.reset(qobject_cast<apiv1::PluginAPI*>(component.create()));
        if (root) {
            root->setup(&engine);
        } else {
            error = component.errorString().toStdString();
        }
    }

    // Runs onRun once and reads r[key] as an int, which is 0 for a missing key; root must be
    // non-null.
    int run(const char* key)
    {
        root->runPlugin();
        return root->property("r").toMap()[key].toInt();
    }

    // Declared first, the engine is destroyed last, after root and apiEngine, which were made with
    // it.
    QQmlEngine engine;
    orva::QmlIoCContext published;
    std::unique_ptr<orva::api::JsApiEngine> apiEngine;
    std::unique_ptr<apiv1::PluginAPI> root;
    std::string error;
};

void BM_ReadPitches(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    LoadedScore loaded = load(measures);
    // For each of the two staves, the cursor starts at the score's start and visits every element,
    // adding pitch plus tpc for each note of each chord; gc() runs inside the timed script.
    Plugin plugin(R"(
        var c = curScore.newCursor();
        var n = 0, sum = 0;
        for (var staff = 0; staff < 2; ++staff) {
            c.staffIdx = staff;
            c.rewind(Cursor.SCORE_START);
            do {
                var e = c.element;
                if (e && e.type === "CHORD") {
                    var notes = e.notes;
                    for (var i = 0; i < notes.length; ++i) {
                        sum += notes[i].pitch + notes[i].tpc;
                        ++n;
                    }
                }
            } while (c.next());
        }
        r = { notes: n, sum: sum };
        gc();)");
    // The plugin is built before the check, so an empty error means the score failed to load
    // rather than the script.
    if (!loaded.score || !plugin.root) {
        state.SkipWithError(plugin.error.empty() ? "no score" : plugin.error.c_str());
        return;
    }
    int notes = 0;
    for (auto _ : state) {
        notes = plugin.run("notes");
    }
    state.counters["notes"] = notes;
    // kIsRate with kInvert turns notes per second into seconds per note.
    state.counters["time/note"] = benchmark::Counter(double(notes) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CursorWalk(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    LoadedScore loaded = load(measures);
    // n starts at 1 to count the element at the cursor's start before the first next().
    Plugin plugin(R"(
        var c = curScore.newCursor();
        c.rewind(Cursor.SCORE_START);
        var n = 1;
        while (c.next()) {
            ++n;
        }
        r = { steps: n };)");
    if (!loaded.score || !plugin.root) {
        state.SkipWithError(plugin.error.empty() ? "no score" : plugin.error.c_str());
        return;
    }
    int steps = 0;
    for (auto _ : state) {
        steps = plugin.run("steps");
    }
    state.counters["chordrests"] = steps;
    // Seconds per measure over all iterations.
    state.counters["time/measure"] = benchmark::Counter(double(measures) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AddNotes(benchmark::State& state)
{
    const int notes = static_cast<int>(state.range(0));
    // Room for every note as a quarter on the upper staff.
    LoadedScore loaded = load(notes / 4 + 8);
    // All the notes go inside one startCmd/endCmd pair, with pitches cycling through 48 to 71.
    const std::string body = "curScore.startCmd(\"add\"); var c = curScore.newCursor(); c.rewind(Cursor.SCORE_START);"
                             " c.setDuration(1, 4); for (var i = 0; i < " + std::to_string(notes)
                             + "; ++i) { c.addNote(48 + (i % 24)); } curScore.endCmd(); r = { done: 1 };";
    Plugin plugin(body.c_str());
    if (!loaded.score || !plugin.root) {
        state.SkipWithError(plugin.error.empty() ? "no score" : plugin.error.c_str());
        return;
    }
    const auto stack = services().context->notation->undoStack();
    int layouts = 0;
    for (auto _ : state) {
        // Taking the difference leaves out the layout done in load and counts only the runs of
        // this transaction.
        const int before = services().renderer->layouts;
        plugin.run("done");
        layouts = services().renderer->layouts - before;
        state.PauseTiming();
        // The untimed undo takes the score back before the next run, so each run adds its notes
        // into the same passage.
        stack->undo(nullptr);
        state.ResumeTiming();
    }
    state.counters["layouts"] = layouts;
    state.counters["time/note"] = benchmark::Counter(double(notes) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

BENCHMARK(BM_ReadPitches)->Arg(128)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorWalk)->Arg(128)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddNotes)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
