#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "imoduleinterface.h"

namespace ivra::modularity {
// One service container: registrations by interface id. It takes no lock:
// services are registered on the main thread at start-up and only read afterwards.
class ModulesIoC
{
public:
    struct Service {
        IModuleCreator* creator = nullptr;
        std::string sourceModule;
        std::shared_ptr<IModuleInterface> instance;
    };

    ModulesIoC() = default;
    ModulesIoC(const ModulesIoC&) = delete;
    ModulesIoC& operator=(const ModulesIoC&) = delete;

    // The first registration of an id wins; a second one is reported on stderr and dropped.
    void registerService(const std::string& module, const InterfaceInfo& info,
                         std::shared_ptr<IModuleInterface> instance, IModuleCreator* creator = nullptr);

    // Takes ownership of the instance; a null pointer is ignored.
    template<class I>
    void registerExport(const std::string& module, I* instance)
    {
        if (!instance) {
            return;
        }
        registerService(module, I::modularity_interfaceInfo(), std::shared_ptr<I>(instance), nullptr);
    }

    // Empty when nothing is registered under the interface's id.
    template<class I>
    std::shared_ptr<I> resolve(std::string_view module, std::string_view callInfo)
    {
        return std::static_pointer_cast<I>(doResolvePtrByInfo(module, I::modularity_interfaceInfo(), callInfo));
    }

    std::shared_ptr<IModuleInterface> doResolvePtrByInfo(std::string_view module, const InterfaceInfo& info,
                                                         std::string_view callInfo) const;

private:
    std::map<std::string_view, Service> m_map;
};
}
