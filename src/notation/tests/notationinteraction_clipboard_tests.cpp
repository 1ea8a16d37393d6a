// Measure, frame and clipboard commands of the controller, and pasting into an edited
// lyric one syllable at a time. The clipboard is the offscreen application's own.

#include <algorithm>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "global/internal/interactive.h"

#include "engraving/dom/lyrics.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/select.h"

#include "notation/internal/notationselection.h"

#include "notationinteraction_testscore.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;

namespace {
// Records the error dialogs it is asked for and answers each with a plain OK.
class RecordingErrorDialogs : public orva::Interactive
{
public:
    using orva::Interactive::Interactive;

    // Records only the title and answers every error dialog with Ok, whatever buttons or options
    // were asked for. The test can then read which dialogs were raised.
    ivra::async::Promise<Result> error(const std::string& title, const Text&, const ButtonDatas&, int, const Options&,
                                       const std::string&) override
    {
        titles.push_back(title);
        using P = ivra::async::Promise<Result>;
        const Result r(Ok, true);
        // The deferred promise resolves with the prepared Ok result.
        return P([r](P::Resolve resolve, P::Reject) { resolve(r); return P::Result::unchecked(); },
                 ivra::async::PromiseType::Deferred);
    }

    std::vector<std::string> titles;
};

// A fixture on a shared score. At suite level it adds the recording dialogs to the IoC context of
// the base suite, so the controller's error dialogs are recorded.
class NotationClipboardTests : public tes::notation::tests::InteractionScoreTest
{
protected:
    static void SetUpTestSuite()
    {
        InteractionScoreTest::SetUpTestSuite();
        // Made after the base suite setup and registered in s_ctx under the IInteractive
        // interface.
        s_dialogs = std::make_shared<RecordingErrorDialogs>(s_ctx);
        ivra::modularity::ioc(s_ctx)->registerService("interaction_tests", orva::IInteractive::modularity_interfaceInfo(),
                                                      s_dialogs);
    }

    static void TearDownTestSuite()
    {
        InteractionScoreTest::TearDownTestSuite();
        // The recorder is released only after the base teardown has run.
        s_dialogs.reset();
    }

    // Ten measures of four quarter chords each.
    layouttests::PianoScoreSpec scoreSpec() const override
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 10;
        // Without a title frame, score->measure(i) and measure indexes line up, which the frame
        // test relies on for frame positions 2 and 5.
        spec.titleFrame = false;
        spec.eighths = false;
        return spec;
    }

    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }

    // Walks the ChordRest segments of the measure on track 0. A chord adds its pitches sorted low
    // to high, while a rest or an empty track adds -1.
    std::vector<int> pitchesOfMeasure(int idx) const
    {
        std::vector<int> pitches;
        for (Segment* s = measureAt(idx)->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            const EngravingItem* e = s->element(0);
            if (e && e->isChord()) {
                // Pitches low to high: a note whose pitch a test set by hand keeps its old place.
                const size_t from = pitches.size();
                for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                    pitches.push_back(n->pitch());
                }
                // Sorting starts at this chord's first pitch, so earlier chords keep their order.
                std::sort(pitches.begin() + std::ptrdiff_t(from), pitches.end());
            } else {
                pitches.push_back(-1);
            }
        }
        return pitches;
    }

    // A single click on the first measure and then a range click on the last one form a range
    // selection across both.
    void selectMeasures(int first, int last)
    {
        interaction->select({ measureAt(first) }, SelectType::SINGLE, 0);
        interaction->select({ measureAt(last) }, SelectType::RANGE, 0);
        ASSERT_TRUE(interaction->selection()->isRange());
    }

    //! A lyric on the chord of the first staff at the beat of the first measure.
    Lyrics* addLyric(int beat, const char16_t* text, LyricsSyllabic syllabic = LyricsSyllabic::SINGLE)
    {
        // The chord is taken from the first measure at the given beat, and the lyric is attached
        // to track 0. A layout follows so that text editing has positions to work from.
        Chord* chord = chordAt(0, beat);
        Lyrics* lyric = Factory::createLyrics(chord);
        lyric->setTrack(0);
        lyric->setParent(chord);
        lyric->setXmlText(text);
        lyric->setSyllabic(syllabic);
        chord->add(lyric);
        layoutScore(score.get());
        return lyric;
    }

    static inline std::shared_ptr<RecordingErrorDialogs> s_dialogs;
};
}

