/*
 * Drives the user's side of turning images or audio into scores. It signs the user in through the
 * Partora authorization, opens the file picker, checks the chosen files against the conversion
 * limits and starts the conversion, showing dialogs before and after. Upload, polling and download
 * belong to the injected convert service. This class only subscribes to that service's finished
 * and review channels in init, so init must run before results can reach the user. Dialog
 * callbacks look up their injected services again when they resolve, rather than holding them.
 */
#include "convertfiletoscorescenario.h"

#include <QFileInfo>

#include "global/dataformatter.h"
#include "global/log.h"
#include "global/translation.h"
#include "global/types/uri.h"

#include "exportprojectscenario.h"

using namespace tes::project;
using orva::IInteractive;
using orva::Ret;
using orva::RetVal;
using orva::Val;
using orva::cloud::ConvertType;
namespace io = orva::io;

namespace {
// Interactive URI of the file-selection dialog. Its answer map carries "paths", "link", "type" and
// "convertedFileName", all read in selectFilesToConvert.
const char* const kCftscSelectFilesUri = "tessiva://project/convert/selectfiles";

// Returns the entry for key, or a default-constructed Val when the key is absent, so a dialog
// answer that lacks a key needs no separate branch in the caller.
Val cftscMapValue(const orva::ValMap& map, const char* key)
{
    auto it = map.find(key);
    return it != map.end() ? it->second : Val();
}
}

