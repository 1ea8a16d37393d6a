#include "measureread.h"

#include <vector>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/anchors.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/image.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/typesconv.h"

#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/part.h"
#include "engraving/style/style.h"
#include "engraving/rw/read400/measureread.h"
#include "engraving/rw/read400/readcontext.h"

#include "readcontext.h"
#include "tread.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Segment "no" style indices in the file are bounded like the other untrusted counts.
constexpr int kMrMaxVoicesPerStaff = 4;


// A spacer of the slot of its type on the staff; the first one of a slot is created.
void mrReadSpacer(Measure* measure, XmlReader& e, int staffIdx, SpacerType type)
{
    MStaff* ms = measure->mstaff(size_t(staffIdx));
    Spacer* spacer = nullptr;
    if (ms) {
        spacer = type == SpacerType::UP ? ms->vspacerUp() : ms->vspacerDown();
    }
    if (!spacer) {
        spacer = Factory::createSpacer(measure);
        spacer->setSpacerType(type);
        spacer->setTrack(size_t(staffIdx) * kVoices);
        measure->add(spacer);
        spacer = type == SpacerType::UP ? measure->vspacerUp(size_t(staffIdx)) : measure->vspacerDown(size_t(staffIdx));
    }
    const double gap = e.readDouble();
    if (spacer) {
        spacer->setGap(Spatium(gap));
    }
}

// Removes an empty tuplet from its enclosing one and deletes it.
// An annotation read from its element straight into the segment that holds it; an unknown
// element name is skipped whole.
void mrReadIntoSegment(const AsciiStringView& tag, Segment* segment, XmlReader& e, ReadContext& ctx)
{
    EngravingItem* item = Factory::createItemByName(tag, segment);
    if (!item) {
        e.unknown();
        return;
    }
    item->setTrack(ctx.track());
    TRead::readItem(item, e, ctx);
    item->setParent(segment);
    segment->add(item);
}

void mrDeleteTuplet(Tuplet* t, ReadContext& ctx)
{
    if (Tuplet* outer = t->tuplet()) {
        outer->remove(t);
    }
    ctx.forgetLinksOf(t);
    delete t;
}

void mrDropConnectorsOf(const Chord* chord, ReadContext& ctx)
{
    ctx.dropPendingConnectorsOf(chord);
    for (const Note* n : chord->notes()) {
        ctx.dropPendingConnectorsOf(n);
    }
    for (const Chord* gc : chord->graceNotes()) {
        mrDropConnectorsOf(gc, ctx);
    }
}

// A tuplet without a ratio or a length of its own cannot be drawn or played as one, and gap
// rests would be laid over its members: the members stay, outside it.
void mrCloseTuplet(Tuplet* t, ReadContext& ctx)
{
    if (t->elements().empty()) {
        LOGD() << "Measure:read: empty tuplet in measure index=" << ctx.currentMeasureIndex()
               << ", input file corrupted?";
        mrDeleteTuplet(t, ctx);
        return;
    }
    const Fraction r = t->ratio();
    if (r.numerator() > 0 && r.denominator() > 0 && t->ticks() > Fraction(0, 1)) {
        return;
    }
    LOGW() << "tuplet " << r.numerator() << ":" << r.denominator() << " of length " << t->ticks().toString()
           << " at " << t->tick().toString() << ": its notes are kept without it";
    Tuplet* outer = t->tuplet();
    const std::vector<DurationElement*> members = t->elements();
    for (DurationElement* de : members) {
        t->remove(de);
        de->setTuplet(nullptr);
        if (outer) {
            outer->add(de);
        }
    }
    mrDeleteTuplet(t, ctx);
}

// A chord the read does not keep: the ties and lines it (a note or a grace chord of it) starts
// or ends go with it, else a save would write one end of them and the next read drop it.
void mrDropChord(Chord* chord, ReadContext& ctx)
{
    mrDropConnectorsOf(chord, ctx);
    ctx.forgetLinksOf(chord);
    delete chord;
}

// One voice holds one chord or rest at a time: a second one at the same place would take the
// first one's place in the segment and leave it written nowhere.
bool mrPlaceTaken(const Measure* measure, const Fraction& tick, track_idx_t track)
{
    const Segment* s = measure->findSegment(SegmentType::ChordRest, tick);
    return s && s->element(track);
}
}

