// Slurs and the shared curve base of slurs and ties: properties handed between segment and
// curve, user offsets of the edit points, partial slurs and hammer-on/pull-off letters.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/quenor.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/paintoptions.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/tie.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"
#include "engraving/editing/undo.h"

#include "item_testscore.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using orva::PointF;

namespace {
class SlurScoreTests : public ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        // The slur is built on the fixture's dummy element and is never added to the score, so
        // these tests work on the item alone.
        slur = std::make_unique<Slur>(dummy);
        slur->setTrack(0);
        // newSlurTieSegment returns the shared base segment type, so the cast relies on a slur
        // producing a SlurSegment. The segment is declared after the slur, so it is destroyed
        // before it.
        seg.reset(static_cast<SlurSegment*>(slur->newSlurTieSegment(dummy->system())));
    }

    std::unique_ptr<Slur> slur;
    std::unique_ptr<SlurSegment> seg;
};
}

TEST_F(SlurScoreTests, segment_shows_and_changes_the_line_type_and_direction_of_its_slur)
{
    // The line type is set on the slur and read through the segment. The direction goes the other
    // way: it is set on the segment and read from the slur.
    slur->setProperty(Pid::LINE_TYPE, PropertyValue::fromValue(SlurStyleType::Dashed));
    EXPECT_EQ(seg->getProperty(Pid::LINE_TYPE).value<SlurStyleType>(), SlurStyleType::Dashed);
    seg->setProperty(Pid::UP, PropertyValue::fromValue(DirectionV::DOWN));
    EXPECT_EQ(slur->slurDirection(), DirectionV::DOWN);

    struct Case {
        SlurStyleType type;
        int subtype;
        const char* name;
    };
    // Each style value expects its own segment subtype and display name. The third row casts a raw
    // 7 to the enum and expects subtype 8 and the name "Undefined".
    const Case cases[] = {
        { SlurStyleType::Solid, 1, "Solid" },
        { SlurStyleType::WideDashed, 4, "Wide dashed" },
        { SlurStyleType(7), 8, "Undefined" },
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure inside the loop with the row's name, so a failed row can
        // be identified.
        SCOPED_TRACE(c.name);
        slur->setStyleType(c.type);
        EXPECT_EQ(seg->subtype(), c.subtype);
        EXPECT_EQ(seg->subtypeUserName().str, orva::String::fromUtf8(c.name));
    }
}

TEST_F(SlurScoreTests, only_offsets_of_the_ends_and_shoulders_make_a_segment_user_modified)
{
    // A freshly made segment starts with no user changes.
    EXPECT_FALSE(seg->isUserModified());
    seg->ups(SlurTieGrip::SHOULDER).off = PointF(1.0, 1.0);
    seg->ups(SlurTieGrip::DRAG).off = PointF(1.0, 1.0);
    // Offsets at the shoulder and drag grips still leave the segment unmodified, so those two
    // grips are not part of this check.
    EXPECT_FALSE(seg->isUserModified());

    // A nonzero Pid::O3 point is enough to mark the segment as changed by the user.
    seg->setProperty(Pid::O3, PointF(0.0, 0.5));
    EXPECT_TRUE(seg->isUserModified());
    // O3 is cleared first so that the next check sees only the general offset. A shift of 1e-6
    // already counts, so any tolerance in that check must be smaller than this.
    seg->setProperty(Pid::O3, PointF());
    seg->setOffset(PointF(0.0, 1e-6));
    EXPECT_TRUE(seg->isUserModified());
    seg->setOffset(PointF());
    // Even with every offset back at zero, turning autoplace off still counts as a user change.
    seg->setAutoplace(false);
    EXPECT_TRUE(seg->isUserModified());
}

