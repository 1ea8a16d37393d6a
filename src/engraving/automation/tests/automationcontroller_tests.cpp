// The automation controller: dynamics and hairpins of a piano score become points of the
// dynamics curves of the staves they apply to.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/automation/internal/automationcontroller.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/hairpin.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

using namespace tes::engraving;

namespace {
// Two 4/4 piano measures; dynamics and hairpins go on the upper staff.
struct ControllerFixture {
    // Two measures of a piano score without a title frame; segmentAt finds chord-rest segments in
    // these measures by tick.
    std::unique_ptr<MasterScore> score = layouttests::PianoScoreBuilder::build({ .measures = 2, .titleFrame = false });
    AutomationController controller;

    ControllerFixture()
    {
        // Fixed staff IDs make the expected curve keys known in advance and tell the two staves
        // apart.
        score->staff(0)->setId(orva::ID(101));
        score->staff(1)->setId(orva::ID(102));
    }

    // Walks the chord-rest segments of all measures from the first one. It returns null when no
    // segment starts at the tick, and dynamic() does not check for that, so tests must use segment
    // ticks.
    Segment* segmentAt(int tick) const
    {
        for (Segment* s = score->firstMeasure()->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
            if (s->tick().ticks() == tick) {
                return s;
            }
        }
        return nullptr;
    }

    // Puts a dynamic on track 0, the upper staff, and attaches it to the segment at the tick. The
    // voice assignment decides which curves init fills.
    Dynamic* dynamic(int tick, DynamicType type, VoiceAssignment assignment = VoiceAssignment::ALL_VOICE_IN_STAFF)
    {
        Segment* s = segmentAt(tick);
        Dynamic* d = Factory::createDynamic(s, false);
        d->setTrack(0);
        d->setDynamicType(type);
        d->setProperty(Pid::VOICE_ASSIGNMENT, assignment);
        s->add(d);
        return d;
    }

    // The hairpin is created with the dummy's segment as parent, then placed in the score by tick
    // and length, from track 0 to track 0.
    Hairpin* hairpin(int tick, int ticks, HairpinType type)
    {
        Hairpin* h = Factory::createHairpin(score->rootItem()->dummy()->segment(), false);
        h->setHairpinType(type);
        h->setTrack(0);
        h->setTrack2(0);
        h->setTick(Fraction::fromTicks(tick));
        h->setTicks(Fraction::fromTicks(ticks));
        h->setProperty(Pid::VOICE_ASSIGNMENT, VoiceAssignment::ALL_VOICE_IN_STAFF);
        score->addElement(h);
        return h;
    }

    AutomationCurveKey upperKey() const
    {
        return AutomationCurveKey { AutomationType::Dynamics, score->staff(0)->id(), std::nullopt };
    }

    const AutomationCurve& curve() const { return controller.automation()->curve(upperKey()); }
};

void expectPoint(const AutomationCurve& c, int tick, double in, double out)
{
    ASSERT_TRUE(c.count(tick)) << tick;
    EXPECT_NEAR(c.at(tick).inValue, in, 1e-9) << tick;
    EXPECT_NEAR(c.at(tick).outValue, out, 1e-9) << tick;
}
}

TEST(AutomationControllerTests, dynamics_set_levels_from_the_level_before_them_and_a_second_init_adds_nothing)
{
    ControllerFixture f;
    Dynamic* p = f.dynamic(0, DynamicType::P);
    f.dynamic(1920, DynamicType::F);
    f.controller.init(f.score.get());
    // The p at 0 has no level before it, so its in value is the 0.5 midpoint and its out value p's
    // 0.429. The f then starts from that 0.429.
    expectPoint(f.curve(), 0, 0.5, 0.429);
    expectPoint(f.curve(), 1920, 0.429, 0.643);
    EXPECT_EQ(f.curve().size(), 2u);
    // Each point keeps the eid of the dynamic it came from.
    EXPECT_TRUE(f.curve().at(0).itemEid.has_value());
    EXPECT_EQ(*f.curve().at(0).itemEid, p->eid());

    // The second init finds both ticks taken and adds nothing, so the curve still has two points.
    f.controller.init(f.score.get());
    EXPECT_EQ(f.curve().size(), 2u);
}

