// Rests, multi-measure rests and measure repeats: symbols, ledger-line forms, dot lines,
// dots, dead-slapped marks, copies, and the chord-rest state every rest shares.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engraving/style/style.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/deadslapped.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"
#include "engraving/types/typesconv.h"

#include "item_testscore.h"

using namespace tes::engraving;
using tes::engraving::tests::ItemTestScoreFixture;

namespace {
// Fixture on the shared item test score. Rests made by makeRest are created on the fixture's
// segment but never added to it, so the fixture deletes them itself.
class RestsTests : public ItemTestScoreFixture
{
protected:
    // Each pointer in owned is deleted once; items that a test adds to the score or deletes by
    // hand are kept out of owned.
    void TearDown() override
    {
        for (EngravingItem* e : owned) {
            delete e;
        }
    }

    // The default is a quarter rest on track 0, which the accessible text names as voice 1.
    Rest* makeRest(DurationType d = DurationType::V_QUARTER, track_idx_t track = 0)
    {
        Rest* r = Factory::createRest(segment);
        r->setTrack(track);
        r->setDurationType(d);
        owned.push_back(r);
        return r;
    }

    // Items deleted at teardown; tests also push clones and other created items here.
    std::vector<EngravingItem*> owned;
};
}

TEST_F(RestsTests, symbols_follow_the_value_and_take_ledger_forms_off_the_staff)
{
    Rest* r = makeRest();
    const struct {
        DurationType type;
        int line;
        SymId sym;
    } cases[] = {
        { DurationType::V_LONG, 2, SymId::restLonga },
        { DurationType::V_BREVE, 2, SymId::restDoubleWhole },
        { DurationType::V_BREVE, -1, SymId::restDoubleWholeLegerLine },
        { DurationType::V_WHOLE, 1, SymId::restWhole },
        { DurationType::V_WHOLE, 5, SymId::restWholeLegerLine },
        { DurationType::V_HALF, -2, SymId::restHalfLegerLine },
        { DurationType::V_HALF, 4, SymId::restHalf },
        { DurationType::V_QUARTER, -3, SymId::restQuarter },
        { DurationType::V_EIGHTH, 2, SymId::rest8th },
        { DurationType::V_1024TH, 2, SymId::rest1024th },
        { DurationType::V_ZERO, 2, SymId::restQuarter },
        { DurationType::V_INVALID, 2, SymId::restQuarter },
    };
    for (const auto& c : cases) {
        // The third argument, 5, is the staff's line count, against which an off-staff line is
        // judged.
        EXPECT_EQ(r->getSymbol(c.type, c.line, 5), c.sym) << int(c.type) << " line " << c.line;
    }
    // A measure rest is a breve rest only from a breve's length on.
    r->setTicks(Fraction(3, 2));
    // A length of 3/2 is short of a breve, so a whole rest is drawn; 2/1 reaches a breve.
    EXPECT_EQ(r->getSymbol(DurationType::V_MEASURE, 2, 5), SymId::restWhole);
    r->setTicks(Fraction(2, 1));
    EXPECT_EQ(r->getSymbol(DurationType::V_MEASURE, 2, 5), SymId::restDoubleWhole);
}

TEST_F(RestsTests, dot_lines_by_value)
{
    // The dot line moves up two lines as flags are added: -1 from half to 16th, -3 for 32nd and
    // 64th, -5 from 128th, with whole and measure rests at 1 and breve and invalid values at -1.
    const struct {
        DurationType type;
        int line;
    } cases[] = {
        { DurationType::V_WHOLE, 1 }, { DurationType::V_HALF, -1 }, { DurationType::V_16TH, -1 },
        { DurationType::V_32ND, -3 }, { DurationType::V_64TH, -3 }, { DurationType::V_128TH, -5 },
        { DurationType::V_1024TH, -5 }, { DurationType::V_MEASURE, 1 }, { DurationType::V_BREVE, -1 },
        { DurationType::V_INVALID, -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rest::getDotline(c.type), c.line) << int(c.type);
    }
}