TEST_F(SlurScoreTests, spatium_change_scales_user_offsets_and_a_change_from_zero_clears_them)
{
    // Pid::O1 writes the START grip's offset, as the reads below show.
    seg->setProperty(Pid::O1, PointF(7.0, -14.0));
    // Going from spatium 1.75 to 2.0 scales the offset by 2.0 / 1.75. Traced: 7 becomes 8, and -14
    // becomes -16.
    seg->spatiumChanged(1.75, 2.0);
    EXPECT_DOUBLE_EQ(seg->ups(SlurTieGrip::START).off.x(), 8.0);
    EXPECT_DOUBLE_EQ(seg->ups(SlurTieGrip::START).off.y(), -16.0);
    // An old spatium of zero cannot serve as a divisor, and the offset is cleared instead of
    // scaled.
    seg->spatiumChanged(0.0, 2.0);
    EXPECT_EQ(seg->ups(SlurTieGrip::START).off, PointF());
}

TEST_F(SlurScoreTests, home_key_on_the_middle_grip_resets_both_shoulders_only)
{
    seg->ups(SlurTieGrip::BEZIER1).off = PointF(1.0, 2.0);
    seg->ups(SlurTieGrip::BEZIER2).off = PointF(3.0, 4.0);
    seg->ups(SlurTieGrip::SHOULDER).off = PointF(5.0, 6.0);
    // The edit data names the segment as the element being edited, SHOULDER as the current grip
    // and Home as the key.
    EditData ed;
    auto eed = std::make_shared<ElementEditData>();
    eed->e = seg.get();
    ed.addData(eed);
    ed.curGrip = Grip(SlurTieGrip::SHOULDER);
    ed.key = EditData::Key_Home;
    // startCmd and endCmd wrap the edit into one command, which the single undo below then
    // reverts.
    score->startCmd();
    EXPECT_TRUE(seg->edit(ed));
    score->endCmd();
    EXPECT_EQ(seg->ups(SlurTieGrip::BEZIER1).off, PointF());
    EXPECT_EQ(seg->ups(SlurTieGrip::BEZIER2).off, PointF());
    // The shoulder's own offset survives, so Home on this grip clears only the two bezier offsets.
    EXPECT_EQ(seg->ups(SlurTieGrip::SHOULDER).off, PointF(5.0, 6.0));

    // The reset is one step of the history.
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(seg->ups(SlurTieGrip::BEZIER1).off, PointF(1.0, 2.0));

    ed.key = EditData::Key_Home;
    ed.modifiers = EditData::ControlModifier;
    // With Control held, Home on this segment is reported as an edit that is not allowed.
    EXPECT_FALSE(seg->isEditAllowed(ed));
}

TEST_F(SlurScoreTests, partial_directions_follow_the_table_and_setting_a_side_resets_its_offset)
{
    struct Case {
        PartialSpannerDirection from;
        bool incoming;   // else outgoing
        bool set;
        PartialSpannerDirection to;
    };
    using D = PartialSpannerDirection;
    // Setting a side adds its flag and clearing it removes the flag, with BOTH standing for both
    // flags. The last two rows clear a side that is already absent or set one already present, and
    // they expect no change.
    const Case cases[] = {
        { D::NONE, true, true, D::INCOMING },
        { D::OUTGOING, true, true, D::BOTH },
        { D::INCOMING, true, false, D::NONE },
        { D::BOTH, true, false, D::OUTGOING },
        { D::NONE, false, true, D::OUTGOING },
        { D::INCOMING, false, true, D::BOTH },
        { D::OUTGOING, false, false, D::NONE },
        { D::BOTH, false, false, D::INCOMING },
        { D::NONE, true, false, D::NONE },     // already not incoming: nothing happens
        { D::BOTH, false, true, D::BOTH },
    };
    for (const Case& c : cases) {
        // The trace number is built from int(from) times ten, plus two when incoming, plus one
        // when set, so each row prints a distinct value.
        SCOPED_TRACE(int(c.from) * 10 + c.incoming * 2 + c.set);
        slur->setPartialSpannerDirection(c.from);
        if (c.incoming) {
            slur->setIncoming(c.set);
        } else {
            slur->setOutgoing(c.set);
        }
        EXPECT_EQ(slur->partialSpannerDirection(), c.to);
    }
}

