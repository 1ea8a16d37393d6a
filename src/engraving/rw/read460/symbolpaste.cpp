// Pasting a clipboard symbol list: items taken from anywhere in a selection, each placed
// relative to the destination chord or rest by the track and tick offsets the list records.

#include "read460.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Shared by every helper during one paste. The dest* fields are fixed from the destination chord
// or rest. track and tick move with each trackOffset and tickOffset. currSegm is a cursor that
// lyrics, figured bass and the format-4.00 fallback branch advance from the destination. segDelta
// holds a pending count of chord-rest steps. maxTrack is the score's track count, so an offset
// pointing past the last staff is caught.
struct SymPasteState {
    Score* score = nullptr;
    Segment* destSegment = nullptr;
    Fraction destTick;
    track_idx_t destTrackBase = 0;
    track_idx_t track = 0;
    Fraction tick;
    Segment* currSegm = nullptr;
    // Set by a segDelta element and consumed only by symPasteAdvance. A count that is never used
    // up carries over to the next item that advances.
    int segDelta = 0;
    track_idx_t maxTrack = 0;

    // track_idx_t is unsigned, so this single upper bound is the only range check. With two staves
    // of four voices there are 8 tracks: a trackOffset of 8 from track 0 fails, and every item
    // under it is skipped.
    bool trackOk() const { return track < maxTrack; }
};

// Linear comparison of the tag against each name. An empty name list gives false.
bool symPasteIsOneOf(const AsciiStringView& tag, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (tag == n) {
            return true;
        }
    }
    return false;
}

// Skipping the whole element leaves the reader after its end tag, so the caller's loop goes on
// with the next sibling instead of stopping inside unread children.
void symPasteSkip(XmlReader& e, const String& message)
{
    LOGD() << message;
    e.skipCurrentElement();
}

// Read an item created by the factory for this element with the paste's context.
EngravingItem* symPasteReadItem(const AsciiStringView& tag, EngravingItem* parent, SymPasteState& st, XmlReader& e,
                                ReadContext& ctx)
{
    // The factory builds the item from the tag name. An unknown tag yields null, and its element
    // is skipped so the list can continue.
    EngravingItem* el = Factory::createItemByName(tag, parent);
    if (!el) {
        e.skipCurrentElement();
        return nullptr;
    }
    // The track is set before the read so reading code sees the paste track.
    el->setTrack(st.track);
    TRead::readItem(el, e, ctx);
    // The track is set again after the read to override any track the element's own data set, so
    // the paste position decides the track.
    el->setTrack(st.track);
    return el;
}

// Uses up the pending segment count before a lyric or figured bass is placed.
void symPasteAdvance(SymPasteState& st)
{
    // Steps the cursor one chord-rest per pending count, using nextCR for the current track. If
    // the segments run out first, the cursor becomes null, the rest of the count stays in
    // segDelta, and the calling item is skipped.
    while (st.currSegm && st.segDelta >= 1) {
        st.currSegm = st.currSegm->nextCR(st.track);
        --st.segDelta;
    }
}

// Places a lyric on the first chord at or after the cursor on the current track, passing over
// rests. The segment at the cursor must itself hold an element on the track, or the lyric is
// skipped.
void symPasteLyrics(SymPasteState& st, XmlReader& e, ReadContext& ctx)
{
    symPasteAdvance(st);
    if (!st.trackOk() || !st.currSegm) {
        symPasteSkip(e, u"PasteSymbols: no track or segment for Lyrics");
        return;
    }
    if (!st.currSegm->element(st.track)) {
        symPasteSkip(e, u"PasteSymbols: no track element for Lyrics");
        return;
    }
    Segment* seg = st.currSegm;
    while (seg) {
        EngravingItem* el = seg->element(st.track);
        if (el && el->isChord()) {
            break;
        }
        seg = seg->nextCR(st.track);
    }
    // No chord is left on this track. Clearing the cursor makes every later lyric or figure of the
    // track skip until the next trackOffset resets it.
    if (!seg) {
        st.currSegm = nullptr;
        symPasteSkip(e, u"PasteSymbols: no segment for Lyrics");
        return;
    }
    Chord* chord = static_cast<Chord*>(seg->element(st.track));
    Lyrics* lyrics = Factory::createLyrics(chord);
    // The same before-and-after track setting as in symPasteReadItem, so the lyric's own data
    // cannot move it to another track.
    lyrics->setTrack(st.track);
    TRead::read(lyrics, e, ctx);
    lyrics->setTrack(st.track);
    lyrics->setParent(chord);
    st.score->undoAddElement(lyrics);
    // The cursor moves to the chord that took the lyric. A following segDelta therefore counts
    // from that chord, not from a rest that was passed over. Example: pasted on a rest at 0 with a
    // chord at 1/4, the lyric lands at 1/4, and segDelta 1 then reaches the next chord-rest after
    // it.
    st.currSegm = seg;
}

