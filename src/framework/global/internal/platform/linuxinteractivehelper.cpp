/*
 * Carries out the desktop operations declared in the header by running helper programs found on
 * PATH. dbus-send asks the file manager to show a file. xdg-mime reports the default handler of a
 * content or scheme type. xdg-open, or gio when xdg-open is missing, starts that handler. The
 * synchronous checks go through runTool, which waits at most five seconds each for the start and
 * for the end, and gives output only on a normal zero exit. Addresses are first made into strict,
 * absolute QUrls by makeUrl; openApp does this inside its promise body and lets the QProcess
 * signals settle the promise later.
 */
#include "linuxinteractivehelper.h"

#include <optional>

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#include "global/log.h"

using namespace orva;
using namespace ivra::async;

namespace {
// Bounds each wait in runTool, in milliseconds. The D-Bus reply timeout is set one second below
// it, so dbus-send gives up before runTool would kill it.
constexpr int kToolTimeoutMs = 5000;

QString findTool(const char* name)
{
    // Gives an empty string when no executable of that name is on PATH; runTool and openApp treat
    // that as no program.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Runs a helper program to its end; its standard output, or nothing when it could not
// run or failed.
std::optional<QByteArray> runTool(const QString& program, const QStringList& args)
{
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess proc;
    proc.start(program, args, QIODevice::ReadOnly);
    if (!proc.waitForStarted(kToolTimeoutMs)) {
        return std::nullopt;
    }
    // On a timeout the child is killed and waited for once more, so it has ended before proc goes
    // out of scope.
    if (!proc.waitForFinished(kToolTimeoutMs)) {
        proc.kill();
        proc.waitForFinished(kToolTimeoutMs);
        return std::nullopt;
    }
    // A crash or a non-zero exit counts as failure. For xdg-mime this reads as no handler; for
    // dbus-send it reads as no file manager answered.
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        return std::nullopt;
    }
    return proc.readAllStandardOutput();
}

// The handler type of an address: the content type of a local file, the scheme's
// handler type for anything else.
QString handlerType(const QUrl& url)
{
    if (url.isLocalFile()) {
        // For example, /tmp/a.pdf gives application/pdf, as judged by QMimeDatabase from the name
        // and, where needed, the content.
        return QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    }
    return QStringLiteral("x-scheme-handler/") + url.scheme();
}

Ret makeError(const QString& text)
{
    return Ret(static_cast<int>(Ret::Code::InternalError), text.toStdString());
}
}

bool LinuxInteractiveHelper::revealInFinder(const io::path_t& filePath)
{
    const QUrl url = QUrl::fromLocalFile(filePath.toQString());
    // The file URL goes as one encoded array argument of ShowItems; the empty string after it
    // fills the call's second, string argument.
    const QStringList args {
        QStringLiteral("--session"),
        QStringLiteral("--print-reply"),
        QStringLiteral("--reply-timeout=%1").arg(kToolTimeoutMs - 1000),
        QStringLiteral("--dest=org.freedesktop.FileManager1"),
        QStringLiteral("--type=method_call"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
        QStringLiteral("array:string:") + QString::fromUtf8(url.toEncoded()),
        QStringLiteral("string:"),
    };
    // Only whether dbus-send succeeded matters; the printed reply is discarded.
    return runTool(findTool("dbus-send"), args).has_value();
}

Ret LinuxInteractiveHelper::isAppExists(const std::string& appIdentifier)
{
    QString id = QString::fromUtf8(appIdentifier);
    // A desktop id is a bare file name; anything that could lead elsewhere is no id.
    if (id.isEmpty() || id.contains(u'/') || id.contains(u'\\') || id.startsWith(u'.')) {
        return Ret(false);
    }
    if (!id.endsWith(QStringLiteral(".desktop"))) {
        id += QStringLiteral(".desktop");
    }
    // Searches the applications folders of the standard data locations; a hit counts as installed.
    return Ret(!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id).isEmpty());
}

