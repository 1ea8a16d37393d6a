#pragma once

// The compatibility MIDI rendering of a score: its options and results (the context), the output
// channel lookup, and the steps that turn staves, chords, notes and spanners into MIDI events.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "global/types/string.h"

#include "engraving/playback/event.h"
#include "engraving/types/fraction.h"

#include "pausemap.h"
#include "velocitymap.h"

namespace tes::engraving {
class Chord;
class Instrument;
class Measure;
class Note;
class PitchWheelRenderer;
class Score;
class Spanner;
class Staff;

class CompatMidiRendererInternal
{
public:
    //! Hands out output channels: one per (instrument channel, string, staff, effect, chord
    //! symbols) asked for, numbered from 0 in order of first request.
    struct ChannelLookup {
        struct LookupData {
            int32_t string = -1;
            size_t staffIdx = 0;
            MidiInstrumentEffect effect = MidiInstrumentEffect::None;
            bool isHarmony = false;

            //! Chord symbols first, then by string, staff and effect.
            bool operator<(const LookupData& other) const;
        };

        //! The same request always gets the same channel.
        uint32_t getChannel(uint32_t instrumentChannel, const LookupData& lookupData);

        std::map<int32_t, std::map<LookupData, int32_t> > channelsMap;
        uint32_t maxChannel = 0;
    };

    //! The options of a rendering and what it leaves behind. Copies share the channel lookup
    //! and the pause map.
    struct Context {
        //! What the renderer plays for a built-in articulation when the instrument
        //! has no MIDI data of its own for it.
        struct BuiltInArticulation {
            double velocityMultiplier = 1.0; // factor on the chord's velocity
            int32_t gateTime = 100;          // played length, percent of the written length
        };

        //! Keyed by the articulation's own name, compared exactly (case matters).
        static const std::unordered_map<orva::String, BuiltInArticulation> s_builtInArticulationsValues;

        bool eachStringHasChannel = false;
        bool instrumentsHaveEffects = false;
        bool useDefaultArticulations = false;
        bool applyPauses = false;
        //! -1: chord symbols are not rendered; 1: they get output channels of their own;
        //! otherwise they play on the part's harmony channel.
        int32_t harmonyChannelSetting = 0;
        std::unordered_set<std::string> partsWithMutedHarmony;
        //! The controller that carries dynamics inside held notes.
        int32_t sndController = 2;

        std::unordered_map<size_t, VelocityMap> velocitiesByTrack;
        //! Articulation velocity multipliers in units of 1/100000.
        std::unordered_map<size_t, VelocityMap> velocityMultipliersByTrack;
        //! The built-in articulation names an instrument (by id) does not define itself.
        std::unordered_map<orva::String, std::set<orva::String> > builtInArticulationsByInstrument;

        std::shared_ptr<ChannelLookup> channelLookup = std::make_shared<ChannelLookup>();
        std::shared_ptr<PauseMap> pauseMap = std::make_shared<PauseMap>();
    };

    explicit CompatMidiRendererInternal(Score* score);

    //! Renders the whole score into the holder; the caller's channel lookup and pause map are filled.
    void renderScore(EventsHolder& events, const Context& context, bool expandRepeats);

    //! The built-in articulation names each instrument lacks.
    void fillArticulationsInfo();
    //! Every pass of the repeat list over the staff, measure repeats replayed.
    void renderStaff(EventsHolder& events, const Staff* staff, PitchWheelRenderer& pitchWheelRender);
    void collectMeasureEvents(EventsHolder& events, const Measure* m, const Staff* staff, int tickOffset,
                              PitchWheelRenderer& pitchWheelRender, std::array<Chord*, 4>& prevChords);
    //! Chord symbols and chords of the measure on the staff.
    void doCollectMeasureEvents(EventsHolder& events, const Measure* m, const Staff* staff, int tickOffset,
                                PitchWheelRenderer& pitchWheelRender, std::array<Chord*, 4>& prevChords);

    //! Bit 0 let ring, bit 8 palm mute, bit 16 hammer-on, bits 32 to 63 the let-ring end tick.
    int64_t collectChordParams(const Chord* chord, int tickOffset) const;
    void collectGraceBeforeChordEvents(Chord* chord, Chord* prevChord, EventsHolder& events, double veloMultiplier,
                                       const Staff* st, int tickOffset, PitchWheelRenderer& pitchWheelRenderer,
                                       MidiInstrumentEffect effect);
    //! A playing trill over the chord plays its grace notes instead.
    static bool graceNotesMerged(const Chord* chord);

    //! Sustain pedals and vibratos of the score, after the notes.
    void renderSpanners(EventsHolder& events, PitchWheelRenderer& pitchWheelRenderer);
    void doRenderSpanners(EventsHolder& events, Spanner* s, uint32_t channel, PitchWheelRenderer& pitchWheelRenderer,
                          MidiInstrumentEffect effect);

    const Context& context() const { return m_context; }

private:
    void collectChord(EventsHolder& events, Chord* chord, const Staff* staff, int tickOffset,
                      PitchWheelRenderer& pitchWheelRender, Chord* prevChord);
    void buildVelocityMaps();

    Score* m_score = nullptr;
    Context m_context;
};

//! What a chord passes to each of its notes.
struct CollectNoteParams {
    double velocityMultiplier = 1.0;
    int tickOffset = 0;
    int graceOffsetOn = 0;
    int graceOffsetOff = 0;
    int letRingEndTick = 0;
    int previousChordTicks = -1;
    bool letRing = false;
    MidiInstrumentEffect effect = MidiInstrumentEffect::None;
    bool stringChannels = false;
};

//! The output channel of a note: its instrument channel's MIDI channel, or the lookup's channel
//! for its string, staff and effect when the context asks for those.
uint32_t getChannel(const Instrument* instr, const Note* note, MidiInstrumentEffect effect,
                    const CompatMidiRendererInternal::Context& context);

//! Note-ons, releases, controllers and pitch-wheel functions of one note.
void collectNote(EventsHolder& events, const Note* note, const CollectNoteParams& noteParams, const Staff* staff,
                 PitchWheelRenderer& pitchWheelRenderer, const CompatMidiRendererInternal::Context& context);

bool shouldPlayHammerOn(const Chord* chord);
//! The product of the chord's playing articulations' velocity multipliers.
double chordVelocityMultiplier(const Chord* chord, const CompatMidiRendererInternal::Context& context);
bool isGlissandoFor(const Note* note);
bool isGlissandoBack(const Note* note);

//! A vibrato's triangle wave in bend units (600 to a semitone), by vibrato type.
struct VibratoParams {
    int32_t low = 0;
    int32_t high = 0;
    int32_t period = 0;
};
}
