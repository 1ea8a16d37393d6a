// Dynamics and their table, and expressions.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/stafftext.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Two measures are appended. seg0 is the first chord-rest segment of the score and seg1 the first
// one of the second measure, so tests can compare a dynamic at the very start with a later one.
class DynamicsTests : public tests::ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        measures = tests::appendTestMeasures(score.get(), 2);
        seg0 = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        seg1 = measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    }

    // Type and text both come from the table, so they agree. The result is parented to the segment
    // on track 0 and owned by the caller.
    std::unique_ptr<Dynamic> makeDynamic(Segment* seg, DynamicType t)
    {
        auto d = std::make_unique<Dynamic>(seg);
        d->setParent(seg);
        d->setTrack(0);
        d->setDynamicType(t);
        d->setXmlText(Dynamic::dynamicText(t));
        return d;
    }

    std::vector<Measure*> measures;
    Segment* seg0 = nullptr;
    Segment* seg1 = nullptr;
};

// Symbol markup for piano and forte, used to build expected texts such as two pianos for pp.
const String kPiano = u"<sym>dynamicPiano</sym>";
const String kForte = u"<sym>dynamicForte</sym>";
}

TEST(DynamicTableTests, the_table_has_a_row_per_type_in_value_order)
{
    // There is one row per type, and row i holds type i, so a type's value can index the table
    // directly.
    ASSERT_EQ(Dynamic::DYN_LIST.size(), static_cast<size_t>(DynamicType::LAST));
    for (size_t i = 0; i < Dynamic::DYN_LIST.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(Dynamic::DYN_LIST[i].type), i);
    }
    EXPECT_EQ(Dynamic::dynamicText(DynamicType::MP), String(u"<sym>dynamicMezzo</sym><sym>dynamicPiano</sym>"));
    // Sample rows: MP's text is mezzo then piano, FFF plays at 126, SFPP drops by 79, and OTHER
    // has empty text.
    EXPECT_EQ(Dynamic::dynamicVelocity(DynamicType::FFF), 126);
    EXPECT_EQ(Dynamic::dynInfo(DynamicType::SFPP).changeInVelocity, -79);
    EXPECT_EQ(Dynamic::dynamicText(DynamicType::OTHER), String());
    // A type beyond the table answers the first row.
    const DynamicType beyond = static_cast<DynamicType>(200);
    EXPECT_EQ(Dynamic::dynamicText(beyond), String());
    // The out-of-range type gets OTHER's empty text and OTHER's velocity.
    EXPECT_EQ(Dynamic::dynamicVelocity(beyond), Dynamic::dynamicVelocity(DynamicType::OTHER));
}

TEST(DynamicTableTests, text_parsing_finds_the_first_dynamic_word_or_symbol_run)
{
    struct Case {
        String text;
        DynamicType type;
        String markup;
    };
    // A dynamic must stand as its own word: p, poco p, rz f and più f match, while p> and pfx stay
    // OTHER with their text untouched. Words around the match are kept as written and only the
    // match becomes symbol markup. An unclosed sym tag is left as plain text.
    const std::vector<Case> cases = {
        { u"sfz", DynamicType::SFZ, String(u"<sym>dynamicSforzando</sym>") + kForte + u"<sym>dynamicZ</sym>" },
        { kPiano + kPiano, DynamicType::PP, kPiano + kPiano },
        { u"hello", DynamicType::OTHER, u"hello" },
        { u"poco p", DynamicType::P, String(u"poco ") + kPiano },
        { u"p>", DynamicType::OTHER, u"p>" },
        { u"rz f", DynamicType::F, String(u"rz ") + kForte },
        { u"mf dolce", DynamicType::MF, String(u"<sym>dynamicMezzo</sym>") + kForte + u" dolce" },
        { u"pfx", DynamicType::OTHER, u"pfx" },
        { u"<sym>dynamicMezzo</sym>", DynamicType::M, u"<sym>dynamicMezzo</sym>" },
        { u"<sym>unclosed", DynamicType::OTHER, u"<sym>unclosed" },
        { u"più f", DynamicType::F, String(u"più ") + kForte },
    };
    for (const Case& c : cases) {
        // Each call answers the type and the rewritten markup as a pair.
        const auto [type, markup] = Dynamic::parseDynamicText(c.text);
        EXPECT_EQ(type, c.type) << c.text.toStdString();
        EXPECT_EQ(markup, c.markup) << c.text.toStdString();
    }
}

