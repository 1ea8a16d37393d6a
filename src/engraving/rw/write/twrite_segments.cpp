// The segment loop of one staff's measures: voices, location moves, annotations, spanner
// markers, the segments' items and tuplet markers.

#include "twrite.h"

#include <cmath>
#include <vector>

#include "global/log.h"

#include "engraving/dom/chordrest.h"
#include "engraving/dom/durationelement.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/location.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/xmlwriter.h"

#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Slur-like spanners are excluded from the start and end markers that writeSegments writes.
bool twsIsSlurLike(const Spanner* s)
{
    return s->type() == ElementType::SLUR || s->type() == ElementType::HAMMER_ON_PULL_OFF || s->type() == ElementType::TAPPING_HALF_SLUR;
}

// Annotations that are system objects but are written on their own track in every pass.
bool twsOwnTrackSystemAnnotation(ElementType t)
{
    switch (t) {
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::TEMPO_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAY_COUNT_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL:
    case ElementType::REHEARSAL_MARK:
    case ElementType::VOLTA:
    case ElementType::GRADUAL_TEMPO_CHANGE:
        // Types listed here pass the annotation filter in writeSegments even when system elements
        // are not being written.
        return true;
    default:
        break;
    }
    return false;
}

// The one segment of a tick where a spanner marker stands: the chord-rest or time-tick
// segment, or for an end at the very end of the score the closing bar line segment. A marker
// is written once (read twice, a start or end would pair with another line's), where the line
// is anchored: a time-tick segment gives way to a chord-rest segment of its tick, and at the
// end of a measure (a bar line's tick is also the start of the next) to the next measure's
// segment of that tick.
bool twsCanWriteSpannerStartEnd(const Segment* seg, bool start, const Fraction& scoreEnd)
{
    // A time-tick segment not in a measure always takes the marker; otherwise a chord-rest segment
    // at its tick takes precedence, and at a measure's end tick, e.g. a time tick at the end tick
    // of a measure whose next measure has a chord-rest or time-tick segment at that same tick, the
    // marker goes to that next segment instead.
    if (seg->isTimeTickType()) {
        const Measure* m = seg->measure();
        if (!m) {
            return true;
        }
        if (m->findSegment(SegmentType::ChordRest, seg->tick())) {
            return false;
        }
        const Measure* next = seg->tick() == m->endTick() ? m->nextMeasure() : nullptr;
        return !next || !next->findSegment(SegmentType::ChordRest | SegmentType::TimeTick, seg->tick());
    }
    // Chord-rest segments always take markers, both starts and ends.
    if (seg->isChordRestType()) {
        return true;
    }
    // Other segment types take only an end, and only on the end bar line segment at the score's
    // end tick.
    return !start && seg->isEndBarLineType() && seg->tick() == scoreEnd;
}

// Spanners anchored to a segment or measure may, in clipboard mode, end exactly at the range's end
// tick; others must end before it.
bool twsAnchoredToTime(const Spanner* s)
{
    return s->anchor() == Spanner::Anchor::SEGMENT || s->anchor() == Spanner::Anchor::MEASURE;
}

// Opens voices up to the track and moves the position to the segment. Answers whether it
// opened a voice element.
bool twsWriteVoiceMove(XmlWriter& xml, WriteContext& ctx, const Segment* seg, const Fraction& startTick,
                       track_idx_t track, track_idx_t* lastTrackWritten)
{
    bool voiceTagWritten = false;
    // Voices are opened only outside clipboard mode, and only for a track past the last one
    // opened; skipped tracks get empty "voice" tags, e.g. last opened 1 and track 3 give one empty
    // voice for track 2, then voice 3 opened.
    if (!ctx.isClipboardMode() && (*lastTrackWritten == nidx || *lastTrackWritten < track)) {
        // With no voice opened yet, padding starts from the first track of the track's staff.
        track_idx_t t = *lastTrackWritten == nidx ? (track / kVoices) * kVoices : *lastTrackWritten + 1;
        for (; t < track; ++t) {
            xml.tag("voice", XmlWriter::Attributes());
        }
        xml.startElement("voice");
        // Opening a voice resets the position to the start tick, so the following location is
        // measured from there.
        ctx.setCurTick(startTick);
        ctx.setCurTrack(track);
        *lastTrackWritten = track;
        voiceTagWritten = true;
    }
    // A location element is written only when tick or track differs, expressed relative to the
    // current position; an unset current track counts as the target track, so only the tick
    // differs.
    if (ctx.curTick() != seg->tick() || track != ctx.curTrack()) {
        Location curr = Location::absolute();
        Location dest = Location::absolute();
        curr.setFrac(ctx.curTick());
        dest.setFrac(seg->tick());
        curr.setTrack(static_cast<int>(ctx.curTrack() == nidx ? track : ctx.curTrack()));
        dest.setTrack(static_cast<int>(track));
        dest.setIsTimeTick(seg->isTimeTickType());
        dest.toRelative(curr);
        TWrite::write(&dest, xml, ctx);
        ctx.setCurTick(seg->tick());
        ctx.setCurTrack(track);
    }
    return voiceTagWritten;
}

