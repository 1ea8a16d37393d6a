// Measuring text and symbols through the font providers, and recording paths.
//
//   bench_draw --benchmark_filter=...
//
// Each measuring benchmark asks 100 000 questions per iteration over a rotating set of
// strings, as layout does; the "Qt" baselines ask Qt's font metrics directly, building
// them per question (what a provider without its font cache would do) or once.

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/internal/fontprovider.h"
#include "draw/internal/fontsdatabase.h"
#include "draw/internal/fontsengine.h"
#include "draw/internal/qfontprovider.h"
#include "draw/painter.h"

using namespace orva;
using namespace orva::draw;

namespace {
constexpr int kQuestions = 100000;
// Taken from a build-time definition, so the font files are read from the build's fonts directory.
const std::string kFontsDir = TESSIVA_FONTS_DIR;

Font musicFont()
{
    Font f(Font::FontFamily(u"Bravura"), Font::Type::MusicSymbol);
    // 25 * 4 * 72 / 1200 = 7200 / 1200 = 6.0 points.
    f.setPointSizeF(25 * 4 * 72.0 / 1200);
    f.setNoFontMerging(true);
    f.setHinting(Font::Hinting::PreferVerticalHinting);
    return f;
}

Font textFont()
{
    Font f(Font::FontFamily(u"FreeSerif"), Font::Type::Text);
    f.setPointSizeF(10);
    return f;
}

// Twelve code points, shared through a function-local static by every symbol benchmark.
const std::vector<char32_t>& symbols()
{
    static const std::vector<char32_t> s = { U'\uE050', U'\uE062', U'\uE0A4', U'\uE0A3', U'\uE0A2', U'\uE240',
                                             U'\uE242', U'\uE260', U'\uE261', U'\uE262', U'\uE4E5', U'\uE4E4' };
    return s;
}

const std::vector<String>& texts()
{
    static const std::vector<String> t = { u"Allegro", u"cresc.", u"dolce", u"Violin I", u"a tempo", u"pizz.",
                                           u"Andante con moto", u"rit.", u"mf", u"Cmaj7", u"D.S. al Coda", u"arco" };
    return t;
}

// Built once, on the first call from any benchmark. Both font files are added as symbol fonts
// before the provider is returned.
std::shared_ptr<QFontProvider> qtProvider()
{
    static const std::shared_ptr<QFontProvider> p = [] {
        auto provider = std::make_shared<QFontProvider>();
        provider->addSymbolFont(u"Bravura", kFontsDir + "/bravura/Bravura.otf");
        provider->addSymbolFont(u"FreeSerif", kFontsDir + "/FreeSerif.ttf");
        return provider;
    }();
    return p;
}

// Registers the file system, a fonts database and a fonts engine in the global IoC, then makes the
// provider. FreeSerif is the database's default for the Unspecified type. Being static, this
// registration happens only once per process.
std::shared_ptr<FontProvider> ownProvider()
{
    static const std::shared_ptr<FontProvider> p = [] {
        auto ioc = ivra::modularity::globalIoc();
        ioc->registerExport<io::IFileSystem>("bench", new io::FileSystem());
        auto db = std::make_shared<FontsDatabase>();
        db->addFont(FontDataKey(String(u"Bravura")), kFontsDir + "/bravura/Bravura.otf");
        db->addFont(FontDataKey(String(u"FreeSerif")), kFontsDir + "/FreeSerif.ttf");
        db->setDefaultFont(Font::Type::Unspecified, FontDataKey(String(u"FreeSerif")));
        ioc->registerService("bench", IFontsDatabase::modularity_interfaceInfo(), db);
        ioc->registerService("bench", IFontsEngine::modularity_interfaceInfo(), std::make_shared<FontsEngine>());
        return std::make_shared<FontProvider>();
    }();
    return p;
}

// The same questions to either provider: Qt's or the own engine's.
template<auto makeProvider>
void BM_SymbolAdvanceAndBox(benchmark::State& state)
{
    const auto provider = makeProvider();
    const Font f = musicFont();
    const auto& syms = symbols();
    for (auto _ : state) {
        for (int i = 0; i < kQuestions; ++i) {
            // Cycles through the 12 symbols: 100 000 questions are 8333 full rounds plus 4 more.
            const char32_t c = syms[i % syms.size()];
            benchmark::DoNotOptimize(provider->horizontalAdvance(f, c));
            benchmark::DoNotOptimize(provider->boundingRect(f, c));
        }
    }
    // Items are questions, so the reported rate is questions per second.
    state.SetItemsProcessed(state.iterations() * kQuestions);
}

template<auto makeProvider>
void BM_TextAdvanceAndBox(benchmark::State& state)
{
    const auto provider = makeProvider();
    const Font f = textFont();
    const auto& t = texts();
    for (auto _ : state) {
        for (int i = 0; i < kQuestions; ++i) {
            const String& s = t[i % t.size()];
            benchmark::DoNotOptimize(provider->horizontalAdvance(f, s));
            benchmark::DoNotOptimize(provider->boundingRect(f, s));
        }
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
}

BENCHMARK_TEMPLATE(BM_SymbolAdvanceAndBox, qtProvider)->Name("BM_Qt_SymbolAdvanceAndBox")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TextAdvanceAndBox, qtProvider)->Name("BM_Qt_TextAdvanceAndBox")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SymbolAdvanceAndBox, ownProvider)->Name("BM_Own_SymbolAdvanceAndBox")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TextAdvanceAndBox, ownProvider)->Name("BM_Own_TextAdvanceAndBox")->Unit(benchmark::kMillisecond);