TEST_F(DynamicsTests, velocities_come_from_the_user_or_the_table)
{
    std::unique_ptr<Dynamic> d = makeDynamic(seg1, DynamicType::MF);
    // MF's table velocity is 80. A user value of 90 overrides it, and setting 0 hands the answer
    // back to the table.
    EXPECT_EQ(d->velocity(), 80);
    d->setProperty(Pid::VELOCITY, 90);
    EXPECT_EQ(d->velocity(), 90);
    d->setProperty(Pid::VELOCITY, 0);
    EXPECT_EQ(d->velocity(), 80);

    std::unique_ptr<Dynamic> other = makeDynamic(seg1, DynamicType::OTHER);
    // OTHER has no table velocity and answers -1.
    EXPECT_EQ(other->velocity(), -1);

    // A type beyond the table from a damaged file is stored as the first row.
    EXPECT_TRUE(d->setProperty(Pid::DYNAMIC_TYPE, PropertyValue::fromValue(static_cast<DynamicType>(200))));
    // The set still reports success, and the stored type is OTHER.
    EXPECT_EQ(d->dynamicType(), DynamicType::OTHER);
}

TEST_F(DynamicsTests, velocity_changes_exist_only_for_accent_types_and_table_values_are_not_stored)
{
    std::unique_ptr<Dynamic> sfz = makeDynamic(seg1, DynamicType::SFZ);
    // SFZ accepts a velocity change and reads back the latest value set.
    EXPECT_TRUE(sfz->setProperty(Pid::VELO_CHANGE, -18));
    EXPECT_EQ(sfz->changeInVelocity(), -18);
    sfz->setProperty(Pid::VELO_CHANGE, -20);
    EXPECT_EQ(sfz->getProperty(Pid::VELO_CHANGE).value<int>(), -20);

    std::unique_ptr<Dynamic> p = makeDynamic(seg1, DynamicType::P);
    // P offers no VELO_CHANGE property: reading it gives an invalid value, and a set reports
    // success while changeInVelocity stays 0.
    EXPECT_FALSE(p->getProperty(Pid::VELO_CHANGE).isValid());
    EXPECT_TRUE(p->setProperty(Pid::VELO_CHANGE, -30));
    EXPECT_EQ(p->changeInVelocity(), 0);

    std::unique_ptr<Dynamic> pf = makeDynamic(seg1, DynamicType::PF);
    EXPECT_FALSE(pf->isVelocityChangeAvailable());
    EXPECT_EQ(pf->changeInVelocity(), 47) << "the table answers even without the property";
}

TEST_F(DynamicsTests, velocity_change_lengths_follow_speed_and_tempo)
{
    std::unique_ptr<Dynamic> fp = makeDynamic(seg1, DynamicType::FP);
    // FP's change lasts 1/5 at the default speed, 1/8 when fast and 624/1920 (13/40) when slow. MF
    // has no change, so its length is zero.
    EXPECT_EQ(fp->velocityChangeLength(), Fraction(1, 5));
    fp->setVelChangeSpeed(DynamicSpeed::FAST);
    EXPECT_EQ(fp->velocityChangeLength(), Fraction(1, 8));
    fp->setVelChangeSpeed(DynamicSpeed::SLOW);
    EXPECT_EQ(fp->velocityChangeLength(), Fraction(624, 1920));
    std::unique_ptr<Dynamic> mf = makeDynamic(seg1, DynamicType::MF);
    EXPECT_EQ(mf->velocityChangeLength(), Fraction(0, 1));
}

TEST_F(DynamicsTests, grips_appear_only_where_no_hairpin_is_attached)
{
    std::unique_ptr<Dynamic> first = makeDynamic(seg0, DynamicType::P);
    // At the score's start only the right grip exists, so Grip(0) drives the right offset. A drag
    // of -30 is held at 0, +12 is kept, and ending the drag resets it to 0.
    EXPECT_EQ(first->gripsCount(), 1) << "no left grip at the start of the score";
    EditData ed;
    ed.curGrip = Grip(0);
    ed.delta = PointF(-30.0, 0.0);
    first->dragGrip(ed);
    EXPECT_EQ(first->rightDragOffset(), 0.0);
    ed.delta = PointF(12.0, 0.0);
    first->dragGrip(ed);
    EXPECT_EQ(first->rightDragOffset(), 12.0);
    first->endDragGrip(ed);
    EXPECT_EQ(first->rightDragOffset(), 0.0);

    std::unique_ptr<Dynamic> later = makeDynamic(seg1, DynamicType::P);
    // Further into the score, Grip(0) is the left grip and Grip(1) the right one.
    EXPECT_EQ(later->gripsCount(), 2);
    ed.curGrip = Grip(0);
    ed.delta = PointF(20.0, 0.0);
    later->dragGrip(ed);
    EXPECT_EQ(later->leftDragOffset(), 0.0) << "the left grip never moves right of the dynamic";

    later->setXmlText(String());
    // With no text there is nothing to grip.
    EXPECT_EQ(later->gripsCount(), 0);
}