TEST_F(RestsTests, a_moved_whole_rest_switches_to_its_ledger_form_and_back_with_different_ranges)
{
    Rest* r = makeRest(DurationType::V_WHOLE);
    const double sp = r->spatium();
    // The symbol is set by hand because no layout runs; setOffset reads it to decide the switch.
    r->mutldata()->sym = SymId::restWhole;
    // Three spaces down takes the whole rest off the staff, so it switches to its ledger form.
    r->setOffset(0.0, 3 * sp);
    EXPECT_EQ(r->ldata()->sym, SymId::restWholeLegerLine);
    r->setOffset(0.0, 3 * sp);   // the way back accepts 3
    EXPECT_EQ(r->ldata()->sym, SymId::restWhole);

    r->mutldata()->sym = SymId::restHalf;
    r->setOffset(0.0, 3 * sp);
    EXPECT_EQ(r->ldata()->sym, SymId::restHalfLegerLine);
    r->setOffset(0.0, 3 * sp);   // a half rest keeps one range both ways
    EXPECT_EQ(r->ldata()->sym, SymId::restHalfLegerLine);
    // At -2 spaces the half rest returns to its normal form, and the offset is stored as given.
    r->setOffset(0.0, -2 * sp);
    EXPECT_EQ(r->ldata()->sym, SymId::restHalf);
    EXPECT_EQ(r->offset().y(), -2 * sp);
}

TEST_F(RestsTests, check_dots_adds_and_drops_dots_to_match_the_value)
{
    Rest* r = makeRest();
    r->setDurationType(TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 1 }));
    // checkDots creates one dot per dot in the value, each parented to the rest.
    r->checkDots();
    ASSERT_EQ(r->dotList().size(), 1u);
    EXPECT_EQ(r->dotList()[0]->explicitParent(), r);
    r->setDurationType(DurationType::V_QUARTER);
    r->setDurationType(TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 0 }));
    // Outside an action the removed dot is freed at once.
    r->checkDots();
    EXPECT_TRUE(r->dotList().empty());
    // An index past the end of the empty list answers nullptr.
    EXPECT_EQ(r->dot(5), nullptr);
}

TEST_F(RestsTests, a_gap_rest_is_left_out_of_scans)
{
    Rest* r = makeRest();
    std::vector<EngravingItem*> seen;
    r->scanElements([&seen](EngravingItem* e) { seen.push_back(e); });
    // A normal rest passes only itself to the scan.
    EXPECT_EQ(seen, (std::vector<EngravingItem*> { r }));
    seen.clear();
    // A gap rest passes nothing, not even itself.
    r->setGap(true);
    r->scanElements([&seen](EngravingItem* e) { seen.push_back(e); });
    EXPECT_TRUE(seen.empty());
}

TEST_F(RestsTests, tablature_without_rests_hides_them)
{
    Rest* r = makeRest();
    EXPECT_FALSE(r->shouldNotBeDrawn());
    // This is the staff type in use at tick 0, so changing it affects the rest at once.
    StaffType* st = score->staff(0)->staffType(Fraction(0, 1));
    st->setGroup(StaffGroup::TAB);
    st->setShowRests(false);
    // A tab staff that does not show rests hides this one.
    EXPECT_TRUE(r->shouldNotBeDrawn());
    st->setShowRests(true);
    // With rests shown but durations not generated, a user rest is drawn and a generated one is
    // not.
    st->setGenDurations(false);
    EXPECT_FALSE(r->shouldNotBeDrawn());
    r->setGenerated(true);
    EXPECT_TRUE(r->shouldNotBeDrawn());
}

