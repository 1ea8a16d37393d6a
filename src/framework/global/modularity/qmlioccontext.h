#pragma once

#include <functional>

#include <QObject>

#include "context.h"

class QQmlContext;
class QWidget;

namespace orva {
// The object a QML context publishes as its "ioc_context" property.
class QmlIoCContext : public QObject
{
    Q_OBJECT
public:
    explicit QmlIoCContext(QObject* parent = nullptr)
        : QObject(parent) {}

    ivra::modularity::ContextPtr ctx;
};

// A getter for the context of a QML-created object: the nearest object on its parent
// chain that has a QML context decides, when the getter is called.
std::function<ivra::modularity::ContextPtr()> iocCtxForQmlObject(const QObject* o);
ivra::modularity::ContextPtr iocCtxForQmlContext(const QQmlContext* c);
// Widgets carry no context.
ivra::modularity::ContextPtr iocCtxForQWidget(const QWidget* w);
}

Q_DECLARE_METATYPE(orva::QmlIoCContext*)
