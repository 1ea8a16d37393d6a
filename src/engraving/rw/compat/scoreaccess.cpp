/*
 * Creates empty master scores with a chosen starting style, and loads score files into a score or
 * a project in one call. Both loaders go through one template. It picks the I/O mode from the
 * path's suffix, opens a TvxReader, attaches a local file-info provider for the path and then runs
 * the supplied load step on the open reader.
 */
#include "scoreaccess.h"

#include <memory>

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/engravingerrors.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/localfileinfoprovider.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/style/defaultstyle.h"

using namespace orva;

namespace tes::engraving::compat {
MasterScore* ScoreAccess::createMasterScore(const ivra::modularity::ContextPtr& iocCtx)
{
    // Uses the same style as createMasterScoreWithDefaultStyle; only the base-style variant starts
    // from a different style.
    return createMasterScore(iocCtx, DefaultStyle::defaultStyle());
}

MasterScore* ScoreAccess::createMasterScoreWithBaseStyle(const ivra::modularity::ContextPtr& iocCtx)
{
    return createMasterScore(iocCtx, DefaultStyle::baseStyle());
}

MasterScore* ScoreAccess::createMasterScoreWithDefaultStyle(const ivra::modularity::ContextPtr& iocCtx)
{
    return createMasterScore(iocCtx, DefaultStyle::defaultStyle());
}

MasterScore* ScoreAccess::createMasterScore(const ivra::modularity::ContextPtr& iocCtx, const MStyle& style)
{
    // Made for the context, so that the context's services see the score's first items
    MasterScore* score = new MasterScore(iocCtx);
    score->setStyle(style);
    return score;
}

namespace {
template<typename Target, typename Load>
Ret scoreaccessLoad(Target* target, const io::path_t& path, Load&& load)
{
    TvxReader::Params params;
    params.filePath = path;
    params.mode = tvxIoModeBySuffix(io::suffix(path));
    // An unrecognized suffix ends here with ErrUnknownType carrying the path, before anything is
    // opened.
    ON_ASSERT_FAILED(params.mode != TvxIoMode::Unknown) {
        return make_ret(Err::ErrUnknownType, path);
    }
    TvxReader reader(params);
    Ret ret = reader.open();
    if (!ret.success()) {
        return ret;
    }
    // Set only after a successful open, so a failed open leaves the target's provider unchanged.
    target->setFileInfoProvider(std::make_shared<LocalFileInfoProvider>(path));
    return load(reader);
}
}

Ret loadTvxzOrTvxx(MasterScore* score, const io::path_t& path, bool ignoreVersionError)
{
    return scoreaccessLoad(score, path, [&](const TvxReader& reader) {
        TvxLoader loader;
        return loader.loadTvxz(score, reader, nullptr, ignoreVersionError);
    });
}

Ret loadTvxzOrTvxx(EngravingProject* project, const io::path_t& path, bool ignoreVersionError)
{
    return scoreaccessLoad(project, path, [&](const TvxReader& reader) {
        return project->loadTvxz(reader, nullptr, ignoreVersionError);
    });
}
}
