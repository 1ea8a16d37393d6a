// I/O benchmarks, each beside the bare library it wraps:
// - walking a 20 MB score-like document with XmlStreamReader against a bare pugixml
//   parse and walk of the same bytes;
// - reading a 50 MB deflated ZIP entry against a bare raw inflate of the same data;
// - writing a large score-like document with XmlStreamWriter into a Buffer (and a
//   File), at two sizes, to show the cost per byte stays flat.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <QTemporaryDir>

#include <pugixml.hpp>
#include <zlib.h>

#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"
#include "global/modularity/modulesioc.h"
#include "global/serialization/xmlstreamreader.h"
#include "global/serialization/xmlstreamwriter.h"
#include "global/serialization/zipreader.h"
#include "global/serialization/zipwriter.h"

using namespace orva;

namespace {
// A score-like document: measures of chords with notes, attributes and texts.
std::string makeScoreXml(size_t targetBytes)
{
    // Appends whole measures until the size reaches targetBytes, so the result overshoots by part
    // of a measure plus the closing tags. The extra 4096 reserved covers that, at about 2 KB per
    // measure here.
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.60\">\n  <Score>\n";
    s.reserve(targetBytes + 4096);
    unsigned x = 1;
    for (int m = 0; s.size() < targetBytes; ++m) {
        s += "    <Measure number=\"" + std::to_string(m + 1) + "\">\n      <voice>\n";
        for (int c = 0; c < 4; ++c) {
            // A linear congruential step with unsigned wraparound. It starts from x = 1, so every
            // run generates the same document.
            x = x * 1103515245 + 12345;
            s += "        <Chord staffMove=\"0\" ticks=\"480\">\n          <durationType>quarter</durationType>\n";
            for (int n = 0; n < 3; ++n) {
                // Each note takes a different 5-bit slice of x, giving pitches 48 to 83. tpc is
                // pitch % 12 + 8, in the range 8 to 19.
                const int pitch = 48 + static_cast<int>((x >> (n * 5)) % 36);
                s += "          <Note pitch=\"" + std::to_string(pitch) + "\" tpc=\"" + std::to_string(pitch % 12 + 8)
                     + "\" velocity=\"80\">\n            <offset x=\"0.5\" y=\"-1.25\"/>\n          </Note>\n";
            }
            // &amp; makes the reader decode an entity in every lyric.
            s += "          <Lyrics><text>la&amp;la</text></Lyrics>\n        </Chord>\n";
        }
        s += "      </voice>\n    </Measure>\n";
    }
    s += "  </Score>\n</tessiva>\n";
    return s;
}

const std::string& scoreXml()
{
    // 20u << 20 is 20,971,520 bytes. The static string is built on the first call and shared by
    // all the XML benchmarks.
    static const std::string xml = makeScoreXml(20u << 20);
    return xml;
}

constexpr unsigned kParseOptions = 0x376;

void walkPugi(const pugi::xml_node& node, size_t& count)
{
    // Recurses once per nesting level and counts every node and every attribute.
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        ++count;
        benchmark::DoNotOptimize(n.name());
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            benchmark::DoNotOptimize(a.name());
            benchmark::DoNotOptimize(a.value());
            ++count;
        }
        benchmark::DoNotOptimize(n.value());
        walkPugi(n, count);
    }
}
}

namespace {
// Parses and walks the same bytes as streamReaderWalk, and serves as the bare side of
// BM_Xml_PairedWithPugixml.
void barePugixmlParseAndWalk(const std::string& xml)
{
    pugi::xml_document doc;
    doc.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_auto);
    size_t count = 0;
    walkPugi(doc, count);
    benchmark::DoNotOptimize(count);
}

// Every token, every element name, and every attribute's name and raw value.
void streamReaderWalk(const ByteArray& data)
{
    XmlStreamReader reader(data);
    size_t count = 0;
    // Runs until readNext returns Invalid.
    while (reader.readNext() != XmlStreamReader::Invalid) {
        ++count;
        benchmark::DoNotOptimize(reader.name());
        if (reader.tokenType() == XmlStreamReader::StartElement) {
            // Every attribute name the generated document uses. Each start element is asked for
            // all eight, including names it does not carry.
            for (const char* attr : { "number", "staffMove", "ticks", "pitch", "tpc", "velocity", "x", "y" }) {
                benchmark::DoNotOptimize(reader.asciiAttribute(attr));
            }
        } else if (reader.tokenType() == XmlStreamReader::Characters) {
            benchmark::DoNotOptimize(reader.asciiText());
        }
    }
    benchmark::DoNotOptimize(count);
}

