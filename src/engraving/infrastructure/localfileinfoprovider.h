#pragma once

#include "ifileinfoprovider.h"

namespace tes::engraving {
//! File information of a file on the local file system.
class LocalFileInfoProvider : public IFileInfoProvider
{
public:
    explicit LocalFileInfoProvider(const orva::io::path_t& filePath);

    orva::io::path_t path() const override;
    orva::io::path_t fileName(bool includingExtension = true) const override;
    orva::io::path_t absoluteDirPath() const override;

private:
    orva::io::path_t m_path;
};
}
