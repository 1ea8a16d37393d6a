// Chord layout on a piano score built in code: stem directions, head placement of voices
// that meet in one segment, augmentation dots and ledger lines.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engraving/dom/tie.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/editing/editchord.h"
#include "engraving/rendering/score/chordlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/stemlayout.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout_notes.h"
#include "engraving/style/style.h"

#include "global/tests/log_testsupport.h"

#include "drawrecord_testsupport.h"
#include "layout_pianoscore.h"
#include "layout_testscore.h"
#include "textmetrics_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::rendering::score;

namespace chordlayout_tests_detail {
// Natural pitches by treble-clef line: line 10 is middle C, each line down a scale step lower.
int pitchForTrebleLine(int line)
{
    static const int scale[7] = { 0, 2, 4, 5, 7, 9, 11 };
    const int steps = 10 - line;
    const int octave = steps >= 0 ? steps / 7 : -((-steps + 6) / 7);
    return 60 + 12 * octave + scale[steps - octave * 7];
}

// Input for chordAt. Brace initialisation such as { { 4 } } fills only the lines, leaving an
// undotted quarter.
struct VoiceSpec {
    std::vector<int> lines;
    DurationType type = DurationType::V_QUARTER;
    int dots = 0;
};

class ChordLayoutTests : public LayoutTestScore
{
protected:
    // A one-measure piano score. The score's note-head width is set from the font's black note
    // head at magnification 1, so head widths used by layout are known. sp is staff 0's spatium at
    // tick 0, and the tests divide positions by it to compare in spaces.
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.chords = false;
        score = makeScore(spec);
        score->setNoteHeadWidth(score->engravingFont()->width(SymId::noteheadBlack, 1.0));
        segment = score->firstMeasure()->first(SegmentType::ChordRest);
        sp = score->staff(0)->spatium(Fraction(0, 1));
    }

    //! A chord in that track of the first segment (the rest there goes), with a stem, its notes
    //! on those treble lines.
    Chord* chordAt(track_idx_t track, const VoiceSpec& v)
    {
        // Whatever stands in that track is removed and deleted, so calling chordAt again for the
        // same track replaces the previous chord. A pointer kept from an earlier call is then no
        // longer usable.
        if (EngravingItem* old = segment->element(track)) {
            segment->remove(old);
            delete old;
        }
        TDuration d(v.type);
        d.setDots(v.dots);
        Chord* chord = Factory::createChord(segment);
        chord->setTrack(track);
        chord->setTicks(d.fraction());
        chord->setDurationType(d);
        // Each note gets its pitch from the line, joins the chord, is set up at the segment's
        // tick, and then updateLine derives its staff line from the pitch. This is how the
        // requested line comes back.
        for (int line : v.lines) {
            Note* n = Factory::createNote(chord);
            n->setPitch(pitchForTrebleLine(line));
            chord->add(n);
            n->setupAfterRead(segment->tick(), false);
            n->updateLine();
        }
        segment->add(chord);
        // Only durations that have a stem get one, so a whole note stays stemless.
        if (d.hasStem()) {
            Stem* stem = Factory::createStem(chord);
            stem->setParent(chord);
            chord->add(stem);
        }
        for (Note* n : chord->notes()) {
            // Every note starts with no dot line offset, so dot placement comes from layout alone.
            n->setDotRelativeLine(0);
        }
        return chord;
    }

    std::unique_ptr<MasterScore> score;
    Segment* segment = nullptr;
    double sp = 0.0;
};

// Distances from the middle line are paired from the outside in, and the first pair with a nonzero
// sum decides the sign. For { -3, 1, 2 }, -3 + 2 = -1 gives -1. For { 2, 0, -2 }, the pair sums to
// 0 and the middle 0 leaves 0. An empty list also gives 0.
TEST(ChordLayoutRulesTests, auto_stem_direction_pairs_distances_from_the_outside_in)
{
    struct Case {
        std::vector<int> distances;
        int expected;
    };
    const Case cases[] = {
        { { -3, 1, 2 }, -1 },
        { { 2, 0, -2 }, 0 },
        { { 1 }, 1 },
        { { 0 }, 0 },
        { {}, 0 },
        { { -4, -3, 5, 4 }, 1 },    // -4 + 4 = 0, then -3 + 5 decides
        { { -2, 3 }, 1 },
        { { -1, 0, 0, 1 }, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChordLayout::computeAutoStemDirection(c.distances), c.expected) << ::testing::PrintToString(c.distances);
    }
}

// Each case replaces the chord in track 0. A user direction other than AUTO overrides the notes.
TEST_F(ChordLayoutTests, stem_direction_of_a_lone_chord_follows_its_notes_around_the_middle_line)
{
    struct Case {
        std::vector<int> lines;
        DirectionV user;
        bool up;
    };
    const Case cases[] = {
        { { 4 }, DirectionV::AUTO, false },      // on the middle line: down
        { { 5 }, DirectionV::AUTO, true },       // below the middle: up
        { { 3 }, DirectionV::AUTO, false },
        { { 6, 2 }, DirectionV::AUTO, false },   // symmetric about the middle: down
        { { 9, 0 }, DirectionV::AUTO, true },    // the lower note is farther
        { { 10, 4, 1 }, DirectionV::AUTO, true },
        { { 0 }, DirectionV::UP, true },         // the user's direction wins
        { { 9 }, DirectionV::DOWN, false },
    };
    LayoutContext ctx(score.get());
    for (const Case& c : cases) {
        Chord* chord = chordAt(0, { c.lines });
        chord->setStemDirection(c.user);
        ChordLayout::computeUp(chord, chord->mutldata(), ctx);
        EXPECT_EQ(chord->ldata()->up, c.up) << ::testing::PrintToString(c.lines);
    }
}

