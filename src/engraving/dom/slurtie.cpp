/*
 * Implements the shared behaviour of slurs and ties. The curve object keeps the user's direction
 * and line style, and each per-system segment keeps six edit points, each a layout position plus a
 * user offset, which together give the grips. Property access sends LINE_TYPE and UP from a
 * segment up to its curve, and maps O1–O4 onto the start, first shoulder, second shoulder and end
 * offsets. Grip edits are bracketed by startDragGrip and endDragGrip, and the Home key clears the
 * current grip's offset and lays the curve out again at once through the score renderer.
 * Non-finite coordinates become zero wherever grips or anchor lines are computed.
 */
#include "slurtie.h"

#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/editing/undo.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/iscorerenderer.h"

#include "editdata.h"
#include "page.h"
#include "score.h"
#include "system.h"

using namespace tes::engraving;
using orva::PointF;

namespace {
// Keys and modifier bits as the edit data carries them (Qt's values).
constexpr int kSlurtieKeypadModifier = 0x20000000;
// Modifier bits checked by isEditAllowed; the keypad bit is removed from this mask there, so Home
// from the numeric keypad still counts as unmodified.
constexpr int kSlurtieModifierMask = 0x7e000000;

// Replaces NaN or an infinity with zero, so a broken layout value cannot spread into grip and
// anchor positions.
double slurTieFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

PointF slurTieFinite(const PointF& p)
{
    return PointF(slurTieFinite(p.x()), slurTieFinite(p.y()));
}

// True when either coordinate is further than 1e-7 from zero; smaller values count as no offset,
// so rounding noise does not mark a segment as modified.
bool slurTieNonZero(const PointF& p)
{
    return std::abs(p.x()) > 1e-7 || std::abs(p.y()) > 1e-7;
}
}

// ---------------------------------------------------------------------------------------------
// SlurTie

SlurTie::SlurTie(const ElementType& type, EngravingItem* parent)
    : Spanner(type, parent, ElementFlag::MOVABLE)
{
}

// Copies the side chosen by layout, the user's direction and the line style along with the spanner
// data.
SlurTie::SlurTie(const SlurTie& other)
    : Spanner(other), m_up(other.m_up), m_slurDirection(other.m_slurDirection), m_styleType(other.m_styleType)
{
}

// Records the change as an undoable change of the UP property instead of setting the field
// directly.
void SlurTie::undoSetSlurDirection(DirectionV d)
{
    undoChangeProperty(Pid::UP, PropertyValue::fromValue(d));
}

PropertyValue SlurTie::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::UP:
        return PropertyValue::fromValue(m_slurDirection);
    case Pid::LINE_TYPE:
        return PropertyValue::fromValue(m_styleType);
    default:
        return Spanner::getProperty(propertyId);
    }
}

// Only the two cases handled here trigger layout in this class; any other property returns the
// base class's result directly.
bool SlurTie::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::UP:
        m_slurDirection = v.value<DirectionV>();
        break;
    case Pid::LINE_TYPE:
        m_styleType = v.value<SlurStyleType>();
        break;
    default:
        return Spanner::setProperty(propertyId, v);
    }
    triggerLayout();
    return true;
}

PropertyValue SlurTie::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::UP:
        return PropertyValue::fromValue(DirectionV::AUTO);
    case Pid::LINE_TYPE:
        return PropertyValue::fromValue(SlurStyleType::Solid);
    default:
        return Spanner::propertyDefault(id);
    }
}

// Resets the base item first, then sets the direction back to AUTO and the line style back to
// Solid as undoable property resets.
void SlurTie::reset()
{
    EngravingItem::reset();
    undoResetProperty(Pid::UP);
    undoResetProperty(Pid::LINE_TYPE);
}

