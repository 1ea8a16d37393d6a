// The compatibility MIDI rendering over small scores built in code: pauses, pedals, vibratos,
// slides and a whole rendering.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engraving/compat/midi/compatmidirender.h"
#include "engraving/compat/midi/compatmidirenderinternal.h"
#include "engraving/compat/midi/pausemap.h"
#include "engraving/compat/midi/pitchwheelrenderer.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/mcursor.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/synthesizerstate.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/trill.h"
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
    // Multiplying before dividing keeps fractions: 3/8 over 4 measures gives 4*3*4/8 = 6 quarters,
    // where truncating 3*4/8 first would give 4.
    const int quarters = measures * sig.numerator() * 4 / sig.denominator();
    for (int i = 0; i < quarters; ++i) {
        // Pitches climb one octave from middle C and wrap, so neighbouring notes differ.
        c.addChord(60 + i % 12, TDuration(DurationType::V_QUARTER));
    }
    score->setPlaylistDirty();
    return score;
}

Note* firstNote(MasterScore* score)
{
    // The track 0 chord of the measure's first chord-rest segment, or null when that segment holds
    // no chord there.
    Chord* chord = CompatMidiRender::getChordFromSegment(score->firstMeasure()->first(SegmentType::ChordRest), 0);
    return chord ? chord->notes().front() : nullptr;
}

struct Played {
    int pitch;
    int ontime;
    int len;
};

// Pitches in the expected lists are relative to the note, as the trill's 0 and 2 and the slides'
// negative steps show.
std::vector<Played> played(const NoteEventList& events)
{
    std::vector<Played> result;
    for (const NoteEvent& e : events) {
        result.push_back({ e.pitch, e.ontime, e.len });
    }
    return result;
}

// Lets EXPECT_EQ compare whole vectors of Played element by element.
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
    // Each pause sits one measure in: 1920 ticks in 4/4, 3 x 240 = 720 in 3/8 and 1440 in 6/8, and
    // the stretch equals that measure's length.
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
        // calculate must clear this entry, since the expected map below has no key 99.
        map.offsets.emplace(99, 99);  // left from an earlier calculation
        map.calculate(score.get());
        EXPECT_EQ(map.offsets, (std::map<int, int> { { 0, 0 }, { c.pauseTick, c.inserted } }));
        EXPECT_EQ(map.offsetAtUTick(c.pauseTick + 480), c.inserted);
        // Just before the pause the greatest key not above pauseTick - 1 is 0, which maps to 0.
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
    // A 12-semitone range, centre 8192 and a 10-tick sampling step.
    PitchWheelRenderer wheel({ 12, 8192, 10 });
    EventsHolder events;

    Pedal* pedal = Factory::createPedal(score->rootItem()->dummy());
    pedal->setTrack(0);
    pedal->setTick(Fraction(0, 1));
    pedal->setTick2(Fraction::fromTicks(1920));
    render.doRenderSpanners(events, pedal, 0, wheel, MidiInstrumentEffect::None);
    ASSERT_EQ(events[0].size(), 2u);
    auto press = events[0].begin();
    // The press lands at tick 2 rather than the pedal's start 0, and the lift at 1921, one tick
    // past tick2 = 1920; both are sustain controller events, 127 down and 0 up.
    EXPECT_EQ(press->first, 2);
    EXPECT_EQ(press->second.type, kMeController);
    EXPECT_EQ(press->second.pitch, kCtrlSustain);
    EXPECT_EQ(press->second.velocity, 127);
    auto lift = std::next(press);
    EXPECT_EQ(lift->first, 1921);
    EXPECT_EQ(lift->second.velocity, 0);
    // The pedal has only a dummy parent and was never added to the score, so the test deletes it.
    delete pedal;

    struct Case {
        int end;
        size_t functions;
        int functionEnd;
    };
    // Only whole vibrato periods are kept: 1000 ticks leave one function ending at 960, and 150
    // ticks are less than a period, so no function is registered.
    for (const Case& c : { Case { 1000, 1, 960 }, Case { 150, 0, 0 } }) {
        // A fresh wheel for each case, so the count is this vibrato's alone.
        PitchWheelRenderer vibratoWheel({ 12, 8192, 10 });
        Vibrato* vibrato = Factory::createVibrato(score->rootItem()->dummy());
        vibrato->setVibratoType(VibratoType::GUITAR_VIBRATO);
        vibrato->setTrack(0);
        vibrato->setTick(Fraction(0, 1));
        vibrato->setTick2(Fraction::fromTicks(c.end));
        render.doRenderSpanners(events, vibrato, 0, vibratoWheel, MidiInstrumentEffect::None);
        const auto& byChannel = vibratoWheel.functionsByChannel();
        // Checking count first keeps at() from throwing when nothing was registered for channel 0.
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
    // 125 is the slide's share, in the 1000-per-chord units of ontime and len below, of a quarter
    // at the score's default tempo.
    EXPECT_EQ(CompatMidiRender::slideLengthChordDependent(note->chord()), 125);

    note->attachSlide(4);
    NoteEventList out;
    int ontime = 0;
    CompatMidiRender::createSlideOutNotePlayEvents(note, out, ontime, false);
    // The note keeps 1000 - 125 = 875; three semitone steps down then share the 125 at 125 / 3 =
    // 41 each, starting at 875, 916 and 957, and the 2 units left over go unused.
    const std::vector<Played> expected { { 0, 0, 875 }, { -1, 875, 41 }, { -2, 916, 41 }, { -3, 957, 41 } };
    EXPECT_EQ(played(out), expected);
    // Only the steps carry the slide flag; the held note does not.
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
        // No previous chord is passed.
        CompatMidiRender::createSlideInNotePlayEvents(n, nullptr, in);
        ASSERT_EQ(in.size(), c.events) << c.fret;
        for (size_t k = 0; k < in.size(); ++k) {
            // The steps climb into the note: fret 3 gives two events at -2 then -1.
            EXPECT_EQ(in[k].pitch, -int(in.size() - k)) << c.fret;
            EXPECT_GT(in[k].onsetShift, 0);
            EXPECT_TRUE(in[k].slide);
        }
    }
}

