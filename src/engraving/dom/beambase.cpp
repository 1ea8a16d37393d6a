/*
 * Provides what beams and two-chord tremolos share: drawn stripes (BeamSegment) and the BeamBase
 * item that owns them. A segment turns its line into rectangles for collision shapes, reading the
 * stroke width from its parent beam or tremolo. BeamBase deletes its segments in the destructor
 * and in clearBeamSegments, and copies them for a copy. It keeps a hand-placed flag per direction
 * index, a cross-staff move, and anchors. Property reads and writes go through its overrides, and
 * undoChangeProperty screens cross-staff moves before recording them.
 */
#include "beambase.h"

#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

#include "beam.h"
#include "score.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// BeamSegment
// ---------------------------------------------------------------------------

BeamSegment::BeamSegment(EngravingItem* parent)
    : parentElement(parent)
{
    // The check only reports a wrong parent type; construction still goes ahead.
    ON_ASSERT_FAILED(!parentElement || parentElement->isType(ElementType::BEAM)
                     || parentElement->isType(ElementType::TREMOLO_TWOCHORD)) {
    }
}

namespace {
// NaN and infinities become 0 so shape rectangles stay finite.
double beambaseFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

Shape BeamSegment::shape() const
{
    Shape shape;
    // A segment without a parent has an empty shape.
    if (!parentElement) {
        return shape;
    }
    double w = 0.0;
    if (parentElement->isType(ElementType::BEAM)) {
        w = static_cast<const Beam*>(parentElement)->beamWidth();
    } else if (parentElement->isType(ElementType::TREMOLO_TWOCHORD)) {
        // A two-chord tremolo keeps the thickness of its strokes in its layout data.
        const BeamBase::LayoutData* ld = static_cast<const BeamBase*>(parentElement)->ldata();
        w = ld ? ld->beamWidth : 0.0;
    } else {
        // An unknown parent type is logged and gets width 0.
        LOGE() << "[BAD CAST] from: " << parentElement->typeName();
    }
    w = beambaseFinite(w);
    orva::PointF p1(beambaseFinite(line.x1()), beambaseFinite(line.y1()));
    orva::PointF p2(beambaseFinite(line.x2()), beambaseFinite(line.y2()));
    // The ends are ordered by x so each step width is non-negative.
    if (p1.x() > p2.x()) {
        std::swap(p1, p2);
    }
    const double x1 = p1.x();
    const double y1 = p1.y();
    const double x2 = p2.x();
    const double y2 = p2.y();
    // A level stripe is one rectangle of height w centred on the line.
    if (orva::RealIsEqual(y1, y2)) {
        shape.add(orva::RectF(x1, y1 - w / 2, x2 - x1, w), parentElement);
        return shape;
    }
    const double sp = parentElement->spatium();
    // A slanted stripe is cut into one step per whole spatium, or left as one piece when fewer
    // than 2 fit. Example: x from 0 to 35, spatium 10: n 3, so 3 steps of width about 11.67, each
    // raised by about 2.33 for a rise of 7.
    const int n = sp > 0.0 ? static_cast<int>(std::floor((x2 - x1) / sp)) : 0;
    const int k = n >= 2 ? n : 1;
    const double sx = (x2 - x1) / k;
    const double sy = (y2 - y1) / k;
    for (int i = 0; i < k; ++i) {
        // Each step's height is the line's height at the step's left edge.
        shape.add(orva::RectF(beambaseFinite(x1 + i * sx), beambaseFinite(y1 + i * sy - w / 2), beambaseFinite(sx), w),
                  parentElement);
    }
    return shape;
}

// ---------------------------------------------------------------------------
// BeamBase
// ---------------------------------------------------------------------------

BeamBase::BeamBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

// Segments are copied and repointed at the new item, so the copy never deletes or refers to the
// original's segments.
BeamBase::BeamBase(const BeamBase& other)
    : EngravingItem(other), m_crossStaffMove(other.m_crossStaffMove), m_startAnchor(other.m_startAnchor),
    m_endAnchor(other.m_endAnchor), m_up(other.m_up), m_direction(other.m_direction)
{
    m_userModified[0] = other.m_userModified[0];
    m_userModified[1] = other.m_userModified[1];
    m_beamSegments.reserve(other.m_beamSegments.size());
    for (const BeamSegment* s : other.m_beamSegments) {
        BeamSegment* c = new BeamSegment(*s);
        c->parentElement = this;
        m_beamSegments.push_back(c);
    }
}

BeamBase::~BeamBase()
{
    for (BeamSegment* s : m_beamSegments) {
        delete s;
    }
}

void BeamBase::clearBeamSegments()
{
    for (BeamSegment* s : m_beamSegments) {
        delete s;
    }
    m_beamSegments.clear();
}

int BeamBase::defaultCrossStaffIdx() const
{
    // Example: moves -1 and 0 give ceil(-0.5) = 0; moves 0 and 1 give ceil(0.5) = 1.
    return static_cast<int>(std::ceil((minCRMove() + maxCRMove()) / 2.0));
}

bool BeamBase::acceptCrossStaffMove(int move) const
{
    // Example: moves from 0 to 1 make the default 1, so a move of -1 (value 0) and a move of 1
    // (value 2, one past the maximum) pass, but a move of 2 (value 3) fails.
    const int v = move + defaultCrossStaffIdx();
    return v >= minCRMove() && v <= maxCRMove() + 1;
}

PropertyValue BeamBase::getProperty(Pid id) const
{
    switch (id) {
    case Pid::STEM_DIRECTION: return PropertyValue::fromValue(m_direction);
    case Pid::USER_MODIFIED: return userModified();
    case Pid::CROSS_STAFF_MOVE: return m_crossStaffMove;
    default: return EngravingItem::getProperty(id);
    }
}

bool BeamBase::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::STEM_DIRECTION:
        // A direction may arrive as a plain integer, which is cast to the enum.
        setDirection(v.type() == P_TYPE::INT ? static_cast<DirectionV>(v.toInt()) : v.value<DirectionV>());
        break;
    case Pid::USER_MODIFIED:
        setUserModified(v.value<bool>());
        break;
    case Pid::CROSS_STAFF_MOVE:
        m_crossStaffMove = v.toInt();
        break;
    default:
        if (!EngravingItem::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // Layout is triggered and the generated flag cleared only after the value has been accepted.
    triggerLayout();
    // Any change by the user makes the beam the user's; the flag itself is the exception.
    if (id != Pid::GENERATED) {
        setGenerated(false);
    }
    return true;
}

PropertyValue BeamBase::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::STEM_DIRECTION: return PropertyValue::fromValue(DirectionV::AUTO);
    case Pid::USER_MODIFIED: return false;
    case Pid::CROSS_STAFF_MOVE: return 0;
    default: return EngravingItem::propertyDefault(id);
    }
}

void BeamBase::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // A move out of range is dropped without a record; an accepted one first resets the
    // hand-placed flag and position, then records the move.
    if (id == Pid::CROSS_STAFF_MOVE) {
        if (!acceptCrossStaffMove(v.toInt())) {
            return;
        }
        undoResetProperty(Pid::USER_MODIFIED);
        undoResetProperty(Pid::BEAM_POSITION);
    }
    EngravingItem::undoChangeProperty(id, v, ps);
}
