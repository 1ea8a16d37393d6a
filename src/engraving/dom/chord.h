#pragma once

#include <functional>
#include <set>
#include <vector>

#include "chordrest.h"
#include "noteevent.h"

namespace tes::engraving {
class AccidentalState;
class Arpeggio;
class Articulation;
class Ornament;
enum class ArticulationsUpdateMode : uint8_t;
class Chord;
class ChordLine;
class Hook;
class LedgerLine;
class Note;
class Parenthesis;
class Segment;
class Spanner;
class Stem;
class StemSlash;
class TremoloSingleChord;
class TremoloTwoChord;

//! A group of notes sharing one pair of parentheses in a chord.
struct NoteParenthesisInfo {
    Parenthesis* leftParen = nullptr;
    Parenthesis* rightParen = nullptr;
    std::vector<Note*> notes;

    NoteParenthesisInfo() = default;
    //! The notes are kept in chord order, whatever order they come in.
    NoteParenthesisInfo(Parenthesis* left, Parenthesis* right, std::vector<Note*> enclosed);

    // Keeping the enclosed notes in chord order
    //! Inserts after every note that does not come after it (a listed note is listed again).
    void insertNote(Note* n);
    //! Removes every occurrence of the note.
    void removeNote(const Note* n);
};

//! The grace chords on one side of a main chord, placed and measured by layout as one block.
//! It lists the chords; the main chord owns them.
class GraceNotesGroup : public std::vector<Chord*>, public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, GraceNotesGroup)

public:
    explicit GraceNotesGroup(Chord* c);
    GraceNotesGroup(const GraceNotesGroup& other);
    GraceNotesGroup& operator=(const GraceNotesGroup&) = delete;

    GraceNotesGroup* clone() const override;

    Chord* parentChord() const { return m_parent; }
    Segment* appendedSegment() const { return m_appendedSegment; }
    void setAppendedSegment(Segment* s) { m_appendedSegment = s; }

    //! Moves the group and every chord in it by (x, y).
    void setPos(double x, double y) override;
    using EngravingItem::setPos;
    //! Adds each chord's laid-out shape to its staff's shape in the appended segment (and to the
    //! staff it is moved to); nothing before layout has attached the group to a segment.
    void addToShape();

private:
    Chord* m_parent = nullptr;
    Segment* m_appendedSegment = nullptr;
};

//! One or more notes struck together with one stem and duration, in one voice.
class Chord : public ChordRest
{
    OBJECT_ALLOCATOR(engraving, Chord)

public:
    Chord(Segment* parent = nullptr);
    Chord(const Chord& other, bool link = false);
    Chord& operator=(const Chord&) = delete;
    ~Chord() override;

    Chord* clone() const override;
    EngravingItem* linkedClone() override;

    // Notes, kept sorted from the lowest to the highest (by string on tablature)
    std::vector<Note*>& notes() { return m_notes; }
    const std::vector<Note*>& notes() const { return m_notes; }
    //! The note drawn highest; the chord must have a note (null for an empty one).
    Note* upNote() const;
    //! The note drawn lowest; null for an empty chord.
    Note* downNote() const;
    int upLine() const;
    int downLine() const;
    int upString() const;
    int downString() const;
    std::vector<int> noteDistances() const;
    //! The (skip+1)-th note of that pitch; null when there is none.
    Note* findNote(int pitch, int skip = 0) const;
    //! The one selected note; null when none or several are selected.
    Note* selectedNote() const;
    void sortNotes();
    //! Refreshes lines (and the spelling state) of the notes on that staff after edits, then
    //! sorts them; graces before the chord first, graces after it last.
    void cmdUpdateNotes(AccidentalState* as, staff_idx_t staffIdx);
    bool allNotesTiedToNext() const;
    bool allElementsInvisible() const;
    //! The next or previous chord whose notes are all tied to this one; null when the walk breaks.
    Chord* nextTiedChord(bool backwards = false, bool sameSize = true) const;
    Fraction endTickIncludingTied() const;
    //! The previous / next chord-rest on the track (grace notes included), when it is a chord.
    Chord* prev() const;
    Chord* next() const;

