// The save road of a notation project: the six save modes, the safe replacement of the
// score file through a "_saving" temporary, the backup of the previous file, the read-back
// check of a saved ZIP container, what goes into a container, and the partial saves.
#include "notationproject.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QIODevice>

#include "global/io/allzerosfilecorruptor.h"
#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/io/ioretcodes.h"
#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/translation.h"
#include "global/types/utfcodec.h"

#include "context/iglobalcontext.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"
#include "engraving/editing/undo.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxsystem.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/rw/write/writecontext.h"
#include "notation/iexcerptnotation.h"
#include "notation/inotationsolomutestate.h"
#include "notation/inotationundostack.h"
#include "notation/inotationviewstate.h"
#include "notation/internal/masternotation.h"

#include "project/iprojectautosaver.h"
#include "project/iprojectconfiguration.h"

#include "folderscorereplacer.h"
#include "projectaudiosettings.h"

using namespace tes::project;
using namespace tes::engraving;
using orva::Ret;
namespace io = orva::io;

namespace {
constexpr int kNpsErrCorruptedAfterSave = 3005;
constexpr int kNpsErrEmptySelection = 1051;
constexpr int kNpsErrUnknown = 1000;

const char* kNpsAllZerosMark = " - ALL_ZEROS_CORRUPTED.tvxz";

Ret npsUnknownError()
{
    return Ret(kNpsErrUnknown, orva::qtrc("notation", "Unknown error").toStdString());
}

// Every path of the save road is handed to the system as its own bytes: a name that is no UTF-8
// (Latin-1, say) reaches the same file, not one named after its text with U+FFFD in it.

// The system's reason for a refused step, for the save to name the score with.
Ret npsSystemRet(io::Err code, int error)
{
    return Ret(int(code), std::strerror(error));
}

bool npsIsLink(const io::path_t& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The temporary must be written as a file of its own: a link planted at its name (a folder
// shared with others, an earlier crash) is removed, never written through.
void npsDropLinkAt(const io::path_t& path)
{
    if (npsIsLink(path) && ::unlink(path.c_str()) != 0) {
        LOGW() << "could not remove the link at " << path << ": " << std::strerror(errno);
    }
}

// The folder and its missing parents; errno holds the system's reason when that fails.
bool npsMakeFolders(const io::path_t& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path.toStdString(), ec);
    if (ec) {
        errno = ec.value();
    }
    return !ec;
}

// Puts the file at `from` in the place of `to` in one step (a rename within one folder), so that
// there is a file under the name at every moment: the old one, then the new one.
Ret npsRenameOver(const io::path_t& from, const io::path_t& to)
{
    if (!TvxSystem::run("replace the score", [&] { return std::rename(from.c_str(), to.c_str()) == 0; })) {
        const int error = errno;
        LOGE() << "failed to rename " << from << " over " << to << ": " << std::strerror(error);
        return npsSystemRet(io::Err::FileMoveError, error);
    }
    return Ret(Ret::Ok);
}

// The file that a link at the path leads to, through every link of a chain (a relative link is
// taken from its own folder); the path itself when it is no link, whether or not it exists.
// None when the chain goes round or is longer than the system would follow.
std::optional<io::path_t> npsLinkTarget(const io::path_t& path)
{
    constexpr int kNpsMaxLinks = 40;
    std::filesystem::path p(path.toStdString());
    for (int links = 0; links <= kNpsMaxLinks; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)) || ec) {
            return io::path_t(p.string());
        }
        const std::filesystem::path to = std::filesystem::read_symlink(p, ec);
        if (ec) {
            return std::nullopt;
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return std::nullopt;
}

// The temporary of a one-file save is made by that save, exclusively and never through a link,
// so that whatever already bears a temporary's name (the user's own file, a folder, what a stopped
// save left) is neither written over nor removed: "<target>_saving" when that name is free,
// otherwise the first free "<target>_saving-<n>". The path made is left in `path`.
Ret npsMakeTemporaryFile(const io::path_t& target, io::path_t& path)
{
    constexpr int kNpsMaxTemporaryNames = 100;
    const io::path_t first = target + "_saving";
    int error = 0;
    for (int n = 0; n < kNpsMaxTemporaryNames; ++n) {
        path = n == 0 ? first : first + "-" + std::to_string(n);
        int fd = -1;
        if (TvxSystem::run("make temporary file", [&] {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            return fd >= 0;
        })) {
            ::close(fd);
            return Ret(Ret::Ok);
        }
        error = errno;
        if (error != EEXIST) {
            break;
        }
    }
    LOGE() << "failed to make a temporary file beside " << target << ": " << std::strerror(error);
    if (error != EEXIST) {
        return npsSystemRet(io::Err::FileWriteError, error);
    }
    const QString text = orva::qtrc("project/save", "“%1” and the names after it are in the way of the save. They "
                                                    "were not made by this save, so they are kept: move or rename "
                                                    "them, then save again.").arg(first.toQString());
    return Ret(int(io::Err::FileAlreadyExists), text.toStdString());
}

// A save the system refused (a full disk, say) names the score and says the system's own reason.
Ret npsNotSaved(const Ret& failure, const io::path_t& score)
{
    return Ret(failure.code(), orva::qtrc("project/save", "File “%1” could not be saved: %2")
               .arg(score.toQString(), QString::fromStdString(failure.text())).toStdString());
}

std::optional<mode_t> npsPermissionsOf(const io::path_t& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return st.st_mode & 07777;
}

void npsSetPermissions(const io::path_t& path, mode_t mode)
{
    if (::chmod(path.c_str(), mode) != 0) {
        LOGW() << "failed to keep the permissions of " << path << ": " << std::strerror(errno);
    }
}

// A file the system would not let this save replace (a read-only file, or one on a read-only
// file system): 0 when it may, or when nothing is there yet.
int npsNotWritable(const io::path_t& path)
{
    if (::access(path.c_str(), F_OK) != 0) {
        return 0;
    }
    return TvxSystem::run("check the score is writable", [&] { return ::access(path.c_str(), W_OK) == 0; }) ? 0 : errno;
}
}