// Every question a new text: what the provider's remembered answers cannot help with.
static void BM_Qt_TextAdvanceAndBoxUnique(benchmark::State& state)
{
    const auto provider = qtProvider();
    const Font f = textFont();
    // Builds "m. 0" to "m. 99999" outside the timed loop, so making the strings is not measured.
    std::vector<String> unique;
    for (int i = 0; i < kQuestions; ++i) {
        unique.push_back(String(u"m. ") + String::number(i));
    }
    for (auto _ : state) {
        for (int i = 0; i < kQuestions; ++i) {
            benchmark::DoNotOptimize(provider->horizontalAdvance(f, unique[i]));
            benchmark::DoNotOptimize(provider->boundingRect(f, unique[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_Qt_TextAdvanceAndBoxUnique)->Unit(benchmark::kMillisecond);

static void BM_Qt_TextLineMetrics(benchmark::State& state)
{
    const auto provider = qtProvider();
    const Font f = textFont();
    for (auto _ : state) {
        for (int i = 0; i < kQuestions; ++i) {
            // Summing the two answers keeps both calls from being optimised away.
            benchmark::DoNotOptimize(provider->ascent(f) + provider->lineSpacing(f));
        }
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_Qt_TextLineMetrics)->Unit(benchmark::kMillisecond);

// Baseline: Qt's metrics built for every question.
static void BM_QtBare_TextAdvanceMetricsPerCall(benchmark::State& state)
{
    // Called only for its side effect: the font files get added before the QFont is built.
    qtProvider();
    const QFont qf(textFont().toQFont(), QFontProvider::fontPaintDevice());
    std::vector<QString> t;
    for (const String& s : texts()) {
        t.push_back(s.toQString());
    }
    for (auto _ : state) {
        for (int i = 0; i < kQuestions; ++i) {
            // The metrics are built inside the inner loop, once for every question.
            QFontMetricsF fm(qf, QFontProvider::fontPaintDevice());
            benchmark::DoNotOptimize(fm.horizontalAdvance(t[i % t.size()]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_QtBare_TextAdvanceMetricsPerCall)->Unit(benchmark::kMillisecond);

// Baseline: Qt's metrics built once.
static void BM_QtBare_TextAdvanceMetricsOnce(benchmark::State& state)
{
    qtProvider();
    const QFont qf(textFont().toQFont(), QFontProvider::fontPaintDevice());
    // Built once, outside the timed loop, as the comparison to the per-question baseline.
    const QFontMetricsF fm(qf, QFontProvider::fontPaintDevice());
    std::vector<QString> t;
    for (const String& s : texts()) {
        t.push_back(s.toQString());
    }
    for (auto _ : state) {
        for (int i = 0; i < kQuestions; ++i) {
            benchmark::DoNotOptimize(fm.horizontalAdvance(t[i % t.size()]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_QtBare_TextAdvanceMetricsOnce)->Unit(benchmark::kMillisecond);

static void BM_RecordPaths(benchmark::State& state)
{
    // Two cubics go out and back between (0,0) and (400,0), giving a closed slur-like shape.
    PainterPath slur;
    slur.moveTo(PointF(0, 0));
    slur.cubicTo(PointF(100, -80), PointF(300, -80), PointF(400, 0));
    slur.cubicTo(PointF(300, -60), PointF(100, -60), PointF(0, 0));
    PainterPath box;
    box.addRect(RectF(0, 0, 40, 10));

    for (auto _ : state) {
        // A new provider and painter in each pass keep recorded data from piling up across
        // iterations.
        auto provider = std::make_shared<BufferedPaintProvider>();
        Painter painter(provider, "bench");
        painter.beginObject("page");
        for (int i = 0; i < kQuestions; ++i) {
            // The pen changes on every 16th path. Its width is 1 + i % 5: 1 at i = 0, 2 at i = 16,
            // 3 at i = 32.
            if (i % 16 == 0) {
                painter.setPen(Pen(Color::BLACK, 1 + (i % 5)));
            }
            // Odd i draws the slur and even i draws the box.
            painter.drawPath(i % 2 ? slur : box);
        }
        painter.endObject();
        painter.endDraw();
        // The recorded data is read after endDraw, so the whole recording is kept.
        benchmark::DoNotOptimize(provider->drawData().get());
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_RecordPaths)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application is made, so it runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    // Exits with 1 when an argument was not consumed, instead of running the benchmarks.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