    double upPos() const override;
    double downPos() const override;
    double rightEdge() const override;
    double maxHeadWidth() const;
    double noteHeadWidth() const;
    double intrinsicMag() const override;
    double mag() const override;

    // Grace notes
    NoteType noteType() const { return m_noteType; }
    void setNoteType(NoteType t);
    void toGraceAfter();
    //! The position of a grace chord among the grace chords of its parent chord.
    size_t graceIndex() const { return m_graceIndex; }
    void setGraceIndex(size_t val) { m_graceIndex = val; }
    const std::vector<Chord*>& graceNotes() const { return m_graceNotes; }
    //! Refilled on every call; valid as long as the chord.
    GraceNotesGroup& graceNotesBefore(bool filterUnplayedNotes = false) const;
    GraceNotesGroup& graceNotesAfter(bool filterUnplayedNotes = false) const;
    Chord* graceNoteAt(size_t index) const;
    std::vector<Chord*> allGraceChordsOfMainChord();
    Note* firstGraceOrNote();
    void requestShowStemSlash(bool show);
    void setShowStemSlashInAdvance();
    bool underBeam() const;
    //! A grace chord's position is its main chord's page position plus its own.
    orva::PointF pagePos() const override;

    // Slash notation, marks and playability
    //! True when the highest note sits on a fixed line; false for an empty chord.
    bool slash() const;
    void setSlash(bool slash, bool stemless);
    Articulation* tapping() const;
    //! The ornament that applies to the chord: its own, else that of a trill starting on it (with
    //! includeEndingTrills, also of one ending on it); null when none.
    Ornament* findOrnament(bool includeEndingTrills = false) const;
    //! The chord's first mark with a's symbol, or null.
    Articulation* hasArticulation(const Articulation* a);
    std::set<SymId> articulationSymbolIds() const;
    //! Whether some note starts a pre-bend, grace-note bend or pre-dive (never for a grace chord).
    bool isPreBendOrGraceBendStart() const;
    //! Whether this main chord ends a grace-note bend.
    bool isGraceBendEnd() const;
    //! Clears the kerning flags on the sides where marks sit.
    void computeKerningExceptions();
    bool isChordPlayable() const;
    void setIsChordPlayable(bool playable);
    std::vector<NoteEventList> getNoteEventLists() const;
    void setNoteEventLists(const std::vector<NoteEventList>& lists);
    void updateEndsNoteAnchoredLine();
    void styleChanged() override;

    // Children
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    ChordLine* chordLine() const;
    const std::vector<Articulation*>& articulations() const { return m_articulations; }
    //! Puts the marks on the chord through undo: a mark it has already is not doubled, and an
    //! accent and a marcato replace each other.
    void updateArticulations(const std::set<SymId>& symbols, ArticulationsUpdateMode mode);
    void updateArticulations(const std::set<SymId>& symbols);
    Stem* stem() const { return m_stem; }
    StemSlash* stemSlash() const { return m_stemSlash; }
    Arpeggio* arpeggio() const { return m_arpeggio; }
    Arpeggio* spanArpeggio() const { return m_spanArpeggio; }
    void setSpanArpeggio(Arpeggio* a) { m_spanArpeggio = a; }
    // Arpeggios spanning several tracks: the change of a chord's span reference
    //! The span-arpeggio reference changed as an edit (null clears it).
    void undoChangeSpanArpeggio(Arpeggio* a) { m_spanArpeggio = a; }
    const std::vector<NoteParenthesisInfo*>& noteParenthesisInfos() const { return m_noteParenthesisInfos; }
    //! The parenthesis group holding the note; null when none does.
    NoteParenthesisInfo* findNoteParenthesisInfo(const Note* n) const;
    //! Takes the group over (owned from now on).
    void addNoteParenthesisInfo(NoteParenthesisInfo* info);
    // Chord parentheses edits: giving a group up again
    //! The group is no longer the chord's (the caller owns it); false when the chord has no such group.
    bool removeNoteParenthesisInfo(NoteParenthesisInfo* info);
    // Chord parentheses edits: the group of a parenthesis and its notes
    //! The first group whose left or right parenthesis is p; null when none.
    NoteParenthesisInfo* findNoteParenthesisInfo(const Parenthesis* p) const;
    //! Adds the note, in chord order, to the group of p; nothing when no group has p.
    void addNoteToParenthesisInfo(Note* n, const Parenthesis* p);
    //! Takes the note out of the group of p; nothing when no group has p.
    void removeNoteFromParenthesisInfo(const Note* n, const Parenthesis* p);

