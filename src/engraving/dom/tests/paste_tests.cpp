// Paste onto the selection: the destination checks of each clipboard kind, and the fitting of
// pasted chords and rests into the measures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engraving/dom/articulation.h"
#include "engraving/dom/image.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/infrastructure/imimedata.h"
#include "draw/internal/qimageprovider.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/symid.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

namespace {
// Clipboard double for the format checks: it reports whatever formats the test puts in formatList,
// answers hasFormat by looking them up, returns the same placeholder bytes for any format and
// never offers an image, so cmdPaste can only go by the format list.
class PasteFakeMimeData : public IMimeData
{
public:
    // Filled by each test; an empty list means the clipboard offers no format at all.
    std::vector<std::string> formatList;

    std::vector<std::string> formats() const override { return formatList; }
    bool hasFormat(const std::string& f) const override
    {
        return std::find(formatList.begin(), formatList.end(), f) != formatList.end();
    }
    // The format argument is ignored: every format yields the same bytes.
    orva::ByteArray data(const std::string&) const override { return orva::ByteArray("<nothing/>"); }
    bool hasImage() const override { return false; }
    std::shared_ptr<orva::draw::Pixmap> imageData() const override { return nullptr; }
};

// Each test starts from the score made by build({ 1 }, 0) and a cleared Quenor::_error; the error
// is static and shared by all tests, so it must be reset on both ends.
class PasteTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        // Cleared before build so an error left by an earlier test cannot satisfy an expectation
        // on the error here.
        Quenor::_error = TsError::TS_NO_ERROR;
        build({ 1 }, 0);
    }

    void TearDown() override { Quenor::_error = TsError::TS_NO_ERROR; }

    // Builds a one-note chord on track 0 that sits in no measure: its parent is the root's dummy
    // segment. Ticks and duration type are set separately, so a test can give them any pairing;
    // the pitch defaults to 60 and the tpc is derived from it.
    Chord* looseChord(const Fraction& len, const TDuration& type, int pitch = 60)
    {
        Chord* c = Factory::createChord(score->rootItem()->dummy()->segment());
        c->setTrack(0);
        c->setTicks(len);
        c->setDurationType(type);
        Note* n = Factory::createNote(c);
        n->setTrack(0);
        n->setPitch(pitch);
        n->setTpcFromPitch();
        c->add(n);
        return c;
    }

    // Looks up the chord or rest of track 0 at a tick relative to the measure; returns null when
    // the measure has no ChordRest segment at that tick.
    ChordRest* crAt(int measureIdx, const Fraction& rtick) const
    {
        Segment* s = measure(measureIdx)->findSegmentR(SegmentType::ChordRest, rtick);
        return s ? s->cr(0) : nullptr;
    }
};
}

TEST_F(PasteTests, paste_refuses_missing_data_an_empty_selection_and_unknown_formats)
{
    appendMeasure(true);
    PasteFakeMimeData mime;
    mime.formatList = { "text/plain", "application/x-other" };

    // With no clipboard at all the paste fails; the error code is not checked here.
    EXPECT_FALSE(score->cmdPaste(nullptr, nullptr));

    score->selection().deselectAll();
    EXPECT_FALSE(score->cmdPaste(&mime, nullptr));
    EXPECT_EQ(Quenor::_error, TsError::NO_DEST);

    // Reset so the next expectation sees only what this paste sets.
    Quenor::_error = TsError::TS_NO_ERROR;
    score->select(note(0, 0, 0));
    // The selection is a valid destination now, so the failure comes from the format list alone.
    EXPECT_FALSE(score->cmdPaste(&mime, nullptr));
    EXPECT_EQ(Quenor::_error, TsError::TS_NO_ERROR) << "an unknown format is not a destination error";
}

