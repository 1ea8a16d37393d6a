#pragma once

#include <memory>

#include <QImage>

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/retval.h"

#include "types/projecttypes.h"

namespace tes::project {
// Describes a score file without loading the score: the meta information of its score
// XML and its thumbnail.
class ITvxMetaReader : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ITvxMetaReader)

public:
    ~ITvxMetaReader() override = default;

    //! A missing file gives the file system's failure, a suffix that is no score container
    //! and a container that does not open code 21; a malformed score XML still succeeds
    //! with what was read before it.
    virtual orva::RetVal<ProjectMeta> readMeta(const orva::io::path_t& filePath) const = 0;
    virtual orva::RetVal<CloudProjectInfo> readCloudProjectInfo(const orva::io::path_t& filePath) const = 0;
    //! The stored thumbnail as an image (null when the file has none); unlike the pixmap of
    //! readMeta it may be read on any thread. Fails like readMeta.
    virtual orva::RetVal<QImage> readThumbnail(const orva::io::path_t& filePath) const = 0;
};

using ITvxMetaReaderPtr = std::shared_ptr<ITvxMetaReader>;
}
