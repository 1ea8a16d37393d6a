// The save road of the project actions: where to save, whether the score may be saved,
// the local save with its failure dialogs, the corrupted-score questions and reverting.

#include "projectactionscontroller.h"

#include "global/async/async.h"
#include "global/defer.h"
#include "global/log.h"
#include "global/translation.h"

#include "project/projecterrors.h"

using namespace tes::project;
using orva::Ret;
using orva::RetVal;
using orva::IInteractive;
namespace io = orva::io;

namespace {
// The role the after-save dialog gives its two own buttons.
constexpr int kPacsButtonRole7 = 7;

// Option set shared by every dialog in this file: show the dialog icon.
const IInteractive::Options kPacsWithIcon(IInteractive::Option::WithIcon);
}

// ---- Entries

bool ProjectActionsController::saveProject(SaveMode saveMode, SaveLocationType saveLocationType, bool force)
{
    // One save at a time; the Defer clears the flag on every return below. saveProjectAt runs with
    // the flag still set, which is why the later retries clear or test it first.
    if (m_saveInProgress) {
        return false;
    }
    m_saveInProgress = true;
    orva::Defer clearSave([this]() { m_saveInProgress = false; });

    // A dialog's nested event loop may have closed the project since the action was enabled.
    const INotationProjectPtr project = currentNotationProject();
    if (!project) {
        LOGW() << "no current project";
        return false;
    }

    // A location is asked for in any mode other than Save, for a score never saved yet, and when a
    // score that is not yet a cloud score goes to the cloud. A plain Save of a local file already
    // on disk skips the dialog.
    const bool askLocation = saveMode != SaveMode::Save || project->isNewlyCreated()
                             || (saveLocationType == SaveLocationType::Cloud && !project->isCloudProject());
    if (askLocation) {
        const auto& scenario = openSaveProjectScenario.get();
        if (!scenario) {
            LOGE() << "no save-location dialogs";
            return false;
        }
        const RetVal<SaveLocation> location = scenario->askSaveLocation(project, saveMode, saveLocationType);
        // Cancelling the location dialog also arrives here as a failure; it is logged and nothing
        // is saved.
        if (!location.ret.success()) {
            LOGE() << location.ret.toString();
            return false;
        }
        return saveProjectAt(location.val, saveMode, force);
    }

    // Without asking, a cloud project saves back to its cloud info and a local one is given an
    // empty path.
    const SaveLocation location = project->isCloudProject() ? SaveLocation(project->cloudInfo())
                                  : SaveLocation(io::path_t());
    return saveProjectAt(location, saveMode, force);
}

bool ProjectActionsController::saveProject(const io::path_t& path)
{
    // An empty path takes the full entry with its location rules; any other path is written
    // directly with the same single-save guard and no location question.
    if (path.empty()) {
        return saveProject(SaveMode::Save, SaveLocationType::Undefined, false);
    }

    if (m_saveInProgress) {
        return false;
    }
    m_saveInProgress = true;
    orva::Defer clearSave([this]() { m_saveInProgress = false; });

    return saveProjectAt(SaveLocation(path), SaveMode::Save, false);
}

void ProjectActionsController::saveProjectAt(const orva::actions::ActionData& args)
{
    // The path may arrive typed or as a string; when both give nothing, there is no target and the
    // action does nothing.
    io::path_t path = args.arg<io::path_t>(0);
    if (path.empty()) {
        path = io::path_t(args.arg<QString>(0));
    }
    if (path.empty()) {
        return;
    }
    saveProjectAt(SaveLocation(path), SaveMode::Save, false);
}

bool ProjectActionsController::saveProjectAt(const SaveLocation& location, SaveMode saveMode, bool force)
{
    // The typed text belongs in the saved score.
    const notation::INotationInteractionPtr interaction = currentInteraction();
    if (interaction && interaction->isTextEditingStarted()) {
        // Ending the edit puts the typed text into the score before the checks and the write.
        interaction->endEditText();
    }

    // force skips canSaveProject, so a retry started from a corruption dialog is not asked the
    // same question again.
    if (!force) {
        const Ret ret = canSaveProject();
        // A failed check blocks the save unless the matching dialog returns the user's agreement.
        if (!ret.success() && !askIfUserAgreesToSaveProjectWithErrors(ret, location)) {
            return false;
        }
    }

    if (location.isCloud()) {
        return saveProjectToCloud(location.cloudInfo(), saveMode);
    }
    if (location.isLocal()) {
        // Saves reached from here keep a backup; the corrupted-save retry writes without one.
        return saveProjectLocally(location.localPath(), saveMode, true);
    }
    // A location that is neither cloud nor local saves nothing.
    return false;
}

