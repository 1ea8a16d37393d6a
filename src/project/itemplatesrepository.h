#pragma once

#include <memory>
#include <vector>

#include "global/modularity/imoduleinterface.h"
#include "global/types/retval.h"

namespace tes::project {
struct Template;
using Templates = std::vector<Template>;

// The score templates a new score can start from, read anew from the template folders on
// every call.
class ITemplatesRepository : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ITemplatesRepository)

public:
    ~ITemplatesRepository() override = default;

    //! Never fails: unreadable folders and files are left out (and logged).
    virtual orva::RetVal<Templates> templates() const = 0;
};

using ITemplatesRepositoryPtr = std::shared_ptr<ITemplatesRepository>;
}
