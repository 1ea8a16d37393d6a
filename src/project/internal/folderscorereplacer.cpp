#include "folderscorereplacer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "global/io/ioretcodes.h"
#include "global/log.h"
#include "global/serialization/xmlstreamreader.h"
#include "global/translation.h"
#include "global/types/bytearray.h"

#include "engraving/infrastructure/tvxsystem.h"
#include "engraving/infrastructure/tvxtypes.h"

using namespace tes::project;
using orva::Ret;
using tes::engraving::TvxSystem;
namespace io = orva::io;
namespace fsys = std::filesystem;

namespace {
std::mutex s_fsrHooksMutex;
FolderScoreReplacer::TestHooks s_fsrHooks;

FolderScoreReplacer::TestHooks fsrHooks()
{
    std::lock_guard lock(s_fsrHooksMutex);
    return s_fsrHooks;
}

void fsrStep(const FolderScoreReplacer::TestHooks& hooks, const char* step)
{
    if (hooks.onStep) {
        hooks.onStep(step);
    }
}

//! The type of what is at the path itself (a link is a link); 0 when nothing is there.
mode_t fsrTypeAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

//! The names in a folder, hidden ones included; 0, or the system's error number when it cannot
//! be read.
int fsrNamesIn(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        const int error = errno;
        LOGE() << "failed to read the folder " << folder << ": " << std::strerror(error);
        return error;
    }
    int error = 0;
    while (true) {
        // The end of the listing leaves errno as it was; a failure sets it.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            error = errno;
            break;
        }
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    if (error != 0) {
        LOGE() << "failed to read the folder " << folder << ": " << std::strerror(error);
    }
    return error;
}

//! Removes what is at the path, a folder with its content; links are removed, not followed.
//! 0, or the system's error number.
int fsrRemove(const std::string& path)
{
    std::error_code ec;
    fsys::remove_all(path, ec);
    if (ec) {
        LOGE() << "failed to remove " << path << ": " << ec.message();
        return ec.value();
    }
    return 0;
}

// A refused step of the save: the system's reason, for the save to name the score with.
Ret fsrFailed(orva::io::Err code, int error)
{
    return Ret(int(code), std::strerror(error));
}

// The mark a save puts into each folder it makes or sets aside beside the score: only a folder
// holding it is this program's to remove.
std::string fsrMarkPath(const std::string& folder)
{
    return folder + "/" + tes::engraving::kTessivaDirSaveMark;
}

bool fsrIsMarked(const std::string& folder)
{
    return fsrTypeAt(folder) == S_IFDIR && fsrTypeAt(fsrMarkPath(folder)) == S_IFREG;
}

//! Puts the mark into the folder (made anew, never through a link); true when it is there.
//! Otherwise the system's error is left in `error` where one is given.
bool fsrMark(const std::string& folder, const char* step, int* error = nullptr)
{
    static const char text[] = "Made by a save of this folder score; the next save removes it.\n";
    const std::string mark = fsrMarkPath(folder);
    int fd = -1;
    if (!TvxSystem::run(step, [&] {
        fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        return fd >= 0;
    })) {
        const int openError = errno;
        if (openError == EEXIST && fsrTypeAt(mark) == S_IFREG) {
            return true;   // a stopped save's mark, still there
        }
        LOGE() << "failed to mark " << folder << ": " << std::strerror(openError);
        if (error) {
            *error = openError;
        }
        return false;
    }
    const ssize_t written = ::write(fd, text, sizeof(text) - 1);
    // A short write leaves no error of its own: the disk had no room for the rest.
    int failure = written < 0 ? errno : written != ssize_t(sizeof(text) - 1) ? ENOSPC : 0;
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure != 0) {
        LOGE() << "failed to mark " << folder << ": " << std::strerror(failure);
        ::unlink(mark.c_str());
        if (error) {
            *error = failure;
        }
        return false;
    }
    return true;
}

//! Takes the mark out of a folder that became (or went back to being) the score folder.
void fsrUnmark(const std::string& folder)
{
    const std::string mark = fsrMarkPath(folder);
    if (fsrTypeAt(mark) == S_IFREG && ::unlink(mark.c_str()) != 0) {
        LOGW() << "failed to remove " << mark << ": " << std::strerror(errno);
    }
}

