#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "previewprovider.h"

namespace tes::preview {
// The command line of tessiva-preview: its options, usage, help and version lines, and its exit
// statuses. Writing the output and cleaning up after a signal live in outputfile.h.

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

// What the command line asks for: a preview, or only the usage or the version printed.
enum class HostRequest : uint8_t { Preview, Help, Version };

struct HostArguments {
    HostRequest request = HostRequest::Preview;
    std::optional<HostOptions> options;  // set for a usable preview request
    std::string error;  // set when the arguments are unusable
};

// "tessiva-preview [--log-level info|error|none] [--dpi N] [--engine-bytes FILE] <score> <out>",
// "tessiva-preview --help" or "tessiva-preview --version". The output suffix (.pdf, .png, .svg,
// any case) chooses the format. --help (or -h) and --version answer whatever else is given,
// the first of them wins; they are not taken as the value of an option before them.
HostArguments parseHostArguments(const std::vector<std::string>& args);

// The one-line usage printed with an argument error.
const char* hostUsage();

// The usage with every option explained, printed by --help.
std::string hostHelp();

// The line printed by --version: the application's version and the commit the host was built
// from, or that it was built outside a git checkout when no commit was recorded.
std::string hostVersionText(const std::string& appVersion, const std::string& revision, bool revisionKnown);
}
