#pragma once

namespace tes::engraving::apiv1 {
//! The plugin API's registration with the QML engine.
class PluginAPI
{
public:
    //! Registers the plugin API's QML types; later calls do nothing.
    static void registerQmlTypes();
};
}
