#pragma once

#include <map>
#include <memory>
#include <vector>

#include "global/io/iodevice.h"
#include "global/types/ret.h"
#include "global/types/val.h"

#include "notation/inotation.h"

namespace orva {
class Progress;
}

namespace tes::project {
// A writer of notations into one file format, registered under the format's suffixes.
class INotationWriter
{
public:
    enum class UnitType {
        PER_PAGE = 0,     // one output per page
        PER_PART = 1,     // one output per notation
        MULTI_PART = 2,   // one output for a list of notations
    };

    enum class OptionKey {
        UNIT_TYPE = 0,
        PAGE_NUMBER = 1,
        TRANSPARENT_BACKGROUND = 2,
        BEATS_COLORS = 3,
    };

    using Options = std::map<OptionKey, orva::Val>;

    virtual ~INotationWriter() = default;

    virtual std::vector<UnitType> supportedUnitTypes() const = 0;
    virtual bool supportsUnitType(UnitType unitType) const = 0;

    virtual orva::Ret write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice,
                            const Options& options = Options()) = 0;
    virtual orva::Ret writeList(const notation::INotationPtrList& notations, orva::io::IODevice& destinationDevice,
                                const Options& options = Options()) = 0;

    virtual orva::Progress* progress() { return nullptr; }
    virtual void abort() {}
};

using INotationWriterPtr = std::shared_ptr<INotationWriter>;
}
