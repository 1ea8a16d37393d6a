#include "capo.h"

using namespace tes::engraving;

Capo::Capo(Segment* parent, TextStyleType tid)
    : StaffTextBase(ElementType::CAPO, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

Capo::Capo(const Capo& other)
    : StaffTextBase(other), m_params(other.m_params)
{
}

Capo* Capo::clone() const
{
    return new Capo(*this);
}
