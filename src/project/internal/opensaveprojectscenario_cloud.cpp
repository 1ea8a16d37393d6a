// The cloud half of the location dialogs, and the cloud error dialogs.

#include "opensaveprojectscenario.h"

#include "global/cloud/clouderrors.h"
#include "global/log.h"
#include "global/translation.h"
#include "global/types/uri.h"

using namespace tes::project;
using orva::IInteractive;
using orva::Ret;
using orva::RetVal;
using orva::Val;
using CloudErr = orva::cloud::Err;
namespace io = orva::io;

namespace {
// The answers of the cloud dialog.
constexpr int kCloudResponseCancel = 0;
// The savetocloud dialog's response value for saving on the computer. doAskCloudLocation turns it
// into kNextStepSaveLocally, while the audio dialog treats it as a cancel.
constexpr int kCloudResponseSaveLocally = 2;
// The value of a sign-in meaning "save on the computer instead".
constexpr int kSignInSaveLocally = 2;

// Visibility values sent to the savetocloud dialog: publishing starts public and a plain cloud
// save starts private. An existing online score can supply other values.
constexpr int kVisibilityPublic = 0;
constexpr int kVisibilityPrivate = 2;

// The result codes of the save error dialog.
constexpr int kNextStepSaveLocally = 1234;
// kNextStepSaveLocally shares 1234 with kSaveLocallyInsteadCode, so a "Save to computer" answer
// sends askSaveLocation's loop to the local dialog. The three codes from here on are left for the
// caller of showCloudSaveError.
constexpr int kNextStepSaveAs = 1235;
constexpr int kNextStepPublishAsNew = 1236;
constexpr int kNextStepReplace = 1237;

// The Publish button's id in both publish warnings; Cancel's id comes from buttonData.
constexpr int kPublishButton = 1;

// Reads a key from a dialog's answer map, giving an empty Val for a missing key.
Val cloudMapValue(const orva::ValMap& map, const char* key)
{
    auto it = map.find(key);
    return it != map.end() ? it->second : Val();
}

// Fills the %1 placeholder of a translated string through QString::arg and returns the result as a
// UTF-8 std::string.
std::string argText(const std::string& text, const QString& arg)
{
    return QString::fromStdString(text).arg(arg).toStdString();
}

// True for the codes that cloudStatusCodeErrorMessage turns into a status sentence. Both score
// error dialogs check it before any other code.
bool carriesWebStatus(int code)
{
    switch (static_cast<CloudErr>(code)) {
    case CloudErr::Status400InvalidRequest:
    case CloudErr::Status401AuthorizationRequired:
    case CloudErr::Status422ValidationFailed:
    case CloudErr::Status429RateLimitExceeded:
    case CloudErr::Status500InternalServerError:
    case CloudErr::UnknownStatusCode:
        return true;
    default:
        return false;
    }
}

// Only the exact name "Sonvara" picks the Sonvara text; any other name gives the Partora text.
std::string accountNotActivatedText(const char* service)
{
    if (std::string(service) == "Sonvara") {
        return orva::trc("project/share", "Your Sonvara account needs to be verified first. "
                                          "Please activate your account via the link in the activation email.");
    }
    return orva::trc("project/cloud", "Your Partora account needs to be verified first. "
                                      "Please activate your account via the link in the activation email.");
}
}

// Builds a status sentence for the five known web statuses, or for UnknownStatusCode using the
// "status" number carried in the Ret's data. Any other code leaves the sentence empty. Example:
// Status429RateLimitExceeded gives "Partora returned an error code: 429 Rate limit exceeded."
std::string tes::project::cloudStatusCodeErrorMessage(const Ret& ret, bool addHelp)
{
    const char* status = nullptr;
    switch (static_cast<CloudErr>(ret.code())) {
    case CloudErr::Status400InvalidRequest: status = "400 Invalid request";
        break;
    case CloudErr::Status401AuthorizationRequired: status = "401 Authorization required";
        break;
    case CloudErr::Status422ValidationFailed: status = "422 Validation failed";
        break;
    case CloudErr::Status429RateLimitExceeded: status = "429 Rate limit exceeded";
        break;
    case CloudErr::Status500InternalServerError: status = "500 Internal server error";
        break;
    default: break;
    }

    std::string message;
    if (status) {
        message = argText(orva::trc("project/cloud", "Partora returned an error code: %1."), QString(status));
    } else if (ret.code() == int(CloudErr::UnknownStatusCode)) {
        // -1 is the fallback when the Ret carries no "status", and then the sentence names no
        // number. Example: status 418 gives "Partora returned an unknown error code: 418."
        const int webStatus = ret.data<int>("status", -1);
        message = webStatus != -1
                  ? argText(orva::trc("project/cloud", "Partora returned an unknown error code: %1."), QString::number(webStatus))
                  : orva::trc("project/cloud", "Partora returned an unknown error code.");
    }

    // The help sentence follows a blank line. The save error dialog asks for it; the open error
    // dialog does not.
    if (addHelp) {
        message += "\n\n" + orva::trc("project/cloud", "Please try again later, or get help for this problem on Partora.");
    }
    return message;
}

