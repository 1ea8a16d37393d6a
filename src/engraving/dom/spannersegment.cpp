/*
 * Tessiva engraving library.
 */
#include "spannersegment.h"

#include <cmath>

#include "global/log.h"
#include "global/translation.h"

#include "measure.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "staff.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// Replaces NaN and infinities with 0, so that positions and scale factors built from the value
// stay finite.
double ssFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Properties that belong to the whole spanner.
bool ssIsSpannerProperty(Pid id)
{
    // The listed ids are read, written, reset and styled on the owning spanner through
    // propertyDelegate; every other id stays with the segment.
    switch (id) {
    case Pid::COLOR:
    case Pid::VISIBLE:
    case Pid::Z:
    case Pid::PLAY:
    case Pid::PLACEMENT:
    case Pid::TICK:
    case Pid::TICKS:
    case Pid::TRACK2:
    case Pid::POSITION_LINKED_TO_MASTER:
    case Pid::APPEARANCE_LINKED_TO_MASTER:
    case Pid::EXCLUDE_FROM_PARTS:
        return true;
    default:
        return false;
    }
}

orva::String ssBeatText(double beat)
{
    // Fixed notation with 6 decimals, trailing zeros and a trailing point dropped.
    std::string s = std::to_string(beat);
    // Trimming only when a point is present keeps 100 from becoming 1: 100.0 turns into
    // 100.000000, then 100., then 100; likewise 2.5 becomes 2.500000 and is trimmed back to 2.5.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') {
            s.pop_back();
        }
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
    }
    return orva::String::fromStdString(s);
}

orva::String ssBarBeatPart(const BarBeat& bb, const char* measure, const char* displayed, const char* beat)
{
    orva::String r = orva::mtrc("engraving", measure).arg(bb.bar);
    // The displayed measure number is added only when it differs, giving for example "Start
    // measure: 5; Start displayed measure: 4; Start beat: 2.5".
    if (bb.displayedBar != bb.bar) {
        r += orva::String(u"; ") + orva::mtrc("engraving", displayed).arg(bb.displayedBar);
    }
    r += orva::String(u"; ") + orva::mtrc("engraving", beat).arg(ssBeatText(bb.beat));
    return r;
}
}

SpannerSegment::SpannerSegment(const ElementType& type, Spanner* sp, System* parent, ElementFlags f)
    : EngravingItem(type, parent, f), m_spanner(sp)
{
}

