/*
 * Tests for PaddingTable and ParenPaddingTable. PaddingTable holds one padding per pair of element
 * types (left, right) and is built by createTable from a style. ParenPaddingTable gives the
 * paddings around parentheses for the types that can be parenthesised. In both fixtures the
 * style's lengths are precomputed first, so the cells read real mm values through valueMM.
 * Expected cells are written either as multiples of the spatium or as a setting's cached length.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/parenpaddingtable.h"
#include "engraving/style/style.h"
#include "styledef_testlog.h"

using namespace tes::engraving;
using tes::engraving::tests::StyleLogRecorder;
using T = ElementType;

namespace {
// A style with its absolute lengths, and the padding table built from it.
class PaddingTableTests : public ::testing::Test
{
protected:
    // precomputeValues must come before createTable, because the cells read valueMM, which is 0
    // until it runs.
    void SetUp() override
    {
        m_style.precomputeValues();
        m_table->createTable(m_style);
        sp = m_style.spatium();
    }

    // Shorthands for a setting's cached length and for one table cell.
    double mm(Sid sid) const { return m_style.valueMM(sid); }
    double cell(T left, T right) const { return m_table->padding(left, right); }

    MStyle m_style;
    // 151 x 151 doubles: kept off the stack.
    std::unique_ptr<PaddingTable> m_table = std::make_unique<PaddingTable>();
    double sp = 0.0;
};
}

TEST_F(PaddingTableTests, cells_of_the_rules)
{
    // L is the ledger line length. D is the larger of the two dot distances, the value a dot
    // before a stem or measure repeat gets.
    const double L = mm(Sid::ledgerLineLength);
    const double D = std::max(mm(Sid::dotNoteDistance), mm(Sid::dotDotDistance));
    struct Case {
        T left;
        T right;
        double expected;
        const char* label;
    };
    const Case cases[] = {
        { T::TEXT, T::TEXT, 0.1 * sp, "unnamed pair" },
        { T::SLUR, T::NOTE, 0.1 * sp, "slur before note" },
        { T::NOTE, T::NOTE, 0.1 * sp, "note before note" },
        { T::NOTE, T::BAR_LINE, mm(Sid::noteBarDistance), "note before bar line" },
        { T::NOTE, T::ACCIDENTAL, std::max(mm(Sid::accidentalNoteDistance), 0.35 * sp), "note before accidental" },
        { T::LEDGER_LINE, T::ACCIDENTAL, std::max(mm(Sid::accidentalNoteDistance), cell(T::NOTE, T::ACCIDENTAL) - L / 2),
          "ledger line before accidental reads the note row" },
        { T::LEDGER_LINE, T::BAR_LINE, std::max(mm(Sid::noteBarDistance) - L, 0.25 * sp), "ledger line before bar line" },
        { T::HOOK, T::KEYSIG, 1.15 * sp, "hook before key signature" },
        { T::REST, T::BAR_LINE, 1.65 * sp, "rest before bar line" },
        { T::CLEF, T::KEYSIG, mm(Sid::clefKeyDistance), "clef before key signature" },
        { T::CLEF, T::REST, mm(Sid::clefKeyRightMargin), "clef before rest" },
        { T::BAR_LINE, T::TIMESIG, mm(Sid::timesigLeftMargin), "bar line before time signature" },
        { T::KEYSIG, T::REST, 1.75 * sp, "key signature before rest" },
        { T::KEYSIG, T::TIMESIG, mm(Sid::keyTimesigDistance), "key before time signature" },
        { T::TIMESIG, T::REST, 1.35 * sp, "time signature before rest" },
        { T::TIMESIG, T::KEYSIG, mm(Sid::keyTimesigDistance), "time before key signature" },
        { T::ARPEGGIO, T::ACCIDENTAL, mm(Sid::arpeggioAccidentalDistance), "arpeggio before accidental" },
        { T::ARPEGGIO, T::LEDGER_LINE, 0.3 * sp, "arpeggio before ledger line" },
        { T::ARTICULATION, T::NOTE, 0.35 * sp, "articulation before note" },
        { T::NOTE, T::ARTICULATION, 0.35 * sp, "note before articulation" },
        { T::TAPPING, T::LYRICS, 0.35 * sp, "tapping before lyrics" },
        { T::LYRICS, T::TAPPING, 0.35 * sp, "lyrics before tapping" },
        { T::TAPPING_HALF_SLUR_SEGMENT, T::NOTE, 0.35 * sp, "tapping slur before note" },
        { T::NOTE, T::TAPPING_HALF_SLUR_SEGMENT, 0.35 * sp, "note before tapping slur" },
        { T::AMBITUS, T::BREATH, 1.0 * sp, "ambitus before breath" },
        { T::BREATH, T::AMBITUS, 1.0 * sp, "breath before ambitus" },
        { T::CHORD_BRACKET, T::AMBITUS, mm(Sid::chordBracketNoteDistance), "chord bracket before ambitus" },
        { T::AMBITUS, T::CHORD_BRACKET, mm(Sid::ambitusMargin), "ambitus before chord bracket" },
        { T::BEAM, T::BREATH, 0.35 * sp, "beam before breath" },
        { T::TREMOLO_SINGLECHORD, T::BREATH, 0.35 * sp, "tremolo before breath" },
        { T::BEAM, T::LYRICS, mm(Sid::lyricsMinDistance), "beam before lyrics" },
        { T::TREMOLO_SINGLECHORD, T::LYRICS, mm(Sid::lyricsMinDistance), "tremolo before lyrics" },
        { T::LYRICS, T::ARTICULATION, 0.35 * sp, "lyrics before articulation" },
        { T::STEM, T::LYRICS, mm(Sid::lyricsMelismaPad), "stem before lyrics" },
        { T::MEASURE_REPEAT, T::LYRICS, mm(Sid::lyricsMelismaPad), "measure repeat before lyrics" },
        { T::LYRICS, T::STEM, mm(Sid::lyricsMinDistance), "lyrics before stem" },
        { T::BAR_LINE, T::CHORD_BRACKET, 0.65 * sp, "bar line before chord bracket" },
        { T::CHORD_BRACKET, T::CHORD_BRACKET, mm(Sid::chordBracketNoteDistance), "chord bracket pair" },
        { T::CHORD_BRACKET, T::FINGERING, mm(Sid::chordBracketNoteDistance), "chord bracket before fingering" },
        { T::LEDGER_LINE, T::FINGERING, cell(T::LEDGER_LINE, T::ACCIDENTAL), "fingering column copies accidentals" },
        { T::NOTEDOT, T::STEM, D, "dot before stem" },
        { T::NOTEDOT, T::MEASURE_REPEAT, D, "dot before measure repeat" },
        { T::CLEF, T::MEASURE_REPEAT, mm(Sid::clefKeyRightMargin), "clef before measure repeat" },
        { T::CLEF, T::STEM, 0.75 * sp, "clef before stem" },
        { T::NOTE, T::MEASURE_REPEAT, 0.1 * sp, "note before measure repeat" },
        { T::NOTE, T::STEM, mm(Sid::minNoteDistance), "note before stem" },
        { T::STEM, T::STEM, 0.85 * sp, "stem pair" },
        { T::ACCIDENTAL, T::NOTE, mm(Sid::accidentalNoteDistance), "accidental before note" },
        { T::ACCIDENTAL, T::LEDGER_LINE, 0.18 * sp, "accidental before ledger line" },
        { T::BAR_LINE, T::HARMONY, 0.5 * mm(Sid::harmonyHarmonyDistance), "bar line before chord symbol" },
        { T::FRET_DIAGRAM, T::FRET_DIAGRAM, 0.25 * sp, "fret diagram pair" },
        { T::BAR_LINE, T::CHORDLINE, 0.65 * sp, "bar line before chord line" },
        { T::CHORDLINE, T::NOTE, 0.35 * sp, "chord line before note" },
        { T::NOTE, T::LYRICS, mm(Sid::lyricsMelismaPad), "note before lyrics" },
        { T::LAISSEZ_VIB_SEGMENT, T::BAR_LINE, 0.35 * sp, "laissez vibrer before bar line" },
        { T::LAISSEZ_VIB_SEGMENT, T::STEM, 0.35 * sp, "laissez vibrer before stem" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(cell(c.left, c.right), c.expected);
    }
    // minPadding is the value that pairs without a rule get.
    EXPECT_DOUBLE_EQ(m_table->minPadding(), 0.1 * sp);
}

TEST_F(PaddingTableTests, long_ledger_lines_hit_the_floor)
{
    m_style.set(Sid::ledgerLineLength, Spatium(1.1));
    // The table is rebuilt after set, so it reads the new length.
    m_table->createTable(m_style);
    EXPECT_DOUBLE_EQ(cell(T::LEDGER_LINE, T::CLEF), 0.25 * sp);
    EXPECT_DOUBLE_EQ(cell(T::LEDGER_LINE, T::KEYSIG), 0.25 * sp);
}

// Every rule reads lengths that follow the spatium, so a new spatium scales every cell.
TEST_F(PaddingTableTests, spatium_scales_every_cell)
{
    // A second table, built from a style whose only change is a doubled spatium.
    auto doubled = std::make_unique<PaddingTable>();
    MStyle style;
    style.set(Sid::spatium, 2 * sp);
    doubled->createTable(style);
    // All kTotElementTypes × kTotElementTypes cells are checked, not only the named rules.
    for (size_t l = 0; l < kTotElementTypes; ++l) {
        for (size_t r = 0; r < kTotElementTypes; ++r) {
            ASSERT_DOUBLE_EQ(doubled->padding(T(l), T(r)), 2 * cell(T(l), T(r))) << l << " " << r;
        }
    }
}

TEST_F(PaddingTableTests, rebuild_keeps_nothing_of_the_earlier_style)
{
    MStyle wide;
    wide.set(Sid::noteBarDistance, Spatium(5.0));
    wide.set(Sid::ambitusMargin, Spatium(3.0));
    auto table = std::make_unique<PaddingTable>();
    // The table is first filled with 123 and then built from a style with wider settings, before
    // being built from the fixture style.
    table->initPaddingTable(123.0);
    table->createTable(wide);
    table->createTable(m_style);
    for (size_t l = 0; l < kTotElementTypes; ++l) {
        for (size_t r = 0; r < kTotElementTypes; ++r) {
            // Exact equality shows that createTable writes every cell and keeps no leftover from
            // either earlier content.
            ASSERT_EQ(table->padding(T(l), T(r)), cell(T(l), T(r))) << l << " " << r;
        }
    }
}

// An index past the table used to throw out of layout; now it is reported and the
// minimum padding keeps spacing going.
TEST_F(PaddingTableTests, lookup_outside_the_table_gives_the_minimum_padding)
{
    StyleLogRecorder log;
    // Either index may be out of range: MAXTYPE as the left type, or 200 as the right. Each gives
    // the 0.1 spatium minimum and logs one failed assertion.
    EXPECT_DOUBLE_EQ(m_table->padding(T::MAXTYPE, T::NOTE), 0.1 * sp);
    EXPECT_DOUBLE_EQ(m_table->padding(T::NOTE, static_cast<T>(200)), 0.1 * sp);
    EXPECT_EQ(log.count("ASSERT FAILED"), 2u);
}

namespace {
class ParenPaddingTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_style.precomputeValues();
        sp = m_style.spatium();
    }

    double mm(Sid sid) const { return m_style.valueMM(sid); }

    // Fetches the table for a parenthesised type, built from the fixture style. A null result
    // fails the expectation and is returned as it is, so callers check it before use.
    ParenPaddingTablePtr table(T type) const
    {
        ParenPaddingTablePtr t = ParenPaddingTable::getPaddingTable(type, m_style);
        EXPECT_TRUE(t);
        return t;
    }

    MStyle m_style;
    double sp = 0.0;
};
}

TEST_F(ParenPaddingTests, note_and_chord_share_the_note_table)
{
    const ParenPaddingTablePtr note = table(T::NOTE);
    const ParenPaddingTablePtr chord = table(T::CHORD);
    ASSERT_TRUE(note && chord);
    // The chord's table is a NoteParenPaddingTable, so chords and notes space their parentheses
    // alike.
    EXPECT_NE(dynamic_cast<NoteParenPaddingTable*>(chord.get()), nullptr);
    // Checks the whole row and column around PARENTHESIS for every element type.
    for (size_t t = 0; t < kTotElementTypes; ++t) {
        EXPECT_EQ(note->padding(T(t), T::PARENTHESIS), chord->padding(T(t), T::PARENTHESIS));
        EXPECT_EQ(note->padding(T::PARENTHESIS, T(t)), chord->padding(T::PARENTHESIS, T(t)));
    }

}

// An item asks with its own type and its score's style.
TEST_F(ParenPaddingTests, items_ask_with_their_scores_style)
{
    const std::unique_ptr<MasterScore> score = tes::engraving::tests::makeTestScore(1);
    const compat::DummyElement* dummy = score->rootItem()->dummy();
    // The setting is changed on the score's own style and then precomputed, so that its table
    // reads 3 spatium.
    score->style().set(Sid::noteBarDistance, Spatium(3.0));
    score->style().precomputeValues();

    for (const EngravingItem* item : std::initializer_list<const EngravingItem*> { dummy->chord(), dummy->note() }) {
        SCOPED_TRACE(static_cast<int>(item->type()));
        // getPaddingTable(item) uses the item's type and its score's style, so the parenthesis
        // before a bar line comes out at 3 × that spatium for both the chord and the note.
        const ParenPaddingTablePtr t = ParenPaddingTable::getPaddingTable(item);
        ASSERT_TRUE(t);
        EXPECT_DOUBLE_EQ(t->padding(T::PARENTHESIS, T::BAR_LINE), 3.0 * score->style().spatium());
    }

    StyleLogRecorder log;
    // A segment is not a parenthesised type, and a null item has no type, so both give no table.
    // Each logs one failed assertion.
    EXPECT_FALSE(ParenPaddingTable::getPaddingTable(dummy->segment()));
    EXPECT_FALSE(ParenPaddingTable::getPaddingTable(static_cast<const EngravingItem*>(nullptr)));
    EXPECT_EQ(log.count("ASSERT FAILED"), 2u);
}

TEST_F(ParenPaddingTests, entries)
{
    const ParenPaddingTablePtr note = table(T::NOTE);
    const ParenPaddingTablePtr key = table(T::KEYSIG);
    const ParenPaddingTablePtr time = table(T::TIMESIG);
    const ParenPaddingTablePtr clef = table(T::CLEF);
    ASSERT_TRUE(note && key && time && clef);
    struct Case {
        const ParenPaddingTable* table;
        T left;
        T right;
        double expected;
        const char* label;
    };
    // The note table takes most of its values from settings. Between two note parentheses the
    // padding is half of minNoteDistance, and a neighbour without a rule gets 0.1 spatium.
    const Case cases[] = {
        { note.get(), T::BAR_LINE, T::PARENTHESIS, mm(Sid::barAccidentalDistance), "bar line before note paren" },
        { note.get(), T::PARENTHESIS, T::BAR_LINE, mm(Sid::noteBarDistance), "note paren before bar line" },
        { note.get(), T::PARENTHESIS, T::ACCIDENTAL, std::max(mm(Sid::accidentalNoteDistance), 0.35 * sp), "accidental" },
        { note.get(), T::LEDGER_LINE, T::PARENTHESIS, mm(Sid::accidentalNoteDistance), "ledger line before" },
        { note.get(), T::PARENTHESIS, T::STEM, mm(Sid::minNoteDistance), "stem after" },
        { note.get(), T::KEYSIG, T::PARENTHESIS, 1.6 * sp, "key signature before" },
        { note.get(), T::PARENTHESIS, T::REST, mm(Sid::minNoteDistance), "rest after" },
        { note.get(), T::PARENTHESIS, T::PARENTHESIS, 0.5 * mm(Sid::minNoteDistance), "two note parens" },
        { note.get(), T::PARENTHESIS, T::LYRICS, 0.1 * sp, "unnamed neighbour" },
        { key.get(), T::PARENTHESIS, T::PARENTHESIS, 1.0 * sp, "two key parens" },
        { time.get(), T::PARENTHESIS, T::PARENTHESIS, 1.0 * sp, "two time parens" },
        { clef.get(), T::PARENTHESIS, T::PARENTHESIS, 1.0 * sp, "two clef parens" },
        { time.get(), T::PARENTHESIS, T::NOTEDOT, 0.2 * sp, "time paren before dot" },
        { key.get(), T::PARENTHESIS, T::NOTEDOT, 0.35 * sp, "key paren before dot" },
        { clef.get(), T::PARENTHESIS, T::NOTEDOT, 0.35 * sp, "clef paren before dot" },
        { key.get(), T::PARENTHESIS, T::CLEF, 0.2 * sp, "key paren before clef" },
        { clef.get(), T::PARENTHESIS, T::TIMESIG, 0.2 * sp, "clef paren before time signature" },
        { time.get(), T::PARENTHESIS, T::KEYSIG, 0.35 * sp, "time paren before key signature" },
        { key.get(), T::NOTE, T::PARENTHESIS, mm(Sid::noteBarDistance), "note before key paren" },
        { clef.get(), T::PARENTHESIS, T::REST, mm(Sid::barNoteDistance), "clef paren before rest" },
        { time.get(), T::BAR_LINE, T::PARENTHESIS, 0.5 * sp, "bar line before time paren" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(c.table->padding(c.left, c.right), c.expected);
    }
}

TEST_F(ParenPaddingTests, types_without_parentheses_and_bad_indexes)
{
    StyleLogRecorder log;
    // A rest cannot be parenthesised: no table is made, and one log line reports it.
    EXPECT_FALSE(ParenPaddingTable::getPaddingTable(T::REST, m_style));
    EXPECT_EQ(log.count("Not a valid parenthesised type"), 1u);

    const ParenPaddingTablePtr note = table(T::NOTE);
    ASSERT_TRUE(note);
    // Out-of-range types on either side give the 0.1 spatium minimum instead of reading past the
    // table.
    EXPECT_DOUBLE_EQ(note->padding(T::PARENTHESIS, T::MAXTYPE), 0.1 * sp);
    EXPECT_DOUBLE_EQ(note->padding(static_cast<T>(250), T::PARENTHESIS), 0.1 * sp);
}
