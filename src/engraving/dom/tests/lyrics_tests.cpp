#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/editing/undo.h"

#include "debuglog_testsupport.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
constexpr int kLyricsKeyLeft = 0x01000012;
constexpr int kLyricsKeyRight = 0x01000014;

// One staff, two 4/4 measures of quarter chords in voice 1.
class LyricsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1 }, 2); }

    Lyrics* addLyric(int measureIdx, int beat, track_idx_t track, int verse, const char16_t* text,
                     LyricsSyllabic syl = LyricsSyllabic::SINGLE)
    {
        ChordRest* c = cr(measureIdx, beat, track);
        Lyrics* l = Factory::createLyrics(c);
        l->setVerse(verse);
        l->setSyllabic(syl);
        l->setXmlText(String(text));
        c->add(l);
        return l;
    }

    LyricsLine* giveLine(Lyrics* l)
    {
        LyricsLine* line = Factory::createLyricsLine(l);
        line->setParent(l);
        line->setTrack(l->track());
        line->setTick(l->tick());
        l->add(line);
        return line;
    }
};
}

TEST_F(LyricsTests, a_hyphenated_syllable_is_a_melisma_until_the_next_syllable_of_its_verse)
{
    Lyrics* first = addLyric(0, 0, 0, 0, u"Hal", LyricsSyllabic::BEGIN);
    EXPECT_FALSE(first->isMelisma()); // no line yet
    giveLine(first);
    EXPECT_TRUE(first->isMelisma()); // nothing follows in the verse

    Lyrics* next = addLyric(0, 1, 0, 0, u"le", LyricsSyllabic::END);
    EXPECT_FALSE(first->isMelisma());

    // A lyric of another verse does not end it.
    next->setVerse(1);
    EXPECT_TRUE(first->isMelisma());

    // A syllable in another voice that starts after the voice's own next chord does not
    // end it either: the melisma runs over that chord.
    next->setVerse(0);
    cr(0, 1, 0)->remove(next);
    delete next;
    Chord* other = addChord(crSegment(0, 2), 1, Fraction(1, 4));
    Lyrics* otherVoice = Factory::createLyrics(other);
    otherVoice->setXmlText(u"lu");
    other->add(otherVoice);
    EXPECT_TRUE(first->isMelisma());

    first->setSyllabic(LyricsSyllabic::SINGLE);
    EXPECT_FALSE(first->isMelisma());
    first->setTicks(Fraction(1, 4));
    EXPECT_TRUE(first->isMelisma());
}

TEST_F(LyricsTests, a_hyphenated_syllable_on_the_last_chord_of_the_score_is_a_melisma)
{
    Lyrics* last = addLyric(1, 3, 0, 0, u"ja", LyricsSyllabic::MIDDLE);
    giveLine(last);
    EXPECT_TRUE(last->isMelisma());
}

TEST_F(LyricsTests, taking_a_siblings_verse_swaps_verses_and_placements_in_one_step)
{
    Lyrics* a = addLyric(0, 0, 0, 0, u"one");
    Lyrics* b = addLyric(0, 0, 0, 1, u"two");
    a->setPlacement(PlacementV::BELOW);
    b->setPlacement(PlacementV::ABOVE);

    score->startCmd();
    a->undoChangeProperty(Pid::NO, PropertyValue(1));
    score->endCmd();
    EXPECT_EQ(a->verse(), 1);
    EXPECT_EQ(b->verse(), 0);
    EXPECT_EQ(a->placement(), PlacementV::ABOVE);
    EXPECT_EQ(b->placement(), PlacementV::BELOW);

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(a->verse(), 0);
    EXPECT_EQ(b->verse(), 1);
    EXPECT_EQ(a->placement(), PlacementV::BELOW);
    EXPECT_EQ(b->placement(), PlacementV::ABOVE);
}

TEST_F(LyricsTests, the_verse_style_follows_the_verse_unless_chosen_by_hand)
{
    Lyrics* l = addLyric(0, 0, 0, 0, u"la");
    EXPECT_EQ(l->textStyleType(), TextStyleType::LYRICS_ODD);
    l->setProperty(Pid::NO, PropertyValue(1));
    EXPECT_EQ(l->textStyleType(), TextStyleType::LYRICS_EVEN);
    EXPECT_EQ(l->propertyDefault(Pid::STYLE).value<TextStyleType>(), TextStyleType::LYRICS_EVEN);

    l->setProperty(Pid::STYLE, PropertyValue(TextStyleType::STAFF));
    l->setProperty(Pid::NO, PropertyValue(2));
    EXPECT_EQ(l->textStyleType(), TextStyleType::STAFF);
    EXPECT_EQ(l->subtypeUserName().translated(), String(u"Verse 3"));
}

