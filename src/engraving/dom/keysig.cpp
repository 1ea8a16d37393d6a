/*
 * Implements the key signature item of a segment on a staff, holding its show-courtesy flag,
 * courtesy state and KeySigEvent. When the sig is marked courtesy, mode, keys, courtesy flags and
 * show-courtesy are read and written through the KeySig on the same track in the next KeySig
 * segment at the same tick. Any property the item itself accepts asks for layout of the whole
 * score and, except for the generated state, makes the item non-generated. A dropped key signature
 * is applied through the score's undoable key change to one staff or to every staff of the master
 * score.
 */
#include "keysig.h"

#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "editdata.h"
#include "instrument.h"
#include "measure.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "staff.h"

using namespace tes::engraving;

KeySig::KeySig(Segment* parent)
    : EngravingItem(ElementType::KEYSIG, parent, ElementFlag::ON_STAFF)
{
}

KeySig::KeySig(const KeySig& other)
    : EngravingItem(other), m_showCourtesy(other.m_showCourtesy), m_sig(other.m_sig)
{
}

KeySig* KeySig::clone() const
{
    return new KeySig(*this);
}

void KeySig::setKey(Key key)
{
    // The given key is the concert key. In written-pitch display, the written key is that key
    // transposed by the inverse of the instrument's transposition. With no staff, no instrument or
    // concert pitch on, both keys stay equal.
    KeySigEvent e;
    e.setConcertKey(key);
    const Staff* st = staff();
    if (st && !style().value(Sid::concertPitch).value<bool>()) {
        const Part* part = st->part();
        const Instrument* instr = part ? part->instrument(tick()) : nullptr;
        Interval v = instr ? instr->transpose() : Interval();
        if (!v.isZero()) {
            v.flip();
            e.setKey(Transpose::transposeKey(e.concertKey(), v, part->preferSharpFlat()));
        }
    }
    m_sig = e;
}

void KeySig::setKey(Key concertKey, Key key)
{
    KeySigEvent e;
    // The order matters: setConcertKey also sets the written key, and setKey then overrides only
    // the written one.
    e.setConcertKey(concertKey);
    e.setKey(key);
    m_sig = e;
}

void KeySig::changeKeySigEvent(const KeySigEvent& e)
{
    // Equality follows KeySigEvent::operator==, so an event that differs only in xAlt or octAlt of
    // its custom symbols is not stored.
    if (m_sig == e) {
        return;
    }
    m_sig = e;
}

bool KeySig::isChange() const
{
    const Staff* st = staff();
    const EngravingObject* p = explicitParent();
    if (!st || !p || !p->isSegment() || static_cast<const Segment*>(p)->segmentType() != SegmentType::KeySig) {
        return false;
    }
    // This is a change only when it sits in a KeySig segment and the staff's key in force starts
    // exactly at its tick.
    return st->currentKeyTick(tick()) == tick();
}

KeySig* KeySig::courtesyDelegate() const
{
    // Only a sig marked courtesy delegates. Its partner must be the KeySig on the same track in
    // the next KeySig segment at the same tick.
    if (!m_isCourtesy) {
        return nullptr;
    }
    const EngravingObject* p = explicitParent();
    if (!p || !p->isSegment()) {
        return nullptr;
    }
    const Segment* seg = static_cast<const Segment*>(p);
    const Segment* next = seg->next1(SegmentType::KeySig);
    if (!next || next->tick() != seg->tick()) {
        return nullptr;
    }
    EngravingItem* e = next->element(track());
    return (e && e->isKeySig()) ? static_cast<KeySig*>(e) : nullptr;
}

namespace {
bool keysigDelegatedProperty(Pid id)
{
    return id == Pid::SHOW_COURTESY_SIG || id == Pid::KEYSIG_MODE || id == Pid::CONCERT_KEY || id == Pid::ACTUAL_KEY
           || id == Pid::IS_COURTESY;
}

Key keysigKeyFromValue(const PropertyValue& v)
{
    return static_cast<Key>(v.toInt());
}
}

EngravingObject* KeySig::propertyDelegate(Pid id)
{
    if (keysigDelegatedProperty(id)) {
        return courtesyDelegate();
    }
    return nullptr;
}

PropertyValue KeySig::getProperty(Pid id) const
{
    if (keysigDelegatedProperty(id)) {
        // Without a partner, the item's own values are read.
        if (const KeySig* d = courtesyDelegate()) {
            return d->getProperty(id);
        }
    }
    switch (id) {
    case Pid::SHOW_COURTESY_SIG: return m_showCourtesy;
    case Pid::KEYSIG_MODE: return m_sig.mode();
    case Pid::CONCERT_KEY: return static_cast<int>(m_sig.concertKey());
    case Pid::ACTUAL_KEY: return static_cast<int>(m_sig.key());
    case Pid::IS_COURTESY: return m_isCourtesy;
    default: return EngravingItem::getProperty(id);
    }
}

