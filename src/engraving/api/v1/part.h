#pragma once

#include "scoreelement.h"

namespace tes::engraving {
class Part;
class Staff;
}

namespace tes::engraving::apiv1 {
//! Script object of a part of the score: one player's instruments and staves.
class Part : public ScoreElement
{
    Q_OBJECT

public:
    Part(tes::engraving::Part* p, Ownership own);

    tes::engraving::Part* part() const;
};

//! Script object of a staff of the score.
class Staff : public ScoreElement
{
    Q_OBJECT

public:
    Staff(tes::engraving::Staff* s, Ownership own);

    tes::engraving::Staff* staff() const;
};
}
