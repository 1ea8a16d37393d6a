#include "engravingapiv1.h"

#include "qmlpluginapi.h"

namespace tes::engraving::apiv1 {
EngravingApiV1::EngravingApiV1(orva::api::IApiEngine* e)
    : orva::api::ApiObject(e)
{
}

EngravingApiV1::~EngravingApiV1() = default;

void EngravingApiV1::setApi(PluginAPI* api)
{
    m_api = api;
    m_installed = api != nullptr;
}

PluginAPI* EngravingApiV1::api() const
{
    if (m_installed) {
        return m_api.data();
    }
    if (!m_ownApi) {
        m_ownApi = std::make_unique<PluginAPI>();
    }
    return m_ownApi.get();
}
}
