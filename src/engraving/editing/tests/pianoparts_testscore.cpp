// The note-reading parts of the piano-with-parts test score, out of line so that the
// fixture's header does not bring the note's header to every test that uses it.

#include "pianoparts_testscore.h"

#include <sstream>

#include "engraving/dom/note.h"

namespace tes::engraving::scoreopstest {
Chord* PianoPartsFixture::addPitchedChord(Segment* s, track_idx_t track, int pitch)
{
    // The quarter duration type set below matches the 1/4 length given here.
    Chord* chord = addChord(s, track, Fraction(1, 4));
    chord->setDurationType(TDuration(DurationType::V_QUARTER));
    Note* n = chord->notes().front();
    // The pitch goes to the chord's front note, and its tpc is then derived from that pitch, so
    // the spelling follows the pitch.
    n->setPitch(pitch);
    n->setTpcFromPitch();
    return chord;
}

std::string PianoPartsFixture::snapshot(const Score* s)
{
    std::ostringstream os;
    int measures = 0;
    for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
        ++measures;
        // Each measure opens with its absolute start tick and its length in ticks.
        os << "|M" << m->tick().ticks() << ":" << m->ticks().ticks();
        for (const Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
            // Only tracks below 8 and below the score's track count are read, so a score with
            // fewer tracks is not read past its end.
            for (track_idx_t t = 0; t < 8 && t < s->ntracks(); ++t) {
                const EngravingItem* e = seg->element(t);
                // Empty tracks and elements that are not chord-rests add nothing.
                if (!e || !e->isChordRest()) {
                    continue;
                }
                const ChordRest* cr = static_cast<const ChordRest*>(e);
                // The tick written is the segment's absolute tick, so a shift of later measures
                // shows in the string.
                os << " " << t << "@" << seg->tick().ticks() << (cr->isChord() ? "C" : "R") << cr->ticks().ticks()
                   << "d" << int(cr->durationType().type()) << "." << cr->durationType().dots();
                if (cr->tuplet()) {
                    os << "t" << cr->tuplet()->ratio().numerator() << "/" << cr->tuplet()->ratio().denominator();
                }
                // Rests end after duration and tuplet; only chords go on to marks and notes.
                if (!cr->isChord()) {
                    continue;
                }
                const Chord* c = static_cast<const Chord*>(cr);
                os << "a" << c->articulations().size() << "g" << c->graceNotes().size() << "p" << c->noteParenthesisInfos().size() << "[";
                for (const Note* n : c->notes()) {
                    os << n->pitch() << "/" << n->tpc1() << "/" << n->tpc2();
                    if (n->tieFor()) {
                        // A laissez vibrer tie is marked apart from an ordinary tie.
                        os << (n->laissezVib() ? "~lv" : "~");
                    }
                    if (n->accidental()) {
                        os << "acc" << int(n->accidental()->accidentalType());
                    }
                    os << ",";
                }
                os << "]";
            }
        }
    }
    // The measure count closes the string, so an added or removed measure changes it even when
    // that measure holds nothing.
    os << " #" << measures;
    return os.str();
}
}