// extractSyllable skips leading whitespace and ends after the first separator: a hyphen, a space,
// an underscore or a line break. A line break becomes "\n" whether it was CRLF or a lone CR. For
// example, "la\r\n\r\nlo" gives "la\n", and only that first CRLF leaves the clipboard, so the
// remainder starts "\r\nlo".
TEST(NotationClipboardSyllableTests, the_first_syllable_runs_from_the_first_visible_character_through_its_separator)
{
    struct Case {
        QString text;
        QString syllable;
        QString rest;
    };
    const Case cases[] = {
        { "Hal-le-lu-jah", "Hal-", "le-lu-jah" },
        { "  word rest", "word ", "rest" },
        { "ah_", "ah_", "" },
        { "\n\nla\nlo", "la\n", "lo" },
        { "la\r\nlo", "la\n", "lo" },
        { "  la\r\nlo", "la\n", "lo" },
        // What stays is the clipboard's own text: blank lines between stanzas are kept.
        { "la lo\n\nstanza two\r\nend", "la ", "lo\n\nstanza two\r\nend" },
        { "la\r\n\r\nlo\n\n\nli", "la\n", "\r\nlo\n\n\nli" },
        { "la\n\nlo", "la\n", "\nlo" },
        { "la\r\rlo", "la\n", "\rlo" },
        { "last", "last", "" },
        { "  \r\n ", "", "" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString syllable = extractSyllable(c.text);
        EXPECT_EQ(syllable, c.syllable);
        // Text that is empty or only whitespace gives no syllable, so the remainder is not checked
        // for it.
        if (!syllable.isEmpty()) {
            EXPECT_EQ(clipboardRemainder(c.text, syllable), c.rest);
        }
    }
}

TEST_F(NotationClipboardTests, measures_added_at_the_end_are_selected_as_a_range_in_one_undo_step)
{
    ASSERT_EQ(score->nmeasures(), 10);
    const size_t steps = undoStack->undoRedoActionCount();

    // A count of zero or less adds no measure and opens no undo step.
    interaction->addBoxes(BoxType::Measure, 0, -1, true);
    interaction->addBoxes(BoxType::Measure, -2, AddBoxesTarget::AtEndOfScore);
    EXPECT_EQ(score->nmeasures(), 10);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps) << "no count, no transaction";

    // One transaction adds all three measures. Its name carries the count, so n is 3.
    interaction->addBoxes(BoxType::Measure, 3, AddBoxesTarget::AtEndOfScore);
    EXPECT_EQ(score->nmeasures(), 13);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    const orva::TranslatableString top = undoStack->topMostUndoActionName();
    EXPECT_EQ(top.str, orva::String(u"Add %Ln measure(s)"));
    EXPECT_EQ(top.n, 3);

    ASSERT_TRUE(interaction->selection()->isRange());
    // The new measures 10 to 12 are left selected as a range.
    const auto [first, last] = interaction->selection()->range()->measureRange();
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->index(), 10);
    EXPECT_EQ(last->index(), 12);

    interaction->undo();
    EXPECT_EQ(score->nmeasures(), 10);
}

TEST_F(NotationClipboardTests, a_frame_goes_before_the_first_or_after_the_last_selected_measure)
{
    struct Case {
        AddBoxesTarget target;
        int frameIndex;
    };
    // Before the selection, the frame takes the index of the earliest selected measure, 2. After
    // it, the frame goes past the latest, 4, at index 5.
    for (const Case& c : { Case { AddBoxesTarget::BeforeSelection, 2 }, Case { AddBoxesTarget::AfterSelection, 5 } }) {
        SCOPED_TRACE(int(c.target));
        // Notes of measures 5 and 3 (a list).
        interaction->select({ chordAt(4, 0)->upNote() }, SelectType::SINGLE, 0);
        interaction->select({ chordAt(2, 1)->upNote() }, SelectType::ADD, 0);
        ASSERT_FALSE(interaction->selection()->isRange());
        interaction->addBoxes(BoxType::Vertical, 1, c.target);
        const MeasureBase* frame = score->measure(c.frameIndex);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->type(), ElementType::VBOX);
        interaction->undo();
        // measures() counts frames too, so 10 means the undo removed the frame.
        EXPECT_EQ(score->measures()->size(), 10);
    }

    // Without a selection nothing is added.
    interaction->clearSelection();
    const size_t steps = undoStack->undoRedoActionCount();
    interaction->addBoxes(BoxType::Vertical, 1, AddBoxesTarget::AfterSelection);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
}

