#include "staffread.h"

#include "global/log.h"

#include "engraving/dom/box.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/xmlreader.h"

#include "measureread.h"
#include "readcontext.h"
#include "tread.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// False when the position is out of range: the reader's error is raised.
bool srReadTick(XmlReader& e, ReadContext& ctx)
{
    const std::optional<Fraction> tick = rw::readTick(e, ctx.fileDivision(e.readInt()));
    if (tick) {
        ctx.setTick(*tick);
    }
    return bool(tick);
}

// The staff whose music is read first builds the measure list (staff 1 in every file written
// in order); its frames and measures are appended as they come.
void srAppendMeasures(Score* score, XmlReader& e, ReadContext& ctx, int staffIdx)
{
    int measureCount = 0;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Measure") {
            Measure* measure = Factory::createMeasure(ctx.dummy()->system());
            measure->setTick(ctx.tick());
            ctx.setCurrentMeasureIndex(measureCount++);

            // The length: a time signature met inside the previous measure, else the previous
            // measure's nominal signature, else 4/4.
            Fraction len(4, 4);
            const Fraction next = ctx.timeSigForNextMeasure();
            MeasureBase* lastBase = ctx.lastMeasure();
            Measure* last = lastBase && lastBase->isMeasure() ? static_cast<Measure*>(lastBase) : nullptr;
            if (next.numerator() != 0) {
                len = next;
            } else if (last) {
                len = last->timesig();
            }
            measure->setTicks(len);
            measure->setTimesig(len);
            ctx.setTimeSigForNextMeasure(Fraction(0, 1));

            MeasureRead::readMeasure(measure, e, ctx, staffIdx);
            if (!rw::checkReadMeasure(e, score, measure, true)) {
                // Not filled with rests nor checked: the read ends here. The measure stays in
                // the score, which owns what was read into it.
                score->measures()->append(measure);
                return;
            }
            measure->checkMeasure(size_t(staffIdx), true);

            if (!measure->isMMRest()) {
                score->measures()->append(measure);
                if (last && last->mmRest()) {
                    last->mmRest()->setNext(measure);
                }
                const Fraction t = ctx.tick();
                score->checkSpanner(t, t + measure->ticks(), false);
                ctx.setLastMeasure(measure);
                ctx.setTick(measure->tick() + measure->ticks());
            } else if (last) {
                last->setMMRest(measure);
                measure->setTick(last->tick());
                measure->setPrev(last->prev());
            } else {
                // A multi-measure rest with no measure before it replaces nothing.
                LOGD() << "multi-measure rest without a preceding measure: dropped";
                delete measure;
            }
        } else if (tag == "HBox" || tag == "VBox" || tag == "TBox" || tag == "FBox") {
            EngravingItem* item = Factory::createItemByName(tag, ctx.dummy());
            MeasureBase* mb = dynamic_cast<MeasureBase*>(item);
            if (!mb) {
                delete item;
                e.unknown();
                continue;
            }
            if (!rw::acceptMeasure(e, score, ctx.tick(), Fraction(0, 1))) {
                delete mb;
                return;
            }
            mb->setTick(ctx.tick());
            score->measures()->append(mb);
            // Files before 4.40 (and format 4.00) leave the frame's own setting alone.
            if (!ctx.isFormat400() && (!ctx.linksByLocation() || ctx.tvxVersion() >= 440)) {
                mb->setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT,
                            !mb->propertyDefault(Pid::SIZE_IS_SPATIUM_DEPENDENT).value<bool>());
            }
            TRead::readItem(mb, e, ctx);
        } else if (tag == "tick") {
            if (!srReadTick(e, ctx)) {
                return;
            }
        } else {
            e.unknown();
        }
    }
}

// Until this staff is read, the measures end where the last one appended ends, not where the
// score does: a line's end there is looked up once they are all there.
void srReadFirstStaff(Score* score, XmlReader& e, ReadContext& ctx, int staffIdx)
{
    score->setAppendingMeasures(true);
    srAppendMeasures(score, e, ctx, staffIdx);
    score->setAppendingMeasures(false);
    const Fraction end = score->endTick();
    score->checkSpanner(end, end, false);
}

void srReadLaterStaff(Score* score, XmlReader& e, ReadContext& ctx, int staffIdx)
{
    Measure* measure = score->firstMeasure();
    int measureCount = 0;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Measure") {
            if (!measure) {
                LOGD() << "Score::readStaff(): missing measure!";
                measure = Factory::createMeasure(ctx.dummy()->system());
                measure->setTick(ctx.tick());
                if (!rw::acceptMeasure(e, score, measure->tick(), measure->ticks())) {
                    delete measure;
                    return;
                }
                score->measures()->append(measure);
            }
            ctx.setTick(measure->tick());
            ctx.setCurrentMeasureIndex(measureCount++);
            MeasureRead::readMeasure(measure, e, ctx, staffIdx);
            if (!rw::checkReadMeasure(e, score, measure, false)) {
                return;
            }
            measure->checkMeasure(staffIdx, true);
            if (measure->isMMRest()) {
                MeasureBase* last = ctx.lastMeasure();
                measure = last ? last->nextMeasure() : nullptr;
            } else {
                ctx.setLastMeasure(measure);
                measure = measure->mmRest() ? measure->mmRest() : measure->nextMeasure();
            }
        } else if (tag == "tick") {
            if (!srReadTick(e, ctx)) {
                return;
            }
        } else {
            e.unknown();
        }
    }
}
}

void StaffRead::readStaff(Score* score, XmlReader& e, ReadContext& ctx)
{
    // Compared before the arithmetic: the lowest int has no predecessor.
    const int id = e.intAttribute("id", 1);
    if (id < 1 || size_t(id) > score->nstaves()) {
        // A staff the parts did not create: its music has no place to go.
        LOGW() << "Staff id out of range: " << id << "; the staff's music is skipped";
        e.skipCurrentElement();
        return;
    }
    if (!ctx.markStaffMusicRead(size_t(id - 1))) {
        // Read again it would put a second copy of its chords and lines on the same places.
        LOGW() << "Staff id " << id << " given twice; the second staff's music is skipped";
        e.skipCurrentElement();
        return;
    }
    const int staffIdx = id - 1;
    ctx.setCurrentMeasureIndex(0);
    ctx.setTick(Fraction(0, 1));
    ctx.setTrack(size_t(staffIdx) * kVoices);

    // Whichever staff comes first builds the measures: a first staff read after another one
    // would build a second list behind the first, whose measures start at the same ticks.
    if (!score->firstMeasure()) {
        if (staffIdx != 0) {
            LOGW() << "Staff id " << id << " read before the first staff; its measures start the score";
        }
        srReadFirstStaff(score, e, ctx, staffIdx);
    } else {
        if (staffIdx == 0) {
            LOGW() << "Staff id 1 read after a later staff; its music fills the measures read before";
        }
        srReadLaterStaff(score, e, ctx, staffIdx);
    }
}
}
