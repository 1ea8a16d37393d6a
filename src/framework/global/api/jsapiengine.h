#pragma once

#include <QJSValue>

#include "iapiengine.h"

class QJSEngine;

namespace orva::api {
// The API engine of one live script engine, which it does not own.
class JsApiEngine : public IApiEngine
{
public:
    // The API version is the engine's "apiversion" property when that is a number,
    // otherwise 2.
    JsApiEngine(QJSEngine* engine, const ivra::modularity::ContextPtr& iocContext);

    const ivra::modularity::ContextPtr& iocContext() const override;
    int apiversion() const override;

    // An object without a parent becomes the script engine's child; one with a parent
    // keeps it.
    QJSValue newQObject(QObject* o) override;
    QJSValue newObject() override;
    QJSValue newArray(size_t length = 0) override;
    QJSValue freeze(const QJSValue& val) override;

private:
    QJSEngine* m_engine = nullptr;
    ivra::modularity::ContextPtr m_iocContext;
    int m_apiversion = -1;
    QJSValue m_freezeFn;
};
}
