#pragma once

#include <memory>

namespace tes::engraving {
class Score;
}

namespace tes::notation {
// The items of a notation.
class INotationElements
{
public:
    virtual ~INotationElements() = default;

    virtual engraving::Score* msScore() const = 0;
};

using INotationElementsPtr = std::shared_ptr<INotationElements>;
}