TEST_F(ChordLayoutTests, grace_chord_stems_up_and_a_second_voice_stems_by_its_track)
{
    LayoutContext ctx(score.get());
    Chord* upper = chordAt(0, { { 0 } });
    Chord* lower = chordAt(1, { { 9 } });
    // Runs before computeUp so the measure has recorded that staff 0 holds more than one voice.
    score->firstMeasure()->checkMultiVoices(0);
    ChordLayout::computeUp(upper, upper->mutldata(), ctx);
    ChordLayout::computeUp(lower, lower->mutldata(), ctx);
    EXPECT_TRUE(upper->ldata()->up);
    EXPECT_FALSE(lower->ldata()->up);

    Chord* grace = Factory::createChord(segment);
    grace->setNoteType(NoteType::ACCIACCATURA);
    grace->setTrack(0);
    grace->setDurationType(DurationType::V_EIGHTH);
    Note* gn = Factory::createNote(grace);
    gn->setPitch(pitchForTrebleLine(0));
    grace->add(gn);
    // The grace chord becomes a child of the upper chord before updateLine, the same order chordAt
    // uses. Its note on the top line still stems up.
    upper->add(grace);
    gn->updateLine();
    ChordLayout::computeUp(grace, grace->mutldata(), ctx);
    EXPECT_TRUE(grace->ldata()->up);
}

TEST_F(ChordLayoutTests, default_stem_lengths_shorten_away_from_the_middle_and_reach_the_middle_line)
{
    struct Case {
        int line;
        bool up;
        bool fixed;
        double spaces;
    };
    const Case cases[] = {
        { 4, false, false, 3.5 },   // middle-line quarter: an octave, though the stem leaves the staff
        { 4, true, false, 3.5 },
        { 5, true, false, 3.5 },    // stems that run back across the middle line are not shortened
        { 3, false, false, 3.5 },
        { 3, true, false, 2.75 },   // pointing away from the middle and past the staff: 3 quarter spaces less
        { 5, false, false, 2.75 },
        { 8, true, false, 3.5 },    // on the bottom line, stem up inside the staff
        { 0, false, false, 3.5 },
        { -6, true, false, 2.5 },   // pointing away from the staff: shortened to the shortest stem
        { -8, false, false, 6.0 },  // far above: grows to the middle line
        { -8, false, true, 3.5 },   // a fixed (drum) note does not grow
    };
    LayoutContext ctx(score.get());
    for (const Case& c : cases) {
        Chord* chord = chordAt(0, { { c.line } });
        Note* n = chord->notes().front();
        if (c.fixed) {
            n->setFixed(true);
            n->setFixedLine(c.line);
        }
        chord->mutldata()->up = c.up;
        n->mutldata()->setPosY(c.line * 0.5 * sp);
        // The length is divided by sp so the tabled values are in spaces.
        EXPECT_NEAR(StemLayout::calcDefaultStemLength(chord, ctx) / sp, c.spaces, 1e-9)
            << "line " << c.line << " up " << c.up << " fixed " << c.fixed;
    }
}

TEST_F(ChordLayoutTests, ledger_lines_cover_every_line_between_the_staff_and_the_farthest_note)
{
    struct Case {
        std::vector<int> lines;
        std::vector<double> ys;   // in spaces, below the staff first
    };
    const Case cases[] = {
        { { 4 }, {} },
        { { 9 }, {} },
        { { -1 }, {} },
        { { 10 }, { 5.0 } },
        { { 11 }, { 5.0 } },          // a space below the first ledger line uses it
        { { 12 }, { 5.0, 6.0 } },     // line 12 of a five-line staff: two lines at 5 and 6 spaces
        { { 12, 10 }, { 5.0, 6.0 } },
        { { -2 }, { -1.0 } },
        { { -4 }, { -2.0, -1.0 } },
        { { 12, -4 }, { 5.0, 6.0, -2.0, -1.0 } },
    };
    LayoutContext ctx(score.get());
    for (const Case& c : cases) {
        Chord* chord = chordAt(0, { c.lines });
        // Only ledger lines are laid out here. Each must belong to the chord and be longer than
        // the note head.
        ChordLayout::updateLedgerLines(chord, ctx);
        const std::vector<LedgerLine*>& lls = chord->ledgerLines();
        ASSERT_EQ(lls.size(), c.ys.size()) << ::testing::PrintToString(c.lines);
        for (size_t i = 0; i < lls.size(); ++i) {
            EXPECT_NEAR(lls[i]->ldata()->pos().y() / sp, c.ys[i], 1e-9) << ::testing::PrintToString(c.lines) << " line " << i;
            EXPECT_EQ(lls[i]->parentItem(), chord);
            EXPECT_GT(lls[i]->len(), chord->notes().front()->headWidth());
        }
    }
}

TEST_F(ChordLayoutTests, ledger_lines_made_by_an_invisible_far_note_stay_invisible)
{
    LayoutContext ctx(score.get());
    Chord* chord = chordAt(0, { { 12, 10 } });
    chord->notes().front()->setVisible(false);   // line 12, the farthest
    ChordLayout::updateLedgerLines(chord, ctx);
    ASSERT_EQ(chord->ledgerLines().size(), 2u);
    EXPECT_FALSE(chord->ledgerLines()[0]->visible());
    EXPECT_FALSE(chord->ledgerLines()[1]->visible());

    // Removing the need removes the lines.
    Chord* inside = chordAt(0, { { 4 } });
    ChordLayout::updateLedgerLines(inside, ctx);
    EXPECT_TRUE(inside->ledgerLines().empty());
}

