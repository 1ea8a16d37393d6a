/*
 * Keeps one function-local static injector, built on the first call and returned to every caller.
 */
#include "iengravingconfiguration.h"

#include "global/modularity/inject.h"

namespace tes::engraving {
const ivra::modularity::GlobalInject<IEngravingConfiguration>& engravingConfigurationInject()
{
    static const ivra::modularity::GlobalInject<IEngravingConfiguration> inject;
    return inject;
}
}
