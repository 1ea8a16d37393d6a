// Rest layout: the line of a rest for one and several voices, merged rests, and the moves that
// keep rests clear of chords and of each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/style/style.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rendering/score/chordlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/restlayout.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/single/singledraw.h"

#include "global/tests/log_testsupport.h"

#include "drawrecord_testsupport.h"
#include "engravingconfiguration_testsupport.h"
#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
class RestLayoutTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.chords = false;
        score = makeScore(spec);
        measure = score->firstMeasure();
        segment = measure->first(SegmentType::ChordRest);
        sp = score->style().spatium();
    }

    //! Puts a rest of that length in the voice of the upper staff at the first beat.
    Rest* putRest(voice_idx_t voice, const Fraction& len)
    {
        clearTrack(voice);
        Rest* r = PianoScoreBuilder::addRest(segment, voice, len);
        if (len == measure->ticks()) {
            r->setDurationType(TDuration(DurationType::V_WHOLE));
        }
        return r;
    }

    Chord* putChord(voice_idx_t voice, const std::vector<int>& pitches)
    {
        clearTrack(voice);
        return PianoScoreBuilder::addChord(segment, voice, pitches, Fraction(1, 4));
    }

    void clearTrack(track_idx_t track)
    {
        if (EngravingItem* old = segment->element(track)) {
            segment->remove(old);
            delete old;
        }
    }

    void layoutRest(Rest* r)
    {
        LayoutContext ctx(score.get());
        RestLayout::layoutRest(r, r->mutldata(), ctx);
    }

    std::unique_ptr<MasterScore> score;
    Measure* measure = nullptr;
    Segment* segment = nullptr;
    double sp = 0.0;
};
}

TEST_F(RestLayoutTests, rest_lines_for_one_and_two_voices)
{
    struct Case {
        const char* label;
        Fraction len;
        bool twoVoices;
        bool twoSpaceOffset;
        double voice1Line;
        double voice2Line;
    };
    const Case cases[] = {
        { "quarter alone on the middle line", Fraction(1, 4), false, false, 2, 0 },
        { "whole alone hangs from the second line", Fraction(1, 1), false, false, 1, 0 },
        { "quarters of two voices a space apart", Fraction(1, 4), true, false, 1, 3 },
        { "quarters of two voices two spaces apart", Fraction(1, 4), true, true, 0, 4 },
        { "wholes of two voices", Fraction(1, 1), true, false, 0, 3 },
        { "wholes of two voices with the two-space offset", Fraction(1, 1), true, true, 0, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        score->style().set(Sid::multiVoiceRestTwoSpaceOffset, PropertyValue(c.twoSpaceOffset));
        clearTrack(1);
        Rest* r1 = putRest(0, c.len);
        Rest* r2 = c.twoVoices ? putRest(1, c.len) : nullptr;
        layoutRest(r1);
        EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, c.voice1Line);
        if (r2) {
            layoutRest(r2);
            EXPECT_DOUBLE_EQ(r2->ldata()->pos().y() / sp, c.voice2Line);
        }
    }
}

TEST_F(RestLayoutTests, matching_rests_merge_on_the_middle_line_and_others_do_not)
{
    score->staff(0)->setMergeMatchingRests(1);
    Rest* r1 = putRest(0, Fraction(1, 4));
    Rest* r2 = putRest(1, Fraction(1, 4));
    layoutRest(r1);
    EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, 2.0);
    ASSERT_EQ(r1->ldata()->mergedRests.size(), 1u);
    EXPECT_EQ(r1->ldata()->mergedRests.front(), r2);

    // A quarter against an eighth is not merged: both move off the middle line.
    clearTrack(1);
    putRest(1, Fraction(1, 8));
    layoutRest(r1);
    EXPECT_TRUE(r1->ldata()->mergedRests.empty());
    EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, 1.0);
}

TEST_F(RestLayoutTests, invisible_voice_two_rest_of_the_same_length_leaves_voice_one_centred)
{
    Rest* r1 = putRest(0, Fraction(1, 4));
    Rest* r2 = putRest(1, Fraction(1, 4));
    r2->setVisible(false);
    layoutRest(r1);
    EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, 2.0);
}

namespace {
// Gives a rest a one-space-wide box from top to bottom (in spaces, relative to its position).
void setBox(EngravingItem* item, double sp, double top, double bottom)
{
    item->mutldata()->setShape(Shape(orva::RectF(0.0, top * sp, sp, (bottom - top) * sp), item));
}
}

