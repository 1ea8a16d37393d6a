// Pasting a clipboard staff list (the music of a range copy) into a score at a
// destination segment and staff, optionally scaling every duration.
//
// Items are read by the item readers in paste mode; this file decides where each one
// goes. Every change goes through the score's undoable operations. Chords and rests
// are placed in their measure; one that would cross a bar line is cut at it, since
// the score model has no splitting of a chord-rest across measures yet.

#include "read460.h"

#include <algorithm>
#include <vector>

#include "global/log.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/cmdstate.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/location.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/dom/interval.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/xmlreader.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Shared by the helpers during one pasteStaff call: the destination, the scale, items read but not
// yet attached (a beam for the next chord-rest, the innermost open tuplet, a tremolo waiting for
// its second chord, grace chords waiting for their main chord), and the flags that steer or end
// the reading.
struct StaffPasteState {
    Score* score = nullptr;
    Fraction dstTick;
    // Multiplies every duration and every distance from dstTick; scaled is true only when
    // numerator and denominator differ, so 2/2 counts as unscaled.
    Fraction scale;
    bool scaled = false;
    // The clipboard length already multiplied by scale; a chord-rest reaching past it loses its
    // forward ties and, outside a tuplet, is shortened.
    Fraction tickLen;
    Fraction srcStretch = Fraction(1, 1);
    Beam* pendingBeam = nullptr;
    Tuplet* pendingTuplet = nullptr;
    TremoloTwoChord* pendingTremolo = nullptr;
    std::vector<Chord*> graces;
    // Harmonies added by this call, so a later pasted harmony on the same segment and track does
    // not remove an earlier pasted one.
    std::vector<Harmony*> pastedHarmonies;
    bool pasted = false;
    bool done = false;
    bool failed = false;
    bool spannerRead = false;
};

// The reader's tick is kept in clipboard time; only its distance from dstTick is scaled. Example:
// dstTick 1, reader tick 3/2, scale 1/2 gives (1/2)*(1/2) + 1 = 5/4.
Fraction spastePasteTick(const StaffPasteState& st, const ReadContext& ctx)
{
    const Fraction t = ctx.tick();
    if (!st.scaled) {
        return t;
    }
    return (t - st.dstTick) * st.scale + st.dstTick;
}

bool spasteValidDuration(const Fraction& f)
{
    return TDuration::isValid(f);
}

// Deletes a beam that no chord-rest took and clears the pointer; called before a new beam replaces
// it, after each staff and on failure.
void spasteDropBeam(StaffPasteState& st)
{
    if (st.pendingBeam) {
        LOGD() << "The read beam was not used";
        delete st.pendingBeam;
        st.pendingBeam = nullptr;
    }
}

