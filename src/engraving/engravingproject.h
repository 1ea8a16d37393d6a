#pragma once

#include <memory>

#include "global/modularity/context.h"
#include "global/modularity/contextable.h"
#include "global/types/ret.h"

#include "engraving/infrastructure/ifileinfoprovider.h"

namespace tes::engraving {
class MasterScore;
class TvxReader;
class TvxWriter;

namespace rw {
struct ReadInOutData;
}

//! One score file opened by the application: its master score and the roads in and out.
class EngravingProject : public ivra::modularity::Contextable
{
public:
    static std::shared_ptr<EngravingProject> create(const ivra::modularity::ContextPtr& iocCtx = nullptr);
    ~EngravingProject() override;

    EngravingProject(const EngravingProject&) = delete;
    EngravingProject& operator=(const EngravingProject&) = delete;

    MasterScore* masterScore() const { return m_masterScore; }

    void setFileInfoProvider(IFileInfoProviderPtr fileInfoProvider);

    //! Loads the container into the master score.
    orva::Ret loadTvxz(const TvxReader& tvxReader, rw::ReadInOutData* data = nullptr, bool ignoreVersionError = false);
    //! Writes the master score into the opened container writer.
    bool writeTvxz(TvxWriter& tvxWriter, bool onlySelection = false, bool createThumbnail = false);

    //! After a load: the corrections of older files before the first layout, the layout,
    //! and the corrections that need it.
    void setupMasterScore();

private:
    explicit EngravingProject(const ivra::modularity::ContextPtr& iocCtx);

    MasterScore* m_masterScore = nullptr;
};

using EngravingProjectPtr = std::shared_ptr<EngravingProject>;
}
