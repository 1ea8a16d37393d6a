/*
 * Lets scripts reach the interactive service from their engine's context. info, warning and error
 * share one helper that calls the chosen dialog through a member pointer; question turns button
 * names into codes and the answer back into a name through the ButtonCode enumeration; openUrl
 * passes the text on as an address. Without the service each call logs an error and does nothing,
 * and question then gives an empty text.
 */
#include "interactiveapi.h"

#include <QMetaEnum>
#include <QUrl>

#include "global/log.h"

using namespace orva;
using namespace orva::api;

namespace {
const char* const kNoService = "no interactive service";

// The code of a button named exactly as a key of the enumeration; 0 for anything else.
int codeByName(const QMetaEnum& meta, const QByteArray& name)
{
    // Names are compared exactly as Latin-1 bytes, so "yes" matches no key and gives 0.
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name == meta.key(i)) {
            return meta.value(i);
        }
    }
    return 0;
}
}

InteractiveApi::InteractiveApi(IApiEngine* e)
    : ApiObject(e)
{
}

void InteractiveApi::showMessage(MessageDialog dialog, const QString& contentTitle, const QString& text,
                                 const IInteractive::Options& options)
{
    const auto& service = interactive.get();
    if (!service) {
        LOGE() << kNoService;
        return;
    }
    ((*service).*dialog)(contentTitle.toStdString(), IInteractive::Text(text.toStdString()), {}, 0, options,
                         std::string());
}

void InteractiveApi::info(const QString& contentTitle, const QString& text)
{
    // An info message shows without an icon, unlike warning and error.
    showMessage(&IInteractive::infoSync, contentTitle, text, IInteractive::Options());
}

void InteractiveApi::warning(const QString& contentTitle, const QString& text)
{
    showMessage(&IInteractive::warningSync, contentTitle, text, IInteractive::Option::WithIcon);
}

void InteractiveApi::error(const QString& contentTitle, const QString& text)
{
    showMessage(&IInteractive::errorSync, contentTitle, text, IInteractive::Option::WithIcon);
}

QString InteractiveApi::question(const QString& contentTitle, const QString& text, const QJSValueList& buttons)
{
    const QMetaEnum meta = QMetaEnum::fromType<ButtonCode>();
    IInteractive::Buttons codes;
    for (const QJSValue& b : buttons) {
        // Unknown names are not dropped: each adds a button with code 0.
        codes.push_back(static_cast<IInteractive::Button>(codeByName(meta, b.toString().toLatin1())));
    }

    const auto& service = interactive.get();
    if (!service) {
        LOGE() << kNoService;
        return QString();
    }
    // NoButton leaves the dialog without a default button.
    const IInteractive::Result result = service->questionSync(contentTitle.toStdString(), text.toStdString(), codes,
                                                              IInteractive::NoButton, IInteractive::Options(),
                                                              std::string());
    // valueToKey gives null for a code with no key, which becomes an empty text.
    const char* key = meta.valueToKey(result.button);
    return key ? QString::fromLatin1(key) : QString();
}

void InteractiveApi::openUrl(const QString& url)
{
    const auto& service = interactive.get();
    if (!service) {
        LOGE() << kNoService;
        return;
    }
    // Tolerant mode lets QUrl accept and correct common mistakes in hand-written addresses.
    service->openUrl(QUrl(url, QUrl::TolerantMode));
}
