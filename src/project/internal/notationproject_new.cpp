// New projects: a score built from the new-score options, or a template turned into an
// untitled, never-saved score.
#include "notationproject.h"

#include <QDate>

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/masterscore.h"
#include "engraving/engravingproject.h"
#include "notation/iexcerptnotation.h"
#include "notation/inotationundostack.h"
#include "notation/inotationviewstate.h"
#include "notation/internal/masternotation.h"

#include "projectaudiosettings.h"
#include "projectfileinfoprovider.h"

using namespace tes::project;
using namespace tes::engraving;
using orva::Ret;
namespace io = orva::io;

namespace {
// Empty texts leave what the score (or the template) already holds.
void setupScoreMetaTags(MasterScore* masterScore, const ProjectCreateOptions& projectOptions)
{
    ON_ASSERT_FAILED(masterScore) {
        return;
    }

    // Each option text is paired with its tag constant, so that the title goes to the work-title
    // tag.
    const std::pair<const QString*, const QString*> tags[] = {
        { &projectOptions.title, &WORK_TITLE_TAG },
        { &projectOptions.subtitle, &SUBTITLE_TAG },
        { &projectOptions.composer, &COMPOSER_TAG },
        { &projectOptions.lyricist, &LYRICIST_TAG },
        { &projectOptions.copyright, &COPYRIGHT_TAG },
    };
    for (const auto& [text, tag] : tags) {
        if (!text->isEmpty()) {
            masterScore->setMetaTag(orva::String::fromQString(*tag), orva::String::fromQString(*text));
        }
    }

    // Only a score made from a template is dated here.
    if (!projectOptions.templatePath.empty()) {
        masterScore->setMetaTag(orva::String::fromQString(CREATION_DATE_TAG),
                                orva::String::fromQString(QDate::currentDate().toString(Qt::ISODate)));
    }
}

// A new project's path is only its title, with no folder or suffix; a title "Sonata" gives the
// path "Sonata".
io::path_t npnProjectPath(const ProjectCreateOptions& projectOptions)
{
    return io::path_t(projectOptions.title.isEmpty() ? NotationProject::scoreDefaultTitle() : projectOptions.title);
}
}

// setupProject must come first, because everything below reads the engraving project and the
// master notation it builds. A template path hands the whole job to loadTemplate.
Ret NotationProject::createNew(const ProjectCreateOptions& projectOptions)
{
    PROFILE_FUNCTION();

    setupProject();

    if (!projectOptions.templatePath.empty()) {
        return loadTemplate(projectOptions);
    }

    setPath(npnProjectPath(projectOptions));
    m_engravingProject->setFileInfoProvider(std::make_shared<ProjectFileInfoProvider>(this));

    MasterScore* masterScore = m_engravingProject->masterScore();
    setupScoreMetaTags(masterScore, projectOptions);

    // On failure the path has already been set, but the project is neither tracked nor flagged as
    // new.
    Ret ret = m_masterNotation->setupNewScore(masterScore, projectOptions.scoreOptions);
    if (!ret.success()) {
        return ret;
    }

    // The audio settings may be absent, and then nothing is reset.
    if (m_projectAudioSettings) {
        m_projectAudioSettings->makeDefault();
    }

    // View states of the main notation and of each part are reset; null excerpts or notations are
    // skipped.
    if (const notation::INotationPtr main = m_masterNotation->notation()) {
        if (main->viewState()) {
            main->viewState()->makeDefault();
        }
    }
    for (const notation::IExcerptNotationPtr& excerpt : m_masterNotation->excerpts()) {
        const notation::INotationPtr notation = excerpt ? excerpt->notation() : nullptr;
        if (notation && notation->viewState()) {
            notation->viewState()->makeDefault();
        }
    }

    // Tracking begins after the score is built, and markAsUnsaved then raises the need-save state
    // itself.
    listenIfNeedSaveChanges();
    markAsUnsaved();

    m_isNewlyCreated = true;
    return Ret(Ret::Ok);
}

// Opens the template as a score, then renames it to the title, so that a save without a path does
// not write over the template.
Ret NotationProject::loadTemplate(const ProjectCreateOptions& projectOptions)
{
    PROFILE_FUNCTION();

    // On failure nothing else is changed, and the load error is returned as it is.
    Ret ret = load(projectOptions.templatePath);
    if (!ret.success()) {
        return ret;
    }

    setPath(npnProjectPath(projectOptions));

    MasterScore* masterScore = m_masterNotation->masterScore();
    setupScoreMetaTags(masterScore, projectOptions);

    // The options are part of the new score, not an undoable action on it.
    const notation::INotationPtr main = m_masterNotation->notation();
    // Without a main notation or an undo stack the options are still applied, only unlocked.
    const notation::INotationUndoStackPtr undoStack = main ? main->undoStack() : nullptr;
    if (undoStack) {
        undoStack->lock();
    }
    m_masterNotation->applyOptions(masterScore, projectOptions.scoreOptions, true);
    if (undoStack) {
        undoStack->unlock();
    }

    // Clears the need-save state, the auto-save flag and the changes made outside the undo
    // stack (nothing without a master score).
    setNeedSave(false);

    // Returns the successful result of load.
    m_isNewlyCreated = true;
    return ret;
}
