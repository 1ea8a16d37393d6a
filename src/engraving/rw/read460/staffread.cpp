#include "staffread.h"

#include "global/log.h"

#include "engraving/dom/box.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/xmlreader.h"

#include "measureread.h"
#include "readcontext.h"
#include "tread.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
void srReadTick(XmlReader& e, ReadContext& ctx)
{
    ctx.setTick(Fraction::fromTicks(ctx.fileDivision(e.readInt())));
}

void srReadFirstStaff(Score* score, XmlReader& e, ReadContext& ctx)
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

            MeasureRead::readMeasure(measure, e, ctx, 0);
            measure->checkMeasure(0, true);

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
            if (e.isError()) {
                return;
            }
        } else if (tag == "HBox" || tag == "VBox" || tag == "TBox" || tag == "FBox") {
            EngravingItem* item = Factory::createItemByName(tag, ctx.dummy());
            MeasureBase* mb = dynamic_cast<MeasureBase*>(item);
            if (!mb) {
                delete item;
                e.unknown();
                continue;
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
            srReadTick(e, ctx);
        } else {
            e.unknown();
        }
    }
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
                score->measures()->append(measure);
            }
            ctx.setTick(measure->tick());
            ctx.setCurrentMeasureIndex(measureCount++);
            MeasureRead::readMeasure(measure, e, ctx, staffIdx);
            measure->checkMeasure(staffIdx, true);
            if (e.isError()) {
                return;
            }
            if (measure->isMMRest()) {
                MeasureBase* last = ctx.lastMeasure();
                measure = last ? last->nextMeasure() : nullptr;
            } else {
                ctx.setLastMeasure(measure);
                measure = measure->mmRest() ? measure->mmRest() : measure->nextMeasure();
            }
        } else if (tag == "tick") {
            srReadTick(e, ctx);
        } else {
            e.unknown();
        }
    }
}
}

void StaffRead::readStaff(Score* score, XmlReader& e, ReadContext& ctx)
{
    const int staffIdx = e.intAttribute("id", 1) - 1;
    if (staffIdx < 0 || size_t(staffIdx) >= score->nstaves()) {
        // A staff the parts did not create: its music has no place to go.
        LOGD() << "Staff id out of range: " << (staffIdx + 1) << "; the staff is skipped";
        e.skipCurrentElement();
        return;
    }
    ctx.setCurrentMeasureIndex(0);
    ctx.setTick(Fraction(0, 1));
    ctx.setTrack(size_t(staffIdx) * VOICES);

    if (staffIdx == 0) {
        srReadFirstStaff(score, e, ctx);
    } else {
        srReadLaterStaff(score, e, ctx, staffIdx);
    }
}
}
