#pragma once

// A measure of music: its per-staff records and its segments, the columns that
// hold the items of one tick.

#include <vector>

#include "measurebase.h"
#include "segmentlist.h"

namespace tes::engraving {
class Chord;
class Note;
class TieMap;
class ChordRest;
class MeasureNumber;
class MMRestRange;
class MeasureRepeat;
class BarLine;
class Segment;
class Spacer;
class StaffLines;
class Staff;
class System;

//! How a measure's number shows.
enum class MeasureNumberMode : uint8_t {
    AUTO = 0,
    SHOW = 1,
    HIDE = 2,
};

//! The per-staff record of a measure; it owns its items.
class MStaff
{
public:
    MStaff() = default;
    //! Copies the lines and the switches; no texts, no spacers, no repeat count.
    MStaff(const MStaff& other);
    MStaff& operator=(const MStaff&) = delete;
    ~MStaff();

    void setScore(Score* s);
    void setTrack(track_idx_t track);

    MeasureNumber* noText() const { return m_noText; }
    void setNoText(MeasureNumber* t) { m_noText = t; }
    MMRestRange* mmRangeText() const { return m_mmRangeText; }
    void setMMRangeText(MMRestRange* r) { m_mmRangeText = r; }
    StaffLines* lines() const { return m_lines; }
    void setLines(StaffLines* l) { m_lines = l; }
    Spacer* vspacerUp() const { return m_vspacerUp; }
    void setVspacerUp(Spacer* s) { m_vspacerUp = s; }
    Spacer* vspacerDown() const { return m_vspacerDown; }
    void setVspacerDown(Spacer* s) { m_vspacerDown = s; }
    bool hasVoices() const { return m_hasVoices; }
    void setHasVoices(bool v) { m_hasVoices = v; }
    bool visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool stemless() const { return m_stemless; }
    void setStemless(bool v) { m_stemless = v; }
    AutoOnOff hideIfEmpty() const { return m_hideIfEmpty; }
    void setHideIfEmpty(AutoOnOff v) { m_hideIfEmpty = v; }
    int measureRepeatCount() const { return m_measureRepeatCount; }
    void setMeasureRepeatCount(int n) { m_measureRepeatCount = n; }
    // Score checks: set when the load check found this measure staff inconsistent.
    bool corrupted() const { return m_corrupted; }
    void setCorrupted(bool v) { m_corrupted = v; }

private:
    MeasureNumber* m_noText = nullptr;
    MMRestRange* m_mmRangeText = nullptr;
    StaffLines* m_lines = nullptr;
    Spacer* m_vspacerUp = nullptr;
    Spacer* m_vspacerDown = nullptr;
    bool m_hasVoices = false;
    bool m_visible = true;
    bool m_stemless = false;
    AutoOnOff m_hideIfEmpty = AutoOnOff::AUTO;
    int m_measureRepeatCount = 0;
    // Score checks (see corrupted()).
    bool m_corrupted = false;
};

//! A measure (bar): the music between two bar lines on every staff of the score.
class Measure : public MeasureBase
{
    OBJECT_ALLOCATOR(engraving, Measure)

public:
    Measure(System* parent = nullptr);
    Measure(const Measure& other);
    Measure& operator=(const Measure&) = delete;
    ~Measure() override;

    Measure* clone() const override;
    void setScore(Score* s) override;

    // Per-staff records; an index past the end reads the neutral value and
    // writes nothing.
    const std::vector<MStaff*>& mstaves() const { return m_mstaves; }
    MStaff* mstaff(staff_idx_t staffIdx) const { return staffIdx < m_mstaves.size() ? m_mstaves[staffIdx] : nullptr; }
    size_t staffCount() const { return m_mstaves.size(); }
    //! Appends records until the one of staffIdx exists.
    void createStaves(staff_idx_t staffIdx);
    //! Makes the record of a staff as a new measure has it.
    MStaff* createMStaff(staff_idx_t staffIdx);
    StaffLines* staffLines(staff_idx_t staffIdx) const;
    Spacer* vspacerUp(staff_idx_t staffIdx) const;
    Spacer* vspacerDown(staff_idx_t staffIdx) const;
    bool hasVoices(staff_idx_t staffIdx) const;
    void setHasVoices(staff_idx_t staffIdx, bool v);
    void setStaffVisible(staff_idx_t staffIdx, bool visible);
    void setStaffStemless(staff_idx_t staffIdx, bool stemless);
    AutoOnOff hideStaffIfEmpty(staff_idx_t staffIdx) const;
    void setHideStaffIfEmpty(staff_idx_t staffIdx, AutoOnOff v);
    MMRestRange* mmRangeText(staff_idx_t staffIdx) const;
    void setMMRangeText(staff_idx_t staffIdx, MMRestRange* r);
    MeasureNumber* noText(staff_idx_t staffIdx) const;
    int measureRepeatCount(staff_idx_t staffIdx) const;
    void setMeasureRepeatCount(int n, staff_idx_t staffIdx);

