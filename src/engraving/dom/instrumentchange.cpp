/*
 * An instrument change is a text item in a segment that owns its own copy of an Instrument (never
 * null, starting with an empty id). setupInstrument applies that instrument to the part from the
 * segment's tick through undoable steps, in this order: new clefs where the drawn symbol differs,
 * new key signatures when the transposition moves by other than whole octaves, a ChangeInstrument
 * on every linked copy, a transposition update up to the next instrument's tick, and finally the
 * "To …" text. keySigs and clefs search backward from the change's segment and collect the
 * signatures at its exact tick on the part's staves.
 */
#include "instrumentchange.h"

#include "global/log.h"
#include "global/translation.h"

#include "engraving/editing/editpart.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"

#include "clef.h"
#include "instrument.h"
#include "keysig.h"
#include "masterscore.h"
#include "measure.h"
#include "part.h"
#include "segment.h"
#include "staff.h"

using namespace tes::engraving;

namespace {
// Placement and minimum distance follow these score style settings unless set on the item itself.
const ElementStyle instrumentChangeStyle {
    { Sid::instrumentChangePlacement, Pid::PLACEMENT },
    { Sid::instrumentChangeMinDistance, Pid::MIN_DISTANCE },
};
}

// m_init starts false, so setupInstrument does nothing until setInit(true) is called.
InstrumentChange::InstrumentChange(EngravingItem* parent)
    : TextBase(ElementType::INSTRUMENT_CHANGE, parent, TextStyleType::INSTRUMENT_CHANGE,
               ElementFlag::MOVABLE | ElementFlag::ON_STAFF),
    m_instrument(std::make_unique<Instrument>(orva::String()))
{
    initElementStyle(&instrumentChangeStyle);
}

// Delegating first sets up the style and the owned instrument; the given one is then copied in by
// assignment, which leaves the target's primary flag as it was.
InstrumentChange::InstrumentChange(const Instrument& instrument, EngravingItem* parent)
    : InstrumentChange(parent)
{
    *m_instrument = instrument;
}

// The copy owns a fresh Instrument (built by copy construction, so it is not primary) and keeps
// the same init flag.
InstrumentChange::InstrumentChange(const InstrumentChange& other)
    : TextBase(other), m_instrument(std::make_unique<Instrument>(*other.m_instrument)), m_init(other.m_init)
{
}

InstrumentChange::~InstrumentChange() = default;

InstrumentChange* InstrumentChange::clone() const
{
    return new InstrumentChange(*this);
}

void InstrumentChange::setInstrument(const Instrument& instr)
{
    *m_instrument = instr;
}

// The translated pattern's "%1" becomes the track name before escaping, so a track name "A & B"
// gives "To A &amp; B".
orva::String InstrumentChange::changeText() const
{
    orva::String text = orva::mtrc("engraving", "To %1");
    text.replace(u"%1", m_instrument->trackName());
    return text.toXmlEscaped();
}

