/*
 * Keeps a map from API name to creator and registers each API, and each enumeration, as a QML
 * singleton whose provider builds the value when a script engine imports it. Providers reach the
 * register only through a weakly held token, and they get one JsApiEngine per QJSEngine from
 * makeApiEngine, kept until that QJSEngine is destroyed or the register goes. createApi is the
 * lookup that providers use to make objects. dump makes every API against a private DumpApiEngine
 * to list its properties, methods and the texts of their "_doc" companions.
 */
#include "apiregister.h"

#include <functional>
#include <set>

#include <QJSEngine>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <qqml.h>

#include "global/log.h"

#include "../jsapiengine.h"
#include "dumpapiengine.h"

using namespace orva::api;

namespace {
// Hands out an object that somebody else owns.
class SingletonApiCreator : public IApiRegister::ICreator
{
public:
    // The object is only stored here, never deleted by this wrapper.
    explicit SingletonApiCreator(ApiObject* obj)
        : m_obj(obj) {}

    // Every engine gets the very same object.
    ApiObject* create(IApiEngine*) override { return m_obj; }
    // False keeps both the provider and dump from deleting it, and scripts get it with C++
    // ownership.
    bool isNeedDelete() const override { return false; }

private:
    ApiObject* m_obj = nullptr;
};

// Every wrapper shares one context with id -1: its services come from the global container.
const ivra::modularity::ContextPtr& sharedContext()
{
    // Built once on the first call and shared by every JsApiEngine the register makes.
    static const ivra::modularity::ContextPtr ctx
        = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { -1 });
    return ctx;
}

using JsProvider = std::function<QJSValue(QQmlEngine*, QJSEngine*)>;

// A QML singleton (module uri, version 1.0) whose value the provider makes. The toolkit's
// convenience call takes only plain functions; providers here carry state.
int registerJsSingleton(const char* uri, const char* typeName, const JsProvider& provider)
{
    // Only the uri, version, type name and provider are filled in; the remaining fields are left
    // null or empty.
    QQmlPrivate::RegisterSingletonType api = {
        0,
        uri, QTypeRevision::fromVersion(1, 0), typeName,
        provider,
        nullptr, nullptr, QMetaType(),
        nullptr, nullptr,
        QTypeRevision::zero()
    };
    return QQmlPrivate::qmlregister(QQmlPrivate::SingletonRegistration, &api);
}

// QObject's own members, which no API documents.
const std::set<QByteArray>& excludedMembers()
{
    // Built once on first use; methods and properties are looked up by their Latin-1 names.
    static const std::set<QByteArray> names {
        "destroyed", "objectName", "objectNameChanged", "deleteLater", "_q_reregisterTimers"
    };
    return names;
}
}

// The token holds a pointer back to this register; providers keep only weak copies of it.
ApiRegister::ApiRegister()
    : m_self(std::make_shared<ApiRegister*>(this))
{
}

// Clearing the pointer before dropping the token makes any provider that still holds a locked copy
// see null and give nothing.
ApiRegister::~ApiRegister()
{
    *m_self = nullptr;
    m_self.reset();

    // Disconnecting first keeps a script engine that outlives the register from running a handler
    // over freed records.
    for (Engine& e : m_engines) {
        QObject::disconnect(e.destroyed);
        delete e.apiEngine;
    }
    m_engines.clear();

    // The register owns every creator, singleton wrappers included; the singleton objects
    // themselves stay their owners'.
    for (auto& entry : m_creators) {
        delete entry.second.c;
    }
}

void ApiRegister::regApiCreator(const std::string& module, const std::string& api, ICreator* c)
{
    // A second registration under the same name replaces the first: the old creator is logged and
    // deleted.
    auto it = m_creators.find(api);
    if (it != m_creators.end()) {
        const ApiCreator& ac = it->second;
        ON_ASSERT_FAILED(!ac.c) {
            LOGE() << "already registered creator for api: " << api << ", before creator will deleted";
            delete ac.c;
        }
    }
    // The map is keyed by API name alone, so two modules cannot share one name.
    m_creators[api] = ApiCreator { module, c };

    // The type name is what follows the module's first dot: "OrvaApi.Log" gives "Log".
    const size_t dot = api.find('.');
    // "A.B.C" gives "B.C"; a name without a dot gives an empty type name, and then the creator
    // stays usable by createApi and dump but gets no QML singleton.
    const std::string name = dot == std::string::npos ? std::string() : api.substr(dot + 1);
    ON_ASSERT_FAILED(!name.empty()) {
        return;
    }

    // The provider holds the register only weakly, so it never keeps it alive.
    std::weak_ptr<ApiRegister*> self = m_self;
    // The API name is captured by value because the argument reference does not outlive this call.
    registerJsSingleton(api.c_str(), name.c_str(), [self, api](QQmlEngine*, QJSEngine* engine) -> QJSValue {
        const std::shared_ptr<ApiRegister*> reg = self.lock();
        if (!reg || !*reg) {
            LOGE() << "the script API register is gone, no object for api: " << api;
            return QJSValue();
        }

        // One API engine per script engine, reused by every API that engine imports.
        JsApiEngine* apiEngine = (*reg)->makeApiEngine(engine);
        const std::pair<ApiObject*, bool> made = (*reg)->createApi(api, apiEngine);
        if (!made.first) {
            return QJSValue();
        }
        // New objects go to the script engine's garbage collector; shared singletons stay owned on
        // the C++ side, so the engine never deletes them.
        QJSEngine::setObjectOwnership(made.first, made.second ? QJSEngine::JavaScriptOwnership
                                      : QJSEngine::CppOwnership);
        return engine->newQObject(made.first);
    });
}

