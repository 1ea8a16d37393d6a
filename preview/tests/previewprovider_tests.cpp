/*
 * Tests PreviewProvider with fake engines and a logger that records every line. It checks each
 * outcome's reply or error with its first and last log lines, filtering by log level, and which
 * thread runs the engine start-up and the data call.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "preview/mainthreadqueue.h"
#include "preview/previewprovider.h"

using namespace tes::preview;

namespace {
// Uses the same layout as pdfFromObjects in the PdfDocument tests, fixed at three objects:
// catalogue, page tree and one page with the given media box.
std::vector<uint8_t> onePagePdf(const std::string& mediaBox)
{
    std::string out = "%PDF-1.4\n";
    const std::string bodies[] = { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>",
                                   "<< /Type /Page /MediaBox " + mediaBox + " >>" };
    std::vector<size_t> offsets;
    for (size_t i = 0; i < 3; ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[32];
        std::snprintf(line, sizeof(line), "%010zu 00000 n \n", off);
        out += line;
    }
    out += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::vector<uint8_t>(out.begin(), out.end());
}

struct LogLine {
    PreviewLogger::Level level;
    std::string text;
};
}

TEST(PreviewProviderTests, each_outcome_gives_its_reply_or_error_and_log_lines)
{
    const std::vector<uint8_t> noPages = [] {
        // There is no xref section and no startxref, so the file can only be read through the scan
        // for object headers. The tree has no kids, so the document parses with zero pages.
        std::string s = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [] >> endobj\n"
                        "trailer << /Root 1 0 R >>\n%%EOF\n";
        return std::vector<uint8_t>(s.begin(), s.end());
    }();
    struct Case {
        const char* name;
        std::vector<uint8_t> engineBytes;
        std::optional<PreviewError> error;
        const char* lastLog;
    };
    const Case cases[] = {
        { "A4 page", onePagePdf("[0 0 595 842]"), std::nullopt,
          "Preview generated successfully with page size: 595.000000x842.000000" },
        { "no bytes", {}, PreviewError::previewDataEmpty, "Failed to generate preview data" },
        { "not a PDF", std::vector<uint8_t>(100, 'x'), PreviewError::createPdfFailed, "Failed to create PDF document" },
        { "no first page", noPages, PreviewError::getPdfFirstPageFailed, "Failed to get first page of PDF document" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LogLine> log;
        PreviewLogger logger([&log](PreviewLogger::Level l, std::string_view t) { log.push_back({ l, std::string(t) }); });
        int inits = 0;
        std::string askedPath;
        // The fake counts start-ups, records the path it is asked for and returns the case's
        // bytes.
        PreviewEngine engine { [&inits] { ++inits; }, [&](const std::string& p) { askedPath = p; return c.engineBytes; } };
        // An empty main-thread runner makes the provider start the engine on this thread.
        PreviewProvider provider(engine, {}, logger);
        PreviewResult r = provider.providePreview("/scores/ä.tvxz");
        // The start-up runs once per request, even when the data later fails.
        EXPECT_EQ(inits, 1);
        EXPECT_EQ(askedPath, "/scores/ä.tvxz");
        EXPECT_EQ(r.error, c.error);
        // Exactly one of reply and error is set in every outcome.
        EXPECT_EQ(r.reply.has_value(), !c.error.has_value());
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.front().text, "Generating preview for file: /scores/ä.tvxz");
        EXPECT_EQ(log.back().text, c.lastLog);
        // The last line is at Error level for each failure and at Info level for the success line.
        EXPECT_EQ(log.back().level, c.error ? PreviewLogger::Level::Error : PreviewLogger::Level::Info);
        if (r.reply) {
            EXPECT_DOUBLE_EQ(r.reply->width, 595);
            EXPECT_DOUBLE_EQ(r.reply->height, 842);
            // The reply carries bytes equal to those the engine returned.
            EXPECT_EQ(*r.reply->pdfData, c.engineBytes);
        }
    }
}

TEST(PreviewProviderTests, log_levels_filter_and_skip_the_formatting)
{
    std::vector<LogLine> log;
    // At Error level the opening info line and its formatting are skipped, so the only line is the
    // data failure.
    PreviewLogger logger([&log](PreviewLogger::Level l, std::string_view t) { log.push_back({ l, std::string(t) }); },
                         PreviewLogger::Level::Error);
    // With no start-up function the provider skips that step, and the empty bytes end the request
    // at the first check.
    PreviewEngine engine { {}, [](const std::string&) { return std::vector<uint8_t>(); } };
    PreviewProvider(engine, {}, logger).providePreview("x.tvxz");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Failed to generate preview data");

    log.clear();
    // The provider keeps a reference to this logger, so the next request sees the new level.
    logger.setLevel(PreviewLogger::Level::None);
    PreviewProvider(engine, {}, logger).providePreview("x.tvxz");
    EXPECT_TRUE(log.empty());
}

TEST(PreviewProviderTests, the_engine_starts_on_the_main_thread_and_the_job_runs_off_it)
{
    MainThreadQueue queue;
    const std::thread::id mainId = std::this_thread::get_id();
    std::thread::id initThread;
    std::thread::id jobThread;
    PreviewEngine engine { [&] { initThread = std::this_thread::get_id(); },
                           [&](const std::string&) { jobThread = std::this_thread::get_id(); return onePagePdf("[0 0 10 20]"); } };
    PreviewLogger logger;
    // The runner hands each call to the queue and waits; the expectations below require that call
    // to have run on this thread.
    PreviewProvider provider(engine, [&queue](const std::function<void()>& f) { queue.runAndWait(f); }, logger);

    std::atomic<bool> done = false;
    PreviewResult result;
    std::thread worker([&] {
        result = provider.providePreview("a.tvxz");
        // done is set before wake, so when runUntil is woken on this thread its condition is
        // already true.
        done = true;
        queue.wake();
    });
    queue.runUntil([&] { return done.load(); });
    // Joining orders the worker's writes to result and jobThread before the reads below.
    worker.join();

    EXPECT_EQ(initThread, mainId);
    EXPECT_NE(jobThread, mainId);
    ASSERT_TRUE(result.reply.has_value());
    EXPECT_DOUBLE_EQ(result.reply->height, 20);
}
