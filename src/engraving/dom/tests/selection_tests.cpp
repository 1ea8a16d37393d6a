/*
 * Tests for how a score chooses and reports what is selected: the note and voice bits of the
 * selection filter, the tuplet rules for ranges, and free helpers that collect chords, rests,
 * system objects and note attachments. Range tests build small scores through the fixture, set a
 * range or list selection, call updateSelectedElements and read back elements, ticks, staves and
 * the clipboard text. Later groups check spanners caught by a range, the input state fed from a
 * selection, and how lasso grips reshape a box. Quenor::_error and Quenor::testMode are global, so
 * the tests that change them set them back before they end.
 */
#include <gtest/gtest.h>

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/input.h"
#include "engraving/style/style.h"
#include "engraving/dom/note.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/system.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/lasso.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/utils.h"
#include "engraving/types/symid.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// The filter
// ---------------------------------------------------------------------------

TEST(SelectionFilterNotesTests, top_note_bit_alone_takes_only_the_notes_above_the_seventh_and_the_top)
{
    // With only the NONE and TOP_NOTE bits set, a nine-note chord passes at indices 7 and 8 only.
    // The loop checks every index against that rule.
    SelectionFilter filter;
    filter.setFiltered(NotesInChordSelectionFilterTypes::NONE, true);
    filter.setFiltered(NotesInChordSelectionFilterTypes::TOP_NOTE, true);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filter.canSelectNoteIdx(i, 9, true), i >= 7);
    }
    // A three-note chord: only its top note.
    EXPECT_FALSE(filter.canSelectNoteIdx(0, 3, true));
    EXPECT_FALSE(filter.canSelectNoteIdx(1, 3, true));
    EXPECT_TRUE(filter.canSelectNoteIdx(2, 3, true));
}

TEST(SelectionFilterNotesTests, a_single_note_chord_fails_among_multi_note_chords_unless_single_notes_are_included)
{
    SelectionFilter filter;
    // The third argument says whether the range holds multi-note chords. A one-note chord fails
    // only when it is true and single notes are left out; when it is false, the chord passes
    // either way.
    filter.setIncludeSingleNotes(false);
    EXPECT_FALSE(filter.canSelectNoteIdx(0, 1, true));
    EXPECT_TRUE(filter.canSelectNoteIdx(0, 1, false));
    filter.setIncludeSingleNotes(true);
    EXPECT_TRUE(filter.canSelectNoteIdx(0, 1, true));
}

TEST(SelectionFilterVoicesTests, voice_bits_follow_the_track_and_no_track_always_passes)
{
    SelectionFilter filter;
    // With only the first-voice bit on, tracks 0, 4 and 8 pass because each is voice 0 of its
    // staff (four tracks per staff). orva::nidx passes whatever the bits are, and track 5, voice 1
    // of the second staff, fails.
    filter.setFiltered(VoicesSelectionFilterTypes::NONE, true);
    filter.setFiltered(VoicesSelectionFilterTypes::FIRST_VOICE, true);
    for (track_idx_t t : { track_idx_t(0), track_idx_t(4), track_idx_t(8), orva::nidx }) {
        EXPECT_TRUE(filter.canSelectVoice(t)) << t;
    }
    EXPECT_FALSE(filter.canSelectVoice(5));
}

class SelectionTupletsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 0);
        appendMeasure(false);
    }

    //! A triplet of eighths starting at the given beat of the first measure.
    Tuplet* triplet(int beat)
    {
        Measure* m = measure(0);
        Tuplet* t = new Tuplet(m);
        t->setTrack(0);
        t->setRatio(Fraction(3, 2));
        t->setTick(Fraction(beat, 4));
        for (int i = 0; i < 3; ++i) {
            // Each chord is written as an eighth but plays 1/12 under the 3/2 ratio, so its
            // segment sits i/12 after the beat. The three chords fill exactly one quarter, from
            // beat/4 to beat/4 + 1/4.
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4) + Fraction(i, 12));
            // Each chord gets two notes, so clearing a notes-in-chord filter bit changes the
            // tuplet answer below.
            Chord* c = addChord(s, 0, Fraction(1, 8), 2);
            t->add(c);
            c->setTuplet(t);
        }
        return t;
    }
};

TEST_F(SelectionTupletsTests, a_tuplet_reaching_past_the_range_end_is_refused)
{
    Tuplet* t = triplet(0);
    SelectionFilter filter;
    // The triplet at beat 0 spans 0 to 1/4. It fits [0, 1/4], runs past an end of 1/6, and starts
    // before a range that begins at 1/12.
    EXPECT_TRUE(filter.canSelectTuplet(t, Fraction(0, 1), Fraction(1, 4), true));
    EXPECT_FALSE(filter.canSelectTuplet(t, Fraction(0, 1), Fraction(1, 6), true));
    EXPECT_FALSE(filter.canSelectTuplet(t, Fraction(1, 12), Fraction(1, 1), true));
    filter.setFiltered(NotesInChordSelectionFilterTypes::BOTTOM_NOTE, false);
    // With the bottom-note bit cleared, the triplet is refused even though it fits the range.
    EXPECT_FALSE(filter.canSelectTuplet(t, Fraction(0, 1), Fraction(1, 4), true));
}

