#pragma once

#include "textbase.h"

namespace tes::engraving {
class Note;

//! A fingering number or letter next to a note (a finger, string or hand to use).
class Fingering : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Fingering)

public:
    Fingering(Note* parent, TextStyleType tid, ElementFlags ef = ElementFlag::ON_STAFF);
    Fingering(Note* parent, ElementFlags ef = ElementFlag::ON_STAFF);
    Fingering(const Fingering& other);
    Fingering& operator=(const Fingering&) = delete;

    Fingering* clone() const override;

    //! The parent note; null when the parent is something else.
    Note* note() const;
    //! The item type whose layout places the fingering: CHORD for the styles set around a
    //! chord, NOTE for those set at each note.
    ElementType layoutType() const;
    //! Above by default; with several voices in the measure it follows the stem, and on a
    //! part of several staves it is below on the last staff.
    PlacementV calculatePlacement() const;
    //! Whether the fingering sits on the beam side of a chord with a cross-staff beam.
    bool isOnCrossBeamSide() const;

    PropertyValue propertyDefault(Pid id) const override;
    bool isEditAllowed(EditData& ed) const override;
    orva::String accessibleInfo() const override;
    bool positionRelativeToNoteheadRest() const override { return false; }
};
}
