// Where dynamics and hairpins go when they belong to one voice of a staff that carries two:
// the first voice takes the space above the staff only where a second voice sounds.

#include <gtest/gtest.h>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/hairpin.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

namespace {
// Places each hairpin and dynamic of a case table by its voice assignment and track on a score
// that has a second voice only on beat 3 of the first measure. Before
// setPlacementBasedOnVoiceAssignment runs, each item's above flag is set to the opposite of the
// expected result. So every passing case shows a placement that the call itself decided.
class VoicePlacementTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 2);
        // A second voice on beat 3 of the first measure only.
        addChord(crSegment(0, 2), 1, Fraction(1, 4));
        // Every chord-rest segment of both measures lasts a quarter, the unit in which the cases
        // count beats.
        for (int m = 0; m < 2; ++m) {
            for (int beat = 0; beat < 4; ++beat) {
                crSegment(m, beat)->setTicks(Fraction(1, 4));
            }
        }
    }
};

struct PlacementCase {
    bool hairpin;
    int measure;
    int beat;
    int beats;      // a hairpin's length
    track_idx_t track;
    VoiceAssignment assignment;
    PlacementV expected;
    const char* label;
};

// Tracks 0, 1 and 2 are the first, second and third voice. The first case spans beats 1 to 4 and
// so meets the second voice on beat 3; the second spans beats 1 and 2 and ends before it.
const PlacementCase kPlacementCases[] = {
    { true, 0, 0, 4, 0, VoiceAssignment::CURRENT_VOICE_ONLY, PlacementV::ABOVE,
      "a first-voice hairpin over the second voice's beat goes above like its dynamics" },
    { true, 0, 0, 2, 0, VoiceAssignment::CURRENT_VOICE_ONLY, PlacementV::BELOW,
      "a first-voice hairpin that ends before the second voice enters stays below" },
    { true, 1, 0, 4, 0, VoiceAssignment::CURRENT_VOICE_ONLY, PlacementV::BELOW,
      "a first-voice hairpin in a measure of one voice stays below" },
    { true, 0, 0, 4, 1, VoiceAssignment::CURRENT_VOICE_ONLY, PlacementV::BELOW, "a second-voice hairpin goes below" },
    { true, 0, 0, 4, 2, VoiceAssignment::CURRENT_VOICE_ONLY, PlacementV::ABOVE, "a third-voice hairpin goes above" },
    { true, 0, 0, 4, 0, VoiceAssignment::ALL_VOICE_IN_INSTRUMENT, PlacementV::BELOW,
      "a hairpin for all voices goes below" },
    { false, 0, 2, 0, 0, VoiceAssignment::CURRENT_VOICE_ONLY, PlacementV::ABOVE,
      "a first-voice dynamic where the second voice sounds goes above" },
    { false, 0, 0, 0, 0, VoiceAssignment::CURRENT_VOICE_ONLY, PlacementV::BELOW,
      "a first-voice dynamic before the second voice enters stays below" },
    { false, 0, 2, 0, 0, VoiceAssignment::ALL_VOICE_IN_STAFF, PlacementV::BELOW, "a dynamic for the whole staff goes below" },
};
}

TEST_F(VoicePlacementTests, voice_assignment_places_dynamics_and_hairpins_by_the_voices_they_meet)
{
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.label);
        Segment* s = crSegment(c.measure, c.beat);
        EngravingItem* item = nullptr;
        if (c.hairpin) {
            // A hairpin is parented to the root item's dummy segment and placed only by its tick
            // and length; a dynamic is parented to its own segment.
            Hairpin* h = Factory::createHairpin(score->rootItem()->dummy()->segment());
            h->setTick(s->tick());
            h->setTicks(Fraction(c.beats, 4));
            item = h;
        } else {
            Dynamic* d = Factory::createDynamic(s);
            d->setParent(s);
            item = d;
        }
        item->setTrack(c.track);
        item->setProperty(Pid::VOICE_ASSIGNMENT, c.assignment);
        // Start from the other side, so that the result cannot be a leftover.
        item->setFlag(ElementFlag::PLACE_ABOVE, c.expected == PlacementV::BELOW);
        item->setPlacementBasedOnVoiceAssignment(DirectionV::AUTO);
        EXPECT_EQ(item->placement(), c.expected);
        // No item is added to the score, so each case deletes its own.
        delete item;
    }
}