TEST(AutomationControllerTests, an_accent_returns_to_the_level_before_it_at_the_next_segment)
{
    ControllerFixture f;
    f.dynamic(0, DynamicType::P);
    f.dynamic(480, DynamicType::SF);
    f.controller.init(f.score.get());
    expectPoint(f.curve(), 480, 0.429, 0.643);
    const int next = f.segmentAt(480)->next(SegmentType::ChordRest)->tick().ticks();
    // The sf lifts 0.429 to 0.643 at 480; at the next chord-rest segment the curve drops back from
    // 0.643 to p's 0.429.
    expectPoint(f.curve(), next, 0.643, 0.429);
}

TEST(AutomationControllerTests, hairpins_rise_to_their_end_dynamic_or_one_step)
{
    {
        // A crescendo ending at an "f": the "f" arrives at its own level, no extra points.
        ControllerFixture f;
        f.dynamic(0, DynamicType::P);
        f.dynamic(1920, DynamicType::F);
        f.hairpin(0, 1920, HairpinType::CRESC_HAIRPIN);
        f.controller.init(f.score.get());
        // The crescendo ends at the f's own tick, so the f's point shows 0.643 on both sides and
        // no separate hairpin point is added.
        expectPoint(f.curve(), 1920, 0.643, 0.643);
        EXPECT_EQ(f.curve().size(), 2u);
    }
    for (const auto& [type, level] : { std::pair(HairpinType::CRESC_HAIRPIN, 0.5), std::pair(HairpinType::DIM_HAIRPIN, 0.358) }) {
        ControllerFixture f;
        f.dynamic(0, DynamicType::P);
        f.hairpin(0, 1440, type);
        f.controller.init(f.score.get());
        // Without an end dynamic, each hairpin moves 0.071 from p's 0.429: up to 0.5 or down to
        // 0.358, reached at tick 1440.
        expectPoint(f.curve(), 1440, level, level);
    }
    {
        // End text forte: the end point takes its level.
        ControllerFixture f;
        f.dynamic(0, DynamicType::P);
        Hairpin* h = f.hairpin(0, 1440, HairpinType::CRESC_HAIRPIN);
        h->setEndText(u"<sym>dynamicForte</sym>"); // the text as the hairpin stores it
        f.controller.init(f.score.get());
        expectPoint(f.curve(), 1440, 0.643, 0.643);
    }
}

TEST(AutomationControllerTests, voice_assignment_chooses_the_curves)
{
    ControllerFixture f;
    f.dynamic(0, DynamicType::MF, VoiceAssignment::ALL_VOICE_IN_INSTRUMENT);
    Dynamic* voiced = f.dynamic(960, DynamicType::PP, VoiceAssignment::CURRENT_VOICE_ONLY);
    voiced->setTrack(2);
    f.controller.init(f.score.get());
    const IAutomation* a = f.controller.automation();
    const AutomationCurveKey lower { AutomationType::Dynamics, f.score->staff(1)->id(), std::nullopt };
    const AutomationCurveKey voice2 { AutomationType::Dynamics, f.score->staff(0)->id(), size_t(2) };
    // An mf assigned to the whole instrument reaches the staff curves of both piano staves.
    expectPoint(a->curve(f.upperKey()), 0, 0.5, 0.571);
    expectPoint(a->curve(lower), 0, 0.5, 0.571);
    // A pp for one voice on track 2 lands on voice 2 of the upper staff. That curve has nothing
    // before it, so its in value is the midpoint and not mf's 0.571.
    expectPoint(a->curve(voice2), 960, 0.5, 0.357);
    EXPECT_FALSE(a->curve(f.upperKey()).count(960));
}