// Reads one chord, rest or measure repeat and hands it to the score at its scaled tick; a failure
// sets st.failed, which stops the staff loop and makes pasteStaff return false.
void spasteChordRest(StaffPasteState& st, const AsciiStringView& tag, XmlReader& e, ReadContext& ctx, staff_idx_t dstStaffIdx)
{
    Score* score = st.score;
    // Created under the root's dummy so it can be read before it has a place; anything that is not
    // a chord-rest is dropped with its XML.
    EngravingItem* item = Factory::createItemByName(tag, score->rootItem()->dummy(), true);
    if (!item || !item->isChordRest()) {
        delete item;
        e.skipCurrentElement();
        return;
    }
    ChordRest* cr = static_cast<ChordRest*>(item);
    cr->setTrack(ctx.track());
    TRead::readItem(cr, e, ctx);
    cr->setSelected(false);

    // Taken after reading but before incTick, so it is the start of this item, not of the next
    // one.
    const Fraction p = spastePasteTick(st, ctx);
    Measure* mp = score->tick2measure(p);
    // Pasted music replaces a measure repeat on the destination staff.
    if (mp && mp->isMeasureRepeatGroup(dstStaffIdx)) {
        if (MeasureRepeat* mr = mp->measureRepeatElement(dstStaffIdx)) {
            score->undoRemoveElement(mr);
        }
    }
    // A pending beam takes every chord-rest up to and including the next non-grace one, after
    // which it is no longer pending.
    if (st.pendingBeam) {
        st.pendingBeam->add(cr);
    }
    // Grace chords take no time and wait in order until the next chord takes them; graces before a
    // rest stay waiting.
    if (cr->isGrace()) {
        st.graces.push_back(static_cast<Chord*>(cr));
        st.pendingBeam = nullptr;
        return;
    }
    if (st.pendingTuplet) {
        cr->readAddTuplet(st.pendingTuplet);
    }
    // Advanced by the unscaled actual length, keeping the reader in clipboard time.
    ctx.incTick(cr->actualTicksAt(p));

    // Any scaled length that is not a valid duration fails the whole paste; the chord-rest is
    // deleted, and lyric lengths follow the same scale.
    if (st.scaled) {
        const Fraction n = cr->ticks() * st.scale;
        if (!spasteValidDuration(n)) {
            LOGD() << "Can\'t paste: invalid duration " << n.toString();
            st.failed = true;
            delete cr;
            return;
        }
        cr->setTicks(n);
        cr->setDurationType(cr->durationType().ticks() * st.scale);
        for (Lyrics* l : cr->lyrics()) {
            l->setTicks(l->ticks() * st.scale);
        }
    }

    if (cr->isChord()) {
        Chord* chord = static_cast<Chord*>(cr);
        // The first chord of a two-chord tremolo carries it; it is held until the next chord,
        // which becomes its second chord.
        if (TremoloTwoChord* tt = chord->tremoloTwoChord()) {
            tt->setChord1(chord);
            chord->setTremoloTwoChord(tt, true);
            st.pendingTremolo = tt;
        } else if (st.pendingTremolo) {
            st.pendingTremolo->setChord2(chord);
            chord->setTremoloTwoChord(st.pendingTremolo, true);
            TremoloTwoChord* tt2 = st.pendingTremolo;
            st.pendingTremolo = nullptr;
            if (st.scaled) {
                // The tremolo's own duration type is scaled with the second chord, and must also
                // be a valid duration.
                const Fraction d = tt2->durationType().ticks() * st.scale;
                if (!spasteValidDuration(d)) {
                    LOGD() << "Can\'t paste: invalid duration " << d.toString();
                    st.failed = true;
                    return;
                }
                tt2->setDurationType(TDuration(d));
            }
            // A tremolo whose second chord would run past its measure's end is refused with an
            // error, not split.
            Measure* m = score->tick2measure(p);
            if (m && p + chord->actualTicksAt(p) > m->endTick()) {
                Quenor::_error = TsError::DEST_TREMOLO;
                Quenor::_errorIsWarning = false;
                st.failed = true;
                return;
            }
        }
        // Graces are numbered in reading order; a staff move pointing outside the score is
        // dropped, and each grace is transposed for the main chord's tick.
        size_t idx = 0;
        for (Chord* g : st.graces) {
            g->setGraceIndex(idx++);
            const int target = static_cast<int>(g->staffIdx()) + g->staffMove();
            if (target < 0 || static_cast<size_t>(target) >= score->nstaves()) {
                g->setStaffMove(0);
            }
            Transpose::transposeChord(g, p);
            chord->add(g);
        }
        st.graces.clear();
    }

    // q is where this item ends, measured from dstTick in pasted time; reaching the end of the
    // range means its forward ties have no note to go to.
    const Fraction q = (p - st.dstTick) + cr->actualTicksAt(p);
    if (q >= st.tickLen && cr->isChord()) {
        for (Note* n : static_cast<Chord*>(cr)->notes()) {
            if (Tie* tie = n->tieForNonPartial()) {
                n->setTieFor(nullptr);
                delete tie;
            }
        }
    }
    // Example with srcStretch 1/1: tickLen 1, item at 3/4 from dstTick, length 1/2 gives q = 5/4,
    // so r = 1/4 and the item becomes 1/4; tuplet members keep their lengths.
    if (q > st.tickLen) {
        const Fraction r = st.tickLen - (p - st.dstTick);
        if (!cr->tuplet()) {
            cr->setTicks(r * st.srcStretch);
            cr->setDurationType(r * st.srcStretch);
        }
    }
    // The score splits it at bar lines and in tuplets and ties the pieces.
    score->pasteChordRest(cr, p);
    // The beam now belongs to the chord-rests it took, so spasteDropBeam must not delete it.
    st.pendingBeam = nullptr;
}

