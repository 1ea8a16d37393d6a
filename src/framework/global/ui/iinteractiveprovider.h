#pragma once

#include <string>
#include <vector>

#include <QVariantMap>

#include "global/async/channel.h"
#include "global/async/promise.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/color.h"
#include "global/types/ret.h"
#include "global/types/retval.h"
#include "global/types/uri.h"
#include "global/types/val.h"

namespace orva::ui {
// The user interface's side of the interactive service: it opens, tracks and closes
// the dialogs addressed by URI and answers with a Val. Only the user-interface layer
// provides it.
class IInteractiveProvider : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(ILaunchProvider)

public:
    virtual ~IInteractiveProvider() = default;

    virtual RetVal<Color> selectColor(const Color& color, const std::string& title, bool allowAlpha) = 0;
    virtual bool isSelectColorOpened() const = 0;

    // Waits until the dialog is closed; its answer, or the failure.
    virtual RetVal<Val> openSync(const UriQuery& uri) = 0;
    virtual ivra::async::Promise<Val> open(const UriQuery& uri) = 0;
    virtual ivra::async::Promise<Val> open(const Uri& uri, const QVariantMap& params) = 0;

    virtual RetVal<bool> isOpened(const Uri& uri) const = 0;
    virtual RetVal<bool> isOpened(const UriQuery& uri) const = 0;
    virtual ivra::async::Channel<Uri> opened() const = 0;

    virtual void raise(const UriQuery& uri) = 0;

    virtual void close(const Uri& uri) = 0;
    virtual void close(const UriQuery& uri) = 0;
    virtual Ret closeSync(const UriQuery& uri) = 0;
    virtual Ret closeAllDialogsSync() = 0;

    virtual Uri currentUri() const = 0;
    virtual bool isCurrentUriDialog() const = 0;
    virtual std::vector<Uri> stack() const = 0;
};
}