// Something at a temporary's name that no save of this program made: it is kept and the save
// refused, with the path and what to do.
Ret fsrInTheWay(const std::string& path)
{
    LOGE() << "not made by a save, kept: " << path;
    const QString text = orva::qtrc("project/save", "“%1” is in the way of the save. It was not made by a save of "
                                                    "this score, so it is kept: move or rename it, then save again.")
                         .arg(QString::fromStdString(path));
    return Ret(int(io::Err::FileAlreadyExists), text.toStdString());
}

Ret fsrMoveError(const std::string& from, const std::string& to)
{
    const int error = errno;
    LOGE() << "failed to rename " << from << " to " << to << ": " << std::strerror(error);
    return fsrFailed(io::Err::FileMoveError, error);
}

//! The first path components of the entries an old container's manifest lists. The manifest
//! is read only as a regular file of the folder itself, and only while it is of a sane size.
std::set<std::string> fsrManifestNames(const std::string& folder)
{
    constexpr off_t kFsrMaxManifestBytes = off_t(16) << 20;
    std::set<std::string> names;
    const std::string meta = folder + "/META-INF";
    if (fsrTypeAt(meta) != S_IFDIR) {
        return names;
    }
    // Looked at where it lies, never followed: a link or a pipe there is no manifest.
    const std::string manifest = meta + "/container.xml";
    struct stat st {};
    if (::lstat(manifest.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kFsrMaxManifestBytes) {
        return names;
    }
    std::ifstream in(manifest, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const orva::ByteArray data(text.data(), text.size());

    orva::XmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != orva::XmlStreamReader::StartElement || xml.name() != "rootfile") {
            continue;
        }
        const std::string entry = xml.attribute("full-path").toStdString();
        const std::string first = entry.substr(0, entry.find('/'));
        if (!first.empty() && first != "." && first != "..") {
            names.insert(first);
        }
    }
    return names;
}

//! Puts a copy of what is at `from` at `to`, without following links: a file as a second link to
//! the same file where the file system allows it (no data is copied, and a kill at any moment
//! leaves the file under its old name), else as a copy; a folder with its content; a link as a
//! link to the same place; a pipe as a new pipe. 0, or the system's error number.
int fsrCarry(const std::string& from, const std::string& to)
{
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) {
        const int error = errno;
        LOGE() << "failed to read " << from << ": " << std::strerror(error);
        return error;
    }
    const mode_t perms = st.st_mode & 07777;
    switch (st.st_mode & S_IFMT) {
    case S_IFREG: {
        if (::link(from.c_str(), to.c_str()) == 0) {
            return 0;
        }
        std::error_code ec;
        fsys::copy_file(from, to, fsys::copy_options::none, ec);
        if (ec) {
            LOGE() << "failed to copy " << from << " to " << to << ": " << ec.message();
            return ec.value();
        }
        ::chmod(to.c_str(), perms);
        return 0;
    }
    case S_IFDIR: {
        if (::mkdir(to.c_str(), perms | S_IRWXU) != 0) {
            const int error = errno;
            LOGE() << "failed to make " << to << ": " << std::strerror(error);
            return error;
        }
        std::vector<std::string> names;
        if (const int error = fsrNamesIn(from, names)) {
            return error;
        }
        for (const std::string& name : names) {
            if (const int error = fsrCarry(from + "/" + name, to + "/" + name)) {
                return error;
            }
        }
        ::chmod(to.c_str(), perms);
        return 0;
    }
    case S_IFLNK: {
        std::error_code ec;
        const fsys::path target = fsys::read_symlink(from, ec);
        if (ec || ::symlink(target.c_str(), to.c_str()) != 0) {
            const int error = ec ? ec.value() : errno;
            LOGE() << "failed to copy the link " << from << " to " << to << ": " << std::strerror(error);
            return error;
        }
        return 0;
    }
    case S_IFIFO:
        if (::mkfifo(to.c_str(), perms) != 0) {
            const int error = errno;
            LOGE() << "failed to make the pipe " << to << ": " << std::strerror(error);
            return error;
        }
        return 0;
    default:
        LOGW() << "not kept in the saved score folder (a socket or device): " << from;
        return 0;
    }
}

