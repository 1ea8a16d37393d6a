/*
 * Builds a MasterScore in code for tests of score-wide operations, with short ways to reach its
 * measures, segments, chords and notes. build() must create parts and staves before any measure,
 * because appendMeasure reads nstaves() to size each measure and to fill one track per staff. The
 * lookups address a place by measure index, beat of a 4/4 measure and track.
 */
#pragma once

// A small score built in code for the tests of score-wide operations: parts with
// staves, 4/4 measures of quarter-note chords (one note each) in voice 0 of every
// staff, end bar lines, and helpers to reach the items.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"

namespace tes::engraving::scoreopstest {
class ScoreOpsFixture : public ::testing::Test
{
protected:
    //! Staves per part, e.g. {2, 1}: a piano and a one-staff instrument.
    void build(const std::vector<int>& stavesPerPart, int measureCount)
    {
        score = std::make_unique<MasterScore>();
        for (int n : stavesPerPart) {
            Part* part = new Part(score.get());
            score->appendPart(part);
            for (int i = 0; i < n; ++i) {
                Staff* staff = Factory::createStaff(part);
                staff->setPart(part);
                part->appendStaff(staff);
                score->appendStaff(staff);
            }
        }
        for (int m = 0; m < measureCount; ++m) {
            appendMeasure(true);
        }
    }

    //! A 4/4 measure at the end; with chords, a quarter chord on every beat of every staff.
    Measure* appendMeasure(bool withChords)
    {
        System* dummySystem = score->rootItem()->dummy()->system();
        Measure* measure = Factory::createMeasure(dummySystem);
        const Measure* last = score->lastMeasure();
        // The first measure starts at zero and each later one at the previous endTick, so measure
        // index 2 starts at Fraction(2, 1).
        measure->setTick(last ? last->endTick() : Fraction(0, 1));
        measure->setTicks(Fraction(4, 4));
        measure->setTimesig(Fraction(4, 4));
        if (score->nstaves() > 0) {
            measure->createStaves(score->nstaves() - 1);
        }
        for (int beat = 0; beat < 4; ++beat) {
            // The segment is made even without chords, so every measure has four ChordRest
            // segments for crSegment to find.
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            if (!withChords) {
                continue;
            }
            for (size_t st = 0; st < score->nstaves(); ++st) {
                // st * 4 is voice 0 of staff st; addChord turns a note count above 8 into one
                // note, so 60 + beat yields one note per chord.
                addChord(s, st * 4, Fraction(1, 4), 60 + beat);
            }
        }
        // The end bar line segment sits at relative tick 4/4, the measure's end.
        measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
        score->measures()->append(measure);
        return measure;
    }

    Chord* addChord(Segment* s, track_idx_t track, const Fraction& len, int notes = 1);

    Rest* addRest(Segment* s, track_idx_t track, const Fraction& len)
    {
        Rest* rest = Factory::createRest(s);
        rest->setTrack(track);
        rest->setTicks(len);
        s->add(rest);
        return rest;
    }

    Measure* measure(int idx) const
    {
        Measure* m = score->firstMeasure();
        // Stops at a null next measure, so an index past the last measure gives null.
        for (int i = 0; m && i < idx; ++i) {
            m = m->nextMeasure();
        }
        return m;
    }

    Segment* crSegment(int measureIdx, int beat) const
    {
        return measure(measureIdx)->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
    }

    ChordRest* cr(int measureIdx, int beat, track_idx_t track) const
    {
        return crSegment(measureIdx, beat)->cr(track);
    }

    Note* note(int measureIdx, int beat, track_idx_t track) const
    {
        // The cast is unchecked: the place must hold a chord with at least one note.
        return static_cast<Chord*>(cr(measureIdx, beat, track))->notes().front();
    }

    std::unique_ptr<MasterScore> score;
};
}
