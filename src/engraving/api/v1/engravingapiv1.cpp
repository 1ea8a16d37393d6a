/*
 * Implements the engraving script API object by forwarding each scalar property and invokable
 * method to a PluginAPI root obtained from api(), with a fixed fallback whenever that lookup
 * yields null. api() prefers a root installed through setApi. With none installed, it makes a root
 * of its own on first use and keeps it. The Element and TextStyleType objects are built here from
 * the engine, in a form chosen by its API version. setup copies the whole surface onto a given
 * script value.
 */
#include "engravingapiv1.h"

#include <QJSValueIterator>
#include <QSet>

#include "global/api/apiutils.h"
#include "global/api/iapiengine.h"
#include "global/api/iapiregister.h"

#include "elements.h"
#include "qmlpluginapi.h"
#include "score.h"

namespace tes::engraving::apiv1 {
EngravingApiV1::EngravingApiV1(orva::api::IApiEngine* e)
    : orva::api::ApiObject(e)
{
}

EngravingApiV1::~EngravingApiV1() = default;

void EngravingApiV1::setApi(PluginAPI* api)
{
    // The QPointer tracks the installed object's lifetime, but m_installed stays true after that
    // object is destroyed, so api() then yields null instead of falling back. Passing null clears
    // the flag, and api() goes back to the own root.
    m_api = api;
    m_installed = api != nullptr;
}

PluginAPI* EngravingApiV1::api() const
{
    // An installed root wins even if an own root was made earlier; that earlier one stays alive
    // until this object is destroyed.
    if (m_installed) {
        return m_api.data();
    }
    // Creating the root lazily inside a const method is why m_ownApi is mutable; every later call
    // returns the same object.
    if (!m_ownApi) {
        m_ownApi = std::make_unique<PluginAPI>();
    }
    return m_ownApi.get();
}

// A root object installed by a plugin and destroyed since leaves the forwarders without one.
#define WITH_API(fallback) \
    PluginAPI* const a = api(); \
    if (!a) { \
        return fallback; \
    }

int EngravingApiV1::division() const
{
    WITH_API(0)
    return a->division();
}

int EngravingApiV1::quenorVersion() const
{
    WITH_API(0)
    return a->quenorVersion();
}

int EngravingApiV1::quenorMajorVersion() const
{
    WITH_API(0)
    return a->quenorMajorVersion();
}

int EngravingApiV1::quenorMinorVersion() const
{
    WITH_API(0)
    return a->quenorMinorVersion();
}

int EngravingApiV1::quenorUpdateVersion() const
{
    WITH_API(0)
    return a->quenorUpdateVersion();
}

qreal EngravingApiV1::quenorDPI() const
{
    WITH_API(0.0)
    return a->quenorDPI();
}

Score* EngravingApiV1::curScore() const
{
    WITH_API(nullptr)
    return a->curScore();
}

QJSValue EngravingApiV1::enumObject(const char* name) const
{
    orva::api::IApiEngine* e = engine();
    // With no engine there is nothing to build the object with, so scripts read undefined.
    if (!e) {
        return QJSValue();
    }
    // Example: when apiversion() is 1, the element types come out as numbers; any other value
    // gives key-name strings.
    const orva::api::EnumType type = e->apiversion() == 1 ? orva::api::EnumType::Int : orva::api::EnumType::String;
    return orva::api::enumToJsValue(e, scriptEnum(name), type);
}

QJSValue EngravingApiV1::getElement() const
{
    return enumObject("ElementType");
}

QJSValue EngravingApiV1::getTextStyleType() const
{
    return enumObject("TextStyleType");
}

void EngravingApiV1::setup(QJSValue target)
{
    orva::api::IApiEngine* e = engine();
    if (!e) {
        return;
    }
    // These two names come from QObject on the wrapped object and are never set on the target.
    static const QSet<QString> excluded { QStringLiteral("objectName"), QStringLiteral("objectNameChanged") };
    const QJSValue self = e->newQObject(this);
    // Iterating the wrapper reads every property through its getter at this moment. curScore and
    // the enumeration objects are copied as they are now, and api() may create the own root if
    // none is installed yet, so call setApi first when the installed root must be used.
    QJSValueIterator it(self);
    while (it.hasNext()) {
        it.next();
        if (!excluded.contains(it.name())) {
            target.setProperty(it.name(), it.value());
        }
    }
}

Score* EngravingApiV1::newScore(const QString& name, const QString& part, int measures)
{
    WITH_API(nullptr)
    return a->newScore(name, part, measures);
}

EngravingItem* EngravingApiV1::newElement(int type)
{
    WITH_API(nullptr)
    return a->newElement(type);
}

void EngravingApiV1::removeElement(EngravingItem* wrapped)
{
    WITH_API()
    a->removeElement(wrapped);
}

void EngravingApiV1::cmd(const QString& code)
{
    WITH_API()
    a->cmd(code);
}

bool EngravingApiV1::writeScore(Score* s, const QString& name, const QString& ext)
{
    WITH_API(false)
    return a->writeScore(s, name, ext);
}

Score* EngravingApiV1::readScore(const QString& name, bool noninteractive)
{
    WITH_API(nullptr)
    return a->readScore(name, noninteractive);
}

void EngravingApiV1::closeScore(Score* s)
{
    WITH_API()
    a->closeScore(s);
}

void EngravingApiV1::openLog(const QString& f)
{
    WITH_API()
    a->openLog(f);
}

void EngravingApiV1::closeLog()
{
    WITH_API()
    a->closeLog();
}

void EngravingApiV1::log(const QString& m)
{
    WITH_API()
    a->log(m);
}

void EngravingApiV1::logn(const QString& m)
{
    WITH_API()
    a->logn(m);
}

void EngravingApiV1::log2(const QString& t, const QString& m)
{
    WITH_API()
    a->log2(t, m);
}

Fraction* EngravingApiV1::fraction(int numerator, int denominator) const
{
    WITH_API(nullptr)
    return a->fraction(numerator, denominator);
}

Fraction* EngravingApiV1::fractionFromTicks(int ticks) const
{
    WITH_API(nullptr)
    return a->fractionFromTicks(ticks);
}

OrnamentIntervalWrapper* EngravingApiV1::defaultOrnamentInterval() const
{
    WITH_API(nullptr)
    return a->defaultOrnamentInterval();
}

OrnamentIntervalWrapper* EngravingApiV1::ornamentInterval(int step, int type) const
{
    WITH_API(nullptr)
    return a->ornamentInterval(step, type);
}

IntervalWrapper* EngravingApiV1::interval(int diatonic, int chromatic) const
{
    WITH_API(nullptr)
    return a->interval(diatonic, chromatic);
}

IntervalWrapper* EngravingApiV1::intervalFromOrnamentInterval(OrnamentIntervalWrapper* o) const
{
    WITH_API(nullptr)
    return a->intervalFromOrnamentInterval(o);
}

void EngravingApiV1::quit()
{
    WITH_API()
    a->quit();
}

#undef WITH_API
}