orva::TranslatableString SlurTie::styleTypeUserName(SlurStyleType type)
{
    switch (type) {
    case SlurStyleType::Solid:
        return orva::TranslatableString("engraving/slurstyletype", "Solid");
    case SlurStyleType::Dotted:
        return orva::TranslatableString("engraving/slurstyletype", "Dotted");
    case SlurStyleType::Dashed:
        return orva::TranslatableString("engraving/slurstyletype", "Dashed");
    case SlurStyleType::WideDashed:
        return orva::TranslatableString("engraving/slurstyletype", "Wide dashed");
    default:
        return orva::TranslatableString("engraving/slurstyletype", "Undefined");
    }
}

orva::TranslatableString SlurTie::subtypeUserName() const
{
    return styleTypeUserName(m_styleType);
}

// ---------------------------------------------------------------------------------------------
// SlurTieSegment

SlurTieSegment::SlurTieSegment(const ElementType& type, System* parent)
    : SpannerSegment(type, parent)
{
}

// m_ups is value-initialised, so the layout positions p start at zero in the copy.
SlurTieSegment::SlurTieSegment(const SlurTieSegment& other)
    : SpannerSegment(other)
{
    // Layout fills the positions again; the user's offsets travel with the copy.
    for (size_t i = 0; i < m_ups.size(); ++i) {
        m_ups[i].off = other.m_ups[i].off;
    }
}

// Uses the owning curve's subtype when there is one, so every segment of a curve reports the same
// subtype.
int SlurTieSegment::subtype() const
{
    return slurTie() ? slurTie()->subtype() : SpannerSegment::subtype();
}

orva::TranslatableString SlurTieSegment::subtypeUserName() const
{
    return slurTie() ? slurTie()->subtypeUserName() : SpannerSegment::subtypeUserName();
}

// O2 and O3 are the two shoulders, not the middle grip; the SHOULDER and DRAG edit points have no
// property. Without a curve, LINE_TYPE and UP read as an empty value.
PropertyValue SlurTieSegment::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::LINE_TYPE:
    case Pid::UP:
        return slurTie() ? slurTie()->getProperty(propertyId) : PropertyValue();
    case Pid::O1:
        return ups(SlurTieGrip::START).off;
    case Pid::O2:
        return ups(SlurTieGrip::BEZIER1).off;
    case Pid::O3:
        return ups(SlurTieGrip::BEZIER2).off;
    case Pid::O4:
        return ups(SlurTieGrip::END).off;
    default:
        return SpannerSegment::getProperty(propertyId);
    }
}

// Curve-level properties are set on the curve, and the call returns false when there is none.
// Offset properties write into the mapped edit point and trigger layout.
bool SlurTieSegment::setProperty(Pid propertyId, const PropertyValue& v)
{
    SlurTieGrip g = SlurTieGrip::START;
    switch (propertyId) {
    case Pid::LINE_TYPE:
    case Pid::UP:
        return slurTie() ? slurTie()->setProperty(propertyId, v) : false;
    case Pid::O1:
        g = SlurTieGrip::START;
        break;
    case Pid::O2:
        g = SlurTieGrip::BEZIER1;
        break;
    case Pid::O3:
        g = SlurTieGrip::BEZIER2;
        break;
    case Pid::O4:
        g = SlurTieGrip::END;
        break;
    default:
        return SpannerSegment::setProperty(propertyId, v);
    }
    ups(g).off = v.value<PointF>();
    triggerLayout();
    return true;
}

PropertyValue SlurTieSegment::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::LINE_TYPE:
    case Pid::UP:
        return slurTie() ? slurTie()->propertyDefault(id) : PropertyValue();
    case Pid::O1:
    case Pid::O2:
    case Pid::O3:
    case Pid::O4:
        return PointF();
    default:
        return SpannerSegment::propertyDefault(id);
    }
}

