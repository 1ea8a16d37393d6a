#pragma once

#include <map>
#include <memory>

#include "global/io/path.h"
#include "global/types/ret.h"
#include "global/types/val.h"

namespace tes::engraving {
class MasterScore;
}

namespace tes::project {
// An import reader of one foreign file format, registered under the format's suffixes.
class INotationReader
{
public:
    enum class OptionKey {
        ForceLoad = 0,   // true: read files the reader would otherwise refuse
    };

    using Options = std::map<OptionKey, orva::Val>;

    virtual ~INotationReader() = default;

    virtual orva::Ret read(engraving::MasterScore* score, const orva::io::path_t& path,
                           const Options& options = Options()) = 0;
};

using INotationReaderPtr = std::shared_ptr<INotationReader>;
}