TEST_F(NotationClipboardTests, copying_two_measures_and_pasting_at_the_fifth_repeats_their_notes)
{
    // Distinct music in the first two measures.
    chordAt(0, 0)->upNote()->setPitch(72);
    // These changes make the first two measures differ from the fifth, so a paste there can be
    // seen.
    chordAt(1, 3)->upNote()->setPitch(55);
    const std::vector<int> m1 = pitchesOfMeasure(0);
    const std::vector<int> m2 = pitchesOfMeasure(1);
    ASSERT_NE(pitchesOfMeasure(4), m1);

    selectMeasures(0, 1);
    interaction->copySelection();
    // Copying a range puts the staff list format on the clipboard.
    ASSERT_TRUE(clipboard()->mimeData()->hasFormat(mimeStaffListFormat));

    interaction->select({ measureAt(4) }, SelectType::SINGLE, 0);
    const size_t steps = undoStack->undoRedoActionCount();
    // The paste is one undo step named Paste. The two copied measures land at indexes 4 and 5.
    interaction->pasteSelection(Fraction(1, 1));
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Paste"));
    EXPECT_EQ(pitchesOfMeasure(4), m1);
    EXPECT_EQ(pitchesOfMeasure(5), m2);

    // Undo restores the old fifth measure, and redo puts the pasted notes back.
    interaction->undo();
    EXPECT_NE(pitchesOfMeasure(4), m1);
    interaction->redo();
    EXPECT_EQ(pitchesOfMeasure(4), m1);
}

TEST_F(NotationClipboardTests, swapping_puts_the_clipboard_in_place_and_the_old_selection_on_the_clipboard)
{
    chordAt(0, 0)->upNote()->setPitch(74);
    const std::vector<int> m1 = pitchesOfMeasure(0);
    const std::vector<int> m3 = pitchesOfMeasure(2);
    selectMeasures(0, 0);
    interaction->copySelection();

    selectMeasures(2, 2);
    // The third measure takes the copied first measure, and its old contents go to the clipboard.
    interaction->swapSelection();
    EXPECT_EQ(pitchesOfMeasure(2), m1);

    // The clipboard now holds the old third measure: pasting it at the fourth shows it.
    selectMeasures(3, 3);
    interaction->pasteSelection(Fraction(1, 1));
    EXPECT_EQ(pitchesOfMeasure(3), m3);
}

TEST_F(NotationClipboardTests, an_uncopyable_selection_shows_why_and_leaves_the_clipboard_alone)
{
    // Known text goes on the clipboard so the test can see that a failed copy leaves it alone.
    clipboard()->setText(QStringLiteral("keep"));
    s_dialogs->titles.clear();
    interaction->clearSelection();

    interaction->copySelection();
    EXPECT_EQ(clipboard()->text(), QStringLiteral("keep"));
    ASSERT_EQ(s_dialogs->titles.size(), 1u);
    // An empty selection raises exactly one error, titled with the reason.
    EXPECT_EQ(s_dialogs->titles[0], "The selection is empty");

    // Swapping with nothing copyable changes neither the score nor the clipboard.
    const size_t steps = undoStack->undoRedoActionCount();
    // With nothing copyable, swapping opens no undo step and leaves the clipboard text as it was.
    interaction->swapSelection();
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("keep"));
}