TEST_F(ChordLayoutTests, voices_in_unisons_and_seconds_move_apart_as_their_heads_need)
{
    struct Case {
        const char* name;
        VoiceSpec upper;
        VoiceSpec lower;
        // Expected x of each voice in note-head widths plus spaces.
        double upperHeads;
        double upperSpaces;
        double lowerHeads;
        double lowerSpaces;
    };
    const Case cases[] = {
        { "unison of equal quarters shares the head", { { 4 } }, { { 4 } }, 0, 0, 0, 0 },
        { "unison of a half and a quarter moves the lower voice", { { 4 }, DurationType::V_HALF }, { { 4 } }, 0, 0, 1, 0.15 },
        { "second moves the lower voice by a head less a stem", { { 4 } }, { { 5 } }, 0, 0, 1, -0.12 },
        { "second with a dotted upper voice moves the upper voice", { { 4 }, DurationType::V_QUARTER, 1 }, { { 5 } }, 1, 0.1, 0, 0 },
        { "voices a third apart stay", { { 4 } }, { { 6 } }, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        LayoutContext ctx(score.get());
        Chord* upper = chordAt(0, c.upper);
        Chord* lower = chordAt(1, c.lower);
        // Directions are set directly so layoutChords1 sees the upper voice stem-up and the lower
        // stem-down, without computeUp.
        upper->mutldata()->up = true;
        lower->mutldata()->up = false;
        ChordLayout::layoutChords1(ctx, segment, 0);

        // The head width is taken as the right edge of the upper note's bounding box, and the stem
        // width comes from the upper chord's stem.
        const double head = upper->notes().front()->bboxRightPos();
        const double stemWidth = upper->stem()->lineWidthMag();
        // Expected x equals heads × head width + spaces × sp, except for the -0.12 marker. A
        // second thus moves the lower voice by one head less the stem's real width. A half over a
        // quarter in unison moves it by one head plus 0.15 spaces.
        auto expected = [&](double heads, double spaces) {
            // The stem allowance of a second is its real width; the tabled -0.12 only marks it.
            return spaces == -0.12 ? heads * head - stemWidth : heads * head + spaces * sp;
        };
        EXPECT_NEAR(upper->x(), expected(c.upperHeads, c.upperSpaces), 1e-6) << c.name;
        EXPECT_NEAR(lower->x(), expected(c.lowerHeads, c.lowerSpaces), 1e-6) << c.name;
    }
}

TEST_F(ChordLayoutTests, shared_unison_hides_the_dots_of_one_voice)
{
    LayoutContext ctx(score.get());
    Chord* upper = chordAt(0, { { 5 }, DurationType::V_QUARTER, 1 });
    Chord* lower = chordAt(1, { { 5 }, DurationType::V_QUARTER, 1 });
    upper->mutldata()->up = true;
    lower->mutldata()->up = false;
    // Both voices stay at x 0. Exactly one of the two notes has its dots hidden, whichever it is.
    ChordLayout::layoutChords1(ctx, segment, 0);
    EXPECT_NEAR(upper->x(), 0.0, 1e-9);
    EXPECT_NEAR(lower->x(), 0.0, 1e-9);
    // In a space, the odd voice keeps its dot: the first note's dots go.
    EXPECT_NE(upper->notes().front()->dotsHidden(), lower->notes().front()->dotsHidden());
}

TEST_F(ChordLayoutTests, dots_of_notes_on_lines_go_to_free_spaces)
{
    struct Case {
        const char* name;
        VoiceSpec upper;
        VoiceSpec lower;   // empty lines: one voice only
        std::vector<double> upperDotY;   // per note, lowest first, in spaces
        std::vector<double> lowerDotY;
    };
    const Case cases[] = {
        { "a note on a line takes the space above", { { 4 }, DurationType::V_QUARTER, 1 }, {}, { -0.5 }, {} },
        { "a note in a space keeps its space", { { 5 }, DurationType::V_QUARTER, 1 }, {}, { 0.0 }, {} },
        { "a third on lines gets two spaces", { { 6, 4 }, DurationType::V_QUARTER, 1 }, {}, { -0.5, -0.5 }, {} },
        { "a second on a line and a space", { { 5, 4 }, DurationType::V_QUARTER, 1 }, {}, { 0.0, -0.5 }, {} },
        { "two voices a step apart on lines take different spaces", { { 4 }, DurationType::V_QUARTER, 1 },
          { { 6 }, DurationType::V_QUARTER, 1 }, { -0.5 }, { 0.5 } },
    };
    for (const Case& c : cases) {
        LayoutContext ctx(score.get());
        // Clears track 1 each time so a one-voice case does not inherit the lower chord of an
        // earlier case.
        if (EngravingItem* e = segment->element(1)) {
            segment->remove(e);
            delete e;
        }
        Chord* upper = chordAt(0, c.upper);
        upper->mutldata()->up = true;
        Chord* lower = nullptr;
        if (!c.lower.lines.empty()) {
            lower = chordAt(1, c.lower);
            lower->mutldata()->up = false;
            // Only needed when a second voice exists.
            score->firstMeasure()->checkMultiVoices(0);
        }
        ChordLayout::layoutChords1(ctx, segment, 0);
        for (size_t i = 0; i < c.upperDotY.size(); ++i) {
            const Note* n = upper->notes()[i];
            ASSERT_FALSE(n->dots().empty()) << c.name;
            // Dot y is relative to its note, in spaces. -0.5 is half a space up, the space above a
            // note on a line, and 0 keeps a note's own space.
            EXPECT_NEAR(n->dots().front()->ldata()->pos().y() / sp, c.upperDotY[i], 1e-9) << c.name << " upper " << i;
        }
        for (size_t i = 0; lower && i < c.lowerDotY.size(); ++i) {
            const Note* n = lower->notes()[i];
            ASSERT_FALSE(n->dots().empty()) << c.name;
            EXPECT_NEAR(n->dots().front()->ldata()->pos().y() / sp, c.lowerDotY[i], 1e-9) << c.name << " lower " << i;
        }
        // Dots start right of the heads.
        EXPECT_GT(upper->dotPosX(), upper->x());
    }
}

TEST_F(ChordLayoutTests, generated_parentheses_follow_ghost_notes_and_spare_the_users_own)
{
    Chord* chord = chordAt(0, { { 6, 4 } });
    Note* ghost = chord->notes()[0];
    Note* own = chord->notes()[1];
    // A user-made pair on the second note only. The last two arguments are passed as shown.
    EditChord::addChordParentheses(chord, { own }, true, false);   // the user's
    ghost->setGhost(true);
    own->setGhost(true);
    ghost->mutldata()->needsGeneratedParentheses = true;
    own->mutldata()->needsGeneratedParentheses = true;

    // For flagged notes, a generated pair is added to the ghost note, while the note with the
    // user's pair keeps that pair rather than getting a generated one.
    ChordLayout::createParenGroups(chord);
    const NoteParenthesisInfo* gi = chord->findNoteParenthesisInfo(ghost);
    ASSERT_NE(gi, nullptr);
    EXPECT_TRUE(gi->leftParen->generated());
    const NoteParenthesisInfo* oi = chord->findNoteParenthesisInfo(own);
    ASSERT_NE(oi, nullptr);
    EXPECT_FALSE(oi->leftParen->generated());

    // A ghost that stops being one loses the generated pair; the user's pair stays.
    ghost->mutldata()->needsGeneratedParentheses = false;
    own->mutldata()->needsGeneratedParentheses = false;
    ChordLayout::createParenGroups(chord);
    EXPECT_EQ(chord->findNoteParenthesisInfo(ghost), nullptr);
    EXPECT_NE(chord->findNoteParenthesisInfo(own), nullptr);
    EXPECT_EQ(chord->noteParenthesisInfos().size(), 1u);
}

TEST_F(ChordLayoutTests, tied_values_across_the_bar_line_show_as_one_value_only_when_one_value_fits)
{
    struct Case {
        const char* name;
        Fraction first;    // at the end of the first measure
        Fraction second;   // at the start of the next
        int extraNotes;    // more notes in the first chord
        CrossMeasure expectFirst;
        CrossMeasure expectSecond;
        DurationType shown;
        int shownDots;
    };
    const Case cases[] = {
        { "quarter and eighth make a dotted quarter", Fraction(1, 4), Fraction(1, 8), 0, CrossMeasure::FIRST, CrossMeasure::SECOND,
          DurationType::V_QUARTER, 1 },
        { "quarter and quarter make a half", Fraction(1, 4), Fraction(1, 4), 0, CrossMeasure::FIRST, CrossMeasure::SECOND,
          DurationType::V_HALF, 0 },
        { "quarter and sixteenth need two values", Fraction(1, 4), Fraction(1, 16), 0, CrossMeasure::NONE, CrossMeasure::NONE,
          DurationType::V_QUARTER, 0 },
        { "a chord of two notes never crosses", Fraction(1, 4), Fraction(1, 8), 1, CrossMeasure::UNKNOWN, CrossMeasure::UNKNOWN,
          DurationType::V_QUARTER, 0 },
    };
    for (const Case& c : cases) {
        PianoScoreSpec spec;
        spec.measures = 2;
        spec.titleFrame = false;
        spec.chords = false;
        std::unique_ptr<MasterScore> two = makeScore(spec);
        LayoutContext ctx(two.get());
        Measure* m1 = two->firstMeasure();
        Measure* m2 = m1->nextMeasure();
        // The first chord ends at the bar line, treating the measure as a whole note long. A
        // quarter therefore starts at 3/4.
        Segment* s1 = m1->getSegmentR(SegmentType::ChordRest, Fraction(1, 1) - c.first);
        Segment* s2 = m2->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        for (Segment* s : { s1, s2 }) {
            if (EngravingItem* old = s->element(0)) {
                s->remove(old);
                delete old;
            }
        }
        std::vector<int> pitches { 71 };
        if (c.extraNotes) {
            pitches.push_back(74);
        }
        Chord* a = PianoScoreBuilder::addChord(s1, 0, pitches, c.first);
        Chord* b = PianoScoreBuilder::addChord(s2, 0, { 71 }, c.second);
        // The tie is linked from both ends (start and end notes, tieFor and tieBack) because
        // crossMeasureSetup follows it from the first chord.
        Tie* tie = Factory::createTie(a->notes().front());
        tie->setTrack(0);
        tie->setStartNote(a->notes().front());
        tie->setEndNote(b->notes().front());
        a->notes().front()->setTieFor(tie);
        b->notes().front()->setTieBack(tie);

        // Quarter plus eighth is 3/8, one dotted quarter, so the pair is marked FIRST/SECOND and
        // the first chord shows one dot. Quarter plus sixteenth is 5/16, which no single value
        // covers, giving NONE. A two-note chord stays UNKNOWN.
        ChordLayout::crossMeasureSetup(a, true, ctx);
        EXPECT_EQ(a->crossMeasure(), c.expectFirst) << c.name;
        EXPECT_EQ(b->crossMeasure(), c.expectSecond) << c.name;
        EXPECT_EQ(a->actualDurationType().type(), c.shown) << c.name;
        EXPECT_EQ(a->dots(), c.shownDots) << c.name;
        EXPECT_EQ(b->dots(), 0) << c.name;

        // Switched off, the first chord shows its own value again.
        ChordLayout::crossMeasureSetup(a, false, ctx);
        EXPECT_EQ(a->crossMeasure(), CrossMeasure::UNKNOWN) << c.name;
        // The tie is unlinked from both notes before it is deleted.
        a->notes().front()->setTieFor(nullptr);
        b->notes().front()->setTieBack(nullptr);
        delete tie;
    }
}

TEST_F(ChordLayoutTests, the_shape_of_a_dotted_chord_holds_its_dots_where_they_are_drawn)
{
    // Spacing reads the chord's shape: a dot that the shape holds anywhere else lets the next
    // note run into it.
    struct Case {
        const char* name;
        std::vector<int> pitches;
        int dots;
    };
    const Case cases[] = {
        { "a note in a space", { 72 }, 1 },
        { "a note on a line, its dot in the space above", { 74 }, 1 },
        { "a second, one dot moved", { 64, 65 }, 1 },
        { "two dots", { 67 }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.eighths = false;
        std::unique_ptr<MasterScore> s = makeScore(spec);
        Measure* m = s->firstMeasure();
        // The segment at a tick may be missing, hence the null check before removing voice 0's
        // element.
        for (const Fraction& t : { Fraction(0, 1), Fraction(1, 4) }) {
            Segment* seg = m->findSegmentR(SegmentType::ChordRest, t);
            if (EngravingItem* old = seg ? seg->element(0) : nullptr) {
                seg->remove(old);
                delete old;
            }
        }
        TDuration d(DurationType::V_QUARTER);
        d.setDots(c.dots);
        // The rest fills up to the half. A dotted quarter (3/8) leaves an eighth rest at 3/8, and
        // a double-dotted quarter (7/16) leaves a sixteenth.
        Chord* dotted = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, c.pitches,
                                                    d.fraction());
        PianoScoreBuilder::addRest(m->getSegmentR(SegmentType::ChordRest, d.fraction()), 0, Fraction(1, 2) - d.fraction());
        layoutScore(s.get());
        const Shape shape = dotted->ldata()->shape();
        int found = 0;
        for (const Note* n : dotted->notes()) {
            ASSERT_EQ(int(n->dots().size()), c.dots);
            for (const NoteDot* dot : n->dots()) {
                // Where the dot is drawn, in chord coordinates: its box moved by the dot's and
                // then the note's position.
                const orva::RectF drawn = dot->ldata()->bbox().translated(dot->pos() + n->pos());
                for (const ShapeElement& e : shape.elements()) {
                    // Shape elements are matched to dots by item pointer, and each match must
                    // start at the drawn box's left and top.
                    if (e.item() == dot) {
                        ++found;
                        EXPECT_NEAR(e.left(), drawn.left(), 1e-6);
                        EXPECT_NEAR(e.top(), drawn.top(), 1e-6);
                    }
                }
            }
        }
        // Every dot of every note must be found. A second with one dot each gives 2, and two dots
        // on one note gives 2.
        EXPECT_EQ(found, c.dots * int(c.pitches.size()));
    }
}

TEST_F(ChordLayoutTests, a_fingering_in_two_voices_keeps_clear_of_the_rests_and_notes_of_its_staff)
{
    // The fixed place of a one-note chord's fingering in two voices (above and left of the stem,
    // or below and right of it) lies where the rest before the chord or the chord's own flag
    // stands once the system is squeezed; the fingering moves off them.
    const TextMetricsScope metrics;
    PianoScoreSpec spec;
    spec.measures = 6;
    spec.titleFrame = false;
    spec.chords = false;
    std::unique_ptr<MasterScore> s = makeScore(spec);
    const track_idx_t upper = 0;
    const track_idx_t lower = 1;
    std::vector<Fingering*> fingerings;
    int m = 0;
    // m counts measures from 0, so the layout break below skips the last one.
    for (Measure* measure = s->firstMeasure(); measure; measure = measure->nextMeasure(), ++m) {
        // Clears the upper voice in every chord-rest segment of the measure from its first segment
        // on.
        if (Segment* seg = measure->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))) {
            for (Segment* x = seg; x; x = x->next(SegmentType::ChordRest)) {
                if (EngravingItem* old = x->element(upper)) {
                    x->remove(old);
                    delete old;
                }
            }
        }
        // Upper voice: a 16th rest and a dotted eighth, twice, then two quarters; the lower
        // voice below it in quarters.
        const int pitches[] = { 76, 77, 76, 74 };
        // Per beat, the lower voice gets a quarter. On beats 0 and 1 the upper voice gets a
        // sixteenth rest and then a dotted eighth a sixteenth later, at (4 × beat + 1)/16, so 5/16
        // for beat 1. Beats 2 and 3 get upper quarters.
        for (int beat = 0; beat < 4; ++beat) {
            Segment* at = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            PianoScoreBuilder::addChord(at, lower, { 69 }, Fraction(1, 4));
            Chord* c = nullptr;
            if (beat < 2) {
                PianoScoreBuilder::addRest(at, upper, Fraction(1, 16));
                c = PianoScoreBuilder::addChord(measure->getSegmentR(SegmentType::ChordRest, Fraction(4 * beat + 1, 16)), upper,
                                                { pitches[beat] }, Fraction(3, 16));
                // Unbeamed, so each dotted eighth carries its own hook.
                c->setBeamMode(BeamMode::NONE);
            } else {
                c = PianoScoreBuilder::addChord(at, upper, { pitches[beat] }, Fraction(1, 4));
            }
            // One fingering per upper chord, numbered 1 to 4, kept for the check after layout.
            Fingering* f = Factory::createFingering(c->notes().front());
            f->setXmlText(orva::String::number(beat + 1));
            c->notes().front()->add(f);
            fingerings.push_back(f);
        }
        // The measures stay together on one system, squeezed to fit.
        if (m < spec.measures - 1) {
            // A no-break on every measure but the last keeps all six on one system, which squeezes
            // it.
            LayoutBreak* keep = Factory::createLayoutBreak(measure);
            keep->setLayoutBreakType(LayoutBreakType::NOBREAK);
            measure->add(keep);
        }
    }
    layoutScore(s.get());
    ASSERT_TRUE(s->firstMeasure()->system() == s->lastMeasure()->system());
    for (const Fingering* f : fingerings) {
        const Note* n = f->note();
        const Chord* c = n->chord();
        const Segment* seg = c->segment();
        const double sp = f->spatium();
        // The fingering box in system coordinates, adding the positions of note, chord, segment
        // and measure.
        const orva::RectF box = f->ldata()->bbox().translated(f->pos() + n->pos() + c->pos() + seg->pos() + seg->measure()->pos());
        ASSERT_FALSE(box.isEmpty());
        for (const Segment* other = s->firstMeasure()->first(SegmentType::ChordRest); other;
             other = other->next1(SegmentType::ChordRest)) {
            const orva::PointF at = other->pos() + other->measure()->pos();
            for (const ShapeElement& e : other->staffShape(0).elements()) {
                const EngravingItem* item = e.item();
                // Only rests, notes, dots and hooks count as obstacles.
                if (!item || !(item->isRest() || item->isNote() || item->type() == ElementType::NOTEDOT || item->type() == ElementType::HOOK)) {
                    continue;
                }
                // Shape elements are in segment coordinates and are moved by the segment's and
                // measure's positions.
                const orva::RectF r = orva::RectF(e).translated(at);
                // The gap on each axis is 0 where the boxes overlap on that axis, and the larger
                // of the two is their separation. Boxes overlapping horizontally but 0.2 spaces
                // apart vertically give max(0, 0.2) = 0.2, which meets 0.09.
                const double dx = std::max({ 0.0, r.left() - box.right(), box.left() - r.right() });
                const double dy = std::max({ 0.0, r.top() - box.bottom(), box.top() - r.bottom() });
                EXPECT_GE(std::max(dx, dy), 0.09 * sp) << "fingering " << f->plainText().toStdString() << " at tick "
                                                       << c->tick().ticks() << " meets a " << item->typeName();
            }
        }
    }
}

