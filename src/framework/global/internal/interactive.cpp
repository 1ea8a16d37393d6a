/*
 * Implements the interactive service. Message dialogs become a standard-dialog URI query built by
 * makeQuery. They go to the provider either blocking through openSync or as a promise through
 * open, and their answer map is turned into a Result by makeResult. File and single-directory
 * choosers call the toolkit's widget file dialogs directly, while the multi-directory chooser goes
 * through the provider. URI, colour and stack calls are forwarded to the provider, with an error
 * or empty default when there is none. URL, app and file-browser calls go to the desktop services
 * and the Linux helper.
 */
#include "interactive.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "../log.h"
#include "../translation.h"
#include "platform/linuxinteractivehelper.h"

using namespace orva;
using namespace ivra::async;

namespace {
// Both texts serve as the log message and as the text of the returned error.
const char* const kNoProviderText = "No interactive provider is registered";
const char* const kNoWidgetsText = "File dialogs need a widget application and its GUI thread";

// The error a provider call reports when no provider is registered: code InternalError with the
// text above.
Ret noProvider()
{
    return Ret(static_cast<int>(Ret::Code::InternalError), kNoProviderText);
}

// The toolkit's widget dialogs exist only in a widget application, on its thread.
bool widgetsAvailable()
{
    // qobject_cast gives null when the instance is only a core or GUI application or when none
    // exists yet; from any other thread the check fails as well.
    const QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// A promise that fails at the calling thread's next drain, so that callbacks
// registered right after the call see the failure.
template<typename T>
Promise<T> failedPromise(const Ret& ret)
{
    // ret is captured by value, so the code and text stay valid after the caller's object is gone.
    return Promise<T>([ret](typename Promise<T>::Resolve, typename Promise<T>::Reject reject) {
        return reject(ret.code(), ret.text());
    }, std::this_thread::get_id());
}
}

Interactive::Interactive(const ivra::modularity::ContextPtr& ctx)
    : Contextable(ctx)
{
}

IInteractive::ButtonData Interactive::buttonData(Button b) const
{
    // Every button gets its enum value as id, a text translated in the "global" context, no
    // left-side placement and the custom role; only the accent differs.
    auto data = [b](const char* text, bool accent) {
        return ButtonData(static_cast<int>(b), trc("global", text), accent, false, kCustomRole);
    };

    switch (b) {
    // Ok, Yes to all, Yes and Save are the accented buttons.
    case Ok: return data("OK", true);
    case Continue: return data("Continue", false);
    case Reset: return data("Reset", false);
    case Apply: return data("Apply", false);
    case Help: return data("Help", false);
    case Discard: return data("Discard", false);
    case Cancel: return data("Cancel", false);
    case Close: return data("Close", false);
    case Ignore: return data("Ignore", false);
    case Retry: return data("Retry", false);
    case Abort: return data("Abort", false);
    case NoToAll: return data("No to all", false);
    case No: return data("No", false);
    case YesToAll: return data("Yes to all", true);
    case Yes: return data("Yes", true);
    case Open: return data("Open", false);
    case DontSave: return data("Don\u2019t save", false);
    case SaveAll: return data("Save all", false);
    case Save: return data("Save", true);
    // These buttons, like any value no case names, reach the fallback below: empty text, no
    // accent.
    case NoButton:
    case RestoreDefaults:
    case Next:
    case Back:
    case Select:
    case Clear:
    case Done:
        break;
    }
    return ButtonData(static_cast<int>(b), std::string(), false, false, kCustomRole);
}

UriQuery Interactive::makeQuery(const std::string& type, const std::string& contentTitle, const Text& text,
                                const ButtonDatas& buttons, int defBtn, const Options& options,
                                const std::string& dialogTitle)
{
    UriQuery q(Uri(std::string("orva://interactive/standard")));
    q.addParam("type", Val(type));
    q.addParam("contentTitle", Val(contentTitle));
    q.addParam("text", Val(text.text));

    // The dialog's numbering differs from the enum: plain 0, rich 1, auto 2; a value outside the
    // three cases stays 0.
    int format = 0;
    switch (text.format) {
    case TextFormat::AutoText: format = 2;
        break;
    case TextFormat::PlainText: format = 0;
        break;
    case TextFormat::RichText: format = 1;
        break;
    }
    q.addParam("textFormat", Val(format));
    q.addParam("detailedText", Val(text.detailedText));
    q.addParam("defaultButtonId", Val(defBtn));
    // Only these two option bits are sent, each as a boolean.
    q.addParam("withIcon", Val(options.testFlag(Option::WithIcon)));
    q.addParam("withDontShowAgainCheckBox", Val(options.testFlag(Option::WithDontShowAgainCheckBox)));
    q.addParam("dialogTitle", Val(dialogTitle));

    ValList standardButtons;
    ValList customButtons;
    // With no buttons the dialog gets the standard Ok alone; otherwise every button goes to the
    // custom list and the standard list stays empty. Both lists are always added, so both keys are
    // present.
    if (buttons.empty()) {
        standardButtons.push_back(Val(static_cast<int>(Ok)));
    } else {
        for (const ButtonData& b : buttons) {
            ValMap m;
            // Each custom button becomes a map of text, id, role, accent and side, kept in the
            // caller's order.
            m["text"] = Val(b.text);
            m["buttonId"] = Val(b.button);
            m["role"] = Val(b.role);
            m["isAccent"] = Val(b.accent);
            m["isLeftSide"] = Val(b.leftSide);
            customButtons.push_back(Val(m));
        }
    }
    q.addParam("buttons", Val(standardButtons));
    q.addParam("customButtons", Val(customButtons));
    return q;
}

IInteractive::Result Interactive::makeResult(const Val& answer)
{
    // A non-map answer converts to an empty map, which yields button id 0 and showAgain false.
    const QVariantMap map = answer.toQVariant().toMap();
    return Result(map.value(QStringLiteral("buttonId")).toInt(), map.value(QStringLiteral("showAgain")).toBool());
}

QString Interactive::filterToString(const std::vector<std::string>& filter)
{
    // Example: {"Images (*.png)", "All (*)"} becomes "Images (*.png);;All (*)"; an empty filter
    // gives an empty string.
    QStringList list;
    for (const std::string& f : filter) {
        list << QString::fromStdString(f);
    }
    return list.join(QStringLiteral(";;"));
}

IInteractive::Result Interactive::openStandardSync(const UriQuery& query)
{
    const RetVal<Val> rv = openSync(query);
    // Any failure, a missing provider included, answers Cancel with showAgain true, unlike the
    // asynchronous path, which reports false.
    if (rv.ret.success()) {
        return makeResult(rv.val);
    }
    return Result(Cancel, true);
}

Promise<IInteractive::Result> Interactive::openStandardAsync(const UriQuery& query)
{
    // Without a provider this promise is already failing, and the error branch below runs.
    Promise<Val> answer = open(query);
    return answer.template then<Result>(this,
                                        [](const Val& val, Promise<Result>::Resolve resolve, Promise<Result>::Reject) {
        // A successful answer goes through makeResult, so a missing button id resolves as 0.
        resolve(makeResult(val));
    }, [](int code, const std::string& text, Promise<Result>::Resolve resolve, Promise<Result>::Reject reject) {
        // Callers that only wait for an answer get Cancel; the failure follows.
        resolve(Result(Cancel, false));
        reject(code, text);
    });
}

Promise<IInteractive::Result> Interactive::question(const std::string& contentTitle, const Text& text,
                                                    const ButtonDatas& buttons, int defBtn, const Options& options,
                                                    const std::string& dialogTitle)
{
    return openStandardAsync(makeQuery("QUESTION", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

Promise<IInteractive::Result> Interactive::info(const std::string& contentTitle, const Text& text,
                                                const ButtonDatas& buttons, int defBtn, const Options& options,
                                                const std::string& dialogTitle)
{
    return openStandardAsync(makeQuery("INFO", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

Promise<IInteractive::Result> Interactive::warning(const std::string& contentTitle, const Text& text,
                                                   const ButtonDatas& buttons, int defBtn, const Options& options,
                                                   const std::string& dialogTitle)
{
    return openStandardAsync(makeQuery("WARNING", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

Promise<IInteractive::Result> Interactive::error(const std::string& contentTitle, const Text& text,
                                                 const ButtonDatas& buttons, int defBtn, const Options& options,
                                                 const std::string& dialogTitle)
{
    return openStandardAsync(makeQuery("ERROR", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

IInteractive::Result Interactive::questionSync(const std::string& contentTitle, const Text& text,
                                               const ButtonDatas& buttons, int defBtn, const Options& options,
                                               const std::string& dialogTitle)
{
    return openStandardSync(makeQuery("QUESTION", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

IInteractive::Result Interactive::infoSync(const std::string& contentTitle, const Text& text,
                                           const ButtonDatas& buttons, int defBtn, const Options& options,
                                           const std::string& dialogTitle)
{
    return openStandardSync(makeQuery("INFO", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

IInteractive::Result Interactive::warningSync(const std::string& contentTitle, const Text& text,
                                              const ButtonDatas& buttons, int defBtn, const Options& options,
                                              const std::string& dialogTitle)
{
    return openStandardSync(makeQuery("WARNING", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

IInteractive::Result Interactive::errorSync(const std::string& contentTitle, const Text& text,
                                            const ButtonDatas& buttons, int defBtn, const Options& options,
                                            const std::string& dialogTitle)
{
    return openStandardSync(makeQuery("ERROR", contentTitle, text, buttons, defBtn, options, dialogTitle));
}

void Interactive::showProgress(const std::string& title, const Progress& progress)
{
    const auto& p = provider.get();
    // Without a provider the progress is only logged by its title and nothing is shown.
    if (!p) {
        LOGE() << kNoProviderText << ": no progress dialog for " << title;
        return;
    }
    QVariantMap params;
    params[QStringLiteral("title")] = QString::fromStdString(title);
    // The progress object travels inside the parameter map as a QVariant; the provider's answer is
    // not awaited.
    params[QStringLiteral("progress")] = QVariant::fromValue(progress);
    p->open(Uri(std::string("orva://interactive/progress")), params);
}

// --- files and directories

Promise<io::path_t> Interactive::selectOpeningFile(const std::string& title, const io::path_t& dir,
                                                   const std::vector<std::string>& filter)
{
    // Checked before any dialog exists, so the failure is delivered through failedPromise and no
    // dialog is built.
    if (!widgetsAvailable()) {
        LOGE() << kNoWidgetsText;
        return failedPromise<io::path_t>(Ret(static_cast<int>(Ret::Code::InternalError), kNoWidgetsText));
    }

    return make_promise<io::path_t>([title, dir, filter](auto resolve, auto reject) {
        // A parentless dialog on the heap; the finished slot below is the only place that
        // schedules its deletion.
        auto* dlg = new QFileDialog(nullptr, QString::fromStdString(title), dir.toQString(), filterToString(filter));
        dlg->setFileMode(QFileDialog::ExistingFile);
        // The dialog is the connection's context object, so the slot goes away with it;
        // DirectConnection runs the slot as the signal is emitted.
        QObject::connect(dlg, &QFileDialog::finished, dlg, [dlg, resolve, reject](int result) {
            // deleteLater only schedules the deletion, so reading selectedFiles on the next line
            // is still valid.
            dlg->deleteLater();
            const QStringList files = dlg->selectedFiles();
            // Accepted with at least one file resolves with the first file; a rejection or an
            // empty selection rejects with the Cancel code and no text.
            if (result == QDialog::Accepted && !files.isEmpty()) {
                resolve(io::path_t(files.first()));
            } else {
                reject(static_cast<int>(Ret::Code::Cancel), std::string());
            }
        }, Qt::DirectConnection);
        // open shows the dialog window-modally and returns at once; the executor returns without
        // settling, and resolve or reject is called later from the slot.
        dlg->open();
        return Promise<io::path_t>::Result::unchecked();
    }, PromiseType::Immediate);
}

io::path_t Interactive::selectOpeningFileSync(const std::string& title, const io::path_t& dir,
                                              const std::vector<std::string>& filter, int options)
{
    if (!widgetsAvailable()) {
        LOGE() << kNoWidgetsText;
        return io::path_t();
    }
    // The int options are the toolkit's file-dialog flags; the call blocks until the dialog closes
    // and yields an empty path on cancel.
    return io::path_t(QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title), dir.toQString(),
                                                   filterToString(filter), nullptr,
                                                   QFileDialog::Options::fromInt(options)));
}

io::paths_t Interactive::selectOpeningFilesSync(const std::string& title, const io::path_t& dir,
                                                const std::vector<std::string>& filter, int options)
{
    if (!widgetsAvailable()) {
        LOGE() << kNoWidgetsText;
        return {};
    }
    // Cancel yields an empty list; otherwise the paths keep the dialog's order.
    const QStringList files = QFileDialog::getOpenFileNames(nullptr, QString::fromStdString(title), dir.toQString(),
                                                            filterToString(filter), nullptr,
                                                            QFileDialog::Options::fromInt(options));
    io::paths_t result;
    for (const QString& f : files) {
        result.push_back(io::path_t(f));
    }
    return result;
}

io::path_t Interactive::selectSavingFileSync(const std::string& title, const io::path_t& dir,
                                             const std::vector<std::string>& filter, bool confirmOverwrite)
{
    if (!widgetsAvailable()) {
        LOGE() << kNoWidgetsText;
        return io::path_t();
    }
    // The toolkit asks before overwriting by default, so only a false confirmOverwrite sets
    // DontConfirmOverwrite.
    const QFileDialog::Options options = confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    return io::path_t(QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title), dir.toQString(),
                                                   filterToString(filter), nullptr, options));
}

io::path_t Interactive::selectDirectory(const std::string& title, const io::path_t& dir)
{
    if (!widgetsAvailable()) {
        LOGE() << kNoWidgetsText;
        return io::path_t();
    }
    // ShowDirsOnly hides files; cancel gives an empty path.
    return io::path_t(QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title), dir.toQString(),
                                                        QFileDialog::ShowDirsOnly));
}

io::paths_t Interactive::selectMultipleDirectories(const std::string& title, const io::path_t& dir,
                                                   const io::paths_t& selectedDirectories)
{
    // Not a widget dialog: this chooser is opened through the provider, so it needs no widget
    // application but does need a provider.
    UriQuery q(Uri(std::string("orva://interactive/selectmultipledirectories")));
    q.addParam("title", Val(title));
    // The current selection is sent as one string made by pathsToString, and the answer is read
    // back with pathsFromString.
    q.addParam("selectedDirectories", Val(io::pathsToString(selectedDirectories)));
    q.addParam("startDir", Val(dir.toStdString()));

    const RetVal<Val> rv = openSync(q);
    // On any failure of openSync the caller's selection comes back unchanged.
    if (!rv.ret.success()) {
        return selectedDirectories;
    }
    return io::pathsFromString(rv.val.toString());
}

// --- forwarded to the provider

RetVal<Color> Interactive::selectColor(const Color& color, const std::string& title, bool allowAlpha)
{
    const auto& p = provider.get();
    // Forwarded as is; without a provider the result carries the InternalError from noProvider.
    return p ? p->selectColor(color, title, allowAlpha) : RetVal<Color>(noProvider());
}

bool Interactive::isSelectColorOpened() const
{
    const auto& p = provider.get();
    // Without a provider no colour dialog can be open, so the answer is false.
    return p ? p->isSelectColorOpened() : false;
}

Promise<Val> Interactive::open(const UriQuery& uri)
{
    const auto& p = provider.get();
    if (!p) {
        // Logged, then answered with a promise that fails on the caller's next drain.
        LOGE() << kNoProviderText << ": cannot open " << uri.toString();
        return failedPromise<Val>(noProvider());
    }
    return p->open(uri);
}

RetVal<Val> Interactive::openSync(const UriQuery& uri)
{
    const auto& p = provider.get();
    if (!p) {
        LOGE() << kNoProviderText << ": cannot open " << uri.toString();
        // The blocking twin answers the same error directly.
        return RetVal<Val>(noProvider());
    }
    return p->openSync(uri);
}

RetVal<bool> Interactive::isOpened(const UriQuery& uri) const
{
    const auto& p = provider.get();
    return p ? p->isOpened(uri) : RetVal<bool>(noProvider());
}

RetVal<bool> Interactive::isOpened(const Uri& uri) const
{
    const auto& p = provider.get();
    return p ? p->isOpened(uri) : RetVal<bool>(noProvider());
}

Channel<Uri> Interactive::opened() const
{
    const auto& p = provider.get();
    // Without a provider an empty default channel is returned.
    return p ? p->opened() : Channel<Uri>();
}

void Interactive::raise(const UriQuery& uri)
{
    // raise and both close overloads do nothing without a provider and report nothing.
    if (const auto& p = provider.get()) {
        p->raise(uri);
    }
}

void Interactive::close(const UriQuery& uri)
{
    if (const auto& p = provider.get()) {
        p->close(uri);
    }
}

void Interactive::close(const Uri& uri)
{
    if (const auto& p = provider.get()) {
        p->close(uri);
    }
}

Ret Interactive::closeSync(const UriQuery& uri)
{
    const auto& p = provider.get();
    // Unlike close, the missing provider is reported as an error, as closeAllDialogsSync does too.
    return p ? p->closeSync(uri) : noProvider();
}

Ret Interactive::closeAllDialogsSync()
{
    const auto& p = provider.get();
    return p ? p->closeAllDialogsSync() : noProvider();
}

Uri Interactive::currentUri() const
{
    const auto& p = provider.get();
    // Without a provider: an empty URI; isCurrentUriDialog and stack answer false and an empty
    // list.
    return p ? p->currentUri() : Uri();
}

bool Interactive::isCurrentUriDialog() const
{
    const auto& p = provider.get();
    return p ? p->isCurrentUriDialog() : false;
}

std::vector<Uri> Interactive::stack() const
{
    const auto& p = provider.get();
    return p ? p->stack() : std::vector<Uri>();
}

// --- the desktop

Ret Interactive::openUrl(const std::string& url) const
{
    // TolerantMode accepts common mistakes such as unescaped spaces; the QUrl overload then opens
    // it.
    return openUrl(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
}

Ret Interactive::openUrl(const QUrl& url) const
{
    // The Ret carries only whether the desktop services accepted the URL.
    return Ret(QDesktopServices::openUrl(url));
}

Ret Interactive::isAppExists(const std::string& appIdentifier) const
{
    // App checks and launches are passed to the Linux helper unchanged.
    return LinuxInteractiveHelper::isAppExists(appIdentifier);
}

Ret Interactive::canOpenApp(const UriQuery& uri) const
{
    return LinuxInteractiveHelper::canOpenApp(uri);
}

Promise<Ret> Interactive::openApp(const UriQuery& uri) const
{
    return LinuxInteractiveHelper::openApp(uri);
}

Ret Interactive::revealInFileBrowser(const io::path_t& filePath) const
{
    // The helper is tried first; when it fails, the folder containing the file is opened instead,
    // and the file itself is not selected.
    if (LinuxInteractiveHelper::revealInFinder(filePath)) {
        return Ret(true);
    }
    return openUrl(QUrl::fromLocalFile(io::dirpath(filePath).toQString()));
}
