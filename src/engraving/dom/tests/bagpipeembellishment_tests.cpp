/*
 * Checks the bagpipe embellishment's lookup from an embellishment type to a list of indexes into
 * its note table. It also checks the layout of that table and how a type that is out of range is
 * handled. Each test builds its own one-staff score and uses the dummy note as the parent, so the
 * tests share no state. The last test checks that the drawing size does not follow the staff's
 * magnification.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/note.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/rootitem.h"

#include "item_testscore.h"

using namespace tes::engraving;

TEST(BagpipeEmbellishmentTests, note_lists_resolve_to_scale_indexes)
{
    auto score = tests::makeTestScore(1);
    BagpipeEmbellishment embel(score->rootItem()->dummy()->note());

    // A type number with the table indexes its note names should resolve to, in order.
    struct Case {
        int type;
        std::vector<size_t> notes;
        const char* label;
    };
    const Case cases[] = {
        { 0, { 0 }, "single grace low G" },
        { 8, { 8 }, "single grace high A" },
        { 9, { 4, 0 }, "double grace D LG" },
        { 51, { 4, 0 }, "half strike on D, first row" },
        { 52, { 4, 3 }, "half strike on D, second row" },
        { 213, { 8, 7, 6, 7, 6, 7, 6 }, "seven names, HG never taken for HA" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One object is reused, so resolveNoteList must depend only on the type set last.
        embel.setEmbelType(EmbellishmentType(c.type));
        EXPECT_EQ(embel.resolveNoteList(), c.notes);
    }
}

TEST(BagpipeEmbellishmentTests, scale_rises_by_line_and_pitch)
{
    const auto& scale = BagpipeEmbellishment::BAGPIPE_NOTEINFO_LIST;
    // Pitch steps between neighbouring rows. From the first row at pitch 65, the next is 67, then
    // 69.
    const int steps[] = { 2, 2, 2, 1, 2, 2, 1, 2 };
    EXPECT_EQ(scale.front().line, 6);
    EXPECT_EQ(scale.front().pitch, 65);
    for (size_t i = 1; i < scale.size(); ++i) {
        // Each row sits one staff line higher than the one before, because line numbers fall as
        // notes rise.
        EXPECT_EQ(scale[i].line, scale[i - 1].line - 1) << i;
        EXPECT_EQ(scale[i].pitch, scale[i - 1].pitch + steps[i - 1]) << i;
    }
}

TEST(BagpipeEmbellishmentTests, copy_keeps_the_type)
{
    auto score = tests::makeTestScore(1);
    BagpipeEmbellishment embel(score->rootItem()->dummy()->note());
    embel.setEmbelType(EmbellishmentType(98));
    std::unique_ptr<BagpipeEmbellishment> copy(embel.clone());
    EXPECT_EQ(copy->embelType(), EmbellishmentType(98));
}

TEST(BagpipeEmbellishmentTests, index_outside_the_table_reads_as_the_first_row)
{
    auto score = tests::makeTestScore(1);
    BagpipeEmbellishment embel(score->rootItem()->dummy()->note());
    embel.setEmbelType(EmbellishmentType(98));
    // Setting a type past the table does not keep the earlier type 98. It falls back to type 0,
    // whose note list is just index 0.
    embel.setEmbelType(EmbellishmentType(250));
    EXPECT_EQ(embel.embelType(), EmbellishmentType(0));
    EXPECT_EQ(embel.resolveNoteList(), std::vector<size_t> { 0 });
}

TEST(BagpipeEmbellishmentTests, is_drawn_at_seventy_percent_on_any_staff)
{
    auto score = tests::makeTestScore(1);
    BagpipeEmbellishment embel(score->rootItem()->dummy()->note());
    embel.setTrack(0);
    EXPECT_DOUBLE_EQ(embel.mag(), 0.7);
    // A staff magnification of 0.5 does not change the result, so the embellishment's 0.7 is fixed
    // rather than taken from the staff.
    score->staff(0)->setProperty(Pid::MAG, 0.5);
    EXPECT_DOUBLE_EQ(embel.mag(), 0.7);
}
