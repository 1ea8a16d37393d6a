// tessiva-preview: the command-line preview host. It keeps the steps, texts and errors of a
// platform preview request: the engine starts once on the main thread, the job runs on a
// worker while the main thread serves the event loop, and the reply is checked as a PDF.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include <QByteArray>

#include "global/internal/baseapplication.h"
#include "global/internal/buildinfo.h"

#include "jobheap.h"
#include "preview/enginemessages.h"
#include "preview/engine/previewprovidercxx.h"
#include "preview/hostoptions.h"
#include "preview/mainthreadqueue.h"
#include "preview/outputfile.h"
#include "preview/previewprovider.h"

using namespace tes::preview;

// Builds that check for leaks at exit need the score torn down.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESSIVA_HOST_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSIVA_HOST_LEAK_CHECKED 1
#endif
#endif

namespace {
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Qt asks for the session's runtime folder and, without a session (a build machine, a login over
// ssh, a service), warns on stderr and falls back to a folder in /tmp shared by every run of the
// user. The host then gets a private folder of its own for the run, removed when it ends.
class PrivateRuntimeFolder
{
public:
    PrivateRuntimeFolder()
    {
        const char* given = std::getenv("XDG_RUNTIME_DIR");
        if (given && *given) {
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessiva-preview-XXXXXX";
        // mkdtemp makes it readable by the user alone, as the runtime folder must be.
        if (::mkdtemp(path.data())) {
            m_path = std::move(path);
            ::setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
            setRuntimeFolderForCleanup(m_path);
            // The engine is torn down after main returns and may ask Qt for the runtime folder
            // again, which makes it anew: it is removed once more when the process ends. Registered
            // before the engine's own teardown, this runs after it.
            std::atexit(removeRuntimeFolderForCleanup);
        }
    }

    // The folder stays published for the signal handlers until the process ends: a signal
    // between its removal here and the end finds nothing or removes what was made again.
    ~PrivateRuntimeFolder()
    {
        if (!m_path.empty()) {
            removeRuntimeFolderForCleanup();
        }
    }

    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string m_path;
};

const char* suffixOf(OutputFormat format)
{
    switch (format) {
    case OutputFormat::Pdf: return "pdf";
    case OutputFormat::Png: return "png";
    case OutputFormat::Svg: return "svg";
    }
    return "pdf";
}

// The image road: the same load, then the writer of the suffix on the first page.
PreviewResult provideImage(const HostOptions& opts, MainThreadQueue& queue, const PreviewLogger& logger)
{
    if (logger.isInfoEnabled()) {
        logger.info("Generating preview for file: " + opts.scorePath);
    }
    queue.runAndWait([] { PreviewProviderCxx::initIfNeeded(); });
    PageImage image = getFirstPageImageData(opts.scorePath, suffixOf(opts.format), opts.dpi);
    if (image.bytes.empty()) {
        logger.error("Failed to generate preview data");
        if (!image.error.empty()) {
            logger.error("tessiva-preview: no image: " + image.error);
        }
        return { std::nullopt, PreviewError::previewDataEmpty };
    }
    PreviewReply reply { image.width, image.height,
                         std::make_shared<const std::vector<uint8_t> >(std::move(image.bytes)) };
    if (logger.isInfoEnabled()) {
        char text[128];
        std::snprintf(text, sizeof(text), "Preview generated successfully with page size: %fx%f", reply.width, reply.height);
        logger.info(text);
    }
    return { std::move(reply), std::nullopt };
}
}

int main(int argc, char** argv)
{
    // Before any other thread starts. (In the sanitizer builds the allocator is the sanitizer's
    // own; the settings then change nothing, but the same code runs.)
    const JobHeap jobHeap(4 * 1024 * 1024);
    const HostArguments parsed = parseHostArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.request == HostRequest::Help) {
        std::cout << hostHelp() << std::flush;
        return HostExitOk;
    }
    if (parsed.request == HostRequest::Version) {
        std::cout << hostVersionText(orva::BaseApplication::appVersion().toStdString(), orva::buildinfo::revision(),
                                     orva::buildinfo::revisionKnown())
                  << std::endl;
        return HostExitOk;
    }
    if (!parsed.options) {
        std::cerr << "tessiva-preview: " << parsed.error << "\n" << hostUsage() << std::endl;
        return HostExitUsage;
    }
    const HostOptions& opts = *parsed.options;
    // Before any other thread starts: they share the handlers and the signal mask.
    installSignalCleanup();

