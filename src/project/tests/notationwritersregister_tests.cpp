/*
 * Checks how the writers register resolves a suffix, using a writer that supports no unit type and
 * fails every write, so only its identity matters. When two writers claim the same suffix, the
 * first registration keeps it. Registering with an empty suffix list adds nothing. Lookup matches
 * the suffix exactly, so a capitalized suffix or an empty string finds no writer.
 */
#include <gtest/gtest.h>

#include "project/internal/notationwritersregister.h"

using namespace tes::project;

namespace {
class NullWriter : public INotationWriter
{
public:
    std::vector<UnitType> supportedUnitTypes() const override { return {}; }
    bool supportsUnitType(UnitType) const override { return false; }
    orva::Ret write(tes::notation::INotationPtr, orva::io::IODevice&, const Options&) override { return false; }
    orva::Ret writeList(const tes::notation::INotationPtrList&, orva::io::IODevice&, const Options&) override { return false; }
};
}

TEST(NotationWritersRegisterTests, the_first_writer_keeps_its_suffix_and_lookups_are_exact)
{
    NotationWritersRegister reg;
    auto first = std::make_shared<NullWriter>();
    auto second = std::make_shared<NullWriter>();
    // "tvxz" stays with the first writer; the second writer's registration adds only "spos".
    reg.reg({ "tvxz", "tvxx" }, first);
    reg.reg({ "tvxz", "spos" }, second);
    // An empty suffix list registers nothing.
    reg.reg({}, second);

    EXPECT_EQ(reg.writer("tvxz"), first);
    EXPECT_EQ(reg.writer("tvxx"), first);
    EXPECT_EQ(reg.writer("spos"), second);
    // Matching is exact: the capitalized suffix and the empty string find no writer.
    EXPECT_EQ(reg.writer("TVXZ"), nullptr);
    EXPECT_EQ(reg.writer(""), nullptr);
}
