#include "playtechannotation.h"

using namespace tes::engraving;

PlayTechAnnotation::PlayTechAnnotation(Segment* parent, PlayingTechniqueType techniqueType, TextStyleType tid)
    : StaffTextBase(ElementType::PLAYTECH_ANNOTATION, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF), m_techniqueType(techniqueType)
{
}

PlayTechAnnotation::PlayTechAnnotation(const PlayTechAnnotation& other)
    : StaffTextBase(other)
{
}

PlayTechAnnotation* PlayTechAnnotation::clone() const
{
    return new PlayTechAnnotation(*this);
}
