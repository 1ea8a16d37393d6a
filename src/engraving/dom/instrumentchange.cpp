#include "instrumentchange.h"

#include "global/translation.h"

#include "clef.h"
#include "instrument.h"
#include "keysig.h"
#include "masterscore.h"
#include "part.h"
#include "segment.h"
#include "staff.h"

using namespace tes::engraving;

namespace {
const ElementStyle instrumentChangeStyle {
    { Sid::instrumentChangePlacement, Pid::PLACEMENT },
    { Sid::instrumentChangeMinDistance, Pid::MIN_DISTANCE },
};
}

InstrumentChange::InstrumentChange(EngravingItem* parent)
    : TextBase(ElementType::INSTRUMENT_CHANGE, parent, TextStyleType::INSTRUMENT_CHANGE,
               ElementFlag::MOVABLE | ElementFlag::ON_STAFF),
    m_instrument(std::make_unique<Instrument>(orva::String()))
{
    initElementStyle(&instrumentChangeStyle);
}

InstrumentChange::InstrumentChange(const Instrument& instrument, EngravingItem* parent)
    : InstrumentChange(parent)
{
    *m_instrument = instrument;
}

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

orva::String InstrumentChange::changeText() const
{
    orva::String text = orva::mtrc("engraving", "To %1");
    text.replace(u"%1", m_instrument->trackName());
    return text.toXmlEscaped();
}

void InstrumentChange::setupInstrument(const Instrument* instrument)
{
    if (!m_init || !instrument) {
        return;
    }
    Part* part = staff() ? staff()->part() : nullptr;
    const EngravingObject* p = explicitParent();
    if (!part || !p || !p->isSegment()) {
        return;
    }
    const Fraction tickStart = static_cast<const Segment*>(p)->tick();
    // The clef and key changes that an edit makes along with the instrument are the editing
    // commands' share; here the part takes the instrument and the playback channels follow.
    setInstrument(*instrument);
    Instrument* copy = new Instrument(*instrument);
    part->setInstrument(copy, tickStart);
    if (MasterScore* ms = score() ? score()->masterScore() : nullptr) {
        ms->rebuildMidiMapping();
    }
    setProperty(Pid::TEXT, changeText());
    triggerLayoutAll();
}

namespace {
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
        if (si == orva::nidx) {
            continue;
        }
        EngravingItem* e = s->element(si * Staff::VOICES);
        if (!e || e->tick() != tick || e->type() != (type == SegmentType::KeySig ? ElementType::KEYSIG : ElementType::CLEF)) {
            continue;
        }
        // Signatures do not record yet whether an instrument change made them: with
        // onlyForChange every one at the tick is taken.
        (void)onlyForChange;
        out.push_back(static_cast<T*>(e));
    }
    return out;
}
}

std::vector<KeySig*> InstrumentChange::keySigs(bool all) const
{
    return instrumentChangeCollect<KeySig>(this, SegmentType::KeySig, !all);
}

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
