#pragma once

#include "global/modularity/context.h"

#include "ireader.h"
#include "iwriter.h"

namespace tes::engraving::rw {
//! Chooses the reader of a file-format version and gives the writer of the current one.
class RWRegister
{
public:
    //! A new reader for the version (major * 100 + minor); a negative version stands
    //! for the current format. Never null.
    static IReaderPtr reader(int version = -1);
    static IWriterPtr writer(const ivra::modularity::ContextPtr& iocCtx);
};
}
