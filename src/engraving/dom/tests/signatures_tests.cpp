// Clefs, key signatures and time signatures: their tables, maps, properties and texts.

#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/editdata.h"
#include "engraving/editing/undo.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/note.h"
#include "engraving/dom/timesig.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "item_testscore.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;
using tes::engraving::tests::ItemTestScoreFixture;

namespace {
// Gives each test a score and the segment on which the clefs, key signatures and time signatures
// below are built.
class SignatureItemsTests : public ItemTestScoreFixture
{
};
}

TEST(ClefTableTests, table_rows_answer_geometry_and_invalid_types_fall_back_to_treble)
{
    // Each row's type equals its index, so the table can be indexed directly by type.
    for (int i = 0; i < ClefInfo::kTableSize; ++i) {
        EXPECT_EQ(static_cast<int>(ClefInfo::clefTable[i].clefType), i);
    }
    EXPECT_EQ(ClefInfo::pitchOffset(ClefType::F), 33);
    EXPECT_EQ(ClefInfo::line(ClefType::C3), 3);
    EXPECT_EQ(ClefInfo::symId(ClefType::TAB), SymId::sixStringTabClef);
    EXPECT_EQ(ClefInfo::staffGroup(ClefType::PERC2), StaffGroup::PERCUSSION);
    EXPECT_EQ(ClefInfo::lines(ClefType::C4)[0], 6);  // F sharp on the tenor clef
    EXPECT_EQ(ClefInfo::lines(ClefType::G)[7], 4);   // B flat on the treble clef

    // An invalid value, the end marker or any number past it all answer no symbol but the same
    // fallback offset and line.
    for (ClefType bad : { ClefType::INVALID, ClefType::MAX, static_cast<ClefType>(100) }) {
        EXPECT_EQ(ClefInfo::symId(bad), SymId::noSym);
        EXPECT_EQ(ClefInfo::pitchOffset(bad), 45);
        EXPECT_EQ(ClefInfo::line(bad), 2);
    }
}

TEST(ClefListTests, lookups_answer_the_clef_in_force_and_the_next_change)
{
    // An empty list answers an INVALID pair for any tick, -1 for no next change, and 0 as the tick
    // of the clef in force.
    ClefList l;
    EXPECT_EQ(l.clef(0), ClefTypeList(ClefType::INVALID, ClefType::INVALID));
    EXPECT_EQ(l.nextClefTick(0), -1);
    EXPECT_EQ(l.currentClefTick(100), 0);

    l.setClef(480, ClefTypeList(ClefType::G));
    l.setClef(960, ClefTypeList(ClefType::F, ClefType::G));
    l.setClef(962, ClefTypeList(ClefType::C3));
    // Before the first change at 480, the list still answers the empty default pair, with 0 as the
    // tick in force.
    EXPECT_EQ(l.clef(479), ClefTypeList(ClefType::INVALID, ClefType::INVALID));
    EXPECT_EQ(l.currentClefTick(479), 0);
    EXPECT_EQ(l.clef(960), ClefTypeList(ClefType::F, ClefType::G));
    EXPECT_EQ(l.currentClefTick(961), 960);
    // A change at exactly t + 1 is not reported; one at t + 2 is.
    EXPECT_EQ(l.nextClefTick(959), 962);
    EXPECT_EQ(l.nextClefTick(958), 960);
    EXPECT_EQ(l.nextClefTick(962), -1);

    // Setting a clef at a tick already in use replaces that entry, so the count stays at three and
    // the new type is read back.
    l.setClef(960, ClefTypeList(ClefType::C4));
    EXPECT_EQ(l.size(), 3u);
    EXPECT_EQ(l.clef(961), ClefTypeList(ClefType::C4));
}

TEST(ClefListTests, clefs_at_0_and_960_have_no_change_after_959)
{
    ClefList l;
    l.setClef(0, ClefTypeList(ClefType::G));
    l.setClef(960, ClefTypeList(ClefType::F));
    // 960 is 959 + 1, so by the rule above that change is not reported, and with none later the
    // answer is -1.
    EXPECT_EQ(l.nextClefTick(959), -1);
}