//! Whether a top-level name of an old score folder is the container's (the writer's names, what
//! its manifest lists, a save's mark) rather than the user's.
bool fsrIsOwnedByContainer(const std::string& name, const std::string& mainName, const std::set<std::string>& manifest)
{
    return FolderScoreReplacer::isContainerName(name, mainName) || manifest.count(name) > 0
           || name == tes::engraving::kTessivaDirSaveMark;
}

//! Whether the two paths are the same file: two links to one, or links that say the same.
bool fsrSameEntry(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0 || (sa.st_mode & S_IFMT) != (sb.st_mode & S_IFMT)) {
        return false;
    }
    if (S_ISLNK(sa.st_mode)) {
        std::error_code ec;
        return fsys::read_symlink(a, ec) == fsys::read_symlink(b, ec) && !ec;
    }
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

//! Brings into `to` what the user (or another program) put into `from` after the save carried
//! its own files over: a name `to` lacks, and a file that is no longer the one carried (written
//! anew under its name). Folders are gone through on both sides. What the save itself copied is
//! replaced; nothing else is. At the top level the container's entries stay as the save wrote
//! them (`manifest` given there). 0, or the system's error number of the first move refused; an
//! entry not moved stays in `from`.
int fsrMoveLateEntries(const std::string& from, const std::string& to, const std::string& mainName,
                       const std::set<std::string>* manifest)
{
    std::vector<std::string> names;
    if (const int error = fsrNamesIn(from, names)) {
        return error;
    }
    int failure = 0;
    for (const std::string& name : names) {
        if (manifest && fsrIsOwnedByContainer(name, mainName, *manifest)) {
            continue;
        }
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        const mode_t there = fsrTypeAt(target);
        const mode_t here = fsrTypeAt(source);
        if (there == S_IFDIR && here == S_IFDIR) {
            const int error = fsrMoveLateEntries(source, target, mainName, nullptr);
            failure = failure ? failure : error;
            continue;
        }
        if (there != 0 && fsrSameEntry(source, target)) {
            continue;
        }
        // What is at the target is the save's copy of what the user has since replaced.
        const bool moved = TvxSystem::run("carry late files", [&] {
            if (there == S_IFDIR) {
                if (const int error = fsrRemove(target)) {
                    errno = error;
                    return false;
                }
            }
            return std::rename(source.c_str(), target.c_str()) == 0;
        });
        if (!moved) {
            const int error = errno;
            LOGE() << "failed to move " << source << " into the saved score folder: " << std::strerror(error);
            failure = failure ? failure : error;
            continue;
        }
        LOGI() << "written during the save, moved into the saved score folder: " << target;
    }
    return failure;
}

void fsrDropOld(const std::string& old, const std::string& folder, const std::string& mainName,
                const std::set<std::string>& owned)
{
    // The new score is in. What was written into the score folder after its own files were
    // carried over is in the old one: it joins the new, and the old folder goes only when
    // nothing of it is left behind.
    if (fsrMoveLateEntries(old, folder, mainName, &owned) != 0) {
        LOGW() << "the old score folder stays at " << old << ": files written into the score folder during the save "
               << "could not be moved into it";
        return;
    }
    if (fsrRemove(old) != 0) {
        LOGW() << "the old score folder stays at " << old;
    }
}
}

void FolderScoreReplacer::setTestHooks(TestHooks hooks)
{
    std::lock_guard lock(s_fsrHooksMutex);
    s_fsrHooks = std::move(hooks);
}

io::path_t FolderScoreReplacer::savingPath(const io::path_t& folder)
{
    return folder + "_saving";
}

io::path_t FolderScoreReplacer::replacedPath(const io::path_t& folder)
{
    return folder + "_replaced";
}

bool FolderScoreReplacer::isContainerName(const std::string& name, const std::string& mainFileName)
{
    // The names a container writes at its top level (the writer's entries and folders).
    static const std::set<std::string> containerNames = {
        "META-INF", "Excerpts", "Pictures", "Thumbnails", "score_style.ksy", "chordlist.xml", "audio.ogg",
        "audiosettings.json", "viewsettings.json", "automation.json",
    };
    return name == mainFileName || containerNames.count(name) > 0;
}

