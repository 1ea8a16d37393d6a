/*
 * Builds a piano score in memory for layout tests. build makes a two-staff piano part from a
 * static instrument template, adds any extra one-staff parts and an optional title frame, then
 * appends 4/4 measures in order; the first measure carries clefs, key and time signatures on every
 * staff. Notes and rests come from the public addChord and addRest, which tests also call to put a
 * different chord in place of a built one. Every item is created under the root item's dummy
 * system and added to a segment, and the caller owns the returned score.
 */
#pragma once

// Piano scores built in code for layout tests and benchmarks: a title frame, two staves
// joined by a brace (treble and bass), clefs, a key and a time signature in the first
// measure, chords (quarters and beamable eighths) and rests.

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"

#include "layout_pianoscorespec.h"

namespace tes::engraving::layouttests {
//! Builds piano scores in code; every measure is 4/4.
class PianoScoreBuilder
{
public:
    // Measure m starts at tick m/1 (whole notes), so measure 2 starts at 2/1, right after the 4/4
    // measure before it.
    static std::unique_ptr<MasterScore> build(const PianoScoreSpec& spec = {})
    {
        auto score = std::make_unique<MasterScore>();
        Part* piano = new Part(score.get());
        score->appendPart(piano);
        // Static, so the template whose address each staff's init receives stays valid for every
        // score built, not just the first.
        static InstrumentTemplate pianoTemplate = makePianoTemplate();
        for (int i = 0; i < 2; ++i) {
            Staff* staff = Factory::createStaff(piano);
            staff->setPart(piano);
            piano->appendStaff(staff);
            score->appendStaff(staff);
            // i is the staff's index in the template, so the second staff takes the F clef set in
            // clefTypes[1].
            staff->init(&pianoTemplate, nullptr, i);
        }
        // Extra parts get one staff each, with no template and no init.
        for (int i = 0; i < spec.extraStaves; ++i) {
            Part* part = new Part(score.get());
            score->appendPart(part);
            Staff* staff = Factory::createStaff(part);
            staff->setPart(part);
            part->appendStaff(staff);
            score->appendStaff(staff);
        }

        System* dummySystem = score->rootItem()->dummy()->system();
        if (spec.titleFrame) {
            score->measures()->append(Factory::createTitleVBox(dummySystem));
        }

        // Counts the extra staves too, so the header and the rests below reach them as well.
        const size_t nstaves = score->nstaves();
        // Pitches cycle by (beat + m) % 4, so each measure starts one step further along the list
        // than the one before.
        static const int upperPitches[] = { 60, 64, 67, 72 };
        for (int m = 0; m < spec.measures; ++m) {
            Measure* measure = Factory::createMeasure(dummySystem);
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(4, 4));
            measure->setTimesig(Fraction(4, 4));
            if (m == 0) {
                addHeader(measure, nstaves);
            }
            for (size_t st = 0; st < nstaves; ++st) {
                // Each staff has four tracks, one per voice; every item goes into voice 0.
                const track_idx_t track = st * 4;
                // Only the upper piano staff gets chords; the lower and the extra staves get four
                // quarter rests.
                const bool withChords = spec.chords && st == 0;
                for (int beat = 0; beat < 4; ++beat) {
                    Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                    if (!withChords) {
                        addRest(s, track, Fraction(1, 4));
                        continue;
                    }
                    // Beats 2 and 3 split into two eighths each, at beat/4 and (2*beat+1)/8: beat
                    // 2 gives 2/4 and 5/8, beat 3 gives 3/4 and 7/8. In measure 1 the eighths of
                    // beat 2 use entries (2+1)%4 = 3 and (2+1+1)%4 = 0.
                    if (spec.eighths && beat >= 2) {
                        addChord(s, track, { upperPitches[(beat + m) % 4] }, Fraction(1, 8));
                        Segment* s2 = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat * 2 + 1, 8));
                        addChord(s2, track, { upperPitches[(beat + m + 1) % 4] }, Fraction(1, 8));
                    } else {
                        // Quarter chords have two notes, the cycled pitch and the one four
                        // semitones above it.
                        addChord(s, track, { upperPitches[(beat + m) % 4], upperPitches[(beat + m) % 4] + 4 },
                                 Fraction(1, 4));
                    }
                }
            }
            // The returned segment is not used; the call only gives the measure a segment of type
            // EndBarLine at its end tick.
            measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
            score->measures()->append(measure);
        }
        return score;
    }

    // Notes join the chord before they are set up against the segment's tick, and the chord joins
    // the segment last. len sets both the chord's ticks and its duration type.
    static Chord* addChord(Segment* s, track_idx_t track, const std::vector<int>& pitches, const Fraction& len)
    {
        Chord* chord = Factory::createChord(s);
        chord->setTrack(track);
        chord->setTicks(len);
        chord->setDurationType(TDuration(len));
        for (int pitch : pitches) {
            Note* n = Factory::createNote(chord);
            n->setPitch(pitch);
            chord->add(n);
            n->setupAfterRead(s->tick(), false);
            n->updateLine();
        }
        s->add(chord);
        return chord;
    }

    // Like addChord without notes: len gives the rest both its ticks and its duration type.
    static Rest* addRest(Segment* s, track_idx_t track, const Fraction& len)
    {
        Rest* rest = Factory::createRest(s);
        rest->setTrack(track);
        rest->setTicks(len);
        rest->setDurationType(TDuration(len));
        s->add(rest);
        return rest;
    }

private:
    // The brace and the shared bar line span both staves from staff 0; only staff 1's clef is set,
    // so staff 0 keeps the template's default clef.
    static InstrumentTemplate makePianoTemplate()
    {
        InstrumentTemplate t;
        t.id = u"piano";
        t.staffCount = 2;
        t.bracket[0] = BracketType::BRACE;
        t.bracketSpan[0] = 2;
        t.barlineSpan[0] = true;
        t.clefTypes[1] = ClefTypeList(ClefType::F);
        return t;
    }

    // The three header segments all sit at tick 0 and get one item per staff on its voice-0 track.
    // Staff 1 gets the F clef and every other staff a G clef, so extra staves read as treble;
    // every staff gets the same key and 4/4.
    static void addHeader(Measure* measure, size_t nstaves)
    {
        Segment* clefSeg = measure->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
        Segment* keySeg = measure->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
        Segment* timeSeg = measure->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
        for (size_t st = 0; st < nstaves; ++st) {
            const track_idx_t track = st * 4;
            Clef* clef = Factory::createClef(clefSeg);
            clef->setTrack(track);
            clef->setClefType(st == 1 ? ClefType::F : ClefType::G);
            clefSeg->add(clef);

            KeySig* key = Factory::createKeySig(keySeg);
            key->setTrack(track);
            key->setKey(Key::D);
            keySeg->add(key);

            TimeSig* ts = Factory::createTimeSig(timeSeg);
            ts->setTrack(track);
            ts->setSig(Fraction(4, 4));
            timeSeg->add(ts);
        }
    }
};
}
