/*
 * Wraps one script engine for the API objects. It reads the API version once, at construction, and
 * gives each new QObject without a parent the engine as parent. It freezes values through the
 * script's own Object.freeze, fetched once and kept.
 */
#include "jsapiengine.h"

#include <QJSEngine>
#include <QVariant>

using namespace orva::api;

JsApiEngine::JsApiEngine(QJSEngine* engine, const ivra::modularity::ContextPtr& iocContext)
    : m_engine(engine), m_iocContext(iocContext)
{
    bool ok = false;
    const int version = m_engine->property("apiversion").toInt(&ok);
    m_apiversion = ok ? version : 2;
    m_freezeFn = m_engine->evaluate(QStringLiteral("Object.freeze"), QString(), 1);
}

const ivra::modularity::ContextPtr& JsApiEngine::iocContext() const
{
    return m_iocContext;
}

int JsApiEngine::apiversion() const
{
    return m_apiversion;
}

QJSValue JsApiEngine::newQObject(QObject* o)
{
    if (o && !o->parent()) {
        o->setParent(m_engine);
    }
    return m_engine->newQObject(o);
}

QJSValue JsApiEngine::newObject()
{
    return m_engine->newObject();
}

QJSValue JsApiEngine::newArray(size_t length)
{
    return m_engine->newArray(static_cast<uint>(length));
}

QJSValue JsApiEngine::freeze(const QJSValue& val)
{
    // Returns what Object.freeze returns: the same object, now frozen.
    return m_freezeFn.call({ val });
}
