/*
 * Declares the user-interaction service as an abstract interface. Message dialogs come in
 * promise-based and waiting forms that share one parameter list: titles, Text, button data,
 * default button code and options. File, directory and colour choosers, URI-addressed dialogs with
 * their open, query and close operations, and desktop actions sit beside them. Buttons travel as
 * plain int codes, so callers can mix standard Button values with codes of their own. buttonData
 * maps a standard code to its display data, and the plain-text overloads in iinteractive.cpp build
 * on it.
 */
#pragma once

#include <string>
#include <vector>

#include <QUrl>

#include "async/channel.h"
#include "async/promise.h"
#include "io/path.h"
#include "modularity/imoduleinterface.h"
#include "types/color.h"
#include "types/flags.h"
#include "types/progress.h"
#include "types/ret.h"
#include "types/retval.h"
#include "types/uri.h"
#include "types/val.h"

namespace orva {
// The framework's one entry for talking to the user: message dialogs, progress, file
// and directory choosers, dialogs addressed by URI, opening addresses and revealing
// files. Dialogs addressed by URI are shown by the user interface's provider; without
// one, those operations answer with an error (or a rejected promise).
class IInteractive : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IInteractive)

public:
    virtual ~IInteractive() = default;

    // The standard button codes; callers may use codes of their own beyond them.
    enum Button : int {
        // Zero is both "no button" and the default for defBtn and Result::button, so a
        // default-constructed Result reads as no choice.
        NoButton = 0,
        // The rest count up from 1 in declared order, and these are the int values that
        // Result::button and defBtn carry, so reordering changes what callers compare against.
        Ok,
        Continue,
        RestoreDefaults,
        Reset,
        Apply,
        Help,
        Discard,
        Cancel,
        Close,
        Ignore,
        Retry,
        Abort,
        NoToAll,
        No,
        YesToAll,
        Yes,
        Open,
        DontSave,
        SaveAll,
        Save,
        Next,
        Back,
        Select,
        Clear,
        Done,
    };

    // The role every standard button gets.
    static constexpr int kCustomRole = 9;

    // Describes one button as passed to a dialog; button holds a standard or caller-defined code,
    // and role is kCustomRole unless given.
    struct ButtonData {
        int button = NoButton;
        std::string text;
        bool accent = false;
        bool leftSide = false;
        int role = kCustomRole;

        ButtonData() = default;
        // Only button and text are required: ButtonData(Yes, "Yes") leaves accent and leftSide
        // false and role at kCustomRole.
        ButtonData(int button, const std::string& text, bool accent = false, bool leftSide = false,
                   int role = kCustomRole)
            : button(button), text(text), accent(accent), leftSide(leftSide), role(role) {}
    };
    using ButtonDatas = std::vector<ButtonData>;
    using Buttons = std::vector<Button>;

    enum TextFormat : int {
        AutoText = 0,
        PlainText = 1,
        RichText = 2,
    };

    // The message body; detailedText is a second, optional string beside the main text.
    struct Text {
        std::string text;
        TextFormat format = TextFormat::AutoText;
        std::string detailedText;

        Text() = default;
        // Explicit, so a std::string never becomes a Text silently; the plain-text overloads call
        // it directly with AutoText and no detail.
        explicit Text(const std::string& text, TextFormat format = TextFormat::AutoText,
                      const std::string& detailedText = std::string())
            : text(text), format(format), detailedText(detailedText) {}
    };

    // The answer of a message dialog.
    struct Result {
        // The int code of the pressed button, standard or caller-defined.
        int button = NoButton;
        bool showAgain = false;

        Result() = default;
        Result(int button, bool showAgain)
            : button(button), showAgain(showAgain) {}

        // A plain cast: a caller-defined code comes back as a Button value with no named
        // enumerator, so compare button as an int where custom codes are possible.
        Button standardButton() const { return static_cast<Button>(button); }
    };

    // Bit values combined through Flags; NoOptions is zero, so the default {} sets no option.
    enum class Option {
        NoOptions = 0,
        WithIcon = 1,
        WithDontShowAgainCheckBox = 2,
    };
    using Options = Flags<Option>;

    // Maps a standard button to its display data; the conveniences in iinteractive.cpp call it
    // once per button.
    virtual ButtonData buttonData(Button b) const = 0;
    // Non-virtual: builds its result from buttonData in the input's order.
    ButtonDatas buttonDataList(const Buttons& buttons) const;

    // --- message dialogs, answered through a promise

    virtual ivra::async::Promise<Result> question(const std::string& contentTitle, const Text& text,
                                                  const ButtonDatas& buttons, int defBtn = NoButton,
                                                  const Options& options = {},
                                                  const std::string& dialogTitle = std::string()) = 0;
    // Unlike question, which must be given its buttons, info, warning and error default to no
    // buttons and to NoButton as the default.
    virtual ivra::async::Promise<Result> info(const std::string& contentTitle, const Text& text,
                                              const ButtonDatas& buttons = {}, int defBtn = NoButton,
                                              const Options& options = {},
                                              const std::string& dialogTitle = std::string()) = 0;
    virtual ivra::async::Promise<Result> warning(const std::string& contentTitle, const Text& text,
                                                 const ButtonDatas& buttons = {}, int defBtn = NoButton,
                                                 const Options& options = {},
                                                 const std::string& dialogTitle = std::string()) = 0;
    virtual ivra::async::Promise<Result> error(const std::string& contentTitle, const Text& text,
                                               const ButtonDatas& buttons = {}, int defBtn = NoButton,
                                               const Options& options = {},
                                               const std::string& dialogTitle = std::string()) = 0;

    virtual void showProgress(const std::string& title, const Progress& progress) = 0;

    // --- files and directories

    virtual ivra::async::Promise<io::path_t> selectOpeningFile(const std::string& title, const io::path_t& dir,
                                                               const std::vector<std::string>& filter) = 0;
    // options is a plain int here rather than Options; its meaning is left to the implementation.
    virtual io::path_t selectOpeningFileSync(const std::string& title, const io::path_t& dir,
                                             const std::vector<std::string>& filter, int options = 0) = 0;
    virtual io::paths_t selectOpeningFilesSync(const std::string& title, const io::path_t& dir,
                                               const std::vector<std::string>& filter, int options = 0) = 0;
    virtual io::path_t selectSavingFileSync(const std::string& title, const io::path_t& dir,
                                            const std::vector<std::string>& filter, bool confirmOverwrite = true) = 0;
    virtual io::path_t selectDirectory(const std::string& title, const io::path_t& dir) = 0;
    virtual io::paths_t selectMultipleDirectories(const std::string& title, const io::path_t& dir,
                                                  const io::paths_t& selectedDirectories) = 0;

    // --- colours

    virtual RetVal<Color> selectColor(const Color& color, const std::string& title, bool allowAlpha = false) = 0;
    virtual bool isSelectColorOpened() const = 0;

    // --- dialogs addressed by URI

    virtual ivra::async::Promise<Val> open(const UriQuery& uri) = 0;
    // Two forms: one takes a full UriQuery, the other a bare Uri. The RetVal carries an error when
    // no provider can answer.
    virtual RetVal<bool> isOpened(const UriQuery& uri) const = 0;
    virtual RetVal<bool> isOpened(const Uri& uri) const = 0;
    virtual ivra::async::Channel<Uri> opened() const = 0;

    virtual void raise(const UriQuery& uri) = 0;

    virtual void close(const UriQuery& uri) = 0;
    virtual void close(const Uri& uri) = 0;
    virtual Ret closeSync(const UriQuery& uri) = 0;
    virtual Ret closeAllDialogsSync() = 0;

    virtual Uri currentUri() const = 0;
    virtual bool isCurrentUriDialog() const = 0;
    virtual std::vector<Uri> stack() const = 0;

    // --- the desktop

    virtual Ret openUrl(const std::string& url) const = 0;
    virtual Ret openUrl(const QUrl& url) const = 0;

    virtual Ret isAppExists(const std::string& appIdentifier) const = 0;
    virtual Ret canOpenApp(const UriQuery& uri) const = 0;
    virtual ivra::async::Promise<Ret> openApp(const UriQuery& uri) const = 0;

    // Shows the file in the file manager, or else opens its folder.
    virtual Ret revealInFileBrowser(const io::path_t& filePath) const = 0;

    // --- message dialogs that wait for the answer

    virtual Result questionSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons,
                                int defBtn = NoButton, const Options& options = {},
                                const std::string& dialogTitle = std::string()) = 0;
    // The waiting forms take the same parameters and defaults as the promise forms and return the
    // Result directly.
    virtual Result infoSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons = {},
                            int defBtn = NoButton, const Options& options = {},
                            const std::string& dialogTitle = std::string()) = 0;
    virtual Result warningSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons = {},
                               int defBtn = NoButton, const Options& options = {},
                               const std::string& dialogTitle = std::string()) = 0;
    virtual Result errorSync(const std::string& contentTitle, const Text& text, const ButtonDatas& buttons = {},
                             int defBtn = NoButton, const Options& options = {},
                             const std::string& dialogTitle = std::string()) = 0;

    // The waiting form of open: the dialog's value comes back in the RetVal instead of a promise.
    virtual RetVal<Val> openSync(const UriQuery& uri) = 0;

    // The same dialogs with a plain text and standard buttons.
    Result questionSync(const std::string& contentTitle, const std::string& text, const Buttons& buttons,
                        const Button& defBtn = NoButton, const Options& options = {},
                        const std::string& dialogTitle = std::string());
    // Defined in iinteractive.cpp, it forwards to the virtual overload after converting the
    // buttons and text. Unlike the virtual forms, buttons has no default here.
    Result warningSync(const std::string& contentTitle, const std::string& text, const Buttons& buttons,
                       const Button& defBtn = NoButton, const Options& options = {},
                       const std::string& dialogTitle = std::string());
    // Returns the promise from the virtual warning unchanged. These overloads share names with the
    // virtual ones, so a derived class that overrides those hides these unless it adds a
    // using-declaration for the name.
    ivra::async::Promise<Result> warning(const std::string& contentTitle, const std::string& text,
                                         const Buttons& buttons, const Button& defBtn = NoButton,
                                         const Options& options = {},
                                         const std::string& dialogTitle = std::string());
};
}
