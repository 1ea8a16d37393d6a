/*
 * Implements the time signature element of a segment: its fraction and type, optional custom
 * numerator and denominator text, stretch, beam groups, scale and courtesy flags. The style's
 * placement value, read as 0, 1 or 2, picks the Normal, Above or Across style ids for glyph style,
 * numeral distance, vertical position and scale, and decides whether the signature shows on lower
 * staves. Properties map onto the fields; every accepted change lays out the whole score and,
 * except for the generated state itself, marks the signature as not generated. Adding or removing
 * one schedules the tempo map to be rebuilt, and a dropped signature goes to cmdAddTimeSig for
 * this measure or the next one.
 */
#include "timesig.h"

#include <cmath>

#include "global/log.h"
#include "global/types/translatablestring.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "editdata.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stafftype.h"

using namespace tes::engraving;

namespace {
// Scale starts styled from the normal-placement id; getPropertyStyle swaps the id according to the
// current placement.
const ElementStyle timesigStyle {
    { Sid::timeSigNormalScale, Pid::SCALE },
};

// Accepts the enum or a plain int; any other value reads as 0, the normal placement.
int timesigPlacementValue(const PropertyValue& v)
{
    if (v.type() == P_TYPE::TIME_SIG_PLACEMENT) {
        return static_cast<int>(v.value<TimeSigPlacement>());
    }
    return v.type() == P_TYPE::INT ? v.toInt() : 0;
}

int timesigPlacementOf(const TimeSig* ts)
{
    return timesigPlacementValue(ts->style().value(Sid::timeSigPlacement));
}

Fraction timesigFractionOf(const PropertyValue& v)
{
    // A non-fraction gives 0/1, which setSig refuses, so a TIMESIG property of the wrong type
    // leaves the signature as it was, though layout still runs.
    return v.type() == P_TYPE::FRACTION ? v.value<Fraction>() : Fraction(0, 1);
}
}

TimeSig::TimeSig(Segment* parent)
    : EngravingItem(ElementType::TIMESIG, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::PLACE_ABOVE)
{
    // initElementStyle runs before the scale default is read so that the default comes from the
    // styled id.
    EngravingItem::setProperty(Pid::MIN_DISTANCE, Spatium(0.5));
    initElementStyle(&timesigStyle);
    m_scale = propertyDefault(Pid::SCALE).value<orva::ScaleF>();
}

TimeSig::TimeSig(const TimeSig& other)
    : EngravingItem(other), m_isCourtesy(other.m_isCourtesy), m_numeratorString(other.m_numeratorString),
    m_denominatorString(other.m_denominatorString), m_sig(other.m_sig), m_stretch(other.m_stretch),
    m_groups(other.m_groups), m_scale(other.m_scale), m_timeSigType(other.m_timeSigType),
    m_showCourtesySig(other.m_showCourtesySig), m_largeParentheses(other.m_largeParentheses)
{
}

TimeSig* TimeSig::clone() const
{
    return new TimeSig(*this);
}

void TimeSig::setSig(const Fraction& f, TimeSigType type)
{
    // A zero count or unit would divide every measure length by zero downstream.
    if (f.numerator() == 0 || f.denominator() == 0) {
        LOGD("TimeSig::setSig: refused %d/%d", static_cast<int>(f.numerator()), static_cast<int>(f.denominator()));
        return;
    }
    // A new fraction drops the custom texts and large parentheses, so texts written for the old
    // signature never show with the new one.
    m_sig = f;
    m_timeSigType = type;
    m_largeParentheses = false;
    m_numeratorString.clear();
    m_denominatorString.clear();
}

void TimeSig::setNumeratorString(const orva::String& s)
{
    // Custom numeral text is kept only for the NORMAL type; other types ignore it.
    if (m_timeSigType == TimeSigType::NORMAL) {
        m_numeratorString = s;
    }
}

void TimeSig::setDenominatorString(const orva::String& s)
{
    if (m_timeSigType == TimeSigType::NORMAL) {
        m_denominatorString = s;
    }
}