TEST_F(RestsTests, accent_is_only_for_small_rests_of_voices_three_and_four)
{
    for (track_idx_t track = 0; track < 4; ++track) {
        Rest* r = makeRest(DurationType::V_QUARTER, track);
        r->setSmall(true);
        // All four rests are small; tracks 0 and 1 answer false and tracks 2 and 3 answer true.
        EXPECT_EQ(r->accent(), track >= 2) << track;
    }
}

TEST_F(RestsTests, removing_the_dead_slapped_mark_clears_it_and_a_kept_mark_dies_with_the_rest)
{
    Rest* r = makeRest();
    DeadSlapped* mark = Factory::createDeadSlapped(r);
    r->add(mark);
    EXPECT_EQ(r->deadSlapped(), mark);
    // remove detaches the mark without deleting it, so the same mark can be added again.
    r->remove(mark);
    EXPECT_EQ(r->deadSlapped(), nullptr);
    r->add(mark);

    // The clone gets its own mark rather than a shared pointer, so each rest deletes a different
    // mark.
    Rest* copy = r->clone();
    owned.push_back(copy);
    ASSERT_NE(copy->deadSlapped(), nullptr);
    EXPECT_NE(copy->deadSlapped(), mark);
    // The cloned rest reports BeamMode::NONE.
    EXPECT_EQ(copy->beamMode(), BeamMode::NONE);
    // Deleting both rests deletes both marks; the sanitizers catch a leak or a double delete.
}

TEST_F(RestsTests, removing_a_melisma_lyric_clears_the_melisma_end_it_marked)
{
    Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
    m->setTick(Fraction(0, 1));
    m->setTicks(Fraction(4, 4));
    score->measures()->append(m);
    // Unlike the fixture's rests, these go into real segments of a measure in the score, a quarter
    // apart on track 0.
    auto rest = [&](const Fraction& rtick) {
        Segment* s = m->getSegmentR(SegmentType::ChordRest, rtick);
        Rest* r = Factory::createRest(s);
        r->setTrack(0);
        r->setTicks(Fraction(1, 4));
        r->setDurationType(DurationType::V_QUARTER);
        s->add(r);
        return r;
    };
    Rest* first = rest(Fraction(0, 1));
    Rest* second = rest(Fraction(1, 4));
    Lyrics* l = Factory::createLyrics(first);
    l->setTicks(Fraction(1, 4));   // a melisma over to the second rest
    first->add(l);
    second->setMelismaEnd(true);

    // Removing the lyric clears the melisma end on the second rest; the lyric is only detached,
    // hence the delete below.
    first->remove(l);
    EXPECT_TRUE(first->lyrics().empty());
    EXPECT_FALSE(second->isMelismaEnd());
    delete l;
}

TEST_F(RestsTests, a_copy_keeps_its_dots_and_gap_but_no_beam)
{
    Rest* r = makeRest();
    r->setDurationType(TDuration(DurationTypeWithDots { DurationType::V_EIGHTH, 1 }));
    r->checkDots();
    r->setGap(true);
    // A beam on the stack with no parent; the rest is removed from it before the beam goes out of
    // scope.
    Beam beam(nullptr);
    beam.add(r);
    // The clone keeps the dot and the gap flag but belongs to no beam and no tuplet.
    std::unique_ptr<Rest> copy(r->clone());
    EXPECT_EQ(copy->dotList().size(), 1u);
    EXPECT_TRUE(copy->isGap());
    EXPECT_EQ(copy->beam(), nullptr);
    EXPECT_EQ(copy->tuplet(), nullptr);
    beam.remove(r);
}

// ---------------------------------------------------------------------------------------------
// What every chord-rest shares

