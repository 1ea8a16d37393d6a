#pragma once

#include <functional>
#include <memory>
#include <string>

#include "global/types/geometry.h"
#include "global/types/valch.h"

namespace tes::notation {
// What assistive technology is told of a notation: one line describing the selection, and
// the switch of the score's accessible tree.
class INotationAccessibility
{
public:
    virtual ~INotationAccessibility() = default;

    virtual orva::ValCh<std::string> accessibilityInfo() const = 0;
    virtual void setMapToScreenFunc(const std::function<orva::RectF(const orva::RectF&)>& func) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

using INotationAccessibilityPtr = std::shared_ptr<INotationAccessibility>;
}