// Builds a temporary time signature from the signature map at the tick on the current track,
// writes it, takes it out of the EID register if it received an id, then deletes it.
void twsWriteTimeSig(const Score* score, const Fraction& tick, XmlWriter& xml, WriteContext& ctx, Segment* seg)
{
    const SigEvent& ev = score->sigmap()->timesig(tick);
    TimeSig* ts = Factory::createTimeSig(seg ? seg : nullptr, false);
    ts->setSig(ev.timesig(), TimeSigType::NORMAL);
    ts->setTrack(ctx.curTrack());
    TWrite::write(ts, xml, ctx);
    // A signature that never got an id has nothing in the register to take out.
    if (ts->eid().isValid() && score->masterScore()) {
        score->masterScore()->getEIDRegister()->removeItem(ts);
    }
    delete ts;
}
}

void TWrite::writeSegments(XmlWriter& xml, WriteContext& ctx, track_idx_t strack, track_idx_t etrack, Segment* sseg,
                           Segment* eseg, bool writeSystemElements, bool forceTimeSig)
{
    // A null start segment writes nothing.
    if (!sseg) {
        return;
    }
    Score* score = sseg->score();
    // The context's current tick is the position each newly opened voice resets to.
    const Fraction startTick = ctx.curTick();
    Fraction endTick;
    // The range ends at the end segment's tick, or, without one, at the end of the last measure;
    // with no measures endTick stays default-constructed.
    if (eseg) {
        endTick = eseg->tick();
    } else if (const Measure* lm = score->lastMeasure()) {
        endTick = lm->tick() + lm->ticks();
    }
    const bool clip = ctx.isClipboardMode();
    const Measure* lastMeasure = score->lastMeasure();
    const Fraction scoreEnd = lastMeasure ? lastMeasure->tick() + lastMeasure->ticks() : Fraction(0, 1);

    // In clipboard mode multimeasure rests are expanded: the end moves to the first segment after
    // the rest's last underlying measure, or to none, and the start to the first chord-rest of its
    // first underlying measure.
    if (clip) {
        if (eseg && eseg->measure() && eseg->measure()->isMMRest()) {
            const Measure* last = eseg->measure()->mmRestLast();
            if (last) {
                const Measure* after = last->nextMeasure();
                eseg = after ? after->first() : nullptr;
            } else {
                LOGD("writeSegments: no measure for end segment in mmrest");
            }
        }
        if (sseg->measure() && sseg->measure()->isMMRest()) {
            if (Measure* first = sseg->measure()->mmRestFirst()) {
                if (Segment* s = first->first(SegmentType::ChordRest)) {
                    sseg = s;
                }
            }
        }
    }

    // The spanners of this stretch, fetched once.
    std::vector<Spanner*> spanners;
    const int stick = sseg->tick().ticks();
    const int etick = endTick.ticks();
    // Spanners overlapping the stretch are collected once, excluding generated ones, those the
    // context refuses and, in clipboard mode, system voltas.
    for (const auto& interval : score->spannerMap().findOverlapping(stick, etick)) {
        Spanner* s = interval.value;
        if (!s || s->generated() || !ctx.canWrite(s)) {
            continue;
        }
        if (clip && s->type() == ElementType::VOLTA && s->systemFlag()) {
            continue;
        }
        spanners.push_back(s);
    }

    // The last voice opened, across the tracks of this call.
    track_idx_t lastTrackWritten = strack == 0 ? nidx : strack - 1;
    for (track_idx_t track = strack; track < etrack; ++track) {
        // A voice the context refuses is skipped, except that on a staff's first track with
        // forceTimeSig a time signature is still written, inside a voice opened and closed just
        // for it.
        if (!ctx.canWriteVoice(track)) {
            if (track % kVoices == 0 && forceTimeSig) {
                const bool voiceOpened = twsWriteVoiceMove(xml, ctx, sseg, startTick, track, &lastTrackWritten);
                twsWriteTimeSig(score, startTick, xml, ctx, sseg);
                if (voiceOpened) {
                    xml.endElement();
                }
            }
            continue;
        }
        bool voiceTagWritten = false;
        bool timeSigWritten = false;
        bool crWritten = false;
        bool keySigWritten = false;
        // Forced signatures belong only to the first voice of each staff.
        const bool forceSig = forceTimeSig && track % kVoices == 0;

        // next1 walks across measure boundaries until the end segment, or the score's end when
        // eseg is null.
        for (Segment* segment = sseg; segment && segment != eseg; segment = segment->next1()) {
            if (!segment->enabled()) {
                continue;
            }
            // The marks of an earlier write must not hide this write's Segment elements.
            if (track == 0) {
                segment->setFlag(ElementFlag::WRITTEN, false);
            }
            EngravingItem* e = segment->element(track);
            // A move is needed at a new tick, or when no voice has been opened yet for this track.
            auto needMove = [&]() {
                return segment->tick() != ctx.curTick() || lastTrackWritten == nidx || track > lastTrackWritten;
            };
            auto move = [&]() {
                if (needMove()) {
                    voiceTagWritten |= twsWriteVoiceMove(xml, ctx, segment, startTick, track, &lastTrackWritten);
                }
            };

            // On a first-voice track with no end bar line of its own, the nearest staff above that
            // has one lends its bar line, written with the track offset set to that staff's track
            // and restored afterwards; only the first one found is written.
            if (track % kVoices == 0 && segment->isEndBarLineType() && !e && writeSystemElements) {
                for (int t = static_cast<int>(track) - static_cast<int>(kVoices); t >= 0; t -= static_cast<int>(kVoices)) {
                    const EngravingItem* other = segment->element(static_cast<track_idx_t>(t));
                    if (other) {
                        const int oldOffset = ctx.trackOffset();
                        ctx.setTrackOffset(t);
                        writeItem(other, xml, ctx);
                        ctx.setTrackOffset(oldOffset);
                        break;
                    }
                }
            }

            // Generated annotations are skipped; system-flagged ones need writeSystemElements
            // unless listed by twsOwnTrackSystemAnnotation; only those on this track are written.
            for (const EngravingItem* a : segment->annotations()) {
                if (a->generated()) {
                    continue;
                }
                const bool ownTrackSystem = twsOwnTrackSystemAnnotation(a->type());
                if (a->systemFlag() && !ownTrackSystem && !writeSystemElements) {
                    continue;
                }
                if (a->track() != track) {
                    continue;
                }
                move();
                writeItem(a, xml, ctx);
            }

            const Measure* sm = segment->measure();
            const bool startHere = twsCanWriteSpannerStartEnd(segment, true, scoreEnd);
            const bool endHere = twsCanWriteSpannerStartEnd(segment, false, scoreEnd);
            // Segments in multimeasure rests carry no spanner markers; all starts at a segment are
            // written before any end.
            if (!(sm && sm->isMMRest()) && (startHere || endHere)) {
                for (const Spanner* s : spanners) {
                    if (twsIsSlurLike(s)) {
                        continue;
                    }
                    const Fraction t2 = s->tick2();
                    // In clipboard mode a start is written only if the spanner's end falls inside
                    // the copied range, e.g. with endTick 1920 a segment-anchored spanner ending
                    // at 1920 starts here, a spanner with another anchor ending at 1920 doesn't.
                    if (startHere && s->track() == track && s->tick() == segment->tick()
                        && (!clip || (twsAnchoredToTime(s) ? t2 <= endTick : t2 < endTick))) {
                        move();
                        writeSpannerStart(s, xml, ctx, segment, track);
                    }
                }
                for (const Spanner* s : spanners) {
                    if (twsIsSlurLike(s)) {
                        continue;
                    }
                    // Ends match on the effective end track; in clipboard mode the spanner must
                    // also start at or after the start segment.
                    if (endHere && s->tick2() == segment->tick() && s->effectiveTrack2() == track
                        && (!clip || s->tick() >= sseg->tick())) {
                        move();
                        writeSpannerEnd(s, xml, ctx, segment, track);
                    }
                }
            }

            // With nothing writable on this track the segment ends here, after its annotations and
            // spanner markers.
            if (!e || e->generated() || !ctx.canWrite(e)) {
                continue;
            }
            // A gap rest is never written: it opens no voice of its own, or a staff without music
            // would be written with an empty voice after a read that filled it with gap rests.
            if (!forceSig && e->isRest() && static_cast<const Rest*>(e)->isGap()) {
                continue;
            }
            // Before the first chord-rest of a staff's first voice, with no time signature met
            // yet, a temporary key signature from the staff's key at that tick and a time
            // signature are written.
            if (forceSig && segment->isChordRestType() && !crWritten && !timeSigWritten) {
                voiceTagWritten |= twsWriteVoiceMove(xml, ctx, segment, startTick, track, &lastTrackWritten);
                if (!keySigWritten) {
                    const Staff* staff = score->staff(track / kVoices);
                    if (staff) {
                        KeySig* ks = Factory::createKeySig(segment, false);
                        ks->setKeySigEvent(staff->keySigEvent(segment->tick()));
                        ks->setTrack(track);
                        write(ks, xml, ctx);
                        if (ks->eid().isValid() && score->masterScore()) {
                            score->masterScore()->getEIDRegister()->removeItem(ks);
                        }
                        delete ks;
                    }
                }
                twsWriteTimeSig(score, segment->tick(), xml, ctx, segment);
                keySigWritten = true;
                timeSigWritten = true;
            }
            move();
            if (e->isChordRest()) {
                const ChordRest* cr = static_cast<const ChordRest*>(e);
                writeTupletStart(cr, xml, ctx);
                writeItem(e, xml, ctx);
                writeTupletEnd(cr, xml, ctx);
                // With forced signatures a gap rest can still be written as an item, but then its
                // segment isn't.
                if (!(e->isRest() && static_cast<const Rest*>(e)->isGap())) {
                    write(segment, xml, ctx);
                }
            } else {
                writeItem(e, xml, ctx);
                write(segment, xml, ctx);
            }
            // Records the signatures and chord-rests already met, so the forced ones aren't
            // written again.
            if (forceTimeSig) {
                if (segment->isType(SegmentType::KeySig)) {
                    keySigWritten = true;
                }
                if (segment->isType(SegmentType::TimeSig)) {
                    timeSigWritten = true;
                }
                if (segment->isChordRestType()) {
                    crWritten = true;
                }
            }
        }

        // In clipboard mode, ends at the range's end tick on this track, for spanners starting
        // inside the range, are written after the loop, with a relative location moving to endTick
        // first when needed.
        if (clip) {
            for (const Spanner* s : spanners) {
                if (twsIsSlurLike(s) || s->tick2() != endTick || s->effectiveTrack2() != track
                    || s->tick() < sseg->tick()) {
                    continue;
                }
                if (ctx.curTick() != endTick) {
                    Location loc = Location::relative();
                    loc.setFrac(endTick - ctx.curTick());
                    write(&loc, xml, ctx);
                    ctx.setCurTick(endTick);
                }
                writeSpannerEnd(s, xml, ctx, score->lastMeasure(), track, endTick);
            }
        }
        // Closes the voice element opened for this track, if one was opened.
        if (voiceTagWritten) {
            xml.endElement();
        }
    }
}