TEST_F(ChordLayoutTests, chord_shape_keeps_invisible_notes_but_drops_invisible_stems)
{
    struct Case {
        const char* name;
        bool noteVisible;
        bool stemVisible;
        bool stemInShape;
    };
    const Case cases[] = {
        { "all visible", true, true, true },
        { "invisible note still counts", false, true, true },
        { "invisible stem does not", true, false, false },
    };
    for (const Case& c : cases) {
        Chord* chord = chordAt(0, { { 4 } });
        Note* note = chord->notes().front();
        // Boxes set by hand. The note is one space square, centred on its y. The stem stands at x
        // = sp and reaches 3 spaces up from 0. The shape's top is therefore -3 spaces only when
        // the stem counts.
        note->mutldata()->setBbox(0.0, -0.5 * sp, sp, sp);
        note->setVisible(c.noteVisible);
        Stem* stem = chord->stem();
        stem->mutldata()->setPos(sp, 0.0);
        stem->mutldata()->setBbox(0.0, -3.0 * sp, 0.1 * sp, 3.0 * sp);
        stem->setVisible(c.stemVisible);

        // fillShape builds the stored shape from these hand-set boxes, with no other layout.
        ChordLayout::fillShape(chord, chord->mutldata());
        const Shape& shape = chord->ldata()->storedShape();
        bool hasNote = false;
        bool hasStem = false;
        for (const ShapeElement& e : shape.elements()) {
            hasNote = hasNote || e.item() == note;
            hasStem = hasStem || e.item() == stem;
        }
        EXPECT_TRUE(hasNote) << c.name;
        EXPECT_EQ(hasStem, c.stemInShape) << c.name;
        if (c.stemInShape) {
            EXPECT_NEAR(shape.bbox().top(), -3.0 * sp, 1e-9) << c.name;
        } else {
            // Without the stem, the top comes from the note at -0.5 spaces, below -3 spaces.
            EXPECT_GT(shape.bbox().top(), -3.0 * sp + 1e-6) << c.name;
        }
    }
}

