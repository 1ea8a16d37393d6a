#pragma once

namespace tes::engraving {
class EngravingObject;

//! Told of every score object made and destroyed.
class IEngravingElementsProvider
{
public:
    virtual ~IEngravingElementsProvider() = default;

    virtual void reg(const EngravingObject* e) = 0;
    virtual void unreg(const EngravingObject* e) = 0;

    // Painting: diagnostics tools mark items; none is selected without such a tool
    //! Whether the diagnostics tools have selected the item.
    virtual bool isSelected(const EngravingObject* e) const
    {
        (void)e;
        return false;
    }
};
}