TEST_F(SignatureItemsTests, clef_type_follows_the_display_and_fills_the_unset_member)
{
    Clef clef(segment);
    EXPECT_EQ(clef.clefType(), ClefType::INVALID);
    score->style().set(Sid::concertPitch, false);
    // With concert pitch off, the first type set fills both the concert and the transposing
    // member, because both were unset. The next set changes only the displayed member, and turning
    // concert pitch on makes clefType answer the concert G8_VB.
    clef.setClefType(ClefType::G8_VB);
    EXPECT_EQ(clef.concertClef(), ClefType::G8_VB);
    EXPECT_EQ(clef.transposingClef(), ClefType::G8_VB);
    clef.setClefType(ClefType::G);
    EXPECT_EQ(clef.concertClef(), ClefType::G8_VB);
    EXPECT_EQ(clef.clefType(), ClefType::G);
    score->style().set(Sid::concertPitch, true);
    EXPECT_EQ(clef.clefType(), ClefType::G8_VB);

    // No type, no name.
    Clef blank(segment);
    // A clef with no type gives empty accessible and user names.
    EXPECT_TRUE(blank.accessibleInfo().empty());
    EXPECT_TRUE(blank.subtypeUserName().isEmpty());

    // Small clefs shrink by the style's factor.
    clef.setSmall(true);
    EXPECT_DOUBLE_EQ(clef.mag(), score->style().value(Sid::smallClefMag).toReal());

    // A copy keeps every flag.
    clef.setForInstrumentChange(true);
    clef.setIsCourtesy(true);
    // The clone carries the small, instrument-change and courtesy flags along with the type pair.
    std::unique_ptr<Clef> copy(clef.clone());
    EXPECT_TRUE(copy->isSmall());
    EXPECT_TRUE(copy->forInstrumentChange());
    EXPECT_TRUE(copy->isCourtesy());
    EXPECT_EQ(copy->clefTypeList(), clef.clefTypeList());
}

TEST_F(SignatureItemsTests, header_clef_keeps_its_barline_position_and_is_never_excluded)
{
    // The header-clef segment is made without a measure, so its score is set by hand. Its clef
    // accepts a barline position but keeps AUTO, and it finds no partner clef.
    Segment* header = Factory::createSegment(nullptr, SegmentType::HeaderClef, Fraction(0, 1));
    header->setScore(score.get());
    Clef* clef = Factory::createClef(header);
    EXPECT_TRUE(clef->isHeader());
    EXPECT_FALSE(clef->canBeExcludedFromOtherParts());
    EXPECT_TRUE(clef->setProperty(Pid::CLEF_TO_BARLINE_POS, PropertyValue(ClefToBarlinePosition::AFTER)));
    EXPECT_EQ(clef->clefToBarlinePos(), ClefToBarlinePosition::AUTO);
    // A header clef outside a measure has no pair.
    EXPECT_EQ(clef->otherClef(), nullptr);
    // The clef was never added to the segment, so both are deleted here.
    delete clef;
    delete header;

    // A clef in an ordinary clef segment keeps the AFTER position it is given.
    Clef mid(segment);
    EXPECT_TRUE(mid.setProperty(Pid::CLEF_TO_BARLINE_POS, PropertyValue(ClefToBarlinePosition::AFTER)));
    EXPECT_EQ(mid.clefToBarlinePos(), ClefToBarlinePosition::AFTER);
}

TEST_F(SignatureItemsTests, key_signature_names_and_equality)
{
    KeySig k(segment);
    EXPECT_EQ(k.key(), Key::INVALID);
    k.setKey(Key(3));
    EXPECT_EQ(k.subtypeUserName().str, u"A major / F♯ minor");
    EXPECT_EQ(k.subtype(), 10);

    k.setMode(KeyMode::NONE);
    EXPECT_EQ(k.subtypeUserName().str, u"Open / Atonal");

    KeySig c(segment);
    KeySigEvent ev;
    ev.setConcertKey(Key(2));
    ev.setCustom(true);
    ev.setMode(KeyMode::MAJOR);
    // A custom event gets the generic Custom name, even with a major mode set.
    c.setKeySigEvent(ev);
    EXPECT_EQ(c.subtypeUserName().str, u"Custom");

    // Two custom open signatures compare by their keys.
    KeySigEvent a = ev;
    a.setMode(KeyMode::NONE);
    KeySigEvent b = a;
    b.customKeyDefs().push_back(CustDef { 1, SymId::accidentalSharp, 0.0, 0 });
    // b differs from a only by an extra custom definition and still compares equal; a different
    // concert key breaks equality.
    EXPECT_TRUE(a == b);
    b.setConcertKey(Key(1));
    EXPECT_FALSE(a == b);

    // Keys out of range are limited.
    k.setKey(Key(9));
    // 9 is held to 7, and -8 is held to -7 in the concert key.
    EXPECT_EQ(k.key(), Key(7));
    k.setKey(Key(-8));
    EXPECT_EQ(k.concertKey(), Key(-7));

    // A copy is no courtesy signature.
    k.setIsCourtesy(true);
    k.setHideNaturals(true);
    // The hide-naturals flag is dropped as well, while the key event still compares equal.
    std::unique_ptr<KeySig> copy(k.clone());
    EXPECT_FALSE(copy->isCourtesy());
    EXPECT_FALSE(copy->hideNaturals());
    EXPECT_EQ(copy->keySigEvent(), k.keySigEvent());
}

