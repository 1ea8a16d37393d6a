#pragma once

#include "global/api/apiobject.h"

namespace tes::engraving::apiv1 {
//! The engraving script API, one object per script engine.
class EngravingApiV1 : public orva::api::ApiObject
{
    Q_OBJECT

public:
    explicit EngravingApiV1(orva::api::IApiEngine* e);
};
}
