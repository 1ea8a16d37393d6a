#pragma once

#include <memory>

#include <QPointer>

#include "global/api/apiobject.h"

namespace tes::engraving::apiv1 {
class PluginAPI;

//! The engraving script API, one object per script engine. It reaches the plugin API
//! through a root object: the one a plugin's setup installs, or one it makes itself.
class EngravingApiV1 : public orva::api::ApiObject
{
    Q_OBJECT

public:
    explicit EngravingApiV1(orva::api::IApiEngine* e);
    ~EngravingApiV1() override;

    //! Installs a root object owned elsewhere; it is never deleted here.
    void setApi(PluginAPI* api);
    //! The installed root object, else one made (and owned) here on first use; null when
    //! an installed one has been destroyed since.
    PluginAPI* api() const;

private:
    QPointer<PluginAPI> m_api;
    bool m_installed = false;
    mutable std::unique_ptr<PluginAPI> m_ownApi;
};
}
