#pragma once

#include <cstdint>
#include <unordered_map>

#include "eid.h"

namespace tes::engraving {
class EngravingObject;

//! The element ids of one master score and its parts, in both directions. It does
//! not own the objects.
class EIDRegister
{
public:
    EIDRegister() = default;
    EIDRegister(const EIDRegister&) = delete;
    EIDRegister& operator=(const EIDRegister&) = delete;

    EID newEIDForItem(const EngravingObject* item);
    void registerItemEID(const EID& eid, const EngravingObject* item);
    void removeItem(const EngravingObject* item);

    EngravingObject* itemFromEID(const EID& eid) const;
    EID EIDFromItem(const EngravingObject* item) const;

    uint64_t maxValTestMode() const { return m_maxValTestMode; }

private:
    std::unordered_map<EID, EngravingObject*> m_eidToItem;
    std::unordered_map<const EngravingObject*, EID> m_itemToEid;
    uint64_t m_maxValTestMode = 0;
};
}