TEST_F(DynamicsTests, an_unexpected_grip_is_logged_and_ignored)
{
    std::unique_ptr<Dynamic> d = makeDynamic(seg0, DynamicType::P);
    // The recorder collects log lines, so the test can see that the one-grip dynamic rejects
    // Grip(1) without moving.
    tes::engraving::testing::DebugLogRecorder log;
    EditData ed;
    ed.curGrip = Grip(1);
    ed.delta = PointF(10.0, 0.0);
    d->dragGrip(ed);
    EXPECT_TRUE(log.contains("UNREACHABLE"));
    EXPECT_EQ(d->rightDragOffset(), 0.0);
}

TEST_F(DynamicsTests, other_dynamics_are_named_by_their_text_cut_to_twenty_characters)
{
    std::unique_ptr<Dynamic> d = makeDynamic(seg1, DynamicType::OTHER);
    d->setXmlText(u"molto   crescendo poco a poco");
    // Runs of spaces collapse to one, and the name stops at twenty characters: "molto crescendo
    // poco" is 5+1+9+1+4 = 20, followed by an ellipsis. The screen reader text keeps the whole
    // phrase, with its spaces collapsed too.
    EXPECT_EQ(d->subtypeUserName().str, String(u"molto crescendo poco\u2026"));
    EXPECT_TRUE(d->screenReaderInfo().endsWith(u"molto crescendo poco a poco"));
    EXPECT_TRUE(d->hasCustomText());

    std::unique_ptr<Dynamic> mf = makeDynamic(seg1, DynamicType::MF);
    EXPECT_FALSE(mf->hasCustomText());
    // Table types report no custom text and are named by their table entry.
    EXPECT_EQ(mf->subtypeUserName().str, String(u"mf (Mezzo-forte)"));
}

TEST_F(DynamicsTests, copies_keep_the_kind_and_velocities_but_not_the_grip_state)
{
    std::unique_ptr<Dynamic> d = makeDynamic(seg1, DynamicType::SF);
    d->setVelocity(70);
    d->setChangeInVelocity(-5);
    d->setVelChangeSpeed(DynamicSpeed::FAST);
    d->setPlayDynamic(false);
    d->setAvoidBarLines(false);
    EditData ed;
    ed.curGrip = Grip(1);
    ed.delta = PointF(15.0, 0.0);
    d->dragGrip(ed);
    // On a dynamic past the score's start, Grip(1) is the right grip, so the offset is 15 before
    // cloning.
    ASSERT_EQ(d->rightDragOffset(), 15.0);

    std::unique_ptr<Dynamic> c(d->clone());
    EXPECT_EQ(c->dynamicType(), DynamicType::SF);
    EXPECT_EQ(c->velocity(), 70);
    EXPECT_EQ(c->changeInVelocity(), -5);
    EXPECT_EQ(c->velChangeSpeed(), DynamicSpeed::FAST);
    EXPECT_FALSE(c->playDynamic());
    EXPECT_FALSE(c->avoidBarLines());
    // The clone starts with no drag offset.
    EXPECT_EQ(c->rightDragOffset(), 0.0);
}

TEST_F(DynamicsTests, setting_the_type_from_text_sets_markup_and_type)
{
    std::unique_ptr<Dynamic> d = makeDynamic(seg1, DynamicType::OTHER);
    // A string value is parsed and sets both type and markup, whereas a DynamicType value sets
    // only the type.
    EXPECT_TRUE(d->setProperty(Pid::DYNAMIC_TYPE, String(u"ff")));
    EXPECT_EQ(d->dynamicType(), DynamicType::FF);
    EXPECT_EQ(d->xmlText(), kForte + kForte);
    EXPECT_TRUE(d->setProperty(Pid::DYNAMIC_TYPE, DynamicType::P));
    EXPECT_EQ(d->dynamicType(), DynamicType::P);
    EXPECT_EQ(d->xmlText(), kForte + kForte) << "a type value leaves the text alone";
}

TEST_F(DynamicsTests, snapping_an_expression_resets_its_offset_only_when_switched_on)
{
    Expression e(seg1);
    e.setParent(seg1);
    e.setSnapToDynamics(false);
    e.setOffset(PointF(5.0, 5.0));
    // Turning snapping on from off puts the offset back to its default. Setting it on again while
    // already on, or turning it off, keeps the offset.
    e.setProperty(Pid::SNAP_TO_DYNAMICS, true);
    EXPECT_EQ(e.offset(), e.propertyDefault(Pid::OFFSET).value<PointF>());

    e.setOffset(PointF(5.0, 5.0));
    e.setProperty(Pid::SNAP_TO_DYNAMICS, true);
    EXPECT_EQ(e.offset(), PointF(5.0, 5.0));
    e.setProperty(Pid::SNAP_TO_DYNAMICS, false);
    EXPECT_EQ(e.offset(), PointF(5.0, 5.0));
}

