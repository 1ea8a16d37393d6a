#pragma once

#include <memory>
#include <vector>

#include "global/async/notification.h"
#include "global/types/string.h"

#include "inotation.h"

namespace tes::notation {
class IExcerptNotation;
using IExcerptNotationPtr = std::shared_ptr<IExcerptNotation>;
using ExcerptNotationList = std::vector<IExcerptNotationPtr>;

// The notation of one part score.
class IExcerptNotation
{
public:
    virtual ~IExcerptNotation() = default;

    virtual bool isInited() const = 0;
    // Not made for one initial part.
    virtual bool isCustom() const = 0;
    // No parts in the part definition.
    virtual bool isEmpty() const = 0;

    virtual orva::String name() const = 0;
    virtual void setName(const orva::String& name) = 0;
    virtual void undoSetName(const orva::String& name) = 0;
    virtual ivra::async::Notification nameChanged() const = 0;

    virtual bool hasFileName() const = 0;
    virtual orva::String fileName() const = 0;

    virtual INotationPtr notation() = 0;
    // A custom copy over a deep copy of the part definition, not inited, in no list.
    virtual IExcerptNotationPtr clone() const = 0;
};
}