    // Tremolos
    TremoloTwoChord* tremoloTwoChord() const { return m_tremoloTwoChord; }
    TremoloSingleChord* tremoloSingleChord() const { return m_tremoloSingleChord; }
    void setTremoloTwoChord(TremoloTwoChord* t, bool applyLogic = true);
    void setTremoloSingleChord(TremoloSingleChord* t);
    //! The single-chord tremolo's type, else the two-chord one's, else INVALID_TREMOLO.
    TremoloType tremoloType() const;
    //! Which end of a two-chord tremolo this chord is, or whether it has a single-chord one.
    TremoloChordType tremoloChordType() const;

    // Stems
    //! Adds a generated stem through the score.
    void createStem();
    //! Removes stem and stem slash through the score.
    void removeStem();
    bool shouldHaveStem() const;
    bool shouldHaveHook() const;
    DirectionV stemDirection() const { return m_stemDirection; }
    void setStemDirection(DirectionV d) { m_stemDirection = d; }
    bool noStem() const { return m_noStem; }
    void setNoStem(bool v) { m_noStem = v; }
    bool showStemSlash() const { return m_showStemSlash; }
    void setShowStemSlash(bool v) { m_showStemSlash = v; }
    //! Chord layout puts the stem up whatever else decides; never copied.
    bool alwaysStemUp() const { return m_alwaysStemUp; }
    void setAlwaysStemUp(bool v) { m_alwaysStemUp = v; }
    double defaultStemLength() const { return m_defaultStemLength; }
    void setDefaultStemLength(double v) { m_defaultStemLength = v; }

    // Hook, ledger lines and beam extension
    Hook* hook() const { return m_hook; }
    //! Adds a generated hook through the score.
    void createHook();
    const std::vector<LedgerLine*>& ledgerLines() const { return m_ledgerLines; }
    //! Ledger lines are made only here, never through add(); extra ones are deleted.
    void resizeLedgerLinesTo(size_t n);
    //! Lengthens the stem by mm (page units), as a beam end needs.
    void setBeamExtension(double mm);

    // Voices and layout state
    AutoOnOff combineVoice() const { return m_combineVoice; }
    void setCombineVoice(AutoOnOff v) { m_combineVoice = v; }
    bool shouldCombineVoice() const;
    static bool combineVoice(const Chord* a, const Chord* b);
    PlayEventType playEventType() const { return m_playEventType; }
    void setPlayEventType(PlayEventType v) { m_playEventType = v; }
    bool isTrillCueNote() const { return m_isTrillCueNote; }
    void setIsTrillCueNote(bool v) { m_isTrillCueNote = v; }
    bool endsNoteAnchoredLine() const { return m_endsNoteAnchoredLine; }
    void setEndsNoteAnchoredLine(bool v) { m_endsNoteAnchoredLine = v; }
    double dotPosX() const { return m_dotPosX; }
    void setDotPosX(double x) { m_dotPosX = x; }
    std::set<Spanner*>& startingSpanners() { return m_startingSpanners; }
    std::set<Spanner*>& endingSpanners() { return m_endingSpanners; }
    // Slurs starting and ending on the chord, above or below (set by the articulation layout)
    bool startsSlurAbove() const { return m_slurFlags[0]; }
    bool startsSlurBelow() const { return m_slurFlags[1]; }
    bool endsSlurAbove() const { return m_slurFlags[2]; }
    bool endsSlurBelow() const { return m_slurFlags[3]; }
    void setStartsSlurAbove(bool v) { m_slurFlags[0] = v; }
    void setStartsSlurBelow(bool v) { m_slurFlags[1] = v; }
    void setEndsSlurAbove(bool v) { m_slurFlags[2] = v; }
    void setEndsSlurBelow(bool v) { m_slurFlags[3] = v; }