TEST_F(RestsTests, beam_modes_a_value_cannot_draw_are_dropped)
{
    Rest* eighth = makeRest(DurationType::V_EIGHTH);
    // An eighth cannot show a 16th beam break, so BEGIN16 is dropped to NONE.
    eighth->undoChangeProperty(Pid::BEAM_MODE, BeamMode::BEGIN16);
    EXPECT_EQ(eighth->beamMode(), BeamMode::NONE);
    Rest* sixteenth = makeRest(DurationType::V_16TH);
    // A 16th keeps BEGIN16 but rejects BEGIN32, keeping the mode it had.
    sixteenth->undoChangeProperty(Pid::BEAM_MODE, BeamMode::BEGIN16);
    EXPECT_EQ(sixteenth->beamMode(), BeamMode::BEGIN16);
    sixteenth->undoChangeProperty(Pid::BEAM_MODE, BeamMode::BEGIN32);
    EXPECT_EQ(sixteenth->beamMode(), BeamMode::BEGIN16);

    Chord* quarter = Factory::createChord(segment);
    owned.push_back(quarter);
    quarter->setTrack(0);
    quarter->setDurationType(DurationType::V_QUARTER);
    // A chord's rejected mode falls back to AUTO, not to NONE as for a rest.
    quarter->undoChangeProperty(Pid::BEAM_MODE, BeamMode::BEGIN);
    EXPECT_EQ(quarter->beamMode(), BeamMode::AUTO);
}

TEST_F(RestsTests, every_change_of_value_resets_the_cross_measure_state)
{
    Rest* r = makeRest();
    r->setCrossMeasure(CrossMeasure::FIRST);
    r->setDurationType(DurationType::V_HALF);
    EXPECT_EQ(r->crossMeasure(), CrossMeasure::UNKNOWN);
    r->setCrossMeasure(CrossMeasure::SECOND);
    // 3/8 becomes a dotted quarter, and the cross-measure state is reset just as for a plain value
    // type.
    r->setDurationType(Fraction(3, 8));
    EXPECT_EQ(r->crossMeasure(), CrossMeasure::UNKNOWN);
    EXPECT_EQ(r->durationType(), TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 1 }));
    r->setCrossMeasure(CrossMeasure::FIRST);
    // Setting the value through the property resets the state as well.
    r->setProperty(Pid::DURATION_TYPE, DurationTypeWithDots { DurationType::V_EIGHTH, 0 });
    EXPECT_EQ(r->crossMeasure(), CrossMeasure::UNKNOWN);
    EXPECT_EQ(r->durationType().type(), DurationType::V_EIGHTH);
}

TEST_F(RestsTests, the_first_part_of_a_value_across_the_bar_line_is_drawn_with_its_own_dots)
{
    Rest* r = makeRest(DurationType::V_WHOLE);
    // The first part is drawn as a dotted half, while the rest's own whole value is kept for the
    // second part.
    r->setCrossMeasureDurationType(TDuration(DurationTypeWithDots { DurationType::V_HALF, 1 }));
    r->setCrossMeasure(CrossMeasure::FIRST);
    EXPECT_EQ(r->actualDurationType().type(), DurationType::V_HALF);
    // dots follows the part drawn: 1 for the dotted half, 0 for the plain whole.
    EXPECT_EQ(r->dots(), 1);
    r->setCrossMeasure(CrossMeasure::SECOND);
    EXPECT_EQ(r->actualDurationType().type(), DurationType::V_WHOLE);
    EXPECT_EQ(r->dots(), 0);
}

TEST_F(RestsTests, a_move_to_a_hidden_staff_is_parked_and_restored_once_valid)
{
    Part* first = score->parts()[0];
    Staff* moved = first->staves().back();
    // The first part must have two staves; the move targets the second of them.
    ASSERT_EQ(first->nstaves(), 2u);

    Rest* r = makeRest();
    // A staff move of 1 puts the rest on the staff below, index 1.
    r->setStaffMove(1);
    EXPECT_EQ(r->vStaffIdx(), 1u);
    moved->setFlag(ElementFlag::INVISIBLE, true);
    // On an invisible target the move is parked: staffMove becomes 0 and the 1 is kept in
    // storedStaffMove.
    r->checkStaffMoveValidity();
    EXPECT_EQ(r->staffMove(), 0);
    EXPECT_EQ(r->storedStaffMove(), 1);

    moved->setFlag(ElementFlag::INVISIBLE, false);
    // Once the staff is visible again, the stored move is restored and the stored value cleared.
    r->checkStaffMoveValidity();
    EXPECT_EQ(r->staffMove(), 1);
    EXPECT_EQ(r->storedStaffMove(), 0);
}

