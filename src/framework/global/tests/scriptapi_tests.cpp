/*
 * Tests the layer that lets JavaScript and QML scripts call C++ services. JsApiEngine wraps a
 * QJSEngine together with an IoC context, and ApiObject subclasses for logging, dialogs, files and
 * processes are put into scripts as global objects. ApiRegister keeps creators and singletons by
 * name, turns them into QML singletons and enumerations, and lists them in a dump. A fixture makes
 * sure an application object exists, and helper types count object lifetimes and record dialog
 * requests. C++ results reach scripts as maps with success, errcode, text and sometimes value
 * keys.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <qqml.h>

#include "global/api/apiutils.h"
#include "global/api/internal/apiregister.h"
#include "global/api/internal/filesystemapi.h"
#include "global/api/internal/interactiveapi.h"
#include "global/api/internal/logapi.h"
#include "global/api/internal/processapi.h"
#include "global/api/jsapiengine.h"
#include "global/internal/interactive.h"
#include "global/internal/process.h"
#include "global/modularity/ioc.h"
#include "io_testhelpers.h"
#include "log_testsupport.h"

using namespace orva;
using namespace orva::api;
using ivra::logger::testing::LoggerSandbox;

namespace {
// Script engines and QML need an application object; one lives for each test.
class ScriptApiTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An application made elsewhere is reused and is not owned here, so TearDown leaves it
        // alone.
        if (!QCoreApplication::instance()) {
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        }
    }

    // This destroys only the application this fixture made; when none was made the reset does
    // nothing.
    void TearDown() override { m_app.reset(); }

    // The object as the script sees it under the given global name.
    QJSValue expose(QJSEngine& engine, const char* name, QObject* obj)
    {
        // QJSEngine::newQObject wraps the object with JavaScript ownership, so objects the tests
        // create with new for exposure belong to the script engine.
        QJSValue v = engine.newQObject(obj);
        engine.globalObject().setProperty(QString::fromLatin1(name), v);
        return v;
    }

    static QJSValue eval(QJSEngine& engine, const QString& program)
    {
        QJSValue v = engine.evaluate(program);
        // EXPECT rather than ASSERT: the script's error text is reported and the value is still
        // returned, so the caller's own check runs as well.
        EXPECT_FALSE(v.isError()) << v.toString().toStdString();
        return v;
    }

private:
    int m_argc = 1;
    // QCoreApplication keeps the argc and argv it is given for its whole lifetime, so they are
    // members here. The name is a writable array because argv is char**.
    char m_name[16] = "scriptapi_tests";
    char* m_argv[2] = { m_name, nullptr };
    std::unique_ptr<QCoreApplication> m_app;
};

// Counts the objects made and their deletions.
struct Counting : public ApiObject {
    explicit Counting(IApiEngine* e)
        : ApiObject(e) { ++made; }
    ~Counting() override { ++deleted; }
    // The counters are static and shared by all instances, so each test that reads them resets
    // them first.
    static inline int made = 0;
    static inline int deleted = 0;
};

// The creator's own destruction is counted separately, so a test can see the register delete a
// creator it replaced.
struct CountingCreator : public IApiRegister::ICreator {
    ~CountingCreator() override { ++creatorsDeleted; }
    ApiObject* create(IApiEngine* e) override { return new Counting(e); }
    bool isNeedDelete() const override { return true; }
    static inline int creatorsDeleted = 0;
};

// An interactive service that records the message dialogs it is asked for.
class RecordingInteractive : public Interactive
{
public:
    RecordingInteractive()
        : Interactive(nullptr) {}

    struct Call {
        std::string kind;
        std::string title;
        std::string text;
        // Format and options start at -1, so a field the recorder never filled is visible in the
        // assertions.
        int format = -1;
        std::vector<int> buttons;
        int options = -1;
    };

    // Every synchronous dialog override funnels into record with its own kind. The int argument
    // and the final string are ignored.
    Result questionSync(const std::string& t, const Text& text, const ButtonDatas& b, int, const Options& o,
                        const std::string&) override
    {
        return record("question", t, text, b, o);
    }

    Result infoSync(const std::string& t, const Text& text, const ButtonDatas& b, int, const Options& o,
                    const std::string&) override
    {
        return record("info", t, text, b, o);
    }

    Result warningSync(const std::string& t, const Text& text, const ButtonDatas& b, int, const Options& o,
                       const std::string&) override
    {
        return record("warning", t, text, b, o);
    }

    Result errorSync(const std::string& t, const Text& text, const ButtonDatas& b, int, const Options& o,
                     const std::string&) override
    {
        return record("error", t, text, b, o);
    }

    Ret openUrl(const QUrl& url) const override
    {
        // openUrl is const, which is why urls is mutable.
        urls.push_back(url);
        return Ret(true);
    }

    std::vector<Call> calls;
    mutable std::vector<QUrl> urls;
    // This button is returned for every dialog, so tests set it before each question.
    int answer = Yes;

private:
    Result record(const char* kind, const std::string& t, const Text& text, const ButtonDatas& b, const Options& o)
    {
        // Both the text format and the options flags are stored as plain ints, so the assertions
        // can compare them with literals.
        Call c { kind, t, text.text, static_cast<int>(text.format), {}, static_cast<int>(o.toInt()) };
        for (const ButtonData& d : b) {
            c.buttons.push_back(d.button);
        }
        calls.push_back(c);
        return Result(answer, false);
    }
};

// A Process is registered in the global container only when resolving IProcess finds nothing, so
// calling this from several tests registers it once.
void ensureProcess()
{
    auto* ioc = ivra::modularity::globalIoc();
    if (!ioc->resolve<IProcess>("tests", "")) {
        ioc->registerExport<IProcess>("global", new Process());
    }
}
}

TEST_F(ScriptApiTests, engine_version_parents_and_freeze)
{
    struct Case {
        QVariant property;
        int version;
        const char* label;
    };
    // The version comes from the engine's "apiversion" property. A number or numeric text is used
    // as given, and a missing property or non-numeric text gives 2.
    const Case cases[] = {
        { QVariant(), 2, "no property" },
        { QVariant(1), 1, "the number 1" },
        { QVariant(QStringLiteral("3")), 3, "a text holding a number" },
        { QVariant(QStringLiteral("one")), 2, "a text that is no number" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QJSEngine js;
        if (c.property.isValid()) {
            js.setProperty("apiversion", c.property);
        }
        EXPECT_EQ(JsApiEngine(&js, nullptr).apiversion(), c.version);
    }

    QJSEngine js;
    JsApiEngine engine(&js, nullptr);
    QObject owner;
    // An object that already has a parent keeps it. A parentless one is given the QJSEngine as
    // parent, so it is deleted with the engine.
    auto* owned = new QObject(&owner);
    auto* orphan = new QObject();
    engine.newQObject(owned);
    engine.newQObject(orphan);
    EXPECT_EQ(owned->parent(), &owner);
    EXPECT_EQ(orphan->parent(), &js);

    QJSValue obj = engine.newObject();
    obj.setProperty(QStringLiteral("a"), 1);
    QJSValue frozen = engine.freeze(obj);
    js.globalObject().setProperty(QStringLiteral("f"), frozen);
    // Writes to a frozen object are ignored without an error in sloppy-mode script, so "a" stays 1
    // and "b" is never added.
    eval(js, QStringLiteral("f.a = 5; f.b = 6;"));
    EXPECT_EQ(frozen.property(QStringLiteral("a")).toInt(), 1);
    EXPECT_TRUE(frozen.property(QStringLiteral("b")).isUndefined());
    EXPECT_EQ(engine.newArray(3).property(QStringLiteral("length")).toInt(), 3);
}

TEST_F(ScriptApiTests, api_object_casts_and_context)
{
    auto ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 7150 });
    QJSEngine js;
    JsApiEngine engine(&js, ctx);
    LogApi api(&engine);
    EXPECT_EQ(api.engine(), &engine);
    EXPECT_EQ(api.iocContext(), ctx);
    EXPECT_STREQ(ApiObject::staticMetaObject.className(), "orva::api::ApiObject");
    // Each qt_metacast result is compared with a static_cast to the same base. Under multiple
    // inheritance the base pointer can differ from &api, so this checks that each name resolves to
    // the right subobject.
    EXPECT_EQ(api.qt_metacast("Contextable"), static_cast<ivra::modularity::Contextable*>(&api));
    EXPECT_EQ(api.qt_metacast("orva::api::ApiObject"), static_cast<ApiObject*>(&api));
    EXPECT_EQ(api.qt_metacast("orva::api::LogApi"), &api);
    // LogApi takes its engine as a plain pointer, not as a Qt parent.
    EXPECT_EQ(api.parent(), nullptr);
}

TEST_F(ScriptApiTests, log_api_writes_tagged_lines_at_their_levels)
{
    LoggerSandbox logs;
    QJSEngine js;
    JsApiEngine engine(&js, nullptr);
    expose(js, "Log", new LogApi(&engine));

    struct Case {
        ivra::logger::Level level;
        std::vector<std::string> lines;
        const char* label;
    };
    // Each line has the form "LEVEL|tag|quoted message ". A one-argument call is tagged Api, and a
    // two-argument call uses its first argument as the tag. Debug lines appear only at Debug level
    // and nothing is written at Off. The message is quoted with its inner quotes and newline
    // escaped.
    const Case cases[] = {
        { ivra::logger::Level::Normal,
          { "ERROR|Api|\"e\" ", "WARN|Api|\"w\" ", "INFO|Api|\"hello\" ", "INFO|Plugin|\"hello\" " }, "normal" },
        { ivra::logger::Level::Debug,
          { "ERROR|Api|\"e\" ", "WARN|Api|\"w\" ", "INFO|Api|\"hello\" ", "INFO|Plugin|\"hello\" ",
            "DEBUG|Api|\"d\" ", "DEBUG|T|\"a \\\"q\\\"\\n\" " }, "debug" },
        { ivra::logger::Level::Off, {}, "off" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The lines are cleared for each case so it compares only its own output.
        logs.recorder.lines.clear();
        ivra::logger::Logger::instance()->setLevel(c.level);
        eval(js, QStringLiteral("Log.error('e'); Log.warn('w'); Log.info('hello'); Log.info('Plugin', 'hello');"
                                "Log.debug('d'); Log.debug('T', 'a \"q\"\\n');"));
        EXPECT_EQ(logs.recorder.lines, c.lines);
    }
    // At Full level, the raw messages also record the colour, red for errors, and the id of the
    // thread that logged them.
    ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Full);
    logs.recorder.msgs.clear();
    eval(js, QStringLiteral("Log.error('x'); Log.debug('y');"));
    ASSERT_EQ(logs.recorder.msgs.size(), 2u);
    EXPECT_EQ(logs.recorder.msgs[0].color, ivra::logger::Color::Red);
    EXPECT_EQ(logs.recorder.msgs[0].thread, std::this_thread::get_id());
}

TEST_F(ScriptApiTests, interactive_api_asks_the_service_of_its_engine)
{
    auto ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 7151 });
    auto service = std::make_shared<RecordingInteractive>();
    // The recording service is registered only in this test's context, and InteractiveApi finds it
    // through its engine's context.
    ivra::modularity::ioc(ctx)->registerService("global", IInteractive::modularity_interfaceInfo(), service);

    QJSEngine js;
    JsApiEngine engine(&js, ctx);
    expose(js, "Interactive", new InteractiveApi(&engine));

    eval(js, QStringLiteral("Interactive.info('T', 'i'); Interactive.warning('T', 'w'); Interactive.error('T', 'e');"));
    ASSERT_EQ(service->calls.size(), 3u);
    EXPECT_EQ(service->calls[0].kind, "info");
    // info is expected to pass options 0 and the plain text format with no buttons, while warning
    // and error pass options 1.
    EXPECT_EQ(service->calls[0].options, 0);
    EXPECT_EQ(service->calls[0].format, 0);
    EXPECT_TRUE(service->calls[0].buttons.empty());
    EXPECT_EQ(service->calls[1].kind, "warning");
    EXPECT_EQ(service->calls[1].options, 1);
    EXPECT_EQ(service->calls[2].kind, "error");
    EXPECT_EQ(service->calls[2].options, 1);
    EXPECT_EQ(service->calls[2].text, "e");

    struct Case {
        const char* buttons;
        int answer;
        std::vector<int> codes;
        const char* result;
    };
    // Button names map to fixed codes: Yes 16, No 14, Cancel 8, Done 25. Names that are unknown or
    // have the wrong case become 0, and duplicates are kept. The script gets back the name of the
    // answered button, or an empty string when the answer, such as 0 or 26, is not among them.
    const Case cases[] = {
        { "['Yes', 'No']", IInteractive::Yes, { 16, 14 }, "Yes" },
        { "['Yes', 'No']", IInteractive::No, { 16, 14 }, "No" },
        { "['yes', 'Nope', 'Cancel', 'Cancel']", IInteractive::Cancel, { 0, 0, 8, 8 }, "Cancel" },
        { "['Done']", 0, { 25 }, "" },
        { "[]", 26, {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        service->answer = c.answer;
        const QJSValue r = eval(js, QStringLiteral("Interactive.question('T', 'q', %1)").arg(QLatin1String(c.buttons)));
        EXPECT_EQ(r.toString().toStdString(), c.result);
        EXPECT_EQ(service->calls.back().kind, "question");
        EXPECT_EQ(service->calls.back().buttons, c.codes);
    }

    // The URL text, space included, reaches the service as written.
    eval(js, QStringLiteral("Interactive.openUrl('https://example.org/a b')"));
    ASSERT_EQ(service->urls.size(), 1u);
    EXPECT_EQ(service->urls[0].toString(), QStringLiteral("https://example.org/a b"));

    // Removing the context's container keeps this registration out of later tests.
    ivra::modularity::removeIoC(ctx);
}

TEST_F(ScriptApiTests, interactive_api_without_service_answers_nothing)
{
    LoggerSandbox logs;
    auto ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 7152 });
    QJSEngine js;
    JsApiEngine engine(&js, ctx);
    InteractiveApi api(&engine);
    // The expectations assume no interactive service is found anywhere, so the test skips when the
    // global container has one.
    if (ivra::modularity::globalIoc()->resolve<IInteractive>("tests", "")) {
        GTEST_SKIP() << "another test registered an interactive service globally";
    }
    api.info(QStringLiteral("t"), QStringLiteral("x"));
    // With no service, question returns an empty string and the call is logged.
    EXPECT_EQ(api.question(QStringLiteral("t"), QStringLiteral("x"), {}), QString());
    EXPECT_FALSE(logs.recorder.lines.empty());
}

TEST_F(ScriptApiTests, file_system_api_answers_with_result_maps)
{
    io::iotest::ensureFileSystem();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QJSEngine js;
    JsApiEngine engine(&js, nullptr);
    expose(js, "fs", new FileSystemApi(&engine));
    js.globalObject().setProperty(QStringLiteral("dir"), dir.path());

    // fileName keeps every suffix, while baseName stops at the first dot, so "c.tar.gz" gives "c".
    EXPECT_EQ(eval(js, QStringLiteral("fs.fileName('/a/b/c.tar.gz')")).toString(), QStringLiteral("c.tar.gz"));
    EXPECT_EQ(eval(js, QStringLiteral("fs.baseName('/a/b/c.tar.gz')")).toString(), QStringLiteral("c"));

    // Removing a file that does not exist counts as success with errcode 0. A map always has
    // "text" and has "value" only for calls that return a value.
    const QVariantMap missing = eval(js, QStringLiteral("fs.remove(dir + '/none.txt')")).toVariant().toMap();
    EXPECT_TRUE(missing.value("success").toBool());
    EXPECT_EQ(missing.value("errcode").toInt(), 0);
    EXPECT_TRUE(missing.contains("text"));
    EXPECT_FALSE(missing.contains("value"));

    // A text with characters beyond ASCII comes back as written.
    const QString text = QString::fromUtf8("Gr\u00fc\u00dfe \U0001D11E\n");
    js.globalObject().setProperty(QStringLiteral("text"), text);
    EXPECT_TRUE(eval(js, QStringLiteral("fs.writeTextFile(dir + '/a.txt', text).success")).toBool());
    const QVariantMap read = eval(js, QStringLiteral("fs.readTextFile(dir + '/a.txt')")).toVariant().toMap();
    EXPECT_TRUE(read.value("success").toBool());
    EXPECT_EQ(read.value("value").toString(), text);

    // A failed read still carries a value key, holding an empty string.
    const QVariantMap notThere = eval(js, QStringLiteral("fs.readTextFile(dir + '/none.txt')")).toVariant().toMap();
    EXPECT_FALSE(notThere.value("success").toBool());
    EXPECT_NE(notThere.value("errcode").toInt(), 0);
    EXPECT_EQ(notThere.value("value").toString(), QString());

    // Copying onto an existing file needs the replace flag.
    eval(js, QStringLiteral("fs.writeTextFile(dir + '/b.txt', 'old')"));
    const QVariantMap refused = eval(js, QStringLiteral("fs.copy(dir + '/a.txt', dir + '/b.txt')")).toVariant().toMap();
    EXPECT_FALSE(refused.value("success").toBool());
    EXPECT_NE(refused.value("errcode").toInt(), 0);
    EXPECT_FALSE(refused.value("text").toString().isEmpty());
    EXPECT_EQ(eval(js, QStringLiteral("fs.readTextFile(dir + '/b.txt').value")).toString(), QStringLiteral("old"));
    // With the third argument true the copy overwrites, and b.txt then holds the text of a.txt.
    EXPECT_TRUE(eval(js, QStringLiteral("fs.copy(dir + '/a.txt', dir + '/b.txt', true).success")).toBool());
    EXPECT_EQ(eval(js, QStringLiteral("fs.readTextFile(dir + '/b.txt').value")).toString(), text);

    // clear empties the folder, so the file written earlier is gone.
    EXPECT_TRUE(eval(js, QStringLiteral("fs.clear(dir).success")).toBool());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
}

TEST_F(ScriptApiTests, file_system_api_scan_modes)
{
    io::iotest::ensureFileSystem();
    LoggerSandbox logs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    // Opening each file write-only creates it empty; QFile closes it when it goes out of scope.
    for (const char* f : { "top.tvxz", "sub/deep.tvxz", "other.txt" }) {
        QFile file(dir.filePath(QString::fromLatin1(f)));
        file.open(QIODevice::WriteOnly);
    }

    QJSEngine js;
    JsApiEngine engine(&js, nullptr);
    expose(js, "fs", new FileSystemApi(&engine));
    js.globalObject().setProperty(QStringLiteral("dir"), dir.path());

    struct Case {
        const char* call;
        bool success;
        int count;
        const char* label;
    };
    // With the files made above, the current folder alone has one .tvxz match and adding sub gives
    // two. Files and folders with no filters gives three: two files plus sub. Mode names are
    // case-sensitive, and an unknown mode fails and logs an error.
    const Case cases[] = {
        { "fs.scanFiles(dir, ['*.tvxz'], 'FilesInCurrentDir')", true, 1, "this folder" },
        { "fs.scanFiles(dir, ['*.tvxz'], 'FilesInCurrentDirAndSubdirs')", true, 2, "and below" },
        { "fs.scanFiles(dir, ['*.tvxz'])", true, 2, "the default goes below" },
        { "fs.scanFiles(dir, [], 'FilesAndFoldersInCurrentDir')", true, 3, "files and folders here" },
        { "fs.scanFiles(dir, ['*.tvxz'], 'filesincurrentdir')", false, 0, "a mistyped mode scans nothing" },
        { "fs.scanFiles(dir + '/none', ['*'], 'FilesInCurrentDir')", false, 0, "missing folder" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QVariantMap r = eval(js, QString::fromLatin1(c.call)).toVariant().toMap();
        EXPECT_EQ(r.value("success").toBool(), c.success);
        EXPECT_EQ(r.value("value").toStringList().size(), c.count);
        // The value key is present even when the scan fails.
        EXPECT_TRUE(r.contains("value"));
    }
    EXPECT_NE(std::find(logs.recorder.lines.begin(), logs.recorder.lines.end(),
                        "ERROR|FileSystemApi::scanFiles|unknown mode: \"filesincurrentdir\" "),
              logs.recorder.lines.end());
}

TEST_F(ScriptApiTests, process_api_runs_programs_with_literal_arguments)
{
    ensureProcess();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("count.sh"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // The script exits with its argument count, so the exit code shows how many arguments arrived.
    f.write("#!/bin/sh\nexit $#\n");
    f.close();
    // The owner needs execute permission for the script to be started directly.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QJSEngine js;
    JsApiEngine engine(&js, nullptr);
    expose(js, "process", new ProcessApi(&engine));
    js.globalObject().setProperty(QStringLiteral("script"), script);

    // An argument with a space and one shaped like a command substitution arrive as exactly two
    // arguments. No shell splits or expands them.
    EXPECT_EQ(eval(js, QStringLiteral("process.execute(script, ['one arg', '$(two)'])")).toInt(), 2);
    EXPECT_EQ(eval(js, QStringLiteral("process.execute(script)")).toInt(), 0);
    // A program that cannot be started gives -2 from execute and false from startDetached.
    EXPECT_EQ(eval(js, QStringLiteral("process.execute('/nonexistent/program')")).toInt(), -2);
    EXPECT_FALSE(eval(js, QStringLiteral("process.startDetached('/nonexistent/program')")).toBool());
    EXPECT_TRUE(eval(js, QStringLiteral("process.startDetached(script, ['x'])")).toBool());
}

TEST_F(ScriptApiTests, register_declares_qml_singletons_after_the_first_dot)
{
    LoggerSandbox logs;
    ApiRegister reg;
    // The name is split at its first dot into module and type: "TesTestApi.Log" becomes type Log
    // in module TesTestApi.
    reg.regApiCreator("global", "TesTestApi.Log", new ApiCreator<LogApi>());
    reg.regApiCreator("global", "tes.test.filesystem", new ApiCreator<FileSystemApi>());
    EXPECT_GE(qmlTypeId("TesTestApi.Log", 1, 0, "Log"), 0);
    // Here the module is "tes" and the type is "test.filesystem", so no type "filesystem" is found
    // under the full name.
    EXPECT_LT(qmlTypeId("tes.test.filesystem", 1, 0, "filesystem"), 0) << "the type name is 'test.filesystem'";

    // Without a type name there is no QML type, but the creator still makes objects.
    reg.regApiCreator("global", "tesplain", new ApiCreator<LogApi>());
    // A name without a dot, or one ending in a dot, leaves the type name empty. That raises an
    // assert but still stores the creator.
    reg.regApiCreator("global", "tesplain2.", new ApiCreator<LogApi>());
    size_t asserts = 0;
    for (const std::string& l : logs.recorder.lines) {
        // Each line holding both texts adds one, since a bool converts to 0 or 1.
        asserts += l.find("ASSERT FAILED") != std::string::npos && l.find("!name.empty()") != std::string::npos;
    }
    EXPECT_EQ(asserts, 2u);
    QJSEngine js;
    auto made = reg.createApi("tesplain", reg.makeApiEngine(&js));
    ASSERT_TRUE(made.first);
    // The second value is true for creator-made objects, and the test then deletes the object
    // itself.
    EXPECT_TRUE(made.second);
    EXPECT_NE(qobject_cast<LogApi*>(made.first), nullptr);
    delete made.first;

    // An unknown name gives a null object and false, and logs an error naming the api.
    EXPECT_EQ(reg.createApi("never.registered", nullptr), (std::pair<ApiObject*, bool>(nullptr, false)));
    EXPECT_EQ(logs.recorder.lines.back(), "ERROR|ApiRegister::createApi|not registered creator for api: never.registered");
}

TEST_F(ScriptApiTests, second_registration_replaces_and_deletes_the_first_creator)
{
    LoggerSandbox logs;
    ApiRegister reg;
    CountingCreator::creatorsDeleted = 0;
    reg.regApiCreator("m", "TesTestApi.Twice", new CountingCreator());
    reg.regApiCreator("m", "TesTestApi.Twice", new ApiCreator<LogApi>());
    // The second registration under the same module and name deletes the first creator. The log
    // gets an assert line followed by an error line, and createApi then uses the new creator.
    EXPECT_EQ(CountingCreator::creatorsDeleted, 1);
    ASSERT_GE(logs.recorder.lines.size(), 2u);
    EXPECT_NE(logs.recorder.lines[logs.recorder.lines.size() - 2].find("!ac.c"), std::string::npos);
    EXPECT_NE(logs.recorder.lines.back().find(
                  "already registered creator for api: TesTestApi.Twice, before creator will deleted"),
              std::string::npos);

    auto made = reg.createApi("TesTestApi.Twice", nullptr);
    EXPECT_NE(qobject_cast<LogApi*>(made.first), nullptr);
    delete made.first;
}

TEST_F(ScriptApiTests, qml_provider_makes_objects_with_the_right_ownership)
{
    ApiRegister reg;
    auto* singleton = new LogApi(nullptr);
    QPointer<LogApi> watch(singleton);
    reg.regApiCreator("global", "TesTestApi.Made", new ApiCreator<LogApi>());
    // The object is registered as a ready-made singleton rather than through a creator.
    reg.regApiSingltone("global", "TesTestApi.Single", singleton);

    {
        // The scope destroys the QML engine before the QPointer is checked.
        QQmlEngine qml;
        const QJSValue made = qml.singletonInstance<QJSValue>(qmlTypeId("TesTestApi.Made", 1, 0, "Made"));
        ASSERT_TRUE(made.isQObject());
        // An object made by a creator is handed to QML with JavaScript ownership and no parent.
        EXPECT_EQ(QJSEngine::objectOwnership(made.toQObject()), QJSEngine::JavaScriptOwnership);
        EXPECT_EQ(made.toQObject()->parent(), nullptr) << "the provider does not reparent";

        const QJSValue single = qml.singletonInstance<QJSValue>(qmlTypeId("TesTestApi.Single", 1, 0, "Single"));
        ASSERT_TRUE(single.isQObject());
        EXPECT_EQ(single.toQObject(), singleton);
        // The singleton is handed over as the same pointer and stays under C++ ownership, so the
        // test deletes it.
        EXPECT_EQ(QJSEngine::objectOwnership(singleton), QJSEngine::CppOwnership);
    }
    EXPECT_FALSE(watch.isNull()) << "the engine never deletes an object it does not own";
    delete singleton;
}

TEST_F(ScriptApiTests, one_wrapper_per_script_engine_until_it_goes)
{
    ApiRegister reg;
    auto js = std::make_unique<QJSEngine>();
    JsApiEngine* first = reg.makeApiEngine(js.get());
    // makeApiEngine keeps one wrapper per QJSEngine and returns it again on later calls.
    EXPECT_EQ(reg.makeApiEngine(js.get()), first);
    // The default context has id -1 and resolves to the global container.
    EXPECT_EQ(first->iocContext()->id, -1);
    EXPECT_EQ(ivra::modularity::ioc(first->iocContext()), ivra::modularity::globalIoc());

    QJSEngine other;
    EXPECT_NE(reg.makeApiEngine(&other), first);
    // Different script engines get different wrappers but share one context.
    EXPECT_EQ(reg.makeApiEngine(&other)->iocContext(), first->iocContext()) << "one shared context";

    js.reset(); // its wrapper goes with it (the sanitizer sees a double delete otherwise)
    auto again = std::make_unique<QJSEngine>();
    // After its engine is destroyed, a new engine gets a wrapper that is again stable across
    // calls.
    JsApiEngine* fresh = reg.makeApiEngine(again.get());
    EXPECT_EQ(reg.makeApiEngine(again.get()), fresh);
}

TEST_F(ScriptApiTests, script_engine_outliving_the_register)
{
    QJSEngine js;
    {
        ApiRegister reg;
        reg.regApiCreator("global", "TesTestApi.Gone", new ApiCreator<LogApi>());
        // The wrapper is made while the register exists, so the engine's later destruction must
        // not touch the destroyed register.
        reg.makeApiEngine(&js);
    }
    // Neither the engine's end nor a late QML request reaches the destroyed register.
    QQmlEngine qml;
    const QJSValue v = qml.singletonInstance<QJSValue>(qmlTypeId("TesTestApi.Gone", 1, 0, "Gone"));
    EXPECT_FALSE(v.isQObject());
}

TEST_F(ScriptApiTests, enumerations)
{
    ApiRegister reg;
    const QMetaEnum buttons = QMetaEnum::fromType<InteractiveApi::ButtonCode>();
    // The String variant maps each key to its own name, and the Int variant maps it to its value.
    reg.regEnum("TesTestApi.Enums", "ButtonsByName", buttons, EnumType::String);
    reg.regEnum("TesTestApi.Enums", "ButtonsByNumber", buttons, EnumType::Int);

    QQmlEngine qml;
    qml.globalObject().setProperty(QStringLiteral("byName"),
                                   qml.singletonInstance<QJSValue>(qmlTypeId("TesTestApi.Enums", 1, 0, "ButtonsByName")));
    qml.globalObject().setProperty(QStringLiteral("byNumber"),
                                   qml.singletonInstance<QJSValue>(qmlTypeId("TesTestApi.Enums", 1, 0,
                                                                             "ButtonsByNumber")));
    EXPECT_EQ(eval(qml, QStringLiteral("byName.Ok")).toString(), QStringLiteral("Ok"));
    EXPECT_EQ(eval(qml, QStringLiteral("byName.Cancel")).toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(eval(qml, QStringLiteral("byNumber.Cancel")).toInt(), 8);
    EXPECT_EQ(eval(qml, QStringLiteral("byNumber.Done")).toInt(), 25);
    // The enumeration object is frozen, so the assignment is ignored and Ok keeps 1.
    EXPECT_EQ(eval(qml, QStringLiteral("byNumber.Ok = 7; byNumber.Ok")).toInt(), 1) << "frozen";
    // All 25 keys of the enumeration are present.
    EXPECT_EQ(eval(qml, QStringLiteral("Object.keys(byName).length")).toInt(), 25);

    // regEnum creates only QML types. Global enumerations are kept in a separate list.
    EXPECT_TRUE(reg.globalEnums().empty()) << "enumerations for QML are not global ones";
    reg.regGlobalEnum("global", buttons, EnumType::String);
    // Without a name the enumeration's own name is used, as the first entry shows; a given name
    // replaces it.
    reg.regGlobalEnum("global", buttons, EnumType::Int, "Codes");
    ASSERT_EQ(reg.globalEnums().size(), 2u);
    EXPECT_EQ(reg.globalEnums()[0].name, "ButtonCode");
    EXPECT_EQ(reg.globalEnums()[0].type, EnumType::String);
    EXPECT_EQ(reg.globalEnums()[1].name, "Codes");
    EXPECT_EQ(reg.globalEnums()[1].module, "global");
}

TEST_F(ScriptApiTests, dump_lists_the_members_of_every_api)
{
    ApiRegister reg;
    Counting::made = 0;
    Counting::deleted = 0;
    reg.regApiCreator("global", "TesTestApi.Log", new ApiCreator<LogApi>());
    reg.regApiCreator("global", "TesTestApi.Counted", new CountingCreator());
    auto* single = new Counting(nullptr);
    reg.regApiSingltone("global", "TesTestApi.CountedSingle", single);

    const IApiRegister::Dump dump = reg.dump();
    // Apis are listed sorted by name, not in registration order.
    ASSERT_EQ(dump.apis.size(), 3);
    EXPECT_EQ(dump.apis[0].prefix, QStringLiteral("TesTestApi.Counted"));
    EXPECT_EQ(dump.apis[1].prefix, QStringLiteral("TesTestApi.CountedSingle"));
    EXPECT_EQ(dump.apis[2].prefix, QStringLiteral("TesTestApi.Log"));

    const IApiRegister::Dump::Api& log = dump.apis[2];
    // LogApi offers each level as a one-argument form (message) and a two-argument form (tag,
    // message), giving 8 methods.
    ASSERT_EQ(log.methods.size(), 8);
    const char* names[] = { "error", "error", "warn", "warn", "info", "info", "debug", "debug" };
    for (int i = 0; i < 8; ++i) {
        const auto& m = log.methods[i];
        EXPECT_EQ(m.type, 0);
        EXPECT_EQ(m.sig.name, QString::fromLatin1(names[i]));
        EXPECT_EQ(m.sig.retType, QStringLiteral("void"));
        EXPECT_TRUE(m.doc.isEmpty());
        ASSERT_EQ(m.sig.args.size(), i % 2 ? 2 : 1);
        EXPECT_EQ(m.sig.args.last().type, QStringLiteral("QString"));
        EXPECT_EQ(m.sig.args.last().name, QStringLiteral("message"));
    }
    EXPECT_EQ(log.methods[1].sig.args[0].name, QStringLiteral("tag"));

    // Objects of creators are deleted after the dump; the singleton stays.
    EXPECT_EQ(Counting::made, 2);
    // Two Counting objects exist: the singleton and one the dump made through the creator. Only
    // the creator's object is deleted.
    EXPECT_EQ(Counting::deleted, 1);
    delete single;
}

TEST_F(ScriptApiTests, result_maps)
{
    // A successful Ret gives errcode 0, success true and empty text.
    const QVariantMap ok = retToJs(Ret(true));
    EXPECT_EQ(ok.value("errcode").toInt(), 0);
    EXPECT_TRUE(ok.value("success").toBool());
    EXPECT_EQ(ok.value("text").toString(), QString());

    RetVal<io::paths_t> failed = RetVal<io::paths_t>::make_ret(403, "Gr\u00fc\u00dfe");
    failed.val = { "/a", "/b" };
    const QVariantMap m = retValToJs(failed);
    EXPECT_EQ(m.value("errcode").toInt(), 403);
    EXPECT_FALSE(m.value("success").toBool());
    EXPECT_EQ(m.value("text").toString(), QString::fromUtf8("Gr\u00fc\u00dfe"));
    // The paths become a string list, and the UTF-8 text comes back as written.
    EXPECT_EQ(m.value("value").toStringList(), (QStringList { "/a", "/b" })) << "set whatever the success";
}
