#pragma once

#include <memory>

#include "global/modularity/context.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/types/ret.h"
#include "global/types/string.h"

#include "engraving/iengravingelementsprovider.h"
#include "engraving/infrastructure/ifileinfoprovider.h"

namespace tes::engraving {
class MasterScore;
class MStyle;
class TvxReader;
class TvxWriter;

namespace rw {
struct ReadInOutData;
}

namespace write {
class WriteContext;
}

//! One open score: its master score, loaded from a score container, set up for use,
//! checked for corruption and written back. Always held by a shared pointer, so that the
//! master score can point back at its project.
class EngravingProject : public std::enable_shared_from_this<EngravingProject>, public ivra::modularity::Contextable
{
    ivra::modularity::ContextInject<IEngravingElementsProvider> elementsProvider { this };

public:
    //! A project with an empty master score in the default style.
    static std::shared_ptr<EngravingProject> create(const ivra::modularity::ContextPtr& iocCtx = nullptr);
    //! A project with an empty master score in the given style.
    static std::shared_ptr<EngravingProject> create(const MStyle& style, const ivra::modularity::ContextPtr& iocCtx = nullptr);
    ~EngravingProject() override;

    EngravingProject(const EngravingProject&) = delete;
    EngravingProject& operator=(const EngravingProject&) = delete;

    //! The master score's file-information provider; null until one is set.
    IFileInfoProviderPtr fileInfoProvider() const;
    void setFileInfoProvider(IFileInfoProviderPtr fileInfoProvider);

    //! The version text of the program that saved the file.
    orva::String appVersion() const;
    //! The file format version read from the file, as major * 100 + minor.
    int tvxVersion() const;
    bool readOnly() const;

    MasterScore* masterScore() const { return m_masterScore; }
    //! Takes the score; the previous one is neither deleted nor changed (the caller owns it now).
    void setMasterScore(MasterScore* score);

    //! Reads the container's score into the master score; the loader's errors come back
    //! unchanged. With ignoreVersionError files of versions otherwise refused are read.
    orva::Ret loadTvxz(const TvxReader& tvxReader, rw::ReadInOutData* data = nullptr, bool ignoreVersionError = false);
    //! Finishes a loaded score: ties, playback channels, padding tables and the first
    //! layout, then the corruption check. With forceMode a corrupted score is accepted
    //! (success) and only isCorruptedUponLoading tells; without it the check's error
    //! (code 2009) is returned.
    orva::Ret setupMasterScore(bool forceMode = false);
    //! Success when every score passes its sanity check; else code 2009 with the failing
    //! scores' messages joined by "\n", master first.
    orva::Ret checkCorrupted();
    bool isCorruptedUponLoading() const { return m_isCorruptedUponLoading; }

    //! Writes the master score and its parts into the opened container writer; a thumbnail
    //! when asked for and the score has pages. False when the saver fails.
    bool writeTvxz(TvxWriter& tvxWriter, bool createThumbnail = false, const write::WriteContext* ctx = nullptr);

private:
    explicit EngravingProject(const ivra::modularity::ContextPtr& iocCtx);
    void init(const MStyle& style);

    MasterScore* m_masterScore = nullptr;
    bool m_isCorruptedUponLoading = false;
};

using EngravingProjectPtr = std::shared_ptr<EngravingProject>;
}
