/*
 * Turns a score path into a preview reply: it starts the engine, takes the engine's PDF bytes,
 * parses them with PdfDocument and measures the first page. It stops at the first step that fails,
 * with that step's PreviewError and one error log line. Info text is built only after
 * isInfoEnabled says it will be written.
 */
#include "previewprovider.h"

#include <cstdio>

using namespace tes::preview;

const char* tes::preview::previewErrorName(PreviewError error)
{
    switch (error) {
    case PreviewError::previewDataEmpty: return "previewDataEmpty";
    case PreviewError::createPdfFailed: return "createPdfFailed";
    case PreviewError::getPdfFirstPageFailed: return "getPdfFirstPageFailed";
    }
    // Reached only for a value outside the three enumerators, such as one cast from a wider
    // integer.
    return "unknown";
}

void PreviewLogger::info(std::string_view message) const
{
    if (isInfoEnabled()) {
        m_sink(Level::Info, message);
    }
}

void PreviewLogger::error(std::string_view message) const
{
    if (isErrorEnabled()) {
        m_sink(Level::Error, message);
    }
}

PreviewProvider::PreviewProvider(PreviewEngine engine, RunOnMainThread runOnMain, const PreviewLogger& logger)
    : m_engine(std::move(engine)), m_runOnMain(std::move(runOnMain)), m_logger(logger)
{
}

PreviewResult PreviewProvider::providePreview(const std::string& utf8Path) const
{
    if (m_logger.isInfoEnabled()) {
        m_logger.info("Generating preview for file: " + utf8Path);
    }

    // The engine's one-time start-up creates the GUI application: it must happen on the main thread.
    if (m_engine.initIfNeeded) {
        // Without a main-thread runner the start-up runs on the calling thread, as in the tests
        // that pass an empty one.
        if (m_runOnMain) {
            m_runOnMain(m_engine.initIfNeeded);
        } else {
            m_engine.initIfNeeded();
        }
    }

    std::vector<uint8_t> bytes;
    if (m_engine.getPdfPreviewData) {
        bytes = m_engine.getPdfPreviewData(utf8Path);
    }
    // A data function that was never bound also ends here, since the bytes stay empty.
    if (bytes.empty()) {
        m_logger.error("Failed to generate preview data");
        return { std::nullopt, PreviewError::previewDataEmpty };
    }

    // The bytes are moved into shared storage once, so the reply can keep the same buffer that was
    // parsed.
    auto data = std::make_shared<const std::vector<uint8_t> >(std::move(bytes));
    std::optional<PdfDocument> doc = PdfDocument::fromData(*data);
    if (!doc) {
        m_logger.error("Failed to create PDF document");
        return { std::nullopt, PreviewError::createPdfFailed };
    }
    // A page without any media box cannot be sized: it counts as no first page.
    std::optional<PdfDocument::Box> box = doc->mediaBox(0);
    if (!box) {
        m_logger.error("Failed to get first page of PDF document");
        return { std::nullopt, PreviewError::getPdfFirstPageFailed };
    }

    PreviewReply reply { box->width(), box->height(), std::move(data) };
    if (m_logger.isInfoEnabled()) {
        char text[128];
        // The 128-byte buffer holds the text for ordinary sizes; a 595 by 842 page logs
        // "595.000000x842.000000".
        std::snprintf(text, sizeof(text), "Preview generated successfully with page size: %fx%f", reply.width, reply.height);
        m_logger.info(text);
    }
    return { std::move(reply), std::nullopt };
}
