/*
 * Implements the clef item and ClefList, a per-staff map from tick to the clef types in force. A
 * clef holds two types, one for concert pitch and one for transposed display; the score's
 * concertPitch style setting picks which one clefType reads and setClefType writes. A clef at a
 * bar line can have a partner: a Clef segment at the end of one measure and a HeaderClef segment
 * at the start of the next share the same tick. otherClef finds that partner, so that courtesy
 * changes and selection moves reach both clefs.
 */
#include "clef.h"

#include "global/log.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/types/typesconv.h"

#include "ambitus.h"
#include "editdata.h"
#include "factory.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "staff.h"

using namespace tes::engraving;

namespace {
// True means the concert type is the one shown and edited.
bool clefConcertPitch(const Clef* c)
{
    return c->style().value(Sid::concertPitch).value<bool>();
}

// Null when the clef has no parent or its parent is not a segment.
const Segment* clefSegment(const Clef* c)
{
    const EngravingObject* p = c->explicitParent();
    return (p && p->isSegment()) ? static_cast<const Segment*>(p) : nullptr;
}

// Accepts either a ClefType value or a plain integer; a value of any other type yields INVALID.
ClefType clefTypeFromValue(const PropertyValue& v)
{
    if (v.type() == P_TYPE::CLEF_TYPE) {
        return v.value<ClefType>();
    }
    return v.type() == P_TYPE::INT ? static_cast<ClefType>(v.toInt()) : ClefType::INVALID;
}
}

Clef::Clef(Segment* parent)
    : EngravingItem(ElementType::CLEF, parent, ElementFlag::ON_STAFF)
{
    // Only a clef created inside a HeaderClef segment starts as a header; the IS_HEADER property
    // can change this later.
    m_isHeader = parent && parent->segmentType() == SegmentType::HeaderClef;
}

Clef::Clef(const Clef& other)
    : EngravingItem(other), m_showCourtesy(other.m_showCourtesy), m_isSmall(other.m_isSmall),
    m_forInstrumentChange(other.m_forInstrumentChange), m_isHeader(other.m_isHeader),
    m_isCourtesy(other.m_isCourtesy), m_isSystemTrailer(other.m_isSystemTrailer),
    m_clefToBarlinePos(other.m_clefToBarlinePos), m_clefTypes(other.m_clefTypes)
{
}

Clef* Clef::clone() const
{
    return new Clef(*this);
}

ClefType Clef::clefType() const
{
    return clefConcertPitch(this) ? m_clefTypes.concertClef : m_clefTypes.transposingClef;
}

void Clef::setClefType(ClefType t)
{
    // Writes the type of the current view and fills the other view only while it is still INVALID.
    // E.g. in concert view with both INVALID, setting treble makes both treble; setting bass
    // afterwards changes only the concert type.
    if (clefConcertPitch(this)) {
        m_clefTypes.concertClef = t;
        if (m_clefTypes.transposingClef == ClefType::INVALID) {
            m_clefTypes.transposingClef = t;
        }
    } else {
        m_clefTypes.transposingClef = t;
        if (m_clefTypes.concertClef == ClefType::INVALID) {
            m_clefTypes.concertClef = t;
        }
    }
}

bool Clef::isMidMeasureClef() const
{
    const Segment* s = clefSegment(this);
    // rtick is the position inside the measure, so a clef at the measure's end, whose rtick equals
    // the measure's length, also counts as mid-measure.
    return s && s->rtick() != Fraction(0, 1);
}

Clef* Clef::otherClef()
{
    const Segment* seg = clefSegment(this);
    if (!seg) {
        return nullptr;
    }
    const EngravingObject* mp = seg->explicitParent();
    if (!mp || !mp->isMeasure()) {
        return nullptr;
    }
    const Measure* meas = static_cast<const Measure*>(mp);
    const Fraction tick = seg->tick();
    const Measure* other = nullptr;
    SegmentType wanted = SegmentType::Invalid;
    // A header clef at the measure start pairs with the previous measure's end-of-measure Clef
    // segment; a clef at the measure's end tick pairs with the next measure's HeaderClef. Any
    // other clef has no partner.
    if (tick == meas->tick() && seg->segmentType() == SegmentType::HeaderClef) {
        other = meas->prevMeasure();
        wanted = SegmentType::Clef;
    } else if (tick == meas->endTick()) {
        other = meas->nextMeasure();
        wanted = SegmentType::HeaderClef;
    }
    if (!other) {
        return nullptr;
    }
    // Both measures share the bar-line tick, so the same tick finds the partner segment.
    const Segment* os = other->findSegment(wanted, tick);
    if (!os) {
        return nullptr;
    }
    // Only the same track is checked, so a clef on another voice or staff is never taken as the
    // partner.
    EngravingItem* e = os->element(track());
    return (e && e->isClef()) ? static_cast<Clef*>(e) : nullptr;
}

