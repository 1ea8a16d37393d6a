#pragma once

#include <memory>

#include "global/async/notification.h"
#include "global/types/id.h"
#include "global/types/notifylist.h"

#include "notation/notationtypes.h"

namespace tes::engraving {
class Part;
}

namespace tes::notation {
// The parts of a notation's score.
class INotationParts
{
public:
    virtual ~INotationParts() = default;

    virtual orva::NotifyList<const engraving::Part*> partList() const = 0;
    virtual const engraving::Part* part(const orva::ID& partId) const = 0;
    virtual bool hasParts() const = 0;

    // The parts of the list, in its order and in the score order: parts of the score that the
    // list does not name are removed, new ones are built from their templates.
    virtual void setParts(const PartInstrumentList& parts, const engraving::ScoreOrder& order) = 0;

    virtual ivra::async::Notification partsChanged() const = 0;
    virtual ivra::async::Notification scoreOrderChanged() const = 0;
};

using INotationPartsPtr = std::shared_ptr<INotationParts>;
}
