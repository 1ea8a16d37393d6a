/*
 * Writes one staff's slice of a measure as a "Measure" element. writeMeasure first decides whether
 * to give the element a "len" attribute, comparing the measure's length with its time signature
 * and with the length a reader would infer, which the caller leaves in the context through
 * setLengthReadWithoutLen. It then points the context's current tick and track at this measure and
 * staff, and writes the measure-wide settings only when writeSystemElements is set. Next come this
 * staff's own settings and the measure's own elements, and last the segments for the staff's
 * voices. The anonymous helper marks the system items that only their own staff may write.
 */
#include "measurewrite.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spacer.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/typesconv.h"

#include "twrite.h"
#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// System objects that are written only in their own staff.
bool mwOwnStaffSystemObject(ElementType t)
{
    // These types carry the system flag, yet the rule in writeMeasure writes one only when its
    // staff index equals the staff being written, never as a copy from the staff that writes
    // system elements.
    switch (t) {
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::TEMPO_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::VOLTA:
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::LET_RING:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK:
    case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
    case ElementType::NOTELINE:
        return true;
    default:
        break;
    }
    return false;
}
}

void MeasureWrite::writeMeasure(const Measure* m, XmlWriter& xml, WriteContext& ctx, size_t staffIdx,
                                bool writeSystemElements, bool forceTimeSig)
{
    if (Quenor::debugMode) {
        xml.comment(String(u"Measure %1").arg(m->no() + 1));
    }
    const Fraction len = m->ticks();
    const Fraction sig = m->timesig();
    // A reader takes the length of a measure without "len" from the signatures it met on the
    // first staff; where that staff has none of the signature that made the measure (read
    // from a later staff), the length must be said.
    const Fraction inferred = ctx.lengthReadWithoutLen();
    // Zero in the numerator means no inference applies, as when a signature starts the measure.
    // Both checks compare by cross-multiplying in 64 bits, so 3/4 and 6/8 count as equal and the
    // products do not overflow int. With len 3/4 and an inferred 4/4, 3*4=12 differs from 4*4=16,
    // so unsaid is true.
    const bool unsaid = inferred.numerator() != 0
                        && int64_t(len.numerator()) * inferred.denominator()
                        != int64_t(inferred.numerator()) * len.denominator();
    // The second test catches a measure whose length is not its signature. A 1/4 pickup under 4/4
    // gives 1*4=4 against 4*4=16, so "len" is written.
    if (unsaid || int64_t(len.numerator()) * sig.denominator() != int64_t(sig.numerator()) * len.denominator()) {
        // Reduced, as the reader keeps it: a second save writes the same text.
        const Fraction text = len.denominator() != 0 ? len.reduced() : len;
        xml.startElement(m, { { "len", String(u"%1/%2").arg(static_cast<long long>(text.numerator()),
                                                             static_cast<long long>(text.denominator())) } });
    } else {
        xml.startElement(m);
    }
    // Set before any child is written, so positions inside are taken from this measure's tick and
    // from track staffIdx*kVoices, the staff's first voice.
    ctx.setCurTick(m->tick());
    ctx.setCurTrack(staffIdx * kVoices);

    if (m->mmRestCount() > 0) {
        xml.tag("multiMeasureRest", m->mmRestCount());
    }
    // Measure-wide settings are written once, by the staff chosen to hold system elements.
    if (writeSystemElements) {
        TWrite::writeItemEid(m, xml, ctx);
        if (m->repeatStart()) {
            xml.tag("startRepeat", XmlWriter::Attributes());
        }
        if (m->repeatEnd()) {
            xml.tag("endRepeat", m->repeatCount());
        }
        TWrite::writeProperty(m, xml, Pid::IRREGULAR);
        TWrite::writeProperty(m, xml, Pid::BREAK_MULTI_MEASURE_REST);
        TWrite::writeProperty(m, xml, Pid::STRETCH);
        TWrite::writeProperty(m, xml, Pid::NO_OFFSET);
        TWrite::writeProperty(m, xml, Pid::MEASURE_NUMBER_MODE);
    }

    // A null MStaff skips every per-staff setting. Each tag below is written only when its value
    // differs from the default: visible, not stemless, AUTO, a repeat count of zero.
    if (const MStaff* ms = m->mstaff(staffIdx)) {
        if (ms->noText() && !ms->noText()->generated()) {
            TWrite::writeItem(ms->noText(), xml, ctx);
        }
        if (ms->mmRangeText() && !ms->mmRangeText()->generated()) {
            TWrite::writeItem(ms->mmRangeText(), xml, ctx);
        }
        if (const Spacer* up = ms->vspacerUp()) {
            xml.tag("vspacerUp", up->gap().val());
        }
        if (const Spacer* down = ms->vspacerDown()) {
            // An up spacer is always "vspacerUp"; a down spacer of the fixed type takes
            // "vspacerFixed" instead of "vspacerDown".
            xml.tag(down->spacerType() == SpacerType::FIXED ? "vspacerFixed" : "vspacerDown", down->gap().val());
        }
        if (!ms->visible()) {
            xml.tag("visible", 0);
        }
        if (ms->stemless()) {
            xml.tag("stemless", 1);
        }
        if (ms->hideIfEmpty() != AutoOnOff::AUTO) {
            const AsciiStringView t = TConv::toXml(ms->hideIfEmpty());
            xml.tag("hideIfEmpty", std::string_view(t.ascii(), t.size()));
        }
        if (ms->measureRepeatCount() != 0) {
            xml.tag("measureRepeatCount", ms->measureRepeatCount());
        }
    }

    for (const EngravingItem* e : m->el()) {
        if (e->generated()) {
            continue;
        }
        const bool sysObj = e->systemFlag();
        const bool own = e->staffIdx() == staffIdx;
        // This staff's own items are always written. A system item from another staff is written
        // only by the system staff, and only if it is not of a type listed in
        // mwOwnStaffSystemObject.
        if (own || (sysObj && writeSystemElements && !mwOwnStaffSystemObject(e->type()))) {
            TWrite::writeItem(e, xml, ctx);
        }
    }

    if (m->first()) {
        // The segments run to the one after last(), found with next1 so the end may lie in the
        // next measure, and cover the tracks [staffIdx*kVoices, staffIdx*kVoices+kVoices). A null
        // last gives a null end.
        TWrite::writeSegments(xml, ctx, staffIdx * kVoices, staffIdx * kVoices + kVoices, m->first(),
                              m->last() ? m->last()->next1() : nullptr, writeSystemElements, forceTimeSig);
    }
    xml.endElement();
}
}
