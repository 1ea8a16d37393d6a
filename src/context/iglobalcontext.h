#pragma once

#include "global/modularity/imoduleinterface.h"

#include "notation/inotation.h"

namespace tes::context {
// The application's current document. No implementation exists in the preview; its
// callers treat a missing service as "no current notation".
class IGlobalContext : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::context::IGlobalContext)

public:
    ~IGlobalContext() override = default;

    virtual notation::INotationPtr currentNotation() const = 0;
};
}