// Removes at most one existing figured bass of the same track on the segment, since the loop
// breaks after the first. The new figure is then attached with the given duration, and the cursor
// moves to that segment.
void symPastePlaceFiguredBass(SymPasteState& st, FiguredBass* fb, Segment* seg, const Fraction& ticks)
{
    for (EngravingItem* a : seg->annotations()) {
        if (a->type() == ElementType::FIGURED_BASS && a->track() == st.track) {
            st.score->undoRemoveElement(a);
            break;
        }
    }
    fb->setParent(seg);
    fb->setTicks(ticks);
    st.score->undoAddElement(fb);
    st.currSegm = seg;
}

void symPasteFiguredBass(SymPasteState& st, XmlReader& e, ReadContext& ctx)
{
    symPasteAdvance(st);
    if (!st.trackOk() || !st.currSegm) {
        symPasteSkip(e, u"PasteSymbols: no track or segment for FiguredBass");
        return;
    }
    if (!st.currSegm->element(st.track)) {
        symPasteSkip(e, u"PasteSymbols: no track element for FiguredBass");
        return;
    }
    // Figures belong to the staff's first voice. With four voices per staff, track 5 becomes 4.
    // Unlike Harmony, this rounded value stays in st.track for later items until the next
    // trackOffset.
    st.track = (st.track / kVoices) * kVoices;
    FiguredBass* fb = Factory::createFiguredBass(st.currSegm);
    fb->setTrack(st.track);
    TRead::read(fb, e, ctx);
    fb->setTrack(st.track);

    if (fb->onNote()) {
        EngravingItem* el = st.currSegm->element(st.track);
        if (!el || !el->isChordRest()) {
            // The figure's duration comes from the chord or rest it sits on; without one it has none.
            LOGD() << "PasteSymbols: no chord or rest for on-note FiguredBass";
            delete fb;
            return;
        }
        // An on-note figure lasts as long as the chord or rest under it, for example 1/2 under a
        // half chord.
        symPastePlaceFiguredBass(st, fb, st.currSegm, static_cast<ChordRest*>(el)->ticks());
        return;
    }

    // Between notes: half-way from the previous chord-rest or figured bass on the staff.
    Segment* prevSeg = st.currSegm->prev1(SegmentType::ChordRest);
    FiguredBass* prevFb = nullptr;
    while (prevSeg) {
        bool found = prevSeg->element(st.track) != nullptr;
        for (EngravingItem* a : prevSeg->annotations()) {
            if (a->type() == ElementType::FIGURED_BASS && a->track() == st.track) {
                prevFb = static_cast<FiguredBass*>(a);
                found = true;
            }
        }
        if (found) {
            break;
        }
        prevSeg = prevSeg->prev1(SegmentType::ChordRest);
    }
    if (!prevSeg) {
        LOGD() << "PasteSymbols: can't place off-note FiguredBass";
        delete fb;
        return;
    }
    // Worked example: cursor at 1/2 and previous chord at 1/4 give half = 1/8 and target = 3/8.
    // The earlier figure is cut to 1/8 so it ends where the new one starts.
    const Fraction half = (st.currSegm->tick() - prevSeg->tick()) * Fraction(1, 2);
    const Fraction target = prevSeg->tick() + half;
    if (prevFb) {
        prevFb->setTicks(half);
    }
    Segment* seg = prevSeg;
    // Finds an existing chord-rest segment exactly at the target. Otherwise one is created in the
    // previous segment's measure, at the target minus the measure's start tick.
    while (seg && seg->tick() < target) {
        seg = seg->next1(SegmentType::ChordRest);
    }
    if (!seg || seg->tick() != target) {
        Measure* m = prevSeg->measure();
        seg = m ? Factory::createSegment(m, SegmentType::ChordRest, target - m->tick()) : nullptr;
        if (!seg) {
            LOGD() << "PasteSymbols: can't find or create destination segment for FiguredBass";
            delete fb;
            return;
        }
        // Adding the new segment through the undo stack means undoing the paste removes it along
        // with the figure.
        st.score->undoAddElement(seg);
    }
    symPastePlaceFiguredBass(st, fb, seg, half);
}