void MeasureRead::readMeasure(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx)
{
    ON_ASSERT_FAILED(ctx.isSameScore(measure)) {
        e.skipCurrentElement();
        return;
    }
    ctx.setTrack(size_t(staffIdx) * kVoices);
    ctx.setCurrentMeasure(measure);

    // A measure made before this staff's part was read has no record for it yet; the measure
    // keeps the ones made here.
    measure->createStaves(size_t(staffIdx));
    // Its segments were made with room for the staves then known; without room for this one,
    // the items read into them here (a signature, the first chord) would be dropped.
    for (Segment* s = measure->first(); s; s = s->next()) {
        for (size_t n = s->elist().size() / kVoices; n <= size_t(staffIdx); ++n) {
            s->insertStaff(n);
        }
    }

    bool irregular = false;
    if (e.hasAttribute("len")) {
        const String lenText = e.attribute("len");
        bool ok = false;
        const Fraction text = Fraction::fromString(lenText, &ok);
        // A length below 1/128 (a zero or negative numerator included), with a denominator
        // that is not positive, or too long for the score's positions cannot be laid out.
        const std::optional<Fraction> checked = ok ? rw::measureLengthFromFile(text.numerator(), text.denominator())
                                                   : std::nullopt;
        if (!checked) {
            rw::raiseInvalidMeasureLength(e, lenText);
            return;
        }
        const Fraction len = *checked;
        measure->setTicks(len);
        irregular = true;
        if (ctx.isFormat400()) {
            read400::MeasureRead::addIrregularLength(measure, len, static_cast<read400::ReadContext&>(ctx));
        }
    }
    const bool v400 = ctx.isFormat400();

    size_t voiceTrack = size_t(staffIdx) * kVoices;
    const size_t endTrack = voiceTrack + kMrMaxVoicesPerStaff;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "voice") {
            if (voiceTrack >= endTrack) {
                // A staff holds four voices; more would land on the next staff's tracks.
                LOGD() << "voice beyond the fourth of staff " << staffIdx << " skipped";
                e.skipCurrentElement();
                continue;
            }
            ctx.setTrack(voiceTrack++);
            ctx.setTick(measure->tick());
            readVoice(measure, e, ctx, staffIdx, irregular);
        } else if (tag == "Marker" || tag == "Jump") {
            EngravingItem* item = Factory::createItemByName(tag, measure);
            if (!item) {
                e.unknown();
                continue;
            }
            item->setTrack(ctx.track());
            TRead::readItem(item, e, ctx);
            measure->add(item);
        } else if (tag == "stretch" && v400 && ctx.tvxVersion() <= 399) {
            e.skipCurrentElement();
        } else if (tag == "stretch") {
            const double val = e.readDouble();
            measure->setUserStretch(std::max(0.0, val));
        } else if (tag == "noOffset") {
            measure->setNoOffset(e.readInt());
        } else if (tag == "measureNumberMode") {
            measure->setMeasureNumberMode(rw::enumFromFile(e.readInt(), MeasureNumberMode::AUTO, MeasureNumberMode::HIDE,
                                                           MeasureNumberMode::AUTO, "measure number mode"));
        } else if (tag == "startRepeat") {
            measure->setRepeatStart(true);
            e.readNext();
        } else if (tag == "endRepeat") {
            measure->setRepeatCount(e.readInt());
            measure->setRepeatEnd(true);
        } else if (tag == "irregular") {
            measure->setIrregular(e.readInt() != 0);
        } else if (tag == "breakMultiMeasureRest") {
            measure->setBreakMultiMeasureRest(e.readInt() != 0);
        } else if (tag == "vspacer" || tag == "vspacerDown") {
            mrReadSpacer(measure, e, staffIdx, SpacerType::DOWN);
        } else if (tag == "vspacerFixed") {
            mrReadSpacer(measure, e, staffIdx, SpacerType::FIXED);
        } else if (tag == "vspacerUp") {
            mrReadSpacer(measure, e, staffIdx, SpacerType::UP);
        } else if (tag == "visible") {
            measure->setStaffVisible(size_t(staffIdx), e.readInt() != 0);
        } else if (tag == "stemless" || (v400 && tag == "slashStyle")) {
            measure->setStaffStemless(size_t(staffIdx), e.readInt() != 0);
        } else if (tag == "hideIfEmpty" && !v400) {
            measure->setHideStaffIfEmpty(size_t(staffIdx), TConv::fromXml(e.readAsciiText(), AutoOnOff::AUTO));
        } else if (tag == "measureRepeatCount") {
            measure->setMeasureRepeatCount(e.readInt(), size_t(staffIdx));
        } else if (tag == "SystemDivider") {
            SystemDivider* sd = new SystemDivider(ctx.dummy()->system());
            TRead::read(sd, e, ctx);
            measure->add(sd);
        } else if (tag == "multiMeasureRest") {
            MeasureBase* last = ctx.lastMeasure();
            if (!last && ctx.linksByLocation()) {
                // A multi-measure rest needs the measure it stands for before it.
                LOGD() << "multi-measure rest before any measure: ignored";
                e.skipCurrentElement();
                continue;
            }
            measure->setMMRestCount(e.readInt());
            const Fraction t = last ? last->tick() : measure->tick();
            measure->setTick(t);
            ctx.setTick(t);
        } else if (tag == "MeasureNumber") {
            MeasureNumber* no = new MeasureNumber(measure);
            TRead::read(no, e, ctx);
            no->setTrack(ctx.track());
            measure->add(no);
        } else if (tag == "Image") {
            // A picture placed on the measure itself, written with the measure's staff.
            TRead::readImageOn(measure, e, ctx);
        } else if (tag == "MMRestRange") {
            MMRestRange* range = new MMRestRange(measure);
            TRead::read(range, e, ctx);
            range->setTrack(ctx.track());
            measure->add(range);
        } else if (!TRead::readProperties(static_cast<MeasureBase*>(measure), e, ctx)) {
            e.unknown();
        }
    }

    ctx.checkConnectors();
    if (measure->isMMRest()) {
        if (MeasureBase* last = ctx.lastMeasure()) {
            ctx.setTick(last->tick() + last->ticks());
        }
    }
    ctx.setCurrentMeasure(nullptr);
    measure->connectTremolo();
}