TEST(CompatMidiRenderTests, a_score_renders_balanced_notes_on_its_channel)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 3);
    // Chords need their play events before the score is rendered.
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
        if (e.type != kMeNoteon) {
            continue;
        }
        EXPECT_EQ(e.discard, 0);
        // A note-on with velocity 0 ends a note and is counted as an off.
        if (e.velocity > 0) {
            ++ons;
            // One onset per quarter, each on a multiple of 480 and later than the last, so 3
            // measures x 4 = 12 onsets, each matched by one off.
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

// ---- Ornaments, trill lines and gate times

namespace {
//! One measure of 4/4 filled with chords of the value on middle C, at the tempo given.
std::unique_ptr<MasterScore> filledMeasure(DurationType value, int chords, double beatsPerSecond)
{
    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    MCursor c(score.get());
    c.setTimeSignature(Fraction(4, 4));
    c.addTimeSig(Fraction(4, 4));
    for (int i = 0; i < chords; ++i) {
        c.addChord(60, TDuration(value));
    }
    score->setTempo(Fraction(0, 1), beatsPerSecond);
    return score;
}
}

TEST(CompatMidiOrnamentTests, ornaments_fit_their_pattern_into_the_note_at_a_bounded_rate)
{
    struct Case {
        const char* label;
        SymId symbol;
        OrnamentStyle style;
        DurationType value;
        double beatsPerSecond;
        bool fits;
        std::vector<Played> expected;
    };
    std::vector<Played> trill;
    std::vector<Played> baroqueTrill;
    // At 2.0 beats a second each trill note is 125 of the note's 1000 units, alternating the note
    // and two semitones above, eight in all; the baroque trill swaps the order.
    for (int i = 0; i < 8; ++i) {
        trill.push_back({ i % 2 == 0 ? 0 : 2, i * 125, 125 });
        baroqueTrill.push_back({ i % 2 == 0 ? 2 : 0, i * 125, 125 });
    }
    // Slower than eight notes a second the requested 60 ticks are halved: sixteen notes.
    std::vector<Played> slowTrill;
    for (int i = 0; i < 16; ++i) {
        // i * 125 / 2 truncates, giving ontimes 0, 62, 125, 187 and so on.
        slowTrill.push_back({ i % 2 == 0 ? 0 : 2, i * 125 / 2, 62 });   // 30 ticks of a 480-tick note
    }
    const Case cases[] = {
        { "trill", SymId::ornamentTrill, OrnamentStyle::DEFAULT, DurationType::V_QUARTER, 2.0, true, trill },
        { "baroque trill starts above", SymId::ornamentTrill, OrnamentStyle::BAROQUE, DurationType::V_QUARTER, 2.0, true,
          baroqueTrill },
        { "turn holds its last note", SymId::ornamentTurn, OrnamentStyle::DEFAULT, DurationType::V_QUARTER, 2.0, true,
          { { 2, 0, 125 }, { 0, 125, 125 }, { -1, 250, 125 }, { 0, 375, 625 } } },
        { "trill at 30 per minute", SymId::ornamentTrill, OrnamentStyle::DEFAULT, DurationType::V_QUARTER, 0.5, true, slowTrill },
        { "turn on a 64th does not fit", SymId::ornamentTurn, OrnamentStyle::DEFAULT, DurationType::V_64TH, 2.0, false, {} },
        { "no row for the symbol", SymId::articAccentAbove, OrnamentStyle::DEFAULT, DurationType::V_QUARTER, 2.0, false, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = filledMeasure(c.value, 4, c.beatsPerSecond);
        Note* note = firstNote(score.get());
        ASSERT_NE(note, nullptr);
        // A placeholder event stands for the plain note; when the ornament fits, its events
        // replace it, since the expected lists hold no extra entry.
        NoteEventList events { NoteEvent() };
        EXPECT_EQ(CompatMidiRender::renderNoteArticulation(events, note, false, c.symbol, c.style), c.fits);
        if (c.fits) {
            EXPECT_EQ(played(events), c.expected);
        }
    }
}

TEST(CompatMidiOrnamentTests, a_trill_line_plays_over_every_note_and_articulation_marks_set_the_gate)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 1);
    Chord* chord = firstNote(score.get())->chord();
    Articulation* staccato = Factory::createArticulation(chord);
    staccato->setSymId(SymId::articStaccatoAbove);
    chord->add(staccato);

    CompatMidiRendererInternal::Context context;
    const orva::String instrumentId = chord->part()->instrument(chord->tick())->id();
    // Staccato is listed as built-in for this instrument, so it takes the table's gate of 50.
    context.builtInArticulationsByInstrument[instrumentId] = { u"staccato" };

    // Only the mark: the staccato's gate of 50 and no ornament events.
    std::vector<NoteEventList> lists(chord->notes().size());
    // gate is in-out: it starts at 100 and the mark lowers it.
    int gate = 100;
    CompatMidiRender::renderChordArticulation(context, chord, lists, gate, 0.0, false);
    EXPECT_EQ(gate, 50);
    EXPECT_TRUE(lists[0].empty());

    // A playing trill line over the chord: the trill on the note, the mark ignored.
    Trill* line = Factory::createTrill(score->rootItem()->dummy());
    line->setTrack(0);
    line->setTrack2(0);
    line->setTick(Fraction(0, 1));
    // Fraction(1, 2) is tick 960, so the line covers the first chord.
    line->setTick2(Fraction(1, 2));
    score->addSpanner(line);
    EXPECT_EQ(CompatMidiRender::findFirstTrill(chord), line);
    lists.assign(chord->notes().size(), NoteEventList());
    gate = 100;
    CompatMidiRender::renderChordArticulation(context, chord, lists, gate, 0.0, false);
    EXPECT_EQ(gate, 100);
    // One event for each of the trill's eight notes.
    EXPECT_EQ(lists[0].size(), 8u);

    // A trill line that does not play leaves the chord to its marks.
    line->setPlaySpanner(false);
    EXPECT_EQ(CompatMidiRender::findFirstTrill(chord), nullptr);
    // The line was added to the score, so it is removed before being deleted.
    score->removeSpanner(line);
    delete line;
}