TEST_F(DynamicsTests, the_gap_after_a_dynamic_is_smaller_after_a_forte)
{
    Expression e(seg1);
    e.setParent(seg1);
    const double sp = e.spatium();
    std::unique_ptr<Dynamic> f = makeDynamic(seg1, DynamicType::F);
    std::unique_ptr<Dynamic> mf = makeDynamic(seg1, DynamicType::MF);
    std::unique_ptr<Dynamic> p = makeDynamic(seg1, DynamicType::P);
    // F and MF, which both end in the forte symbol, leave 0.2 spatium before the expression. P
    // leaves 0.5, and no dynamic leaves no gap.
    EXPECT_DOUBLE_EQ(e.computeDynamicExpressionDistance(f.get()), 0.2 * sp);
    EXPECT_DOUBLE_EQ(e.computeDynamicExpressionDistance(mf.get()), 0.2 * sp);
    EXPECT_DOUBLE_EQ(e.computeDynamicExpressionDistance(p.get()), 0.5 * sp);
    EXPECT_EQ(e.computeDynamicExpressionDistance(nullptr), 0.0);
}

TEST_F(DynamicsTests, alt_arrows_on_an_expression_are_left_to_anchor_moves)
{
    Expression e(seg1);
    EditData ed;
    ed.key = 0x01000012;
    ed.modifiers = EditData::AltModifier;
    // With Alt alone the expression refuses the key. With one more modifier bit set, the answer is
    // whatever TextBase would give.
    EXPECT_FALSE(e.isEditAllowed(ed));
    ed.modifiers = EditData::AltModifier | 0x02000000;
    EXPECT_EQ(e.isEditAllowed(ed), e.TextBase::isEditAllowed(ed));
}

TEST_F(DynamicsTests, a_dynamic_dropped_on_a_dynamic_gives_it_its_kind_and_text)
{
    Dynamic* target = new Dynamic(seg1);
    target->setParent(seg1);
    target->setTrack(0);
    target->setDynamicType(u"p");
    // The target is owned by the unique_ptr. The dropped dynamic reaches the target only through
    // the edit data.
    std::unique_ptr<Dynamic> owner(target);

    Dynamic* dropped = new Dynamic(seg1);
    dropped->setDynamicType(u"sfz");
    EditData ed;
    ed.dropElement = dropped;
    EXPECT_TRUE(target->acceptDrop(ed));
    // The drop runs inside a command. Afterwards the edit data points at the target, which now has
    // SFZ's type and table text.
    score->startCmd();
    EXPECT_EQ(target->drop(ed), target);
    score->endCmd();
    EXPECT_EQ(ed.dropElement, target);
    EXPECT_EQ(target->dynamicType(), DynamicType::SFZ);
    EXPECT_EQ(target->xmlText(), Dynamic::dynamicText(DynamicType::SFZ));
}

TEST_F(DynamicsTests, an_old_staff_text_expression_hands_over_its_frame_but_not_its_padding)
{
    StaffText* old = Factory::createStaffText(seg1);
    std::unique_ptr<StaffText> owner(old);
    old->setFrameType(1);
    old->setFrameWidth(Spatium(0.3));
    old->setFrameRound(Spatium(2.0));
    old->setOffset(PointF(0.0, 40.0));

    Expression e(seg1);
    e.setParent(seg1);
    const PropertyValue padding = e.getProperty(Pid::FRAME_PADDING);
    // Frame type, width and round come across, while padding keeps the expression's own value. The
    // copied offset makes the expression count as placed by hand.
    e.mapPropertiesFromOldExpressions(old);
    EXPECT_EQ(e.frameType(), 1);
    EXPECT_EQ(e.frameWidth(), Spatium(0.3));
    EXPECT_EQ(e.frameRound(), Spatium(2.0));
    EXPECT_EQ(e.getProperty(Pid::FRAME_PADDING), padding);
    EXPECT_EQ(e.offset(), PointF(0.0, 40.0));
    EXPECT_FALSE(e.snapToDynamics()) << "a user offset means the expression was placed by hand";
    // The copied offset is marked unstyled rather than following the style.
    EXPECT_EQ(e.propertyFlags(Pid::OFFSET), PropertyFlags::UNSTYLED);
}
