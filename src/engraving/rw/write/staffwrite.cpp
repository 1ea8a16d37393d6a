#include "staffwrite.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

#include "measurewrite.h"
#include "twrite.h"
#include "writecontext.h"

namespace tes::engraving::write {
void StaffWrite::writeStaff(const Staff* staff, XmlWriter& xml, WriteContext& ctx, MeasureBase* measureStart,
                            MeasureBase* measureEnd, size_t staffStart, size_t staffIdx)
{
    xml.startElement(staff, { { "id", static_cast<unsigned long long>(staffIdx - staffStart + 1) } });
    ctx.setCurTick(measureStart->tick());
    ctx.setTickOffset(measureStart->tick());
    ctx.setCurTrack(staffIdx * VOICES);

    const Score* score = staff->score();
    const bool mmRests = score->style().value(Sid::createMultiMeasureRests).value<bool>();
    const bool writeSystemElements = staffIdx == staffStart;
    bool firstMeasure = true;
    for (MeasureBase* m = measureStart; m && m != measureEnd; m = m->next()) {
        if (m->isMeasure()) {
            const bool forceTimeSig = firstMeasure && ctx.writeRange().has_value();
            const Measure* measure = static_cast<const Measure*>(m);
            MeasureWrite::writeMeasure(measure, xml, ctx, staffIdx, writeSystemElements, forceTimeSig);
            if (mmRests && measure->mmRest()) {
                MeasureWrite::writeMeasure(measure->mmRest(), xml, ctx, staffIdx, writeSystemElements, forceTimeSig);
            }
            firstMeasure = false;
        } else if (staffIdx == 0) {
            // Frames belong to the whole system; the first staff holds them.
            TWrite::writeItem(m, xml, ctx);
        }
        ctx.setCurTick(m->tick() + m->ticks());
    }
    xml.endElement();
}
}
