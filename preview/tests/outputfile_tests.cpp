#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "preview/outputfile.h"

using namespace tes::preview;

TEST(OutputFileTests, output_is_written_whole_or_not_at_all)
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
