// Note entry on the score: writing notes and rests into a track (clearing the time, splitting
// across bar lines, tying), changing lengths, adding pitches from the input state and clicks on
// staff positions; each through undo.

#include <gtest/gtest.h>

#include "engraving/dom/dynamic.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/input.h"
#include "engraving/dom/select.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/system.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/tests/scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
//! One chord or rest of a track: measure-relative tick, length, and the pitches (empty: a rest).
struct Item {
    Fraction rtick;
    Fraction len;
    std::vector<int> pitches;
    bool tiedForward = false;

    bool operator==(const Item& o) const
    {
        return rtick == o.rtick && len == o.len && pitches == o.pitches && tiedForward == o.tiedForward;
    }
};

std::ostream& operator<<(std::ostream& os, const Item& i)
{
    os << "{" << i.rtick.numerator() << "/" << i.rtick.denominator() << " " << i.len.numerator() << "/"
       << i.len.denominator() << " [";
    for (int p : i.pitches) {
        os << p << " ";
    }
    return os << "]" << (i.tiedForward ? " tie" : "") << "}";
}

class NoteEntryTests : public ScoreOpsFixture
{
protected:
    //! One staff, the measures filled with quarter rests in voice 0.
    void buildRests(int measureCount)
    {
        build({ 1 }, 0);
        for (int i = 0; i < measureCount; ++i) {
            Measure* m = appendMeasure(false);
            for (int beat = 0; beat < 4; ++beat) {
                Rest* r = addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4)), 0, Fraction(1, 4));
                r->setDurationType(TDuration(DurationType::V_QUARTER));
            }
        }
        score->setUpTempoMap();
    }

    static std::vector<Item> contents(const Measure* m, track_idx_t track = 0)
    {
        std::vector<Item> out;
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            ChordRest* cr = s->cr(track);
            if (!cr) {
                continue;
            }
            Item item { s->rtick(), cr->ticks(), {}, false };
            if (cr->isChord()) {
                for (Note* n : static_cast<Chord*>(cr)->notes()) {
                    item.pitches.push_back(n->pitch());
                    item.tiedForward = item.tiedForward || n->tieFor();
                }
            }
            out.push_back(item);
        }
        return out;
    }

    static std::vector<Item> quarterRests()
    {
        return { { Fraction(0, 4), Fraction(1, 4), {} }, { Fraction(1, 4), Fraction(1, 4), {} },
            { Fraction(2, 4), Fraction(1, 4), {} }, { Fraction(3, 4), Fraction(1, 4), {} } };
    }

    void undo() { score->undoRedo(true, nullptr); }
};
}

// A quarter over the first rest replaces just that rest.
TEST_F(NoteEntryTests, a_note_replaces_the_rest_it_is_entered_on)
{
    buildRests(1);
    score->startCmd();
    Segment* s = score->setNoteRest(crSegment(0, 0), 0, NoteVal(60), Fraction(1, 4));
    score->endCmd();

    ASSERT_EQ(s, crSegment(0, 0));
    std::vector<Item> expected = quarterRests();
    expected[0].pitches = { 60 };
    EXPECT_EQ(contents(measure(0)), expected);
    Chord* c = static_cast<Chord*>(cr(0, 0, 0));
    EXPECT_EQ(c->durationType(), TDuration(DurationType::V_QUARTER));
    EXPECT_EQ(c->notes().front()->tpc1(), 14) << "a missing spelling comes from the pitch: C";
    EXPECT_TRUE(score->playNote());
}

