#pragma once

#include <memory>

namespace tes::notation {
// What assistive technology is told of a notation.
class INotationAccessibility
{
public:
    virtual ~INotationAccessibility() = default;
};

using INotationAccessibilityPtr = std::shared_ptr<INotationAccessibility>;
}
