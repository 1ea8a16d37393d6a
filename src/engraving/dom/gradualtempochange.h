#pragma once

#include "textlinebase.h"

namespace tes::engraving {

//! A gradual tempo change such as "rit." or "accel." with a line over the music it covers.
class GradualTempoChange : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, GradualTempoChange)

public:
    explicit GradualTempoChange(EngravingItem* parent);
    GradualTempoChange(const GradualTempoChange& other);
    GradualTempoChange& operator=(const GradualTempoChange&) = delete;

    GradualTempoChange* clone() const override;
};
}
