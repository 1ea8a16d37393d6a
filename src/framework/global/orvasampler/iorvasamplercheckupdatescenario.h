#pragma once

#include "global/modularity/imoduleinterface.h"

namespace orva::orvasampler {
// Checks for an update of the sampler. Not part of this program: callers skip it when
// none is registered.
class IOrvaSamplerCheckUpdateScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IOrvaSamplerCheckUpdateScenario)

public:
    ~IOrvaSamplerCheckUpdateScenario() override = default;

    virtual bool isCheckStarted() const = 0;
    virtual void checkForUpdate() = 0;
};
}
