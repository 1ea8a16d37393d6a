/*
 * Exports, for one part, an XML document of where measures or chord-rest segments lie on the pages
 * and when each is played. write builds the whole document in a memory buffer and copies it to the
 * device only at the end. The document holds an elements list, with an id, position, size and page
 * for each item, then an events list that maps those ids to millisecond times in unrolled repeat
 * order. Ids are sequential over the firstMeasureMM/nextMeasureMM walk, or over the ChordRest
 * segment walk with next1MM. elementIds repeats the same walk, so event ids match element ids.
 * Coordinates are page positions times pngDpiResolution().
 */
#include "positionswriter.h"

#include <algorithm>
#include <cmath>

#include "global/io/buffer.h"
#include "global/log.h"
#include "global/serialization/xmlstreamwriter.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"

#include "../inotationelements.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Engraving units per inch, and the factor the format multiplies the PNG scale by.
constexpr double kPwEngravingDpi = 1200.0;
constexpr double kPwFormatFactor = 12.0;

// NaN and infinity become 0, so the XML holds only finite numbers.
double pwFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Cut toward zero, kept within the int range (a value beyond it is no position anyway).
double pwTrunc(double v)
{
    // The clamp comes before the cast because converting an out-of-range double to int is
    // undefined; -3.7 gives -3.
    return static_cast<double>(static_cast<int>(std::clamp(pwFinite(v), -2147483647.0, 2147483647.0)));
}

void writeElementPosition(XmlStreamWriter& writer, const std::string& id, const PointF& pos, const PointF& sPos,
                          size_t page)
{
    // The page index is written as unsigned long.
    writer.startElement("element", { { "id", id },
                            { "x", pos.x() },
                            { "y", pos.y() },
                            { "sx", sPos.x() },
                            { "sy", sPos.y() },
                            { "page", static_cast<unsigned long>(page) } });
    writer.endElement();
}

void writeEventPosition(XmlStreamWriter& writer, const std::string& id, int time)
{
    writer.startElement("event", { { "elid", id }, { "position", time } });
    writer.endElement();
}

size_t pwPageIdx(const Score* score, const System* system)
{
    const Page* page = system ? system->page() : nullptr;
    // A segment or measure without a system passes a null page to pageIdx.
    return score->pageIdx(page);
}

// Milliseconds, halves to even as the format has always rounded them.
int pwTimeMs(const RepeatList* repeatList, int utick)
{
    // Example: 1.2345 seconds gives 1234.5, which becomes 1234 under the default
    // round-to-nearest-even mode.
    return static_cast<int>(std::nearbyint(repeatList->utick2utime(utick) * 1000.0));
}
}

PositionsWriter::PositionsWriter(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
}

PositionsWriter::PositionsWriter(ElementType elementType, const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx), m_elementType(elementType)
{
}

std::vector<tes::project::INotationWriter::UnitType> PositionsWriter::supportedUnitTypes() const
{
    // Only per-part export is offered, and writeList rejects the multi-notation form.
    return { UnitType::PER_PART };
}

bool PositionsWriter::supportsUnitType(UnitType unitType) const
{
    const std::vector<UnitType> types = supportedUnitTypes();
    return std::find(types.cbegin(), types.cend(), unitType) != types.cend();
}

Ret PositionsWriter::write(INotationPtr notation, io::IODevice& destinationDevice, const Options&)
{
    ON_ASSERT_FAILED(notation) {
        return Ret(Ret::UnknownError);
    }

    // A notation without elements gives a null score, which fails the assertion.
    Score* score = notation->elements() ? notation->elements()->tsScore() : nullptr;
    ON_ASSERT_FAILED(score) {
        return Ret(Ret::UnknownError);
    }

    io::Buffer buf;
    // Nothing reaches the device until the whole document is in this buffer.
    if (!buf.open(io::IODevice::WriteOnly)) {
        return Ret(Ret::InternalError);
    }

    XmlStreamWriter writer(&buf);
    writer.startDocument();
    writer.startElement("score");
    writeElementsPositions(writer, score);
    writeEventsPositions(writer, score);
    writer.endElement();
    writer.flush();

    const ByteArray& data = buf.data();
    // A short write is an error, though the device may already hold part of the data.
    if (destinationDevice.write(data) != data.size()) {
        LOGE() << "The positions could not be written whole to the device";
        return Ret(Ret::UnknownError);
    }
    return Ret(Ret::Ok);
}

Ret PositionsWriter::writeList(const INotationPtrList&, io::IODevice&, const Options&)
{
    LOGW() << "Not supported!!";
    return Ret(Ret::NotSupported);
}

double PositionsWriter::pngDpiResolution() const
{
    // Without the export configuration the dpi equals the engraving dpi, so the scale is 12; at
    // 300 dpi it is 300 / 1200 * 12 = 3.
    const double dpi = imagesExportConfiguration.get()
                       ? static_cast<double>(imagesExportConfiguration.get()->exportPngDpiResolution()) : kPwEngravingDpi;
    return dpi / kPwEngravingDpi * kPwFormatFactor;
}

