#pragma once

// Undoable changes to the parts and instruments of one score, and the commands they push.
// Every operation pushes its commands with Score::undo inside the caller's open command and
// acts on the score it is given only.

#include <cstddef>
#include <memory>
#include <vector>

#include "global/types/string.h"

#include "engraving/dom/drumset.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stringdata.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

#include "undo.h"

namespace tes::engraving {
class InstrChannel;
class InstrumentChange;
class InstrumentTemplate;
class Part;
class Score;
class Staff;
class StaffType;
class StringTunings;

class EditPart
{
public:
    //! The part's new main instrument and name; an empty name takes the instrument's track name.
    //! Staves whose default clefs differ from the instrument's get them; a staff type given is
    //! set on every staff.
    static void replacePartInstrument(Score* score, Part* part, const Instrument& instrument,
                                      const StaffType* staffType = nullptr, const orva::String& partName = {});
    //! Re-targets the part's instrument change at the tick; false when there is none.
    static bool replaceInstrumentAtTick(Score* score, Part* part, const Fraction& tick, const Instrument& instrument);
    static void setPartVisible(Score* score, Part* part, bool visible);
    //! Stores the preference and respells the part for it.
    static void setPartSharpFlat(Score* score, Part* part, PreferSharpFlat sharpFlat);
    static void setInstrumentName(Score* score, Part* part, const Fraction& tick, const orva::String& text);
    static void setInstrumentAbbreviature(Score* score, Part* part, const Fraction& tick, const orva::String& text);
    static void removeParts(Score* score, const std::vector<Part*>& parts);
    //! Puts the parts, in list order, before (or after) the destination part.
    static void moveParts(Score* score, const std::vector<Part*>& parts, const Part* destination, bool insertAfter);
    static void insertPart(Score* score, const InstrumentTemplate* templ, size_t partIdx);
    static void replacePart(Score* score, Part* part, const InstrumentTemplate* templ);
    static void replaceDrumset(Score* score, Part* part, const Fraction& tick, const Drumset& drumset);
};

//! Puts a part into its score at an index; an undone insertion that is dropped deletes the part.
class InsertPart : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, InsertPart)

public:
    InsertPart(Part* part, size_t targetPartIdx)
        : m_part(part), m_targetPartIdx(targetPartIdx) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "InsertPart"; }
    CommandType type() const override { return CommandType::InsertPart; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Part* m_part = nullptr;
    size_t m_targetPartIdx = 0;
};

//! Takes a part out of its score; a done removal that is dropped deletes the part.
class RemovePart : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemovePart)

public:
    //! No index given: the part's current position in its score (none when it is not there).
    RemovePart(Part* part, size_t partIdx = orva::nidx);
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "RemovePart"; }
    CommandType type() const override { return CommandType::RemovePart; }
    std::vector<EngravingObject*> objectItems() const override;

    size_t partIdx() const { return m_partIdx; }

private:
    Part* m_part = nullptr;
    size_t m_partIdx = orva::nidx;
};

//! Redo sets the soloist flag to the stored value, undo to its negation.
class SetSoloist : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, SetSoloist)

public:
    SetSoloist(Part* part, bool soloist)
        : m_part(part), m_soloist(soloist) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "SetSoloist"; }
    CommandType type() const override { return CommandType::SetSoloist; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Part* m_part = nullptr;
    bool m_soloist = false;
};

//! Exchanges the part's main instrument and name with the stored ones.
class ChangePart : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangePart)

public:
    //! Takes the instrument over.
    ChangePart(Part* part, Instrument* instrument, const orva::String& partName);
    void cleanup(bool done) override;
    const char* name() const override { return "ChangePart"; }
    CommandType type() const override { return CommandType::ChangePart; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Part* m_part = nullptr;
    Instrument* m_instrument = nullptr;
    orva::String m_partName;
};

//! Exchanges the long (or short) names of the part's instrument at a tick with the stored ones.
class ChangeInstrumentLong : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeInstrumentLong)

public:
    ChangeInstrumentLong(const Fraction& tick, Part* part, const StaffNameList& names)
        : m_part(part), m_tick(tick), m_names(names) {}
    const char* name() const override { return "ChangeInstrumentLong"; }
    CommandType type() const override { return CommandType::ChangeInstrumentLong; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Part* m_part = nullptr;
    Fraction m_tick;
    StaffNameList m_names;
};

class ChangeInstrumentShort : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeInstrumentShort)

public:
    ChangeInstrumentShort(const Fraction& tick, Part* part, const StaffNameList& names)
        : m_part(part), m_tick(tick), m_names(names) {}
    const char* name() const override { return "ChangeInstrumentShort"; }
    CommandType type() const override { return CommandType::ChangeInstrumentShort; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Part* m_part = nullptr;
    Fraction m_tick;
    StaffNameList m_names;
};

//! Exchanges the instrument of an instrument change item, and the part's instrument at its
//! tick, with the stored one. The command keeps its instrument as a value; the part gets a
//! copy, which the master score's instrument store keeps.
class ChangeInstrument : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeInstrument)

public:
    ChangeInstrument(InstrumentChange* item, const Instrument* instrument);
    const char* name() const override { return "ChangeInstrument"; }
    CommandType type() const override { return CommandType::ChangeInstrument; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    InstrumentChange* m_item = nullptr;
    std::unique_ptr<Instrument> m_instrument;
};

//! Exchanges an instrument's drum set with the stored one; an instrument without one gives
//! back the default drum set.
class ChangeDrumset : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeDrumset)

public:
    ChangeDrumset(Instrument* instrument, const Drumset& drumset, Part* part)
        : m_instrument(instrument), m_drumset(drumset), m_part(part) {}
    const char* name() const override { return "ChangeDrumset"; }
    CommandType type() const override { return CommandType::ChangeDrumset; }

protected:
    void flip(EditData*) override;

private:
    Instrument* m_instrument = nullptr;
    Drumset m_drumset;
    Part* m_part = nullptr;
};

//! Exchanges the string data of a string tunings item (or, without one, of an instrument)
//! with the stored data. Requests no layout.
class ChangeStringData : public UndoCommand
{
public:
    ChangeStringData(Instrument* instrument, StringTunings* stringTunings, const StringData& stringData)
        : m_instrument(instrument), m_stringTunings(stringTunings), m_stringData(stringData) {}
    const char* name() const override { return "ChangeStringData"; }

protected:
    void flip(EditData*) override;

private:
    Instrument* m_instrument = nullptr;
    StringTunings* m_stringTunings = nullptr;
    StringData m_stringData;
};

//! Exchanges a channel's program, bank and synthesizer with those of the stored patch.
class ChangePatch : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangePatch)

public:
    ChangePatch(Score* score, InstrChannel* channel, const MidiPatch& patch)
        : m_score(score), m_channel(channel), m_patch(patch) {}
    const char* name() const override { return "ChangePatch"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Score* m_score = nullptr;
    InstrChannel* m_channel = nullptr;
    MidiPatch m_patch;
};

class SetUserBankController : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, SetUserBankController)

public:
    SetUserBankController(InstrChannel* channel, bool value)
        : m_channel(channel), m_value(value) {}
    const char* name() const override { return "SetUserBankController"; }

protected:
    void flip(EditData*) override;

private:
    InstrChannel* m_channel = nullptr;
    bool m_value = false;
};
}
