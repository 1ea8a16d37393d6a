// Moving the selection and the input position through a piano score, and the small item moves
// (staff moves of chords, mirrored note heads) with their undo in the master and the part score.

#include <gtest/gtest.h>

#include "engraving/dom/clef.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/select.h"
#include "engraving/dom/tessivaview.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class EditMoveTests : public PianoPartsFixture
{
protected:
    // "m<measure>b<beat>t<track><C|R>" of a chord-rest (or of a note's chord), "-" for none.
    static std::string where(const EngravingItem* e)
    {
        if (!e) {
            return "-";
        }
        const ChordRest* c = e->isNote() ? static_cast<const Note*>(e)->chord() : static_cast<const ChordRest*>(e);
        const Measure* m = c->measure();
        int idx = 0;
        for (const Measure* p = m->prevMeasure(); p; p = p->prevMeasure()) {
            ++idx;
        }
        const int beat = (c->tick() - m->tick()).ticks() / (Fraction::kTicksPerWhole / 4);
        return "m" + std::to_string(idx) + "b" + std::to_string(beat) + "t" + std::to_string(c->track())
               + (e->isNote() ? "N" : c->isChord() ? "C" : "R");
    }

    ChordRest* partCr(int measureIdx, int beat, track_idx_t track) const
    {
        Measure* m = part->firstMeasure();
        for (int i = 0; i < measureIdx; ++i) {
            m = m->nextMeasure();
        }
        return m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4))->cr(track);
    }
};

class CursorView : public TessivaView
{
public:
    void moveCursor() override { ++moves; }
    int moves = 0;
};
}

// Each command from a note selected on beat 1 of the first measure: where the selection lands.
TEST_F(EditMoveTests, move_commands_select_their_targets)
{
    buildPiano(3, false);
    struct Case {
        const char* cmd;
        std::string expected;
    };
    const Case cases[] = {
        { "next-chord", "m0b2t0N" },
        { "prev-chord", "m0b0t0N" },
        { "next-measure", "m1b0t0R" },
        { "prev-measure", "m0b0t0N" },
        { "next-track", "m0b1t4R" },
        { "top-staff", "m0b0t0N" },
        { "empty-trailing-measure", "m2b0t0R" },
        { "no-such-command", "-" },
    };
    for (const Case& c : cases) {
        score->select(note(0, 1, 0), SelectType::SINGLE, 0);
        EngravingItem* d = score->move(orva::String::fromUtf8(c.cmd));
        EXPECT_EQ(where(d), c.expected) << c.cmd;
        if (d) {
            EXPECT_EQ(score->selection().element(), d) << c.cmd;
        } else {
            EXPECT_EQ(score->selection().element(), note(0, 1, 0)) << c.cmd;
        }
    }
}

// The ends of the voice and the items that are not chord-rests: the last chord selects itself
// again, gap rests are stepped over outside note entry, a clef starts from its segment's next
// chord, a frame has nothing to step from for chord commands.
TEST_F(EditMoveTests, move_from_the_edges_and_from_other_items)
{
    buildPiano(2, false);
    Rest* last = static_cast<Rest*>(cr(1, 3, 4));
    score->select(last, SelectType::SINGLE, 0);
    EXPECT_EQ(score->move(u"next-chord"), last);

    static_cast<Rest*>(cr(1, 1, 0))->setGap(true);
    score->select(cr(1, 0, 0), SelectType::SINGLE, 0);
    EXPECT_EQ(where(score->move(u"next-chord")), "m1b2t0R");

    Segment* clefSeg = measure(0)->getSegmentR(SegmentType::Clef, Fraction(1, 4));
    Clef* clef = Factory::createClef(clefSeg);
    clef->setTrack(0);
    clef->setParent(clefSeg);
    clefSeg->add(clef);
    score->select(clef, SelectType::SINGLE, 0);
    EXPECT_EQ(where(score->move(u"next-chord")), "m0b1t0N");
    score->select(clef, SelectType::SINGLE, 0);
    EXPECT_EQ(where(score->move(u"prev-chord")), "m0b0t0N");

    score->selection().deselectAll();
    EXPECT_EQ(score->move(u"next-chord"), nullptr);
}

// In note entry "next-chord" moves the input position with the selection and asks every view
// to follow the cursor; a gap rest is not stepped over there.
TEST_F(EditMoveTests, note_entry_moves_the_input_position_and_tells_the_views)
{
    buildPiano(2, false);
    CursorView view;
    score->addViewer(&view);
    static_cast<Rest*>(cr(1, 1, 0))->setGap(true);
    InputState& is = score->inputState();
    is.setNoteEntryMode(true);
    is.setTrack(0);
    is.setSegment(crSegment(1, 0));
    score->select(cr(1, 0, 0), SelectType::SINGLE, 0);

    EngravingItem* d = score->move(u"next-chord");
    EXPECT_EQ(where(d), "m1b1t0R");
    EXPECT_EQ(is.segment(), crSegment(1, 1));
    EXPECT_EQ(view.moves, 1);
    score->removeViewer(&view);
}

