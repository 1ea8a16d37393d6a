#include "engravingcompat.h"

#include "engraving/dom/masterscore.h"

namespace tes::engraving::compat {
void EngravingCompat::doPreLayoutCompatIfNeeded(MasterScore* score)
{
    if (!score || score->mscVersion() >= 470) {
        return;
    }
}

void EngravingCompat::doPostLayoutCompatIfNeeded(MasterScore* score)
{
    if (!score || score->mscVersion() >= 470) {
        return;
    }
}
}
