#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

class Expression : public TextBase
{
public:
    explicit Expression(Segment* parent);
    Expression(const Expression& other);
    Expression& operator=(const Expression&) = delete;

    Expression* clone() const override;
};
}