PositionsWriter::ElementIds PositionsWriter::elementIds(const Score* score) const
{
    ElementIds ids;
    int id = 0;
    // In measure mode the ids follow measure order: 0, 1, 2 and so on.
    if (m_elementType == ElementType::MEASURE) {
        for (const Measure* m = score->firstMeasureMM(); m; m = m->nextMeasureMM()) {
            ids[m] = id++;
        }
        return ids;
    }

    const Measure* first = score->firstMeasureMM();
    // next1MM crosses measure boundaries, so this one loop covers every ChordRest segment of the
    // score.
    for (const Segment* s = first ? first->first(SegmentType::ChordRest) : nullptr; s; s = s->next1MM(SegmentType::ChordRest)) {
        ids[s] = id++;
    }
    return ids;
}

void PositionsWriter::writeElementsPositions(XmlStreamWriter& writer, const Score* score) const
{
    writer.startElement("elements");
    switch (m_elementType) {
    case ElementType::SEGMENT:
        writeSegmentsPositions(writer, score);
        break;
    case ElementType::MEASURE:
        writeMeasuresPositions(writer, score);
        break;
    }
    writer.endElement();
}

void PositionsWriter::writeSegmentsPositions(XmlStreamWriter& writer, const Score* score) const
{
    const double scale = pngDpiResolution();
    const Measure* first = score->firstMeasureMM();
    const size_t ntracks = score->ntracks();

    int id = 0;
    for (const Segment* s = first ? first->first(SegmentType::ChordRest) : nullptr; s; s = s->next1MM(SegmentType::ChordRest)) {
        double width = 0.0;
        // The width is that of the widest element over all tracks at this segment; a segment with
        // no elements gets width 0.
        for (size_t track = 0; track < ntracks; ++track) {
            const EngravingItem* item = s->element(track);
            if (item) {
                width = std::max(width, item->ldata()->bbox().width());
            }
        }

        const System* system = s->measure() ? s->measure()->system() : nullptr;
        const double height = system ? system->ldata()->bbox().height() : 0.0;

        // The position is cut to whole units while the size is only made finite; a pagePos x of
        // 10.56 at scale 3 gives 31.68, written as 31.
        PointF pos = s->pagePos() * scale;
        pos.setX(pwTrunc(pos.x()));
        pos.setY(pwTrunc(pos.y()));
        const PointF size(pwFinite(scale * width), pwFinite(scale * height));

        writeElementPosition(writer, std::to_string(id), pos, size, pwPageIdx(score, system));
        ++id;
    }
}

void PositionsWriter::writeMeasuresPositions(XmlStreamWriter& writer, const Score* score) const
{
    const double scale = pngDpiResolution();

    int id = 0;
    for (const Measure* m = score->firstMeasureMM(); m; m = m->nextMeasureMM()) {
        const System* system = m->system();
        // x comes from the measure but y from its system, so every measure in a system shares the
        // same y, and its height is the system's height.
        const PointF pos(pwFinite(scale * m->pagePos().x()), pwFinite(scale * (system ? system->pagePos().y() : 0.0)));
        const PointF size(pwFinite(scale * m->ldata()->bbox().width()),
                          pwFinite(scale * (system ? system->ldata()->bbox().height() : 0.0)));

        writeElementPosition(writer, std::to_string(id), pos, size, pwPageIdx(score, system));
        ++id;
    }
}

void PositionsWriter::writeEventsPositions(XmlStreamWriter& writer, Score* score) const
{
    const ElementIds ids = elementIds(score);
    auto idOf = [&ids](const EngravingItem* item) {
        auto it = ids.find(item);
        // An item not found in ids falls back to id 0.
        return std::to_string(it != ids.end() ? it->second : 0);
    };

    writer.startElement("events");

    // The events follow the unrolled playing order; the score keeps its own setting.
    MasterScore* master = score->masterScore();
    // The previous setting is saved here and restored after the loop.
    const bool expandRepeats = master->expandRepeats();
    master->setExpandRepeats(true);

    for (const RepeatSegment* rs : *score->repeatList()) {
        // Shifts a score tick to its unrolled tick: a repeat segment starting at tick 1920 and
        // played at utick 5760 gives an offset of 3840.
        const int tickOffset = rs->utick - rs->tick;
        const int endTick = rs->endTick();

        // The walk starts at the measure holding the repeat segment's first tick.
        for (const Measure* m = score->tick2measureMM(Fraction::fromTicks(rs->tick)); m; m = m->nextMeasureMM()) {
            // Times are converted with the repeat list of the measure's own score.
            const RepeatList* measureRepeats = m->score()->repeatList();
            if (m_elementType == ElementType::SEGMENT) {
                for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                    // Only the ChordRest segments within this measure are visited, via next rather
                    // than next1MM.
                    writeEventPosition(writer, idOf(s), pwTimeMs(measureRepeats, s->tick().ticks() + tickOffset));
                }
            } else {
                writeEventPosition(writer, idOf(m), pwTimeMs(measureRepeats, m->tick().ticks() + tickOffset));
            }

            // The walk stops after the measure that reaches the repeat segment's end; with an
            // endTick of 3840, a measure ending at 3840 is the last one.
            if (m->endTick().ticks() >= endTick) {
                break;
            }
        }
    }

    // Restores the setting saved before the loop.
    master->setExpandRepeats(expandRepeats);

    writer.endElement();
}