Ret ProjectActionsController::canSaveProject() const
{
    const INotationProjectPtr project = currentNotationProject();
    if (!project) {
        LOGW() << "no current project";
        return make_ret(Err::UnknownError);
    }
    return project->canSave();
}

// ---- Scores that may not be saved as they are

bool ProjectActionsController::askIfUserAgreesToSaveProjectWithErrors(const Ret& ret, const SaveLocation& location)
{
    // Corruption found at opening and corruption found later get different dialogs; a score
    // without instruments is never saved, and any other code also refuses.
    switch (static_cast<Err>(ret.code())) {
    case Err::CorruptionUponOpenningError:
        return askIfUserAgreesToSaveCorruptedScoreUponOpenning(location, ret.text());
    case Err::CorruptionError: {
        const INotationProjectPtr project = currentNotationProject();
        // A newly created score has no saved version, which changes what the dialogs offer.
        return askIfUserAgreesToSaveCorruptedScore(location, ret.text(), project && project->isNewlyCreated());
    }
    case Err::NoPartsError:
        warnScoreCouldnotBeSaved(orva::trc("project/save", "Please add at least one instrument to enable saving."));
        return false;
    default:
        break;
    }
    return false;
}

bool ProjectActionsController::askIfUserAgreesToSaveCorruptedScore(const SaveLocation& location,
                                                                    const std::string& errorText, bool newlyCreated)
{
    // Locally the user may save anyway, with revert offered only when a saved version exists; a
    // corrupted score is never uploaded to the cloud.
    switch (location.type) {
    case SaveLocationType::Local:
        return askIfUserAgreesToSaveCorruptedScoreLocally(errorText, !newlyCreated);
    case SaveLocationType::Cloud:
        if (newlyCreated) {
            // A new score gets the plain cannot-be-uploaded dialog; an existing one gets the
            // dialog that offers Save as and revert.
            showErrCorruptedScoreCannotBeSaved(location, errorText);
        } else {
            warnCorruptedScoreCannotBeSavedOnCloud(errorText, true);
        }
        return false;
    case SaveLocationType::Undefined:
        break;
    }
    return false;
}

bool ProjectActionsController::askIfUserAgreesToSaveCorruptedScoreUponOpenning(const SaveLocation& location,
                                                                                const std::string& errorText)
{
    // Locally revert is not offered; to the cloud only the cannot-be-saved dialog is shown, and
    // the save is refused.
    switch (location.type) {
    case SaveLocationType::Local:
        return askIfUserAgreesToSaveCorruptedScoreLocally(errorText, false);
    case SaveLocationType::Cloud:
        showErrCorruptedScoreCannotBeSaved(location, errorText);
        return false;
    case SaveLocationType::Undefined:
        break;
    }
    return false;
}

bool ProjectActionsController::askIfUserAgreesToSaveCorruptedScoreLocally(const std::string& errorText, bool canRevert)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return false;
    }

    const std::string title = orva::trc("project", "This score has become corrupted and contains errors");
    const std::string body = canRevert
                             ? orva::trc("project", "You can continue saving it locally, although the file may become unusable. "
                                                    "To preserve your score, revert to the last saved version, or fix the errors "
                                                    "manually. You can also get help for this issue on Velmora.")
                             : orva::trc("project", "You can continue saving it locally, although the file may become unusable. "
                                                    "You can try to fix the errors manually, or get help for this issue on Velmora.");

    // The boolean flag of the Save anyway button is set only when no revert is offered; with
    // revert, the revert button carries it and is the default.
    IInteractive::ButtonDatas buttons { inter->buttonData(IInteractive::Cancel),
                                        IInteractive::ButtonData(kButton26, orva::trc("project", "Save anyway"), !canRevert) };
    if (canRevert) {
        buttons.emplace_back(kButton27, orva::trc("project", "Revert to last saved"), true);
    }

    const IInteractive::Result result = inter->errorSync(title, IInteractive::Text(body, IInteractive::AutoText, errorText),
                                                         buttons, canRevert ? kButton27 : kButton26, kPacsWithIcon);
    // Revert starts its own confirmation and this save is refused; only Save anyway lets it go on,
    // and Cancel or closing refuses.
    if (result.button == kButton27) {
        revertCorruptedScoreToLastSaved();
        return false;
    }
    return result.button == kButton26;
}