bool FolderScoreReplacer::recover(const io::path_t& folder, const orva::String& mainFileName)
{
    const std::string target = folder.toStdString();
    const std::string replaced = replacedPath(folder).toStdString();
    if (fsrTypeAt(replaced) != S_IFDIR) {
        return false;
    }
    // Only a folder a save set aside goes back: one it marked, or (from a version that did not
    // mark) one that holds the score file. Any other folder of that name is the user's.
    const bool holdsScore = fsrTypeAt(replaced + "/" + mainFileName.toStdString()) == S_IFREG;
    if (!holdsScore && !fsrIsMarked(replaced)) {
        return false;
    }
    const mode_t targetType = fsrTypeAt(target);
    if (targetType == 0) {
        // Stopped between the two renames: the old score goes back under its name.
        if (std::rename(replaced.c_str(), target.c_str()) != 0) {
            fsrMoveError(replaced, target);
            return false;
        }
        fsrUnmark(target);
        LOGW() << "a stopped save left the score folder aside, put back: " << target;
        return true;
    }
    if (!holdsScore || targetType != S_IFDIR || fsrTypeAt(target + "/" + mainFileName.toStdString()) == S_IFREG) {
        return false;
    }
    // A save of an earlier version moved the old entries aside one by one and stopped before the
    // new score was in: the old entries go back over what had come in.
    std::vector<std::string> names;
    if (fsrNamesIn(replaced, names) != 0) {
        return false;
    }
    for (const std::string& name : names) {
        const std::string from = replaced + "/" + name;
        const std::string to = target + "/" + name;
        if (fsrTypeAt(to) != 0 && fsrRemove(to) != 0) {
            return false;
        }
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            fsrMoveError(from, to);
            return false;
        }
    }
    fsrUnmark(target);
    if (::rmdir(replaced.c_str()) != 0) {
        LOGW() << "failed to remove the emptied " << replaced << ": " << std::strerror(errno);
    }
    LOGW() << "a stopped save left the score's entries aside, put back: " << target;
    return true;
}

Ret FolderScoreReplacer::clearLeftovers(const io::path_t& folder, const orva::String& mainFileName)
{
    recover(folder, mainFileName);
    const std::string target = folder.toStdString();
    for (const io::path_t& leftover : { savingPath(folder), replacedPath(folder) }) {
        const std::string path = leftover.toStdString();
        const mode_t type = fsrTypeAt(path);
        if (type == 0) {
            continue;
        }
        if (type == S_IFDIR && !fsrIsMarked(path)) {
            // Empty, it may be a save's that stopped before marking it, and nothing is lost;
            // otherwise it is not this program's.
            if (::rmdir(path.c_str()) == 0) {
                continue;
            }
            return fsrInTheWay(path);
        }
        if (type != S_IFDIR && type != S_IFLNK) {
            return fsrInTheWay(path);
        }
        // A marked folder, or a link, which goes as a link and is never followed. What the user
        // wrote into the score folder while the stopped save ran went with the old folder: it
        // comes back first, and the folder stays while anything of it could not.
        if (type == S_IFDIR && fsrTypeAt(target) == S_IFDIR) {
            const std::set<std::string> manifest = fsrManifestNames(path);
            if (const int error = fsrMoveLateEntries(path, target, mainFileName.toStdString(), &manifest)) {
                return fsrFailed(io::Err::FileMoveError, error);
            }
        }
        LOGI() << "removing what a stopped save left: " << path;
        int error = 0;
        if (!TvxSystem::run("clear leftovers", [&] { error = fsrRemove(path); errno = error; return error == 0; })) {
            return fsrFailed(io::Err::FileRemoveError, errno);
        }
    }
    return Ret(Ret::Ok);
}

Ret FolderScoreReplacer::makeTemporary(const io::path_t& folder)
{
    const std::string saving = savingPath(folder).toStdString();
    // A failure carries the system's own reason (a full disk says so), for the save to name.
    if (!TvxSystem::run("make temporary folder", [&] { return ::mkdir(saving.c_str(), 0777) == 0; })) {
        const int error = errno;
        if (error == EEXIST) {
            return fsrInTheWay(saving);
        }
        LOGE() << "failed to make " << saving << ": " << std::strerror(error);
        return fsrFailed(io::Err::MakingPathError, error);
    }
    int error = 0;
    if (!fsrMark(saving, "mark temporary folder", &error)) {
        ::rmdir(saving.c_str());
        return fsrFailed(io::Err::FileWriteError, error);
    }
    return Ret(Ret::Ok);
}