// Clears the four stored offsets undoably, then resets the curve's direction and line style, so
// resetting any one segment resets those for the whole curve.
void SlurTieSegment::reset()
{
    EngravingItem::reset();
    undoResetProperty(Pid::O1);
    undoResetProperty(Pid::O2);
    undoResetProperty(Pid::O3);
    undoResetProperty(Pid::O4);
    if (slurTie()) {
        slurTie()->reset();
    }
}

// The extra recording happens only when AUTOPLACE switches from off to on and there is a score. It
// captures the present O1–O4 and USER_OFF2 values. Every other change goes straight to the base
// class.
void SlurTieSegment::undoChangeProperty(Pid id, const PropertyValue& val, PropertyFlags ps)
{
    if (id == Pid::AUTOPLACE && val.value<bool>() && !autoplace() && score()) {
        // Recorded first, so that undoing the autoplace also brings the user's shape back.
        if (UndoStack* stack = score()->undoStack()) {
            for (Pid pid : { Pid::O1, Pid::O2, Pid::O3, Pid::O4, Pid::USER_OFF2 }) {
                stack->pushWithoutPerforming(new ChangeProperty(this, pid, getProperty(pid), propertyFlags(pid)));
            }
        }
    }
    SpannerSegment::undoChangeProperty(id, val, ps);
}

// Keyboard editing is limited to the Home key with a grip chosen; any modifier bit within the mask
// other than the keypad bit refuses it.
bool SlurTieSegment::isEditAllowed(EditData& ed) const
{
    if (ed.curGrip == Grip::NO_GRIP) {
        return false;
    }
    return ed.key == EditData::Key_Home && (ed.modifiers & kSlurtieModifierMask & ~kSlurtieKeypadModifier) == 0;
}

// The middle grip has no offset of its own, so it clears both shoulders. START, END, the shoulders
// and DRAG clear their own entry. An index outside the grip range clears nothing but still lays
// the curve out again.
bool SlurTieSegment::resetCurrentGrip(EditData& ed)
{
    startDragGrip(ed);
    if (ed.curGrip == Grip(SlurTieGrip::SHOULDER)) {
        ups(SlurTieGrip::BEZIER1).off = PointF();
        ups(SlurTieGrip::BEZIER2).off = PointF();
    } else if (int(ed.curGrip) >= 0 && int(ed.curGrip) < kSlurTieGripCount) {
        m_ups[size_t(ed.curGrip)].off = PointF();
    }
    // Laid out before endDragGrip, so the curve already has the zeroed shape when the edit ends.
    relayoutSlurTie(slurTie());
    endDragGrip(ed);
    return true;
}

bool SlurTieSegment::edit(EditData& ed)
{
    if (!isEditAllowed(ed)) {
        return false;
    }
    return resetCurrentGrip(ed);
}

// Pushes the current four offsets and OFFSET into this segment's edit data; if there is no entry,
// the assertion fails and nothing is saved.
void SlurTieSegment::startDragGrip(EditData& ed)
{
    std::shared_ptr<ElementEditData> eed = ed.getData(this);
    ON_ASSERT_FAILED(eed) {
        return;
    }
    for (Pid pid : { Pid::O1, Pid::O2, Pid::O3, Pid::O4, Pid::OFFSET }) {
        eed->pushProperty(pid);
    }
}

// The base step runs only when there is a score, but layout is triggered either way.
void SlurTieSegment::endDragGrip(EditData& ed)
{
    if (score()) {
        SpannerSegment::endDragGrip(ed);
    }
    triggerLayout();
}

// Each grip sits at the segment's page position plus its layout position plus its user offset;
// e.g. page (100, 50), p (10, -5) and off (2, 0) give (112, 45).
std::vector<PointF> SlurTieSegment::gripsPositions(const EditData&) const
{
    const PointF base = slurTieFinite(pagePos());
    std::vector<PointF> grips(kSlurTieGripCount);
    for (size_t i = 0; i < grips.size(); ++i) {
        grips[i] = base + slurTieFinite(m_ups[i].p) + slurTieFinite(m_ups[i].off);
    }
    return grips;
}

