#include "expression.h"
#include "segment.h"

using namespace tes::engraving;

Expression::Expression(Segment* parent)
    : TextBase(ElementType::EXPRESSION, parent, TextStyleType::EXPRESSION, ElementFlag::ON_STAFF)
{
}

Expression::Expression(const Expression& other)
    : TextBase(other)
{
}

Expression* Expression::clone() const
{
    return new Expression(*this);
}