// Starts a tuplet at the scaled tick and makes it the innermost open one; chord-rests read until
// its endTuplet join it.
void spasteTuplet(StaffPasteState& st, XmlReader& e, ReadContext& ctx)
{
    const Fraction p = spastePasteTick(st, ctx);
    Measure* m = st.score->tick2measure(p);
    if (!m) {
        LOGD() << "no measure for a pasted tuplet at tick " << p.toString();
        e.skipCurrentElement();
        return;
    }
    Tuplet* tuplet = Factory::createTuplet(m);
    tuplet->setTrack(ctx.track());
    TRead::read(tuplet, e, ctx);
    if (st.scaled) {
        const Fraction n = tuplet->ticks() * st.scale;
        if (!spasteValidDuration(n)) {
            LOGD() << "Can\'t paste: invalid duration " << n.toString();
            delete tuplet;
            st.failed = true;
            return;
        }
        tuplet->setTicks(n);
        tuplet->setBaseLen(TDuration(tuplet->baseLen().fraction() * st.scale));
    }
    // Parent and tick are set after reading so the destination position wins over anything stored
    // with the tuplet.
    tuplet->setParent(m);
    tuplet->setTick(p);
    tuplet->setTuplet(st.pendingTuplet);
    // Refused when it would cross the bar line. Example: measure at 0 of length 1, tuplet at 3/4
    // with actual length 1/2 gives 5/4 > 1; an enclosing tuplet left empty is deleted too.
    if ((tuplet->tick() - m->tick()) + tuplet->actualTicks() > m->ticks()) {
        delete tuplet;
        if (st.pendingTuplet && st.pendingTuplet->elements().empty()) {
            delete st.pendingTuplet;
            st.pendingTuplet = nullptr;
        }
        Quenor::_error = TsError::TUPLET_CROSSES_BAR;
        Quenor::_errorIsWarning = false;
        st.failed = true;
        return;
    }
    if (st.pendingTuplet) {
        tuplet->readAddTuplet(st.pendingTuplet);
    }
    st.pendingTuplet = tuplet;
}

// Closes the innermost tuplet and reopens its enclosing one; an empty tuplet is taken out of its
// parent and deleted, a filled one has its elements sorted.
void spasteEndTuplet(StaffPasteState& st, XmlReader& e)
{
    if (!st.pendingTuplet) {
        LOGD() << "Score::pasteStaff: encountered <endTuplet/> when no tuplet was started";
        e.skipCurrentElement();
        return;
    }
    Tuplet* t = st.pendingTuplet;
    Tuplet* outer = t->tuplet();
    if (t->elements().empty()) {
        LOGD() << "Score::pasteStaff: ended tuplet is empty";
        if (outer) {
            outer->remove(t);
        }
        delete t;
    } else {
        t->sortElements();
    }
    e.skipCurrentElement();
    st.pendingTuplet = outer;
}

// Puts a chord symbol on the chord-rest segment at the scaled tick, replacing symbols already
// there on the same track.
void spasteHarmony(StaffPasteState& st, XmlReader& e, ReadContext& ctx)
{
    const Fraction p = spastePasteTick(st, ctx);
    Measure* m = st.score->tick2measure(p);
    if (!m) {
        e.skipCurrentElement();
        return;
    }
    Segment* s = m->undoGetSegment(SegmentType::ChordRest, p);
    Harmony* h = Factory::createHarmony(s);
    const track_idx_t track = ctx.track();
    h->setTrack(track);
    TRead::read(h, e, ctx);
    // Set again after reading, so the symbol stays on the reader's track whatever the read did.
    h->setTrack(track);
    // Chord symbols are stored at concert pitch: shown transposed, they follow the staff.
    if (!st.score->style().value(Sid::concertPitch).value<bool>()) {
        if (const Staff* staff = st.score->staff(track / kVoices)) {
            Interval interval = staff->transpose(p);
            if (!interval.isZero()) {
                interval.flip();
                Transpose::undoTransposeHarmony(st.score, h, interval, true);
            }
        }
    }
    // Runs before the new symbol is added, so only older symbols, other than earlier pasted ones,
    // are removed.
    for (EngravingItem* a : s->findAnnotations(ElementType::HARMONY, track, track)) {
        if (std::find(st.pastedHarmonies.begin(), st.pastedHarmonies.end(), a) == st.pastedHarmonies.end()) {
            st.score->undoRemoveElement(a);
        }
    }
    h->setParent(s);
    st.score->undoAddElement(h);
    st.pastedHarmonies.push_back(h);
}

