// Reading the meta information of score files without loading them, as the recent-files
// list and the templates list do: two-staff piano scores of 512, 1,024 and 2,048 measures
// in ZIP containers. The reader walks the score XML once and skips everything but the meta
// information, so "time/measure" must stay flat (within 1.5x) across the sizes.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include <QTemporaryDir>

#include "global/io/file.h"
#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "engraving/infrastructure/tvxwriter.h"

#include "project/internal/tvxmetareader.h"

using namespace tes::project;

namespace {
// Builds an uncompressed score document with the given number of measures on each of two staves,
// every measure holding four one-note quarter chords. The meta tags come once, before the staves.
// The pitch cycles with beat and measure: measure 1, beat 3 takes index (3 + 1) % 4 = 0.
std::string makeScore(int measures)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.70\"><Score>"
                      "<Division>480</Division><metaTag name=\"workTitle\">Long</metaTag>"
                      "<metaTag name=\"composer\">Someone</metaTag><metaTag name=\"creationDate\">2024-02-03</metaTag>"
                      "<Part id=\"1\"><Staff id=\"1\"/><Staff id=\"2\"/><trackName>Piano</trackName>"
                      "<Instrument id=\"piano\"><trackName>Piano</trackName></Instrument></Part>";
    static const char* const pitches[] = { "60", "64", "67", "72" };
    for (int s = 0; s < 2; ++s) {
        doc += "<Staff id=\"" + std::to_string(s + 1) + "\">";
        // Only the first staff starts with the frame holding the title and composer texts.
        if (s == 0) {
            doc += "<VBox><Text><style>title</style><text>Long <b>piece</b></text></Text>"
                   "<Text><style>composer</style><text>Someone</text></Text></VBox>";
        }
        for (int m = 0; m < measures; ++m) {
            doc += "<Measure><voice>";
            for (int beat = 0; beat < 4; ++beat) {
                doc += "<Chord><durationType>quarter</durationType><Note><pitch>";
                doc += pitches[(beat + m) % 4];
                doc += "</pitch></Note></Chord>";
            }
            doc += "</voice></Measure>";
        }
        doc += "</Staff>";
    }
    doc += "</Score></tessiva>\n";
    return doc;
}

// The score files, written once per process into a temporary folder.
class MetaReaderFixture
{
public:
    // Created on first use, so the file system is registered and the temporary folder is made when
    // the first benchmark asks for a file.
    static MetaReaderFixture& instance()
    {
        static MetaReaderFixture fixture;
        return fixture;
    }

    // Writes each size at most once and then returns the stored path; the returned reference stays
    // valid because a std::map does not move its entries on insertion.
    const orva::io::path_t& file(int measures)
    {
        auto it = m_files.find(measures);
        if (it != m_files.end()) {
            return it->second;
        }
        const orva::io::path_t path(m_dir.path() + "/score" + QString::number(measures) + ".tvxz");
        const std::string xml = makeScore(measures);
        orva::io::File device(path);
        // The writer gets the device, the path and Zip mode; open, writeScoreFile and close are
        // then called in that order.
        tes::engraving::TvxWriter::Params params;
        params.device = &device;
        params.filePath = path;
        params.mode = tes::engraving::TvxIoMode::Zip;
        tes::engraving::TvxWriter writer(params);
        writer.open();
        writer.writeScoreFile(orva::ByteArray(xml.data(), xml.size()));
        writer.close();
        return m_files.emplace(measures, path).first->second;
    }

private:
    MetaReaderFixture()
    {
        // Registered in the global IoC before any file is written or read, since this constructor
        // runs before file() can be called.
        ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("bench_metareader", new orva::io::FileSystem());
    }

    // Removed with its files when the static fixture is destroyed at process exit.
    QTemporaryDir m_dir;
    std::map<int, orva::io::path_t> m_files;
};

void BM_ReadMeta(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    const orva::io::path_t& path = MetaReaderFixture::instance().file(measures);
    TvxMetaReader reader;

    for (auto _ : state) {
        orva::RetVal<ProjectMeta> meta = reader.readMeta(path);
        // Stops the run with an error if the read failed or gave an empty title, so failed reads
        // are not reported as results.
        if (!meta.ret.success() || meta.val.title.isEmpty()) {
            state.SkipWithError("the meta information was not read");
            break;
        }
        benchmark::DoNotOptimize(meta);
    }
    // Counts measures per second; the time/measure counter below inverts the rate, so 2,048
    // measures at 10 ms per read show about 4.9 µs.
    state.SetItemsProcessed(state.iterations() * measures);
    // Seconds per measure (shown with an SI prefix, "u" for microseconds).
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

// Sizes double from 512, so time/measure can be compared pairwise.
BENCHMARK(BM_ReadMeta)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
