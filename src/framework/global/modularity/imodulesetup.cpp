/*
 * Gives a module its application's context and container when one is set; otherwise every module
 * shares one context with id -1 and the global container.
 */
#include "imodulesetup.h"

#include "ioc.h"

using namespace orva::modularity;

ivra::modularity::ContextPtr IModuleSetup::iocContext() const
{
    if (m_application) {
        return m_application->iocContext();
    }
    static const ivra::modularity::ContextPtr fallback = std::make_shared<ivra::modularity::Context>(
        ivra::modularity::Context { -1 });
    return fallback;
}

ivra::modularity::ModulesIoC* IModuleSetup::ioc() const
{
    if (m_application) {
        return m_application->ioc();
    }
    return ivra::modularity::globalIoc();
}