TEST_F(RestsTests, deleting_a_beamed_chord_rest_keeps_the_beam_with_one_member_fewer)
{
    Beam beam(nullptr);
    Rest* a = Factory::createRest(segment);
    Rest* b = makeRest();
    beam.add(a);
    beam.add(b);
    // Deleting a rest that is still in a beam takes it out, leaving only b.
    delete a;
    EXPECT_EQ(beam.elements(), (std::vector<ChordRest*> { b }));
    beam.remove(b);
}

// ---------------------------------------------------------------------------------------------
// Multi-measure rests and measure repeats

TEST_F(RestsTests, old_style_rests_split_a_count_into_longas_breves_and_wholes)
{
    // Seven measures split greedily into a longa (4), a breve (2) and a whole (1); eight is two
    // longas; zero gives no symbols.
    EXPECT_EQ(MMRest::oldStyleSymbols(7), (std::vector<SymId> { SymId::restLonga, SymId::restDoubleWhole,
                                                                 SymId::restWhole }));
    EXPECT_EQ(MMRest::oldStyleSymbols(8), (std::vector<SymId> { SymId::restLonga, SymId::restLonga }));
    EXPECT_TRUE(MMRest::oldStyleSymbols(0).empty());
}

TEST_F(RestsTests, a_one_measure_rest_in_old_style_hides_its_number_by_style)
{
    MMRest* r = Factory::createMMRest(segment);
    owned.push_back(r);
    r->setTrack(0);
    // The count is written into layout data directly because no layout runs.
    r->mutldata()->measureCount = 1;
    score->style().set(Sid::oldStyleMultiMeasureRests, true);
    // One measure is within the old-style maximum of 9.
    score->style().set(Sid::mmRestOldStyleMaxMeasures, 9);
    score->style().set(Sid::singleMeasureMMRestShowNumber, false);
    // Old style, a single measure and the number style turned off together hide the number.
    EXPECT_TRUE(r->isOldStyle());
    EXPECT_FALSE(r->showNumber());
    score->style().set(Sid::oldStyleMultiMeasureRests, false);
    // Outside old style, with the normal-rest option off, the single-measure rest shows its
    // number.
    score->style().set(Sid::singleMeasureMMRestUseNormalRest, false);
    EXPECT_FALSE(r->isOldStyle());
    EXPECT_TRUE(r->showNumber());

    r->setProperty(Pid::MM_REST_NUMBER_VISIBLE, false);
    r->setProperty(Pid::MM_REST_NUMBER_OFFSET, Spatium(2.0));
    // The copy reports the number hidden, as set, but an offset of 0 instead of the 2 spaces set
    // on the original.
    std::unique_ptr<MMRest> copy(r->clone());
    EXPECT_FALSE(copy->numberVisible());
    EXPECT_EQ(copy->numberOffset(), 0.0);
}

TEST_F(RestsTests, measure_repeat_counts_above_four_are_stored_as_four)
{
    MeasureRepeat* mr = Factory::createMeasureRepeat(segment);
    owned.push_back(mr);
    // A count of 8 is stored as 4.
    mr->setNumMeasures(8);
    EXPECT_EQ(mr->numMeasures(), 4);
    mr->setNumMeasures(3);
    EXPECT_EQ(mr->numMeasures(), 3);
    // Three measures have no symbol of their own; two use repeat2Bars.
    EXPECT_EQ(MeasureRepeat::symbolFor(3), SymId::noSym);
    EXPECT_EQ(MeasureRepeat::symbolFor(2), SymId::repeat2Bars);
    // placeMultiple is false at three measures and true at one.
    EXPECT_FALSE(mr->placeMultiple());
    mr->setNumMeasures(1);
    EXPECT_TRUE(mr->placeMultiple());
    // Outside a measure the length is zero; once added to one, it reports that measure's length.
    EXPECT_EQ(mr->ticks(), Fraction(0, 1));
    EXPECT_EQ(mr->durationType().type(), DurationType::V_MEASURE);
    EXPECT_EQ(mr->getPropertyStyle(Pid::MEASURE_REPEAT_NUMBER_POS), Sid::measureRepeatNumberPos);
}

