/*
 * Backs API listings with a QQmlEngine of its own, made with this object and deleted with it;
 * every script value it gives comes from that engine.
 */
#include "dumpapiengine.h"

#include <QQmlEngine>

using namespace orva::api;

DumpApiEngine::DumpApiEngine()
    : m_engine(std::make_unique<QQmlEngine>())
{
}

DumpApiEngine::~DumpApiEngine() = default;

const ivra::modularity::ContextPtr& DumpApiEngine::iocContext() const
{
    // The same empty context pointer for every call, made once.
    static const ivra::modularity::ContextPtr none;
    return none;
}

int DumpApiEngine::apiversion() const
{
    return 2;
}

QJSValue DumpApiEngine::newQObject(QObject* o)
{
    return m_engine->newQObject(o);
}

QJSValue DumpApiEngine::newObject()
{
    return m_engine->newObject();
}

QJSValue DumpApiEngine::newArray(size_t length)
{
    // QJSEngine takes the array length as uint.
    return m_engine->newArray(static_cast<uint>(length));
}

QJSValue DumpApiEngine::freeze(const QJSValue& val)
{
    // Fetches the built-in Object.freeze and calls it with the value, giving the frozen value.
    return m_engine->evaluate(QStringLiteral("Object.freeze")).call({ val });
}
