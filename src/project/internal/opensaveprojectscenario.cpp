/*
 * Asks where a project is to be saved. It first settles the kind of location, either from the
 * settings or from a modal dialog, then asks for a path on disk or a place in the cloud.
 * askSaveLocation runs a loop that switches between the local and cloud dialogs whenever either
 * answers with kSaveLocallyInsteadCode, and it stores the kind in the configuration before each
 * ask. saveLocationType and askSaveLocationType read and update the remembered kind and the
 * ask-again flag. askLocalPath builds the proposed name and filters, and turns a path with no
 * score suffix into the folder form.
 */
#include "opensaveprojectscenario.h"

#include "global/log.h"
#include "global/translation.h"
#include "global/types/uri.h"

#include "engraving/infrastructure/tvxtypes.h"

using namespace tes::project;
using orva::IInteractive;
using orva::Ret;
using orva::RetVal;
namespace io = orva::io;

OpenSaveProjectScenario::OpenSaveProjectScenario(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

RetVal<SaveLocation> OpenSaveProjectScenario::askSaveLocation(INotationProjectPtr project, SaveMode mode,
                                                              SaveLocationType preselectedType) const
{
    // An Undefined preselection leaves the choice open, so the remembered or asked kind replaces
    // it. A failed or cancelled type dialog ends the call with that result.
    SaveLocationType type = preselectedType;
    if (type == SaveLocationType::Undefined) {
        const RetVal<SaveLocationType> chosen = saveLocationType();
        if (!chosen.ret.success()) {
            return chosen.ret;
        }
        type = chosen.val;
    }

    // The type dialog's integer is cast without a range check, so Undefined can still arrive here
    // even after asking.
    ON_ASSERT_FAILED(type != SaveLocationType::Undefined) {
        return Ret(Ret::UnknownError);
    }

    const auto& config = configuration.get();
    // Each pass asks once. The loop ends on success or on any result other than
    // kSaveLocallyInsteadCode. Example: type Cloud, and the cloud dialog answers 1234; type
    // becomes Local, and the next pass stores Local and opens the file dialog.
    for (;;) {
        // A stored or answered value that names no kind of location.
        if (type != SaveLocationType::Local && type != SaveLocationType::Cloud) {
            LOGE() << "unknown save location type: " << int(type);
            return Ret(Ret::UnknownError);
        }

        // Remembered before asking, so that a cancel keeps the choice.
        if (config) {
            config->setLastUsedSaveLocationType(type);
        }

        if (type == SaveLocationType::Local) {
            const RetVal<io::path_t> path = askLocalPath(project, mode);
            if (path.ret.success()) {
                return RetVal<SaveLocation>::make_ok(SaveLocation(path.val));
            }
            // Only the save-locally code switches the kind. Cancel and every error are returned to
            // the caller as they are.
            if (path.ret.code() != kSaveLocallyInsteadCode) {
                return path.ret;
            }
            type = SaveLocationType::Cloud;
        } else {
            const RetVal<CloudProjectInfo> info = askCloudLocation(project, mode);
            if (info.ret.success()) {
                return RetVal<SaveLocation>::make_ok(SaveLocation(info.val));
            }
            if (info.ret.code() != kSaveLocallyInsteadCode) {
                return info.ret;
            }
            type = SaveLocationType::Local;
        }
    }
}

RetVal<SaveLocationType> OpenSaveProjectScenario::saveLocationType() const
{
    const auto& config = configuration.get();
    const SaveLocationType last = config ? config->lastUsedSaveLocationType() : SaveLocationType::Undefined;
    // The dialog is shown when no configuration is injected, when the user asked to be asked
    // again, or when no kind was ever stored. Otherwise the stored kind is used with no dialog.
    if (!config || config->shouldAskSaveLocationType() || last == SaveLocationType::Undefined) {
        return askSaveLocationType();
    }
    return RetVal<SaveLocationType>::make_ok(last);
}

RetVal<SaveLocationType> OpenSaveProjectScenario::askSaveLocationType() const
{
    const auto& inter = interactive.get();
    const auto& config = configuration.get();
    // With no interactive service nothing can be asked, so the result is a cancel rather than a
    // default kind.
    if (!inter) {
        return Ret(Ret::Cancel);
    }

    orva::UriQuery query(std::string("tessiva://project/asksavelocationtype"));
    // With no configuration the ask-again box starts checked, which matches saveLocationType
    // asking in that case.
    query.addParam("askAgain", orva::Val(config ? config->shouldAskSaveLocationType() : true));

    const RetVal<orva::Val> answer = inter->openSync(query);
    if (!answer.ret.success()) {
        return answer.ret;
    }

    // A missing key gives an empty Val instead of failing on the map, so a partial answer still
    // yields values.
    const orva::ValMap values = answer.val.toMap();
    auto value = [&values](const char* key) {
        auto it = values.find(key);
        return it != values.end() ? it->second : orva::Val();
    };
    if (config) {
        // The checkbox answer is saved before the type is returned, so it holds even if the later
        // save is cancelled.
        config->setShouldAskSaveLocationType(value("askAgain").toBool());
    }
    // Values other than Local and Cloud are caught by the checks in askSaveLocation.
    return RetVal<SaveLocationType>::make_ok(static_cast<SaveLocationType>(value("saveLocationType").toInt()));
}

RetVal<io::path_t> OpenSaveProjectScenario::askLocalPath(INotationProjectPtr project, SaveMode mode) const
{
    const auto& inter = interactive.get();
    const auto& config = configuration.get();
    // Both services are needed: the configuration supplies the proposed path and stores the last
    // used folder.
    if (!inter || !config) {
        return Ret(Ret::Cancel);
    }

    std::string addition;
    // Copies and selections get a translated " - copy" or " - selection" tail, which is passed as
    // the addition to defaultSavingFilePath.
    if (mode == SaveMode::SaveCopy) {
        addition = " - " + orva::trc("project/save", "copy", "a copy of a file");
    } else if (mode == SaveMode::SaveSelection) {
        addition = " - " + orva::trc("project/save", "selection");
    }

    const io::path_t proposed = config->defaultSavingFilePath(project, addition, "");
    // The second filter matches any name, which is how the folder form is chosen.
    const std::vector<std::string> filters {
        orva::trc("project", "Tessiva file") + " (*.tvxz)",
        orva::trc("project", "Uncompressed Tessiva folder (experimental)") + " (*)",
    };

    io::path_t path = inter->selectSavingFileSync(orva::trc("project/save", "Save score"), proposed, filters, true);
    // An empty path means the file dialog was dismissed.
    if (path.empty()) {
        return Ret(Ret::Cancel);
    }

    // No score suffix: the folder form, whose main file is named like the folder.
    if (!engraving::isTessivaFile(io::suffix(path))) {
        // Example: choosing /scores/Song, which has no score suffix, gives /scores/Song/Song.tvxx.
        // The main file takes the folder's last component as its name.
        path = path.appendingComponent(io::filename(path, true)).appendingSuffix("tvxx");
    }

    // The remembered folder is the parent of the final path. For a folder save that is the new
    // folder itself, e.g. /scores/Song.
    config->setLastSavedProjectsPath(io::dirpath(path));
    return RetVal<io::path_t>::make_ok(path);
}