// Lengths that do not fit: across the bar line a note goes on as a tied chord and a rest as a
// second rest; a value that is no single duration becomes tied chords longest first.
TEST_F(NoteEntryTests, lengths_are_split_at_bar_lines_and_into_notatable_values)
{
    struct Case {
        const char* name;
        int beat;
        int pitch;
        Fraction len;
        std::vector<Item> first;
        std::vector<Item> second;
    };
    const std::vector<Item> rests = quarterRests();
    const Case cases[] = {
        { "half note on beat 4", 3, 62, Fraction(1, 2),
          { rests[0], rests[1], rests[2], { Fraction(3, 4), Fraction(1, 4), { 62 }, true } },
          { { Fraction(0, 4), Fraction(1, 4), { 62 } }, rests[1], rests[2], rests[3] } },
        { "half rest on beat 4", 3, -1, Fraction(1, 2), rests, rests },
        { "five eighths", 0, 64, Fraction(5, 8),
          { { Fraction(0, 1), Fraction(1, 2), { 64 }, true }, { Fraction(1, 2), Fraction(1, 8), { 64 } },
              { Fraction(5, 8), Fraction(1, 8), {} }, rests[3] },
          rests },
    };
    for (const Case& c : cases) {
        buildRests(2);
        score->startCmd();
        NoteVal nval(c.pitch);
        EXPECT_NE(score->setNoteRest(crSegment(0, c.beat), 0, nval, c.len), nullptr) << c.name;
        score->endCmd();
        EXPECT_EQ(contents(measure(0)), c.first) << c.name;
        EXPECT_EQ(contents(measure(1)), c.second) << c.name;
        if (c.pitch >= 0 && c.beat == 3) {
            Note* n = static_cast<Chord*>(cr(0, 3, 0))->notes().front();
            ASSERT_TRUE(n->tieFor());
            EXPECT_EQ(n->tieFor()->endNote(), static_cast<Chord*>(cr(1, 0, 0))->notes().front()) << c.name;
        }
    }
}

// Outside any command, entry frees what it replaces (the rests it clears, their emptied segments,
// the rest it cuts short) only when it is done reading them: the music comes out as inside a
// command, and nothing is recorded.
TEST_F(NoteEntryTests, entry_outside_a_command_gives_the_music_of_a_recorded_entry)
{
    struct Case {
        int pitch;
        Fraction len;
    };
    // A half clears whole rests; three and five eighths cut one short; a rest over rests too.
    const Case cases[] = { { 60, Fraction(1, 2) }, { 62, Fraction(3, 8) }, { 64, Fraction(5, 8) },
        { 65, Fraction(1, 16) }, { -1, Fraction(3, 8) } };
    for (const Case& c : cases) {
        buildRests(2);
        score->startCmd();
        score->setNoteRest(crSegment(0, 0), 0, NoteVal(c.pitch), c.len);
        score->endCmd();
        const std::vector<Item> recorded0 = contents(measure(0));
        const std::vector<Item> recorded1 = contents(measure(1));

        buildRests(2);
        ASSERT_FALSE(score->undoStack()->isOpen());
        EXPECT_NE(score->setNoteRest(crSegment(0, 0), 0, NoteVal(c.pitch), c.len), nullptr) << c.pitch;
        EXPECT_EQ(contents(measure(0)), recorded0) << c.pitch;
        EXPECT_EQ(contents(measure(1)), recorded1) << c.pitch;
        EXPECT_FALSE(score->undoStack()->isOpen()) << c.pitch;
        EXPECT_FALSE(score->undoStack()->canUndo()) << c.pitch;
    }
}

// A gap cleared on its own, outside a command, likewise.
TEST_F(NoteEntryTests, a_gap_outside_a_command_cuts_the_last_rest_it_reaches)
{
    buildRests(1);
    EXPECT_EQ(score->makeGap(crSegment(0, 0), 0, Fraction(3, 8), nullptr), Fraction(3, 8));
    const std::vector<Item> rest = contents(measure(0));
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.front(), (Item { Fraction(3, 8), Fraction(1, 8), {} }));
    EXPECT_FALSE(score->undoStack()->canUndo());
}

// Shortening fills the freed time with rests and drops the forward tie; lengthening clears the
// following time and continues a chord across the bar line as a tied chord.
TEST_F(NoteEntryTests, changing_a_length_refills_or_clears_the_time_after_it)
{
    buildRests(2);
    score->startCmd();
    score->setNoteRest(crSegment(0, 0), 0, NoteVal(60), Fraction(1, 2));
    score->setNoteRest(crSegment(0, 2), 0, NoteVal(67), Fraction(1, 2));
    score->endCmd();

    score->startCmd();
    score->changeCRlen(cr(0, 0, 0), TDuration(DurationType::V_QUARTER));
    score->endCmd();
    const std::vector<Item> shortened = { { Fraction(0, 4), Fraction(1, 4), { 60 } }, { Fraction(1, 4), Fraction(1, 4), {} },
        { Fraction(2, 4), Fraction(1, 2), { 67 } } };
    EXPECT_EQ(contents(measure(0)), shortened);

    score->startCmd();
    score->changeCRlen(cr(0, 2, 0), Fraction(3, 4), true);
    score->endCmd();
    const std::vector<Item> lengthened = { shortened[0], shortened[1], { Fraction(2, 4), Fraction(1, 2), { 67 }, true } };
    EXPECT_EQ(contents(measure(0)), lengthened);
    const std::vector<Item> next = contents(measure(1));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), (Item { Fraction(0, 1), Fraction(1, 4), { 67 } }));
}

