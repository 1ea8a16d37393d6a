/*
 * Tests the text form of element ids, how parsing treats malformed text, the output-range check of
 * toChars, the two-way register between ids and score items, and how test mode numbers new ids.
 */
#include <gtest/gtest.h>

#include <array>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/text.h"
#include "engraving/infrastructure/eid.h"
#include "engraving/infrastructure/eidregister.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// All 64 bits set; an id with both parts like this is the invalid id.
constexpr uint64_t kAll = ~uint64_t(0);
}

TEST(EidTests, text_form)
{
    struct Case {
        EID id;
        const char* text;
        const char* label;
    };
    // Each part is written in base-64 digits, least significant first: 64 is "AB" and 4096 is
    // "AAB". A full 64-bit part needs eleven digits, ten '/' for 60 bits and a 'P' for the last
    // four.
    const Case cases[] = {
        { EID(0, 0), "A_A", "zeros" },
        { EID(0, 1), "A_B", "one" },
        { EID(64, 0), "AB_A", "least significant digit first" },
        { EID(4096, 63), "AAB_/", "two carries" },
        { EID(kAll, 0), "//////////P_A", "largest number" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.id.toStdString(), c.text);
        EXPECT_EQ(EID::fromStdString(std::string(c.text)), c.id);
    }
}

TEST(EidTests, parsing)
{
    struct Case {
        const char* text;
        bool valid;
        uint64_t first;
        uint64_t second;
        const char* label;
    };
    // Text that does not split into exactly two pieces gives the invalid id, both parts all ones.
    // An empty piece reads as 0, and a bad character sets all bits of its own part only.
    const Case cases[] = {
        { "", false, kAll, kAll, "empty" },
        { "A", false, kAll, kAll, "one piece" },
        { "A_B_C", false, kAll, kAll, "three pieces" },
        { "A__B", false, kAll, kAll, "empty middle piece" },
        { "A_B_", true, 0, 1, "trailing separator opens nothing" },
        { "_B", true, 0, 1, "empty first piece" },
        { "*_A", true, kAll, 0, "bad first character sets all bits" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EID id = EID::fromStdString(std::string(c.text));
        EXPECT_EQ(id.isValid(), c.valid);
        EXPECT_EQ(id.first(), c.first);
        EXPECT_EQ(id.second(), c.second);
    }
    EXPECT_TRUE(EID(kAll, 0).isValid());
    EXPECT_FALSE(EID(kAll, kAll).isValid());
}

TEST(EidTests, short_range_writes_nothing)
{
    // 22 characters is one short of the 23 the longest text needs (11 digits, separator, 11
    // digits), so nothing is written although "B_C" would fit.
    std::array<char, 22> buf {};
    char* end = EID(1, 2).toChars(buf.data(), buf.data() + buf.size());
    EXPECT_EQ(end, buf.data());
}

TEST(EidTests, register_both_ways)
{
    MasterScore score;
    Text* a = Factory::createText(score.rootItem()->dummy()->segment());
    Text* b = Factory::createText(score.rootItem()->dummy()->segment());
    EIDRegister* reg = score.getEIDRegister();

    const EID id(5, 6);
    a->setEID(id);
    EXPECT_EQ(a->eid(), id);
    EXPECT_EQ(reg->itemFromEID(id), a);

    // An id already taken keeps its first object; the second object's entry is added.
    reg->registerItemEID(id, b);
    EXPECT_EQ(reg->itemFromEID(id), a);
    EXPECT_EQ(reg->EIDFromItem(b), id);

    reg->removeItem(a);
    EXPECT_FALSE(a->eid().isValid());
    // Never registered: logged, nothing changes.
    Text* c = Factory::createText(score.rootItem()->dummy()->segment());
    reg->removeItem(c);
    EXPECT_FALSE(reg->EIDFromItem(c).isValid());

    delete a;
    delete b;
    delete c;
}

TEST(EidTests, test_mode_counter_skips_read_ids)
{
    Quenor::testMode = true;
    {
        MasterScore score;
        Text* a = Factory::createText(score.rootItem()->dummy()->segment());
        Text* b = Factory::createText(score.rootItem()->dummy()->segment());
        // The counter moves past the parts of ids that are read: after (7, 9) the next new id is
        // (10, 10).
        a->setEID(EID(7, 9));
        EXPECT_EQ(b->assignNewEID(), EID(10, 10));
        delete a;
        delete b;
    }
    // Reset so later tests run outside test mode; the score above was destroyed while it was still
    // on.
    Quenor::testMode = false;
}
