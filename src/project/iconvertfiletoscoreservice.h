#pragma once

#include "global/async/channel.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/ret.h"

#include "project/internal/cloud/cloudservicetypes.h"

namespace tes::project {
// Converts audio and image files into scores through the score-sharing service.
class IConvertFileToScoreService : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IConvertFileToScoreService)

public:
    ~IConvertFileToScoreService() override = default;

    virtual const orva::cloud::ConvertConfig& config() const = 0;
    //! Code 3011 for a name that is not allowed; else success at once, the outcome follows
    //! on convertFinished.
    virtual orva::Ret convert(const orva::cloud::ConvertInput& input, const QString& convertedFileName) = 0;
    //! Every conversion that ends: success with the downloaded score's path, or the failure
    //! with an empty path.
    virtual ivra::async::Channel<orva::Ret, orva::io::path_t> convertFinished() const = 0;
    virtual ivra::async::Channel<int, orva::cloud::ConvertType> reviewRequested() const = 0;
    virtual void submitReview(int id, orva::cloud::ReviewRating rating) = 0;
};
}