// Grace notes before a chord stand left of it, each clear of the next, and the one nearest the
// chord keeps the style's distance plus half its head from the main note.
TEST_F(ChordLayoutTests, grace_notes_stand_clear_of_each_other_and_of_the_main_note)
{
    Chord* main = chordAt(0, { { 4 } });
    std::vector<Chord*> graces;
    for (int line : { 2, 6 }) {
        Chord* grace = Factory::createChord(segment);
        grace->setNoteType(NoteType::APPOGGIATURA);
        grace->setTrack(0);
        grace->setDurationType(DurationType::V_EIGHTH);
        Note* gn = Factory::createNote(grace);
        gn->setPitch(pitchForTrebleLine(line));
        grace->add(gn);
        Stem* stem = Factory::createStem(grace);
        stem->setParent(grace);
        grace->add(stem);
        main->add(grace);
        gn->updateLine();
        graces.push_back(grace);
    }
    layoutScore(score.get());

    const std::vector<Chord*> before = main->graceNotesBefore();
    ASSERT_EQ(before.size(), 2u);
    // A grace chord's position is relative to the main chord, so its shape is moved by both
    // positions to compare with the main chord's.
    auto shapeAt = [main](const Chord* c) {
        return c->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(c->pos() + main->pos());
    };
    // The last entry of graceNotesBefore is the one nearest the main chord.
    const Chord* nearest = before.back();
    const double dist = score->style().valueMM(Sid::graceToMainNoteDist);
    const double half = nearest->notes().front()->headWidth() / 2.0;
    // The nearest grace's x, plus the main chord's x, lies at least the style distance plus half
    // its head left of the main chord.
    EXPECT_LE(nearest->x() + main->x(), -(dist + half) + 1e-9) << "room between the grace notes and the main note";
    EXPECT_LE(shapeAt(before.front()).bbox().right(), shapeAt(nearest).bbox().left() + 1e-6) << "the first grace note stands left of the second";
    EXPECT_LE(shapeAt(nearest).bbox().right(), main->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(main->pos()).bbox().left() + 1e-6);
}