TEST_F(SelectionTupletsTests, a_range_starting_inside_a_triplet_cannot_be_copied)
{
    Tuplet* t = triplet(0);
    Selection& sel = score->selection();
    // canCopy reports through the global error, so it is cleared first and checked after each
    // call.
    Quenor::_error = TsError::TS_NO_ERROR;
    sel.setRange(static_cast<ChordRest*>(t->elements().front())->segment(), nullptr, 0, 1);
    EXPECT_TRUE(sel.canCopy());
    EXPECT_EQ(Quenor::_error, TsError::TS_NO_ERROR);

    // A range that starts at the triplet's second chord cuts the tuplet. canCopy refuses it and
    // leaves SOURCE_PARTIAL_TUPLET behind.
    sel.setRange(static_cast<ChordRest*>(t->elements()[1])->segment(), nullptr, 0, 1);
    EXPECT_FALSE(sel.canCopy());
    EXPECT_EQ(Quenor::_error, TsError::SOURCE_PARTIAL_TUPLET);
    // Reset so later tests do not start with the error left set.
    Quenor::_error = TsError::TS_NO_ERROR;
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

TEST(TimeSigSymbolsTests, each_style_maps_its_characters_and_skips_the_rest)
{
    struct Case {
        const char16_t* text;
        TimeSigStyle style;
        std::vector<SymId> expected;
    };
    // Each character maps to the symbol for the given style. A character the style has no symbol
    // for is dropped, so "O" in LARGE style gives an empty list.
    const Case cases[] = {
        { u"4/4", TimeSigStyle::NORMAL, { SymId::timeSig4, SymId::timeSig4 } },
        { u"3+2", TimeSigStyle::LARGE, { SymId::timeSig3Large, SymId::timeSigPlusSmallLarge, SymId::timeSig2Large } },
        { u"2x", TimeSigStyle::NARROW, { SymId::timeSig2Narrow, SymId::timeSigMultiplyNarrow } },
        { u"O", TimeSigStyle::NORMAL, { SymId::mensuralProlation2 } },
        { u"O", TimeSigStyle::LARGE, {} },
        { u"\u00A2(", TimeSigStyle::NORMAL, { SymId::timeSigCutCommon, SymId::timeSigParensLeftSmall } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orva::String(c.text).toStdString());
        EXPECT_EQ(timeSigSymIdsFromString(orva::String(c.text), c.style), c.expected);
    }
}

TEST(UniqueExcerptNamesTests, the_first_name_not_taken_in_any_case_is_chosen)
{
    const std::vector<orva::String> taken { u"flute", u"flute (1)" };
    // Taken names are compared without regard to case, and the result keeps the case it was given.
    // "Flute" meets "flute" and "flute (1)", so it becomes "Flute (2)".
    EXPECT_EQ(formatUniqueExcerptName(u"Flute", taken), u"Flute (2)");
    EXPECT_EQ(formatUniqueExcerptName(u"Oboe", taken), u"Oboe");
    // The counter is added even to a name that already ends in "(1)", and counting again starts
    // from (1).
    EXPECT_EQ(formatUniqueExcerptName(u"FLUTE (1)", { u"flute (1)", u"flute (1) (1)" }), u"FLUTE (1) (2)");
}

TEST(ActualTicksTests, stretch_and_tuplets_scale_the_duration)
{
    EXPECT_EQ(actualTicks(Fraction(1, 4), nullptr, Fraction(1, 1)), Fraction(1, 4));
    // The stretch divides the written length: a quarter stretched by 2 lasts an eighth.
    EXPECT_EQ(actualTicks(Fraction(1, 4), nullptr, Fraction(2, 1)), Fraction(1, 8));
    Tuplet t(nullptr);
    t.setRatio(Fraction(3, 2));
    // A tuplet scales by the inverse of its ratio: 1/8 × 2/3 = 1/12.
    EXPECT_EQ(actualTicks(Fraction(1, 8), &t, Fraction(1, 1)), Fraction(1, 12));
}

class CollectorTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1 }, 1); }
};

TEST_F(CollectorTests, chords_and_rests_leave_out_full_measure_rests_and_moved_chords)
{
    Segment* s = crSegment(0, 0);
    // A chord moved to another staff is left out. So are the full-measure rest in voice 2 and the
    // others that do not qualify.
    addChord(s, 1, Fraction(1, 4))->setStaffMove(1);
    addRest(s, 2, Fraction(1, 1))->setDurationType(DurationType::V_MEASURE);
    Rest* rest = addRest(s, 3, Fraction(1, 4));
    rest->setDurationType(DurationType::V_QUARTER);
    std::vector<Chord*> chords;
    std::vector<Rest*> rests;
    // Only the original chord in voice 0 and the quarter rest in voice 3 come back.
    collectChordsAndRest(s, 0, chords, rests);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords.front(), s->cr(0));
    ASSERT_EQ(rests.size(), 1u);
    EXPECT_EQ(rests.front(), rest);
    // A null segment adds nothing and does not clear the vectors, so the earlier chord is still
    // there.
    collectChordsAndRest(nullptr, 0, chords, rests);
    EXPECT_EQ(chords.size(), 1u);
}

TEST_F(CollectorTests, chords_sounding_into_a_segment_are_found_only_in_voices_without_a_rest_there)
{
    // A half-note chord at beat 0 sounds on into beat 1 of voice 1; voice 2 has a rest at beat 1.
    Segment* beat1 = crSegment(0, 1);
    ChordRest* old = beat1->cr(0);
    beat1->remove(old);
    delete old;
    // The voice 0 chord now lasts a half note and sounds through beat 1, where its own entry was
    // removed.
    cr(0, 0, 0)->setTicks(Fraction(1, 2));
    Chord* voice2 = addChord(crSegment(0, 0), 1, Fraction(1, 2));
    addRest(beat1, 1, Fraction(1, 4));

    std::vector<Chord*> chords;
    // At beat 1, only voice 0 has a chord sounding on. Voice 1's half-note chord also covers beat
    // 1, but that voice has a rest there, so it is skipped.
    collectChordsOverlappingRests(beat1, 0, chords);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords.front(), cr(0, 0, 0));
    EXPECT_NE(chords.front(), voice2);

    chords.clear();
    // At beat 0 the chords start in that segment rather than sounding into it, so none are
    // collected.
    collectChordsOverlappingRests(crSegment(0, 0), 0, chords);
    EXPECT_TRUE(chords.empty());
    // An absent track gives nothing.
    collectChordsOverlappingRests(beat1, orva::nidx, chords);
    EXPECT_TRUE(chords.empty());
}

class StaffChangeRulesTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1, 1, 1, 1, 1, 1 }, 1); }
};

TEST_F(StaffChangeRulesTests, items_follow_staff_insertion_and_removal_by_their_staff)
{
    // Six one-staff parts at four tracks per staff put track 4 on the second staff and track 20 on
    // the sixth.
    Chord* onStaff1 = static_cast<Chord*>(cr(0, 0, 4));
    Chord* onStaff5 = static_cast<Chord*>(cr(0, 0, 20));
    // A system object on the first staff, not placed in the measure.
    std::unique_ptr<Rest> systemTextOwner(Factory::createRest(crSegment(0, 1)));
    Rest* systemText = systemTextOwner.get();
    systemText->setTrack(0);
    systemText->setSystemFlag(true);
    struct Case {
        const char* what;
        const EngravingItem* item;
        staff_idx_t start;
        staff_idx_t end;
        bool removed;
        bool movedDown;
    };
    // Each case is a staff range from start to end, where an end of 0 counts as one staff. Items
    // after the range move down when staves are added; items inside it are removed when staves go.
    const Case cases[] = {
        { "staff inside the range", onStaff1, 1, 2, true, true },
        { "an end of 0 means one staff", onStaff1, 1, 0, true, true },
        { "staff after the range", onStaff5, 2, 0, false, true },
        { "staff before the range", onStaff1, 2, 4, false, false },
        { "top system object stays when the next staff does not take it", systemText, 0, 1, false, false },
        { "no start", onStaff1, orva::nidx, 2, false, false },
        { "no item", nullptr, 0, 1, false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allowRemoveWhenRemovingStaves(c.item, c.start, c.end), c.removed) << c.what;
        EXPECT_EQ(moveDownWhenAddingStaves(c.item, c.start, c.end), c.movedDown) << c.what;
    }
}

TEST_F(CollectorTests, a_one_staff_score_removes_even_a_top_system_object)
{
    std::unique_ptr<Rest> r(Factory::createRest(crSegment(0, 1)));
    r->setTrack(0);
    r->setSystemFlag(true);
    // With only one staff in the score, even a top system object may be removed. The six-staff
    // case above kept it.
    EXPECT_TRUE(allowRemoveWhenRemovingStaves(r.get(), 0, 1));
}

TEST_F(CollectorTests, system_objects_are_gathered_by_staff_rule_and_time_signatures_only_above_staves)
{
    TimeSig* ts = Factory::createTimeSig(measure(0)->getSegmentR(SegmentType::TimeSig, Fraction(0, 1)));
    ts->setTrack(0);
    // The time signature is added to the segment, so the collector can find it in the measure.
    measure(0)->findSegmentR(SegmentType::TimeSig, Fraction(0, 1))->add(ts);

    std::vector<EngravingItem*> found = collectSystemObjects(score.get());
    // Under the default placement, a time signature is not gathered as a system object.
    EXPECT_EQ(std::count(found.begin(), found.end(), ts), 0);

    // Once the style places time signatures above the staves, it is gathered once. A null score
    // gives an empty list.
    score->style().set(Sid::timeSigPlacement, TimeSigPlacement::ABOVE_STAVES);
    found = collectSystemObjects(score.get());
    EXPECT_EQ(std::count(found.begin(), found.end(), ts), 1);
    EXPECT_TRUE(collectSystemObjects(nullptr).empty());
}

TEST_F(CollectorTests, a_bar_line_pasted_on_a_list_goes_to_every_item_and_is_not_unique)
{
    Selection& sel = score->selection();
    sel.add(note(0, 0, 0));
    sel.add(note(0, 1, 0));
    BarLine* bl = Factory::createBarLine(crSegment(0, 0));
    bool unique = true;
    // Pasting a bar line on a two-note list gives one target per item, and the flag reports the
    // targets are not unique.
    EXPECT_EQ(filterTargetElements(sel, bl, unique).size(), 2u);
    EXPECT_FALSE(unique);

    // A marker goes once per measure.
    Marker* marker = Factory::createMarker(measure(0));
    // Both notes lie in the first measure, so a marker gets one target, and the flag stays true.
    EXPECT_EQ(filterTargetElements(sel, marker, unique).size(), 1u);
    EXPECT_TRUE(unique);
    // Neither the bar line nor the marker was added to the score, so the test deletes them.
    delete bl;
    delete marker;
}

TEST_F(CollectorTests, beats_count_from_the_bar_and_a_missing_score_gives_zeros)
{
    // Without a score, every field is zero.
    const BeatsPosition none = findBeat(nullptr, 480);
    EXPECT_EQ(none.bar, 0);
    EXPECT_EQ(none.beat, 0.0);
    EXPECT_EQ(none.lastBeat, 0);
    score->sigmap()->add(0, Fraction(4, 4));
    // At 480 ticks per quarter, 1200 ticks is two and a half quarters into the first 4/4 bar.
    // Beats count from zero, so the beat is 2.5 and the bar is 0.
    const BeatsPosition p = findBeat(score.get(), 480 * 2 + 240);
    EXPECT_EQ(p.bar, 0);
    EXPECT_DOUBLE_EQ(p.beat, 2.5);
    EXPECT_EQ(p.lastBeat, 3);
    EXPECT_EQ(p.lastBar, 0);
}

