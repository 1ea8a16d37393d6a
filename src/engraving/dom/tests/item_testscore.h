#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"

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

//! A fresh test score per test, with its dummy: items made for a test hang under
//! the dummy's segment, chord or note.
class ItemTestScoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = makeTestScore();
        dummy = score->rootItem()->dummy();
        segment = dummy->segment();
    }

    std::unique_ptr<MasterScore> score;
    compat::DummyElement* dummy = nullptr;
    Segment* segment = nullptr;
};
}
