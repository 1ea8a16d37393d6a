#pragma once

#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "draw/iimageprovider.h"

namespace tes::engraving {
class MasterScore;
class Score;
class TvxWriter;

namespace write {
class WriteContext;
}

//! Writes a master score, with its excerpts and attachments, into an opened score
//! container writer; or one part score as a container of its own.
class TvxSaver : public ivra::modularity::Contextable
{
    ivra::modularity::GlobalInject<orva::draw::IImageProvider> imageProvider;

public:
    explicit TvxSaver(const ivra::modularity::ContextPtr& iocCtx = nullptr)
        : Contextable(iocCtx) {}

    //! False when the writer is not open or the score could not be written; failures of
    //! single entries are told by the writer's hasError() after it is closed.
    bool writeTvxz(MasterScore* score, TvxWriter& tvxWriter, bool createThumbnail,
                   const write::WriteContext* ctx = nullptr);
    bool exportPart(Score* partScore, TvxWriter& tvxWriter);
};
}