void ApiRegister::regApiSingltone(const std::string& module, const std::string& api, ApiObject* obj)
{
    IApiRegister* self = this;
    self->regApiCreator(module, api, new SingletonApiCreator(obj));
}

std::pair<ApiObject*, bool> ApiRegister::createApi(const std::string& api, IApiEngine* e) const
{
    auto it = m_creators.find(api);
    // A name whose creator is null counts as not registered.
    if (it == m_creators.end() || !it->second.c) {
        LOGE() << "not registered creator for api: " << api;
        return { nullptr, false };
    }
    ICreator* c = it->second.c;
    // The creator runs on every call, so an ApiCreator gives a fresh object each time.
    return { c->create(e), c->isNeedDelete() };
}

void ApiRegister::regEnum(const char* uri, const char* name, const QMetaEnum& meta, EnumType type)
{
    // The enumeration and type are captured by value; the keys are built straight on the QJSEngine
    // because no API engine exists here.
    registerJsSingleton(uri, name, [meta, type](QQmlEngine*, QJSEngine* engine) -> QJSValue {
        QJSValue obj = engine->newObject();
        for (int i = 0; i < meta.keyCount(); ++i) {
            const QString key = QString::fromLatin1(meta.key(i));
            obj.setProperty(key, type == EnumType::String ? QJSValue(key) : QJSValue(meta.value(i)));
        }
        // evaluate fetches the built-in freeze function, and calling it with the object gives the
        // frozen object.
        return engine->evaluate(QStringLiteral("Object.freeze")).call({ obj });
    });
}

void ApiRegister::regGlobalEnum(const std::string& module, const QMetaEnum& meta, EnumType type,
                                const std::string& name)
{
    // Entries are appended, so registering the same enumeration twice lists it twice.
    m_globalEnums.push_back(GlobalEnum { module, name.empty() ? std::string(meta.enumName()) : name, meta, type });
}

const std::vector<IApiRegister::GlobalEnum>& ApiRegister::globalEnums() const
{
    return m_globalEnums;
}

// A linear search over the live engines; the first request for a script engine makes its record.
JsApiEngine* ApiRegister::makeApiEngine(QJSEngine* engine)
{
    for (const Engine& e : m_engines) {
        if (e.engine == engine) {
            return e.apiEngine;
        }
    }

    Engine rec;
    rec.engine = engine;
    rec.apiEngine = new JsApiEngine(engine, sharedContext());
    // Disconnected by the destructor, so the handler never reaches a destroyed register.
    rec.destroyed = QObject::connect(engine, &QObject::destroyed, engine, [this, engine]() {
        for (auto it = m_engines.begin(); it != m_engines.end(); ++it) {
            if (it->engine == engine) {
                delete it->apiEngine;
                m_engines.erase(it);
                return;
            }
        }
    }, Qt::DirectConnection);
    // The stored copy holds the connection handle that the destructor disconnects.
    m_engines.push_back(rec);
    return rec.apiEngine;
}

IApiRegister::Dump ApiRegister::dump() const
{
    Dump result;
    // A fresh private engine for each dump, deleted at its end.
    DumpApiEngine engine;
    const std::set<QByteArray>& excluded = excludedMembers();

    for (const auto& [name, ac] : m_creators) {
        Dump::Api api;
        api.prefix = QString::fromStdString(name);

        // An API with a null creator is listed with no members.
        ApiObject* obj = ac.c ? ac.c->create(&engine) : nullptr;
        if (!obj) {
            result.apis.append(api);
            continue;
        }

        const QMetaObject* meta = obj->metaObject();
        // The count includes inherited properties, such as QObject's objectName, which the
        // exclusion set drops.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty prop = meta->property(i);
            if (excluded.count(QByteArray(prop.name()))) {
                continue;
            }
            Dump::Method m;
            m.type = 1;
            m.sig.name = QString::fromLatin1(prop.name());
            m.sig.retType = prop.typeName() ? QString::fromLatin1(prop.typeName()) : QString();
            api.methods.append(m);
        }

        // Inherited signals and slots are counted too; "_doc" methods are not listed themselves
        // but give the text of the method they belong to.
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            const QByteArray methodName = method.name();
            if (excluded.count(methodName) || methodName.endsWith("_doc")) {
                continue;
            }

            Dump::Method m;
            m.type = 0;
            m.sig.name = QString::fromLatin1(methodName);
            const QMetaType ret = method.returnMetaType();
            // An invalid return type gives an empty type text.
            m.sig.retType = ret.isValid() ? QString::fromLatin1(ret.name()) : QString();
            const QList<QByteArray> types = method.parameterTypes();
            const QList<QByteArray> names = method.parameterNames();
            for (qsizetype a = 0; a < types.size(); ++a) {
                // Where fewer parameter names than types are known, the missing names stay empty.
                m.sig.args.append(Dump::Arg { QString::fromLatin1(types.at(a)),
                                              a < names.size() ? QString::fromLatin1(names.at(a)) : QString() });
            }

            // For a method "copy" this looks up "copy_doc()", a companion without parameters.
            const int docIndex = meta->indexOfMethod(methodName + "_doc()");
            if (docIndex >= 0) {
                QString doc;
                meta->method(docIndex).invoke(obj, Qt::AutoConnection, Q_RETURN_ARG(QString, doc));
                m.doc = doc;
            }
            api.methods.append(m);
        }

        // Objects are freed by each creator's own rule, so singletons survive the dump.
        if (ac.c->isNeedDelete()) {
            delete obj;
        }
        result.apis.append(api);
    }
    return result;
}
