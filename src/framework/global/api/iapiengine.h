#pragma once

#include <cstddef>

#include <QJSValue>

#include "global/modularity/context.h"

class QObject;

namespace orva::api {
// What an API object needs of the script engine it was made for: where to take its
// services from, which API version the scripts expect, and how to make script values.
class IApiEngine
{
public:
    virtual ~IApiEngine() = default;

    virtual const ivra::modularity::ContextPtr& iocContext() const = 0;
    virtual int apiversion() const = 0;

    virtual QJSValue newQObject(QObject* o) = 0;
    virtual QJSValue newObject() = 0;
    virtual QJSValue newArray(size_t length = 0) = 0;
    // The value after Object.freeze: scripts can no longer change its properties.
    virtual QJSValue freeze(const QJSValue& val) = 0;
};
}