// Typed pitches go in at the input position, which moves on; with the add flag a pitch joins
// the chord just entered.
TEST_F(NoteEntryTests, typed_pitches_enter_at_the_input_position_and_move_it_on)
{
    buildRests(1);
    InputState& is = score->inputState();
    is.setTrack(0);
    is.setSegment(crSegment(0, 0));
    is.setDuration(TDuration(DurationType::V_QUARTER));
    is.setNoteEntryMode(true);

    score->startCmd();
    NoteVal c4(60);
    Note* first = score->addPitch(c4, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->chord()->segment(), crSegment(0, 0));
    EXPECT_EQ(is.segment(), crSegment(0, 1));

    is.setSegment(crSegment(0, 0));
    NoteVal e4(64);
    Note* added = score->addPitch(e4, true);
    score->endCmd();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->chord(), first->chord());
    EXPECT_EQ(contents(measure(0))[0].pitches, (std::vector<int> { 60, 64 }));
}

// A click on the pitch a chord of the input value already has removes that note when the chord
// has others, and leaves a single-note chord alone; both count as done.
TEST_F(NoteEntryTests, clicking_an_existing_pitch_again_removes_it_only_from_a_chord_of_several_notes)
{
    buildRests(1);
    InputState& is = score->inputState();
    is.setTrack(0);
    is.setDuration(TDuration(DurationType::V_QUARTER));
    is.setNoteEntryMode(true);
    // Each click finds its segment anew, as the canvas search does: entering a chord over the
    // rest replaces the rest's segment, so a position taken before it no longer holds anything.
    const auto lineA = [this]() { return Position { crSegment(0, 0), 0, 6, -1 }; };
    const auto lineB = [this]() { return Position { crSegment(0, 0), 0, 4, -1 }; };

    score->startCmd();
    EXPECT_TRUE(score->putNote(lineA(), false).success());
    score->endCmd();
    std::vector<Item> items = contents(measure(0));
    ASSERT_EQ(items[0].pitches.size(), 1u);
    bool error = false;
    const int pitchA = score->noteValForPosition(lineA(), AccidentalType::NONE, error).pitch;
    EXPECT_FALSE(error);
    EXPECT_EQ(items[0].pitches.front(), pitchA);

    score->startCmd();
    EXPECT_TRUE(score->putNote(lineA(), false).success());
    score->endCmd();
    EXPECT_EQ(contents(measure(0))[0].pitches, (std::vector<int> { pitchA }));

    score->startCmd();
    EXPECT_TRUE(score->putNote(lineB(), false).success());
    score->endCmd();
    EXPECT_EQ(contents(measure(0))[0].pitches.size(), 2u);

    score->startCmd();
    EXPECT_TRUE(score->putNote(lineA(), false).success());
    score->endCmd();
    const std::vector<int> left = contents(measure(0))[0].pitches;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left.front(), pitchA);
}

