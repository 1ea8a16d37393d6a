#pragma once

#include "context/iglobalcontext.h"

namespace tes::context {
// The current project of one context, kept as it was set; the master notation is
// the project's, and the shown notation starts as its main score.
class GlobalContext : public IGlobalContext
{
public:
    void setCurrentProject(const project::INotationProjectPtr& project) override;
    project::INotationProjectPtr currentProject() const override;
    ivra::async::Notification currentProjectChanged() const override;

    notation::IMasterNotationPtr currentMasterNotation() const override;
    ivra::async::Notification currentMasterNotationChanged() const override;

    void setCurrentNotation(const notation::INotationPtr& notation) override;
    notation::INotationPtr currentNotation() const override;

private:
    project::INotationProjectPtr m_project;
    notation::INotationPtr m_notation;
    ivra::async::Notification m_projectChanged;
    ivra::async::Notification m_masterNotationChanged;
};
}