// Edit points move with the segment so their layout positions stay in step; offsets are left alone
// because they are displacements from p.
void SlurTieSegment::move(const PointF& s)
{
    const PointF d = slurTieFinite(s);
    EngravingItem::move(d);
    for (SlurTieEditPoint& up : m_ups) {
        up.p += d;
    }
}

// Offsets are absolute lengths, so they scale by the ratio of the new spatium to the old one. From
// 1.75 to 3.5 gives q = 2, and an offset of (1, 0.5) becomes (2, 1). A zero old spatium makes q
// infinite or NaN, and every offset is then cleared.
void SlurTieSegment::spatiumChanged(double oldValue, double newValue)
{
    EngravingItem::spatiumChanged(oldValue, newValue);
    const double q = newValue / oldValue;
    for (SlurTieEditPoint& up : m_ups) {
        up.off = std::isfinite(q) ? up.off * q : PointF();
    }
}

// A segment counts as modified when it is hidden, not autoplaced, coloured differently from the
// configured default, or displaced; the SHOULDER and DRAG edit points are not checked.
bool SlurTieSegment::isUserModified() const
{
    if (SpannerSegment::isUserModified() || !visible() || !autoplace()) {
        return true;
    }
    if (const IEngravingConfiguration* conf = configuration(); conf && color() != conf->defaultColor()) {
        return true;
    }
    return slurTieNonZero(offset()) || slurTieNonZero(ups(SlurTieGrip::START).off)
           || slurTieNonZero(ups(SlurTieGrip::END).off) || slurTieNonZero(ups(SlurTieGrip::BEZIER1).off)
           || slurTieNonZero(ups(SlurTieGrip::BEZIER2).off);
}

// Returns one line from the point an end grip hangs on to the grip itself, only for START and END
// and only when the segment is in a system.
std::vector<orva::LineF> SlurTieSegment::gripAnchorLines(Grip grip) const
{
    const System* sys = system();
    if (!sys || (grip != Grip(SlurTieGrip::START) && grip != Grip(SlurTieGrip::END))) {
        return {};
    }
    const PointF sp = slurTieFinite(pagePos());
    const PointF pp = slurTieFinite(sys->pagePos());
    PointF anchor;
    // A segment that begins the curve anchors START at the curve's own start point, and a
    // continuation segment anchors it at the system's page position. For END, a segment that ends
    // the curve uses its end point, and any other segment uses the top-right corner of the
    // system's bounding box.
    if (grip == Grip(SlurTieGrip::START)) {
        anchor = isSingleBeginType() ? sp + slurTieFinite(ups(SlurTieGrip::START).p) : pp;
    } else {
        anchor = isSingleEndType() ? sp + slurTieFinite(ups(SlurTieGrip::END).p)
                 : pp + PointF(sys->ldata()->bbox().right(), sys->ldata()->bbox().top());
    }
    const PointF gripPos = sp + slurTieFinite(m_ups[size_t(grip)].p) + slurTieFinite(m_ups[size_t(grip)].off);
    PointF pageOffset;
    // Both points are shifted by the position and offset of the system's parent item; the shift
    // stays zero when there is no parent.
    if (const EngravingItem* page = sys->parentItem()) {
        pageOffset = slurTieFinite(page->pos() + page->offset());
    }
    return { orva::LineF(anchor + pageOffset, gripPos + pageOffset) };
}

// Passes the base class a factory so that each missing segment is of the concrete segment type.
void SlurTie::fixupSegments(size_t count)
{
    Spanner::fixupSegments(count, [this](System* parent) { return newSlurTieSegment(parent); });
}

// Does nothing without an item, a score or an available renderer.
void SlurTieSegment::relayoutSlurTie(EngravingItem* item) const
{
    if (!item || !score()) {
        return;
    }
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(score()->iocContext());
    if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
        r->doLayoutItem(item);
    }
}
