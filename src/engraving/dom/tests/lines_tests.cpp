// Straight lines: the shared line attributes, the 44 text line properties, and what hairpins,
// voltas, ottavas, pedals and tempo changes add to them.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/volta.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"
#include "engraving/editing/undo.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Gives each test a score and a segment to build lines on, and deletes the lines made through
// own() when the test ends.
class LinesFixtureTests : public tests::ItemTestScoreFixture
{
protected:
    // Takes ownership of a newly built spanner and returns it unchanged, so a test can create and
    // use a line in one expression.
    template<typename T>
    T* own(T* item)
    {
        owned.emplace_back(item);
        return item;
    }

    void TearDown() override { owned.clear(); }

    // Every line created through own() lives here until TearDown clears the vector and deletes
    // them.
    std::vector<std::unique_ptr<Spanner> > owned;
};

// Has the line fix up its segments to a count of one, creating any missing segment with
// createLineSegment, and returns the first segment. Segment tests use it to get a segment without
// running a layout.
SpannerSegment* lineSegmentOf(SLine* l, System* sys)
{
    // The static_cast turns the segment type that createLineSegment returns into the
    // SpannerSegment that fixupSegments works with.
    l->fixupSegments(1, [l](System* s) { return static_cast<SpannerSegment*>(l->createLineSegment(s)); });
    (void)sys;
    return l->frontSegment();
}
}

// ---------------------------------------------------------------------------------------------
// Line attributes and moves
// ---------------------------------------------------------------------------------------------

TEST_F(LinesFixtureTests, line_width_in_millimetres_is_stored_in_spatium_units)
{
    TextLine* l = own(new TextLine(segment));
    const double sp = l->spatium();
    ASSERT_GT(sp, 0.0);
    // A width in millimetres is stored in spatium units, so a width of exactly one spatium in
    // millimetres is stored as 1.0.
    l->setProperty(Pid::LINE_WIDTH, orva::Millimetre(sp));
    EXPECT_DOUBLE_EQ(l->lineWidth().val(), 1.0);
    // Another type leaves the width as it was.
    l->setProperty(Pid::LINE_WIDTH, orva::String(u"wide"));
    // A string value for the width is ignored, and the earlier 1.0 remains.
    EXPECT_DOUBLE_EQ(l->lineWidth().val(), 1.0);
}

TEST_F(LinesFixtureTests, moving_an_end_never_leaves_an_empty_or_negative_line)
{
    struct Case {
        const char* name;
        bool start;
        int diff;
        int tick, len; // expected
    };
    // The line runs from 960 to 1920.
    const Case cases[] = {
        { "start later keeps the end", true, 480, 1440, 480 },
        { "start past the end shifts the whole line", true, 1920, 2880, 960 },
        { "start before zero changes only the length", true, -1920, 960, 2880 },
        { "end later lengthens", false, 480, 960, 1440 },
        { "end onto the start shifts the line back", false, -960, 0, 960 },
        { "end far before zero changes nothing", false, -3840, 960, 960 },
    };
    // Each case gets a fresh line from 960 to 1920, so the moves do not build on each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLine* l = own(new TextLine(segment));
        l->setTick(Fraction::fromTicks(960));
        l->setTicks(Fraction::fromTicks(960));
        // The start and end moves go through the undoable entry points that an edit would use.
        if (c.start) {
            l->undoMoveStart(Fraction::fromTicks(c.diff));
        } else {
            l->undoMoveEnd(Fraction::fromTicks(c.diff));
        }
        // For example, the start moving 1920 later would put it at 2880, past the end at 1920, so
        // the line keeps its length of 960 and moves to start at 2880.
        EXPECT_EQ(l->tick().ticks(), c.tick);
        EXPECT_EQ(l->ticks().ticks(), c.len);
    }
}

