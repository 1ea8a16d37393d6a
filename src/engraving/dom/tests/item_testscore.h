#pragma once

#include <memory>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"

namespace tes::engraving::tests {
//! A master score with one part of a few staves, for tests of the item base.
inline std::unique_ptr<MasterScore> makeTestScore(size_t nstaves = 2)
{
    auto score = std::make_unique<MasterScore>();
    Part* part = new Part(score.get());
    score->appendPart(part);
    for (size_t i = 0; i < nstaves; ++i) {
        Staff* staff = new Staff(part);
        staff->setPart(part);
        part->appendStaff(staff);
        score->appendStaff(staff);
    }
    return score;
}
}
