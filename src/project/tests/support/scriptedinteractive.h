/*
 * Replaces the dialog service with scripted answers and keeps a log of what was asked. Every
 * message dialog goes through answer, which records a Call and pops the next button id from
 * answers. The asynchronous variants wrap that same answer in a deferred promise: the button is
 * taken from the queue at call time, and only its delivery waits. File pickers pop savePaths or
 * openPaths, and openSync pops openSyncResults. open looks up openResults, then handlers, by
 * address. Opened URLs and revealed files are only recorded.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "global/internal/interactive.h"

namespace tes::project::tests {
// The user, scripted: message dialogs answer with the next queued button (Cancel when
// the queue is empty), the save-file dialog with the next queued path, dialogs opened by
// address with the next queued result (or a handler set for the address). Every call is
// recorded. Asynchronous answers arrive at the next drain of the queues.
class ScriptedInteractive : public orva::Interactive
{
public:
    // One recorded request. Fields a kind does not use keep their defaults, and for file dialogs
    // text holds the starting folder.
    struct Call {
        std::string kind;          // "question", "warning", "error", "info", "save", "open", "progress", ...
        std::string title;
        std::string text;
        std::string detailedText;
        int format = 0;
        std::vector<orva::IInteractive::ButtonData> buttons;
        int defaultButton = 0;
        int options = 0;
        std::vector<std::string> filters;
        bool sync = true;

        // Lets a test compare the offered buttons as plain ids, in the order given.
        std::vector<int> buttonIds() const
        {
            std::vector<int> ids;
            for (const auto& b : buttons) {
                ids.push_back(b.button);
            }
            return ids;
        }
    };

    using orva::Interactive::Interactive;
    using orva::Interactive::questionSync;
    using orva::Interactive::warningSync;
    using orva::Interactive::warning;

    // The synchronous variants record sync as true, so a test can tell which form of a dialog the
    // code used.
    Result questionSync(const std::string& t, const Text& x, const ButtonDatas& b, int d, const Options& o,
                        const std::string&) override { return answer("question", t, x, b, d, o, true); }
    Result infoSync(const std::string& t, const Text& x, const ButtonDatas& b, int d, const Options& o,
                    const std::string&) override { return answer("info", t, x, b, d, o, true); }
    Result warningSync(const std::string& t, const Text& x, const ButtonDatas& b, int d, const Options& o,
                       const std::string&) override { return answer("warning", t, x, b, d, o, true); }
    Result errorSync(const std::string& t, const Text& x, const ButtonDatas& b, int d, const Options& o,
                     const std::string&) override { return answer("error", t, x, b, d, o, true); }

    ivra::async::Promise<Result> question(const std::string& t, const Text& x, const ButtonDatas& b, int d,
                                          const Options& o, const std::string&) override
    {
        // The button is popped now rather than when the promise resolves, so answers are consumed
        // in call order.
        return later(answer("question", t, x, b, d, o, false));
    }

    ivra::async::Promise<Result> info(const std::string& t, const Text& x, const ButtonDatas& b, int d,
                                      const Options& o, const std::string&) override
    {
        return later(answer("info", t, x, b, d, o, false));
    }

    ivra::async::Promise<Result> warning(const std::string& t, const Text& x, const ButtonDatas& b, int d,
                                         const Options& o, const std::string&) override
    {
        return later(answer("warning", t, x, b, d, o, false));
    }

    ivra::async::Promise<Result> error(const std::string& t, const Text& x, const ButtonDatas& b, int d,
                                       const Options& o, const std::string&) override
    {
        return later(answer("error", t, x, b, d, o, false));
    }

    // Progress is recorded by title only; the progress object is not kept.
    void showProgress(const std::string& title, const orva::Progress&) override
    {
        Call c;
        c.kind = "progress";
        c.title = title;
        calls.push_back(c);
    }

    orva::io::path_t selectSavingFileSync(const std::string& title, const orva::io::path_t& dir,
                                          const std::vector<std::string>& filter, bool confirmOverwrite) override
    {
        Call c;
        c.kind = "save";
        c.title = title;
        c.text = dir.toStdString();
        c.filters = filter;
        // confirmOverwrite is stored in options, as 1 or 0.
        c.options = confirmOverwrite ? 1 : 0;
        calls.push_back(c);
        // An empty queue yields an empty path.
        if (savePaths.empty()) {
            return orva::io::path_t();
        }
        const orva::io::path_t path = savePaths.front();
        savePaths.pop_front();
        return path;
    }

    ivra::async::Promise<orva::io::path_t> selectOpeningFile(const std::string& title, const orva::io::path_t& dir,
                                                             const std::vector<std::string>& filter) override
    {
        Call c;
        c.kind = "openFile";
        c.title = title;
        c.text = dir.toStdString();
        c.filters = filter;
        calls.push_back(c);
        orva::io::path_t path;
        // With nothing queued the promise still resolves, with an empty path, rather than
        // rejecting.
        if (!openPaths.empty()) {
            path = openPaths.front();
            openPaths.pop_front();
        }
        using P = ivra::async::Promise<orva::io::path_t>;
        return P([path](P::Resolve resolve, P::Reject) { resolve(path); return P::Result::unchecked(); },
                 ivra::async::PromiseType::Deferred);
    }

    orva::RetVal<orva::Val> openSync(const orva::UriQuery& uri) override
    {
        Call c;
        c.kind = "openSync";
        c.title = uri.toString();
        calls.push_back(c);
        if (openSyncResults.empty()) {
            // With nothing queued, the dialog reports Cancel.
            return orva::Ret(orva::Ret::Cancel);
        }
        const orva::RetVal<orva::Val> result = openSyncResults.front();
        openSyncResults.pop_front();
        return result;
    }

    ivra::async::Promise<orva::Val> open(const orva::UriQuery& uri) override
    {
        Call c;
        c.kind = "open";
        c.title = uri.uri().toString();
        calls.push_back(c);
        // Marked opened even when the dialog answers at once, so isOpened stays true for that
        // address for the rest of the test.
        opened.insert(uri.uri().toString());

        using P = ivra::async::Promise<orva::Val>;
        // A fixed result wins over a handler for the same address. The value is copied into the
        // promise, so a later change to openResults doesn't affect it.
        auto result = openResults.find(uri.uri().toString());
        if (result != openResults.end()) {
            const orva::Val value = result->second;
            return P([value](P::Resolve resolve, P::Reject) { resolve(value); return P::Result::unchecked(); },
                     ivra::async::PromiseType::Deferred);
        }
        auto handler = handlers.find(uri.uri().toString());
        if (handler != handlers.end()) {
            // The handler runs during open itself, before the promise resolves with an empty
            // value.
            handler->second(uri);
            return P([](P::Resolve resolve, P::Reject) { resolve(orva::Val()); return P::Result::unchecked(); },
                     ivra::async::PromiseType::Deferred);
        }
        // An address with neither a result nor a handler is rejected with Cancel.
        return P([](P::Resolve, P::Reject reject) { reject(int(orva::Ret::Cancel), "closed"); return P::Result::unchecked(); },
                 ivra::async::PromiseType::Deferred);
    }

    orva::RetVal<bool> isOpened(const orva::Uri& uri) const override
    {
        return orva::RetVal<bool>::make_ok(opened.count(uri.toString()) > 0);
    }

    orva::RetVal<bool> isOpened(const orva::UriQuery& uri) const override { return isOpened(uri.uri()); }

    orva::Ret openUrl(const std::string& url) const override
    {
        // openUrl is const in the interface, hence the mutable records.
        openedUrls.push_back(url);
        return orva::Ret(orva::Ret::Ok);
    }

    orva::Ret openUrl(const QUrl& url) const override { return openUrl(url.toString().toStdString()); }

    orva::Ret revealInFileBrowser(const orva::io::path_t& filePath) const override
    {
        revealed.push_back(filePath.toStdString());
        return orva::Ret(orva::Ret::Ok);
    }

    orva::Ret closeAllDialogsSync() override { return orva::Ret(orva::Ret::Ok); }

    //! The recorded calls of a kind.
    std::vector<Call> callsOf(const std::string& kind) const
    {
        std::vector<Call> result;
        for (const Call& c : calls) {
            if (c.kind == kind) {
                result.push_back(c);
            }
        }
        return result;
    }

    // One queue of button ids shared by every message dialog, synchronous or not.
    std::deque<int> answers;
    std::deque<orva::io::path_t> savePaths;
    std::deque<orva::io::path_t> openPaths;
    std::deque<orva::RetVal<orva::Val> > openSyncResults;
    std::map<std::string, std::function<void(const orva::UriQuery&)> > handlers;
    //! What a dialog opened by address answers, by address.
    std::map<std::string, orva::Val> openResults;
    std::set<std::string> opened;
    std::vector<Call> calls;
    mutable std::vector<std::string> openedUrls;
    mutable std::vector<std::string> revealed;

private:
    Result answer(const char* kind, const std::string& title, const Text& text, const ButtonDatas& buttons, int def,
                  const Options& options, bool sync)
    {
        Call c;
        c.kind = kind;
        c.title = title;
        c.text = text.text;
        c.detailedText = text.detailedText;
        c.format = text.format;
        c.buttons = buttons;
        c.defaultButton = def;
        c.options = static_cast<int>(options.toInt());
        c.sync = sync;
        calls.push_back(c);

        // Cancel when nothing is queued: with one id queued, the first dialog gets it and every
        // later one gets Cancel.
        int button = orva::IInteractive::Cancel;
        if (!answers.empty()) {
            button = answers.front();
            answers.pop_front();
        }
        return Result(button, true);
    }

    static ivra::async::Promise<Result> later(const Result& result)
    {
        using P = ivra::async::Promise<Result>;
        // The copied result is handed over through a deferred promise, so it does not reach the
        // caller during the call.
        return P([result](P::Resolve resolve, P::Reject) { resolve(result); return P::Result::unchecked(); },
                 ivra::async::PromiseType::Deferred);
    }
};
}
