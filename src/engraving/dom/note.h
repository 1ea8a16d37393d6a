#pragma once

#include <vector>

#include "engravingitem.h"
#include "elementlist.h"
// Tie jump points held by value
#include "tiejumppoint.h"
#include "noteentry.h"
#include "editdata.h"
#include "noteevent.h"

namespace tes::engraving {
// Spelling preference of a respelling (defined with the pitch spelling)
enum class Prefer : int8_t;
class Accidental;
enum class AccidentalType : uint8_t;
class AccidentalState;
struct Interval;
class Chord;
class NoteDot;
class Spanner;
class StaffType;
class Tie;
// Guitar bends at the note
class GuitarBend;
class LaissezVib;
class PartialTie;

//! One note: a notehead at a pitch, with its accidental, dots, ties and other marks.
//! What a note remembers of a pointer drag: where it started and which way it moves.
class NoteEditData : public ElementEditData
{
public:
    enum EditMode : uint8_t {
        EditMode_Vertical = 0,
        EditMode_Horizontal = 1,
        EditMode_Undefined = 2,
    };

    int line = 0;
    int string = 0;
    EditMode mode = EditMode_Undefined;
    orva::PointF delta;

    //! Horizontal below 15 degrees from the horizontal axis, else vertical.
    static EditMode editModeByDragDirection(double dx, double dy);

    EditDataType type() override { return EditDataType::NoteEditData; }
};

class Note : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Note)