ConvertFileToScoreScenario::ConvertFileToScoreScenario(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

// Without a convert service nothing is subscribed, and no conversion result or review request
// passes through this scenario.
void ConvertFileToScoreScenario::init()
{
    const auto& service = convertService.get();
    if (!service) {
        return;
    }
    // A success shows the ready notification first; a failure is only logged here. Either way the
    // service's Ret and path are relayed, so subscribers of this scenario's convertFinished get
    // every result the service sends.
    service->convertFinished().onReceive(this, [this](const Ret& ret, const io::path_t& path) {
        if (ret.success()) {
            showScoreReadyNotification(path);
        } else {
            LOGE() << ret.text();
        }
        m_convertFinished.send(ret, path);
    });
    // The conversion type sent with the request is dropped; the rating dialog and submitReview
    // need only the id.
    service->reviewRequested().onReceive(this, [this](int id, ConvertType) { askReviewRating(id); });
}

orva::cloud::ConvertConfig ConvertFileToScoreScenario::convertConfig() const
{
    const auto& service = convertService.get();
    // With no service this returns a default-constructed config, and convertTypeFromPath then
    // falls back to the audio-suffix test whenever its audio suffix list is empty.
    return service ? service->config() : orva::cloud::ConvertConfig();
}

ivra::async::Channel<Ret, io::path_t> ConvertFileToScoreScenario::convertFinished() const
{
    // Returns the relay fed by the subscription made in init, not the service's own channel.
    return m_convertFinished;
}

// A missing Partora service or interactive object is reported as a network error before any dialog
// opens. An already signed-in user gets Ok with no dialog.
Ret ConvertFileToScoreScenario::ensureAuthorization()
{
    const auto& partora = partoraService.get();
    const auto& inter = interactive.get();
    if (!partora || !inter) {
        return orva::cloud::make_ret(orva::cloud::Err::NetworkError);
    }
    // Only the Ret part of requireAuthorization is returned. Its value, such as the user choosing
    // to save on the computer, is dropped.
    const orva::cloud::IAuthorizationServicePtr auth = partora->authorization();
    if (auth->userAuthorized()) {
        return Ret(Ret::Ok);
    }
    // The sign-in service opens the sign-in dialog ("text", "cloudCode", "publishingScore")
    // and keeps the token it answers.
    return auth->requireAuthorization(false, orva::qtrc("project/convert",
                                                        "Log in or create a free account on Partora to convert a file.")).ret;
}

// The promise is deferred, so sign-in and the picker run only when it is started. A refused or
// failed sign-in rejects with its code and text, and the picker never opens.
ivra::async::Promise<ConvertSelection> ConvertFileToScoreScenario::selectFilesToConvert()
{
    using P = ivra::async::Promise<ConvertSelection>;
    return P([this](P::Resolve resolve, P::Reject reject) {
        const Ret auth = ensureAuthorization();
        if (!auth.success()) {
            reject(auth.code(), auth.text());
            return P::Result::unchecked();
        }
        // Not checked for null: ensureAuthorization has just succeeded, and it fails whenever
        // interactive is missing.
        const auto& inter = interactive.get();
        inter->open(orva::UriQuery(std::string(kCftscSelectFilesUri)))
        .onResolve(this, [resolve](const Val& val) {
            const orva::ValMap map = val.toMap();
            ConvertSelection selection;
            io::paths_t paths;
            // Each path entry is converted from its string form; an absent "paths" key gives an
            // empty list.
            for (const Val& p : cftscMapValue(map, "paths").toList()) {
                paths.push_back(io::path_t(p.toQString()));
            }
            const QString link = cftscMapValue(map, "link").toQString();
            // Type 1 selects audio-to-score, where a non-empty link takes the place of the local
            // paths as the source. Any other type builds an OmrConvertInput from the paths alone.
            if (cftscMapValue(map, "type").toInt() == 1) {
                orva::cloud::Audio2ScoreConvertInput audio;
                if (!link.isEmpty()) {
                    audio.source = link;
                } else {
                    audio.source = paths;
                }
                selection.input = audio;
            } else {
                selection.input = orva::cloud::OmrConvertInput { paths };
            }
            // The name is taken as given; convert later checks it with isAllowedFileName.
            selection.convertedFileName = cftscMapValue(map, "convertedFileName").toQString();
            resolve(selection);
        })
        .onReject(this, [reject](int code, const std::string& text) { reject(code, text); });
        return P::Result::unchecked();
    }, ivra::async::PromiseType::Deferred);
}

// The suffix is the text after the last dot, per QFileInfo::suffix. For example, with
// audio2Score.suffixes {"mp3"}, "take.MP3" gives Audio2Score because the match ignores case, and
// "page.pdf" gives Omr. Only when that list is empty is the lowercased suffix passed to
// ExportProjectScenario::isAudioFileSuffix.
ConvertType ConvertFileToScoreScenario::convertTypeFromPath(const io::path_t& path, const orva::cloud::ConvertConfig& config)
{
    const QString suffix = QFileInfo(path.toQString()).suffix();
    if (!config.audio2Score.suffixes.isEmpty()) {
        return config.audio2Score.suffixes.contains(suffix, Qt::CaseInsensitive) ? ConvertType::Audio2Score : ConvertType::Omr;
    }
    return ExportProjectScenario::isAudioFileSuffix(suffix.toLower().toStdString()) ? ConvertType::Audio2Score
           : ConvertType::Omr;
}

ivra::async::Promise<RetVal<ConvertType> > ConvertFileToScoreScenario::validate(const io::paths_t& paths)
{
    using P = ivra::async::Promise<RetVal<ConvertType> >;
    // The check and its dialog run now; the answer reaches subscribers at the next drain.
    RetVal<ConvertType> result;
    // An empty list fails with 3011 and shows no dialog.
    if (paths.empty()) {
        result = RetVal<ConvertType>(Ret(3011));
    } else {
        const orva::cloud::ConvertConfig config = convertConfig();
        // The first path decides the type; validateAgainstConfig then requires all the others to
        // match it.
        const ConvertType type = convertTypeFromPath(paths.front(), config);
        // On failure validateAgainstConfig has already shown its own error dialog, so only the
        // code travels back.
        result = validateAgainstConfig(type, paths, config) ? RetVal<ConvertType>::make_ok(type)
                 : RetVal<ConvertType>(Ret(3011));
    }
    return P([result](P::Resolve resolve, P::Reject) {
        resolve(result);
        return P::Result::unchecked();
    }, ivra::async::PromiseType::Deferred);
}

// Runs its checks in order: one type, count, suffix, size. The first that fails shows exactly one
// dialog and returns false. Limits and suffixes come from the audio group or the image group,
// chosen by type.
bool ConvertFileToScoreScenario::validateAgainstConfig(ConvertType type, const io::paths_t& paths,
                                                       const orva::cloud::ConvertConfig& config)
{
    const bool audio = type == ConvertType::Audio2Score;
    const int maxCount = audio ? config.audio2Score.maxFiles : config.maxImages;
    const QStringList& suffixes = audio ? config.audio2Score.suffixes : config.suffixes;
    const int64_t maxSize = audio ? config.audio2Score.maxFileSize : config.maxFileSize;

    for (const io::path_t& path : paths) {
        // For example, [a.png, b.mp3] classified as Omr fails here on b.mp3, before any count or
        // size check.
        if (convertTypeFromPath(path, config) != type) {
            showFileValidationError("Conversion failed", "All files must be of the same type");
            return false;
        }
    }

    const int count = int(paths.size());
    // A maxCount below 1 means no count limit. Example: audio with maxFiles 1 and two mp3 files
    // gives count 2 > 1, so the message reads "Only up to 1 audio file(s) can be converted at a
    // time".
    if (maxCount >= 1 && count > maxCount && (audio || count >= 2)) {
        showFileValidationError("Conversion failed", "Only up to " + std::to_string(maxCount)
                                + (audio ? " audio file(s) can be converted at a time" : " image(s) can be converted at a time"));
        return false;
    }

    for (const io::path_t& path : paths) {
        const QFileInfo info(path.toQString());
        // An empty suffix list accepts any extension. Matching ignores case, so "SCAN.PNG" passes
        // a list holding "png".
        if (!suffixes.isEmpty() && !suffixes.contains(info.suffix(), Qt::CaseInsensitive)) {
            showUnsupportedFormatError(suffixes);
            return false;
        }
        // A maxSize of 0 or less turns the size check off; the size is in bytes, as given by
        // QFileInfo::size.
        if (maxSize > 0 && info.size() > maxSize) {
            showFileTooLargeError(maxSize);
            return false;
        }
    }
    return true;
}

// Two preconditions are guarded by ON_ASSERT_FAILED: an allowed file name, and an input with paths
// or a link. Either failing returns 3011. Then sign-in, which may show its dialog, then the
// optional processing dialog, then the service. An Ok from the service means the upload has
// started; the outcome arrives later on convertFinished.
Ret ConvertFileToScoreScenario::convert(const orva::cloud::ConvertInput& input, const QString& convertedFileName)
{
    ON_ASSERT_FAILED(io::isAllowedFileName(io::path_t(convertedFileName))) {
        return Ret(3011);
    }
    ON_ASSERT_FAILED(!orva::cloud::convertPathsOf(input).empty() || !orva::cloud::convertLinkOf(input).isEmpty()) {
        return Ret(3011);
    }
    const Ret auth = ensureAuthorization();
    if (!auth.success()) {
        return auth;
    }
    const auto& config = configuration.get();
    // The processing dialog opens before the service is called, so it shows even if the service
    // turns out to be missing.
    if (config && config->showConvertFileProcessingDialog()) {
        showFileProcessingDialog();
    }
    const auto& service = convertService.get();
    return service ? service->convert(input, convertedFileName) : Ret(Ret::UnknownError);
}

// ---- Dialogs

void ConvertFileToScoreScenario::showFileValidationError(const std::string& title, const std::string& message)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    // Button 26 opens the uploading guidelines; Ok is the default and only closes the dialog.
    inter->error(title, IInteractive::Text(message),
                 { IInteractive::ButtonData(kButton26, orva::trc("project/convert", "Uploading guidelines")),
                   inter->buttonData(IInteractive::Ok) },
                 IInteractive::Ok, IInteractive::Option::WithIcon)
    .onResolve(this, [this](const IInteractive::Result& result) {
        // Only the guidelines button does anything; the URL needs both interactive and
        // configuration at the time the user answers.
        if (result.button != kButton26) {
            return;
        }
        const auto& i = interactive.get();
        const auto& config = configuration.get();
        if (i && config) {
            i->openUrl(config->scoreUploadingGuidelinesUrl());
        }
    });
}

