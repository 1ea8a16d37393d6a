/*
 * Implements the project that owns one master score. The factory builds the project inside a
 * shared pointer and creates an empty master score in a style. Loading then runs loadTvxz, then
 * setupMasterScore, which ends with checkCorrupted; writeTvxz saves through the saver. Each
 * operation first checks that a master score exists, and returns a neutral value or an internal
 * error when it does not. The destructor deletes whatever score the project holds at the end,
 * including one passed to setMasterScore.
 */
#include "engravingproject.h"

#include "global/allocator.h"
#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/rw/tvxsaver.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/style/defaultstyle.h"

using namespace orva;

namespace tes::engraving {
std::shared_ptr<EngravingProject> EngravingProject::create(const ivra::modularity::ContextPtr& iocCtx)
{
    return create(DefaultStyle::defaultStyle(), iocCtx);
}

std::shared_ptr<EngravingProject> EngravingProject::create(const MStyle& style, const ivra::modularity::ContextPtr& iocCtx)
{
    // A shared pointer must own the project before init runs: init hands weak_from_this to the
    // master score, and that weak pointer is empty until then.
    std::shared_ptr<EngravingProject> p(new EngravingProject(iocCtx));
    // Counts start anew for every project
    if (const std::shared_ptr<IEngravingElementsProvider>& provider = p->elementsProvider.get()) {
        provider->clearStatistic();
    }
    p->init(style);
    return p;
}

EngravingProject::EngravingProject(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

EngravingProject::~EngravingProject()
{
    // Deletes only the score held now; a score replaced through setMasterScore is not deleted
    // here.
    delete m_masterScore;
}

void EngravingProject::init(const MStyle& style)
{
    m_masterScore = new MasterScore(iocContext(), weak_from_this());
    m_masterScore->setStyle(style);
}

IFileInfoProviderPtr EngravingProject::fileInfoProvider() const
{
    return m_masterScore ? m_masterScore->fileInfo() : nullptr;
}

void EngravingProject::setFileInfoProvider(IFileInfoProviderPtr fileInfoProvider)
{
    ON_ASSERT_FAILED(m_masterScore) {
        return;
    }
    m_masterScore->setFileInfoProvider(std::move(fileInfoProvider));
}

String EngravingProject::appVersion() const
{
    return m_masterScore ? m_masterScore->quenorVersion() : String();
}

int EngravingProject::tvxVersion() const
{
    return m_masterScore ? m_masterScore->mscVersion() : 0;
}

bool EngravingProject::readOnly() const
{
    return m_masterScore ? m_masterScore->readOnly() : false;
}

void EngravingProject::setMasterScore(MasterScore* score)
{
    // The new score is deleted by the destructor unless it is replaced again.
    m_masterScore = score;
}

Ret EngravingProject::loadTvxz(const TvxReader& tvxReader, rw::ReadInOutData* data, bool ignoreVersionError)
{
    PROFILE_FUNCTION();
    ON_ASSERT_FAILED(m_masterScore) {
        return Ret(Ret::InternalError);
    }
    // The process-wide error fields are reset before each load, so an error left by an earlier
    // load is not reported for this one.
    Quenor::_error = TsError::TS_NO_ERROR;
    Quenor::_errorIsWarning = false;

    TvxLoader loader;
    return loader.loadTvxz(m_masterScore, tvxReader, data, ignoreVersionError);
}

Ret EngravingProject::setupMasterScore(bool forceMode)
{
    PROFILE_FUNCTION();
    ON_ASSERT_FAILED(m_masterScore) {
        return Ret(Ret::InternalError);
    }
    MasterScore* score = m_masterScore;

    // No compatibility passes here: the project's load runs them once, around its first layout,
    // and some of them (text offsets) change the score again when run twice.
    score->createPaddingTable();
    // Ties are connected before stale tie jump points are removed, and both happen before layout
    // is requested below.
    score->connectTies(false);
    score->undoRemoveStaleTieJumpPoints(false);

    for (Part* part : score->parts()) {
        part->updateHarmonyChannels(false, false);
    }

    score->rebuildMidiMapping();

    // Each listed score gets its playlist and full layout marked dirty and a padding table built,
    // after the master's own build above.
    for (Score* s : score->scoreList()) {
        s->setPlaylistDirty();
        s->setLayoutAll();
        s->createPaddingTable();
    }

    score->updateChannel();
    // Lays out what the loop above asked for, unless the caller locked updates to lay out later
    score->update(true, false);

    const Ret ret = checkCorrupted();
    // The flag is set from the check in both modes, so a forced load still records the corruption.
    m_isCorruptedUponLoading = !ret.success();

    return forceMode ? Ret(Ret::Ok) : ret;
}

Ret EngravingProject::checkCorrupted()
{
    PROFILE_FUNCTION();
    ON_ASSERT_FAILED(m_masterScore) {
        return Ret(Ret::InternalError);
    }
    return m_masterScore->sanityCheck();
}

bool EngravingProject::writeTvxz(TvxWriter& tvxWriter, bool createThumbnail, const write::WriteContext* ctx)
{
    PROFILE_FUNCTION();
    ON_ASSERT_FAILED(m_masterScore) {
        return false;
    }
    // The saver gets the project's IoC context; the result is whatever the saver reports.
    TvxSaver saver(iocContext());
    return saver.writeTvxz(m_masterScore, tvxWriter, createThumbnail, ctx);
}
}