TEST_F(RestLayoutTests, colliding_rests_share_the_way_by_their_rooms)
{
    struct Case {
        const char* label;
        int lowerRoomBelow;
        double upperY;
        double lowerY;
    };
    // Both rests span lines 1..3: 2 spaces overlap plus 0.55 clearance need 3 line distances.
    const Case cases[] = {
        { "upper one up, lower two down", 1000, 1.0, 4.0 },
        { "lower one blocked: the upper one takes all", 0, -1.0, 2.0 },
        { "lower one has room for one", 1, 0.0, 3.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rest* r1 = putRest(0, Fraction(1, 8));
        Rest* r2 = putRest(1, Fraction(1, 8));
        for (Rest* r : { r1, r2 }) {
            r->mutldata()->setPos(0.0, 2.0 * sp);
            setBox(r, sp, -1.0, 1.0);
            r->setVerticalClearance(true, 1000);
            r->setVerticalClearance(false, 1000);
        }
        r2->setVerticalClearance(false, c.lowerRoomBelow);
        std::vector<Rest*> rests { r1, r2 };
        LayoutContext ctx(score.get());
        RestLayout::resolveRestVSRest(rests, score->staff(0), segment, ctx);
        EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, c.upperY);
        EXPECT_DOUBLE_EQ(r2->ldata()->pos().y() / sp, c.lowerY);
    }
}

