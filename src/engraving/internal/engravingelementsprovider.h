#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engraving/types/types.h"

#include "engraving/iengravingelementsprovider.h"

namespace tes::engraving {
class EngravingItem;

//! The live-object register: the set of score objects alive now, per-type counts of
//! registrations and unregistrations, and the objects a diagnostics tool marked. Every
//! operation takes one lock, so scores may be built and destroyed on worker threads.
//!
//! Every score object passes through reg and unreg, while the set is read by diagnostics
//! only: the two calls append to a journal, and the journal is folded into a sorted list
//! of live objects when it grows long or when the set is read.
class EngravingElementsProvider : public IEngravingElementsProvider
{
public:
    EngravingElementsProvider();

    void clearStatistic() override;
    void printStatistic(const std::string& title) override;

    void reg(const EngravingObject* e) override;
    void unreg(const EngravingObject* e) override;

    const ElementSet& elements() const override;
    bool isLive(const EngravingObject* e) const override;

    void select(const EngravingObject* e, bool arg) override;
    bool isSelected(const EngravingObject* e) const override;
    ivra::async::Channel<const EngravingObject*, bool> selectChanged() const override;

    //! Logs the item's tree at debug level, one line per item indented by its depth;
    //! level is back to its value on return.
    void dumpTree(const EngravingItem* item, int& level) const;

    struct ObjectStatistic {
        int32_t regCount = 0;
        int32_t unregCount = 0;
    };

    //! The statistics table that printStatistic logs: one row per type name in byte
    //! order, cells 20 characters wide, then a rule and the totals.
    std::string statisticText(const std::string& title) const;
    //! The counts of a type name; zeros when it never passed through.
    ObjectStatistic statistic(const std::string& typeName) const;

private:
    // Folds the journal into m_live; the caller holds the lock.
    void foldJournal() const;

    mutable std::mutex m_mutex;
    // Counted by type, which is what an object knows without a lookup; the table gathers
    // them by type name.
    std::array<ObjectStatistic, static_cast<size_t>(ElementType::MAXTYPE) + 1> m_statistics {};
    // reg and unreg in call order: the object's address, its lowest bit set for unreg.
    mutable std::vector<uintptr_t> m_journal;
    // The addresses of the live objects as of the last fold, in ascending order.
    mutable std::vector<uintptr_t> m_live;
    // The set handed out by elements(), made from the two above when read.
    mutable ElementSet m_elements;
    ElementSet m_selected;
    ivra::async::Channel<const EngravingObject*, bool> m_selectChanged;
};
}