// ---------------------------------------------------------------------------------------
// Saving, backup and corruption check

Ret NotationProject::save(const io::path_t& path, SaveMode saveMode, bool createBackup)
{
    PROFILE_FUNCTION();

    Ret ret(Ret::Undefined);
    switch (saveMode) {
    case SaveMode::Save:
    case SaveMode::SaveAs:
    case SaveMode::SaveCopy: {
        const io::path_t savePath = path.empty() ? m_path : path;
        if (savePath.empty()) {
            ON_ASSERT_FAILED(!m_path.empty()) {}
            return Ret(Ret::UnknownError);
        }

        const auto& config = projectConfiguration.get();
        const bool generateBackup = createBackup && config && config->createBackupBeforeSaving();

        const std::string suffix = io::suffix(savePath);
        if (isTessivaFile(suffix) || suffix.empty()) {
            ret = doSave(savePath, tvxIoModeBySuffix(suffix), generateBackup, true, false, nullptr);
        } else {
            ret = exportProject(savePath, suffix);
        }

        if (!ret.success()) {
            break;
        }

        if (saveMode != SaveMode::SaveCopy) {
            markAsSaved(savePath);
        }

        // Headers and footers that show the save time are laid out anew.
        MasterScore* master = m_masterNotation ? m_masterNotation->masterScore() : nullptr;
        const auto& renderer = scoreRenderer.get();
        bool laidOut = false;
        if (master && renderer) {
            for (Score* score : master->scoreList()) {
                if (renderer->scoreHasTimestampHeadersFooters(score)) {
                    renderer->layoutHeadersFooters(score);
                    laidOut = true;
                }
            }
        }
        if (laidOut) {
            const auto& context = globalContext.get();
            const notation::INotationPtr current = context ? context->currentNotation() : nullptr;
            if (current) {
                current->notationChanged().notify();
            }
        }
        break;
    }
    case SaveMode::SaveSelection:
        ret = saveSelectionOnScore(path);
        break;
    case SaveMode::AutoSave: {
        std::string suffix = io::suffix(path);
        if (suffix == IProjectAutoSaver::AUTOSAVE_SUFFIX) {
            suffix = io::suffix(io::completeBasename(path));
        }
        if (suffix.empty()) {
            suffix = kTessivaDirSuffix;
        }
        ret = isTessivaFile(suffix) ? doSave(path, tvxIoModeBySuffix(suffix), false, false, true, nullptr)
              : exportProject(path, suffix);
        break;
    }
    case SaveMode::SavePage:
        ON_ASSERT_FAILED(saveMode != SaveMode::SavePage && "Use savePage(path, pageNum)") {}
        ret = Ret(Ret::UnknownError);
        break;
    }

    if (ret.success()) {
        m_saveComplited.send(path, saveMode);
    }
    return ret;
}