TEST_F(RestLayoutTests, rest_moves_clear_of_a_chord_of_the_other_voice)
{
    struct Case {
        const char* label;
        double chordTop;
        double expectedY;
        int roomBelow;
    };
    // A voice-1 quarter rest spanning 1.5 spaces on its line (2 -> its box 1.25..2.75) above a
    // voice-2 chord; it must stay 0.35 spaces clear, moving in whole spaces inside the staff.
    const Case cases[] = {
        { "chord far below: no move, room measured", 6.0, 2.0, 2 },
        { "chord touching: one space up", 2.9, 1.0, 0 },
        { "chord at the top line: out of the staff in half spaces", 0.0, -1.5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rest* rest = putRest(0, Fraction(1, 4));
        rest->mutldata()->setPos(0.0, 2.0 * sp);
        setBox(rest, sp, -0.75, 0.75);
        rest->setVerticalClearance(true, 1000);
        rest->setVerticalClearance(false, 1000);
        Chord* chord = putChord(1, { 60 });
        chord->mutldata()->setPos(0.0, 0.0);
        setBox(chord, sp, c.chordTop, c.chordTop + 1.0);
        std::vector<Rest*> rests { rest };
        std::vector<Chord*> chords { chord };
        RestLayout::resolveRestVSChord(rests, chords, score->staff(0), segment);
        EXPECT_DOUBLE_EQ(rest->ldata()->pos().y() / sp, c.expectedY);
        EXPECT_EQ(rest->verticalClearance(false), c.roomBelow);
    }
}

TEST_F(RestLayoutTests, nothing_beside_the_rest_leaves_its_room_whole_instead_of_overflowing)
{
    // The chord lies far to the right: no pair overlaps, the clearance is the largest double.
    Rest* rest = putRest(0, Fraction(1, 4));
    rest->mutldata()->setPos(0.0, 2.0 * sp);
    setBox(rest, sp, -0.75, 0.75);
    rest->setVerticalClearance(true, 1000);
    rest->setVerticalClearance(false, 1000);
    Chord* chord = putChord(1, { 60 });
    chord->mutldata()->setShape(Shape(orva::RectF(50 * sp, 0.0, sp, sp), chord));
    std::vector<Rest*> rests { rest };
    std::vector<Chord*> chords { chord };
    RestLayout::resolveRestVSChord(rests, chords, score->staff(0), segment);
    EXPECT_EQ(rest->verticalClearance(false), 1000);
    EXPECT_DOUBLE_EQ(rest->ldata()->pos().y() / sp, 2.0);
}

// A gap rest is laid out, shaped and visited only while the diagnostics show gap rests; then it
// sits low on the staff, drawn as the rest of its value.
TEST_F(RestLayoutTests, a_gap_rest_takes_a_place_only_while_the_diagnostics_show_it)
{
    TestEngravingConfiguration config;
    score->setConfiguration(&config);
    Rest* r = putRest(0, Fraction(1, 4));
    r->setGap(true);
    for (bool shown : { false, true }) {
        SCOPED_TRACE(shown);
        IEngravingConfiguration::DebuggingOptions options;
        options.showGapRests = shown;
        config.setDebuggingOptions(options);
        layoutRest(r);
        bool visited = false;
        r->scanElements([&](EngravingItem* e) { visited = visited || e == r; });
        EXPECT_EQ(visited, shown);
        EXPECT_EQ(r->ldata()->shape().empty(), !shown);
        if (shown) {
            EXPECT_EQ(r->ldata()->sym, SymId::restQuarter);
            EXPECT_DOUBLE_EQ(r->ldata()->pos().y(), 10.0 * r->spatium());
        }
    }
    score->setConfiguration(nullptr);
}

// The shape of a multi-measure rest covers its number when the number shows, whichever road
// asks for it: as an item, as a rest, or as a chord-rest (the road of its own layout).
TEST_F(RestLayoutTests, a_multi_measure_rest_shape_holds_its_number_box_when_the_number_shows)
{
    MMRest* mm = Factory::createMMRest(segment);
    mm->setTrack(0);
    MMRest::LayoutData* ld = mm->mutldata();
    ld->measureCount = 12;
    ld->restWidth = 20.0 * sp;
    ld->numberSym = { SymId::timeSig1, SymId::timeSig2 };
    ld->numberBaseY = -2.0 * sp;
    LayoutContext ctx(score.get());
    using Fill = void (*)(const MMRest*, MMRest::LayoutData*, const LayoutConfiguration&);
    const std::pair<const char*, Fill> roads[] = {
        { "as an item", [](const MMRest* m, MMRest::LayoutData* d, const LayoutConfiguration& c) {
              RestLayout::fillShape(static_cast<const EngravingItem*>(m), d, c);
          } },
        { "as a rest", [](const MMRest* m, MMRest::LayoutData* d, const LayoutConfiguration& c) {
              RestLayout::fillShape(static_cast<const Rest*>(m), d, c);
          } },
        { "as a chord-rest", [](const MMRest* m, MMRest::LayoutData* d, const LayoutConfiguration& c) {
              ChordLayout::fillShape(static_cast<const ChordRest*>(m), d, c);
          } },
    };
    for (const auto& [road, fill] : roads) {
        for (bool visible : { true, false }) {
            SCOPED_TRACE(road);
            SCOPED_TRACE(visible);
            mm->setProperty(Pid::MM_REST_NUMBER_VISIBLE, visible);
            fill(mm, ld, ctx.conf());
            const orva::RectF bar = orva::RectF(0.0, -1.0, ld->restWidth, 1.0);
            const orva::RectF box = ld->shape().bbox();
            EXPECT_EQ(ld->shape().elements().size(), visible ? 2u : 1u);
            if (visible) {
                const orva::RectF number = mm->numberRect().translated(mm->numberPos());
                EXPECT_LE(box.top(), number.top() + 1e-9);
                EXPECT_GE(box.bottom(), number.bottom() - 1e-9);
                EXPECT_LT(number.top(), 0.0) << "the number stands above the bar";
            }
            EXPECT_NEAR(box.width(), bar.width(), 1e-9);
        }
    }
    delete mm;
}

namespace {
std::vector<drawtests::DrawRecord> drawOnPage(const EngravingItem* item)
{
    drawtests::DrawRecorder rec;
    TDraw::drawItem(item, rec.painter(), tes::engraving::rendering::PaintOptions());
    return rec.records();
}

bool loggedAssertion(const ivra::logger::testing::LoggerSandbox& log, const std::string& condition)
{
    for (const std::string& l : log.recorder.lines) {
        if (l.find("ASSERT FAILED") != std::string::npos && l.find(condition) != std::string::npos) {
            return true;
        }
    }
    return false;
}
}

// A rest shows its symbol, unless it is generated, hidden by its tablature staff or covered by
// a measure repeat; a gap rest shows, in red, only with the diagnostics on. On its own a rest is
// drawn whatever its gap flag.
TEST_F(RestLayoutTests, rests_are_drawn_unless_hidden_and_gap_rests_only_for_the_diagnostics)
{
    TestEngravingConfiguration config;
    score->setConfiguration(&config);
    struct Case {
        const char* name;
        bool gap;
        bool showGaps;
        bool generated;
        bool tabWithoutRests;
        bool measureRepeat;
        size_t symbols;
        bool red;
    };
    const Case cases[] = {
        { "plain rest", false, false, false, false, false, 1, false },
        { "gap rest", true, false, false, false, false, 0, false },
        { "gap rest shown by the diagnostics", true, true, false, false, false, 1, true },
        { "generated rest", false, false, true, false, false, 0, false },
        { "tablature without rests", false, false, false, true, false, 0, false },
        { "under a measure repeat", false, false, false, false, true, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IEngravingConfiguration::DebuggingOptions options;
        options.showGapRests = c.showGaps;
        config.setDebuggingOptions(options);
        Rest* r = putRest(0, Fraction(1, 4));
        layoutRest(r);
        r->setGap(c.gap);
        r->setGenerated(c.generated);
        if (c.tabWithoutRests) {
            score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6SIMPLE));
        }
        measure->setMeasureRepeatCount(c.measureRepeat ? 1 : 0, 0);

        ivra::logger::testing::LoggerSandbox log;
        const std::vector<drawtests::DrawRecord> recs = drawOnPage(r);
        EXPECT_EQ(drawtests::DrawRecorder::count(recs, drawtests::DrawRecord::Text), c.symbols);
        if (c.symbols) {
            EXPECT_EQ(recs.front().pen.color() == orva::Color::RED, c.red);
        }
        EXPECT_EQ(loggedAssertion(log, "item->debugDrawGap()"), c.gap && !c.showGaps);
        if (c.gap) {
            drawtests::DrawRecorder alone;
            rendering::single::SingleDraw::drawItem(r, alone.painter(), tes::engraving::rendering::PaintOptions());
            EXPECT_EQ(drawtests::DrawRecorder::count(alone.records(), drawtests::DrawRecord::Text), 1u);
        }
        measure->setMeasureRepeatCount(0, 0);
        score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::STANDARD));
        r->setGenerated(false);
    }
    score->setConfiguration(nullptr);
}