TEST_F(CollectorTests, lower_notes_come_first_and_unisons_follow_their_ties)
{
    Chord* c = addChord(crSegment(0, 1), 1, Fraction(1, 4), 2);
    Note* low = c->notes()[0];
    Note* high = c->notes()[1];
    low->setLine(6);
    high->setLine(2);
    EXPECT_TRUE(noteIsBefore(low, high));
    EXPECT_FALSE(noteIsBefore(high, low));
    // The line difference b - a: negative when b stands higher.
    EXPECT_LT(compareNotesPos(low, high), 0);
    // Same line: by pitch.
    high->setLine(6);
    low->setPitch(60);
    high->setPitch(62);
    EXPECT_TRUE(noteIsBefore(low, high));
    EXPECT_LT(compareNotesPos(low, high), 0);
}

// A note's ties go with it only once they are drawn; its fingerings always go. The back tie
// comes only when asked for.
TEST_F(CollectorTests, a_note_brings_its_drawn_ties_and_its_fingerings)
{
    Note* from = note(0, 0, 0);
    Note* to = note(0, 1, 0);
    Tie* tie = Factory::createTie(from);
    tie->setStartNote(from);
    tie->setEndNote(to);
    tie->setTrack(0);
    from->add(tie);
    to->setTieBack(tie);
    Fingering* f = Factory::createFingering(from);
    f->setTrack(0);
    from->add(f);

    // The tie has no segments yet, so only the fingering comes with the start note.
    EXPECT_EQ(collectElementsAnchoredToNote(from, true, false), (ElementSet { f })) << "a tie never laid out";
    // Once the tie has a segment, the second argument makes the start note bring it; with false,
    // it is left out.
    tie->add(tie->newSlurTieSegment(nullptr));
    EXPECT_EQ(collectElementsAnchoredToNote(from, true, false), (ElementSet { f, tie }));
    EXPECT_EQ(collectElementsAnchoredToNote(from, false, false), (ElementSet { f }));
    EXPECT_TRUE(collectElementsAnchoredToNote(to, true, false).empty());
    // The end note brings the tie only when the third argument asks for the back tie.
    EXPECT_EQ(collectElementsAnchoredToNote(to, false, true), (ElementSet { tie }));

    // A note inside a parenthesis group brings both parentheses.
    Chord* chord = to->chord();
    // The chord's parenthesis info names the end note, so that note brings both parentheses.
    auto* info = new NoteParenthesisInfo;
    info->leftParen = Factory::createParenthesis(chord);
    info->rightParen = Factory::createParenthesis(chord);
    info->notes.push_back(to);
    chord->addNoteParenthesisInfo(info);
    EXPECT_EQ(collectElementsAnchoredToNote(to, false, false),
              (ElementSet { info->leftParen, info->rightParen }));
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

class SelectionRangeTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2 }, 3); }
    Selection& sel() { return score->selection(); }

    void selectRange(int fromMeasure, int toMeasure, staff_idx_t s1, staff_idx_t s2)
    {
        // A target measure index of 3 or more gives a null end segment. The range then runs to the
        // end of the score, as the tickEnd check below shows.
        sel().setRange(crSegment(fromMeasure, 0), toMeasure < 3 ? crSegment(toMeasure, 0) : nullptr, s1, s2);
        // setRange only sets the bounds; this call gathers the elements.
        sel().updateSelectedElements();
    }
};

TEST_F(SelectionRangeTests, a_fret_diagram_in_the_range_brings_its_chord_symbol_first)
{
    Segment* s = crSegment(1, 2);
    FretDiagram* fd = Factory::createFretDiagram(s);
    fd->setTrack(0);
    fd->setHarmony(u"C");
    ASSERT_TRUE(fd->harmony());
    s->add(fd);

    selectRange(1, 2, 0, 1);
    const std::vector<EngravingItem*>& el = sel().elements();
    const auto h = std::find(el.begin(), el.end(), fd->harmony());
    const auto d = std::find(el.begin(), el.end(), fd);
    ASSERT_NE(h, el.end());
    ASSERT_NE(d, el.end());
    // The chord symbol is listed directly before its fret diagram.
    EXPECT_EQ(h + 1, d);

    // The chord-symbol filter keeps the symbol out and leaves the diagram in.
    score->selectionFilter().setFiltered(ElementsSelectionFilterTypes::CHORD_SYMBOL, false);
    selectRange(1, 2, 0, 1);
    EXPECT_EQ(std::count(sel().elements().begin(), sel().elements().end(), fd->harmony()), 0);
    EXPECT_EQ(std::count(sel().elements().begin(), sel().elements().end(), fd), 1);

    // The selection is cleared before the diagram is removed and deleted, so the selection lists
    // no deleted item.
    sel().clear();
    s->remove(fd);
    delete fd;
}

TEST_F(SelectionRangeTests, add_lists_an_item_twice_and_remove_takes_both_entries)
{
    Note* n = note(0, 0, 0);
    sel().add(n);
    // A list selection keeps both entries of the same note.
    sel().add(n);
    EXPECT_EQ(sel().elements().size(), 2u);
    EXPECT_EQ(sel().state(), SelState::LIST);
    // One remove takes out every entry for the note, returns the state to NONE and unselects it.
    sel().remove(n);
    EXPECT_TRUE(sel().elements().empty());
    EXPECT_EQ(sel().state(), SelState::NONE);
    EXPECT_FALSE(n->selected());
}

TEST_F(SelectionRangeTests, a_locked_selection_refuses_changes)
{
    sel().add(note(0, 0, 0));
    // While locked, both add and clear are ignored, so the first note stays as a one-item list.
    sel().lock(u"playback");
    sel().add(note(0, 1, 0));
    sel().clear();
    EXPECT_EQ(sel().elements().size(), 1u);
    EXPECT_EQ(sel().state(), SelState::LIST);
    sel().unlock();
    sel().clear();
    EXPECT_EQ(sel().state(), SelState::NONE);
}