    // From here on every line on stderr is one of the logger's, so that the log level decides
    // what is printed, "none" nothing at all.
    const PreviewLogger logger([](PreviewLogger::Level, std::string_view text) {
        std::cerr << text << std::endl;
    }, opts.logLevel);

    std::vector<uint8_t> engineBytes;
    if (opts.engineBytesFile && !readWholeFile(*opts.engineBytesFile, engineBytes)) {
        logger.error("tessiva-preview: cannot read " + *opts.engineBytesFile);
        return HostExitUsage;
    }

    // No display is needed: pages are drawn offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateRuntimeFolder runtimeFolder;

    // The engine's own warnings (what of a score was repaired) reach the user beside the
    // provider's lines as they come. Its errors wait for the outcome: they say why a score was
    // refused only when it was; in a preview that succeeded (a folder score without its optional
    // view or audio settings, say) they did not stop anything and are shown as warnings.
    // Each kind of message is told a bounded number of times, and the held errors are those
    // told: a score that makes the engine say one thing a million times gives a few lines and
    // a count, not gigabytes on stderr and in memory.
    std::mutex heldErrorsMutex;
    std::vector<std::string> heldErrors;
    EngineMessageBound messageBound;
    setEngineMessageSink([&logger, &heldErrorsMutex, &heldErrors, &messageBound](bool isError, const std::string& message) {
        std::lock_guard lock(heldErrorsMutex);
        if (!messageBound.admit(isError, message)) {
            return;
        }
        if (isError) {
            heldErrors.push_back(message);
        } else {
            logger.info("Engine warning: " + message);
        }
    });
    // The engine ends after main: it must not reach the logger then.
    struct SinkReset {
        ~SinkReset() { setEngineMessageSink({}); }
    } sinkReset;

    MainThreadQueue queue;
    PreviewEngine engine;
    engine.initIfNeeded = [] { PreviewProviderCxx::initIfNeeded(); };
    if (opts.engineBytesFile) {
        engine.getPdfPreviewData = [&engineBytes](const std::string&) { return engineBytes; };
    } else {
        engine.getPdfPreviewData = [](const std::string& path) { return PreviewProviderCxx::getPdfPreviewData(path); };
    }
    const PreviewProvider provider(engine, [&queue](const std::function<void()>& call) { queue.runAndWait(call); }, logger);
#ifndef TESSIVA_HOST_LEAK_CHECKED
    // One preview, then the process ends: the score is left to the end of the process rather
    // than torn down item by item. The output is written and renamed before exit all the same.
    PreviewProviderCxx::setKeepProjectsUntilExit(true);
#endif

    PreviewResult result;
    std::atomic<bool> done { false };
    std::thread worker([&] {
        result = opts.format == OutputFormat::Pdf ? provider.providePreview(opts.scorePath)
                 : provideImage(opts, queue, logger);
        done = true;
        queue.wake();
    });
    queue.runUntil([&done] { return done.load(); });
    worker.join();

    const bool succeeded = !result.error && result.reply;
    {
        std::lock_guard lock(heldErrorsMutex);
        for (const std::string& message : heldErrors) {
            if (succeeded) {
                logger.info("Engine warning: " + message);
            } else {
                logger.error("Engine error: " + message);
            }
        }
        heldErrors.clear();
        for (const EngineMessageBound::Untold& untold : messageBound.untold()) {
            if (untold.isError && !succeeded) {
                logger.error("Engine error: " + untold.line);
            } else {
                logger.info("Engine warning: " + untold.line);
            }
        }
    }

    if (!succeeded) {
        const PreviewError error = result.error.value_or(PreviewError::previewDataEmpty);
        std::cout << "ERROR " << previewErrorName(error) << std::endl;
        return hostExitFor(error);
    }

    const std::string writeError = writeOutputFile(opts.outPath, opts.scorePath, *result.reply->pdfData);
    if (!writeError.empty()) {
        logger.error("tessiva-preview: " + writeError);
        return HostExitCannotWrite;
    }
    std::printf("OK %fx%f\n", result.reply->width, result.reply->height);
    std::fflush(stdout);
    return HostExitOk;
}