void TimeSig::setFrom(const TimeSig* ts)
{
    // Only the fields defining the meter are copied; groups, scale and courtesy flags keep their
    // own values.
    m_timeSigType = ts->m_timeSigType;
    m_numeratorString = ts->m_numeratorString;
    m_denominatorString = ts->m_denominatorString;
    m_sig = ts->m_sig;
    m_stretch = ts->m_stretch;
}

orva::String TimeSig::ssig() const
{
    // For example 3/4 gives "3/4".
    return orva::String(u"%1/%2").arg(numerator(), denominator());
}

void TimeSig::setSSig(const orva::String& s)
{
    // Needs exactly one slash; "6/8" gives 6/8, and "3/-4" moves the sign up to give -3/4. Type
    // and custom texts are not touched.
    const orva::StringList parts = s.split(u'/');
    if (parts.size() != 2) {
        return;
    }
    int n = parts.at(0).toInt();
    int d = parts.at(1).toInt();
    if (d < 0) {
        n = -n;
        d = -d;
    }
    m_sig = Fraction(n, d);
}

TimeSigPlacement TimeSig::timeSigPlacement() const
{
    return static_cast<TimeSigPlacement>(timesigPlacementOf(this));
}

bool TimeSig::showOnThisStaff() const
{
    // Normal placement and the top staff always show; other staves show only when listed among the
    // system-object staves.
    if (timesigPlacementOf(this) == 0 || staffIdx() == 0) {
        return true;
    }
    const Staff* st = staff();
    if (!st || !score()) {
        return false;
    }
    for (const Staff* s : score()->systemObjectStaves()) {
        if (s == st) {
            return true;
        }
    }
    return false;
}

TimeSigStyle TimeSig::timeSigStyle() const
{
    Sid sid = Sid::NOSTYLE;
    // An unknown placement gives NORMAL without reading the style; the stored value is read as the
    // enum or an int.
    switch (timesigPlacementOf(this)) {
    case 0: sid = Sid::timeSigNormalStyle;
        break;
    case 1: sid = Sid::timeSigAboveStyle;
        break;
    case 2: sid = Sid::timeSigAcrossStyle;
        break;
    default: return TimeSigStyle::NORMAL;
    }
    const PropertyValue v = style().value(sid);
    if (v.type() == P_TYPE::TIME_SIG_STYLE) {
        return v.value<TimeSigStyle>();
    }
    return static_cast<TimeSigStyle>(v.type() == P_TYPE::INT ? v.toInt() : 0);
}

double TimeSig::numDist() const
{
    switch (timesigPlacementOf(this)) {
    case 0: return style().valueMM(Sid::timeSigNormalNumDist);
    case 1: return style().valueMM(Sid::timeSigAboveNumDist);
    case 2: return style().valueMM(Sid::timeSigAcrossNumDist);
    default: return 0.0;
    }
}

double TimeSig::yPos() const
{
    switch (timesigPlacementOf(this)) {
    case 0: return style().valueMM(Sid::timeSigNormalY);
    // With Above placement the offset flips sign when the staff has system objects below its
    // bottom staff.
    case 1: {
        const double y = style().valueMM(Sid::timeSigAboveY);
        const Staff* st = staff();
        return (st && st->hasSystemObjectsBelowBottomStaff()) ? -y : y;
    }
    case 2: return style().valueMM(Sid::timeSigAcrossY);
    default: return 0.0;
    }
}

bool TimeSig::operator==(const TimeSig& other) const
{
    // Scale, courtesy flags and large parentheses play no part in equality.
    return m_timeSigType == other.m_timeSigType && m_sig.identical(other.m_sig) && m_stretch == other.m_stretch
           && m_groups == other.m_groups && m_numeratorString == other.m_numeratorString
           && m_denominatorString == other.m_denominatorString;
}

int TimeSig::subtype() const
{
    // For example 3/4 combines 3 with 4<<1 = 8 into 11 before the type, shifted by two bits, is
    // mixed in.
    return numerator() ^ (denominator() << 1) ^ (static_cast<int>(m_timeSigType) << 2);
}