// Places one text-like item or marking on a chord-rest or time-tick segment at the scaled tick.
void spasteAnnotation(StaffPasteState& st, const AsciiStringView& tag, XmlReader& e, ReadContext& ctx)
{
    EngravingItem* el = Factory::createItemByName(tag, st.score->rootItem()->dummy(), true);
    if (!el) {
        e.skipCurrentElement();
        return;
    }
    const track_idx_t track = ctx.track();
    el->setTrack(track);
    if (el->type() == ElementType::FERMATA) {
        // Odd tracks get fermatas below, even tracks above; set before the item's own data is
        // read.
        el->setPlacement(track & 1 ? PlacementV::BELOW : PlacementV::ABOVE);
    }
    TRead::readItem(el, e, ctx);
    const Fraction p = spastePasteTick(st, ctx);
    Measure* m = st.score->tick2measure(p);
    if (!m) {
        LOGD() << "no measure for a pasted " << tag.ascii() << " at tick " << p.toString();
        delete el;
        return;
    }
    // Annotations go where a time tick may be, fret diagrams on chord-rest segments; format 4.10
    // puts fret diagrams on time ticks too, 4.00 knows chord-rest segments only.
    const bool chordRestOnly = ctx.isFormat400() || (tag == "FretDiagram" && !ctx.linksByLocation());
    // Whichever segment is chosen, it is created through the undo stack when missing.
    Segment* seg = chordRestOnly ? m->undoGetSegment(SegmentType::ChordRest, p) : m->undoGetChordRestOrTimeTickSegment(p);
    el->setParent(seg);
    el->setTrack((track / kVoices) * kVoices + (track % kVoices));
    st.score->undoAddElement(el);
}

// Places a clef or a breath at the scaled tick, replacing the one already on that track in the
// segment.
void spasteClefOrBreath(StaffPasteState& st, bool clef, XmlReader& e, ReadContext& ctx)
{
    const Fraction p = spastePasteTick(st, ctx);
    Measure* m = st.score->tick2measure(p);
    // Example: a clef at the start of measure 5 goes into measure 4's segment; a clef at tick 0
    // stays in the first measure, while a breath at tick 0 moves only when a measure comes before.
    if (m && m->tick() == p && (!clef || m->tick() != Fraction(0, 1))) {
        // At a bar line the item belongs to the end of the measure before.
        if (Measure* prev = m->prevMeasure()) {
            m = prev;
        }
    }
    if (!m) {
        e.skipCurrentElement();
        return;
    }
    const track_idx_t track = ctx.track();
    Segment* seg = m->undoGetSegment(clef ? SegmentType::Clef : SegmentType::Breath, p);
    EngravingItem* item = nullptr;
    if (clef) {
        Clef* c = Factory::createClef(seg);
        TRead::read(c, e, ctx);
        c->setTrack(track);
        item = c;
    } else {
        Breath* b = Factory::createBreath(seg);
        b->setTrack(track);
        b->setPlacement(track & 1 ? PlacementV::BELOW : PlacementV::ABOVE);
        TRead::read(b, e, ctx);
        item = b;
    }
    item->setParent(seg);
    if (EngravingItem* old = seg->element(track)) {
        st.score->undoRemoveElement(old);
    }
    st.score->undoAddElement(item);
}