RetVal<QUrl> LinuxInteractiveHelper::makeUrl(const UriQuery& uri)
{
    const std::string text = uri.toString();
    // Stateless decoding with an error check refuses malformed UTF-8 instead of replacing the bad
    // bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString str = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError()) {
        return RetVal<QUrl>::make_ret(static_cast<int>(Ret::Code::InternalError), "Invalid UTF-8 string passed as URI");
    }

    // StrictMode refuses texts with characters that are not allowed unescaped, rather than
    // repairing them.
    const QUrl url(str, QUrl::StrictMode);
    // A text such as -x parses but has no scheme, so it is refused here before it can reach a
    // helper's argument list.
    if (!url.isValid() || url.scheme().isEmpty()) {
        return RetVal<QUrl>::make_ret(static_cast<int>(Ret::Code::InternalError), "Invalid URI");
    }
    return RetVal<QUrl>::make_ok(url);
}

Ret LinuxInteractiveHelper::canOpenApp(const UriQuery& uri)
{
    const RetVal<QUrl> url = makeUrl(uri);
    if (!url.ret.success()) {
        return url.ret;
    }

    const std::optional<QByteArray> handler = runTool(findTool("xdg-mime"),
                                                      { QStringLiteral("query"), QStringLiteral("default"),
                                                        handlerType(url.val) });
    // xdg-mime prints the default handler's desktop id, or nothing, so empty or whitespace-only
    // output means no application.
    return Ret(handler.has_value() && !handler->trimmed().isEmpty());
}

Promise<Ret> LinuxInteractiveHelper::openApp(const UriQuery& uri)
{
    return Promise<Ret>([uri](Promise<Ret>::Resolve resolve, Promise<Ret>::Reject reject) {
        // The address is checked inside the body, so even a bad address is reported through the
        // promise rather than by the call.
        const RetVal<QUrl> url = makeUrl(uri);
        if (!url.ret.success()) {
            return reject(url.ret.code(), url.ret.text());
        }

        QString program = findTool("xdg-open");
        QStringList args { QString::fromUtf8(url.val.toEncoded()) };
        // gio takes the address after its open subcommand, hence the prepend.
        if (program.isEmpty()) {
            program = findTool("gio");
            args.prepend(QStringLiteral("open"));
        }
        if (program.isEmpty()) {
            const Ret err = makeError(QStringLiteral("No program to open addresses with (xdg-open or gio) was found"));
            return reject(err.code(), err.text());
        }

        // The handler program reports when it has handed the address on; the process
        // object goes once it has ended, whichever way.
        auto* proc = new QProcess();
        // With proc as context object, the connection goes with the process; deleteLater keeps
        // proc valid while this handler still uses it.
        QObject::connect(proc, &QProcess::finished, proc, [proc, resolve, reject](int exitCode, QProcess::ExitStatus st) {
            proc->deleteLater();
            if (st == QProcess::NormalExit && exitCode == 0) {
                resolve(Ret(Ret::Code::Ok));
            } else {
                const Ret err = makeError(QStringLiteral("%1 ended with code %2").arg(proc->program()).arg(exitCode));
                reject(err.code(), err.text());
            }
        });
        QObject::connect(proc, &QProcess::errorOccurred, proc, [proc, reject](QProcess::ProcessError error) {
            // Only FailedToStart comes without a later finished signal; for other errors, finished
            // settles the promise and deletes the object.
            if (error != QProcess::FailedToStart) {
                return; // the end is reported by finished
            }
            proc->deleteLater();
            const Ret err = makeError(proc->errorString());
            reject(err.code(), err.text());
        });
        // NotOpen leaves the child's standard channels unconnected, so nothing has to be read from
        // it.
        proc->start(program, args, QIODevice::NotOpen);
        // Returns without settling the promise: the signal handlers above resolve or reject it
        // later.
        return Promise<Ret>::Result::unchecked();
    }, std::this_thread::get_id());
}
