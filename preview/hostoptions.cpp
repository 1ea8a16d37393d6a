/*
 * Turns tessiva-preview's command line into a HostArguments value and supplies the usage, help,
 * version texts and exit statuses around it. parseHostArguments makes two passes over the
 * arguments: the first looks only for --help, -h or --version, and the second fills a HostOptions,
 * collects the two positional paths and picks the format from the output suffix. kHostMaxDpi
 * bounds both the --dpi check and the range printed by hostHelp, which builds on hostUsage.
 */
#include "hostoptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>
#include <system_error>

using namespace tes::preview;

namespace {
// A resolution beyond this makes no sense for a page image; the PNG writer caps pixels anyway.
constexpr int kHostMaxDpi = 9600;

std::string hostLower(std::string s)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, which would be
    // negative as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool hostEndsWith(const std::string& s, const std::string& suffix)
{
    // The size test comes first so s.size() - suffix.size() cannot wrap; "a" against ".pdf"
    // returns false without comparing.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}

int tes::preview::hostExitFor(PreviewError error)
{
    switch (error) {
    case PreviewError::previewDataEmpty: return HostExitPreviewDataEmpty;
    case PreviewError::createPdfFailed: return HostExitCreatePdfFailed;
    case PreviewError::getPdfFirstPageFailed: return HostExitGetPdfFirstPageFailed;
    }
    // Reached only for a value outside the three listed cases, which falls back to status 10.
    return HostExitPreviewDataEmpty;
}

const char* tes::preview::hostUsage()
{
    return "usage: tessiva-preview [--log-level info|error|none] [--dpi N] [--engine-bytes FILE] "
           "<score> <out.pdf|out.png|out.svg>\n"
           "       tessiva-preview --help | --version";
}

std::string tes::preview::hostHelp()
{
    return std::string(hostUsage()) + "\n"
           "\n"
           "Lays out a score (.tvxz, .tvxx or .tvxs) and writes its pages: every page to a PDF, the\n"
           "first page to a PNG or SVG (the output's suffix chooses).\n"
           "\n"
           "options:\n"
           "  --log-level LEVEL    which lines reach stderr: info (default), error or none\n"
           "  --dpi N              PNG resolution, 1 to " + std::to_string(kHostMaxDpi) + "\n"
           "  --engine-bytes FILE  use the file's bytes as the engine's PDF (for tests)\n"
           "  -h, --help           print this help and exit\n"
           "  --version            print the version and the build's commit and exit\n"
           "\n"
           "stdout says \"OK <width>x<height>\" (the first page in points) or \"ERROR <case>\".\n"
           "exit status: 0 done; 10 previewDataEmpty, 11 createPdfFailed, 12 getPdfFirstPageFailed;\n"
           "2 bad arguments; 1 the output cannot be written or is the score itself.\n";
}

std::string tes::preview::hostVersionText(const std::string& appVersion, const std::string& revision, bool revisionKnown)
{
    std::string text = "tessiva-preview " + appVersion;
    if (revisionKnown) {
        text += " (commit " + revision + ")";
    } else {
        text += " (built outside a git checkout: no commit recorded)";
    }
    return text;
}

HostArguments tes::preview::parseHostArguments(const std::vector<std::string>& args)
{
    // A request for help or the version is answered even beside arguments that are wrong.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--log-level" || a == "--dpi" || a == "--engine-bytes") {
            // Skips the option's value, so "--log-level --help" is not taken as a help request; a
            // trailing valueless option simply ends the loop here.
            ++i;
        } else if (a == "--help" || a == "-h") {
            return { HostRequest::Help, std::nullopt, {} };
        } else if (a == "--version") {
            return { HostRequest::Version, std::nullopt, {} };
        }
    }
    HostOptions opts;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--log-level" || a == "--dpi" || a == "--engine-bytes";
        // Checked before any branch reads args[++i], so that index always stays inside the vector.
        if (takesValue && i + 1 >= args.size()) {
            return { HostRequest::Preview, std::nullopt, a + " needs a value" };
        }
        if (a == "--log-level") {
            const std::string v = args[++i];
            if (v == "info") {
                opts.logLevel = PreviewLogger::Level::Info;
            } else if (v == "error") {
                opts.logLevel = PreviewLogger::Level::Error;
            } else if (v == "none") {
                opts.logLevel = PreviewLogger::Level::None;
            } else {
                return { HostRequest::Preview, std::nullopt, "unknown log level: " + v };
            }
        } else if (a == "--dpi") {
            const std::string& v = args[++i];
            int dpi = 0;
            // from_chars parses a leading '-' but rejects '+' and spaces, and reports
            // result_out_of_range for numbers too big for int.
            const auto res = std::from_chars(v.data(), v.data() + v.size(), dpi);
            // The ptr test rejects trailing text such as "300dpi"; "0", "-5" and "9601" fail the
            // range test.
            if (res.ec != std::errc() || res.ptr != v.data() + v.size() || dpi <= 0 || dpi > kHostMaxDpi) {
                return { HostRequest::Preview, std::nullopt, "--dpi takes a whole number from 1 to " + std::to_string(kHostMaxDpi) };
            }
            opts.dpi = dpi;
        } else if (a == "--engine-bytes") {
            opts.engineBytesFile = args[++i];
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return { HostRequest::Preview, std::nullopt, "unknown option: " + a };
        } else {
            positional.push_back(a);
        }
    }
    // Both a missing output and a third path land here.
    if (positional.size() != 2) {
        return { HostRequest::Preview, std::nullopt, "expected a score and an output file" };
    }
    opts.scorePath = positional[0];
    opts.outPath = positional[1];
    // Only a lowercased copy is matched, so outPath keeps its case; "Page.PNG" selects Png and is
    // written under that name.
    const std::string out = hostLower(opts.outPath);
    if (hostEndsWith(out, ".pdf")) {
        opts.format = OutputFormat::Pdf;
    } else if (hostEndsWith(out, ".png")) {
        opts.format = OutputFormat::Png;
    } else if (hostEndsWith(out, ".svg")) {
        opts.format = OutputFormat::Svg;
    } else {
        return { HostRequest::Preview, std::nullopt, "the output must end in .pdf, .png or .svg" };
    }
    // options is set only on this path; every error return leaves it empty and error non-empty.
    return { HostRequest::Preview, std::move(opts), {} };
}
