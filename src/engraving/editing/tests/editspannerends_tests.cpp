// Where lines and slurs end after an edit: a moved end reaches the part score's copy, note input
// with a slur carries the slur's end along in every copy through undo, and a line added between
// two segments ends where the end segment starts.

#include <gtest/gtest.h>

#include <functional>

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/input.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/textline.h"
#include "engraving/editing/undo.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class EditSpannerEndsTests : public PianoPartsFixture
{
protected:
    void run(const std::function<void()>& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }

    //! The copy of the item in the part score.
    template<typename T>
    T* inPart(T* item) const
    {
        for (EngravingObject* o : item->linkList()) {
            if (o->score() == part) {
                return static_cast<T*>(o);
            }
        }
        return nullptr;
    }

    Slur* slurOnUpperStaff(ChordRest* from, ChordRest* to)
    {
        Slur* slur = nullptr;
        run([&] { slur = score->addSlur(from, to, nullptr); });
        return slur;
    }
};
}

// A slur end moved to another voice moves the part's copy to the part's copy of the new end; an
// end with no copy in the part leaves the part's slur without an end, not on the old one.
TEST_F(EditSpannerEndsTests, a_moved_end_reaches_the_copy_on_the_moved_track_or_none)
{
    buildPiano(2);
    Slur* slur = slurOnUpperStaff(cr(0, 0, 0), cr(0, 2, 0));
    Slur* partSlur = inPart(slur);
    ASSERT_TRUE(partSlur);

    // A voice-2 chord entered through note input has its copy in the part.
    run([&] { score->setNoteRest(crSegment(0, 3), 1, NoteVal(67), Fraction(1, 4)); });
    ChordRest* voice2 = cr(0, 3, 1);
    ASSERT_TRUE(voice2 && voice2->isChord() && inPart(voice2));
    run([&] { score->undoChangeSpannerElements(slur, slur->startElement(), voice2); });
    EXPECT_EQ(slur->endElement(), voice2);
    EXPECT_EQ(partSlur->endElement(), inPart(voice2));
    EXPECT_EQ(partSlur->startElement(), inPart(cr(0, 0, 0)));
    undo();
    EXPECT_EQ(partSlur->endElement(), inPart(cr(0, 2, 0)));

    // A chord placed in the master alone has no copy to end on.
    Segment* s = crSegment(1, 0);
    ChordRest* masterOnly = addChord(s, 1, Fraction(1, 4));
    run([&] { score->undoChangeSpannerElements(slur, slur->startElement(), masterOnly); });
    EXPECT_EQ(slur->endElement(), masterOnly);
    EXPECT_EQ(partSlur->endElement(), nullptr);
    undo();
    EXPECT_EQ(partSlur->endElement(), inPart(cr(0, 2, 0)));
}

// Note input with a slur running: every entered note moves the end of the slur and of its copies,
// and one undo brings all of them back.
TEST_F(EditSpannerEndsTests, note_input_moves_the_slur_end_in_every_copy_through_undo)
{
    buildPiano(2);
    Slur* slur = slurOnUpperStaff(cr(0, 0, 0), cr(0, 0, 0));
    Slur* partSlur = inPart(slur);
    ASSERT_TRUE(partSlur);
    score->inputState().setSlur(slur);

    run([&] { score->setNoteRest(crSegment(0, 2), 0, NoteVal(72), Fraction(1, 4)); });
    ChordRest* entered = cr(0, 2, 0);
    EXPECT_EQ(slur->ticks(), Fraction(2, 4));
    EXPECT_EQ(slur->endElement(), entered);
    EXPECT_EQ(partSlur->endElement(), inPart(entered));
    EXPECT_EQ(partSlur->ticks(), Fraction(2, 4));

    score->inputState().setSlur(nullptr);
    undo();
    EXPECT_EQ(slur->ticks(), Fraction(0, 1));
    EXPECT_EQ(partSlur->ticks(), Fraction(0, 1));
    EXPECT_EQ(slur->endCR(), cr(0, 0, 0));
    EXPECT_EQ(partSlur->endCR(), inPart(cr(0, 0, 0)));
}

// A line between two segments ends at the end segment's tick, within a measure as at its start;
// a start segment given as its own end reaches to its measure's last segment.
TEST_F(EditSpannerEndsTests, a_line_between_two_segments_ends_where_the_end_segment_starts)
{
    struct Case {
        const char* name;
        int startMeasure, startBeat, endMeasure, endBeat;
        Fraction tick2;
    };
    const Case cases[] = {
        { "end in the middle of a measure", 0, 1, 1, 1, Fraction(5, 4) },
        { "end at a measure start", 0, 1, 1, 0, Fraction(4, 4) },
        { "end on the start segment", 1, 2, 1, 2, Fraction(8, 4) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildPiano(2, false);
        TextLine* line = Factory::createTextLine(score->rootItem()->dummy());
        run([&] {
            score->cmdAddSpanner(line, 0, crSegment(c.startMeasure, c.startBeat), crSegment(c.endMeasure, c.endBeat));
        });
        EXPECT_EQ(line->tick(), crSegment(c.startMeasure, c.startBeat)->tick());
        EXPECT_EQ(line->tick2(), c.tick2);
    }
}

// A bracket added in a column that is taken pushes the brackets there one column outward on every
// staff it covers (a span past the last staff is cut there); undo puts them back.
TEST_F(EditSpannerEndsTests, an_added_bracket_moves_the_taken_columns_outward)
{
    buildPiano(1, false);
    Staff* top = score->staff(0);
    Staff* middle = score->staff(1);
    top->setBracketType(0, BracketType::BRACE);
    top->setBracketSpan(0, 2);
    middle->setBracketType(0, BracketType::LINE);
    middle->setBracketSpan(0, 1);

    run([&] { score->undoAddBracket(middle, 0, BracketType::SQUARE, 5); });
    EXPECT_EQ(middle->bracketType(0), BracketType::SQUARE);
    EXPECT_EQ(middle->bracketSpan(0), 5u);
    EXPECT_EQ(middle->bracketType(1), BracketType::LINE);
    EXPECT_EQ(top->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(top->bracketType(1), BracketType::NO_BRACKET);

    run([&] { score->undoAddBracket(top, 0, BracketType::NORMAL, 2); });
    EXPECT_EQ(top->bracketType(0), BracketType::NORMAL);
    EXPECT_EQ(top->bracketType(1), BracketType::BRACE);
    EXPECT_EQ(top->bracketSpan(1), 2u);
    EXPECT_EQ(middle->bracketType(0), BracketType::NO_BRACKET);
    EXPECT_EQ(middle->bracketType(1), BracketType::SQUARE);
    EXPECT_EQ(middle->bracketType(2), BracketType::LINE);

    undo();
    undo();
    EXPECT_EQ(top->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(top->bracketSpan(0), 2u);
    EXPECT_EQ(middle->bracketType(0), BracketType::LINE);
    EXPECT_EQ(middle->bracketLevels(), 0u);
}
