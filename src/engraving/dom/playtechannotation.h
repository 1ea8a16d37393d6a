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
    //! Stores the technique and resets the text style to the technique's default
    //! (handbell techniques are articulation marks).
    void setTechniqueType(PlayingTechniqueType techniqueType);
    //! Whether the technique is one of the handbell techniques (16-23).
    bool isHandbellsSymbol() const;
    bool play() const { return m_play; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    //! Handbell symbols are not text the user types.
    bool isEditable() const override;
    orva::TranslatableString subtypeUserName() const override;

private:
    PlayingTechniqueType m_techniqueType = PlayingTechniqueType::Natural;
    bool m_play = true;
};
}