TEST_F(NotationClipboardTests, clipboard_bytes_from_elsewhere_paste_without_harm)
{
    // Malformed staff lists: a zero-denominator length, out-of-range staves, a negative tick, an
    // out-of-range pitch and tpc, an unknown element, and bytes that are not XML. None may change
    // the measure count.
    const QByteArray hostile[] = {
        "<StaffList version=\"4.60\" tick=\"0\" len=\"1/0\" staff=\"99\" staves=\"9999\"><Staff id=\"7\"/></StaffList>",
        "<StaffList tick=\"-5\" len=\"4/4\" staff=\"-1\" staves=\"1\"><Staff id=\"0\"><Chord><Note><pitch>999</pitch>"
        "<tpc>1000</tpc></Note></Chord><Bogus/></Staff></StaffList>",
        "not xml at all \x01\x02",
    };
    for (const QByteArray& bytes : hostile) {
        SCOPED_TRACE(bytes.toStdString());
        // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not
        // deleted here.
        auto* data = new QMimeData();
        data->setData(mimeStaffListFormat, bytes);
        clipboard()->setMimeData(data);
        selectMeasures(2, 2);
        interaction->pasteSelection(Fraction(1, 1));
        EXPECT_EQ(score->nmeasures(), 10);
    }
}

TEST_F(NotationClipboardTests, deleting_notes_is_one_step_and_a_chord_without_notes_leaves_a_rest)
{
    // Every quarter chord here holds two notes: one deleted note leaves the chord, both leave a rest.
    struct Case {
        int beat;
        bool bothNotes;
        size_t notesLeft;
    };
    // Deleting one of the two notes leaves a chord with one note. Deleting both leaves a rest at
    // the same tick.
    for (const Case& c : { Case { 1, false, 1 }, Case { 2, true, 0 } }) {
        SCOPED_TRACE(c.bothNotes);
        Chord* chord = chordAt(3, c.beat);
        ASSERT_EQ(chord->notes().size(), 2u);
        const Fraction tick = chord->tick();
        interaction->select({ chord->upNote() }, SelectType::SINGLE, 0);
        if (c.bothNotes) {
            interaction->select({ chord->downNote() }, SelectType::ADD, 0);
        }
        const size_t steps = undoStack->undoRedoActionCount();

        // Each delete is one undo step named Delete and clears the element the controller last
        // hit.
        interaction->deleteSelection();
        EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
        EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Delete"));
        const Segment* seg = measureAt(3)->findSegment(SegmentType::ChordRest, tick);
        ASSERT_TRUE(seg);
        const EngravingItem* e = seg->element(0);
        ASSERT_TRUE(e);
        if (c.notesLeft == 0) {
            EXPECT_TRUE(e->isRest());
        } else {
            ASSERT_TRUE(e->isChord());
            EXPECT_EQ(static_cast<const Chord*>(e)->notes().size(), c.notesLeft);
        }
        EXPECT_EQ(interaction->hitElementContext().element, nullptr);
    }

    // Undo restores the chord of the last case, beat 2, with both notes.
    interaction->undo();
    EXPECT_EQ(chordAt(3, 2)->notes().size(), 2u);
}

TEST_F(NotationClipboardTests, split_and_join_change_the_measure_count_once_each)
{
    // Splitting at beat 2 of measure index 1 adds one measure, giving 11.
    interaction->select({ chordAt(1, 2)->upNote() }, SelectType::SINGLE, 0);
    interaction->splitSelectedMeasure();
    EXPECT_EQ(score->nmeasures(), 11);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Split measure"));

    // Joining the two halves brings the count back to 10 in one step.
    selectMeasures(1, 2);
    interaction->joinSelectedMeasures();
    EXPECT_EQ(score->nmeasures(), 10);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Join measures"));
}

TEST_F(NotationClipboardTests, repeating_notes_of_two_ticks_is_refused_without_a_transaction)
{
    interaction->select({ chordAt(0, 0)->upNote() }, SelectType::SINGLE, 0);
    interaction->select({ chordAt(0, 2)->upNote() }, SelectType::ADD, 0);
    const size_t steps = undoStack->undoRedoActionCount();
    // Two notes at different ticks cannot be repeated, so no transaction is opened.
    interaction->repeatSelection();
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);

    // One measure as a range is repeated into the next.
    chordAt(0, 0)->upNote()->setPitch(76);
    const std::vector<int> m1 = pitchesOfMeasure(0);
    selectMeasures(0, 0);
    // A one-measure range is repeated into the following measure.
    interaction->repeatSelection();
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Repeat selection"));
    EXPECT_EQ(pitchesOfMeasure(1), m1);
}