// Rests entered in voice 2 of an empty measure only fill the time they need; in voice 1 entry
// stops with the score's last measure.
TEST_F(NoteEntryTests, a_secondary_voice_is_expanded_with_gap_rests)
{
    buildRests(1);
    score->startCmd();
    score->setNoteRest(crSegment(0, 1), 1, NoteVal(72), Fraction(1, 4));
    score->endCmd();
    const std::vector<Item> voice2 = contents(measure(0), 1);
    ASSERT_FALSE(voice2.empty());
    Fraction total(0, 1);
    bool found = false;
    for (const Item& i : voice2) {
        total += i.len;
        found = found || (i.rtick == Fraction(1, 4) && i.pitches == std::vector<int> { 72 });
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(total, Fraction(1, 1));
    EXPECT_EQ(contents(measure(0)), quarterRests()) << "voice 1 is untouched";
}

// A frame inserted for all parts gets a copy in the part score at the same place; a type that is
// no frame gives nothing.
TEST_F(NoteEntryTests, a_frame_for_all_parts_gets_a_copy_in_each_part_score)
{
    buildRests(2);
    std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ score->parts()[0] }, score.get());
    ASSERT_FALSE(exs.empty());
    score->startCmd();
    score->initAndAddExcerpt(exs.front(), false);
    score->endCmd();
    Score* part = exs.front()->excerptScore();
    ASSERT_NE(part, nullptr);

    // A part score's own title frame is left out.
    auto vboxes = [](const Score* s) {
        std::vector<MeasureBase*> out;
        for (MeasureBase* mb = s->first(); mb; mb = mb->next()) {
            if (mb->isVBox() && (s->isMaster() || mb != s->first())) {
                out.push_back(mb);
            }
        }
        return out;
    };

    Score::InsertMeasureOptions options;
    options.boxToAllParts = true;
    score->startCmd();
    MeasureBase* box = score->insertBox(ElementType::VBOX, measure(1), options);
    score->endCmd();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->next(), measure(1));
    const std::vector<MeasureBase*> inPart = vboxes(part);
    ASSERT_EQ(inPart.size(), 1u);
    EXPECT_EQ(inPart.front()->tick(), Fraction(1, 1));

    score->startCmd();
    EXPECT_EQ(score->insertBox(ElementType::MEASURE, nullptr, options), nullptr);
    score->endCmd();
}

// A hairpin dropped on a dynamic runs to the end of the chord sounding there.
TEST_F(NoteEntryTests, a_hairpin_on_a_dynamic_spans_the_chord_it_stands_on)
{
    buildRests(1);
    score->startCmd();
    score->setNoteRest(crSegment(0, 0), 0, NoteVal(60), Fraction(1, 2));
    score->endCmd();
    Dynamic* dyn = Factory::createDynamic(crSegment(0, 0));
    dyn->setTrack(0);
    dyn->setParent(crSegment(0, 0));
    crSegment(0, 0)->add(dyn);

    Hairpin* hp = Factory::createHairpin(crSegment(0, 0));
    score->startCmd();
    score->addHairpinToDynamic(hp, dyn);
    score->endCmd();
    EXPECT_EQ(hp->tick(), Fraction(0, 1));
    EXPECT_EQ(hp->tick2(), Fraction(1, 2));
    EXPECT_EQ(hp->track(), 0u);
    EXPECT_EQ(score->spannerMap().findOverlapping(0, 1).size(), 1u);
}

// The first movement decides a note drag: below 15 degrees it moves space, else pitch.
TEST(NoteDragTests, the_first_movement_decides_between_space_and_pitch)
{
    struct Case {
        double dx;
        double dy;
        NoteEditData::EditMode mode;
    };
    const Case cases[] = {
        { 10, 2, NoteEditData::EditMode_Horizontal },   // about 11 degrees
        { 10, 3, NoteEditData::EditMode_Vertical },     // about 17 degrees
        { -10, -2, NoteEditData::EditMode_Horizontal },
        { 0, 5, NoteEditData::EditMode_Vertical },
        { std::nan(""), 4, NoteEditData::EditMode_Vertical },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoteEditData::editModeByDragDirection(c.dx, c.dy), c.mode) << c.dx << "," << c.dy;
    }
}

// Dragging a tied note up by one space moves every note of the tie chain by two steps; the
// drag is one undoable step once the command ends.
TEST_F(NoteEntryTests, a_vertical_drag_repitches_the_whole_tie_chain)
{
    buildRests(2);
    score->startCmd();
    score->setNoteRest(crSegment(0, 3), 0, NoteVal(60), Fraction(1, 2));
    score->endCmd();
    Note* first = static_cast<Chord*>(cr(0, 3, 0))->notes().front();
    Note* second = static_cast<Chord*>(cr(1, 0, 0))->notes().front();
    ASSERT_EQ(first->tieFor() ? first->tieFor()->endNote() : nullptr, second);
    first->setLine(10);   // C4 on a treble staff

    EditData ed;
    score->startCmd();
    first->startDrag(ed);
    ed.stepDelta = orva::PointF(0, -first->spatium());
    ed.totalDelta = ed.stepDelta;
    first->drag(ed);
    first->endDrag(ed);
    score->endCmd();
    EXPECT_EQ(first->pitch(), 64);
    EXPECT_EQ(second->pitch(), 64);
    EXPECT_EQ(first->tpc1(), 18) << "E";

    undo();
    EXPECT_EQ(first->pitch(), 60);
    EXPECT_EQ(second->pitch(), 60);

    EditData noStart;
    EXPECT_TRUE(first->drag(noStart).isNull()) << "a drag without its start changes nothing";
    EXPECT_EQ(first->pitch(), 60);
}

