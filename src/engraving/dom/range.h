/*
 * Tessiva engraving library.
 */
#pragma once

// Detached copies of a time range of a score: one TrackList per voice, and the ScoreRange that
// holds them with what hangs on measures and ticks, so that time-changing edits can rebuild
// the measures and pour the music back in.

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "engraving/types/fraction.h"
#include "segmenttype.h"

namespace tes::engraving {
class BarLine;
class Chord;
class EngravingItem;
class Measure;
class Score;
class ScoreRange;
class Segment;
class Spacer;
class Spanner;
class Tie;
class Tuplet;

using track_idx_t = size_t;
using staff_idx_t = size_t;

//! One voice of a range, independent of bar lines: chord-rests, top-level tuplets (owning their
//! elements) and items without duration, with the gaps stored as rests. Owns its items.
class TrackList
{
public:
    TrackList(ScoreRange* range, track_idx_t track)
        : m_range(range), m_track(track) {}
    ~TrackList();
    TrackList(const TrackList&) = delete;
    TrackList& operator=(const TrackList&) = delete;

    //! Copies the track's content from fs (inclusive) to es (exclusive); es closes the list.
    void read(const Segment* fs, const Segment* es);
    //! Writes the list into the score's measures from the tick on; false with the error set
    //! (CORRUPTED_MEASURE, CANNOT_SPLIT_TUPLET) when it does not fit.
    bool write(Score* score, const Fraction& tick) const;

    void append(EngravingItem* e);
    void appendGap(const Fraction& d, Score* score);
    //! Shortens the list by d; false, changing nothing, unless it ends in a rest of at least d.
    bool truncate(const Fraction& d);

    track_idx_t track() const { return m_track; }
    Fraction ticks() const { return m_duration; }
    const std::vector<EngravingItem*>& items() const { return m_items; }
    void dump() const;

private:
    void appendTuplet(Tuplet* srcTuplet, Tuplet* dstTuplet);
    void combineTuplet(Tuplet* dst, Tuplet* src);
    Tuplet* writeTuplet(Tuplet* parent, Tuplet* tuplet, Measure*& measure, Fraction& rest) const;
    void copyAnnotations(const Segment* s, const EngravingItem* e);

    std::vector<EngravingItem*> m_items;
    Fraction m_duration = Fraction(0, 1);
    ScoreRange* m_range = nullptr;
    track_idx_t m_track = 0;
    std::map<Chord*, Chord*> m_chordMap;
};

//! Moves to the next measure when no room is left; false when the measures ran out.
bool checkRest(Fraction& rest, Measure*& measure, const Fraction& remaining);
//! Copies the glissandos and guitar bends of the mapped chords' notes onto the copies.
void cloneAndRebuildSpanners(std::map<Chord*, Chord*>& chordMap);

//! A time range of a score lifted out of its measures and written back after they changed.
class ScoreRange
{
public:
    struct Annotation {
        Fraction tick;
        EngravingItem* e = nullptr;
        SegmentType segmentType = SegmentType::ChordRest;   // of the segment it came from
    };
    struct BreaksBackup {
        Fraction position;
        bool lineBreak = false;   // false: a page break
    };
    struct StartEndRepeatBackup {
        Fraction position;
        bool start = false;
    };
    struct BarLinesBackup {
        Fraction position;          // absolute tick of the bar line's segment
        bool measureStartOrEnd = false;
        BarLine* barLine = nullptr; // owned copy
    };
    struct SpacerBackup {
        Fraction position;          // the middle of the measure
        staff_idx_t staffIdx = 0;
        Spacer* spacer = nullptr;   // owned copy
    };
    struct JumpsMarkersBackup {
        Fraction position;
        EngravingItem* e = nullptr; // owned clone of a jump or marker
    };

    ScoreRange() = default;
    ~ScoreRange();
    ScoreRange(const ScoreRange&) = delete;
    ScoreRange& operator=(const ScoreRange&) = delete;

    //! Fills the range from first up to last (exclusive). Ties that end on chords at the first
    //! tick are removed from the score (undoable) and reconnected by write.
    void read(Segment* first, Segment* last, bool readSpanner = true);
    //! Writes everything back at the tick; false when a track list did not fit.
    bool write(Score* score, const Fraction& tick) const;
    //! The length of the range (all track lists are equally long).
    Fraction ticks() const;
    //! Appends silence to every voice and lengthens the spanners that reach the range's end.
    void fill(const Fraction& f);
    //! Shortens every voice by f when each ends in a rest of at least f.
    bool truncate(const Fraction& f);

    void addAnnotation(const Fraction& tick, EngravingItem* e, SegmentType type = SegmentType::ChordRest)
    {
        m_annotations.push_back({ tick, e, type });
    }
    const std::vector<TrackList*>& tracks() const { return m_tracks; }
    const std::vector<Spanner*>& spanners() const { return m_spanner; }
    const std::vector<Annotation>& annotations() const { return m_annotations; }
    const std::vector<BarLinesBackup>& barLines() const { return m_barLines; }
    const std::vector<SpacerBackup>& spacers() const { return m_spacers; }
    const std::vector<JumpsMarkersBackup>& jumpsAndMarkers() const { return m_jumpsMarkers; }

    //! Destroy the saved copies of one kind.
    void deleteBarLines();
    void deleteSpacers();
    void deleteJumpsAndMarkers();
    //! Jumps and the markers that close a measure ("fine", the codas) sit at its end.
    static bool endOfMeasureElement(const EngravingItem* e);

private:
    void backupBarLines(Segment* first, Segment* last);
    void backupSpacers(Segment* first, Segment* last);
    void backupJumpsAndMarkers(Segment* first, Segment* last);
    void restoreBarLines(Score* score, const Fraction& tick) const;
    void restoreSpacers(Score* score, const Fraction& tick) const;
    void restoreJumpsAndMarkers(Score* score, const Fraction& tick) const;
    bool insertBarLine(Measure* m, const BarLinesBackup& b) const;

    void backupBreaks(Segment* first, Segment* last);
    void backupRepeats(Segment* first, Segment* last);
    void restoreBreaks(Score* score, const Fraction& tick) const;
    void restoreRepeats(Score* score, const Fraction& tick) const;
    void restoreVolta(Score* score, const Fraction& tick, Spanner* volta) const;

    std::vector<Spanner*> m_spanner;
    // Grace index of each spanner's start and end chord, -1 when not a grace chord.
    std::vector<std::pair<int, int> > m_spannerGrace;
    std::vector<Annotation> m_annotations;
    std::vector<BreaksBackup> m_breaks;
    std::vector<StartEndRepeatBackup> m_repeats;
    std::vector<TrackList*> m_tracks;
    std::vector<Tie*> m_startTies;
    std::vector<BarLinesBackup> m_barLines;
    std::vector<SpacerBackup> m_spacers;
    std::vector<JumpsMarkersBackup> m_jumpsMarkers;
    Segment* m_first = nullptr;
    Segment* m_last = nullptr;
    // Clones not handed to a score by write are destroyed with the range.
    mutable bool m_written = false;
};
}
