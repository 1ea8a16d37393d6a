// Typing lyrics into a piano score built in code: syllables joined by hyphens from note to
// note, extension lines, verses, and the steps each move leaves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QInputMethodEvent>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notation.h"
#include "notation/internal/notationinteraction.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;

namespace {
class NotationLyricsTests : public layouttests::LayoutTestScore
{
protected:
    void SetUp() override
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 2;
        spec.titleFrame = false;
        open(spec);
    }

    //! Makes the score the description asks for; with endRepeat the first measure ends with a repeat played twice.
    void open(const layouttests::PianoScoreSpec& spec, bool endRepeat = false)
    {
        score = makeScore(spec);
        if (endRepeat) {
            score->firstMeasure()->setRepeatEnd(true);
            score->firstMeasure()->setRepeatCount(2);
            score->setPlaylistDirty();
        }
        master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        master->setMasterScore(score.get());
        layoutScore(score.get());
        interaction = std::static_pointer_cast<NotationInteraction>(master->notation()->interaction());
        undoStack = master->notation()->undoStack();
    }

    void TearDown() override
    {
        interaction.reset();
        master.reset();
        score.reset();
    }

    // The upper-staff chords of the first measure: ticks 0, 480, 960 and 1200.
    ChordRest* chordAt(int tick) const
    {
        Segment* s = score->firstMeasure()->findSegmentR(SegmentType::ChordRest, Fraction::fromTicks(tick));
        EngravingItem* e = s ? s->element(0) : nullptr;
        return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
    }

    Lyrics* startLyricsOn(ChordRest* cr, const char16_t* text = u"")
    {
        Lyrics* l = Factory::createLyrics(cr);
        l->setTrack(cr->track());
        l->setParent(cr);
        l->setXmlText(text);
        score->startCmd(orva::TranslatableString("undoableAction", "Add lyrics"));
        score->undoAddElement(l);
        score->endCmd(false, false);
        interaction->startEditText(l, PointF());
        return l;
    }

    void type(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        interaction->editText(&event);
    }

    const Lyrics* edited() const
    {
        const TextBase* t = interaction->editedText();
        return t && t->isType(ElementType::LYRICS) ? static_cast<const Lyrics*>(t) : nullptr;
    }

    std::unique_ptr<MasterScore> score;
    std::shared_ptr<MasterNotation> master;
    std::shared_ptr<NotationInteraction> interaction;
    INotationUndoStackPtr undoStack;
};
}

TEST_F(NotationLyricsTests, a_word_typed_syllable_by_syllable_is_joined_by_hyphens)
{
    startLyricsOn(chordAt(0));
    const std::vector<QString> syllables = { "Hal", "le", "lu", "jah" };
    for (size_t i = 0; i < syllables.size(); ++i) {
        type(syllables[i]);
        if (i + 1 < syllables.size()) {
            // The typing joins the step that made the syllable; the move is a step of its own.
            interaction->navigateToNextSyllable();
            EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Navigate to next syllable"));
            ASSERT_TRUE(edited());
            EXPECT_TRUE(edited()->plainText().empty());
        }
    }
    interaction->endEditText();

    const int ticks[] = { 0, 480, 960, 1200 };
    const LyricsSyllabic expected[] = { LyricsSyllabic::BEGIN, LyricsSyllabic::MIDDLE, LyricsSyllabic::MIDDLE,
                                        LyricsSyllabic::END };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(ticks[i]);
        const Lyrics* l = chordAt(ticks[i])->lyrics(0, PlacementV::BELOW);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->plainText(), orva::String::fromQString(syllables[i]));
        EXPECT_EQ(l->syllabic(), expected[i]);
    }
}

TEST_F(NotationLyricsTests, a_melisma_extends_the_syllable_and_starts_one_on_the_next_note)
{
    Lyrics* first = startLyricsOn(chordAt(0));
    type("Ah");
    const size_t steps = undoStack->undoRedoActionCount();
    interaction->addMelisma();
    EXPECT_EQ(first->ticks(), Lyrics::TEMP_MELISMA_TICKS);
    EXPECT_TRUE(first->isMelisma());
    EXPECT_GE(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Enter lyrics extension line"));
    ASSERT_TRUE(edited());
    EXPECT_EQ(edited()->chordRest(), chordAt(480));
    EXPECT_EQ(edited()->syllabic(), LyricsSyllabic::SINGLE);
    layoutScore(score.get());
    EXPECT_TRUE(first->separator()) << "the extension line is laid out";
}

TEST_F(NotationLyricsTests, a_next_note_on_another_voice_only_closes_the_step_it_opened)
{
    // A voice-4 chord between the first two notes of the upper staff; track 0 has nothing there.
    Segment* between = score->firstMeasure()->getSegmentR(SegmentType::ChordRest, Fraction(1, 8));
    layouttests::PianoScoreBuilder::addChord(between, 3, { 79 }, Fraction(1, 8));
    layoutScore(score.get());

    startLyricsOn(chordAt(0), u"Ah");
    const size_t steps = undoStack->undoRedoActionCount();
    interaction->navigateToNextSyllable();
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);

    // The next command is a step of its own, under its own name.
    interaction->toggleScoreLock();
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Lock/unlock all systems"));
}

