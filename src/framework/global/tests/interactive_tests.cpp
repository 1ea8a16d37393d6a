/*
 * Tests the interactive service. It builds message dialog queries, turns dialog answers into
 * results and forwards everything else to a UI provider found in its own modularity context. Each
 * test gets a fresh context and Interactive in SetUp. withProvider registers a recording provider
 * there, whose stored answers decide what dialogs return and whose vectors log every query sent.
 * Asynchronous outcomes arrive only when drain processes the thread's queued messages, so
 * callbacks are registered before draining. Without a provider every call answers with an error;
 * widget file dialogs are exercised in a child process with an offscreen QApplication.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "global/async/internal/queuepool.h"
#include "global/internal/interactive.h"
#include "global/modularity/ioc.h"
#include "globalmodule_testsupport.h"
#include "log_testsupport.h"

using namespace orva;
using orva::testing::runInChildProcess;
using namespace ivra::async;
using ivra::logger::testing::LoggerSandbox;

namespace {
// Records what the interactive service asks of the user interface and answers as told.
class FakeProvider : public ui::IInteractiveProvider
{
public:
    // Echoes the given colour as a success, so a forwarded call can be told apart from the failure
    // returned when no provider exists.
    RetVal<Color> selectColor(const Color& c, const std::string&, bool) override { return RetVal<Color>::make_ok(c); }
    // Always true, so a true answer from Interactive proves the call reached the provider; the
    // no-provider test expects false.
    bool isSelectColorOpened() const override { return true; }

    // Appends every synchronous query in call order, then answers with whatever syncAnswer holds
    // at that moment, so tests set syncAnswer before the call they check.
    RetVal<Val> openSync(const UriQuery& uri) override
    {
        syncQueries.push_back(uri);
        return syncAnswer;
    }

    // Records the query, then builds a promise that resolves with the stored value when its Ret
    // succeeds and otherwise rejects with its code and text; tests see either outcome only after
    // drain.
    Promise<Val> open(const UriQuery& uri) override
    {
        asyncQueries.push_back(uri);
        // Copied when open is called, so a test may change asyncAnswer for the next dialog without
        // affecting a promise already made.
        const RetVal<Val> answer = asyncAnswer;
        return Promise<Val>([answer](Promise<Val>::Resolve resolve, Promise<Val>::Reject reject) {
            if (answer.ret.success()) {
                return resolve(answer.val);
            }
            return reject(answer.ret.code(), answer.ret.text());
        }, std::this_thread::get_id());
    }

    // Used by showProgress. It keeps the Uri and parameter map for inspection and returns a
    // promise whose body calls neither resolve nor reject.
    Promise<Val> open(const Uri& uri, const QVariantMap& params) override
    {
        uriOpens.emplace_back(uri, params);
        return Promise<Val>([](Promise<Val>::Resolve, Promise<Val>::Reject) {
            return Promise<Val>::Result::unchecked();
        }, PromiseType::Immediate);
    }

    RetVal<bool> isOpened(const Uri&) const override { return RetVal<bool>::make_ok(true); }
    RetVal<bool> isOpened(const UriQuery&) const override { return RetVal<bool>::make_ok(true); }
    // Returns the same member channel each time, which lets the forwarding test compare
    // Interactive's channel with the provider's own.
    Channel<Uri> opened() const override { return m_opened; }
    void raise(const UriQuery&) override {}
    void close(const Uri&) override {}
    void close(const UriQuery&) override {}
    Ret closeSync(const UriQuery&) override { return Ret(true); }
    Ret closeAllDialogsSync() override { return Ret(true); }
    // A fixed address, so forwarding can be checked by its text and so stack has exactly one
    // entry.
    Uri currentUri() const override { return Uri(std::string("orva://current")); }
    bool isCurrentUriDialog() const override { return true; }
    std::vector<Uri> stack() const override { return { currentUri() }; }

    // Every query given to openSync, oldest first.
    std::vector<UriQuery> syncQueries;
    RetVal<Val> syncAnswer;
    // Every query given to open(UriQuery), oldest first; tests read back() for the latest.
    std::vector<UriQuery> asyncQueries;
    RetVal<Val> asyncAnswer;
    // Each (Uri, params) pair passed to open(Uri, QVariantMap), e.g. by showProgress.
    std::vector<std::pair<Uri, QVariantMap> > uriOpens;

private:
    Channel<Uri> m_opened;
};

// Builds the map a message dialog answers with, holding the buttonId and showAgain keys that
// makeResult reads.
Val answer(int buttonId, bool showAgain)
{
    ValMap m;
    m["buttonId"] = Val(buttonId);
    m["showAgain"] = Val(showAgain);
    return Val(m);
}

// An interactive service in a context of its own, with or without a provider there.
class InteractiveTests : public ::testing::Test
{
protected:
    // Each test gets a new context. withProvider registers the provider only after Interactive is
    // constructed, so Interactive must find it after construction rather than in its constructor.
    void SetUp() override
    {
        m_ctx = std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 7140 });
        interactive = std::make_unique<Interactive>(m_ctx);
    }

    // Interactive is destroyed before its context's IoC is removed, so it never outlives the
    // services registered there.
    void TearDown() override
    {
        interactive.reset();
        ivra::modularity::removeIoC(m_ctx);
    }

    // Registers the recording provider under the "ui" name for the IInteractiveProvider interface
    // in this test's context only.
    void withProvider()
    {
        provider = std::make_shared<FakeProvider>();
        ivra::modularity::ioc(m_ctx)->registerService("ui", ui::IInteractiveProvider::modularity_interfaceInfo(),
                                                      provider);
    }

    // Runs the queued messages of the current thread's queue pool; this is when promise callbacks
    // registered earlier fire.
    static void drain() { QueuePool::instance()->processMessages(); }

    std::shared_ptr<FakeProvider> provider;
    std::unique_ptr<Interactive> interactive;

private:
    ivra::modularity::ContextPtr m_ctx;
};

}

// Every code maps to fixed text and accent. Codes with no text (0, 3, 21 to 25) and codes out of
// range (-1, 1000) give empty text and no accent. Only OK, Yes to all, Yes and Save are accented,
// and every entry keeps its own code with leftSide false and role 9.
TEST_F(InteractiveTests, button_data_of_every_code)
{
    struct Case {
        int code;
        const char* text;
        bool accent;
    };
    const Case cases[] = {
        { 0, "", false }, { 1, "OK", true }, { 2, "Continue", false }, { 3, "", false }, { 4, "Reset", false },
        { 5, "Apply", false }, { 6, "Help", false }, { 7, "Discard", false }, { 8, "Cancel", false },
        { 9, "Close", false }, { 10, "Ignore", false }, { 11, "Retry", false }, { 12, "Abort", false },
        { 13, "No to all", false }, { 14, "No", false }, { 15, "Yes to all", true }, { 16, "Yes", true },
        { 17, "Open", false }, { 18, "Don\u2019t save", false }, { 19, "Save all", false }, { 20, "Save", true },
        { 21, "", false }, { 22, "", false }, { 23, "", false }, { 24, "", false }, { 25, "", false },
        { -1, "", false }, { 1000, "", false },
    };
    for (const Case& c : cases) {
        // The cast lets codes outside the enumeration reach buttonData, which still answers with
        // empty text rather than failing.
        const IInteractive::ButtonData d = interactive->buttonData(static_cast<IInteractive::Button>(c.code));
        EXPECT_EQ(d.button, c.code);
        EXPECT_EQ(d.text, c.text) << c.code;
        EXPECT_EQ(d.accent, c.accent) << c.code;
        EXPECT_FALSE(d.leftSide);
        EXPECT_EQ(d.role, 9);
    }

    // buttonDataList keeps the order of the buttons given.
    const auto list = interactive->buttonDataList({ IInteractive::Yes, IInteractive::No });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "Yes");
    EXPECT_EQ(list[1].text, "No");
}

TEST_F(InteractiveTests, message_dialog_query)
{
    using T = IInteractive::Text;
    // With no buttons, default button Retry (11) and only the WithIcon option; the default button
    // is sent as its integer code.
    const UriQuery plain = Interactive::makeQuery("WARNING", "Title", T("body", IInteractive::PlainText, "more"), {},
                                                  IInteractive::Retry, IInteractive::Option::WithIcon, "Dialog");
    EXPECT_EQ(plain.uri().toString(), "orva://interactive/standard");
    EXPECT_EQ(plain.param("type").toString(), "WARNING");
    EXPECT_EQ(plain.param("contentTitle").toString(), "Title");
    EXPECT_EQ(plain.param("text").toString(), "body");
    EXPECT_EQ(plain.param("detailedText").toString(), "more");
    EXPECT_EQ(plain.param("textFormat").toInt(), 0);
    EXPECT_EQ(plain.param("defaultButtonId").toInt(), 11);
    EXPECT_TRUE(plain.param("withIcon").toBool());
    EXPECT_FALSE(plain.param("withDontShowAgainCheckBox").toBool());
    EXPECT_EQ(plain.param("dialogTitle").toString(), "Dialog");
    // No buttons given: the OK button alone.
    ASSERT_EQ(plain.param("buttons").toList().size(), 1u);
    EXPECT_EQ(plain.param("buttons").toList()[0].toInt(), 1);
    EXPECT_TRUE(plain.param("customButtons").toList().empty());

    struct Case {
        IInteractive::TextFormat format;
        int sent;
    };
    // Formats map as AutoText to 2, PlainText to 0 and RichText to 1; an unknown value such as 7
    // is sent as 0.
    for (const Case& c : { Case { IInteractive::AutoText, 2 }, Case { IInteractive::PlainText, 0 },
                           Case { IInteractive::RichText, 1 }, Case { static_cast<IInteractive::TextFormat>(7), 0 } }) {
        EXPECT_EQ(Interactive::makeQuery("INFO", "", T("x", c.format), {}, 0, {}, "").param("textFormat").toInt(),
                  c.sent) << c.format;
    }

    // A custom entry (code 100, accented, left side, role 3) mixed with the standard No from
    // buttonData.
    const IInteractive::ButtonDatas buttons { { 100, "Mine", true, true, 3 }, interactive->buttonData(IInteractive::No) };
    const UriQuery custom = Interactive::makeQuery("QUESTION", "", T("x"), buttons, 100,
                                                   IInteractive::Option::WithDontShowAgainCheckBox, "");
    // When button data are given, the standard buttons list stays empty and each entry goes into
    // customButtons as a map.
    EXPECT_TRUE(custom.param("buttons").toList().empty());
    // Only WithDontShowAgainCheckBox is set, so withIcon must be false while the checkbox flag is
    // true.
    EXPECT_FALSE(custom.param("withIcon").toBool());
    EXPECT_TRUE(custom.param("withDontShowAgainCheckBox").toBool());
    const ValList sent = custom.param("customButtons").toList();
    ASSERT_EQ(sent.size(), 2u);
    const ValMap first = sent[0].toMap();
    EXPECT_EQ(first.at("text").toString(), "Mine");
    EXPECT_EQ(first.at("buttonId").toInt(), 100);
    EXPECT_EQ(first.at("role").toInt(), 3);
    EXPECT_TRUE(first.at("isAccent").toBool());
    EXPECT_TRUE(first.at("isLeftSide").toBool());
    EXPECT_EQ(sent[1].toMap().at("buttonId").toInt(), 14);
    EXPECT_EQ(sent[1].toMap().at("text").toString(), "No");
}

// makeResult reads each key on its own: a missing buttonId gives 0, a missing showAgain gives
// false, and a value that is not a map, or empty, gives 0 and false.
TEST_F(InteractiveTests, answers_of_message_dialogs)
{
    struct Case {
        Val answer;
        int button;
        bool showAgain;
        const char* label;
    };
    ValMap onlyButton;
    onlyButton["buttonId"] = Val(16);
    ValMap onlyShow;
    onlyShow["showAgain"] = Val(true);
    const Case cases[] = {
        { answer(8, true), 8, true, "both keys" },
        { Val(onlyButton), 16, false, "no showAgain" },
        { Val(onlyShow), 0, true, "no buttonId" },
        { Val("Yes"), 0, false, "not a map" },
        { Val(), 0, false, "nothing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const IInteractive::Result r = Interactive::makeResult(c.answer);
        EXPECT_EQ(r.button, c.button);
        EXPECT_EQ(r.showAgain, c.showAgain);
    }
}

// A synchronous question builds a QUESTION query, sends it to the provider's openSync and turns
// the answer map into the result.
TEST_F(InteractiveTests, sync_dialogs_go_through_the_provider)
{
    withProvider();
    provider->syncAnswer = RetVal<Val>::make_ok(answer(IInteractive::Yes, false));

    const IInteractive::Result yes = interactive->questionSync("Q", "Sure?", { IInteractive::Yes, IInteractive::No },
                                                               IInteractive::No);
    EXPECT_EQ(yes.button, IInteractive::Yes);
    EXPECT_FALSE(yes.showAgain);
    ASSERT_EQ(provider->syncQueries.size(), 1u);
    EXPECT_EQ(provider->syncQueries[0].param("type").toString(), "QUESTION");
    EXPECT_EQ(provider->syncQueries[0].param("defaultButtonId").toInt(), IInteractive::No);
    // The two standard buttons passed to questionSync arrive as two entries in customButtons.
    EXPECT_EQ(provider->syncQueries[0].param("customButtons").toList().size(), 2u);

    struct Case {
        std::function<IInteractive::Result()> call;
        const char* type;
    };
    const IInteractive::Text t("x");
    const Case calls[] = {
        { [&]() { return interactive->infoSync("", t, {}, 0, {}, ""); }, "INFO" },
        { [&]() { return interactive->warningSync("", t, {}, 0, {}, ""); }, "WARNING" },
        { [&]() { return interactive->errorSync("", t, {}, 0, {}, ""); }, "ERROR" },
    };
    // A dialog that fails or ends without success answers Cancel, to be shown again.
    provider->syncAnswer = RetVal<Val>::make_ret(3, "closed");
    // Each kind sends its own type and, with the failed answer set above, returns Cancel with
    // showAgain true.
    for (const Case& c : calls) {
        const IInteractive::Result r = c.call();
        EXPECT_EQ(r.button, IInteractive::Cancel) << c.type;
        EXPECT_TRUE(r.showAgain) << c.type;
        EXPECT_EQ(provider->syncQueries.back().param("type").toString(), c.type);
    }
}

// A successful answer resolves with its button and showAgain. A failed one first resolves with
// Cancel (8), then passes the provider's code and text on as a rejection, both within one drain.
TEST_F(InteractiveTests, async_dialog_resolves_with_the_answer_or_cancels_before_the_rejection)
{
    withProvider();
    Asyncable receiver;
    std::vector<std::string> trace;

    provider->asyncAnswer = RetVal<Val>::make_ok(answer(IInteractive::Ok, true));
    interactive->info("", IInteractive::Text("x"), {}, 0, {}, "")
    .onResolve(&receiver, [&](const IInteractive::Result& r) {
        // Appends " again" only when showAgain is true, so the expected text records both fields.
        trace.push_back("resolve " + std::to_string(r.button) + (r.showAgain ? " again" : ""));
    });
    drain();
    EXPECT_EQ(trace, (std::vector<std::string> { "resolve 1 again" }));

    trace.clear();
    provider->asyncAnswer = RetVal<Val>::make_ret(42, "gone");
    interactive->question("", IInteractive::Text("x"), {}, 0, {}, "")
    .onResolve(&receiver, [&](const IInteractive::Result& r) {
        trace.push_back("resolve " + std::to_string(r.button) + (r.showAgain ? " again" : ""));
    })
    .onReject(&receiver, [&](int code, const std::string& text) {
        trace.push_back("reject " + std::to_string(code) + " " + text);
    });
    drain();
    EXPECT_EQ(trace, (std::vector<std::string> { "resolve 8", "reject 42 gone" }));
    EXPECT_EQ(provider->asyncQueries.back().param("type").toString(), "QUESTION");
}

// Queries are answered by the provider's values; showProgress opens the progress address with
// title and progress as parameters.
TEST_F(InteractiveTests, forwards_and_progress)
{
    withProvider();
    EXPECT_TRUE(interactive->isSelectColorOpened());
    EXPECT_TRUE(interactive->isOpened(Uri(std::string("orva://x"))).val);
    EXPECT_TRUE(interactive->closeAllDialogsSync().success());
    EXPECT_EQ(interactive->currentUri().toString(), "orva://current");
    EXPECT_EQ(interactive->stack().size(), 1u);
    EXPECT_EQ(interactive->opened(), provider->opened());

    Progress progress;
    interactive->showProgress("Exporting", progress);
    ASSERT_EQ(provider->uriOpens.size(), 1u);
    EXPECT_EQ(provider->uriOpens[0].first.toString(), "orva://interactive/progress");
    EXPECT_EQ(provider->uriOpens[0].second.value("title").toString(), QStringLiteral("Exporting"));
    // The dialog's copy shares the state of the caller's progress.
    Progress shown = provider->uriOpens[0].second.value("progress").value<Progress>();
    // Cancelling the copy taken from the parameter map must be visible through the caller's
    // object.
    shown.cancel();
    EXPECT_TRUE(progress.isCanceled());
}

// The selection is joined with ';' (spaces kept) for the dialog. A failed answer returns the
// original selection; a successful string answer is split on ';' into paths.
TEST_F(InteractiveTests, multiple_directories_keep_the_selection_unless_answered)
{
    withProvider();
    const io::paths_t selected { "/music/a", "/music/b c" };

    provider->syncAnswer = RetVal<Val>::make_ret(3, "");
    EXPECT_EQ(interactive->selectMultipleDirectories("Folders", "/start", selected), selected);
    ASSERT_EQ(provider->syncQueries.size(), 1u);
    const UriQuery& q = provider->syncQueries[0];
    EXPECT_EQ(q.uri().toString(), "orva://interactive/selectmultipledirectories");
    EXPECT_EQ(q.param("title").toString(), "Folders");
    EXPECT_EQ(q.param("selectedDirectories").toString(), "/music/a;/music/b c");
    EXPECT_EQ(q.param("startDir").toString(), "/start");

    provider->syncAnswer = RetVal<Val>::make_ok(Val("/x;/y"));
    EXPECT_EQ(interactive->selectMultipleDirectories("Folders", "/start", selected), (io::paths_t { "/x", "/y" }));
}

// Without a provider, which is how this system runs, nothing dereferences a missing
// service: every operation answers with an error.
TEST_F(InteractiveTests, without_provider_every_operation_fails_cleanly)
{
    // Captures log output; the test ends by requiring that the failures were logged.
    LoggerSandbox logs;
    Asyncable receiver;
    std::vector<std::string> trace;

    // Same result as a failed dialog: Cancel with showAgain true, so callers need no separate
    // check for a missing provider.
    const IInteractive::Result sync = interactive->questionSync("", IInteractive::Text("x"), {}, 0, {}, "");
    EXPECT_EQ(sync.button, IInteractive::Cancel);
    EXPECT_TRUE(sync.showAgain);

    // As with a failed provider answer, the warning first resolves with Cancel (8), then rejects
    // with 21; open rejects with 21 as well.
    interactive->warning("", IInteractive::Text("x"), {}, 0, {}, "")
    .onResolve(&receiver, [&](const IInteractive::Result& r) { trace.push_back("resolve " + std::to_string(r.button)); })
    .onReject(&receiver, [&](int code, const std::string&) { trace.push_back("reject " + std::to_string(code)); });
    interactive->open(UriQuery(std::string("orva://some/dialog")))
    .onReject(&receiver, [&](int code, const std::string&) { trace.push_back("open reject " + std::to_string(code)); });
    EXPECT_TRUE(trace.empty()) << "failures arrive at the next drain, after the callbacks are registered";
    drain();
    EXPECT_EQ(trace, (std::vector<std::string> { "resolve 8", "reject 21", "open reject 21" }));

    // The synchronous open reports the same code 21 as the asynchronous rejections.
    EXPECT_EQ(interactive->openSync(UriQuery(std::string("orva://some/dialog"))).ret.code(), 21);
    EXPECT_FALSE(interactive->isOpened(Uri(std::string("orva://x"))).ret.success());
    EXPECT_FALSE(interactive->isOpened(UriQuery(std::string("orva://x"))).ret.success());
    EXPECT_FALSE(interactive->selectColor(Color(), "", false).ret.success());
    EXPECT_FALSE(interactive->isSelectColorOpened());
    EXPECT_FALSE(interactive->closeSync(UriQuery(std::string("orva://x"))).success());
    EXPECT_FALSE(interactive->closeAllDialogsSync().success());
    EXPECT_FALSE(interactive->currentUri().isValid());
    EXPECT_FALSE(interactive->isCurrentUriDialog());
    EXPECT_TRUE(interactive->stack().empty());
    // A channel nobody listens to is returned when no provider exists.
    EXPECT_EQ(interactive->opened().receiversCount(), 0);
    // These return nothing; with no provider the test only requires that they come back.
    interactive->raise(UriQuery(std::string("orva://x")));
    interactive->close(Uri(std::string("orva://x")));
    interactive->close(UriQuery(std::string("orva://x")));
    interactive->showProgress("p", Progress());

    const io::paths_t selected { "/a" };
    // With no provider the given selection comes back unchanged.
    EXPECT_EQ(interactive->selectMultipleDirectories("", "", selected), selected);
    EXPECT_FALSE(logs.recorder.lines.empty());
}

// Without a QApplication the widget-based choosers show nothing: the asynchronous one rejects with
// 21 after drain, and every synchronous one returns an empty path.
TEST_F(InteractiveTests, file_choosers_without_widgets_choose_nothing)
{
    LoggerSandbox logs;
    Asyncable receiver;
    int rejected = 0;
    interactive->selectOpeningFile("t", "/", {}).onReject(&receiver, [&](int code, const std::string&) {
        rejected = code;
    });
    EXPECT_TRUE(interactive->selectOpeningFileSync("t", "/", {}, 0).empty());
    EXPECT_TRUE(interactive->selectOpeningFilesSync("t", "/", {}, 0).empty());
    EXPECT_TRUE(interactive->selectSavingFileSync("t", "/", {}, true).empty());
    EXPECT_TRUE(interactive->selectDirectory("t", "/").empty());
    drain();
    EXPECT_EQ(rejected, 21);
}

// Filters are joined with ";;", the separator QFileDialog expects; an empty list gives a null
// QString.
TEST_F(InteractiveTests, filter_list)
{
    EXPECT_EQ(Interactive::filterToString({}), QString());
    EXPECT_EQ(Interactive::filterToString({ "Scores (*.tvxz *.tvxs)", "All (*)" }),
              QStringLiteral("Scores (*.tvxz *.tvxs);;All (*)"));
}

TEST_F(InteractiveTests, open_url_reports_the_handlers_answer)
{
    // No GUI application here: the system handler cannot be asked, which is a failure.
    EXPECT_EQ(interactive->openUrl(std::string("https://example.org/")).code(), 1);
    // An empty QUrl fails with the same code 1.
    EXPECT_EQ(interactive->openUrl(QUrl()).code(), 1);
}

TEST_F(InteractiveTests, widget_file_dialogs_get_their_options_and_filters)
{
    // The QApplication and offscreen platform exist only inside this callable; QT_QPA_PLATFORM
    // must be set before QApplication is constructed, because the platform is chosen then.
    runInChildProcess([this]() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int argc = 1;
        char name[] = "interactive_tests";
        char* argv[] = { name, nullptr };
        QApplication app(argc, argv);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("score.tvxz"));
        // Creates an empty file so there is an existing file to select.
        QFile(file).open(QIODevice::WriteOnly);

        // Waits for the next modal file dialog, notes what it shows and answers it.
        struct Seen {
            QString title;
            QStringList filters;
            QFileDialog::Options options;
        } seen;
        // Synchronous choosers block in their modal loop, so the answer is scheduled before the
        // call: a timer polls every 10 ms for the active modal QFileDialog, records what it shows,
        // then accepts with a file or rejects, and removes itself.
        auto answerModal = [&](bool accept, const QString& select) {
            auto* poll = new QTimer();
            poll->setInterval(10);
            QObject::connect(poll, &QTimer::timeout, poll, [&seen, poll, accept, select]() {
                auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dlg) {
                    return;
                }
                poll->stop();
                poll->deleteLater();
                seen = { dlg->windowTitle(), dlg->nameFilters(), dlg->options() };
                if (accept) {
                    dlg->selectFile(select);
                    // QFileDialog's accept override is not public, so it is reached through
                    // QDialog's public virtual accept.
                    static_cast<QDialog*>(dlg)->accept();
                } else {
                    dlg->reject();
                }
            });
            poll->start();
        };

        // Rejecting returns an empty path. Title and filters reach the dialog unchanged, and
        // confirmOverwrite false sets DontConfirmOverwrite.
        answerModal(false, QString());
        EXPECT_TRUE(interactive->selectSavingFileSync("Save as", dir.path(), { "Scores (*.tvxz)", "All (*)" }, false)
                    .empty());
        EXPECT_EQ(seen.title, QStringLiteral("Save as"));
        EXPECT_EQ(seen.filters, (QStringList { "Scores (*.tvxz)", "All (*)" }));
        EXPECT_TRUE(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));

        answerModal(false, QString());
        // With confirmOverwrite true the DontConfirmOverwrite flag must be cleared.
        interactive->selectSavingFileSync("Save as", dir.path(), {}, true);
        EXPECT_FALSE(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));

        answerModal(false, QString());
        interactive->selectDirectory("Folder", dir.path());
        EXPECT_TRUE(seen.options.testFlag(QFileDialog::ShowDirsOnly));

        answerModal(true, file);
        // The file selected and accepted in the dialog comes back as the result.
        EXPECT_EQ(interactive->selectOpeningFileSync("Open", dir.path(), {}, 0), io::path_t(file));

        // The asynchronous chooser: the first choice resolves, a cancel rejects with 3,
        // and the dialog goes after each finish.
        Asyncable receiver;
        std::vector<std::string> trace;
        // Starts the asynchronous chooser, which returns without blocking, then finds the visible
        // top-level QFileDialog it opened. A QPointer is returned so the test can see when the
        // dialog is deleted.
        auto choose = [&]() {
            interactive->selectOpeningFile("Open", dir.path(), { "Scores (*.tvxz)" })
            .onResolve(&receiver, [&](const io::path_t& p) { trace.push_back(p.toStdString()); })
            .onReject(&receiver, [&](int code, const std::string&) { trace.push_back(std::to_string(code)); });
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dlg = qobject_cast<QFileDialog*>(w); dlg && dlg->isVisible()) {
                    return QPointer<QFileDialog>(dlg);
                }
            }
            return QPointer<QFileDialog>();
        };
        QPointer<QFileDialog> dlg = choose();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFile);
        dlg->selectFile(file);
        static_cast<QDialog*>(dlg.data())->accept();
        // Runs pending deleteLater requests now; the QPointer turning null shows the dialog was
        // scheduled for deletion when it finished.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull());

        dlg = choose();
        ASSERT_TRUE(dlg);
        dlg->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull());
        // The accepted file resolves, and the rejected dialog adds 3 as its rejection code.
        EXPECT_EQ(trace, (std::vector<std::string> { file.toStdString(), "3" }));
        // Destroys the Interactive while the QApplication still exists, because the QApplication
        // is destroyed when the lambda ends.
        interactive.reset();
    });
}