void Clef::changeClefToBarlinePos(ClefToBarlinePosition v)
{
    m_clefToBarlinePos = v;
    const Segment* seg = clefSegment(this);
    if (!seg || !score()) {
        return;
    }
    // Every staff's first-voice track (i * kVoices) in this segment gets the new position. The
    // field is set before the loop, so this clef changes even without a segment or score.
    for (staff_idx_t i = 0; i < score()->nstaves(); ++i) {
        EngravingItem* e = seg->element(i * kVoices);
        if (e && e->isClef()) {
            static_cast<Clef*>(e)->setClefToBarlinePos(v);
        }
    }
}

void Clef::clear()
{
    LayoutData* ld = mutldata();
    // Old layout results are discarded and the symbol is set to none before anything else.
    ld->reset();
    ld->symId = SymId::noSym;
    // Only a selected non-header clef in a list selection goes on to hand its selection to its
    // partner on the same staff.
    if (!selected() || m_isHeader || !score() || !score()->selection().isList()) {
        return;
    }
    if (Clef* pair = otherClef()) {
        score()->deselect(this);
        score()->select(pair, SelectType::ADD, staffIdx());
    }
}

void Clef::undoSetShowCourtesy(bool v)
{
    undoChangeProperty(Pid::SHOW_COURTESY_SIG, v, PropertyFlags::NOSTYLE);
}

void Clef::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    if (id != Pid::SHOW_COURTESY_SIG) {
        EngravingItem::undoChangeProperty(id, v, ps);
        return;
    }
    const bool show = v.value<bool>();
    // An unchanged value, or a clef without a score, records nothing.
    if (show == m_showCourtesy || !score()) {
        return;
    }
    // The clef and its bar-line partner each get an undoable change, so both take the same
    // courtesy setting.
    score()->undo(new ChangeProperty(this, id, show, ps));
    if (Clef* pair = otherClef()) {
        score()->undo(new ChangeProperty(pair, id, show, ps));
    }
    const Segment* seg = clefSegment(this);
    // A clef outside a header segment is marked as not generated once its courtesy flag is
    // changed.
    if (seg && seg->segmentType() != SegmentType::HeaderClef) {
        setGenerated(false);
    }
}

PropertyValue Clef::getProperty(Pid id) const
{
    switch (id) {
    case Pid::CONCERT_CLEF_TYPE: return m_clefTypes.concertClef;
    case Pid::TRANSPOSING_CLEF_TYPE: return m_clefTypes.transposingClef;
    case Pid::SHOW_COURTESY_SIG: return m_showCourtesy;
    case Pid::SMALL: return m_isSmall;
    case Pid::CLEF_TO_BARLINE_POS: return m_clefToBarlinePos;
    case Pid::IS_HEADER: return m_isHeader;
    case Pid::IS_COURTESY: return m_isCourtesy;
    default: return EngravingItem::getProperty(id);
    }
}

bool Clef::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::CONCERT_CLEF_TYPE:
        setConcertClef(clefTypeFromValue(v));
        break;
    case Pid::TRANSPOSING_CLEF_TYPE:
        setTransposingClef(clefTypeFromValue(v));
        break;
    case Pid::SHOW_COURTESY_SIG:
        m_showCourtesy = v.value<bool>();
        // Turning courtesy on for a selected header clef moves the selection to its partner.
        if (m_showCourtesy && m_isHeader && selected() && score()) {
            if (Clef* pair = otherClef()) {
                score()->deselect(this);
                score()->select(pair, SelectType::ADD, staffIdx());
            }
        }
        break;
    case Pid::SMALL:
        setSmall(v.value<bool>());
        break;
    case Pid::CLEF_TO_BARLINE_POS: {
        const ClefToBarlinePosition pos = v.type() == P_TYPE::INT ? static_cast<ClefToBarlinePosition>(v.toInt())
                                          : v.value<ClefToBarlinePosition>();
        // Header clefs ignore this property; an unchanged value still reaches the relayout below.
        if (pos != m_clefToBarlinePos && !m_isHeader) {
            changeClefToBarlinePos(pos);
        }
        break;
    }
    case Pid::IS_HEADER:
        m_isHeader = v.value<bool>();
        break;
    case Pid::IS_COURTESY:
        m_isCourtesy = v.value<bool>();
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    // Every handled case asks for a new layout, even when the value did not change.
    triggerLayout();
    return true;
}

PropertyValue Clef::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::CONCERT_CLEF_TYPE:
    case Pid::TRANSPOSING_CLEF_TYPE:
        // INVALID means no type has been set; setClefType fills an INVALID view on its first
        // write.
        return ClefType::INVALID;
    case Pid::SHOW_COURTESY_SIG: return true;
    case Pid::SMALL: return false;
    case Pid::CLEF_TO_BARLINE_POS: return ClefToBarlinePosition::AUTO;
    case Pid::IS_HEADER: return false;
    case Pid::IS_COURTESY: return false;
    default: return EngravingItem::propertyDefault(id);
    }
}