// Re-pitching replaces every note of the chord by the one value and carries the pitch along the
// tie chain, which stays tied to the new note.
TEST_F(NoteEntryTests, repitching_a_tied_chord_replaces_its_notes_and_follows_the_chain)
{
    buildRests(2);
    score->startCmd();
    score->setNoteRest(crSegment(0, 3), 0, NoteVal(60), Fraction(1, 2));
    score->addNote(static_cast<Chord*>(cr(0, 3, 0)), NoteVal(64));
    score->endCmd();
    Chord* chord = static_cast<Chord*>(cr(0, 3, 0));
    ASSERT_EQ(chord->notes().size(), 2u);

    score->startCmd();
    NoteVal g4(67);
    const std::pair<Note*, Note*> notes = score->repitchReplaceNote(chord, g4);
    score->endCmd();
    ASSERT_NE(notes.first, nullptr);
    EXPECT_EQ(contents(measure(0))[3].pitches, (std::vector<int> { 67 }));
    EXPECT_EQ(contents(measure(1))[0].pitches, (std::vector<int> { 67 }));
    ASSERT_TRUE(notes.first->tieFor());
    EXPECT_EQ(notes.first->tieFor()->endNote(), notes.second);
    EXPECT_TRUE(score->noteChanged());
}

// A click on the canvas: the measure, staff, segment and line under the point are found (a point
// nearer the next segment's x takes that segment) and the note is entered there; points above
// the highest pitch or outside every page enter nothing.
TEST_F(NoteEntryTests, a_canvas_click_enters_the_note_on_the_line_under_the_point)
{
    buildRests(1);
    Page* page = Factory::createPage(score->rootItem());
    page->mutldata()->setBbox(0.0, 0.0, 1000.0, 1400.0);
    score->pages().push_back(page);
    System* sys = Factory::createSystem(page);
    sys->setPos(0.0, 100.0);
    sys->mutldata()->setBbox(0.0, 0.0, 800.0, 200.0);
    score->systems().push_back(sys);
    page->appendSystem(sys);
    const double sp = score->style().spatium();
    sys->insertStaff(0)->setbbox(orva::RectF(0.0, 50.0, 800.0, 4.0 * sp));
    Measure* m = measure(0);
    sys->appendMeasure(m);
    m->setPos(100.0, 0.0);
    m->mutldata()->setBbox(0.0, 0.0, 400.0, 200.0);
    for (int beat = 0; beat < 4; ++beat) {
        crSegment(0, beat)->mutldata()->setPosX(20.0 + 100.0 * beat);
    }
    const double step = sp * 0.5;
    const double staffTop = 100.0 + 50.0;

    Position pos;
    ASSERT_TRUE(score->getPosition(&pos, orva::PointF(100.0 + 75.0, staffTop + 6 * step + 0.2 * step), 0));
    EXPECT_EQ(pos.segment, crSegment(0, 1)) << "past the midpoint of the first two segments";
    EXPECT_EQ(pos.staffIdx, 0u);
    EXPECT_EQ(pos.line, 6);
    EXPECT_EQ(pos.fret, -1);
    EXPECT_DOUBLE_EQ(pos.pos.x(), 100.0 + 120.0);
    EXPECT_DOUBLE_EQ(pos.pos.y(), staffTop + 6 * step);

    EXPECT_FALSE(score->getPosition(&pos, orva::PointF(175.0, staffTop - 60 * step), 0)) << "above the highest pitch";
    EXPECT_FALSE(score->getPosition(&pos, orva::PointF(2000.0, 300.0), 0)) << "outside every page";

    InputState& is = score->inputState();
    is.setTrack(0);
    is.setDuration(TDuration(DurationType::V_QUARTER));
    is.setNoteEntryMode(true);
    score->startCmd();
    EXPECT_TRUE(score->putNote(orva::PointF(175.0, staffTop + 6 * step), false, false).success());
    EXPECT_FALSE(score->putNote(orva::PointF(2000.0, 300.0), false, false).success());
    score->endCmd();
    std::vector<Item> expected = quarterRests();
    expected[1].pitches = { 67 };
    EXPECT_EQ(contents(measure(0)), expected);
    sys->removeMeasure(m);
    m->setParent(score->rootItem()->dummy()->system());
}