// A multi-measure rest is drawn on the first voice only: a bar with two end strokes, its number
// when it shows, or the old-style rests in place of bar and strokes.
TEST_F(RestLayoutTests, multi_measure_rests_draw_a_bar_with_end_strokes_or_old_style_rests)
{
    MMRest* mm = Factory::createMMRest(segment);
    mm->setTrack(0);
    MMRest::LayoutData* ld = mm->mutldata();
    ld->measureCount = 3;
    ld->restWidth = 20.0 * sp;
    ld->numberSym = { SymId::timeSig3 };
    ld->restSyms = MMRest::oldStyleSymbols(3);
    struct Case {
        const char* name;
        track_idx_t track;
        bool number;
        bool oldStyle;
        size_t lines;
        size_t symbols;
    };
    const Case cases[] = {
        { "second voice", 1, true, false, 0, 0 },
        { "bar and strokes without a number", 0, false, false, 3, 0 },
        { "bar, strokes and number", 0, true, false, 3, 1 },
        { "old style", 0, false, true, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mm->setTrack(c.track);
        mm->setProperty(Pid::MM_REST_NUMBER_VISIBLE, c.number);
        score->style().set(Sid::oldStyleMultiMeasureRests, c.oldStyle);
        score->style().set(Sid::mmRestNumberMaskHBar, false);
        const std::vector<drawtests::DrawRecord> recs = drawOnPage(mm);
        EXPECT_EQ(drawtests::DrawRecorder::count(recs, drawtests::DrawRecord::Polygon), c.lines);
        EXPECT_EQ(drawtests::DrawRecorder::count(recs, drawtests::DrawRecord::Text), c.symbols);
    }
    delete mm;
}

// The extenders of a measure repeat are drawn for a four-measure repeat only.
TEST_F(RestLayoutTests, measure_repeat_extenders_belong_to_four_measure_repeats)
{
    score->style().set(Sid::fourMeasureRepeatShowExtenders, true);
    MeasureRepeat* mr = Factory::createMeasureRepeat(segment);
    mr->setTrack(0);
    MeasureRepeat::LayoutData* ld = mr->mutldata();
    ld->symId = SymId::repeat4Bars;
    ld->extenderLine1 = orva::LineF(-10.0, 0.0, -2.0, 0.0);
    ld->extenderLine2 = orva::LineF(2.0, 0.0, 10.0, 0.0);
    for (int n : { 2, 4 }) {
        SCOPED_TRACE(n);
        mr->setNumMeasures(n);
        const std::vector<drawtests::DrawRecord> recs = drawOnPage(mr);
        EXPECT_EQ(drawtests::DrawRecorder::count(recs, drawtests::DrawRecord::Polygon), n == 4 ? 2u : 0u);
        EXPECT_EQ(drawtests::DrawRecorder::count(recs, drawtests::DrawRecord::Text), 1u);
    }
    delete mr;
}

// A voice's rests are aligned in groups that end where a chord begins a beam group of eighths:
// at the place the time signature's beam groups give it, counted from the full bar in a pickup,
// in the staff's own metre under a local time signature, and with the coarser subdivision that
// the value before it allows.
TEST_F(RestLayoutTests, rest_groups_of_a_voice_end_where_its_beam_groups_begin)
{
    struct Item {
        Fraction rtick;
        Fraction len; // as played
        DurationType written;
        bool rest;
    };
    struct Case {
        const char* label;
        Fraction barLen; // of a 4/4 bar: shorter for a pickup, 2/4 under a local 4/4
        Fraction stretch; // of the staff's local time signature
        bool sixteenthsByHalfBar; // eighths beamed by the beat, sixteenths by the half bar
        std::vector<Item> voice1;
        std::vector<Fraction> points;
    };
    using D = DurationType;
    const Case cases[] = {
        { "a pickup of seven eighths: its beats fall on the odd eighths", Fraction(7, 8), Fraction(1, 1), false,
          { { Fraction(0, 1), Fraction(1, 8), D::V_EIGHTH, true }, { Fraction(1, 8), Fraction(1, 8), D::V_EIGHTH, false },
            { Fraction(2, 8), Fraction(1, 4), D::V_QUARTER, false }, { Fraction(4, 8), Fraction(1, 8), D::V_EIGHTH, false },
            { Fraction(5, 8), Fraction(1, 8), D::V_EIGHTH, false }, { Fraction(6, 8), Fraction(1, 8), D::V_EIGHTH, false } },
          { Fraction(1, 8), Fraction(2, 8), Fraction(4, 8), Fraction(5, 8), Fraction(6, 8) } },
        { "a local 4/4 over a 2/4 bar: written eighths, played sixteenths", Fraction(2, 4), Fraction(2, 1), false,
          { { Fraction(0, 1), Fraction(1, 16), D::V_EIGHTH, true }, { Fraction(1, 16), Fraction(1, 16), D::V_EIGHTH, false },
            { Fraction(2, 16), Fraction(1, 16), D::V_EIGHTH, false }, { Fraction(3, 16), Fraction(1, 16), D::V_EIGHTH, true },
            { Fraction(4, 16), Fraction(1, 16), D::V_EIGHTH, false }, { Fraction(5, 16), Fraction(1, 16), D::V_EIGHTH, false },
            { Fraction(6, 16), Fraction(1, 16), D::V_EIGHTH, false }, { Fraction(7, 16), Fraction(1, 16), D::V_EIGHTH, false } },
          { Fraction(2, 16), Fraction(4, 16), Fraction(6, 16) } },
        { "sixteenths after an eighth on the beat", Fraction(1, 1), Fraction(1, 1), true,
          { { Fraction(0, 1), Fraction(1, 8), D::V_EIGHTH, true }, { Fraction(1, 8), Fraction(1, 8), D::V_EIGHTH, false },
            { Fraction(4, 16), Fraction(1, 16), D::V_16TH, false }, { Fraction(5, 16), Fraction(1, 16), D::V_16TH, true },
            { Fraction(6, 16), Fraction(1, 16), D::V_16TH, false }, { Fraction(7, 16), Fraction(1, 16), D::V_16TH, false },
            { Fraction(1, 2), Fraction(1, 2), D::V_HALF, false } },
          { Fraction(1, 4), Fraction(1, 2) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (EngravingItem* old = s->element(0)) {
                s->remove(old);
                delete old;
            }
        }
        TimeSig* ts = static_cast<TimeSig*>(measure->findSegmentR(SegmentType::TimeSig, Fraction(0, 1))->element(0));
        ASSERT_TRUE(ts && ts->isTimeSig());
        if (c.stretch != Fraction(1, 1)) {
            measure->setTimesig(c.barLen);
            ts->setStretch(c.stretch);
        }
        measure->setTicks(c.barLen);
        if (c.sixteenthsByHalfBar) {
            Groups g;
            for (int tick : { 480, 960, 1440 }) {
                g.addStop(tick, DurationType::V_EIGHTH, BeamMode::BEGIN);
            }
            g.addStop(960, DurationType::V_16TH, BeamMode::BEGIN);
            ts->setGroups(g);
        }
        for (const Item& i : c.voice1) {
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, i.rtick);
            ChordRest* cr = i.rest ? static_cast<ChordRest*>(PianoScoreBuilder::addRest(s, 0, i.len))
                            : PianoScoreBuilder::addChord(s, 0, { 72 }, i.len);
            cr->setDurationType(TDuration(i.written));
        }
        const std::vector<std::vector<Fraction> > points = RestLayout::computeInterruptionPoints(measure, 0);
        ASSERT_EQ(points.size(), size_t(kVoices));
        // In ticks, for a readable failure.
        auto ticks = [](const std::vector<Fraction>& list) {
            std::vector<int> out;
            for (const Fraction& f : list) {
                out.push_back(f.ticks());
            }
            return out;
        };
        EXPECT_EQ(ticks(points[0]), ticks(c.points));
    }
}

TEST_F(RestLayoutTests, full_measure_rest_of_the_lower_voice_clears_low_notes_of_the_upper_one)
{
    // Voice 1 walks down below the staff; voice 2 rests the whole bar. Its rest goes down, a
    // line distance at a time, until it stands at least three quarters of a space below them.
    for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t t : { track_idx_t(0), track_idx_t(1) }) {
            if (EngravingItem* old = s->element(t)) {
                s->remove(old);
                delete old;
            }
        }
    }
    const int pitches[] = { 62, 60, 57, 55 };
    std::vector<Chord*> chords;
    for (int i = 0; i < 4; ++i) {
        Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(i, 4));
        chords.push_back(PianoScoreBuilder::addChord(s, 0, { pitches[i] }, Fraction(1, 4)));
    }
    Rest* rest = PianoScoreBuilder::addRest(segment, 1, measure->ticks());
    rest->setDurationType(TDuration(DurationType::V_MEASURE));

    layoutScore(score.get());
    ASSERT_TRUE(measure->system());
    const double lowest = [&] {
        double y = std::numeric_limits<double>::lowest();
        for (const Chord* c : chords) {
            y = std::max(y, c->ldata()->shape().translated(c->pagePos()).bottom());
        }
        return y;
    }();
    const orva::RectF box = rest->ldata()->bbox().translated(rest->pagePos());
    EXPECT_GE(box.top() - lowest, 0.75 * sp - 1e-6);
    // Moved by whole line distances, from inside the staff to below it.
    const double lines = rest->ldata()->pos().y() / sp;
    EXPECT_NEAR(lines, std::round(lines), 1e-9);
    EXPECT_GT(lines, 4.0);
}