namespace {
// What the tags of one voice pass on to each other while it is read.
struct MrVoiceState {
    Measure* measure = nullptr;
    int staffIdx = 0;
    bool irregular = false;
    Segment* segment = nullptr;
    std::vector<Chord*> graceNotes;
    Beam* startingBeam = nullptr;
    Tuplet* tuplet = nullptr;
    Fermata* fermata = nullptr;
    Staff* staff = nullptr;
    Fraction timeStretch = Fraction(1, 1);
    compat::DummyElement* dummy = nullptr;
    bool v400 = false;
    // Files before 4.50 had no courtesy flag: a signature's place in the measure told.
    bool oldCourtesyByPlace = false;
    // Time-tick segments came with 4.60; older texts and items always stand on a chord or rest.
    bool timeTicks = false;

    // Adds the pending fermata to the segment and clears it.
    void placeFermata(Segment* s, ReadContext& ctx)
    {
        if (fermata && s) {
            fermata->setTrack(ctx.track());
            fermata->setParent(s);
            s->add(fermata);
            fermata = nullptr;
        }
    }
};

// A location moves the read position; in the current format a time tick there gets its anchor.
void mrReadVoiceLocation(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Location loc = Location::relativeFromHere();
    TRead::read(&loc, e, ctx);
    // Checked before the move: a position far off is refused, not reached.
    const Fraction move = loc.frac();
    if (move.denominator() <= 0 || !rw::checkReadVoicePosition(e, st.measure, ctx.tick() + move)) {
        if (!e.isError()) {
            rw::raiseInvalidTick(e, move.ticks());
        }
        return;
    }
    // A move to a staff or voice the score does not have is not followed: the music after it
    // would go on a track that no staff holds.
    if (ctx.track() != nidx && (loc.staff() != 0 || loc.voice() != 0)) {
        const int64_t to = int64_t(ctx.track()) + int64_t(loc.staff()) * kVoices + loc.voice();
        const size_t tracks = st.measure->score()->ntracks();
        if (to < 0 || to >= int64_t(tracks)) {
            LOGW() << "location to track " << to << " of a score of " << tracks << " tracks: the move is skipped";
            return;
        }
    }
    ctx.setLocation(loc);
    if (loc.isTimeTick() && !st.v400) {
        const size_t track = ctx.track();
        EditTimeTickAnchors::createTimeTickAnchor(st.measure, ctx.tick() - st.measure->tick(),
                                                  track == nidx ? nidx : track / kVoices);
    }
}

// A bar line goes to the segment its place in the measure implies; a start repeat after the
// measure's start is dropped. The pending fermata goes with it.
void mrReadVoiceBarLine(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    BarLine* barLine = Factory::createBarLine(st.dummy->segment());
    barLine->setTrack(ctx.track());
    TRead::read(barLine, e, ctx);
    const Fraction t = ctx.tick() - measure->tick();
    SegmentType segType = (t != Fraction(0, 1) || st.segment) ? SegmentType::EndBarLine : SegmentType::BeginBarLine;
    bool dropped = false;
    if (t != Fraction(0, 1) && t != measure->ticks()) {
        segType = SegmentType::BarLine;
    } else if (t != Fraction(0, 1) && barLine->barLineType() == BarLineType::START_REPEAT) {
        dropped = true;
    } else if (t == Fraction(0, 1) && barLine->barLineType() == BarLineType::START_REPEAT) {
        segType = SegmentType::StartRepeatBarLine;
    }
    if (dropped) {
        ctx.forgetLinksOf(barLine);
        delete barLine;
    } else {
        st.segment = measure->getSegmentR(segType, t);
        barLine->setParent(st.segment);
        st.segment->add(barLine);
    }
    st.placeFermata(st.segment, ctx);
}

// A chord joins the starting beam and the open tuplet and takes the grace chords read before it;
// a grace chord waits for its main chord. A chord without notes or length, or on a place another
// chord or rest holds, is dropped.
void mrReadVoiceChord(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    Chord* chord = Factory::createChord(st.dummy->segment());
    chord->setTrack(ctx.track());
    TRead::read(chord, e, ctx);
    if (chord->notes().empty()) {
        // A chord without notes cannot be drawn or played.
        LOGW() << "chord without notes at " << ctx.tick().toString() << ": deleted";
        ctx.dropPendingConnectorsOf(chord);
        ctx.forgetLinksOf(chord);
        delete chord;
        return;
    }
    if (chord->noteType() == NoteType::NORMAL) {
        const Fraction len = chord->actualTicks();
        const bool noLength = len.denominator() == 0 || len <= Fraction(0, 1);
        if (noLength || mrPlaceTaken(measure, ctx.tick(), ctx.track())) {
            LOGW() << (noLength ? "chord without a duration at " : "second chord or rest of a voice at ")
                   << ctx.tick().toString() << ": deleted";
            for (Chord* gc : st.graceNotes) {
                mrDropChord(gc, ctx);
            }
            st.graceNotes.clear();
            mrDropChord(chord, ctx);
            if (!noLength) {
                ctx.incTick(len);
            }
            return;
        }
    }
    if (st.startingBeam) {
        st.startingBeam->add(chord);
    }
    if (chord->noteType() != NoteType::NORMAL) {
        st.graceNotes.push_back(chord);
    } else {
        st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
        chord->setParent(st.segment);
        st.segment->add(chord);
        for (size_t i = 0; i < st.graceNotes.size(); ++i) {
            Chord* gc = st.graceNotes[i];
            gc->setGraceIndex(i);
            chord->add(gc);
        }
        st.graceNotes.clear();
        if (st.tuplet) {
            st.tuplet->add(chord);
        }
        ctx.incTick(chord->actualTicks());
    }
    st.placeFermata(st.segment, ctx);
    st.startingBeam = nullptr;
}

// A rest, or the one rest of a multimeasure rest; a rest on a place already taken is dropped.
void mrReadVoiceRest(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    if (measure->isMMRest()) {
        st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
        MMRest* mmr = Factory::createMMRest(st.segment);
        mmr->setTrack(ctx.track());
        mmr->setParent(st.segment);
        TRead::read(mmr, e, ctx);
        st.segment->add(mmr);
        ctx.incTick(mmr->actualTicks());
        return;
    }
    Rest* rest = Factory::createRest(st.dummy->segment());
    rest->setDurationType(DurationType::V_MEASURE);
    rest->setTicks(measure->timesig() / st.timeStretch);
    rest->setTrack(ctx.track());
    TRead::read(rest, e, ctx);
    if (rest->ticks().denominator() == 0) {
        rest->setTicks(measure->timesig() / st.timeStretch);
    }
    if (mrPlaceTaken(measure, ctx.tick(), ctx.track())) {
        LOGW() << "second chord or rest of a voice at " << ctx.tick().toString() << ": deleted";
        const Fraction len = rest->actualTicks();
        ctx.dropPendingConnectorsOf(rest);
        ctx.forgetLinksOf(rest);
        delete rest;
        if (len.denominator() != 0 && len > Fraction(0, 1)) {
            ctx.incTick(len);
        }
        return;
    }
    if (st.startingBeam) {
        st.startingBeam->add(rest);
    }
    st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
    rest->setParent(st.segment);
    st.segment->add(rest);
    st.placeFermata(st.segment, ctx);
    if (st.tuplet) {
        st.tuplet->add(rest);
    }
    ctx.incTick(rest->actualTicks());
    st.startingBeam = nullptr;
    st.fermata = nullptr;
}

// A measure repeat fills the measure; the measure counts at least one repeat on the staff.
void mrReadVoiceMeasureRepeat(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
    MeasureRepeat* mr = Factory::createMeasureRepeat(st.segment);
    mr->setTrack(ctx.track());
    TRead::read(mr, e, ctx);
    if (mr->numMeasures() == 0) {
        mr->setNumMeasures(1);
    }
    if (measure->measureRepeatCount(size_t(st.staffIdx)) == 0) {
        measure->setMeasureRepeatCount(1, size_t(st.staffIdx));
    }
    mr->setParent(st.segment);
    st.segment->add(mr);
    ctx.incTick(measure->ticks());
}

// A clef goes to the header or clef segment; older files say by its place which one it is and
// where it stands against the bar line.
void mrReadVoiceClef(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    Clef* clef = Factory::createClef(st.dummy->segment());
    clef->setTrack(ctx.track());
    TRead::read(clef, e, ctx);
    clef->setGenerated(false);
    bool header = clef->isHeader();
    if (st.v400 && ctx.tvxVersion() <= 409) {
        const Fraction curTick = ctx.tick();
        header = read400::MeasureRead::isHeaderClef(measure, st.segment, curTick);
        if (curTick != Fraction(0, 1) && curTick == measure->tick() && !header) {
            const MeasureBase* prev = measure->prev();
            const bool prevRepeatEnd = prev && prev->repeatEnd();
            if (!prevRepeatEnd) {
                clef->setClefToBarlinePos(ClefToBarlinePosition(2));
            }
        }
    }
    if (!st.v400 && ctx.linksByLocation() && ctx.tvxVersion() <= 449) {
        // Files before 4.50 put a clef at a measure's start after the bar line, unless
        // it follows an end repeat.
        const Fraction curTick = ctx.tick();
        if (curTick != Fraction(0, 1) && curTick == measure->tick() && !header) {
            const MeasureBase* prev = measure->prev();
            if (!(prev && prev->repeatEnd())) {
                clef->setClefToBarlinePos(ClefToBarlinePosition(2));
            }
        }
    }
    st.segment = measure->getSegment(header ? SegmentType::HeaderClef : SegmentType::Clef, ctx.tick());
    clef->setParent(st.segment);
    st.segment->add(clef);
    clef->setIsHeader(header);
}

// A key signature goes to its own or the courtesy segment; any but a courtesy one sets the staff's key.
void mrReadVoiceKeySig(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    Staff* staff = st.staff;
    KeySig* ks = Factory::createKeySig(st.dummy->segment());
    ks->setTrack(ctx.track());
    TRead::read(ks, e, ctx);
    const Fraction curTick = ctx.tick();
    if (st.v400) {
        // Format 4.00 knows courtesy signatures only by their place at the measure's end.
        const bool courtesy = curTick == measure->endTick();
        if (courtesy) {
            st.segment = measure->getSegment(SegmentType::KeySigCourtesy, curTick);
            rw::addCourtesyKeySig(st.segment, ks, staff, curTick);
            return;
        }
        st.segment = measure->getSegment(SegmentType::KeySig, curTick);
        ks->setParent(st.segment);
        st.segment->add(ks);
        if (staff) {
            staff->setKey(curTick, ks->keySigEvent());
        }
        return;
    }
    // Before 4.50 a key signature at the measure's end was the courtesy one.
    const bool courtesy = st.oldCourtesyByPlace ? curTick == measure->endTick() : ks->isCourtesy();
    if (courtesy) {
        st.segment = measure->getSegment(SegmentType::KeySigCourtesy, curTick);
        rw::addCourtesyKeySig(st.segment, ks, staff, curTick);
        return;
    }
    if (curTick == measure->endTick()) {
        st.segment = measure->getSegment(SegmentType::KeySig, curTick);
        st.segment->setEndOfMeasureChange(true);
        measure->setFlag(ElementFlag::END_OF_MEASURE_CHANGE, true);
    } else {
        st.segment = measure->getSegment(SegmentType::KeySig, curTick);
    }
    ks->setParent(st.segment);
    st.segment->add(ks);
    if (staff) {
        staff->setKey(curTick, ks->keySigEvent());
    }
}

// A time signature goes to its own or the courtesy segment; at the measure's start it sets the
// measure's signature and stretch (and its length unless irregular), later the next measure's.
void mrReadVoiceTimeSig(MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    TimeSig* ts = Factory::createTimeSig(st.dummy->segment());
    ts->setTrack(ctx.track());
    TRead::read(ts, e, ctx);
    const Fraction curTick = ctx.tick();
    if (st.v400) {
        // Format 4.00 knows courtesy signatures only by their place after the measure's start.
        if (measure->tick() < curTick) {
            st.segment = measure->getSegment(SegmentType::TimeSigCourtesy, curTick);
            ts->setParent(st.segment);
            st.segment->add(ts);
            return;
        }
        st.segment = measure->getSegment(SegmentType::TimeSig, curTick);
        ts->setParent(st.segment);
        st.segment->add(ts);
        const Fraction stretch = rw::readTimeSigStretch(ts);
        const Fraction sig = ts->sig();
        if (sig.numerator() > 0 && sig.denominator() > 0) {
            st.timeStretch = stretch;
            measure->setTimesig(sig / st.timeStretch);
            if (!st.irregular) {
                measure->setTicks(sig / st.timeStretch);
            }
        }
        return;
    }
    // Before 4.50 a time signature after the measure's start was the courtesy one.
    const bool courtesy = st.oldCourtesyByPlace ? measure->tick() < curTick : ts->isCourtesy();
    if (courtesy) {
        st.segment = measure->getSegment(SegmentType::TimeSigCourtesy, curTick);
    } else {
        st.segment = measure->getSegment(SegmentType::TimeSig, curTick);
        if (curTick == measure->endTick()) {
            st.segment->setEndOfMeasureChange(true);
            measure->setFlag(ElementFlag::END_OF_MEASURE_CHANGE, true);
        }
    }
    ts->setParent(st.segment);
    st.segment->add(ts);
    if (!courtesy) {
        const Fraction stretch = rw::readTimeSigStretch(ts);
        const Fraction sig = ts->sig();
        if (sig.numerator() > 0 && sig.denominator() > 0) {
            if (curTick == measure->tick()) {
                st.timeStretch = stretch;
                measure->setTimesig(sig / st.timeStretch);
                if (!st.irregular) {
                    measure->setTicks(sig / st.timeStretch);
                }
            } else if (curTick > measure->tick()) {
                ctx.setTimeSigForNextMeasure(sig / stretch);
            }
        } else {
            LOGD() << "time signature with a zero part: the measure keeps its length";
        }
    }
}

// Staff text; an empty "Text" is dropped.
void mrReadVoiceText(const AsciiStringView& tag, MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    st.segment = (tag == "Text" || !st.timeTicks) ? measure->getSegment(SegmentType::ChordRest, ctx.tick())
                 : measure->getChordRestOrTimeTickSegment(ctx.tick());
    StaffText* t = Factory::createStaffText(st.segment, TextStyleType::STAFF);
    t->setTrack(ctx.track());
    TRead::read(t, e, ctx);
    if (tag == "Text" && t->xmlText().empty()) {
        LOGD() << "==reading empty text: deleted";
        ctx.forgetLinksOf(t);
        delete t;
    } else {
        t->setParent(st.segment);
        st.segment->add(t);
    }
}

// Annotations read by their own type's reader; those that may stand between notes do so when
// the file has time ticks.
void mrReadVoiceAnnotation(const AsciiStringView& tag, MrVoiceState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* measure = st.measure;
    EngravingItem* item = Factory::createItemByName(tag, st.dummy);
    if (!item) {
        e.unknown();
        return;
    }
    item->setTrack(ctx.track());
    TRead::readItem(item, e, ctx);
    st.segment = (item->allowTimeAnchor() && st.timeTicks) ? measure->getChordRestOrTimeTickSegment(ctx.tick())
                 : measure->getSegment(SegmentType::ChordRest, ctx.tick());
    item->setParent(st.segment);
    st.segment->add(item);
    if (st.v400 && item->type() == ElementType::INSTRUMENT_CHANGE) {
        read400::MeasureRead::fixInstrumentChangeKeys(static_cast<InstrumentChange*>(item), st.staff, ctx);
    }
}

// What a voice left open when its tags end: an unused beam, unclosed tuplets and grace chords
// without a main chord go; a pending fermata goes to the measure's end or the last chord-rest place.
void mrFinishVoice(MrVoiceState& st, ReadContext& ctx)
{
    if (st.startingBeam) {
        LOGD() << "The read beam was not used";
        ctx.forgetLinksOf(st.startingBeam);
        delete st.startingBeam;
    }
    if (st.tuplet) {
        LOGD() << "Measure:readVoice: measure index=" << ctx.currentMeasureIndex() << ", <endTuplet/> not found";
        while (st.tuplet) {
            Tuplet* outer = st.tuplet->tuplet();
            mrCloseTuplet(st.tuplet, ctx);
            st.tuplet = outer;
        }
    }
    if (!st.graceNotes.empty()) {
        // Grace chords need a main chord to hang on; without one they have no place in the score.
        LOGD() << st.graceNotes.size() << " grace chords at the end of a voice: deleted";
        for (Chord* gc : st.graceNotes) {
            ctx.forgetLinksOf(gc);
            delete gc;
        }
    }
    if (st.fermata) {
        Measure* measure = st.measure;
        const Fraction t = ctx.tick();
        Segment* s = measure->getSegment(t == measure->endTick() ? SegmentType::EndBarLine : SegmentType::ChordRest, t);
        st.placeFermata(s, ctx);
    }
}
}