TEST_F(PasteTests, a_staff_list_needs_one_chord_rest_to_land_on_and_the_start_of_a_tuplet)
{
    appendMeasure(true);
    const orva::ByteArray data("<StaffList/>");

    score->select(note(0, 0, 0));
    score->select(note(0, 1, 0), SelectType::ADD);
    // Two notes on different beats make a list selection, not the single chord or rest a staff
    // list needs, hence NO_DEST.
    EXPECT_FALSE(score->cmdPasteStaffList(data, Fraction(1, 1)));
    EXPECT_EQ(Quenor::_error, TsError::NO_DEST);

    Quenor::_error = TsError::TS_NO_ERROR;
    // The end bar line segment sits at relative tick 4/4; a bar line is a single selected element
    // but not a chord or rest, hence DEST_NO_CR.
    Segment* endBar = measure(0)->findSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    BarLine* bl = Factory::createBarLine(endBar);
    bl->setTrack(0);
    endBar->add(bl);
    score->select(bl);
    EXPECT_FALSE(score->cmdPasteStaffList(data, Fraction(1, 1)));
    EXPECT_EQ(Quenor::_error, TsError::DEST_NO_CR);

    // A triplet in the second measure: only its first chord takes a staff list.
    Measure* m = appendMeasure(false);
    // A 3:2 tuplet of three 1/12 chords at relative ticks 0, 1/12 and 2/12, filling one quarter.
    Tuplet* t = Factory::createTuplet(m);
    t->setTrack(0);
    t->setRatio(Fraction(3, 2));
    t->setTick(m->tick());
    for (int i = 0; i < 3; ++i) {
        Chord* c = addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(i, 12)), 0, Fraction(1, 12));
        t->add(c);
        c->setTuplet(t);
    }
    Quenor::_error = TsError::TS_NO_ERROR;
    // Selecting the middle member is refused with DEST_TUPLET.
    score->select(static_cast<Chord*>(t->elements()[1])->notes().front());
    EXPECT_FALSE(score->cmdPasteStaffList(data, Fraction(1, 1)));
    EXPECT_EQ(Quenor::_error, TsError::DEST_TUPLET);

    Quenor::_error = TsError::TS_NO_ERROR;
    score->select(static_cast<Chord*>(t->elements()[0])->notes().front());
    // The result of this paste is not checked; only that the tuplet rule lets the first member
    // through.
    score->cmdPasteStaffList(data, Fraction(1, 1));
    EXPECT_NE(Quenor::_error, TsError::DEST_TUPLET);
}

TEST_F(PasteTests, a_dotted_half_at_the_last_beat_becomes_a_quarter_tied_to_a_half)
{
    appendMeasure(false);
    appendMeasure(false);
    // Ticks 3/4 with a dotted half duration type; only 1/4 is left in the first measure at tick
    // 3/4.
    Chord* c = looseChord(Fraction(3, 4), TDuration(Fraction(3, 4)));
    // Tick 3/4 is the last beat of the first measure, so the chord is cut: 1/4 stays, 3/4 - 1/4 =
    // 1/2 goes to the next measure.
    score->pasteChordRest(c, Fraction(3, 4));

    ChordRest* first = crAt(0, Fraction(3, 4));
    ChordRest* second = crAt(1, Fraction(0, 1));
    ASSERT_TRUE(first && first->isChord());
    ASSERT_TRUE(second && second->isChord());
    EXPECT_EQ(first->ticks(), Fraction(1, 4));
    EXPECT_EQ(first->durationType().type(), DurationType::V_QUARTER);
    EXPECT_EQ(second->ticks(), Fraction(1, 2));
    Note* from = static_cast<Chord*>(first)->notes().front();
    Note* to = static_cast<Chord*>(second)->notes().front();
    // The two pieces are joined by one tie, seen from both notes.
    ASSERT_TRUE(from->tieFor());
    EXPECT_EQ(from->tieFor()->endNote(), to);
    EXPECT_EQ(to->tieBack(), from->tieFor());
    // The second piece keeps the pitch of the pasted note.
    EXPECT_EQ(to->pitch(), 60);
}