// ---- Output channels

TEST(CompatMidiChannelTests, output_channels_are_handed_out_once_per_request_in_order_of_first_asking)
{
    using Lookup = CompatMidiRendererInternal::ChannelLookup;
    // Builds the key that a channel request is looked up by.
    auto data = [](int string, size_t staff, MidiInstrumentEffect effect, bool harmony) {
        Lookup::LookupData d;
        d.string = string;
        d.staffIdx = staff;
        d.effect = effect;
        d.isHarmony = harmony;
        return d;
    };
    CompatMidiRendererInternal::Context context;
    CompatMidiRendererInternal::Context copy;
    // The copy is taken before any request, yet it sees the requests made below.
    copy = context;
    Lookup& lookup = *context.channelLookup;
    struct Case {
        const char* label;
        uint32_t base;
        Lookup::LookupData data;
        uint32_t expected;
    };
    // Each new request gets the next number in order of first asking, whatever its base, and a
    // repeat gets its old number; the base-5 request gets 5 only because 0 to 4 are taken, making
    // six channels in all.
    const Case cases[] = {
        { "first string", 0, data(0, 0, MidiInstrumentEffect::None, false), 0 },
        { "second string", 0, data(1, 0, MidiInstrumentEffect::None, false), 1 },
        { "first string again", 0, data(0, 0, MidiInstrumentEffect::None, false), 0 },
        { "first string on another staff", 0, data(0, 1, MidiInstrumentEffect::None, false), 2 },
        { "first string palm-muted", 0, data(0, 0, MidiInstrumentEffect::PalmMute, false), 3 },
        { "chord symbols of the same base", 0, data(-1, 0, MidiInstrumentEffect::None, true), 4 },
        { "first string of another base channel", 5, data(0, 0, MidiInstrumentEffect::None, false), 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(lookup.getChannel(c.base, c.data), c.expected);
    }
    // Chord symbols sort before every note request; a copy of the context shares the lookup.
    EXPECT_TRUE(data(9, 9, MidiInstrumentEffect::Slide, true) < data(-1, 0, MidiInstrumentEffect::None, false));
    EXPECT_FALSE(data(-1, 0, MidiInstrumentEffect::None, false) < data(9, 9, MidiInstrumentEffect::Slide, true));
    // Six channels, 0 to 5, were handed out, and the copy reads this through the shared lookup.
    EXPECT_EQ(copy.channelLookup->maxChannel, 6u);
    EXPECT_EQ(copy.pauseMap, context.pauseMap);
}

TEST(CompatMidiChannelTests, a_note_plays_on_its_instrument_channel_unless_effects_or_strings_ask_for_more)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 1);
    Note* note = firstNote(score.get());
    const Instrument* instrument = note->part()->instrument(note->tick());
    // A negative instrument channel counts as 0.
    const uint32_t base = static_cast<uint32_t>(std::max(instrument->channel(0)->channel(), 0));

    CompatMidiRendererInternal::Context plain;
    // Without effects or per-string channels the instrument's own channel comes back and the
    // lookup is not touched.
    EXPECT_EQ(getChannel(instrument, note, MidiInstrumentEffect::PalmMute, plain), base);
    EXPECT_EQ(plain.channelLookup->maxChannel, 0u) << "nothing handed out";

    // With effects: one output channel per effect, the same one when asked again.
    CompatMidiRendererInternal::Context effects;
    effects.instrumentsHaveEffects = true;
    // Lookup numbers come back here, not the base: None first gets 0, then PalmMute gets 1.
    EXPECT_EQ(getChannel(instrument, note, MidiInstrumentEffect::None, effects), 0u);
    EXPECT_EQ(getChannel(instrument, note, MidiInstrumentEffect::PalmMute, effects), 1u);
    EXPECT_EQ(getChannel(instrument, note, MidiInstrumentEffect::None, effects), 0u);

    // Strings asked for on an instrument without string data: per effect only.
    CompatMidiRendererInternal::Context strings;
    strings.eachStringHasChannel = true;
    // Neither effect gets a channel of its own: PalmMute and Slide both come back as 0.
    EXPECT_EQ(getChannel(instrument, note, MidiInstrumentEffect::PalmMute, strings), 0u);
    EXPECT_EQ(getChannel(instrument, note, MidiInstrumentEffect::Slide, strings), 0u);
}

