/*
 * Implements breath marks and caesuras. A fixed table tells, for each known symbol, whether it is
 * a caesura. Changing the pause, or adding or removing the mark, asks the score to rebuild its
 * tempo map later so playback picks up the new silence.
 */
#include "breath.h"

#include "global/log.h"

#include "engraving/types/symnames.h"

#include "score.h"
#include "segment.h"
#include "staff.h"

using namespace tes::engraving;

// Each entry holds a symbol, its caesura flag and a number (2.0 for caesuras, 0.0 otherwise) that
// this file does not read.
const std::vector<BreathType> Breath::BREATH_LIST {
    { SymId::breathMarkComma, false, 0.0 },
    { SymId::breathMarkTick, false, 0.0 },
    { SymId::breathMarkSalzedo, false, 0.0 },
    { SymId::breathMarkUpbow, false, 0.0 },
    { SymId::caesuraCurved, true, 2.0 },
    { SymId::caesura, true, 2.0 },
    { SymId::caesuraShort, true, 2.0 },
    { SymId::caesuraThick, true, 2.0 },
    { SymId::chantCaesura, true, 2.0 },
    { SymId::caesuraSingleStroke, true, 2.0 },
};

Breath::Breath(Segment* parent)
    : EngravingItem(ElementType::BREATH, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

Breath::Breath(const Breath& other)
    : EngravingItem(other), m_pause(other.m_pause), m_symId(other.m_symId)
{
}

Breath* Breath::clone() const
{
    return new Breath(*this);
}

// The first table entry matching the symbol decides the result; a symbol missing from the table
// counts as not a caesura.
bool Breath::isCaesura() const
{
    for (const BreathType& bt : BREATH_LIST) {
        if (bt.id == m_symId) {
            return bt.isCaesura;
        }
    }
    return false;
}

double Breath::mag() const
{
    const Staff* st = staff();
    // Without a staff the mark keeps full size (1.0); otherwise it uses the staff's scale at the
    // mark's tick.
    return st ? st->staffMag(tick()) : 1.0;
}

PropertyValue Breath::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PAUSE:
        return m_pause;
    case Pid::SYMBOL:
        return PropertyValue::fromValue(m_symId);
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Breath::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PAUSE:
        m_pause = v.toReal();
        if (score()) {
            score()->setUpTempoMapLater();
        }
        break;
    case Pid::SYMBOL:
        // The symbol is accepted either as a plain integer or as a stored SymId value.
        m_symId = v.type() == P_TYPE::INT ? static_cast<SymId>(v.toInt()) : v.value<SymId>();
        break;
    default:
        if (!EngravingItem::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // Every handled id, including those the base class accepts, triggers relayout and clears the
    // generated flag; an id the base rejects returns false before reaching this point.
    triggerLayout();
    setGenerated(false);
    return true;
}

PropertyValue Breath::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLACEMENT: {
        // Voices 0 and 2 of the track default above the staff and the other voices below; an unset
        // track (nidx) counts as voice 0.
        const size_t v = track() == orva::nidx ? 0 : track() % kVoices;
        return PropertyValue::fromValue(v == 0 || v == 2 ? PlacementV::ABOVE : PlacementV::BELOW);
    }
    case Pid::PAUSE:
        return 0.0;
    default:
        return EngravingItem::propertyDefault(id);
    }
}

void Breath::added()
{
    // The body runs only when the score check fails, so an item without a score schedules nothing.
    ON_ASSERT_FAILED(score()) {
        return;
    }
    score()->setUpTempoMapLater();
}

void Breath::removed()
{
    ON_ASSERT_FAILED(score()) {
        return;
    }
    score()->setUpTempoMapLater();
}

orva::TranslatableString Breath::subtypeUserName() const
{
    return SymNames::userNameForSymId(m_symId);
}

orva::String Breath::accessibleInfo() const
{
    return SymNames::translatedUserNameForSymId(m_symId);
}
