/*
 * Creates augmentation dots for a note or a rest, copies them, finds the note a dot follows, and
 * sizes each dot from its parent's magnification times the style's dot factor.
 */
#include "notedot.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"
#include "note.h"
#include "rest.h"

#include "engraving/style/style.h"

using namespace tes::engraving;

// Dots are placed by layout, never dragged on their own.
NoteDot::NoteDot(Note* parent)
    : EngravingItem(ElementType::NOTEDOT, parent)
{
}

NoteDot::NoteDot(Rest* parent)
    : EngravingItem(ElementType::NOTEDOT, parent)
{
}

NoteDot::NoteDot(const NoteDot& other)
    : EngravingItem(other)
{
}

NoteDot* NoteDot::clone() const
{
    return new NoteDot(*this);
}

Note* NoteDot::note() const
{
    EngravingObject* p = parent();
    return (p && p->isNote()) ? static_cast<Note*>(p) : nullptr;
}

double NoteDot::mag() const
{
    // Example: a parent at 0.7 with a dotMag of 0.5 gives 0.35; without a score only the parent's
    // 0.7 counts.
    const EngravingItem* p = parentItem(true);
    const double pm = p ? p->mag() : 1.0;
    return score() ? pm * style().value(Sid::dotMag).toReal() : pm;
}