// ---- Whole renderings

namespace {
// Counts the events that match the predicate over every channel of the holder.
size_t countEvents(const EventsHolder& events, const std::function<bool(int, const NPlayEvent&)>& pred)
{
    size_t n = 0;
    for (size_t ch = 0; ch < events.size(); ++ch) {
        for (const auto& [tick, e] : events[ch]) {
            n += pred(tick, e) ? 1 : 0;
        }
    }
    return n;
}
}

TEST(CompatMidiRenderTests, dynamics_ride_on_the_synthesizers_controller_or_the_global_one)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 1);
    // A negative global controller falls back to 2; a set one, 11, is used as is.
    EXPECT_EQ(CompatMidiRender::getControllerForSnd(score.get(), -1), 2);
    EXPECT_EQ(CompatMidiRender::getControllerForSnd(score.get(), 11), 11);

    // A chosen method: the synthesizer's controller (index 3 is controller 11), whatever the global one.
    score->setSynthesizerState(SynthesizerState { SynthesizerGroup(u"master", { IdValue(4, u"1"), IdValue(5, u"3") }) });
    EXPECT_EQ(CompatMidiRender::getControllerForSnd(score.get(), 7), 11);
}

TEST(CompatMidiRenderTests, an_organ_stop_text_sets_every_stop_at_its_tick)
{
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 1);
    // The text sits on the second chord's segment, tick 480, where every stop event must land.
    Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest)->next(SegmentType::ChordRest);
    StaffText* text = Factory::createStaffText(seg);
    text->setTrack(0);
    text->setSetAeolusStops(true);
    // Turns on group 1, stop 2; every other stop is sent as off.
    text->setAeolusStop(1, 2, true);
    seg->add(text);

    EventsHolder events;
    CompatMidiRendererInternal::Context context;
    CompatMidiRender::renderScore(score.get(), events, context, true);

    std::vector<int> values;
    for (size_t ch = 0; ch < events.size(); ++ch) {
        for (const auto& [tick, e] : events[ch]) {
            if (e.type == kMeController && e.pitch == kCtrlNrpnLsb) {
                EXPECT_EQ(tick, 480);
                values.push_back(e.velocity);
            }
        }
    }
    // 12, 13, 16 and 16 stops, two events each, in group and stop order.
    ASSERT_EQ(values.size(), 114u);
    EXPECT_EQ(values[0], 80);       // group 0, stop 0: off
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[24], 81);      // group 1, stop 0
    // Group 0's 12 stops take values 0 to 23, so group 1 starts at 24 and its stop 2 at 24 + 2 x 2
    // = 28.
    EXPECT_EQ(values[28], 97);      // group 1, stop 2: on
    EXPECT_EQ(values[29], 2);
    // 57 stops x 2 = 114 values, the last at index 113.
    EXPECT_EQ(values[113], 15);     // group 3, last stop
}