PropertyValue TimeSig::getProperty(Pid id) const
{
    switch (id) {
    case Pid::SHOW_COURTESY_SIG: return m_showCourtesySig;
    case Pid::SCALE: return m_scale;
    case Pid::TEXT_N: return m_numeratorString;
    case Pid::TEXT_D: return m_denominatorString;
    case Pid::GROUPS: return PropertyValue::fromValue(m_groups.nodes());
    case Pid::TIMESIG: return PropertyValue::fromValue(m_sig);
    case Pid::TIME_SIGNATURE_STRETCH: return PropertyValue::fromValue(m_stretch);
    case Pid::TIMESIG_TYPE: return static_cast<int>(m_timeSigType);
    case Pid::IS_COURTESY: return m_isCourtesy;
    default: return EngravingItem::getProperty(id);
    }
}

bool TimeSig::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::SHOW_COURTESY_SIG:
        // A generated signature refuses this change, returning false without layout.
        if (generated()) {
            return false;
        }
        m_showCourtesySig = v.value<bool>();
        break;
    case Pid::SCALE:
        // A value that is not a scale stores a zero scale.
        m_scale = v.type() == P_TYPE::SCALE ? v.value<orva::ScaleF>() : orva::ScaleF(0.0, 0.0);
        break;
    case Pid::TEXT_N:
        setNumeratorString(v.value<orva::String>());
        break;
    case Pid::TEXT_D:
        setDenominatorString(v.value<orva::String>());
        break;
    case Pid::GROUPS:
        // A value that is not a group list resets to default groups.
        m_groups = v.type() == P_TYPE::GROUPS ? Groups(v.value<std::vector<GroupNode> >()) : Groups();
        break;
    case Pid::TIMESIG:
        // Setting the fraction this way always makes the type NORMAL.
        setSig(timesigFractionOf(v), TimeSigType::NORMAL);
        break;
    case Pid::TIME_SIGNATURE_STRETCH:
        m_stretch = timesigFractionOf(v);
        break;
    case Pid::TIMESIG_TYPE:
        // The type is set directly, keeping fraction and custom texts.
        m_timeSigType = static_cast<TimeSigType>(v.toInt());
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
    triggerLayoutAll();
    // Setting the generated state itself (undo of a user's change) must stick.
    if (id != Pid::GENERATED) {
        setGenerated(false);
    }
    return true;
}

PropertyValue TimeSig::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::SHOW_COURTESY_SIG: return true;
    case Pid::TEXT_N:
    case Pid::TEXT_D:
        return orva::String();
    case Pid::TIMESIG: return PropertyValue::fromValue(Fraction(4, 4));
    case Pid::TIMESIG_TYPE: return static_cast<int>(TimeSigType::NORMAL);
    case Pid::IS_COURTESY: return false;
    case Pid::PLACEMENT: return PlacementV::ABOVE;
    default: return EngravingItem::propertyDefault(id);
    }
}

void TimeSig::initElementStyle(const ElementStyle* ss)
{
    EngravingItem::initElementStyle(ss);
    // Re-read because the base call has just set up the styled scale.
    m_scale = propertyDefault(Pid::SCALE).value<orva::ScaleF>();
}

Sid TimeSig::getPropertyStyle(Pid id) const
{
    // Only the scale's style id depends on placement; an unreadable placement falls back to the
    // normal id and an unknown value gives NOSTYLE.
    if (id != Pid::SCALE) {
        return EngravingItem::getPropertyStyle(id);
    }
    const PropertyValue v = style().value(Sid::timeSigPlacement);
    if (v.type() != P_TYPE::TIME_SIG_PLACEMENT && v.type() != P_TYPE::INT) {
        return Sid::timeSigNormalScale;
    }
    switch (timesigPlacementValue(v)) {
    case 0: return Sid::timeSigNormalScale;
    case 1: return Sid::timeSigAboveScale;
    case 2: return Sid::timeSigAcrossScale;
    default: return Sid::NOSTYLE;
    }
}

void TimeSig::styleChanged()
{
    // A scale the user has set is kept; only a still-styled one follows the new style.
    if (propertyFlags(Pid::SCALE) == PropertyFlags::STYLED) {
        m_scale = propertyDefault(Pid::SCALE).value<orva::ScaleF>();
    }
    EngravingItem::styleChanged();
}

