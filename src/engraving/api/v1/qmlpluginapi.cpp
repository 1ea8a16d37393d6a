#include "qmlpluginapi.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include "global/api/iapiregister.h"
#include "global/log.h"
#include "global/modularity/modulesioc.h"
#include "global/modularity/qmlioccontext.h"

#include "engraving/dom/masterscore.h"
#include "engraving/engravingmodule.h"

#include "elements.h"
#include "engravingapiv1.h"
#include "enums.h"
#include "excerpt.h"
#include "part.h"
#include "score.h"
#include "selection.h"
#include "util.h"

namespace tes::engraving::apiv1 {
namespace {
bool s_registered = false;
}

PluginAPI::PluginAPI(QQuickItem* parent)
    : QQuickItem(parent), Contextable(orva::iocCtxForQmlObject(this))
{
}

void PluginAPI::registerQmlTypes()
{
    if (s_registered) {
        return;
    }
    if (qmlRegisterType<PluginAPI>("Tessiva", 3, 0, "Tessiva") == -1) {
        LOGW() << "qmlRegisterType failed: Tessiva";
    }
    qmlRegisterUncreatableType<Enum>("Tessiva", 3, 0, "TessivaEnum", QStringLiteral("Cannot create an enumeration"));
    qmlRegisterAnonymousType<ScoreElement>("Tessiva", 3);
    qmlRegisterAnonymousType<Score>("Tessiva", 3);
    qmlRegisterAnonymousType<EngravingItem>("Tessiva", 3);
    qmlRegisterAnonymousType<Chord>("Tessiva", 3);
    qmlRegisterAnonymousType<Note>("Tessiva", 3);
    qmlRegisterAnonymousType<Tuplet>("Tessiva", 3);
    qmlRegisterAnonymousType<DurationElement>("Tessiva", 3);
    qmlRegisterAnonymousType<Segment>("Tessiva", 3);
    qmlRegisterAnonymousType<Measure>("Tessiva", 3);
    qmlRegisterAnonymousType<Part>("Tessiva", 3);
    qmlRegisterAnonymousType<Staff>("Tessiva", 3);
    qmlRegisterAnonymousType<Excerpt>("Tessiva", 3);
    qmlRegisterAnonymousType<Selection>("Tessiva", 3);
    qmlRegisterAnonymousType<Tie>("Tessiva", 3);
    qmlRegisterAnonymousType<MeasureBase>("Tessiva", 3);
    qmlRegisterAnonymousType<System>("Tessiva", 3);
    qmlRegisterAnonymousType<Spanner>("Tessiva", 3);
    qmlRegisterAnonymousType<SpannerSegment>("Tessiva", 3);
    qmlRegisterAnonymousType<Ornament>("Tessiva", 3);
    qmlRegisterAnonymousType<Fraction>("Tessiva", 3);
    qRegisterMetaType<Fraction*>("Fraction*");
    qmlRegisterAnonymousType<IntervalWrapper>("Tessiva", 3);
    qRegisterMetaType<IntervalWrapper*>("IntervalWrapper*");
    qmlRegisterAnonymousType<OrnamentIntervalWrapper>("Tessiva", 3);
    qRegisterMetaType<OrnamentIntervalWrapper*>("OrnamentIntervalWrapper*");
    qmlRegisterType<TsProcess>("Tessiva", 3, 0, "QProcess");
    qmlRegisterType<FileIO, 1>("FileIO", 3, 0, "FileIO");
    s_registered = true;
}

void PluginAPI::registerEngravingApi(const std::string& moduleName)
{
    registerQmlTypes();

    const std::shared_ptr<orva::api::IApiRegister> reg
        = ivra::modularity::globalIoc()->resolve<orva::api::IApiRegister>(moduleName, "EngravingModule::registerApi");
    if (!reg) {
        return;
    }
    reg->regApiCreator(moduleName, "OrvaApi.Engraving", new orva::api::ApiCreator<EngravingApiV1>());

    reg->regEnum("OrvaApi.Engraving", "Element", scriptEnum("ElementType"), orva::api::EnumType::String);
    reg->regEnum("OrvaApi.Engraving", "TextStyleType", scriptEnum("TextStyleType"), orva::api::EnumType::String);
}

void PluginAPI::installApiRegistration()
{
    EngravingModule::setApiRegistration(&PluginAPI::registerEngravingApi);
}

void PluginAPI::setup(QQmlEngine* engine)
{
    if (!engine) {
        LOGW() << "PluginAPI::setup: engine is null";
        return;
    }
    const QJSValue api = engine->globalObject().property(QStringLiteral("api"));
    if (api.isNull()) {
        LOGE() << "not found api object";
        return;
    }
    QObject* obj = api.property(QStringLiteral("engraving")).toQObject();
    if (!obj) {
        LOGE() << "not found api.engraving object";
        return;
    }
    auto* engraving = qobject_cast<EngravingApiV1*>(obj);
    if (!engraving) {
        LOGE() << "api.engraving object not EngravingApiV1";
        return;
    }
    engraving->setApi(this);
    m_engine = engraving->engine();
}

void PluginAPI::runPlugin()
{
    emit run();
}

ivra::async::Channel<> PluginAPI::closeRequest() const
{
    return m_closeRequest;
}

tes::engraving::Score* PluginAPI::currentScore() const
{
    const auto& ctx = globalContext.get();
    if (!ctx) {
        // No context service registered: there is no current notation either.
        return nullptr;
    }
    const notation::INotationPtr notation = ctx->currentNotation();
    if (!notation) {
        return nullptr;
    }
    const notation::INotationElementsPtr elements = notation->elements();
    return elements ? elements->msScore() : nullptr;
}

void PluginAPI::setMenuPath(const QString&)
{
    LOGD() << "This function deprecated!!";
}

void PluginAPI::setDockArea(const QString&)
{
    LOGD() << "This function deprecated!!";
}

namespace {
orva::Version appVersion(const std::shared_ptr<orva::IApplication>& app)
{
    return app ? app->version() : orva::Version(0);
}
}

int PluginAPI::quenorVersion() const
{
    const orva::Version v = appVersion(application.get());
    return v.major() * 10000 + v.minor() * 100 + v.patch();
}

int PluginAPI::quenorMajorVersion() const
{
    return appVersion(application.get()).major();
}

int PluginAPI::quenorMinorVersion() const
{
    return appVersion(application.get()).minor();
}

int PluginAPI::quenorUpdateVersion() const
{
    return appVersion(application.get()).patch();
}

Score* PluginAPI::curScore() const
{
    return wrap<Score, tes::engraving::Score>(currentScore(), Ownership::SCORE_OWNED);
}

QQmlListProperty<Score> PluginAPI::scores()
{
    LOGD() << "Not implemented!!";
    return QQmlListProperty<Score>(this, nullptr, [](QQmlListProperty<Score>*) -> qsizetype { return 0; },
                                   [](QQmlListProperty<Score>*, qsizetype) -> Score* { return nullptr; });
}

void PluginAPI::log(const QString& text)
{
    LOGD() << text;
}

void PluginAPI::logn(const QString& text)
{
    LOGD() << text;
}

void PluginAPI::log2(const QString& first, const QString& second)
{
    LOGD() << first << second;
}

Fraction* PluginAPI::fraction(int numerator, int denominator) const
{
    return wrapFraction(tes::engraving::Fraction(numerator, denominator));
}

Fraction* PluginAPI::fractionFromTicks(int ticks) const
{
    return wrapFraction(tes::engraving::Fraction::fromTicks(ticks));
}

OrnamentIntervalWrapper* PluginAPI::ornamentInterval(int step, int type) const
{
    OrnamentInterval oi;
    oi.step = static_cast<IntervalStep>(static_cast<uint8_t>(step));
    oi.type = static_cast<IntervalType>(static_cast<uint8_t>(type));
    return toScript(new OrnamentIntervalWrapper(oi));
}

IntervalWrapper* PluginAPI::interval(int diatonic, int chromatic) const
{
    return toScript(new IntervalWrapper(Interval(diatonic, chromatic)));
}

IntervalWrapper* PluginAPI::intervalFromOrnamentInterval(OrnamentIntervalWrapper* o) const
{
    if (!o) {
        LOGW() << "intervalFromOrnamentInterval: ornament interval is null";
        return nullptr;
    }
    return toScript(new IntervalWrapper(Interval::fromOrnamentInterval(o->ornamentInterval())));
}

OrnamentIntervalWrapper* PluginAPI::defaultOrnamentInterval() const
{
    return toScript(new OrnamentIntervalWrapper(OrnamentInterval()));
}

void PluginAPI::quit()
{
    emit closeRequested();
    m_closeRequest.send();
}
}
