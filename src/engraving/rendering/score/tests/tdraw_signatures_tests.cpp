/*
 * Checks what TDraw::drawItem hands a painter in three situations, recording every draw call with
 * a DrawRecorder and comparing the records against layout data. Brace brackets spanning one to
 * three staves are laid out with TLayout::layoutBracket, and the recorded glyph's scale must fill
 * the layout box in both directions. Items whose layout data reads as null must log exactly one
 * failed assertion and paint nothing. A raster image is painted through an image provider
 * registered in a private IoC context; the provider records the buffer sizes that scaling asks
 * for, so the test can check they stay within a cap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/image.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/text.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout_barlines.h"

#include "draw/iimageprovider.h"
#include "global/modularity/ioc.h"
#include "global/tests/log_testsupport.h"

#include "drawrecord_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using namespace tes::engraving::drawtests;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;
namespace TLayout = tes::engraving::rendering::score::TLayout;

class TDrawSignaturesTests : public ItemLayoutTestBase
{
};

// The brace glyph is narrow at its design size: drawn without the bracket's horizontal
// magnification it showed as a hairline in a box several times wider.
TEST_F(TDrawSignaturesTests, brace_glyph_is_drawn_as_wide_and_as_tall_as_its_layout_box)
{
    // Each case pairs a staff count with the horizontal magnification the bracket must report for
    // it; in the table this grows by 2.625 for each extra staff.
    struct Case {
        size_t staves;
        double magx;
    };
    const Case cases[] = { { 1, 1.0 }, { 2, 3.625 }, { 3, 6.25 } };
    for (const Case& c : cases) {
        BracketItem bi(score->rootItem());
        bi.setBracketType(BracketType::BRACE);
        Bracket bracket(score->rootItem());
        bracket.setBracketItem(&bi);
        bracket.setStaffSpan(0, c.staves - 1);
        ASSERT_NEAR(bracket.magx(), c.magx, 1e-9);
        // Expected brace height is four spaces per staff plus six spaces per gap between staves;
        // for example, two staves give (8 + 6) = 14 spaces.
        const double h = (c.staves * 4 + (c.staves - 1) * 6) * sp();
        // The height is written into layout data before layoutBracket runs, and the checks below
        // expect the glyph to span exactly this height.
        bracket.mutldata()->bracketHeight = h;
        TLayout::layoutBracket(&bracket, bracket.mutldata(), ctx->conf());

        DrawRecorder rec;
        TDraw::drawItem(&bracket, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        // Exactly one text record must appear, the brace glyph, and it is taken as the last
        // record.
        ASSERT_EQ(DrawRecorder::count(recs, DrawRecord::Text), 1u) << c.staves;
        const DrawRecord& glyph = recs.back();
        const SymId sym = bracket.ldata()->braceSymbol;
        // The glyph's horizontal scale times its design width must equal the box width, so drawing
        // at scale 1 inside a wider box fails here.
        EXPECT_NEAR(glyph.transform.m11() * bracket.symWidth(sym), bracket.ldata()->bbox().width(), 1e-6) << c.staves;
        EXPECT_NEAR(glyph.transform.m22() * bracket.symHeight(sym), h, 1e-6) << c.staves;
    }
}

namespace tdraw_signatures_tests_detail {
// Items that have lost their layout data, as a broken item type would hand them to painting.
template<class T>
class WithoutLayoutData : public T
{
public:
    using T::T;
    // Returning null here is the only change: every other behaviour is inherited from T, yet
    // painting sees an item without layout data.
    const EngravingItem::LayoutData* ldataInternal() const override { return nullptr; }
};

// Painting an item without layout data reports it once and draws nothing.
TEST_F(TDrawSignaturesTests, item_without_layout_data_logs_one_assertion_and_draws_nothing)
{
    // The arpeggio and the chord line get a real chord as parent, created on the first ChordRest
    // segment of the first measure; the accidental hangs from the root item.
    Segment* seg = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    std::unique_ptr<Chord> chord(Factory::createChord(seg));
    WithoutLayoutData<Accidental> accidental(score->rootItem());
    WithoutLayoutData<Arpeggio> arpeggio(chord.get());
    WithoutLayoutData<ChordLine> chordLine(chord.get());
    const EngravingItem* items[] = { &accidental, &arpeggio, &chordLine };
    for (const EngravingItem* item : items) {
        SCOPED_TRACE(item->typeName());
        DrawRecorder rec;
        // A fresh sandbox for each item keeps the one-assertion count per item rather than
        // cumulative.
        ivra::logger::testing::LoggerSandbox log;
        TDraw::drawItem(item, rec.painter(), PaintOptions());
        EXPECT_EQ(log.recorder.count("ASSERT FAILED:"), 1u);
        EXPECT_TRUE(rec.records().empty());
    }
}

// Decodes any bytes to a small picture and remembers the buffer sizes painting asks for.
class SizeRecordingImageProvider : public orva::draw::IImageProvider
{
public:
    // Any input bytes yield a 4 by 2 pixmap, so the image loads no matter what the data holds.
    std::shared_ptr<orva::draw::Pixmap> createPixmap(const orva::ByteArray& data) const override
    {
        return std::make_shared<orva::draw::Pixmap>(4, 2, data);
    }

    std::shared_ptr<orva::draw::Pixmap> createPixmap(int w, int h, int, const orva::Color&) const override
    {
        return std::make_shared<orva::draw::Pixmap>(w, h);
    }

    // Each scaling request is appended to asked; the returned pixmap simply takes the requested
    // dimensions.
    orva::draw::Pixmap scaled(const orva::draw::Pixmap& origin, const orva::SizeX<int>& s) const override
    {
        asked.push_back(s);
        return orva::draw::Pixmap(s.width(), s.height(), origin.data());
    }

    orva::draw::IPaintProviderPtr painterForImage(std::shared_ptr<orva::draw::Pixmap>) override { return nullptr; }
    void saveAsPng(std::shared_ptr<orva::draw::Pixmap>, orva::io::IODevice*) override {}

    // Mutable because scaled is const in the interface it overrides.
    mutable std::vector<orva::SizeX<int> > asked;
};

// A picture is scaled into a cached buffer only up to the largest buffer side; a huge or
// non-finite size is drawn through the painter, never converted into a wild buffer size.
TEST_F(TDrawSignaturesTests, raster_image_buffer_is_scaled_only_within_the_cap)
{
    auto provider = std::make_shared<SizeRecordingImageProvider>();
    // The provider lives in a context of its own, attached to the score and removed at the end, so
    // the registration does not outlast the test.
    auto ioc = std::make_shared<ivra::modularity::Context>();
    ivra::modularity::ioc(ioc)->registerService("tdraw_tests", orva::draw::IImageProvider::modularity_interfaceInfo(),
                                                provider);
    score->setIocContext(ioc);

    struct Case {
        const char* name;
        double width;
        double height;
        bool buffered;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Only the small size may reach scaled; sizes over the cap, beyond int range, infinite or NaN
    // must cause no scaling call at all.
    const Case cases[] = {
        { "small", 10.0, 5.0, true },
        { "over the cap", 1.0e5, 5.0, false },
        { "beyond int", 1.0e12, 1.0e12, false },
        { "non-finite", inf, 5.0, false },
        { "not a number", std::nan(""), 5.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the count below belongs to this case alone.
        provider->asked.clear();
        std::unique_ptr<Image> image(Factory::createImage(score->rootItem()));
        ASSERT_TRUE(image->loadFromData(orva::String(u"picture.png"), orva::ByteArray("\x89PNG-bytes", 9)));
        image->init();
        ASSERT_TRUE(image->rasterImage());
        image->setSizeIsSpatium(false);
        image->setSize(orva::SizeF(c.width, c.height));
        // The bounding box is fixed at 10 by 5 in every case, so only the requested size differs
        // between cases.
        image->mutldata()->setBbox(orva::RectF(0.0, 0.0, 10.0, 5.0));
        DrawRecorder rec;
        TDraw::drawItem(image.get(), rec.painter(), PaintOptions());
        // There must be zero or one request, and any request must be positive on both sides and at
        // most 4096 on its longer side.
        ASSERT_EQ(provider->asked.size(), c.buffered ? 1u : 0u);
        for (const orva::SizeX<int>& s : provider->asked) {
            EXPECT_GT(s.width(), 0);
            EXPECT_GT(s.height(), 0);
            EXPECT_LE(std::max(s.width(), s.height()), 4096);
        }
    }
    ivra::modularity::removeIoC(ioc);
}

} // namespace tdraw_signatures_tests_detail
