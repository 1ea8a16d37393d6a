// Which staff a system object is drawn on when staves are hidden, and the track and voice
// assignment an added dynamic starts with.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"

#include "engravingconfiguration_testsupport.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;

namespace {
class SystemObjectsTests : public LayoutTestScore
{
};
}

// A rehearsal mark on the top staff with its copy on a lower system-object staff (the third
// staff): the top one goes down to the first shown staff when its staff is hidden, and the copy
// gives way when the top one has come down to its staff; a copy on a hidden staff has nowhere
// to go below the last staff.
TEST_F(SystemObjectsTests, a_system_object_is_drawn_on_the_first_shown_staff_and_its_copy_gives_way)
{
    struct Case {
        const char* name;
        std::vector<bool> shown;
        staff_idx_t top;
        staff_idx_t copy;
    };
    const Case cases[] = {
        { "every staff shown", { true, true, true }, 0, 2 },
        { "the top staff hidden", { false, true, true }, 1, 2 },
        { "both piano staves hidden", { false, false, true }, 2, orva::nidx },
        { "the copy's staff hidden", { true, true, false }, 0, orva::nidx },
    };
    std::unique_ptr<MasterScore> score = makeScore({ .measures = 2, .extraStaves = 1, .titleFrame = false });
    score->addSystemObjectStaff(score->staff(2));
    layoutScore(score.get());
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    System* system = score->firstMeasure()->system();
    ASSERT_NE(system, nullptr);

    std::unique_ptr<RehearsalMark> top(Factory::createRehearsalMark(seg));
    std::unique_ptr<RehearsalMark> copy(Factory::createRehearsalMark(seg));
    for (RehearsalMark* m : { top.get(), copy.get() }) {
        m->setParent(seg);
        m->setSystemFlag(true);
    }
    top->setTrack(0);
    copy->setTrack(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (staff_idx_t i = 0; i < 3; ++i) {
            system->staff(i)->setShow(c.shown[i]);
        }
        EXPECT_EQ(top->effectiveStaffIdx(), c.top);
        EXPECT_EQ(copy->effectiveStaffIdx(), c.copy);
    }
}

// A dynamic added to a note of the second voice of the second staff applies, when the
// preference says so, to all voices of the instrument from the staff's first voice; asked for
// the one voice, or without that preference, it stays on its own track for that voice alone.
TEST_F(SystemObjectsTests, an_added_dynamic_applies_to_the_instrument_or_to_its_voice)
{
    struct Case {
        bool allVoicesPreferred;
        bool currentVoiceOnly;
        track_idx_t track;
        VoiceAssignment assignment;
    };
    const Case cases[] = {
        { true, false, 4, VoiceAssignment::ALL_VOICE_IN_INSTRUMENT },
        { true, true, 6, VoiceAssignment::CURRENT_VOICE_ONLY },
        { false, false, 6, VoiceAssignment::CURRENT_VOICE_ONLY },
    };
    std::unique_ptr<MasterScore> score = makeScore({ .measures = 1, .titleFrame = false });
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    const IEngravingConfiguration* before = score->configuration();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allVoicesPreferred) + " " + std::to_string(c.currentVoiceOnly));
        TestEngravingConfiguration config;
        config.applyToAllVoices = c.allVoicesPreferred;
        score->setConfiguration(&config);
        std::unique_ptr<Dynamic> dynamic(Factory::createDynamic(seg));
        dynamic->setInitialTrackAndVoiceAssignment(6, c.currentVoiceOnly);
        EXPECT_EQ(dynamic->track(), c.track);
        EXPECT_EQ(dynamic->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>(), c.assignment);
        score->setConfiguration(before);
    }
}
