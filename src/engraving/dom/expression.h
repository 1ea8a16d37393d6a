#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! An expression text attached to a staff, such as "dolce" or "espressivo", in italic style.
class Expression : public TextBase
{
public:
    explicit Expression(Segment* parent);
    Expression(const Expression& other);
    Expression& operator=(const Expression&) = delete;

    Expression* clone() const override;
};
}
