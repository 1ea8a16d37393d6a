#pragma once

// The compatibility MIDI path: a whole score into MIDI events per output channel, and the play
// events (onsets, lengths and pitch offsets in per mille of the chord) stored on every note.

#include <cstdint>
#include <set>
#include <vector>

#include "engraving/dom/noteevent.h"
#include "engraving/types/symid.h"
#include "engraving/types/types.h"

#include "compatmidirenderinternal.h"

namespace tes::engraving {
class Chord;
class Drumset;
class EventsHolder;
class Glissando;
class Measure;
class Note;
class Score;
class Segment;
class Trill;

//! How an ornament is played as a run of notes: pitch steps (diatonic steps from the note)
//! played once as a prefix, then the body (repeated as often as it fits, or once), then a suffix.
struct OrnamentExcursion {
    SymId symbol = SymId::noSym;
    //! The styles the row applies to; empty for every style.
    std::set<OrnamentStyle> styles;
    //! Requested ticks per ornament note, at 480 per quarter note.
    int32_t noteTicks = 0;
    std::vector<int32_t> prefix;
    std::vector<int32_t> body;
    bool repeatBody = false;
    //! The last ornament note holds the rest of the note's duration.
    bool sustainLast = false;
    std::vector<int32_t> suffix;
};

//! Searched in order: the first row whose symbol matches and whose styles hold the style wins.
extern const std::vector<OrnamentExcursion> kOrnamentExcursions;

class CompatMidiRender
{
public:
    //! Sets the master score's repeat expansion and renders the score into the holder.
    static void renderScore(Score* score, EventsHolder& events, const CompatMidiRendererInternal::Context& context,
                            bool expandRepeats);
    //! The play events of every chord from the start measure (null: the first) to the end measure
    //! (null: the end), carried on over notes tied beyond it.
    static void createPlayEvents(Score* score, Measure* start = nullptr, Measure* end = nullptr,
                                 const CompatMidiRendererInternal::Context& context = CompatMidiRendererInternal::Context());
    //! The controller that carries dynamics: the synthesizer's, else the global one, else 2.
    static int getControllerForSnd(Score* score, int globalValue);
    //! The tick plus the pause offset when the context applies pauses.
    static int tick(const CompatMidiRendererInternal::Context& context, int tick);

    // Play events of one chord.
    static void createPlayEvents(const Score* score, const CompatMidiRendererInternal::Context& context, Chord* chord,
                                 Chord* prevChord, Chord* nextChord);
    static void createGraceNotesPlayEvents(const Score* score, const Fraction& tick, Chord* chord, int& ontime,
                                           int& trailtime);
    static int adjustTrailtime(int trailtime, Chord* currentChord, Chord* nextChord);
    static std::vector<NoteEventList> renderChord(const CompatMidiRendererInternal::Context& context, Chord* chord,
                                                  Chord* prevChord, int& gateTime, int ontime, int trailtime);
    static int slideLengthChordDependent(const Chord* chord);
    static void renderArpeggio(Chord* chord, std::vector<NoteEventList>& ell, int ontime);
    static void renderTremolo(Chord* chord, std::vector<NoteEventList>& ell, int& ontime, double tremoloPartOfChord);
    static std::set<size_t> getNotesIndexesToRender(Chord* chord);
    static void createSlideOutNotePlayEvents(Note* note, NoteEventList& el, int& onTime, bool hasTremolo);
    static void createSlideInNotePlayEvents(Note* note, Chord* prevChord, NoteEventList& el);
    static const Drumset* getDrumset(const Chord* chord);
    static Chord* getChordFromSegment(const Segment* segment, size_t track);

    // Ornaments, trills, glissandos and articulation gate times.
    static void renderChordArticulation(const CompatMidiRendererInternal::Context& context, Chord* chord,
                                        std::vector<NoteEventList>& ell, int& gateTime, double graceOnBeatProportion,
                                        bool tremoloBefore);
    static Trill* findFirstTrill(Chord* chord);
    static bool noteIsGlissandoStart(const Note* note);
    static Glissando* backGlissando(const Note* note);
    static bool isGlissandoValid(const Glissando* glissando);
    static bool renderNoteArticulation(NoteEventList& events, Note* note, bool chromatic, TrillType trillType,
                                       OrnamentStyle ornamentStyle);
    static bool renderNoteArticulation(NoteEventList& events, Note* note, bool chromatic, SymId articulationType,
                                       OrnamentStyle ornamentStyle);
    static bool renderNoteArticulation(NoteEventList& events, Note* note, bool chromatic, int requestedTicksPerNote,
                                       const std::vector<int>& prefix, const std::vector<int>& body, bool repeatp,
                                       bool sustainp, const std::vector<int>& suffix, int fastestFreq, int slowestFreq,
                                       double graceOnBeatProportion, bool tremoloBefore);
    static void renderGlissando(NoteEventList& events, Note* notestart, double graceOnBeatProportion, bool tremoloBefore);
    static void updateGateTime(const Instrument* instrument, int& gateTime, const orva::String& articulationName,
                               const CompatMidiRendererInternal::Context& context);
    static int totalTiedNoteTicks(const Note* note);
};
}
