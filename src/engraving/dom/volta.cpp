#include "volta.h"

#include <algorithm>

using namespace tes::engraving;

Volta::Volta(EngravingItem* parent)
    : TextLineBase(ElementType::VOLTA, parent, ElementFlag::SYSTEM)
{
}

Volta::Volta(const Volta& other)
    : TextLineBase(other), m_endings(other.m_endings), m_play(other.m_play)
{
}

Volta* Volta::clone() const
{
    return new Volta(*this);
}

void Volta::setEndings(const std::vector<int>& l)
{
    m_endings = l;
    std::sort(m_endings.begin(), m_endings.end());
}

bool Volta::hasEnding(int repeat) const
{
    return std::binary_search(m_endings.begin(), m_endings.end(), repeat);
}
