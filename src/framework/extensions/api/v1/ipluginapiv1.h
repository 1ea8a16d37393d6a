#pragma once

#include "global/async/channel.h"

class QQmlEngine;

namespace orva::extensions::apiv1 {
//! What a plugin host needs of a plugin document's root object.
class IPluginApiV1
{
public:
    virtual ~IPluginApiV1() = default;

    //! Connects the root object to the script API of the engine that runs it.
    virtual void setup(QQmlEngine* engine) = 0;
    //! Starts the plugin.
    virtual void runPlugin() = 0;
    //! Sends once each time the plugin asks to end.
    virtual ivra::async::Channel<> closeRequest() const = 0;
};
}
