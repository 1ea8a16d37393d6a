#pragma once

#include <memory>

#include "global/io/path.h"
#include "global/types/string.h"

namespace tes::engraving {
//! What the engraving library may know of the file a score came from.
class IFileInfoProvider
{
public:
    virtual ~IFileInfoProvider() = default;

    virtual orva::io::path_t path() const = 0;
    virtual orva::io::path_t fileName(bool includingExtension = true) const = 0;
    virtual orva::io::path_t absoluteDirPath() const = 0;
};

using IFileInfoProviderPtr = std::shared_ptr<IFileInfoProvider>;
}
