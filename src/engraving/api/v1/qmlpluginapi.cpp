/*
 * Implements PluginAPI, the root object a QML plugin sees. It registers the scripting types with
 * QML, links itself to the engine's api.engraving object, and offers score access, element
 * creation and removal, commands, file helpers and small value factories. Each engine it has been
 * set up with is recorded in a process-wide map, so script objects can find their root through
 * forEngine, and the destructor removes this object's entries. It also tracks the notation undo
 * stack whose edit transaction the plugin has open, and rolls those changes back if the plugin
 * quits or is destroyed while the stack is still locked. Injected services such as the global
 * context, application, actions dispatcher and plugin helper may be absent, and each use checks
 * for that.
 */
#include "qmlpluginapi.h"

#include <unordered_map>

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QJSValue>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include "global/api/iapiregister.h"
#include "global/log.h"
#include "global/modularity/modulesioc.h"
#include "global/modularity/qmlioccontext.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/editing/editpart.h"
#include "engraving/rw/compat/scoreaccess.h"
#include "notation/inotationundostack.h"
#include "engraving/engravingmodule.h"

#include "elements.h"
#include "engravingapiv1.h"
#include "enums.h"
#include "excerpt.h"
#include "instrument.h"
#include "part.h"
#include "score.h"
#include "selection.h"
#include "playevent.h"
#include "cursor.h"
#include "util.h"