// Reads the children of one "Staff"; false ends the staff loop.
void spasteStaffChildren(StaffPasteState& st, XmlReader& e, ReadContext& ctx, staff_idx_t d)
{
    // Gap offsets per voice; reset to 0/0 at each voiceOffset tag, then set only for the voice ids
    // given.
    Fraction voiceOffsets[kVoices];
    for (Fraction& f : voiceOffsets) {
        f = Fraction(0, 0);
    }

    // Stops on a failure or when a helper ended the paste; st.pasted is set for any child, even
    // one that is skipped.
    while (!st.failed && e.readNextStartElement()) {
        if (st.done) {
            break;
        }
        st.pasted = true;
        const AsciiStringView tag(e.name());
        if (tag == "Chord" || tag == "Rest" || tag == "MeasureRepeat") {
            spasteChordRest(st, tag, e, ctx, d);
        } else if (tag == "Tuplet") {
            spasteTuplet(st, e, ctx);
        } else if (tag == "endTuplet") {
            spasteEndTuplet(st, e);
        } else if (tag == "Spanner") {
            // Spanners are placed by the reader; the flag lets pasteStaff rescale the new ones
            // afterwards.
            TRead::readSpanner(e, ctx, st.score, ctx.track());
            st.spannerRead = true;
        } else if (tag == "Harmony") {
            spasteHarmony(st, e, ctx);
        } else if (tag == "location") {
            Location loc = Location::relativeFromHere();
            TRead::read(&loc, e, ctx);
            ctx.setLocation(loc);
        } else if (tag == "voiceOffset") {
            for (Fraction& f : voiceOffsets) {
                f = Fraction(0, 0);
            }
            while (e.readNextStartElement()) {
                if (e.name() != "voice") {
                    e.unknown();
                    continue;
                }
                // A voice with no id reads -1 and is ignored like any id outside 0 to kVoices-1.
                const int voiceId = e.intAttribute("id", -1);
                const int ticks = e.readInt();
                // Offsets of voices outside the four are not a place for music.
                if (voiceId >= 0 && voiceId < static_cast<int>(kVoices)) {
                    voiceOffsets[voiceId] = Fraction::fromTicks(ticks) * st.srcStretch;
                }
            }
            // Clears the destination for the whole pasted length; if no gap can be made this staff
            // and every later one are skipped, but the paste does not fail.
            if (!st.score->makeGap1(st.dstTick, d, st.tickLen * st.srcStretch, voiceOffsets)) {
                LOGD() << "cannot make gap in staff " << d << " at tick " << st.dstTick.ticks();
                st.done = true;
                return;
            }
        } else if (tag == "transposeDiatonic") {
            ctx.setTransposeDiatonic(static_cast<int8_t>(e.readInt()));
        } else if (tag == "transposeChromatic") {
            ctx.setTransposeChromatic(static_cast<int8_t>(e.readInt()));
        } else if (tag == "Dynamic" || tag == "Expression" || tag == "Symbol" || tag == "FretDiagram" || tag == "TremoloBar"
                   || tag == "Marker" || tag == "Jump" || tag == "Image" || tag == "Text" || tag == "StaffText"
                   || tag == "PlayTechAnnotation" || ((tag == "Capo" || tag == "StringTunings") && !ctx.isFormat400())
                   || tag == "TempoText"
                   || tag == "FiguredBass" || tag == "Sticking" || tag == "Fermata" || tag == "HarpPedalDiagram") {
            spasteAnnotation(st, tag, e, ctx);
        } else if (tag == "Clef") {
            spasteClefOrBreath(st, true, e, ctx);
        } else if (tag == "Breath") {
            spasteClefOrBreath(st, false, e, ctx);
        } else if (tag == "Beam") {
            // The beam is read under the dummy system and then detached; it waits in pendingBeam
            // for the next chord-rest, replacing an unused one.
            Beam* beam = Factory::createBeam(st.score->rootItem()->dummy()->system());
            beam->setTrack(ctx.track());
            TRead::read(beam, e, ctx);
            beam->resetExplicitParent();
            spasteDropBeam(st);
            st.pendingBeam = beam;
        } else if (tag == "BarLine") {
            // Destination measures keep their own bar lines.
            e.skipCurrentElement();
        } else {
            LOGD("PasteStaff: element %s not handled", tag.ascii());
            e.skipCurrentElement();
        }
    }
}
}

// Makes a read context for the destination score, owned for the length of the paste.
bool Read460::pasteStaff(XmlReader& e, Segment* dst, size_t dstStaff, Fraction scale)
{
    if (!dst || !dst->score()) {
        return false;
    }
    const std::unique_ptr<ReadContext> ctx = makeContext(dst->score());
    return pasteStaff(e, dst, dstStaff, scale, *ctx);
}