TEST_F(SignatureItemsTests, generated_key_signature_refuses_key_edits)
{
    KeySig k(segment);
    k.setKey(Key(1));
    k.setGenerated(true);
    // While the signature is generated, edits to the concert key and to the courtesy display
    // return false, and the key stays 1. An accepted IS_COURTESY clears the generated flag. After
    // that, ACTUAL_KEY changes only the displayed key to -2, and the concert key is still 1.
    EXPECT_FALSE(k.setProperty(Pid::CONCERT_KEY, 2));
    EXPECT_FALSE(k.setProperty(Pid::SHOW_COURTESY_SIG, false));
    EXPECT_EQ(k.concertKey(), Key(1));
    EXPECT_TRUE(k.setProperty(Pid::IS_COURTESY, true));
    EXPECT_FALSE(k.generated());
    EXPECT_TRUE(k.setProperty(Pid::ACTUAL_KEY, -2));
    EXPECT_EQ(k.concertKey(), Key(1));
    EXPECT_EQ(k.key(), Key(-2));
}

// Setting the generated state itself sticks (undo gives layout its signature back); any other
// accepted change makes the signature the user's.
TEST_F(SignatureItemsTests, signatures_keep_a_generated_state_set_as_a_property)
{
    KeySig k(segment);
    TimeSig ts(segment);
    // Both types go through the EngravingItem base, so setProperty's rule is checked the same way
    // for each; VISIBLE stands for any other accepted change.
    for (EngravingItem* e : std::initializer_list<EngravingItem*> { &k, &ts }) {
        SCOPED_TRACE(e->typeName());
        EXPECT_TRUE(e->setProperty(Pid::GENERATED, true));
        EXPECT_TRUE(e->generated());
        EXPECT_TRUE(e->setProperty(Pid::VISIBLE, false));
        EXPECT_FALSE(e->generated());
    }
}

TEST_F(SignatureItemsTests, time_signature_strings_and_zero_signatures)
{
    TimeSig ts(segment);
    // A fresh signature is 0/1 in exactly those terms.
    EXPECT_TRUE(ts.sig().identical(Fraction(0, 1)));

    struct Case {
        const char* text;
        Fraction expected;
    };
    const Case cases[] = {
        { "3/-4", Fraction(-3, 4) },
        { "6/8", Fraction(6, 8) },
        { "7", Fraction(6, 8) },     // no slash: unchanged
        { "1/2/3", Fraction(6, 8) }, // two slashes: unchanged
    };
    // The cases run in order, so a string that fails to parse leaves the 6/8 set by the case
    // before it. 3/-4 is read with its sign moved to the numerator.
    for (const Case& c : cases) {
        ts.setSSig(orva::String::fromUtf8(c.text));
        EXPECT_TRUE(ts.sig().identical(c.expected)) << c.text;
    }
    // ssig prints the surviving 6/8 back as text.
    EXPECT_EQ(ts.ssig(), u"6/8");

    // A zero numerator or denominator is refused and the old signature kept.
    ts.setSig(Fraction(3, 4));
    ts.setSig(Fraction(0, 4));
    ts.setSig(Fraction(3, 0));
    EXPECT_TRUE(ts.sig().identical(Fraction(3, 4)));
    // A plain integer for TIMESIG is accepted, yet it leaves 3/4 unchanged.
    EXPECT_TRUE(ts.setProperty(Pid::TIMESIG, 7));
    EXPECT_TRUE(ts.sig().identical(Fraction(3, 4)));
}

