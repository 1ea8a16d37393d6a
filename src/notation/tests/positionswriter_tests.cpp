/*
 * Tests a writer that turns a laid-out score into XML: element boxes for its chord-rest segments
 * or its measures, plus one event with a play time each time playback reaches an element. A
 * fixture builds piano scores with the layout test helper and publishes an image-export
 * configuration stub so the file's scale is 1. It writes through a notation stub into a buffer,
 * and parsePositions reads the result back into element and event lists. The tests check boxes,
 * ids and times, repeated sections listed twice, error codes that leave the buffer empty, and the
 * writers the notation module registers under its two suffixes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QXmlStreamReader>

#include "global/io/buffer.h"
#include "global/modularity/ioc.h"
#include "importexport/imagesexport/iimagesexportconfiguration.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

#include "global/internal/baseapplication.h"

#include "project/inotationwritersregister.h"

#include "notation/internal/positionswriter.h"
#include "notation/notationmodule.h"

#include "mocks/notationstub.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::notation;
using tes::notation::testing::NotationStub;

namespace {
// Answers every image-export setting with a fixed value except the PNG resolution. That one is
// held in a field set by the constructor; the fixture publishes it at 100, which the comments
// below tie to a scale factor of 1.
class ImagesExportConfigurationStub : public tes::iex::imagesexport::IImagesExportConfiguration
{
public:
    explicit ImagesExportConfigurationStub(float pngDpi)
        : m_pngDpi(pngDpi) {}

    int exportPdfDpiResolution() const override { return 1200; }
    void setExportPdfDpiResolution(int) override {}
    bool exportPdfWithTransparentBackground() const override { return false; }
    void setExportPdfWithTransparentBackground(bool) override {}
    bool exportPdfWithGrayscale() const override { return false; }
    void setExportPdfWithGrayscale(bool) override {}
    float exportPngDpiResolution() const override { return m_pngDpi; }
    void setExportPngDpiResolution(float dpi) override { m_pngDpi = dpi; }
    void setExportPngDpiResolutionOverride(std::optional<float>) override {}
    bool exportPngWithTransparentBackground() const override { return false; }
    void setExportPngWithTransparentBackground(bool) override {}
    bool exportPngWithGrayscale() const override { return false; }
    void setExportPngWithGrayscale(bool) override {}
    bool exportSvgWithTransparentBackground() const override { return false; }
    void setExportSvgWithTransparentBackground(bool) override {}
    bool exportSvgWithIllustratorCompat() const override { return false; }
    void setExportSvgWithIllustratorCompat(bool) override {}
    int trimMarginPixelSize() const override { return -1; }
    void setTrimMarginPixelSize(std::optional<int>) override {}

private:
    float m_pngDpi = 1200.0f;
};

// An application with a container of its own, for the notation module's registrations.
class PwContextApplication : public BaseApplication
{
public:
    // Each application gets a fresh context carrying the given id, so the module test below
    // registers into a container of its own.
    explicit PwContextApplication(int id)
        : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { id })) {}

    // Nothing is set up or finished: the test drives the module's registration calls itself, and
    // no further contexts are ever made.
    void setup() override {}
    void finish() override {}
    ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
    size_t contextCount() const override { return 0; }
    std::vector<ivra::modularity::ContextPtr> contexts() const override { return {}; }
};

// Collects writers by suffix so the test can look up what the module registered.
class PwWritersRegister : public tes::project::INotationWritersRegister
{
public:
    void reg(const std::vector<std::string>& suffixes, tes::project::INotationWriterPtr writer) override
    {
        for (const std::string& s : suffixes) {
            // emplace leaves an existing entry for the same suffix unchanged, so the first writer
            // registered under a suffix is the one kept.
            writers.emplace(s, writer);
        }
    }
    tes::project::INotationWriterPtr writer(const std::string& suffix) const override
    {
        auto it = writers.find(suffix);
        // An unknown suffix gives null, which the module test turns into a failed assertion.
        return it != writers.end() ? it->second : nullptr;
    }

    std::map<std::string, tes::project::INotationWriterPtr> writers;
};

// One parsed file: elements hold the boxes and events hold the play times. A parsed entry whose
// attribute is missing gets 0 from the string conversion, not the field default, so page is -1
// only in a default-constructed entry.
struct PositionsFile {
    struct Element {
        QString id;
        double x = 0;
        double y = 0;
        double sx = 0;
        double sy = 0;
        int page = -1;
    };
    struct Event {
        QString elid;
        int position = 0;
    };
    std::vector<Element> elements;
    std::vector<Event> events;
    bool wellFormed = false;
};

PositionsFile parsePositions(const ByteArray& data)
{
    PositionsFile file;
    // The size is passed explicitly, so the bytes need no terminating NUL.
    QXmlStreamReader xml(QByteArray(data.constChar(), static_cast<qsizetype>(data.size())));
    // Only start tags matter. element and event tags fill their lists wherever they sit, and every
    // other tag and all text are skipped.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto a = xml.attributes();
        if (xml.name() == QStringLiteral("element")) {
            file.elements.push_back({ a.value("id").toString(), a.value("x").toDouble(), a.value("y").toDouble(),
                                      a.value("sx").toDouble(), a.value("sy").toDouble(), a.value("page").toInt() });
        } else if (xml.name() == QStringLiteral("event")) {
            file.events.push_back({ a.value("elid").toString(), a.value("position").toInt() });
        }
    }
    // Read after the loop, so any XML error anywhere in the input marks the file as not well
    // formed.
    file.wellFormed = !xml.hasError();
    return file;
}

class PositionsWriterTests : public layouttests::LayoutTestScore
{
protected:
    // At 100 dots per inch the file's scale factor is 1. Published once for the whole
    // program: nothing else in it exports images.
    static void SetUpTestSuite()
    {
        LayoutTestScore::SetUpTestSuite();
        // A function-local static is initialised once, so the stub is registered only on the first
        // call even if the suite setup runs again.
        static const bool published = []() {
            ivra::modularity::globalIoc()->registerExport<tes::iex::imagesexport::IImagesExportConfiguration>(
                "notation_tests", new ImagesExportConfigurationStub(100.0f));
            return true;
        }();
        (void)published;
    }

    // Builds a piano score with the given number of measures, puts it in 4/4 and sets up the tempo
    // map so ticks convert to times. Layout then gives every item a page position.
    std::unique_ptr<MasterScore> laidOutScore(int measures)
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = measures;
        std::unique_ptr<MasterScore> score = makeScore(spec);
        score->sigmap()->add(0, Fraction(4, 4));
        score->setUpTempoMap();
        layoutScore(score.get());
        return score;
    }

    static RetVal<ByteArray> write(PositionsWriter::ElementType type, Score* score)
    {
        PositionsWriter writer(type, nullptr);
        io::Buffer out;
        out.open(io::IODevice::WriteOnly);
        const Ret ret = writer.write(std::make_shared<NotationStub>(score), out);
        // Returns the bytes only when the write succeeded; otherwise it returns the error alone.
        return ret.success() ? RetVal<ByteArray>::make_ok(out.data()) : RetVal<ByteArray>(ret);
    }
};
}

// At 100 dots per inch the scale factor is 1: segment boxes are engraving units cut to
// whole numbers, measure boxes keep their fractions.
TEST_F(PositionsWriterTests, segments_and_measures_are_listed_with_their_boxes_and_play_times)
{
    {
        // Repeats are switched off on the score; the end of the test checks that the writer leaves
        // this setting as it found it.
        std::unique_ptr<MasterScore> score = laidOutScore(2);
        score->setExpandRepeats(false);

        const RetVal<ByteArray> segments = write(PositionsWriter::ElementType::SEGMENT, score.get());
        ASSERT_TRUE(segments.ret.success());
        const PositionsFile seg = parsePositions(segments.val);
        ASSERT_TRUE(seg.wellFormed);

        std::vector<const Segment*> crSegments;
        // The expected segments are every chord-rest segment in order, walked the same way as the
        // writer, through multi-measure rests.
        for (const Segment* s = score->firstMeasureMM()->first(SegmentType::ChordRest); s; s = s->next1MM(SegmentType::ChordRest)) {
            crSegments.push_back(s);
        }
        ASSERT_EQ(seg.elements.size(), crSegments.size());
        for (size_t i = 0; i < crSegments.size(); ++i) {
            SCOPED_TRACE(i);
            // Ids are the segment's place in that order, starting from 0.
            EXPECT_EQ(seg.elements[i].id, QString::number(i));
            // At scale 1, x and y equal the page position cut toward zero.
            EXPECT_EQ(seg.elements[i].x, std::trunc(crSegments[i]->pagePos().x()));
            EXPECT_EQ(seg.elements[i].y, std::trunc(crSegments[i]->pagePos().y()));
            EXPECT_GT(seg.elements[i].sx, 0.0);
            EXPECT_GT(seg.elements[i].sy, 0.0);
            // Both measures sit on the first page, which is numbered 0.
            EXPECT_EQ(seg.elements[i].page, 0);
        }
        // Without repeats every segment is reached once, in order, from time 0.
        ASSERT_EQ(seg.events.size(), crSegments.size());
        EXPECT_EQ(seg.events.front().position, 0);
        for (size_t i = 1; i < seg.events.size(); ++i) {
            EXPECT_EQ(seg.events[i].elid, QString::number(i));
            EXPECT_GT(seg.events[i].position, seg.events[i - 1].position);
        }

        const RetVal<ByteArray> measures = write(PositionsWriter::ElementType::MEASURE, score.get());
        ASSERT_TRUE(measures.ret.success());
        const PositionsFile mea = parsePositions(measures.val);
        ASSERT_EQ(mea.elements.size(), 2u);
        const Measure* second = score->firstMeasureMM()->nextMeasureMM();
        // Six significant digits, as every double of the file.
        EXPECT_NEAR(mea.elements[1].x, second->pagePos().x(), 0.01);
        // The measure's x keeps its fraction, shown by its differing from its own truncation.
        EXPECT_NE(mea.elements[1].x, std::trunc(mea.elements[1].x));
        ASSERT_EQ(mea.events.size(), 2u);
        // The second measure's event is the time at tick 1920 converted to milliseconds and
        // rounded to the nearest whole number.
        EXPECT_EQ(mea.events[1].position, static_cast<int>(std::nearbyint(score->utick2utime(1920) * 1000.0)));

        // The score's own setting is back after the write.
        EXPECT_FALSE(score->expandRepeats());
    }
}

// A repeated section is reached twice: its items' events come again, later, with the same
// ids, in both kinds of file.
TEST_F(PositionsWriterTests, a_repeated_section_lists_its_events_twice_in_playing_order)
{
    std::unique_ptr<MasterScore> score = laidOutScore(2);
    // The second and last measure gets an end repeat played twice. With no start repeat, the whole
    // score plays twice.
    Measure* last = score->firstMeasure()->nextMeasure();
    last->setRepeatEnd(true);
    last->setRepeatCount(2);
    // Marking the playlist dirty makes the new repeat count in the play order.
    score->setPlaylistDirty();
    score->setExpandRepeats(false);

    const struct {
        PositionsWriter::ElementType type;
        const char* label;
    } kinds[] = { { PositionsWriter::ElementType::MEASURE, "measures" },
                  { PositionsWriter::ElementType::SEGMENT, "segments" } };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.label);
        const RetVal<ByteArray> out = write(kind.type, score.get());
        ASSERT_TRUE(out.ret.success());
        const PositionsFile file = parsePositions(out.val);
        ASSERT_TRUE(file.wellFormed);
        const size_t items = file.elements.size();
        ASSERT_GT(items, 0u);
        // Played twice: every item once per pass, the second pass later than the first.
        ASSERT_EQ(file.events.size(), 2 * items);
        EXPECT_EQ(file.events.front().position, 0);
        for (size_t i = 0; i < items; ++i) {
            // Event i and event items + i name the same item, and the second one comes later.
            EXPECT_EQ(file.events[i].elid, file.events[items + i].elid) << i;
            EXPECT_LT(file.events[i].position, file.events[items + i].position) << i;
        }
        // Positions rise strictly across the whole list, so the second pass follows the first.
        for (size_t i = 1; i < file.events.size(); ++i) {
            EXPECT_GT(file.events[i].position, file.events[i - 1].position) << i;
        }
    }
}

TEST_F(PositionsWriterTests, failures_leave_the_device_untouched)
{
    std::unique_ptr<MasterScore> score = laidOutScore(1);
    PositionsWriter writer(PositionsWriter::ElementType::SEGMENT, nullptr);

    io::Buffer out;
    out.open(io::IODevice::WriteOnly);
    // A null notation and a notation with no score both give code 1.
    EXPECT_EQ(writer.write(nullptr, out).code(), 1);
    EXPECT_EQ(writer.write(std::make_shared<NotationStub>(nullptr), out).code(), 1);
    // writeList gives code 4, and none of the three calls writes a single byte to the buffer.
    EXPECT_EQ(writer.writeList({ std::make_shared<NotationStub>(score.get()) }, out).code(), 4);
    EXPECT_TRUE(out.data().empty());

    // A device that takes nothing is a failure, not a success with an empty file.
    io::Buffer closed;
    EXPECT_EQ(writer.write(std::make_shared<NotationStub>(score.get()), closed).code(), 1);
}

// The piano score through the notation module: the writers it registers under "spos" and
// "mpos" write the laid-out score's segments and measures.
TEST_F(PositionsWriterTests, the_notation_modules_positions_writers_write_the_piano_score)
{
    // The module gets an application of its own, and the writers register is exported into that
    // application's container before the module resolves its imports.
    auto app = std::make_shared<PwContextApplication>(5401);
    auto writers = new PwWritersRegister();
    app->ioc()->registerExport<tes::project::INotationWritersRegister>("project", writers);
    NotationModule module;
    module.setApplication(app);
    module.registerExports();
    // Once the imports are resolved, the loop below expects the module's writers to be in the
    // register.
    module.resolveImports();

    std::unique_ptr<MasterScore> score = laidOutScore(4);
    auto notation = std::make_shared<NotationStub>(score.get());

    struct Case {
        const char* suffix;
        size_t elements;
    };
    // The segment writer should list every chord-rest segment, counted the same way as in the
    // first test.
    size_t crSegments = 0;
    for (const Segment* s = score->firstMeasureMM()->first(SegmentType::ChordRest); s; s = s->next1MM(SegmentType::ChordRest)) {
        ++crSegments;
    }
    // mpos lists the four measures. With no repeats, each item has exactly one event, so both
    // counts match.
    for (const Case& c : { Case { "spos", crSegments }, Case { "mpos", 4 } }) {
        SCOPED_TRACE(c.suffix);
        auto writer = writers->writer(c.suffix);
        ASSERT_TRUE(writer);
        io::Buffer out;
        out.open(io::IODevice::WriteOnly);
        ASSERT_TRUE(writer->write(notation, out).success());
        const PositionsFile file = parsePositions(out.data());
        ASSERT_TRUE(file.wellFormed);
        EXPECT_EQ(file.elements.size(), c.elements);
        EXPECT_EQ(file.events.size(), c.elements);
    }

    // Removes the test application's container so its registrations do not stay behind for other
    // tests.
    ivra::modularity::removeIoC(app->iocContext());
}
