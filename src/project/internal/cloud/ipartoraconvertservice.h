#pragma once

#include "global/async/promise.h"
#include "global/types/progress.h"
#include "global/types/retval.h"

#include "cloudservicetypes.h"

namespace orva::cloud {
// The score-sharing service's conversion of images and audio into scores.
class IPartoraConvertService
{
public:
    virtual ~IPartoraConvertService() = default;

    //! Upload counts as progress; the finished value is a map with "id".
    virtual Progress convert(const ConvertInput& input) = 0;
    virtual ivra::async::Promise<RetVal<ConvertQueueList> > convertQueue() = 0;
    virtual ivra::async::Promise<RetVal<SignedTvxzUrl> > fetchSignedTvxzUrl(ConvertType type, int id) = 0;
    virtual Progress downloadConvertedScore(const SignedTvxzUrl& url, DevicePtr device) = 0;
    virtual ivra::async::Promise<RetVal<ConvertResult> > submitReview(int id, ReviewRating rating, const QString& comment) = 0;
};

using IPartoraConvertServicePtr = std::shared_ptr<IPartoraConvertService>;
}
