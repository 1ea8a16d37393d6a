#include "engravingapiv1.h"

namespace tes::engraving::apiv1 {
EngravingApiV1::EngravingApiV1(orva::api::IApiEngine* e)
    : orva::api::ApiObject(e)
{
}
}
