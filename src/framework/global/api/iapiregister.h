#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QList>
#include <QMetaEnum>
#include <QString>

#include "global/modularity/imoduleinterface.h"

#include "apiobject.h"

namespace orva::api {
class IApiEngine;

enum class EnumType {
    Int = 0,    // each key maps to the enumerator's number
    String = 1, // each key maps to its own name
};

// Where modules make native objects available to scripts: each API name becomes a QML
// singleton whose object a creator makes for the script engine that imports it.
class IApiRegister : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(api::IApiRegister)

public:
    virtual ~IApiRegister() = default;

    struct ICreator {
        virtual ~ICreator() = default;
        virtual ApiObject* create(IApiEngine* e) = 0;
        // True when every call makes a new object that belongs to the caller.
        virtual bool isNeedDelete() const = 0;
    };

    struct GlobalEnum {
        std::string module;
        std::string name;
        QMetaEnum meta;
        EnumType type = EnumType::Int;
    };

    // Every registered API with its members, for documentation.
    struct Dump {
        struct Arg {
            QString type;
            QString name;
        };

        struct Sig {
            QString name;
            QString retType;
            QList<Arg> args;
        };

        struct Method {
            int type = 0; // 0 a method, 1 a property
            Sig sig;
            QString doc;
        };

        struct Api {
            QString prefix;
            QList<Method> methods;
        };

        QList<Api> apis;
    };

    // Takes ownership of the creator.
    virtual void regApiCreator(const std::string& module, const std::string& api, ICreator* c) = 0;
    // The object is handed out to every engine and stays the caller's.
    virtual void regApiSingltone(const std::string& module, const std::string& api, ApiObject* obj) = 0;
    // The object made for the engine and whether the caller must delete it; null and
    // false for an API that was never registered.
    virtual std::pair<ApiObject*, bool> createApi(const std::string& api, IApiEngine* e) const = 0;

    // A QML singleton "name" in the module "uri": a frozen object of the enumeration's keys.
    virtual void regEnum(const char* uri, const char* name, const QMetaEnum& meta, EnumType type = EnumType::Int) = 0;
    // An empty name stands for the enumeration's own name.
    virtual void regGlobalEnum(const std::string& module, const QMetaEnum& meta, EnumType type = EnumType::Int,
                               const std::string& name = std::string()) = 0;
    virtual const std::vector<GlobalEnum>& globalEnums() const = 0;

    virtual Dump dump() const = 0;
};

// Makes a new T for every engine.
template<class T>
struct ApiCreator : public IApiRegister::ICreator {
    ApiObject* create(IApiEngine* e) override { return new T(e); }
    bool isNeedDelete() const override { return true; }
};
}
