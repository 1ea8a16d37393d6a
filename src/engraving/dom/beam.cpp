#include "beam.h"
#include "system.h"

#include <algorithm>

#include "chordrest.h"

using namespace tes::engraving;

Beam::Beam(System* parent)
    : BeamBase(ElementType::BEAM, parent)
{
}

Beam::Beam(const Beam& other)
    : BeamBase(other)
{
}

Beam* Beam::clone() const
{
    return new Beam(*this);
}

void Beam::add(EngravingItem* e)
{
    if (e && (e->isChord() || e->isRest())) {
        ChordRest* cr = static_cast<ChordRest*>(e);
        m_elements.push_back(cr);
        cr->setBeam(this);
        return;
    }
    BeamBase::add(e);
}

void Beam::remove(EngravingItem* e)
{
    auto it = std::find(m_elements.begin(), m_elements.end(), e);
    if (it != m_elements.end()) {
        m_elements.erase(it);
        static_cast<ChordRest*>(e)->setBeam(nullptr);
        return;
    }
    BeamBase::remove(e);
}