void ProjectActionsController::showErrCorruptedScoreCannotBeSaved(const SaveLocation& location, const std::string& errorText)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }

    // The title depends on the location: local saves and cloud uploads are worded apart.
    const std::string title = location.isLocal() ? orva::trc("project", "Your score cannot be saved")
                              : orva::trc("project", "Your score cannot be uploaded to the cloud");
    const std::string body = orva::trc("project", "This score is corrupted. You can get help for this issue on Velmora.");

    // No default button; the callback opens the forum only for Get help.
    inter->error(title, IInteractive::Text(body, IInteractive::AutoText, errorText),
                 { IInteractive::ButtonData(kButton26, orva::trc("project", "Get help")), inter->buttonData(IInteractive::Ok) },
                 IInteractive::NoButton, kPacsWithIcon)
    .onResolve(this, [this](const IInteractive::Result& result) {
        if (result.button == kButton26) {
            openSupportForum();
        }
    });
}

void ProjectActionsController::warnCorruptedScoreCannotBeSavedOnCloud(const std::string& errorText, bool canRevert)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }

    const std::string title = orva::trc("project", "Your score cannot be uploaded to the cloud");
    const std::string body = orva::trc("project", "This score has become corrupted and contains errors. You can fix the errors "
                                                  "manually, or save the score to your computer and get help for this issue on Velmora.");

    // Same pattern as the local question: the Save as button carries the flag only when there is
    // no revert button.
    IInteractive::ButtonDatas buttons { inter->buttonData(IInteractive::Cancel),
                                        IInteractive::ButtonData(kButton26, orva::trc("project", "Save as…"), !canRevert) };
    if (canRevert) {
        buttons.emplace_back(kButton27, orva::trc("project", "Revert to last saved"), true);
    }

    inter->error(title, IInteractive::Text(body, IInteractive::AutoText, errorText), buttons,
                 canRevert ? kButton27 : kButton26, kPacsWithIcon)
    .onResolve(this, [this](const IInteractive::Result& result) {
        if (result.button == kButton26) {
            // The save that asked has ended meanwhile; its flag goes before the new save.
            m_saveInProgress = false;
            // Forced, so the corruption check is skipped, and the score goes to a local file the
            // user chooses.
            saveProject(SaveMode::SaveAs, SaveLocationType::Local, true);
        } else if (result.button == kButton27) {
            revertCorruptedScoreToLastSaved();
        }
    });
}

void ProjectActionsController::warnScoreCouldnotBeSaved(const Ret& ret)
{
    // An empty error text is replaced with a generic sentence.
    const std::string text = ret.text().empty()
                             ? orva::trc("project/save", "An unknown error occurred while saving this file.")
                             : ret.text();
    warnScoreCouldnotBeSaved(text);
}

void ProjectActionsController::warnScoreCouldnotBeSaved(const std::string& errorText)
{
    if (const auto& inter = interactive.get()) {
        // Non-blocking warning with no buttons to choose from.
        inter->warning(orva::trc("project/save", "Your score could not be saved"), IInteractive::Text(errorText), {},
                       IInteractive::NoButton, kPacsWithIcon);
    }
}

// ---- The local save

bool ProjectActionsController::saveProjectLocally(const io::path_t& path, SaveMode saveMode, bool createBackup)
{
    const INotationProjectPtr project = currentNotationProject();
    if (!project) {
        return false;
    }

    const auto& extensions = extensionsProvider.get();
    Ret ret(Ret::Ok);
    // The pre-save extension point runs only for plain Save; its failure stops the write and goes
    // to the failure dialogs below, like a failed write.
    if (saveMode == SaveMode::Save && extensions) {
        ret = extensions->runExecPoint("onpre_project_saved");
    }

    if (ret.success()) {
        ret = project->save(path, saveMode, createBackup);
    }

    // After a good write the post-save point runs for plain Save, and the file moves to the top of
    // the recent list.
    if (ret.success()) {
        if (saveMode == SaveMode::Save && extensions) {
            extensions->runExecPoint("onpost_project_saved");
        }
        if (const auto& recent = recentFilesController.get()) {
            recent->prependRecentFile(makeRecentFile(project));
        }
        return true;
    }

    LOGE() << ret.toString();

    // Only a file found corrupted after writing gets the retry question; every other failure gets
    // the plain warning.
    if (ret.code() != int(Err::InvalidCorruptedFile)) {
        warnScoreCouldnotBeSaved(ret);
        return false;
    }

    // The retries run once this call chain has returned.
    const int answer = warnScoreHasBecomeCorruptedAfterSave(ret);
    // Save as asks for a new location through saveProject and its guard; Try again rewrites the
    // same path; Cancel or any other answer ends here.
    if (answer == kButton27) {
        ivra::async::Async::call(this, [this]() { saveProject(SaveMode::SaveAs, SaveLocationType::Undefined, false); });
    } else if (answer == kButton26) {
        ivra::async::Async::call(this, [this, path, saveMode]() {
            // Like every save: not while another one runs.
            if (m_saveInProgress) {
                LOGW() << "another save runs: the retry is dropped";
                return;
            }
            m_saveInProgress = true;
            orva::Defer clearSave([this]() { m_saveInProgress = false; });
            // The retry writes without a backup, and another corrupted result asks again.
            saveProjectLocally(path, saveMode, false);
        });
    }
    // Always false, because this save did not succeed even if a retry later does.
    return false;
}