// Runs the bare library and the wrapper one after the other in each iteration, so
// both see the same load on a shared machine; reports the ratio of their times.
void runPaired(benchmark::State& state, const std::function<void()>& bare, const std::function<void()>& wrapped,
               size_t bytes)
{
    using Clock = std::chrono::steady_clock;
    double bareTotal = 0.0;
    double wrappedTotal = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bare();
        const auto t1 = Clock::now();
        wrapped();
        const auto t2 = Clock::now();
        bareTotal += std::chrono::duration<double>(t1 - t0).count();
        wrappedTotal += std::chrono::duration<double>(t2 - t1).count();
        // With UseManualTime, only the wrapper's time is reported as the iteration time; the bare
        // time appears only in bare_ms and ratio.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bare_ms"] = 1000.0 * bareTotal / double(state.iterations());
    // Ratio of the totals: for example, 1.2 s bare and 1.5 s wrapped give 1.25. If the bare total
    // is 0, the ratio is 0.
    state.counters["ratio"] = bareTotal > 0 ? wrappedTotal / bareTotal : 0.0;
}
}

static void BM_Xml_BarePugixmlParseAndWalk(benchmark::State& state)
{
    const std::string& xml = scoreXml();
    for (auto _ : state) {
        barePugixmlParseAndWalk(xml);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_Xml_BarePugixmlParseAndWalk)->Unit(benchmark::kMillisecond);

static void BM_Xml_StreamReaderWalk(benchmark::State& state)
{
    const std::string& xml = scoreXml();
    // The reader walks the bytes of the same generated string that the pugixml benchmark parses.
    const ByteArray data = ByteArray::fromRawData(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    for (auto _ : state) {
        streamReaderWalk(data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_Xml_StreamReaderWalk)->Unit(benchmark::kMillisecond);

static void BM_Xml_PairedWithPugixml(benchmark::State& state)
{
    const std::string& xml = scoreXml();
    const ByteArray data = ByteArray::fromRawData(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    runPaired(state, [&]() { barePugixmlParseAndWalk(xml); }, [&]() { streamReaderWalk(data); }, xml.size());
}
BENCHMARK(BM_Xml_PairedWithPugixml)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with the decoded attribute list and decoded texts: the costlier road.
static void BM_Xml_StreamReaderWalkDecoded(benchmark::State& state)
{
    const std::string& xml = scoreXml();
    const ByteArray data = ByteArray::fromRawData(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    for (auto _ : state) {
        XmlStreamReader reader(data);
        size_t count = 0;
        while (reader.readNext() != XmlStreamReader::Invalid) {
            ++count;
            if (reader.tokenType() == XmlStreamReader::StartElement) {
                // attributes() and text() decode, where streamReaderWalk reads with asciiAttribute
                // and asciiText.
                benchmark::DoNotOptimize(reader.attributes());
            } else if (reader.tokenType() == XmlStreamReader::Characters) {
                benchmark::DoNotOptimize(reader.text());
            }
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_Xml_StreamReaderWalkDecoded)->Unit(benchmark::kMillisecond);

namespace {
// Holds three forms of one document: plain is the 50 MiB text, archive is a ZIP holding it as
// score.tvxx, and deflated is the entry's raw compressed stream cut out of archive.
struct ZipFixture {
    ByteArray plain;
    ByteArray archive;
    ByteArray deflated;

    ZipFixture()
    {
        // 50u << 20 is 52,428,800 bytes.
        const std::string xml = makeScoreXml(50u << 20);
        plain = ByteArray(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());

        io::Buffer buf(&archive);
        buf.open(io::IODevice::WriteOnly);
        {
            // The writer lives in an inner block, so it is closed and destroyed before archive is
            // read below.
            ZipWriter writer(&buf);
            writer.addFile("score.tvxx", plain);
            writer.close();
        }

        // The raw deflate stream as stored in the archive: after the 30-byte local
        // header and the 10-byte name.
        const uint32_t csize = archive.at(18) | (archive.at(19) << 8) | (archive.at(20) << 16) | (uint32_t(archive.at(21)) << 24);
        // csize is the local header's compressed-size field, read little-endian from bytes 18 to
        // 21. The 10 skipped name bytes are the length of "score.tvxx".
        deflated = ByteArray(archive.constData() + 30 + 10, csize);
    }
};

const ZipFixture& zipFixture()
{
    // Built on the first call, so generating and compressing 50 MiB stays out of every timed loop.
    static const ZipFixture f;
    return f;
}
}

namespace {
bool bareInflate(const ZipFixture& f)
{
    // The output buffer holds the whole plain text, so a single inflate call with Z_FINISH can
    // finish. It is allocated inside each call, so its cost is timed.
    std::unique_ptr<uint8_t[]> out(new uint8_t[f.plain.size()]);
    z_stream zs {};
    // Negative window bits select a raw deflate stream with no zlib header, which is how ZIP
    // stores the entry.
    inflateInit2(&zs, -MAX_WBITS);
    zs.next_in = const_cast<Bytef*>(f.deflated.constData());
    zs.avail_in = static_cast<uInt>(f.deflated.size());
    zs.next_out = out.get();
    zs.avail_out = static_cast<uInt>(f.plain.size());
    const int ret = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    benchmark::DoNotOptimize(out.get());
    // True only when the whole stream was decoded.
    return ret == Z_STREAM_END;
}

bool readerFileData(const ZipFixture& f)
{
    // Buffer takes a non-const pointer, so it is given this local ByteArray rather than the
    // fixture's const one.
    ByteArray archive = f.archive;
    io::Buffer device(&archive);
    ZipReader reader(&device);
    const ByteArray data = reader.fileData("score.tvxx");
    benchmark::DoNotOptimize(data.constData());
    // Reading succeeded if the entry's size equals the plain text's size.
    return data.size() == f.plain.size();
}
}

static void BM_Zip_BareInflate(benchmark::State& state)
{
    const ZipFixture& f = zipFixture();
    for (auto _ : state) {
        if (!bareInflate(f)) {
            state.SkipWithError("inflate failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}
BENCHMARK(BM_Zip_BareInflate)->Unit(benchmark::kMillisecond);

static void BM_Zip_ReaderFileData(benchmark::State& state)
{
    const ZipFixture& f = zipFixture();
    for (auto _ : state) {
        if (!readerFileData(f)) {
            state.SkipWithError("entry not read");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.plain.size()));
}
BENCHMARK(BM_Zip_ReaderFileData)->Unit(benchmark::kMillisecond);

static void BM_Zip_PairedWithInflate(benchmark::State& state)
{
    const ZipFixture& f = zipFixture();
    runPaired(state, [&]() { bareInflate(f); }, [&]() { readerFileData(f); }, f.plain.size());
}
BENCHMARK(BM_Zip_PairedWithInflate)->UseManualTime()->Unit(benchmark::kMillisecond);

namespace {
// Writes the same structure as makeScoreXml. Each startElement is closed by a matching endElement,
// and flush pushes the last bytes to the device before the callers read its size.
void writeScore(XmlStreamWriter& xml, int measures)
{
    xml.startDocument();
    xml.startElement("tessiva", { { "version", "4.60" } });
    xml.startElement("Score");
    for (int m = 0; m < measures; ++m) {
        xml.startElement("Measure", { { "number", m + 1 } });
        xml.startElement("voice");
        for (int c = 0; c < 4; ++c) {
            xml.startElement("Chord", { { "staffMove", 0 }, { "ticks", 480 } });
            xml.element("durationType", "quarter");
            for (int n = 0; n < 3; ++n) {
                // The pitch comes from the loop counters, (m + c + n) % 36 + 48, so no random
                // state is needed.
                xml.startElement("Note", { { "pitch", 48 + (m + c + n) % 36 }, { "tpc", 14 }, { "velocity", 80 } });
                xml.element("offset", { { "x", 0.5 }, { "y", -1.25 } });
                xml.endElement();
            }
            xml.startElement("Lyrics");
            // The text holds a raw &, which the writer has to escape.
            xml.element("text", String(u"la&la"));
            xml.endElement();
            xml.endElement();
        }
        xml.endElement();
        xml.endElement();
    }
    xml.endElement();
    xml.endElement();
    xml.flush();
}
}

// Arg: measures (about 1.9 KB each).
static void BM_XmlWriter_ToBuffer(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        // A new ByteArray for each iteration, so the timing includes the buffer growing from
        // empty.
        ByteArray out;
        io::Buffer buf(&out);
        buf.open(io::IODevice::WriteOnly);
        XmlStreamWriter xml(&buf);
        writeScore(xml, static_cast<int>(state.range(0)));
        // Every iteration writes the same bytes, so the last iteration's size stands for all of
        // them.
        bytes = out.size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
// 2500 to 20000 measures is about 4.75 MB to 38 MB. Bytes per second should stay flat across the
// four sizes.
BENCHMARK(BM_XmlWriter_ToBuffer)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

namespace {
// Takes the bytes and keeps none: the writer's own cost, without memory growth.
class NullDevice : public io::IODevice
{
protected:
    bool doOpen(OpenMode) override { return true; }
    size_t dataSize() const override { return m_size; }
    const uint8_t* rawData() const override { return nullptr; }
    // The size changes only through resizeData. rawData returns null because no byte is kept.
    bool resizeData(size_t size) override
    {
        m_size = size;
        return true;
    }
    // Reports every byte as written and stores none.
    size_t writeData(const uint8_t*, size_t len) override { return len; }

private:
    size_t m_size = 0;
};
}

static void BM_XmlWriter_ToNullDevice(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        NullDevice dev;
        dev.open(io::IODevice::WriteOnly);
        XmlStreamWriter xml(&dev);
        writeScore(xml, static_cast<int>(state.range(0)));
        bytes = dev.size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_XmlWriter_ToNullDevice)->Arg(2500)->Arg(20000)->Unit(benchmark::kMillisecond);

static void BM_XmlWriter_ToFile(benchmark::State& state)
{
    // The file-system service is registered once per process, before any io::File is opened.
    static const bool registered = [] {
        ivra::modularity::globalIoc()->registerExport<io::IFileSystem>("global", new io::FileSystem());
        return true;
    }();
    benchmark::DoNotOptimize(registered);

    // QTemporaryDir removes the directory and its file when it goes out of scope.
    QTemporaryDir dir;
    const io::path_t path(dir.filePath("score.xml"));
    size_t bytes = 0;
    for (auto _ : state) {
        io::File file(path);
        file.open(io::IODevice::WriteOnly);
        XmlStreamWriter xml(&file);
        writeScore(xml, static_cast<int>(state.range(0)));
        // Read after writeScore's flush, so the size includes every written byte.
        bytes = file.size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_XmlWriter_ToFile)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

// Reading every entry of an archive by name: the time per entry must not grow with
// the number of entries.
static void BM_Zip_EveryEntryByName(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ByteArray zip;
    {
        io::Buffer buf(&zip);
        buf.open(io::IODevice::WriteOnly);
        ZipWriter writer(&buf);
        for (int i = 0; i < count; ++i) {
            // Each entry holds one byte, so reading time is dominated by finding the entry by
            // name.
            writer.addFile("dir/entry" + std::to_string(i) + ".xml", ByteArray("x"));
        }
    }
    for (auto _ : state) {
        // A new buffer and reader over the same archive bytes in each iteration.
        io::Buffer buf(zip.constData(), zip.size());
        ZipReader reader(&buf);
        size_t total = 0;
        for (int i = 0; i < count; ++i) {
            // One lookup for each name. total ends up as count if every entry was found.
            total += reader.fileData("dir/entry" + std::to_string(i) + ".xml").size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
// 34000 entries is 17 times 2000. Items per second should stay the same for both.
BENCHMARK(BM_Zip_EveryEntryByName)->Arg(2000)->Arg(34000)->Unit(benchmark::kMillisecond);

// A 512 KB text full of references to many declared entities: one pass over the
// text, whatever the number of declarations.
static void BM_Xml_TextWithManyEntities(benchmark::State& state)
{
    const int declarations = static_cast<int>(state.range(0));
    std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE r [";
    for (int i = 0; i < declarations; ++i) {
        // Declares the entities n0 to n(declarations−1), each with the value "v".
        doc += "<!ENTITY n" + std::to_string(i) + " \"v\">";
    }
    doc += "]><r>";
    for (int i = 0; doc.size() < 512 * 1024; ++i) {
        // References cycle through the declarations until the text passes 512 KiB: with 10
        // declarations, &n0; to &n9; and then &n0; again.
        doc += "&n" + std::to_string(i % declarations) + "; ";
    }
    doc += "</r>";
    const ByteArray bytes(reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
    for (auto _ : state) {
        XmlStreamReader reader(bytes);
        // Stops at the root element r; readText then reads its whole text, with the references
        // expanded.
        reader.readNextStartElement();
        benchmark::DoNotOptimize(reader.readText().size());
    }
}
BENCHMARK(BM_Xml_TextWithManyEntities)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