// Reads each StaffList, checks time stretches, pastes every staff through spasteStaffChildren,
// then rescales new spanners, reconnects ties and sets layout, selection and view. False comes
// only from missing input, an invalid scaled length, a stretch mismatch or a helper's failure.
bool Read460::pasteStaff(XmlReader& e, Segment* dst, size_t dstStaff, Fraction scale, ReadContext& ctx)
{
    if (!dst || !dst->score()) {
        return false;
    }
    StaffPasteState st;
    st.score = dst->score();
    st.dstTick = dst->tick();
    st.scale = scale;
    st.scaled = scale.numerator() != scale.denominator();

    // Paste mode is set before any reading, so the item readers read with it.
    ctx.setPasteMode(true);

    staff_idx_t staves = 0;
    while (e.readNextStartElement()) {
        if (st.done) {
            break;
        }
        if (e.name() != "StaffList") {
            e.unknown();
            break;
        }
        const String version = e.attribute("version", u"NONE");
        // Outside test mode any other version ends the paste without an error, still returning
        // true.
        if (!Quenor::testMode && version != u"4.70") {
            LOGD() << "pasteStaff: bad version";
            break;
        }
        const Fraction tickStart = Fraction::fromString(e.attribute("tick"));
        const Fraction len = Fraction::fromString(e.attribute("len"));
        if (ctx.linksByLocation()) {
            // Staff lists of the older formats carry no source time stretch: it is always 1/1.
            st.srcStretch = Fraction(1, 1);
        } else {
            const String stretchText = e.attribute("timeStretch");
            st.srcStretch = stretchText.empty() ? Fraction(1, 1) : Fraction::fromString(stretchText);
        }
        const int srcStaff = e.intAttribute("staff", 0);
        // A negative staff count reads as 0, which ends the paste like an empty length.
        staves = static_cast<staff_idx_t>(std::max(0, e.intAttribute("staves", 0)));
        st.tickLen = len * scale;
        if (st.tickLen.numerator() == 0 || staves == 0) {
            break;
        }
        if (st.scaled && !spasteValidDuration(st.tickLen * st.srcStretch)) {
            const Fraction f = st.tickLen * st.srcStretch;
            LOGD() << "Can\'t paste: invalid duration " << f.toString();
            return false;
        }
        // Spanners already inside the range are recorded so that only spanners created by this
        // paste are rescaled.
        const Fraction endTick = st.dstTick + len;
        std::vector<Spanner*> before;
        for (const auto& i : st.score->spannerMap().findContained(st.dstTick.ticks(), endTick.ticks())) {
            before.push_back(i.value);
        }

        // The offset moves clipboard ticks, which begin at tickStart, to dstTick; scaling is
        // applied separately by spastePasteTick.
        ctx.setTickOffset(st.dstTick - tickStart);
        ctx.setTick(Fraction(0, 1));
        // Example: source staff 2 pasted onto staff 0 gives -2*kVoices, so staff id 2 lands on
        // tracks from 0.
        const int trackOffset = static_cast<int>(kVoices) * (static_cast<int>(dstStaff) - srcStaff);
        ctx.setTrackOffset(trackOffset);
        st.spannerRead = false;

        while (e.readNextStartElement()) {
            if (st.done) {
                break;
            }
            if (e.name() != "Staff") {
                e.unknown();
                break;
            }
            // Transposition read for one staff must not carry over to the next.
            ctx.setTransposeDiatonic(0);
            ctx.setTransposeChromatic(0);
            const int id = e.intAttribute("id", 0);
            ctx.setTrack(static_cast<size_t>(id) * kVoices);
            ctx.setTrackOffset(trackOffset);
            // The destination staff keeps the clipboard's spacing between staves; a staff beyond
            // the score ends the paste.
            const int dSigned = id + static_cast<int>(dstStaff) - srcStaff;
            if (dSigned < 0 || static_cast<size_t>(dSigned) >= st.score->nstaves()) {
                LOGD() << "paste beyond staves";
                st.done = true;
                break;
            }
            const staff_idx_t d = static_cast<staff_idx_t>(dSigned);
            if (dst->isInsideTupletOnStaff(d)) {
                st.done = true;
                break;
            }
            const Staff* staff = st.score->staff(d);
            // Every destination measure up to endTick must have the source stretch; the ratios are
            // compared by cross-multiplying, so 2/4 matches 1/2.
            for (Measure* m = dst->measure(); m && m->tick() < endTick; m = m->nextMeasure()) {
                const Fraction dstStretch = staff->timeStretch(m->tick());
                if (st.srcStretch.numerator() * dstStretch.denominator() != dstStretch.numerator() * st.srcStretch.denominator()) {
                    LOGD() << "Can't paste due to different time stretch ratios (src time stretch: " << st.srcStretch.toString()
                           << ", dst time stretch: " << dstStretch.toString() << ")";
                    Quenor::_error = TsError::DEST_LOCAL_TIME_SIGNATURE;
                    Quenor::_errorIsWarning = false;
                    return false;
                }
            }

            spasteStaffChildren(st, e, ctx, d);
            if (st.failed) {
                spasteDropBeam(st);
                return false;
            }
            // Connectors such as ties read with this staff are resolved before the next staff is
            // read.
            ctx.checkConnectors();
            spasteDropBeam(st);
            // A tuplet never closed is dropped if it is empty, otherwise left with its elements.
            if (st.pendingTuplet) {
                LOGD() << "<endTuplet/> not found";
                if (st.pendingTuplet->elements().empty()) {
                    if (Tuplet* outer = st.pendingTuplet->tuplet()) {
                        outer->remove(st.pendingTuplet);
                    }
                    delete st.pendingTuplet;
                }
                st.pendingTuplet = nullptr;
            }
            if (st.done) {
                break;
            }
        }

        // New spanners on the pasted staves that hang on segments or measures are moved and
        // stretched around dstTick. Example: scale 1/2, dstTick 4, spanner at 6 of length 2
        // becomes 5 of length 1.
        if (st.scaled && st.spannerRead) {
            for (const auto& i : st.score->spannerMap().findContained(st.dstTick.ticks(), endTick.ticks())) {
                Spanner* sp = i.value;
                if (std::find(before.begin(), before.end(), sp) != before.end()) {
                    continue;
                }
                if (sp->staffIdx() < dstStaff || sp->staffIdx() >= dstStaff + staves) {
                    continue;
                }
                if (sp->anchor() != Spanner::Anchor::SEGMENT && sp->anchor() != Spanner::Anchor::MEASURE) {
                    continue;
                }
                sp->undoChangeProperty(Pid::TICK, (sp->tick() - st.dstTick) * scale + st.dstTick);
                sp->undoChangeProperty(Pid::TICKS, sp->ticks() * scale);
            }
        }
    }

    // Grace chords still waiting for a chord have nowhere to go.
    for (Chord* g : st.graces) {
        delete g;
    }
    st.graces.clear();

    // Ties are connected in every score of the list, since a paste can reach linked scores.
    for (Score* s : st.score->scoreList()) {
        s->connectTies(false);
        // Stale tie jump points stay in the older formats: they only connect the ties.
        if (!ctx.linksByLocation()) {
            s->undoRemoveStaleTieJumpPoints(false);
        }
    }
    if (!ctx.linksByLocation()) {
        connectDashLines(st.score);
    }

    // Only when something was read: relayout, measure checks, range selection and view position
    // for the pasted area.
    if (st.pasted) {
        const staff_idx_t endStaff = std::min(dstStaff + staves, st.score->nstaves());
        const Fraction endPaste = st.dstTick + st.tickLen;
        if (st.score->cmdState().updateMode() == UpdateMode::Layout) {
            st.score->setLayout(st.dstTick, endPaste, dstStaff, endStaff, dst);
        }
        Measure* last = st.score->tick2measure(endPaste);
        for (staff_idx_t staffIdx = dstStaff; staffIdx < endStaff; ++staffIdx) {
            // Each pasted staff is checked from the first pasted measure up to and including the
            // measure at endPaste, or to the last measure when there is none.
            for (Measure* m = st.score->tick2measure(st.dstTick); m; m = m->nextMeasure()) {
                m->checkMeasure(staffIdx, true);
                if (m == last) {
                    break;
                }
            }
        }
        st.score->selection().setRangeTicks(st.dstTick, endPaste, dstStaff, endStaff);
        // The views show the first pasted item (or the first one just below the pasted staves).
        const EngravingItem* shown = nullptr;
        // The search ends one segment past endPaste, so the first segment after the paste can be
        // shown.
        Segment* after = st.score->tick2segmentMM(endPaste);
        after = after ? after->next1MM() : nullptr;
        for (Segment* s = st.score->tick2segmentMM(st.dstTick); s && s != after && !shown; s = s->next1MM()) {
            for (track_idx_t t = dstStaff * kVoices; t <= endStaff * kVoices + 3 && !shown; ++t) {
                shown = s->element(t);
            }
        }
        for (TessivaView* view : st.score->getViewers()) {
            view->adjustCanvasPosition(shown, -1);
        }
        if (st.score->selection().state() != SelState::RANGE) {
            st.score->selection().setState(SelState::RANGE);
        }
    }
    return true;
}
}