// The note-value pads in rhythm entry: with rest mode on they enter a rest of the value and
// move on; otherwise they enter the selected note's pitch at the input position.
TEST_F(NoteEntryTests, a_note_value_pad_in_rhythm_entry_enters_a_rest_or_the_selected_pitch)
{
    struct Case {
        const char* name;
        bool rest;
        std::vector<Item> first;
    };
    const std::vector<Item> rests = quarterRests();
    const Case cases[] = {
        { "rest mode", true,
          { { Fraction(0, 1), Fraction(1, 8), {} }, { Fraction(1, 8), Fraction(1, 8), {} }, rests[1], rests[2], rests[3] } },
        { "the selected pitch", false,
          { { Fraction(0, 1), Fraction(1, 8), { 62 } }, { Fraction(1, 8), Fraction(1, 8), {} }, rests[1], rests[2],
              rests[3] } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildRests(2);
        score->startCmd();
        score->setNoteRest(crSegment(1, 0), 0, NoteVal(62), Fraction(1, 4));
        score->endCmd();
        Note* selected = static_cast<Chord*>(cr(1, 0, 0))->notes().front();
        score->select(selected);
        InputState& is = score->inputState();
        is.setTrack(0);
        is.setSegment(crSegment(0, 0));
        is.setDuration(TDuration(DurationType::V_QUARTER));
        is.setNoteEntryMethod(NoteEntryMethod::RHYTHM);
        is.setRest(c.rest);
        is.setNoteEntryMode(true);

        score->startCmd();
        score->padToggle(Pad::NOTE8);
        score->endCmd();
        EXPECT_EQ(contents(measure(0)), c.first);
        EXPECT_EQ(is.duration(), TDuration(DurationType::V_EIGHTH));
        ASSERT_TRUE(is.segment());
        EXPECT_EQ(is.segment()->tick(), Fraction(1, 8)) << "the input moved on";
        score->selection().deselectAll();
    }
}

// Outside note entry the pads change the selection: a value changes the length of the selected
// chord, a dot pad toggled twice takes its dot off again, the rest pad makes it a rest of the
// same length, and a trill cue note keeps its length whatever is pressed.
TEST_F(NoteEntryTests, pads_change_the_selected_chord_and_spare_trill_cue_notes)
{
    struct Step {
        Pad pad;
        bool toggle;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool trillCue;
        Fraction length;
        int dots;
        bool rest;
    };
    const Case cases[] = {
        { "a half", { { Pad::NOTE2, false } }, false, Fraction(1, 2), 0, false },
        { "dotted by the toggle", { { Pad::DOT, true } }, false, Fraction(3, 8), 1, false },
        { "the second toggle takes the dot off", { { Pad::DOT, true }, { Pad::DOT, true } }, false, Fraction(1, 4), 0, false },
        { "a rest of the same length", { { Pad::REST, false } }, false, Fraction(1, 4), 0, true },
        { "a trill cue note keeps its length", { { Pad::NOTE2, false } }, true, Fraction(1, 4), 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildRests(1);
        score->startCmd();
        score->setNoteRest(crSegment(0, 0), 0, NoteVal(60), Fraction(1, 4));
        score->endCmd();
        Chord* chord = static_cast<Chord*>(cr(0, 0, 0));
        chord->setIsTrillCueNote(c.trillCue);
        InputState& is = score->inputState();
        is.setNoteEntryMode(false);
        is.setDuration(TDuration(DurationType::V_QUARTER));
        for (const Step& s : c.steps) {
            score->select(cr(0, 0, 0));
            score->startCmd();
            score->padToggle(s.pad, s.toggle);
            score->endCmd();
        }
        ChordRest* now = cr(0, 0, 0);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->ticks(), c.length);
        EXPECT_EQ(now->dots(), c.dots);
        EXPECT_EQ(now->isRest(), c.rest);
        if (c.trillCue) {
            EXPECT_EQ(is.duration(), TDuration(DurationType::V_QUARTER)) << "the input settings stay too";
        }
        score->selection().deselectAll();
    }
}

// A shortened chord lets go of what joined it to the next one: its tie, and the glissandos and
// guitar bends that start at its notes; undo joins them again.
TEST_F(NoteEntryTests, shortening_a_chord_drops_its_tie_glissando_and_bend)
{
    buildRests(1);
    score->startCmd();
    score->setNoteRest(crSegment(0, 0), 0, NoteVal(60), Fraction(1, 2));
    score->setNoteRest(crSegment(0, 2), 0, NoteVal(64), Fraction(1, 2));
    score->endCmd();
    Note* first = static_cast<Chord*>(cr(0, 0, 0))->notes().front();
    Note* second = static_cast<Chord*>(cr(0, 2, 0))->notes().front();
    score->startCmd();
    Glissando* gliss = Factory::createGlissando(first);
    gliss->setAnchor(Spanner::Anchor::NOTE);
    gliss->setNoteSpan(first, second);
    score->undoAddElement(gliss);
    GuitarBend* bend = Factory::createGuitarBend(first);
    bend->setAnchor(Spanner::Anchor::NOTE);
    bend->setNoteSpan(first, second);
    score->undoAddElement(bend);
    score->endCmd();
    ASSERT_EQ(first->spannerFor().size(), 2u);
    ASSERT_EQ(second->spannerBack().size(), 2u);

    score->startCmd();
    score->changeCRlen(cr(0, 0, 0), TDuration(DurationType::V_QUARTER));
    score->endCmd();
    EXPECT_TRUE(first->spannerFor().empty());
    EXPECT_TRUE(second->spannerBack().empty());
    undo();
    EXPECT_EQ(first->spannerFor().size(), 2u);
    EXPECT_EQ(second->spannerBack().size(), 2u);
}

// Deleting the rest of a secondary voice at the input position turns it into a gap and, during
// note input, takes the input position back to the chord before it; otherwise it stays.
TEST_F(NoteEntryTests, deleting_a_secondary_voice_rest_in_note_input_steps_back)
{
    for (bool entry : { true, false }) {
        SCOPED_TRACE(entry);
        buildRests(1);
        score->startCmd();
        score->setNoteRest(crSegment(0, 0), 1, NoteVal(72), Fraction(1, 4));
        score->setNoteRest(crSegment(0, 1), 1, NoteVal(-1), Fraction(1, 4));
        score->endCmd();
        ChordRest* rest = cr(0, 1, 1);
        ASSERT_TRUE(rest && rest->isRest());
        InputState& is = score->inputState();
        is.setNoteEntryMode(entry);
        is.setTrack(1);
        is.setSegment(crSegment(0, 1));
        score->selection().deselectAll();

        score->startCmd();
        score->deleteItem(rest);
        score->endCmd();
        EXPECT_TRUE(static_cast<Rest*>(cr(0, 1, 1))->isGap());
        EXPECT_EQ(is.segment(), entry ? crSegment(0, 0) : crSegment(0, 1));
        is.setNoteEntryMode(false);
    }
}

// A pitch added to a tied chord goes into every chord of the tie chain, tied through like the
// rest of it, wherever in the chain it is entered; a pitch the chain has already is not added.
TEST_F(NoteEntryTests, a_pitch_added_to_a_tied_chord_joins_every_chord_of_the_tie_chain)
{
    buildRests(3);
    score->startCmd();
    score->setNoteRest(crSegment(0, 3), 0, NoteVal(60), Fraction(6, 4));
    score->endCmd();
    std::vector<Chord*> chain;
    for (Chord* c = static_cast<Chord*>(cr(0, 3, 0)); c; c = c->nextTiedChord()) {
        chain.push_back(c);
    }
    ASSERT_EQ(chain.size(), 3u);

    score->startCmd();
    EXPECT_EQ(score->addNoteToTiedChord(chain[1], NoteVal(60), false, {}), nullptr) << "already in the chain";
    Note* added = score->addNoteToTiedChord(chain[1], NoteVal(64), false, {});
    score->endCmd();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->chord(), chain[2]);
    Note* n = chain[0]->findNote(64);
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->chord(), chain[i]);
        EXPECT_EQ(chain[i]->notes().size(), 2u);
        n = n->tieFor() ? n->tieFor()->endNote() : nullptr;
    }
    EXPECT_EQ(n, nullptr) << "the chain ends with the last chord";

    undo();
    for (const Chord* c : chain) {
        EXPECT_EQ(c->notes().size(), 1u);
    }
}