TEST_F(SelectionRangeTests, staves_beyond_the_score_gather_nothing_and_end_as_none)
{
    // Staves 0 to 3 on a two-staff score find nothing. The staff bounds collapse to 0 and the
    // state falls back to NONE.
    selectRange(0, 1, 0, 3);
    EXPECT_TRUE(sel().elements().empty());
    EXPECT_EQ(sel().staffStart(), 0u);
    EXPECT_EQ(sel().staffEnd(), 0u);
    EXPECT_EQ(sel().state(), SelState::NONE);
}

TEST_F(SelectionRangeTests, single_note_chords_drop_out_beside_a_multi_note_chord_unless_included)
{
    // Beat 0 of measure 0 on staff 0 becomes a two-note chord.
    Segment* s = crSegment(0, 0);
    ChordRest* old = s->cr(0);
    s->remove(old);
    delete old;
    Chord* two = addChord(s, 0, Fraction(1, 4), 2);

    // Once a two-note chord is in the range and single notes are left out, only that chord's two
    // notes are listed.
    score->selectionFilter().setIncludeSingleNotes(false);
    selectRange(0, 1, 0, 1);
    EXPECT_TRUE(sel().rangeContainsMultiNoteChords());
    ASSERT_EQ(sel().elements().size(), 2u);
    EXPECT_EQ(sel().elements()[0], two->notes()[0]);
    EXPECT_EQ(sel().elements()[1], two->notes()[1]);

    score->selectionFilter().setIncludeSingleNotes(true);
    selectRange(0, 1, 0, 1);
    // With single notes included, the other three single-note chords on staff 0 are listed too: 2
    // + 3 = 5.
    EXPECT_EQ(sel().elements().size(), 5u);
}

TEST_F(SelectionRangeTests, planned_ticks_become_segments_or_are_dropped)
{
    // An end at a measure start resolves to the last segment of the measure before.
    sel().setRangeTicks(Fraction(0, 1), Fraction(1, 1), 0, 2);
    sel().updateSelectedElements();
    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().startSegment(), crSegment(0, 0));
    EXPECT_EQ(sel().endSegment(), measure(0)->last());
    // After the ticks become segments, the planned start goes back to -1.
    EXPECT_EQ(sel().plannedStartTick(), Fraction(-1, 1));

    // An end inside the start segment's duration drops the range.
    addChord(measure(0)->getSegmentR(SegmentType::ChordRest, Fraction(1, 8)), 1, Fraction(1, 8));
    // The beat 0 segment lasts a quarter, and an eighth-note chord now starts at 1/8. A range from
    // 0 to 1/8 ends inside that first segment.
    crSegment(0, 0)->setTicks(Fraction(1, 4));
    sel().setRangeTicks(Fraction(0, 1), Fraction(1, 8), 0, 1);
    sel().updateSelectedElements();
    // Such a range is dropped: the state is NONE and both planned ticks are reset to -1.
    EXPECT_EQ(sel().state(), SelState::NONE);
    EXPECT_EQ(sel().plannedStartTick(), Fraction(-1, 1));
    EXPECT_EQ(sel().plannedEndTick(), Fraction(-1, 1));
}

TEST_F(SelectionRangeTests, range_queries_answer_ends_measures_and_notes)
{
    // With a null end, the range runs through the last measure. Three measures of 1/1 each give an
    // end tick of 3.
    selectRange(1, 3, 1, 2);
    EXPECT_EQ(sel().tickEnd(), Fraction(3, 1));
    EXPECT_EQ(sel().firstChordRest(), cr(1, 0, 4));
    EXPECT_EQ(sel().lastChordRest(), cr(2, 3, 4));
    // Without an end segment there is no active end.
    EXPECT_EQ(sel().activeCR(), nullptr);
    Measure* first = nullptr;
    Measure* last = nullptr;
    ASSERT_TRUE(sel().measureRange(first, last));
    EXPECT_EQ(first, measure(1));
    EXPECT_EQ(last, measure(2));
    // The range is staff 1 only, over two measures of four single-note chords, which gives eight
    // notes. Staff 0 contributes none.
    EXPECT_EQ(sel().noteList().size(), 8u);
    EXPECT_TRUE(sel().noteList(0).empty());

    // With an end segment given, the active end is the last chord of the range, in the second
    // measure.
    selectRange(1, 2, 1, 2);
    EXPECT_EQ(sel().activeCR(), cr(1, 3, 4));
    EXPECT_TRUE(sel().isEndActive());
    ASSERT_TRUE(sel().measureRange(first, last));
    EXPECT_EQ(last, measure(1));
}

TEST_F(SelectionRangeTests, first_chord_rest_of_a_note_and_its_chord_is_the_earlier_entry)
{
    Note* n = note(0, 1, 0);
    sel().add(n);
    // The note was added before its chord. Either way, the first entry gives the chord at beat 1,
    // with a start tick of 1/4.
    sel().add(n->chord());
    EXPECT_EQ(sel().firstChordRest(), n->chord());
    EXPECT_EQ(sel().tickStart(), Fraction(1, 4));
}

TEST_F(SelectionRangeTests, first_and_last_in_range_outside_a_range_are_null)
{
    sel().add(note(0, 0, 0));
    EXPECT_EQ(sel().firstChordRestInRange(), nullptr);
    EXPECT_EQ(sel().lastChordRestInRange(), nullptr);
    EXPECT_FALSE(sel().rangeContainsMultiNoteChords());
}

TEST_F(SelectionRangeTests, the_end_of_a_command_regathers_an_unlocked_range_only)
{
    // The range covers measure 0 on staff 0, but nothing is gathered yet. While it is locked,
    // endCmd leaves the list empty; unlocked, endCmd gathers the four entries.
    sel().setRange(crSegment(0, 0), crSegment(1, 0), 0, 1);
    sel().lock(u"test");
    score->startCmd();
    score->endCmd();
    EXPECT_TRUE(sel().elements().empty());
    sel().unlock();
    score->startCmd();
    score->endCmd();
    EXPECT_EQ(sel().elements().size(), 4u);
}

