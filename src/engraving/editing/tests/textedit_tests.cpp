// Text editing through the real command cycle: every key is one "Keystroke edit" action, the
// end of the edit folds them into one step, and undoing that step gives the original markup.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/textcursor.h"
#include "engraving/editing/textedit.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// These are key codes and modifier bits as the text editor reads them from EditData. Each modifier
// is a single bit, so the cases combine them with |.
constexpr int kTetKeyBackspace = 0x01000003;
constexpr int kTetKeyReturn = 0x01000004;
constexpr int kTetKeyDelete = 0x01000007;
constexpr int kTetKeyLeft = 0x01000012;
constexpr int kTetShift = 0x02000000;
constexpr int kTetControl = 0x04000000;
constexpr int kTetKeypad = 0x20000000;

// One key: its code, modifiers and text.
struct TetKey {
    int code = 0;
    int modifiers = 0;
    const char16_t* text = u"";
};

// Every typed key uses the same code; the characters that get inserted come from the text field.
TetKey tetTyped(const char16_t* text)
{
    return TetKey { 0x41, 0, text };
}

class TextEditTests : public ::testing::Test
{
protected:
    // Builds a score of one part, one staff and one measure that starts at tick 0 and is 1/1 long.
    // It keeps the measure's chord-rest segment at tick 0 as the parent of every text the tests
    // add.
    void SetUp() override
    {
        score = std::make_unique<MasterScore>();
        Part* p = new Part(score.get());
        score->appendPart(p);
        Staff* st = new Staff(p);
        st->setPart(p);
        p->appendStaff(st);
        score->appendStaff(st);
        Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
        m->setTick(Fraction(0, 1));
        m->setTicks(Fraction(1, 1));
        score->measures()->append(m);
        segment = m->getSegment(SegmentType::ChordRest, Fraction(0, 1));
    }

    // Adds the staff text as an action of its own, so it is already one step in the history. Tests
    // read the undo index after this call as the point before their edit.
    StaffText* addText(const char16_t* xml)
    {
        StaffText* t = Factory::createStaffText(segment);
        t->setParent(segment);
        t->setTrack(0);
        t->setXmlText(xml);
        score->startCmd(orva::TranslatableString("undoableAction", "Add text"));
        score->undoAddElement(t);
        score->endCmd(false, false);
        return t;
    }

    // Replaces the edit data with a fresh one before entering edit mode, so key, modifiers or
    // state left by an earlier case do not carry over.
    void start(TextBase* t)
    {
        ed = EditData();
        ed.element = t;
        t->startEdit(ed);
    }

    // One key press as the interaction layer sends it: an action of its own.
    bool press(TextBase* t, const TetKey& k)
    {
        // Only key, modifiers and text are overwritten; the rest of ed keeps the state built up
        // since start. The command is opened and closed around every key, whether or not the text
        // handles it.
        ed.key = k.code;
        ed.modifiers = k.modifiers;
        ed.keyText = orva::String(k.text);
        score->startCmd(orva::TranslatableString("undoableAction", "Keystroke edit"));
        const bool handled = t->edit(ed);
        score->endCmd(false, false);
        return handled;
    }

    void pressAll(TextBase* t, const std::vector<TetKey>& keys)
    {
        for (const TetKey& k : keys) {
            press(t, k);
        }
    }

    void finish(TextBase* t)
    {
        t->endEdit(ed);
    }

    std::unique_ptr<MasterScore> score;
    Segment* segment = nullptr;
    // Shared by start, press and finish across one edit. start resets it, and press writes only
    // the key fields.
    EditData ed;
};
}

