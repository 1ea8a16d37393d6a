// Plugins that change scores: named commands, new items, the cursor, transactions on the
// current notation, selections, play events and parts.

#include "pluginapitestsupport.h"

#include "global/tests/log_testsupport.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "notation/inotationundostack.h"

#include "engraving/api/v1/cursor.h"
#include "engraving/api/v1/playevent.h"

using ivra::logger::testing::LineRecorder;

namespace tes::engraving::apitests {
namespace {
//! The pitches of the chords on a track, in order.
std::vector<int> pitchesOnTrack(const Score* score, track_idx_t track)
{
    // Walks every ChordRest segment of the score in order through next1() and takes the first
    // note's pitch of each chord on the track. Rests and empty tracks add nothing, so a chord
    // turned into a rest drops out of the list.
    std::vector<int> out;
    for (const Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(track);
        if (e && e->isChord()) {
            out.push_back(static_cast<const Chord*>(e)->notes().front()->pitch());
        }
    }
    return out;
}
}

// Adds three things to the plugin harness: a recording action dispatcher, an editable opening of a
// score, and access to the undo stack of the current notation.
class PluginEditTests : public PluginApiTests
{
protected:
    std::shared_ptr<RecordingDispatcher> registerDispatcher()
    {
        // Registered in ctx under the actions-dispatcher interface so that cmd() in scripts
        // reaches it. The caller keeps the pointer to read the recorded codes.
        auto d = std::make_shared<RecordingDispatcher>();
        ivra::modularity::ioc(ctx)->registerService("engraving_api_tests",
                                                    orva::actions::IActionsDispatcher::modularity_interfaceInfo(), d);
        return d;
    }

    //! Runs a body over a score read from the tests' data and made current with an undo stack.
    QVariantMap runOn(MasterScore* score, const char* body)
    {
        // Uses openEditable, not open, because tests that undo or check transactions need the
        // stack that undoStack() reads.
        openEditable(score);
        return run(body);
    }

