#pragma once

#include "global/modularity/imoduleinterface.h"
#include "global/types/version.h"

namespace orva {
// What the program knows about the machine it runs on.
class ISystemInfo : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ISystemInfo)

public:
    enum class CpuArchitecture {
        Unknown = 0,
        Arm = 1,
        Arm64 = 2,
        x86_64 = 3,
    };

    // The operating-system family the program was built for.
    enum class ProductType {
        Unknown = 0,
        Windows = 1,
        MacOS = 2,
        Linux = 3,
    };

    virtual ~ISystemInfo() = default;

    // The processor architecture the program was built for.
    virtual CpuArchitecture cpuArchitecture() const = 0;
    virtual ProductType productType() const = 0;
    // The operating-system version, normalised through Version.
    virtual Version productVersion() const = 0;
};
}
