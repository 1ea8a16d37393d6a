#pragma once

#include "global/modularity/imoduleinterface.h"
#include "global/types/ret.h"

#include "notation/inotation.h"

namespace tes::print {
// Prints a notation on a printer the user chooses. No printing is part of this
// program: callers do nothing when none is registered.
class IPrintProvider : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IPrintProvider)

public:
    ~IPrintProvider() override = default;

    virtual orva::Ret printNotation(notation::INotationPtr notation) = 0;
};
}
