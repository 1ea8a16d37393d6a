#pragma once

#include "global/async/notification.h"
#include "global/modularity/imoduleinterface.h"

#include "notation/imasternotation.h"
#include "notation/inotation.h"
#include "project/inotationproject.h"

namespace tes::context {
// The project open in one application context (one window) and its notations. The
// preview has none; its callers treat a missing service as "no current project".
class IGlobalContext : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::context::IGlobalContext)

public:
    ~IGlobalContext() override = default;

    //! Null closes: afterwards every current* answer is null.
    virtual void setCurrentProject(const project::INotationProjectPtr& project) = 0;
    virtual project::INotationProjectPtr currentProject() const = 0;
    virtual ivra::async::Notification currentProjectChanged() const = 0;

    virtual notation::IMasterNotationPtr currentMasterNotation() const = 0;
    virtual ivra::async::Notification currentMasterNotationChanged() const = 0;

    //! The notation shown: the main score after a project is set, or one of its parts.
    virtual void setCurrentNotation(const notation::INotationPtr& notation) = 0;
    virtual notation::INotationPtr currentNotation() const = 0;
};
}