TEST_F(SignatureItemsTests, time_signature_type_guards_its_strings)
{
    TimeSig ts(segment);
    // Under ALLA_BREVE, a numerator text set through its property is accepted but not stored, and
    // the user name is the symbol's own rather than a fraction.
    ts.setSig(Fraction(2, 2), TimeSigType::ALLA_BREVE);
    EXPECT_TRUE(ts.setProperty(Pid::TEXT_N, orva::String(u"2")));
    EXPECT_TRUE(ts.numeratorString().empty());
    EXPECT_EQ(ts.subtypeUserName().str, u"Cut time");

    // Setting a fraction returns the type to NORMAL, after which a custom numerator text such as
    // 2+3 sticks.
    EXPECT_TRUE(ts.setProperty(Pid::TIMESIG, PropertyValue::fromValue(Fraction(5, 8))));
    EXPECT_EQ(ts.timeSigType(), TimeSigType::NORMAL);
    ts.setNumeratorString(u"2+3");
    EXPECT_EQ(ts.numeratorString(), u"2+3");
    EXPECT_EQ(ts.subtypeUserName().translated(), u"5/8 time");
    ts.setLargeParentheses(true);
    // A later signature change clears both the custom numerator and the large parentheses.
    EXPECT_TRUE(ts.setProperty(Pid::TIMESIG, PropertyValue::fromValue(Fraction(3, 8))));
    EXPECT_TRUE(ts.numeratorString().empty());
    EXPECT_FALSE(ts.largeParentheses());
}

TEST_F(SignatureItemsTests, time_signature_equality_is_strict_on_the_signature_only)
{
    TimeSig a(segment);
    TimeSig b(segment);
    a.setSig(Fraction(2, 4));
    b.setSig(Fraction(4, 8));
    // 2/4 and 4/8 differ although they are equal in value. Stretches of 1/2 and 2/4 do not break
    // equality, while a numerator text does.
    EXPECT_FALSE(a == b);
    b.setSig(Fraction(2, 4));
    a.setStretch(Fraction(1, 2));
    b.setStretch(Fraction(2, 4));
    EXPECT_TRUE(a == b);
    b.setNumeratorString(u"1+1");
    EXPECT_FALSE(a == b);
}

TEST_F(SignatureItemsTests, time_signature_placement_follows_the_style)
{
    TimeSig first(segment);
    first.setTrack(0);
    TimeSig second(segment);
    // Track kVoices is the first track of the second staff. By default both signatures show, but
    // above-staves placement shows only staff 0 until staff 1 is made a system-object staff.
    second.setTrack(kVoices);
    EXPECT_TRUE(second.showOnThisStaff());
    EXPECT_DOUBLE_EQ(second.mag(), 1.0);

    score->style().set(Sid::timeSigPlacement, PropertyValue(TimeSigPlacement::ABOVE_STAVES));
    EXPECT_TRUE(first.isAboveStaves());
    EXPECT_TRUE(first.showOnThisStaff());
    EXPECT_FALSE(second.showOnThisStaff());
    score->addSystemObjectStaff(score->staff(1));
    EXPECT_TRUE(second.showOnThisStaff());
    // Scale takes its style from a different key for above-staves and across-staves placement, and
    // only across-staves narrows the style.
    EXPECT_EQ(first.getPropertyStyle(Pid::SCALE), Sid::timeSigAboveScale);
    EXPECT_EQ(first.timeSigStyle(), TimeSigStyle::NORMAL);

    score->style().set(Sid::timeSigPlacement, PropertyValue(TimeSigPlacement::ACROSS_STAVES));
    EXPECT_EQ(first.timeSigStyle(), TimeSigStyle::NARROW);
    EXPECT_EQ(first.getPropertyStyle(Pid::SCALE), Sid::timeSigAcrossScale);
}

namespace {
//! Two measures on one staff: a clef change at the system break is an end-of-measure clef
//! closing the first measure and a header clef opening the second.
class ClefPairScoreTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The end clef sits at the close of measure 0 (tick 1/1), the header clef at the start of
        // measure 1, and the mid clef half-way into measure 1.
        score = tes::engraving::tests::makeTestScore(1);
        const std::vector<Measure*> ms = tes::engraving::tests::appendTestMeasures(score.get(), 2);
        endClef = addClef(ms[0]->getSegmentR(SegmentType::Clef, Fraction(1, 1)));
        headerClef = addClef(ms[1]->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1)));
        midClef = addClef(ms[1]->getSegmentR(SegmentType::Clef, Fraction(1, 2)));
    }

    // Each clef goes on track 0 as an F clef and is added to its segment. With track and type the
    // same for all three, only position tells them apart.
    Clef* addClef(Segment* s)
    {
        Clef* c = Factory::createClef(s);
        c->setTrack(0);
        c->setClefType(ClefType::F);
        s->add(c);
        return c;
    }

    std::unique_ptr<MasterScore> score;
    Clef* endClef = nullptr;
    Clef* headerClef = nullptr;
    Clef* midClef = nullptr;
};
}

