/*
 * Tests the preview host's command line. parseHostArguments gives options, a usage error, or a
 * help or version request that wins over everything else. hostHelp and hostVersionText give the
 * texts for those requests, and hostExitFor gives the exit status for each PreviewError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/hostoptions.h"

using namespace tes::preview;

TEST(HostOptionsTests, arguments_give_options_or_a_usage_error)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        OutputFormat format;
    };
    // Two positionals are needed, score then output, and options may stand before or after them.
    // The output's extension picks the format regardless of case. Each of these is a usage error:
    // a missing or extra positional, an unknown extension, a --dpi that is zero, has trailing
    // characters or has no value, an unknown log level, and an unknown option.
    const Case cases[] = {
        { { "s.tvxz", "o.pdf" }, true, OutputFormat::Pdf },
        { { "s.tvxz", "O.PNG", "--dpi", "150" }, true, OutputFormat::Png },
        { { "--log-level", "none", "s.tvxs", "o.svg" }, true, OutputFormat::Svg },
        { { "--engine-bytes", "b.pdf", "s.tvxz", "o.pdf" }, true, OutputFormat::Pdf },
        { { "s.tvxz" }, false, {} },
        { { "s.tvxz", "o.pdf", "extra" }, false, {} },
        { { "s.tvxz", "o.jpg" }, false, {} },
        { { "s.tvxz", "o.png", "--dpi", "0" }, false, {} },
        { { "s.tvxz", "o.png", "--dpi", "12x" }, false, {} },
        { { "s.tvxz", "o.png", "--dpi" }, false, {} },
        { { "--log-level", "debug", "s.tvxz", "o.pdf" }, false, {} },
        { { "--frobnicate", "s.tvxz", "o.pdf" }, false, {} },
    };
    for (const Case& c : cases) {
        HostArguments a = parseHostArguments(c.args);
        // The last argument names the failing case in the message; the empty check keeps back()
        // off an empty list.
        EXPECT_EQ(a.options.has_value(), c.ok) << (c.args.empty() ? "" : c.args.back());
        if (a.options) {
            EXPECT_EQ(a.options->format, c.format);
        } else {
            EXPECT_FALSE(a.error.empty());
        }
    }
    // Each option takes its value from the argument right after it.
    HostArguments a = parseHostArguments({ "--dpi", "300", "--log-level", "error", "--engine-bytes", "e", "in", "out.png" });
    ASSERT_TRUE(a.options.has_value());
    EXPECT_EQ(a.options->dpi, 300);
    EXPECT_EQ(a.options->logLevel, PreviewLogger::Level::Error);
    EXPECT_EQ(a.options->engineBytesFile, std::string("e"));
    EXPECT_EQ(a.options->scorePath, "in");
    EXPECT_EQ(a.options->outPath, "out.png");
}

TEST(HostOptionsTests, help_and_version_are_answered_beside_any_other_argument)
{
    struct Case {
        std::vector<std::string> args;
        HostRequest request;
    };
    // The first of --help, -h and --version decides, even beside an invalid option or value.
    const Case cases[] = {
        { { "--help" }, HostRequest::Help },
        { { "-h" }, HostRequest::Help },
        { { "--version" }, HostRequest::Version },
        { { "s.tvxz", "o.pdf", "--help" }, HostRequest::Help },
        { { "--frobnicate", "--version" }, HostRequest::Version },
        { { "--dpi", "0", "--help" }, HostRequest::Help },
        { { "--version", "--help" }, HostRequest::Version },
        // The value of an option is a file name, not a request.
        { { "--engine-bytes", "--help", "s.tvxz", "o.pdf" }, HostRequest::Preview },
        { { "--log-level", "--version", "s.tvxz", "o.pdf" }, HostRequest::Preview },
    };
    for (const Case& c : cases) {
        const HostArguments a = parseHostArguments(c.args);
        EXPECT_EQ(a.request, c.request) << c.args.back();
        // A help or version request carries neither options nor an error text.
        if (c.request != HostRequest::Preview) {
            EXPECT_FALSE(a.options.has_value());
            EXPECT_TRUE(a.error.empty());
        }
    }
    const std::string help = hostHelp();
    for (const char* option : { "--log-level", "--dpi", "--engine-bytes", "--help", "--version" }) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The third argument tells whether a commit is known; without one, the hash passed in is not
    // shown.
    EXPECT_EQ(hostVersionText("4.7.5", "1a2b3c4", true), "tessiva-preview 4.7.5 (commit 1a2b3c4)");
    EXPECT_EQ(hostVersionText("4.7.5", "0000000", false),
              "tessiva-preview 4.7.5 (built outside a git checkout: no commit recorded)");
}

TEST(HostOptionsTests, errors_map_to_their_exit_statuses)
{
    EXPECT_EQ(hostExitFor(PreviewError::previewDataEmpty), 10);
    EXPECT_EQ(hostExitFor(PreviewError::createPdfFailed), 11);
    EXPECT_EQ(hostExitFor(PreviewError::getPdfFirstPageFailed), 12);
}
