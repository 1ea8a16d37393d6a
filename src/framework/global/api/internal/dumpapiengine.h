#pragma once

#include <memory>

#include "../iapiengine.h"

class QQmlEngine;

namespace orva::api {
// A private script engine for listing the registered APIs. API objects made for it
// take their services from the global container.
class DumpApiEngine : public IApiEngine
{
public:
    DumpApiEngine();
    ~DumpApiEngine() override;

    const ivra::modularity::ContextPtr& iocContext() const override;
    int apiversion() const override;

    QJSValue newQObject(QObject* o) override;
    QJSValue newObject() override;
    QJSValue newArray(size_t length = 0) override;
    QJSValue freeze(const QJSValue& val) override;

private:
    std::unique_ptr<QQmlEngine> m_engine;
};
}
