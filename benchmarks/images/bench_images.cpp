// The image store: adding a picture hashes all its bytes once and compares them with a
// stored picture of the same digest.

#include <benchmark/benchmark.h>

#include <string>

#include "engraving/dom/imagestore.h"

using namespace tes::engraving;

namespace {
constexpr size_t kPictureBytes = 10 * 1024 * 1024;

orva::ByteArray makePicture(char seed)
{
    std::string bytes(kPictureBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 131 + static_cast<size_t>(seed)) & 0xff);
    }
    return orva::ByteArray(bytes.data(), bytes.size());
}
}

// A new 10 MB picture: digest, then a new store item.
static void BM_ImageStore_AddNewPicture(benchmark::State& state)
{
    const orva::ByteArray picture = makePicture(1);
    for (auto _ : state) {
        ImageStore store;
        benchmark::DoNotOptimize(store.add(u"picture.png", picture));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}
BENCHMARK(BM_ImageStore_AddNewPicture)->Unit(benchmark::kMillisecond);

// The same 10 MB picture again: digest, then a byte comparison with the stored one.
static void BM_ImageStore_AddKnownPicture(benchmark::State& state)
{
    const orva::ByteArray picture = makePicture(2);
    ImageStore store;
    store.add(u"picture.png", picture);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.add(u"again.png", picture));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}
BENCHMARK(BM_ImageStore_AddKnownPicture)->Unit(benchmark::kMillisecond);
