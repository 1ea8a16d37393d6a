/*
 * Creates one GlobalContext in registerExports and registers it as the IGlobalContext service
 * under the name "context", keeping it alive.
 */
#include "contextmodule.h"

#include "global/modularity/modulesioc.h"

#include "internal/globalcontext.h"

using namespace tes::context;

std::string ContextModule::moduleName() const
{
    return "context";
}

void ContextModule::registerExports()
{
    m_globalContext = std::make_shared<GlobalContext>();
    ioc()->registerService(moduleName(), IGlobalContext::modularity_interfaceInfo(), m_globalContext);
}
