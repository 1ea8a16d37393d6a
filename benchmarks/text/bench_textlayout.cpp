// Text items as a preview meets them: 10,000 typical texts (titles, tempo marks, lyrics,
// measure numbers) turned from markup into laid-out lines, and the markup written back
// from the lines and read again.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/text.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Number of texts made; the item counters are iterations × this.
constexpr int kTexts = 10000;

// One sample text: the style it is created with and its markup source.
struct TypicalText {
    TextStyleType style;
    const char16_t* markup;
};

// makeTexts cycles through these six entries by index modulo six, so text 7 gets the tempo mark.
// The entries cover tags, an entity, a character reference, a symbol and a line break.
const TypicalText kTypical[] = {
    { TextStyleType::TITLE, u"Sonata in <i>C</i> major" },
    { TextStyleType::TEMPO, u"<b>Allegro</b> <sym>metNoteQuarterUp</sym> = 120" },
    { TextStyleType::LYRICS_ODD, u"glo" },
    { TextStyleType::LYRICS_EVEN, u"ri&amp;a" },
    { TextStyleType::MEASURE_NUMBER, u"17" },
    { TextStyleType::COMPOSER, u"Composer\n<font size=\"9\"/>(1756&#8211;1791)" },
};

// All texts hang from the same parent segment and are owned by the returned vector.
std::vector<std::unique_ptr<Text> > makeTexts(Segment* parent)
{
    std::vector<std::unique_ptr<Text> > texts;
    texts.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        const TypicalText& t = kTypical[i % std::size(kTypical)];
        auto text = std::make_unique<Text>(parent, t.style);
        text->setXmlText(t.markup);
        texts.push_back(std::move(text));
    }
    return texts;
}

void BM_LayoutTypicalTexts(benchmark::State& state)
{
    MasterScore score;
    auto texts = makeTexts(score.rootItem()->dummy()->segment());
    for (auto _ : state) {
        for (auto& t : texts) {
            // The layout is marked invalid before each call, so repeated passes do not find it
            // already valid.
            t->mutldata()->layoutInvalid = true;
            t->layoutText1();
            benchmark::DoNotOptimize(t->ldata()->bbox());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_LayoutTypicalTexts)->Unit(benchmark::kMillisecond);

void BM_MarkupRoundTrip(benchmark::State& state)
{
    MasterScore score;
    auto texts = makeTexts(score.rootItem()->dummy()->segment());
    for (auto& t : texts) {
        // Blocks are built once before timing, so the first timed genText has lines to write from.
        t->createBlocks();
    }
    for (auto _ : state) {
        for (auto& t : texts) {
            // The round trip: markup is generated from the blocks, set back as the text's markup,
            // and parsed into blocks again for the next pass.
            t->genText();
            t->setXmlText(t->xmlText());
            t->createBlocks();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_MarkupRoundTrip)->Unit(benchmark::kMillisecond);
}