ivra::async::Channel<io::path_t, SaveMode> NotationProject::saveComplited() const
{
    return m_saveComplited;
}

void NotationProject::markAsSaved(const io::path_t& path)
{
    PROFILE_FUNCTION();

    m_isNewlyCreated = false;
    // The file now holds the current state of the history: an undo from here is an unsaved
    // change, and a redo back to it is none.
    if (MasterScore* master = m_masterNotation ? m_masterNotation->masterScore() : nullptr) {
        if (UndoStack* undo = master->undoStack()) {
            undo->setClean();
        }
    }
    // Clears the need-save state, the auto-save flag and the changes made outside the undo
    // stack (nothing without a master score).
    setNeedSave(false);
    setPath(path);

    if (m_masterNotation) {
        if (const notation::INotationPtr main = m_masterNotation->notation()) {
            if (const notation::INotationUndoStackPtr undo = main->undoStack()) {
                undo->stackChanged().notify();
            }
        }
    }
}

Ret NotationProject::saveScore(const io::path_t& path, const std::string& fileSuffix, bool generateBackup,
                               bool createThumbnail, bool isAutosave, const write::WriteContext* writeContext)
{
    if (!isTessivaFile(fileSuffix) && !fileSuffix.empty()) {
        return exportProject(path, fileSuffix);
    }
    return doSave(path, tvxIoModeBySuffix(fileSuffix), generateBackup, createThumbnail, isAutosave, writeContext);
}

