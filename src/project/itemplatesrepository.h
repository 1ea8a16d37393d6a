#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "global/modularity/imoduleinterface.h"
#include "global/types/retval.h"

#include "types/projecttypes.h"

namespace tes::project {
// One template a new score can start from.
struct Template {
    QString categoryTitle;      // translated
    ProjectMeta meta;           // its filePath is the template file
    bool isCustom = false;      // found by scanning a folder without a category list
};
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