TEST_F(LinesFixtureTests, fixed_length_makes_one_segment_and_then_only_resizes_it)
{
    TextLine* l = own(new TextLine(segment));
    // A fixed length gives the line exactly one segment, whose end point lies that many units to
    // the right.
    l->setLen(10.0);
    ASSERT_EQ(l->nsegments(), 1u);
    SpannerSegment* seg = l->frontSegment();
    EXPECT_EQ(seg->pos2(), orva::PointF(10.0, 0.0));
    // A NaN length keeps that same segment object and puts its end point back at the origin.
    l->setLen(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(l->nsegments(), 1u);
    EXPECT_EQ(l->frontSegment(), seg);
    EXPECT_EQ(seg->pos2(), orva::PointF(0.0, 0.0));
}

// ---------------------------------------------------------------------------------------------
// Text line base
// ---------------------------------------------------------------------------------------------

TEST_F(LinesFixtureTests, text_line_properties_are_the_44_in_file_order_and_each_round_trips_by_name)
{
    // The id list is expected to follow the order of the names below, which is the order in which
    // the properties are read and written.
    const auto& ids = TextLineBase::textLineBasePropertyIds();
    ASSERT_EQ(ids.size(), 44u);
    const std::vector<std::string> expectedNames {
        "lineVisible", "beginHookType", "beginHookHeight", "beginLineArrowHeight", "beginLineArrowWidth",
        "beginFilledArrowHeight", "beginFilledArrowWidth", "endHookType", "endHookHeight", "endLineArrowHeight",
        "endLineArrowWidth", "endFilledArrowHeight", "endFilledArrowWidth", "gapBetweenTextAndLine", "beginText",
        "beginTextAlign", "beginTextPosition", "beginTextPlace", "beginFontFace", "beginFontSize", "beginFontStyle",
        "beginTextMusicalSymbolsScale", "beginTextMusicSymbolsSize", "continueTextMusicalSymbolsScale",
        "continueTextMusicSymbolsSize", "endTextMusicalSymbolsScale", "endTextMusicSymbolsSize", "beginTextOffset",
        "continueText", "continueTextAlign", "continueTextPosition", "continueTextPlace", "continueFontFace",
        "continueFontSize", "continueFontStyle", "continueTextOffset", "endText", "endTextAlign", "endTextPosition",
        "endTextPlace", "endFontFace", "endFontSize", "endFontStyle", "endTextOffset",
    };
    TextLine* l = own(new TextLine(segment));
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(expectedNames[i]);
        // Each name must resolve, through the global name lookup, to the id at the same index.
        const Pid id = propertyId(orva::AsciiStringView(expectedNames[i].c_str()));
        ASSERT_EQ(id, ids[i]);
        // Every property keeps a value of its own type.
        PropertyValue changed;
        // The new value is picked by the property's current type. A type outside this list fails
        // the test so that a new property cannot go unchecked.
        switch (l->getProperty(id).type()) {
        case P_TYPE::BOOL: changed = !l->getProperty(id).value<bool>(); break;
        case P_TYPE::STRING: changed = orva::String(u"x"); break;
        case P_TYPE::SPATIUM: changed = Spatium(7.25); break;
        case P_TYPE::REAL: changed = 7.25; break;
        case P_TYPE::INT: changed = 3; break;
        case P_TYPE::POINT: changed = orva::PointF(1.0, 2.0); break;
        case P_TYPE::HOOK_TYPE: changed = HookType::ARROW; break;
        case P_TYPE::TEXT_PLACE: changed = TextPlace::BELOW; break;
        case P_TYPE::ALIGN_H: changed = AlignH::RIGHT; break;
        case P_TYPE::ALIGN: changed = Align { AlignH::HCENTER, AlignV::BOTTOM }; break;
        default: FAIL() << "unexpected type";
        }
        // setProperty must accept the value and getProperty must give back an equal one.
        EXPECT_TRUE(l->setProperty(id, changed));
        EXPECT_EQ(l->getProperty(id), changed);
    }
}

