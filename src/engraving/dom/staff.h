#pragma once

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "global/types/id.h"

#include "engravingitem.h"
#include "clef.h"
#include "groups.h"
#include "interval.h"
#include "key.h"
#include "stafftype.h"
#include "stafftypelist.h"

namespace tes::engraving {
class BracketItem;
class Clef;
class InstrumentTemplate;
class Part;
class TimeSig;

//! One staff of a part. Besides its place in the score it keeps what changes over time on
//! it, each as a map from a tick to a value: clefs, keys, local time signatures, staff
//! types, capos, swing, the MIDI channel of each voice and the pitch shift of ottavas.
class Staff : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Staff)

public:
    static constexpr int kVoices = 4;
    // A file may name any bracket column; beyond this many it is refused.
    static constexpr size_t kMaxBracketColumns = 32;

    explicit Staff(Part* parent);
    Staff(const Staff& other);
    Staff& operator=(const Staff&) = delete;
    ~Staff() override;

    Staff* clone() const override;
    void setScore(Score* s) override;

    //! Copies what a linked copy shares with the other staff (not its part or brackets).
    void init(const Staff* other);
    //! Sets the staff up as staff number staffIdx of a template.
    void init(const InstrumentTemplate* t, const StaffType* staffType, int staffIdx);
    void initFromStaffType(const StaffType* staffType);

    const orva::ID& id() const { return m_id; }
    void setId(const orva::ID& v) { m_id = v; }

    //! The staff's position in the score's staff list; nidx when absent. Kept in a cache
    //! that is checked on every call and renumbered in one pass when the list changed.
    staff_idx_t idx() const;
    //! The position in the part's staff list; -1 when absent.
    int rstaff() const;
    bool isTop() const;
    Part* part() const { return m_part; }
    void setPart(Part* p) { m_part = p; }
    orva::String partName() const;

    bool show() const;
    // The staff's own visibility is the item's invisible flag.
    bool isHidden() const { return !visible(); }
    void setHidden(bool h) { setVisible(!h); }
    bool cutaway() const { return m_cutaway; }
    void setCutaway(bool v) { m_cutaway = v; }
    bool showIfEntireSystemEmpty() const { return m_showIfEntireSystemEmpty; }
    void setShowIfEntireSystemEmpty(bool v) { m_showIfEntireSystemEmpty = v; }
    bool hideSystemBarLine() const { return m_hideSystemBarLine; }
    void setHideSystemBarLine(bool v) { m_hideSystemBarLine = v; }
    AutoOnOff hideWhenEmpty() const { return m_hideWhenEmpty; }
    void setHideWhenEmpty(AutoOnOff v) { m_hideWhenEmpty = v; }
    int mergeMatchingRests() const { return m_mergeMatchingRests; }
    void setMergeMatchingRests(int v) { m_mergeMatchingRests = static_cast<signed char>(v); }
    //! 1 merges, any other non-zero value does not, 0 follows the style.
    bool shouldMergeMatchingRests() const;
    bool barLineSpan() const { return m_barLineSpan; }
    void setBarLineSpan(bool v) { m_barLineSpan = v; }
    int barLineFrom() const { return m_barLineFrom; }
    void setBarLineFrom(int v) { m_barLineFrom = v; }
    int barLineTo() const { return m_barLineTo; }
    void setBarLineTo(int v) { m_barLineTo = v; }
    Spatium distOffset() const { return m_distOffset; }
    void setDistOffset(Spatium v) { m_distOffset = v; }

    bool isSystemObjectStaff() const;
    bool isLastOfScore() const;
    bool hasSystemObjectsBelowBottomStaff() const;

    // Voices
    bool isVoiceVisible(voice_idx_t voice) const;
    void setVoiceVisible(voice_idx_t voice, bool visible);
    const std::array<bool, kVoices>& visibilityVoices() const { return m_visibilityVoices; }
    bool canDisableVoice() const;
    //! Shows the voices of the source staff that the track mapping brings to this staff,
    //! in order; an empty mapping shows all.
    void updateVisibilityVoices(const Staff* source, const std::multimap<track_idx_t, track_idx_t>& tracks);
    //! True for a voice outside 0..3.
    bool playbackVoice(int voice) const;
    //! A voice outside 0..3 is ignored.
    void setPlaybackVoice(int voice, bool val);

    // Staff types by tick
    const StaffTypeList& staffTypeList() const { return m_staffTypeList; }
    const StaffType* staffType(const Fraction& tick) const;
    StaffType* staffType(const Fraction& tick);
    const StaffType* constStaffType(const Fraction& tick) const { return staffType(tick); }
    //! Stores a copy at the tick, bound to the staff's score.
    StaffType* setStaffType(const Fraction& tick, const StaffType& st);
    void removeStaffType(const Fraction& tick);
    void moveStaffType(const Fraction& from, const Fraction& to);
    void staffTypeListChanged(const Fraction& tick);
    std::pair<int, int> staffTypeRange(const Fraction& tick) const { return m_staffTypeList.staffTypeRange(tick); }
    bool isStaffTypeStartFrom(const Fraction& tick) const { return m_staffTypeList.isStaffTypeStartFrom(tick); }
    const StaffType* staffTypeForElement(const EngravingItem* e) const;

    bool isPitchedStaff(const Fraction& tick) const;
    bool isTabStaff(const Fraction& tick) const;
    bool isDrumStaff(const Fraction& tick) const;
    //! The line count in force, clamped to 0..64 (a file may store any count).
    int lines(const Fraction& tick) const;
    void setLines(const Fraction& tick, int lines);
    double lineDistance(const Fraction& tick) const;
    int middleLine(const Fraction& tick) const;
    int bottomLine(const Fraction& tick) const;
    bool stemless(const Fraction& tick) const;
    void setSlashStyle(const Fraction& tick, bool val);
    bool showLedgerLines(const Fraction& tick) const;
    orva::Color color(const Fraction& tick) const;
    void setColor(const Fraction& tick, const orva::Color& val);
    //! Whether the staff lines are hidden at the tick.
    bool isLinesInvisible(const Fraction& tick) const;
    void setIsLinesInvisible(const Fraction& tick, bool val);
    bool genKeySig() const;

    double staffMag(const StaffType* stt) const;
    double staffMag(const Fraction& tick) const;
    double staffMag(const EngravingItem* e) const;
    double spatium(const Fraction& tick) const;
    double spatium(const EngravingItem* e) const;
    double staffHeight(const Fraction& tick) const;
    double staffHeight() const { return staffHeight(Fraction(0, 1)); }
    //! Tells the staff's items over the staff-type range at the tick that their spatium changed.
    void setLocalSpatium(double oldVal, double newVal, const Fraction& tick);

    // Linked staves
    //! A staff without links is primary; of linked staves in one score, the first that is not
    //! tablature (or the first of all when every one is).
    bool isPrimaryStaff() const;
    //! The first linked staff that is primary; null without links.
    Staff* primaryStaff() const;
    bool reflectTranspositionInLinkedTab() const { return m_reflectTranspositionInLinkedTab; }
    void setReflectTranspositionInLinkedTab(bool v) { m_reflectTranspositionInLinkedTab = v; }
    Staff* findLinkedInScore(const Score* score) const override;
    //! The staves linked to this one, itself included; just itself without links.
    std::vector<Staff*> staffList() const;
    track_idx_t getLinkedTrackInStaff(const Staff* linkedStaff, track_idx_t track) const;
    bool trackHasLinksInVoiceZero(track_idx_t track) const;

    // Bracket columns: column 0 is next to the staves; an item of type none is an empty column.
    const std::vector<BracketItem*>& brackets() const { return m_brackets; }
    BracketItem* bracketItem(size_t column) const;
    void fillBrackets(size_t idx);
    void cleanBrackets();
    BracketType bracketType(size_t idx) const;
    size_t bracketSpan(size_t idx) const;
    void setBracketType(size_t idx, BracketType val);
    void setBracketSpan(size_t idx, size_t val);
    void setBracketVisible(size_t idx, bool v);
    void swapBracket(size_t oldIdx, size_t newIdx);
    void changeBracketColumn(size_t oldColumn, size_t newColumn);
    //! Takes an empty first column, else opens a new column on every staff of the score.
    void addBracket(BracketItem* b);
    void cleanupBrackets();
    size_t bracketLevels() const;
    BracketType innerBracket() const;

    AutoOnOff showMeasureNumbers() const { return m_showMeasureNumbers; }
    void setShowMeasureNumbers(AutoOnOff v) { m_showMeasureNumbers = v; }
    //! Whether measure numbers go on this staff, by the style's placement mode.
    bool shouldShowMeasureNumbers() const;
    //! Shows or hides measure numbers on this staff through an undoable property change.
    void undoSetShowMeasureNumbers(bool show);

    // Clefs in force, by tick (generated clefs are not recorded)
    void setClef(Clef* clef);
    void removeClef(const Clef* clef);
    //! The clefs in force; tablature, drum and default fallbacks when none is recorded.
    ClefTypeList clefType(const Fraction& tick) const;
    //! The clef shown: the concert clef in concert pitch, else the transposing one.
    ClefType clef(const Fraction& tick) const;
    Fraction nextClefTick(const Fraction& tick) const;
    Fraction currentClefTick(const Fraction& tick) const;
    const ClefTypeList& defaultClefType() const { return m_defaultClefType; }
    void setDefaultClefType(const ClefTypeList& l) { m_defaultClefType = l; }
    orva::String staffName() const;

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid) const override;
    void triggerLayout() const override;
    void triggerLayout(const Fraction& tick);

    // Key signatures by tick
    KeySigEvent keySigEvent(const Fraction& tick) const { return m_keys.key(tick.ticks()); }
    Key key(const Fraction& tick) const;
    Key concertKey(const Fraction& tick) const;
    void setKey(const Fraction& tick, const KeySigEvent& ev) { m_keys.setKey(tick.ticks(), ev); }
    void removeKey(const Fraction& tick) { m_keys.erase(tick.ticks()); }
    KeySigEvent prevKey(const Fraction& tick) const { return m_keys.prevKey(tick.ticks()); }
    Fraction nextKeyTick(const Fraction& tick) const;
    Fraction currentKeyTick(const Fraction& tick) const;
    const KeyList* keyList() const { return &m_keys; }

    // Local time signatures by tick (not owned)
    //! The time signature in force at the tick, or null.
    TimeSig* timeSig(const Fraction& tick) const;
    TimeSig* nextTimeSig(const Fraction& tick) const;
    Fraction currentTimeSigTick(const Fraction& tick) const;
    //! The stretch of the time signature in force; 1/1 without one.
    Fraction timeStretch(const Fraction& tick) const;
    //! The beam rules in force: the time signature's own, else the defaults of its
    //! signature, else those of the measure's signature or of 4/4.
    const Groups& group(const Fraction& tick) const;
    //! Records a time signature of a time-signature segment at the segment's tick.
    void addTimeSig(TimeSig* ts);
    void removeTimeSig(TimeSig* ts);
    void clearTimeSig() { m_timesigs.clear(); }

    //! The interval the instrument sounds from the written notes, as the key signature shows it.
    Interval transpose(const Fraction& tick) const;

    // Playback
    //! 0 before the first entry and for a voice outside 0..3.
    int channel(const Fraction& tick, voice_idx_t voice) const;
    // Voltas restore the channels of a voice after their last measure
    std::map<int, int>& channelList(voice_idx_t voice) { return m_channelList[voice % kVoices]; }
    void insertIntoChannelList(voice_idx_t voice, const Fraction& tick, int channelId);
    void clearChannelList(voice_idx_t voice);
    SwingParameters swing(const Fraction& tick) const;
    void insertIntoSwingList(const Fraction& tick, const SwingParameters& sp) { m_swingList[tick.ticks()] = sp; }
    void clearSwingList() { m_swingList.clear(); }
    const CapoParams& capo(const Fraction& tick) const;
    void insertCapoParams(const Fraction& tick, const CapoParams& params, bool storeOnly = false);
    void removeCapoParams(const Fraction& tick);
    void clearCapoParams() { m_capoMap.clear(); }
    int pitchOffset(const Fraction& tick) const;
    // Ottava pitch offsets rebuilt from the score's ottavas
    void updateOttava();
    void setPitchOffset(const Fraction& tick, int semitones) { m_pitchOffsets[tick.ticks()] = semitones; }
    void clearPitchOffsets() { m_pitchOffsets.clear(); }

    //! Shifts keys and clefs after the tick by the length (negative: time removed).
    void insertTime(const Fraction& tick, const Fraction& len);

