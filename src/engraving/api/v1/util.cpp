/*
 * Provides the file and process helpers that scripts use. Every write and remove goes through
 * isPathAllowed. That check turns the target, even a file that does not exist yet, into a
 * canonical path and accepts it only under the user data, temp, project, template or style
 * directories. FileIO works on its m_source, which is either a plain path or a local file URL.
 * Writes open the file without truncating it, check the opened file's canonical path again, and
 * only then cut it to zero length. TsProcess passes its calls through to QProcess in read-write
 * mode.
 */
#include "util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include "global/iglobalconfiguration.h"
#include "global/log.h"
#include "global/modularity/ioc.h"
#include "global/modularity/modulesioc.h"

#include "notation/inotationconfiguration.h"
#include "project/iprojectconfiguration.h"

namespace tes::engraving::apiv1 {
namespace {
// The message is emitted as the FileIO error whenever a write or remove is refused.
const QString kWriteBlocked = QStringLiteral("File write blocked: path is outside allowed directories");

// The canonical form of a path whose file may not exist yet: the deepest existing ancestor
// made canonical, the rest appended. Empty when a ".." remains in the part appended.
QString canonicalTarget(const QString& path, int links = 0)
{
    const QFileInfo info(path);
    // A link whose target is missing has no canonical form: follow it by hand.
    if (info.isSymLink()) {
        // A chain of more than 8 links gives an empty result, which isPathAllowed treats as
        // refused. This also stops a loop of links from recursing forever.
        return links < 8 ? canonicalTarget(info.symLinkTarget(), links + 1) : QString();
    }
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    // Climbs from the full path to its deepest existing ancestor and collects the missing parts in
    // order. For "/a/b/new/f.txt" where only /a/b exists, the result is existing "/a/b" and rest
    // ["new", "f.txt"].
    QString existing = QDir::cleanPath(info.absoluteFilePath());
    QStringList rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        // A missing path with no slash left has no existing ancestor to anchor it, so it is
        // refused.
        if (slash < 0) {
            return QString();
        }
        rest.prepend(existing.mid(slash + 1));
        // At the root, "/" is kept rather than the empty string, which would end the loop without
        // an anchor.
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    // cleanPath has already folded every ".." it could. Any that remains cannot be resolved
    // against directories that do not exist, so the whole path is refused.
    if (rest.contains(QStringLiteral(".."))) {
        return QString();
    }
    QString base = QFileInfo(existing).canonicalFilePath();
    if (base.isEmpty()) {
        return QString();
    }
    for (const QString& part : rest) {
        // A slash is added only when the base lacks one, so that a root base "/" does not produce
        // "//".
        base += (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    }
    return base;
}

// Collects the candidate directories and skips empty ones. The project and notation configurations
// are optional: when either does not resolve, its directories are simply left out.
QStringList allowedDirectories(const std::shared_ptr<orva::IGlobalConfiguration>& global)
{
    QStringList dirs;
    auto add = [&dirs](const QString& dir) {
        if (!dir.isEmpty()) {
            dirs << dir;
        }
    };
    add(global->userDataPath().toQString());
    add(QDir::tempPath());
    auto* ioc = ivra::modularity::globalIoc();
    if (auto project = ioc->resolve<project::IProjectConfiguration>("engraving", "isPathAllowed")) {
        add(project->userProjectsPath().toQString());
        add(project->userTemplatesPath().toQString());
    }
    if (auto notation = ioc->resolve<notation::INotationConfiguration>("engraving", "isPathAllowed")) {
        add(notation->userStylesPath().toQString());
    }
    return dirs;
}

// Accepts the directory itself or anything under it. The trailing slash keeps "/tmp2/x" from
// passing as under "/tmp". The comparison is case-sensitive.
bool isBelow(const QString& target, const QString& dir)
{
    if (target == dir) {
        return true;
    }
    const QString prefix = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    return target.startsWith(prefix, Qt::CaseSensitive);
}
}

bool isPathAllowed(const QString& path)
{
    // Without the global configuration there is no user data path to compare against, so every
    // path is refused.
    auto global = ivra::modularity::globalIoc()->resolve<orva::IGlobalConfiguration>("engraving", "isPathAllowed");
    if (!global) {
        LOGE() << "Failed to resolve IGlobalConfiguration";
        return false;
    }
    const QString target = canonicalTarget(path);
    const QStringList dirs = allowedDirectories(global);
    // An empty target means the path could not be made canonical. It goes straight to the warning
    // and is refused.
    if (!target.isEmpty()) {
        for (const QString& dir : dirs) {
            // Each directory is made canonical as well, so that both sides of the prefix test have
            // links resolved. A directory that does not exist gives an empty string and is
            // skipped.
            const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
            if (!canonicalDir.isEmpty() && isBelow(target, canonicalDir)) {
                return true;
            }
        }
    }
    LOGW() << "File write blocked: path '" << (target.isEmpty() ? path : target).toStdString() << "' is outside allowed directories";
    LOGW() << "Allowed directories: " << dirs.join(QStringLiteral(", ")).toStdString();
    return false;
}

QString FileIO::localPath() const
{
    // A local file URL is turned into its path. Anything else, including a plain path, is used as
    // given.
    const QUrl url(m_source, QUrl::TolerantMode);
    if (url.isValid() && url.isLocalFile()) {
        return url.toLocalFile();
    }
    return m_source;
}

QString FileIO::read()
{
    if (m_source.isEmpty()) {
        emit error(QStringLiteral("source is empty"));
        return QString();
    }
    QFile file(localPath());
    if (!file.open(QIODevice::ReadOnly)) {
        emit error(QStringLiteral("Unable to open the file"));
        return QString();
    }
    QTextStream in(&file);
    QString result;
    QString line;
    // Reading stops once readLine returns a null string at the end of the stream. A newline is
    // appended after every line read.
    do {
        line = in.readLine();
        result += line;
        result += QLatin1Char('\n');
    } while (!line.isNull());
    return result;
}

bool FileIO::exists()
{
    return QFile::exists(m_source);
}

// Returns an empty string to mean refused, after emitting the error, and callers test for
// emptiness.
QString FileIO::allowedWritePath()
{
    const QString path = localPath();
    if (!isPathAllowed(path)) {
        emit error(kWriteBlocked);
        return QString();
    }
    return path;
}

namespace {
// The file opened may differ from the one checked when a link was put in its place since.
bool openedWhereAllowed(const QFile& file)
{
    return isPathAllowed(QFileInfo(file.fileName()).canonicalFilePath());
}
}

// Opening takes three steps in this order: check the path, open it without truncating, check the
// opened file again, then truncate. Changing the order would let an unchecked file be emptied.
bool FileIO::openForWrite(QFile& file)
{
    if (m_source.isEmpty()) {
        return false;
    }
    const QString path = allowedWritePath();
    if (path.isEmpty()) {
        return false;
    }
    file.setFileName(path);
    // Not cut on opening: a file put in place of the checked one since must stay intact.
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    if (!openedWhereAllowed(file)) {
        file.close();
        emit error(kWriteBlocked);
        return false;
    }
    // The result of truncating is the result of opening, so a failed resize counts as a failed
    // open.
    return file.resize(0);
}

bool FileIO::write(const QString& data)
{
    QFile file;
    if (!openForWrite(file)) {
        return false;
    }
    QTextStream out(&file);
    out << data;
    out.flush();
    // A write counts as successful only if the stream status, the flush and the file's error state
    // are all clean.
    const bool ok = out.status() == QTextStream::Ok && file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    // close can itself set an error, so the error state is checked again after closing.
    return ok && file.error() == QFileDevice::NoError;
}

bool FileIO::writeBinary(const QString& data)
{
    QFile file;
    if (!openForWrite(file)) {
        return false;
    }
    // Each character becomes one byte, so the data must carry byte values 0 to 255 as characters.
    const QByteArray bytes = data.toLatin1();
    const qint64 written = file.write(bytes);
    const bool flushed = file.flush();
    file.close();
    // Succeeds only when every byte was written and the flush went through.
    return written == bytes.size() && flushed;
}

bool FileIO::remove()
{
    if (m_source.isEmpty()) {
        return false;
    }
    // The allowed-directory check is made on m_source as given, and the same string is passed to
    // QFile::remove.
    if (!isPathAllowed(m_source)) {
        emit error(kWriteBlocked);
        return false;
    }
    return QFile::remove(m_source);
}

QString FileIO::homePath() const
{
    return QDir::homePath();
}

QString FileIO::tempPath() const
{
    return QDir::tempPath();
}

qint64 FileIO::modifiedTime()
{
    if (m_source.isEmpty()) {
        emit error(QStringLiteral("source is empty"));
        return 0;
    }
    return QFileInfo(localPath()).fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch();
}

void TsProcess::start(const QString& command)
{
    LOGD() << "This function deprecated!! Use:" << "startWithArgs(program, [arg1, arg2, ...])";
    // Passes the whole command as the program with no argument list. ReadWrite lets the script
    // both write to the process and read from it.
    QProcess::start(command, {}, QIODevice::ReadWrite);
}

void TsProcess::startWithArgs(const QString& program, const QStringList& args)
{
    QProcess::start(program, args, QIODevice::ReadWrite);
}

bool TsProcess::waitForFinished(int msecs)
{
    return QProcess::waitForFinished(msecs);
}

QByteArray TsProcess::readAllStandardOutput()
{
    return QProcess::readAllStandardOutput();
}
}