Ret FolderScoreReplacer::replace(const io::path_t& folder, const orva::String& mainFileName)
{
    const TestHooks hooks = fsrHooks();
    const std::string target = folder.toStdString();
    const std::string saving = savingPath(folder).toStdString();
    const std::string replaced = replacedPath(folder).toStdString();
    const std::string mainName = mainFileName.toStdString();
    fsrStep(hooks, "new folder written");

    // A failure before the new folder is in leaves the old one as it was and takes the new one
    // away; each gives the system's reason.
    const auto fail = [&](io::Err code, int error) {
        fsrRemove(saving);
        fsrUnmark(target);
        return fsrFailed(code, error);
    };

    // The old folder's own files join the new one; its container entries do not (entries the
    // new score no longer has, such as the parts of a score whose parts were removed, go).
    struct stat targetStat {};
    const bool hasOld = ::lstat(target.c_str(), &targetStat) == 0 && S_ISDIR(targetStat.st_mode);
    std::set<std::string> owned;
    if (hasOld) {
        // A folder that cannot be listed cannot be carried over: the save fails, the old folder
        // stays as it is.
        std::vector<std::string> written;
        std::vector<std::string> own;
        int error = fsrNamesIn(saving, written);
        if (error == 0) {
            error = fsrNamesIn(target, own);
        }
        if (error != 0) {
            return fail(io::Err::FileReadError, error);
        }
        owned = fsrManifestNames(target);
        owned.insert(written.begin(), written.end());
        for (const std::string& name : own) {
            if (fsrIsOwnedByContainer(name, mainName, owned)) {
                continue;
            }
            if (!TvxSystem::run("carry own files", [&] {
                errno = fsrCarry(target + "/" + name, saving + "/" + name);
                return errno == 0;
            })) {
                return fail(io::Err::FileCopyError, errno);
            }
        }
        ::chmod(saving.c_str(), targetStat.st_mode & 07777);
        fsrStep(hooks, "own files carried over");

        // Marked before it moves, the old folder is known as this program's wherever a kill
        // leaves it; the new one loses the mark it was written with once it is in place.
        if (!fsrMark(target, "mark old folder", &error)) {
            return fail(io::Err::FileWriteError, error);
        }
        fsrStep(hooks, "old folder marked");

        if (!hooks.withoutExchange) {
            if (TvxSystem::run("exchange folders", [&] {
                return ::renameat2(AT_FDCWD, saving.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
            })) {
                fsrStep(hooks, "folders exchanged");
                fsrUnmark(target);
                fsrDropOld(saving, target, mainName, owned);
                fsrStep(hooks, "old folder removed");
                return Ret(Ret::Ok);
            }
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
                const int moveError = errno;
                fsrMoveError(saving, target);
                return fail(io::Err::FileMoveError, moveError);
            }
        }

        // No exchange on this file system: two renames, with a moment between them that
        // recover() covers.
        if (!TvxSystem::run("move old folder aside", [&] { return std::rename(target.c_str(), replaced.c_str()) == 0; })) {
            const int moveError = errno;
            fsrMoveError(target, replaced);
            return fail(io::Err::FileMoveError, moveError);
        }
        fsrStep(hooks, "old folder moved aside");
    }

    if (!TvxSystem::run("move new folder in", [&] { return std::rename(saving.c_str(), target.c_str()) == 0; })) {
        const int moveError = errno;
        fsrMoveError(saving, target);
        if (hasOld) {
            if (std::rename(replaced.c_str(), target.c_str()) != 0) {
                fsrMoveError(replaced, target);
            } else {
                fsrUnmark(target);
            }
        }
        fsrRemove(saving);
        return fsrFailed(io::Err::FileMoveError, moveError);
    }
    fsrStep(hooks, "new folder moved in");
    fsrUnmark(target);
    if (hasOld) {
        fsrDropOld(replaced, target, mainName, owned);
    }
    fsrStep(hooks, "old folder removed");
    return Ret(Ret::Ok);
}