TEST(CompatMidiRenderTests, a_held_note_under_a_hairpin_repeats_its_dynamics_with_each_play_event)
{
    // The first note under a crescendo over the whole measure, on an instrument that shapes
    // held notes; a trill on it gives it eight play events.
    std::unique_ptr<MasterScore> score = quarterNoteScore(Fraction(4, 4), 1);
    Chord* chord = firstNote(score.get())->chord();
    // Single-note dynamics let the held note carry controller events inside its length.
    chord->part()->instrument(chord->tick())->setSingleNoteDynamics(true);
    Dynamic* piano = Factory::createDynamic(chord->segment());
    piano->setDynamicType(DynamicType::P);
    piano->setTrack(0);
    chord->segment()->add(piano);
    Hairpin* hairpin = Factory::createHairpin(score->rootItem()->dummy());
    hairpin->setTrack(0);
    hairpin->setTrack2(0);
    hairpin->setTick(Fraction(0, 1));
    hairpin->setTick2(Fraction(1, 1));
    score->addSpanner(hairpin);

    auto controllersOnTheFirstBeat = [&score]() {
        EventsHolder events;
        CompatMidiRendererInternal::Context context;
        CompatMidiRender::renderScore(score.get(), events, context, true);
        return countEvents(events, [](int tick, const NPlayEvent& e) {
            // Controller 2 is the one getControllerForSnd falls back to; only the first quarter is
            // counted.
            return e.type == kMeController && e.pitch == 2 && tick < 480;
        });
    };
    const size_t plain = controllersOnTheFirstBeat();
    ASSERT_GT(plain, 0u) << "the crescendo changes the velocity inside the note";

    Ornament* trill = Factory::createOrnament(chord);
    trill->setSymId(SymId::ornamentTrill);
    chord->add(trill);
    // Each of the trill's eight play events repeats the dynamics, so the count grows eightfold.
    EXPECT_EQ(controllersOnTheFirstBeat(), 8 * plain);

    // The hairpin was added to the score, so it is removed before being deleted.
    score->removeSpanner(hairpin);
    delete hairpin;
}