// After an entry the input moves to the next chord or rest of the voice; at the end of a
// secondary voice it falls back to the first voice at the next tick. Views follow the cursor.
TEST_F(EditMoveTests, the_next_input_position_follows_the_voice_or_falls_back_to_the_first)
{
    buildPiano(2, false);
    CursorView view;
    score->addViewer(&view);
    InputState& is = score->inputState();
    is.setTrack(0);
    score->nextInputPos(cr(0, 0, 0), false);
    EXPECT_EQ(is.segment(), crSegment(0, 1));
    EXPECT_EQ(view.moves, 1);

    // A lone quarter rest in the second voice on the first measure's last beat.
    Rest* before = addRest(crSegment(0, 3), 1, Fraction(1, 4));
    before->setDurationType(TDuration(DurationType::V_QUARTER));
    is.setTrack(1);
    score->nextInputPos(before, true);
    EXPECT_EQ(is.segment(), crSegment(1, 0)) << "voice 0 at the next tick";
    EXPECT_EQ(score->selection().element(), cr(1, 0, 0));
    EXPECT_EQ(view.moves, 2);
    score->removeViewer(&view);
}

// Range extension: each command adds its target to the range of the start.
TEST_F(EditMoveTests, select_move_extends_the_range)
{
    buildPiano(3, false);
    struct Case {
        const char* cmd;
        std::string expected;
        int endTick;           // the range's end, in ticks
        staff_idx_t staffEnd;
    };
    const int Q = (Fraction::kTicksPerWhole / 4);
    const Case cases[] = {
        { "select-next-chord", "m0b2t0C", 3 * Q, 1 },
        { "select-prev-chord", "m0b0t0C", 2 * Q, 1 },
        { "select-next-measure", "m0b3t0C", 4 * Q, 1 },
        { "select-end-score", "m2b3t0R", 12 * Q, 1 },
        { "select-begin-score", "m0b0t0C", 2 * Q, 1 },
        { "select-staff-below", "m0b1t4R", 2 * Q, 2 },
        { "select-nothing", "-", 2 * Q, 1 },
    };
    for (const Case& c : cases) {
        score->selection().deselectAll();
        score->select(cr(0, 1, 0), SelectType::RANGE, 0);
        ChordRest* t = score->selectMove(orva::String::fromUtf8(c.cmd));
        EXPECT_EQ(where(t), c.expected) << c.cmd;
        EXPECT_EQ(score->selection().tickEnd().ticks(), c.endTick) << c.cmd;
        EXPECT_EQ(score->selection().staffEnd(), c.staffEnd) << c.cmd;
    }
}

// Staff moves stay inside the part and on standard staves: the upper piano staff can go down
// one, not further, and not at all onto a tablature staff; the lower one not out of the part.
TEST_F(EditMoveTests, staff_moves_stay_in_the_part_on_standard_staves)
{
    build({ 2, 1 }, 1);
    score->setUpTempoMap();
    ChordRest* upper = cr(0, 0, 0);
    ChordRest* lower = cr(0, 0, 4);
    score->startCmd();
    score->moveUp(upper);
    score->moveDown(upper);
    score->moveDown(upper);
    score->moveDown(lower);
    score->moveUp(lower);
    score->moveUp(lower);
    score->endCmd();
    EXPECT_EQ(upper->staffMove(), 1);
    EXPECT_EQ(lower->staffMove(), -1);
    EXPECT_EQ(cr(0, 0, 8)->staffMove(), 0);
    undo();
    EXPECT_EQ(upper->staffMove(), 0);
    EXPECT_EQ(lower->staffMove(), 0);

    score->staff(1)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
    score->startCmd();
    score->moveDown(upper);
    score->endCmd();
    EXPECT_EQ(upper->staffMove(), 0);
}

// Mirroring follows the laid-out stem: an up-stem chord's head goes right, a down-stem one's
// left, a mirrored head flips; on tablature the command toggles a dead note instead.
TEST_F(EditMoveTests, mirror_note_head_by_stem_and_on_tablature)
{
    buildPiano(1);
    Note* up = note(0, 0, 0);
    Note* down = note(0, 1, 0);
    Note* flipped = note(0, 2, 0);
    up->chord()->mutldata()->up = true;
    down->chord()->mutldata()->up = false;
    flipped->setUserMirror(DirectionH::LEFT);
    Note* tab = static_cast<Note*>(note(0, 3, 0)->findLinkedInStaff(score->staff(2)));
    ASSERT_NE(tab, nullptr);

    score->select(std::vector<EngravingItem*> { up, down, flipped, tab }, SelectType::ADD, 0);
    score->startCmd();
    score->cmdMirrorNoteHead();
    score->endCmd();
    EXPECT_EQ(up->userMirror(), DirectionH::RIGHT);
    EXPECT_EQ(down->userMirror(), DirectionH::LEFT);
    EXPECT_EQ(flipped->userMirror(), DirectionH::RIGHT);
    EXPECT_TRUE(tab->deadNote());
    const Note* partUp = static_cast<Chord*>(partCr(0, 0, 0))->notes().front();
    EXPECT_EQ(partUp->userMirror(), DirectionH::RIGHT);
    undo();
    EXPECT_EQ(up->userMirror(), DirectionH::AUTO);
    EXPECT_EQ(partUp->userMirror(), DirectionH::AUTO);
    EXPECT_FALSE(tab->deadNote());
}

