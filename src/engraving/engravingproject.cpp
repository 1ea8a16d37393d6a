#include "engravingproject.h"

#include "engraving/dom/masterscore.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/rw/compat/engravingcompat.h"
#include "engraving/rw/compat/scoreaccess.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/tvxsaver.h"
#include "engraving/rw/write/writecontext.h"

using namespace orva;

namespace tes::engraving {
std::shared_ptr<EngravingProject> EngravingProject::create(const ivra::modularity::ContextPtr& iocCtx)
{
    return std::shared_ptr<EngravingProject>(new EngravingProject(iocCtx));
}

EngravingProject::EngravingProject(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
    m_masterScore = compat::ScoreAccess::createMasterScoreWithDefaultStyle(iocCtx);
}

EngravingProject::~EngravingProject()
{
    delete m_masterScore;
}

void EngravingProject::setFileInfoProvider(IFileInfoProviderPtr fileInfoProvider)
{
    m_masterScore->setFileInfoProvider(std::move(fileInfoProvider));
}

Ret EngravingProject::loadTvxz(const TvxReader& tvxReader, rw::ReadInOutData* data, bool ignoreVersionError)
{
    TvxLoader loader;
    return loader.loadTvxz(m_masterScore, tvxReader, data, ignoreVersionError);
}

bool EngravingProject::writeTvxz(TvxWriter& tvxWriter, bool onlySelection, bool createThumbnail)
{
    TvxSaver saver(iocContext());
    write::WriteContext ctx(m_masterScore);
    ctx.setClipboardMode(onlySelection);
    return saver.writeTvxz(m_masterScore, tvxWriter, createThumbnail, &ctx);
}

void EngravingProject::setupMasterScore()
{
    compat::EngravingCompat::doPreLayoutCompatIfNeeded(m_masterScore);
    m_masterScore->doLayout();
    compat::EngravingCompat::doPostLayoutCompatIfNeeded(m_masterScore);
}
}
