#pragma once

#include <QJSValue>
#include <QString>

#include "global/iinteractive.h"
#include "global/modularity/inject.h"

#include "../apiobject.h"

namespace orva::api {
// Lets scripts show message dialogs and open addresses. The interactive service comes
// from the context of the script engine.
class InteractiveApi : public ApiObject
{
    Q_OBJECT

public:
    // The interactive service's button codes, by name.
    enum ButtonCode {
        Ok = IInteractive::Ok,
        Continue = IInteractive::Continue,
        RestoreDefaults = IInteractive::RestoreDefaults,
        Reset = IInteractive::Reset,
        Apply = IInteractive::Apply,
        Help = IInteractive::Help,
        Discard = IInteractive::Discard,
        Cancel = IInteractive::Cancel,
        Close = IInteractive::Close,
        Ignore = IInteractive::Ignore,
        Retry = IInteractive::Retry,
        Abort = IInteractive::Abort,
        NoToAll = IInteractive::NoToAll,
        No = IInteractive::No,
        YesToAll = IInteractive::YesToAll,
        Yes = IInteractive::Yes,
        Open = IInteractive::Open,
        DontSave = IInteractive::DontSave,
        SaveAll = IInteractive::SaveAll,
        Save = IInteractive::Save,
        Next = IInteractive::Next,
        Back = IInteractive::Back,
        Select = IInteractive::Select,
        Clear = IInteractive::Clear,
        Done = IInteractive::Done,
    };
    Q_ENUM(ButtonCode)

    explicit InteractiveApi(IApiEngine* e);

    Q_INVOKABLE void info(const QString& contentTitle, const QString& text);
    Q_INVOKABLE void warning(const QString& contentTitle, const QString& text);
    Q_INVOKABLE void error(const QString& contentTitle, const QString& text);
    // Shows the buttons named ("Yes", "No", ...) and gives the name of the one chosen,
    // or an empty text when the answer has no name.
    Q_INVOKABLE QString question(const QString& contentTitle, const QString& text, const QJSValueList& buttons);
    Q_INVOKABLE void openUrl(const QString& url);

private:
    using MessageDialog = IInteractive::Result (IInteractive::*)(const std::string&, const IInteractive::Text&,
                                                                 const IInteractive::ButtonDatas&, int,
                                                                 const IInteractive::Options&, const std::string&);

    // Shows the dialog without buttons of its own and waits for it to close.
    void showMessage(MessageDialog dialog, const QString& contentTitle, const QString& text,
                     const IInteractive::Options& options);

    ivra::modularity::ContextInject<IInteractive> interactive { this };
};
}
