// Where a score takes the services of its modularity context from.

#include "score.h"

#include "global/modularity/ioc.h"

#include "engraving/iengravingconfiguration.h"
#include "engraving/iengravingelementsprovider.h"

namespace tes::engraving {
namespace {
template<class I>
std::shared_ptr<I> scoreServicesResolve(const ivra::modularity::ContextPtr& iocCtx)
{
    const ivra::modularity::InterfaceInfo& info = I::modularity_interfaceInfo();
    std::shared_ptr<ivra::modularity::IModuleInterface> p = ivra::modularity::ioc(iocCtx)->doResolvePtrByInfo("engraving", info, "");
    if (!p) {
        p = ivra::modularity::globalIoc()->doResolvePtrByInfo("engraving", info, "");
    }
    return std::static_pointer_cast<I>(p);
}
}

// Binds the score to a context. The holders own the resolved services and the raw pointers serve
// quick access, so both pairs are set together. The score registers with the elements provider
// only when one was resolved.
void Score::attachContextServices(const ivra::modularity::ContextPtr& iocCtx)
{
    m_iocContext = iocCtx;
    m_elementsProviderHolder = scoreServicesResolve<IEngravingElementsProvider>(iocCtx);
    m_configurationHolder = scoreServicesResolve<IEngravingConfiguration>(iocCtx);
    m_elementsProvider = m_elementsProviderHolder.get();
    m_configuration = m_configurationHolder.get();
    if (m_elementsProvider) {
        m_elementsProvider->reg(this);
    }
}

// Shares master's context and services, so both scores hold the same service objects. Registers
// this score with the provider as well. Master must not be null.
void Score::attachContextServices(const Score* master)
{
    m_iocContext = master->m_iocContext;
    m_elementsProviderHolder = master->m_elementsProviderHolder;
    m_configurationHolder = master->m_configurationHolder;
    m_elementsProvider = master->m_elementsProvider;
    m_configuration = master->m_configuration;
    if (m_elementsProvider) {
        m_elementsProvider->reg(this);
    }
}
}