    // Staves (plain forms, which the undoable commands perform)
    //! Inserts a record at the index and re-tracks every record.
    void insertMStaff(MStaff* staff, staff_idx_t idx);
    //! Takes the record at the index out (not deleted) and re-tracks the rest.
    void removeMStaff(MStaff* staff, staff_idx_t idx);
    void insertStaff(Staff* staff, staff_idx_t idx);
    //! Makes room for the staves first .. end - 1 in every segment.
    void insertStaves(staff_idx_t sStaff, staff_idx_t eStaff);
    void removeStaves(staff_idx_t sStaff, staff_idx_t eStaff);
    //! dst[k] is the old index of the staff that becomes staff k.
    void sortStaves(std::vector<staff_idx_t>& dst);
    void exchangeVoice(track_idx_t strack, track_idx_t dtrack, staff_idx_t staffIdx);
    bool hasVoice(track_idx_t track) const;
    // Staves (undoable forms): the records and slots of the staves first .. end - 1 with their
    // items; added staves get rests when asked, and the measure's time signature and end bar line
    void cmdAddStaves(staff_idx_t sStaff, staff_idx_t eStaff, bool createRest);
    void cmdRemoveStaves(staff_idx_t sStaff, staff_idx_t eStaff);
    //! A full-measure rest on the track when the measure's first chord-rest column has nothing there.
    void createVoice(track_idx_t track);

    // Voices
    //! Whether voices 2 to 4 of the staff hold something from stick for len.
    bool hasVoices(staff_idx_t staffIdx, const Fraction& stick, const Fraction& len, bool considerInvisible = false) const;
    void checkMultiVoices(staff_idx_t staffIdx);

    // Time
    const Fraction& timesig() const { return m_timesig; }
    void setTimesig(const Fraction& f) { m_timesig = f; }
    //! The actual length (may differ from the nominal time signature).
    bool isIrregular() const { return m_timesig != ticks(); }
    void moveTicks(const Fraction& diff) override;

    // Multimeasure rests
    Measure* mmRest() const { return m_mmRest; }
    void setMMRest(Measure* m) { m_mmRest = m; }
    int mmRestCount() const { return m_mmRestCount; }
    void setMMRestCount(int n) { m_mmRestCount = n; }
    bool isMMRest() const { return m_mmRestCount > 0; }
    //! The multimeasure rest shown in place of this measure, or this measure;
    //! null inside a rest's range that no rest covers.
    const Measure* coveringMMRestOrThis() const;
    Measure* coveringMMRestOrThis();
    Measure* mmRestFirst() const;
    Measure* mmRestLast() const;

    int repeatCount() const { return m_repeatCount; }
    void setRepeatCount(int n) { m_repeatCount = n; }
    MeasureNumberMode measureNumberMode() const { return m_noMode; }
    void setMeasureNumberMode(MeasureNumberMode v) { m_noMode = v; }
    bool breakMultiMeasureRest() const { return m_breakMultiMeasureRest; }
    void setBreakMultiMeasureRest(bool v) { m_breakMultiMeasureRest = v; }
    double userStretch() const;
    void setUserStretch(double v) { m_userStretch = v; }

    bool header() const { return flag(ElementFlag::HEADER); }
    void setHeader(bool v) { setFlag(ElementFlag::HEADER, v); }
    bool trailer() const { return flag(ElementFlag::TRAILER); }
    void setTrailer(bool v) { setFlag(ElementFlag::TRAILER, v); }
    void checkHeader();
    void checkTrailer();

    // Contents
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void change(EngravingItem* o, EngravingItem* n) override;