TEST_F(LinesFixtureTests, grouped_font_properties_set_all_three_texts_and_read_the_begin_one)
{
    TextLine* l = own(new TextLine(segment));
    // The shared family property writes the begin, continue and end families at once.
    l->setProperty(Pid::FAMILY, orva::String(u"Orchard"));
    EXPECT_EQ(l->beginFontFamily(), u"Orchard");
    EXPECT_EQ(l->continueFontFamily(), u"Orchard");
    EXPECT_EQ(l->endFontFamily(), u"Orchard");
    l->setProperty(Pid::END_FONT_FACE, orva::String(u"Other"));
    // Reading the shared property gives the begin family, so changing only the end face does not
    // show through it.
    EXPECT_EQ(l->getProperty(Pid::FAMILY).value<orva::String>(), u"Orchard");

    // Flags set on the shared size property are copied to the continue and end sizes.
    l->setPropertyFlags(Pid::FONT_SIZE, PropertyFlags::UNSTYLED);
    EXPECT_EQ(l->propertyFlags(Pid::CONTINUE_FONT_SIZE), PropertyFlags::UNSTYLED);
    EXPECT_EQ(l->propertyFlags(Pid::END_FONT_SIZE), PropertyFlags::UNSTYLED);
}

TEST_F(LinesFixtureTests, non_positive_font_size_is_reported_and_kept)
{
    TextLine* l = own(new TextLine(segment));
    tes::engraving::testing::DebugLogRecorder log;
    // A zero size is stored as given, and it is reported once in the debug log.
    l->setProperty(Pid::BEGIN_FONT_SIZE, 0.0);
    EXPECT_DOUBLE_EQ(l->beginFontSize(), 0.0);
    EXPECT_EQ(log.count("font size is 0"), 1u);
    // The size of all three texts: reported once, kept for each.
    l->setProperty(Pid::FONT_SIZE, -2.0);
    EXPECT_EQ(log.count("font size is -2"), 1u);
    EXPECT_DOUBLE_EQ(l->beginFontSize(), -2.0);
    EXPECT_DOUBLE_EQ(l->continueFontSize(), -2.0);
    EXPECT_DOUBLE_EQ(l->endFontSize(), -2.0);
}

TEST_F(LinesFixtureTests, reset_keeps_typed_texts_and_restores_styled_ones)
{
    Pedal* typed = own(new Pedal(segment));
    // UNSTYLED marks the begin text as typed by the user, so reset() keeps it.
    typed->undoChangeProperty(Pid::BEGIN_TEXT, orva::String(u"Ped. mine"), PropertyFlags::UNSTYLED);
    typed->reset();
    EXPECT_EQ(typed->beginText(), u"Ped. mine");

    Pedal* styled = own(new Pedal(segment));
    // The plain setter leaves the property styled, so reset() goes back to the style's pedal
    // symbol.
    styled->setBeginText(u"changed but styled");
    ASSERT_TRUE(styled->isStyled(Pid::BEGIN_TEXT));
    styled->reset();
    EXPECT_EQ(styled->beginText(), orva::String(Pedal::PEDAL_SYMBOL));
}

TEST_F(LinesFixtureTests, copied_text_line_segment_owns_its_own_texts)
{
    TextLine* l = own(new TextLine(segment));
    auto* seg = static_cast<TextLineBaseSegment*>(lineSegmentOf(l, nullptr));
    // The clone must hold a separate text object: editing the copy leaves the source unchanged,
    // and the copy's text has the copy as its parent.
    std::unique_ptr<TextLineBaseSegment> copy(static_cast<TextLineBaseSegment*>(seg->clone()));
    ASSERT_NE(copy->text(), seg->text());
    copy->text()->setXmlText(u"copy");
    EXPECT_NE(seg->text()->xmlText(), u"copy");
    EXPECT_EQ(copy->text()->explicitParent(), copy.get());
}

