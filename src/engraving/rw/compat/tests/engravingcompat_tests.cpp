/*
 * Tests the pre-layout and post-layout compatibility passes of EngravingCompat, which adjust
 * scores read from older file versions. A shared fixture builds a two-measure piano score with the
 * elements several steps act on, sets the file version, and leaves raw pointers to those elements
 * for the checks. Each test picks a version, or a saving program version, runs one or both passes,
 * and inspects the touched elements and style values. Two helpers reach the first chord of a
 * measure and give a note parentheses of its own. Tests that create spanners outside the fixture
 * remove and delete them after their checks.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/box.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/vbox.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rw/compat/engravingcompat.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::compat;
using tes::engraving::layouttests::PianoScoreBuilder;
using tes::engraving::layouttests::PianoScoreSpec;

namespace {
//! A piano score with what the passes before layout act on: two frames in a row
//! (bottom gap 2, top gap 3) before the music, a rest with an offset in a measure
//! whose lower staff has voices, and an excluded staff text.
struct EngCompatFixture {
    // Owns the whole score; the raw pointers below point into it and are valid only while it
    // lives.
    std::unique_ptr<MasterScore> score;
    VBox* first = nullptr;
    VBox* second = nullptr;
    Rest* rest = nullptr;
    StaffText* text = nullptr;

    // The version is set before any pass runs, because the passes choose their steps by it.
    explicit EngCompatFixture(int version)
    {
        PianoScoreSpec spec;
        spec.measures = 2;
        spec.titleFrame = false;
        score = PianoScoreBuilder::build(spec);
        score->setMscVersion(version);
        // Both frames take the dummy system as parent because they are linked into the measure
        // list by hand, not through layout.
        System* dummySystem = score->rootItem()->dummy()->system();
        first = Factory::createVBox(dummySystem);
        second = Factory::createVBox(dummySystem);
        first->setBottomGap(Spatium(2.0));
        second->setTopGap(Spatium(3.0));
        Measure* m1 = score->firstMeasure();
        // Each frame is given the first measure as its next element before it is added, so the
        // list becomes first frame, second frame, first measure: only the second frame is followed
        // by music.
        first->setNext(m1);
        score->measures()->add(first);
        second->setNext(m1);
        score->measures()->add(second);

        // Marks staff 1 of the first measure as having voices, which the rest step checks.
        m1->setHasVoices(1, true);
        // The cast relies on the builder putting a rest at track 4 of the first chord-rest
        // segment.
        rest = static_cast<Rest*>(m1->first(SegmentType::ChordRest)->element(4));
        rest->setOffset(PointF(1.0, -2.0));

        Segment* s = m1->first(SegmentType::ChordRest);
        text = Factory::createStaffText(s);
        text->setTrack(0);
        text->setXmlText(u"excluded");
        text->setProperty(Pid::EXCLUDE_FROM_PARTS, true);
        s->add(text);
    }

    // Pre-layout runs before post-layout, in the order a real load uses.
    void runBoth()
    {
        EngravingCompat::doPreLayoutCompatIfNeeded(score.get());
        EngravingCompat::doPostLayoutCompatIfNeeded(score.get());
    }
};

// Has no bounds check: measureIdx must be below the measure count, and element 0 of the first
// chord-rest segment must be a chord.
Chord* engCompatChordAt(Score* score, int measureIdx)
{
    Measure* m = score->firstMeasure();
    for (int i = 0; i < measureIdx; ++i) {
        m = m->nextMeasure();
    }
    return static_cast<Chord*>(m->first(SegmentType::ChordRest)->element(0));
}

void engCompatAddOwnParens(Note* note, bool left, bool right)
{
    // Iterates over both sides; a parenthesis is created and added only for a side whose flag is
    // set.
    for (auto [want, dir] : { std::pair { left, DirectionH::LEFT }, std::pair { right, DirectionH::RIGHT } }) {
        if (!want) {
            continue;
        }
        Parenthesis* p = Factory::createParenthesis(note);
        p->setDirection(dir);
        note->add(p);
    }
}

// Counts the parentheses the note holds itself, from 0 to 2.
size_t engCompatOwnParens(const Note* note)
{
    return (note->leftParen() ? 1 : 0) + (note->rightParen() ? 1 : 0);
}
}

// The table pins the version edges: frame and rest steps run below 460 (459 yes, 460 no), and the
// staff-text step runs only from 420 to 439 (419 and 440 no).
TEST(EngravingCompatTests, steps_run_only_for_the_versions_they_belong_to)
{
    const struct {
        int version;
        bool framesAdjusted;
        bool restReset;
        bool staffTextIncluded;
    } cases[] = {
        { 471, false, false, false },
        { 470, false, false, false },
        { 460, false, false, false },
        { 459, true, true, false },
        { 440, true, true, false },
        { 439, true, true, true },
        { 420, true, true, true },
        { 419, true, true, false },
        { 302, true, true, false },
    };
    for (const auto& c : cases) {
        EngCompatFixture f(c.version);
        f.runBoth();
        // 5.0 is the first frame's bottom gap 2 plus the second frame's top gap 3.
        EXPECT_EQ(f.first->bottomGap().val() == 5.0, c.framesAdjusted) << c.version;
        EXPECT_EQ(f.rest->offset() == PointF(), c.restReset) << c.version;
        EXPECT_EQ(!f.text->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>(), c.staffTextIncluded) << c.version;
    }
}

// A null score must be accepted without any log message.
TEST(EngravingCompatTests, passes_accept_a_null_score)
{
    ivra::logger::testing::LoggerSandbox log;
    EngravingCompat::doPreLayoutCompatIfNeeded(nullptr);
    EngravingCompat::doPostLayoutCompatIfNeeded(nullptr);
    EXPECT_TRUE(log.recorder.msgs.empty());
}

// Version 440 lies inside the frame step's range.
TEST(EngravingCompatTests, successive_frames_join_their_gaps_and_lose_their_paddings)
{
    EngCompatFixture f(440);
    // A nonzero padding is set so its reset to 0 is visible.
    f.first->setProperty(Pid::PADDING_TO_NOTATION_BELOW, Spatium(1.5));
    // Recorded before the pass so the unchanged value can be compared after it.
    const double secondBottom = f.second->bottomGap().val();
    EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());

    // The joined gap lands on the first frame and is marked unstyled, while the second keeps its
    // top gap of 3.
    EXPECT_DOUBLE_EQ(f.first->bottomGap().val(), 5.0);
    EXPECT_EQ(f.first->propertyFlags(Pid::BOTTOM_GAP), PropertyFlags::UNSTYLED);
    EXPECT_DOUBLE_EQ(f.second->topGap().val(), 3.0);
    EXPECT_DOUBLE_EQ(f.first->getProperty(Pid::PADDING_TO_NOTATION_BELOW).value<Spatium>().val(), 0.0);
    EXPECT_EQ(f.first->propertyFlags(Pid::PADDING_TO_NOTATION_ABOVE), PropertyFlags::UNSTYLED);
    // The second frame is followed by a measure: its bottom gap stays.
    EXPECT_DOUBLE_EQ(f.second->bottomGap().val(), secondBottom);
}

// Only the first measure has voices set, so the second measure's rest keeps its offset of (0, 3).
TEST(EngravingCompatTests, rests_lose_offsets_only_in_staves_with_voices)
{
    EngCompatFixture f(450);
    Measure* m1 = f.score->firstMeasure();
    Measure* m2 = m1->nextMeasure();
    Rest* otherMeasureRest = static_cast<Rest*>(m2->first(SegmentType::ChordRest)->element(4));
    otherMeasureRest->setOffset(PointF(0.0, 3.0));
    EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());
    EXPECT_EQ(f.rest->offset(), PointF());
    EXPECT_EQ(otherMeasureRest->offset(), PointF(0.0, 3.0));
}

// Only the case saved by 4.4.1 with a style size of 11 is changed: the style becomes 18 and a
// marker of size 11 grows to 18; a later program, an older one, or another style size leave both
// alone.
TEST(EngravingCompatTests, left_repeat_marker_size_follows_the_saving_program)
{
    const struct {
        const char16_t* program;
        double styleSize;
        double expectedStyle;
        bool markerResized;
    } cases[] = {
        { u"4.4.1", 11.0, 18.0, true },
        { u"4.4.3", 11.0, 11.0, false },
        { u"4.4.1", 12.0, 12.0, false },
        { u"4.3.0", 11.0, 11.0, false },
    };
    for (const auto& c : cases) {
        EngCompatFixture f(440);
        f.score->setQuenorVersion(String(c.program));
        f.score->style().set(Sid::repeatLeftFontSize, c.styleSize);
        Measure* m1 = f.score->firstMeasure();
        Marker* marker = Factory::createMarker(m1, TextStyleType::REPEAT_LEFT);
        marker->setTrack(0);
        m1->add(marker);
        // The size is set after the marker is added so it starts at 11 whatever adding does.
        marker->setSize(11.0);
        const double before = marker->size();
        EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());
        EXPECT_DOUBLE_EQ(f.score->style().value(Sid::repeatLeftFontSize).toReal(), c.expectedStyle)
            << String(c.program).toStdString();
        EXPECT_DOUBLE_EQ(marker->size(), c.markerResized ? 18.0 : before) << String(c.program).toStdString();
    }
}

// With spatium 2 the expected x is the spatium-1 value halved; spatium 0 and -3 both expect the
// spatium-1 value, and the finiteness check catches a division by zero.
TEST(EngravingCompatTests, millimetre_text_offsets_are_converted_with_a_nonpositive_spatium_read_as_one)
{
    const struct {
        double spatium;
        double expectedX;
    } cases[] = {
        { 2.0, 47.24409448818898 / 2.0 },
        { 0.0, 47.24409448818898 },
        { -3.0, 47.24409448818898 },
    };
    for (const auto& c : cases) {
        EngCompatFixture f(460);
        f.score->style().set(Sid::spatium, c.spatium);
        Note* note = engCompatChordAt(f.score.get(), 0)->notes().front();
        Fingering* fingering = Factory::createFingering(note);
        // The flag marks the offset as not spatium-dependent, which is what makes the pass convert
        // it.
        fingering->setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, true);
        fingering->setOffset(PointF(1.0, 0.0));
        note->add(fingering);
        EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());
        EXPECT_TRUE(std::isfinite(fingering->offset().x())) << c.spatium;
        EXPECT_NEAR(fingering->offset().x(), c.expectedX, 1e-9) << c.spatium;
    }
}

// The first chord must hold more than one note, or plain would be the same note as a and already
// carry a group.
TEST(EngravingCompatTests, note_parentheses_become_one_group_per_chord_of_a_link_group)
{
    EngCompatFixture f(460);
    Note* a = engCompatChordAt(f.score.get(), 0)->notes().front();
    Note* b = engCompatChordAt(f.score.get(), 1)->notes().front();
    // Linking a and b makes the pass merge their parentheses: a has only a right one yet ends with
    // both.
    b->linkTo(a);
    // The first note carries a right parenthesis only, its linked copy both.
    engCompatAddOwnParens(a, false, true);
    engCompatAddOwnParens(b, true, true);
    Note* plain = engCompatChordAt(f.score.get(), 0)->notes().back();

    EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());

    for (Note* n : { a, b }) {
        EXPECT_EQ(engCompatOwnParens(n), 0u);
        ASSERT_EQ(n->chord()->noteParenthesisInfos().size(), 1u);
        const NoteParenthesisInfo* info = n->chord()->noteParenthesisInfos().front();
        // Each chord gets a single group with both sides, holding only its own note.
        EXPECT_TRUE(info->leftParen && info->rightParen);
        ASSERT_EQ(info->notes.size(), 1u);
        EXPECT_EQ(info->notes.front(), n);
    }
    EXPECT_FALSE(plain->chord()->findNoteParenthesisInfo(plain));

    // Running again changes nothing: no parentheses of their own are left.
    EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());
    EXPECT_EQ(a->chord()->noteParenthesisInfos().size(), 1u);
    EXPECT_EQ(b->chord()->noteParenthesisInfos().size(), 1u);
}

TEST(EngravingCompatTests, staff_text_excluded_from_parts_is_included_again)
{
    // Version 430 falls in the 420 to 439 range of the staff-text step.
    EngCompatFixture f(430);
    EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());
    EXPECT_FALSE(f.text->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>());
    // In the master score the text keeps its appearance link.
    EXPECT_TRUE(f.text->getProperty(Pid::APPEARANCE_LINKED_TO_MASTER).value<bool>());
}

// The pedal spans 0 to 7/8 of a one-measure score; with a 45-degree end hook it is cut back to
// 1/2, while a 90-degree hook keeps 7/8.
TEST(EngravingCompatTests, pedals_with_a_slanted_end_hook_end_where_the_last_finished_chord_starts)
{
    const struct {
        HookType hook;
        Fraction expectedEnd;
    } cases[] = {
        { HookType::HOOK_45, Fraction(1, 2) },
        { HookType::HOOK_90, Fraction(7, 8) },
    };
    for (const auto& c : cases) {
        PianoScoreSpec spec;
        spec.measures = 1;
        // Turns eighths off, which sets the rhythm that decides where the last finished chord
        // starts.
        spec.eighths = false;
        auto score = PianoScoreBuilder::build(spec);
        score->setMscVersion(430);
        Pedal* pedal = Factory::createPedal(score->rootItem()->dummy());
        pedal->setTrack(0);
        pedal->setTick(Fraction(0, 1));
        pedal->setTicks(Fraction(7, 8));
        pedal->setEndHookType(c.hook);
        score->addSpanner(pedal, false);
        EngravingCompat::doPreLayoutCompatIfNeeded(score.get());
        EXPECT_EQ(pedal->tick2(), c.expectedEnd) << int(c.hook);
        // The spanner is removed before it is deleted so the score keeps no pointer to freed
        // memory.
        score->removeSpanner(pedal);
        delete pedal;
    }
}

TEST(EngravingCompatTests, dynamics_outside_the_first_voice_apply_to_their_voice_only)
{
    EngCompatFixture f(430);
    Segment* s = f.score->firstMeasure()->first(SegmentType::ChordRest);
    Dynamic* voice1 = Factory::createDynamic(s);
    voice1->setTrack(0);
    s->add(voice1);
    Dynamic* voice2 = Factory::createDynamic(s);
    // Track 1 is a voice other than the first on the top staff, so only this dynamic is expected
    // to become current-voice-only.
    voice2->setTrack(1);
    s->add(voice2);
    // Captured before the pass to show the pass leaves it unchanged.
    const PropertyValue direction = voice2->getProperty(Pid::DIRECTION);
    EngravingCompat::doPreLayoutCompatIfNeeded(f.score.get());
    EXPECT_EQ(voice2->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>(), VoiceAssignment::CURRENT_VOICE_ONLY);
    EXPECT_NE(voice1->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>(), VoiceAssignment::CURRENT_VOICE_ONLY);
    // A piano staff is no vocal staff: the direction stays.
    EXPECT_EQ(voice2->getProperty(Pid::DIRECTION), direction);
}

// Only the post-layout pass runs here; version 460 shows the hidden line, 470 leaves it hidden.
TEST(EngravingCompatTests, hidden_lyrics_lines_of_visible_lyrics_are_shown_after_layout)
{
    const struct {
        int version;
        bool shown;
    } cases[] = {
        { 460, true },
        { 470, false },
    };
    for (const auto& c : cases) {
        EngCompatFixture f(c.version);
        Chord* chord = engCompatChordAt(f.score.get(), 0);
        Lyrics* lyrics = Factory::createLyrics(chord);
        lyrics->setTrack(0);
        chord->add(lyrics);
        LyricsLine* line = Factory::createLyricsLine(lyrics);
        line->setParent(lyrics);
        line->setVisible(false);
        // Registered as an unmanaged spanner so the pass can find it, then removed and deleted
        // after the check.
        f.score->addUnmanagedSpanner(line);
        EngravingCompat::doPostLayoutCompatIfNeeded(f.score.get());
        EXPECT_EQ(line->visible(), c.shown) << c.version;
        f.score->removeUnmanagedSpanner(line);
        delete line;
    }
}