TEST_F(NotationClipboardTests, pasting_into_a_lyric_takes_one_syllable_and_leaves_the_rest_on_the_clipboard)
{
    struct Case {
        QString before;
        QString pasted;
        QString after;
        bool melisma;
    };
    // Only the underscore case sets a melisma, and the remainder follows the same rules as
    // extractSyllable.
    const Case cases[] = {
        { "Hal-le-lu-jah", "Hal-", "le-lu-jah", false },
        { "  word rest", "word ", "rest", false },
        { "ah_", "ah_", "", true },
        { "  la\r\nlo", "la\n", "lo", false },
        { "la\r\n\r\nlo\n\nli", "la\n", "\r\nlo\n\nli", false },
    };
    // One lyric serves every case. It was added outside the undo stack, so undoing everything
    // empties it without removing it.
    Lyrics* lyric = addLyric(0, u"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        interaction->startEditText(lyric, PointF());
        ASSERT_TRUE(interaction->isTextEditingStarted());
        // The clipboard text is set after editing starts, so the paste reads this text.
        clipboard()->setText(c.before);

        interaction->pasteSelection(Fraction(1, 1));
        EXPECT_EQ(clipboard()->text(), c.after);
        // A melisma shows as lyric ticks greater than zero.
        EXPECT_EQ(lyric->ticks() > Fraction(0, 1), c.melisma) << "an underscore extends the syllable";
        interaction->endEditText();
        // The pasted syllable is in the first lyric (a line break may be dropped there).
        const QString first = lyric->plainText().toQString().trimmed();
        EXPECT_FALSE(first.isEmpty());
        EXPECT_TRUE(c.pasted.trimmed().startsWith(first)) << first.toStdString();

        interaction->clearSelection();
        while (undoStack->canUndo()) {
            interaction->undo();
        }
        ASSERT_TRUE(lyric->plainText().empty());
    }
}

TEST_F(NotationClipboardTests, a_word_pasted_into_a_lyric_moves_editing_to_the_next_chord)
{
    // The empty lyric begins a word and the next chord's lyric continues it, so the pasted word
    // must rewrite both syllabic values.
    Lyrics* lyric = addLyric(0, u"", LyricsSyllabic::BEGIN);
    Lyrics* next = addLyric(1, u"la", LyricsSyllabic::MIDDLE);
    interaction->startEditText(lyric, PointF());
    clipboard()->setText(QStringLiteral("word rest"));

    // "word " ends with a space, so the first lyric becomes a whole word and the next one begins a
    // new word. Editing moves to the next lyric, and "rest" stays on the clipboard.
    interaction->pasteSelection(Fraction(1, 1));
    ASSERT_TRUE(interaction->isTextEditingStarted());
    EXPECT_EQ(interaction->editedText(), next) << "editing goes on at the next lyric";
    EXPECT_EQ(lyric->syllabic(), LyricsSyllabic::SINGLE);
    EXPECT_EQ(next->syllabic(), LyricsSyllabic::BEGIN);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("rest"));
}

TEST_F(NotationClipboardTests, rich_text_pastes_whole_and_stays_on_the_clipboard)
{
    Lyrics* lyric = addLyric(0, u"");
    interaction->startEditText(lyric, PointF());
    auto* data = new QMimeData();
    // When the rich text format is present, the whole text is pasted into the same lyric without
    // any syllable split. The clipboard keeps its data.
    data->setData("application/tessiva/richtext", QByteArray("<b>bold</b> word-"));
    data->setText(QStringLiteral("bold word-"));
    clipboard()->setMimeData(data);

    interaction->pasteSelection(Fraction(1, 1));
    EXPECT_EQ(interaction->editedText(), lyric) << "no move to another lyric";
    EXPECT_TRUE(clipboard()->mimeData()->hasFormat("application/tessiva/richtext"));
    EXPECT_EQ(lyric->plainText(), orva::String(u"bold word-"));
}