public:
    //! The item's layout results plus the head glyphs layout chose.
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        LayoutData();

        // Chord layout: the dot side in force and the wish for generated parentheses
        DirectionV dotPosition = DirectionV::AUTO;
        bool needsGeneratedParentheses = false;
        bool isTab = false;
        SymId cachedNoteheadSym;
        SymId cachedSymNull;
        bool mirror = false;
        bool useTablature = false;
        // Item layout: the fret text a tablature staff draws for the note
        orva::String fretString;
    };

    //! The line of a note whose line was never computed.
    static constexpr int kInvalidLine = -10000;

    Note(Chord* parent = nullptr);
    Note(const Note& other, bool link = false);
    Note& operator=(const Note&) = delete;
    ~Note() override;

    Note* clone() const override;
    EngravingItem* elementBase() const override { return parentItem(true); }

    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    Chord* chord() const;
    bool isGrace() const;
    NoteType noteType() const;
    int subtype() const override { return int(m_headGroup); }

    //! A note drawn in the selection colour while marked.
    bool mark() const { return m_mark; }
    void setMark(bool v) { m_mark = v; }

    // Pitch and spelling
    int pitch() const { return m_pitch; }
    void setPitch(int val, bool notify = true);
    void setPitch(int pitch, int tpc1, int tpc2);
    int tpc1() const { return m_tpc[0]; }
    int tpc2() const { return m_tpc[1]; }
    void setTpc1(int v) { m_tpc[0] = v; }
    void setTpc2(int v) { m_tpc[1] = v; }
    //! The spelling shown: concert or written.
    int tpc() const;
    void setTpc(int v);
    void setTpcFromPitch();
    //! The written pitch.
    int epitch() const;
    //! The played pitch: drum variants, capo, ottava and a linked copy's ottava included.
    int ppitch() const;
    //! The capo's fret (unless the note's string is ignored) plus the ottava shift at the chord.
    int ottaveCapoFret() const;
    //! The ottava shift a linked copy's staff has where this note's own staff has none.
    int linkedOttavaPitchOffset() const;
    int octave() const;
    int playingOctave() const;
    int unisonIndex() const;
    double centOffset() const { return m_centOffset; }
    void setCentOffset(double v) { m_centOffset = v; }
    double tuning() const { return m_tuning; }
    void setTuning(double v) { m_tuning = v; }
    //! The tuning in cents that playback applies: the note's own and its cent offset.
    double playingTuning() const { return m_tuning + m_centOffset; }
    int tpc1default(int pitch) const;
    int tpc2default(int pitch) const;
    //! The chromatic transposition of the instrument at the chord's tick.
    int transposition() const;
    //! The spelling of the other mode (written for concert, concert for written).
    int transposeTpc(int tpc) const;
    //! The spelling that sounds.
    int playingTpc() const;
    void undoSetTpc(int tpc);
    //! Keeps the spelling state of the step and puts the note on its line; layout runs it.
    void updateAccidental(AccidentalState* as);
    // Transposition as an edit (ornaments move their auxiliary notes with these)
    //! Moves the note by scale steps in the key at its tick; false when it would leave 0..127.
    bool transposeDiatonic(int steps, bool keepAlterations, bool useDoubleAccidentals);
    //! Moves the note by the interval; false when it would leave 0..127.
    bool transpose(const Interval& interval, bool useDoubleAccidentals);
    //! Repairs pitch and spellings of a note just read.
    void setupAfterRead(const Fraction& tick, bool pasteMode);
    void styleChanged() override;
    // Pointer drag: a vertical drag changes the pitch (or string), a horizontal one the space
    // in front of the chord; in edit mode the chord moves.
    void startDrag(EditData& ed) override;
    orva::RectF drag(EditData& ed) override;
    void endDrag(EditData& ed) override;
    void horizontalDrag(EditData& ed);
    void verticalDrag(EditData& ed);
    void dragInEditMode(EditData& ed);
    void normalizeLeftDragDelta(Segment* seg, EditData& ed, NoteEditData* ned);
    //! The value note entry would enter for this note.
    NoteVal noteVal() const;
    //! Takes pitch, velocity, fret, string, spellings and head group from the value; a missing
    //! spelling is derived from the pitch in the key at the tick (-1/1: the chord's tick).
    void setNval(const NoteVal& nval, Fraction tick = Fraction(-1, 1));

    // Line and string
    int line() const { return m_fixed ? m_fixedLine : m_line; }
    void setLine(int n) { m_line = n; }
    int storedLine() const { return m_line; }
    bool fixed() const { return m_fixed; }
    void setFixed(bool v) { m_fixed = v; }
    int fixedLine() const { return m_fixedLine; }
    void setFixedLine(int v) { m_fixedLine = v; }
    int fret() const { return m_fret; }
    void setFret(int v) { m_fret = v; }
    int string() const { return m_string; }
    void setString(int v) { m_string = v; }
    //! Set on a note that cannot be placed on any string.
    bool fretConflict() const { return m_fretConflict; }
    void setFretConflict(bool v) { m_fretConflict = v; }
    //! 0 shows the fret as placed; other values mark natural or artificial harmonics.
    int displayFret() const { return m_displayFret; }
    void setDisplayFret(int v) { m_displayFret = v; }
    // Item layout: harmonics on tablature (displayFret -1 hides the fret, 1 natural, 2 artificial)
    static constexpr int kDisplayFretHide = -1;
    static constexpr int kDisplayFretNaturalHarmonic = 1;
    static constexpr int kDisplayFretArtificialHarmonic = 2;
    bool harmonic() const { return m_harmonic; }
    void setHarmonic(bool v) { m_harmonic = v; }
    double harmonicFret() const { return m_harmonicFret; }
    void setHarmonicFret(double v) { m_harmonicFret = v; }
    int stringOrLine() const;
    void updateLine();
    void updateRelLine(int absStep, bool undoable);

    // Head
    NoteHeadGroup headGroup() const { return m_headGroup; }
    void setHeadGroup(NoteHeadGroup val);
    NoteHeadType headType() const { return m_headType; }
    void setHeadType(NoteHeadType t) { m_headType = t; }
    NoteHeadScheme headScheme() const { return m_headScheme; }
    void setHeadScheme(NoteHeadScheme val);
    //! The table entry for a stem direction, group and type.
    static SymId noteHead(int direction, NoteHeadGroup group, NoteHeadType type);
    //! The table entry after the scheme has picked the group by spelling.
    static SymId noteHead(int direction, NoteHeadGroup group, NoteHeadType type, int tpc, Key key, NoteHeadScheme scheme);
    //! The glyph this note is drawn with.
    SymId noteHead() const;
    bool isNoteName() const;
    //! Whether another note of the chord in the same column lies above (or below) this one.
    bool hasAnotherStraightAboveOrBelow(bool above) const;
    //! Changes the head group undoably on this note and its linked copies.
    void updateHeadGroup(NoteHeadGroup group);
    double headWidth() const;
    double headHeight() const;
    double bboxRightPos() const;
    double bboxXShift() const;
    double headBodyWidth() const;
    //! The x of the head's centre: half the glyph's advance plus its bounding box's left edge.
    double noteheadCenterX() const;
    //! Where a tie outside the chord meets the head, in the note's parent's coordinates.
    double outsideTieAttachX(bool up) const;
    double tabHeadWidth(const StaffType* tab = nullptr) const;
    double tabHeadHeight(const StaffType* tab = nullptr) const;

    // Flags and playback
    bool ghost() const { return m_ghost; }
    void setGhost(bool v) { m_ghost = v; }
    //! A fret below 0 on a configuration that allows negative frets.
    bool negativeFretUsed() const;
    bool deadNote() const { return m_dead; }
    void setDeadNote(bool v) { m_dead = v; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool v) { m_hidden = v; }
    bool dotsHidden() const { return m_dotsHidden; }
    void setDotsHidden(bool v) { m_dotsHidden = v; }
    bool isSmall() const { return m_isSmall; }
    void setSmall(bool v) { m_isSmall = v; }
    bool play() const { return m_play; }
    void setPlay(bool v) { m_play = v; }
    //! Bend and dive layout leave the visibility of this note alone; not copied.
    bool overrideBendVisibilityRules() const { return m_overrideBendVisibilityRules; }
    void setOverrideBendVisibilityRules(bool v) { m_overrideBendVisibilityRules = v; }
    VeloType veloType() const { return m_veloType; }
    void setVeloType(VeloType v) { m_veloType = v; }
    int userVelocity() const { return m_userVelocity; }
    void setUserVelocity(int v) { m_userVelocity = v; }
    //! The user velocity as a share of 127; 0 when none is set.
    float userVelocityFraction() const { return static_cast<float>(m_userVelocity) / 127.f; }
    //! The velocity played for a dynamic's velocity v.
    int customizeVelocity(int v) const;
    DirectionH userMirror() const { return m_userMirror; }
    void setUserMirror(DirectionH d) { m_userMirror = d; }
    DirectionV userDotPosition() const { return m_userDotPosition; }
    void setUserDotPosition(DirectionV d) { m_userDotPosition = d; }
    bool hasHeadParentheses() const { return m_hasHeadParentheses; }
    int subchannel() const { return m_subchannel; }
    void setSubchannel(int v) { m_subchannel = v; }
    const NoteEventList& playEvents() const { return m_playEvents; }
    NoteEventList& playEvents() { return m_playEvents; }
    void setPlayEvents(const NoteEventList& l) { m_playEvents = l; }
    void setOnTimeOffset(int v);
    void setOffTimeOffset(int v);
    //! Slide types 1 and 2 lead into the note, 3 and 4 out of it.
    void attachSlide(int slideType);
    int slideToType() const { return m_slideToNote; }
    int slideFromType() const { return m_slideFromNote; }
    bool hasSlideToNote() const { return m_slideToNote != 0; }
    bool hasSlideFromNote() const { return m_slideFromNote != 0; }
    void reset() override;
    bool isTrillCueNote() const { return m_isTrillCueNote; }
    void setIsTrillCueNote(bool v);

    // Children
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    Accidental* accidental() const { return m_accidental; }
    //! The type of the note's accidental; none without one.
    AccidentalType accidentalType() const;
    //! Changes the accidental as the accidental commands do (undoable); nothing outside a score.
    void setAccidentalType(AccidentalType type);
    const ElementList& el() const { return m_el; }
    const std::vector<NoteDot*>& dots() const { return m_dots; }
    size_t dotsCount() const { return m_dots.size(); }
    //! Matches the number of dots to the chord's and places them on the line move.
    void setDotRelativeLine(int dotMove);
    bool dotIsUp() const;

    // Ties and note spanners
    Tie* tieFor() const { return m_tieFor; }
    Tie* tieBack() const { return m_tieBack; }
    //! Rebuilds the jump points of the new tie (not of a laissez vibrer); null clears them.
    void setTieFor(Tie* t);
    //! A new incoming tie takes over the jump point the old one realised.
    void setTieBack(Tie* t);
    Tie* tieForNonPartial() const;
    Tie* tieBackNonPartial() const;
    Note* firstTiedNote(bool ignorePlayState = false) const;
    Note* lastTiedNote(bool ignorePlayState = false) const;
    //! The tie chain from the start note; with followJumpPoints the chains after repeats and
    //! jumps that the active jump points lead to are appended.
    static std::vector<Note*> findTiedNotes(Note* startNote, bool followJumpPoints = false);
    std::vector<Note*> tiedNotes() const;
    void disconnectTiedNotes();
    void connectTiedNotes();
    std::vector<Spanner*>& spannerFor() { return m_spannerFor; }
    const std::vector<Spanner*>& spannerFor() const { return m_spannerFor; }
    std::vector<Spanner*>& spannerBack() { return m_spannerBack; }
    const std::vector<Spanner*>& spannerBack() const { return m_spannerBack; }
    //! Whether tablature hides the fret number of this tied-into note.
    bool shouldHideFret() const;
    //! The first and last tied notes, then the other ends of the note's spanners.
    std::vector<Note*> compoundNotes() const;
    orva::PointF posInStaffCoordinates() const;
    Fraction playTicksFraction() const;
    int playTicks() const;

    void scanElements(std::function<void(EngravingItem*)> func) override;
    void setTrack(track_idx_t val) override;
    void setScore(Score* s) override;
    void setVisible(bool v) override;
    void localSpatiumChanged(double oldValue, double newValue) override;
    void undoUnlink() override;
    double mag() const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid propertyId) const override;

    // Drops: what the note takes itself; the rest goes to its chord
    bool acceptDrop(EditData& data) const override;
    EngravingItem* drop(EditData& data) override;

    // Navigation and screen-reader texts: the note's attached items before the chord takes over
    EngravingItem* nextElement() override;
    EngravingItem* prevElement() override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    //! The last attached item a backward step meets: a line, the tie, an attached item or the note.
    virtual EngravingItem* lastElementBeforeSegment();
    EngravingItem* nextInEl(EngravingItem* e);
    EngravingItem* prevInEl(EngravingItem* e);
    orva::String noteTypeUserName() const;
    //! The shown spelling's name; off concert pitch a transposing instrument adds what it sounds.
    orva::String tpcUserName(bool explicitAccidental = false, bool full = false) const;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    orva::String screenReaderInfo() const override;
    orva::String accessibleExtraInfo() const override;

    // Guitar bends starting or ending at the note (from the spanner lists)
    GuitarBend* bendFor() const;
    GuitarBend* bendBack() const;
    GuitarBend* diveFor() const;
    GuitarBend* diveBack() const;
    bool isPreBendOrDiveStart() const;
    bool isGraceBendStart() const;

    // Tie kinds at the note, bend continuation and the fret shown on tablature
    LaissezVib* laissezVib() const;
    PartialTie* outgoingPartialTie() const;
    PartialTie* incomingPartialTie() const;
    //! Whether the note (or a note tied into it) ends a bend or dive.
    bool isContinuationOfBend() const;
    //! A tied-into or bent-into note takes string and fret from the note it comes from.
    void updateFrettingForTiesAndBends();
    //! Whether tablature shows the fret of this tied-into note whatever the tie style says.
    bool shouldForceShowFret() const;
    //! Where a line attaches to the note, relative to the note's staff position.
    struct LineAttachPoint {
        EngravingItem* line = nullptr;
        orva::PointF pos;
        bool start = true;
    };
    const std::vector<LineAttachPoint>& lineAttachPoints() const { return m_lineAttachPoints; }
    void addLineAttachPoint(const orva::PointF& point, EngravingItem* line, bool start);
    void clearLineAttachPoints() { m_lineAttachPoints.clear(); }

    // Tie jump points: where the outgoing tie may continue after repeats and jumps
    TieJumpPointList& tieJumpPoints() { return m_jumpPoints; }
    const TieJumpPointList& tieJumpPoints() const { return m_jumpPoints; }