int ProjectActionsController::warnScoreHasBecomeCorruptedAfterSave(const Ret& ret)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return IInteractive::Cancel;
    }

    const auto& config = configuration.get();
    // Without configuration the link has an empty address.
    const QString forumUrl = config ? config->supportForumUrl().toString() : QString();
    // The details are escaped because the body is rich text; the link is built as markup on
    // purpose.
    const QString details = QString::fromStdString(ret.toString()).toHtmlEscaped();
    const QString link = QStringLiteral("<a href=\"%1\" style=\"text-decoration: none\">Velmora</a>").arg(forumUrl);

    const std::string title = orva::trc("project/save", "An error occurred while saving your score");
    const std::string body = orva::qtrc("project/save", "To preserve your score, try saving it again. If this message still "
                                                        "appears, please save your score as new copy. You can also get help for "
                                                        "this issue on %1.<br/><br/>Error details (please cite when asking for "
                                                        "support): %2")
                             .arg(link, details).toStdString();

    // Save as and Try again share the same role; Try again is the default and carries the flag.
    const IInteractive::ButtonDatas buttons {
        IInteractive::ButtonData(kButton27, orva::trc("project/save", "Save as…"), false, false, kPacsButtonRole7),
        IInteractive::ButtonData(kButton26, orva::trc("project", "Try again"), true, false, kPacsButtonRole7),
        inter->buttonData(IInteractive::Cancel),
    };

    // Blocks until answered and returns the raw button code for saveProjectLocally to dispatch.
    return inter->errorSync(title, IInteractive::Text(body, IInteractive::RichText), buttons, kButton26, kPacsWithIcon).button;
}

void ProjectActionsController::revertCorruptedScoreToLastSaved()
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }

    // Asynchronous question; the revert happens only in the callback.
    inter->warning(orva::trc("project", "Revert to last saved?"),
                   orva::trc("project", "Your changes will be lost. This action cannot be undone."),
                   { IInteractive::No, IInteractive::Yes }, IInteractive::Yes, kPacsWithIcon)
    .onResolve(this, [this](const IInteractive::Result& result) {
        // Only an explicit Yes drops the changes: closing the question keeps them.
        if (result.standardButton() != IInteractive::Yes) {
            return;
        }

        // The current project is looked up again because it may have changed while the question
        // was open.
        const INotationProjectPtr project = currentNotationProject();
        if (!project) {
            return;
        }
        const io::path_t path = project->path();

        const auto& autoSaver = projectAutoSaver.get();
        const auto& fs = fileSystem.get();
        if (autoSaver && fs && autoSaver->projectHasUnsavedChanges(path)) {
            // The autosave is deleted first; while it remains recorded, loadProject would read it
            // again instead of the saved file.
            fs->remove(autoSaver->projectAutoSavePath(path), false);
        }

        // doOpenProject has no already-open check, so it loads a fresh project from the saved file
        // and makes it current in place of the corrupted one.
        const Ret ret = doOpenProject(path);
        if (!ret.success()) {
            LOGE() << ret.toString();
        }
    });
}

void ProjectActionsController::moveProject(INotationProjectPtr project, const io::path_t& newPath, bool replace)
{
    const io::path_t oldPath = project->path();
    // Moving to the same path does nothing.
    if (oldPath == newPath) {
        return;
    }

    const auto& fs = fileSystem.get();
    // Without a file system the move counts as failed with InternalError; a failure is only logged
    // and the project keeps its old path.
    const Ret ret = fs ? fs->move(oldPath, newPath, replace) : Ret(Ret::InternalError);
    if (!ret.success()) {
        LOGE() << "the project could not be moved from " << oldPath << " to " << newPath << ": " << ret.toString();
        return;
    }

    // The path changes only after a successful move, and the recent entry is renamed to match.
    project->setPath(newPath);
    if (const auto& recent = recentFilesController.get()) {
        recent->moveRecentFile(oldPath, makeRecentFile(project));
    }
}