void MeasureRead::readVoice(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx, bool irregular)
{
    MrVoiceState st;
    st.measure = measure;
    st.staffIdx = staffIdx;
    st.irregular = irregular;
    st.staff = ctx.staff(staffIdx);
    st.timeStretch = st.staff ? st.staff->timeStretch(measure->tick()) : Fraction(1, 1);
    if (st.timeStretch.numerator() == 0 || st.timeStretch.denominator() == 0) {
        st.timeStretch = Fraction(1, 1);
    }
    st.dummy = ctx.dummy();
    st.v400 = ctx.isFormat400();
    st.oldCourtesyByPlace = ctx.linksByLocation() && ctx.tvxVersion() < 450;
    st.timeTicks = !ctx.linksByLocation();
    compat::DummyElement* dummy = st.dummy;
    const bool v400 = st.v400;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "location") {
            mrReadVoiceLocation(st, e, ctx);
        } else if (tag == "tick") {
            LOGD() << "read midi tick";
            const std::optional<Fraction> tick = rw::readTick(e, ctx.fileDivision(e.readInt()));
            if (!tick) {
                // The read ends: what is pending is released below.
                break;
            }
            ctx.setTick(*tick);
        } else if (tag == "BarLine") {
            mrReadVoiceBarLine(st, e, ctx);
        } else if (tag == "Chord") {
            mrReadVoiceChord(st, e, ctx);
        } else if (tag == "Rest") {
            mrReadVoiceRest(st, e, ctx);
        } else if (tag == "MeasureRepeat" || tag == "RepeatMeasure") {
            mrReadVoiceMeasureRepeat(st, e, ctx);
        } else if (tag == "Clef") {
            mrReadVoiceClef(st, e, ctx);
        } else if (tag == "KeySig") {
            mrReadVoiceKeySig(st, e, ctx);
        } else if (tag == "TimeSig") {
            mrReadVoiceTimeSig(st, e, ctx);
        } else if (tag == "Breath") {
            st.segment = measure->getSegment(SegmentType::Breath, ctx.tick());
            Breath* breath = Factory::createBreath(st.segment);
            breath->setTrack(ctx.track());
            breath->setPlacement(((ctx.track() % kVoices) & 1) ? PlacementV::BELOW : PlacementV::ABOVE);
            TRead::read(breath, e, ctx);
            breath->setParent(st.segment);
            st.segment->add(breath);
        } else if (tag == "Spanner") {
            TRead::readSpanner(e, ctx, measure, ctx.track());
        } else if (tag == "Text" || tag == "StaffText") {
            mrReadVoiceText(tag, st, e, ctx);
        } else if (tag == "Dynamic" || tag == "Expression" || tag == "Tempo") {
            // 4.10 files already anchored dynamics and expressions between notes; not tempo texts.
            const bool anchored = tag == "Tempo" ? st.timeTicks : !v400;
            st.segment = anchored ? measure->getChordRestOrTimeTickSegment(ctx.tick())
                         : measure->getSegment(SegmentType::ChordRest, ctx.tick());
            mrReadIntoSegment(tag, st.segment, e, ctx);
        } else if (tag == "Harmony") {
            st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
            Harmony* h = Factory::createHarmony(st.segment);
            h->setTrack(ctx.track());
            TRead::read(h, e, ctx);
            if (h->chords().empty()) {
                ctx.forgetLinksOf(h);
                delete h;
            } else {
                h->setParent(st.segment);
                st.segment->add(h);
            }
        } else if (tag == "FretDiagram" || tag == "TremoloBar" || tag == "Symbol" || tag == "Image") {
            if (tag == "Image" && Quenor::noImages) {
                e.skipCurrentElement();
                continue;
            }
            st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
            mrReadIntoSegment(tag, st.segment, e, ctx);
        } else if (v400 && (tag == "Capo" || tag == "StringTunings" || tag == "PlayCountText")) {
            e.unknown();
        } else if (tag == "Sticking" || tag == "SystemText" || tag == "PlayTechAnnotation" || tag == "Capo"
                   || tag == "StringTunings" || tag == "RehearsalMark" || tag == "InstrumentChange"
                   || tag == "StaffState" || tag == "FiguredBass" || tag == "HarpPedalDiagram") {
            mrReadVoiceAnnotation(tag, st, e, ctx);
        } else if (tag == "PlayCountText") {
            st.segment = measure->getSegment(SegmentType::EndBarLine, ctx.tick());
            mrReadIntoSegment(tag, st.segment, e, ctx);
        } else if (tag == "Fermata") {
            if (st.fermata) {
                ctx.forgetLinksOf(st.fermata);
                delete st.fermata;
            }
            st.fermata = Factory::createFermata(dummy->segment());
            st.fermata->setTrack(ctx.track());
            st.fermata->setPlacement(((ctx.track() % kVoices) & 1) ? PlacementV::BELOW : PlacementV::ABOVE);
            TRead::read(st.fermata, e, ctx);
        } else if (tag == "Tuplet") {
            Tuplet* oldTuplet = st.tuplet;
            st.tuplet = Factory::createTuplet(measure);
            st.tuplet->setTrack(ctx.track());
            st.tuplet->setTick(ctx.tick());
            st.tuplet->setParent(measure);
            TRead::read(st.tuplet, e, ctx);
            if (oldTuplet) {
                if (!rw::isNestedTupletRatioInRange(oldTuplet, st.tuplet->ratio())) {
                    // No ratio: closing it keeps its members, in the tuplet around it.
                    st.tuplet->setRatio(Fraction(0, 1));
                }
                oldTuplet->add(st.tuplet);
            }
        } else if (tag == "endTuplet") {
            if (!st.tuplet) {
                LOGD() << "Measure::read: encountered <endTuplet/> when no tuplet was started";
                e.skipCurrentElement();
                continue;
            }
            Tuplet* outer = st.tuplet->tuplet();
            mrCloseTuplet(st.tuplet, ctx);
            st.tuplet = outer;
            e.readNext();
        } else if (tag == "Beam") {
            Beam* beam = Factory::createBeam(dummy->system());
            beam->setTrack(ctx.track());
            TRead::read(beam, e, ctx);
            beam->setParent(nullptr);
            if (st.startingBeam) {
                LOGD() << "The read beam was not used";
                ctx.forgetLinksOf(st.startingBeam);
                delete st.startingBeam;
            }
            st.startingBeam = beam;
        } else if (tag == "Segment" && st.segment) {
            TRead::read(st.segment, e, ctx);
        } else if (tag == "Ambitus") {
            st.segment = measure->getSegment(SegmentType::Ambitus, ctx.tick());
            Ambitus* range = Factory::createAmbitus(st.segment);
            TRead::read(range, e, ctx);
            range->setParent(st.segment);
            const size_t track = ctx.track();
            range->setTrack(track == nidx ? nidx : (track / kVoices) * kVoices);
            st.segment->add(range);
        } else {
            e.unknown();
        }
        // Chords, rests and location moves may not take the voice out of its measure's reach.
        if (!rw::checkReadVoicePosition(e, measure, ctx.tick())) {
            break;
        }
    }
    // After this: every tag of the voice is read; the tick stands at the voice's end.

    mrFinishVoice(st, ctx);
}
}
