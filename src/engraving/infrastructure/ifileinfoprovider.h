#pragma once

#include <memory>

#include "global/io/path.h"
#include "global/types/datetime.h"
#include "global/types/string.h"

namespace tes::engraving {
//! What the engraving library may know of the file a score came from.
class IFileInfoProvider
{
public:
    virtual ~IFileInfoProvider() = default;

    //! Whether the score has been saved to its file since it was opened.
    virtual bool saved() const = 0;
    //! The score file's own path; empty for a score without a file.
    virtual orva::io::path_t path() const = 0;
    //! The name after the last "/", without the last suffix unless asked for.
    virtual orva::io::path_t fileName(bool includingExtension = true) const = 0;
    //! The absolute path of the folder that holds the file.
    virtual orva::io::path_t absoluteDirPath() const = 0;
    //! The name shown to the user: the file name without its suffix.
    virtual orva::String displayName() const = 0;
    //! Invalid dates when the file does not exist.
    virtual orva::DateTime birthTime() const = 0;
    virtual orva::DateTime lastModified() const = 0;
    //! Whether the score was made in this session rather than read from its file.
    virtual bool isNewlyCreated() const = 0;
};

using IFileInfoProviderPtr = std::shared_ptr<IFileInfoProvider>;
}
