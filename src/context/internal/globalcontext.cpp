/*
 * Holds one context's current project and its shown notation. Setting a project derives the master
 * notation from it and resets the shown notation to the master's own notation, or to null without
 * a project or master. It then notifies project listeners first and master-notation listeners
 * second. Setting only the shown notation sends no notification.
 */
#include "globalcontext.h"

using namespace tes::context;

void GlobalContext::setCurrentProject(const project::INotationProjectPtr& project)
{
    m_project = project;
    const notation::IMasterNotationPtr master = currentMasterNotation();
    m_notation = master ? master->notation() : nullptr;

    // Both notifications fire after all three values are updated, so listeners already read the
    // new project and notation.
    m_projectChanged.notify();
    m_masterNotationChanged.notify();
}

tes::project::INotationProjectPtr GlobalContext::currentProject() const
{
    return m_project;
}

ivra::async::Notification GlobalContext::currentProjectChanged() const
{
    return m_projectChanged;
}

tes::notation::IMasterNotationPtr GlobalContext::currentMasterNotation() const
{
    return m_project ? m_project->masterNotation() : nullptr;
}

ivra::async::Notification GlobalContext::currentMasterNotationChanged() const
{
    return m_masterNotationChanged;
}

void GlobalContext::setCurrentNotation(const notation::INotationPtr& notation)
{
    m_notation = notation;
}

tes::notation::INotationPtr GlobalContext::currentNotation() const
{
    return m_notation;
}