orva::TranslatableString Clef::subtypeUserName() const
{
    const ClefType t = clefType();
    // An invalid type gives an empty name rather than a lookup.
    return ClefInfo::isValidType(t) ? TConv::userName(t) : orva::TranslatableString();
}

orva::String Clef::accessibleInfo() const
{
    const ClefType t = clefType();
    return ClefInfo::isValidType(t) ? TConv::translatedUserName(t) : orva::String();
}

double Clef::mag() const
{
    const Staff* st = staff();
    // Staff scale at the clef's tick, times the small-clef factor for small clefs; e.g. a staff
    // scale of 0.8 and smallClefMag 0.8 give 0.64. Without a staff the scale is 1.0.
    double m = st ? st->staffMag(tick()) : 1.0;
    if (m_isSmall) {
        m *= style().value(Sid::smallClefMag).toReal();
    }
    return m;
}

bool Clef::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    return e && (e->type() == ElementType::CLEF || e->type() == ElementType::AMBITUS);
}

EngravingItem* Clef::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    const Segment* seg = clefSegment(this);
    Measure* m = seg ? seg->measure() : nullptr;
    if (e && e->type() == ElementType::CLEF && score()) {
        const ClefType ct = static_cast<Clef*>(e)->clefType();
        // The dropped clef is deleted once its type is read; the same type, or a clef without a
        // staff, then changes nothing and returns null.
        delete e;
        if (ct == clefType() || !staff()) {
            return nullptr;
        }
        score()->undoChangeClef(staff(), this, ct, false, nullptr);
        return this;
    }
    // Dropping an ambitus removes any ambitus already on this track at the measure's start and
    // adds a new one there; the dropped item itself is not inserted.
    if (e && e->type() == ElementType::AMBITUS && m && score()) {
        Segment* aseg = m->undoGetSegment(SegmentType::Ambitus, m->tick());
        if (EngravingItem* old = aseg ? aseg->element(track()) : nullptr) {
            score()->undoRemoveElement(old);
        }
        if (aseg) {
            Ambitus* a = Factory::createAmbitus(aseg);
            a->setParent(aseg);
            a->setTrack(track());
            score()->undoAddElement(a);
        }
    }
    // Any drop not handled as a clef ends here with the dropped element deleted and null returned.
    delete e;
    return nullptr;
}

void Clef::manageExclusionFromParts(bool exclude)
{
    if (exclude) {
        // Only re-inclusion is handled here; the clef is then re-created through the score's
        // undoable clef change.
        EngravingItem::manageExclusionFromParts(true);
        return;
    }
    const Segment* seg = clefSegment(this);
    Measure* m = seg ? seg->measure() : nullptr;
    if (!m || !staff() || !score()) {
        return;
    }
    // A clef at the end of its measure stands before the next measure.
    EngravingItem* pos = nullptr;
    // A clef whose rtick equals the measure length is placed at the next measure; e.g. in a
    // measure of 1920 ticks, rtick 1920 goes to the next measure and rtick 960 to the next element
    // along the staff.
    if (seg->rtick() == m->ticks() && m->next()) {
        pos = m->next();
    } else {
        pos = nextSegmentElement();
    }
    if (!pos) {
        return;
    }
    score()->undoChangeClef(staff(), pos, clefType(), false, this);
}

// ---------------------------------------------------------------------------
// ClefList
// ---------------------------------------------------------------------------

ClefTypeList ClefList::clef(int tick) const
{
    // upper_bound finds the first change after tick, and the entry before it is in force. With
    // changes at 0 and 1920, tick 1919 gives the 0 entry and 1920 the 1920 entry; a tick before
    // every change gives INVALID for both types.
    auto it = m_map.upper_bound(tick);
    if (it == m_map.begin()) {
        return ClefTypeList(ClefType::INVALID, ClefType::INVALID);
    }
    return std::prev(it)->second;
}

void ClefList::setClef(int tick, ClefTypeList ctl)
{
    // A second clef at the same tick replaces the first.
    m_map[tick] = ctl;
}

int ClefList::nextClefTick(int tick) const
{
    // A change at tick + 1 is not reported: callers ask from the tick just before a change
    // that is already in force for them.
    auto it = m_map.upper_bound(tick + 1);
    // -1 when no change lies after tick + 1.
    return it == m_map.end() ? -1 : it->first;
}

int ClefList::currentClefTick(int tick) const
{
    auto it = m_map.upper_bound(tick);
    // 0 when no change lies at or before tick.
    return it == m_map.begin() ? 0 : std::prev(it)->first;
}

// Navigation goes on along the staff from the segments after (before) this one.
EngravingItem* Clef::nextSegmentElement()
{
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    // A clef without a segment parent falls back on the base navigation.
    return seg ? seg->firstInNextSegments(staffIdx()) : EngravingItem::nextSegmentElement();
}

EngravingItem* Clef::prevSegmentElement()
{
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    return seg ? seg->lastInPrevSegments(staffIdx()) : EngravingItem::prevSegmentElement();
}