std::string OpenSaveProjectScenario::couldNotConnectText() const
{
    // Stays empty when no Partora service is injected, which leaves the link's href empty.
    QString home;
    if (const auto& partora = partoraService.get()) {
        home = partora->authorization()->cloudInfo().url.toString();
    }
    // The address goes into rich text: escaped, quotes included.
    return argText(orva::trc("project/cloud", "Could not connect to <a href=\"%1\">Partora</a>. "
                                              "Please check your internet connection or try again later."),
                   home.toHtmlEscaped());
}

// Picks one text by error code, checking the status codes first, and shows it under "Your score
// could not be opened" with no buttons passed. Nothing is returned, so no choice reaches the
// caller.
void OpenSaveProjectScenario::showCloudOpenError(const Ret& ret) const
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }

    std::string text;
    const int code = ret.code();
    if (carriesWebStatus(code)) {
        text = cloudStatusCodeErrorMessage(ret, false);
    } else if (code == int(CloudErr::Status403AccountNotActivated)) {
        text = accountNotActivatedText("Partora");
    } else if (code == int(CloudErr::Status403NotOwner)) {
        text = orva::trc("project/cloud", "This score does not belong to this account. To access this score, make sure "
                                          "you are logged in to the desktop app with the account to which this score belongs.");
    } else if (code == int(CloudErr::Status404NotFound)) {
        text = orva::trc("project/cloud", "The score could not be found, or cannot be accessed by your account.");
    } else if (code == int(CloudErr::NetworkError)) {
        text = couldNotConnectText();
    } else if (code == 3006) {
        text = orva::trc("project/cloud", "The file could not be downloaded to your disk.");
    } else if (code == 3008) {
        text = orva::trc("project", "This score is invalid.");
    } else {
        // Any code not listed above falls back to a generic retry text.
        text = orva::trc("project/cloud", "Please try again later.");
    }

    inter->warning(orva::trc("project", "Your score could not be opened"), IInteractive::Text(text), {}, 0,
                   IInteractive::Option::WithIcon);
}