void TWrite::write(const Segment* item, XmlWriter& xml, WriteContext&)
{
    // Each segment is written at most once per write: the WRITTEN flag is cleared in the track-0
    // pass and set here through a const_cast.
    if (item->flag(ElementFlag::WRITTEN)) {
        return;
    }
    const_cast<Segment*>(item)->setFlag(ElementFlag::WRITTEN, true);
    const double space = item->extraLeadingSpace().val();
    // Only an extra leading space larger in size than 1e-9 produces an element.
    if (std::fabs(space) > 1e-9) {
        xml.startElement(item);
        xml.tag("leadingSpace", space);
        xml.endElement();
    }
}

void TWrite::writeTupletStart(const DurationElement* item, XmlWriter& xml, WriteContext& ctx)
{
    const Tuplet* t = item->tuplet();
    // When the item is its tuplet's first element, the enclosing tuplets are started first by
    // recursion, so outer tuplets precede inner ones.
    if (t && !t->elements().empty() && t->elements().front() == item) {
        writeTupletStart(t, xml, ctx);
        write(t, xml, ctx);
    }
}

void TWrite::writeTupletEnd(const DurationElement* item, XmlWriter& xml, WriteContext& ctx)
{
    const Tuplet* t = item->tuplet();
    // When the item is its tuplet's last element, "endTuplet" is written, then enclosing tuplets
    // whose last element is this tuplet are closed in turn, inner to outer.
    if (t && !t->elements().empty() && t->elements().back() == item) {
        xml.tag("endTuplet", XmlWriter::Attributes());
        writeTupletEnd(t, xml, ctx);
    }
}
}
