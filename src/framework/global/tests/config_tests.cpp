/*
 * Tests ConfigReader::read, which turns the members of a JSON file's top-level object into a map
 * of Val; each test first writes the file into a temporary directory. Numbers come out as Double,
 * null members and null list elements are dropped at every depth, and a missing or unparsable file
 * gives an empty map.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "global/configreader.h"
#include "global/io/file.h"

#include "io_testhelpers.h"

using namespace orva;

TEST(ConfigReaderTests, members_become_values)
{
    io::iotest::ensureFileSystem();
    QTemporaryDir dir;
    const io::path_t path(dir.filePath("config.json"));
    ASSERT_TRUE(io::File::writeFile(path, ByteArray(
                                        "{ \"n\": 3, \"b\": true, \"s\": \"text\", \"nothing\": null,"
                                        "  \"list\": [1, null, \"x\", [false]],"
                                        "  \"map\": { \"inner\": { \"deep\": 2.5, \"gone\": null } } }")).success());

    const ConfigReader::Config config = ConfigReader::read(path);
    // Six members are written, and dropping the null "nothing" leaves five.
    ASSERT_EQ(config.size(), 5u);

    EXPECT_EQ(config.at("n").type(), Val::Type::Double);
    EXPECT_DOUBLE_EQ(config.at("n").toDouble(), 3.0);
    EXPECT_EQ(config.at("b"), Val(true));
    EXPECT_EQ(config.at("s"), Val(std::string("text")));
    EXPECT_EQ(config.count("nothing"), 0u);

    const Val expectedList(ValList { Val(1.0), Val(std::string("x")), Val(ValList { Val(false) }) });
    EXPECT_EQ(config.at("list"), expectedList) << "null elements are left out";

    const Val expectedMap(ValMap { { "inner", Val(ValMap { { "deep", Val(2.5) } }) } });
    EXPECT_EQ(config.at("map"), expectedMap);
}

TEST(ConfigReaderTests, unreadable_or_broken_files_give_nothing)
{
    io::iotest::ensureFileSystem();
    QTemporaryDir dir;
    EXPECT_TRUE(ConfigReader::read(io::path_t(dir.filePath("missing.json"))).empty());

    const io::path_t broken(dir.filePath("broken.json"));
    ASSERT_TRUE(io::File::writeFile(broken, ByteArray("{ \"a\": ")).success());
    EXPECT_TRUE(ConfigReader::read(broken).empty());
}
