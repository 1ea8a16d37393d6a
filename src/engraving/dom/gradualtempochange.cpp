#include "gradualtempochange.h"

using namespace tes::engraving;

GradualTempoChange::GradualTempoChange(EngravingItem* parent)
    : TextLineBase(ElementType::GRADUAL_TEMPO_CHANGE, parent, ElementFlag::SYSTEM)
{
}

GradualTempoChange::GradualTempoChange(const GradualTempoChange& other)
    : TextLineBase(other)
{
}

GradualTempoChange* GradualTempoChange::clone() const
{
    return new GradualTempoChange(*this);
}
