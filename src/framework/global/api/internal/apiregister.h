#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QMetaObject>

#include "../iapiregister.h"

class QJSEngine;

namespace orva::api {
class JsApiEngine;

class ApiRegister : public IApiRegister
{
public:
    ApiRegister();
    ~ApiRegister() override;

    ApiRegister(const ApiRegister&) = delete;
    ApiRegister& operator=(const ApiRegister&) = delete;

    void regApiCreator(const std::string& module, const std::string& api, ICreator* c) override;
    void regApiSingltone(const std::string& module, const std::string& api, ApiObject* obj) override;
    std::pair<ApiObject*, bool> createApi(const std::string& api, IApiEngine* e) const override;

    void regEnum(const char* uri, const char* name, const QMetaEnum& meta, EnumType type = EnumType::Int) override;
    void regGlobalEnum(const std::string& module, const QMetaEnum& meta, EnumType type = EnumType::Int,
                       const std::string& name = std::string()) override;
    const std::vector<GlobalEnum>& globalEnums() const override;

    Dump dump() const override;

    // The API engine of the script engine, made on the first request and deleted with
    // the script engine (or with this register, whichever goes first).
    JsApiEngine* makeApiEngine(QJSEngine* engine);

private:
    struct ApiCreator {
        std::string module;
        ICreator* c = nullptr;
    };

    struct Engine {
        QJSEngine* engine = nullptr;
        JsApiEngine* apiEngine = nullptr;
        QMetaObject::Connection destroyed;
    };

    std::map<std::string, ApiCreator> m_creators;
    std::vector<GlobalEnum> m_globalEnums;
    std::vector<Engine> m_engines;

    // The QML providers outlive no register: they hold this token weakly and give
    // nothing once the register is gone.
    std::shared_ptr<ApiRegister*> m_self;
};
}
