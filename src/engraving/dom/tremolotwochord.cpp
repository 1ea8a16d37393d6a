/*
 * Models a tremolo between two chords as a beam-like item that holds both chords, a type that sets
 * the stroke count, a duration and a stroke style. basePath builds the strokes from style sizes,
 * shortening the inner strokes in the alternate style, and computeShape stores that path and its
 * box. The beam position is kept as per-direction user offsets in drawing units and is shown to
 * properties in spatium units. Drags and grips route every change through undoSetBeamPos, which
 * records it for undo. Layout requests go to both chords when both are set, and the stroke style
 * can change only for half-note durations off tablature staves.
 */
#include "tremolotwochord.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/translation.h"

#include "draw/types/transform.h"

#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "chord.h"
#include "score.h"
#include "staff.h"
#include "stem.h"

using orva::draw::PainterPath;
using orva::draw::Transform;

namespace tes::engraving {
namespace {
const ElementStyle tremoloTwoChordStyle {
    { Sid::tremoloStyle, Pid::STROKE_STYLE },
};

// Non-finite values become 0 so that positions and sizes stay usable.
double tremoloFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

TremoloTwoChord::TremoloTwoChord(Chord* parent)
    : BeamBase(ElementType::TREMOLO_TWOCHORD, parent, ElementFlag::MOVABLE)
{
    initElementStyle(&tremoloTwoChordStyle);
}

TremoloTwoChord::TremoloTwoChord(const TremoloTwoChord& other)
    : BeamBase(other)
{
    // Sets the stroke count together with the type and rebuilds the shape.
    setTremoloType(other.m_tremoloType);
    m_chord1 = other.m_chord1;
    m_chord2 = other.m_chord2;
    m_durationType = other.m_durationType;
}

TremoloTwoChord::~TremoloTwoChord()
{
    for (Chord* c : { m_chord1, m_chord2 }) {
        // A chord that moved on to another tremolo keeps it.
        if (c && c->tremoloTwoChord() == this) {
            c->setTremoloTwoChord(nullptr, true);
        }
    }
    // Beam segments are cleared last, which also drops any chord beamlet that points into them.
    clearBeamSegments();
}

TremoloTwoChord* TremoloTwoChord::clone() const
{
    return new TremoloTwoChord(*this);
}

void TremoloTwoChord::setTremoloType(TremoloType t)
{
    // Types ordered before C8 are rejected, and the old type and stroke count are kept.
    ON_ASSERT_FAILED(t >= TremoloType::C8) {
        return;
    }
    m_tremoloType = t;
    switch (t) {
    case TremoloType::C16: m_lines = 2;
        break;
    case TremoloType::C32: m_lines = 3;
        break;
    case TremoloType::C64: m_lines = 4;
        break;
    // C8, and any later type other than C16, C32 and C64, draws one stroke.
    default: m_lines = 1;
        break;
    }
    styleChanged();
}

Fraction TremoloTwoChord::tremoloLen() const
{
    switch (m_lines) {
    case 1: return Fraction(1, 8);
    case 2: return Fraction(1, 16);
    case 3: return Fraction(1, 32);
    case 4: return Fraction(1, 64);
    default: return Fraction(0, 1);
    }
}

void TremoloTwoChord::setDurationType(const TDuration& d)
{
    if (d == m_durationType) {
        return;
    }
    m_durationType = d;
    styleChanged();
}

bool TremoloTwoChord::customStyleApplicable() const
{
    const Staff* st = staff();
    // Without a staff, only the duration decides.
    return m_durationType.type() == DurationType::V_HALF && !(st && st->isTabStaff(tick()));
}

double TremoloTwoChord::chordMag() const
{
    const EngravingObject* p = parent();
    return p && p->isChord() ? static_cast<const Chord*>(p)->intrinsicMag() : 1.0;
}

bool TremoloTwoChord::crossStaffBeamBetween() const
{
    if (!m_chord1 || !m_chord2 || m_chord1->staffMove() == m_chord2->staffMove()) {
        return false;
    }
    const bool firstAbove = m_chord1->staffMove() < m_chord2->staffMove();
    const Chord* upper = firstAbove ? m_chord1 : m_chord2;
    const Chord* lower = firstAbove ? m_chord2 : m_chord1;
    // E.g. with chord1 moved 0 staves and chord2 moved 1, chord1 is the upper chord. The strokes
    // count as between the staves when its stem points down and the lower stem points up. Equal
    // moves or a missing chord give false.
    return !upper->ldata()->up && lower->ldata()->up;
}

int TremoloTwoChord::maxCRMove() const
{
    if (!m_chord1 || !m_chord2) {
        // With only one chord its move is the answer; with none, the answer is 0.
        return m_chord1 ? m_chord1->staffMove() : (m_chord2 ? m_chord2->staffMove() : 0);
    }
    return std::max(m_chord1->staffMove(), m_chord2->staffMove());
}

int TremoloTwoChord::minCRMove() const
{
    if (!m_chord1 || !m_chord2) {
        return m_chord1 ? m_chord1->staffMove() : (m_chord2 ? m_chord2->staffMove() : 0);
    }
    return std::min(m_chord1->staffMove(), m_chord2->staffMove());
}

void TremoloTwoChord::scanElements(std::function<void(EngravingItem*)> func)
{
    const EngravingObject* p = parent();
    if (p && p->isChord() && static_cast<const Chord*>(p)->tremoloChordType() == TremoloChordType::TremoloSecondChord) {
        return;
    }
    func(this);
}

double TremoloTwoChord::minHeight() const
{
    const double lw = style().value(Sid::tremoloLineWidth).value<Spatium>().val();
    const double dist = style().value(Sid::tremoloDistance).value<Spatium>().val();
    return lw * chordMag() + (m_lines - 1) * dist * chordMag();
}

PainterPath TremoloTwoChord::basePath(double stretch) const
{
    PainterPath ppath;
    // computeShape passes 0, so in the alternate style the stored path is empty; the alternate
    // branch below therefore always has a nonzero stretch.
    if (m_tremoloStyle == TremoloStyle::TRADITIONAL_ALTERNATE && stretch == 0) {
        return ppath;
    }
    const double mag = chordMag();
    const double sp = spatium() * mag;
    const double halfWidth = tremoloFinite(sp * style().value(Sid::tremoloWidth).value<Spatium>().val() / 2 / mag);
    const double lineWidth = tremoloFinite(sp * style().value(Sid::tremoloLineWidth).value<Spatium>().val());
    const double step = tremoloFinite(sp * style().value(Sid::tremoloDistance).value<Spatium>().val());

    // The first stroke always spans the full width.
    ppath.addRect(-halfWidth, 0.0, 2.0 * halfWidth, lineWidth);
    for (int i = 1; i < m_lines; ++i) {
        if (m_tremoloStyle == TremoloStyle::TRADITIONAL_ALTERNATE) {
            // Inner strokes stop short of both stems.
            const double inset = tremoloFinite(spatium() * 0.65 / stretch);
            const Stem* s1 = m_chord1 ? m_chord1->stem() : nullptr;
            const Stem* s2 = m_chord2 ? m_chord2->stem() : nullptr;
            const double w1 = s1 ? tremoloFinite(s1->lineWidthMag() / stretch) : 0.0;
            const double w2 = s2 ? tremoloFinite(s2->lineWidthMag() / stretch) : 0.0;
            // E.g. halfWidth 10, inset 2 and stem widths 0.5 make the stroke run from -7.5 to 7.5,
            // leaving gaps for both stems.
            const double x1 = -halfWidth + inset + w1;
            const double x2 = halfWidth - inset - w2;
            ppath.addRect(x1, i * step, x2 - x1, lineWidth);
        } else {
            ppath.addRect(-halfWidth, i * step, 2.0 * halfWidth, lineWidth);
        }
    }
    // Only an item without a parent item is sheared, by the same factor as single-chord strokes:
    // one line width of tilt over the full width.
    if (!parentItem() && halfWidth != 0.0) {
        Transform shear;
        shear.shear(0.0, -(lineWidth / 2.0) / halfWidth);
        ppath = shear.map(ppath);
    }
    return ppath;
}

void TremoloTwoChord::computeShape()
{
    m_path = basePath(0);
    mutldata()->setBbox(m_path.boundingRect());
}

void TremoloTwoChord::triggerLayout() const
{
    // When both chords are known, each chord is relaid out instead of this item alone.
    if (m_chord1 && m_chord2) {
        m_chord1->triggerLayout();
        m_chord2->triggerLayout();
    } else {
        BeamBase::triggerLayout();
    }
}

void TremoloTwoChord::clearBeamSegments()
{
    // A chord's beamlet may be one of the segments about to go.
    for (Chord* c : { m_chord1, m_chord2 }) {
        if (c && c->beamlet()
            && std::find(m_beamSegments.begin(), m_beamSegments.end(), c->beamlet()) != m_beamSegments.end()) {
            c->setBeamlet(nullptr);
        }
    }
    BeamBase::clearBeamSegments();
}

std::pair<double, double> TremoloTwoChord::beamPos() const
{
    const double sp = spatium();
    // A zero spatium would divide by zero, so both ends read 0.
    if (sp == 0.0) {
        return { 0.0, 0.0 };
    }
    const int idx = directionIdx();
    // E.g. spatium 20 and user offsets 30 and -10 give 1.5 and -0.5.
    return { tremoloFinite(userPy1(idx) / sp), tremoloFinite(userPy2(idx) / sp) };
}

void TremoloTwoChord::setBeamPos(const std::pair<double, double>& bp)
{
    // Marks the position as the user's and not generated, then converts spatium units back to
    // drawing units for the current direction.
    setUserModified(true);
    setGenerated(false);
    const double sp = spatium();
    setUserPy(directionIdx(), tremoloFinite(sp * bp.first), tremoloFinite(sp * bp.second));
}

void TremoloTwoChord::undoSetBeamPos(double py1, double py2)
{
    const double sp = spatium();
    if (sp == 0.0) {
        return;
    }
    // USER_MODIFIED must be set first, because setProperty drops a BEAM_POSITION while the
    // position is not user modified.
    undoChangeProperty(Pid::USER_MODIFIED, true, PropertyFlags::NOSTYLE);
    undoChangeProperty(Pid::BEAM_POSITION,
                       PropertyValue::fromValue(std::pair<double, double>(tremoloFinite(py1 / sp), tremoloFinite(py2 / sp))),
                       PropertyFlags::NOSTYLE);
    undoChangeProperty(Pid::GENERATED, false, PropertyFlags::NOSTYLE);
    triggerLayout();
}

orva::RectF TremoloTwoChord::drag(EditData& ed)
{
    const int idx = directionIdx();
    const double dy = tremoloFinite(ed.pos.y() - ed.prevPos.y());
    // Both ends move by the vertical pointer delta since the previous position, which keeps the
    // slope.
    undoSetBeamPos(userPy1(idx) + dy, userPy2(idx) + dy);
    // Layout data may not be recomputed yet, so the box is read without requiring it.
    const orva::RectF r = canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED);
    return orva::RectF(tremoloFinite(r.x()), tremoloFinite(r.y()), tremoloFinite(r.width()), tremoloFinite(r.height()));
}

void TremoloTwoChord::dragGrip(EditData& ed)
{
    const int idx = directionIdx();
    const double dy = tremoloFinite(ed.delta.y());
    double py1 = userPy1(idx);
    double py2 = userPy2(idx);
    // START moves only the left end, END only the right, and MIDDLE both; any other grip changes
    // nothing.
    switch (ed.curGrip) {
    case Grip::START:
        py1 += dy;
        break;
    case Grip::END:
        py2 += dy;
        break;
    case Grip::MIDDLE:
        py1 += dy;
        py2 += dy;
        break;
    default:
        UNREACHABLE;
        return;
    }
    undoSetBeamPos(py1, py2);
}

std::vector<orva::PointF> TremoloTwoChord::gripsPositions(const EditData&) const
{
    const int idx = directionIdx();
    // Whole page units, so that the grips do not shift by a fraction from one layout to the next.
    const double y = static_cast<double>(static_cast<long long>(tremoloFinite(pagePos().y())));
    // The cast above truncates toward zero, e.g. 100.7 becomes 100 and -3.7 becomes -3. Anchor x
    // values are offsets from the first chord's page x, or from 0 without that chord.
    const double x0 = m_chord1 ? tremoloFinite(m_chord1->pageX()) : 0.0;
    const BeamBase::LayoutData* ld = ldata();
    const orva::PointF p1(tremoloFinite(ld->startAnchor.x() + x0), tremoloFinite(userPy1(idx) + y));
    const orva::PointF p2(tremoloFinite(ld->endAnchor.x() + x0), tremoloFinite(userPy2(idx) + y));
    // The third grip sits midway between the ends, so dragging it moves both.
    return { p1, p2, orva::PointF((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2) };
}

void TremoloTwoChord::reset()
{
    BeamBase::reset();
    if (userModified()) {
        // Cleared only when set, so a reset adds no undo step for an unchanged flag.
        undoChangeProperty(Pid::USER_MODIFIED, false, PropertyFlags::NOSTYLE);
    }
    // The stems return to automatic direction, also through undo.
    undoChangeProperty(Pid::STEM_DIRECTION, PropertyValue::fromValue(DirectionV::AUTO), PropertyFlags::NOSTYLE);
}

PropertyValue TremoloTwoChord::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY:
        return m_playTremolo;
    case Pid::BEAM_POSITION:
        // Reported in spatium units, as computed by beamPos.
        return PropertyValue::fromValue(beamPos());
    case Pid::TREMOLO_TYPE:
        return static_cast<int>(m_tremoloType);
    case Pid::STROKE_STYLE:
        return static_cast<int>(m_tremoloStyle);
    default:
        return BeamBase::getProperty(id);
    }
}

