#pragma once

#include "global/modularity/imoduleinterface.h"
#include "global/types/ret.h"

namespace orva::orvasounds {
// Offers the update of the maker's sound library that a check found. Not part of this
// program: callers skip it when none is registered.
class IOrvaSoundsCheckUpdateScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IOrvaSoundsCheckUpdateScenario)

public:
    ~IOrvaSoundsCheckUpdateScenario() override = default;

    virtual bool hasUpdateToShow() = 0;
    virtual Ret showUpdate() = 0;
};
}
