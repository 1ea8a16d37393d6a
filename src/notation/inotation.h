#pragma once

#include <memory>
#include <vector>

#include "global/types/string.h"

#include "inotationelements.h"
#include "inotationpainting.h"

namespace tes::notation {
// One notation of a project: the full score or one part.
class INotation
{
public:
    virtual ~INotation() = default;

    // Document titles of exports.
    virtual orva::String projectWorkTitle() const = 0;
    virtual orva::String projectWorkTitleAndPartName() const = 0;

    virtual INotationPaintingPtr painting() const = 0;
    virtual INotationElementsPtr elements() const = 0;
};

using INotationPtr = std::shared_ptr<INotation>;
using INotationPtrList = std::vector<INotationPtr>;
}
