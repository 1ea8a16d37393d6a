#pragma once

#include "global/types/ret.h"

namespace tes::project {
// The result codes of project operations.
enum class Err {
    Undefined = int(orva::Ret::Code::Undefined),
    NoError = int(orva::Ret::Code::Ok),
    UnknownError = 3001,
    NoPartsError = 3002,             // nothing to save without an instrument
    CorruptionError = 3003,          // the score fails the corruption check
    CorruptionUponOpenningError = 3004,   // ... and already failed it when it was loaded
    InvalidCorruptedFile = 3005,     // a saved container that cannot be read back
};

inline orva::Ret make_ret(Err err)
{
    return orva::Ret(int(err));
}
}