// Chord symbols are stored at concert pitch: on a transposing staff shown in written pitch
// they are transposed by the reverse of the staff's interval.
void symPasteTransposeHarmony(SymPasteState& st, EngravingItem* el)
{
    // This runs for FretDiagram too, so the type check keeps it to chord symbols. With concert
    // pitch shown, no change is made.
    if (el->type() != ElementType::HARMONY || st.score->style().value(Sid::concertPitch).value<bool>()) {
        return;
    }
    const Staff* staff = st.score->staff(el->track() / kVoices);
    if (!staff) {
        return;
    }
    // The interval is taken at the paste tick, so a transposition change partway through the staff
    // is respected.
    Interval interval = staff->transpose(st.tick);
    if (!interval.isZero()) {
        interval.flip();
        Transpose::undoTransposeHarmony(st.score, static_cast<Harmony*>(el), interval, true);
    }
}

// Format 4.00 takes fewer kinds and places most of them on the current segment.
void symPasteSymbolList400(SymPasteState& st, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "trackOffset") {
            st.track = st.destTrackBase + static_cast<track_idx_t>(e.readInt());
            st.currSegm = st.destSegment;
        } else if (tag == "tickOffset") {
            st.tick = st.destTick + Fraction::fromTicks(e.readInt());
        } else if (tag == "segDelta") {
            st.segDelta = e.readInt();
        } else if (tag == "Harmony" || tag == "FretDiagram") {
            const Segment* last = st.score->lastSegment();
            Segment* seg = nullptr;
            // A tick at or after the score's last segment gets no segment, so the chord symbol is
            // skipped.
            if (st.trackOk() && last && st.tick < last->tick()) {
                seg = st.destSegment;
                while (seg && seg->tick() < st.tick) {
                    seg = seg->next1(SegmentType::ChordRest);
                }
                // The forward walk from the destination either finds a segment exactly at the tick
                // or passes it. In the second case the measure at the tick is asked for a
                // chord-rest segment there.
                if (!seg || seg->tick() != st.tick) {
                    Measure* m = st.score->tick2measure(st.tick);
                    seg = m ? m->undoGetSegment(SegmentType::ChordRest, st.tick) : nullptr;
                }
            }
            if (!seg) {
                LOGD("PasteSymbols: no track or segment for %s", tag.ascii());
                e.skipCurrentElement();
                continue;
            }
            // The chord symbol is read on the staff's first voice. The voice track is restored
            // afterwards so the following items keep it.
            const track_idx_t saved = st.track;
            st.track = (st.track / kVoices) * kVoices;
            EngravingItem* el = symPasteReadItem(tag, seg, st, e, ctx);
            st.track = saved;
            if (el) {
                symPasteTransposeHarmony(st, el);
                el->setParent(seg);
                st.score->undoAddElement(el);
            }
        } else if (tag == "Dynamic") {
            ChordRest* cr = st.trackOk() ? st.score->findCR(st.tick, st.track) : nullptr;
            if (!cr || !cr->segment()) {
                e.skipCurrentElement();
                continue;
            }
            EngravingItem* el = symPasteReadItem(tag, cr->segment(), st, e, ctx);
            if (el) {
                el->setParent(cr->segment());
                st.score->undoAddElement(el);
            }
        } else if (tag == "HairPin") {
            if (!st.trackOk()) {
                LOGD("PasteSymbols: no track for %s", tag.ascii());
                e.skipCurrentElement();
                continue;
            }
            // While being read, the spanner hangs on the dummy's segment because it is not yet in
            // the score. Its start tick and end track are then set from the paste position, and
            // any length it has comes from its own data.
            EngravingItem* el = symPasteReadItem(tag, st.score->rootItem()->dummy()->segment(), st, e, ctx);
            if (el && el->isSpanner()) {
                Spanner* sp = static_cast<Spanner*>(el);
                sp->setTrack2(st.track);
                sp->setTick(st.tick);
                st.score->undoAddElement(sp);
            } else {
                delete el;
            }
        } else if (tag == "Lyrics") {
            symPasteLyrics(st, e, ctx);
        } else if (tag == "FiguredBass") {
            symPasteFiguredBass(st, e, ctx);
        } else {
            symPasteAdvance(st);
            if (!st.trackOk() || !st.currSegm) {
                LOGD("PasteSymbols: no track or segment for %s", tag.ascii());
                e.skipCurrentElement();
                continue;
            }
            EngravingItem* target = st.currSegm->element(st.track);
            if (!target) {
                LOGD("PasteSymbols: no track element for %s", tag.ascii());
                e.skipCurrentElement();
                continue;
            }
            // These four text kinds are read with the dummy as parent, then reattached to the
            // cursor segment.
            if (symPasteIsOneOf(tag, { "Sticking", "StaffText", "HarpPedalDiagram", "PlayTechAnnotation" })) {
                EngravingItem* el = symPasteReadItem(tag, st.score->rootItem()->dummy(), st, e, ctx);
                if (!el) {
                    continue;
                }
                el->setParent(st.currSegm);
                // The element is read in full before being dropped. This consumes its XML, so a
                // sticking or articulation aimed at a rest disappears without disturbing the list.
                if (tag == "Sticking" && target->isRest()) {
                    delete el;
                } else {
                    st.score->undoAddElement(el);
                }
            } else if (tag == "Articulation") {
                EngravingItem* el = symPasteReadItem(tag, target, st, e, ctx);
                if (!el) {
                    continue;
                }
                el->setParent(target);
                if (target->isRest()) {
                    delete el;
                } else {
                    st.score->undoAddElement(el);
                }
            } else {
                LOGD("PasteSymbols: element %s not handled", tag.ascii());
                e.skipCurrentElement();
            }
        }
    }
}