// ---------------------------------------------------------------------------
// Clipboard data
// ---------------------------------------------------------------------------

TEST_F(SelectionRangeTests, a_range_copies_as_a_staff_list_with_fraction_ticks_and_one_staff_element_each)
{
    // Test mode is switched off only while the clipboard text is built, then set back before the
    // checks.
    const bool testMode = Quenor::testMode;
    Quenor::testMode = false;
    sel().setRange(crSegment(0, 1), crSegment(1, 2), 0, 2);
    sel().updateSelectedElements();
    EXPECT_EQ(sel().mimeType(), orva::String(u"application/tessiva/stafflist"));
    const std::string xml = sel().mimeData().constChar();
    Quenor::testMode = testMode;

    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << xml;
    // The range runs from beat 1 of the first measure (1/4) to beat 2 of the second (1 + 2/4 =
    // 6/4). That gives tick 1/4 and len 6/4 − 1/4 = 5/4.
    EXPECT_NE(xml.find("<StaffList version=\"4.70\" tick=\"1/4\" len=\"5/4\" staff=\"0\" staves=\"2\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Staff id=\"1\">"), std::string::npos) << xml;
    // No transposing instrument, no transposition elements; voice 0 starts at the range start.
    EXPECT_EQ(xml.find("transposeChromatic"), std::string::npos);
    // Only voice 0 has music in the range, so only its voice entry is written.
    EXPECT_NE(xml.find("<voice id=\"0\">0</voice>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<voice id=\"1\">"), std::string::npos) << xml;
}

TEST_F(SelectionRangeTests, items_without_an_anchor_make_an_empty_symbol_list)
{
    // Measures have no single anchor, so the selection is written as a symbol list with no
    // trackOffset entries.
    sel().add(cr(0, 0, 0)->segment()->measure());
    sel().add(cr(0, 1, 0)->segment()->measure()->nextMeasure());
    EXPECT_EQ(sel().mimeType(), orva::String(u"application/tessiva/symbollist"));
    const std::string xml = sel().mimeData().constChar();
    EXPECT_NE(xml.find("<SymbolList version=\"4.70\" fromtrack=\"1000000\" totrack=\"0\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("trackOffset"), std::string::npos) << xml;
}

TEST_F(SelectionRangeTests, a_line_starting_between_chords_is_copied_from_its_time_tick_anchor)
{
    Hairpin* h = Factory::createHairpin(score->rootItem()->dummy()->segment());
    h->setTrack(0);
    // The hairpin starts at 1/8, between the chords at 0 and 1/4, yet it is still written to the
    // clipboard text.
    h->setTick(Fraction(1, 8));
    h->setTicks(Fraction(1, 2));
    score->addSpanner(h, false);
    sel().add(h);
    sel().add(cr(0, 1, 0));
    const std::string xml = sel().mimeData().constChar();
    EXPECT_NE(xml.find("<HairPin"), std::string::npos) << xml;
    // The hairpin is taken out of the score and deleted so the fixture's score holds no stale
    // spanner.
    score->removeSpanner(h);
    delete h;
}

// ---------------------------------------------------------------------------
// Input state
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Spanners in a range
// ---------------------------------------------------------------------------

class SelectionRangeSpannersTests : public SelectionRangeTests
{
protected:
    // Every line this fixture added is taken out of the score before it is deleted.
    void TearDown() override
    {
        for (SLine* l : lines) {
            score->removeSpanner(l);
            delete l;
        }
    }

    SLine* addLine(SLine* l, int tick, int ticks, track_idx_t track)
    {
        l->setTick(Fraction::fromTicks(tick));
        l->setTicks(Fraction::fromTicks(ticks));
        l->setTrack(track);
        // Every line gets the same start and end elements whatever its tick, so only tick, length
        // and track vary between cases.
        l->setStartElement(cr(0, 0, 0));
        l->setEndElement(cr(0, 1, 0));
        // One system's worth of segments is made, so each line has a front segment for listed to
        // look for.
        l->fixupSegments(1, [l](System* sys) { return static_cast<SpannerSegment*>(l->createLineSegment(sys)); });
        score->addSpanner(l);
        lines.push_back(l);
        return l;
    }

    // A line counts as selected when its front segment, not the line itself, is among the listed
    // elements.
    bool listed(const SLine* l) { return std::find(sel().elements().begin(), sel().elements().end(), l->frontSegment()) != sel().elements().end(); }

    std::vector<SLine*> lines;
};

TEST_F(SelectionRangeSpannersTests, a_range_lists_the_segments_of_the_spanners_it_overlaps)
{
    // The range is the second measure, ticks 1920 to 3840, on staff 0 only.
    struct Case {
        const char* what;
        int tick;
        int ticks;
        track_idx_t track;
        bool taken;
    };
    // A line is taken when it overlaps the range [1920, 3840) on staff 0. A line ending at 1920 is
    // not taken, and neither is one starting at 3840. A zero-length line counts only at the range
    // start. Track 2 is a voice of staff 0; track 4 is on staff 1.
    const Case cases[] = {
        { "ends where the range starts", 0, 1920, 0, false },
        { "inside", 1920, 960, 0, true },
        { "reaches past the end", 3000, 1800, 2, true },
        { "starts where the range ends", 3840, 100, 0, false },
        { "zero length at the start", 1920, 0, 0, true },
        { "zero length at the end", 3840, 0, 0, false },
        { "on a staff outside the range", 1920, 960, 4, false },
    };
    std::vector<SLine*> made;
    for (const Case& c : cases) {
        made.push_back(addLine(Factory::createHairpin(score->rootItem()->dummy()), c.tick, c.ticks, c.track));
    }
    SLine* volta = addLine(Factory::createVolta(score->rootItem()->dummy()), 1920, 960, 0);
    SLine* noEnd = addLine(Factory::createHairpin(score->rootItem()->dummy()), 1920, 960, 0);
    noEnd->setEndElement(nullptr);

    selectRange(1, 2, 0, 1);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(listed(made[i]), cases[i].taken) << cases[i].what;
        // The spanner itself is not listed, only its segments.
        EXPECT_EQ(std::count(sel().elements().begin(), sel().elements().end(), made[i]), 0) << cases[i].what;
    }
    // A volta inside the range is not listed, and neither is a hairpin without an end element.
    EXPECT_FALSE(listed(volta));
    EXPECT_FALSE(listed(noEnd));
}

TEST_F(SelectionRangeSpannersTests, the_filter_keeps_out_spanners_of_refused_voices_and_kinds)
{
    SLine* voice3 = addLine(Factory::createHairpin(score->rootItem()->dummy()), 1920, 960, 2);
    SLine* voice1 = addLine(Factory::createHairpin(score->rootItem()->dummy()), 1920, 960, 0);
    // Track 2 is the third voice of staff 0, so turning that voice off keeps its hairpin out while
    // the voice 0 hairpin stays in.
    score->selectionFilter().setFiltered(VoicesSelectionFilterTypes::THIRD_VOICE, false);
    selectRange(1, 2, 0, 1);
    EXPECT_FALSE(listed(voice3));
    EXPECT_TRUE(listed(voice1));

    // Turning hairpins off as a kind drops every hairpin, whatever its voice.
    score->selectionFilter().setFiltered(ElementsSelectionFilterTypes::HAIRPIN, false);
    selectRange(1, 2, 0, 1);
    EXPECT_FALSE(listed(voice1));
}

// A selected line is drawn by its segments: clearing the selection repaints where they are.
TEST_F(SelectionRangeSpannersTests, clearing_a_selected_line_repaints_its_segments)
{
    SLine* line = addLine(Factory::createHairpin(score->rootItem()->dummy()), 1920, 960, 0);
    SpannerSegment* seg = line->frontSegment();
    ASSERT_TRUE(seg);
    // The segment is given a non-empty box, so its canvas rectangle is something the refresh area
    // can contain.
    seg->mutldata()->setBbox(orva::RectF(100, 200, 50, 10));
    const orva::RectF drawn = seg->canvasBoundingRect();
    ASSERT_FALSE(drawn.isNull());

    sel().add(line);
    ASSERT_TRUE(seg->selected());
    sel().clear();
    EXPECT_FALSE(seg->selected());
    // Clearing the selection unselects the segment and adds the area it was drawn in to the
    // score's refresh rectangle.
    EXPECT_TRUE(score->refresh().contains(drawn)) << "refresh " << score->refresh().x() << "," << score->refresh().y() << " "
                                                  << score->refresh().width() << "x" << score->refresh().height();
}

class InputStateTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2 }, 2); }
};