TEST_F(SlurScoreTests, a_grace_note_slurred_to_its_own_chord_takes_the_grace_size)
{
    auto measures = appendTestMeasures(score.get(), 1);
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* main = Factory::createChord(s);
    main->setTrack(0);
    main->setTicks(Fraction(1, 4));
    s->add(main);
    Chord* grace = Factory::createChord(s);
    grace->setNoteType(NoteType::ACCIACCATURA);
    // The grace chord is added to the main chord, not to the segment. The slur below therefore
    // runs from a grace chord to its own main chord.
    main->add(grace);

    slur->setStartElement(grace);
    slur->setEndElement(main);
    // In this case the scaling factor equals the style's grace-note magnification.
    EXPECT_DOUBLE_EQ(slur->scalingFactor(), score->style().value(Sid::graceNoteMag).value<double>());
    // Without an end element the slur returns to full size, 1.0.
    slur->setEndElement(nullptr);
    EXPECT_DOUBLE_EQ(slur->scalingFactor(), 1.0);
}

namespace {
//! One staff of quarter-note chords of one note each, the pitches given.
class HopoScoreTests : public ::testing::Test
{
protected:
    // Each call makes a new one-staff score with one measure, in which chord i holds a single note
    // of pitches[i] at Fraction(i, 4). It also replaces the segment with a fresh one on the dummy
    // system.
    std::vector<Chord*> build(const std::vector<int>& pitches)
    {
        score = makeTestScore(1);
        Measure* m = appendTestMeasures(score.get(), 1)[0];
        std::vector<Chord*> chords;
        for (size_t i = 0; i < pitches.size(); ++i) {
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(int(i), 4));
            Chord* c = Factory::createChord(s);
            c->setTrack(0);
            c->setTicks(Fraction(1, 4));
            // Both the actual length and the duration type are set to a quarter.
            c->setDurationType(TDuration(Fraction(1, 4)));
            Note* n = Factory::createNote(c);
            n->setPitch(pitches[i]);
            c->add(n);
            s->add(c);
            chords.push_back(c);
        }
        // This segment belongs to no hammer-on/pull-off spanner, so the tests pass the start and
        // end chords to updateHopoText themselves.
        seg = std::make_unique<HammerOnPullOffSegment>(score->rootItem()->dummy()->system());
        seg->setTrack(0);
        return chords;
    }

    // Returns the text of each letter the segment now holds, in the segment's order.
    std::vector<orva::String> letters() const
    {
        std::vector<orva::String> out;
        for (const HammerOnPullOffText* t : seg->hopoText()) {
            out.push_back(t->xmlText());
        }
        return out;
    }

    std::unique_ptr<MasterScore> score;
    std::unique_ptr<HammerOnPullOffSegment> seg;
};
}

TEST_F(HopoScoreTests, letters_follow_the_pitch_direction_of_each_pair)
{
    // Pitches 60, 62, 60 rise and then fall, giving H and then P.
    std::vector<Chord*> c = build({ 60, 62, 60 });
    seg->updateHopoText(c.front(), c.back());
    EXPECT_EQ(letters(), (std::vector<orva::String> { u"H", u"P" }));
    // With no pair of equal pitches, the segment is valid.
    EXPECT_TRUE(seg->isValid());

    // With hopoUpperCase off, recomputing the letters makes them lower case.
    score->style().set(Sid::hopoUpperCase, false);
    seg->updateHopoText(c.front(), c.back());
    EXPECT_EQ(letters(), (std::vector<orva::String> { u"h", u"p" }));
}

TEST_F(HopoScoreTests, rising_runs_merge_into_one_letter_unless_every_pair_is_shown)
{
    std::vector<Chord*> c = build({ 60, 62, 64 });
    seg->updateHopoText(c.front(), c.back());
    // By default each rising pair gets its own H.
    EXPECT_EQ(letters(), (std::vector<orva::String> { u"H", u"H" }));

    // With hopoShowAll off, the two hammer-ons merge into one letter that spans from the first
    // chord to the last.
    score->style().set(Sid::hopoShowAll, false);
    seg->updateHopoText(c.front(), c.back());
    ASSERT_EQ(letters(), std::vector<orva::String> { u"H" });
    EXPECT_EQ(seg->hopoText()[0]->startChord(), c[0]);
    EXPECT_EQ(seg->hopoText()[0]->endChord(), c[2]);
}

