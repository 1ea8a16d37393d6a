/*
 * Tests the static accidental tables (value, type, cent offset, symbol and name lookups) and then
 * single Accidental items on a C4 note: how the type reaches the parent note, how property values
 * from files are kept in range, dropping one accidental on another, and small scaling. The table
 * tests need no score; the item tests build one through the marks fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/note.h"
#include "engraving/types/symnames.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"
#include "marks_testscore.h"

using namespace tes::engraving;

TEST(AccidentalTableTests, plain_values_map_to_their_signs_and_zero_to_no_accidental)
{
    struct Case {
        AccidentalVal value;
        AccidentalType type;
    };
    const Case cases[] = {
        { AccidentalVal::FLAT3, AccidentalType::FLAT3 }, { AccidentalVal::FLAT2, AccidentalType::FLAT2 },
        { AccidentalVal::FLAT, AccidentalType::FLAT }, { AccidentalVal::NATURAL, AccidentalType::NONE },
        { AccidentalVal::SHARP, AccidentalType::SHARP }, { AccidentalVal::SHARP2, AccidentalType::SHARP2 },
        { AccidentalVal::SHARP3, AccidentalType::SHARP3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        EXPECT_EQ(Accidental::value2subtype(c.value), c.type);
        // NONE has no value of its own to read back, so NATURAL's reverse lookup is checked after
        // the loop.
        if (c.type != AccidentalType::NONE) {
            EXPECT_EQ(Accidental::subtype2value(c.type), c.value);
        }
    }
    EXPECT_EQ(Accidental::subtype2value(AccidentalType::NATURAL), AccidentalVal::NATURAL);
}

TEST(AccidentalTableTests, illegal_value_is_logged_and_gives_no_accidental)
{
    tes::engraving::testing::DebugLogRecorder log;
    // A value outside the table gives NONE and a log line that names the raw number.
    EXPECT_EQ(Accidental::value2subtype(AccidentalVal(5)), AccidentalType::NONE);
    EXPECT_TRUE(log.contains("value2subtype: illegal accidental val: 5"));
}

TEST(AccidentalTableTests, microtonal_subtypes_follow_the_arrow)
{
    struct Case {
        AccidentalVal value;
        int arrow;
        int type;
    };
    // Each value is tried with arrow 1 and -1 except the triple signs, which have one direction
    // each; the last two rows use arrows 0 and 2.
    const Case cases[] = {
        { AccidentalVal::FLAT2, 1, 19 }, { AccidentalVal::FLAT2, -1, 20 },
        { AccidentalVal::FLAT, 1, 11 }, { AccidentalVal::FLAT, -1, 12 },
        { AccidentalVal::NATURAL, 1, 16 }, { AccidentalVal::NATURAL, -1, 11 },
        { AccidentalVal::SHARP, 1, 15 }, { AccidentalVal::SHARP, -1, 16 },
        { AccidentalVal::SHARP2, 1, 17 }, { AccidentalVal::SHARP2, -1, 18 },
        { AccidentalVal::SHARP3, 1, 6 }, { AccidentalVal::FLAT3, -1, 7 },
        { AccidentalVal::SHARP, 0, 3 }, { AccidentalVal::FLAT, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.value)) + " arrow " + std::to_string(c.arrow));
        EXPECT_EQ(int(Accidental::value2MicrotonalSubtype(c.value, c.arrow)), c.type);
    }
}

TEST(AccidentalTableTests, cents_find_the_first_row_with_exactly_that_offset)
{
    struct Case {
        double cents;
        int type;
    };
    // Only an exact cent offset finds a row: 12.3 matches none and gives 0, the same result as 0
    // cents.
    const Case cases[] = { { -50, 11 }, { 50, 13 }, { 0, 0 }, { 12.3, 0 }, { 111.1, 146 }, { -6.8, 76 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(int(Accidental::centOffset2Subtype(c.cents)), c.type);
    }
}

TEST(AccidentalTableTests, symbols_give_the_value_of_their_first_row)
{
    EXPECT_EQ(sym2accidentalVal(SymId::accidentalFlat), AccidentalVal::FLAT);
    EXPECT_EQ(sym2accidentalVal(SymId::accidentalWyschnegradsky6TwelfthsSharp), AccidentalVal::SHARP);
    EXPECT_EQ(sym2accidentalVal(SymId::accidentalSharpSharp), AccidentalVal::SHARP2);
    // The quarter-tone flat symbol and noSym both read as NATURAL.
    EXPECT_EQ(sym2accidentalVal(SymId::accidentalQuarterToneFlatStein), AccidentalVal::NATURAL);
    EXPECT_EQ(sym2accidentalVal(SymId::noSym), AccidentalVal::NATURAL);
}

TEST(AccidentalTableTests, every_row_is_named_by_its_symbol_and_read_back)
{
    // The table has 147 rows and row 0 has no symbol; every other type must name a symbol and come
    // back unchanged through its name.
    ASSERT_EQ(Accidental::ACC_LIST.size(), 147u);
    EXPECT_EQ(Accidental::ACC_LIST[0].sym, SymId::noSym);
    for (size_t i = 1; i < Accidental::ACC_LIST.size(); ++i) {
        SCOPED_TRACE(i);
        const AccidentalType t = AccidentalType(i);
        EXPECT_NE(Accidental::subtype2symbol(t), SymId::noSym);
        EXPECT_EQ(Accidental::name2subtype(Accidental::subtype2name(t)), t);
    }
    // Unknown names, and symbol names that are no row of the table, give NONE.
    EXPECT_EQ(Accidental::name2subtype("notASymbol"), AccidentalType::NONE);
    EXPECT_EQ(Accidental::name2subtype("noteheadBlack"), AccidentalType::NONE);
    // Types past the table (from a damaged file) read as no accidental rather than past the table.
    EXPECT_EQ(Accidental::subtype2symbol(AccidentalType(200)), SymId::noSym);
    EXPECT_DOUBLE_EQ(Accidental::subtype2centOffset(AccidentalType(200)), 0.0);
}

class AccidentalItemTests : public markstest::MarksFixture
{
protected:
    void SetUp() override { build({ 1 }, 1); }
    Note* c4()
    {
        // The first chord is replaced by one note of pitch 60, and its line is updated so that
        // line-based respelling in the drop test has a line to keep.
        Note* n = replaceChord(0, 0, 0, { 60 })->notes().front();
        n->updateLine();
        return n;
    }
};

TEST_F(AccidentalItemTests, type_sets_the_cent_offset_of_the_parent_note_only)
{
    Note* n = c4();
    Accidental* acc = Factory::createAccidental(n);
    // An accidental whose parent is the note writes its type's cent offset, -50 here, into the
    // note; a subtype set by name replaces the type and resets the offset to 0.
    acc->setAccidentalType(AccidentalType(11));
    EXPECT_DOUBLE_EQ(n->centOffset(), -50.0);
    acc->setSubtype("accidentalSharp");
    EXPECT_EQ(acc->accidentalType(), AccidentalType::SHARP);
    EXPECT_DOUBLE_EQ(n->centOffset(), 0.0);
    delete acc;

    // An accidental parented to a segment has no note to update, so the note keeps its 7 cents.
    auto loose = std::make_unique<Accidental>(score->rootItem()->dummy()->segment());
    n->setCentOffset(7.0);
    loose->setAccidentalType(AccidentalType(11));
    EXPECT_DOUBLE_EQ(n->centOffset(), 7.0);
}

TEST_F(AccidentalItemTests, properties_from_files_are_kept_within_their_ranges)
{
    Accidental acc(c4());
    // An out-of-range type is accepted (true) but stored as NONE.
    EXPECT_TRUE(acc.setProperty(Pid::ACCIDENTAL_TYPE, 250));
    EXPECT_EQ(acc.accidentalType(), AccidentalType::NONE);
    acc.setProperty(Pid::ROLE, 1);
    EXPECT_EQ(acc.role(), AccidentalRole::USER);
    // A string is not read as a role name; the role falls back to AUTO.
    acc.setProperty(Pid::ROLE, orva::String(u"user"));
    EXPECT_EQ(acc.role(), AccidentalRole::AUTO);
    acc.setProperty(Pid::BRACKET, 2);
    acc.setProperty(Pid::SMALL, true);
    acc.setProperty(Pid::STACKING_ORDER_OFFSET, -3);
    acc.setProperty(Pid::ACCIDENTAL_TYPE, 5);
    // The clone must carry every property set above.
    std::unique_ptr<Accidental> copy(acc.clone());
    EXPECT_EQ(copy->accidentalType(), AccidentalType::FLAT2);
    EXPECT_EQ(copy->bracket(), AccidentalBracket::BRACKET);
    EXPECT_TRUE(copy->isSmall());
    EXPECT_EQ(copy->stackingOrderOffset(), -3);
}

TEST_F(AccidentalItemTests, dropped_accidental_respells_the_note_on_its_line)
{
    Note* n = c4();
    // The target sits on the note as a natural; dropping a sharp on it changes the note itself,
    // and the drop returns no new item.
    Accidental* target = Factory::createAccidental(n);
    target->setAccidentalType(AccidentalType::NATURAL);
    n->add(target);

    Accidental* dropped = Factory::createAccidental(score->rootItem()->dummy()->note());
    dropped->setAccidentalType(AccidentalType::SHARP);
    EditData ed;
    ed.dropElement = dropped;
    ASSERT_TRUE(target->acceptDrop(ed));
    EXPECT_EQ(target->drop(ed), nullptr);

    // The sign itself is layout's to choose: a sharp that the measure needs anyway is no user's.
    EXPECT_EQ(n->pitch(), 61);
    EXPECT_EQ(n->tpc1(), 21);
    ASSERT_NE(n->accidental(), nullptr);
    EXPECT_EQ(n->accidental()->role(), AccidentalRole::AUTO);
}

TEST_F(AccidentalItemTests, accidental_dropped_on_one_without_a_note_is_refused)
{
    // An accidental whose parent is a segment has no note to respell, so the drop is refused.
    Accidental loose(score->rootItem()->dummy()->segment());
    Accidental dropped(score->rootItem()->dummy()->note());
    EditData ed;
    ed.dropElement = &dropped;
    EXPECT_FALSE(loose.acceptDrop(ed));
}

TEST_F(AccidentalItemTests, small_accidental_is_scaled_by_the_small_note_factor)
{
    Accidental acc(c4());
    EXPECT_DOUBLE_EQ(acc.computeMag(), 1.0);
    acc.setSmall(true);
    // A small accidental is scaled to 0.7, while normal size gives 1.0.
    EXPECT_DOUBLE_EQ(acc.computeMag(), 0.7);
}
