/*
 * Makes a chord bracket: an arpeggio of bracket type with three extra properties, the hook length,
 * hook position and right-side flag. Reads and writes go through the property methods, and the
 * hook length default comes from the style. Each accepted write triggers a new layout.
 */
#include "chordbracket.h"

#include "engraving/style/style.h"

#include "chord.h"

using namespace tes::engraving;

namespace {
// Binds the hook length to its style value, which the constructor installs through
// initElementStyle.
const ElementStyle chordBracketStyle {
    { Sid::chordBracketHookLen, Pid::BRACKET_HOOK_LEN },
};
}

ChordBracket::ChordBracket(Chord* parent)
    : Arpeggio(parent, ElementType::CHORD_BRACKET)
{
    setArpeggioType(ArpeggioType::BRACKET);
    initElementStyle(&chordBracketStyle);
}

ChordBracket::ChordBracket(const ChordBracket& other)
    : Arpeggio(other), m_hookLength(other.m_hookLength), m_hookPos(other.m_hookPos), m_rightSide(other.m_rightSide)
{
}

ChordBracket* ChordBracket::clone() const
{
    return new ChordBracket(*this);
}

PropertyValue ChordBracket::getProperty(Pid id) const
{
    switch (id) {
    case Pid::BRACKET_HOOK_LEN:
        return m_hookLength;
    case Pid::BRACKET_HOOK_POS:
        return PropertyValue::fromValue(m_hookPos);
    case Pid::BRACKET_RIGHT_SIDE:
        return m_rightSide;
    default:
        return Arpeggio::getProperty(id);
    }
}

bool ChordBracket::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::BRACKET_RIGHT_SIDE:
        m_rightSide = v.value<bool>();
        break;
    case Pid::BRACKET_HOOK_POS:
        // Takes a direction or an int from 0 to 2; anything else becomes AUTO, so INT 3 gives
        // AUTO.
        if (v.type() == P_TYPE::DIRECTION_V) {
            m_hookPos = v.value<DirectionV>();
        } else if (v.type() == P_TYPE::INT && v.toInt() >= 0 && v.toInt() <= 2) {
            m_hookPos = static_cast<DirectionV>(v.toInt());
        } else {
            m_hookPos = DirectionV::AUTO;
        }
        break;
    case Pid::BRACKET_HOOK_LEN:
        // A plain real is read as spatium units, so REAL 1.5 gives Spatium(1.5); any other type
        // gives a length of zero.
        if (v.type() == P_TYPE::SPATIUM) {
            m_hookLength = v.value<Spatium>();
        } else if (v.type() == P_TYPE::REAL) {
            m_hookLength = Spatium(v.toReal());
        } else {
            m_hookLength = Spatium(0.0);
        }
        break;
    default:
        // A property the arpeggio rejects returns false and triggers no layout.
        if (!Arpeggio::setProperty(id, v)) {
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue ChordBracket::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::BRACKET_HOOK_LEN:
        return style().value(Sid::chordBracketHookLen);
    case Pid::BRACKET_HOOK_POS:
        return PropertyValue::fromValue(DirectionV::AUTO);
    case Pid::BRACKET_RIGHT_SIDE:
        return false;
    default:
        return Arpeggio::propertyDefault(id);
    }
}

void ChordBracket::reset()
{
    // Resets the bracket's own three properties first, then the arpeggio's properties.
    resetProperty(Pid::BRACKET_HOOK_LEN);
    resetProperty(Pid::BRACKET_HOOK_POS);
    resetProperty(Pid::BRACKET_RIGHT_SIDE);
    Arpeggio::reset();
}