// Explains a failed cloud save or publish and turns the pressed button into a next step: 1234 save
// locally, 1235 save as, 1236 publish as new, 1237 replace. Get help and every other button give
// Cancel.
Ret OpenSaveProjectScenario::showCloudSaveError(const Ret& ret, const CloudProjectInfo& info, bool isPublish,
                                                bool alreadyAttempted) const
{
    const auto& inter = interactive.get();
    if (!inter) {
        return Ret(Ret::Cancel);
    }

    // alreadyAttempted picks "could not" over "cannot" in the title. The conflict branch below
    // replaces the title entirely.
    std::string title;
    if (alreadyAttempted) {
        title = isPublish ? orva::trc("project/save", "Your score could not be published")
                : orva::trc("project/save", "Your score could not be saved to the cloud");
    } else {
        title = isPublish ? orva::trc("project/save", "Your score cannot be published")
                : orva::trc("project/save", "Your score cannot be saved to the cloud");
    }

    const IInteractive::ButtonData okButton = inter->buttonData(IInteractive::Ok);
    const IInteractive::ButtonData helpButton(kGetHelpButton, orva::trc("project/save", "Get help"));
    // The usual row is Get help, then Save to computer (only for a first failed plain save), then
    // Ok as the default button.
    IInteractive::ButtonDatas buttons { helpButton };
    if (!isPublish && !alreadyAttempted) {
        buttons.push_back(IInteractive::ButtonData(kSaveToComputerButton, orva::trc("project/save", "Save to computer")));
    }
    buttons.push_back(okButton);
    int defaultButton = okButton.button;

    std::string text;
    const int code = ret.code();
    if (carriesWebStatus(code)) {
        text = cloudStatusCodeErrorMessage(ret, true);
    } else if (code == int(CloudErr::Status403AccountNotActivated)) {
        text = accountNotActivatedText("Partora");
        // An inactive account is offered only Ok, which drops the help and save-to-computer
        // choices.
        buttons = { okButton };
    } else if (code == int(CloudErr::Status409Conflict)) {
        title = orva::trc("project/save", "There are conflicting changes in the online score");
        const std::string pattern = isPublish
                                    ? orva::trc("project/save", "You can replace the <a href=\"%1\">online score</a>, or publish this as a "
                                                                "new score to avoid losing changes in the current online version.")
                                    : orva::trc("project/save", "You can replace the <a href=\"%1\">online score</a>, or save this as a "
                                                                "new file to avoid losing changes in the current online version.");
        // The address comes from the file or the service: escaped before it goes into rich text.
        text = argText(pattern, info.sourceUrl.toString().toHtmlEscaped());
        // A conflict replaces the whole row with Cancel, then Save as or Publish as new depending
        // on the mode, then Replace as the default.
        buttons = { inter->buttonData(IInteractive::Cancel),
                    isPublish ? IInteractive::ButtonData(kPublishAsNewButton, orva::trc("project/save", "Publish as new score"))
                    : IInteractive::ButtonData(kSaveAsButton, orva::trc("project/save", "Save as…")),
                    IInteractive::ButtonData(kReplaceButton, orva::trc("project/save", "Replace")) };
        defaultButton = kReplaceButton;
    } else if (code == int(CloudErr::NetworkError)) {
        text = couldNotConnectText();
    } else {
        text = orva::trc("project/cloud", "Please try again later, or get help for this problem on Partora.");
    }

    // Blocks until a button is pressed; the button id in the result drives the switch below.
    const IInteractive::Result result = inter->warningSync(title, IInteractive::Text(text), buttons, defaultButton,
                                                           IInteractive::Option::WithIcon);
    switch (result.button) {
    // Get help opens the bug report address when a configuration exists, and still ends as Cancel.
    case kGetHelpButton:
        if (const auto& config = configuration.get()) {
            inter->openUrl(config->dotComBugReportUrl());
        }
        return Ret(Ret::Cancel);
    case kSaveToComputerButton: return Ret(kNextStepSaveLocally);
    case kSaveAsButton: return Ret(kNextStepSaveAs);
    case kPublishAsNewButton: return Ret(kNextStepPublishAsNew);
    case kReplaceButton: return Ret(kNextStepReplace);
    default: break;
    }
    return Ret(Ret::Cancel);
}

// Shows the audio share error and returns Ok whether or not a dialog was shown, so the result
// carries no choice.
Ret OpenSaveProjectScenario::showAudioCloudShareError(const Ret& ret) const
{
    const auto& inter = interactive.get();
    if (!inter) {
        return Ret(Ret::Ok);
    }

    const std::string help = orva::trc("project/share", "Please try again later, or get help for this problem on Sonvara.");
    std::string text;
    const int code = ret.code();
    // Only the inactive-account, unknown-status and network codes get their own text here. The
    // status-code sentences of the score dialogs are not used.
    if (code == int(CloudErr::Status403AccountNotActivated)) {
        text = accountNotActivatedText("Sonvara");
    } else if (code == int(CloudErr::UnknownStatusCode)) {
        const int webStatus = ret.data<int>("status", -1);
        text = webStatus != -1
               ? argText(orva::trc("project/share", "Sonvara returned an unknown error code: %1."), QString::number(webStatus))
               : orva::trc("project/share", "Sonvara returned an unknown error code.");
        text += "\n\n" + help;
    } else if (code == int(CloudErr::NetworkError)) {
        text = orva::trc("project/share", "Could not connect to Sonvara. Please check your internet connection or try again later.");
    } else {
        text = help;
    }

    inter->warning(orva::trc("project/share", "Your audio could not be shared"), IInteractive::Text(text),
                   { inter->buttonData(IInteractive::Ok) }, 0, IInteractive::Option::WithIcon);
    // Ok regardless of the button pressed, since the dialog offers only Ok.
    return Ret(Ret::Ok);
}

// ---- Locations in the cloud

RetVal<CloudProjectInfo> OpenSaveProjectScenario::askCloudLocation(INotationProjectPtr project, SaveMode mode) const
{
    // A plain cloud save: not a publish, with the mode given by the caller.
    return doAskCloudLocation(project, mode, false);
}