TEST_F(PasteTests, a_rest_crossing_the_bar_line_is_split_into_rests_and_a_fitting_one_is_placed_whole)
{
    appendMeasure(false);
    appendMeasure(false);
    Rest* r = Factory::createRest(score->rootItem()->dummy()->segment());
    r->setTrack(0);
    r->setTicks(Fraction(1, 2));
    r->setDurationType(TDuration(DurationType::V_HALF));
    // The half rest at 3/4 overruns the bar by 1/4, like the chord above, but its pieces are
    // rests.
    score->pasteChordRest(r, Fraction(3, 4));

    ChordRest* first = crAt(0, Fraction(3, 4));
    ChordRest* second = crAt(1, Fraction(0, 1));
    ASSERT_TRUE(first && first->isRest());
    ASSERT_TRUE(second && second->isRest());
    EXPECT_EQ(first->ticks() + second->ticks(), Fraction(1, 2));
    // With the sum at 1/2, this also fixes the second rest at 1/4.
    EXPECT_EQ(first->ticks(), Fraction(1, 4));

    Chord* c = looseChord(Fraction(1, 2), TDuration(DurationType::V_HALF));
    // Tick 6/4 is relative 2/4 in the second measure, where a half fits before the bar line.
    score->pasteChordRest(c, Fraction(6, 4));
    // The pasted object itself is placed, not a copy of it.
    EXPECT_EQ(crAt(1, Fraction(2, 4)), c);
    EXPECT_EQ(c->ticks(), Fraction(1, 2));

    Chord* lost = looseChord(Fraction(1, 4), TDuration(DurationType::V_QUARTER));
    score->pasteChordRest(lost, Fraction(40, 4));    // past the score: nothing placed, nothing leaked
}