TEST(CompatMidiOrnamentTests, a_glissando_holds_its_first_pitch_then_slides_through_its_steps)
{
    // Middle C sliding chromatically up to F: five steps over a quarter at 120 per minute.
    std::unique_ptr<MasterScore> score = filledMeasure(DurationType::V_QUARTER, 4, 2.0);
    Note* from = firstNote(score.get());
    Chord* next = CompatMidiRender::getChordFromSegment(from->chord()->segment()->next(SegmentType::ChordRest), 0);
    Note* to = next->notes().front();
    // 65 is F, five semitones above middle C.
    to->setPitch(65, 13, 13);
    Glissando* gliss = Factory::createGlissando(from);
    gliss->setGlissandoStyle(GlissandoStyle::CHROMATIC);
    gliss->setTrack(0);
    gliss->setTrack2(0);
    gliss->setTick(from->tick());
    gliss->setTick2(to->tick());
    gliss->setStartElement(from);
    gliss->setEndElement(to);
    // The glissando hangs on the start note, and noteIsGlissandoStart and backGlissando find it
    // from either end.
    gliss->setParent(from);
    from->add(gliss);
    ASSERT_TRUE(CompatMidiRender::noteIsGlissandoStart(from));
    ASSERT_EQ(CompatMidiRender::backGlissando(to), gliss);

    NoteEventList events { NoteEvent() };
    CompatMidiRender::renderGlissando(events, from, 0.0, false);
    // The first pitch holds 670 of the 1000 units, and the four steps up to E share the remaining
    // 330: each is 82 long, with onsets at 670 + 82.5k truncated.
    const std::vector<Played> expected { { 0, 0, 670 }, { 1, 670, 82 }, { 2, 752, 82 }, { 3, 835, 82 }, { 4, 917, 82 } };
    EXPECT_EQ(played(events), expected);
    for (size_t i = 0; i < events.size(); ++i) {
        // Only the steps are flagged as slides.
        EXPECT_EQ(events[i].slide, i > 0) << i;
    }

    // A glissando that does not play adds nothing.
    gliss->setPlaySpanner(false);
    // Starting empty shows that nothing at all is added, not even the held note.
    NoteEventList silent;
    CompatMidiRender::renderGlissando(silent, from, 0.0, false);
    EXPECT_TRUE(silent.empty());
}