    // Reads the stack of the notation made current by openEditable, so call it only after that.
    notation::INotationUndoStackPtr undoStack() const { return current->notation->undoStack(); }
};

// cmd() maps known names to action codes and passes unknown ones on unchanged, one code per call
// in call order. For example, prev-measure becomes notation-move-left-quickly, while bogus arrives
// as bogus.
TEST_F(PluginEditTests, cmd_translates_its_table_and_passes_other_names_through)
{
    auto d = registerDispatcher();
    run(R"(cmd("copy"); cmd("prev-measure"); cmd("paste-half"); cmd("bogus"); cmd("escape"); cmd("next-chord");)");
    EXPECT_EQ(d->codes, (std::vector<std::string> { "action://notation/copy", "notation-move-left-quickly",
                                                    "notation-paste-half", "bogus", "action://notation/cancel",
                                                    "notation-move-right" }));
}

TEST_F(PluginEditTests, cmd_without_a_dispatcher_warns_and_runs_nothing)
{
    // No dispatcher is registered in this test, so cmd() can only log.
    LineRecorder log;
    run(R"(cmd("copy");)");
    EXPECT_TRUE(log.contains("no actions dispatcher"));
}

// Without a current score, newElement() returns null and logs no newElement line. With a score,
// ids 0, 149 and 150 are refused, and the first two are logged.
TEST_F(PluginEditTests, new_element_checks_the_type_and_needs_a_current_score)
{
    {
        LineRecorder log;
        const QVariantMap r = run(R"(r = { none: newElement(28) === null };)");
        EXPECT_TRUE(r["none"].toBool());
        // Passes when no line mentions newElement; an empty log passes as well.
        EXPECT_TRUE(log.lines.empty() || !log.contains("newElement"));
    }
    // From here on a current score exists.
    auto score = makeScore();
    open(score.get());
    LineRecorder log;
    const QVariantMap r = run(R"(
        var n = newElement(28);
        r = { zero: newElement(0) === null, high: newElement(149) === null, root: newElement(150) === null,
              name: n ? n.name : "", type: n ? n.type : "" };)");
    EXPECT_TRUE(r["zero"].toBool());
    EXPECT_TRUE(r["high"].toBool());
    EXPECT_TRUE(r["root"].toBool());
    EXPECT_EQ(r["name"].toString(), QStringLiteral("Note"));
    EXPECT_EQ(r["type"].toString(), QStringLiteral("NOTE"));
    EXPECT_TRUE(log.contains("PluginAPI::newElement: Wrong type ID: 0"));
    EXPECT_TRUE(log.contains("PluginAPI::newElement: Wrong type ID: 149"));
}

// removeElement(null) only warns. Inside one command the cursor moves to the second chord, where
// removing its only note is refused. removeElement then turns the chord into a rest, and one undo
// brings it back.
TEST_F(PluginEditTests, remove_element_of_null_warns_and_deletes_through_undo)
{
    auto score = readDataScore("threestaves.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        removeElement(null);
        var c = curScore.newCursor();
        c.rewind(Cursor.SCORE_START);
        curScore.startCmd("remove");
        c.next();
        var chord = c.element;
        chord.remove(chord.notes[0]);
        removeElement(chord);
        curScore.endCmd();
        r = { type: chord.type };)");
    EXPECT_TRUE(log.contains("PluginAPI::removeElement: element is null"));
    EXPECT_TRUE(log.contains("PluginAPI::Chord::remove: Removal of final note is not allowed."));
    // The chord became a rest; the removed chord lives on in the undo history, and the
    // script's wrapper still reads it.
    EXPECT_EQ(r["type"].toString(), QStringLiteral("CHORD"));
    // Track 0 before the edit; the second value, 62, is the chord that next() reached.
    const std::vector<int> original = { 60, 62, 64, 65, 67, 69, 71, 72, 72, 71, 69, 67, 65, 64, 62, 60 };
    // The same list without 62: that chord is now a rest, which pitchesOnTrack skips.
    EXPECT_EQ(pitchesOnTrack(score.get(), 0), (std::vector<int> { 60, 64, 65, 67, 69, 71, 72, 72, 71, 69, 67, 65, 64, 62, 60 }));
    undoStack()->undo(nullptr);
    EXPECT_EQ(pitchesOnTrack(score.get(), 0), original);
}

// Uses a fresh cursor that is never rewound, on a two-staff score. Staff and track writes are
// clamped: staff 100 and track 99 give track 7, staff -1 gives 0. Moves return false, positions
// read zero or null, and each add only warns.
TEST_F(PluginEditTests, cursor_tracks_are_clamped_to_the_staves)
{
    auto score = readDataScore("twostaves.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        function fresh() { return curScore.newCursor(); }
        var c = fresh(); c.voice = 5; r.voice5 = c.track;
        c = fresh(); c.staffIdx = 100; r.staff100 = c.track;
        c = fresh(); c.staffIdx = -1; r.staffMinus = c.track;
        c = fresh(); c.track = 99; r.track99 = c.track;
        c = fresh();
        r.next = c.next(); r.prev = c.prev(); r.nextMeasure = c.nextMeasure();
        r.tick = c.tick; r.fraction = c.fraction.str;
        r.segment = c.segment === null; r.element = c.element === null; r.measure = c.measure === null;
        c.addNote(128);
        c.addNote(60);
        c.addRest();
        c.addTuplet(fraction(3, 2), fraction(1, 4));)");
    EXPECT_EQ(r["voice5"].toInt(), 5);
    EXPECT_EQ(r["staff100"].toInt(), 7);
    EXPECT_EQ(r["staffMinus"].toInt(), 0);
    EXPECT_EQ(r["track99"].toInt(), 7);
    EXPECT_FALSE(r["next"].toBool());
    EXPECT_FALSE(r["prev"].toBool());
    EXPECT_FALSE(r["nextMeasure"].toBool());
    EXPECT_EQ(r["tick"].toInt(), 0);
    EXPECT_EQ(r["fraction"].toString(), QStringLiteral("0/1"));
    EXPECT_TRUE(r["segment"].toBool());
    EXPECT_TRUE(r["element"].toBool());
    EXPECT_TRUE(r["measure"].toBool());
    // addNote(128) is refused for its pitch even though the cursor has no location either.
    EXPECT_TRUE(log.contains("Cursor::addNote: invalid pitch: 128"));
    EXPECT_TRUE(log.contains("Cursor::addNote: cursor location is undefined, use rewind() to define its location"));
    EXPECT_TRUE(log.contains("Cursor::addRest: cursor location is undefined, use rewind() to define its location"));
    EXPECT_TRUE(log.contains("Cursor::addTuplet: cursor location is undefined, use rewind() to define its location"));
}

TEST_F(PluginEditTests, cursor_enters_notes_of_the_duration_set)
{
    // Each case gives the arguments of setDuration(z, n) and the duration the entered chord must
    // get.
    struct Case {
        int z;
        int n;
        const char* expected;
    };
    // The longest value with up to four dots within the length; none gives a quarter.
    const std::vector<Case> cases = {
        { 3, 8, "3/8" }, { 5, 8, "1/2" }, { 1, 2048, "1/4" }, { 1, 0, "1/4" }, { 0, 0, "1/4" },
        { -1, -8, "1/8" }, { 1, -8, "1/4" }, { 7, 16, "7/16" },
    };
    // 5/8 is no dotted value and the dotted half (3/4) is too long, so a half is entered. 7/16 is
    // a double-dotted quarter (1/4 + 1/8 + 1/16). -1/-8 counts as 1/8, while 1/-8, 1/0, 0/0 and
    // 1/2048 fall back to a quarter. A fresh score per case keeps the note at tick 0.
    for (const Case& c : cases) {
        auto score = readDataScore("onestaff.tvx");
        ASSERT_TRUE(score);
        // Entering the note moves the cursor on, so rewind(0) goes back to read the chord just
        // entered.
        const std::string body = "curScore.startCmd(\"t\"); var c = curScore.newCursor(); c.rewind(0); c.setDuration("
                                 + std::to_string(c.z) + "," + std::to_string(c.n) + "); c.addNote(60);"
                                 + "c.rewind(0); r.dur = c.element.duration.str; r.pitch = c.element.notes[0].pitch;"
                                 + "curScore.endCmd();";
        const QVariantMap r = runOn(score.get(), body.c_str());
        EXPECT_EQ(r["dur"].toString().toStdString(), c.expected) << c.z << "/" << c.n;
        EXPECT_EQ(r["pitch"].toInt(), 60) << c.z << "/" << c.n;
    }
}

// Bad tuplet terms are refused one by one: a zero denominator, a 3/5 ratio that does not fit 1/4,
// and a 2/1 duration that would cross the measure. Only 3/2 in 1/4 is made: three notes of written
// value 1/8, each taking 1/4 / 3 = 1/12.
TEST_F(PluginEditTests, cursor_tuplets_check_their_terms)
{
    auto score = readDataScore("onestaff.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        curScore.startCmd("t");
        var c = curScore.newCursor();
        c.rewind(0);
        c.addTuplet(fraction(3, 0), fraction(1, 4));
        c.addTuplet(fraction(3, 5), fraction(1, 4));
        c.addTuplet(fraction(3, 2), fraction(2, 1));
        c.addTuplet(fraction(3, 2), fraction(1, 4));
        c.addNote(60); c.addNote(62); c.addNote(64);
        c.rewind(0);
        r.first = c.element.duration.str;
        r.tuplet = c.element.tuplet !== null;
        r.global = c.element.globalDuration.str;
        curScore.endCmd();)");
    EXPECT_TRUE(log.contains("Cursor::addTuplet: invalid parameter values: 3/0, 1/4"));
    EXPECT_TRUE(log.contains("Cursor::addTuplet: cannot create tuplet for ratio 3/5 and duration 1/4"));
    EXPECT_TRUE(log.contains("Cursor::addTuplet: cannot add cross-measure tuplet (measure 1, rel.tick 0/1, duration 2/1)"));
    EXPECT_EQ(r["first"].toString(), QStringLiteral("1/8"));
    EXPECT_TRUE(r["tuplet"].toBool());
    EXPECT_EQ(r["global"].toString(), QStringLiteral("1/12"));
    // onestaff.tvx has no chords before the edit (the transaction test empties it by undo), so the
    // track holds just the three tuplet notes.
    EXPECT_EQ(pitchesOnTrack(score.get(), 0), (std::vector<int> { 60, 62, 64 }));
}

// Cursor.add() places items by type: staff text goes on the segment, a fingering on the note of
// the chord at the cursor. Adding the same text again is refused, and a note with no place is
// refused but still reads as a note to the script.
TEST_F(PluginEditTests, cursor_add_places_by_type_and_keeps_refused_items_the_scripts)
{
    auto score = readDataScore("threestaves.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        curScore.startCmd("add");
        var c = curScore.newCursor();
        c.rewind(0);
        var text = newElement(Element.STAFF_TEXT);
        text.text = "dolce";
        c.add(text);
        c.add(text);
        var fing = newElement(Element.FINGERING);
        c.add(fing);
        c.staffIdx = 1; c.rewind(0); c.nextMeasure();
        var note = newElement(Element.NOTE);
        c.add(note);
        r.refusedOwnedByScript = note.type === "NOTE";
        curScore.endCmd();
        r.annotations = curScore.firstMeasure.firstSegment.next === null;)");
    EXPECT_TRUE(log.contains("Cursor::add: Cannot add this element. The element is already part of the score."));
    EXPECT_TRUE(log.contains("Cursor::add: no place for Note at the cursor; the element is not added"));
    EXPECT_TRUE(r["refusedOwnedByScript"].toBool());
    // Exactly one staff text sits on the first segment, so the second add of the same text did not
    // duplicate it.
    const Segment* first = score->firstSegment(SegmentType::ChordRest);
    ASSERT_EQ(first->annotations().size(), 1u);
    EXPECT_EQ(first->annotations()[0]->type(), ElementType::STAFF_TEXT);
    // The fingering went to the first note of the chord on track 0.
    const Chord* chord = static_cast<const Chord*>(first->element(0));
    ASSERT_EQ(chord->notes().front()->el().size(), 1u);
    EXPECT_EQ(chord->notes().front()->el()[0]->type(), ElementType::FINGERING);
    // One undo takes both additions away.
    undoStack()->undo(nullptr);
    EXPECT_TRUE(first->annotations().empty());
    EXPECT_TRUE(chord->notes().front()->el().empty());
}

// A note refuses staff text and a measure refuses a rest, each with a warning, and the refused
// items still read back in the script. Duration writes of 0/4, 1/0 and -1/8 are refused and keep
// 1/4; -1/-8 is positive and sets 1/8.
TEST_F(PluginEditTests, note_and_measure_add_refuse_items_they_cannot_hold)
{
    auto score = readDataScore("threestaves.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        var c = curScore.newCursor();
        c.rewind(0);
        var note = c.element.notes[0];
        var staffText = newElement(Element.STAFF_TEXT);
        note.add(staffText);
        r.textKept = staffText.type === "STAFF_TEXT";
        var rest = newElement(Element.REST);
        curScore.firstMeasure.add(rest);
        r.restKept = rest.type === "REST";
        r.len = c.element.duration.str;
        c.element.duration = fraction(0, 4);
        c.element.duration = fraction(1, 0);
        c.element.duration = fraction(1, -8);
        r.negative = c.element.duration.str;
        c.element.duration = fraction(-1, -8);
        r.eighth = c.element.duration.str;)");
    EXPECT_TRUE(log.contains("Note::add: a note takes no StaffText; the element is not added"));
    EXPECT_TRUE(log.contains("MeasureBase::add: a measure takes no Rest; the element is not added"));
    EXPECT_TRUE(r["textKept"].toBool());
    EXPECT_TRUE(r["restKept"].toBool());
    EXPECT_TRUE(log.contains("DurationElement::changeCRlen: invalid parameter values: 0/4"));
    EXPECT_TRUE(log.contains("DurationElement::changeCRlen: invalid parameter values: 1/0"));
    // A script fraction carries the sign in its numerator: 1/-8 arrives as -1/8.
    EXPECT_TRUE(log.contains("DurationElement::changeCRlen: invalid parameter values: -1/8"));
    // All three refused writes left the quarter in place.
    EXPECT_EQ(r["negative"].toString(), QStringLiteral("1/4"));
    EXPECT_EQ(r["eighth"].toString(), QStringLiteral("1/8"));
}

// Cursor d stands on the second chord's segment at 1/4. Lengthening the first chord to 1/1 covers
// that tick, so d.segment turns null and d.next() has nowhere to go.
TEST_F(PluginEditTests, a_cursor_whose_segment_was_deleted_stands_nowhere)
{
    auto score = readDataScore("onestaff.tvx");
    ASSERT_TRUE(score);
    const QVariantMap r = runOn(score.get(), R"(
        var c = curScore.newCursor();
        curScore.startCmd("t");
        c.rewind(0);
        c.setDuration(1, 4);
        c.addNote(60); c.addNote(62);
        var d = curScore.newCursor();
        d.rewind(0); d.next();
        r.before = d.segment !== null;
        c.rewind(0);
        c.element.duration = fraction(1, 1);
        r.after = d.segment === null;
        r.next = d.next();
        curScore.endCmd();)");
    EXPECT_TRUE(r["before"].toBool());
    EXPECT_TRUE(r["after"].toBool());
    EXPECT_FALSE(r["next"].toBool());
}

// A nested startCmd joins the outer command, so a single endCmd closes both and one undo step
// carries the outer name. endCmd(true) rolls the changes back. A command started without a name is
// recorded as "Plugin edit".
TEST_F(PluginEditTests, transactions_make_one_named_undo_step_and_roll_back)
{
    auto score = readDataScore("onestaff.tvx");
    ASSERT_TRUE(score);
    openEditable(score.get());
    run(R"(
        curScore.startCmd("Add notes");
        curScore.startCmd("nested");
        var c = curScore.newCursor();
        c.rewind(0);
        c.addNote(60); c.addNote(62);
        curScore.endCmd();)");
    // The one endCmd left no lock behind, even after two startCmd calls.
    EXPECT_FALSE(undoStack()->isLocked());
    EXPECT_EQ(undoStack()->topMostUndoActionName().str, orva::String(u"Add notes"));
    EXPECT_EQ(pitchesOnTrack(score.get(), 0), (std::vector<int> { 60, 62 }));
    undoStack()->undo(nullptr);
    EXPECT_TRUE(pitchesOnTrack(score.get(), 0).empty());

    // endCmd(true) drops the note entered since startCmd, so the track stays empty and the stack
    // ends unlocked.
    run(R"(curScore.startCmd(); var c = curScore.newCursor(); c.rewind(0); c.addNote(67); curScore.endCmd(true);)");
    EXPECT_TRUE(pitchesOnTrack(score.get(), 0).empty());
    EXPECT_FALSE(undoStack()->isLocked());

    run(R"(curScore.startCmd(); var c = curScore.newCursor(); c.rewind(0); c.addNote(67); curScore.endCmd();)");
    EXPECT_EQ(undoStack()->topMostUndoActionName().str, orva::String(u"Plugin edit"));
}

// Runs once ending in quit() and once just running to its end. Either way the open transaction is
// rolled back with a warning, and the stack ends unlocked.
TEST_F(PluginEditTests, a_plugin_that_quits_or_goes_inside_a_transaction_leaves_the_stack_unlocked)
{
    auto score = readDataScore("onestaff.tvx");
    ASSERT_TRUE(score);
    openEditable(score.get());
    for (const char* end : { "quit();", "" }) {
        LineRecorder log;
        {
            // The host lives only inside this block, so the checks run after it is gone.
            PluginHost host(ctx, 2);
            apiv1::PluginAPI* root = host.load(plugin(
                (std::string("curScore.startCmd(\"left open\"); var c = curScore.newCursor(); c.rewind(0); c.addNote(65);")
                 + end).c_str()));
            ASSERT_TRUE(root) << host.errors.toStdString();
            root->runPlugin();
        }
        EXPECT_FALSE(undoStack()->isLocked()) << end;
        EXPECT_TRUE(pitchesOnTrack(score.get(), 0).empty()) << end;
        EXPECT_TRUE(log.contains("edit transaction open; its changes are rolled back")) << end;
    }
}

// Score b is loaded but never opened and is handed to the script as item. startCmd on it warns
// that transactions belong to the current score, and the current score's stack ends unlocked.
TEST_F(PluginEditTests, transactions_warn_about_a_score_that_is_not_current)
{
    auto a = readDataScore("onestaff.tvx");
    auto b = readDataScore("twostaves.tvx");
    ASSERT_TRUE(a && b);
    openEditable(a.get());
    PluginHost host(ctx, 2);
    apiv1::PluginAPI* root = host.load(plugin("item.startCmd(\"x\"); item.endCmd();"));
    ASSERT_TRUE(root);
    // Set before runPlugin so the script finds item when it runs.
    root->setProperty("item", QVariant::fromValue<QObject*>(
                          apiv1::wrap<apiv1::Score, Score>(b.get(), apiv1::Ownership::SCORE_OWNED)));
    LineRecorder log;
    root->runPlugin();
    EXPECT_TRUE(log.contains("the transaction is opened on the current score, not on this one"));
    EXPECT_FALSE(undoStack()->isLocked());
}

// On three staves: an end staff past the last is clamped to 3, and an empty staff range is refused
// while the old end stays. A start staff past the end becomes 2, a zero-width staff range widens
// to one staff, and a backwards tick range is refused. With end tick -1 the end segment reads
// null.
TEST_F(PluginEditTests, select_range_clamps_staves_and_needs_a_start)
{
    auto score = readDataScore("threestaves.tvx");
    ASSERT_TRUE(score);
    const QVariantMap r = runOn(score.get(), R"(
        var s = curScore.selection;
        r.all = s.selectRange(0, -1, 0, 100);
        r.allEnd = s.endStaff; r.allEndSeg = s.endSegment === null; r.range = s.isRange;
        r.start = s.startSegment.tick;
        r.empty = s.selectRange(0, -1, 2, 2);
        r.keptEnd = s.endStaff;
        r.high = s.selectRange(0, -1, 5, 9);
        r.highStart = s.startStaff; r.highEnd = s.endStaff;
        r.zero = s.selectRange(0, 1920, 0, 0);
        r.zeroEnd = s.endStaff;
        r.backwards = s.selectRange(1920, 960, 0, 1);
        curScore.startCmd("sel");
        r.inCmd = s.selectRange(0, 1920, 0, 1);
        r.inCmdSegs = s.startSegment === null && s.endSegment === null && s.isRange;
        curScore.endCmd();
        r.cleared = s.clear();
        r.deselectNull = s.deselect(null);)");
    EXPECT_TRUE(r["all"].toBool());
    EXPECT_EQ(r["allEnd"].toInt(), 3);
    EXPECT_TRUE(r["allEndSeg"].toBool());
    EXPECT_TRUE(r["range"].toBool());
    EXPECT_EQ(r["start"].toInt(), 0);
    EXPECT_FALSE(r["empty"].toBool());
    EXPECT_EQ(r["keptEnd"].toInt(), 3);
    EXPECT_TRUE(r["high"].toBool());
    EXPECT_EQ(r["highStart"].toInt(), 2);
    EXPECT_EQ(r["highEnd"].toInt(), 3);
    EXPECT_TRUE(r["zero"].toBool());
    EXPECT_EQ(r["zeroEnd"].toInt(), 1);
    EXPECT_FALSE(r["backwards"].toBool());
    // Inside a command the range is set and isRange is true, yet both segments read null.
    EXPECT_TRUE(r["inCmd"].toBool());
    EXPECT_TRUE(r["inCmdSegs"].toBool());
    EXPECT_TRUE(r["cleared"].toBool());
    // deselect(null) is refused, while clear() just before it succeeds.
    EXPECT_FALSE(r["deselectNull"].toBool());
}

// select() refuses a measure by its type and a new note that is not in the score. Asked to add, it
// keeps the first note and adds a second one.
TEST_F(PluginEditTests, select_refuses_items_outside_the_score_and_locked_selections)
{
    auto score = readDataScore("threestaves.tvx");
    ASSERT_TRUE(score);
    openEditable(score.get());
    LineRecorder log;
    const QVariantMap r = run(R"(
        var s = curScore.selection;
        r.measure = s.select(curScore.firstMeasure);
        r.newNote = s.select(newElement(Element.NOTE));
        var c = curScore.newCursor(); c.rewind(0);
        r.note = s.select(c.element.notes[0]);
        c.next();
        r.add = s.select(c.element.notes[0], true);
        r.count = s.elements.length;)");
    EXPECT_FALSE(r["measure"].toBool());
    EXPECT_TRUE(log.contains("Cannot select element of type Measure"));
    EXPECT_FALSE(r["newNote"].toBool());
    EXPECT_TRUE(log.contains("Selection::select: element does not belong to score"));
    EXPECT_TRUE(r["note"].toBool());
    EXPECT_TRUE(r["add"].toBool());
    EXPECT_EQ(r["count"].toInt(), 2);

    // Locked from C++ with the reason that the warning must quote, and unlocked again after the
    // check.
    score->selection().lock(orva::String(u"playing"));
    LineRecorder locked;
    EXPECT_FALSE(run("r.clear = curScore.selection.clear();")["clear"].toBool());
    EXPECT_TRUE(locked.contains("Cannot change selection: playing"));
    score->selection().unlock();
}

// A fresh event reads 0, 0, 1000, 1000. Pitch 128, ontime 2001 and len 0 are refused; len 900 from
// ontime 100 gives offtime 1000. On a note of pitch 60 the relative pitch must keep the sum in
// range: 67 gives 127 and is taken, while 68 (128) and -61 (-1) are refused.
TEST_F(PluginEditTests, play_events_check_their_ranges)
{
    auto score = readDataScore("threestaves.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        var e = Qt.createQmlObject("import Tessiva 3.0\nPlayEvent {}", this);
        r.fresh = [e.pitch, e.ontime, e.len, e.offtime];
        e.pitch = 128; r.p128 = e.pitch;
        e.pitch = -127; r.pm127 = e.pitch;
        e.ontime = 2001; r.o2001 = e.ontime;
        e.ontime = 100; e.len = 0; r.l0 = e.len;
        e.len = 900; r.off = e.offtime;
        e.len = 2000; r.l2000 = e.len;
        var c = curScore.newCursor(); c.rewind(0);
        var note = c.element.notes[0];
        curScore.startCmd("events");
        note.playEvents.push(e);
        r.count = note.playEvents.length;
        var ev = note.playEvents[note.playEvents.length - 1];
        ev.pitch = 67; r.p67 = ev.pitch;
        ev.pitch = 68; r.p68 = ev.pitch;
        ev.pitch = -61; r.pm61 = ev.pitch;
        r.type = c.element.playEventType;
        e.pitch = 1; r.copied = ev.pitch;
        note.playEvents = [];
        r.cleared = note.playEvents.length;
        r.stale = ev.pitch;
        ev.pitch = 3;
        curScore.endCmd();
        r.pitch = note.pitch;)");
    EXPECT_EQ(r["fresh"].toList(), (QVariantList { 0, 0, 1000, 1000 }));
    EXPECT_EQ(r["p128"].toInt(), 0);
    // While the event belongs to no note, -127 is taken, though 128 is not.
    EXPECT_EQ(r["pm127"].toInt(), -127);
    EXPECT_EQ(r["o2001"].toInt(), 0);
    EXPECT_EQ(r["l0"].toInt(), 1000);
    EXPECT_EQ(r["off"].toInt(), 1000);
    EXPECT_EQ(r["l2000"].toInt(), 2000);
    EXPECT_TRUE(log.contains("PluginAPI::PlayEvent::setPitch: Invalid relative pitch value when added to parent note pitch."));
    EXPECT_TRUE(log.contains("PluginAPI::PlayEvent::setOntime: Invalid value."));
    EXPECT_TRUE(log.contains("PluginAPI::PlayEvent::setLen: Invalid value."));
    EXPECT_GE(r["count"].toInt(), 1);
    EXPECT_EQ(r["p67"].toInt(), 67);
    EXPECT_EQ(r["p68"].toInt(), 67);
    EXPECT_EQ(r["pm61"].toInt(), 67);
    EXPECT_EQ(r["type"].toInt(), 1);
    // Changing e after the push leaves the list's event at 67, so the list holds an event of its
    // own, not e.
    EXPECT_EQ(r["copied"].toInt(), 67);
    EXPECT_EQ(r["cleared"].toInt(), 0);
    // A view of an event the list no longer has reads nothing and writes nothing.
    EXPECT_EQ(r["stale"].toInt(), 0);
    // The note's own pitch stays 60 through all the event edits.
    EXPECT_EQ(r["pitch"].toInt(), 60);
    // One undo reverts the command, and the chord's play event type is back to Auto.
    undoStack()->undo(nullptr);
    const Chord* chord = static_cast<const Chord*>(score->firstSegment(SegmentType::ChordRest)->element(0));
    EXPECT_EQ(chord->playEventType(), PlayEventType::Auto);
}

// appendPart with an unknown template id still adds a default part, while insertPart with the same
// id adds nothing. Sharp/flat 7, a null part to remove and a null destination only warn. One undo
// removes the added part.
TEST_F(PluginEditTests, parts_come_from_templates_or_the_default_one)
{
    auto score = readDataScore("onestaff.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        curScore.startCmd("parts");
        r.before = curScore.parts.length;
        curScore.appendPart("no-such-id");
        r.afterAppend = curScore.parts.length;
        curScore.insertPart("no-such-id", 0);
        r.afterInsert = curScore.parts.length;
        curScore.setPartSharpFlat(curScore.parts[0], 7);
        curScore.removeParts([null]);
        curScore.moveParts([curScore.parts[0]], null, 0);
        curScore.endCmd();)");
    EXPECT_TRUE(log.contains("appendPart: <no-such-id> not found"));
    EXPECT_TRUE(log.contains("insertPart: <no-such-id> not found"));
    EXPECT_TRUE(log.contains("setPartSharpFlat: invalid value: 7"));
    EXPECT_TRUE(log.contains("removeParts: null part in list"));
    EXPECT_TRUE(log.contains("moveParts: destinationPart is null"));
    EXPECT_EQ(r["before"].toInt(), 1);
    EXPECT_EQ(r["afterAppend"].toInt(), 2);
    EXPECT_EQ(r["afterInsert"].toInt(), 2);
    ASSERT_EQ(score->parts().size(), 2u);
    const Part* added = score->parts().back();
    // The default part has one staff, and its channel 0 has volume 90, pan 0 and the name
    // "normal".
    EXPECT_EQ(added->nstaves(), 1u);
    const InstrChannel* ch = added->instrument()->channel(0);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->volume(), 90);
    EXPECT_EQ(ch->name(), orva::String(u"normal"));
    EXPECT_EQ(ch->pan(), 0);
    undoStack()->undo(nullptr);
    EXPECT_EQ(score->parts().size(), 1u);
}