private:
    //! Steps of setupAfterRead that mend the pitch and its spellings.
    void repairPitchAfterRead(const Fraction& tick, bool pasteMode);
    const Note* tiedChainEnd(bool forward, bool ignorePlayState) const;
    static void noteAppendTiedChain(Note* n, bool followJumpPoints, std::vector<Note*>& result);
    // Tablature placement marks (see fretConflict(), displayFret())
    bool m_fretConflict = false;
    int m_displayFret = 0;
    // Item layout: harmonic flag and fret
    bool m_harmonic = false;
    double m_harmonicFret = -1.0;
    bool onDrumStaff() const;

    bool m_mark = false;
    bool m_ghost = false;
    bool m_dead = false;
    bool m_isTrillCueNote = false;
    bool m_hidden = false;
    bool m_dotsHidden = false;
    bool m_isSmall = false;
    bool m_play = true;
    bool m_fixed = false;
    bool m_hideGeneratedParentheses = false;
    bool m_overrideBendVisibilityRules = false;
    uint8_t m_slideToNote = 0;
    uint8_t m_slideFromNote = 0;
    DirectionH m_userMirror = DirectionH::AUTO;
    DirectionV m_userDotPosition = DirectionV::AUTO;
    NoteHeadScheme m_headScheme = NoteHeadScheme::HEAD_AUTO;
    NoteHeadGroup m_headGroup = NoteHeadGroup::HEAD_NORMAL;
    NoteHeadType m_headType = NoteHeadType::HEAD_AUTO;
    VeloType m_veloType = VeloType::USER_VAL;
    int m_line = kInvalidLine;
    int m_fret = -1;
    int m_string = -1;
    int m_tpc[2] = { -9, -9 };
    int m_pitch = 0;
    double m_centOffset = 0.0;
    int m_userVelocity = 0;
    int m_subchannel = 0;
    int m_fixedLine = 0;
    double m_tuning = 0.0;
    Accidental* m_accidental = nullptr;
    Tie* m_tieFor = nullptr;
    Tie* m_tieBack = nullptr;
    bool m_hasHeadParentheses = false;
    ElementList m_el;
    std::vector<NoteDot*> m_dots;
    NoteEventList m_playEvents;
    std::vector<Spanner*> m_spannerFor;
    std::vector<Spanner*> m_spannerBack;
    std::vector<LineAttachPoint> m_lineAttachPoints;
    // Tie jump points (owned; cleared before the ties they name go)
    TieJumpPointList m_jumpPoints { this };

    // Respelling with a chosen preference (marching-percussion migration)
public:
    //! As setTpcFromPitch(), with the given spelling preference in place of the nearest one.
    void setTpcFromPitch(Prefer prefer);
};
}