void TimeSig::added()
{
    ON_ASSERT_FAILED(score()) {
        return;
    }
    // The rebuild is deferred rather than done now.
    score()->setUpTempoMapLater();
}

void TimeSig::removed()
{
    ON_ASSERT_FAILED(score()) {
        return;
    }
    score()->setUpTempoMapLater();
}

orva::TranslatableString TimeSig::subtypeUserName() const
{
    switch (m_timeSigType) {
    case TimeSigType::FOUR_FOUR: return orva::TranslatableString("engraving/timesig", "Common time");
    case TimeSigType::ALLA_BREVE: return orva::TranslatableString("engraving/timesig", "Cut time");
    case TimeSigType::CUT_BACH: return orva::TranslatableString("engraving/timesig", "Cut time (Bach)");
    case TimeSigType::CUT_TRIPLE: return orva::TranslatableString("engraving/timesig", "Cut triple time (9/8)");
    // Other types are named by the fraction, for example "3/4 time".
    default: return orva::TranslatableString("engraving/timesig", "%1/%2 time").arg(numerator(), denominator());
    }
}

orva::String TimeSig::accessibleInfo() const
{
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), subtypeUserName().translated());
}

double TimeSig::mag() const
{
    // Only normal placement follows the staff's magnification; Above and Across keep 1.0.
    if (timesigPlacementOf(this) != 0) {
        return 1.0;
    }
    const Staff* st = staff();
    return st ? st->staffMag(tick()) : 1.0;
}

orva::PointF TimeSig::staffOffset() const
{
    const Staff* st = staff();
    if (!st) {
        return orva::PointF();
    }
    Fraction t = tick();
    const EngravingObject* p = explicitParent();
    if (p && p->isSegment()) {
        // The staff type is taken at the measure's start, so a signature at the measure's end tick
        // still uses that measure's staff type.
        if (const Measure* m = static_cast<const Segment*>(p)->measure()) {
            t = m->tick();
        }
    }
    const StaffType* stt = st->staffType(t);
    if (!stt) {
        return orva::PointF();
    }
    const double y = stt->yoffset().val() * spatium();
    // A non-finite offset falls back to 0 so layout never gets NaN.
    return orva::PointF(0.0, std::isfinite(y) ? y : 0.0);
}

bool TimeSig::acceptDrop(EditData& data) const
{
    return data.dropElement && data.dropElement->type() == ElementType::TIMESIG;
}

EngravingItem* TimeSig::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    Measure* m = findMeasure();
    // The drop owns the dropped element, so every rejected case deletes it.
    if (!e || e->type() != ElementType::TIMESIG || !m || !score()) {
        delete e;
        return nullptr;
    }
    TimeSig* ts = static_cast<TimeSig*>(e);
    // Anywhere other than the measure's end, the dropped signature is applied to this measure.
    if (tick() != m->endTick()) {
        score()->cmdAddTimeSig(m, staffIdx(), ts, false);
        return nullptr;
    }
    // A courtesy signature at the measure's end: the change belongs to the next measure.
    if (*ts == *this) {
        delete e;
        return nullptr;
    }
    if (Measure* next = m->nextMeasure()) {
        score()->cmdAddTimeSig(next, staffIdx(), ts, false);
    } else {
        // With no next measure there is nowhere to apply the change, so the element is discarded.
        delete e;
    }
    return nullptr;
}

// Navigation goes on along the staff from the segments after (before) this one.
EngravingItem* TimeSig::nextSegmentElement()
{
    // Without a segment parent the base class's navigation is used.
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    return seg ? seg->firstInNextSegments(staffIdx()) : EngravingItem::nextSegmentElement();
}

EngravingItem* TimeSig::prevSegmentElement()
{
    const Segment* seg = explicitParent() && explicitParent()->isSegment() ? static_cast<const Segment*>(explicitParent()) : nullptr;
    return seg ? seg->lastInPrevSegments(staffIdx()) : EngravingItem::prevSegmentElement();
}