RetVal<CloudProjectInfo> OpenSaveProjectScenario::askPublishLocation(INotationProjectPtr project) const
{
    // Publishing always runs in Save mode, so a replace-existing answer from the dialog is
    // honoured at the replace check below.
    return doAskCloudLocation(project, SaveMode::Save, true);
}

// Checks the service, signs in, and reads the online score to get the name, the visibility and
// whether replacing it is offered. It then opens the savetocloud dialog and returns the chosen
// name and visibility, optionally on top of the project's existing cloud info.
RetVal<CloudProjectInfo> OpenSaveProjectScenario::doAskCloudLocation(INotationProjectPtr project, SaveMode mode,
                                                                     bool isPublish) const
{
    const auto& partora = partoraService.get();
    const auto& inter = interactive.get();
    // A missing service, dialog host or project is handled like an unreachable service. For a
    // plain save the user may then pick "Save to computer", which returns kSaveLocallyInsteadCode.
    if (!partora || !inter || !project) {
        return warnCloudNotAvailableForUploading(isPublish);
    }
    const orva::cloud::IAuthorizationServicePtr auth = partora->authorization();
    if (!auth->checkServiceReachable().success()) {
        return warnCloudNotAvailableForUploading(isPublish);
    }

    const QString prompt = isPublish ? orva::qtrc("project/save", "Log in to Partora to publish this score.")
                           : orva::qtrc("project/save", "Log in to Partora to save this score to the cloud.");
    // A failed or cancelled sign-in ends the call with its own result.
    const RetVal<Val> signIn = auth->requireAuthorization(true, prompt);
    if (!signIn.ret.success()) {
        return signIn.ret;
    }
    // Saving on the computer straight from the sign-in: the file is saved here and Local is
    // remembered. Returning Cancel then stops askSaveLocation's loop, because the save has already
    // taken place.
    if (signIn.val.toInt() == kSignInSaveLocally) {
        const RetVal<io::path_t> path = askLocalPath(project, mode);
        if (!path.ret.success()) {
            LOGE() << path.ret.toString();
            return path.ret;
        }
        if (const auto& files = projectFilesController.get()) {
            files->saveProjectLocally(path.val, mode, true);
        }
        if (const auto& config = configuration.get()) {
            config->setLastUsedSaveLocationType(SaveLocationType::Local);
        }
        return Ret(Ret::Cancel);
    }

    // Defaults are the project's display name, public for publishing and private for a cloud save,
    // and the stored source address as the score offered for replacement.
    QString name = project->displayName();
    int visibility = isPublish ? kVisibilityPublic : kVisibilityPrivate;
    const CloudProjectInfo existing = project->cloudInfo();
    QUrl dialogUrl = existing.sourceUrl;

    if (!dialogUrl.isEmpty()) {
        const RetVal<orva::cloud::ScoreInfo> online = partora->fetchScoreInfo(dialogUrl);
        // Only a score with a positive id and a title is checked for ownership; an account id that
        // fails to parse counts as 0. Example: owner 42 while signed in as 7 clears dialogUrl, so
        // no replacement is offered.
        if (online.val.id >= 1 && !online.val.title.isEmpty()) {
            bool ok = false;
            const int accountId = auth->currentAccount().id.toInt(&ok);
            if (online.val.ownerId != (ok ? accountId : 0)) {
                // Somebody else's score is not offered for replacement.
                dialogUrl = QUrl();
            }
        }
        // These failures stop at the save error dialog, whose next step becomes this call's
        // result. Example: "Save to computer" gives 1234, and askSaveLocation opens the file
        // dialog. Other failures, such as Status404NotFound, fall through and keep the defaults.
        switch (static_cast<CloudErr>(online.ret.code())) {
        case CloudErr::Status400InvalidRequest:
        case CloudErr::Status403AccountNotActivated:
        case CloudErr::Status422ValidationFailed:
        case CloudErr::Status429RateLimitExceeded:
        case CloudErr::Status500InternalServerError:
        case CloudErr::UnknownStatusCode:
        case CloudErr::NetworkError:
            return showCloudSaveError(online.ret, existing, isPublish, false);
        default: break;
        }
        // Only a successful fetch supplies the online title. A plain save also takes the online
        // visibility, while publishing stays public.
        if (online.ret.success()) {
            name = online.val.title;
            if (!isPublish) {
                visibility = online.val.visibility.toInt();
            }
        }
    }

    orva::UriQuery query(orva::Uri("tessiva://project/savetocloud"));
    query.addParam("isPublishShare", Val(isPublish));
    query.addParam("name", Val(name));
    query.addParam("visibility", Val(visibility));
    // dialogUrl may be empty after the ownership check and is sent anyway, unlike the audio query,
    // which leaves this key out.
    query.addParam("existingScoreOrAudioUrl", Val(dialogUrl.toString()));
    query.addParam("cloudCode", Val("partora"));
    const RetVal<Val> answer = inter->openSync(query);
    if (!answer.ret.success()) {
        return answer.ret;
    }

    const orva::ValMap map = answer.val.toMap();
    // A missing "response" key reads as an empty Val.
    const int response = cloudMapValue(map, "response").toInt();
    if (response == kCloudResponseCancel) {
        return Ret(Ret::Cancel);
    }
    // The dialog's save-locally answer becomes 1234, which askSaveLocation's loop turns into the
    // local file dialog.
    if (response == kCloudResponseSaveLocally) {
        return Ret(kNextStepSaveLocally);
    }

    CloudProjectInfo info;
    // The existing cloud info, with its source address, is kept only when the user chose to
    // replace and the mode is a plain save or a publish. Copies and selections always start from a
    // default-constructed info.
    if ((mode == SaveMode::Save || isPublish) && cloudMapValue(map, "replaceExisting").toBool()) {
        info = existing;
    }
    // Name and visibility always come from the dialog, overwriting any copied values.
    info.name = cloudMapValue(map, "name").toQString();
    info.visibility = cloudMapValue(map, "visibility").toInt();

    // Declining the publish warning cancels the whole location choice.
    if (!warnBeforePublishing(isPublish, info.visibility)) {
        return Ret(Ret::Cancel);
    }
    return RetVal<CloudProjectInfo>::make_ok(info);
}

