#pragma once

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"

namespace tes::project {
// Saves the current project at intervals into an autosave file beside its file, and
// knows how autosave files and projects name each other.
class IProjectAutoSaver : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IProjectAutoSaver)

public:
    // The suffix of autosave files ("song.tvxz.autosave").
    static constexpr const char* AUTOSAVE_SUFFIX = "autosave";

    ~IProjectAutoSaver() override = default;

    //! An autosave file exists for the project.
    virtual bool projectHasUnsavedChanges(const orva::io::path_t& projectPath) const = 0;
    virtual void removeProjectUnsavedChanges(const orva::io::path_t& projectPath) = 0;

    //! The path is where never-saved new projects are autosaved.
    virtual bool isAutosaveOfNewlyCreatedProject(const orva::io::path_t& projectPath) const = 0;

    //! "/a/Song.tvxz.autosave" gives "/a/Song.tvxz"; "/a/Song.autosave" gives "/a/Song/Song.tvxx".
    virtual orva::io::path_t projectOriginalPath(const orva::io::path_t& projectAutoSavePath) const = 0;
    //! "/a/Song.tvxz" gives "/a/Song.tvxz.autosave"; "/a/Song/Song.tvxx" gives "/a/Song.autosave".
    virtual orva::io::path_t projectAutoSavePath(const orva::io::path_t& projectPath) const = 0;
};
}
