/*
 * Stores a tremolo bar's line width, magnification, playback flag and pitch curve, and exposes
 * them as properties. The type is never stored. It is read back by matching the curve against six
 * preset curves, and setting a type copies that preset into the curve, so type and curve agree.
 */
#include "tremolobar.h"

#include "engraving/style/style.h"

#include "score.h"

namespace tes::engraving {
namespace {
const ElementStyle tremoloBarStyle {
    { Sid::tremoloBarLineWidth, Pid::LINE_WIDTH },
};

// DIP .. RELEASE_DOWN, in type order.
const PitchValues kTremoloBarPresets[6] = {
    { PitchValue(0, 0), PitchValue(30, -100), PitchValue(60, 0) },
    { PitchValue(0, 0), PitchValue(60, -150) },
    { PitchValue(0, -150), PitchValue(60, 0) },
    { PitchValue(0, 0), PitchValue(30, 100), PitchValue(60, 0) },
    { PitchValue(0, 0), PitchValue(60, 150) },
    { PitchValue(0, 150), PitchValue(60, 0) },
};

// Reads a number from a real, spatium or millimetre value; any other type gives 0.
double tremoloBarNumber(const PropertyValue& v)
{
    switch (v.type()) {
    case P_TYPE::REAL:
        return v.toReal();
    case P_TYPE::SPATIUM:
        return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE:
        return v.value<orva::Millimetre>().val();
    default:
        return 0.0;
    }
}
}

TremoloBar::TremoloBar(EngravingItem* parent)
    : EngravingItem(ElementType::TREMOLOBAR, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&tremoloBarStyle);
}

TremoloBar::TremoloBar(const TremoloBar& other)
    : EngravingItem(other), m_lineWidth(other.m_lineWidth), m_userMag(other.m_userMag), m_play(other.m_play),
    m_points(other.m_points)
{
}

TremoloBar* TremoloBar::clone() const
{
    return new TremoloBar(*this);
}

const PitchValues& TremoloBar::presetCurve(TremoloBarType type)
{
    const int i = static_cast<int>(type);
    // An index outside 0..5 falls back to the first preset rather than reading past the table.
    return kTremoloBarPresets[i >= 0 && i < 6 ? i : 0];
}

TremoloBarType TremoloBar::parseTremoloBarTypeFromCurve(const PitchValues& curve) const
{
    for (int i = 0; i < 6; ++i) {
        // Points are compared exactly and the first match wins; a curve that differs in any point
        // is CUSTOM.
        if (kTremoloBarPresets[i] == curve) {
            return static_cast<TremoloBarType>(i);
        }
    }
    return TremoloBarType::CUSTOM;
}

void TremoloBar::updatePointsByTremoloBarType(TremoloBarType type)
{
    const int i = static_cast<int>(type);
    if (i >= 0 && i < 6) {
        m_points = kTremoloBarPresets[i];
    }
}

PropertyValue TremoloBar::getProperty(Pid id) const
{
    switch (id) {
    case Pid::LINE_WIDTH:
        return m_lineWidth;
    case Pid::MAG:
        return m_userMag;
    case Pid::PLAY:
        return m_play;
    case Pid::TREMOLO_BAR_TYPE:
        // E.g. after type 3 is set the curve is preset 3, so this reports 3 again.
        return static_cast<int>(parseTremoloBarTypeFromCurve(m_points));
    case Pid::TREMOLO_BAR_CURVE:
        return m_points;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool TremoloBar::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::LINE_WIDTH:
        // Only a spatium or real value is taken; any other type, millimetres included, sets a
        // width of 0.
        m_lineWidth = Spatium(v.type() == P_TYPE::SPATIUM || v.type() == P_TYPE::REAL ? tremoloBarNumber(v) : 0.0);
        break;
    case Pid::MAG:
        m_userMag = tremoloBarNumber(v);
        break;
    case Pid::PLAY:
        m_play = v.value<bool>();
        if (score()) {
            // Playback depends on this flag, so the score's playlist is marked for rebuilding.
            score()->setPlaylistDirty();
        }
        break;
    case Pid::TREMOLO_BAR_TYPE:
        updatePointsByTremoloBarType(static_cast<TremoloBarType>(v.toInt()));
        break;
    case Pid::TREMOLO_BAR_CURVE:
        // A value that is not a pitch-value list clears the curve.
        m_points = v.type() == P_TYPE::PITCH_VALUES ? v.value<PitchValues>() : PitchValues();
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue TremoloBar::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::LINE_WIDTH:
        return style().value(Sid::tremoloBarLineWidth);
    case Pid::MAG:
        return 1.0;
    case Pid::PLAY:
        return true;
    case Pid::TREMOLO_BAR_TYPE:
        return static_cast<int>(TremoloBarType::DIP);
    case Pid::TREMOLO_BAR_CURVE:
        return kTremoloBarPresets[0];
    default:
        return EngravingItem::propertyDefault(id);
    }
}
}