// The same flow for audio on Sonvara, without the ownership check or a save-locally branch. The
// dialog always starts public.
RetVal<CloudAudioInfo> OpenSaveProjectScenario::askShareAudioLocation(INotationProjectPtr project) const
{
    const auto& sonvara = sonvaraService.get();
    const auto& inter = interactive.get();
    if (!sonvara || !inter || !project) {
        return warnCloudNotAvailableForSharingAudio();
    }
    const orva::cloud::IAuthorizationServicePtr auth = sonvara->authorization();
    if (!auth->checkServiceReachable().success()) {
        return warnCloudNotAvailableForSharingAudio();
    }
    const RetVal<Val> signIn
        = auth->requireAuthorization(false, orva::qtrc("project/save", "Log in or create a new account on Sonvara to share your music."));
    if (!signIn.ret.success()) {
        return signIn.ret;
    }

    const QUrl existingUrl = project->cloudAudioInfo().url;
    orva::UriQuery query(orva::Uri("tessiva://project/savetocloud"));
    query.addParam("isPublishShare", Val(true));
    query.addParam("name", Val(project->displayName()));
    query.addParam("visibility", Val(kVisibilityPublic));
    query.addParam("cloudCode", Val("sonvara"));
    if (!existingUrl.isEmpty()) {
        query.addParam("existingScoreOrAudioUrl", Val(existingUrl.toString()));
    }
    const RetVal<Val> answer = inter->openSync(query);
    if (!answer.ret.success()) {
        return answer.ret;
    }

    const orva::ValMap map = answer.val.toMap();
    const int response = cloudMapValue(map, "response").toInt();
    // Saving locally has no meaning for audio and counts as a cancel.
    if (response == kCloudResponseCancel || response == kCloudResponseSaveLocally) {
        return Ret(Ret::Cancel);
    }
    CloudAudioInfo info;
    info.name = cloudMapValue(map, "name").toQString();
    info.visibility = cloudMapValue(map, "visibility").toInt();
    // Replacing is possible only when the project already has an audio address, whatever the
    // dialog answered.
    info.replaceExisting = cloudMapValue(map, "replaceExisting").toBool() && !existingUrl.isEmpty();
    return RetVal<CloudAudioInfo>::make_ok(info);
}

// ---- Warnings

