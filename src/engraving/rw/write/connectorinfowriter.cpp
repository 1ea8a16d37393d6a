/*
 * Writes the start and end markers of spanners and the relative locations they carry. A marker
 * element names the connector type. On the side that has a next end but no previous one, it also
 * carries the connector itself. Its prev and next children are locations made relative to the
 * current item's location. Locations come either from the spanner's end items or, for spanners
 * tied to time, from a measure index in the write context's table plus a tick offset. In clipboard
 * mode, measure 0 and the absolute tick are used instead.
 */
#include "connectorinfowriter.h"

#include "global/log.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/rw/xmlwriter.h"

#include "twrite.h"
#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Fills a location for an item, taking the measure index from the write's own table.
void ciwFillForElement(Location& l, const EngravingItem* e, const WriteContext& ctx)
{
    // In clipboard mode no measure index is looked up from the table, and an index already set is
    // never overwritten.
    const bool clip = ctx.isClipboardMode();
    if (!clip && l.measure() == Location::kAbsent) {
        const Measure* m = e->findMeasure();
        if (m) {
            l.setMeasure(ctx.measureIndex(m));
        }
    }
    l.fillForElement(e, clip);
}

// The measure whose music holds a spanner's end at `tick`. Past the score's end that is the last
// measure: only its overflow (more music than its length) reaches there, and the end is written
// in it.
const Measure* ciwMeasureOf(const Score* score, const Fraction& tick)
{
    if (!score) {
        return nullptr;
    }
    // `tick2measure` finds no measure for a tick past the score's end. If that tick is at or after
    // the last measure's start, the last measure is used; anything else gives null.
    if (const Measure* m = score->tick2measure(tick)) {
        return m;
    }
    const Measure* last = score->lastMeasure();
    return last && tick >= last->tick() ? last : nullptr;
}
}

ConnectorInfoWriter::ConnectorInfoWriter(XmlWriter& xml, WriteContext& ctx, const EngravingItem* current,
                                         const EngravingItem* connector, int track, Fraction frac)
    : ConnectorInfo(current, track, frac), m_connector(connector), m_xml(&xml), m_ctx(&ctx)
{
    if (!current) {
        return;
    }
    // Only a non-null current item fills the current location, and `m_currentUpdated` records that
    // it was filled.
    ciwFillForElement(m_currentLoc, current, ctx);
    m_currentUpdated = true;
}

void ConnectorInfoWriter::write()
{
    XmlWriter& xml = *m_xml;
    // A connector the context refuses produces no element at all, not even an empty marker.
    if (!m_ctx->canWrite(m_connector)) {
        return;
    }
    xml.startElement(tagName(), { { "type", m_connector->typeName() } });
    // The connector's own content is written only at its first end, which has a next end but no
    // previous one.
    if (!hasPrevious() && hasNext()) {
        TWrite::writeItem(m_connector, xml, *m_ctx);
    }
    if (hasPrevious()) {
        Location prev = m_prevLoc;
        // The stored locations are absolute, so each is copied and made relative to the current
        // location before writing; the stored values are left untouched.
        prev.toRelative(m_currentLoc);
        xml.startElement("prev");
        TWrite::write(&prev, xml, *m_ctx);
        xml.endElement();
    }
    if (hasNext()) {
        Location next = m_nextLoc;
        next.toRelative(m_currentLoc);
        xml.startElement("next");
        TWrite::write(&next, xml, *m_ctx);
        xml.endElement();
    }
    xml.endElement();
}

SpannerWriter::SpannerWriter(XmlWriter& xml, WriteContext& ctx, const EngravingItem* current, const Spanner* sp,
                             int track, Fraction frac, bool start)
    : ConnectorInfoWriter(xml, ctx, current, sp, track, frac)
{
    m_type = sp->type();
    const bool clip = ctx.isClipboardMode();
    const bool hasEnds = sp->startElement() && sp->endElement();
    const bool anchoredToTime = sp->anchor() == Spanner::Anchor::SEGMENT || sp->anchor() == Spanner::Anchor::MEASURE;
    if (!hasEnds && !anchoredToTime) {
        LOGW("SpannerWriter: spanner (%s) doesn't have an endpoint!", sp->typeName());
        return;
    }
    // When the current item has the same type as the spanner's start item, the far end's location
    // is filled from the end or start item itself. Measure and segment currents take the
    // tick-based path below.
    if (current && !current->isMeasure() && !current->isSegment() && hasEnds
        && current->type() == sp->startElement()->type()) {
        if (start) {
            ciwFillForElement(m_nextLoc, sp->endElement(), ctx);
        } else {
            ciwFillForElement(m_prevLoc, sp->startElement(), ctx);
        }
        return;
    }
    const Score* score = sp->score();
    if (start) {
        // A spanner without its own end track ends on its start track.
        const track_idx_t t2 = sp->track2() == nidx ? sp->track() : sp->track2();
        m_nextLoc.setTrack(static_cast<int>(t2));
        const Fraction end = sp->tick2();
        fillSpannerPosition(m_nextLoc, ciwMeasureOf(score, end), end, clip, ctx);
    } else {
        m_prevLoc.setTrack(static_cast<int>(sp->track()));
        fillSpannerPosition(m_prevLoc, ciwMeasureOf(score, sp->tick()), sp->tick(), clip, ctx);
    }
}

