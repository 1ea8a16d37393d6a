/*
 * Stands in for a notation project and its creator so that workflow code can run without a real
 * score. A test queues the Ret values that load and save return, then reads back the recorded
 * loads and saves. Other answers come from plain public flags the test sets. load and save take
 * results from the front of their queues and fall back to Ok once a queue is empty.
 * FakeProjectCreator hands out the projects the test queued, then new ones, and keeps each one in
 * made so the test can inspect projects created by the code under test.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QIODevice>
#include <QString>

#include "global/async/asyncable.h"
#include "global/io/file.h"

#include "project/inotationproject.h"
#include "project/iprojectcreator.h"

namespace tes::project::tests {
// A project whose answers the test sets: load, canSave and save results. Saves and
// loads are recorded; a successful save writes a small file at the target so that
// the file-system checks of the callers see it.
class FakeProject : public INotationProject
{
public:
    // One recorded save call, kept in call order in saves. createBackup is stored as passed, since
    // the fake makes no backup.
    struct Save {
        orva::io::path_t path;
        SaveMode mode;
        bool createBackup;
    };

    orva::io::path_t path() const override { return m_path; }
    void setPath(const orva::io::path_t& path) override
    {
        // Notifies only on a real change, so setting the same path twice fires pathChanged once.
        if (path != m_path) {
            m_path = path;
            m_pathChanged.notify();
        }
    }

    ivra::async::Notification pathChanged() const override { return m_pathChanged; }

    QString displayName() const override { return m_displayName; }
    ivra::async::Notification displayNameChanged() const override { return ivra::async::Notification(); }

    orva::Ret load(const orva::io::path_t& path, const OpenParams& params, const std::string& format) override
    {
        // The call is recorded before the result is chosen, so loads also counts failed attempts.
        loads.push_back({ path, params.forceLoad, format });
        orva::Ret ret(orva::Ret::Ok);
        if (!loadResults.empty()) {
            ret = loadResults.front();
            loadResults.pop_front();
        }
        // Only a successful load adopts the path; a failing one leaves the previous path in place.
        if (ret.success()) {
            m_path = path;
        }
        return ret;
    }

    orva::Ret createNew(const ProjectCreateOptions&) override { return orva::Ret(orva::Ret::Ok); }

    bool isCloudProject() const override { return cloud; }
    const CloudProjectInfo& cloudInfo() const override { return m_cloudInfo; }
    void setCloudInfo(const CloudProjectInfo& info) override { m_cloudInfo = info; }
    const CloudAudioInfo& cloudAudioInfo() const override { return m_cloudAudioInfo; }
    void setCloudAudioInfo(const CloudAudioInfo& info) override { m_cloudAudioInfo = info; }

    bool isNewlyCreated() const override { return newlyCreated; }
    void markAsNewlyCreated() override { newlyCreated = true; }
    bool isImported() const override { return imported; }
    void markAsUnsaved() override
    {
        needAutoSaveFlag = true;
        setNeedSave(true);
    }

    // The value carries the shared notification, so a subscriber hears later changes made through
    // setNeedSave.
    orva::ValNt<bool> needSave() const override
    {
        orva::ValNt<bool> v;
        v.val = m_needSave;
        v.notification = m_needSaveChanged;
        return v;
    }

    orva::Ret canSave() const override { return canSaveResult; }
    bool needAutoSave() const override { return needAutoSaveFlag; }
    void setNeedAutoSave(bool val) override { needAutoSaveFlag = val; }

    orva::Ret save(const orva::io::path_t& path, SaveMode mode, bool createBackup) override
    {
        // Recorded before the queued result is taken, so failed saves also appear in saves.
        saves.push_back({ path, mode, createBackup });
        orva::Ret ret(orva::Ret::Ok);
        if (!saveResults.empty()) {
            ret = saveResults.front();
            saveResults.pop_front();
        }
        if (!ret.success()) {
            return ret;
        }
        // An empty path means saving in place: with m_path "/a.tvx" and an empty path, the bytes
        // go to "/a.tvx".
        const orva::io::path_t target = path.empty() ? m_path : path;
        orva::io::File::writeFile(target, orva::ByteArray("saved"));
        // Any other mode writes the file but leaves the path, the flags and needSave as they were.
        if (mode == SaveMode::Save || mode == SaveMode::SaveAs) {
            newlyCreated = false;
            setPath(target);
            needAutoSaveFlag = false;
            setNeedSave(false);
        }
        return ret;
    }

    orva::Ret savePage(const orva::io::path_t&, int) override { return orva::Ret(orva::Ret::NotSupported); }
    ivra::async::Channel<orva::io::path_t, SaveMode> saveComplited() const override { return ivra::async::Channel<orva::io::path_t, SaveMode>(); }
    orva::Ret writeToDevice(QIODevice* device) override
    {
        // A null device still gets the configured result. The default is NotSupported, so a test
        // must set writeToDeviceResult to Ok to have bytes written.
        if (writeToDeviceResult.success() && device) {
            device->write("fake score");
        }
        return writeToDeviceResult;
    }

    ProjectMeta metaInfo() const override { return {}; }
    void setMetaInfo(const ProjectMeta&, bool) override {}

    std::shared_ptr<notation::IMasterNotation> masterNotation() const override { return nullptr; }
    std::shared_ptr<IProjectAudioSettings> audioSettings() const override { return nullptr; }

    //! An edit: the project needs saving and autosaving.
    void edit() { markAsUnsaved(); }

    // Public so a test can change the needs-save state without touching the autosave flag; it
    // notifies only on a real change.
    void setNeedSave(bool needSave)
    {
        if (m_needSave != needSave) {
            m_needSave = needSave;
            m_needSaveChanged.notify();
        }
    }

    struct Load {
        orva::io::path_t path;
        bool forced;
        std::string format;
    };

    // The queues are consumed from the front, one entry per call; the records grow in call order.
    std::vector<Load> loads;
    std::deque<orva::Ret> loadResults;
    std::vector<Save> saves;
    std::deque<orva::Ret> saveResults;
    orva::Ret canSaveResult = orva::Ret(orva::Ret::Ok);
    bool cloud = false;
    orva::Ret writeToDeviceResult = orva::Ret(orva::Ret::NotSupported);
    bool newlyCreated = false;
    bool imported = false;
    bool needAutoSaveFlag = false;

private:
    orva::io::path_t m_path;
    QString m_displayName = QStringLiteral("Fake");
    CloudProjectInfo m_cloudInfo;
    CloudAudioInfo m_cloudAudioInfo;
    bool m_needSave = false;
    ivra::async::Notification m_pathChanged;
    ivra::async::Notification m_needSaveChanged;
};

// Hands out the queued projects, then fresh ones; remembers them all.
class FakeProjectCreator : public IProjectCreator
{
public:
    INotationProjectPtr newProject(const ivra::modularity::ContextPtr&) const override
    {
        std::shared_ptr<FakeProject> project;
        // Queued projects go first, so a test can preset the answers of the next project the code
        // creates.
        if (!queued.empty()) {
            project = queued.front();
            queued.pop_front();
        } else {
            project = std::make_shared<FakeProject>();
        }
        made.push_back(project);
        return project;
    }

    // These are mutable because newProject is const in the interface, yet it must pop queued and
    // append to made.
    mutable std::deque<std::shared_ptr<FakeProject> > queued;
    mutable std::vector<std::shared_ptr<FakeProject> > made;
};
}
