#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

//! A playing technique instruction written over the staff, such as "pizz." or "mute".
class PlayTechAnnotation : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, PlayTechAnnotation)

public:
    PlayTechAnnotation(Segment* parent, PlayingTechniqueType techniqueType = PlayingTechniqueType::Natural, TextStyleType tid = TextStyleType::STAFF);
    PlayTechAnnotation(const PlayTechAnnotation& other);
    PlayTechAnnotation& operator=(const PlayTechAnnotation&) = delete;

    PlayTechAnnotation* clone() const override;

    PlayingTechniqueType techniqueType() const { return m_techniqueType; }

private:
    PlayingTechniqueType m_techniqueType = PlayingTechniqueType::Natural;
};
}