TEST(TextLineBaseSegmentTests, bounding_box_of_a_line_grows_by_the_half_width)
{
    struct Case {
        const char* name;
        orva::PointF p1, p2;
        double w;
        bool dotted;
        orva::RectF expected;
    };
    const Case cases[] = {
        { "horizontal solid", { 0, 0 }, { 10, 0 }, 0.5, false, orva::RectF(0, -0.5, 10, 1) },
        { "horizontal dotted", { 0, 0 }, { 10, 0 }, 0.5, true, orva::RectF(-0.5, -0.5, 11, 1) },
        { "vertical solid", { 0, 0 }, { 0, 4 }, 1.0, false, orva::RectF(-1, 0, 2, 4) },
        { "zero length", { 2, 2 }, { 2, 2 }, 1.0, false, orva::RectF(2, 2, 0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const orva::RectF r = TextLineBaseSegment::boundingBoxOfLine(c.p1, c.p2, c.w, c.dotted);
        EXPECT_NEAR(r.left(), c.expected.left(), 1e-9);
        EXPECT_NEAR(r.top(), c.expected.top(), 1e-9);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
    }
}

// ---------------------------------------------------------------------------------------------
// Hairpins
// ---------------------------------------------------------------------------------------------

TEST_F(LinesFixtureTests, hairpin_kind_chooses_its_style_keys)
{
    Hairpin* h = own(new Hairpin(segment));
    // A new hairpin is a crescendo wedge with no begin text and a solid line.
    EXPECT_EQ(h->hairpinType(), HairpinType::CRESC_HAIRPIN);
    EXPECT_TRUE(h->beginText().empty());
    EXPECT_EQ(h->lineStyle(), LineType::SOLID);

    // Switching to a crescendo line moves its texts, dash lengths and line style to the style
    // values for lines: dashed, 6 and 9. Its offset also comes from the line position style.
    h->setHairpinType(HairpinType::CRESC_LINE);
    EXPECT_EQ(h->beginText(), u"cresc.");
    EXPECT_EQ(h->continueText(), u"(cresc.)");
    EXPECT_EQ(h->lineStyle(), LineType::DASHED);
    EXPECT_DOUBLE_EQ(h->dashLineLen(), 6.0);
    EXPECT_DOUBLE_EQ(h->dashGapLen(), 9.0);
    EXPECT_EQ(h->getPropertyStyle(Pid::OFFSET), Sid::hairpinLinePosBelow);

    // Switching back to the wedge restores its empty text and solid line.
    h->setHairpinType(HairpinType::CRESC_HAIRPIN);
    EXPECT_TRUE(h->beginText().empty());
    EXPECT_EQ(h->lineStyle(), LineType::SOLID);
}

TEST_F(LinesFixtureTests, circled_tip_names_niente_at_the_closed_end_only)
{
    Hairpin* h = own(new Hairpin(segment));
    // With a circled tip, a crescendo's start is its closed end, so the start reads as niente and
    // the end dynamic comes from the end text.
    h->setHairpinCircledTip(true);
    h->setEndText(u"<sym>dynamicForte</sym>");
    EXPECT_EQ(h->dynamicTypeFrom(), DynamicType::N);
    EXPECT_EQ(h->dynamicTypeTo(), TConv::dynamicType(orva::AsciiStringView("<sym>dynamicForte</sym>")));
    // A diminuendo closes at its end, so the circled tip moves the niente there.
    h->setHairpinType(HairpinType::DIM_HAIRPIN);
    EXPECT_EQ(h->dynamicTypeTo(), DynamicType::N);
}

TEST_F(LinesFixtureTests, wedge_has_an_aperture_grip_that_stops_at_half_a_space)
{
    Hairpin* h = own(new Hairpin(segment));
    auto* seg = static_cast<HairpinSegment*>(lineSegmentOf(h, nullptr));
    // A wedge segment has four grips, one of them for the aperture; a line hairpin has three.
    EXPECT_EQ(seg->gripsCount(), 4);
    EditData ed;
    ed.curGrip = Grip::APERTURE;
    // Dragging the aperture ten spaces upward would close the wedge, but its height is expected to
    // stop at half a space.
    ed.delta = orva::PointF(0.0, -10.0 * seg->spatium());
    seg->dragGrip(ed);
    EXPECT_DOUBLE_EQ(h->hairpinHeight().val(), 0.5);

    h->setHairpinType(HairpinType::DIM_LINE);
    EXPECT_EQ(seg->gripsCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Voltas, ottavas, tempo changes, pedals, note lines
// ---------------------------------------------------------------------------------------------

TEST_F(LinesFixtureTests, volta_keeps_its_endings_sorted_and_is_closed_by_its_end_hook)
{
    Volta* v = own(new Volta(segment));
    EXPECT_EQ(v->firstEnding(), 0);
    EXPECT_EQ(v->lastEnding(), 0);
    EXPECT_EQ(v->voltaType(), Volta::Type::OPEN);
    // A new volta has no endings, with 0 as both its first and last, and it is open, with a 90
    // degree hook at its start. It is anchored to measures.
    EXPECT_EQ(v->beginHookType(), HookType::HOOK_90);
    EXPECT_EQ(v->anchor(), Spanner::Anchor::MEASURE);

    // Endings given out of order are stored sorted, so firstEnding and lastEnding are the smallest
    // and largest.
    v->setProperty(Pid::ENDINGS, std::vector<int> { 3, 1, 2 });
    EXPECT_EQ(v->endings(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(v->firstEnding(), 1);
    EXPECT_EQ(v->lastEnding(), 3);
    EXPECT_TRUE(v->hasEnding(2));
    EXPECT_FALSE(v->hasEnding(4));

    // Closing the volta sets its end hook to the same 90 degree hook as the start.
    v->setVoltaType(Volta::Type::CLOSED);
    EXPECT_EQ(v->endHookType(), HookType::HOOK_90);
    EXPECT_EQ(v->voltaType(), Volta::Type::CLOSED);
}

TEST_F(LinesFixtureTests, ottava_types_shift_by_their_octaves)
{
    // Type t, counted from 0, expects the shift at index t: 8va, 8vb, 15ma, 15mb, 22ma, 22mb. Each
    // pair moves by one octave more.
    const int shifts[] = { 12, -12, 24, -24, 36, -36 };
    Ottava* o = own(new Ottava(segment));
    for (int t = 0; t < 6; ++t) {
        o->setOttavaType(OttavaType(t));
        EXPECT_EQ(o->pitchShift(), shifts[t]) << t;
    }
}

TEST_F(LinesFixtureTests, ottava_texts_and_placement_follow_type_and_numbers_only)
{
    Ottava* o = own(new Ottava(segment));
    // With numbers only, the begin text is the plain ottava symbol. Turning it off through an
    // undoable change gives the alta form.
    EXPECT_TRUE(o->numbersOnly());
    EXPECT_EQ(o->beginText(), u"<sym>ottava</sym>");
    o->undoChangeProperty(Pid::NUMBERS_ONLY, false, PropertyFlags::UNSTYLED);
    EXPECT_EQ(o->beginText(), u"<sym>ottavaAlta</sym>");
    // A downward type also moves the ottava below the staff and switches to the bassa text.
    o->undoChangeProperty(Pid::OTTAVA_TYPE, int(OttavaType::OTTAVA_8VB));
    EXPECT_EQ(o->placement(), PlacementV::BELOW);
    EXPECT_EQ(o->beginText(), u"<sym>ottavaBassa</sym>");

    // An end text placed above is read back as LEFT.
    o->setProperty(Pid::END_TEXT_PLACE, TextPlace::ABOVE);
    EXPECT_EQ(o->getProperty(Pid::END_TEXT_PLACE).value<TextPlace>(), TextPlace::LEFT);
}

TEST_F(LinesFixtureTests, staff_pitch_offsets_follow_its_playing_ottavas)
{
    Staff* st = score->staff(0);
    // Adds an ottava on track 0 to the score's spanner map, which updateOttava reads to build the
    // staff's pitch offsets.
    auto make = [&](OttavaType t, int tick, int len) {
        Ottava* o = own(new Ottava(segment));
        o->setOttavaType(t);
        o->setTrack(0);
        o->setTick(Fraction::fromTicks(tick));
        o->setTicks(Fraction::fromTicks(len));
        score->spannerMap().addSpanner(o);
        return o;
    };
    make(OttavaType::OTTAVA_8VA, 0, 1920);
    Ottava* second = make(OttavaType::OTTAVA_15MB, 1920, 1920);
    // Moved to track 4, the 22ma does not count for this staff: if it did, it would add 36 to each
    // offset expected below.
    Ottava* other = make(OttavaType::OTTAVA_22MA, 0, 7680);
    other->setTrack(4);
    st->updateOttava();
    // Each offset is the shift of the ottava playing at that time: 12 from the 8va over the first
    // 1920 ticks, -24 from the 15mb that starts at the next time, and 0 once both have ended.
    EXPECT_EQ(st->pitchOffset(Fraction(0, 1)), 12);
    EXPECT_EQ(st->pitchOffset(Fraction(1, 1)), -24);
    EXPECT_EQ(st->pitchOffset(Fraction(2, 1)), 0);

    // An ottava that does not play is dropped from the offsets the next time updateOttava runs.
    second->setPlaySpanner(false);
    st->updateOttava();
    EXPECT_EQ(st->pitchOffset(Fraction(1, 1)), 0);
    // The lines are deleted through own() at TearDown, so each entry must be taken out of the map
    // first. The loop below removes the first ottava, which was never named.
    for (Spanner* sp : { static_cast<Spanner*>(second), static_cast<Spanner*>(other) }) {
        score->spannerMap().removeSpanner(sp);
    }
    while (!score->spannerMap().empty()) {
        score->spannerMap().removeSpanner(score->spannerMap().begin()->second);
    }
}

TEST_F(LinesFixtureTests, tempo_change_factor_comes_from_its_type_until_one_is_set)
{
    GradualTempoChange* g = own(new GradualTempoChange(segment));
    // With no type the factor is 1.0; a ritardando gives 0.75.
    EXPECT_DOUBLE_EQ(g->tempoChangeFactor(), 1.0);
    g->setTempoChangeType(GradualTempoChangeType::Ritardando);
    EXPECT_DOUBLE_EQ(g->tempoChangeFactor(), 0.75);
    g->setProperty(Pid::TEMPO_CHANGE_FACTOR, 1.33);
    // The factor is stored at float precision, so it reads back as 1.33 rounded to float and
    // widened again.
    EXPECT_EQ(g->getProperty(Pid::TEMPO_CHANGE_FACTOR).toReal(), double(float(1.33)));
    g->setTempoChangeType(GradualTempoChangeType::Accelerando);
    // Once a factor has been set, changing the type no longer changes it.
    EXPECT_EQ(g->tempoChangeFactor(), double(float(1.33)));
}

TEST_F(LinesFixtureTests, tempo_change_colour_resets_to_the_colour_it_was_made_with)
{
    GradualTempoChange* g = own(new GradualTempoChange(segment));
    // The colour a new change gets comes from the tempo change colour in the style, and resetting
    // after an edit restores that colour.
    const orva::Color made = g->lineColor();
    EXPECT_EQ(made, score->style().value(Sid::tempoChangeColor).value<orva::Color>());
    g->setProperty(Pid::COLOR, orva::Color(1, 2, 3));
    g->resetProperty(Pid::COLOR);
    EXPECT_EQ(g->lineColor(), made);
}

TEST_F(LinesFixtureTests, pedal_texts_follow_the_style_only_where_they_match_the_new_key)
{
    Pedal* p = own(new Pedal(segment));
    EXPECT_EQ(p->beginText(), orva::String(Pedal::PEDAL_SYMBOL));
    EXPECT_TRUE(p->endText().empty());

    // Hiding the line leaves the end text empty but marks it UNSTYLED. Resetting it then yields
    // the star symbol.
    p->setProperty(Pid::LINE_VISIBLE, false);
    EXPECT_TRUE(p->endText().empty());
    EXPECT_EQ(p->propertyFlags(Pid::END_TEXT), PropertyFlags::UNSTYLED);
    p->resetProperty(Pid::END_TEXT);
    EXPECT_EQ(p->endText(), orva::String(Pedal::STAR_SYMBOL));

    // A 90 degree begin hook keeps the pedal symbol as the begin text, and that text is marked
    // UNSTYLED.
    p->setProperty(Pid::BEGIN_HOOK_TYPE, HookType::HOOK_90);
    EXPECT_EQ(p->beginText(), orva::String(Pedal::PEDAL_SYMBOL));
    EXPECT_EQ(p->propertyFlags(Pid::BEGIN_TEXT), PropertyFlags::UNSTYLED);
}

TEST_F(LinesFixtureTests, note_line_is_diagonal_note_anchored_and_always_above)
{
    NoteLine* n = own(new NoteLine(segment));
    EXPECT_TRUE(n->diagonal());
    EXPECT_EQ(n->anchor(), Spanner::Anchor::NOTE);
    EXPECT_EQ(n->lineEndPlacement(), NoteLineEndPlacement::OFFSET_ENDS);
    // The placement of a note line is fixed: setting it below still reads back above.
    n->setPlacement(PlacementV::BELOW);
    EXPECT_EQ(n->getProperty(Pid::PLACEMENT).value<PlacementV>(), PlacementV::ABOVE);
    // PLAY is accepted on a note line but has no value to read back.
    EXPECT_TRUE(n->setProperty(Pid::PLAY, false));
    EXPECT_FALSE(n->getProperty(Pid::PLAY).isValid());
    EXPECT_FALSE(n->allowTimeAnchor());
}

TEST_F(LinesFixtureTests, text_line_system_flag_switches_style_tables_and_back_on_undo)
{
    TextLine* l = own(new TextLine(segment));
    // The change is made inside an undo macro so that one undo reverts it along with the style
    // tables that depend on it.
    score->undoStack()->beginMacro();
    l->undoChangeProperty(Pid::SYSTEM_FLAG, true);
    score->undoStack()->endMacro();
    EXPECT_TRUE(l->systemFlag());
    // As a system line the offset comes from the system text line style; after undo it comes from
    // the text line style again.
    EXPECT_EQ(l->getPropertyStyle(Pid::OFFSET), Sid::systemTextLinePosAbove);
    score->undoStack()->undo(nullptr);
    EXPECT_FALSE(l->systemFlag());
    EXPECT_EQ(l->getPropertyStyle(Pid::OFFSET), Sid::textLinePosAbove);
    // Text lines also report no PLAY value.
    EXPECT_FALSE(l->getProperty(Pid::PLAY).isValid());
}

// ---------------------------------------------------------------------------------------------
// Bend amounts
// ---------------------------------------------------------------------------------------------

TEST(BendAmountTests, amounts_read_as_wholes_and_quarters)
{
    struct Case {
        int fulls, quarts;
        bool fractions;
        std::u16string expected;
    };
    // Each case gives whole bends and quarter bends. With fractions on, quarters show as single
    // fraction characters; with them off, as a reduced n/4 fraction after a space, so 2 quarters
    // read 1/2. The last case expects negative quarters to show without a sign.
    const Case cases[] = {
        { 1, 2, true, u"1\u00BD" },
        { 0, 1, true, u"\u00BC" },
        { 2, 0, true, u"2" },
        { 1, 3, false, u"1 3/4" },
        { 0, 2, false, u"1/2" },
        { 0, -2, true, u"\u00BD" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bendAmountToString(c.fulls, c.quarts, c.fractions), orva::String(c.expected.c_str()))
            << c.fulls << " " << c.quarts;
    }
}

TEST_F(LinesFixtureTests, lyrics_line_thickness_follows_melisma_or_dash)
{
    PartialLyricsLine* p = own(new PartialLyricsLine(segment));
    // An ordinary partial lyrics line takes the thickness of a dash. Marking it as the end of a
    // melisma switches it to the lyrics line thickness, and its default width is that style value.
    EXPECT_EQ(p->getPropertyStyle(Pid::LINE_WIDTH), Sid::lyricsDashLineThickness);
    p->setIsEndMelisma(true);
    EXPECT_EQ(p->getPropertyStyle(Pid::LINE_WIDTH), Sid::lyricsLineThickness);
    EXPECT_EQ(p->propertyDefault(Pid::LINE_WIDTH), score->style().value(Sid::lyricsLineThickness));

    // A clone keeps the melisma flag; a line without a lyric changes only its own length.
    std::unique_ptr<PartialLyricsLine> copy(p->clone());
    EXPECT_TRUE(copy->isEndMelisma());
    // This line has no lyric attached, so setting TICKS changes only its own length.
    p->setProperty(Pid::TICKS, Fraction(3, 4));
    EXPECT_EQ(p->ticks(), Fraction(3, 4));

    // The verse belongs to the line and its segments hand it over.
    auto* seg = static_cast<LyricsLineSegment*>(lineSegmentOf(p, nullptr));
    // Setting the verse number on a segment stores it in the line, and both report it.
    seg->setProperty(Pid::NO, 2);
    EXPECT_EQ(p->verse(), 2);
    EXPECT_EQ(seg->verse(), 2);
    EXPECT_LT(seg->baseLineShift(), 0.0);
}

TEST_F(LinesFixtureTests, volta_closing_a_repeat_restores_channels_and_tempo_from_before_it)
{
    const std::vector<Measure*> ms = tests::appendTestMeasures(score.get(), 3);
    Staff* st = score->staff(0);
    // The channel is 5 from the start and 7 from the second measure; the tempo is 2 then 3 beats
    // per second at the same two times.
    st->insertIntoChannelList(0, Fraction(0, 1), 5);
    st->insertIntoChannelList(0, Fraction(1, 1), 7);
    score->setTempo(Fraction(0, 1), BeatsPerSecond(2.0));
    score->setTempo(Fraction(1, 1), BeatsPerSecond(3.0));

    Volta* v = own(new Volta(segment));
    v->setTrack(0);
    v->setTick(ms[1]->tick());
    v->setTicks(ms[1]->ticks());
    // Both ends must be found before setChannel and setTempo can work from the start measure.
    v->computeStartElement();
    v->computeEndElement();
    ASSERT_EQ(v->startMeasure(), ms[1]);

    // Without a repeat at its end the volta changes nothing.
    v->setChannel();
    v->setTempo();
    EXPECT_EQ(st->channel(Fraction::fromTicks(3839), 0), 7);
    EXPECT_DOUBLE_EQ(score->tempo(Fraction::fromTicks(3839)).val(), 3.0);

    // With a repeat at its end, the volta puts back the channel and tempo that held before it, at
    // tick 3839 only, while 3838 keeps channel 7.
    ms[1]->setRepeatEnd(true);
    v->setChannel();
    v->setTempo();
    EXPECT_EQ(st->channel(Fraction::fromTicks(3839), 0), 5);
    EXPECT_EQ(st->channel(Fraction::fromTicks(3838), 0), 7);
    EXPECT_DOUBLE_EQ(score->tempo(Fraction::fromTicks(3839)).val(), 2.0);
}

TEST_F(LinesFixtureTests, hairpin_starts_at_the_hairpin_ending_where_it_begins_unless_that_one_declines)
{
    auto make = [&](int tick, int len) {
        Hairpin* h = own(new Hairpin(segment));
        h->setTrack(0);
        h->setTick(Fraction::fromTicks(tick));
        h->setTicks(Fraction::fromTicks(len));
        score->spannerMap().addSpanner(h);
        // Each hairpin needs a segment before one can look for a neighbouring segment to snap to.
        lineSegmentOf(h, nullptr);
        return h;
    };
    Hairpin* first = make(0, 1920);
    Hairpin* second = make(1920, 1920);
    // The third hairpin covers the same ticks as the first but on track 1, and the second is
    // expected to snap to the first.
    Hairpin* otherVoice = make(0, 1920);
    otherVoice->setTrack(1);
    auto* seg = static_cast<HairpinSegment*>(second->frontSegment());
    // The second hairpin's front segment snaps to the back segment of the one that ends where it
    // begins on the same track.
    EXPECT_EQ(seg->findElementToSnapBefore(), first->backSegment());

    // The earlier hairpin can refuse to be snapped to, and then nothing is found.
    first->setSnapToItemAfter(false);
    EXPECT_EQ(seg->findElementToSnapBefore(), nullptr);
    // The hairpins are deleted through own() at TearDown, so they are taken out of the spanner map
    // first.
    for (Hairpin* h : { first, second, otherVoice }) {
        score->spannerMap().removeSpanner(h);
    }
}
