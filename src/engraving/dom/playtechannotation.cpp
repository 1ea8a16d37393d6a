/*
 * Implements a staff text that carries a playing technique and a play flag alongside its text. The
 * technique decides the default text style: handbell techniques default to the articulation style
 * and all others to the staff style. setTechniqueType resets the style after storing the
 * technique, so the new default takes effect. Handbell techniques are also not editable as text.
 */
#include "playtechannotation.h"

#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "segment.h"

using namespace tes::engraving;

namespace {
// Placement and minimum distance follow the staff text style entries.
const ElementStyle kPlaytechAnnotationStyle {
    { Sid::staffTextPlacement, Pid::PLACEMENT },
    { Sid::staffTextMinDistance, Pid::MIN_DISTANCE },
};
}

PlayTechAnnotation::PlayTechAnnotation(Segment* parent, PlayingTechniqueType techniqueType, TextStyleType tid)
    : StaffTextBase(ElementType::PLAYTECH_ANNOTATION, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF),
    m_techniqueType(techniqueType)
{
    initElementStyle(&kPlaytechAnnotationStyle);
}

PlayTechAnnotation::PlayTechAnnotation(const PlayTechAnnotation& other)
    : StaffTextBase(other), m_techniqueType(other.m_techniqueType), m_play(other.m_play)
{
}

PlayTechAnnotation* PlayTechAnnotation::clone() const
{
    return new PlayTechAnnotation(*this);
}

// The technique must be stored before resetProperty, because the STYLE default read by the reset
// depends on it.
void PlayTechAnnotation::setTechniqueType(PlayingTechniqueType techniqueType)
{
    m_techniqueType = techniqueType;
    resetProperty(Pid::STYLE);
}

bool PlayTechAnnotation::isHandbellsSymbol() const
{
    // Clearing the low three bits maps each of the eight values starting at HandbellsSwing onto
    // HandbellsSwing itself. For example, 19 & ~7 is 16, which matches, while 24 & ~7 is 24, which
    // does not.
    return (static_cast<int>(m_techniqueType) & ~7) == static_cast<int>(PlayingTechniqueType::HandbellsSwing);
}

PropertyValue PlayTechAnnotation::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY_TECH_TYPE:
        return m_techniqueType;
    case Pid::PLAY:
        return m_play;
    default:
        return StaffTextBase::getProperty(id);
    }
}

bool PlayTechAnnotation::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY_TECH_TYPE:
        setTechniqueType(v.value<PlayingTechniqueType>());
        break;
    case Pid::PLAY:
        m_play = v.value<bool>();
        break;
    default:
        // A base refusal is passed on without asking for a layout.
        if (!StaffTextBase::setProperty(id, v)) {
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue PlayTechAnnotation::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLAY_TECH_TYPE:
        return PlayingTechniqueType::Natural;
    case Pid::PLAY:
        return true;
    case Pid::STYLE:
        // The default style depends on the technique, which is why setTechniqueType resets STYLE.
        return isHandbellsSymbol() ? TextStyleType::ARTICULATION : TextStyleType::STAFF;
    default:
        return StaffTextBase::propertyDefault(id);
    }
}

bool PlayTechAnnotation::isEditable() const
{
    return !isHandbellsSymbol();
}

orva::TranslatableString PlayTechAnnotation::subtypeUserName() const
{
    return TConv::userName(m_techniqueType);
}
