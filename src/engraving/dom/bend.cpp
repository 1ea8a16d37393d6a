/*
 * Models a bend as a curve of pitch points, a play flag and style-linked font and line settings. A
 * table of preset curves is indexed by BendType. The bend type is never stored: reading it
 * compares the curve with each preset, and writing it copies a preset over the curve. The property
 * methods read, write and give defaults for these values. Each accepted write triggers a layout.
 * label turns a pitch into the text of its rounded quarter-tone step.
 */
#include "bend.h"

#include <array>

#include "note.h"
// The style ids of the bend style
#include "engraving/style/styledef.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Ties four properties to score style ids; the constructor passes this table to initElementStyle.
const ElementStyle bendStyle {
    { Sid::bendFontFace, Pid::FAMILY },
    { Sid::bendFontSize, Pid::FONT_SIZE },
    { Sid::bendFontStyle, Pid::FONT_STYLE },
    { Sid::bendLineWidth, Pid::LINE_WIDTH },
};

// Font style bits of the bend texts.
constexpr uint8_t kBendFontBold = 1;
// Each flag is its own bit, so m_fontStyle can combine them: 5 means bold and underline.
constexpr uint8_t kBendFontItalic = 2;
constexpr uint8_t kBendFontUnderline = 4;
constexpr uint8_t kBendFontStrike = 8;

// Preset curves in the order that recognising a curve tries them.
const std::array<PitchValues, 5> bendPresets { {
    { { 0, 0 }, { 15, 100 }, { 60, 100 } },
    { { 0, 0 }, { 10, 100 }, { 20, 100 }, { 30, 0 }, { 60, 0 } },
    { { 0, 0 }, { 10, 100 }, { 20, 100 }, { 30, 0 }, { 40, 0 }, { 50, 100 }, { 60, 100 } },
    { { 0, 100 }, { 60, 100 } },
    { { 0, 100 }, { 15, 100 }, { 30, 0 }, { 60, 0 } },
} };
}

Bend::Bend(Note* parent)
    : EngravingItem(ElementType::BEND, parent, ElementFlag::MOVABLE)
{
    // Makes the style-linked properties follow the score style until they are set by hand.
    initElementStyle(&bendStyle);
}

Bend::Bend(const Bend& other)
    : EngravingItem(other), m_playBend(other.m_playBend), m_points(other.m_points), m_fontFace(other.m_fontFace),
    m_fontSize(other.m_fontSize), m_fontStyle(other.m_fontStyle), m_lineWidth(other.m_lineWidth)
{
}

Bend* Bend::clone() const
{
    return new Bend(*this);
}

// The enum value is the table index. CUSTOM (5) equals the table size and gets the static empty
// curve, so the returned reference stays valid for any input.
const PitchValues& Bend::presetPoints(BendType type)
{
    static const PitchValues none;
    const size_t idx = size_t(type);
    return idx < bendPresets.size() ? bendPresets[idx] : none;
}

orva::draw::Font Bend::font(double spatium) const
{
    orva::draw::Font f(m_fontFace, orva::draw::Font::Type::Unspecified);
    f.setBold(m_fontStyle & kBendFontBold);
    f.setItalic(m_fontStyle & kBendFontItalic);
    f.setUnderline(m_fontStyle & kBendFontUnderline);
    f.setStrike(m_fontStyle & kBendFontStrike);
    // Scales the stored size with the staff space: size 8 at twice the default spatium gives 16
    // points.
    f.setPointSizeF(m_fontSize * spatium / defaultSpatium());
    return f;
}

// Needs every point to be equal, so a curve that differs from a preset in one value is CUSTOM; the
// first preset that matches wins.
BendType Bend::parseBendTypeFromCurve() const
{
    for (size_t i = 0; i < bendPresets.size(); ++i) {
        if (bendPresets[i] == m_points) {
            return BendType(i);
        }
    }
    return BendType::CUSTOM;
}

void Bend::updatePointsByBendType(BendType type)
{
    const size_t idx = size_t(type);
    // CUSTOM and out-of-range values fail this check and keep the current curve.
    if (idx < bendPresets.size()) {
        m_points = bendPresets[idx];
    }
}

PropertyValue Bend::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY: return m_playBend;
    case Pid::LINE_WIDTH: return m_lineWidth;
    case Pid::FAMILY: return m_fontFace;
    case Pid::FONT_SIZE: return m_fontSize;
    case Pid::FONT_STYLE: return int(m_fontStyle);
    // Derived from the curve on each read, so it always agrees with m_points.
    case Pid::BEND_TYPE: return int(parseBendTypeFromCurve());
    case Pid::BEND_CURVE: return PropertyValue::fromValue(m_points);
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Bend::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY:
        m_playBend = v.value<bool>();
        break;
    case Pid::LINE_WIDTH:
        m_lineWidth = Spatium(v.toReal());
        break;
    case Pid::FAMILY:
        m_fontFace = v.value<String>();
        break;
    case Pid::FONT_SIZE:
        m_fontSize = v.toReal();
        break;
    case Pid::FONT_STYLE:
        m_fontStyle = uint8_t(v.toInt());
        break;
    case Pid::BEND_TYPE:
        // Replaces the whole curve; a following read of BEND_CURVE returns the preset.
        updatePointsByBendType(BendType(v.toInt()));
        break;
    case Pid::BEND_CURVE:
        m_points = v.value<PitchValues>();
        break;
    default:
        // Ids not handled here go to the base, which skips the layout trigger below.
        return EngravingItem::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

PropertyValue Bend::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY: return true;
    case Pid::BEND_TYPE: return int(BendType::BEND);
    // Preset 0 is the BEND curve, so this matches the BEND_TYPE default.
    case Pid::BEND_CURVE: return PropertyValue::fromValue(bendPresets[0]);
    default:
        return EngravingItem::propertyDefault(id);
    }
}

// Item layout: the label of a bend amount
namespace tes::engraving {
orva::String Bend::label(int pitch)
{
    static const char16_t* const kLabels[] = {
        u"", u"1/4", u"1/2", u"3/4", u"full", u"1 1/4", u"1 1/2", u"1 3/4", u"2", u"2 1/4", u"2 1/2", u"2 3/4", u"3",
    };
    // Steps of a quarter tone, rounded; pitches outside the table have no label.
    const int idx = (pitch + 12) / 25;
    // Rounds to the nearest multiple of 25. Pitch 100 gives (112)/25 = 4, "full", and pitch 37
    // gives 49/25 = 1. The pitch + 12 < 0 test is needed because integer division truncates toward
    // zero: pitch -20 would give -8/25 = 0 and get an index.
    if (pitch + 12 < 0 || idx < 0 || idx > 12) {
        return orva::String();
    }
    return orva::String(kLabels[idx]);
}
}