TEST_F(InputStateTests, a_new_state_is_not_valid_and_no_track_has_no_staff)
{
    InputState is;
    EXPECT_FALSE(is.isValid());
    // A track of orva::nidx gives no staff index and no staff, and the staff group defaults to
    // STANDARD.
    is.setTrack(orva::nidx);
    EXPECT_EQ(is.staffIdx(), orva::nidx);
    EXPECT_EQ(is.staff(), nullptr);
    EXPECT_EQ(is.cr(), nullptr);
    EXPECT_EQ(is.staffGroup(), StaffGroup::STANDARD);
}

TEST_F(InputStateTests, set_voice_keeps_the_staff_and_refuses_a_fifth_voice)
{
    InputState is;
    is.setSegment(crSegment(0, 1));
    is.setTrack(5);
    // Track 5 is on the second staff (tracks 4 to 7). Voice 2 there is 4 + 2 = 6, and the old
    // track is kept as the previous track.
    is.setVoice(2);
    EXPECT_EQ(is.track(), 6u);
    EXPECT_EQ(is.prevTrack(), 5u);
    // Voice 4 does not exist, so the track stays 6.
    is.setVoice(4);
    EXPECT_EQ(is.track(), 6u);
}

TEST_F(InputStateTests, moving_to_the_next_position_stops_at_the_end_of_the_score)
{
    InputState is;
    is.setTrack(0);
    is.setSegment(crSegment(0, 3));
    // From beat 3 of the first measure, the next position is beat 0 of the second, and the old
    // segment is kept as the last segment.
    EXPECT_EQ(is.moveToNextInputPos(), crSegment(1, 0));
    EXPECT_EQ(is.lastSegment(), crSegment(0, 3));
    EXPECT_FALSE(is.endOfScore());

    is.setSegment(crSegment(1, 3));
    // At the last beat of the score there is no next position. The segment stays where it is, and
    // the end-of-score flag is set.
    EXPECT_EQ(is.moveToNextInputPos(), nullptr);
    EXPECT_EQ(is.segment(), crSegment(1, 3));
    EXPECT_EQ(is.lastSegment(), is.segment());
    EXPECT_TRUE(is.endOfScore());
}

TEST_F(InputStateTests, move_input_pos_takes_a_chord_rest_segment_and_ignores_a_note)
{
    InputState is;
    is.setSegment(crSegment(0, 0));
    // A note is not accepted as a position, so the segment does not change.
    is.moveInputPos(note(0, 2, 0));
    EXPECT_EQ(is.segment(), crSegment(0, 0));
    is.moveInputPos(cr(0, 2, 0));
    EXPECT_EQ(is.segment(), crSegment(0, 2));
    EXPECT_EQ(is.lastSegment(), crSegment(0, 0));
}

TEST_F(InputStateTests, update_follows_a_single_chord_a_mixed_list_and_a_range)
{
    Selection& sel = score->selection();
    InputState is;
    cr(0, 1, 4)->setDurationType(DurationType::V_QUARTER);
    // One selected note on the second staff sets the track to 4 and takes the duration of the
    // note's chord.
    sel.add(note(0, 1, 4));
    is.update(sel);
    EXPECT_EQ(is.track(), 4u);
    EXPECT_EQ(is.duration().type(), DurationType::V_QUARTER);
    EXPECT_FALSE(is.rest());

    Segment* s = crSegment(1, 0);
    ChordRest* old = s->cr(0);
    s->remove(old);
    delete old;
    addRest(s, 0, Fraction(1, 4))->setDurationType(DurationType::V_QUARTER);
    // The list now mixes a note with a rest, and the rest flag stays false.
    sel.add(s->cr(0));
    is.update(sel);
    EXPECT_FALSE(is.rest());
    EXPECT_EQ(is.duration().type(), DurationType::V_QUARTER);

    sel.clear();
    // A range starting on staff 1 puts the input on track 4 at the range's first segment.
    sel.setRange(crSegment(1, 0), nullptr, 1, 2);
    sel.updateSelectedElements();
    is.update(sel);
    EXPECT_EQ(is.track(), 4u);
    EXPECT_EQ(is.segment(), crSegment(1, 0));
}

TEST_F(InputStateTests, update_keeps_only_the_accidental_and_articulations_all_selected_notes_share)
{
    auto mark = [](Chord* c, SymId id) {
        Articulation* a = Factory::createArticulation(c);
        a->setSymId(id);
        c->add(a);
    };
    auto sharp = [](Note* n) {
        Accidental* a = Factory::createAccidental(n);
        a->setAccidentalType(AccidentalType::SHARP);
        n->add(a);
    };
    Note* n1 = note(0, 0, 0);
    Note* n2 = note(0, 1, 0);
    Note* n3 = note(0, 2, 0);
    // A later accent-staccato counts as the accent and the staccato; the marks kept are joined.
    mark(n1->chord(), SymId::articStaccatoAbove);
    mark(n1->chord(), SymId::articAccentAbove);
    mark(n2->chord(), SymId::articAccentStaccatoAbove);
    mark(n3->chord(), SymId::articStaccatoAbove);
    sharp(n1);
    sharp(n2);

    Selection& sel = score->selection();
    InputState is;
    sel.add(n1);
    sel.add(n2);
    is.update(sel);
    EXPECT_EQ(is.accidentalType(), AccidentalType::SHARP);
    EXPECT_EQ(is.articulationIds(), (std::set<SymId> { SymId::articAccentStaccatoAbove }));

    sel.add(n3);
    is.update(sel);
    EXPECT_EQ(is.accidentalType(), AccidentalType::NONE);
    EXPECT_EQ(is.articulationIds(), (std::set<SymId> { SymId::articStaccatoAbove }));
}

TEST(InputStateDotsTests, dots_on_an_invalid_duration_give_a_dotted_quarter)
{
    InputState is;
    // On a fresh state with an invalid duration, setting dots first makes the duration a quarter
    // and then dots it.
    is.setDots(1);
    EXPECT_EQ(is.duration().type(), DurationType::V_QUARTER);
    EXPECT_EQ(is.duration().dots(), 1);
}

// ---------------------------------------------------------------------------
// Lasso
// ---------------------------------------------------------------------------

TEST(LassoTests, grips_move_their_edges_and_keep_the_opposite_ones)
{
    struct Case {
        int grip;
        orva::PointF delta;
        orva::RectF from;
        orva::RectF expected;
    };
    // Each grip moves its own edges by the delta. Grip 0 moves the top-left corner, 1 the top and
    // right, 2 the bottom-right, 3 the left and bottom, and 7 the left edge alone. Grip 9 changes
    // nothing. For grip 7, {10, 10, 20, 20} with dx −4 becomes x 6, width 24.
    const Case cases[] = {
        { 2, { 10, 5 }, { 0, 0, 20, 20 }, { 0, 0, 30, 25 } },
        { 0, { 5, 5 }, { 0, 0, 20, 20 }, { 5, 5, 15, 15 } },
        { 7, { -4, 9 }, { 10, 10, 20, 20 }, { 6, 10, 24, 20 } },
        { 1, { 3, 4 }, { 0, 0, 20, 20 }, { 0, 4, 23, 16 } },
        { 3, { 3, 4 }, { 0, 0, 20, 20 }, { 3, 0, 17, 24 } },
        { 9, { 3, 4 }, { 0, 0, 20, 20 }, { 0, 0, 20, 20 } },
    };
    MasterScore score;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grip);
        // A new lasso per case, so each drag starts from its own box.
        Lasso lasso(&score);
        lasso.mutldata()->setBbox(c.from);
        EditData ed;
        ed.curGrip = static_cast<Grip>(c.grip);
        ed.delta = c.delta;
        lasso.dragGrip(ed);
        EXPECT_EQ(lasso.ldata()->bbox(), c.expected);
    }
}

TEST(LassoTests, a_new_lasso_is_invisible_editable_and_starts_on_the_left_grip)
{
    MasterScore score;
    Lasso lasso(&score);
    EXPECT_FALSE(lasso.visible());
    EXPECT_TRUE(lasso.isEditable());
    // A new lasso starts editing on grip 7, the grip that moved only the left edge in the drag
    // cases.
    EXPECT_EQ(static_cast<int>(lasso.initialEditModeGrip()), 7);
    EXPECT_EQ(lasso.gripsCount(), 8);
    const std::vector<orva::PointF> grips = lasso.gripsPositions(EditData());
    EXPECT_EQ(grips.size(), 8u);
}