    // Segments (owned)
    const SegmentList& segments() const { return m_segments; }
    SegmentList& segments() { return m_segments; }
    Segment* first() const { return m_segments.first(); }
    Segment* first(SegmentType t) const { return m_segments.first(t); }
    Segment* last() const { return m_segments.last(); }
    Segment* last(SegmentType t) const { return m_segments.last(t); }
    Segment* firstEnabled() const { return m_segments.first(ElementFlag::ENABLED); }
    Segment* findSegmentR(SegmentType st, const Fraction& rtick) const;
    Segment* findSegment(SegmentType st, const Fraction& tick) const { return findSegmentR(st, tick - this->tick()); }
    Segment* findFirstR(SegmentType st, const Fraction& rtick) const;
    Segment* tick2segment(const Fraction& tick, SegmentType st = SegmentType::ChordRest) const;
    Segment* getSegmentR(SegmentType st, const Fraction& rtick);
    Segment* getSegment(SegmentType st, const Fraction& tick) { return getSegmentR(st, tick - this->tick()); }
    Segment* undoGetSegmentR(SegmentType st, const Fraction& rtick);
    Segment* undoGetSegment(SegmentType st, const Fraction& tick) { return undoGetSegmentR(st, tick - this->tick()); }
    Segment* getChordRestOrTimeTickSegment(const Fraction& tick);
    Segment* undoGetChordRestOrTimeTickSegment(const Fraction& tick);
    Chord* findChord(const Fraction& tick, track_idx_t track) const;
    ChordRest* findChordRest(const Fraction& tick, track_idx_t track) const;
    //! The last chord or rest on the track; null for a track outside the score.
    ChordRest* lastChordRest(track_idx_t track) const;

    // Measure repeats, per staff
    bool containsMeasureRepeat(staff_idx_t firstStaff, staff_idx_t lastStaff) const;
    Measure* firstOfMeasureRepeatGroup(staff_idx_t staffIdx) const;
    MeasureRepeat* measureRepeatElement(staff_idx_t staffIdx) const;
    int measureRepeatNumMeasures(staff_idx_t staffIdx) const;
    bool isOneMeasureRepeat(staff_idx_t staffIdx) const;
    bool nextIsOneMeasureRepeat(staff_idx_t staffIdx) const;
    bool prevIsOneMeasureRepeat(staff_idx_t staffIdx) const;

    // Bar lines
    BarLine* endBarLine() const;
    BarLine* endBarLine(staff_idx_t staffIdx, bool anyStaff) const;
    //! Normal when the measure has no end bar line.
    BarLineType endBarLineType() const;
    //! Sets the end bar line of the track, creating it (spanning in a part of several
    //! staves) when missing; an invalid colour keeps the bar line's own.
    void setEndBarLineType(BarLineType val, track_idx_t track, bool visible = true, orva::Color color = orva::Color());
    //! The length on the staff: a local time signature stretches it.
    Fraction stretchedLen(const Staff* staff) const;
    //! Where lines open to the end of the system stop (system coordinates): before the
    //! last bar line, else before the system's end.
    double endingXForOpenEndedLines() const;
    //! Where lines from the head of the system begin (system coordinates); with
    //! leading, after the header items in front of the first chord-rest segment.
    double firstNoteRestSegmentX(bool leading) const;
    //! Packs the segments horizontally again and sets the measure's width.
    void respaceSegments();
    //! An end repeat's play-count text follows the style.
    void styleChanged() override;
    bool endBarLineVisible() const;
    BarLine* startBarLine() const;
    BarLine* startBarLine(staff_idx_t staffIdx, bool anyStaff) const;

    // Ticks
    //! Gives every segment its length: up to the next active segment.
    void computeTicks();
    Fraction maxTicks() const;
    void checkEndOfMeasureChange();
    ChordRest* firstChordRest(track_idx_t track) const;
    void triggerLayout(staff_idx_t staffIdx) const;
    orva::String accessibleInfo() const override;

    // Positions
    //! The x of a tick, interpolated between chord-rest columns.
    double tick2pos(const Fraction& tick) const;
    Fraction snap(const Fraction& tick, const orva::PointF& p) const;
    Fraction snapNote(const Fraction& tick, const orva::PointF& p, int track) const;
    Segment* searchSegment(double x, SegmentType st, track_idx_t strack, track_idx_t etrack,
                           const Segment* preferredSegment = nullptr, double spacingFactor = 0.5) const;
    orva::RectF staffPageBoundingRect(staff_idx_t staffIdx) const;

    // Measure numbers
    bool showMeasureNumber() const;
    bool showMeasureNumberOnStaff(staff_idx_t staffIdx) const;
    bool showMeasureNumberInAutoMode() const;
    bool isFirstInSection() const;
    bool isFirstInSystem() const;
    bool isLastInSystem() const;

