/*
 * Stores services by interface id in one container and hands them back. Registration keeps the
 * first entry for an id, and resolution returns the stored instance or, failing that, a fresh
 * object from the creator.
 */
#include "modulesioc.h"

#include <iostream>

using namespace ivra::modularity;

void ModulesIoC::registerService(const std::string& module, const InterfaceInfo& info,
                                 std::shared_ptr<IModuleInterface> instance, IModuleCreator* creator)
{
    auto it = m_map.find(info.id);
    if (it != m_map.end()) {
        std::cerr << module << ": double register:" << info.id << ", first register in" << it->second.sourceModule
                  << std::endl;
        return;
    }

    m_map.emplace(info.id, Service { creator, module, std::move(instance) });
}

std::shared_ptr<IModuleInterface> ModulesIoC::doResolvePtrByInfo(std::string_view, const InterfaceInfo& info,
                                                                 std::string_view) const
{
    auto it = m_map.find(info.id);
    if (it == m_map.end()) {
        return nullptr;
    }

    const Service& s = it->second;
    // A stored instance is shared by every caller; with only a creator, each resolve builds a new
    // object.
    if (s.instance) {
        return s.instance;
    }
    if (s.creator) {
        return s.creator->create();
    }
    return nullptr;
}