private:
    void bindStaffType(StaffType* st) const;
    void renumberStaves() const;

    orva::ID m_id;
    Part* m_part = nullptr;
    std::map<int, ClefTypeList> m_clefs;
    ClefTypeList m_defaultClefType;
    KeyList m_keys;
    std::map<int, TimeSig*> m_timesigs;
    std::vector<BracketItem*> m_brackets;
    bool m_barLineSpan = false;
    int m_barLineFrom = 0;
    int m_barLineTo = 0;
    bool m_cutaway = false;
    bool m_showIfEntireSystemEmpty = false;
    bool m_hideSystemBarLine = false;
    // Stored as a byte, compared as an int.
    signed char m_mergeMatchingRests = 0;
    AutoOnOff m_hideWhenEmpty = AutoOnOff::AUTO;
    Spatium m_distOffset;
    StaffTypeList m_staffTypeList;
    std::array<std::map<int, int>, kVoices> m_channelList;
    std::map<int, SwingParameters> m_swingList;
    std::map<int, CapoParams> m_capoMap;
    std::map<int, int> m_pitchOffsets;
    std::array<bool, kVoices> m_playbackVoice = { true, true, true, true };
    std::array<bool, kVoices> m_visibilityVoices = { true, true, true, true };
    bool m_reflectTranspositionInLinkedTab = true;
    AutoOnOff m_showMeasureNumbers = AutoOnOff::AUTO;
    mutable staff_idx_t m_idxCache = orva::nidx;

    // New-score set-up: the key map starts over
public:
    void clearKeys() { m_keys.clear(); }
};
}