    // State
    //! Whether nothing but rests lies on the staff (nidx: on every staff).
    bool isEmpty(staff_idx_t staffIdx) const;
    //! Whether the staff is shown in this measure.
    bool visible(staff_idx_t staffIdx) const;
    bool stemless(staff_idx_t staffIdx) const;
    bool isCutawayClef(staff_idx_t staffIdx) const;
    bool isOnlyRests(track_idx_t track) const;
    bool isOnlyDeletedRests(track_idx_t track) const;
    //! At most one chord-rest column holds anything on shown staves, and only rests.
    bool empty() const;
    bool isFinalMeasureOfSection() const;
    //! With the flag, the following frames up to the next measure are looked at too.
    LayoutBreak* sectionBreakElement(bool includeNextFrames) const;
    using MeasureBase::sectionBreakElement;
    //! A short measure at the start of the score or of a section, after a frame
    //! or a break, or marked irregular.
    bool isAnacrusis() const;
    Fraction anacrusisOffset() const;
    bool isMeasureRepeatGroup(staff_idx_t staffIdx) const { return measureRepeatCount(staffIdx) > 0; }
    bool isMeasureRepeatGroupWithPrevM(staff_idx_t staffIdx) const { return measureRepeatCount(staffIdx) > 1; }
    bool isMeasureRepeatGroupWithNextM(staff_idx_t staffIdx) const;

    // Drops from the palette: what the measure accepts at the target staff and what a drop does
    //! Whether a string-tunings item may go on the staff (its primary staff): fretted strings and
    //! none there yet.
    bool canAddStringTunings(staff_idx_t staffIdx) const;
    //! Whether a staff-type change may go on the staff: not on a multimeasure rest, one per staff.
    bool canAddStaffTypeChange(staff_idx_t staffIdx) const;
    bool acceptDrop(EditData& data) const override;
    //! Performs the drop through undo; the item that stays in the score, or null.
    EngravingItem* drop(EditData& data) override;
private:
    EngravingItem* dropBarLine(EditData& data);
public:

    //! The next or previous item to visit on a staff in keyboard navigation.
    EngravingItem* nextElementStaff(size_t staffIdx, EngravingItem* fromItem);
    EngravingItem* prevElementStaff(size_t staffIdx, EngravingItem* fromItem);

    void scanElements(std::function<void(EngravingItem*)> func) override;
    void triggerLayout() const override;
    void spatiumChanged(double, double) override {}

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

    // Score checks (scorecheck.cpp): fill the holes a reader leaves in a staff with rests.
    void checkMeasure(staff_idx_t staffIdx, bool useGapRests = true);
    void fillGap(const Fraction& pos, const Fraction& len, track_idx_t track, const Fraction& stretch,
                 bool useGapRests = true);
    bool corrupted(staff_idx_t staffIdx) const;
    void setCorrupted(staff_idx_t staffIdx, bool v);

    // Layout: the courtesy signatures shown after the measure's end bar line, and the
    // two-chord tremolos linked to their second chords
    bool hasCourtesyKeySig() const { return m_hasCourtesyKeySig; }
    void setHasCourtesyKeySig(bool v) { m_hasCourtesyKeySig = v; }
    bool hasCourtesyTimeSig() const { return m_hasCourtesyTimeSig; }
    void setHasCourtesyTimeSig(bool v) { m_hasCourtesyTimeSig = v; }
    bool hasCourtesyClef() const { return m_hasCourtesyClef; }
    void setHasCourtesyClef(bool v) { m_hasCourtesyClef = v; }
    void connectTremolo();

    // Length changes, state queries and copies
    //! Gives the measure the actual length nl in every score of its master, through undo; the
    //! staves' contents are cut or padded (with rests when appendRestsIfNecessary is set).
    void adjustToLen(Fraction nl, bool appendRestsIfNecessary = true);
    //! Every item of the first chord-rest segment is a full-measure rest; false without one.
    bool isFullMeasureRest() const;
    //! A copy of the measure with its contents in the score at the tick; ties across measures
    //! are matched through tieMap, shared by the measures copied in one run.
    Measure* cloneMeasure(Score* score, const Fraction& tick, TieMap* tieMap);
    //! The accidental in force for the note; natural when the note is not in the measure.
    AccidentalVal findAccidental(Note* note) const;
    //! The accidental in force on the line of the staff at the segment; natural when the segment
    //! is not in the measure.
    AccidentalVal findAccidental(Segment* s, staff_idx_t staffIdx, int line, bool& error) const;

private:
    void insertSegment(Segment* s);
    void removeSegment(Segment* s);

    std::vector<MStaff*> m_mstaves;
    SegmentList m_segments;
    Measure* m_mmRest = nullptr;
    double m_userStretch = 1.0;
    Fraction m_timesig = Fraction(4, 4);
    int m_mmRestCount = 0;
    int m_repeatCount = 2;
    MeasureNumberMode m_noMode = MeasureNumberMode::AUTO;
    bool m_breakMultiMeasureRest = false;
    // Layout: courtesy flags (see hasCourtesyKeySig)
    bool m_hasCourtesyKeySig = false;
    bool m_hasCourtesyTimeSig = false;
    bool m_hasCourtesyClef = false;
};
}
