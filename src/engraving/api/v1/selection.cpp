#include "selection.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
Selection* selectionWrap(tes::engraving::Selection* s)
{
    return s ? toScript(new Selection(s)) : nullptr;
}
}