    Measure* measure() const override;
    Segment* segment() const override;
    void setTrack(track_idx_t val) override;
    void setScore(Score* s) override;
    //! Visits hook, stem, stem slash, arpeggio, tremolos, articulations, notes and grace chords.
    //! Ledger lines (remade by every layout) only when includeTemporarySiblings is set.
    void processSiblings(const std::function<void(EngravingItem*)>& func, bool includeTemporarySiblings);
    void scanElements(std::function<void(EngravingItem*)> func) override;
    void localSpatiumChanged(double oldValue, double newValue) override;
    void undoUnlink() override;
    void setColor(const orva::Color& c) override;
    void removeMarkings(bool keepTremolo = false) override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid propertyId) const override;
    bool isUserModified() const override;
    void reset() override;
    //! Hiding a chord hides its parts (ledger lines aside) along with it.
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

    //! Arpeggios, brackets, articulations, tremolos and chord lines; the rest as for a chord-rest.
    EngravingItem* drop(EditData& data) override;

    // Navigation and screen-reader texts: from the highest note down, then arpeggio and tremolos
    EngravingItem* nextElement() override;
    EngravingItem* prevElement() override;
    EngravingItem* lastElementBeforeSegment() override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    orva::String accessibleExtraInfo() const override;

private:
    void insertNote(Note* n);
    //! On tablature, puts the notes back in the order adding them gives (falling string
    //! numbers, equal strings as they stand) after fretting moved some to other strings.
    void restoreStringOrder();
    void releaseTremoloTwoChord();
    //! Takes a note that has just left the chord out of its parenthesis group, undoably.
    void removeParenthesesOfRemovedNote(Note* note);

    std::vector<Note*> m_notes;
    std::vector<NoteParenthesisInfo*> m_noteParenthesisInfos;
    Stem* m_stem = nullptr;
    StemSlash* m_stemSlash = nullptr;
    bool m_showStemSlash = false;
    Arpeggio* m_arpeggio = nullptr;
    Arpeggio* m_spanArpeggio = nullptr;
    TremoloTwoChord* m_tremoloTwoChord = nullptr;
    TremoloSingleChord* m_tremoloSingleChord = nullptr;
    bool m_endsNoteAnchoredLine = false;
    std::vector<Chord*> m_graceNotes;
    mutable GraceNotesGroup m_graceNotesBefore { this };
    mutable GraceNotesGroup m_graceNotesAfter { this };
    size_t m_graceIndex = 0;
    bool m_isTrillCueNote = false;
    DirectionV m_stemDirection = DirectionV::AUTO;
    NoteType m_noteType = NoteType::NORMAL;
    bool m_noStem = false;
    PlayEventType m_playEventType = PlayEventType::Auto;
    double m_defaultStemLength = 0.0;
    bool m_alwaysStemUp = false;
    double m_dotPosX = 0.0;
    std::set<Spanner*> m_startingSpanners;
    std::set<Spanner*> m_endingSpanners;
    AutoOnOff m_combineVoice = AutoOnOff::AUTO;
    std::vector<Articulation*> m_articulations;
    // Slur flags of the articulation layout: starts above, starts below, ends above, ends below
    bool m_slurFlags[4] = { false, false, false, false };

    // Hook and ledger lines
    Hook* m_hook = nullptr;
    std::vector<LedgerLine*> m_ledgerLines;

    // Kerning exceptions read by horizontal spacing: whether items may kern into the chord's room above and below
public:
    bool allowKerningAbove() const { return m_allowKerningAbove; }
    void setAllowKerningAbove(bool v) { m_allowKerningAbove = v; }
    bool allowKerningBelow() const { return m_allowKerningBelow; }
    void setAllowKerningBelow(bool v) { m_allowKerningBelow = v; }
private:
    bool m_allowKerningAbove = true;
    bool m_allowKerningBelow = true;
};
}
