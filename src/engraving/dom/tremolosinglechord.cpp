/*
 * Builds the strokes of a single-chord tremolo. The type sets the stroke count, and the stroke
 * count sets the repeated note length and the least stem height. The shape is either stacked,
 * sheared rectangles sized from style values scaled by the spatium and the parent chord's
 * magnification, or the buzz-roll symbol's box. It is rebuilt whenever the type, duration, style
 * or spatium changes. The item takes its magnification and staff from the parent chord and clears
 * the chord's link to it when destroyed.
 */
#include "tremolosinglechord.h"

#include <cmath>

#include "global/log.h"

#include "draw/types/transform.h"

#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/types/typesconv.h"

#include "chord.h"
#include "score.h"

using orva::draw::PainterPath;
using orva::draw::Transform;

namespace tes::engraving {
namespace {
// Turns an infinite or NaN size into 0 so one bad style value cannot spread into the path.
double tremoloSingleFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

int tremoloSingleLines(TremoloType t)
{
    switch (t) {
    case TremoloType::R16:
    case TremoloType::C16:
        return 2;
    case TremoloType::R32:
    case TremoloType::C32:
        return 3;
    case TremoloType::R64:
    case TremoloType::C64:
        return 4;
    default:
        // Every other type draws one stroke, including the eighth-note types, buzz roll and
        // invalid.
        return 1;
    }
}
}

TremoloSingleChord::TremoloSingleChord(Chord* parent)
    : EngravingItem(ElementType::TREMOLO_SINGLECHORD, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

TremoloSingleChord::TremoloSingleChord(const TremoloSingleChord& other)
    : EngravingItem(other), m_tremoloType(other.m_tremoloType), m_lines(other.m_lines)
{
    styleChanged();
    m_durationType = other.m_durationType;
}

TremoloSingleChord::~TremoloSingleChord()
{
    EngravingObject* p = parent();
    // The chord's link is cleared only while it still points here, so a chord that already holds
    // another tremolo keeps it.
    if (p && p->isChord() && static_cast<Chord*>(p)->tremoloSingleChord() == this) {
        static_cast<Chord*>(p)->setTremoloSingleChord(nullptr);
    }
}

TremoloSingleChord* TremoloSingleChord::clone() const
{
    return new TremoloSingleChord(*this);
}

void TremoloSingleChord::setTremoloType(TremoloType t)
{
    m_tremoloType = t;
    m_lines = tremoloSingleLines(t);
    styleChanged();
}

void TremoloSingleChord::setDurationType(const TDuration& d)
{
    // An unchanged duration skips rebuilding the shape.
    if (d == m_durationType) {
        return;
    }
    m_durationType = d;
    styleChanged();
}

Fraction TremoloSingleChord::tremoloLen() const
{
    switch (m_lines) {
    case 1: return Fraction(1, 8);
    case 2: return Fraction(1, 16);
    case 3: return Fraction(1, 32);
    case 4: return Fraction(1, 64);
    // Zero strokes, as before any type is set, give a zero length.
    default: return Fraction(0, 1);
    }
}

double TremoloSingleChord::chordMag() const
{
    const EngravingObject* p = parent();
    return p && p->isChord() ? static_cast<const Chord*>(p)->intrinsicMag() : 1.0;
}

staff_idx_t TremoloSingleChord::vStaffIdx() const
{
    const EngravingObject* p = parent();
    return p && p->isChord() ? static_cast<const Chord*>(p)->vStaffIdx() : EngravingItem::vStaffIdx();
}

void TremoloSingleChord::scanElements(std::function<void(EngravingItem*)> func)
{
    const EngravingObject* p = parent();
    // Visitors skip the tremolo when its chord is marked as the second chord of a tremolo.
    if (p && p->isChord() && static_cast<const Chord*>(p)->tremoloChordType() == TremoloChordType::TremoloSecondChord) {
        return;
    }
    func(this);
}

double TremoloSingleChord::minHeight() const
{
    const double lw = style().value(Sid::tremoloLineWidth).value<Spatium>().val();
    const double dist = style().value(Sid::tremoloDistance).value<Spatium>().val();
    // E.g. 3 strokes, line width 0.5, distance 0.8 and chord magnification 1 give 0.5 + 2 * 0.8 =
    // 2.1.
    return lw * chordMag() + (m_lines - 1) * dist * chordMag();
}

PainterPath TremoloSingleChord::basePath() const
{
    PainterPath ppath;
    // A buzz roll is drawn as a symbol, so it has no stroke path.
    if (m_tremoloType == TremoloType::BUZZ_ROLL) {
        return ppath;
    }
    // Style sizes are in spatium units; multiplying by the spatium times the chord magnification
    // gives drawing units.
    const double sp = spatium() * chordMag();
    const double halfWidth = tremoloSingleFinite(sp * style().value(Sid::tremoloWidth).value<Spatium>().val() / 2);
    const double lineWidth = tremoloSingleFinite(sp * style().value(Sid::tremoloLineWidth).value<Spatium>().val());
    const double step = tremoloSingleFinite(sp * style().value(Sid::tremoloDistance).value<Spatium>().val());
    for (int i = 0; i < m_lines; ++i) {
        // Stroke i spans the full width centred on x = 0, with its top at i * step.
        ppath.addRect(-halfWidth, i * step, 2.0 * halfWidth, lineWidth);
    }
    if (halfWidth != 0.0) {
        Transform shear;
        // The vertical factor -(lineWidth/2)/halfWidth tilts each stroke by one line width over
        // its full width 2*halfWidth; a zero width is skipped to avoid dividing by zero.
        shear.shear(0.0, -(lineWidth / 2.0) / halfWidth);
        ppath = shear.map(ppath);
    }
    return ppath;
}

void TremoloSingleChord::computeShape()
{
    if (m_tremoloType == TremoloType::BUZZ_ROLL) {
        // Without a music font (a score still being set up) there is nothing to measure.
        const bool hasFont = score() && score()->engravingFont();
        mutldata()->setBbox(hasFont ? symBbox(SymId::buzzRoll) : orva::RectF());
        return;
    }
    m_path = basePath();
    mutldata()->setBbox(m_path.boundingRect());
}

void TremoloSingleChord::styleChanged()
{
    EngravingItem::styleChanged();
    // Stroke sizes come from the style, so the shape is rebuilt after the base class updates.
    computeShape();
}

void TremoloSingleChord::spatiumChanged(double oldValue, double newValue)
{
    EngravingItem::spatiumChanged(oldValue, newValue);
    // Sizes scale with the spatium, so a changed spatium rebuilds the shape.
    computeShape();
}

void TremoloSingleChord::localSpatiumChanged(double oldValue, double newValue)
{
    EngravingItem::localSpatiumChanged(oldValue, newValue);
    computeShape();
}

PropertyValue TremoloSingleChord::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY:
        return m_playTremolo;
    case Pid::TREMOLO_TYPE:
        return static_cast<int>(m_tremoloType);
    case Pid::STROKE_STYLE:
        UNREACHABLE;
        return -1;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool TremoloSingleChord::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY:
        m_playTremolo = v.value<bool>();
        break;
    case Pid::TREMOLO_TYPE:
        // Goes through setTremoloType so that the stroke count and shape follow the new type.
        setTremoloType(static_cast<TremoloType>(v.toInt()));
        break;
    case Pid::STROKE_STYLE:
    case Pid::STEM_DIRECTION:
    case Pid::BEAM_POSITION:
    case Pid::USER_MODIFIED:
        // Strokes through a stem have no style, direction or slope of their own.
        UNREACHABLE;
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue TremoloSingleChord::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY:
        return true;
    case Pid::STROKE_STYLE:
        return style().value(Sid::tremoloStyle);
    default:
        return EngravingItem::propertyDefault(id);
    }
}

orva::TranslatableString TremoloSingleChord::subtypeUserName() const
{
    return TConv::userName(m_tremoloType);
}

orva::String TremoloSingleChord::accessibleInfo() const
{
    // E.g. the base description, a colon, then the translated type name.
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), subtypeUserName().translated());
}

void TremoloSingleChord::endEdit(EditData&)
{
    UNREACHABLE;
}
}
