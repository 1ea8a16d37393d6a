#pragma once

#include "global/modularity/imoduleinterface.h"

namespace tes::project {
// Converts audio and image files into scores through an online service.
class IConvertFileToScoreService : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IConvertFileToScoreService)

public:
    ~IConvertFileToScoreService() override = default;
};
}