TEST_F(LyricsTests, entering_a_lyric_inside_a_melisma_cuts_the_melisma_back)
{
    struct Case {
        int newBeat;
        Fraction expected;
        const char* label;
    };
    const Case cases[] = {
        { 2, Fraction(1, 4), "ends at the chord before the new lyric" },
        { 1, Lyrics::TEMP_MELISMA_TICKS, "own chord directly before: one tick" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Lyrics* prev = addLyric(0, 0, 0, 0, u"Ah");
        prev->setTicks(Fraction(3, 4));
        Lyrics* entered = addLyric(0, c.newBeat, 0, 0, u"men");
        score->startCmd();
        entered->adjustPrevious();
        score->endCmd();
        EXPECT_EQ(prev->ticks(), c.expected);
        EXPECT_TRUE(prev->needRemoveInvalidSegments());
        cr(0, 0, 0)->remove(prev);
        cr(0, c.newBeat, 0)->remove(entered);
        delete prev;
        delete entered;
    }
}

TEST_F(LyricsTests, a_melisma_cut_back_inside_its_own_chord_loses_its_line)
{
    struct Case {
        LyricsSyllabic before;
        LyricsSyllabic after;
    };
    const Case cases[] = {
        { LyricsSyllabic::BEGIN, LyricsSyllabic::SINGLE },
        { LyricsSyllabic::SINGLE, LyricsSyllabic::SINGLE },
        { LyricsSyllabic::MIDDLE, LyricsSyllabic::END },
        { LyricsSyllabic::END, LyricsSyllabic::END },
    };
    for (const Case& c : cases) {
        Lyrics* l = addLyric(0, 0, 0, 0, u"Ah", c.before);
        l->setTicks(Lyrics::TEMP_MELISMA_TICKS);
        LyricsLine* line = giveLine(l);
        line->setStartElement(cr(0, 0, 0));
        l->setNeedRemoveInvalidSegments();
        score->startCmd();
        l->removeInvalidSegments();
        score->endCmd();
        EXPECT_FALSE(l->needRemoveInvalidSegments());
        EXPECT_EQ(l->ticks(), Fraction(0, 1));
        EXPECT_EQ(l->separator(), nullptr);
        EXPECT_EQ(score->unmanagedSpanners().count(line), 0u);
        EXPECT_EQ(l->syllabic(), c.after);
        cr(0, 0, 0)->remove(l);
        delete l;
    }

    // A melisma as long as its chord keeps its line.
    Lyrics* held = addLyric(0, 0, 0, 0, u"Oh");
    held->setTicks(Fraction(1, 4));
    LyricsLine* line = giveLine(held);
    line->setStartElement(cr(0, 0, 0));
    held->removeInvalidSegments();
    EXPECT_EQ(held->separator(), line);
    EXPECT_EQ(held->ticks(), Fraction(1, 4));
}

TEST_F(LyricsTests, lyrics_lines_are_the_only_children_a_lyric_takes)
{
    Lyrics* l = addLyric(0, 0, 0, 0, u"la");
    LyricsLine* line = giveLine(l);
    EXPECT_EQ(l->separator(), line);
    EXPECT_EQ(score->unmanagedSpanners().count(line), 1u);

    tes::engraving::testing::DebugLogRecorder log;
    std::unique_ptr<Lyrics> stranger(Factory::createLyrics(cr(0, 1, 0)));
    l->add(stranger.get());
    EXPECT_TRUE(log.contains("Lyrics::add: unknown element Lyrics"));

    LyricsLine* notOwn = Factory::createLyricsLine(l);
    l->remove(notOwn);
    EXPECT_EQ(l->separator(), line);
    delete notOwn;

    // The chords at the line's ends list it; a removed line is gone from their lists too.
    Chord* start = static_cast<Chord*>(cr(0, 0, 0));
    Chord* end = static_cast<Chord*>(cr(0, 2, 0));
    line->setStartElement(start);
    line->setEndElement(end);
    start->startingSpanners().insert(line);
    end->endingSpanners().insert(line);

    l->remove(line);
    EXPECT_EQ(l->separator(), nullptr);
    EXPECT_EQ(score->unmanagedSpanners().count(line), 0u);
    EXPECT_EQ(start->startingSpanners().count(line), 0u);
    EXPECT_EQ(end->endingSpanners().count(line), 0u);
    delete line;
}

TEST_F(LyricsTests, a_lyric_leaving_the_score_clears_its_melisma_end_and_line)
{
    Lyrics* l = addLyric(0, 0, 0, 0, u"Glo");
    l->setTicks(Fraction(2, 4));
    cr(0, 2, 0)->setMelismaEnd(true);
    LyricsLine* line = giveLine(l);

    l->removeScoreLinks();

    EXPECT_FALSE(cr(0, 2, 0)->isMelismaEnd());
    EXPECT_EQ(l->separator(), nullptr);
    EXPECT_EQ(score->unmanagedSpanners().count(line), 0u);
}

TEST_F(LyricsTests, pasting_plain_text_inserts_the_first_syllable_only)
{
    struct Case {
        const char16_t* pasted;
        const char16_t* result;
        bool opensCommand;
        const char* label;
    };
    const Case cases[] = {
        { u"Hal-le-lu-jah praise", u"Hal", true, "part before the first hyphen" },
        { u"word - next", u"word", true, "a lone hyphen after the word" },
        { u"_ tail", u"", true, "an underscore word inserts nothing" },
        { u"a_b _", u"a_b", true, "underscores inside a word stay" },
        { u"a\u00A0cap\u202Fpella rest", u"a\u00A0cap\u202Fpella", true, "no-break spaces join" },
        { u"€uro more", u"€uro", true, "characters are never cut" },
        { u" \t\n ", u"", false, "white space only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Lyrics* l = addLyric(0, 0, 0, 0, u"");
        EditData ed;
        l->startEdit(ed);
        const bool couldUndo = score->undoStack()->canUndo();
        l->paste(ed, String(c.pasted));
        EXPECT_EQ(l->plainText(), String(c.result));
        if (!c.opensCommand) {
            EXPECT_EQ(score->undoStack()->canUndo(), couldUndo);
        } else if (const UndoMacro* m = score->undoStack()->lastMacro()) {
            EXPECT_EQ(m->actionName().str, String(u"Paste lyrics"));
        } else {
            ADD_FAILURE() << "no command";
        }
        l->endEdit(ed);
        cr(0, 0, 0)->remove(l);
        delete l;
    }
}

TEST_F(LyricsTests, pasting_markup_pastes_it_as_markup)
{
    Lyrics* l = addLyric(0, 0, 0, 0, u"");
    EditData ed;
    l->startEdit(ed);
    l->paste(ed, String(u"<b>loud</b> words"));
    l->endEdit(ed);
    EXPECT_EQ(l->plainText(), String(u"loud words"));
}

TEST_F(LyricsTests, keys_that_move_to_the_next_syllable_are_left_to_the_caller)
{
    Lyrics* l = addLyric(0, 0, 0, 0, u"ab");
    EditData ed;
    l->startEdit(ed);
    struct Case {
        int key;
        int modifiers;
        int column;
        bool refused;
        const char* label;
    };
    const Case cases[] = {
        { 0x01000001, 0, 1, true, "tab" },
        { 0x20, 0, 1, true, "space" },
        { 0x20, 0x02000000, 1, true, "shift space" },
        { 0x20, EditData::AltModifier, 1, false, "alt space types a space" },
        { 0x2d, 0, 1, true, "hyphen" },
        { 0x5f, 0x02000000, 1, true, "underscore" },
        { 0x2d, EditData::ControlModifier, 1, false, "control hyphen" },
        { 0x01000004, 0, 1, true, "return" },
        { 0x01000013, 0, 1, true, "up" },
        { 0x01000003, 0, 0, true, "backspace at the start" },
        { 0x01000003, 0, 1, false, "backspace inside" },
        { kLyricsKeyLeft, 0, 0, true, "left at the start" },
        { kLyricsKeyLeft, 0, 1, false, "left inside" },
        { kLyricsKeyRight, 0, 2, true, "right at the end" },
        { kLyricsKeyRight, 0, 1, false, "right inside" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TextCursor* cursor = l->cursor();
        cursor->setRow(0);
        cursor->setColumn(c.column);
        cursor->clearSelection();
        ed.key = c.key;
        ed.modifiers = c.modifiers;
        if (c.refused) {
            EXPECT_FALSE(l->isEditAllowed(ed));
        } else {
            EXPECT_EQ(l->isEditAllowed(ed), l->TextBase::isEditAllowed(ed));
        }
    }
    l->endEdit(ed);
}

TEST_F(LyricsTests, the_dash_line_leading_to_a_lyric_is_found_past_a_melisma_end_line)
{
    Lyrics* l = addLyric(0, 1, 0, 0, u"ia");
    Segment* dummySeg = score->rootItem()->dummy()->segment();
    // Two partial lines end at the lyric's tick in its verse: a melisma's end first, then a dash.
    std::vector<PartialLyricsLine*> lines;
    for (bool endMelisma : { true, false }) {
        auto* line = new PartialLyricsLine(dummySeg);
        line->setTrack(0);
        line->setTick(Fraction(0, 1));
        line->setTicks(Fraction(1, 4));
        line->setPlacement(l->placement());
        line->setProperty(Pid::NO, 0);
        line->setIsEndMelisma(endMelisma);
        score->addSpanner(line, false);
        lines.push_back(line);
    }

    EXPECT_EQ(findPrevPartialLyricsLineDash(l), lines[1]);

    // Another verse has no dash line here.
    lines[1]->setProperty(Pid::NO, 1);
    EXPECT_EQ(findPrevPartialLyricsLineDash(l), nullptr);

    for (PartialLyricsLine* line : lines) {
        score->removeSpanner(line);
        delete line;
    }
}

// Taking a line out of the score also takes it from its lyric: the caller owns it then, and the
// lyric (freed with its chord later) does not free it a second time.
TEST_F(LyricsTests, an_unmanaged_removal_hands_the_line_from_its_lyric_to_the_caller)
{
    Lyrics* l = addLyric(0, 0, 0, 0, u"la", LyricsSyllabic::BEGIN);
    LyricsLine* line = giveLine(l);
    line->removeUnmanaged();
    EXPECT_EQ(l->separator(), nullptr);
    EXPECT_EQ(score->unmanagedSpanners().count(line), 0u);
    delete line;

    // A line the lyric still holds goes with the lyric.
    giveLine(l);
    EXPECT_NE(l->separator(), nullptr);
}

// A partial line's new verse goes to the lyric of its old verse on its end chord too, in one undo
// step; without such a lyric only the line changes.
TEST_F(LyricsTests, a_partial_lines_verse_change_takes_the_end_chords_lyric_along)
{
    struct Case {
        const char* name;
        int lyricVerse;
        int lyricVerseAfter;
    };
    const std::vector<Case> cases {
        { "lyric of the old verse", 1, 2 },
        { "lyric of another verse", 3, 3 },
    };
    for (const Case& c : cases) {
        SetUp();
        Lyrics* l = addLyric(0, 2, 0, c.lyricVerse, u"na");
        auto* line = new PartialLyricsLine(score->rootItem()->dummy()->segment());
        line->setTrack(0);
        line->setTick(Fraction(0, 1));
        line->setTicks(Fraction(2, 4));
        line->setVerse(1);
        line->setEndElement(cr(0, 2, 0));
        score->addSpanner(line, false);

        score->undoStack()->beginMacro();
        line->undoChangeProperty(Pid::NO, 2);
        score->undoStack()->endMacro(false);
        EXPECT_EQ(line->verse(), 2) << c.name;
        EXPECT_EQ(l->verse(), c.lyricVerseAfter) << c.name;

        score->undoStack()->undo(nullptr);
        EXPECT_EQ(line->verse(), 1) << c.name;
        EXPECT_EQ(l->verse(), c.lyricVerse) << c.name;

        score->removeSpanner(line);
        delete line;
    }
}

// The lyric a partial line borrows its metrics from: the last one of its verse before the jump
// back to the repeat it starts, else its next lyric, else one default lyric per score.
TEST_F(LyricsTests, a_partial_line_borrows_the_lyric_before_its_repeat_or_a_default_one)
{
    appendMeasure(true);
    measure(1)->setRepeatStart(true);
    measure(2)->setRepeatEnd(true);
    measure(2)->setRepeatCount(2);
    score->setPlaylistDirty();

    auto* line = new PartialLyricsLine(score->rootItem()->dummy()->segment());
    line->setTrack(0);
    line->setTick(measure(1)->tick());
    line->setTicks(Fraction(1, 4));
    line->setStartElement(cr(1, 0, 0));
    auto* other = new PartialLyricsLine(score->rootItem()->dummy()->segment());
    other->setTrack(0);

    const Lyrics* fallback = line->findAdjacentLyricsOrDefault();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->textStyleType(), TextStyleType::LYRICS_ODD);
    EXPECT_EQ(other->findAdjacentLyricsOrDefault(), fallback);
    EXPECT_EQ(line->findAdjacentLyricsOrDefault(), fallback);

    Lyrics* next = addLyric(1, 1, 0, 0, u"next");
    line->setPlacement(next->placement());
    line->setNextLyrics(next);
    EXPECT_EQ(line->findAdjacentLyricsOrDefault(), next);

    addLyric(2, 1, 0, 0, u"early");
    Lyrics* last = addLyric(2, 3, 0, 0, u"last");
    EXPECT_EQ(line->findLyricsInPreviousRepeatSeg(), last);
    EXPECT_EQ(line->findAdjacentLyricsOrDefault(), last);

    delete other;
    delete line;
}

// Deleting the line's segment takes the line from its lyric and ends the lyric's melisma and
// word; undo gives the lyric its melisma and word back (the line itself is layout's to remake).
TEST_F(LyricsTests, deleting_a_lyrics_line_segment_removes_the_line_and_resets_the_lyric)
{
    Lyrics* l = addLyric(0, 0, 0, 0, u"Glo", LyricsSyllabic::BEGIN);
    l->setTicks(Fraction(2, 4));
    LyricsLine* line = giveLine(l);
    EXPECT_EQ(l->separator(), line);
    std::unique_ptr<LineSegment> seg(line->createLineSegment(score->rootItem()->dummy()->system()));
    seg->setSpanner(line);

    score->undoStack()->beginMacro();
    score->deleteItem(seg.get());
    score->undoStack()->endMacro(false);
    EXPECT_EQ(l->separator(), nullptr);
    EXPECT_EQ(l->ticks(), Fraction(0, 1));
    EXPECT_EQ(l->syllabic(), LyricsSyllabic::SINGLE);

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(l->ticks(), Fraction(2, 4));
    EXPECT_EQ(l->syllabic(), LyricsSyllabic::BEGIN);
}

// Removing the measure of a lyric takes its line out of the score; the line, which nothing holds
// any more, is freed (layout makes a new one when the measure comes back), and undo and the end
// of the score free nothing twice.
TEST_F(LyricsTests, removing_the_measure_of_a_lyric_frees_its_line_once)
{
    Lyrics* l = addLyric(1, 0, 0, 0, u"Glo", LyricsSyllabic::BEGIN);
    LyricsLine* line = giveLine(l);
    line->setTicks(Fraction(1, 4));
    ASSERT_EQ(score->unmanagedSpanners().count(line), 1u);

    score->undoStack()->beginMacro();
    score->undoRemoveMeasures(measure(1), measure(1), false, true);
    score->undoStack()->endMacro(false);
    EXPECT_EQ(l->separator(), nullptr);
    EXPECT_TRUE(score->unmanagedSpanners().empty());

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(score->nmeasures(), 2);
    EXPECT_EQ(l->separator(), nullptr);
}

// A lyric added in the step just before its edit and left empty goes with that step when the
// edit ends: the rolled-back addition frees it, and nothing of it is touched afterwards.
TEST_F(LyricsTests, a_lyric_added_and_left_empty_is_taken_back_with_its_addition)
{
    ChordRest* c = cr(0, 1, 0);
    Lyrics* l = Factory::createLyrics(c);
    l->setTrack(c->track());
    l->setParent(c);
    score->startCmd(orva::TranslatableString("undoableAction", "Add lyrics"));
    score->undoAddElement(l);
    score->endCmd(false, false);
    ASSERT_EQ(c->lyrics().size(), 1u);

    EditData ed;
    ed.element = l;
    l->startEdit(ed);
    l->endEdit(ed);
    EXPECT_EQ(ed.element, nullptr);
    EXPECT_TRUE(c->lyrics().empty());
    EXPECT_FALSE(score->undoStack()->canUndo());
}

// A segment its system let go of and then its line, which nothing holds any more, are both
// parked on the score's dummy, the segment first; the score ends without the line looking at
// a segment that went before it.
TEST_F(LyricsTests, a_parked_line_and_its_parked_segment_end_with_the_score)
{
    const compat::DummyElement* dummy = score->rootItem()->dummy();
    Lyrics* l = addLyric(0, 0, 0, 0, u"Glo", LyricsSyllabic::BEGIN);
    LyricsLine* line = giveLine(l);
    LineSegment* seg = line->createLineSegment(dummy->system());
    line->add(seg);
    line->fixupSegments(0, nullptr);
    ASSERT_EQ(line->unusedSegments().size(), 1u);
    seg->moveToDummy();
    line->removeUnmanaged();
    EXPECT_EQ(l->separator(), nullptr);
    line->moveToDummy();
    const EngravingObjectList& parked = dummy->children();
    const auto segAt = std::find(parked.begin(), parked.end(), seg);
    ASSERT_NE(segAt, parked.end());
    ASSERT_NE(std::find(segAt, parked.end(), line), parked.end());
    score.reset();
}
