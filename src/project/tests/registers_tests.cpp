/*
 * Checks how suffixes are kept by the notation readers register and by the project read/write
 * register, using stubs that only return false. When two registrations claim the same suffix, the
 * first keeps it, and a later one gets only its new suffixes. Lookups match the suffix exactly, so
 * an upper-case or empty suffix finds nothing.
 */
#include <gtest/gtest.h>

#include "project/internal/notationreadersregister.h"
#include "project/internal/projectrwregister.h"

using namespace tes::project;

namespace {
class RegistersTestsReader : public INotationReader
{
public:
    // The read method only returns false; the tests compare shared pointers and never call it.
    orva::Ret read(tes::engraving::MasterScore*, const orva::io::path_t&, const Options&) override { return false; }
};

class RegistersTestsProjectWriter : public IProjectWriter
{
public:
    orva::Ret write(std::shared_ptr<INotationProject>, orva::io::IODevice&) override { return false; }
};
}

TEST(RegistersTests, the_first_reader_keeps_its_suffix_and_lookups_are_exact)
{
    NotationReadersRegister reg;
    // An empty register finds nothing, even for a project suffix.
    EXPECT_EQ(reg.reader("tvxz"), nullptr);

    auto first = std::make_shared<RegistersTestsReader>();
    auto second = std::make_shared<RegistersTestsReader>();
    reg.reg({ "xml", "mxl" }, first);
    reg.reg({ "xml", "mid" }, second);
    // An empty suffix list adds nothing, and the empty suffix still finds no reader afterwards.
    reg.reg({}, second);

    EXPECT_EQ(reg.reader("xml"), first);
    EXPECT_EQ(reg.reader("mxl"), first);
    EXPECT_EQ(reg.reader("mid"), second);
    EXPECT_EQ(reg.reader("XML"), nullptr);
    EXPECT_EQ(reg.reader(""), nullptr);
}

TEST(RegistersTests, the_first_project_writer_keeps_its_suffix_and_lookups_are_exact)
{
    ProjectRWRegister reg;
    auto first = std::make_shared<RegistersTestsProjectWriter>();
    auto second = std::make_shared<RegistersTestsProjectWriter>();
    reg.regWriter({ "tvxz" }, first);
    // "tvxz" stays with the first writer, while "tvxx" goes to the second.
    reg.regWriter({ "tvxz", "tvxx" }, second);

    EXPECT_EQ(reg.writer("tvxz"), first);
    EXPECT_EQ(reg.writer("tvxx"), second);
    EXPECT_EQ(reg.writer("TVXZ"), nullptr);
}
