/*
 * Wraps a QFileSystemWatcher so its file and directory change signals reach the rest of the
 * program as channels of std::string paths. The constructor connects each Qt signal to a lambda
 * that converts the QString and sends it on the matching channel. startWatching and stopWatching
 * add and remove paths on that same watcher.
 */
#include "filesystemwatcher.h"

#include <QFileSystemWatcher>

using namespace orva;
using namespace orva::io;

FileSystemWatcher::FileSystemWatcher()
    : m_watcher(std::make_unique<QFileSystemWatcher>())
{
    // DirectConnection sends from inside the signal emission, and with the watcher as context
    // object the connection ends when the watcher is destroyed.
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_watcher.get(), [this](const QString& path) {
        m_fileChanged.send(path.toStdString());
    }, Qt::DirectConnection);

    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(), [this](const QString& path) {
        m_directoryChanged.send(path.toStdString());
    }, Qt::DirectConnection);
}

FileSystemWatcher::~FileSystemWatcher() = default;

void FileSystemWatcher::startWatching(const std::string& path)
{
    m_watcher->addPath(QString::fromStdString(path));
}

void FileSystemWatcher::stopWatching(const std::string& path)
{
    if (path.empty()) {
        const QStringList files = m_watcher->files();
        // The emptiness checks keep removePaths from being called with an empty list.
        if (!files.isEmpty()) {
            m_watcher->removePaths(files);
        }
        const QStringList dirs = m_watcher->directories();
        if (!dirs.isEmpty()) {
            m_watcher->removePaths(dirs);
        }
        return;
    }
    m_watcher->removePath(QString::fromStdString(path));
}

ivra::async::Channel<std::string> FileSystemWatcher::fileChanged() const
{
    return m_fileChanged;
}

ivra::async::Channel<std::string> FileSystemWatcher::directoryChanged() const
{
    return m_directoryChanged;
}