// ---------------------------------------------------------------------------------------------
// Screen-reader texts

TEST_F(RestsTests, spoken_durations_name_dots_and_skip_them_on_the_continuation_part)
{
    Rest* r = makeRest(DurationType::V_QUARTER);
    const orva::String quarter = TConv::translatedUserName(DurationType::V_QUARTER);
    EXPECT_EQ(r->durationUserName(), quarter);
    // Two dots add the prefix "Double dotted ".
    r->setDurationType(TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 2 }));
    EXPECT_EQ(r->durationUserName(), orva::String(u"Double dotted ") + quarter);
    // The continuation part drops the dots from the spoken name.
    r->setCrossMeasure(CrossMeasure::SECOND);
    EXPECT_EQ(r->durationUserName(), quarter);
}

TEST_F(RestsTests, a_rest_moved_a_staff_down_says_so_and_a_single_voice_is_not_named)
{
    Rest* r = makeRest(DurationType::V_HALF);
    const orva::String half = TConv::translatedUserName(DurationType::V_HALF);
    EXPECT_EQ(r->screenReaderInfo(), r->translatedTypeUserName() + u" " + half);
    r->setStaffMove(1);
    // A move of one staff adds "; Cross-staff below".
    EXPECT_EQ(r->screenReaderInfo(), r->translatedTypeUserName() + u" " + half + u"; Cross-staff below");
    // accessibleInfo names the voice, Voice: 1 for track 0, while screenReaderInfo above leaves it
    // out.
    EXPECT_EQ(r->accessibleInfo(), r->translatedTypeUserName() + u"; Duration: " + half + u"; Voice: 1");
}

TEST_F(RestsTests, range_texts_and_note_lines_bind_their_style_lists)
{
    std::unique_ptr<MMRestRange> range(new MMRestRange(nullptr));
    // Five styled properties; the clone shares the very same list object, compared by pointer
    // below.
    ASSERT_EQ(range->styledProperties()->size(), 5u);
    EXPECT_EQ(range->getPropertyStyle(Pid::MMREST_RANGE_BRACKET_TYPE), Sid::mmRestRangeBracketType);
    EXPECT_EQ(range->getPropertyStyle(Pid::STYLE), Sid::mmRestRangeTextStyle);
    std::unique_ptr<MMRestRange> rangeCopy(range->clone());
    EXPECT_EQ(rangeCopy->styledProperties(), range->styledProperties());

    std::unique_ptr<NoteLine> line(new NoteLine(nullptr));
    // 35 styled properties, with the three font sizes all mapped to one setting.
    ASSERT_EQ(line->styledProperties()->size(), 35u);
    // One setting drives the three texts.
    for (Pid p : { Pid::BEGIN_FONT_SIZE, Pid::CONTINUE_FONT_SIZE, Pid::END_FONT_SIZE }) {
        EXPECT_EQ(line->getPropertyStyle(p), Sid::noteLineFontSize);
    }
    // The end text's symbol scale maps to a dummy style entry.
    EXPECT_EQ(line->getPropertyStyle(Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE), Sid::dummyMusicalSymbolsScale);
}