TEST_F(NotationLyricsTests, verses_are_added_below_and_reached_up_and_down)
{
    startLyricsOn(chordAt(0));
    type("one");
    interaction->addLyricsVerse();
    ASSERT_TRUE(edited());
    EXPECT_EQ(edited()->verse(), 1);
    EXPECT_EQ(edited()->textStyleType(), TextStyleType::LYRICS_EVEN);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Add lyrics verse"));
    type("two");

    // Up from verse 1 reaches verse 0; up from verse 0 stays.
    interaction->navigateToLyricsVerse(MoveDirection::Up);
    ASSERT_TRUE(edited());
    EXPECT_EQ(edited()->verse(), 0);
    const size_t steps = undoStack->undoRedoActionCount();
    interaction->navigateToLyricsVerse(MoveDirection::Up);
    ASSERT_TRUE(edited());
    EXPECT_EQ(edited()->verse(), 0);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);

    // Another element being edited: nothing happens.
    interaction->endEditText();
    interaction->addLyricsVerse();
    interaction->navigateToNextSyllable();
    interaction->addMelisma();
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
}

// ---------------------------------------------------------------------------------------------
// Across repeats

namespace {
// Quarter chords at 0, 480, 960 and 1440 in each measure.
class NotationLyricsRepeatTests : public NotationLyricsTests
{
protected:
    void SetUp() override {}

    void open(int measures, bool endRepeat)
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = measures;
        spec.titleFrame = false;
        spec.eighths = false;
        NotationLyricsTests::open(spec, endRepeat);
    }

    size_t lyricsCount() const
    {
        size_t n = 0;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                if (const ChordRest* cr = s->cr(0)) {
                    n += cr->lyrics().size();
                }
            }
        }
        return n;
    }
};
}

// After the last note before a repeat the word goes on when playback comes back: the syllable
// gets its hyphen and the cursor stays. Without the repeat there is nowhere to go: nothing happens.
TEST_F(NotationLyricsRepeatTests, a_hyphen_before_a_repeat_with_nothing_after_it_only_marks_the_syllable)
{
    for (bool repeat : { true, false }) {
        SCOPED_TRACE(repeat ? "repeat" : "no repeat");
        open(1, repeat);
        Lyrics* last = startLyricsOn(chordAt(1440), u"Ah");
        const size_t steps = undoStack->undoRedoActionCount();
        interaction->navigateToNextSyllable();
        EXPECT_EQ(last->syllabic(), repeat ? LyricsSyllabic::BEGIN : LyricsSyllabic::SINGLE);
        EXPECT_EQ(undoStack->undoRedoActionCount(), repeat ? steps + 1 : steps);
        EXPECT_EQ(lyricsCount(), 1u) << "no syllable is made";
        TearDown();
    }
}

TEST_F(NotationLyricsRepeatTests, an_extension_before_a_repeat_stays_open_into_the_repeat)
{
    open(1, true);
    Lyrics* last = startLyricsOn(chordAt(1440), u"Ah");
    interaction->addMelisma();
    EXPECT_EQ(last->ticks(), Lyrics::TEMP_MELISMA_TICKS);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Enter lyrics extension line"));
}

// The next note after an end repeat is still the next note of the word: the hyphen reaches it.
TEST_F(NotationLyricsRepeatTests, a_hyphen_reaches_over_an_end_repeat_to_the_next_measure)
{
    open(2, true);
    Lyrics* last = startLyricsOn(chordAt(1440), u"Ah");
    interaction->navigateToNextSyllable();
    EXPECT_EQ(last->syllabic(), LyricsSyllabic::BEGIN);
    ASSERT_TRUE(edited());
    EXPECT_EQ(edited()->chordRest()->tick(), Fraction(1, 1));
    EXPECT_EQ(edited()->syllabic(), LyricsSyllabic::END);
}

// A syllable begun at the first note of a repeated passage, with a hyphen or an extension typed
// right away, continues a word from the end of the passage: a partial dash or extension leads
// into that note, whose syllable ends the word. Without the repeat the hyphen starts the next
// note's syllable as usual.
TEST_F(NotationLyricsRepeatTests, a_hyphen_or_extension_at_a_repeated_passage_start_continues_the_word_from_its_end)
{
    struct Case {
        const char* name;
        bool repeat;
        bool melisma;
        bool partialLine;
        int lyricTick; // where the syllable being edited stands
    };
    const Case cases[] = {
        { "hyphen after a repeat", true, false, true, 0 },
        { "hyphen, no repeat", false, false, false, 480 },
        { "extension after a repeat", true, true, true, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(2, c.repeat);
        startLyricsOn(chordAt(0));
        if (c.melisma) {
            interaction->addMelisma();
        } else {
            interaction->navigateToNextSyllable();
        }
        const PartialLyricsLine* partial = nullptr;
        for (const auto& [tick, sp] : score->spannerMap().map()) {
            if (sp->type() == ElementType::PARTIAL_LYRICSLINE) {
                partial = static_cast<const PartialLyricsLine*>(sp);
            }
        }
        ASSERT_EQ(partial != nullptr, c.partialLine);
        if (partial) {
            EXPECT_EQ(partial->tick(), Fraction(0, 1));
            EXPECT_EQ(partial->track(), 0u);
            EXPECT_EQ(partial->isEndMelisma(), c.melisma);
        }
        if (c.lyricTick >= 0) {
            ASSERT_TRUE(edited());
            EXPECT_EQ(edited()->chordRest()->tick(), Fraction::fromTicks(c.lyricTick));
            EXPECT_EQ(edited()->syllabic(), LyricsSyllabic::END);
        }
        TearDown();
    }
}
