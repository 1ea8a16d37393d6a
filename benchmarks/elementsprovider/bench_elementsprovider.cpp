// The live-object register sits on the path of every score object made and destroyed: a
// score load makes hundreds of thousands. These measure its cost per object: the register
// alone, and whole item lifetimes with and without it (the difference is the overhead).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "global/modularity/ioc.h"

#include "engraving/dom/breath.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/internal/engravingelementsprovider.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int64_t kBepObjects = 1000000;

// A bare score object without a score: it registers only when the benchmark says so
class BepObject : public EngravingObject
{
public:
    BepObject()
        : EngravingObject(ElementType::CHORD, nullptr) {}
    PropertyValue getProperty(Pid) const override { return PropertyValue(); }
    bool setProperty(Pid, const PropertyValue&) override { return false; }
};

// A register holding a large score's worth of objects, then one object more and less.
void BM_RegisterAndUnregister(benchmark::State& state)
{
    EngravingElementsProvider provider;
    std::vector<BepObject> live(200000);
    for (const BepObject& o : live) {
        provider.reg(&o);
    }
    std::vector<BepObject> extra(4096);
    size_t i = 0;
    for (auto _ : state) {
        const BepObject* e = &extra[i++ % extra.size()];
        provider.reg(e);
        provider.unreg(e);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegisterAndUnregister);

// 1 M items made and destroyed in a score without (0) and with (1) the register.
void BM_ItemLifetimes(benchmark::State& state)
{
    const bool withRegister = state.range(0) != 0;
    const ivra::modularity::ContextPtr ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 33111 });
    if (withRegister) {
        ivra::modularity::ioc(ctx)->registerExport<IEngravingElementsProvider>("engraving", new EngravingElementsProvider());
    }
    auto score = std::make_unique<MasterScore>(ctx);
    Segment* seg = score->rootItem()->dummy()->segment();
    std::vector<Breath*> items(1000);
    for (auto _ : state) {
        for (int64_t round = 0; round < kBepObjects / 1000; ++round) {
            for (Breath*& b : items) {
                b = Factory::createBreath(seg, false);
            }
            for (Breath* b : items) {
                delete b;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kBepObjects);
    score.reset();
    ivra::modularity::removeIoC(ctx);
}
BENCHMARK(BM_ItemLifetimes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

// main: common/guibenchmain.cpp
