// The compatibility MIDI rendering over small scores built in code: pauses, pedals, vibratos,
// slides and a whole rendering.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/compat/midi/compatmidirender.h"
#include "engraving/compat/midi/compatmidirenderinternal.h"
#include "engraving/compat/midi/pausemap.h"
#include "engraving/compat/midi/pitchwheelrenderer.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/mcursor.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/vibrato.h"
#include "engraving/rw/compat/dummyelement.h"

#include "engraving/dom/tests/item_testscore.h"

using namespace tes::engraving;

namespace {
//! One staff of quarter notes over the measures, in the time signature.
std::unique_ptr<MasterScore> quarterNoteScore(const Fraction& sig, int measures)
{
    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    MCursor c(score.get());
    c.setTimeSignature(sig);
    c.addTimeSig(sig);
    const int quarters = measures * sig.numerator() * 4 / sig.denominator();
    for (int i = 0; i < quarters; ++i) {
        c.addChord(60 + i % 12, TDuration(DurationType::V_QUARTER));
    }
    score->setPlaylistDirty();
    return score;
}

Note* firstNote(MasterScore* score)
{
    Chord* chord = CompatMidiRender::getChordFromSegment(score->firstMeasure()->first(SegmentType::ChordRest), 0);
    return chord ? chord->notes().front() : nullptr;
}

struct Played {
    int pitch;
    int ontime;
    int len;
};

std::vector<Played> played(const NoteEventList& events)
{
    std::vector<Played> result;
    for (const NoteEvent& e : events) {
        result.push_back({ e.pitch, e.ontime, e.len });
    }
    return result;
}

bool operator==(const Played& a, const Played& b)
{
    return a.pitch == b.pitch && a.ontime == b.ontime && a.len == b.len;
}
}

TEST(PauseMapTests, a_pause_stretches_the_time_line_by_a_measure)
{
    struct Case {
        Fraction sig;
        int pauseTick;
        int inserted;
    };
    const Case cases[] = {
        { Fraction(4, 4), 1920, 1920 },
        { Fraction(3, 8), 720, 720 },
        { Fraction(6, 8), 1440, 1440 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig.toString().toStdString());
        std::unique_ptr<MasterScore> score = quarterNoteScore(c.sig, 4);
        score->setTempo(Fraction(0, 1), 2.0);
        score->setPause(Fraction::fromTicks(c.pauseTick), 2.0);

        PauseMap map;
        map.offsets.emplace(99, 99);  // left from an earlier calculation
        map.calculate(score.get());
        EXPECT_EQ(map.offsets, (std::map<int, int> { { 0, 0 }, { c.pauseTick, c.inserted } }));
        EXPECT_EQ(map.offsetAtUTick(c.pauseTick + 480), c.inserted);
        EXPECT_EQ(map.offsetAtUTick(c.pauseTick - 1), 0);
        // The inserted ticks last the pause, then the tempo returns.
        ASSERT_TRUE(map.tempomap);
        EXPECT_DOUBLE_EQ(map.tempomap->tempo(c.pauseTick + c.inserted + 1).val(), 2.0);
    }
}