TEST_F(HopoScoreTests, equal_pitches_give_an_invalid_letter_and_hidden_letters_give_none)
{
    std::vector<Chord*> c = build({ 60, 60 });
    seg->updateHopoText(c.front(), c.back());
    // An equal pair still produces one letter, but it makes the segment invalid.
    ASSERT_EQ(seg->hopoText().size(), 1u);
    EXPECT_FALSE(seg->isValid());

    // The arc of an invalid hammer-on warns in the critical colour on screen, never in print
    // and not without the warning switched on.
    const bool warned = Quenor::warnGuitarBends;
    Quenor::warnGuitarBends = true;
    // The print colour is taken while the warning is on, which shows the warning does not reach
    // print.
    const orva::Color plain = seg->curColor(PaintOptions { .forPrint = true });
    const orva::Color onScreen = seg->curColor(PaintOptions {});
    EXPECT_NE(onScreen, plain);
    // configuration() may return null, so the exact critical colour is compared only when a
    // configuration is present.
    if (const IEngravingConfiguration* conf = seg->configuration()) {
        EXPECT_EQ(onScreen, conf->criticalColor());
    }
    Quenor::warnGuitarBends = false;
    EXPECT_EQ(seg->curColor(PaintOptions {}), plain);
    Quenor::warnGuitarBends = warned;

    // Once letters are hidden on standard staves, recomputing leaves this staff with none.
    score->style().set(Sid::hopoShowOnStandardStaves, false);
    seg->updateHopoText(c.front(), c.back());
    EXPECT_TRUE(seg->hopoText().empty());
}

TEST_F(HopoScoreTests, an_equal_top_pair_gives_way_to_the_next_lower_pair)
{
    std::vector<Chord*> c = build({ 67, 67 });
    Note* low1 = Factory::createNote(c[0]);
    low1->setPitch(60);
    c[0]->add(low1);
    Note* low2 = Factory::createNote(c[1]);
    low2->setPitch(62);
    c[1]->add(low2);
    // The top pair (G to G) decides nothing; C to D below it does.
    Note* s = nullptr;
    Note* e = nullptr;
    // s and e are filled through the call's parameters; the last argument is false in this case.
    HammerOnPullOffSegment::resolveStartEndNotes(s, e, c[0], c[1], false);
    EXPECT_EQ(s, low1);
    EXPECT_EQ(e, low2);
}

TEST_F(HopoScoreTests, a_single_segment_takes_its_letters_from_the_chords_of_its_slur)
{
    std::vector<Chord*> c = build({ 64, 62 });
    // The spanner runs from 64 down to 62, so the segment it creates can find its chords without
    // being given them.
    HammerOnPullOff hopo(score->rootItem()->dummy());
    hopo.setTrack(0);
    hopo.setStartElement(c[0]);
    hopo.setEndElement(c[1]);
    std::unique_ptr<HammerOnPullOffSegment> own(
        static_cast<HammerOnPullOffSegment*>(hopo.newSlurTieSegment(score->rootItem()->dummy()->system())));
    own->setTrack(0);
    ASSERT_EQ(own->slur(), &hopo);
    ASSERT_TRUE(own->isSingleType());
    // Called without arguments, updateHopoText uses the slur's start and end elements. The falling
    // pair gives one P.
    own->updateHopoText();
    ASSERT_EQ(own->computeHopoTextRegions(c[0], c[1]).size(), 1u);
    ASSERT_EQ(own->hopoText().size(), 1u);
    EXPECT_EQ(own->hopoText()[0]->xmlText(), u"P");

    hopo.setEndElement(nullptr);   // no end chord: no letters
    own->updateHopoText();
    EXPECT_TRUE(own->hopoText().empty());
}

namespace {
//! Three 4/4 measures of quarter chords on one staff, a slur added as the slur command adds it.
class SlurKeyEditTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1 }, 3); }

    //! Shift (with further modifiers) and an arrow key on the slur's only segment, at a grip.
    bool key(Slur* slur, Grip grip, int key, int modifiers)
    {
        // key() builds edit data with Shift always held, plus the extra modifiers passed in, at
        // the given grip.
        EditData ed;
        ed.curGrip = grip;
        ed.key = key;
        ed.modifiers = EditData::ShiftModifier | modifiers;
        // The edit is wrapped in its own command, like the edit in the grip test above.
        score->startCmd();
        // The cast assumes the front segment is a SlurSegment. The test below checks that the slur
        // has exactly one segment before calling this.
        const bool taken = static_cast<SlurSegment*>(slur->frontSegment())->edit(ed);
        score->endCmd();
        return taken;
    }
};