// The steeper slash through a hook of two or more flags is chosen by the music font's
// registered name; Gonville's family name alone does not select it. A single flag, or straight
// flags, keep the style's angle in every font.
TEST_F(ChordLayoutTests, stem_slash_over_a_double_hook_is_steeper_for_the_named_fonts_only)
{
    Chord* chord = chordAt(0, { { 4 }, DurationType::V_16TH });
    ASSERT_TRUE(chord->stem());
    chord->mutldata()->up = true;
    // Stem and hook boxes are set by hand. The stem runs 3.5 spaces up from 0, and the hook starts
    // at the stem's right at its top.
    chord->stem()->mutldata()->setPos(0.0, 0.0);
    chord->stem()->mutldata()->setBbox(orva::RectF(0.0, -3.5 * sp, 0.1 * sp, 3.5 * sp));
    Hook* hook = new Hook(chord);
    hook->setParent(chord);
    chord->add(hook);
    ASSERT_EQ(chord->hook(), hook);
    hook->mutldata()->setPos(0.1 * sp, -3.5 * sp);
    hook->mutldata()->setBbox(orva::RectF(0.0, 0.0, 1.2 * sp, 3.0 * sp));
    StemSlash* slash = Factory::createStemSlash(chord);
    slash->setParent(chord);
    score->style().set(Sid::useStraightNoteFlags, false);
    // The style gives the angle in degrees, and it is converted to radians.
    const double angle = score->style().value(Sid::stemSlashAngle).toReal() * M_PI / 180.0;

    struct Case {
        const char16_t* font;
        double factor;
        DurationType duration = DurationType::V_16TH;
        bool straightFlags = false;
    };
    const Case cases[] = {
        { u"Gonville", 1.2 },
        { u"Bravura", 1.2 },
        { u"Finale Maestro", 1.2 },
        { u"Gootville", 1.0 },
        { u"Petaluma", 1.0 },
        { u"Bravura", 1.0, DurationType::V_EIGHTH },
        { u"Bravura", 1.0, DurationType::V_16TH, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orva::String(c.font).toStdString() + " " + std::to_string(int(c.duration)) + " "
                     + std::to_string(c.straightFlags));
        chord->setDurationType(c.duration);
        score->style().set(Sid::useStraightNoteFlags, c.straightFlags);
        score->style().set(Sid::musicalSymbolFont, orva::String(c.font));
        // A fresh context per case, so its configuration reads the style just changed.
        TLayout::layoutStemSlash(slash, slash->mutldata(), LayoutContext(score.get()).conf());
        const orva::LineF line = slash->ldata()->line;
        // Guards the division below against a vertical line.
        ASSERT_GT(std::abs(line.x2() - line.x1()), 0.0);
        const double slope = (line.y2() - line.y1()) / (line.x2() - line.x1());
        // Expected slope magnitude is tan(angle × factor). A factor of 1.2 steepens it, and 1.0
        // keeps the style's angle.
        EXPECT_NEAR(std::abs(slope), std::tan(angle * c.factor), 1e-9);
    }
    // The slash was only given a parent, never added to the chord, so the test deletes it.
    delete slash;
}

