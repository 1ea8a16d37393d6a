#pragma once

#include <memory>
#include <vector>

#include "score.h"
#include "engraving/infrastructure/eidregister.h"

#include "instrument.h"
#include "midimapping.h"

namespace tes::engraving {
//! The main score: it owns the element ids, the undo history and its part scores.
class MasterScore : public Score
{
    OBJECT_ALLOCATOR(engraving, MasterScore)

public:
    MasterScore();
    ~MasterScore() override;

    bool isMaster() const override { return true; }
    MasterScore* masterScore() const override { return const_cast<MasterScore*>(this); }
    UndoStack* undoStack() const override { return m_undoStack.get(); }
    EIDRegister* getEIDRegister() { return &m_eidRegister; }

    //! A part score of this master score; the master owns it.
    Score* createPartScore();

    void startCmd();
    void endCmd(bool rollback = false);

    void deleteLater(EngravingObject* e);
    const std::vector<EngravingObject*>& deleteList() const { return m_deleteList; }

    // Instruments: the master score owns every instrument that its parts and the parts
    // of its part scores have held, and deletes them with itself.
    InstrumentStore& instrumentStore() { return m_instrumentStore; }
    const InstrumentStore& instrumentStore() const { return m_instrumentStore; }

    // MIDI mapping: entry i is the entry of the channel whose channel index is i.
    const std::vector<MidiMapping>& midiMapping() const { return m_midiMapping; }
    //! Appends an entry for a channel of a part of this score and numbers the channel.
    void addMidiMapping(InstrChannel* channel, Part* part, int midiPort, int midiChannel);
    //! Sets the port and MIDI channel (each unless -1) of the channel's entry.
    void updateMidiMapping(InstrChannel* channel, Part* part, int midiPort, int midiChannel);

private:
    std::unique_ptr<UndoStack> m_undoStack;
    EIDRegister m_eidRegister;
    std::vector<EngravingObject*> m_deleteList;
    std::vector<Score*> m_partScores;
    // Declared after the part scores' list and before the mapping: the mapping's playback
    // channels go first, the instruments after the part scores are gone.
    InstrumentStore m_instrumentStore;
    std::vector<MidiMapping> m_midiMapping;
};
}