TEST_F(TextEditTests, each_kind_of_edit_becomes_one_step_that_undoes_to_the_original_markup)
{
    struct Case {
        const char* name;
        std::vector<TetKey> keys;
        const char16_t* expected;
    };
    // Each case starts from "abc" with the cursor at the end. Two backspaces leave "a". In "line
    // break", one move left puts the cursor before c, and Return splits there. In the non-BMP
    // case, a character outside the basic plane and then z are typed; moving left over z and
    // pressing backspace removes that whole character, leaving "abcz".
    const std::vector<Case> cases = {
        { "typing", { tetTyped(u"x"), tetTyped(u"y") }, u"abcxy" },
        { "backspace", { TetKey { kTetKeyBackspace }, TetKey { kTetKeyBackspace } }, u"a" },
        { "delete at start", { TetKey { kTetKeyLeft, kTetControl }, TetKey { 0x01000010, kTetControl }, TetKey { kTetKeyDelete } }, u"bc" },
        { "line break", { TetKey { kTetKeyLeft }, TetKey { kTetKeyReturn } }, u"ab\nc" },
        { "non-BMP character typed and removed", { tetTyped(u"\U0001D11E"), tetTyped(u"z"), TetKey { kTetKeyLeft },
              TetKey { kTetKeyBackspace } }, u"abcz" },
        { "flat by shortcut", { TetKey { 'B', kTetControl | kTetShift } }, u"abc\u266d" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case adds its own text, so each starts from "abc" and from a fresh step in the
        // history.
        StaffText* t = addText(u"abc");
        const size_t before = score->undoStack()->currentIndex();
        start(t);
        t->cursor()->movePosition(TextCursor::MoveOperation::ToEnd);
        pressAll(t, c.keys);
        finish(t);
        EXPECT_EQ(t->plainText(), orva::String(c.expected));
        // All of a case's keys together add exactly one step to the history.
        EXPECT_EQ(score->undoStack()->currentIndex(), before + 1);
        // Undo, then redo, outside edit mode: undo must bring back the markup, and redo must bring
        // back the edited plain text.
        score->undoRedo(true, nullptr);
        EXPECT_EQ(t->xmlText(), orva::String(u"abc"));
        score->undoRedo(false, nullptr);
        EXPECT_EQ(t->plainText(), orva::String(c.expected));
    }
}

TEST_F(TextEditTests, paste_decodes_entities_and_keeps_a_bare_ampersand)
{
    struct Case {
        const char16_t* pasted;
        const char16_t* expected;
    };
    // &lt; decodes to <, an ampersand that starts no entity stays as typed, and tags are dropped
    // while their text is kept.
    const Case cases[] = {
        { u"x&lt;y", u"x<y" },
        { u"a&b c", u"a&b c" },
        { u"<b>bo</b>ld", u"bold" },
    };
    for (const Case& c : cases) {
        // The text is added empty, and "-" is then set directly rather than as an undoable step.
        // Undoing the paste therefore goes back to "-".
        StaffText* t = addText(u"");
        t->setXmlText(u"-");
        start(t);
        t->cursor()->movePosition(TextCursor::MoveOperation::ToEnd);
        t->paste(ed, orva::String(c.pasted));
        // The pasted text shows at once, while the edit is still open.
        EXPECT_EQ(t->plainText(), orva::String(u"-") + orva::String(c.expected));
        finish(t);
        score->undoRedo(true, nullptr);
        EXPECT_EQ(t->plainText(), orva::String(u"-"));
    }
}

TEST_F(TextEditTests, hex_entry_replaces_marker_and_digits_by_the_character)
{
    StaffText* t = addText(u"a");
    start(t);
    t->cursor()->movePosition(TextCursor::MoveOperation::ToEnd);
    // Control+Shift+U starts hex entry. Digits come with the keypad bit and letters without it.
    // Until hex entry ends, the marker letter and the digits stay in the text as typed, which
    // gives "au266D".
    pressAll(t, { TetKey { 'U', kTetControl | kTetShift, u"U" }, TetKey { '2', kTetControl | kTetShift | kTetKeypad, u"2" },
                  TetKey { '6', kTetControl | kTetShift | kTetKeypad, u"6" }, TetKey { '6', kTetControl | kTetShift | kTetKeypad, u"6" },
                  TetKey { 'D', kTetControl | kTetShift, u"D" } });
    EXPECT_EQ(t->plainText(), orva::String(u"au266D"));
    // Ending hex entry replaces the marker and the four digits with the character they spell, and
    // sets hexState back to -1.
    t->endHexState(ed);
    EXPECT_EQ(t->plainText(), orva::String(u"a\u266d"));
    EXPECT_EQ(t->hexState(), -1);
    finish(t);
    score->undoRedo(true, nullptr);
    EXPECT_EQ(t->xmlText(), orva::String(u"a"));
}

TEST_F(TextEditTests, hex_entry_refuses_surrogates_and_code_points_beyond_the_last_plane)
{
    // D800 lies in the surrogate range, and 110000 is one past the last code point of the last
    // plane, so neither may be inserted.
    for (const char16_t* digits : { u"D800", u"110000" }) {
        StaffText* t = addText(u"a");
        start(t);
        t->cursor()->movePosition(TextCursor::MoveOperation::ToEnd);
        press(t, TetKey { 'U', kTetControl | kTetShift, u"U" });
        for (const char16_t* d = digits; *d; ++d) {
            // As in the test above, digits carry the keypad bit and letters such as D do not.
            const int mods = (*d >= u'0' && *d <= u'9') ? kTetControl | kTetShift | kTetKeypad : kTetControl | kTetShift;
            // A one-character string, ended by a zero, to serve as the key's text.
            const char16_t one[2] = { *d, 0 };
            press(t, TetKey { *d, mods, one });
        }
        t->endHexState(ed);
        // Refused digits go away together with the marker, leaving the text as it was.
        EXPECT_EQ(t->plainText(), orva::String(u"a"));
        finish(t);
    }
}

TEST_F(TextEditTests, backspace_at_the_very_start_is_not_handled_and_an_empty_edit_leaves_history_alone)
{
    StaffText* t = addText(u"abc");
    const size_t before = score->undoStack()->currentIndex();
    start(t);
    t->cursor()->movePosition(TextCursor::MoveOperation::ToStart);
    // With the cursor at position 0 there is nothing before it to delete, so edit reports the key
    // as not handled.
    EXPECT_FALSE(press(t, TetKey { kTetKeyBackspace }));
    finish(t);
    // Neither the index nor the size of the stack moves: an edit that changed nothing adds no
    // step.
    EXPECT_EQ(score->undoStack()->currentIndex(), before);
    EXPECT_EQ(score->undoStack()->size(), before);
}

TEST_F(TextEditTests, control_backspace_and_delete_move_by_a_word_from_a_selection_before_deleting)
{
    // The word move keeps the anchor, so it reshapes the selection rather than ignoring Control.
    constexpr int keyRight = 0x01000014;
    struct Case {
        const char* name;
        bool fromStart;
        std::vector<TetKey> keys;
        const char16_t* expected;
    };
    const std::vector<Case> cases = {
        { "backspace", false, { TetKey { kTetKeyLeft, kTetShift }, TetKey { kTetKeyBackspace, kTetControl } }, u"ab " },
        { "delete", true, { TetKey { keyRight, kTetShift }, TetKey { kTetKeyDelete, kTetControl } }, u"cd" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StaffText* t = addText(u"ab cd");
        start(t);
        t->cursor()->movePosition(c.fromStart ? TextCursor::MoveOperation::ToStart : TextCursor::MoveOperation::ToEnd);
        pressAll(t, c.keys);
        EXPECT_EQ(t->plainText(), orva::String(c.expected));
        finish(t);
        score->undoRedo(true, nullptr);
        EXPECT_EQ(t->xmlText(), orva::String(u"ab cd"));
    }
}

TEST_F(TextEditTests, undo_inside_an_open_edit_stops_where_the_edit_began)
{
    StaffText* t = addText(u"abc");
    const size_t before = score->undoStack()->currentIndex();
    start(t);
    t->cursor()->movePosition(TextCursor::MoveOperation::ToEnd);
    press(t, tetTyped(u"\U0001D11E"));
    press(t, tetTyped(u"x"));
    // Undo given the open edit's data takes back one key at a time while the edit stays open. The
    // first undo removes x.
    score->undoRedo(true, &ed);
    EXPECT_EQ(t->plainText(), orva::String(u"abc\U0001D11E"));
    // A character outside the basic plane is one character to take out again.
    score->undoRedo(true, &ed);
    EXPECT_EQ(t->plainText(), orva::String(u"abc"));
    // A third undo, with none of the edit's keys left, leaves the index at the step before the
    // edit. It does not undo the step that added the text.
    score->undoRedo(true, &ed);
    EXPECT_EQ(score->undoStack()->currentIndex(), before);
    finish(t);
}

TEST_F(TextEditTests, a_new_text_typed_and_closed_is_one_undo_step_that_removes_it)
{
    // The text is added empty here, unlike addText does, so the typing that follows belongs to the
    // same act as creating the text.
    StaffText* t = Factory::createStaffText(segment);
    t->setParent(segment);
    t->setTrack(0);
    score->startCmd(orva::TranslatableString("undoableAction", "Add text"));
    score->undoAddElement(t);
    score->endCmd(false, false);
    const size_t afterAdd = score->undoStack()->currentIndex();
    start(t);
    pressAll(t, { tetTyped(u"a"), tetTyped(u"b"), tetTyped(u"c") });
    finish(t);
    // The typing joins the step that added the text: the index stays where it was, and one undo
    // takes the whole text out of the segment.
    EXPECT_EQ(score->undoStack()->currentIndex(), afterAdd);
    EXPECT_EQ(t->plainText(), orva::String(u"abc"));
    ASSERT_EQ(segment->annotations().size(), 1u);
    score->undoRedo(true, nullptr);
    EXPECT_TRUE(segment->annotations().empty());
    score->undoRedo(false, nullptr);
    EXPECT_EQ(segment->annotations().size(), 1u);
}

TEST(TextEditCommandTests, text_edit_data_without_a_text_has_no_cursor)
{
    // Edit data built with no text has no cursor to hand out.
    TextEditData ted(nullptr);
    EXPECT_EQ(ted.cursor(), nullptr);
}