// A slash belongs on the first chord of a beamed group of acciaccaturas only. A chord that
// leaves the head of its group keeps its slash out of sight rather than losing it: the undo
// history may still hold a change the user made to it.
TEST_F(ChordLayoutTests, stem_slash_of_a_chord_that_joins_a_beam_survives_for_undo)
{
    Chord* main = chordAt(0, { { 4 } });
    layoutScore(score.get());
    // Each edit is its own command, so each is a separate undo step.
    score->startCmd();
    Chord* inner = score->setGraceNote(main, 62, NoteType::ACCIACCATURA, 240)->chord();
    score->endCmd();
    score->startCmd();
    Chord* head = score->setGraceNote(main, 64, NoteType::ACCIACCATURA, 240)->chord();
    score->endCmd();
    ASSERT_TRUE(inner->beam());
    // The grace added second stands first in the beam and is the group's head.
    ASSERT_EQ(inner->beam()->elements().front(), head);
    // Drawn means the chord has a slash and its layout does not skip drawing it.
    auto drawn = [](const Chord* c) {
        return c->stemSlash() && !c->stemSlash()->ldata()->isSkipDraw();
    };
    EXPECT_TRUE(drawn(head));
    EXPECT_FALSE(drawn(inner));

    // Its own group: the chord gets a slash, and the user colours it.
    score->startCmd();
    // BEGIN starts a new group at this chord, taking it out of the beam, so it becomes a group
    // head and its slash is drawn.
    inner->undoChangeProperty(Pid::BEAM_MODE, BeamMode::BEGIN);
    score->endCmd();
    ASSERT_FALSE(inner->beam());
    StemSlash* slash = inner->stemSlash();
    ASSERT_TRUE(drawn(inner));
    score->startCmd();
    slash->undoChangeProperty(Pid::COLOR, orva::Color::RED);
    score->endCmd();

    // Back in the group, behind its head: no slash drawn, none in the chord's outline.
    score->startCmd();
    // AUTO puts it back behind the head. The slash must vanish from both drawing and the outline.
    inner->undoChangeProperty(Pid::BEAM_MODE, BeamMode::AUTO);
    score->endCmd();
    ASSERT_TRUE(inner->beam());
    EXPECT_FALSE(drawn(inner));
    const Shape outline = inner->ldata()->shape();
    for (const ShapeElement& e : outline.elements()) {
        EXPECT_NE(e.item(), inner->stemSlash());
    }

    // Undo brings the user's slash back, then its colour.
    score->undoRedo(true, nullptr);
    ASSERT_FALSE(inner->beam());
    EXPECT_EQ(inner->stemSlash(), slash);
    EXPECT_TRUE(drawn(inner));
    EXPECT_EQ(slash->color(), orva::Color::RED);
    score->undoRedo(true, nullptr);
    EXPECT_NE(slash->color(), orva::Color::RED);
}