void ConvertFileToScoreScenario::showUnsupportedFormatError(const QStringList& suffixes)
{
    // Example: {"pdf", "png"} gives "Make sure the file you're uploading is a PDF, PNG.".
    QStringList upper;
    for (const QString& s : suffixes) {
        upper << s.toUpper();
    }
    showFileValidationError("This file type is not compatible",
                            "Make sure the file you're uploading is a " + upper.join(", ").toStdString() + ".");
}

void ConvertFileToScoreScenario::showFileTooLargeError(int64_t maxSize)
{
    // The limit in bytes is turned into readable text by DataFormatter before it goes into the
    // translated message.
    const QString size = orva::DataFormatter::formatFileSize(uint64_t(maxSize)).toQString();
    showFileValidationError(orva::trc("project/convert", "This file is too large"),
                            orva::qtrc("project/convert", "The maximum file size is %1. Reduce the size of your file and try again.")
                            .arg(size).toStdString());
}

// Shown only while the configuration flag allows it. The "don't show again" box result is written
// back whichever button closes it.
void ConvertFileToScoreScenario::showFileProcessingDialog()
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    inter->info(orva::trc("project/convert", "Your score is being processed"),
                IInteractive::Text(orva::trc("project/convert", "We’ll notify you once the score is ready to open. "
                                                                "You can check the status of the score in Home > Scores.")),
                { IInteractive::ButtonData(kButton27, orva::trc("project/convert", "Upload more")),
                  IInteractive::ButtonData(kButton28, orva::trc("project/convert", "Go to scores")),
                  inter->buttonData(IInteractive::Ok) },
                IInteractive::Ok, IInteractive::Option::WithDontShowAgainCheckBox)
    .onResolve(this, [this](const IInteractive::Result& result) {
        if (const auto& config = configuration.get()) {
            config->setShowConvertFileProcessingDialog(result.showAgain);
        }
        // Button 28 opens the user's scores page, which the interface leaves empty without a
        // server. Button 27 starts a new selection and conversion; a rejected selection ends
        // silently, since only onResolve is attached.
        if (result.button == kButton28) {
            const auto& i = interactive.get();
            const auto& partora = partoraService.get();
            if (i && partora) {
                i->openUrl(partora->scoreManagerUrl());
            }
        } else if (result.button == kButton27) {
            selectFilesToConvert().onResolve(this, [this](const ConvertSelection& selection) {
                convert(selection.input, selection.convertedFileName);
            });
        }
    });
}