bool KeySig::setProperty(Pid id, const PropertyValue& v)
{
    if (keysigDelegatedProperty(id)) {
        if (KeySig* d = courtesyDelegate()) {
            return d->setProperty(id, v);
        }
    }
    switch (id) {
    case Pid::SHOW_COURTESY_SIG:
        // A generated sig refuses user edits of its key data. Layout owns it until the user
        // changes it through a property it accepts.
        if (generated()) {
            return false;
        }
        m_showCourtesy = v.value<bool>();
        break;
    case Pid::KEYSIG_MODE: {
        if (generated()) {
            return false;
        }
        // Accepts a KeyMode or an int. Any other value type yields mode 0.
        const KeyMode m = v.type() == P_TYPE::KEY_MODE ? v.value<KeyMode>()
                          : static_cast<KeyMode>(v.type() == P_TYPE::INT ? v.toInt() : 0);
        m_sig.setMode(m);
        // Only a mode change is written back into the staff's key map here. Key changes through
        // CONCERT_KEY or ACTUAL_KEY update only this item.
        if (Staff* st = staff()) {
            st->setKey(tick(), m_sig);
        }
        break;
    }
    case Pid::CONCERT_KEY:
        if (generated()) {
            return false;
        }
        setKey(keysigKeyFromValue(v));
        break;
    case Pid::ACTUAL_KEY:
        if (generated()) {
            return false;
        }
        // The concert key stays as it is and only the written key is replaced.
        setKey(m_sig.concertKey(), keysigKeyFromValue(v));
        break;
    case Pid::IS_COURTESY:
        m_isCourtesy = v.value<bool>();
        break;
    default:
        if (!EngravingItem::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // Asks for layout of the whole score rather than only this item.
    triggerLayoutAll();
    // A user's change makes the item the user's; setting the generated state itself (undo of
    // that change) must stick, or layout's key signature would stay the user's after undo.
    if (id != Pid::GENERATED) {
        setGenerated(false);
    }
    return true;
}

PropertyValue KeySig::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::SHOW_COURTESY_SIG: return true;
    case Pid::KEYSIG_MODE: return KeyMode::UNKNOWN;
    case Pid::CONCERT_KEY:
    case Pid::ACTUAL_KEY:
        return static_cast<int>(Key::INVALID);
    case Pid::IS_COURTESY: return false;
    default: return EngravingItem::propertyDefault(id);
    }
}

orva::TranslatableString KeySig::subtypeUserName() const
{
    return TConv::userName(m_sig.key(), m_sig.isAtonal(), m_sig.custom());
}

orva::String KeySig::accessibleInfo() const
{
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), subtypeUserName().translated());
}

double KeySig::mag() const
{
    const Staff* st = staff();
    // Without a staff the scale is 1.0.
    return st ? st->staffMag(tick()) : 1.0;
}

orva::PointF KeySig::staffOffset() const
{
    const EngravingObject* p = explicitParent();
    if (!p || !p->isSegment()) {
        return orva::PointF();
    }
    const Measure* m = static_cast<const Segment*>(p)->measure();
    // The staff offset applies only to a sig whose tick equals its measure's end tick. Any other
    // sig, or one not in a segment, gets none.
    if (m && tick() == m->endTick()) {
        return EngravingItem::staffOffset();
    }
    return orva::PointF();
}

bool KeySig::acceptDrop(EditData& data) const
{
    return data.dropElement && data.dropElement->type() == ElementType::KEYSIG;
}

EngravingItem* KeySig::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    // The dropped element is owned here and deleted on every path, so the key event is copied out
    // first.
    if (!e || e->type() != ElementType::KEYSIG || !score()) {
        delete e;
        return nullptr;
    }
    const KeySigEvent ev = static_cast<KeySig*>(e)->keySigEvent();
    delete e;
    // With Control held, only this staff changes, and only if the event differs. Otherwise every
    // staff of the master score gets the event at this tick, whether or not it differs.
    if (data.modifiers & EditData::ControlModifier) {
        if (!(ev == m_sig) && staff()) {
            score()->undoChangeKeySig(staff(), tick(), ev);
        }
    } else {
        Score* master = score()->masterScore();
        for (Staff* st : master->staves()) {
            master->undoChangeKeySig(st, tick(), ev);
        }
    }
    return this;
}

// Navigation goes on along the staff from the segments after (before) this one.
EngravingItem* KeySig::nextSegmentElement()
{
    // With no segment parent, navigation falls back to the base item's behaviour.
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    return seg ? seg->firstInNextSegments(staffIdx()) : EngravingItem::nextSegmentElement();
}

EngravingItem* KeySig::prevSegmentElement()
{
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    return seg ? seg->lastInPrevSegments(staffIdx()) : EngravingItem::prevSegmentElement();
}
