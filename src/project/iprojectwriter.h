#pragma once

#include <memory>

#include "global/io/iodevice.h"
#include "global/types/ret.h"

namespace tes::project {
class INotationProject;

// A writer of whole projects into one file format.
class IProjectWriter
{
public:
    virtual ~IProjectWriter() = default;

    virtual orva::Ret write(std::shared_ptr<INotationProject> project, orva::io::IODevice& device) = 0;
};

using IProjectWriterPtr = std::shared_ptr<IProjectWriter>;
}