constexpr int kKeyLeft = 0x01000012;
constexpr int kKeyRight = 0x01000014;
}

TEST_F(SlurKeyEditTests, control_with_an_arrow_moves_an_end_to_the_next_or_previous_measure)
{
    struct Case {
        Grip grip;
        int key;
        int modifiers;
        int startMeasure, startBeat, endMeasure, endBeat;
        const char* label;
    };
    // Every row starts from a slur between measure 0 beat 2 and measure 1 beat 1. For example,
    // Control+Right at the end grip moves the end from measure 1 beat 1 to measure 2 beat 0, while
    // Right alone moves it to beat 2.
    const Case cases[] = {
        { Grip::END, kKeyRight, EditData::ControlModifier, 0, 2, 2, 0, "end to the first chord of the next measure" },
        { Grip::START, kKeyLeft, EditData::ControlModifier, 0, 0, 1, 1, "start back to the first chord of its measure" },
        { Grip::END, kKeyLeft, EditData::ControlModifier, 0, 2, 1, 0, "end back to the first chord of its measure" },
        { Grip::END, kKeyRight, 0, 0, 2, 1, 2, "without Control: the next chord" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row adds its own new slur through the score's slur command, so no row edits a slur
        // left over from an earlier one.
        score->startCmd();
        Slur* slur = score->addSlur(cr(0, 2, 0), cr(1, 1, 0), nullptr);
        score->endCmd();
        ASSERT_NE(slur, nullptr);
        ASSERT_EQ(slur->nsegments(), 1u);
        EXPECT_TRUE(key(slur, c.grip, c.key, c.modifiers));
        EXPECT_EQ(slur->startElement(), cr(c.startMeasure, c.startBeat, 0));
        EXPECT_EQ(slur->endElement(), cr(c.endMeasure, c.endBeat, 0));
        // Besides the element pointers, the slur's ticks must also follow its new start and end
        // chords.
        EXPECT_EQ(slur->tick(), cr(c.startMeasure, c.startBeat, 0)->tick());
        EXPECT_EQ(slur->tick2(), cr(c.endMeasure, c.endBeat, 0)->tick());
    }
}

namespace {
class HopoRepeatTests : public scoreopstest::ScoreOpsFixture
{
};
}

TEST_F(HopoRepeatTests, the_rests_under_a_measure_repeat_do_not_end_the_letters)
{
    // The middle measure repeats the first: its rests stand for music already written, so the
    // pair across it still gets its letter.
    build({ 1 }, 3);
    // The middle measure's four quarter chords are taken out and freed, then replaced by one
    // whole-measure rest.
    for (int beat = 0; beat < 4; ++beat) {
        Segment* s = crSegment(1, beat);
        ChordRest* c = s->cr(0);
        s->remove(c);
        delete c;
    }
    addRest(crSegment(1, 0), 0, Fraction(1, 1));
    // setMeasureRepeatCount marks the middle measure as a repeat.
    measure(1)->setMeasureRepeatCount(1, 0);
    HammerOnPullOffSegment seg(score->rootItem()->dummy()->system());
    seg.setTrack(0);
    // The pair runs from the last chord of measure 0 to the first chord of measure 2, across the
    // repeated measure.
    Chord* from = static_cast<Chord*>(cr(0, 3, 0));
    Chord* to = static_cast<Chord*>(cr(2, 0, 0));
    const std::vector<HammerOnPullOffSegment::HopoTextRegion> regions = seg.computeHopoTextRegions(from, to);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].startChord, from);
    EXPECT_EQ(regions[0].endChord, to);
    // The one region covers both chords and is not a hammer-on.
    EXPECT_FALSE(regions[0].isHammerOn);
}
