#pragma once

#include "textlinebase.h"

namespace tes::engraving {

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