// On a tablature staff that writes durations and rests, a rest shows its duration symbol: the
// symbol is measured and the rest takes its box, and nothing is reported.
TEST_F(ChordLayoutTests, a_rest_on_tablature_with_durations_takes_its_measured_duration_symbol)
{
    PianoScoreSpec spec;
    spec.measures = 2;
    spec.titleFrame = false;
    spec.chords = false;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    // A copy of the preset is changed and then set on staff 0 from tick 0.
    StaffType tab = *StaffType::preset(StaffTypes::TAB_6COMMON);
    tab.setGenDurations(true);
    tab.setShowRests(true);
    score->staff(0)->setStaffType(Fraction(0, 1), tab);
    // Each measure's ticks are recomputed after the staff type change, before layout.
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        m->computeTicks();
    }
    TextMetricsScope metrics;
    // Records log lines written during the layout that follows. The check looks for the
    // layout-type message.
    ivra::logger::testing::LineRecorder log;
    layoutScore(score.get());

    const EngravingItem* e = score->firstMeasure()->first(SegmentType::ChordRest)->element(0);
    ASSERT_TRUE(e && e->isRest());
    const Rest* rest = static_cast<const Rest*>(e);
    ASSERT_TRUE(rest->tabDur());
    const orva::RectF box = rest->tabDur()->ldata()->bbox();
    EXPECT_GT(box.width(), 0.0);
    // The rest's box is exactly its duration symbol's box.
    EXPECT_EQ(rest->ldata()->bbox(), box);
    EXPECT_FALSE(log.contains("not found in layout types")) << "the symbol is measured by its own layout";
}

// On a tablature staff that repeats a duration symbol only per system, a symbol repeating the
// previous chord's value is kept at a new measure but drawn only at the start of a system.
TEST_F(ChordLayoutTests, a_repeated_tablature_duration_is_drawn_only_where_a_system_starts)
{
    PianoScoreSpec spec;
    // Enough measures for more than one system, so both kinds of measure occur.
    spec.measures = 24;
    spec.titleFrame = false;
    spec.eighths = false;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    StaffType tab = *StaffType::preset(StaffTypes::TAB_6COMMON);
    tab.setGenDurations(true);
    tab.setSymRepeat(TablatureSymbolRepeat::SYSTEM);
    score->staff(0)->setStaffType(Fraction(0, 1), tab);
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        m->computeTicks();
    }
    layoutScore(score.get());

    size_t checked = 0;
    // From the second measure on, each first chord repeats the previous value, so its symbol is a
    // repeat.
    for (Measure* m = score->firstMeasure()->nextMeasure(); m; m = m->nextMeasure()) {
        const Chord* chord = static_cast<const Chord*>(m->first(SegmentType::ChordRest)->element(0));
        ASSERT_TRUE(chord && chord->tabDur());
        EXPECT_TRUE(chord->tabDur()->isRepeat());
        const bool startsSystem = m->system() && m->system()->firstMeasure() == m;
        drawtests::DrawRecorder rec;
        // Nothing recorded means nothing was drawn. Drawing must happen exactly when the measure
        // starts its system.
        TDraw::drawItem(chord->tabDur(), rec.painter(), tes::engraving::rendering::PaintOptions());
        EXPECT_EQ(rec.records().empty(), !startsSystem) << m->no();
        checked += startsSystem ? 1 : 0;
    }
    EXPECT_GE(checked, 1u) << "the score has more than one system";
}

// On tablature the room a chord keeps for a tie from the chord before depends on which way the
// tie bends; the chord asks the tie for its direction instead of trusting the last one drawn.
TEST_F(ChordLayoutTests, tablature_room_for_a_back_tie_follows_the_ties_own_direction)
{
    StaffType tab = *StaffType::preset(StaffTypes::TAB_6COMMON);
    score->staff(0)->setStaffType(Fraction(0, 1), tab);
    Segment* second = segment->next(SegmentType::ChordRest);
    ASSERT_NE(second, nullptr);
    // Clears voice 0 in the first two segments before adding the tied chords.
    for (Segment* s : { segment, second }) {
        if (EngravingItem* old = s->element(0)) {
            s->remove(old);
            delete old;
        }
    }
    Chord* a = PianoScoreBuilder::addChord(segment, 0, { 64 }, Fraction(1, 4));
    Chord* b = PianoScoreBuilder::addChord(second, 0, { 64 }, Fraction(1, 4));
    Note* from = a->upNote();
    Note* to = b->upNote();
    Tie* tie = Factory::createTie(from);
    tie->setTrack(from->track());
    tie->setStartNote(from);
    tie->setEndNote(to);
    from->setTieFor(tie);
    to->setTieBack(tie);
    layoutScore(score.get());
    ASSERT_TRUE(b->onTabStaff());

    LayoutContext ctx(score.get());
    std::vector<double> leftSpaces;
    // The tie's stored direction is forced both ways before each re-layout of the second chord.
    // Its left space must not change.
    for (bool staleUp : { true, false }) {
        tie->setUp(staleUp);
        ChordLayout::layout(b, ctx);
        leftSpaces.push_back(b->ldata()->leftSpace());
    }
    EXPECT_DOUBLE_EQ(leftSpaces[0], leftSpaces[1]);
    // The tie is unlinked from both notes before it is deleted.
    from->setTieFor(nullptr);
    to->setTieBack(nullptr);
    delete tie;
}
} // namespace chordlayout_tests_detail