void InstrumentChange::setupInstrument(const Instrument* instrument)
{
    // A change not marked as set up for a newly chosen instrument, or a null instrument, is
    // ignored.
    if (!m_init || !instrument) {
        return;
    }
    Part* part = staff() ? staff()->part() : nullptr;
    EngravingObject* p = explicitParent();
    Score* sc = score();
    if (!part || !p || !p->isSegment() || !sc) {
        LOGD("setupInstrument: the instrument change is not placed in a staff");
        return;
    }
    Segment* seg = static_cast<Segment*>(p);
    const Fraction tickStart = seg->tick();
    // Both transpositions are read before ChangeInstrument runs, because the later comparison and
    // transpositionChanged need the part's old values.
    const Interval oldV = part->instrument(tickStart)->transpose();
    const Interval oldKv = staff()->transpose(tickStart);
    const bool concert = sc->style().value(Sid::concertPitch).value<bool>();

    // Clefs: only a change of the drawn symbol needs a new clef.
    const size_t nstaves = part->nstaves();
    for (size_t i = 0; i < nstaves; ++i) {
        Staff* st = part->staff(i);
        if (!st) {
            continue;
        }
        const ClefTypeList oldCl = part->instrument(tickStart)->clefType(i);
        const ClefTypeList newCl = instrument->clefType(i);
        const ClefType oldCt = concert ? oldCl.concertClef : oldCl.transposingClef;
        const ClefType newCt = concert ? newCl.concertClef : newCl.transposingClef;
        if (ClefInfo::symId(oldCt) == ClefInfo::symId(newCt)) {
            continue;
        }
        Measure* m = seg->measure();
        // At the first segment of a measure (rtick 0) the clef change is placed on the measure;
        // elsewhere it is placed at this item.
        EngravingItem* at = (seg->rtick() == Fraction(0, 1) && m) ? static_cast<EngravingItem*>(m) : static_cast<EngravingItem*>(this);
        sc->undoChangeClef(st, at, newCt, true);
    }

    // Key signatures: only a transposition that is not a whole number of octaves changes keys.
    if ((instrument->transpose().chromatic - oldV.chromatic) % 12 != 0) {
        Segment* ksSeg = seg->prev1(SegmentType::KeySig);
        for (size_t i = 0; i < nstaves; ++i) {
            Staff* st = part->staff(i);
            // Atonal staves keep their key.
            if (!st || st->keySigEvent(tickStart).isAtonal()) {
                continue;
            }
            KeySigEvent ev;
            bool forChange = true;
            if (ksSeg) {
                EngravingItem* e = ksSeg->element(st->idx() * kVoices);
                // A non-generated key signature already at this tick keeps its not-for-change
                // marking; any other new event is marked as brought by the instrument change.
                if (e && e->isKeySig() && e->tick() == tickStart && !e->generated()) {
                    forChange = false;
                }
            }
            ev.setForInstrumentChange(forChange);
            ev.setConcertKey(st->concertKey(tickStart));
            sc->undoChangeKeySig(st, tickStart, ev);
        }
    }

    // The instrument itself, in this score and every linked one.
    for (EngravingObject* o : linkList()) {
        InstrumentChange* ic = static_cast<InstrumentChange*>(o);
        if (Score* s = ic->score()) {
            s->undo(new ChangeInstrument(ic, instrument));
        }
    }

    // Read again after the ChangeInstrument steps; only a changed interval triggers
    // retransposition.
    const Interval v = part->instrument(tickStart)->transpose();
    if (v.diatonic != oldV.diatonic || v.chromatic != oldV.chromatic) {
        Fraction tickEnd(-1, 1);
        // upper_bound finds the first instrument strictly after this tick; with none, tickEnd
        // stays -1.
        const auto next = part->instruments().upper_bound(tickStart.ticks());
        if (next != part->instruments().end()) {
            tickEnd = Fraction::fromTicks(next->first);
        }
        Transpose::transpositionChanged(sc, part, oldKv, tickStart, tickEnd);
    }

    // The shown text is updated last, also undoably, from the new track name.
    undoChangeProperty(Pid::TEXT, changeText());
}

namespace {
// Whether the signature was brought by an instrument change (not one the user placed).
bool instrumentChangeMarked(const KeySig* ks) { return ks->keySigEvent().forInstrumentChange(); }
// These overloads let the template ask one question of either element type.
bool instrumentChangeMarked(const Clef* c) { return c->forInstrumentChange(); }

// Walks back with prev1 to the nearest segment of the type. From it, the template takes the
// voice-0 element of each part staff when that element sits at exactly the change's tick and is of
// the matching kind. The result is empty when the change is not in a segment of a staff or no such
// segment exists.
template<typename T>
std::vector<T*> instrumentChangeCollect(const InstrumentChange* ic, SegmentType type, bool onlyForChange)
{
    std::vector<T*> out;
    const EngravingObject* p = ic->explicitParent();
    const Part* part = ic->staff() ? ic->staff()->part() : nullptr;
    if (!p || !p->isSegment() || !part) {
        return out;
    }
    const Segment* seg = static_cast<const Segment*>(p);
    const Fraction tick = seg->tick();
    const Segment* s = seg->prev1();
    while (s && s->segmentType() != type) {
        s = s->prev1();
    }
    if (!s) {
        return out;
    }
    for (const Staff* st : part->staves()) {
        const staff_idx_t si = st->idx();
        // Staves without an index are skipped.
        if (si == orva::nidx) {
            continue;
        }
        EngravingItem* e = s->element(si * Staff::kVoices);
        if (!e || e->tick() != tick || e->type() != (type == SegmentType::KeySig ? ElementType::KEYSIG : ElementType::CLEF)) {
            continue;
        }
        if (onlyForChange && !instrumentChangeMarked(static_cast<const T*>(e))) {
            continue;
        }
        out.push_back(static_cast<T*>(e));
    }
    return out;
}
}

// With the default all=false, only signatures marked as made for the change are returned.
std::vector<KeySig*> InstrumentChange::keySigs(bool all) const
{
    return instrumentChangeCollect<KeySig>(this, SegmentType::KeySig, !all);
}

// Clefs are always filtered to those made for the change.
std::vector<Clef*> InstrumentChange::clefs() const
{
    return instrumentChangeCollect<Clef>(this, SegmentType::Clef, true);
}

PropertyValue InstrumentChange::propertyDefault(Pid id) const
{
    if (id == Pid::STYLE) {
        return TextStyleType::INSTRUMENT_CHANGE;
    }
    return TextBase::propertyDefault(id);
}
