#include "style.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
MStyle* styleWrap(tes::engraving::MStyle* style, tes::engraving::Score* score)
{
    return style ? toScript(new MStyle(style, score)) : nullptr;
}
}
