#pragma once

#include "textbase.h"

namespace tes::engraving {

//! A free text placed on the score, styled by its text style.
class Text : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Text)

public:
    Text(EngravingItem* parent, TextStyleType tid = TextStyleType::DEFAULT);
    Text(const Text& other);
    Text& operator=(const Text&) = delete;

    Text* clone() const override;
};
}
