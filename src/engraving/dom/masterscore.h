#pragma once

#include <memory>
#include <vector>

#include "score.h"
#include "engraving/infrastructure/eidregister.h"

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

private:
    std::unique_ptr<UndoStack> m_undoStack;
    EIDRegister m_eidRegister;
    std::vector<EngravingObject*> m_deleteList;
    std::vector<Score*> m_partScores;
};
}
