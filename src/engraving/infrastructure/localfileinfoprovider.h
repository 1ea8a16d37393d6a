#pragma once

#include "global/io/ifilesystem.h"
#include "global/modularity/inject.h"

#include "ifileinfoprovider.h"

namespace tes::engraving {
//! File information of a file on the local file system, answered from its path alone.
class LocalFileInfoProvider : public IFileInfoProvider
{
public:
    explicit LocalFileInfoProvider(const orva::io::path_t& filePath);

    //! Always false: nothing here knows of saves.
    bool saved() const override;
    //! The path given at construction.
    orva::io::path_t path() const override;
    orva::io::path_t fileName(bool includingExtension = true) const override;
    orva::io::path_t absoluteDirPath() const override;
    orva::String displayName() const override;
    //! From the file system service; invalid dates without one.
    orva::DateTime birthTime() const override;
    orva::DateTime lastModified() const override;
    //! Always true.
    bool isNewlyCreated() const override;

private:
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    orva::io::path_t m_path;
};
}
