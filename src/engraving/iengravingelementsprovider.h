#pragma once

#include <string>
#include <unordered_set>

#include "global/async/channel.h"
#include "global/modularity/imoduleinterface.h"

namespace tes::engraving {
class EngravingObject;

//! The register of live score objects: every score object is told to it when it is made
//! and when it is destroyed, with per-type counts for diagnostics, and the objects that a
//! diagnostics tool marks as selected. Safe to call from any thread.
//!
//! The diagnostics operations that are not pure answer as a register without a
//! diagnostics tool would: nothing is selected and nothing is counted.
class IEngravingElementsProvider : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IEngravingElementsProvider)

public:
    using ElementSet = std::unordered_set<const EngravingObject*>;

    virtual ~IEngravingElementsProvider() = default;

    //! Empties the per-type counts; the live and selected objects stay.
    virtual void clearStatistic() {}
    //! Logs the per-type counts under the title at debug level.
    virtual void printStatistic(const std::string& title) { (void)title; }

    virtual void reg(const EngravingObject* e) = 0;
    //! An object that was never registered is only counted as deleted.
    virtual void unreg(const EngravingObject* e) = 0;

    //! The objects registered and not yet unregistered. The set is not locked for the
    //! caller: read it only while no other thread makes or destroys score objects.
    virtual const ElementSet& elements() const
    {
        static const ElementSet s_none;
        return s_none;
    }

    //! Whether the object is registered and not yet unregistered. A register that keeps no
    //! such record answers true: it cannot tell.
    virtual bool isLive(const EngravingObject* e) const
    {
        (void)e;
        return true;
    }

    //! Marks or unmarks the object and reports the call on selectChanged, also when
    //! nothing changed.
    virtual void select(const EngravingObject* e, bool arg) { (void)e; (void)arg; }
    //! Whether a diagnostics tool marked the object; compares pointers only.
    virtual bool isSelected(const EngravingObject* e) const
    {
        (void)e;
        return false;
    }
    virtual ivra::async::Channel<const EngravingObject*, bool> selectChanged() const { return ivra::async::Channel<const EngravingObject*, bool>(); }
};
}
