#pragma once

#include "articulation.h"
#include "accidental.h"

namespace tes::engraving {
class AccidentalState;
class Chord;
class ChordRest;
class Note;

//! An ornament over a note, such as a trill sign, turn or mordent. It computes the auxiliary notes
//! it alternates with, spelled against the measure's accidentals, and shows their accidentals
//! beside the symbol or the upper note as a small cue note. It owns those notes, accidentals and
//! the cue chord, and deletes each once.
class Ornament : public Articulation
{
    OBJECT_ALLOCATOR(engraving, Ornament)

public:
    explicit Ornament(ChordRest* parent);
    //! Copies the settings; the auxiliary notes and a pending old trill accidental are not copied,
    //! the cue chord and the two accidentals are copied under the new ornament.
    Ornament(const Ornament& other);
    Ornament& operator=(const Ornament&) = delete;
    ~Ornament() override;

    Ornament* clone() const override;

    OrnamentInterval intervalAbove() const { return m_intervalAbove; }
    void setIntervalAbove(const OrnamentInterval& v) { m_intervalAbove = v; }
    OrnamentInterval intervalBelow() const { return m_intervalBelow; }
    void setIntervalBelow(const OrnamentInterval& v) { m_intervalBelow = v; }
    OrnamentShowAccidental showAccidental() const { return m_showAccidental; }
    void setShowAccidental(OrnamentShowAccidental v) { m_showAccidental = v; }
    bool startOnUpperNote() const { return m_startOnUpperNote; }
    void setStartOnUpperNote(bool v) { m_startOnUpperNote = v; }
    AutoOnOff showCueNoteSetting() const { return m_showCueNote; }
    void setShowCueNoteSetting(AutoOnOff v) { m_showCueNote = v; }

    Note* noteAbove() const { return m_notesAboveAndBelow[0]; }
    Note* noteBelow() const { return m_notesAboveAndBelow[1]; }
    Accidental* accidentalAbove() const { return m_accidentalsAboveAndBelow[0]; }
    Accidental* accidentalBelow() const { return m_accidentalsAboveAndBelow[1]; }
    Chord* cueNoteChord() const { return m_cueNoteChord; }
    //! Keeps the accidental of an older file's trill (the trill's child) for the next note computation.
    void setTrillOldCompatAccidental(Accidental* a);

    bool hasIntervalAbove() const;
    bool hasIntervalBelow() const;
    bool hasFullIntervalChoice() const;
    bool showCueNote() const;

    //! Recomputes the auxiliary notes, their accidentals and the cue note against the state of
    //! the measure (which keeps its own values; a shown auxiliary accidental is restated later).
    void computeNotesAboveAndBelow(AccidentalState* state);
    void mapOldTrillAccidental(Note* note, const Note* mainNote);

    static SymId fromTrillType(TrillType trillType);

    orva::TranslatableString typeUserName() const override;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    void setTrack(track_idx_t track) override;
    void remove(EngravingItem* e) override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;

    // Reading: the stored cue-note chord with its note and the two stored accidentals (taken over).
    void setCueNoteChord(Chord* c) { m_cueNoteChord = c; }
    void setNoteAbove(Note* n) { m_notesAboveAndBelow[0] = n; }
    void setAccidentalAbove(Accidental* a) { m_accidentalsAboveAndBelow[0] = a; }
    void setAccidentalBelow(Accidental* a) { m_accidentalsAboveAndBelow[1] = a; }

private:
    Chord* parentChord() const;
    void manageAccidentalVisibilityRules(Note* note);
    void updateAccidentalsAboveAndBelow();
    void updateCueNote();
    void deleteCueChord();

    OrnamentInterval m_intervalAbove;
    OrnamentInterval m_intervalBelow;
    OrnamentShowAccidental m_showAccidental = OrnamentShowAccidental::DEFAULT;
    bool m_startOnUpperNote = false;
    std::array<Note*, 2> m_notesAboveAndBelow { nullptr, nullptr };
    std::array<Accidental*, 2> m_accidentalsAboveAndBelow { nullptr, nullptr };
    Chord* m_cueNoteChord = nullptr;
    AutoOnOff m_showCueNote = AutoOnOff::AUTO;
    Accidental* m_trillOldCompatAccidental = nullptr;
};
}