// The name shown is the complete base name, so "Song.v2.tvxz" appears as "Song.v2".
void ConvertFileToScoreScenario::showScoreReadyNotification(const io::path_t& path)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    const QString name = QFileInfo(path.toQString()).completeBaseName();
    inter->info(orva::trc("project/convert", "Your score is ready!"),
                IInteractive::Text(orva::qtrc("project/convert", "‘%1’ has finished processing and is ready to open.")
                                   .arg(name).toStdString()),
                { IInteractive::ButtonData(kButton28, orva::trc("project/convert", "Dismiss")),
                  IInteractive::ButtonData(kButton27, orva::trc("project/convert", "Open score"), true) },
                kButton28, IInteractive::Option::WithIcon)
    .onResolve(this, [this, path](const IInteractive::Result& result) {
        // Dismiss (28) is the default; only Open score (27) dispatches "file-open" with a
        // local-file URL built from the captured path.
        if (result.button != kButton27) {
            return;
        }
        if (const auto& d = dispatcher.get()) {
            d->dispatch("file-open", orva::actions::ActionData::make(QUrl::fromLocalFile(path.toQString())));
        }
    });
}

// Good (27) is the default. Any result other than Good, whatever the button, is submitted as Bad.
void ConvertFileToScoreScenario::askReviewRating(int id)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    inter->question(orva::trc("project/convert", "How does your score look?"),
                    IInteractive::Text(orva::trc("project/convert", "We’re always improving our score conversion accuracy. "
                                                                    "Let us know how we did with this one.")),
                    { IInteractive::ButtonData(kButton27, orva::trc("project/convert", "Good"), true),
                      IInteractive::ButtonData(kButton28, orva::trc("project/convert", "Bad")) },
                    kButton27)
    .onResolve(this, [this, id](const IInteractive::Result& result) {
        if (const auto& service = convertService.get()) {
            service->submitReview(id, result.button == kButton27 ? orva::cloud::ReviewRating::Good
                                  : orva::cloud::ReviewRating::Bad);
        }
    });
}
