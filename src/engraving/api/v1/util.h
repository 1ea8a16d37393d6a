#pragma once

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tes::engraving::apiv1 {
//! Whether a plugin may write at `path`: the canonical target must be one of the allowed
//! directories (user data, temporary, project, template and style folders) or lie below one.
bool isPathAllowed(const QString& path);

//! One text or byte file named by `source`, opened and closed within each call. Writing
//! and removing are confined to the allowed directories; reading and querying are not.
class FileIO : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource)

public:
    explicit FileIO(QObject* parent = nullptr)
        : QObject(parent) {}

    QString source() const { return m_source; }

    Q_INVOKABLE QString read();
    Q_INVOKABLE bool exists();
    Q_INVOKABLE bool write(const QString& data);
    Q_INVOKABLE bool writeBinary(const QString& data);
    Q_INVOKABLE bool remove();
    Q_INVOKABLE QString homePath() const;
    Q_INVOKABLE QString tempPath() const;
    Q_INVOKABLE qint64 modifiedTime();

public slots:
    void setSource(const QString& source) { m_source = source; }

signals:
    void error(const QString& msg);

private:
    QString localPath() const;
    //! The path to write, or empty (and `error` sent) when writing there is refused.
    QString allowedWritePath();
    //! Opens the allowed target for writing, emptied; false when refused or unopenable.
    bool openForWrite(QFile& file);

    QString m_source;
};

//! An external program started by a plugin: never through a shell.
class TsProcess : public QProcess
{
    Q_OBJECT

public:
    explicit TsProcess(QObject* parent = nullptr)
        : QProcess(parent) {}

public slots:
    //! Runs `command` as the program's name, with no arguments: the text is not split.
    void start(const QString& command);
    void startWithArgs(const QString& program, const QStringList& args);
    bool waitForFinished(int msecs = 30000);
    QByteArray readAllStandardOutput();
};
}