void symPasteSymbolList(SymPasteState& st, XmlReader& e, ReadContext& ctx)
{
    // Dispatches by the format the context reports. Format 4.00 lists follow the older placement
    // rules.
    if (ctx.isFormat400()) {
        symPasteSymbolList400(st, e, ctx);
        return;
    }
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        const String name = String::fromAscii(tag.ascii());
        // Built for every element, even those that never log, because several skip messages append
        // it.
        const String atTick = String(u" at tick ") + String::number(st.tick.ticks());

        if (tag == "trackOffset") {
            // Each trackOffset also puts the cursor back on the destination segment. segDelta
            // counts for lyrics and figures therefore restart for every track.
            st.track = st.destTrackBase + static_cast<track_idx_t>(e.readInt());
            st.currSegm = st.destSegment;
        } else if (tag == "tickOffset") {
            // The offset is in ticks from the destination, at 480 per quarter. Example:
            // destination at 0 with tickOffset 480 gives 1/4, and 240 gives 1/8.
            st.tick = st.destTick + Fraction::fromTicks(e.readInt());
        } else if (tag == "segDelta") {
            st.segDelta = e.readInt();
        } else if (tag == "Lyrics") {
            symPasteLyrics(st, e, ctx);
        } else if (tag == "FiguredBass") {
            symPasteFiguredBass(st, e, ctx);
        } else if (tag == "Breath") {
            if (!st.trackOk()) {
                symPasteSkip(e, u"No track for Breath");
                continue;
            }
            Measure* m = st.score->tick2measure(st.tick);
            // The breath goes on a Breath segment at the pasted tick, which undoGetSegment obtains
            // from the measure holding that tick.
            Segment* seg = m ? m->undoGetSegment(SegmentType::Breath, st.tick) : nullptr;
            if (!seg) {
                symPasteSkip(e, String(u"No Breath segment for Breath") + atTick);
                continue;
            }
            EngravingItem* el = symPasteReadItem(tag, seg, st, e, ctx);
            if (el) {
                el->setParent(seg);
                st.score->undoAddElement(el);
            }
        } else if (symPasteIsOneOf(tag, { "Fermata", "Articulation", "Ornament", "Arpeggio", "TremoloSingleChord" })) {
            if (!st.trackOk()) {
                symPasteSkip(e, String(u"No track for ") + name);
                continue;
            }
            Measure* m = st.score->tick2measure(st.tick);
            // If no chord-rest segment stands at the tick, one is made there. A fermata an eighth
            // after a rest therefore gets a new segment at 1/8.
            Segment* seg = m ? m->undoGetSegment(SegmentType::ChordRest, st.tick) : nullptr;
            if (!seg) {
                symPasteSkip(e, String(u"No ChordRest segment for ") + name + atTick);
                continue;
            }
            // A fermata attaches to the segment, so it needs no chord. The other kinds in this
            // group go on a chord of the track and are skipped over a rest.
            if (tag == "Fermata") {
                EngravingItem* el = symPasteReadItem(tag, seg, st, e, ctx);
                if (el) {
                    el->setParent(seg);
                    st.score->undoAddElement(el);
                }
                continue;
            }
            EngravingItem* target = seg->element(st.track);
            if (!target || !target->isChord()) {
                symPasteSkip(e, String(u"No Chord for ") + name + atTick);
                continue;
            }
            EngravingItem* el = symPasteReadItem(tag, target, st, e, ctx);
            if (el) {
                el->setParent(target);
                st.score->undoAddElement(el);
            }
        } else if (symPasteIsOneOf(tag, { "StaffText", "Expression", "PlayTechAnnotation", "Dynamic", "Sticking", "Capo",
                                          "HarpPedalDiagram", "StringTunings" })) {
            if (!st.trackOk()) {
                symPasteSkip(e, String(u"No track for ") + name);
                continue;
            }
            Measure* m = st.score->tick2measure(st.tick);
            // Text-like items may sit between chords, so either a chord-rest or a time-tick
            // segment at the tick is accepted.
            Segment* seg = m ? m->undoGetChordRestOrTimeTickSegment(st.tick) : nullptr;
            if (!seg) {
                symPasteSkip(e, String(u"No segment for ") + name + atTick);
                continue;
            }
            EngravingItem* el = symPasteReadItem(tag, seg, st, e, ctx);
            if (el) {
                el->setParent(seg);
                st.score->undoAddElement(el);
            }
        } else if (symPasteIsOneOf(tag, { "Slur", "HairPin", "Ottava", "Trill", "LetRing", "Vibrato", "PalmMute", "WhammyBar",
                                          "Rasgueado", "HarmonicMark", "PickScrape", "TextLine", "Pedal" })) {
            if (!st.trackOk()) {
                symPasteSkip(e, String(u"No track for ") + name);
                continue;
            }
            EngravingItem* el = symPasteReadItem(tag, st.score->rootItem()->dummy(), st, e, ctx);
            if (el && el->isSpanner()) {
                Spanner* sp = static_cast<Spanner*>(el);
                // The spanner starts and ends on the same track. Its end is not set here: it
                // follows from the length its own data gives, for example a slur with ticks_f 1/2
                // pasted at 1/4.
                sp->setTrack2(st.track);
                sp->setTick(st.tick);
                st.score->undoAddElement(sp);
            } else {
                delete el;
            }
        } else if (tag == "Harmony" || tag == "FretDiagram") {
            // The voice-0 track is computed first. The track check is folded into the measure
            // lookup, so a bad track and a missing segment share one skip message.
            const track_idx_t track = (st.track / kVoices) * kVoices;
            Measure* m = st.trackOk() ? st.score->tick2measure(st.tick) : nullptr;
            Segment* seg = m ? m->undoGetChordRestOrTimeTickSegment(st.tick) : nullptr;
            if (!seg) {
                symPasteSkip(e, String(u"No track or segment for ") + name + atTick);
                continue;
            }
            const track_idx_t saved = st.track;
            st.track = track;
            EngravingItem* el = symPasteReadItem(tag, seg, st, e, ctx);
            st.track = saved;
            if (el) {
                symPasteTransposeHarmony(st, el);
                el->setParent(seg);
                st.score->undoAddElement(el);
            }
        } else {
            LOGD("PasteSymbols: element %s not handled", tag.ascii());
            e.skipCurrentElement();
        }
    }
}
}

