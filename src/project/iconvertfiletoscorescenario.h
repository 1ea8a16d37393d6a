#pragma once

#include "global/async/channel.h"
#include "global/async/promise.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/retval.h"

#include "project/internal/cloud/cloudservicetypes.h"

namespace tes::project {
// What the user chose to convert, and the name of the new score.
struct ConvertSelection {
    orva::cloud::ConvertInput input;
    QString convertedFileName;
};

// The dialogs around converting files into scores.
class IConvertFileToScoreScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IConvertFileToScoreScenario)

public:
    ~IConvertFileToScoreScenario() override = default;

    virtual orva::cloud::ConvertConfig convertConfig() const = 0;
    //! Rejected when the user is not signed in at the end or closes the dialog.
    virtual ivra::async::Promise<ConvertSelection> selectFilesToConvert() = 0;
    //! Always resolved: the type, or code 3011 after the dialog that says why.
    virtual ivra::async::Promise<orva::RetVal<orva::cloud::ConvertType> > validate(const orva::io::paths_t& paths) = 0;
    virtual orva::Ret convert(const orva::cloud::ConvertInput& input, const QString& convertedFileName) = 0;
    virtual ivra::async::Channel<orva::Ret, orva::io::path_t> convertFinished() const = 0;
};
}
