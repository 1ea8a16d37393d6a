#include "tripletfeel.h"

using namespace tes::engraving;

TripletFeel::TripletFeel(Segment* parent, TripletFeelType tripletFeelType)
    : SystemText(parent, TextStyleType::TEMPO, ElementType::TRIPLET_FEEL), m_tripletFeelType(tripletFeelType)
{
}

TripletFeel::TripletFeel(const TripletFeel& other)
    : SystemText(other)
{
}

TripletFeel* TripletFeel::clone() const
{
    return new TripletFeel(*this);
}
