#pragma once

#include <string>
#include <vector>

#include "global/modularity/imoduleinterface.h"
#include "global/types/string.h"

namespace orva::orvasampler {
//! One instrument the sampler can play, as the sampler describes it.
struct InstrumentInfo {
    String id;
    //! The sound description in its text form, "category.id" or "category.id.sub1:sub2".
    String soundDescription;
    String musicXmlId;
    String name;
    String shortName;
    int staffLines = 5;
    //! 1: two staves (a grand staff); anything else: one staff.
    int staffLayout = 0;
    //! 2 to 13 name a clef (F, C3, C4, percussion, G and F with octave marks, C5, C2, C1,
    //! French violin); anything else is the treble clef.
    int clef = 0;
};

//! What the sampler reports about itself. No sampler is part of this program: callers do
//! without when none is registered.
class IOrvaSamplerInfo : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IOrvaSamplerInfo)

public:
    ~IOrvaSamplerInfo() override = default;

    virtual std::vector<InstrumentInfo> instrumentList() const = 0;
};
}
