/*
 * Declares the interactive service. Its overrides fall into message dialogs in blocking and
 * promise forms, file, directory and colour choosers, URI dialog control, and desktop URL and app
 * calls. The static query and answer helpers need no instance. The two private methods join the
 * message dialogs to openSync and open. The injected provider is the only state the service holds.
 */
#pragma once

#include <QString>

#include "../async/asyncable.h"
#include "../iinteractive.h"
#include "../modularity/contextable.h"
#include "../modularity/inject.h"
#include "../ui/iinteractiveprovider.h"

namespace orva {
// The interactive service. Dialogs addressed by URI go to the user interface's
// provider, found in the service's own context; file choosers use the toolkit's
// widget dialogs and need a widget application, on its thread. Without a provider
// or widgets every operation answers with an error: message dialogs with Cancel,
// promises with a rejection, choosers with nothing chosen.
class Interactive : public IInteractive, public ivra::modularity::Contextable, public ivra::async::Asyncable
{
public:
    explicit Interactive(const ivra::modularity::ContextPtr& ctx);

    using IInteractive::questionSync;
    using IInteractive::warningSync;
    using IInteractive::warning;

    // Id, translated text and accent for a standard button; a button without a text of its own
    // gets an empty one.
    ButtonData buttonData(Button b) const override;

    // Resolves with the pressed button and the don't-show-again state; on failure it first
    // resolves Cancel, then rejects.
    ivra::async::Promise<Result> question(const std::string& contentTitle, const Text& text,
                                          const ButtonDatas& buttons, int defBtn, const Options& options,
                                          const std::string& dialogTitle) override;
    ivra::async::Promise<Result> info(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
                                      int defBtn, const Options& options, const std::string& dialogTitle) override;
    ivra::async::Promise<Result> warning(const std::string& contentTitle, const Text& text,
                                         const ButtonDatas& buttons, int defBtn, const Options& options,
                                         const std::string& dialogTitle) override;
    ivra::async::Promise<Result> error(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
                                       int defBtn, const Options& options, const std::string& dialogTitle) override;

    // Without a provider nothing is shown; only a log line is written.
    void showProgress(const std::string& title, const Progress& progress) override;

    // Rejects with the Cancel code when the dialog is dismissed or nothing is chosen, and with
    // InternalError when widgets are unavailable.
    ivra::async::Promise<io::path_t> selectOpeningFile(const std::string& title, const io::path_t& dir,
                                                       const std::vector<std::string>& filter) override;
    // options holds the toolkit's file-dialog flags as an int; an empty path means cancelled or no
    // widgets.
    io::path_t selectOpeningFileSync(const std::string& title, const io::path_t& dir,
                                     const std::vector<std::string>& filter, int options) override;
    io::paths_t selectOpeningFilesSync(const std::string& title, const io::path_t& dir,
                                       const std::vector<std::string>& filter, int options) override;
    // A false confirmOverwrite suppresses the toolkit's overwrite question.
    io::path_t selectSavingFileSync(const std::string& title, const io::path_t& dir,
                                    const std::vector<std::string>& filter, bool confirmOverwrite) override;
    io::path_t selectDirectory(const std::string& title, const io::path_t& dir) override;
    // Goes through the provider and returns selectedDirectories when that fails.
    io::paths_t selectMultipleDirectories(const std::string& title, const io::path_t& dir,
                                          const io::paths_t& selectedDirectories) override;

    // From here on, calls are forwarded to the provider, with an error or neutral value when there
    // is none.
    RetVal<Color> selectColor(const Color& color, const std::string& title, bool allowAlpha) override;
    bool isSelectColorOpened() const override;

    ivra::async::Promise<Val> open(const UriQuery& uri) override;
    RetVal<bool> isOpened(const UriQuery& uri) const override;
    RetVal<bool> isOpened(const Uri& uri) const override;
    ivra::async::Channel<Uri> opened() const override;

    void raise(const UriQuery& uri) override;

    void close(const UriQuery& uri) override;
    void close(const Uri& uri) override;
    // Unlike the two close overloads, this reports a missing provider.
    Ret closeSync(const UriQuery& uri) override;
    Ret closeAllDialogsSync() override;

    Uri currentUri() const override;
    bool isCurrentUriDialog() const override;
    std::vector<Uri> stack() const override;

    // The string form parses tolerantly and defers to the QUrl form.
    Ret openUrl(const std::string& url) const override;
    Ret openUrl(const QUrl& url) const override;

    Ret isAppExists(const std::string& appIdentifier) const override;
    Ret canOpenApp(const UriQuery& uri) const override;
    ivra::async::Promise<Ret> openApp(const UriQuery& uri) const override;

    // Falls back to opening the containing folder when the helper cannot reveal the file.
    Ret revealInFileBrowser(const io::path_t& filePath) const override;

    // Blocking forms of the four message dialogs.
    Result questionSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons, int defBtn,
                        const Options& options, const std::string& dialogTitle) override;
    Result infoSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons, int defBtn,
                    const Options& options, const std::string& dialogTitle) override;
    Result warningSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons, int defBtn,
                       const Options& options, const std::string& dialogTitle) override;
    Result errorSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons, int defBtn,
                     const Options& options, const std::string& dialogTitle) override;

    // The blocking twin of open; the Sync message dialogs go through it.
    RetVal<Val> openSync(const UriQuery& uri) override;

    // The query of a message dialog of the type ("QUESTION", "INFO", "WARNING", "ERROR").
    static UriQuery makeQuery(const std::string& type, const std::string& contentTitle, const Text& text,
                              const ButtonDatas& buttons, int defBtn, const Options& options,
                              const std::string& dialogTitle);
    // The answer of a message dialog: "buttonId" and "showAgain" of a map; 0 and false
    // for what is missing.
    static Result makeResult(const Val& answer);
    // The toolkit's filter list: the entries joined by ";;".
    static QString filterToString(const std::vector<std::string>& filter);

private:
    // makeResult on success; Cancel with showAgain true on failure.
    Result openStandardSync(const UriQuery& query);
    // Maps the answer with makeResult; on failure it resolves Cancel with showAgain false, then
    // rejects with the error.
    ivra::async::Promise<Result> openStandardAsync(const UriQuery& query);

    // Checked for null by every method that uses it before the call is made.
    ivra::modularity::ContextInject<ui::IInteractiveProvider> provider { this };
};
}
