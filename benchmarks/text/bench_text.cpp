// Text types: copying is one reference-count increment whatever the size, a shared
// buffer is copied once at its first change, and the UTF-8 round trip through String
// stays close to a bare utfcpp loop over the same text.

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include <utf8.h>

#include "global/types/bytearray.h"
#include "global/types/string.h"

using namespace orva;

namespace {
// About 10 MB of UTF-8 mixing ASCII, accented Latin, CJK and characters beyond the
// 16-bit plane, as score texts do.
const std::string& mixedText()
{
    static const std::string text = []() {
        const std::string chunk = "Allegro ma non troppo, "          // ASCII
                                  "\xC3\xA9t\xC3\xA9 \xC3\xA0 la fran\xC3\xA7" "aise, "  // Latin
                                  "\xE6\xA5\xBD\xE8\xAD\x9C \xE9\x9F\xB3\xE6\xA5\xBD, "  // CJK
                                  "\xF0\x9D\x84\x9E \xF0\x9F\x8E\xB5\n";                 // beyond U+FFFF
        std::string t;
        t.reserve(10 * 1024 * 1024 + chunk.size());
        while (t.size() < 10 * 1024 * 1024) {
            t += chunk;
        }
        return t;
    }();
    return text;
}

String textOfSize(size_t n)
{
    String s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        s.append(Char(char16_t(u'a' + i % 26)));
    }
    return s;
}
}

static void BM_StringCopy(benchmark::State& state)
{
    const String s = textOfSize(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        String copy = s;
        benchmark::DoNotOptimize(copy);
        if (copy.constStr().data() != s.constStr().data()) {
            state.SkipWithError("copy did not share the buffer");
            break;
        }
    }
}
BENCHMARK(BM_StringCopy)->Arg(16)->Arg(1 << 20);

static void BM_ByteArrayCopy(benchmark::State& state)
{
    const ByteArray ba(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        ByteArray copy = ba;
        benchmark::DoNotOptimize(copy);
        if (copy.constData() != ba.constData()) {
            state.SkipWithError("copy did not share the buffer");
            break;
        }
    }
}
BENCHMARK(BM_ByteArrayCopy)->Arg(16)->Arg(1 << 20);

// A change through a copy copies the shared buffer once; the following changes of the
// now unshared buffer copy nothing.
static void BM_StringChangeShared(benchmark::State& state)
{
    const String s = textOfSize(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        String copy = s;
        for (int i = 0; i < 100; ++i) {
            copy[0] = u'x';
        }
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_StringChangeShared)->Arg(1 << 10)->Arg(1 << 20);

static void BM_ByteArrayChangeShared(benchmark::State& state)
{
    const ByteArray ba(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        ByteArray copy = ba;
        for (int i = 0; i < 100; ++i) {
            copy[0] = 'x';
        }
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ByteArrayChangeShared)->Arg(1 << 10)->Arg(1 << 20);

// The reference: utfcpp alone, UTF-8 to UTF-16 and back, into targets reserved up
// front (without the reservation the growth of the targets costs more than the
// conversion on this text, and the comparison would flatter String).
static void BM_Utf8RoundTripBareUtfcpp(benchmark::State& state)
{
    const std::string& text = mixedText();
    for (auto _ : state) {
        std::u16string u16;
        u16.reserve(text.size());
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(u16));
        std::string u8;
        u8.reserve(text.size());
        utf8::utf16to8(u16.begin(), u16.end(), std::back_inserter(u8));
        benchmark::DoNotOptimize(u8.data());
        if (u8.size() != text.size()) {
            state.SkipWithError("round trip lost bytes");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8RoundTripBareUtfcpp)->Unit(benchmark::kMillisecond);

// The same through ByteArray -> String -> ByteArray.
static void BM_Utf8RoundTripString(benchmark::State& state)
{
    const std::string& text = mixedText();
    const ByteArray bytes = ByteArray::fromRawData(text.data(), text.size());
    for (auto _ : state) {
        const String s = String::fromUtf8(bytes);
        const ByteArray back = s.toUtf8();
        benchmark::DoNotOptimize(back.constData());
        if (back.size() != text.size()) {
            state.SkipWithError("round trip lost bytes");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8RoundTripString)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