bool TremoloTwoChord::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY:
        m_playTremolo = v.value<bool>();
        break;
    case Pid::TREMOLO_TYPE:
        setTremoloType(static_cast<TremoloType>(v.toInt()));
        break;
    case Pid::STROKE_STYLE: {
        const int s = v.toInt();
        // Values outside 0..2, or a duration or staff where the style does not apply, are ignored,
        // yet layout is still triggered and true is returned.
        if (customStyleApplicable() && s >= 0 && s <= 2) {
            m_tremoloStyle = static_cast<TremoloStyle>(s);
        }
        break;
    }
    case Pid::BEAM_POSITION:
        // Only a position the user owns is stored; layout computes the others.
        if (userModified()) {
            setBeamPos(v.value<std::pair<double, double> >());
        }
        break;
    default:
        return BeamBase::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue TremoloTwoChord::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY:
        return true;
    case Pid::STROKE_STYLE:
        return style().value(Sid::tremoloStyle);
    default:
        return BeamBase::propertyDefault(id);
    }
}

orva::TranslatableString TremoloTwoChord::subtypeUserName() const
{
    return TConv::userName(m_tremoloType);
}

orva::String TremoloTwoChord::accessibleInfo() const
{
    return orva::String(u"%1: %2").arg(BeamBase::accessibleInfo(), subtypeUserName().translated());
}

void TremoloTwoChord::setDirection(DirectionV d)
{
    // An unchanged direction does nothing and leaves the chords' stems alone.
    if (direction() == d) {
        return;
    }
    BeamBase::setDirection(d);
    if (d == DirectionV::UP || d == DirectionV::DOWN) {
        // AUTO leaves the current up flag unchanged; both chords' stems take the new direction.
        setUp(d == DirectionV::UP);
    }
    if (m_chord1) {
        m_chord1->setStemDirection(d);
    }
    if (m_chord2) {
        m_chord2->setStemDirection(d);
    }
}
}