Ret OpenSaveProjectScenario::warnCloudNotAvailableForUploading(bool isPublish) const
{
    const auto& inter = interactive.get();
    if (!inter) {
        return Ret(Ret::Cancel);
    }

    const std::string text = orva::trc("project/save", "Please check your internet connection or try again later.");
    const IInteractive::Options withIcon(IInteractive::Option::WithIcon);
    // Publishing offers no alternative: no buttons are passed, and the result is always Cancel.
    if (isPublish) {
        inter->warningSync(orva::trc("project/save", "Unable to connect to Partora"), IInteractive::Text(text), {},
                           IInteractive::NoButton, withIcon);
        return Ret(Ret::Cancel);
    }

    // Pressing this button returns kSaveLocallyInsteadCode (1234), which askSaveLocation turns
    // into the local file dialog. Any other button gives Cancel.
    constexpr int kSaveToComputer = 1;
    const IInteractive::Result result = inter->warningSync(
        orva::trc("project/save", "Unable to connect to the cloud"), IInteractive::Text(text),
        { inter->buttonData(IInteractive::Cancel),
          IInteractive::ButtonData(kSaveToComputer, orva::trc("project/save", "Save to computer"), true) },
        kSaveToComputer, withIcon);
    return result.button == kSaveToComputer ? Ret(kSaveLocallyInsteadCode) : Ret(Ret::Cancel);
}

// Audio has no local alternative, so this always returns Cancel after the warning.
Ret OpenSaveProjectScenario::warnCloudNotAvailableForSharingAudio() const
{
    if (const auto& inter = interactive.get()) {
        inter->warningSync(orva::trc("project/save", "Unable to connect to Sonvara"),
                           IInteractive::Text(orva::trc("project/save", "Please check your internet connection or try again later.")),
                           {}, IInteractive::NoButton, IInteractive::Option::WithIcon);
    }
    return Ret(Ret::Cancel);
}

// Returns whether the save may go on. It is true with no services, when the matching warning was
// turned off, or for a non-public cloud save; otherwise it asks and is true only on Publish.
// Example: a plain save with visibility 2 skips the dialog, while visibility 0 shows it.
bool OpenSaveProjectScenario::warnBeforePublishing(bool isPublish, int visibility) const
{
    const auto& config = configuration.get();
    const auto& inter = interactive.get();
    if (!config || !inter) {
        return true;
    }
    // Publishing and public cloud saves each have their own don't-show-again setting.
    if (isPublish ? !config->shouldWarnBeforePublish() : !config->shouldWarnBeforeSavingPubliclyToCloud()) {
        return true;
    }
    if (!isPublish && visibility != kVisibilityPublic) {
        return true;
    }

    std::string title;
    std::string text;
    if (isPublish) {
        title = orva::trc("project/save", "Publish changes online?");
        text = orva::trc("project/save", "We will need to generate a new MP3 for web playback.");
    } else {
        title = orva::trc("project/save", "Publish this score online?");
        text = orva::trc("project/save", "All saved changes will be publicly visible on Partora. If you want to make "
                                         "frequent changes, we recommend saving this score privately until you’re ready "
                                         "to share it to the world.");
    }
    const IInteractive::Result result = inter->warningSync(
        title, IInteractive::Text(text),
        { inter->buttonData(IInteractive::Cancel), IInteractive::ButtonData(kPublishButton, orva::trc("project/save", "Publish"), true) },
        kPublishButton, IInteractive::Options(IInteractive::Option::WithIcon) | IInteractive::Option::WithDontShowAgainCheckBox);
    if (result.button != kPublishButton) {
        return false;
    }
    // Unchecking show-again turns off only the warning just shown, and only after Publish was
    // pressed.
    if (!result.showAgain) {
        if (isPublish) {
            config->setShouldWarnBeforePublish(false);
        } else {
            config->setShouldWarnBeforeSavingPubliclyToCloud(false);
        }
    }
    return true;
}

// Asked before saving over a public online score. With no dialog host the answer is false, the
// same as Cancel.
bool OpenSaveProjectScenario::warnBeforeSavingToExistingPubliclyVisibleCloudProject() const
{
    const auto& inter = interactive.get();
    if (!inter) {
        return false;
    }
    const IInteractive::Result result = inter->warningSync(
        orva::trc("project/save", "Publish changes online?"),
        IInteractive::Text(orva::trc("project/save", "Your saved changes will be publicly visible. We will also need "
                                                     "to generate a new MP3 for public playback.")),
        { inter->buttonData(IInteractive::Cancel), IInteractive::ButtonData(kPublishButton, orva::trc("project/save", "Publish"), true) },
        kPublishButton, IInteractive::Option::WithIcon);
    return result.button == kPublishButton;
}
