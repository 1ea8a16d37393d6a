/*
 * Writes one "Staff" element holding every measure base from measureStart up to, but not
 * including, measureEnd. Along the way it tracks the length a reader of the whole score would take
 * for a measure without "len", using the time signatures on the range's first staff. It hands that
 * length to MeasureWrite through the context and clears it after each measure. Frames are written
 * only by staff 0, and a multi-measure rest follows the measure that holds it.
 */
#include "staffwrite.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

#include "measurewrite.h"
#include "twrite.h"
#include "writecontext.h"

namespace tes::engraving::write {
void StaffWrite::writeStaff(const Staff* staff, XmlWriter& xml, WriteContext& ctx, MeasureBase* measureStart,
                            MeasureBase* measureEnd, size_t staffStart, size_t staffIdx)
{
    // The id counts from 1 within the written range: staffIdx 3 with staffStart 2 gives id 2.
    xml.startElement(staff, { { "id", static_cast<unsigned long long>(staffIdx - staffStart + 1) } });
    ctx.setCurTick(measureStart->tick());
    // The offset is the range's first tick, so positions in a partial write are relative to the
    // range.
    ctx.setTickOffset(measureStart->tick());
    ctx.setCurTrack(staffIdx * kVoices);

    const Score* score = staff->score();
    const bool mmRests = score->style().value(Sid::createMultiMeasureRests).value<bool>();
    // Only the first staff of the range writes system elements.
    const bool writeSystemElements = staffIdx == staffStart;
    bool firstMeasure = true;
    // The signatures a reader of the whole score meets on the first staff, which makes the
    // measures: the nominal one in force, and one met inside a measure for the next. Every
    // staff writes the length where that staff's signatures do not give it.
    const bool followReader = !ctx.writeRange().has_value() && !ctx.isClipboardMode();
    // The reader is assumed to start in 4/4; a zero readerNext means no signature met inside a
    // measure is waiting.
    Fraction readerSig(4, 4);
    Fraction readerNext(0, 1);
    const track_idx_t track = staffStart * kVoices;
    for (MeasureBase* m = measureStart; m && m != measureEnd; m = m->next()) {
        if (m->isMeasure()) {
            // Only the first measure of a range write forces its time signature.
            const bool forceTimeSig = firstMeasure && ctx.writeRange().has_value();
            const Measure* measure = static_cast<const Measure*>(m);
            if (followReader) {
                // A signature met inside the previous measure takes effect here; otherwise the
                // nominal one carries on.
                const Fraction inferred = readerNext.numerator() != 0 ? readerNext : readerSig;
                readerNext = Fraction(0, 1);
                readerSig = inferred;
                bool sigAtStart = false;
                // The track comes from staffStart, not staffIdx, so every staff follows the first
                // staff's signatures, as the reader does.
                for (const Segment* s = measure->first(SegmentType::TimeSig); s; s = s->next(SegmentType::TimeSig)) {
                    const EngravingItem* e = s->element(track);
                    if (!e || !e->isTimeSig()) {
                        continue;
                    }
                    const TimeSig* ts = static_cast<const TimeSig*>(e);
                    const Fraction stretch = ts->stretch().reduced();
                    // A nonzero stretch divides the signature: 4/4 with stretch 2/1 gives a value
                    // equal to 2/4.
                    const Fraction value = stretch.numerator() != 0 ? ts->sig() / stretch : ts->sig();
                    // A signature at the measure's start makes its time signature the nominal one
                    // and needs no inferred length. One met later only becomes the next measure's
                    // length.
                    if (s->rtick() == Fraction(0, 1)) {
                        sigAtStart = true;
                        readerSig = measure->timesig();
                    } else {
                        readerNext = value;
                    }
                }
                // Passing 0 leaves only the measure's own time signature to decide "len".
                ctx.setLengthReadWithoutLen(sigAtStart ? Fraction(0, 1) : inferred);
            }
            MeasureWrite::writeMeasure(measure, xml, ctx, staffIdx, writeSystemElements, forceTimeSig);
            // Cleared, so the multi-measure rest and any later write see no inferred length.
            ctx.setLengthReadWithoutLen(Fraction(0, 1));
            if (mmRests && measure->mmRest()) {
                MeasureWrite::writeMeasure(measure->mmRest(), xml, ctx, staffIdx, writeSystemElements, forceTimeSig);
            }
            firstMeasure = false;
        } else if (staffIdx == 0) {
            // Frames belong to the whole system; the first staff holds them.
            TWrite::writeItem(m, xml, ctx);
        }
        // Advanced past every measure base, frames included, even on staves that skip them.
        ctx.setCurTick(m->tick() + m->ticks());
    }
    xml.endElement();
}
}
