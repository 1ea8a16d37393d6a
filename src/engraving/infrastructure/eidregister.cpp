/*
 * Keeps element ids and score objects paired in two hash maps, one for each direction.
 * Registration writes both maps, and removal erases both, starting from the object. In test mode
 * each registered id also raises the counter that new test ids grow from.
 */
#include "eidregister.h"

#include "global/log.h"
#include "engraving/dom/quenor.h"

using namespace tes::engraving;

EID EIDRegister::newEIDForItem(const EngravingObject* item)
{
    // In test mode a counter of 7 yields the id (8, 8).
    const EID eid = Quenor::testMode ? EID::newUniqueTestMode(m_maxValTestMode) : EID::newUnique();
    registerItemEID(eid, item);
    return eid;
}

void EIDRegister::registerItemEID(const EID& eid, const EngravingObject* item)
{
    ON_ASSERT_FAILED(eid.isValid() && item) {
        return;
    }
    // The first registration of an id, and the first id of an object, win.
    m_eidToItem.emplace(eid, const_cast<EngravingObject*>(item));
    m_itemToEid.emplace(item, eid);
    if (Quenor::testMode) {
        EID::updateMaxValTestMode(eid, m_maxValTestMode);
    }
}

void EIDRegister::removeItem(const EngravingObject* item)
{
    auto itemIter = m_itemToEid.find(item);
    ON_ASSERT_FAILED(itemIter != m_itemToEid.end()) {
        return;
    }
    const EID eid = itemIter->second;
    // An invalid stored id is reported, but the removal goes on.
    ON_ASSERT_FAILED(eid.isValid()) {}
    m_itemToEid.erase(itemIter);
    auto eidIter = m_eidToItem.find(eid);
    ON_ASSERT_FAILED(eidIter != m_eidToItem.end()) {
        return;
    }
    m_eidToItem.erase(eidIter);
}

EngravingObject* EIDRegister::itemFromEID(const EID& eid) const
{
    auto iter = m_eidToItem.find(eid);
    // An unknown id asserts and gives null, while EIDFromItem quietly returns an invalid id.
    ON_ASSERT_FAILED(iter != m_eidToItem.end()) {
        return nullptr;
    }
    return iter->second;
}

EID EIDRegister::EIDFromItem(const EngravingObject* item) const
{
    auto it = m_itemToEid.find(item);
    return it != m_itemToEid.end() ? it->second : EID::invalid();
}
