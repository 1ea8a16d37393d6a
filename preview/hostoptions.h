#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "previewprovider.h"

namespace tes::preview {
// Exit statuses of tessiva-preview.
enum HostExit : int {
    HostExitOk = 0,
    HostExitCannotWrite = 1,
    HostExitUsage = 2,
    HostExitPreviewDataEmpty = 10,
    HostExitCreatePdfFailed = 11,
    HostExitGetPdfFirstPageFailed = 12,
};

int hostExitFor(PreviewError error);

enum class OutputFormat : uint8_t { Pdf, Png, Svg };

struct HostOptions {
    std::string scorePath;
    std::string outPath;
    OutputFormat format = OutputFormat::Pdf;
    std::optional<int> dpi;                  // PNG resolution override
    PreviewLogger::Level logLevel = PreviewLogger::Level::Info;
    std::optional<std::string> engineBytesFile;  // replaces the engine's PDF bytes (tests)
};

struct HostArguments {
    std::optional<HostOptions> options;
    std::string error;  // set when the arguments are unusable
};

// "tessiva-preview [--log-level info|error|none] [--dpi N] [--engine-bytes FILE] <score> <out>"
// The output suffix (.pdf, .png, .svg, any case) chooses the format.
HostArguments parseHostArguments(const std::vector<std::string>& args);

const char* hostUsage();

// Writes the bytes to `outPath` through a temporary file in the same folder and a rename, so a
// reader never sees half a file and a failure leaves no file. Refuses an output that is the
// score itself. Returns an empty string on success, else the reason.
std::string writeOutputFile(const std::string& outPath, const std::string& scorePath, const std::vector<uint8_t>& bytes);
}