TEST_F(RestLayoutTests, rests_of_a_voice_align_to_the_highest_until_a_chord_of_that_voice_comes)
{
    // Voice 2 reaches up into the staff on the first beat only, so the first voice-1 rest is
    // pushed up there. The voice-1 rests that follow it take its height; a voice-1 chord ends
    // the group, and the rest after it keeps its own place.
    for (bool chordOnThree : { false, true }) {
        SCOPED_TRACE(chordOnThree ? "a chord on the third beat" : "rests on every beat");
        SetUp();
        std::vector<Rest*> rests;
        const int lower[] = { 76, 60, 60, 60 };
        for (int i = 0; i < 4; ++i) {
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(i, 4));
            for (track_idx_t t : { track_idx_t(0), track_idx_t(1) }) {
                if (EngravingItem* old = s->element(t)) {
                    s->remove(old);
                    delete old;
                }
            }
            PianoScoreBuilder::addChord(s, 1, { lower[i] }, Fraction(1, 4));
            if (chordOnThree && i == 2) {
                PianoScoreBuilder::addChord(s, 0, { 79 }, Fraction(1, 4));
                rests.push_back(nullptr);
            } else {
                rests.push_back(PianoScoreBuilder::addRest(s, 0, Fraction(1, 4)));
            }
        }
        layoutScore(score.get());
        ASSERT_TRUE(measure->system());
        const double first = rests[0]->ldata()->pos().y();
        // The first rest stands above the line of a voice-1 rest (line 1 of the staff).
        ASSERT_LT(first, sp - 1e-6);
        EXPECT_NEAR(rests[1]->ldata()->pos().y(), first, 1e-9);
        if (chordOnThree) {
            EXPECT_NEAR(rests[3]->ldata()->pos().y(), sp, 1e-9);
        } else {
            EXPECT_NEAR(rests[2]->ldata()->pos().y(), first, 1e-9);
            EXPECT_NEAR(rests[3]->ldata()->pos().y(), first, 1e-9);
        }
    }
}