void Read460::pasteSymbols(XmlReader& e, ChordRest* dst)
{
    if (!dst || !dst->score()) {
        LOGD() << "PasteSymbols: no destination";
        return;
    }
    // The context lives only for this call and is destroyed when the unique_ptr leaves scope after
    // the paste.
    const std::unique_ptr<ReadContext> ctx = makeContext(dst->score());
    pasteSymbols(e, dst, *ctx);
}

void Read460::pasteSymbols(XmlReader& e, ChordRest* dst, ReadContext& ctx)
{
    // Checked again because this overload can be called directly with a caller's context. The
    // segment is needed as the starting cursor.
    if (!dst || !dst->score() || !dst->segment()) {
        LOGD() << "PasteSymbols: no destination";
        return;
    }
    SymPasteState st;
    st.score = dst->score();
    st.destSegment = dst->segment();
    st.destTick = dst->tick();
    st.destTrackBase = dst->track();
    st.currSegm = st.destSegment;
    st.maxTrack = st.score->ntracks();

    // In paste mode the context reports locations as the absolute tick plus its tick offset, with
    // measure 0, instead of relative to a current measure.
    ctx.setPasteMode(true);

    while (e.readNextStartElement()) {
        // Any root element other than SymbolList ends the whole paste, including any later lists.
        if (e.name() != "SymbolList") {
            e.unknown();
            return;
        }
        // Only the exact version text 4.70 is accepted. A missing attribute reads as NONE and
        // fails. A rejected list also stops every list after it. Accepted lists share the same
        // state, so offsets carry over unless the next list sets them again.
        if (e.attribute("version", u"NONE") != u"4.70") {
            return;
        }
        symPasteSymbolList(st, e, ctx);
    }
}
}