TEST_F(RestsTests, a_repeated_measure_plays_the_measure_as_far_back_as_the_group_is_long)
{
    // Eight measures; measures 5 to 8 are one four-measure repeat on staff 0.
    std::vector<Measure*> ms;
    for (int i = 0; i < 8; ++i) {
        Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
        m->setTick(Fraction(i, 1));
        m->setTicks(Fraction(4, 4));
        score->measures()->append(m);
        ms.push_back(m);
    }
    // Indices 4 to 7 (measures 5 to 8) get counts 1 to 4 on staff 0, since index i gets i - 3.
    for (int i = 4; i < 8; ++i) {
        ms[size_t(i)]->setMeasureRepeatCount(i - 3, 0);
    }
    Segment* s = ms[4]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    MeasureRepeat* mr = Factory::createMeasureRepeat(s);
    mr->setTrack(0);
    mr->setNumMeasures(4);
    s->add(mr);

    // The group starts at measure 5, the measure holding the first of the four counts.
    EXPECT_EQ(mr->firstMeasureOfGroup(), ms[4]);
    // Each repeated measure refers four measures back: 5 to 1, 6 to 2 and 8 to 4.
    EXPECT_EQ(mr->referringMeasure(ms[4]), ms[0]);
    EXPECT_EQ(mr->referringMeasure(ms[5]), ms[1]);
    EXPECT_EQ(mr->referringMeasure(ms[7]), ms[3]);
    EXPECT_EQ(mr->referringMeasure(nullptr), nullptr);
    // Its length is its measure's, whatever was stored.
    mr->setTicks(Fraction(1, 4));
    EXPECT_EQ(mr->ticks(), Fraction(4, 4));

    // A linked copy is a measure repeat too.
    EngravingItem* copy = mr->linkedClone();
    EXPECT_EQ(copy->type(), ElementType::MEASURE_REPEAT);
    EXPECT_EQ(static_cast<MeasureRepeat*>(copy)->numMeasures(), 4);
    // The linked clone is deleted here, not put in owned.
    delete copy;

    // A count of four is spoken as "4 measure(s)".
    EXPECT_EQ(mr->accessibleInfo(), mr->translatedTypeUserName() + u"; Duration: 4 measure(s)");
    EXPECT_EQ(mr->subtypeUserName().translated(), u"4 measure(s)");
}

// Dragging a rest moves it by the pointer's movement (a non-finite movement counts as none);
// with Shift it widens the space before its segment instead and stays where it is.
TEST_F(RestsTests, a_drag_moves_the_rest_and_a_shift_drag_widens_the_space_before_its_segment)
{
    Rest* r = makeRest();
    // The rest is parented to the segment so that a shift drag can change that segment's leading
    // space.
    r->setParent(segment);
    const double sp = r->spatium();
    struct Case {
        const char* name;
        orva::PointF delta;
        int modifiers;
        orva::PointF offset;
        double leadingSpace;
    };
    // A NaN x is dropped to 0 while y still moves by one space.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "plain drag", orva::PointF(2.0 * sp, -sp), 0, orva::PointF(2.0 * sp, -sp), 0.0 },
        { "a non-finite movement", orva::PointF(nan, sp), 0, orva::PointF(0.0, sp), 0.0 },
        { "shift drag", orva::PointF(3.0 * sp, sp), EditData::ShiftModifier, orva::PointF(), 3.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Offset and leading space are reset for each case, so results do not build up.
        r->setOffset(orva::PointF());
        segment->setExtraLeadingSpace(Spatium(0.0));
        EditData ed;
        ed.delta = c.delta;
        ed.modifiers = c.modifiers;
        // The drag runs between startCmd and endCmd, so its changes form one command.
        score->startCmd();
        // drag answers a null rectangle in every case here.
        EXPECT_TRUE(r->drag(ed).isNull());
        score->endCmd();
        EXPECT_EQ(r->offset(), c.offset);
        // A shift drag of 3 spaces in x sets the leading space to 3.0 and leaves the offset at
        // zero.
        EXPECT_DOUBLE_EQ(segment->extraLeadingSpace().val(), c.leadingSpace);
    }
}