TEST_F(PasteTests, repeating_a_selected_chord_enters_it_again_right_after_it_but_not_past_the_end)
{
    appendMeasure(true);
    // The first chord becomes a C major triad, 60, 64 and 67, all on track 0.
    Chord* c = static_cast<Chord*>(cr(0, 0, 0));
    c->notes().front()->setPitch(60);
    c->notes().front()->setTpcFromPitch();
    for (int pitch : { 64, 67 }) {
        Note* n = Factory::createNote(c);
        n->setTrack(0);
        n->setPitch(pitch);
        n->setTpcFromPitch();
        c->add(n);
    }
    score->selection().deselectAll();
    // All three notes are selected, so the repeat copies the whole chord.
    for (Note* n : c->notes()) {
        score->select(n, SelectType::ADD);
    }
    // A user action: removed items stay in the history until it ends.
    score->startCmd();
    EXPECT_TRUE(score->cmdRepeatListSelection());
    score->endCmd();
    // The copy lands on the next beat of the same measure, keeping the quarter length.
    ChordRest* next = cr(0, 1, 0);
    ASSERT_TRUE(next && next->isChord());
    std::vector<int> pitches;
    for (const Note* n : static_cast<Chord*>(next)->notes()) {
        pitches.push_back(n->pitch());
    }
    // The pitches come back in the order the chord was built.
    EXPECT_EQ(pitches, (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ(next->ticks(), Fraction(1, 4));

    score->selection().deselectAll();
    score->select(note(0, 3, 0));
    score->startCmd();
    EXPECT_FALSE(score->cmdRepeatListSelection()) << "the last chord of the score has nothing after it";
    score->endCmd();
}

// A staff list landing inside a longer chord: the gap maker cuts the chord at the paste point
// and the pasted chord takes its place; before, the paste gave up on the voice.
TEST_F(PasteTests, a_staff_list_pasted_inside_a_longer_chord_cuts_it_at_the_paste_point)
{
    // The first two beats are cleared and a half chord put in their place, so the paste point at
    // 1/4 lies inside it.
    Measure* m = appendMeasure(true);
    for (int beat = 0; beat < 2; ++beat) {
        Segment* s = crSegment(0, beat);
        ChordRest* old = s->cr(0);
        // Each old chord or rest is detached from its segment before it is deleted.
        s->remove(old);
        delete old;
    }
    Chord* half = addChord(crSegment(0, 0), 0, Fraction(1, 2));
    half->setDurationType(TDuration(DurationType::V_HALF));
    half->notes().front()->setPitch(60);
    score->setUpTempoMap();

    // One quarter chord of pitch 62 for voice 0 of staff 0, clip length 1/4.
    const std::string clip = "<StaffList version=\"4.70\" tick=\"0/1\" len=\"1/4\" staff=\"0\" staves=\"1\">"
                             "<Staff id=\"0\"><voiceOffset><voice id=\"0\">0</voice></voiceOffset>"
                             "<Chord><durationType>quarter</durationType><Note><pitch>62</pitch></Note></Chord>"
                             "</Staff></StaffList>";
    score->startCmd();
    XmlReader xml(orva::ByteArray(clip.c_str()));
    // The half covers 0 to 1/2; pasting at 1/4 cuts it to a quarter at 0 and puts the pasted D
    // from 1/4 to 1/2.
    EXPECT_TRUE(read460::Read460().pasteStaff(xml, m->findSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 0,
                                              Fraction(1, 1)));
    score->endCmd();

    ChordRest* first = crAt(0, Fraction(0, 1));
    ASSERT_TRUE(first && first->isChord());
    EXPECT_EQ(first->ticks(), Fraction(1, 4));
    ChordRest* pasted = crAt(0, Fraction(1, 4));
    ASSERT_TRUE(pasted && pasted->isChord());
    EXPECT_EQ(static_cast<Chord*>(pasted)->notes().front()->pitch(), 62);
    EXPECT_EQ(pasted->ticks(), Fraction(1, 4));
}

// A range copied away from the start of the score begins with a move to its first tick; pasted,
// that move counts from the paste point and keeps the track.
TEST_F(PasteTests, a_staff_list_that_moves_to_its_first_tick_lands_at_the_paste_point)
{
    appendMeasure(true);
    // The paste goes to the start of this second measure, tick 1/1 in the score.
    Measure* m = appendMeasure(true);
    appendMeasure(true);
    score->setUpTempoMap();

    // Copied from tick 2/1 with length 1/2: the leading location 2/1 is the clip's own start, and
    // the trailing 1/4 carries from the chord's end at 1/4 to the clip length of 1/2.
    const std::string clip = "<StaffList version=\"4.70\" tick=\"2/1\" len=\"1/2\" staff=\"0\" staves=\"1\">"
                             "<Staff id=\"0\"><voiceOffset><voice id=\"0\">0</voice></voiceOffset>"
                             "<location><fractions>2/1</fractions></location>"
                             "<Chord><durationType>quarter</durationType><Note><pitch>62</pitch></Note></Chord>"
                             "<location><fractions>1/4</fractions></location>"
                             "</Staff></StaffList>";
    score->startCmd();
    XmlReader xml(orva::ByteArray(clip.c_str()));
    EXPECT_TRUE(read460::Read460().pasteStaff(xml, m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0,
                                              Fraction(1, 1)));
    score->endCmd();

    ChordRest* pasted = crAt(1, Fraction(0, 1));
    ASSERT_TRUE(pasted && pasted->isChord());
    EXPECT_EQ(pasted->track(), 0u);
    EXPECT_EQ(static_cast<Chord*>(pasted)->notes().front()->pitch(), 62);
    // The rest of the pasted length is a gap: a rest on the same track.
    ChordRest* gap = crAt(1, Fraction(1, 4));
    ASSERT_TRUE(gap);
    EXPECT_TRUE(gap->isRest());
    // The third beat keeps the chord it had before the paste, so only the clip's 1/2 was changed.
    EXPECT_TRUE(crAt(1, Fraction(2, 4))->isChord());
}

// A two-measure repeat numbers the measures it covers and ties them with a no-break either way;
// where it does not fit in its measure it becomes rests of its length instead.
TEST_F(PasteTests, a_two_measure_repeat_numbers_its_measures_or_becomes_rests_where_it_does_not_fit)
{
    // Paste tick in quarters, and whether the repeat fits whole in its measure at that tick.
    struct Case {
        int atQuarters;
        bool placedWhole;
    };
    const Case cases[] = { { 0, true }, { 2, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atQuarters);
        // A fresh score per case, so the first case's repeat cannot show in the second.
        build({ 1 }, 0);
        for (int i = 0; i < 3; ++i) {
            appendMeasure(false);
        }
        MeasureRepeat* mr = Factory::createMeasureRepeat(score->rootItem()->dummy()->segment());
        mr->setTrack(0);
        mr->setNumMeasures(2);
        // The repeat lasts one whole measure's worth of ticks but covers two measures.
        mr->setTicks(Fraction(1, 1));
        mr->setDurationType(TDuration(DurationType::V_MEASURE));
        // At 0 the whole measure is free; at 2/4 only a half remains, so the repeat becomes a
        // whole of rests split over the bar.
        score->pasteChordRest(mr, Fraction(c.atQuarters, 4));

        // Both cases number the two covered measures and set no-break on the first only.
        EXPECT_EQ(measure(0)->measureRepeatCount(0), 1);
        EXPECT_EQ(measure(1)->measureRepeatCount(0), 2);
        EXPECT_TRUE(measure(0)->noBreak());
        EXPECT_FALSE(measure(1)->noBreak());
        if (c.placedWhole) {
            EXPECT_EQ(crAt(0, Fraction(0, 1)), mr);
        } else {
            // A whole note of silence from beat 3: a half here, a half in the next measure.
            ChordRest* first = crAt(0, Fraction(2, 4));
            ChordRest* second = crAt(1, Fraction(0, 1));
            ASSERT_TRUE(first && first->isRest());
            ASSERT_TRUE(second && second->isRest());
            EXPECT_EQ(first->ticks(), Fraction(1, 2));
            EXPECT_EQ(second->ticks(), Fraction(1, 2));
            EXPECT_FALSE(second->tuplet());
        }
    }
}

// Tuplet members and grace chords are placed as they come, even over the bar line; a cross-staff
// move that leaves the score is dropped.
TEST_F(PasteTests, tuplet_members_are_placed_unchanged_and_a_move_off_the_score_is_reset)
{
    build({ 2 }, 0);
    for (int i = 0; i < 3; ++i) {
        appendMeasure(false);
    }
    // A 3:2 tuplet with a half as base over a whole measure: each member lasts 1/3 of a whole.
    Tuplet* t = Factory::createTuplet(measure(0));
    t->setTrack(0);
    t->setRatio(Fraction(3, 2));
    t->setBaseLen(TDuration(DurationType::V_HALF));
    t->setTicks(Fraction(1, 1));
    Chord* c = looseChord(Fraction(1, 3), TDuration(DurationType::V_HALF));
    c->setTuplet(t);
    // Only 1/4 remains at 3/4, yet the tuplet member is placed at its full 1/3 and nothing spills
    // into the next measure.
    score->pasteChordRest(c, Fraction(3, 4));
    EXPECT_EQ(crAt(0, Fraction(3, 4)), c);
    EXPECT_EQ(c->ticks(), Fraction(1, 3));
    EXPECT_FALSE(crAt(1, Fraction(0, 1)));
    // The paste may have added the chord to the tuplet; it is removed first, then unlinked, so
    // deleting the tuplet leaves no dangling pointer on either side.
    if (std::find(t->elements().begin(), t->elements().end(), c) != t->elements().end()) {
        t->remove(c);
    }
    c->setTuplet(nullptr);
    delete t;

    struct MoveCase {
        int move;
        int kept;
    };
    // A move of 1 reaches the second staff of this score and stays; 2 and -1 point past the staves
    // and are reset to 0; 0 stays 0.
    const MoveCase moves[] = { { 1, 1 }, { 2, 0 }, { -1, 0 }, { 0, 0 } };
    int beat = 0;
    for (const MoveCase& mc : moves) {
        SCOPED_TRACE(mc.move);
        Chord* moved = looseChord(Fraction(1, 4), TDuration(DurationType::V_QUARTER));
        moved->setStaffMove(mc.move);
        // Each chord gets its own quarter from tick 8/4, the start of the third measure.
        score->pasteChordRest(moved, Fraction(8 + beat++, 4));
        EXPECT_EQ(moved->staffMove(), mc.kept);
    }
}

// A chord cut at the bar line: the second piece carries no articulation, and a tie that went on
// from the pasted chord now leaves from its last piece.
TEST_F(PasteTests, a_cut_chord_keeps_its_marks_on_the_first_piece_and_its_onward_tie_on_the_last)
{
    appendMeasure(false);
    appendMeasure(false);
    Chord* c = looseChord(Fraction(1, 2), TDuration(DurationType::V_HALF));
    Articulation* a = Factory::createArticulation(c);
    a->setSymId(SymId::articAccentAbove);
    a->setTrack(0);
    c->add(a);
    Chord* after = looseChord(Fraction(1, 4), TDuration(DurationType::V_QUARTER));
    // Placed at tick 5/4: the half pasted at 3/4 ends at 3/4 + 1/2 = 5/4, so this quarter follows
    // its second piece directly.
    score->pasteChordRest(after, Fraction(5, 4));
    Note* src = c->notes().front();
    Tie* onward = Factory::createTie(src);
    onward->setStartNote(src);
    onward->setEndNote(after->notes().front());
    onward->setTrack(0);
    src->setTieFor(onward);
    // The onward tie is linked from both ends before the cut.
    after->notes().front()->setTieBack(onward);

    score->pasteChordRest(c, Fraction(3, 4));
    ChordRest* first = crAt(0, Fraction(3, 4));
    ChordRest* second = crAt(1, Fraction(0, 1));
    // The first piece is the pasted chord itself, shortened to 1/4.
    ASSERT_EQ(first, c);
    ASSERT_TRUE(second && second->isChord());
    EXPECT_EQ(first->ticks(), Fraction(1, 4));
    EXPECT_EQ(second->ticks(), Fraction(1, 4));
    EXPECT_EQ(c->articulations().size(), 1u);
    EXPECT_TRUE(static_cast<Chord*>(second)->articulations().empty());
    Note* last = static_cast<Chord*>(second)->notes().front();
    ASSERT_TRUE(src->tieFor());
    EXPECT_EQ(src->tieFor()->endNote(), last);
    EXPECT_EQ(last->tieFor(), onward);
    EXPECT_EQ(onward->startNote(), last);
    EXPECT_EQ(onward->endNote(), after->notes().front());
}

// A system object pasted onto a lower part's staff makes that part's top staff a system-object
// staff and mirrors every system object there: hidden, except the one of the pasted type at the
// target's tick, which is the paste's result. A paste onto the first staff is an ordinary drop,
// copied to the system-object staves like any added system object.
TEST_F(PasteTests, a_system_object_pasted_onto_a_lower_part_mirrors_the_system_objects_there)
{
    // Three parts of one staff each; the tempo text at beat 0 and the rehearsal mark at beat 1 of
    // staff 0 are both system objects.
    build({ 1, 1, 1 }, 1);
    Segment* s0 = crSegment(0, 0);
    Segment* s1 = crSegment(0, 1);
    TempoText* tempo = Factory::createTempoText(s0);
    tempo->setTrack(0);
    s0->add(tempo);
    RehearsalMark* mark = Factory::createRehearsalMark(s1);
    mark->setTrack(0);
    s1->add(mark);
    ASSERT_TRUE(tempo->systemFlag());
    ASSERT_TRUE(mark->systemFlag());
    // The clipboard holds the tempo text's own mime data.
    const orva::ByteArray data = tempo->mimeData();

    // Collects the annotations of a segment on one staff and of one type.
    auto annotationsOn = [&](Segment* s, staff_idx_t staffIdx, ElementType type) {
        std::vector<EngravingItem*> found;
        for (EngravingItem* a : s->annotations()) {
            if (a->staffIdx() == staffIdx && a->type() == type) {
                found.push_back(a);
            }
        }
        return found;
    };

    // Track 8 lies on the third staff, the staff index 2 checked below.
    score->select(note(0, 0, 8));
    score->startCmd();
    EXPECT_TRUE(score->cmdPasteSymbol(data, nullptr, Fraction(1, 1)));
    score->endCmd();

    Staff* third = score->staff(2);
    const std::vector<Staff*>& sys = score->systemObjectStaves();
    EXPECT_NE(std::find(sys.begin(), sys.end(), third), sys.end());

    const std::vector<EngravingItem*> tempos = annotationsOn(s0, 2, ElementType::TEMPO_TEXT);
    ASSERT_EQ(tempos.size(), 1u) << "the matching tempo is mirrored, not dropped a second time";
    EXPECT_TRUE(tempos.front()->visible());
    EXPECT_TRUE(tempos.front()->isLinked(tempo));
    const std::vector<EngravingItem*> marks = annotationsOn(s1, 2, ElementType::REHEARSAL_MARK);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FALSE(marks.front()->visible()) << "another type than the pasted one stays hidden";
    // The selection ends as the mirrored tempo alone.
    EXPECT_EQ(score->selection().elements().size(), 1u);
    EXPECT_EQ(score->selection().element(), tempos.front());

    // The first staff is never made a system-object staff: the tempo is dropped there.
    const size_t sysCount = score->systemObjectStaves().size();
    // Beat 2 on the first staff, where no tempo exists yet.
    score->select(note(0, 2, 0));
    score->startCmd();
    EXPECT_TRUE(score->cmdPasteSymbol(data, nullptr, Fraction(1, 1)));
    score->endCmd();
    EXPECT_EQ(score->systemObjectStaves().size(), sysCount);
    const std::vector<EngravingItem*> dropped = annotationsOn(crSegment(0, 2), 0, ElementType::TEMPO_TEXT);
    ASSERT_EQ(dropped.size(), 1u);
    // Like any added system object it reaches the system-object staves, as a linked copy.
    const std::vector<EngravingItem*> mirrored = annotationsOn(crSegment(0, 2), 2, ElementType::TEMPO_TEXT);
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_TRUE(mirrored.front()->isLinked(dropped.front()));
}

// A clipboard duration scaled below every note value (or to nothing) refuses the paste and
// places nothing; shorter values that still have one are cut down to it and accepted.
TEST_F(PasteTests, a_symbol_whose_scaled_duration_has_no_note_value_is_refused)
{
    appendMeasure(true);
    Segment* s0 = crSegment(0, 0);
    // Created only to produce clipboard data, then deleted without being added to the segment.
    TempoText* tempo = Factory::createTempoText(s0);
    tempo->setTrack(0);
    const orva::ByteArray data = tempo->mimeData();
    delete tempo;

    score->select(note(0, 1, 0));
    // Each refused scale is checked to leave beat 1 empty, so the accepted paste below must add
    // exactly one annotation.
    for (const Fraction& scale : { Fraction(0, 1), Fraction(1, 1024) }) {
        score->startCmd();
        EXPECT_FALSE(score->cmdPasteSymbol(data, nullptr, scale)) << scale.toString().toStdString();
        score->endCmd();
        EXPECT_TRUE(crSegment(0, 1)->annotations().empty());
    }

    score->startCmd();
    EXPECT_TRUE(score->cmdPasteSymbol(data, nullptr, Fraction(1, 5)));
    score->endCmd();
    EXPECT_EQ(crSegment(0, 1)->annotations().size(), 1u);
}

namespace {
// A clipboard holding only a picture.
class PasteImageMimeData : public IMimeData
{
public:
    // Clipboard double that lists a PNG format but answers hasFormat false for every format and
    // returns no data, so only the image path can take it.
    std::shared_ptr<orva::draw::Pixmap> pixmap;

    std::vector<std::string> formats() const override { return { "image/png" }; }
    bool hasFormat(const std::string&) const override { return false; }
    orva::ByteArray data(const std::string&) const override { return orva::ByteArray(); }
    bool hasImage() const override { return true; }
    std::shared_ptr<orva::draw::Pixmap> imageData() const override { return pixmap; }
};
}

// A picture goes to every selected item that takes one, as a raster image of its own; items that
// refuse it get nothing, and the paste still answers true.
TEST_F(PasteTests, a_pasted_picture_lands_on_each_selected_item_that_takes_it)
{
    appendMeasure(true);
    // Grows on each run of this test within a process, so each run gets a new context id.
    static int s_nextContext = 7400;
    auto ctx = std::make_shared<ivra::modularity::Context>();
    ctx->id = ++s_nextContext;
    auto provider = std::make_shared<orva::draw::QImageProvider>();
    // The image provider is registered in this context, and the score is given the same context.
    ivra::modularity::ioc(ctx)->registerService("paste_tests", orva::draw::IImageProvider::modularity_interfaceInfo(),
                                                provider);
    score->setIocContext(ctx);
    PasteImageMimeData mime;
    // A 4 by 3 pixmap; the test only needs one that exists.
    mime.pixmap = provider->createPixmap(4, 3, 3780, orva::Color(200, 10, 10));
    ASSERT_TRUE(mime.pixmap);

    auto imagesOf = [](const Note* n) {
        std::vector<Image*> found;
        for (EngravingItem* e : n->el()) {
            if (e->type() == ElementType::IMAGE) {
                found.push_back(static_cast<Image*>(e));
            }
        }
        return found;
    };

    Note* a = note(0, 0, 0);
    Note* b = note(0, 2, 0);
    // A tuplet outside any measure, selected as the item that refuses the picture.
    Tuplet* refusing = Factory::createTuplet(measure(0));
    refusing->setTrack(0);
    score->select(a);
    score->select(b, SelectType::ADD);
    score->select(refusing, SelectType::ADD);
    score->startCmd();
    // Two of the three selected items take the picture; the refusal does not fail the paste.
    EXPECT_TRUE(score->cmdPaste(&mime, nullptr));
    score->endCmd();

    const std::vector<Image*> onA = imagesOf(a);
    const std::vector<Image*> onB = imagesOf(b);
    ASSERT_EQ(onA.size(), 1u);
    ASSERT_EQ(onB.size(), 1u);
    EXPECT_NE(onA.front(), onB.front()) << "each target gets its own copy";
    EXPECT_EQ(onA.front()->imageType(), ImageType::RASTER);
    EXPECT_TRUE(onA.front()->storeItem());
    // With three items selected, the selection is reduced to the last image added.
    EXPECT_EQ(score->selection().elements().size(), 1u) << "a single select keeps the last result";

    // Nothing takes it: nothing is added, and the paste still succeeds.
    score->selection().deselectAll();
    score->select(refusing);
    score->startCmd();
    EXPECT_TRUE(score->cmdPaste(&mime, nullptr));
    score->endCmd();
    // Both counts stay at 1: the second paste added no image anywhere.
    EXPECT_EQ(imagesOf(a).size(), 1u);
    EXPECT_EQ(imagesOf(b).size(), 1u);
    // The selection is cleared before the tuplet it holds is deleted, and the score is released
    // before its context is removed.
    score->selection().deselectAll();
    delete refusing;
    score.reset();
    ivra::modularity::removeIoC(ctx);
}