TEST(CompatMidiSpannersTests, pedals_press_and_lift_and_vibratos_make_whole_periods)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 2);
    CompatMidiRendererInternal render(score.get());
    PitchWheelRenderer wheel({ 12, 8192, 10 });
    EventsHolder events;

    Pedal* pedal = Factory::createPedal(score->rootItem()->dummy());
    pedal->setTrack(0);
    pedal->setTick(Fraction(0, 1));
    pedal->setTick2(Fraction::fromTicks(1920));
    render.doRenderSpanners(events, pedal, 0, wheel, MidiInstrumentEffect::None);
    ASSERT_EQ(events[0].size(), 2u);
    auto press = events[0].begin();
    EXPECT_EQ(press->first, 2);
    EXPECT_EQ(press->second.type, ME_CONTROLLER);
    EXPECT_EQ(press->second.pitch, CTRL_SUSTAIN);
    EXPECT_EQ(press->second.velocity, 127);
    auto lift = std::next(press);
    EXPECT_EQ(lift->first, 1921);
    EXPECT_EQ(lift->second.velocity, 0);
    delete pedal;

    struct Case {
        int end;
        size_t functions;
        int functionEnd;
    };
    for (const Case& c : { Case { 1000, 1, 960 }, Case { 150, 0, 0 } }) {
        PitchWheelRenderer vibratoWheel({ 12, 8192, 10 });
        Vibrato* vibrato = Factory::createVibrato(score->rootItem()->dummy());
        vibrato->setVibratoType(VibratoType::GUITAR_VIBRATO);
        vibrato->setTrack(0);
        vibrato->setTick(Fraction(0, 1));
        vibrato->setTick2(Fraction::fromTicks(c.end));
        render.doRenderSpanners(events, vibrato, 0, vibratoWheel, MidiInstrumentEffect::None);
        const auto& byChannel = vibratoWheel.functionsByChannel();
        const size_t count = byChannel.count(0) ? byChannel.at(0).functions.size() : 0;
        EXPECT_EQ(count, c.functions) << c.end;
        if (count == 1) {
            EXPECT_EQ(byChannel.at(0).functions[0].startTick, 0);
            EXPECT_EQ(byChannel.at(0).functions[0].endTick, c.functionEnd);
        }
        delete vibrato;
    }
}

TEST(CompatMidiSlidesTests, slides_step_by_semitones_at_the_chord_end_or_before_the_note)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 1);
    Note* note = firstNote(score.get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(CompatMidiRender::slideLengthChordDependent(note->chord()), 125);

    note->attachSlide(4);
    NoteEventList out;
    int ontime = 0;
    CompatMidiRender::createSlideOutNotePlayEvents(note, out, ontime, false);
    const std::vector<Played> expected { { 0, 0, 875 }, { -1, 875, 41 }, { -2, 916, 41 }, { -3, 957, 41 } };
    EXPECT_EQ(played(out), expected);
    EXPECT_TRUE(out[1].slide);
    EXPECT_FALSE(out[0].slide);

    // Sliding in from below takes the frets there are below the note, at most three.
    struct Case {
        int fret;
        size_t events;
    };
    for (const Case& c : { Case { 1, 0 }, Case { 2, 1 }, Case { 3, 2 }, Case { 4, 3 }, Case { 9, 3 } }) {
        std::unique_ptr<MasterScore> s = quarterNoteScore(Fraction(4, 4), 1);
        Note* n = firstNote(s.get());
        n->attachSlide(1);
        n->setFret(c.fret);
        NoteEventList in;
        CompatMidiRender::createSlideInNotePlayEvents(n, nullptr, in);
        ASSERT_EQ(in.size(), c.events) << c.fret;
        for (size_t k = 0; k < in.size(); ++k) {
            EXPECT_EQ(in[k].pitch, -int(in.size() - k)) << c.fret;
            EXPECT_GT(in[k].onsetShift, 0);
            EXPECT_TRUE(in[k].slide);
        }
    }
}

TEST(CompatMidiRenderTests, a_score_renders_balanced_notes_on_its_channel)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 3);
    CompatMidiRender::createPlayEvents(score.get());
    EventsHolder events;
    CompatMidiRendererInternal::Context context;
    CompatMidiRender::renderScore(score.get(), events, context, true);
    events.fixupMIDI();

    ASSERT_GE(events.size(), 1u);
    int ons = 0;
    int offs = 0;
    int lastOn = -1;
    for (const auto& [tick, e] : events[0]) {
        if (e.type != ME_NOTEON) {
            continue;
        }
        EXPECT_EQ(e.discard, 0);
        if (e.velocity > 0) {
            ++ons;
            EXPECT_EQ(tick % 480, 0);
            EXPECT_GT(tick, lastOn);
            lastOn = tick;
        } else {
            ++offs;
        }
    }
    EXPECT_EQ(ons, 12);
    EXPECT_EQ(offs, 12);
}
