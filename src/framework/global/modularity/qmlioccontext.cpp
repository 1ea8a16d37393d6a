/*
 * Finds the modularity context of objects created by QML. A QML context carries it as an
 * "ioc_context" property holding a QmlIoCContext, and an object's context comes from its nearest
 * ancestor that has a QML context, looked up only when the returned getter runs.
 */
#include "qmlioccontext.h"

#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariant>

#include "global/log.h"

using namespace orva;
using namespace ivra::modularity;

std::function<ContextPtr()> orva::iocCtxForQmlObject(const QObject* o)
{
    // The object may be gone by the time the getter runs; a guarded pointer sees that.
    QPointer<const QObject> guarded(o);
    return [guarded]() -> ContextPtr {
        const QObject* start = guarded.data();
        // The walk starts at the object itself; a destroyed object gives null, so the loop is
        // skipped.
        for (const QObject* p = start; p; p = p->parent()) {
            QQmlContext* qmlCtx = qmlContext(p);
            if (qmlCtx) {
                return iocCtxForQmlContext(qmlCtx);
            }
        }

        LOG_WARN() << "QQmlContext is not set for QML Object: "
                   << (start ? start->metaObject()->className() : "null");
        return nullptr;
    };
}

ContextPtr orva::iocCtxForQmlContext(const QQmlContext* c)
{
    if (!c) {
        return nullptr;
    }

    const QVariant v = c->contextProperty("ioc_context");
    QmlIoCContext* qmlIoc = nullptr;
    if (v.canConvert<QmlIoCContext*>()) {
        qmlIoc = v.value<QmlIoCContext*>();
    }
    return qmlIoc ? qmlIoc->ctx : nullptr;
}

ContextPtr orva::iocCtxForQWidget(const QWidget*)
{
    return nullptr;
}