// No spanner is given here; the forwarding methods below check m_spanner and fall back to the
// segment's own answer when it is null.
SpannerSegment::SpannerSegment(const ElementType& type, System* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

// The copy points at the same spanner as the original and keeps its end point, end offset and
// segment type.
SpannerSegment::SpannerSegment(const SpannerSegment& other)
    : EngravingItem(other), m_p2(other.m_p2), m_offset2(other.m_offset2), m_spanner(other.m_spanner),
    m_spannerSegmentType(other.m_spannerSegmentType)
{
}

orva::PointF SpannerSegment::pos2() const
{
    // The end point is the laid-out p2 plus the user end offset; any non-finite coordinate becomes
    // 0.
    return orva::PointF(ssFinite(m_p2.x() + m_offset2.x()), ssFinite(m_p2.y() + m_offset2.y()));
}

System* SpannerSegment::system() const
{
    EngravingObject* p = explicitParent();
    // Only a System parent counts; any other parent gives null.
    return p && p->isSystem() ? static_cast<System*>(p) : nullptr;
}

void SpannerSegment::setSystem(System* s)
{
    EngravingObject* p = explicitParent();
    // Setting the current system again does nothing, so the segment is not removed and re-added.
    if (p == s && s) {
        return;
    }
    if (p && p->isSystem()) {
        // The segment is removed from its old system before any new system takes it.
        static_cast<System*>(p)->remove(this);
    }
    if (s) {
        s->add(this);
    } else {
        // Without a new system, both the parent and the explicit parent are cleared.
        setParent(nullptr);
        resetExplicitParent();
    }
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

EngravingObject* SpannerSegment::propertyDelegate(Pid id)
{
    // Without a spanner, every property stays with the segment.
    return ssIsSpannerProperty(id) ? m_spanner : nullptr;
}

PropertyValue SpannerSegment::getProperty(Pid id) const
{
    // propertyDelegate is not const, hence the cast; it only returns a pointer.
    if (EngravingObject* e = const_cast<SpannerSegment*>(this)->propertyDelegate(id)) {
        return e->getProperty(id);
    }
    // USER_OFF2 is the user offset of the end point, kept per segment in m_offset2.
    if (id == Pid::USER_OFF2) {
        return m_offset2;
    }
    return EngravingItem::getProperty(id);
}

bool SpannerSegment::setProperty(Pid id, const PropertyValue& v)
{
    if (EngravingObject* e = propertyDelegate(id)) {
        return e->setProperty(id, v);
    }
    if (id == Pid::USER_OFF2) {
        m_offset2 = v.value<orva::PointF>();
        // Layout is requested through the spanner, since triggerLayout below forwards there.
        triggerLayout();
        return true;
    }
    return EngravingItem::setProperty(id, v);
}

PropertyValue SpannerSegment::propertyDefault(Pid id) const
{
    if (EngravingObject* e = const_cast<SpannerSegment*>(this)->propertyDelegate(id)) {
        return e->propertyDefault(id);
    }
    if (id == Pid::USER_OFF2) {
        return PropertyValue();
    }
    return EngravingItem::propertyDefault(id);
}

Sid SpannerSegment::getPropertyStyle(Pid id) const
{
    if (EngravingObject* e = const_cast<SpannerSegment*>(this)->propertyDelegate(id)) {
        return e->getPropertyStyle(id);
    }
    return EngravingObject::getPropertyStyle(id);
}

void SpannerSegment::resetProperty(Pid id)
{
    if (EngravingObject* e = propertyDelegate(id)) {
        e->resetProperty(id);
        return;
    }
    EngravingObject::resetProperty(id);
}

void SpannerSegment::styleChanged()
{
    if (m_spanner) {
        // Style changes are passed to the spanner alone; without a spanner, nothing happens.
        m_spanner->styleChanged();
    }
}

void SpannerSegment::reset()
{
    // The end offset is cleared through the undo stack before the base reset, and the spanner is
    // reset last.
    undoChangeProperty(Pid::USER_OFF2, orva::PointF());
    EngravingItem::reset();
    if (m_spanner) {
        m_spanner->reset();
    }
}

void SpannerSegment::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // Only a real switch from off to on saves the end offset; setting autoplace on when it is
    // already on leaves the undo stack alone.
    if (id == Pid::AUTOPLACE && v.value<bool>() && !autoplace()) {
        // Switching autoplace back on resets the end offset; keep it for undo.
        undoPushProperty(Pid::USER_OFF2);
    }
    EngravingItem::undoChangeProperty(id, v, ps);
}

EngravingObjectList SpannerSegment::linkListForPropertyPropagation() const
{
    EngravingObjectList list;
    list.push_back(const_cast<SpannerSegment*>(this));
    // A middle segment is matched to no segment of a linked spanner, so only this segment is
    // returned; the same holds when there is no spanner.
    if (!m_spanner || isMiddleType()) {
        return list;
    }
    for (EngravingObject* o : m_spanner->linkList()) {
        if (o == m_spanner) {
            continue;
        }
        Spanner* linked = static_cast<Spanner*>(o);
        // Linked spanners with a different placement, or with no segments yet, are skipped.
        if (linked->placement() != m_spanner->placement() || linked->spannerSegments().empty()) {
            continue;
        }
        // A single or first segment maps to the linked spanner's first segment, and an end segment
        // maps to its last, so the ends of linked items receive the same change.
        if (isSingleBeginType()) {
            list.push_back(linked->frontSegment());
        } else if (isEndType()) {
            list.push_back(linked->backSegment());
        }
    }
    return list;
}

bool SpannerSegment::isPropertyLinkedToMaster(Pid id) const
{
    // A property counts as linked only when both the segment and its spanner say so; without a
    // spanner, the segment alone decides.
    return EngravingItem::isPropertyLinkedToMaster(id) && (!m_spanner || m_spanner->isPropertyLinkedToMaster(id));
}

// ---------------------------------------------------------------------------------------------
// Selection, visibility, colour, stacking order
// ---------------------------------------------------------------------------------------------

void SpannerSegment::setSelected(bool f)
{
    EngravingItem::setSelected(f);
    // The spanner passes selection on to its segments, so this check stops the call from bouncing
    // back once the spanner already has the state.
    if (m_spanner && m_spanner->selected() != f) {
        m_spanner->setSelected(f);
    }
}

void SpannerSegment::setVisible(bool f)
{
    // The spanner is set first and this segment second, so the segment ends with the given value.
    if (m_spanner) {
        m_spanner->setVisible(f);
    }
    EngravingItem::setVisible(f);
}

void SpannerSegment::setColor(const orva::Color& col)
{
    if (m_spanner) {
        m_spanner->setColor(col);
    }
    EngravingItem::setColor(col);
}

void SpannerSegment::setZ(int z)
{
    if (m_spanner) {
        m_spanner->setZ(z);
    }
    EngravingItem::setZ(z);
}

// ---------------------------------------------------------------------------------------------
// Hand-ons and queries
// ---------------------------------------------------------------------------------------------

Fraction SpannerSegment::tick() const
{
    // Without a spanner, the tick is 0 and the subtype is -1.
    return m_spanner ? m_spanner->tick() : Fraction(0, 1);
}

int SpannerSegment::subtype() const
{
    return m_spanner ? m_spanner->subtype() : -1;
}

orva::TranslatableString SpannerSegment::subtypeUserName() const
{
    return m_spanner ? m_spanner->subtypeUserName() : orva::TranslatableString();
}

bool SpannerSegment::allowTimeAnchor() const
{
    return m_spanner ? m_spanner->allowTimeAnchor() : false;
}

void SpannerSegment::spatiumChanged(double oldValue, double newValue)
{
    EngravingItem::spatiumChanged(oldValue, newValue);
    // Scales the end offset by the spatium ratio: going from 1.75 to 2.0 turns an x of 3.5 into
    // 4.0. A zero old spatium gives a non-finite ratio, and so a factor of 0.
    if (offsetIsSpatiumDependent()) {
        const double f = ssFinite(newValue / oldValue);
        m_offset2 *= f;
    }
}

orva::ByteArray SpannerSegment::mimeData(const orva::PointF& dragOffset) const
{
    // A null drag offset takes the whole spanner's data instead of this segment's.
    if (dragOffset.isNull() && m_spanner) {
        return static_cast<const EngravingItem*>(m_spanner)->mimeData(dragOffset);
    }
    return EngravingItem::mimeData(dragOffset);
}

bool SpannerSegment::collectForDrawing() const
{
    if (!EngravingItem::collectForDrawing()) {
        return false;
    }
    // The segment is drawn only when the base allows it and either end of the spanner is visible
    // or the segment is system-flagged.
    return (m_spanner && m_spanner->eitherEndVisible()) || systemFlag();
}

bool SpannerSegment::isUserModified() const
{
    // Autoplace off, a hidden segment, or an unstyled or changed minimum distance counts as
    // modified straight away.
    if (!autoplace() || !visible()) {
        return true;
    }
    if (propertyFlags(Pid::MIN_DISTANCE) == PropertyFlags::UNSTYLED) {
        return true;
    }
    if (getProperty(Pid::MIN_DISTANCE) != propertyDefault(Pid::MIN_DISTANCE)) {
        return true;
    }
    // With OFFSET styled, the answer is no, and the end offset is not checked.
    if (isStyled(Pid::OFFSET)) {
        return false;
    }
    // Offsets within 1e-7 of zero count as unset, so tiny rounding leftovers do not mark the
    // segment as modified.
    constexpr double eps = 1e-7;
    return std::abs(offset().x()) > eps || std::abs(offset().y()) > eps || std::abs(m_offset2.x()) > eps
           || std::abs(m_offset2.y()) > eps;
}

EngravingItem* SpannerSegment::nextSegmentElement()
{
    return m_spanner ? m_spanner->nextSegmentElement() : nullptr;
}

EngravingItem* SpannerSegment::prevSegmentElement()
{
    return m_spanner ? m_spanner->prevSegmentElement() : nullptr;
}

orva::String SpannerSegment::accessibleInfo() const
{
    return m_spanner ? m_spanner->accessibleInfo() : EngravingItem::accessibleInfo();
}

void SpannerSegment::triggerLayout() const
{
    if (m_spanner) {
        m_spanner->triggerLayout();
    }
}

double SpannerSegment::mag() const
{
    // System-flagged spanners and staffless segments use scale 1; otherwise the staff's scale at
    // the spanner's start tick is used.
    if ((m_spanner && m_spanner->systemFlag()) || !staff()) {
        return 1.0;
    }
    return staff()->staffMag(m_spanner ? m_spanner->tick() : tick());
}

orva::String SpannerSegment::formatBarsAndBeats() const
{
    if (!m_spanner || !score()) {
        return EngravingItem::formatBarsAndBeats();
    }
    Score* s = score();
    Segment* endSeg = m_spanner->endSegment();
    Segment* lastCR = nullptr;
    // Finds the score's last chord-rest segment: the last segment itself when it is one, otherwise
    // the previous ChordRest segment.
    if (Segment* last = s->lastSegmentMM()) {
        lastCR = last->isChordRestType() ? last : last->prev1MM(SegmentType::ChordRest);
    }
    if (!endSeg) {
        // A spanner with no end segment is reported as running to that last chord-rest.
        endSeg = lastCR;
    }
    // Unless the end is at tick 0 or already on the last chord-rest, spanners other than slurs,
    // ties and hammer-ons/pull-offs step back one ChordRest segment. The reported end is then the
    // chord-rest before their end segment.
    if (endSeg && endSeg->tick() > Fraction(0, 1) && (!lastCR || endSeg->tick() != lastCR->tick())) {
        const ElementType t = m_spanner->type();
        if (t != ElementType::SLUR && t != ElementType::TIE && t != ElementType::HAMMER_ON_PULL_OFF) {
            endSeg = endSeg->prev1MM(SegmentType::ChordRest);
        }
    }
    const Segment* endSegment = endSeg;
    // If no end segment could be found, the item's own bar-and-beat text is used.
    ON_ASSERT_FAILED(endSegment) {
        return EngravingItem::formatBarsAndBeats();
    }
    Segment* startSeg = m_spanner->startSegment();
    // A missing start segment is reported with a default BarBeat.
    const BarBeat startBB = startSeg ? startSeg->barbeat() : BarBeat();
    const BarBeat endBB = endSeg->barbeat();
    return ssBarBeatPart(startBB, "Start measure: %1", "Start displayed measure: %1", "Start beat: %1")
           + u" " + ssBarBeatPart(endBB, "End measure: %1", "End displayed measure: %1", "End beat: %1");
}
