/*
 * Fingering text attached to a note, placed above unless the chord's context calls for below.
 * calculatePlacement derives that default from the voices in the measure and the part's staves,
 * and propertyDefault returns it, so resetting placement recomputes it. layoutType and
 * isOnCrossBeamSide tell layout whether a fingering is set around the whole chord and whether it
 * sits on the side of a cross-staff beam.
 */
#include "fingering.h"

#include "global/translation.h"

#include "engraving/style/styledef.h"

#include "beam.h"
#include "chord.h"
#include "measure.h"
#include "note.h"
#include "part.h"
#include "staff.h"
#include "textkeys_p.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Placement and minimum distance are bound to style settings.
const ElementStyle kFingeringStyle {
    { Sid::fingeringPlacement, Pid::PLACEMENT },
    { Sid::fingeringMinDistance, Pid::MIN_DISTANCE },
};
}

Fingering::Fingering(Note* parent, TextStyleType tid, ElementFlags ef)
    : TextBase(ElementType::FINGERING, parent, tid, ef)
{
    // Placement is set before the style bindings are initialised.
    setPlacement(PlacementV::ABOVE);
    initElementStyle(&kFingeringStyle);
}

Fingering::Fingering(Note* parent, ElementFlags ef)
    : Fingering(parent, TextStyleType::FINGERING, ef)
{
}

Fingering::Fingering(const Fingering& other)
    : TextBase(other)
{
}

Fingering* Fingering::clone() const
{
    return new Fingering(*this);
}

Note* Fingering::note() const
{
    EngravingObject* p = parent();
    return p && p->isNote() ? static_cast<Note*>(p) : nullptr;
}

ElementType Fingering::layoutType() const
{
    // Finger, right-hand guitar fingering and string-number styles are placed per chord; every
    // other text style per note.
    switch (textStyleType()) {
    case TextStyleType::FINGERING:
    case TextStyleType::RH_GUITAR_FINGERING:
    case TextStyleType::STRING_NUMBER:
        return ElementType::CHORD;
    default:
        return ElementType::NOTE;
    }
}

PlacementV Fingering::calculatePlacement() const
{
    const Note* n = note();
    if (!n) {
        return PlacementV::ABOVE;
    }
    const Chord* chord = n->chord();
    const Staff* staff = chord ? chord->staff() : nullptr;
    const Part* part = staff ? staff->part() : nullptr;
    const Measure* m = chord ? chord->measure() : nullptr;
    // A missing note, chord, staff, part or measure gives the plain default.
    if (!chord || !staff || !part || !m) {
        return PlacementV::ABOVE;
    }
    // With several voices the stem direction decides, read from the chord's laid-out up flag, so
    // the chord must have been laid out.
    if (m->hasVoices(staff->idx(), chord->tick(), chord->actualTicks())) {
        return chord->ldata()->up ? PlacementV::ABOVE : PlacementV::BELOW;
    }
    // Example: on a two-staff piano part, fingerings default above on the upper staff and below on
    // the lower one.
    if (part->nstaves() >= 2) {
        return staff == part->staves().back() ? PlacementV::BELOW : PlacementV::ABOVE;
    }
    return PlacementV::ABOVE;
}

bool Fingering::isOnCrossBeamSide() const
{
    const Note* n = note();
    const Chord* chord = n ? n->chord() : nullptr;
    if (!chord) {
        return false;
    }
    const TextStyleType tst = textStyleType();
    if (tst != TextStyleType::FINGERING && tst != TextStyleType::RH_GUITAR_FINGERING && tst != TextStyleType::STRING_NUMBER) {
        return false;
    }
    const Beam* beam = chord->beam();
    if (!beam) {
        return false;
    }
    // Only a cross-staff beam or a chord moved to another staff counts.
    if (!beam->cross() && chord->staffMove() == 0) {
        return false;
    }
    const bool up = chord->ldata()->up;
    // The fingering is on the beam side when it is on the stem side: above an up-stemmed chord or
    // below a down-stemmed one.
    return (placeAbove() && up) || (placeBelow() && !up);
}

PropertyValue Fingering::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::STYLE:
        return TextStyleType::FINGERING;
    case Pid::PLACEMENT:
        return calculatePlacement();
    default:
        return TextBase::propertyDefault(id);
    }
}

bool Fingering::isEditAllowed(EditData& ed) const
{
    // Keys refused for note-attached text are rejected before the base class sees them.
    if (textkeys::refusedByNoteText(ed, *cursor())) {
        return false;
    }
    return TextBase::isEditAllowed(ed);
}

String Fingering::accessibleInfo() const
{
    String label = EngravingItem::accessibleInfo();
    if (textStyleType() == TextStyleType::STRING_NUMBER) {
        label += u" ";
        label += orva::mtrc("engraving", "String number");
    }
    // Gives "label: text", with "String number" added to the label for that style.
    return String(u"%1: %2").arg(label, plainText());
}
