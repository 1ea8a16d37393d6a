#include "tvxnotationwriter.h"

#include "global/io/file.h"
#include "global/io/fileinfo.h"
#include "global/io/ifilesystem.h"
#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxwriter.h"

#include "../inotationelements.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::engraving;

TvxNotationWriter::TvxNotationWriter(TvxIoMode mode)
    : m_mode(mode)
{
}

std::vector<tes::project::INotationWriter::UnitType> TvxNotationWriter::supportedUnitTypes() const
{
    return { UnitType::MULTI_PART };
}

bool TvxNotationWriter::supportsUnitType(UnitType unitType) const
{
    const std::vector<UnitType> types = supportedUnitTypes();
    return std::find(types.cbegin(), types.cend(), unitType) != types.cend();
}

Ret TvxNotationWriter::write(INotationPtr notation, io::IODevice& destinationDevice, const Options&)
{
    ON_ASSERT_FAILED(notation) {
        return Ret(Ret::UnknownError);
    }

    Score* score = notation->elements() ? notation->elements()->tsScore() : nullptr;
    ON_ASSERT_FAILED(score) {
        return Ret(Ret::UnknownError);
    }

    // Without its project the score cannot be written: nothing is touched then.
    std::shared_ptr<EngravingProject> project = score->masterScore()->project().lock();
    ON_ASSERT_FAILED(project) {
        return Ret(Ret::UnknownError);
    }

    TvxWriter::Params params;
    params.mode = m_mode;
    params.filePath = io::path_t(destinationDevice.meta("file_path"));
    params.mainFileName = String();

    if (m_mode == TvxIoMode::Dir) {
        ON_ASSERT_FAILED(!params.filePath.empty()) {
            return Ret(Ret::InternalError);
        }
    } else {
        params.device = &destinationDevice;
    }

    TvxWriter tvxWriter(params);
    if (!tvxWriter.open().success()) {
        LOGE() << "TvxWriter is not opened";
        return Ret(Ret::UnknownError);
    }

    // Only now that the container is open: a plain file standing where the folder goes
    // makes way for it. A container that cannot be opened leaves the file alone.
    // The container's own folder may stand at the path now: only a plain file goes.
    if (m_mode == TvxIoMode::Dir && io::FileInfo(params.filePath).entryType() == io::EntryType::FileEntry) {
        io::File::remove(params.filePath);
    }

    const bool written = project->writeTvxz(tvxWriter, true);
    tvxWriter.close();

    if (!written) {
        LOGE() << "The score could not be written into the container";
        return Ret(Ret::UnknownError);
    }
    if (tvxWriter.hasError()) {
        LOGE() << "TvxWriter has error";
        return Ret(Ret::UnknownError);
    }
    return Ret(Ret::Ok);
}

Ret TvxNotationWriter::writeList(const INotationPtrList&, io::IODevice&, const Options&)
{
    LOGW() << "Not supported!!";
    return Ret(Ret::NotSupported);
}
