#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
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

//! Appends n empty measures of the length (one whole note by default), each starting where
//! the one before ends; returns them in order.
inline std::vector<Measure*> appendTestMeasures(MasterScore* score, int n, const Fraction& len = Fraction(1, 1))
{
    std::vector<Measure*> added;
    Fraction tick = score->lastMeasure() ? score->lastMeasure()->endTick() : Fraction(0, 1);
    for (int i = 0; i < n; ++i) {
        Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
        m->setTick(tick);
        m->setTicks(len);
        score->measures()->append(m);
        added.push_back(m);
        tick += len;
    }
    return added;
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
