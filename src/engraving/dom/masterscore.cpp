#include "masterscore.h"

#include "engraving/editing/undo.h"

#include "quenor.h"

using namespace tes::engraving;

MasterScore::MasterScore()
    : Score(nullptr), m_undoStack(std::make_unique<UndoStack>())
{
    setMasterScore(this);
}

MasterScore::~MasterScore()
{
    for (Score* s : m_partScores) {
        delete s;
    }
    m_partScores.clear();
}

Score* MasterScore::createPartScore()
{
    Score* s = new Score(this);
    m_partScores.push_back(s);
    return s;
}

void MasterScore::startCmd()
{
    Quenor::_error = TsError::TS_NO_ERROR;
    Quenor::_errorIsWarning = false;
    m_undoStack->beginMacro();
}

void MasterScore::endCmd(bool rollback)
{
    m_undoStack->endMacro(rollback);
    for (EngravingObject* e : m_deleteList) {
        delete e;
    }
    m_deleteList.clear();
}

void MasterScore::deleteLater(EngravingObject* e)
{
    m_deleteList.push_back(e);
}