Ret NotationProject::doSave(const io::path_t& path, TvxIoMode ioMode, bool generateBackup, bool createThumbnail,
                            bool isAutosave, const write::WriteContext* writeContext)
{
    PROFILE_FUNCTION();

    const auto& fs = fileSystem.get();
    ON_ASSERT_FAILED(fs) {
        return Ret(Ret::InternalError);
    }

    // The folder form names its folder, or the score file inside it (suffix "tvxx"); a folder
    // reached through a link is saved where it lies, the link staying as it is. A file reached
    // through a link is saved in place of the file it leads to, the link staying as it is.
    io::path_t targetContainerPath = path;
    if (ioMode == TvxIoMode::Dir) {
        targetContainerPath = io::suffix(path) == kTessivaDirSuffix ? io::absoluteDirpath(path) : path;
        struct stat folderStat {};
        if (npsIsLink(targetContainerPath) && ::stat(targetContainerPath.c_str(), &folderStat) == 0
            && S_ISDIR(folderStat.st_mode)) {
            std::error_code ec;
            const std::filesystem::path canonical = std::filesystem::canonical(targetContainerPath.toStdString(), ec);
            if (!ec) {
                targetContainerPath = io::path_t(canonical.string());
            }
        }
    } else {
        const std::optional<io::path_t> linked = npsLinkTarget(path);
        if (!linked) {
            LOGE() << "failed save, the links go round: " << path;
            const QString text = orva::qtrc("project/save", "“%1” cannot be saved: its links lead round in a circle.")
                                 .arg(path.toQString());
            return Ret(int(io::Err::FileWriteError), text.toStdString());
        }
        targetContainerPath = *linked;
    }
    const io::path_t targetMainFilePath = ioMode == TvxIoMode::Dir
                                          ? targetContainerPath.appendingComponent(mainFileName(path))
                                          : targetContainerPath;
    const orva::String targetMainFileName = mainFileName(path);
    // A folder's temporary is made and marked below; a file's is made just before it is written.
    io::path_t savingPath = targetContainerPath + "_saving";

    // A folder score's entries are named as text: a score file whose name is no UTF-8 could only
    // be written under another name, beside the old one, which would still be the one read.
    std::string givenName = path.toStdString();
    while (givenName.size() > 1 && givenName.back() == '/') {
        givenName.pop_back();
    }
    givenName = io::filename(io::path_t(givenName)).toStdString();
    if (ioMode == TvxIoMode::Dir && !orva::UtfCodec::isValidUtf8(givenName)) {
        LOGE() << "failed save, the score file's name is no UTF-8: " << targetMainFilePath;
        const QString text = orva::qtrc("project/save", "the name of a folder score's score file must be UTF-8 text: "
                                                        "rename the folder and its score file, or save the score as .tvxz");
        return npsNotSaved(Ret(int(io::Err::FileWriteError), text.toStdString()), targetMainFilePath);
    }

    // A folder score is read only from files of its own folder, never through a link: saved
    // through one, its score file would no longer open. The link and its file stay as they are.
    if (ioMode == TvxIoMode::Dir && npsIsLink(targetMainFilePath)) {
        LOGE() << "failed save, the score file of the folder is a link: " << targetMainFilePath;
        const QString text = orva::qtrc("project/save", "“%1” is a link. A folder score opens only from files of its "
                                                        "own folder, so it is not saved through the link: put the file "
                                                        "in the folder in place of the link, or save the score elsewhere.")
                             .arg(targetMainFilePath.toQString());
        return Ret(int(io::Err::FileWriteError), text.toStdString());
    }

    int notWritable = ioMode == TvxIoMode::Dir ? npsNotWritable(savingPath) : 0;
    if (notWritable == 0) {
        notWritable = npsNotWritable(targetContainerPath);
    }
    if (notWritable != 0) {
        LOGE() << "failed save, not writable path: " << targetContainerPath << ": " << std::strerror(notWritable);
        return npsNotSaved(npsSystemRet(io::Err::FileWriteError, notWritable), targetMainFilePath);
    }

    if (ioMode == TvxIoMode::Dir) {
        // What a stopped save left beside the folder: the score put back if it went missing,
        // the temporaries it marked cleared (a half-written one would block this save for good).
        // Whatever else bears their names is the user's: kept, and the save refused.
        Ret cleared = FolderScoreReplacer::clearLeftovers(targetContainerPath, targetMainFileName);
        if (!cleared.success()) {
            return cleared.code() == int(io::Err::FileAlreadyExists) ? cleared : npsNotSaved(cleared, targetMainFilePath);
        }
        if (!TvxSystem::run("make score folder", [&] { return npsMakeFolders(targetContainerPath); })) {
            const int error = errno;
            LOGE() << "Couldn't create container directory: " << targetContainerPath << ": " << std::strerror(error);
            return npsNotSaved(npsSystemRet(io::Err::MakingPathError, error), targetMainFilePath);
        }
        // Marked as this program's as it is made, so that only it is ever cleared away.
        Ret made = FolderScoreReplacer::makeTemporary(targetContainerPath);
        if (!made.success()) {
            return made.code() == int(io::Err::FileAlreadyExists) ? made : npsNotSaved(made, targetMainFilePath);
        }
    }

    ON_ASSERT_FAILED(ioMode != TvxIoMode::Unknown) {
        return Ret(Ret::InternalError);
    }

    if (ioMode != TvxIoMode::Dir) {
        npsDropLinkAt(savingPath);
        Ret made = npsMakeTemporaryFile(targetContainerPath, savingPath);
        if (!made.success()) {
            return made.code() == int(io::Err::FileAlreadyExists) ? made : npsNotSaved(made, targetMainFilePath);
        }
    }

    // Permissions of the file being replaced: a save keeps them.
    const std::optional<mode_t> oldPermissions = npsPermissionsOf(targetMainFilePath);

    TvxWriter::Params params;
    params.filePath = savingPath;
    params.mainFileName = targetMainFileName;
    params.mode = ioMode;

    std::unique_ptr<io::IODevice> device;
    io::Buffer* buffer = nullptr;
    if (ioMode == TvxIoMode::Zip && !isAutosave && globalConfiguration.get() && globalConfiguration.get()->devModeEnabled()
        && savingPath.toStdString().find(kNpsAllZerosMark) != std::string::npos) {
        device = std::make_unique<io::AllZerosFileCorruptor>(savingPath);
    } else if (ioMode != TvxIoMode::Dir) {
        auto memory = std::make_unique<io::Buffer>();
        buffer = memory.get();
        device = std::move(memory);
    }
    params.device = device.get();

    // A temporary that did not become the score goes: a failed save leaves only the old file.
    // It is this save's own (made exclusively, a folder marked as it was made): it is removed
    // where it lies, without following links.
    const auto dropTemporary = [&]() {
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(savingPath.toStdString(), ec);
        if (ec) {
            LOGW() << "failed to remove " << savingPath << ": " << ec.message();
        }
    };

    {
        TvxWriter tvxWriter(params);
        Ret ret = writeProject(tvxWriter, createThumbnail, writeContext);
        tvxWriter.close();

        if (!ret.success()) {
            LOGE() << "failed write project to buffer: " << ret.toString();
            dropTemporary();
            // A container the system would not let the save open gives the system's reason.
            return tvxWriter.hasError() && !ret.text().empty() ? npsNotSaved(ret, targetMainFilePath) : ret;
        }
        if (tvxWriter.hasError()) {
            LOGE() << "TvxWriter has error after writing project";
            const Ret error = tvxWriter.error();
            dropTemporary();
            return error.text().empty() ? Ret(Ret::UnknownError) : npsNotSaved(Ret(int(Ret::UnknownError), error.text()),
                                                                                targetMainFilePath);
        }
    }

    if (buffer) {
        const orva::ByteArray& bytes = buffer->data();
        if (const int error = TvxSystem::writeFile("write temporary file", savingPath.toStdString(), bytes.constData(),
                                                   bytes.size())) {
            LOGE() << "Failed to write project file: " << std::strerror(error);
            dropTemporary();
            return npsNotSaved(npsSystemRet(io::Err::FileWriteError, error), targetMainFilePath);
        }
    }
    device.reset();

    if (generateBackup) {
        makeBackup(targetContainerPath);
    }

    if (ioMode == TvxIoMode::Dir) {
        // The whole folder is swapped in one step, the old one's own files carried over.
        if (oldPermissions) {
            npsSetPermissions(savingPath.appendingComponent(targetMainFileName), *oldPermissions);
        }
        Ret ret = FolderScoreReplacer::replace(targetContainerPath, targetMainFileName);
        if (!ret.success()) {
            return npsNotSaved(ret, targetMainFilePath);
        }
    } else {
        // The new file is read back beside the old one and only then renamed over it, in one
        // step: the user's file is never missing, nor replaced by one that does not read back.
        if (!isAutosave) {
            Ret ret = checkSavedFileForCorruption(ioMode, savingPath, io::path_t(targetMainFileName));
            if (!ret.success()) {
                dropTemporary();
                return ret;
            }
        }
        Ret ret = npsRenameOver(savingPath, targetContainerPath);
        if (!ret.success()) {
            dropTemporary();
            return npsNotSaved(ret, targetMainFilePath);
        }
    }

    if (oldPermissions) {
        npsSetPermissions(targetMainFilePath, *oldPermissions);
    }

    LOGI() << "success save file: " << targetContainerPath;
    return Ret(Ret::Ok);
}