// Out-of-range indexes (-1, staff 10) answer null, false or zero. A tpc of 41 is refused and
// leaves the note's tpc as first read, and setHideStaffIfEmpty with 5 warns.
TEST_F(PluginEditTests, chords_notes_and_measures_answer_scripts)
{
    auto score = readDataScore("threestaves.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        var c = curScore.newCursor();
        c.rewind(0);
        var chord = c.element;
        var note = chord.notes[0];
        r.pitch = note.pitch; r.tpc = note.tpc; r.tpc1 = note.tpc1;
        note.tpc = 41; r.tpcAfter = note.tpc;
        r.first = note.firstTiedNote.is(note);
        r.up = chord.upNote.is(note);
        r.measureNo = chord.measure.no;
        r.full = chord.isFullMeasureRest;
        var m = curScore.firstMeasure;
        r.segs = m.segments.length;
        r.firstSegType = m.firstSegment.segmentType;
        r.nextNo = m.nextMeasure.no;
        r.tick = m.nextMeasure.tick.ticks;
        r.elementAtNeg = m.firstSegment.elementAt(-1) === null;
        r.corruptFar = m.corrupted(10);
        r.numberFar = m.measureNumber(10) === null;
        r.visibleFar = m.visible(10);
        var sys = curScore.systems[0];
        r.box = sys.bbox(-1).width;
        r.pageNo = curScore.pages[0].pageNumber;
        sys.setHideStaffIfEmpty(0, 5);)");
    EXPECT_EQ(r["pitch"].toInt(), 60);
    EXPECT_EQ(r["tpc"].toInt(), 14);
    EXPECT_EQ(r["tpc1"].toInt(), 14);
    EXPECT_EQ(r["tpcAfter"].toInt(), 14);
    EXPECT_TRUE(log.contains("PluginAPI::Note::setTpc: invalid tpc: 41"));
    EXPECT_TRUE(r["first"].toBool());
    EXPECT_TRUE(r["up"].toBool());
    EXPECT_EQ(r["measureNo"].toInt(), 0);
    EXPECT_FALSE(r["full"].toBool());
    EXPECT_GT(r["segs"].toInt(), 4);
    EXPECT_EQ(r["nextNo"].toInt(), 1);
    // In this score the second measure starts at tick 1920, the same value selectRange uses above.
    EXPECT_EQ(r["tick"].toInt(), 1920);
    EXPECT_TRUE(r["elementAtNeg"].toBool());
    EXPECT_FALSE(r["corruptFar"].toBool());
    EXPECT_TRUE(r["numberFar"].toBool());
    EXPECT_FALSE(r["visibleFar"].toBool());
    EXPECT_DOUBLE_EQ(r["box"].toDouble(), 0.0);
    EXPECT_EQ(r["pageNo"].toInt(), 0);
    EXPECT_TRUE(log.contains("System::setHideStaffIfEmpty: invalid value: 5"));
}

