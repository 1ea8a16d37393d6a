#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "preview/hostoptions.h"

using namespace tes::preview;

TEST(HostOptionsTests, arguments_give_options_or_a_usage_error)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        OutputFormat format;
    };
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
        EXPECT_EQ(a.options.has_value(), c.ok) << (c.args.empty() ? "" : c.args.back());
        if (a.options) {
            EXPECT_EQ(a.options->format, c.format);
        } else {
            EXPECT_FALSE(a.error.empty());
        }
    }
    HostArguments a = parseHostArguments({ "--dpi", "300", "--log-level", "error", "--engine-bytes", "e", "in", "out.png" });
    ASSERT_TRUE(a.options.has_value());
    EXPECT_EQ(a.options->dpi, 300);
    EXPECT_EQ(a.options->logLevel, PreviewLogger::Level::Error);
    EXPECT_EQ(a.options->engineBytesFile, std::string("e"));
    EXPECT_EQ(a.options->scorePath, "in");
    EXPECT_EQ(a.options->outPath, "out.png");
}

TEST(HostOptionsTests, errors_map_to_their_exit_statuses)
{
    EXPECT_EQ(hostExitFor(PreviewError::previewDataEmpty), 10);
    EXPECT_EQ(hostExitFor(PreviewError::createPdfFailed), 11);
    EXPECT_EQ(hostExitFor(PreviewError::getPdfFirstPageFailed), 12);
}

TEST(HostOptionsTests, output_is_written_whole_or_not_at_all)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    const std::string score = dir + "/score.tvxz";
    std::ofstream(score) << "score bytes";
    const std::vector<uint8_t> pdf = { '%', 'P', 'D', 'F' };

    EXPECT_EQ(writeOutputFile(dir + "/out.pdf", score, pdf), "");
    std::ifstream in(dir + "/out.pdf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF");

    // The score itself, by the same or another spelling of its path: refused and untouched.
    EXPECT_NE(writeOutputFile(score, score, pdf), "");
    EXPECT_NE(writeOutputFile(dir + "/./score.tvxz", score, pdf), "");
    std::ifstream sc(score);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sc), {}), "score bytes");

    // A folder that does not exist: an error and no stray temporary file.
    EXPECT_NE(writeOutputFile(dir + "/missing/out.pdf", score, pdf), "");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) {
        ++files;
    }
    EXPECT_EQ(files, 2u);  // score and out.pdf
}