Ret NotationProject::makeBackup(const io::path_t& filePath)
{
    PROFILE_FUNCTION();

    if (io::suffix(filePath) != kTessivaFileSuffix) {
        LOGW() << "backup allowed only for TVXZ, currently: " << filePath;
        return Ret(Ret::Ok);
    }

    const auto& fs = fileSystem.get();
    if (!fs->exists(filePath).success()) {
        LOGI() << "Backup won't be created, file does not exist: " << filePath;
        return Ret(Ret::Ok);
    }

    const io::path_t backupFilePath = projectConfiguration.get()->projectBackupPath(filePath);
    const io::path_t backupDir = io::absoluteDirpath(backupFilePath);
    if (!npsMakeFolders(backupDir)) {
        const int failure = errno;
        LOGE() << "failed to create backup directory: " << backupDir << ": " << std::strerror(failure);
        return npsSystemRet(io::Err::MakingPathError, failure);
    }

    fs->setAttribute(backupDir, io::IFileSystem::Attribute::Hidden);

    // Written beside the backup and renamed over it, so that a copy that fails keeps the older
    // backup; by the paths' bytes, as every file of the save.
    orva::ByteArray data;
    Ret ret = fs->readFile(filePath, data);
    const io::path_t newBackup = backupFilePath + ".new";
    int error = 0;
    if (ret.success()) {
        error = TvxSystem::writeFile("write backup", newBackup.toStdString(), data.constData(), data.size());
        if (error == 0 && std::rename(newBackup.c_str(), backupFilePath.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            ::unlink(newBackup.c_str());
            ret = npsSystemRet(io::Err::FileCopyError, error);
        }
    }
    if (!ret.success()) {
        LOGE() << "failed to copy: " << filePath << " to: " << backupFilePath << ": " << ret.text();
        return ret;
    }

    fs->setAttribute(backupFilePath, io::IFileSystem::Attribute::Hidden);
    return Ret(Ret::Ok);
}

Ret NotationProject::checkSavedFileForCorruption(TvxIoMode ioMode, const io::path_t& path, const io::path_t& scoreFileName)
{
    PROFILE_FUNCTION();

    if (ioMode != TvxIoMode::Zip) {
        return Ret(Ret::Ok);
    }

    TvxReader::Params params;
    params.filePath = path;
    params.mainFileName = orva::String::fromStdString(scoreFileName.toStdString());
    params.mode = TvxIoMode::Zip;

    TvxReader reader(params);
    Ret ret = reader.open();
    if (!ret.success()) {
        const QString text = orva::qtrc("project/save", "File “%1” could not be opened for validation. %2")
                             .arg(path.toQString(), QString::fromStdString(ret.toString()));
        return Ret(kNpsErrCorruptedAfterSave, text.toStdString());
    }

    const orva::ByteArray scoreData = reader.readScoreFile();
    reader.close();
    if (scoreData.empty()) {
        const QString text = orva::qtrc("project/save", "“%1” is corrupted or damaged.").arg(path.toQString());
        return Ret(kNpsErrCorruptedAfterSave, text.toStdString());
    }
    return Ret(Ret::Ok);
}

// ---------------------------------------------------------------------------------------
// Container content and partial saves

Ret NotationProject::writeProject(TvxWriter& tvxWriter, bool createThumbnail, const write::WriteContext* writeContext)
{
    PROFILE_FUNCTION();

    Ret ret = tvxWriter.open();
    if (!ret.success()) {
        LOGE() << "failed open writer: " << ret.toString();
        return ret;
    }

    ON_ASSERT_FAILED(m_engravingProject && m_masterNotation) {
        return npsUnknownError();
    }

    if (!m_engravingProject->writeTvxz(tvxWriter, createThumbnail, writeContext)) {
        LOGE() << "failed write engraving project to tvxz: " << npsUnknownError().toString();
        return npsUnknownError();
    }

    const notation::INotationPtr main = m_masterNotation->notation();
    if (m_projectAudioSettings) {
        ret = m_projectAudioSettings->write(tvxWriter, main ? main->soloMuteState() : nullptr);
        if (!ret.success()) {
            LOGE() << "failed write project audio settings, err: " << ret.toString();
            return ret;
        }
    }

    if (main && main->viewState()) {
        main->viewState()->write(tvxWriter);
    }

    // A write of a range leaves the part scores out, and with them their settings.
    if (!writeContext || !writeContext->isPartialWrite()) {
        for (const notation::IExcerptNotationPtr& excerpt : m_masterNotation->excerpts()) {
            const notation::INotationPtr notation = excerpt ? excerpt->notation() : nullptr;
            if (!notation) {
                continue;
            }
            const io::path_t prefix = io::path_t("Excerpts/") + io::path_t(excerpt->fileName()) + "/";
            if (notation->viewState()) {
                notation->viewState()->write(tvxWriter, prefix);
            }
            if (notation->soloMuteState()) {
                io::Buffer buffer;
                buffer.open(io::IODevice::WriteOnly);
                notation->soloMuteState()->write(&buffer);
                tvxWriter.writeAudioSettingsJsonFile(buffer.data(), prefix);
            }
        }
    }

    return Ret(Ret::Ok);
}

Ret NotationProject::writeToDevice(QIODevice* device)
{
    PROFILE_FUNCTION();

    if (m_path.empty()) {
        ON_ASSERT_FAILED(!m_path.empty()) {}
        return npsUnknownError();
    }
    ON_ASSERT_FAILED(device) {
        return npsUnknownError();
    }

    io::Buffer buffer;
    TvxWriter::Params params;
    params.device = &buffer;
    params.filePath = m_path;
    params.mode = TvxIoMode::Zip;

    // writeProject opens the writer: the container is opened once.
    TvxWriter tvxWriter(params);
    Ret ret = writeProject(tvxWriter, false, nullptr);
    tvxWriter.close();

    if (ret.success()) {
        if (tvxWriter.hasError()) {
            LOGE() << "TVXZ writer has error";
            return Ret(Ret::UnknownError);
        }
        const orva::ByteArray& bytes = buffer.data();
        const qint64 written = device->write(reinterpret_cast<const char*>(bytes.constData()), qint64(bytes.size()));
        if (written != qint64(bytes.size())) {
            LOGE() << "Error writing to device";
            return Ret(Ret::UnknownError);
        }
    }
    return ret;
}

Ret NotationProject::exportProject(const io::path_t& path, const std::string& suffix)
{
    PROFILE_FUNCTION();

    // The writer is looked up before the file is touched: an unknown format leaves it as it was.
    const auto& writers = notationWritersRegister.get();
    const INotationWriterPtr writer = writers ? writers->writer(suffix) : nullptr;
    if (!writer) {
        LOGE() << "Unknown export format: " << suffix;
        return Ret(Ret::UnknownError);
    }

    io::File file(path);
    if (!file.open(io::IODevice::WriteOnly)) {
        return Ret(int(io::Err::FileWriteError), orva::trc("system", "An error occurred when writing to the file"));
    }
    Ret ret = writer->write(m_masterNotation ? m_masterNotation->notation() : nullptr, file);
    file.close();
    return ret;
}

Ret NotationProject::saveSelectionOnScore(const io::path_t& path)
{
    PROFILE_FUNCTION();

    MasterScore* score = m_masterNotation ? m_masterNotation->masterScore() : nullptr;
    ON_ASSERT_FAILED(score) {
        return npsUnknownError();
    }

    const Selection& selection = score->selection();
    // A range without a start segment is as empty as one without staves: there is nothing
    // to find the first measure from.
    if (selection.staffStart() == selection.staffEnd() || !selection.startSegment()) {
        LOGE() << "failed save, empty selection";
        return Ret(kNpsErrEmptySelection, orva::trc("notation", "The selection is empty"));
    }

    write::WriteRange range;
    Measure* first = selection.startSegment()->measure();
    if (first && first->isMMRest()) {
        first = first->mmRestFirst();
    }
    range.startMeasure = first;
    range.endMeasure = selection.endSegment() && selection.endSegment()->measure()
                       ? selection.endSegment()->measure()->next() : nullptr;
    range.startStaff = selection.staffStart();
    range.endStaff = selection.staffEnd();

    // A file of its own, not clipboard data: it keeps its voices, ids and measure-relative
    // positions, so that it reads back with its music.
    write::WriteContext ctx(score);
    ctx.setRangeWrite(true);
    ctx.setWriteRange(range);
    ctx.setSelectionFilter(score->selectionFilter());

    return writeProject(path, &ctx);
}

Ret NotationProject::savePage(const io::path_t& path, int pageNum)
{
    PROFILE_FUNCTION();

    MasterScore* score = m_masterNotation ? m_masterNotation->masterScore() : nullptr;
    ON_ASSERT_FAILED(score) {
        return npsUnknownError();
    }

    // A negative number names no page.
    if (pageNum < 0 || size_t(pageNum) >= score->npages()) {
        ON_ASSERT_FAILED(pageNum >= 0 && size_t(pageNum) < score->npages()) {}
        return npsUnknownError();
    }

    const Page* page = score->pages().at(size_t(pageNum));
    if (!page || page->systems().empty()) {
        return npsUnknownError();
    }

    const Measure* firstMeasure = page->systems().front()->firstMeasure();
    const Measure* lastMeasure = page->systems().back()->lastMeasure();
    if (!firstMeasure || !lastMeasure) {
        return npsUnknownError();
    }

    write::WriteRange range;
    range.startMeasure = const_cast<Measure*>(firstMeasure);
    range.endMeasure = lastMeasure->next();
    range.startStaff = 0;
    range.endStaff = score->nstaves();

    write::WriteContext ctx(score);
    ctx.setRangeWrite(true);
    ctx.setWriteRange(range);

    Ret ret = writeProject(path, &ctx);
    if (ret.success()) {
        m_saveComplited.send(path, SaveMode::SavePage);
    }
    return ret;
}

Ret NotationProject::writeProject(const io::path_t& path, const write::WriteContext* writeContext)
{
    // A partial save never overwrites the project's own file.
    if (path == m_path) {
        ON_ASSERT_FAILED(path != m_path) {}
        return npsUnknownError();
    }

    const TvxIoMode ioMode = tvxIoModeBySuffix(io::suffix(path));
    if (ioMode == TvxIoMode::Unknown) {
        return Ret(Ret::InternalError);
    }
    return doSave(path, ioMode, false, true, false, writeContext);
}
