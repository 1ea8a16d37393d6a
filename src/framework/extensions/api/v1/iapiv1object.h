#pragma once

#include <QJSValue>
#include <QObject>

namespace orva::extensions::apiv1 {
//! A version-1 script API object that can copy its members onto a script object.
class IApiV1Object
{
public:
    virtual ~IApiV1Object() = default;

    virtual void setup(QJSValue target) = 0;
};
}

Q_DECLARE_INTERFACE(orva::extensions::apiv1::IApiV1Object, "orva::extensions::apiv1::IApiV1Object")