TEST_F(ClefPairScoreTests, clef_change_at_a_system_break_pairs_end_and_header_clefs)
{
    // The end clef and the header clef point at each other, while the mid-measure clef has no
    // partner.
    EXPECT_EQ(endClef->otherClef(), headerClef);
    EXPECT_EQ(headerClef->otherClef(), endClef);
    EXPECT_EQ(midClef->otherClef(), nullptr);
    EXPECT_TRUE(midClef->isMidMeasureClef());
    EXPECT_FALSE(headerClef->isMidMeasureClef());
}

TEST_F(ClefPairScoreTests, courtesy_change_goes_to_both_clefs_and_a_repeat_pushes_nothing)
{
    UndoStack* us = score->undoStack();
    score->startCmd();
    // Asking for the courtesy state the clefs already hold adds nothing to the open command. A
    // real change adds two children, one for each clef of the pair, and after endCmd neither clef
    // shows courtesy.
    endClef->undoSetShowCourtesy(true);
    EXPECT_TRUE(us->activeCommand()->empty());
    endClef->undoSetShowCourtesy(false);
    EXPECT_EQ(us->activeCommand()->childCount(), 2u);
    score->endCmd();
    EXPECT_FALSE(endClef->showCourtesy());
    EXPECT_FALSE(headerClef->showCourtesy());
}

TEST_F(ClefPairScoreTests, barline_position_reaches_every_clef_of_the_segment)
{
    // The position set on the mid clef leaves the header clef in the next measure's header segment
    // at AUTO.
    EXPECT_TRUE(midClef->setProperty(Pid::CLEF_TO_BARLINE_POS, PropertyValue(ClefToBarlinePosition::BEFORE)));
    EXPECT_EQ(midClef->clefToBarlinePos(), ClefToBarlinePosition::BEFORE);
    EXPECT_EQ(headerClef->clefToBarlinePos(), ClefToBarlinePosition::AUTO);
}

TEST(KeySigCourtesyTests, courtesy_signature_reads_and_writes_the_key_change_it_announces)
{
    auto score = tes::engraving::tests::makeTestScore(1);
    const std::vector<Measure*> ms = tes::engraving::tests::appendTestMeasures(score.get(), 2);
    // A courtesy key signature closing measure 0 announces the key change at measure 1. The
    // staff's key map is given that change at tick 1/1.
    Segment* courtesySeg = ms[0]->getSegmentR(SegmentType::KeySigCourtesy, Fraction(1, 1));
    Segment* changeSeg = ms[1]->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    KeySig* courtesy = Factory::createKeySig(courtesySeg);
    courtesy->setTrack(0);
    courtesy->setKey(Key(2));
    courtesy->setIsCourtesy(true);
    courtesySeg->add(courtesy);
    KeySig* change = Factory::createKeySig(changeSeg);
    change->setTrack(0);
    change->setKey(Key(-3));
    changeSeg->add(change);
    score->staff(0)->setKey(Fraction(1, 1), change->keySigEvent());

    // Read through its property, the courtesy signature answers the change's -3, not its own 2.
    // Writing the property sets the change to 1 and leaves the courtesy's own key at 2.
    EXPECT_EQ(courtesy->getProperty(Pid::CONCERT_KEY).toInt(), -3);
    EXPECT_TRUE(courtesy->setProperty(Pid::CONCERT_KEY, 1));
    EXPECT_EQ(change->concertKey(), Key(1));
    EXPECT_EQ(courtesy->concertKey(), Key(2));
    // Defaults are the courtesy signature's own.
    EXPECT_EQ(courtesy->propertyDefault(Pid::CONCERT_KEY).toInt(), -8);

    // Only the signature in the KeySig segment counts as a change.
    EXPECT_TRUE(change->isChange());
    EXPECT_FALSE(courtesy->isChange());
}

namespace {
class SignatureDropsTests : public ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        // Adds two measures, gives each its staves through createStaves(score->nstaves() - 1), and
        // places the key signature that the drop tests target on staff 0 at the start of the
        // second measure.
        ItemTestScoreFixture::SetUp();
        ms = tests::appendTestMeasures(score.get(), 2);
        for (Measure* m : ms) {
            m->createStaves(score->nstaves() - 1);
        }
        Segment* s = ms[1]->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
        ks = Factory::createKeySig(s);
        ks->setTrack(0);
        s->add(ks);
    }

    // Builds a free key signature on the root item's dummy segment, with concert and actual key
    // both set to k, to serve as EditData's dropElement.
    KeySig* dropped(Key k)
    {
        KeySig* d = Factory::createKeySig(score->rootItem()->dummy()->segment());
        KeySigEvent ev;
        ev.setConcertKey(k);
        ev.setKey(k);
        d->setKeySigEvent(ev);
        return d;
    }

    std::vector<Measure*> ms;
    KeySig* ks = nullptr;
};
}

