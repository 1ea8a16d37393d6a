#pragma once

// The order in which a score's measures are played: runs of consecutive measures
// with their place in the unrolled timeline (utick) and in unrolled time (utime).

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "global/allocator.h"
#include "global/types/string.h"

namespace tes::engraving {
class EngravingItem;
class Jump;
class Measure;
class Score;
class Volta;

//! One run of measures played in a row.
class RepeatSegment
{
    OBJECT_ALLOCATOR(engraving, RepeatSegment)

public:
    int tick = 0;
    int utick = 0;
    double utime = 0.0;
    //! Added to a tempo-map time inside the run to get its unrolled time.
    double timeOffset = 0.0;
    //! Seconds of the section-break pause after the run.
    double pause = 0.0;
    //! The pass through the enclosing repeat (1 = first).
    int playbackCount = 0;

    explicit RepeatSegment(int playbackCount);

    void addMeasure(const Measure* m);
    //! Brings the run up to m: fills the measures in between, or cuts back to m.
    void addMeasures(const Measure* m);
    bool containsMeasure(const Measure* m) const;
    bool startsWithMeasure(const Measure* m) const;
    bool endsWithMeasure(const Measure* m) const;
    bool isEmpty() const { return m_measureList.empty(); }
    int len() const;
    int endTick() const { return tick + len(); }
    void popMeasure();
    const std::vector<const Measure*>& measureList() const { return m_measureList; }

    bool operator==(const RepeatSegment& other) const;

private:
    std::vector<const Measure*> m_measureList;
};

enum class RepeatElementKind : uint8_t {
    SectionBreak = 0,
    VoltaStart = 1,
    VoltaEnd = 2,
    RepeatStart = 3,
    RepeatEnd = 4,
    Jump = 5,
    Marker = 6,
};

//! One structural mark of the score that playback reacts to.
struct RepeatListElement {
    RepeatElementKind kind;
    EngravingItem* element = nullptr;
    Measure* measure = nullptr;
    int repeatCount = 0;

    RepeatListElement(RepeatElementKind k, EngravingItem* e, Measure* m, int count = 0)
        : kind(k), element(e), measure(m), repeatCount(count) {}
};

//! The playback order of a master score; owns its segments.
class RepeatList : public std::vector<RepeatSegment*>
{
    OBJECT_ALLOCATOR(engraving, RepeatList)

public:
    //! Unrolled playback stays within what one score may hold (the readers' limits on ticks
    //! and measures, which check that they agree): repeat counts from a file cannot make the
    //! playback data larger than that of the longest score a file may give. At most this many
    //! ticks...
    static constexpr int64_t kDefaultMaxUnrolledTicks = int64_t(1) << 30;
    //! ...and this many measures played, which also bounds the runs.
    static constexpr size_t kMaxUnrolledMeasures = 20000;
    //! What the repeats make playback walk is bounded too: a pass over a measure costs its
    //! chord-and-rest positions times the score's staves (at least one of each), plus its
    //! playback marks (isPlaybackMark), plus the ramp
    //! steps of every hairpin over it times its part's voices, so a repeat over
    //! many staves stops after fewer passes than one over a single staff. A score played once
    //! straight through is never cut, whatever its size: the bound is this or the cost of
    //! playing every measure once, whichever is larger.
    static constexpr int64_t kMaxUnrolledCost = 4000000;

    //! The annotations each pass of playback reads: dynamics, staff texts, playing technique
    //! marks and stickings. The work bound counts what the passes walk.
    static bool isPlaybackMark(const EngravingItem* item);

    explicit RepeatList(Score* score);
    ~RepeatList();
    RepeatList(const RepeatList&) = delete;
    RepeatList& operator=(const RepeatList&) = delete;

    //! Rebuilds when the score changed or the other expansion is asked for.
    void update(bool expand, bool updateTies = true);
    void setScoreChanged() { m_scoreChanged = true; }
    bool scoreChanged() const { return m_scoreChanged; }
    bool expanded() const { return m_expanded; }

    void unwind();
    void flatten();
    void updateTempo();

    int ticks() const;
    int utick2tick(int utick) const;
    int tick2utick(int tick) const;
    double utick2utime(int utick) const;
    int utime2utick(double utime) const;
    //! The segment that holds the utick, or end().
    const_iterator findRepeatSegmentFromUTick(int utick) const;

    int64_t maxUnrolledTicks() const { return m_maxUnrolledTicks; }
    void setMaxUnrolledTicks(int64_t v) { m_maxUnrolledTicks = v; }
    //! The cost of the last unwinding, in the units of the bound.
    int64_t unrolledCost() const { return m_unrolledCost; }
    //! Whether the last unwinding stopped at the bound.
    bool truncated() const { return m_truncated; }

    using Section = std::vector<RepeatListElement*>;
    const std::vector<Section>& sections() const { return m_sections; }
    void collectRepeatListElements();

    //! A place in the sections; section == sections().size() means "not found".
    struct Position {
        size_t section = 0;
        size_t index = 0;
    };
    Position findMarker(const orva::String& label, size_t section, size_t index) const;
    void performJump(Position to, bool withRepeats, int& playbackCount, Volta*& activeVolta,
                     RepeatListElement*& startRepeatReference) const;

private:
    void deleteSegments();
    void deleteElements();
    bool found(const Position& p) const { return p.section < m_sections.size(); }
    //! Appends a non-empty run (else deletes it); false once the bound is passed.
    bool appendRun(RepeatSegment*& run);
    //! The cost of every measure of the score and of playing each once.
    void measureCosts();
    int64_t measureCost(const Measure* m) const;
    int64_t runCost(const RepeatSegment* run) const;
    //! The index of the segment holding the utick, searched from the hint on.
    size_t segmentIndexFromUTick(int utick, size_t hint) const;

    Score* m_score = nullptr;
    mutable size_t m_idx1 = 0;
    mutable size_t m_idx2 = 0;
    bool m_expanded = false;
    bool m_scoreChanged = true;
    bool m_tiesSwept = false;
    std::set<std::pair<const Jump*, int> > m_jumpsTaken;
    std::vector<Section> m_sections;
    int64_t m_maxUnrolledTicks = kDefaultMaxUnrolledTicks;
    int64_t m_unrolledTicks = 0;
    size_t m_unrolledMeasures = 0;
    int64_t m_unrolledCost = 0;
    //! The cost bound of this unwinding (the larger of the bound and the score played once).
    int64_t m_costBound = 0;
    //! Each measure's cost, by measure address.
    std::vector<std::pair<const Measure*, int64_t> > m_measureCost;
    bool m_truncated = false;
    std::pair<size_t, int64_t> m_cutSaid { 0, 0 };   // the last cut the log was told of
};
}
