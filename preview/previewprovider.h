#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdfdocument.h"

namespace tes::preview {
// Why a preview request ended without a reply, in the order the host reports them.
enum class PreviewError : uint8_t {
    previewDataEmpty = 0,
    createPdfFailed = 1,
    getPdfFirstPageFailed = 2,
};

const char* previewErrorName(PreviewError error);

// The provider's log: an info and an error level, each asked before anything is formatted.
class PreviewLogger
{
public:
    enum class Level : uint8_t { Info, Error, None };
    using Sink = std::function<void (Level, std::string_view)>;

    explicit PreviewLogger(Sink sink = {}, Level level = Level::Info)
        : m_sink(std::move(sink)), m_level(level) {}

    void setLevel(Level level) { m_level = level; }
    bool isInfoEnabled() const { return m_sink && m_level == Level::Info; }
    bool isErrorEnabled() const { return m_sink && m_level != Level::None; }

    void info(std::string_view message) const;
    void error(std::string_view message) const;

private:
    Sink m_sink;
    Level m_level = Level::Info;
};

// What the provider needs of the engine entry; the host binds the real entry, tests bind fakes.
struct PreviewEngine {
    std::function<void()> initIfNeeded;
    std::function<std::vector<uint8_t>(const std::string& utf8Path)> getPdfPreviewData;
};

// Runs a call on the main thread and returns when it has run there.
using RunOnMainThread = std::function<void (const std::function<void()>&)>;

struct PreviewReply {
    double width = 0.0;
    double height = 0.0;
    // The document the reply was measured from; the bytes stay alive as long as the reply.
    std::shared_ptr<const std::vector<uint8_t> > pdfData;
};

struct PreviewResult {
    std::optional<PreviewReply> reply;
    std::optional<PreviewError> error;
};

// One file-preview request: start the engine once on the main thread, get the PDF bytes off
// it, check that they make a document with a first page and reply at that page's size.
class PreviewProvider
{
public:
    PreviewProvider(PreviewEngine engine, RunOnMainThread runOnMain, const PreviewLogger& logger);

    PreviewResult providePreview(const std::string& utf8Path) const;

private:
    PreviewEngine m_engine;
    RunOnMainThread m_runOnMain;
    const PreviewLogger& m_logger;
};
}