namespace tes::engraving::apiv1 {
namespace {
// Set at the end of registerQmlTypes, so the QML types are registered once per process.
bool s_registered = false;

//! Which root object each engine was set up with: a script's objects find their root
//! through the engine that holds them.
std::unordered_map<const QJSEngine*, PluginAPI*>& roots()
{
    // The map is a function-local static, so it exists before its first use whatever order other
    // statics are set up in.
    static std::unordered_map<const QJSEngine*, PluginAPI*> s_roots;
    return s_roots;
}
}

PluginAPI::PluginAPI(QQuickItem* parent)
    : QQuickItem(parent), Contextable(orva::iocCtxForQmlObject(this))
{
}

PluginAPI::~PluginAPI()
{
    rollBackOpenTransaction("destroyed");
    auto& r = roots();
    for (auto it = r.begin(); it != r.end();) {
        // erase returns the next iterator, so entries can be removed while walking; more than one
        // engine may map to this object, and every one of them is dropped.
        it = it->second == this ? r.erase(it) : std::next(it);
    }
}

PluginAPI* PluginAPI::forEngine(const QJSEngine* engine)
{
    if (!engine) {
        return nullptr;
    }
    const auto it = roots().find(engine);
    return it == roots().end() ? nullptr : it->second;
}

void PluginAPI::transactionOpened(const std::shared_ptr<notation::INotationUndoStack>& stack)
{
    // Only a weak reference is kept: a stack that has since been destroyed reads as no open
    // transaction.
    m_openTransaction = stack;
}

void PluginAPI::transactionClosed(const std::shared_ptr<notation::INotationUndoStack>& stack)
{
    // Only the stack recorded as open clears the record; closing a different stack leaves it in
    // place.
    if (m_openTransaction.lock() == stack) {
        m_openTransaction.reset();
    }
}

void PluginAPI::rollBackOpenTransaction(const char* when)
{
    const std::shared_ptr<notation::INotationUndoStack> stack = m_openTransaction.lock();
    // The record is cleared before the checks, so a second call finds nothing to roll back.
    m_openTransaction.reset();
    if (!stack || !stack->isLocked()) {
        return;
    }
    // Left open, the transaction would keep the notation's undo stack locked for good.
    LOGW() << "PluginAPI: the plugin " << when << " with its edit transaction open; its changes are rolled back";
    stack->unlock();
    stack->rollbackChanges();
}

void PluginAPI::registerQmlTypes()
{
    if (s_registered) {
        return;
    }
    // Only the PluginAPI registration result is checked; a failure is logged and the remaining
    // types are still registered.
    if (qmlRegisterType<PluginAPI>("Tessiva", 3, 0, "Tessiva") == -1) {
        LOGW() << "qmlRegisterType failed: Tessiva";
    }
    // Enum can be named in QML but not created there; the string is the error given on an attempt
    // to create one.
    qmlRegisterUncreatableType<Enum>("Tessiva", 3, 0, "TessivaEnum", QStringLiteral("Cannot create an enumeration"));
    qmlRegisterType<Cursor>("Tessiva", 3, 0, "Cursor");
    // Anonymous types are known to QML, so the properties and invokables of returned objects work,
    // but scripts cannot create these types by name.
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
    qmlRegisterAnonymousType<Instrument>("Tessiva", 3);
    qmlRegisterAnonymousType<Channel>("Tessiva", 3);
    qmlRegisterAnonymousType<StringData>("Tessiva", 3);
    qmlRegisterAnonymousType<Excerpt>("Tessiva", 3);
    qmlRegisterAnonymousType<Selection>("Tessiva", 3);
    qmlRegisterAnonymousType<Tie>("Tessiva", 3);
    qmlRegisterAnonymousType<Drumset>("Tessiva", 3);
    qmlRegisterAnonymousType<MeasureBase>("Tessiva", 3);
    qmlRegisterAnonymousType<System>("Tessiva", 3);
    qmlRegisterAnonymousType<Spanner>("Tessiva", 3);
    qmlRegisterAnonymousType<SpannerSegment>("Tessiva", 3);
    qmlRegisterAnonymousType<Ornament>("Tessiva", 3);
    qmlRegisterType<PlayEvent>("Tessiva", 3, 0, "PlayEvent");
    qmlRegisterAnonymousType<Fraction>("Tessiva", 3);
    // Registering the pointer metatypes under these names lets Fraction*, IntervalWrapper* and
    // OrnamentIntervalWrapper* pass as arguments and results of Q_INVOKABLE methods.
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

    // Without an IApiRegister for this module, the QML types above stay registered but the
    // engraving API and its enums are not.
    const std::shared_ptr<orva::api::IApiRegister> reg
        = ivra::modularity::globalIoc()->resolve<orva::api::IApiRegister>(moduleName, "EngravingModule::registerApi");
    if (!reg) {
        return;
    }
    // Registers a creator for EngravingApiV1 under the name OrvaApi.Engraving for this module.
    reg->regApiCreator(moduleName, "OrvaApi.Engraving", new orva::api::ApiCreator<EngravingApiV1>());

    // ElementType is exposed as Element and TextStyleType under its own name, both as
    // string-valued enums.
    reg->regEnum("OrvaApi.Engraving", "Element", scriptEnum("ElementType"), orva::api::EnumType::String);
    reg->regEnum("OrvaApi.Engraving", "TextStyleType", scriptEnum("TextStyleType"), orva::api::EnumType::String);
}

void PluginAPI::installApiRegistration()
{
    // Gives the engraving module a pointer to registerEngravingApi, so the registration above runs
    // when the module calls it.
    EngravingModule::setApiRegistration(&PluginAPI::registerEngravingApi);
}

void PluginAPI::setup(QQmlEngine* engine)
{
    if (!engine) {
        LOGW() << "PluginAPI::setup: engine is null";
        return;
    }
    // api.engraving must already exist on the engine's global object and be an EngravingApiV1;
    // each missing step is logged and leaves the engine out of the map.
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
    // m_engine comes from the EngravingApiV1 object, while the map entry below is keyed by the
    // engine argument.
    m_engine = engraving->engine();
    roots()[engine] = this;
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
    // The engine score behind the current notation, or null if any link in the chain is missing.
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
    // Packs the version as major*10000 + minor*100 + patch, so 4.2.1 gives 40201; without an
    // application every part is 0.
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
    // The list always reports zero scores, and reading any index gives null.
    return QQmlListProperty<Score>(this, nullptr, [](QQmlListProperty<Score>*) -> qsizetype { return 0; },
                                   [](QQmlListProperty<Score>*, qsizetype) -> Score* { return nullptr; });
}

Score* PluginAPI::newScore(const QString& name, const QString& part, int measures)
{
    (void)name;
    // A command open on the current score is ended before the new score is built.
    if (tes::engraving::Score* cur = currentScore()) {
        cur->endCmd(false, false);
    }
    // Builds a master score with the default style, inserts one part from the instrument template
    // named by part, appends the measures and lays the score out; name is not used.
    MasterScore* score = compat::ScoreAccess::createMasterScoreWithDefaultStyle(iocContext());
    LOGD() << "Not implemented!!" << "setting path/filename";
    const InstrumentTemplate* t = Score::instrTemplateFromName(part);
    EditPart::insertPart(score, t, score->parts().size());
    score->appendMeasures(measures);
    score->doLayout();
    LOGD() << "Not implemented!!" << "opening the newly created score";
    // Queued notifications run here: nothing held across this call is used unchecked.
    QPointer<PluginAPI> self(this);
    QCoreApplication::processEvents();
    // If the plugin root was deleted while events ran, the new score is freed and null is
    // returned.
    if (!self) {
        delete score;
        return nullptr;
    }
    // The new score is returned with a command already started under the New score label.
    static_cast<tes::engraving::Score*>(score)->startCmd(orva::TranslatableString("undoableAction", "New score"));
    return wrap<Score, tes::engraving::Score>(score, Ownership::SCORE_OWNED);
}

EngravingItem* PluginAPI::newElement(int elementType)
{
    tes::engraving::Score* score = currentScore();
    if (!score) {
        return nullptr;
    }
    // Accepted IDs run from 1 to 148; ROOT_ITEM and DUMMY are refused even inside that range.
    if (elementType <= 0 || elementType >= 149 || elementType == static_cast<int>(ElementType::ROOT_ITEM)
        || elementType == static_cast<int>(ElementType::DUMMY)) {
        LOGW() << "PluginAPI::newElement: Wrong type ID: " << elementType;
        return nullptr;
    }
    // New items are parented to the current score's root-item dummy and wrapped as PLUGIN_OWNED,
    // the ownership that removeElement refuses.
    tes::engraving::EngravingItem* e = Factory::createItem(static_cast<ElementType>(elementType), score->rootItem()->dummy(), true);
    return wrap(e, Ownership::PLUGIN_OWNED);
}

void PluginAPI::removeElement(EngravingItem* wrapped)
{
    tes::engraving::EngravingItem* e = wrapped ? wrapped->item() : nullptr;
    if (!e) {
        LOGW() << "PluginAPI::removeElement: element is null";
        return;
    }
    // An element with no score is refused, and so is one the plugin created with newElement, even
    // after it has been added to a score.
    if (!e->score() || wrapped->ownership() == Ownership::PLUGIN_OWNED) {
        LOGW() << "PluginAPI::removeElement: the element is not part of a score";
        return;
    }
    e->score()->deleteItem(e);
}

void PluginAPI::cmd(const QString& name)
{
    // Older command names map to action codes; any name not in the table is dispatched unchanged
    // as the action code.
    static const std::unordered_map<std::string, std::string> s_codes = {
        { "escape", "action://notation/cancel" },
        { "cut", "action://notation/cut" },
        { "copy", "action://notation/copy" },
        { "paste", "action://notation/paste" },
        { "paste-half", "notation-paste-half" },
        { "paste-double", "notation-paste-double" },
        { "select-all", "notation-select-all" },
        { "delete", "action://notation/delete" },
        { "next-chord", "notation-move-right" },
        { "prev-chord", "notation-move-left" },
        { "prev-measure", "notation-move-left-quickly" },
    };
    const auto& dispatcher = actionsDispatcher.get();
    if (!dispatcher) {
        LOGW() << "cmd: no actions dispatcher; " << name.toStdString() << " is not run";
        return;
    }
    const std::string key = name.toStdString();
    const auto it = s_codes.find(key);
    dispatcher->dispatch(it == s_codes.end() ? key : it->second);
}

QObject* PluginAPI::newQProcess()
{
    LOGD() << "Not implemented!!";
    return nullptr;
}

bool PluginAPI::writeScore(Score* score, const QString& name, const QString& ext)
{
    if (!score || !score->score()) {
        LOGW() << "No score provided";
        return false;
    }
    // Only the current score can be written, because the helper is given just name and ext, not
    // the score.
    if (score->score() != currentScore()) {
        LOGW() << "Only writing the selected score is currently supported";
        return false;
    }
    const auto& helper = pluginApiHelper.get();
    return helper ? helper->writeScore(name, ext) : false;
}

Score* PluginAPI::readScore(const QString& name, bool noninteractive)
{
    if (currentScore()) {
        LOGW() << "Will open a score in a new window";
    }
    // With noninteractive set, null is returned before the helper is asked.
    if (noninteractive) {
        LOGW() << "Noninteractive flag is not yet implemented";
        return nullptr;
    }
    const auto& helper = pluginApiHelper.get();
    tes::engraving::Score* score = helper ? helper->readScore(name) : nullptr;
    return score ? wrap<Score, tes::engraving::Score>(score, Ownership::SCORE_OWNED) : nullptr;
}

void PluginAPI::closeScore(Score* score)
{
    if (!score || !score->score()) {
        LOGW() << "No score provided";
        return;
    }
    if (score->score() != currentScore()) {
        LOGW() << "Only closing the selected score is currently supported";
        return;
    }
    if (const auto& helper = pluginApiHelper.get()) {
        helper->closeScore();
    }
}

void PluginAPI::closeScore()
{
    tes::engraving::Score* cur = currentScore();
    // A temporary wrapper lets the Score-taking overload run its checks, and the unique_ptr
    // deletes it on return; with no current score the overload gets null and logs.
    std::unique_ptr<Score> w(cur ? new Score(cur, Ownership::SCORE_OWNED) : nullptr);
    closeScore(w.get());
}

void PluginAPI::openLog(const QString&)
{
    LOGD() << "This function deprecated!!";
}

void PluginAPI::closeLog()
{
    LOGD() << "This function deprecated!!";
}

void PluginAPI::log(const QString& text)
{
    // As written: the log quotes a QString.
    LOGD() << text.toStdString();
}

void PluginAPI::logn(const QString& text)
{
    LOGD() << text.toStdString();
}

void PluginAPI::log2(const QString& first, const QString& second)
{
    LOGD() << first.toStdString() << second.toStdString();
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
    // Both values are cast through uint8_t, so only the low eight bits of each int are kept: 257
    // becomes 1.
    oi.step = static_cast<IntervalStep>(static_cast<uint8_t>(step));
    oi.type = static_cast<IntervalType>(static_cast<uint8_t>(type));
    return toScript(new OrnamentIntervalWrapper(oi));
}

IntervalWrapper* PluginAPI::interval(int diatonic, int chromatic) const
{
    // The diatonic and chromatic counts are passed to Interval as given, without a range check.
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
    // Any open transaction is rolled back before the close request goes out, both as the
    // closeRequested signal and on the m_closeRequest channel.
    rollBackOpenTransaction("quit");
    emit closeRequested();
    m_closeRequest.send();
}
}
