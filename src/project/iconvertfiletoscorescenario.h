#pragma once

#include "global/modularity/imoduleinterface.h"

namespace tes::project {
// The dialogs around converting files into scores.
class IConvertFileToScoreScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IConvertFileToScoreScenario)

public:
    ~IConvertFileToScoreScenario() override = default;
};
}
