#include "excerpt.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
Excerpt* excerptWrap(tes::engraving::Excerpt* e)
{
    return e ? toScript(new Excerpt(e)) : nullptr;
}
}
