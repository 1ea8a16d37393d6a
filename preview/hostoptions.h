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

// Writes the bytes to `outPath` through a temporary file in the same folder and a rename, so a
// reader never sees half a file and a failure leaves no file. The temporary file has no name
// while it is written where the file system allows that, so that a run ended by any signal
// leaves none; elsewhere the handlers of installSignalCleanup remove it. Refuses an output that
// is the score itself. Returns an empty string on success, else the reason (with the system's).
std::string writeOutputFile(const std::string& outPath, const std::string& scorePath, const std::vector<uint8_t>& bytes);

// A run ended by a signal it can catch (timeout's SIGTERM, an interrupt, a hang-up, a CPU limit,
// an abort) removes what it made and then ends by that signal: the temporary output and the
// private runtime folder. A file-size limit does not end the run: the write past
// it fails with the system's reason. Call once, early in main; signals ignored already stay so.
void installSignalCleanup();

// The private runtime folder of the run, for the signal handlers to remove; empty: none.
void setRuntimeFolderForCleanup(const std::string& path);

// Removes the private runtime folder with what it holds, now; the handlers still remove it should
// it be made again (Qt makes the runtime folder it is asked for).
void removeRuntimeFolderForCleanup();
}
