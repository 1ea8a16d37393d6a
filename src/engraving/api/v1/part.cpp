#include "part.h"

#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"

namespace tes::engraving::apiv1 {
Part::Part(tes::engraving::Part* p, Ownership own)
    : ScoreElement(p, own)
{
}

tes::engraving::Part* Part::part() const
{
    return static_cast<tes::engraving::Part*>(element());
}

Staff::Staff(tes::engraving::Staff* s, Ownership own)
    : ScoreElement(s, own)
{
}

tes::engraving::Staff* Staff::staff() const
{
    return static_cast<tes::engraving::Staff*>(element());
}
}
