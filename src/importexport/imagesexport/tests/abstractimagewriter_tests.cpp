#include <gtest/gtest.h>

#include "global/io/buffer.h"

#include "importexport/imagesexport/internal/abstractimagewriter.h"

using namespace tes::iex::imagesexport;
using tes::project::INotationWriter;

namespace {
// A writer with only the base's answers, supporting the given unit types.
class BaseOnlyWriter : public AbstractImageWriter
{
public:
    explicit BaseOnlyWriter(std::vector<UnitType> supported)
        : m_supported(std::move(supported)) {}

    std::vector<UnitType> supportedUnitTypes() const override { return m_supported; }
    UnitType unitTypeFor(const Options& o) const { return unitTypeFromOptions(o); }

private:
    std::vector<UnitType> m_supported;
};

using UT = INotationWriter::UnitType;
using Key = INotationWriter::OptionKey;
}

TEST(AbstractImageWriterTests, unit_type_comes_from_the_options_when_supported_else_the_first_supported)
{
    BaseOnlyWriter perPage({ UT::PER_PAGE });
    BaseOnlyWriter pdfLike({ UT::PER_PART, UT::MULTI_PART });
    EXPECT_EQ(perPage.unitTypeFor({}), UT::PER_PAGE);
    EXPECT_EQ(perPage.unitTypeFor({ { Key::UNIT_TYPE, orva::Val(int(UT::PER_PART)) } }), UT::PER_PAGE);
    EXPECT_EQ(pdfLike.unitTypeFor({}), UT::PER_PART);
    EXPECT_EQ(pdfLike.unitTypeFor({ { Key::UNIT_TYPE, orva::Val(int(UT::MULTI_PART)) } }), UT::MULTI_PART);
    EXPECT_EQ(pdfLike.unitTypeFor({ { Key::UNIT_TYPE, orva::Val(7) } }), UT::PER_PART);
    EXPECT_TRUE(pdfLike.supportsUnitType(UT::MULTI_PART));
    EXPECT_FALSE(perPage.supportsUnitType(UT::MULTI_PART));
}

TEST(AbstractImageWriterTests, unimplemented_requests_answer_not_supported_or_not_implemented_and_write_nothing)
{
    struct Case {
        std::vector<UT> supported;
        bool list;
        std::optional<UT> asked;
        int code;
    };
    const Case cases[] = {
        // writeList on a page writer: the request becomes PER_PAGE, the MULTI_PART check fails.
        { { UT::PER_PAGE }, true, std::nullopt, 4 },
        { { UT::PER_PAGE }, true, UT::MULTI_PART, 4 },
        // write on a page writer, default option 0 = PER_PAGE is supported: not implemented.
        { { UT::PER_PAGE }, false, std::nullopt, 5 },
        // write on a PER_PART-only writer without options: 0 is not supported.
        { { UT::PER_PART }, false, std::nullopt, 4 },
        { { UT::PER_PART }, false, UT::PER_PART, 5 },
        // write asked for MULTI_PART on a writer that supports it.
        { { UT::PER_PART, UT::MULTI_PART }, false, UT::MULTI_PART, 4 },
        { { UT::PER_PART, UT::MULTI_PART }, true, UT::MULTI_PART, 5 },
    };
    for (const Case& c : cases) {
        BaseOnlyWriter w(c.supported);
        INotationWriter::Options opts;
        if (c.asked) {
            opts[Key::UNIT_TYPE] = orva::Val(int(*c.asked));
        }
        orva::io::Buffer out;
        out.open(orva::io::IODevice::WriteOnly);
        const orva::Ret r = c.list ? w.writeList({}, out, opts) : w.write(nullptr, out, opts);
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(out.size(), 0u);
    }
}
