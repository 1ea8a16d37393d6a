#pragma once

#include <string>
#include <vector>

#include <QTemporaryDir>

#include "global/multiwindows/imultiwindowsprovider.h"

#include "project/iprojectconfiguration.h"

namespace tes::project::tests {
// Another instance of the application, as far as this one can tell: it takes locks,
// hears announcements and may have windows; what was asked of it is recorded.
class TestMultiWindowsProvider : public orva::mi::IMultiWindowsProvider
{
public:
    void settingsBeginTransaction() override {}
    void settingsCommitTransaction() override {}
    void settingsRollbackTransaction() override {}
    void settingsReset() override {}
    void settingsSetValue(const std::string&, const orva::Val&) override {}

    bool lockSharedResource(const std::string& name) override
    {
        events.push_back("lock " + name);
        return true;
    }

    bool unlockSharedResource(const std::string& name) override
    {
        events.push_back("unlock " + name);
        return true;
    }

    void announceSharedResourceChanged(const std::string& name) override
    {
        events.push_back("announce " + name);
        // An instance hears its own announcements too.
        m_changed.send(name);
    }

    ivra::async::Channel<std::string> sharedResourceChanged() const override { return m_changed; }

    bool isProjectOpenedElsewhere(const orva::io::path_t& path) const override { return path == openedElsewhere; }
    void activateWindowWithProject(const orva::io::path_t& path) override { activatedWithProject.push_back(path); }
    bool hasWindowWithoutProject() const override { return windowWithoutProject; }
    void activateWindowWithoutProject(const std::vector<std::string>& codes) override { activatedWithoutProject.push_back(codes); }
    bool openNewWindow(const std::vector<std::string>& args) override
    {
        newWindows.push_back(args);
        return newWindowOpens;
    }

    //! Another instance changed the resource.
    void changedElsewhere(const std::string& name) { m_changed.send(name); }

    std::vector<std::string> events;
    orva::io::path_t openedElsewhere;
    bool windowWithoutProject = false;
    bool newWindowOpens = false;
    std::vector<orva::io::path_t> activatedWithProject;
    std::vector<std::vector<std::string> > activatedWithoutProject;
    std::vector<std::vector<std::string> > newWindows;

private:
    ivra::async::Channel<std::string> m_changed;
};

//! Registers once what the workflow tests share in the global container: the project
//! configuration (with its defaults), the test folders, the score meta reader and a
//! multi-instance provider. Returns that provider.
TestMultiWindowsProvider& registerWorkflowGlobals();

//! The registered project configuration.
IProjectConfiguration& workflowConfiguration();

//! Points the application-data folders at a fresh folder of the test.
void pointFoldersAt(const QTemporaryDir& dir);

//! Runs the main thread's queued calls and events until the condition holds or about two
//! seconds have passed; true when it held.
bool processUntil(const std::function<bool()>& condition);

//! Runs the main thread's queued calls and events a few times.
void processQueues();
}
