#pragma once

#include <memory>
#include <string_view>

namespace ivra::modularity {
// The identity of a service interface: its registration name and its module.
struct InterfaceInfo {
    std::string_view id;
    std::string_view module;

    constexpr InterfaceInfo(std::string_view i, std::string_view m)
        : id(i), module(m) {}
};
static_assert(sizeof(InterfaceInfo) == 2 * sizeof(std::string_view));

// The module of an interface from its qualified name: the component after the
// top-level namespace ("tes::project::IProjectCreator" gives "project"); an interface
// declared directly in the top-level namespace gives its class name.
constexpr std::string_view moduleNameByQualifiedName(std::string_view qualified)
{
    const size_t first = qualified.find("::");
    if (first == std::string_view::npos) {
        return qualified;
    }
    const std::string_view rest = qualified.substr(first + 2);
    const size_t second = rest.find("::");
    return second == std::string_view::npos ? rest : rest.substr(0, second);
}

// The same from the signature of an interface's modularity_interfaceInfo(), such as
// "static const ivra::modularity::InterfaceInfo& orva::io::IFileSystem::modularity_interfaceInfo()".
constexpr std::string_view moduleNameBySig(std::string_view sig)
{
    const size_t end = sig.rfind("::modularity_interfaceInfo(");
    if (end == std::string_view::npos) {
        return {};
    }
    const size_t blank = sig.rfind(' ', end);
    const size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    return moduleNameByQualifiedName(sig.substr(start, end - start));
}

class IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
};

// Services that exist once per process.
class IModuleGlobalInterface : public IModuleInterface
{
};

// Services meant to exist once per context.
class IModuleContextInterface : public IModuleInterface
{
};

class IModuleCreator
{
public:
    virtual ~IModuleCreator() = default;
    virtual std::shared_ptr<IModuleInterface> create() = 0;
};
}

// Declares the registration name of a service interface, inside its class body:
//     class IFileSystem : public ivra::modularity::IModuleGlobalInterface
//     {
//         INTERFACE_ID(IFileSystem)
//     public:
//         ...
// The module name is taken at compile time from the interface's qualified name.
// Leaves the class body in public access.
#define INTERFACE_ID(id) \
public: \
    static const ivra::modularity::InterfaceInfo& modularity_interfaceInfo() \
    { \
        static constexpr ivra::modularity::InterfaceInfo info(#id, ivra::modularity::moduleNameBySig(__PRETTY_FUNCTION__)); \
        return info; \
    } \
public:
