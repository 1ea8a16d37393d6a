// Deleting through undo: a range leaves rests and cuts the lines and annotations in its way,
// a list deletes item by item by each kind's rule, and a paste makes room the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engraving/dom/barline.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/dom/volta.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace {
// One staff of three 4/4 measures of quarter chords; actions run as closed macros.
class EditDeleteTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        Quenor::_error = TsError::TS_NO_ERROR;
        build({ 1 }, 3);
        score->setUpTempoMap();
    }

    void TearDown() override { Quenor::_error = TsError::TS_NO_ERROR; }

    void action(const std::function<void()>& f)
    {
        score->undoStack()->beginMacro();
        f();
        score->undoStack()->endMacro(false);
    }

    template<typename T>
    T* addLine(T* sp, int tick, int ticks, track_idx_t track = 0)
    {
        sp->setTick(Fraction::fromTicks(tick));
        sp->setTicks(Fraction::fromTicks(ticks));
        sp->setTrack(track);
        sp->setTrack2(track);
        score->addElement(sp);
        return sp;
    }

    Hairpin* hairpin(int tick, int ticks)
    {
        return addLine(Factory::createHairpin(score->rootItem()->dummy()), tick, ticks);
    }

    StaffText* staffText(Segment* seg, bool system = false)
    {
        StaffText* t = Factory::createStaffText(seg);
        t->setParent(seg);
        t->setTrack(0);
        t->setXmlText(u"t");
        t->setSystemFlag(system);
        score->addElement(t);
        return t;
    }

    bool inMap(const Spanner* sp) const { return score->spannerMap().contains(sp); }

    //! Whether a segment of the measure holds the annotation.
    bool annotated(int measureIdx, const EngravingItem* e) const
    {
        for (const Segment* s = measure(measureIdx)->first(); s; s = s->next()) {
            if (std::find(s->annotations().begin(), s->annotations().end(), e) != s->annotations().end()) {
                return true;
            }
        }
        return false;
    }

    //! The chords (note count) and rests (-1) of the track in the measure, in order.
    std::vector<int> content(int measureIdx, track_idx_t track = 0) const
    {
        std::vector<int> out;
        for (const Segment* s = measure(measureIdx)->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (const EngravingItem* e = s->element(track)) {
                out.push_back(e->isChord() ? static_cast<int>(static_cast<const Chord*>(e)->notes().size()) : -1);
            }
        }
        return out;
    }
};
}

// A range delete over the second measure: the music becomes rests; a hairpin crossing the range
// start ends there, one starting inside now starts at the range end (its end kept), one inside
// goes; a slur inside goes; a volta and a system-flagged text stay; a staff text goes. Undo puts
// everything back.
TEST_F(EditDeleteTests, range_delete_leaves_rests_and_cuts_or_removes_the_lines_in_the_range)
{
    Hairpin* crossingStart = hairpin(960, 1920);    // ends at 2880, inside [1920, 3840)
    Hairpin* crossingEnd = hairpin(2400, 2400);     // 2400 .. 4800
    Hairpin* inside = hairpin(2000, 1000);
    Hairpin* around = hairpin(960, 4800);           // over the whole range: stays
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setStartElement(cr(1, 0, 0));
    slur->setEndElement(cr(1, 1, 0));
    addLine(slur, 1920, 480);
    Volta* volta = addLine(Factory::createVolta(score->rootItem()->dummy()), 1920, 1920);
    StaffText* text = staffText(crSegment(1, 1));
    StaffText* systemText = staffText(crSegment(1, 2), true);

    score->selection().setRange(crSegment(1, 0), crSegment(2, 0), 0, 1);
    action([&] { score->cmdDeleteSelection(); });

    EXPECT_EQ(content(0), (std::vector<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(content(1), (std::vector<int> { -1 }));
    EXPECT_EQ(content(2), (std::vector<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(crossingStart->tick(), Fraction::fromTicks(960));
    EXPECT_EQ(crossingStart->tick2(), Fraction::fromTicks(1920));
    EXPECT_EQ(crossingEnd->tick(), Fraction::fromTicks(3840));
    EXPECT_EQ(crossingEnd->tick2(), Fraction::fromTicks(4800));
    EXPECT_EQ(around->tick2(), Fraction::fromTicks(5760));
    EXPECT_FALSE(inMap(inside));
    EXPECT_FALSE(inMap(slur));
    EXPECT_TRUE(inMap(volta));
    EXPECT_FALSE(annotated(1, text));
    EXPECT_TRUE(annotated(1, systemText));
    EXPECT_TRUE(inMap(around));

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(content(1), (std::vector<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(crossingStart->tick2(), Fraction::fromTicks(2880));
    EXPECT_EQ(crossingEnd->tick(), Fraction::fromTicks(2400));
    EXPECT_EQ(crossingEnd->tick2(), Fraction::fromTicks(4800));
    EXPECT_TRUE(inMap(inside));
    EXPECT_TRUE(inMap(slur));
    EXPECT_TRUE(annotated(1, text));
    EXPECT_TRUE(annotated(1, systemText));
}

// The clean-ups on their own: a filter that refuses a voice keeps that voice's lines, a track
// span that leaves the staff out keeps them, and so does a range that ends before they start.
TEST_F(EditDeleteTests, range_clean_ups_follow_the_filter_the_tracks_and_an_open_end)
{
    struct Case {
        const char* name;
        track_idx_t track1;
        track_idx_t track2;
        bool refuseVoice0;
        Fraction end;
        bool removed;
    };
    const std::vector<Case> cases {
        { "inside, admitted", 0, 4, false, Fraction(2, 1), true },
        { "voice refused", 0, 4, true, Fraction(2, 1), false },
        { "other tracks", 4, 8, false, Fraction(2, 1), false },
        { "range ends before them", 0, 4, false, Fraction(33, 32), false },
    };
    for (const Case& c : cases) {
        SetUp();
        Hairpin* hp = hairpin(2000, 1000);
        Slur* slur = addLine(Factory::createSlur(score->rootItem()->dummy()), 2400, 480);
        SelectionFilter filter;
        if (c.refuseVoice0) {
            filter.setFiltered(VoicesSelectionFilterTypes::FIRST_VOICE, false);
        }
        action([&] {
            score->deleteOrShortenOutSpannersFromRange(Fraction(1, 1), c.end, c.track1, c.track2, filter);
            score->deleteSlursFromRange(Fraction(1, 1), c.end, c.track1, c.track2, filter);
        });
        EXPECT_EQ(inMap(hp), !c.removed) << c.name;
        EXPECT_EQ(inMap(slur), !c.removed) << c.name;
    }
}

// A list delete of a key signature at the start of the score is refused with the editor error and
// the signature stays; one later in the score goes.
TEST_F(EditDeleteTests, list_delete_of_the_first_key_signature_is_refused_with_an_error)
{
    struct Case {
        const char* name;
        int measureIdx;
        bool kept;
    };
    const std::vector<Case> cases {
        { "start of the score", 0, true },
        { "second measure", 1, false },
    };
    for (const Case& c : cases) {
        SetUp();
        Measure* m = measure(c.measureIdx);
        Segment* seg = m->getSegment(SegmentType::KeySig, m->tick());
        KeySig* k = Factory::createKeySig(seg);
        KeySigEvent ev;
        ev.setConcertKey(Key::G);
        k->setKeySigEvent(ev);
        k->setTrack(0);
        k->setParent(seg);
        score->addElement(k);

        score->select(k, SelectType::SINGLE, 0);
        action([&] { score->cmdDeleteSelection(); });
        EXPECT_EQ(seg->element(0) == k, c.kept) << c.name;
        EXPECT_EQ(Quenor::_error == TsError::CANNOT_REMOVE_KEY_SIG, c.kept) << c.name;
        Quenor::_error = TsError::TS_NO_ERROR;
    }
}

// One item by its kind: a note of a two-note chord goes alone; the only note takes its chord,
// which leaves a rest of its length; a rest in voice 0 stays.
TEST_F(EditDeleteTests, deleting_notes_chords_and_first_voice_rests)
{
    Segment* s0 = crSegment(0, 0);
    Chord* two = static_cast<Chord*>(s0->cr(0));
    Note* extra = Factory::createNote(two);
    extra->setTrack(0);
    extra->setPitch(64);
    two->add(extra);
    action([&] { score->deleteItem(extra); });
    EXPECT_EQ(content(0), (std::vector<int> { 1, 1, 1, 1 }));

    action([&] { score->deleteItem(note(0, 1, 0)); });
    ChordRest* r = cr(0, 1, 0);
    ASSERT_TRUE(r && r->isRest());
    EXPECT_EQ(r->ticks(), Fraction(1, 4));

    action([&] { score->deleteItem(r); });
    EXPECT_EQ(cr(0, 1, 0), r);

    score->undoStack()->undo(nullptr);
    score->undoStack()->undo(nullptr);
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(content(0), (std::vector<int> { 2, 1, 1, 1 }));
}

// A rest deleted in a secondary voice joins the gap rests around it into gap rests over their
// whole span (a dotted half here); the chord after them stays.
TEST_F(EditDeleteTests, a_deleted_second_voice_rest_merges_with_the_gap_rests_around_it)
{
    Measure* m = measure(0);
    std::vector<Rest*> rests;
    for (int beat = 0; beat < 3; ++beat) {
        Rest* rest = addRest(crSegment(0, beat), 1, Fraction(1, 4));
        rest->setDurationType(TDuration(DurationType::V_QUARTER));
        rest->setGap(beat != 1);
        rests.push_back(rest);
    }
    addChord(crSegment(0, 3), 1, Fraction(1, 4));
    m->checkMultiVoices(0);

    action([&] { score->deleteItem(rests[1]); });
    std::vector<std::pair<Fraction, bool> > gaps;
    for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        if (const EngravingItem* e = s->element(1); e && e->isRest()) {
            gaps.emplace_back(static_cast<const Rest*>(e)->ticks(), static_cast<const Rest*>(e)->isGap());
        }
    }
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps.front().first, Fraction(3, 4));
    EXPECT_TRUE(gaps.front().second);
    ASSERT_TRUE(cr(0, 3, 1) && cr(0, 3, 1)->isChord());
}

// Room for pasted music: annotations of the pasted range go (chord symbols stay), a hairpin
// crossing the range start is cut back to it, and the voice is cleared into rests. A voice whose
// offset is not given is left alone; no measure at the tick fails.
TEST_F(EditDeleteTests, a_gap_for_pasting_clears_the_annotations_and_lines_in_its_way)
{
    Hairpin* hp = hairpin(960, 1920);
    StaffText* text = staffText(crSegment(1, 0));
    Harmony* h = Factory::createHarmony(crSegment(1, 0));
    h->setTrack(0);
    h->setParent(crSegment(1, 0));
    score->addElement(h);

    const Fraction offsets[kVoices] = { Fraction(0, 1), Fraction(0, 0), Fraction(0, 0), Fraction(0, 0) };
    bool ok = false;
    action([&] { ok = score->makeGap1(Fraction(1, 1), 0, Fraction(1, 2), offsets); });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(annotated(1, text));
    EXPECT_TRUE(annotated(1, h));
    EXPECT_EQ(hp->tick2(), Fraction(1, 1));
    ASSERT_TRUE(cr(1, 2, 0) && cr(1, 2, 0)->isChord());

    action([&] { ok = score->makeGap1(Fraction(20, 1), 0, Fraction(1, 2), offsets); });
    EXPECT_FALSE(ok);
}

// The staff paste makes its room the same way: a staff text and an inner hairpin in the pasted
// range go, and the pasted chord lands.
TEST_F(EditDeleteTests, a_staff_paste_removes_the_annotations_and_lines_of_its_range)
{
    Hairpin* inside = hairpin(1920, 240);
    StaffText* text = staffText(crSegment(1, 0));
    const std::string clip = "<StaffList version=\"4.70\" tick=\"0/1\" len=\"1/4\" staff=\"0\" staves=\"1\">"
                             "<Staff id=\"0\"><voiceOffset><voice id=\"0\">0</voice></voiceOffset>"
                             "<Chord><durationType>quarter</durationType><Note><pitch>62</pitch></Note></Chord>"
                             "</Staff></StaffList>";
    score->startCmd();
    XmlReader xml(orva::ByteArray(clip.c_str()));
    EXPECT_TRUE(read460::Read460().pasteStaff(xml, crSegment(1, 0), 0, Fraction(1, 1)));
    score->endCmd();

    EXPECT_FALSE(inMap(inside));
    EXPECT_FALSE(annotated(1, text));
    ChordRest* pasted = cr(1, 0, 0);
    ASSERT_TRUE(pasted && pasted->isChord());
    EXPECT_EQ(static_cast<Chord*>(pasted)->notes().front()->pitch(), 62);
}

// A staff list written by another version is not read: nothing is cleared and nothing lands.
TEST_F(EditDeleteTests, a_staff_paste_from_another_version_leaves_the_score_unchanged)
{
    const bool testMode = Quenor::testMode;
    Quenor::testMode = false;
    Hairpin* inside = hairpin(1920, 240);
    StaffText* text = staffText(crSegment(1, 0));
    const int pitch = note(1, 0, 0)->pitch();
    const std::string clip = "<StaffList version=\"4.50\" tick=\"0/1\" len=\"1/4\" staff=\"0\" staves=\"1\">"
                             "<Staff id=\"0\"><voiceOffset><voice id=\"0\">0</voice></voiceOffset>"
                             "<Chord><durationType>half</durationType><Note><pitch>62</pitch></Note></Chord>"
                             "</Staff></StaffList>";
    score->startCmd();
    XmlReader xml(orva::ByteArray(clip.c_str()));
    read460::Read460().pasteStaff(xml, crSegment(1, 0), 0, Fraction(1, 1));
    score->endCmd();
    Quenor::testMode = testMode;

    EXPECT_TRUE(inMap(inside));
    EXPECT_TRUE(annotated(1, text));
    EXPECT_EQ(content(1), (std::vector<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(note(1, 0, 0)->pitch(), pitch);
}

// A list holding two segments of one slur deletes the slur once; undo brings it back.
TEST_F(EditDeleteTests, a_list_with_two_segments_of_one_slur_deletes_it_once)
{
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setStartElement(cr(0, 0, 0));
    slur->setEndElement(cr(2, 0, 0));
    addLine(slur, 0, 3840);
    System* system = score->rootItem()->dummy()->system();
    std::vector<EngravingItem*> segments;
    for (int i = 0; i < 2; ++i) {
        SlurTieSegment* seg = slur->newSlurTieSegment(system);
        seg->setSpanner(slur);
        seg->setTrack(0);
        slur->add(seg);
        segments.push_back(seg);
    }
    score->select(segments, SelectType::ADD, 0);
    ASSERT_EQ(score->selection().elements().size(), 2u);

    action([&] { score->cmdDeleteSelection(); });
    EXPECT_FALSE(inMap(slur));
    EXPECT_TRUE(score->selection().isNone() || score->selection().elements().size() <= 1u);

    score->undoStack()->undo(nullptr);
    EXPECT_TRUE(inMap(slur));
}

// Items that are reset instead of removed: an end-repeat bar line clears the repeat of its
// measure (two plays again) and goes, a double bar line turns normal, a measure number shown
// by hand is hidden when it would show anyway and else follows the automatic rule.
TEST_F(EditDeleteTests, repeat_bar_lines_and_measure_numbers_are_reset_not_removed)
{
    Measure* m = measure(0);
    m->setRepeatEnd(true);
    m->setRepeatCount(3);
    Segment* end = m->findSegment(SegmentType::EndBarLine, m->endTick());
    ASSERT_NE(end, nullptr);
    auto barLine = [&](BarLineType t) {
        BarLine* bl = Factory::createBarLine(end);
        bl->setTrack(0);
        bl->setParent(end);
        bl->setBarLineType(t);
        score->addElement(bl);
        return bl;
    };
    BarLine* repeat = barLine(BarLineType::END_REPEAT);
    action([&] { score->deleteItem(repeat); });
    EXPECT_FALSE(m->repeatEnd());
    EXPECT_EQ(m->repeatCount(), 2);
    EXPECT_NE(end->element(0), repeat);
    score->undoStack()->undo(nullptr);
    EXPECT_TRUE(m->repeatEnd());
    EXPECT_EQ(m->repeatCount(), 3);

    Measure* m2 = measure(1);
    Segment* end2 = m2->findSegment(SegmentType::EndBarLine, m2->endTick());
    BarLine* dbl = Factory::createBarLine(end2);
    dbl->setTrack(0);
    dbl->setParent(end2);
    dbl->setBarLineType(BarLineType::DOUBLE);
    score->addElement(dbl);
    action([&] { score->deleteItem(dbl); });
    EXPECT_EQ(end2->element(0), dbl);
    EXPECT_EQ(dbl->barLineType(), BarLineType::NORMAL);

    MeasureNumber* no = new MeasureNumber(m2);
    no->setParent(m2);
    m2->setMeasureNumberMode(MeasureNumberMode::AUTO);
    action([&] { score->deleteItem(no); });
    EXPECT_EQ(m2->measureNumberMode(), MeasureNumberMode::HIDE);
    action([&] { score->deleteItem(no); });
    EXPECT_EQ(m2->measureNumberMode(), MeasureNumberMode::HIDE);
    m2->setMeasureNumberMode(MeasureNumberMode::SHOW);
    const MeasureNumberMode expected = m2->showMeasureNumberInAutoMode() ? MeasureNumberMode::HIDE : MeasureNumberMode::AUTO;
    action([&] { score->deleteItem(no); });
    EXPECT_EQ(m2->measureNumberMode(), expected);
    delete no;
}

// A gap made for note entry (keeping its first chord) takes the slurs with an end in the cleared
// time; a staff text there (it may anchor to a time) stays.
TEST_F(EditDeleteTests, a_note_entry_gap_removes_the_slurs_ending_in_it)
{
    Slur* into = Factory::createSlur(score->rootItem()->dummy());
    into->setStartElement(cr(0, 0, 0));
    into->setEndElement(cr(0, 2, 0));
    addLine(into, 0, 960);
    StaffText* text = staffText(crSegment(0, 2));

    Fraction cleared;
    action([&] { cleared = score->makeGap(crSegment(0, 0), 0, Fraction(3, 4), nullptr, true); });
    EXPECT_EQ(cleared, Fraction(3, 4));
    EXPECT_FALSE(inMap(into));
    EXPECT_TRUE(annotated(0, text));
}

// After a list delete the chord or rest at the deleted note's place is selected: the rest that
// replaced a one-note chord, the top note of a chord that kept other notes.
TEST_F(EditDeleteTests, a_list_delete_selects_what_is_left_at_the_deleted_notes_place)
{
    score->select(note(0, 1, 0), SelectType::SINGLE, 0);
    action([&] { score->cmdDeleteSelection(); });
    ChordRest* r = cr(0, 1, 0);
    ASSERT_TRUE(r && r->isRest());
    ASSERT_EQ(score->selection().elements().size(), 1u);
    EXPECT_EQ(score->selection().elements().front(), r);

    Chord* c = static_cast<Chord*>(cr(0, 2, 0));
    Note* low = c->notes().front();
    low->setPitch(55);
    Note* high = Factory::createNote(c);
    high->setTrack(0);
    high->setPitch(64);
    c->add(high);
    score->select(low, SelectType::SINGLE, 0);
    action([&] { score->cmdDeleteSelection(); });
    ASSERT_EQ(c->notes().size(), 1u);
    ASSERT_EQ(score->selection().elements().size(), 1u);
    EXPECT_EQ(score->selection().elements().front(), high);
}