// A rest moves by one staff space up or down (any other direction leaves it); a lyric moves to
// the verse above or below, never above the first. Both undo, in the part score too.
TEST_F(EditMoveTests, rests_move_by_a_staff_space_and_lyrics_by_a_verse)
{
    buildPiano(1);
    Rest* rest = static_cast<Rest*>(cr(0, 0, 4));
    const double sp = rest->spatium() * rest->staffType()->lineDistance().val();
    struct RestCase {
        DirectionV dir;
        double dy;   // in steps
    };
    for (const RestCase& c : { RestCase { DirectionV::UP, -1 }, RestCase { DirectionV::DOWN, 1 }, RestCase { DirectionV::AUTO, 0 } }) {
        SCOPED_TRACE(int(c.dir));
        score->startCmd();
        score->cmdMoveRest(rest, c.dir);
        score->endCmd();
        EXPECT_DOUBLE_EQ(rest->offset().y(), c.dy * sp);
        const Rest* partRest = static_cast<const Rest*>(partCr(0, 0, 4));
        EXPECT_DOUBLE_EQ(partRest->offset().y(), c.dy * sp);
        undo();
        EXPECT_DOUBLE_EQ(rest->offset().y(), 0.0);
    }

    ChordRest* chord = cr(0, 0, 0);
    Lyrics* lyric = Factory::createLyrics(chord);
    lyric->setTrack(0);
    lyric->setParent(chord);
    chord->add(lyric);
    struct LyricCase {
        DirectionV dir;
        int verse;
    };
    const LyricCase lyricCases[] = { { DirectionV::UP, 0 }, { DirectionV::DOWN, 1 }, { DirectionV::DOWN, 2 }, { DirectionV::UP, 1 } };
    for (const LyricCase& c : lyricCases) {
        score->startCmd();
        score->cmdMoveLyrics(lyric, c.dir);
        score->endCmd();
        EXPECT_EQ(lyric->verse(), c.verse);
    }
    undo();
    EXPECT_EQ(lyric->verse(), 2);
}

// A selected frame starts the measure commands from the measures around it; chord commands
// have no chord-rest to start from there.
TEST_F(EditMoveTests, measure_commands_start_from_a_selected_frame)
{
    buildPiano(2, false);
    score->startCmd();
    MeasureBase* frame = score->insertBox(ElementType::VBOX, measure(1), Score::InsertMeasureOptions());
    score->endCmd();
    ASSERT_TRUE(frame && frame->isVBox());
    struct Case {
        const char* cmd;
        std::string expected;
    };
    const Case cases[] = {
        { "next-measure", "m1b0t0R" },
        { "prev-measure", "m0b0t0N" },
        { "next-chord", "-" },
        { "prev-chord", "-" },
    };
    for (const Case& c : cases) {
        score->select(frame, SelectType::SINGLE, 0);
        EXPECT_EQ(where(score->move(orva::String::fromUtf8(c.cmd))), c.expected) << c.cmd;
    }
}

// In note entry "prev-chord" selects the chord-rest before the selected one, a gap rest too (only
// outside note entry are gap rests stepped over), and the input position follows the selection.
TEST_F(EditMoveTests, note_entry_prev_chord_moves_back_onto_gap_rests_too)
{
    struct Case {
        bool gap;   // the rest on beat 2 of the second measure is a gap
        Fraction inputTick;
        std::string selected;
    };
    const Case cases[] = {
        { false, Fraction(5, 4), "m1b1t0R" },
        { true, Fraction(5, 4), "m1b1t0R" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        buildPiano(2, false);
        static_cast<Rest*>(cr(1, 1, 0))->setGap(c.gap);
        InputState& is = score->inputState();
        is.setNoteEntryMode(true);
        is.setTrack(0);
        is.setSegment(crSegment(1, 2));
        score->select(cr(1, 2, 0), SelectType::SINGLE, 0);

        EXPECT_EQ(where(score->move(u"prev-chord")), c.selected);
        ASSERT_NE(is.segment(), nullptr);
        EXPECT_EQ(is.segment()->tick(), c.inputTick);
        is.setNoteEntryMode(false);
    }
}