void SpannerWriter::fillSpannerPosition(Location& l, const MeasureBase* m, const Fraction& tick, bool clipboardmode,
                                        const WriteContext& ctx)
{
    // Fallback example for a missing measure: measure 0 and the absolute tick are written.
    // Otherwise the tick is an offset into the measure: a measure starting at 1/1 and a tick of
    // 5/4 give the fraction 1/4.
    if (clipboardmode) {
        l.setMeasure(0);
        l.setFrac(tick);
        return;
    }
    if (!m) {
        LOGW("fillSpannerPosition: couldn't find spanner's endpoint's measure");
        l.setMeasure(0);
        l.setFrac(tick);
        return;
    }
    l.setMeasure(ctx.measureIndex(m));
    l.setFrac(tick - m->tick());
}

// ---------------------------------------------------------------------------------------------
// Markers

void TWrite::writeSpannerStart(const Spanner* s, XmlWriter& xml, WriteContext& ctx, const EngravingItem* current,
                               track_idx_t track, Fraction frac)
{
    // Outside clipboard mode, a non-negative `frac` is made relative to the current item's
    // measure; a negative one is passed on as it is. A track of `nidx` is passed as -1.
    if (!ctx.isClipboardMode() && frac.numerator() >= 0 && current) {
        if (const Measure* m = current->findMeasure()) {
            frac -= m->tick();
        }
    }
    SpannerWriter w(xml, ctx, current, s, track == nidx ? -1 : static_cast<int>(track), frac, true);
    w.write();
}

void TWrite::writeSpannerEnd(const Spanner* s, XmlWriter& xml, WriteContext& ctx, const EngravingItem* current,
                             track_idx_t track, Fraction frac)
{
    if (!ctx.isClipboardMode() && frac.numerator() >= 0 && current) {
        if (const Measure* m = current->findMeasure()) {
            frac -= m->tick();
        }
    }
    SpannerWriter w(xml, ctx, current, s, track == nidx ? -1 : static_cast<int>(track), frac, false);
    w.write();
}

void TWrite::write(const Location* l, XmlWriter& xml, WriteContext&)
{
    ON_ASSERT_FAILED(l->isRelative()) {
    }
    xml.startElement("location");
    // Zero and absent fields are left out, so an all-zero relative location writes an empty
    // `location` element.
    if (l->staff() != 0 && l->staff() != Location::kAbsent) {
        xml.tag("staves", l->staff());
    }
    if (l->voice() != 0 && l->voice() != Location::kAbsent) {
        xml.tag("voices", l->voice());
    }
    if (l->measure() != 0 && l->measure() != Location::kAbsent) {
        xml.tag("measures", l->measure());
    }
    Fraction f = l->frac();
    // The fraction is reduced, and a negative denominator then gives its sign to the numerator:
    // 2/-4 becomes 1/-2 and is written as -1/2.
    if (f.numerator() != 0 && f.numerator() != Location::kAbsent && f.denominator() != 0) {
        f = f.reduced();
        if (f.denominator() < 0) {
            f = Fraction(-f.numerator(), -f.denominator());
        }
        xml.tag("fractions", String(u"%1/%2").arg(static_cast<long long>(f.numerator()),
                                                   static_cast<long long>(f.denominator())));
    }
    // Unlike the other fields, a grace index of 0 is still written; only an absent one is left
    // out.
    if (l->graceIndex() != Location::kAbsent) {
        xml.tag("grace", l->graceIndex());
    }
    if (l->note() != 0 && l->note() != Location::kAbsent) {
        xml.tag("notes", l->note());
    }
    if (l->isTimeTick()) {
        xml.tag("timeTick", 1);
    }
    xml.endElement();
}
}