// A misspelled key, STYLES and NOSTYLE all read undefined, and invalid keys in reads or writes are
// logged. spatium set to 2.0 reads back different from the first value.
TEST_F(PluginEditTests, style_values_read_and_change_by_key)
{
    auto score = readDataScore("onestaff.tvx");
    ASSERT_TRUE(score);
    LineRecorder log;
    const QVariantMap r = runOn(score.get(), R"(
        var st = curScore.style;
        r.sp = st.value("spatium");
        r.bad = st.value("spatiumm") === undefined;
        r.styles = st.value("STYLES") === undefined;
        r.none = st.value("NOSTYLE") === undefined;
        curScore.startCmd("style");
        st.setValue("spatium", 2.0);
        r.set = st.value("spatium");
        st.resetValue("spatium");
        r.reset = st.value("spatium");
        st.setValue("STYLES", 1);
        curScore.endCmd();)");
    EXPECT_TRUE(r["bad"].toBool());
    EXPECT_TRUE(r["styles"].toBool());
    EXPECT_TRUE(r["none"].toBool());
    EXPECT_TRUE(log.contains("Invalid style key: spatiumm"));
    EXPECT_TRUE(log.contains("Invalid style key: STYLES"));
    // Compares the value set inside the command with the one read before it; the reset value is
    // read but not compared.
    EXPECT_NE(r["sp"].toDouble(), r["set"].toDouble());
}
}
