#include "gradualtempochange.h"

using namespace tes::engraving;

GradualTempoChange::GradualTempoChange(EngravingItem* parent)
    : TextLineBase(ElementType::GRADUAL_TEMPO_CHANGE, parent, ElementFlag::SYSTEM)
{
}

GradualTempoChange::GradualTempoChange(const GradualTempoChange& other)
    : TextLineBase(other), m_play(other.m_play), m_easingMethod(other.m_easingMethod),
    m_tempoChangeFactor(other.m_tempoChangeFactor)
{
}

GradualTempoChange* GradualTempoChange::clone() const
{
    return new GradualTempoChange(*this);
}