TEST_F(SignatureDropsTests, a_dropped_key_changes_every_staff_or_with_control_only_this_one)
{
    EditData ed;
    // With the control modifier, only staff 0 takes D and staff 1 keeps C; without it, F reaches
    // both staves. drop answers the target signature itself, and a time signature is refused.
    ed.dropElement = dropped(Key::D);
    ed.modifiers = EditData::ControlModifier;
    EXPECT_TRUE(ks->acceptDrop(ed));
    EXPECT_EQ(ks->drop(ed), ks);
    EXPECT_EQ(score->staff(0)->key(ms[1]->tick()), Key::D);
    EXPECT_EQ(score->staff(1)->key(ms[1]->tick()), Key::C);

    ed.dropElement = dropped(Key::F);
    ed.modifiers = 0;
    ks->drop(ed);
    EXPECT_EQ(score->staff(0)->key(ms[1]->tick()), Key::F);
    EXPECT_EQ(score->staff(1)->key(ms[1]->tick()), Key::F);

    TimeSig other(score->rootItem()->dummy()->segment());
    ed.dropElement = &other;
    EXPECT_FALSE(ks->acceptDrop(ed));
}

TEST_F(SignatureDropsTests, a_clef_of_the_same_type_dropped_on_a_clef_changes_nothing)
{
    Segment* s = ms[1]->getSegmentR(SegmentType::Clef, Fraction(0, 1));
    Clef* c = Factory::createClef(s);
    c->setTrack(0);
    c->setClefType(ClefType::F);
    s->add(c);
    Clef* same = Factory::createClef(score->rootItem()->dummy()->segment());
    same->setClefType(ClefType::F);
    EditData ed;
    ed.dropElement = same;
    // Dropping an F clef on an F clef is accepted, but it answers nullptr and leaves the type
    // alone.
    EXPECT_TRUE(c->acceptDrop(ed));
    EXPECT_EQ(c->drop(ed), nullptr);
    EXPECT_EQ(c->clefType(), ClefType::F);
}

// Keyboard steps from a clef, bar line, key or time signature go on to the neighbouring
// segments of the staff, never back to the item itself.
class StaffFurnitureNavigationTests : public scoreopstest::ScoreOpsFixture
{
};

TEST_F(StaffFurnitureNavigationTests, signatures_clefs_and_bar_lines_step_to_the_neighbouring_segments)
{
    // The end clef and end bar line of measure 0 and the key and time signatures opening measure 1
    // make a chain: last note, clef, bar line, key, time signature, first note. Each item's prev
    // undoes its next.
    build({ 1 }, 2);
    Measure* m0 = measure(0);
    Measure* m1 = measure(1);
    Segment* clefSeg = m0->getSegmentR(SegmentType::Clef, Fraction(4, 4));
    Clef* clef = Factory::createClef(clefSeg);
    clef->setTrack(0);
    clef->setClefType(ClefType::F);
    clefSeg->add(clef);
    Segment* barSeg = m0->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    BarLine* bar = Factory::createBarLine(barSeg);
    bar->setTrack(0);
    barSeg->add(bar);
    Segment* keySeg = m1->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    KeySig* key = Factory::createKeySig(keySeg);
    key->setTrack(0);
    keySeg->add(key);
    Segment* sigSeg = m1->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* sig = Factory::createTimeSig(sigSeg);
    sig->setTrack(0);
    sig->setSig(Fraction(4, 4));
    sigSeg->add(sig);

    EngravingItem* lastNote = note(0, 3, 0);
    EngravingItem* firstNote = note(1, 0, 0);
    struct Step {
        EngravingItem* from;
        EngravingItem* next;
        EngravingItem* prev;
    };
    const Step steps[] = {
        { clef, bar, lastNote },
        { bar, key, clef },
        { key, sig, bar },
        { sig, firstNote, key },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.from->typeName());
        EXPECT_EQ(s.from->nextSegmentElement(), s.next);
        EXPECT_EQ(s.from->prevSegmentElement(), s.prev);
    }
}
