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
};
}
