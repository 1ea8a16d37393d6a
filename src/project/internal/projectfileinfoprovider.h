#pragma once

#include "global/io/ifilesystem.h"
#include "global/modularity/inject.h"
#include "global/types/datetime.h"

#include "engraving/infrastructure/ifileinfoprovider.h"

namespace tes::project {
class NotationProject;

// What the engraving library may know of a project's file, asked of the project at
// each call. Does not own the project: the project's engraving project holds it.
class ProjectFileInfoProvider : public engraving::IFileInfoProvider
{
public:
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;

public:
    explicit ProjectFileInfoProvider(NotationProject* project);

    bool saved() const override;
    orva::io::path_t path() const override;
    orva::io::path_t fileName(bool includingExtension = true) const override;
    orva::io::path_t absoluteDirPath() const override;
    orva::String displayName() const override;
    orva::DateTime birthTime() const override;
    orva::DateTime lastModified() const override;
    bool isNewlyCreated() const override;

private:
    NotationProject* m_project = nullptr;
};
}
